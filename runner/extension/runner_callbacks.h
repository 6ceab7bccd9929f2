/* What a native library receives from the runner when it exports a function
 * whose name contains "RegisterCallbacks": that function is called once, when
 * it is defined, with these four functions in this order. Any thread may call
 * them; each takes the runner's locks itself.
 *
 *   void MyLib_RegisterCallbacks(RunnerPostMapFn post, RunnerCreateMapFn create,
 *                                RunnerAddRealFn addReal, RunnerAddStringFn addString);
 *
 * A library raises an asynchronous event of its own by building a map and
 * posting it: the event runs in the next frame with the map as async_load,
 * and the map is destroyed after it.
 */
#ifndef RUNNER_EXTENSION_RUNNER_CALLBACKS_H
#define RUNNER_EXTENSION_RUNNER_CALLBACKS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Posts a map for the asynchronous event with that number. */
typedef void (*RunnerPostMapFn)(int map, int eventNumber);
/* A new map holding pairCount pairs, each given as three arguments:
 * const char* key, double number, const char* text (the text when it is not
 * null, else the number). Returns the map's index. */
typedef int (*RunnerCreateMapFn)(int pairCount, ...);
/* Add to a map that exists; nonzero when the key was new. */
typedef int (*RunnerAddRealFn)(int map, const char* key, double value);
typedef int (*RunnerAddStringFn)(int map, const char* key, const char* text);

void Runner_PostMap(int map, int eventNumber);
int Runner_CreateMap(int pairCount, ...);
int Runner_AddReal(int map, const char* key, double value);
int Runner_AddString(int map, const char* key, const char* text);

#ifdef __cplusplus
}
#endif

#endif

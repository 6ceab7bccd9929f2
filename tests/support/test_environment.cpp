// Linked into every test program: tests never need a display or a sound
// card, and leaks inside the system's video drivers are not ours.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} g_HeadlessDefaults;
}  // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libdbus\n";
}

// Driver code is built without frame pointers and is unloaded before the
// leak check; only the slow unwinder reaches the frames the filters name.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

// Recursive locks and threads over POSIX.
#pragma once
#include <cstdint>

struct PlatformMutex;  // recursive for its owning thread
PlatformMutex* Platform_MutexCreate();
void Platform_MutexDestroy(PlatformMutex* m);
void Platform_MutexEnter(PlatformMutex* m);
void Platform_MutexLeave(PlatformMutex* m);

struct PlatformThread;
using PlatformThreadBody = uint32_t (*)(void* arg);

// Thread priorities as the runner names them.
enum PlatformThreadPriority { kThreadBelowNormal = 0, kThreadNormal = 1, kThreadTimeCritical = 2 };

// Starts a thread at once. Any other priority value keeps the system default.
// Null on failure, with the system error in *error.
PlatformThread* Platform_ThreadStart(PlatformThreadBody body, void* arg, int priority, uint32_t* error);
// Waits for the thread to end and releases it; gives the body's result.
uint32_t Platform_ThreadJoin(PlatformThread* t);

uint32_t Platform_CurrentThreadId();

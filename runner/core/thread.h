// Locks, threads, the microsecond clock, the frame wait and the timing source.
#pragma once
#include <cstdint>

struct PlatformMutex;
struct PlatformThread;

// A recursive lock. The name is given at creation and not kept.
struct Mutex {
    PlatformMutex* section;
};
Mutex* Mutex_Init(Mutex* m, const char* name);
void Mutex_Create(Mutex* m, const char* name);
void Mutex_Enter(Mutex* m);
void Mutex_Leave(Mutex* m);
void Mutex_Destroy(Mutex* m);

struct CThread;
using CThreadEntry = uint32_t (*)(CThread* self);

struct CThread {
    PlatformThread* handle;
    uint32_t lastError;
    uint8_t stopRequested;  // written under the termination lock
    uint8_t running;
    uint8_t spare;
    void* argument;
    CThreadEntry entry;
    Mutex* termMutex;
};
void CThread_Construct(CThread* t);
bool CThread_Start(CThread* t, CThreadEntry entry, void* argument, int priority);
void CThread_Join(CThread* t);
// The owner's stop sequence: request, join, release the lock.
void CThread_Stop(CThread* t);
bool CThread_StopRequested(CThread* t);
// Whether the body has not returned yet; safe from any thread.
bool CThread_IsRunning(const CThread* t);
// True on a runner worker thread, false on the main thread.
bool Thread_IsWorker();
void Thread_MarkMain();

void Thread_Sleep(int milliseconds);

// The clock the runner reads and the wait the main loop paces with. The hooks
// let tests drive time by hand.
struct ClockHooks {
    int64_t (*now)();               // raw monotonic microseconds
    void (*sleepMilliseconds)(int64_t ms);
    void (*pump)();                 // window messages during the spin
};
void Clock_SetHooks(const ClockHooks* hooks);  // null restores the real ones
// The window-message pump the spin runs when the hooks give none.
extern void (*Clock_Pump)();
void Clock_Init();
int64_t Clock_Microseconds();
// The raw reading the clock counts from.
int64_t Clock_StartReading();
void Clock_WaitMicroseconds(int64_t us);
void Clock_Wait(int64_t us);
// Sleep margin in milliseconds (default 10).
extern int Clock_SleepMargin;

struct TimingSource {
    int64_t accumulated;
    int64_t lastTime;
    uint8_t paused;
    double rate;
    int64_t lastDelta;
};
void TimingSource_Reset(TimingSource* t);
void TimingSource_Tick(TimingSource* t);
void TimingSource_SetRate(TimingSource* t, double rate);
double TimingSource_GetRate(const TimingSource* t);
extern TimingSource g_GlobalTiming;

// A new UTF-8 copy of an environment variable (memory manager), or null.
char* Env_GetVariableUtf8(const char* name);

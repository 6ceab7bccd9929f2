/*
 * Wraps the platform's locks, threads and clock for the runner. A CThread goes through
 * CThread_Construct, CThread_Start and CThread_Stop in that order, and its body polls
 * CThread_StopRequested to learn when to return. Clock readings count from the last Clock_Init,
 * and both the frame wait and a timing source without a rate are built on them.
 */
#include "runner/core/thread.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/fs.h"
#include "platform/thread.h"
#include "platform/time.h"
#include "runner/core/memory.h"

Mutex* Mutex_Init(Mutex* m, const char* name)
{
    Mutex_Create(m, name);
    return m;
}

void Mutex_Create(Mutex* m, const char*) { m->section = Platform_MutexCreate(); }
void Mutex_Enter(Mutex* m) { Platform_MutexEnter(m->section); }
void Mutex_Leave(Mutex* m) { Platform_MutexLeave(m->section); }

void Mutex_Destroy(Mutex* m)
{
    Platform_MutexDestroy(m->section);
    m->section = nullptr;
}

namespace {
thread_local bool t_IsWorker = false;

uint32_t Trampoline(void* arg)
{
    auto* t = static_cast<CThread*>(arg);
    // Thread-local, so the mark holds for the thread started here and leaves other threads as they
    // are.
    t_IsWorker = true;
    uint32_t r = t->entry(t);
    // The owner may look at the flag while the thread ends.
    __atomic_store_n(&t->running, uint8_t(0), __ATOMIC_RELEASE);
    return r;
}
}  // namespace

void CThread_Construct(CThread* t)
{
    t->handle = nullptr;
    t->lastError = 0;
    t->stopRequested = t->running = t->spare = 0;
    t->argument = nullptr;
    t->entry = nullptr;
    t->termMutex = new Mutex;
    Mutex_Init(t->termMutex, "TermMutex");
}

bool CThread_Start(CThread* t, CThreadEntry entry, void* argument, int priority)
{
    t->entry = entry;
    t->argument = argument;
    // Set before the thread exists: a body that returns at once stores 0 from Trampoline, and
    // setting 1 afterwards would overwrite it.
    t->running = 1;
    uint32_t err = 0;
    t->handle = Platform_ThreadStart(Trampoline, t, priority, &err);
    if (!t->handle) {
        t->lastError = err;
        t->running = 0;
        return false;
    }
    return true;
}

void CThread_Join(CThread* t)
{
    if (t->handle) Platform_ThreadJoin(t->handle);
    t->handle = nullptr;
}

bool CThread_StopRequested(CThread* t)
{
    Mutex_Enter(t->termMutex);
    bool s = t->stopRequested != 0;
    Mutex_Leave(t->termMutex);
    return s;
}

void CThread_Stop(CThread* t)
{
    // A null lock means the stop sequence has already run, so a second call does nothing.
    if (!t->termMutex) return;
    Mutex_Enter(t->termMutex);
    t->stopRequested = 1;
    Mutex_Leave(t->termMutex);
    // Join with the lock released, or a body waiting in CThread_StopRequested could not return;
    // and join before destroying the lock, because the body may use it until it ends.
    CThread_Join(t);
    Mutex_Destroy(t->termMutex);
    delete t->termMutex;
    t->termMutex = nullptr;
}

bool CThread_IsRunning(const CThread* t) { return __atomic_load_n(&t->running, __ATOMIC_ACQUIRE) != 0; }

bool Thread_IsWorker() { return t_IsWorker; }
void Thread_MarkMain() { t_IsWorker = false; }

void Thread_Sleep(int milliseconds) { Platform_SleepMilliseconds(milliseconds); }

// ---- clock ----

int Clock_SleepMargin = 10;

void (*Clock_Pump)() = nullptr;

namespace {
const ClockHooks kRealHooks = {Platform_MonotonicMicroseconds, Platform_SleepMilliseconds, nullptr};
ClockHooks g_Hooks = kRealHooks;
int64_t g_ClockStart = 0;
}  // namespace

void Clock_SetHooks(const ClockHooks* hooks)
{
    // g_ClockStart stays as it was, so Clock_Init must follow for readings to count from the new
    // source.
    g_Hooks = hooks ? *hooks : kRealHooks;
}

void Clock_Init() { g_ClockStart = g_Hooks.now(); }

int64_t Clock_Microseconds() { return g_Hooks.now() - g_ClockStart; }
int64_t Clock_StartReading() { return g_ClockStart; }

void Clock_WaitMicroseconds(int64_t n)
{
    if (n <= 0) return;
    if (n > 3000000) n = 3000000;
    const int64_t start = Clock_Microseconds();
    const int64_t end = start + n;
    // With the default margin of 10, a wait of 16666 gives 6666 / 1000 = 6 ms of sleep and spins
    // through the rest; a wait under 11000 only spins.
    const int64_t ms = (n - int64_t(Clock_SleepMargin) * 1000) / 1000;
    if (ms > 0) g_Hooks.sleepMilliseconds(ms);
    // Spin the rest, so the coarse sleep never makes the frame late; a clock
    // that goes back ends the wait.
    for (;;) {
        if (g_Hooks.pump) g_Hooks.pump();
        else if (Clock_Pump) Clock_Pump();
        int64_t now = Clock_Microseconds();
        if (!(now >= start && now < end)) break;
    }
}

void Clock_Wait(int64_t us) { Clock_WaitMicroseconds(us); }

// ---- timing source ----

TimingSource g_GlobalTiming = {};

void TimingSource_Tick(TimingSource* t)
{
    // A fixed rate advances by a nominal step whatever the real clock did: rate 60 adds 16666 per
    // tick, the fraction cut off.
    int64_t now = t->rate > 0 ? t->lastTime + int64_t(1000000.0 / t->rate) : Clock_Microseconds();
    int64_t delta = now - t->lastTime;
    t->lastDelta = delta;
    if (!t->paused) t->accumulated += delta;
    t->lastTime = now;
}

void TimingSource_Reset(TimingSource* t)
{
    t->accumulated = 0;
    t->lastDelta = 0;
    t->paused = 0;
    t->lastTime = t->rate > 0 ? Clock_Microseconds() : 0;
}

void TimingSource_SetRate(TimingSource* t, double rate)
{
    t->rate = rate;
    TimingSource_Reset(t);
}

double TimingSource_GetRate(const TimingSource* t)
{
    if (t->rate > 0) return t->rate;
    if (t->lastDelta > 0) return 1000000.0 / double(t->lastDelta);
    return 30;
}

char* Env_GetVariableUtf8(const char* name)
{
    std::string v;
    if (!Platform_GetEnv(name, &v)) return nullptr;
    // The extra byte is the terminator. The copy does not write it, so this relies on MEM_ALLOC
    // returning cleared memory.
    char* out = static_cast<char*>(MEM_ALLOC(v.size() + 1));
    std::memcpy(out, v.data(), v.size());
    return out;
}

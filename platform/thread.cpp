/*
 * Gives recursive locks and threads over pthreads behind opaque handles. Starting a thread
 * allocates a record with the body, its argument and its priority; the new thread runs a
 * trampoline that sets its nice value, calls the body and stores the result in the same record.
 * Joining waits, reads that result and frees the record, so a started thread is joined exactly
 * once and its pointer not used afterwards.
 */
#include "platform/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <new>

struct PlatformMutex {
    pthread_mutex_t m;
};

PlatformMutex* Platform_MutexCreate()
{
    auto* p = new PlatformMutex;
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    // With this type the owner may lock again, and each Enter needs its own Leave before another
    // thread gets in.
    pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&p->m, &a);
    pthread_mutexattr_destroy(&a);
    return p;
}

void Platform_MutexDestroy(PlatformMutex* m)
{
    if (!m) return;
    pthread_mutex_destroy(&m->m);
    delete m;
}

void Platform_MutexEnter(PlatformMutex* m) { pthread_mutex_lock(&m->m); }
void Platform_MutexLeave(PlatformMutex* m) { pthread_mutex_unlock(&m->m); }

struct PlatformThread {
    pthread_t handle;
    PlatformThreadBody body;
    void* arg;
    int priority;
    uint32_t result;
};

static void* ThreadTrampoline(void* p)
{
    auto* t = static_cast<PlatformThread*>(p);
    // Linux has per-thread nice values; the time-critical level may need
    // privileges and then quietly stays normal.
    pid_t tid = pid_t(syscall(SYS_gettid));
    if (t->priority == kThreadBelowNormal) setpriority(PRIO_PROCESS, id_t(tid), 5);
    else if (t->priority == kThreadTimeCritical) setpriority(PRIO_PROCESS, id_t(tid), -10);
    t->result = t->body(t->arg);
    return nullptr;
}

PlatformThread* Platform_ThreadStart(PlatformThreadBody body, void* arg, int priority, uint32_t* error)
{
    auto* t = new (std::nothrow) PlatformThread{};
    if (!t) {
        if (error) *error = ENOMEM;
        return nullptr;
    }
    t->body = body;
    t->arg = arg;
    t->priority = priority;
    int rc = pthread_create(&t->handle, nullptr, ThreadTrampoline, t);
    if (rc != 0) {
        if (error) *error = uint32_t(rc);
        delete t;
        return nullptr;
    }
    return t;
}

uint32_t Platform_ThreadJoin(PlatformThread* t)
{
    if (!t) return 0;
    pthread_join(t->handle, nullptr);
    // Read only after the join, when the thread has finished writing it.
    uint32_t r = t->result;
    delete t;
    return r;
}

uint32_t Platform_CurrentThreadId() { return uint32_t(syscall(SYS_gettid)); }

/*
 * Reads the monotonic clock and sleeps, going back to sleep for the time left when a signal
 * interrupts.
 */
#include "platform/time.h"

#include <cerrno>
#include <ctime>

int64_t Platform_MonotonicMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void Platform_SleepMicroseconds(int64_t us)
{
    if (us <= 0) return;
    // 1500000 microseconds become 1 second and 500000000 nanoseconds.
    timespec req{time_t(us / 1000000), long((us % 1000000) * 1000)};
    timespec rem;
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void Platform_SleepMilliseconds(int64_t ms)
{
    if (ms > 0) Platform_SleepMicroseconds(ms * 1000);
}

// Monotonic time and sleeping.
#pragma once
#include <cstdint>

// Microseconds on a monotonic clock with an arbitrary origin.
int64_t Platform_MonotonicMicroseconds();
// Sleeps at least the given time; 0 or less returns at once.
void Platform_SleepMilliseconds(int64_t ms);
void Platform_SleepMicroseconds(int64_t us);

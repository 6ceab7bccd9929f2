// A hand-driven clock for tests of waits and pacing.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/core/thread.h"

struct FakeClock {
    static inline int64_t now = 1000000000;
    static inline int64_t pumpStep = 50;  // each pump of the spin takes this long
    static inline std::vector<int64_t> sleeps;
    static inline int pumps = 0;
    static inline void (*onPump)() = nullptr;

    static int64_t Now() { return now; }
    static void Sleep(int64_t ms)
    {
        sleeps.push_back(ms);
        now += ms * 1000;
    }
    static void Pump()
    {
        ++pumps;
        now += pumpStep;
        if (onPump) onPump();
    }

    FakeClock()
    {
        sleeps.clear();
        pumps = 0;
        pumpStep = 50;
        onPump = nullptr;
        static const ClockHooks hooks = {Now, Sleep, Pump};
        Clock_SetHooks(&hooks);
        Clock_Init();
    }
    ~FakeClock() { Clock_SetHooks(nullptr); }
};

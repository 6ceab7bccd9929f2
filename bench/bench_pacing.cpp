// How closely the paced main loop keeps a 60 Hz frame slot on this machine:
// the wait the loop computes, then the timer sleep and the spin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runner/core/thread.h"
#include "runner/app/run.h"

static void BM_FramePacing60Hz(benchmark::State& state)
{
    const int frames = int(state.range(0));
    Clock_SleepMargin = int(state.range(1));
    Clock_Init();
    double sum = 0, worst = 0;
    for (auto _ : state) {
        sum = worst = 0;
        int64_t frameStart = Clock_Microseconds();
        for (int i = 0; i < frames; ++i) {
            // A frame's own work of about 5 ms.
            const int64_t busyUntil = Clock_Microseconds() + 5000;
            while (Clock_Microseconds() < busyUntil) {
            }
            Clock_Wait(FramePacing_ComputeWait(60, Clock_Microseconds() - frameStart));
            const int64_t now = Clock_Microseconds();
            const double dev = std::fabs(double(now - frameStart) - 16666.67);
            sum += dev;
            worst = std::max(worst, dev);
            frameStart = now;
        }
    }
    state.counters["mean_dev_us"] = sum / frames;
    state.counters["worst_dev_us"] = worst;
}
// Frames, sleep margin in ms (10 is the default, 1 this game's).
BENCHMARK(BM_FramePacing60Hz)->Args({300, 10})->Args({300, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

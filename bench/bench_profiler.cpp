// Builtin calls per second with the profiler off and measuring: the ratio of
// the two is the cost of one bracket pair on the hottest path.
#include <benchmark/benchmark.h>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/thread.h"
#include "runner/debug/profiler.h"

namespace {

void Add(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    result->kind = KIND_NUMBER;
    result->real = args[0].real + 1;
}

void CallBuiltins(benchmark::State& state, bool profiling)
{
    Clock_Init();
    Builtin_FreeAll();
    Builtin_Register("bench_add", Add, 1, 0);
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(profiling);
    Value argument;
    argument.kind = KIND_NUMBER;
    argument.real = 1;
    Value* arguments[1] = {&argument};
    Value result;
    Value_SetUndefined(&result);
    int frames = 0;
    Profiler_FrameBegin();
    for (auto _ : state) {
        VM_CallBuiltinById(nullptr, nullptr, &result, 1, 0, arguments);
        benchmark::DoNotOptimize(result.real);
        // A frame now and then, as the main loop would.
        if (++frames == 4096) {
            frames = 0;
            Profiler_FrameEnd();
            Profiler_FrameBegin();
        }
    }
    Profiler_FrameEnd();
    state.SetItemsProcessed(state.iterations());
    Profiler_Shutdown();
    Builtin_FreeAll();
}

void BM_BuiltinCallsProfilerOff(benchmark::State& state) { CallBuiltins(state, false); }
void BM_BuiltinCallsProfilerOn(benchmark::State& state) { CallBuiltins(state, true); }
BENCHMARK(BM_BuiltinCallsProfilerOff);
BENCHMARK(BM_BuiltinCallsProfilerOn);

}  // namespace

// The maths entry points compiled game code calls on its hot paths (bullet
// and laser placement, aiming, random spreads), per call; and the same
// builtin through the registry, for the cost of the general call path.
#include <benchmark/benchmark.h>

#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/random.h"
#include "runner/library/math_functions.h"
#include "runner/app/register_builtins.h"

namespace {

void BM_LengthDirX(benchmark::State& state)
{
    float direction = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Math_LengthDirX(12.5f, direction));
        direction += 7.25f;
        if (direction >= 360.0f) direction -= 360.0f;
    }
}
BENCHMARK(BM_LengthDirX);

void BM_PointDirection(benchmark::State& state)
{
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Math_PointDirection(480.0f, 400.0f, x, 120.0f));
        x += 3.5f;
        if (x > 960.0f) x = 0.0f;
    }
}
BENCHMARK(BM_PointDirection);

void BM_Random(benchmark::State& state)
{
    Random_Seed(12345);
    for (auto _ : state) benchmark::DoNotOptimize(Math_Random(360.0));
}
BENCHMARK(BM_Random);

int32_t FindBuiltin(const char* name)
{
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        Builtin_GetEntry(i, &e, nullptr, nullptr, nullptr);
        if (std::strcmp(e->name, name) == 0) return i;
    }
    return -1;
}

void BM_LengthDirXThroughTheRegistry(benchmark::State& state)
{
    Builtin_FreeAll();
    Function_Math_Register();
    const int32_t index = FindBuiltin("lengthdir_x");
    Value length, direction, result;
    length.real = 12.5;
    length.flags = 0;
    length.kind = KIND_NUMBER;
    direction = length;
    direction.real = 30.0;
    Value_SetUndefined(&result);
    Value* args[] = {&length, &direction};
    for (auto _ : state) {
        VM_CallBuiltinById(nullptr, nullptr, &result, 2, index, args);
        benchmark::DoNotOptimize(result.real);
    }
    Builtin_FreeAll();
}
BENCHMARK(BM_LengthDirXThroughTheRegistry);

}  // namespace

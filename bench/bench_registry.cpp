// The compiled game's hottest calls into the runner: a builtin by index and
// an instance variable by id.
#include <benchmark/benchmark.h>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/variables.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"

namespace {

// Times a builtin call through the registry, then writes and reads of variables through
// Variable_Set and Variable_Get, first for an instance's own slots and then for builtin variables.
// Add is the builtin being called, and Number makes the values passed in. The registry and the
// builtin variable table are global, so the benchmarks that fill them also free them.
void Add(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += args[i].real;
    result->real = sum;
    result->kind = KIND_NUMBER;
}

Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

void BM_CallBuiltinById(benchmark::State& state)
{
    // Emptied first so that "add" gets index 0, the id the loop calls.
    Builtin_FreeAll();
    // Registered with -1 instead of a fixed count, as Add sums however many arguments it is given.
    Builtin_Register("add", Add, -1, 0);
    Value a = Number(1), b = Number(2), c = Number(3);
    Value* args[] = {&a, &b, &c};
    Value result = Number(0);
    for (auto _ : state) {
        VM_CallBuiltinById(nullptr, nullptr, &result, 3, 0, args);
        benchmark::DoNotOptimize(result.real);
    }
    Builtin_FreeAll();
}
BENCHMARK(BM_CallBuiltinById);

void BM_InstanceVariableGetSet(benchmark::State& state)
{
    // Set before the instance is made. It matches the mask below: slot 63 is followed by 0, so ids
    // stay within the 64 slots.
    g_InstanceSlotCount = 64;
    CInstance instance(0, 0, 100001, 0, false);
    Value v = Number(1), out = Number(0);
    int32_t slot = 0;
    for (auto _ : state) {
        const int32_t id = kVariableSlotBase + (slot++ & 63);
        Variable_Set(&instance, id, ARRAY_INDEX_NONE, &v);
        Variable_Get(&instance, id, ARRAY_INDEX_NONE, &out);
        benchmark::DoNotOptimize(out.real);
    }
}
BENCHMARK(BM_InstanceVariableGetSet);

// Builtin variables by registry index, as compiled code reaches x, speed and
// alarm[i]: each write goes through the instance's own operation.
void BuiltinVariableGetSet(benchmark::State& state, const char* name, bool indexed)
{
    Variable_InitBuiltinTable();
    // Looked up once, so the search by name is not timed.
    const int32_t id = Variable_FindBuiltin(name);
    CInstance instance(0, 0, 100001, 0, false);
    Value out = Number(0);
    int32_t n = 0;
    for (auto _ : state) {
        Value v = Number(double(n & 255));
        // For alarm the index walks through the whole array and wraps at kAlarmCount; x and speed
        // are not arrays.
        const int32_t index = indexed ? (n % kAlarmCount) : ARRAY_INDEX_NONE;
        Variable_Set(&instance, id, index, &v);
        Variable_Get(&instance, id, index, &out);
        benchmark::DoNotOptimize(out.real);
        ++n;
    }
    Variable_FreeBuiltins();
}
BENCHMARK_CAPTURE(BuiltinVariableGetSet, x, "x", false);
BENCHMARK_CAPTURE(BuiltinVariableGetSet, speed, "speed", false);
BENCHMARK_CAPTURE(BuiltinVariableGetSet, alarm, "alarm", true);

}  // namespace

// Cost per operation of the value primitives that compiled game code calls
// most: copy, assign and free, string concatenation, array stores and reads.
#include <benchmark/benchmark.h>

#include "runner/code/array.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"

namespace {

struct Pools {
    // Runs during static initialisation, so the memory manager is set up before a benchmark makes
    // its first string or array.
    Pools() { MemoryManager_Init(); }
} g_Pools;

void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    // Leaves the value holding nothing, so it can be filled or released again without a second
    // free of the same data.
    Value_SetUndefined(v);
}

void BM_ValueCopyFreeString(benchmark::State& state)
{
    Value s;
    s.flags = 0;
    Value_InitString(&s, "a string value");
    for (auto _ : state) {
        Value c;
        Value_Copy(&c, &s);
        benchmark::DoNotOptimize(c.str);
        // Freeing the copy within the iteration keeps copies from piling up, so the figure is for
        // a copy and its free together.
        if (Value_NeedsFree(&c)) Value_Free(&c);
    }
    Release(&s);
}
BENCHMARK(BM_ValueCopyFreeString);

void BM_ValueAssignNumber(benchmark::State& state)
{
    Value dst;
    // Only the first assignment meets an undefined value; later ones put a number over a number.
    // Numbers own no memory, so nothing is released at the end.
    Value_SetUndefined(&dst);
    Value src;
    src.real = 1.5;
    src.flags = 0;
    src.kind = KIND_NUMBER;
    for (auto _ : state) {
        Value_Assign(&dst, &src);
        benchmark::DoNotOptimize(dst.real);
    }
}
BENCHMARK(BM_ValueAssignNumber);

void BM_ValueAssignStringOverString(benchmark::State& state)
{
    Value a, b, dst;
    a.flags = b.flags = dst.flags = 0;
    Value_InitString(&a, "first");
    Value_InitString(&b, "second");
    Value_InitString(&dst, "start");
    bool flip = false;
    for (auto _ : state) {
        // Alternating the source makes each assignment replace a different string: "second" goes
        // over "start", then "first" over "second", and so on.
        Value_Assign(&dst, flip ? &a : &b);
        flip = !flip;
        benchmark::DoNotOptimize(dst.str);
    }
    Release(&a);
    Release(&b);
    Release(&dst);
}
BENCHMARK(BM_ValueAssignStringOverString);

void BM_ValueSetStringAndFree(benchmark::State& state)
{
    Value v;
    Value_SetUndefined(&v);
    for (auto _ : state) {
        Value_SetString(&v, "score: 1234567");
        benchmark::DoNotOptimize(v.str);
        // Also resets v to undefined, so the next Value_SetString does not find an old string to
        // replace.
        Release(&v);
    }
}
BENCHMARK(BM_ValueSetStringAndFree);

void BM_StringConcat(benchmark::State& state)
{
    for (auto _ : state) {
        char* s = String_Concat("player_name_", "stage_6_boss");
        benchmark::DoNotOptimize(s);
        // The caller owns the joined string and has to free it, so the figure includes the free.
        MEM_FREE(s);
    }
}
BENCHMARK(BM_StringConcat);

void BM_ArrayStoreInPlace(benchmark::State& state)
{
    Value a;
    Value_SetUndefined(&a);
    // Reaches the highest index before timing starts. The loop masks i to 0..255, so i = 256 goes
    // back to element 0 and no store goes past this one.
    Array_ElementForWrite(&a, 255);
    Value n;
    n.flags = 0;
    n.kind = KIND_NUMBER;
    int32_t i = 0;
    for (auto _ : state) {
        n.real = double(i);
        Value_Assign(Array_ElementForWrite(&a, i & 255), &n);
        ++i;
    }
    Release(&a);
}
BENCHMARK(BM_ArrayStoreInPlace);

void BM_ArrayRead2D(benchmark::State& state)
{
    Value a;
    Value_SetUndefined(&a);
    Array_ElementForWrite(&a, Array_PackIndex(15, 15));
    // Gives each of the 16 rows its own last column, so the reads below stay inside a full 16 by
    // 16 block.
    for (int32_t r = 0; r < 16; ++r) Array_ElementForWrite(&a, Array_PackIndex(r, 15));
    int32_t i = 0;
    for (auto _ : state) {
        // The low four bits pick the row and the next four the column: i = 37 reads row 5, column
        // 2. Successive reads therefore change row, and 256 of them visit each cell once.
        Value* cell = Value_ReadIndex2D(&a, Array_PackIndex(i & 15, (i >> 4) & 15));
        benchmark::DoNotOptimize(cell);
        ++i;
    }
    Release(&a);
}
BENCHMARK(BM_ArrayRead2D);

void BM_ArrayCopyOnWrite(benchmark::State& state)
{
    Value a;
    Value_SetUndefined(&a);
    Array_ElementForWrite(&a, int32_t(state.range(0)) - 1);
    for (auto _ : state) {
        Value b;
        Value_Copy(&b, &a);
        Array_ElementForWrite(&b, 0);  // b is not the owner: it copies
        // Drops the copy so that a is unshared again and the next iteration has to copy afresh.
        Release(&b);
    }
    Release(&a);
}
BENCHMARK(BM_ArrayCopyOnWrite)->Arg(16)->Arg(1024);

}  // namespace

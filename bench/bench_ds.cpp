// Maps and lists as scripts use them for scores, settings and replays:
// setting and finding keys in small and large maps, appending to and
// searching lists, and a map's text form both ways. Queues run as a steady
// stream through their compaction; grid queries touch only their region;
// grid rows sort by a column.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_pool.h"

namespace {

// Times the script-facing builtins for maps, lists, queues and grids by calling them directly,
// with arguments and results passed as Value arrays. Structures are named by numeric ids, which
// travel as number Values like any other argument. Call suits set-up, teardown and single calls,
// while hot loops mostly call the builtin themselves and reuse one argument array. Work that is
// not to be measured runs outside the loop or with the timing paused, and each benchmark destroys
// the structures it creates.
Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// The keys of one run: "key<n>" texts or the numbers themselves.
std::vector<Value> Keys(int64_t n, bool strings)
{
    // String keys hold text made by Value_InitString, so whoever takes the vector must pass it to
    // FreeAll once the keys are no longer used.
    std::vector<Value> keys(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        if (strings) {
            keys[size_t(i)].flags = 0;
            Value_InitString(&keys[size_t(i)], ("key" + std::to_string(i)).c_str());
        } else {
            keys[size_t(i)] = Number(double(i));
        }
    }
    return keys;
}

void FreeAll(std::vector<Value>& values)
{
    for (Value& v : values) Value_Free(&v);
}

// Returns a numeric result as it is and 0 for a result of another kind. The number is read out
// before the result is freed; the arguments are not freed here and stay the caller's concern.
double Call(BuiltinFn fn, std::vector<Value> args)
{
    Value result;
    Value_SetUndefined(&result);
    fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
    const double r = Value_Kind(&result) == KIND_NUMBER ? result.real : 0;
    Value_Free(&result);
    return r;
}

int32_t NewMap() { return int32_t(Call(F_DsMapCreate, {})); }

// Stores the number 1 under each key. The id and the value stay in place in the argument array,
// and only the key slot changes between calls.
void FillMap(int32_t map, const std::vector<Value>& keys)
{
    Value args[3] = {Number(map), {}, Number(1)};
    Value result;
    Value_SetUndefined(&result);
    for (const Value& k : keys) {
        args[1] = k;
        F_DsMapSet(&result, nullptr, nullptr, 3, args);
    }
}

// Each iteration fills a new, empty map, so every set adds a key rather than replacing one.
// Creating and destroying the map are kept out of the time.
void BM_MapSet(benchmark::State& state)
{
    std::vector<Value> keys = Keys(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t map = NewMap();
        state.ResumeTiming();
        FillMap(map, keys);
        state.PauseTiming();
        Call(F_DsMapDestroy, {Number(map)});
        state.ResumeTiming();
    }
    // Counted per key: one iteration with 100000 keys is 100000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    FreeAll(keys);
}
BENCHMARK(BM_MapSet)->ArgsProduct({{1000, 100000}, {0, 1}})->ArgNames({"keys", "strings"})->Unit(benchmark::kMicrosecond);

// Walks the keys in the order they were added and starts over at the end. All of them are in the
// map, so only successful lookups are timed.
void BM_MapFindValue(benchmark::State& state)
{
    std::vector<Value> keys = Keys(state.range(0), state.range(1) != 0);
    const int32_t map = NewMap();
    FillMap(map, keys);
    Value args[2] = {Number(map), {}};
    size_t i = 0;
    for (auto _ : state) {
        Value result;
        Value_SetUndefined(&result);
        args[1] = keys[i];
        F_DsMapFindValue(&result, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(result.real);
        if (++i == keys.size()) i = 0;
    }
    Call(F_DsMapDestroy, {Number(map)});
    FreeAll(keys);
}
BENCHMARK(BM_MapFindValue)->ArgsProduct({{1000, 100000}, {0, 1}})->ArgNames({"keys", "strings"});

// Creating the list is part of the time, as is its growth from empty; only its destruction is left
// out.
void BM_ListAdd(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        const int32_t list = int32_t(Call(F_DsListCreate, {}));
        Value args[2] = {Number(list), Number(0)};
        Value result;
        Value_SetUndefined(&result);
        for (int64_t i = 0; i < n; ++i) {
            // Only the payload changes; the kind and flags set by Number stay valid for each new
            // value.
            args[1].real = double(i);
            F_DsListAdd(&result, nullptr, nullptr, 2, args);
        }
        state.PauseTiming();
        Call(F_DsListDestroy, {Number(list)});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ListAdd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ListFindIndex(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const int32_t list = int32_t(Call(F_DsListCreate, {}));
    Value args[2] = {Number(list), Number(0)};
    Value result;
    Value_SetUndefined(&result);
    for (int64_t i = 0; i < n; ++i) {
        args[1].real = double(i);
        F_DsListAdd(&result, nullptr, nullptr, 2, args);
    }
    // The last item: a whole walk each time.
    args[1].real = double(n - 1);
    for (auto _ : state) {
        F_DsListFindIndex(&result, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(result.real);
    }
    Call(F_DsListDestroy, {Number(list)});
}
BENCHMARK(BM_ListFindIndex)->Arg(1000)->Arg(10000);

// One iteration is a full round trip: the map of 10000 string keys is written to text, and the
// text is read into a second map. That second map is reused, so only the first read meets an empty
// one.
void BM_MapWriteRead(benchmark::State& state)
{
    std::vector<Value> keys = Keys(10000, true);
    const int32_t map = NewMap();
    FillMap(map, keys);
    const int32_t copy = NewMap();
    for (auto _ : state) {
        Value text;
        Value_SetUndefined(&text);
        Value id = Number(map);
        F_DsMapWrite(&text, nullptr, nullptr, 1, &id);
        Value readArgs[2] = {Number(copy), text};
        Value result;
        Value_SetUndefined(&result);
        F_DsMapRead(&result, nullptr, nullptr, 2, readArgs);
        // Freed only after the read, which takes the text as an argument, and within the loop so
        // that texts do not pile up over the iterations.
        Value_Free(&text);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    Call(F_DsMapDestroy, {Number(map)});
    Call(F_DsMapDestroy, {Number(copy)});
    FreeAll(keys);
}
BENCHMARK(BM_MapWriteRead)->Unit(benchmark::kMillisecond);

void BM_QueueStream(benchmark::State& state)
{
    // A queue that always holds `depth` values: one in, one out.
    const int64_t depth = state.range(0);
    const int32_t queue = int32_t(Call(F_DsQueueCreate, {}));
    Value args[2] = {Number(queue), Number(0)};
    Value result;
    Value_SetUndefined(&result);
    // Filled to its depth before timing starts, so the dequeues below never meet an empty queue.
    for (int64_t i = 0; i < depth; ++i) F_DsQueueEnqueue(&result, nullptr, nullptr, 2, args);
    for (auto _ : state) {
        F_DsQueueEnqueue(&result, nullptr, nullptr, 2, args);
        // Passes the same array with a count of 1, so that only the queue's id is an argument.
        // Between the two calls the queue holds one more than its depth: 10, 11, then 10 again.
        F_DsQueueDequeue(&result, nullptr, nullptr, 1, args);
        benchmark::DoNotOptimize(result.real);
    }
    state.SetItemsProcessed(state.iterations());
    Call(F_DsQueueDestroy, {Number(queue)});
}
BENCHMARK(BM_QueueStream)->Arg(10)->Arg(10000);

void BM_GridRegionSum(benchmark::State& state)
{
    // A 16 × 16 region: the cost must not follow the grid's size.
    const int64_t side = state.range(0);
    const int32_t grid = int32_t(Call(F_DsGridCreate, {Number(double(side)), Number(double(side))}));
    const Value far = Number(double(side));
    Call(F_DsGridSetRegion, {Number(grid), Number(0), Number(0), far, far, Number(2)});
    // Both corners belong to the region: columns and rows 8 to 23 are 16 each way, so the sum is
    // 256 cells of 2, or 512.
    std::vector<Value> args = {Number(grid), Number(8), Number(8), Number(23), Number(23)};
    // Call takes its arguments by value, so copying this vector is in the time too, equally for
    // both grid sizes.
    for (auto _ : state) benchmark::DoNotOptimize(Call(F_DsGridGetSum, args));
    Call(F_DsGridDestroy, {Number(grid)});
}
BENCHMARK(BM_GridRegionSum)->Arg(64)->Arg(2048);

void BM_GridSort(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const int32_t grid = int32_t(Call(F_DsGridCreate, {Number(4), Number(double(rows))}));
    Value cell[4] = {Number(grid), Number(0), Number(0), Number(0)};
    Value result;
    Value_SetUndefined(&result);
    for (auto _ : state) {
        // The sort leaves the grid in order, so the column is shuffled again before each one,
        // untimed.
        state.PauseTiming();
        for (int64_t y = 0; y < rows; ++y) {
            cell[2].real = double(y);
            // 7919 shares no factor with either row count, so each value from 0 to rows - 1 comes
            // up exactly once. With 1000 rows, rows 0, 1 and 2 get 0, 919 and 838.
            cell[3].real = double((y * 7919) % rows);
            F_DsGridSet(&result, nullptr, nullptr, 4, cell);
        }
        state.ResumeTiming();
        Call(F_DsGridSort, {Number(grid), Number(0), Number(1)});
    }
    state.SetItemsProcessed(state.iterations() * rows);
    Call(F_DsGridDestroy, {Number(grid)});
}
BENCHMARK(BM_GridSort)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The input record of a ten-minute stage: appending a frame and reading one
// back when the record already holds 36,000 frames.
#include <benchmark/benchmark.h>

#include "game/objects/system/input_record.h"
#include "runner/code/value.h"

namespace {
constexpr int kTenMinutes = 36000;

Value RecordOf(int frames)
{
    Value record;
    Value_SetUndefined(&record);
    Value_SetString(&record, "");
    for (int f = 0; f < frames; ++f) InputRecord_Append(&record, kFrameAlways + (f & 1023));
    return record;
}

void Free(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
}

// One frame added to a record of 36,000; the frame is taken off again so
// every iteration appends at the same length.
void BM_AppendAtFrame36000(benchmark::State& state)
{
    Value record = RecordOf(kTenMinutes);
    for (auto _ : state) {
        InputRecord_Append(&record, kFrameAlways + 19);
        record.str->length -= 3;
        record.str->text[record.str->length] = 0;
    }
    Free(&record);
}
BENCHMARK(BM_AppendAtFrame36000);

// A whole stage recorded from nothing, frame by frame.
void BM_RecordTenMinutes(benchmark::State& state)
{
    for (auto _ : state) {
        Value record = RecordOf(kTenMinutes);
        benchmark::DoNotOptimize(record.str->length);
        Free(&record);
    }
    state.SetItemsProcessed(state.iterations() * kTenMinutes);
}
BENCHMARK(BM_RecordTenMinutes)->Unit(benchmark::kMillisecond);

void BM_ReadFrame36000(benchmark::State& state)
{
    Value record = RecordOf(kTenMinutes);
    for (auto _ : state) benchmark::DoNotOptimize(InputRecord_Frame(&record, kTenMinutes));
    Free(&record);
}
BENCHMARK(BM_ReadFrame36000);
}  // namespace

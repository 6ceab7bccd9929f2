// Buffers, JSON and digests as scripts use them: typed writes and reads per
// value on grow, fixed and fast buffers, a map holding a 10,000-item list
// through json_encode and json_decode, and both digests over 1 MiB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/buffer.h"
#include "runner/io/digest.h"
#include "runner/io/json.h"

namespace {

// Number and BigMap make the inputs, and the benchmarks run one operation on them per iteration,
// freeing inside the loop what that iteration made. For the buffers, creating and deleting the
// buffer is therefore part of the time. The JSON benchmarks build their map before the clock
// starts and empty the data structure pools at the end. The two digests run over the same bytes,
// so their rates can be compared.
constexpr int kValues = 4096;

// The result holds no string, so callers here pass it on without a Value_Free.
Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// kind, type: one write and one read per value, per iteration kValues of each.
void BM_BufferWriteRead(benchmark::State& state)
{
    const auto kind = int32_t(state.range(0));
    const auto type = int32_t(state.range(1));
    Value text;
    text.flags = 0;
    Value_InitString(&text, "a short name");
    Value number = Number(173.25);
    Value* value = type == kBufferString ? &text : &number;
    // A grow buffer starts at 1 byte, so its growing is measured. The others cannot rely on that
    // and get 16 bytes a value, 65536 in all: enough for an 8-byte double or the 12 characters of
    // the text with a terminator.
    const int32_t size = kind == kBufferGrow ? 1 : kValues * 16;
    Value out = Number(0);
    for (auto _ : state) {
        // A new buffer each iteration, so the writes start at an empty buffer and a grow buffer
        // has to grow again.
        IBuffer* b = kind == kBufferFast ? static_cast<IBuffer*>(new Buffer_Fast(size, kind, 1))
                                         : static_cast<IBuffer*>(new Buffer_Standard(size, kind, 1));
        for (int i = 0; i < kValues; ++i) b->Write(type, value);
        // Back to the start, so the reads meet the values just written, in the same order and of
        // the same type.
        b->Seek(kSeekStart, 0);
        for (int i = 0; i < kValues; ++i) b->Read(type, &out);
        benchmark::DoNotOptimize(out);
        delete b;
    }
    // After string reads, out may still own the last string read; after number reads there may be
    // nothing to free.
    if (Value_NeedsFree(&out)) Value_Free(&out);
    Value_Free(&text);
    // One item is a write and a read together.
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BufferWriteRead)
    ->ArgNames({"kind", "type"})
    ->Args({kBufferGrow, kBufferU8})
    ->Args({kBufferGrow, kBufferS32})
    ->Args({kBufferGrow, kBufferF32})
    ->Args({kBufferGrow, kBufferF64})
    ->Args({kBufferGrow, kBufferString})
    ->Args({kBufferFixed, kBufferU8})
    ->Args({kBufferFixed, kBufferS32})
    ->Args({kBufferFixed, kBufferF32})
    ->Args({kBufferFixed, kBufferF64})
    ->Args({kBufferFixed, kBufferString})
    ->Args({kBufferFast, kBufferU8});

// A map whose "items" member is a list of 10,000 numbers.
int32_t BigMap()
{
    // Held until the function returns, over both the list's and the map's building.
    DsLock lock;
    const int32_t listIndex = DsList_Alloc();
    CDS_List* list = static_cast<CDS_List*>(DsPool_Get(&DsList_PoolRecord, listIndex));
    for (int i = 0; i < 10000; ++i) {
        // Every second number has a fraction (0, 0.5, 1, 1.5 and so on up to 4999.5), so the JSON
        // text has both whole and fractional numbers.
        Value v = Number(i * 0.5);
        CDS_List_Add(list, &v);
    }
    const int32_t mapIndex = DsMap_AllocIndex();
    CDS_Map* map = CDS_Map_Create();
    DsPool_Store(&DsMap_PoolRecord, mapIndex, map);
    Value key;
    key.flags = 0;
    Value_InitString(&key, "items");
    Value marked = Number(listIndex);
    // The member's value is just the list's index as a number; the mark is what tells it from a
    // plain number, so that the list can be encoded as nested data.
    DsMark_Set(&marked, kDsMarkList);
    CDS_Map_Add(map, &key, &marked);
    Value_Free(&key);
    return mapIndex;
}

void BM_JsonEncode(benchmark::State& state)
{
    const int32_t map = BigMap();
    for (auto _ : state) {
        char* text = Json_EncodeMap(map);
        benchmark::DoNotOptimize(text);
        // The encoded text belongs to the caller and must go back to the memory manager each pass.
        MemoryManager_Free(text);
    }
    Ds_DestroyAll();
}
BENCHMARK(BM_JsonEncode)->Unit(benchmark::kMillisecond);

void BM_JsonDecode(benchmark::State& state)
{
    const int32_t map = BigMap();
    char* text = Json_EncodeMap(map);
    // Only the text is needed from here on, so the source map goes before the timing starts.
    DsMap_DestroyIndex(map);
    for (auto _ : state) {
        const int32_t decoded = Json_DecodeText(text);
        benchmark::DoNotOptimize(decoded);
        // Destroys what this pass decoded, so the pools do not fill up as iterations go on.
        DsMap_DestroyIndex(decoded);
    }
    MemoryManager_Free(text);
    Ds_DestroyAll();
}
BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& Mebibyte()
{
    // Built on the first call and kept, so later calls return the same bytes without filling them
    // again.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(1 << 20);
        // The cast keeps the low 8 bits: i = 2 gives 269, stored as 13.
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 131 + 7);
        return b;
    }();
    return bytes;
}

void BM_Md5(benchmark::State& state)
{
    const auto& bytes = Mebibyte();
    for (auto _ : state) {
        // A fresh context per pass, because a digest carries state from Init through Update to
        // Final.
        MD5_Context c;
        MD5_Init(&c);
        MD5_Update(&c, bytes.data(), bytes.size());
        MD5_Final(&c);
        benchmark::DoNotOptimize(c.digest);
    }
    // Makes the report show bytes per second, 1048576 for each iteration.
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_Md5);

void BM_Sha1(benchmark::State& state)
{
    const auto& bytes = Mebibyte();
    for (auto _ : state) {
        SHA1_Context c;
        // The reset must come before the input, so each pass hashes the same message from the
        // starting state.
        SHA1_Reset(&c);
        SHA1_Input(&c, bytes.data(), bytes.size());
        SHA1_Result(&c);
        benchmark::DoNotOptimize(c.hash);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_Sha1);

}  // namespace

// Feeds arbitrary bytes to the value reader, the way a saved game reaches it.
// A value that is accepted is written and read again: the second writing
// must give the same bytes as the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/code/value_serialise.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"

namespace {

std::vector<uint8_t> Written(const Value& v)
{
    IBuffer buffer(64, kBufferGrow, 1);
    Value_Serialise(&v, &buffer);
    return std::vector<uint8_t>(buffer.data, buffer.data + buffer.position);
}

// Reads one value from an exact-size copy of the bytes; false when refused.
bool ReadFrom(const uint8_t* bytes, size_t size, Value* out)
{
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size ? size : 1, __FILE__, __LINE__, false));
    if (size) std::memcpy(block, bytes, size);
    IBuffer buffer(block, int32_t(size), kBufferFixed, 1, true);
    buffer.usedSize = int32_t(size);
    Value_SetUndefined(out);
    return Value_Deserialise(out, &buffer);
}

void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > 1 << 20) return 0;
    Value first;
    if (!ReadFrom(bytes, size, &first)) return 0;
    const std::vector<uint8_t> once = Written(first);
    Release(&first);
    Value second;
    if (!ReadFrom(once.data(), once.size(), &second)) std::abort();
    const std::vector<uint8_t> twice = Written(second);
    Release(&second);
    if (once != twice) std::abort();
    return 0;
}

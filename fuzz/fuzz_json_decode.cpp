// Feeds arbitrary bytes to json_decode, to the machine-bound map loader (with
// or without a valid tag in front, so the fuzzer reaches the decoder) and to
// buffer decompression. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_secure.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/json.h"

namespace {

// Each input goes to one of three checks after its first byte, taken modulo 4, is split off; two
// of the four values share the secure loader, once with a tag and once without. A check calls
// abort when a result breaks its expected form, so the fuzzer records that input as a crash. Maps
// and buffers made on the way are held outside these functions, so the entry point clears both
// tables once the chosen check returns.
std::string FixedMachine() { return "fuzzing machine"; }

void Decode(const std::string& text)
{
    Value arg;
    arg.flags = 0;
    Value_InitString(&arg, text.c_str());
    Value result;
    Value_SetUndefined(&result);
    F_JsonDecode(&result, nullptr, nullptr, 1, &arg);
    if (Value_Kind(&result) != KIND_NUMBER) std::abort();
    const int32_t map = int32_t(result.real);
    // A negative number means that no map came out of the text, so there is nothing to encode
    // again.
    if (map >= 0) {
        // What was decoded encodes again.
        char* again = Json_EncodeMap(map);
        if (!again) std::abort();
        MemoryManager_Free(again);
    }
    Value_Free(&arg);
}

void SecureLoad(const uint8_t* bytes, size_t size, bool tagged)
{
    std::string saved = tagged ? DsSecure_MachineTag(FixedMachine()) : std::string();
    saved.append(reinterpret_cast<const char*>(bytes), size);
    const int32_t index =
        Buffer_CreateFromMemory(const_cast<char*>(saved.data()), int32_t(saved.size()), false);
    Value arg;
    arg.real = index;
    arg.flags = 0;
    arg.kind = KIND_NUMBER;
    Value result;
    Value_SetUndefined(&result);
    F_DsMapSecureLoadBuffer(&result, nullptr, nullptr, 1, &arg);
    Buffer_DeleteByIndex(index);
}

void Decompress(const uint8_t* bytes, size_t size)
{
    Buffer_Standard b(const_cast<uint8_t*>(bytes), int32_t(size), kBufferFixed, 1, false);
    int32_t n = 0;
    uint8_t* out = b.Decompress(&n);
    if (out && n < 0) std::abort();
    MemoryManager_Free(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    // The tag that SecureLoad puts in front is computed from this same fixed name, so a saved
    // input behaves alike on every machine.
    DsSecure_MachineGuid = FixedMachine;
    if (size < 1 || size > (1 << 20)) return 0;
    const uint8_t mode = bytes[0] % 4;
    const uint8_t* rest = bytes + 1;
    const size_t n = size - 1;
    switch (mode) {
    // Going through c_str() ends the text at its first NUL; with the bytes 0, '[', ']', NUL, 'x'
    // only "[]" is decoded.
    case 0: Decode(std::string(reinterpret_cast<const char*>(rest), n).c_str()); break;
    case 1: SecureLoad(rest, n, true); break;
    case 2: SecureLoad(rest, n, false); break;
    default: Decompress(rest, n); break;
    }
    Ds_DestroyAll();
    Buffer_FreeTable();
    return 0;
}

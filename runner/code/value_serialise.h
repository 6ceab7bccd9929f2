// Values in binary buffers (saved games): a kind word, then the payload by
// kind, every item through the buffer's typed interface. Reading checks every
// count against the bytes left and stops at the first fault.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

class IBuffer;

// Arrays nest at most this many levels: deeper ones are refused on reading,
// and writing makes the last level an empty array.
constexpr int32_t kValueNestingLimit = 512;

// Typed reads with a sticky failure: once a read runs past the buffer or a
// count cannot fit the bytes left, every later read gives 0 and ok stays
// false. why names the first fault.
struct SaveReader {
    explicit SaveReader(IBuffer* buffer) : buffer(buffer) {}
    int32_t S32();
    uint32_t U32();
    float F32();
    double F64();
    int64_t U64();
    // A new memory-manager text, or null after a fault.
    char* String();
    // A count read as s32 that must be 0..limit and leave at least minBytes
    // per element in the buffer.
    int32_t Count(int32_t minBytes, const char* what, int32_t limit = INT32_MAX);
    bool Fail(const char* what);
    int64_t BytesLeft() const;

    IBuffer* buffer;
    bool ok = true;
    const char* why = nullptr;

private:
    double Number(int32_t type);
};

void IBuffer_WriteS32(IBuffer* buffer, int32_t value);
int32_t IBuffer_ReadS32(IBuffer* buffer);
void IBuffer_WriteU64(IBuffer* buffer, uint32_t low, uint32_t high);
// The debugger's packets: written as unsigned 32-bit.
void Debug_WriteUInt(IBuffer* buffer, uint32_t value);
// Writes a number through the buffer's scratch value.
void IBuffer_WriteNumber(IBuffer* buffer, int32_t type, double value);

// The text of a string value, or null for any other kind or no record.
const char* Value_StringText(const Value* value);

void Value_Serialise(const Value* value, IBuffer* buffer);
// value is fresh or freed. False (value undefined, nothing leaked) when the
// buffer ends early, a count cannot fit, or arrays nest too deep.
bool Value_Deserialise(Value* value, SaveReader* reader);
bool Value_Deserialise(Value* value, IBuffer* buffer);

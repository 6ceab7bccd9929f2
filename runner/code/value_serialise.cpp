/*
 * Writes values to a buffer as a kind word followed by a payload, and rebuilds them from it. Both
 * directions recurse through array cells and pass single items through the buffer's scratch value,
 * which is left undefined after each one. Writing keeps a stack of the arrays it is inside, so
 * that a cycle ends in an empty array. Reading goes through SaveReader, whose first fault makes
 * the later reads give 0; the recursion then unwinds and frees what was built so far.
 */
#include "runner/code/value_serialise.h"

#include <vector>

#include "runner/code/array.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"

namespace {

constexpr const char* kTag = "Files/Code/Code_Main";

// The writers overwrite the scratch payload directly, so whatever it holds has to be released
// first.
void ClearScratch(IBuffer* b)
{
    if (Value_NeedsFree(&b->scratch)) Value_Free(&b->scratch);
    Value_SetUndefined(&b->scratch);
}

// A 32-bit integer fits a double exactly, but an int64 beyond 2^53 would be rounded, which is why
// SaveReader::U64 takes the payload directly.
double ScratchNumber(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return v->real;
    case KIND_INT32: return v->i32;
    case KIND_INT64: return double(v->i64);
    default: return 0;
    }
}

// The smallest serialised value: its kind word.
constexpr int32_t kMinValueBytes = 4;

struct Writer {
    IBuffer* buffer;
    // The arrays being written, outermost first: one met again holds itself.
    std::vector<const SharedArray*> open;

    // Stands in for an array that cannot be written in full. The reader turns it into a real array
    // without rows, so the cell keeps its kind.
    void EmptyArray()
    {
        IBuffer_WriteS32(buffer, KIND_ARRAY);
        IBuffer_WriteS32(buffer, 0);
    }

    // An array with one row holding 5 and "a" is written as kind 2, row count 1, row length 2,
    // then kind 0 with the double 5, then kind 1 with the text.
    void Write(const Value* v)
    {
        const uint32_t kind = v->kind;
        if (kind == KIND_ARRAY) {
            const SharedArray* a = v->arr;
            bool cycle = false;
            // Only the arrays around this one are compared. An array held by two sibling cells is
            // no cycle: it is written twice and loads as two separate arrays.
            for (const SharedArray* o : open) cycle = cycle || o == a;
            // The outermost array meets an empty stack, so 511 levels are written with their
            // content and level 512 is written empty. The reader accepts depths 0 to 511, the same
            // 512 levels.
            if (cycle || int32_t(open.size()) >= kValueNestingLimit - 1) {
                EmptyArray();
                return;
            }
        }
        IBuffer_WriteS32(buffer, int32_t(kind));
        switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL: IBuffer_WriteNumber(buffer, kBufferF64, v->real); break;
        case KIND_STRING: {
            const char* text = Value_StringText(v);
            buffer->WriteString(text ? text : "");
            break;
        }
        case KIND_ARRAY: {
            const SharedArray* a = v->arr;
            const int32_t rows = a && a->rows ? a->rowCount : 0;
            IBuffer_WriteS32(buffer, rows > 0 ? rows : 0);
            // Leaves before the push, so each push below is matched by its pop.
            if (rows <= 0) break;
            open.push_back(a);
            for (int32_t r = 0; r < rows; ++r) {
                const ArrayRow& row = a->rows[r];
                const int32_t length = row.items ? row.length : 0;
                IBuffer_WriteS32(buffer, length > 0 ? length : 0);
                for (int32_t c = 0; c < length; ++c) Write(&row.items[c]);
            }
            open.pop_back();
            break;
        }
        case KIND_PTR: {
            // Widened to 64 bits first, so the shift by 32 is defined and the size in the buffer
            // is the same where pointers have 32 bits.
            const auto bits = uint64_t(reinterpret_cast<uintptr_t>(v->ptr));
            IBuffer_WriteU64(buffer, uint32_t(bits), uint32_t(bits >> 32));
            break;
        }
        case KIND_INT32: IBuffer_WriteS32(buffer, v->i32); break;
        case KIND_INT64: IBuffer_WriteU64(buffer, uint32_t(uint64_t(v->i64)), uint32_t(uint64_t(v->i64) >> 32)); break;
        // The remaining kinds, objects among them, are just their kind word; reading gives them
        // back with a zero payload.
        default: break;
        }
    }
};

// Nothing v held is released. depth is 0 for the outermost value and grows by one for each array
// around the current one.
bool Read(Value* v, SaveReader* in, int32_t depth)
{
    v->i64 = 0;
    // The reset clears the flags the slot came with, so they are put back here, and again on the
    // failure path at the end.
    const uint32_t flags = v->flags;
    Value_SetUndefined(v);
    v->flags = flags;
    const auto kind = uint32_t(in->S32());
    if (!in->ok) return false;
    switch (kind) {
    case KIND_NUMBER:
    case KIND_BOOL: v->real = in->F64(); break;
    case KIND_STRING: {
        char* text = in->String();
        if (!in->ok) return false;
        Value_SetString(v, text);
        // Value_SetString has made its own copy, so the text that was read is released here.
        MEM_FREE(text);
        break;
    }
    case KIND_ARRAY: {
        if (depth >= kValueNestingLimit) return in->Fail("arrays nested too deep");
        // Each row needs at least its length word.
        const int32_t rows = in->Count(4, "array row count");
        if (!in->ok) return false;
        v->kind = KIND_ARRAY;
        SharedArray* a = Array_New(v);
        v->arr = a;
        if (rows == 0) return true;
        a->rows = static_cast<ArrayRow*>(MemoryManager_Alloc(sizeof(ArrayRow) * size_t(rows), kTag, 1894, true));
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t length = in->Count(kMinValueBytes, "array row length");
            if (!in->ok) break;
            // Raised row by row, as row.length is cell by cell, so that freeing after a fault
            // touches only what exists. A fault in the third cell of the second row leaves
            // rowCount 2 and that row's length 3, the failed cell being undefined.
            a->rowCount = r + 1;
            ArrayRow& row = a->rows[r];
            if (length == 0) continue;
            row.items = static_cast<Value*>(MemoryManager_Alloc(sizeof(Value) * size_t(length), kTag, 1900, true));
            for (int32_t c = 0; c < length; ++c) {
                // Read keeps the flags it finds, so the cell needs defined ones before the call.
                Value_SetUndefined(&row.items[c]);
                row.length = c + 1;
                if (!Read(&row.items[c], in, depth + 1)) break;
            }
            if (!in->ok) break;
        }
        if (in->ok) a->rowCount = rows;
        break;
    }
    case KIND_PTR:
        v->i64 = in->U64();
        // Nothing loaded is ours to delete.
        v->flags &= ~VALUE_FLAG_OWNED;
        break;
    case KIND_INT32: v->i32 = in->S32(); break;
    case KIND_INT64: v->i64 = in->U64(); break;
    default: break;
    }
    // Set before the fault check, because Value_Free goes by the kind to release a half-read
    // array. A pointer has lost its owned flag by then, so nothing is deleted for it.
    v->kind = kind;
    if (!in->ok) {
        if (Value_NeedsFree(v)) Value_Free(v);
        Value_SetUndefined(v);
        v->flags = flags;
        return false;
    }
    return true;
}

}  // namespace

int64_t SaveReader::BytesLeft() const
{
    const int64_t left = int64_t(buffer->size) - buffer->position;
    return left > 0 ? left : 0;
}

// Returns false so that a reader can fail and return in one statement. The pointer is kept, not
// the text, so what must outlive the reader; the calls here pass literals.
bool SaveReader::Fail(const char* what)
{
    if (ok) why = what;
    ok = false;
    return false;
}

double SaveReader::Number(int32_t type)
{
    if (!ok) return 0;
    if (BytesLeft() < Buffer_SizeOfType(type) || buffer->Read(type, &buffer->scratch) != kBufferOk) {
        ClearScratch(buffer);
        Fail("the data ends early");
        return 0;
    }
    const double d = ScratchNumber(&buffer->scratch);
    ClearScratch(buffer);
    return d;
}

int32_t SaveReader::S32() { return int32_t(Number(kBufferS32)); }
uint32_t SaveReader::U32() { return uint32_t(Number(kBufferU32)); }
float SaveReader::F32() { return float(Number(kBufferF32)); }
double SaveReader::F64() { return Number(kBufferF64); }

// Kept apart from Number, whose double is exact only up to 2^53.
int64_t SaveReader::U64()
{
    if (!ok) return 0;
    if (BytesLeft() < 8 || buffer->Read(kBufferU64, &buffer->scratch) != kBufferOk) {
        ClearScratch(buffer);
        Fail("the data ends early");
        return 0;
    }
    const int64_t v = Value_Kind(&buffer->scratch) == KIND_INT64 ? buffer->scratch.i64 : 0;
    ClearScratch(buffer);
    return v;
}

char* SaveReader::String()
{
    if (!ok) return nullptr;
    // The terminator must lie inside the written bytes.
    const int32_t start = buffer->position;
    // The smaller of the two bounds counts. With start 10 and end 14, bytes 10 to 13 are searched
    // for the terminator; a start at or past the end fails at once.
    const int32_t end = buffer->usedSize < buffer->size ? buffer->usedSize : buffer->size;
    bool terminated = false;
    for (int32_t p = start; p >= 0 && p < end && !terminated; ++p) terminated = buffer->data[p] == 0;
    if (!terminated) {
        Fail("the data ends inside a text");
        return nullptr;
    }
    char* text = buffer->ReadString();
    if (!text) Fail("a text could not be read");
    return text;
}

// A fault also gives 0, which is a valid count, so callers must look at ok before they use it.
int32_t SaveReader::Count(int32_t minBytes, const char* what, int32_t limit)
{
    const int32_t n = S32();
    if (!ok) return 0;
    // Checked before the caller allocates, so a huge count is refused early. The product is taken
    // in 64 bits: 2^30 elements of 4 bytes would wrap to 0 in 32.
    if (n < 0 || n > limit || int64_t(n) * minBytes > BytesLeft()) {
        Fail(what);
        return 0;
    }
    return n;
}

void IBuffer_WriteNumber(IBuffer* buffer, int32_t type, double value)
{
    ClearScratch(buffer);
    buffer->scratch.real = value;
    buffer->scratch.kind = KIND_NUMBER;
    buffer->Write(type, &buffer->scratch);
    // A number holds nothing to release, so resetting the scratch is enough.
    Value_SetUndefined(&buffer->scratch);
}

void IBuffer_WriteS32(IBuffer* buffer, int32_t value) { IBuffer_WriteNumber(buffer, kBufferS32, value); }

int32_t IBuffer_ReadS32(IBuffer* buffer)
{
    buffer->Read(kBufferS32, &buffer->scratch);
    const auto v = int32_t(ScratchNumber(&buffer->scratch));
    ClearScratch(buffer);
    return v;
}

void IBuffer_WriteU64(IBuffer* buffer, uint32_t low, uint32_t high)
{
    ClearScratch(buffer);
    // low is the lower half: low 2 and high 1 make 4294967298.
    buffer->scratch.i64 = int64_t((uint64_t(high) << 32) | low);
    buffer->scratch.kind = KIND_INT64;
    buffer->Write(kBufferU64, &buffer->scratch);
    Value_SetUndefined(&buffer->scratch);
}

void Debug_WriteUInt(IBuffer* buffer, uint32_t value) { IBuffer_WriteNumber(buffer, kBufferU32, double(value)); }

const char* Value_StringText(const Value* value)
{
    if (Value_Kind(value) != KIND_STRING || !value->str) return nullptr;
    return value->str->text;
}

void Value_Serialise(const Value* value, IBuffer* buffer)
{
    Writer w{buffer, {}};
    w.Write(value);
}

bool Value_Deserialise(Value* value, SaveReader* reader) { return Read(value, reader, 0); }

// The reader lives only for this call, so the caller learns that reading failed but not why; the
// other overload leaves the reason in the caller's reader.
bool Value_Deserialise(Value* value, IBuffer* buffer)
{
    SaveReader reader(buffer);
    return Read(value, &reader, 0);
}

/*
 * Implements typed and raw access to byte buffers that are fixed, growing or wrapping, along with
 * copying, filling, hashing, Base64, zlib and surface transfer. Typed writes go through Encode and
 * typed reads through Decode, which fix the byte order, while position, alignment and wrapOffset
 * decide where the bytes land. Copies between buffers and plain memory share CopyInto, and growth
 * goes through Resize, which moves the data, so pointers into a buffer must be taken again
 * afterwards. usedSize marks the end of the written part and bounds string reads and
 * decompression. Buffer_Fast replaces the typed calls with a version for single unsigned bytes.
 */
#include "runner/io/buffer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/digest.h"
#include "runner/io/loadsave.h"
#include "runner/core/base64.h"

namespace {

constexpr int64_t kMaxSize = INT32_MAX;

// Rounds up to a power of two from 1 to 1024: 3 gives 4, 0 gives 1 and 5000 gives 1024. AlignUp's
// bit mask works only for powers of two.
int32_t AlignmentOf(int32_t requested)
{
    int32_t a = 1;
    while (a < requested && a < 1024) a <<= 1;
    return a;
}

// Moves the pointer forward by at most alignment - 1 bytes: 0x1003 aligned to 16 becomes 0x1010.
uint8_t* AlignUp(uint8_t* p, int32_t alignment)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((v + uintptr_t(alignment) - 1) & ~(uintptr_t(alignment) - 1));
}

// Remainder that is never negative for a positive m, so -1 in a buffer of 10 means byte 9; the
// plain operator would give -1.
int64_t Mod(int64_t a, int64_t m)
{
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Releases the old contents first, so v must already be a valid Value. InitNumber is the variant
// for one that is not.
void SetNumber(Value* v, double d)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    v->real = d;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}

void SetInt32(Value* v, int32_t i)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    v->i64 = 0;
    v->i32 = i;
    v->flags = 0;
    v->kind = KIND_INT32;
}

void SetInt64(Value* v, int64_t i)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    v->i64 = i;
    v->flags = 0;
    v->kind = KIND_INT64;
}

// Takes the length explicitly because text inside a buffer may stop at usedSize without a zero
// byte; the terminator is added to the copy.
void SetText(Value* v, const char* text, size_t length)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    v->flags = 0;
    v->kind = KIND_STRING;
    v->str = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    SharedString_InitWithLength(v->str, int32_t(length));
    std::memcpy(v->str->text, text, length);
    v->str->text[length] = 0;
}

// One value's bytes as a write puts them: small values in place, texts by
// pointer. false for a type that nothing converts or a null text.
struct Element {
    uint8_t local[8];
    // Points into the object itself by default, so a copied Element would still refer to the
    // original's bytes. Pass it by pointer.
    const uint8_t* bytes = local;
    int64_t length = 0;
};

bool Encode(int32_t type, const Value* value, Element* e)
{
    // Writes the low byte first whatever the host's order: 0x1234 as two bytes becomes 34 12.
    // Higher bits are dropped, so 300 stored as u8 becomes 44.
    auto put = [e](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) e->local[i] = uint8_t(v >> (8 * i));
        e->length = n;
    };
    switch (type) {
    case kBufferU8:
    case kBufferS8: put(uint32_t(Arg_GetInt32(value, 0)), 1); return true;
    case kBufferU16: put(Arg_GetUInt32(value, 0), 2); return true;
    case kBufferS16: put(uint32_t(Arg_GetInt32(value, 0)), 2); return true;
    case kBufferU32: put(Arg_GetUInt32(value, 0), 4); return true;
    case kBufferS32: put(uint32_t(Arg_GetInt32(value, 0)), 4); return true;
    case kBufferF32: {
        const float f = Arg_GetFloat(value, 0);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put(bits, 4);
        return true;
    }
    case kBufferF64: {
        const double d = Arg_GetReal(value, 0);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        put(bits, 8);
        return true;
    }
    case kBufferBool: put(Arg_GetBool(value, 0) ? 1 : 0, 1); return true;
    case kBufferU64: put(uint64_t(Arg_GetInt64(value, 0)), 8); return true;
    case kBufferString:
    case kBufferText: {
        const char* text = Arg_GetString(value, 0);
        if (!text) return false;
        // Borrows the value's text rather than copying it, so the value must outlive the Element.
        e->bytes = reinterpret_cast<const uint8_t*>(text);
        // A string stores its terminator and a text does not: "abc" takes 4 bytes as the first and
        // 3 as the second.
        e->length = int64_t(std::strlen(text)) + (type == kBufferString ? 1 : 0);
        return true;
    }
    default: return false;
    }
}

// The read result of a fixed-size type's bytes; false for types not read.
bool Decode(int32_t type, const uint8_t* b, Value* out)
{
    uint64_t v = 0;
    const int32_t n = Buffer_SizeOfType(type);
    // Assembles the bytes in the order that Encode wrote them, low byte first.
    for (int i = 0; i < n; ++i) v |= uint64_t(b[i]) << (8 * i);
    switch (type) {
    case kBufferU8:
    case kBufferBool: SetInt32(out, int32_t(v)); return true;
    // The narrow cast restores the sign: byte 0xFF reads as -1 here and as 255 for u8.
    case kBufferS8: SetInt32(out, int8_t(v)); return true;
    case kBufferU16: SetInt32(out, int32_t(v)); return true;
    case kBufferS16: SetInt32(out, int16_t(v)); return true;
    // Returned as 64 bits because the upper half of the range does not fit int32: 0xFFFFFFFF gives
    // 4294967295.
    case kBufferU32: SetInt64(out, int64_t(v)); return true;
    case kBufferS32: SetInt32(out, int32_t(uint32_t(v))); return true;
    case kBufferF32: {
        float f;
        const uint32_t bits = uint32_t(v);
        std::memcpy(&f, &bits, 4);
        SetNumber(out, f);
        return true;
    }
    case kBufferF64: {
        double d;
        std::memcpy(&d, &v, 8);
        SetNumber(out, d);
        return true;
    }
    case kBufferU64: SetInt64(out, int64_t(v)); return true;
    default: return false;
    }
}

struct Block {
    uint8_t* data;
    int32_t size;
};

// The copy rules shared by buffers and plain blocks. resize (may be null)
// grows the target; used (may be null) is the target's high-water mark.
template <typename Resize>
int32_t CopyInto(Block target, int32_t* used, Resize resize, const uint8_t* source, int32_t sourceSize,
                 int32_t sourceOffset, int32_t count, int32_t targetOffset, bool grow, bool wrapTarget,
                 bool wrapSource)
{
    // The result is the target offset after the last byte copied, or -1 when nothing could be
    // placed.
    if (!source || sourceSize < 1) return -1;
    int64_t n = count < 0 ? sourceSize : count;
    int64_t so = sourceOffset;
    bool wrapS = false;
    if (wrapSource) {
        // A wrapping source may be read round more than once: 4 bytes with a count of 10 repeat
        // until 10 are copied.
        so = Mod(so, sourceSize);
        wrapS = so + n > sourceSize;
    } else {
        // Without wrapping, an offset beyond the end selects the last byte: offset 20 in a source
        // of 10 becomes 9 and the count becomes 1.
        so = std::clamp<int64_t>(so, 0, sourceSize - 1);
        n = std::min<int64_t>(n, sourceSize - so);
    }
    int64_t to = targetOffset;
    bool wrapT = false;
    if (grow) {
        to = std::max<int64_t>(to, 0);
        if (n + to > target.size) {
            // Grows to exactly the size needed: 8 bytes at offset 6 of a 10-byte target make it
            // 14. The callback also refreshes the block, since its data may have moved.
            if (n + to > kMaxSize || !resize(int32_t(n + to), &target)) return -1;
        }
    } else {
        if (target.size < 1 || !target.data) return -1;
        if (wrapTarget) {
            to = Mod(to, target.size);
            wrapT = to + n > target.size;
        } else {
            to = std::max<int64_t>(to, 0);
            if (to >= target.size) return -1;
            n = std::min<int64_t>(n, target.size - to);
        }
    }
    while (n > 0) {
        // Each piece stops at whichever end comes first, the target's or the source's, so it is
        // contiguous on both sides.
        int64_t piece = std::min<int64_t>(n, target.size - to);
        if (wrapS) piece = std::min<int64_t>(piece, sourceSize - so);
        if (piece <= 0) break;
        // Source and target may overlap when a buffer is copied onto itself, which memcpy does not
        // allow.
        std::memmove(target.data + to, source + so, size_t(piece));
        to += piece;
        so += piece;
        n -= piece;
        if (used) *used = int32_t(std::min<int64_t>(std::max<int64_t>(*used, to), target.size));
        // A wrapped copy that stops exactly at the end returns 0, while an unwrapped one returns
        // the size.
        if (to >= target.size && wrapT) to = 0;
        if (so >= sourceSize && wrapS) so = 0;
        if (to >= target.size && !wrapT) break;
    }
    return int32_t(to);
}

}  // namespace

namespace {
// These stand in until real surface services are installed, so the function pointers can be called
// without a null test. NoSurface reports that nothing exists, which makes GetSurface and
// SetSurface return at once.
bool NoSurface(int32_t) { return false; }
bool NoSurfaceSize(int32_t, int32_t*, int32_t*) { return false; }
uint32_t* NoPixels(int32_t, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
void NoWrite(const uint32_t*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
constexpr BufferSurfaceServices kNoSurfaces = {NoSurface, NoSurfaceSize, NoPixels, NoWrite};
}  // namespace

BufferSurfaceServices g_BufferSurfaces = kNoSurfaces;

void BufferSurfaces_Reset() { g_BufferSurfaces = kNoSurfaces; }

// Gives 0 for strings, texts and unknown types, which have no fixed size.
int32_t Buffer_SizeOfType(int32_t type)
{
    switch (type) {
    case kBufferU8:
    case kBufferS8:
    case kBufferBool: return 1;
    case kBufferU16:
    case kBufferS16:
    case kBufferF16: return 2;
    case kBufferU32:
    case kBufferS32:
    case kBufferF32: return 4;
    case kBufferF64:
    case kBufferU64: return 8;
    default: return 0;
    }
}

namespace {
// Sets the fields without looking at the old contents, as needed while a Value is still being
// constructed.
void InitNumber(Value* v)
{
    v->real = 0;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}
}  // namespace

IBuffer::IBuffer() { InitNumber(&scratch); }

IBuffer::IBuffer(int32_t size_, int32_t kind_, int32_t alignment_)
{
    InitNumber(&scratch);
    alignment = AlignmentOf(alignment_);
    size = std::max(size_, 0);
    kind = kind_;
    // The extra alignment bytes leave room for AlignUp to shift the start and still have size
    // bytes behind it.
    allocatedSize = int64_t(size) + alignment;
    raw = static_cast<uint8_t*>(MEM_ALLOC(size_t(allocatedSize)));
    data = AlignUp(raw, alignment);
    // A new buffer counts as fully used, so string reads and Decompress see its whole length from
    // the start.
    usedSize = size;
}

IBuffer::IBuffer(void* data_, int32_t size_, int32_t kind_, int32_t alignment_, bool owns_)
{
    InitNumber(&scratch);
    alignment = AlignmentOf(alignment_);
    raw = static_cast<uint8_t*>(data_);
    // Memory handed in is used where it lies, without shifting it to the alignment. When owns is
    // set, the destructor releases it with MEM_FREE, so it must come from the matching allocator.
    data = raw;
    size = std::max(size_, 0);
    kind = kind_;
    allocatedSize = int64_t(size) + alignment;
    usedSize = size;
    owns = owns_;
}

IBuffer::~IBuffer()
{
    if (owns) MEM_FREE(raw);
    for (uint8_t* block : retiredBlocks) MEM_FREE(block);
    if (Value_NeedsFree(&scratch)) Value_Free(&scratch);
}

// While inUse is above 0, Resize keeps replaced blocks alive for whoever still points into them.
// The last release frees them, and an extra call does not take the count below 0.
void IBuffer::ReleaseUse()
{
    if (inUse > 0) --inUse;
    if (inUse > 0) return;
    for (uint8_t* block : retiredBlocks) MEM_FREE(block);
    retiredBlocks.clear();
}

bool IBuffer::AlignPosition()
{
    const int64_t a = alignment;
    // Alignment is counted along the whole stream, not from the start of each lap. With size 10
    // and alignment 4, one lap leaves wrapOffset at 2, so position 0 stands for stream byte 10 and
    // moves on to 2, which is byte 12.
    int64_t p = (int64_t(position) + wrapOffset + a - 1) / a * a - wrapOffset;
    if (kind == kBufferWrap && size > 0) {
        while (p >= size) {
            wrapOffset = int32_t((int64_t(wrapOffset) + size) % a);
            p -= size;
        }
    }
    if (p > kMaxSize) return false;
    position = int32_t(p);
    return true;
}

// Only ever raises usedSize, and never above size.
void IBuffer::GrowUsed(int64_t end) { usedSize = int32_t(std::min<int64_t>(std::max<int64_t>(usedSize, end), size)); }

// Aligns the position first, so a refused write may still have moved it forward over padding.
int32_t IBuffer::Write(int32_t type, Value* value)
{
    if (!AlignPosition()) return kBufferNoRoom;
    if (position >= size && kind != kBufferGrow) return kBufferNoRoom;
    if (type < kBufferU8 || type > kBufferText) return kBufferBadType;
    Element e;
    if (!Encode(type, value, &e)) return kBufferBadType;
    const int64_t end = int64_t(position) + e.length;
    if (end > size) {
        if (kind == kBufferGrow) {
            if (end > kMaxSize) return kBufferNoRoom;
            // Doubling keeps repeated small writes from resizing each time: 8 bytes at position 8
            // of a 10-byte buffer need 16 and get 20. An empty buffer starts from the value's own
            // length, because doubling 0 would never end.
            int64_t grown = std::max<int64_t>(size == 0 ? e.length : size, 1);
            while (grown < end) grown *= 2;
            if (!Resize(int32_t(std::min(grown, kMaxSize)))) return kBufferNoRoom;
        } else if (kind != kBufferWrap) {
            return kBufferNoRoom;
        }
    }
    if (kind == kBufferWrap) {
        // Goes byte by byte because a value may straddle the end; each lap updates wrapOffset to
        // keep later alignment right.
        for (int64_t i = 0; i < e.length; ++i) {
            data[position] = e.bytes[i];
            if (++position >= size) {
                position = 0;
                wrapOffset = int32_t((int64_t(wrapOffset) + size) % alignment);
            }
        }
    } else {
        std::memcpy(data + position, e.bytes, size_t(e.length));
        position = int32_t(end);
    }
    GrowUsed(position);
    return kBufferOk;
}

int32_t IBuffer::Read(int32_t type, Value* out)
{
    // Clears the result before anything can fail, so out must be a valid Value on entry.
    SetNumber(out, 0);
    if (!AlignPosition() || position >= size) {
        SetNumber(out, kBufferReadPastEnd);
        return kBufferBadType;
    }
    if (type == kBufferString || type == kBufferText) {
        // The text ends at the first zero or at usedSize, whichever comes first, and does not
        // continue past the end in a wrapping buffer.
        int32_t end = position;
        while (end < usedSize && data[end] != 0) ++end;
        const int32_t length = std::max(end - position, 0);
        SetText(out, reinterpret_cast<const char*>(data + position), size_t(length));
        // Steps over the terminator as well: "abc" read at 0 leaves the position at 4.
        position = int32_t(std::min<int64_t>(int64_t(position) + length + 1, kMaxSize));
        return kBufferOk;
    }
    const int32_t n = Buffer_SizeOfType(type);
    // A value that does not fit whole is refused: a 4-byte read with 2 bytes left gives
    // kBufferReadPastEnd, except in a wrapping buffer.
    if (int64_t(position) + n > size && kind != kBufferWrap) {
        SetNumber(out, kBufferReadPastEnd);
        return kBufferBadType;
    }
    uint8_t bytes[8] = {};
    for (int32_t i = 0; i < n; ++i) {
        bytes[i] = data[position];
        if (++position >= size && kind == kBufferWrap) {
            position = 0;
            wrapOffset = int32_t((int64_t(wrapOffset) + size) % alignment);
        }
    }
    return Decode(type, bytes, out) ? kBufferOk : kBufferBadType;
}

int32_t IBuffer::Seek(int32_t base, int32_t offset)
{
    switch (base) {
    case kSeekStart:
        // May go beyond the size: a growing buffer extends itself at the next write, and the other
        // kinds refuse it.
        position = std::max(0, offset);
        wrapOffset = 0;
        break;
    case kSeekRelative: {
        int64_t p = int64_t(position) + offset;
        if (kind == kBufferWrap && size > 0) {
            while (p < 0) {
                p += size;
                // Going back a lap takes size off the stream offset without turning negative. With
                // size 10 and alignment 4, moving -3 from position 1 gives position 8 and
                // wrapOffset (0 + 4 - 2) % 4 = 2.
                wrapOffset = int32_t((int64_t(wrapOffset) + alignment - size % alignment) % alignment);
            }
            while (p >= size) {
                p -= size;
                wrapOffset = int32_t((int64_t(wrapOffset) + size) % alignment);
            }
        }
        position = int32_t(std::clamp<int64_t>(p, 0, kMaxSize));
        break;
    }
    // Counts back from the end: offset 3 in a buffer of 10 gives 7, and offsets outside the buffer
    // are limited to its two ends.
    case kSeekEnd: position = size - std::min(std::max(0, offset), size); wrapOffset = 0; break;
    default: break;
    }
    return position;
}

// Reads without moving or aligning the position. A negative offset, an empty buffer or a value
// that does not fit leaves out untouched, so the caller must give it a value beforehand.
void IBuffer::Peek(int32_t offset, int32_t type, Value* out)
{
    const int32_t n = Buffer_SizeOfType(type);
    if (offset < 0 || size == 0) return;
    int64_t o = offset;
    if (kind == kBufferWrap) o %= size;
    else if (o > int64_t(size) - n) return;
    SetNumber(out, 0);
    uint8_t bytes[8] = {};
    // The remainder carries a wrapping read across the end; for other kinds the test above already
    // keeps it within the buffer.
    for (int32_t i = 0; i < n; ++i) bytes[i] = data[(o + i) % size];
    Decode(type, bytes, out);
}

// Leaves the position alone and does not resize, not even a growing buffer. Outside wrapping
// buffers, a value that does not fit whole is dropped.
void IBuffer::Poke(int32_t offset, int32_t type, Value* value)
{
    if (offset < 0 || type < kBufferU8 || type > kBufferText || size == 0) return;
    Element e;
    if (!Encode(type, value, &e)) return;
    int64_t o = offset;
    if (kind == kBufferWrap) o %= size;
    else if (o > int64_t(size) - e.length) return;
    GrowUsed(o + e.length);
    for (int64_t i = 0; i < e.length; ++i) data[(o + i) % size] = e.bytes[i];
}

// Forces a range into the buffer, with a negative count meaning the full size. An offset beyond
// the end becomes the last byte: offset 12 and count 5 in a buffer of 10 give offset 9 and count
// 1. False means there is nothing to process.
bool IBuffer::ClipRange(int32_t* offset, int32_t* count) const
{
    if (size <= 0) return false;
    const int32_t o = std::clamp(*offset, 0, size - 1);
    const int32_t n = *count < 0 ? size : *count;
    *offset = o;
    *count = std::min(n, size - o);
    return *count > 0;
}

// Passes a range to feed in contiguous pieces. In a wrapping buffer of 10, offset 8 and count 5
// give 2 bytes from 8 and then 3 from 0; a count above the size goes round again.
template <typename Feed>
void IBuffer::ForRange(int32_t offset, int32_t count, Feed feed) const
{
    if (kind != kBufferWrap) {
        if (ClipRange(&offset, &count)) feed(data + offset, size_t(count));
        return;
    }
    if (size <= 0) return;
    int64_t o = Mod(offset, size);
    int64_t left = count < 0 ? size : count;
    while (left > 0) {
        const int64_t piece = std::min<int64_t>(left, size - o);
        feed(data + o, size_t(piece));
        left -= piece;
        o = 0;
    }
}

// The caller owns the block and releases it with MEM_FREE. An empty range still returns 1, with a
// null block and size 0; 0 is returned only for missing output pointers.
int32_t IBuffer::CopyRange(uint8_t** block, int32_t* blockSize, int32_t offset, int32_t count)
{
    if (!block || !blockSize) return 0;
    *block = nullptr;
    *blockSize = 0;
    if (!ClipRange(&offset, &count)) return 1;
    *block = static_cast<uint8_t*>(MEM_ALLOC(size_t(count)));
    std::memcpy(*block, data + offset, size_t(count));
    *blockSize = count;
    return 1;
}

// Writes from a separate copy of the range. An empty range passes a null block of length 0 to the
// file writer, whose result is returned.
bool IBuffer::Save(const char* fileName, int32_t offset, int32_t count)
{
    uint8_t* block = nullptr;
    int32_t n = 0;
    CopyRange(&block, &n, offset, count);
    const bool ok = LoadSave_WriteFile(fileName, block, size_t(n));
    MEM_FREE(block);
    return ok;
}

int32_t IBuffer::Load(const char* fileName, int32_t sourceOffset, int32_t count, int32_t offset)
{
    if (!fileName || std::strncmp(fileName, "http://", 7) == 0 || std::strncmp(fileName, "https://", 8) == 0) return 0;
    size_t length = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(fileName, &length);
    if (!bytes) return 0;
    // Sizes are int32 throughout, so a longer file is not copied and the call returns 0.
    if (length <= size_t(kMaxSize)) CopyIn(bytes, int32_t(length), sourceOffset, count, offset);
    MEM_FREE(bytes);
    return length <= size_t(kMaxSize) ? 1 : 0;
}

void IBuffer::Base64Encode(Value* out, int32_t offset, int32_t count)
{
    if (!out) return;
    if (!ClipRange(&offset, &count)) count = 0;
    // Four characters per three bytes, with room for padding and the terminator: 10 bytes need 16
    // characters plus one, and 40 / 3 + 4 gives 17.
    const size_t capacity = size_t(count) * 4 / 3 + 4;
    char* text = static_cast<char*>(MEM_ALLOC(capacity));
    Base64_Encode(count > 0 ? data + offset : nullptr, size_t(count), text);
    if (Value_NeedsFree(out)) Value_Free(out);
    out->flags = 0;
    Value_InitString(out, text);
    MEM_FREE(text);
}

int32_t IBuffer::Base64Decode(const char* text, int32_t offset, int32_t count)
{
    if (!text) return 0;
    const size_t length = std::strlen(text);
    // Four characters hold at most three bytes, so 16 characters decode to at most 12 and get room
    // for 16.
    const size_t capacity = 3 * length / 4 + 4;
    if (capacity > size_t(kMaxSize)) return 0;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(capacity));
    Base64_Decode(text, capacity, block, false);
    CopyIn(block, int32_t(capacity), 0, count, offset);
    MEM_FREE(block);
    return 1;
}

// An empty buffer leaves out as it was. Otherwise the bytes go through ForRange, so a range that
// wraps is hashed in stream order.
void IBuffer::MD5(Value* out, int32_t offset, int32_t count)
{
    if (!out || size == 0) return;
    MD5_Context c;
    MD5_Init(&c);
    ForRange(offset, count, [&c](const uint8_t* p, size_t n) { MD5_Update(&c, p, n); });
    MD5_Final(&c);
    // Room for 32 hexadecimal digits and the terminator.
    char hex[33];
    MD5_ToHex(&c, hex);
    if (Value_NeedsFree(out)) Value_Free(out);
    out->flags = 0;
    Value_InitString(out, hex);
}

void IBuffer::SHA1(Value* out, int32_t offset, int32_t count)
{
    // Unlike MD5, an empty buffer is not turned away here: nothing is fed, and the result is the
    // digest of no bytes.
    if (!out) return;
    SHA1_Context c;
    SHA1_Reset(&c);
    ForRange(offset, count, [&c](const uint8_t* p, size_t n) { SHA1_Input(&c, p, n); });
    SHA1_Result(&c);
    char hex[41];
    SHA1_ToHex(&c, hex);
    if (Value_NeedsFree(out)) Value_Free(out);
    out->flags = 0;
    Value_InitString(out, hex);
}

// Keeps the common prefix and zeroes the rest. The new block is filled before the old one is let
// go, and data changes even when the size stays the same.
bool IBuffer::Resize(int32_t newSize)
{
    if (newSize < 0) return false;
    const int64_t allocated = int64_t(newSize) + alignment;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC_NOCLEAR(size_t(allocated)));
    uint8_t* aligned = AlignUp(block, alignment);
    const int32_t kept = std::min(size, newSize);
    if (kept > 0) std::memcpy(aligned, data, size_t(kept));
    std::memset(aligned + kept, 0, size_t(newSize - kept));
    // Borrowed memory is left to its owner. The buffer owns the new block from here on, whichever
    // constructor made it.
    if (owns) {
        if (inUse > 0) retiredBlocks.push_back(raw);
        else MEM_FREE(raw);
    }
    raw = block;
    data = aligned;
    owns = true;
    allocatedSize = allocated;
    size = newSize;
    // A position outside the shrunken buffer returns to the start, and its alignment offset goes
    // with it.
    if (position >= newSize) {
        position = 0;
        wrapOffset = 0;
    }
    usedSize = std::min(std::max(usedSize, position), newSize);
    return true;
}

int32_t IBuffer_CopyMemory(IBuffer* target, const void* source, int32_t sourceSize, int32_t sourceOffset,
                           int32_t count, int32_t targetOffset, bool grow, bool wrapTarget, bool wrapSource)
{
    if (!target) return -1;
    // Resize moves the data, so the block is filled in again before CopyInto goes on writing.
    auto resize = [target](int32_t newSize, Block* block) {
        if (!target->Resize(newSize)) return false;
        *block = {target->data, target->size};
        return true;
    };
    return CopyInto(Block{target->data, target->size}, &target->usedSize, resize, static_cast<const uint8_t*>(source),
                    sourceSize, sourceOffset, count, targetOffset, grow, wrapTarget, wrapSource);
}

int32_t Buffer_CopyBlock(void* target, int32_t targetSize, const void* source, int32_t sourceSize,
                         int32_t sourceOffset, int32_t count, int32_t targetOffset, bool wrapTarget, bool wrapSource)
{
    if (!target) return -1;
    // Plain memory cannot grow; grow is passed as false below, so this is there only to satisfy
    // the template.
    auto noResize = [](int32_t, Block*) { return false; };
    return CopyInto(Block{static_cast<uint8_t*>(target), targetSize}, nullptr, noResize,
                    static_cast<const uint8_t*>(source), sourceSize, sourceOffset, count, targetOffset, false,
                    wrapTarget, wrapSource);
}

// A buffer of size 0 may grow here whatever its kind, since nothing could be placed in it
// otherwise. The return value tells only that a source was given, not how much was copied.
int32_t IBuffer::CopyIn(const void* source, int32_t sourceSize, int32_t sourceOffset, int32_t count,
                        int32_t targetOffset)
{
    if (!source) return 0;
    IBuffer_CopyMemory(this, source, sourceSize, sourceOffset, count, targetOffset, kind == kBufferGrow || size == 0,
                       kind == kBufferWrap, false);
    return 1;
}

// Each side follows its own kind: the source wraps only if this buffer does, and the target grows
// or wraps by the target's kind.
void IBuffer::Copy(int32_t offset, int32_t count, IBuffer* target, int32_t targetOffset)
{
    if (!target) return;
    IBuffer_CopyMemory(target, data, size, offset, count, targetOffset,
                       target->kind == kBufferGrow || target->size == 0, target->kind == kBufferWrap,
                       kind == kBufferWrap);
}

// Repeats one encoded value over a range, spaced by stride or, when that is below 1, by the
// buffer's alignment. With a u16, stride 4 and a range of 10 bytes, elements start at 0, 4 and 8,
// and clearGaps zeroes bytes 2, 3, 6 and 7.
void IBuffer::Fill(int32_t offset, int32_t count, int32_t type, Value* value, int32_t stride, bool clearGaps)
{
    if (size == 0 || type == kBufferF16 || type < kBufferU8 || type > kBufferText) return;
    if (kind != kBufferWrap && (offset < 0 || offset >= size)) return;
    Element e;
    if (!Encode(type, value, &e) || e.length == 0) return;
    int64_t length = count < 0 ? size : count;
    int64_t start = offset;
    if (kind != kBufferWrap) length = std::min<int64_t>(length, size - start);
    else start = Mod(start, size);
    const int64_t end = start + length;
    // A stride shorter than the value cuts it: a stride of 4 writes only the first 4 bytes of an
    // f64.
    const int64_t elementLength = stride >= 1 ? std::min<int64_t>(e.length, stride) : e.length;
    auto at = [this](int64_t c) -> uint8_t& { return data[c % size]; };
    // A stride is counted from the start of the range, but alignment from the start of the buffer.
    // With alignment 4, a fill from 1 therefore begins with a gap and puts its first element at 4.
    auto onElement = [&](int64_t c) { return stride >= 1 ? (c - start) % stride == 0 : c % alignment == 0; };
    auto nextStart = [&](int64_t c) {
        if (stride >= 1) return start + (c - start + stride - 1) / stride * stride;
        return (c + alignment - 1) / alignment * alignment;
    };
    int64_t c = start;
    while (c < end) {
        const bool element = onElement(c);
        if (element) {
            // An element is written whole or not at all, so the range may end in bytes left
            // untouched.
            if (c - start + elementLength > length) break;
            for (int64_t i = 0; i < elementLength; ++i) at(c + i) = e.bytes[i];
            c += elementLength;
            GrowUsed(std::min<int64_t>(c, size));
        }
        const int64_t gapEnd = std::min(nextStart(c), end);
        // No gap after an element means the next one follows directly. No gap and no element would
        // mean no progress, so the loop ends.
        if (gapEnd <= c) {
            if (!element) break;
            continue;
        }
        if (clearGaps)
            for (int64_t i = c; i < gapEnd; ++i) at(i) = 0;
        c = gapEnd;
        GrowUsed(std::min<int64_t>(c, size));
    }
}

void IBuffer::GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t rowGap)
{
    int32_t w = 0, h = 0;
    if (!g_BufferSurfaces.exists(surface) || !g_BufferSurfaces.size(surface, &w, &h) || w <= 0 || h <= 0) return;
    const int64_t row = int64_t(w) * 4;
    // The gap falls between rows and not after the last: 2 by 2 pixels with a gap of 4 need 2 * (8
    // + 4) - 4 = 20 bytes. The whole size is tested before any pixel is fetched, so nothing is
    // copied in part.
    const int64_t needed = int64_t(offset) + int64_t(h) * (row + rowGap) - rowGap;
    if (offset < 0 || rowGap < 0 || needed > size) return;
    uint32_t* pixels = g_BufferSurfaces.readPixels(surface, 0, 0, w, h);
    if (!pixels) return;
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(data + offset + int64_t(y) * (row + rowGap), reinterpret_cast<const uint8_t*>(pixels) + y * row,
                    size_t(row));
    GrowUsed(needed);
    // The pixel block belongs to this call once readPixels returns it.
    MEM_FREE(pixels);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset, int32_t)
{
    int32_t w = 0, h = 0;
    if (!g_BufferSurfaces.exists(surface) || !g_BufferSurfaces.size(surface, &w, &h) || w <= 0 || h <= 0) return;
    // Rows are packed here, 4 bytes per pixel, and a surface that the buffer cannot fill whole is
    // left unchanged.
    if (offset < 0 || int64_t(offset) + int64_t(w) * h * 4 > size) return;
    // Pixels are copied out so that the surface never reads unaligned memory.
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(size_t(w) * size_t(h) * 4));
    std::memcpy(pixels, data + offset, size_t(w) * size_t(h) * 4);
    g_BufferSurfaces.writePixels(pixels, surface, 0, 0, w, h);
    MEM_FREE(pixels);
}

uint8_t* IBuffer::Compress(int32_t offset, int32_t count, int32_t* outSize)
{
    if (outSize) *outSize = 0;
    if (!ClipRange(&offset, &count)) return nullptr;
    // Room as zlib asks: never less than its own bound.
    uLongf capacity = std::max<uLongf>(uLongf(count) + uLongf(count) / 100 + 12, compressBound(uLong(count)));
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity)));
    // capacity goes in as the room available and comes back as the bytes written. The caller
    // releases the returned block with MEM_FREE.
    if (compress(block, &capacity, data + offset, uLong(count)) != Z_OK) {
        MEM_FREE(block);
        return nullptr;
    }
    if (outSize) *outSize = int32_t(capacity);
    return block;
}

// Inflates from the start of the buffer up to usedSize, whatever the position. The caller owns the
// returned block; null means no input, bad data or a result that would exceed the size limit.
uint8_t* IBuffer::Decompress(int32_t* outSize)
{
    if (outSize) *outSize = 0;
    if (!data || usedSize < 1) return nullptr;
    z_stream zs = {};
    zs.next_in = data;
    zs.avail_in = uInt(usedSize);
    const int init = inflateInit(&zs);
    if (init != Z_OK) {
        g_DebugConsole->Output("inflateInit failed with error:{0}\n");
        return nullptr;
    }
    // Output grows in steps of twice the input, and of at least 8192 bytes: 1000 bytes of input
    // start with 8192, and 5000 with 10000.
    const int64_t step = int64_t(usedSize) * 2 > 8192 ? int64_t(usedSize) * 2 : 8192;
    int64_t capacity = std::min(step, kMaxSize);
    auto* block = static_cast<uint8_t*>(MEM_ALLOC_NOCLEAR(size_t(capacity)));
    int64_t total = 0;
    for (;;) {
        // Set again on each round, because enlarging the block may have moved it.
        zs.next_out = block + total;
        zs.avail_out = uInt(capacity - total);
        const int result = inflate(&zs, Z_NO_FLUSH);
        total = capacity - zs.avail_out;
        if (result == Z_STREAM_END) break;
        // This also ends input that is cut short: once inflate can make no more progress it
        // returns Z_BUF_ERROR rather than Z_OK.
        if (result != Z_OK) {
            g_DebugConsole->Output("inflate failed with error:{0}\n");
            inflateEnd(&zs);
            MEM_FREE(block);
            return nullptr;
        }
        if (zs.avail_out == 0) {
            if (capacity >= kMaxSize) {
                inflateEnd(&zs);
                MEM_FREE(block);
                return nullptr;
            }
            capacity = std::min(capacity + step, kMaxSize);
            block = static_cast<uint8_t*>(MEM_REALLOC(block, size_t(capacity)));
        }
    }
    inflateEnd(&zs);
    if (outSize) *outSize = int32_t(total);
    return block;
}

// Raw write that ignores alignment and returns bytes, not elements. A growing buffer is extended
// to exactly the end needed, without the doubling that Write does.
int32_t IBuffer::WriteBytes(const void* bytes, int32_t elementSize, int32_t count)
{
    const int64_t n = int64_t(elementSize) * count;
    if (!bytes || n <= 0) return 0;
    const auto* src = static_cast<const uint8_t*>(bytes);
    if (kind == kBufferGrow) {
        position = std::max(position, 0);
        if (int64_t(position) + n > kMaxSize) return 0;
        if (int64_t(position) + n > size && !Resize(int32_t(position + n))) return 0;
        std::memcpy(data + position, src, size_t(n));
        position = int32_t(position + n);
        GrowUsed(position);
        return int32_t(n);
    }
    if (kind == kBufferWrap) {
        if (size < 1) return 0;
        position = int32_t(Mod(position, size));
        for (int64_t i = 0; i < n; ++i) {
            data[position] = src[i];
            GrowUsed(position + 1);
            if (++position >= size) position = 0;
        }
        return int32_t(n);
    }
    if (size == 0 || position >= size) return 0;
    position = std::max(position, 0);
    // Other kinds take what fits: 6 bytes at position 7 of a 10-byte buffer store 3 and return 3.
    const int64_t take = std::min<int64_t>(n, size - position);
    std::memcpy(data + position, src, size_t(take));
    position = int32_t(position + take);
    GrowUsed(position);
    return int32_t(take);
}

// Mirrors WriteBytes: a wrapping buffer always delivers the full count, going round as needed, and
// the others stop at size and return the shorter number.
int32_t IBuffer::ReadBytes(void* dest, int32_t elementSize, int32_t count)
{
    const int64_t n = int64_t(elementSize) * count;
    if (!dest || n <= 0 || size < 1) return 0;
    auto* out = static_cast<uint8_t*>(dest);
    if (kind == kBufferWrap) {
        position = int32_t(Mod(position, size));
        for (int64_t i = 0; i < n; ++i) {
            out[i] = data[position];
            if (++position >= size) position = 0;
        }
        return int32_t(n);
    }
    position = std::max(position, 0);
    if (position >= size) return 0;
    const int64_t take = std::min<int64_t>(n, size - position);
    std::memcpy(out, data + position, size_t(take));
    position = int32_t(position + take);
    return int32_t(take);
}

void IBuffer::WriteString(const char* text)
{
    // Null is stored as a one-character text with code 4, which keeps it distinct from empty text.
    static const char kNoText[] = {4, 0};
    if (Value_NeedsFree(&scratch)) Value_Free(&scratch);
    scratch.flags = 0;
    Value_InitString(&scratch, text ? text : kNoText);
    Write(kBufferString, &scratch);
    Value_Free(&scratch);
    // Leaves scratch without the freed text, so that neither the next user nor the destructor
    // releases it again.
    Value_SetUndefined(&scratch);
}

// The caller owns the copy. Null comes back when the read gave no string, as at the end of the
// buffer.
char* IBuffer::ReadString()
{
    Read(kBufferString, &scratch);
    char* copy = nullptr;
    if (Value_Kind(&scratch) == KIND_STRING && scratch.str)
        copy = String_Concat(scratch.str->text ? scratch.str->text : "", nullptr);
    if (Value_NeedsFree(&scratch)) Value_Free(&scratch);
    Value_SetUndefined(&scratch);
    return copy;
}

void IBuffer::ReadLayerRecord(LayerRecord* r)
{
    // Reads through scratch and clears it each time. Decode yields KIND_INT32 for s32 and
    // KIND_NUMBER for f32, so both kinds are converted here.
    auto number = [this](int32_t type) {
        Read(type, &scratch);
        double d = 0;
        switch (Value_Kind(&scratch)) {
        case KIND_NUMBER: d = scratch.real; break;
        case KIND_INT32: d = scratch.i32; break;
        default: break;
        }
        if (Value_NeedsFree(&scratch)) Value_Free(&scratch);
        Value_SetUndefined(&scratch);
        return d;
    };
    auto flag = [&number] { return number(kBufferS32) > 0.5; };
    auto integer = [&number] { return int32_t(number(kBufferS32)); };
    auto single = [&number] { return float(number(kBufferF32)); };
    // The reads advance the position, so this order is the record's layout, 4 bytes for each
    // field. Moving a line would shift the fields after it.
    r->b0 = flag();
    r->b1 = flag();
    r->i2 = integer();
    r->b3 = flag();
    r->b4 = flag();
    r->f5 = single();
    r->f6 = single();
    r->b7 = flag();
    r->i8 = integer();
    r->f9 = single();
    r->f10 = single();
    r->f11 = single();
    r->i12 = integer();
}

// Accepts only u8 and skips alignment, growth and wrapping. It does not raise usedSize either.
int32_t Buffer_Fast::Write(int32_t type, Value* value)
{
    if (type != kBufferU8) return kBufferFastOnlyU8;
    if (position < 0 || position >= size) return kBufferNoRoom;
    data[position++] = uint8_t(Arg_GetInt32(value, 0));
    return kBufferOk;
}

int32_t Buffer_Fast::Read(int32_t type, Value* out)
{
    SetNumber(out, 0);
    if (type != kBufferU8) return kBufferFastOnlyU8;
    if (position < 0 || position >= size) return kBufferNoRoom;
    // Gives a real number, whereas IBuffer::Read gives an int32 for the same type.
    SetNumber(out, data[position++]);
    return kBufferOk;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, Value* out)
{
    // A refused peek yields 0 here, while IBuffer::Peek leaves out unchanged.
    SetNumber(out, 0);
    if (type == kBufferU8 && offset >= 0 && offset < size) SetNumber(out, data[offset]);
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, Value* value)
{
    // Another type or an offset outside the buffer is ignored, and larger values keep their low 8
    // bits.
    if (type == kBufferU8 && offset >= 0 && offset < size) data[offset] = uint8_t(Arg_GetInt32(value, 0));
}

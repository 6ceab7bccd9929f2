/*
 * Keeps serialised data in one memory block that is read and written at a moving position. Reads
 * are checked against the block's end, and a write that runs past it makes Grow enlarge the block.
 * A stream either owns its block or views one that belongs to someone else; the external flag
 * decides whether the block may be freed or resized, so it has to change together with the data
 * pointer. Inflation reads from one stream and writes into another, and unscrambling rewrites a
 * block in place.
 */
#include "runner/io/stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/loadsave.h"

namespace {

constexpr const char kTag[] = "Support_Stream";

// Zero for a negative position and for one past the end, so a caller can clamp a count with it
// without checking the position first.
int64_t BytesLeft(const CStream* s)
{
    if (s->position < 0 || s->position >= s->size) return 0;
    return s->size - s->position;
}

// Drops the block: freed when owned, forgotten when viewed.
void DropBlock(CStream* s)
{
    if (!s->external && s->data) MemoryManager_Free(s->data);
    s->data = nullptr;
    s->size = 0;
}

// Room for n more bytes at the position: twice the size, or exactly enough
// when that is more. A viewed block is copied into one of the stream's own
// first, since it may not be resized.
bool Grow(CStream* s, int64_t n)
{
    // With size 16 and position 16, 4 more bytes need 20 and the block becomes 32. From position
    // 100 they need 104, which is more than 32, so it becomes exactly 104. An empty stream starts
    // at the size needed.
    const int64_t need = s->position + n;
    if (need > kStreamMaxSize) return false;
    int64_t newSize = std::min(s->size * 2, kStreamMaxSize);
    if (need >= newSize) newSize = need;
    uint8_t* block;
    if (s->external) {
        block = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(newSize), kTag, __LINE__, false));
        if (block && s->data && s->size > 0) std::memcpy(block, s->data, size_t(s->size));
    } else {
        block = static_cast<uint8_t*>(MemoryManager_Realloc(s->data, size_t(newSize), kTag, __LINE__));
    }
    // The stream's fields are unchanged up to here, so a failed growth leaves size, data and
    // external as they were.
    if (!block) return false;
    // A write past the end leaves no stale bytes in the gap.
    std::memset(block + s->size, 0, size_t(newSize - s->size));
    s->data = block;
    s->size = newSize;
    s->external = 0;
    return true;
}

// Builds the value from single bytes, lowest first, so the host's byte order does not matter: 34
// 12 00 00 reads as 0x1234. T has to be unsigned, or the shifts would reach a sign bit.
template <typename T>
T ReadLittle(CStream* s)
{
    if (s->position < 0 || s->position + int64_t(sizeof(T)) > s->size) return 0;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= T(s->data[s->position + int64_t(i)]) << (8 * i);
    s->position += int64_t(sizeof(T));
    return v;
}

// Bounds and growth are left to CStream_Write, which sees the value as plain bytes.
template <typename T>
void WriteLittle(CStream* s, T v)
{
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(v >> (8 * i));
    CStream_Write(s, bytes, int64_t(sizeof(T)));
}

inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Holds for hex digits alone, so IsHexDigit must come first. '7' is 0x37 and gives 7; 'A' (0x41)
// and 'a' (0x61) both have bit 0x40 set and give 1 + 9 = 10.
inline uint8_t HexValue(char c) { return uint8_t((c & 0x0f) + ((c & 0x40) ? 9 : 0)); }

}  // namespace

// A failed allocation leaves the size at 0: the stream is then merely empty, and the first write
// tries again through Grow.
CStream::CStream(int32_t initialSize) : external(0), size(0), position(0), data(nullptr)
{
    if (initialSize > 0) {
        data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(initialSize), kTag, __LINE__, false));
        if (data) size = initialSize;
    }
}

CStream::~CStream() { CStream_Free(this); }

void CStream_Attach(CStream* s, uint8_t* data, int32_t size)
{
    // The block held before is not freed here, so a stream that owns one has to release it first.
    s->data = data;
    s->size = size > 0 ? size : 0;
    s->position = 0;
}

void CStream_SetPosition(CStream* s, uint32_t position) { s->position = int64_t(position); }

uint32_t CStream_Seek(CStream* s, int32_t offset, int16_t whence)
{
    switch (whence) {
    // From the start the offset counts as unsigned: -1 becomes 4294967295, not a negative
    // position. The other two cases add it as signed and may go below 0.
    case 0: s->position = int64_t(uint32_t(offset)); break;
    case 1: s->position += int64_t(offset); break;
    case 2: s->position = s->size + int64_t(offset); break;
    default: break;
    }
    return uint32_t(s->position);
}

void CStream_Free(CStream* s)
{
    // A viewed block stays attached, since its owner frees it. For an owned one the size goes to 0
    // with the pointer, so later reads find nothing.
    if (!s->external && s->data) {
        MemoryManager_Free(s->data);
        s->data = nullptr;
        s->size = 0;
    }
}

void CStream_Delete(CStream* s) { delete s; }

int32_t CStream_Read(CStream* s, void* dest, int64_t n)
{
    if (!dest) return 0;
    n = std::min(n, BytesLeft(s));
    if (n < 1) return 0;
    std::memcpy(dest, s->data + s->position, size_t(n));
    s->position += n;
    return int32_t(n);
}

int32_t CStream_Write(CStream* s, const void* src, int64_t n)
{
    if (n <= 0 || !src || s->position < 0) return 0;
    // Past the end the difference is negative, so Grow runs and clears the gap. The source must
    // not lie in this stream's own block, because growing may move that block before the copy.
    if (s->size - s->position < n && !Grow(s, n)) return 0;
    std::memcpy(s->data + s->position, src, size_t(n));
    s->position += n;
    return int32_t(n);
}

uint32_t CStream_ReadInt32(CStream* s) { return ReadLittle<uint32_t>(s); }
uint64_t CStream_ReadInt64(CStream* s) { return ReadLittle<uint64_t>(s); }

double CStream_ReadReal(CStream* s)
{
    // The eight bytes are the double's bit pattern, moved by memcpy to respect aliasing rules.
    // With fewer than eight left the result is 0.0.
    const uint64_t bits = ReadLittle<uint64_t>(s);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void CStream_WriteInt32(CStream* s, uint32_t v) { WriteLittle(s, v); }
void CStream_WriteInt64(CStream* s, uint64_t v) { WriteLittle(s, v); }

void CStream_WriteReal(CStream* s, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLittle(s, bits);
}

void CStream_WriteString(CStream* s, const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // The terminating zero is not stored; readers find the end by the count.
    CStream_WriteInt32(s, uint32_t(length));
    if (length > 0) CStream_Write(s, text, int64_t(length));
}

char* CStream_ReadString(CStream* s)
{
    uint8_t word[4];
    uint32_t length = 0;
    // With fewer than four bytes left, those are consumed and the length stays 0, so the result is
    // null.
    if (CStream_Read(s, word, 4) == 4)
        length = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    if (length == 0) return nullptr;
    // A forged length never sizes the block beyond what the stream holds.
    const int64_t n = std::min(int64_t(length), BytesLeft(s));
    // A length of 10 with 3 bytes left gives a text of 3; with none left it gives an empty text,
    // not null. The extra byte is for the terminator.
    auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(n) + 1, kTag, __LINE__, true));
    if (text) CStream_Read(s, text, n);
    return text;
}

int32_t CStream_CopyFrom(CStream* s, CStream* source, int32_t count, bool byReference)
{
    if (count == 0) {
        // Whatever this writes becomes a block of the stream's own.
        if (!s->data) s->external = byReference;
        // The whole source is taken whatever its position was, and lands at this stream's
        // position. Both streams end up behind the bytes copied.
        source->position = 0;
        const int32_t written = source->data ? CStream_Write(s, source->data, source->size) : 0;
        source->position = source->size;
        return written;
    }
    if (count < 0) return 0;
    const int32_t n = int32_t(std::min(int64_t(count), BytesLeft(source)));
    // The view points into the source's block, so it is valid just as long as the source neither
    // frees nor moves that block. The position is set behind the data; rewind it before reading.
    if (byReference) {
        DropBlock(s);
        s->external = 1;
        s->data = n > 0 ? source->data + source->position : nullptr;
        s->size = n;
        s->position = n;
        source->position += n;
        return n;
    }
    if (!s->data) s->external = 0;
    const int32_t written = n > 0 ? CStream_Write(s, source->data + source->position, n) : 0;
    // The source moves on by n even when the write failed, so compare the result with the count
    // wanted.
    source->position += n;
    return written;
}

void CStream_LoadFile(CStream* s, const char* name, int32_t skip)
{
    // The old content is gone even if the file turns out to be missing. The position is not reset
    // here.
    DropBlock(s);
    s->external = 0;
    size_t fileSize = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(name, &fileSize);
    if (!bytes) return;
    const int64_t from = skip > 0 ? skip : 0;
    // A file of 10 bytes with skip 12 gives -2, and the stream stays empty.
    const int64_t keep = int64_t(fileSize) - from;
    if (keep > 0 && keep <= kStreamMaxSize) {
        s->data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(keep), kTag, __LINE__, false));
        if (s->data) {
            std::memcpy(s->data, bytes + from, size_t(keep));
            s->size = keep;
        }
    }
    MemoryManager_Free(bytes);
}

char* CStream_ToHexText(const CStream* s)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // The position may stand past the end after a seek, so the size limits the run. Five bytes
    // make 10 digits and a terminator, 11 characters.
    const int64_t n = std::min(s->position, s->size);
    if (n <= 0 || !s->data) return nullptr;
    auto* text = static_cast<char*>(MemoryManager_Alloc(size_t(2 * n + 1), kTag, __LINE__, false));
    if (!text) return nullptr;
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = kDigits[s->data[i] >> 4];
        text[2 * i + 1] = kDigits[s->data[i] & 15];
    }
    text[2 * n] = '\0';
    return text;
}

void CStream_FromHexText(CStream* s, const char* text)
{
    if (!text || !*text) return;
    // The second digit is looked at after the first has passed, so the scan stops at the
    // terminator. "4f2G" gives one byte, 0x4F, because the pair "2G" fails.
    int64_t count = 0;
    while (IsHexDigit(text[2 * count]) && IsHexDigit(text[2 * count + 1]) && count < kStreamMaxSize) ++count;
    DropBlock(s);
    s->external = 0;
    s->position = 0;
    if (count == 0) return;
    s->data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(count), kTag, __LINE__, false));
    if (!s->data) return;
    s->size = count;
    for (int64_t i = 0; i < count; ++i)
        s->data[i] = uint8_t(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
}

namespace {

constexpr int kChunk = 16384;

voidpf ZStream_Alloc(voidpf, uInt items, uInt size)
{
    // Widened before multiplying, so the product is formed in size_t and not in zlib's narrower
    // uInt.
    return MemoryManager_Alloc(size_t(items) * size_t(size), kTag, __LINE__, true);
}

void ZStream_Free(voidpf, voidpf address) { MemoryManager_Free(address); }

}  // namespace

int ZInflateStream(CStream* input, CStream* output)
{
    z_stream z{};
    z.zalloc = ZStream_Alloc;
    z.zfree = ZStream_Free;
    z.opaque = Z_NULL;
    int ret = inflateInit(&z);
    if (ret != Z_OK) return ret;
    // One pair of buffers per thread keeps 32 KiB off the stack.
    static thread_local unsigned char in[kChunk];
    static thread_local unsigned char out[kChunk];
    std::memset(in, 0, sizeof in);
    std::memset(out, 0, sizeof out);
    do {
        // Input is taken in whole chunks, so the input's position may end beyond the zlib data.
        const int32_t got = CStream_Read(input, in, kChunk);
        if (got == 0) break;
        z.avail_in = uInt(got);
        z.next_in = in;
        // A full output buffer may mean that more is pending, so inflate runs again before new
        // input is read. A Z_BUF_ERROR from such a round just means no progress and is not treated
        // as fatal.
        do {
            z.avail_out = kChunk;
            z.next_out = out;
            ret = inflate(&z, Z_NO_FLUSH);
            switch (ret) {
            case Z_NEED_DICT: ret = Z_DATA_ERROR; [[fallthrough]];
            case Z_DATA_ERROR:
            case Z_MEM_ERROR:
            case Z_STREAM_ERROR:
                inflateEnd(&z);
                return ret;
            default: break;
            }
            const int32_t have = kChunk - int32_t(z.avail_out);
            if (CStream_Write(output, out, have) != have) {
                inflateEnd(&z);
                return Z_ERRNO;
            }
        } while (z.avail_out == 0);
    } while (ret != Z_STREAM_END);
    inflateEnd(&z);
    // Running out of input before the end marker counts as damaged data, and so does empty input.
    return ret == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

CStream* ZDecompressStream(CStream* source)
{
    auto* output = new CStream();
    CStream input;
    input.external = 1;
    const uint32_t length = CStream_ReadInt32(source);
    // Clamping before the cast keeps a length above 0x7fffffff from turning negative, which
    // CStream_CopyFrom would answer with nothing.
    if (length > 0) {
        // Cut to what the source holds: a forged length never views past it.
        CStream_CopyFrom(&input, source, int32_t(std::min<uint32_t>(length, uint32_t(kStreamMaxSize))), true);
    } else {
        CStream_CopyFrom(&input, source, 0, true);
    }
    // Both ways of filling the input leave its position at the end, where inflating would read
    // nothing.
    input.position = 0;
    g_DebugConsole->Output("ZDecompressStream %d\n", int32_t(length));
    if (ZInflateStream(&input, output) != Z_OK) {
        CStream_Delete(output);
        return nullptr;
    }
    g_DebugConsole->Output("Done ZDecompressStream\n");
    // The block grew by doubling: its size becomes the inflated length.
    if (output->data && output->position > 0 && output->position < output->size) {
        output->data = static_cast<uint8_t*>(MemoryManager_Realloc(output->data, size_t(output->position), kTag, __LINE__));
        output->size = output->position;
    }
    output->position = 0;
    return output;
}

void CStream_BuildScrambleTables(int32_t seed, uint8_t forward[256], uint8_t inverse[256])
{
    constexpr uint32_t kStep = 97;  // coprime with 255, so every neighbour pair is visited
    constexpr int kSwaps = 4096;
    for (int i = 0; i < 256; ++i) forward[i] = uint8_t(i);
    uint32_t sum = uint32_t(seed);
    for (int k = 0; k < kSwaps; ++k) {
        // With seed 0 the sums 97, 194 and 291 swap at 97, 194 and 36. The remainder is at most
        // 254, so at + 1 stays inside the table. Changing the step or the number of swaps would
        // make text scrambled before unreadable.
        sum += kStep;
        const uint32_t at = sum % 255;
        std::swap(forward[at], forward[at + 1]);
    }
    // Swaps keep the table a permutation, so each byte value gets exactly one inverse entry.
    for (int i = 0; i < 256; ++i) inverse[forward[i]] = uint8_t(i);
}

void CStream_Unscramble(CStream* s, int32_t seed, int32_t start, int32_t count)
{
    uint8_t forward[256];
    uint8_t inverse[256];
    CStream_BuildScrambleTables(seed, forward, inverse);
    if (!s->data || start < 0 || start >= s->size) return;
    // The sum is formed in 64 bits and cut to the size: start 90 and count 20 in a block of 100
    // end at 100. A viewed block is changed for its owner too.
    const int64_t end = count < 1 ? s->size : std::min(s->size, int64_t(start) + count);
    for (int64_t i = start; i < end; ++i) s->data[i] = inverse[s->data[i]];
}

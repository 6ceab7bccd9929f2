// A growable in-memory byte stream for serialised data: little-endian words,
// length-prefixed strings, hex text and zlib inflation. The block's size is
// also its capacity; what was written is [0, position). Sizes stay below
// 2 GiB.
#pragma once
#include <cstdint>

struct CStream {
    explicit CStream(int32_t size = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    uint8_t external;  // the block belongs to someone else: never freed or resized by itself
    int64_t size;
    int64_t position;  // negative after a backward seek: reads and writes then do nothing
    uint8_t* data;
};

constexpr int64_t kStreamMaxSize = 0x7fffffff;

// Views the block from position 0; the caller sets external when the block
// is not the stream's.
void CStream_Attach(CStream* s, uint8_t* data, int32_t size);
inline uint8_t* CStream_GetData(const CStream* s) { return s->data; }
inline uint32_t CStream_GetSize(const CStream* s) { return uint32_t(s->size); }
inline uint32_t CStream_GetPosition(const CStream* s) { return uint32_t(s->position); }
void CStream_SetPosition(CStream* s, uint32_t position);
// whence 0 from the start, 1 from the position, 2 from the end; others change
// nothing. No clamping. Returns the low word of the position.
uint32_t CStream_Seek(CStream* s, int32_t offset, int16_t whence);
// Frees an owned block; the position stays.
void CStream_Free(CStream* s);
void CStream_Delete(CStream* s);

// The bytes copied (0 at or past the end).
int32_t CStream_Read(CStream* s, void* dest, int64_t n);
// The bytes written: 0 for nothing to write, a failed growth or a size past 2 GiB.
int32_t CStream_Write(CStream* s, const void* src, int64_t n);

// 0 (position unmoved) when the value does not lie whole inside the block.
uint32_t CStream_ReadInt32(CStream* s);
uint64_t CStream_ReadInt64(CStream* s);
double CStream_ReadReal(CStream* s);
void CStream_WriteInt32(CStream* s, uint32_t v);
void CStream_WriteInt64(CStream* s, uint64_t v);
void CStream_WriteReal(CStream* s, double v);
// A u32 byte count, then the bytes (none for null or empty).
void CStream_WriteString(CStream* s, const char* text);
// A new NUL-terminated memory-manager text, or null for length 0; a length
// past the end reads the bytes that are there.
char* CStream_ReadString(CStream* s);

// count 0: copies the whole source. Above 0: views (by reference) or copies
// at most the source's remaining bytes from its position. The bytes taken.
int32_t CStream_CopyFrom(CStream* s, CStream* source, int32_t count, bool byReference);
// The file's bytes after the first skip (save area first, then the game's
// folder); empty when missing or when skip reaches past the end.
void CStream_LoadFile(CStream* s, const char* name, int32_t skip);

// Bytes [0, position) as upper-case hex pairs in a new memory-manager text;
// null when the position is 0.
char* CStream_ToHexText(const CStream* s);
// The block becomes the bytes of the text's leading run of valid hex pairs
// (either case), position 0.
void CStream_FromHexText(CStream* s, const char* text);

// Inflates the zlib data at the source's position, after its u32 length
// (0: the whole source), into a new stream at position 0; null on failure.
CStream* ZDecompressStream(CStream* source);
// zlib's status: 0 at the stream end, else Z_DATA_ERROR, Z_MEM_ERROR or Z_ERRNO.
int ZInflateStream(CStream* input, CStream* output);

// The substitution that scrambles bytes for a seed, and its inverse: the one
// rule for whatever scrambles stored text and for the reader.
void CStream_BuildScrambleTables(int32_t seed, uint8_t forward[256], uint8_t inverse[256]);
// Unscrambles [start, start + count) of the block; count below 1: to the end.
void CStream_Unscramble(CStream* s, int32_t seed, int32_t start, int32_t count);

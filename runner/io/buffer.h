// The binary buffer: a block of bytes with a kind that decides what happens
// at its end, an alignment, a read/write position and a high-water mark (the
// used size), read and written as typed little-endian values. Sizes and
// offsets are 32-bit; nothing grows past 2^31 - 1 bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/code/value.h"

enum BufferKind : int32_t {
    kBufferFixed = 0,
    kBufferGrow = 1,
    kBufferWrap = 2,
    kBufferFast = 3,
    kBufferVBuffer = 4,
    kBufferNetwork = 5,  // declared; never made
};

enum BufferType : int32_t {
    kBufferU8 = 1,
    kBufferS8 = 2,
    kBufferU16 = 3,
    kBufferS16 = 4,
    kBufferU32 = 5,
    kBufferS32 = 6,
    kBufferF16 = 7,  // declared; nothing converts it
    kBufferF32 = 8,
    kBufferF64 = 9,
    kBufferBool = 10,
    kBufferString = 11,
    kBufferU64 = 12,
    kBufferText = 13,
};

enum BufferSeek : int32_t { kSeekStart = 0, kSeekRelative = 1, kSeekEnd = 2 };

// Result codes of Write and Read.
constexpr int32_t kBufferOk = 0;
constexpr int32_t kBufferBadType = -1;
constexpr int32_t kBufferNoRoom = -2;
constexpr int32_t kBufferFastOnlyU8 = -4;
// What a failed read past the end leaves in its out value.
constexpr double kBufferReadPastEnd = -3;

// Bytes of a fixed-size type; 0 for strings, texts and unknown numbers.
int32_t Buffer_SizeOfType(int32_t type);

class IBuffer {
public:
    // An empty grow buffer that owns what it later receives.
    IBuffer();
    // size bytes, zero-filled, aligned to the smallest power of two (1 to
    // 1024) not below alignment.
    IBuffer(int32_t size, int32_t kind, int32_t alignment);
    // Over a given block, which is not re-aligned; owns decides who frees it.
    IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // 0, or -1 (unknown type, null text), -2 (no room).
    virtual int32_t Write(int32_t type, Value* value);
    // 0, or -1 with the out value -3 (past the end) or 0 (type not read).
    virtual int32_t Read(int32_t type, Value* out);
    // The new position.
    virtual int32_t Seek(int32_t base, int32_t offset);
    // The out value is left alone when the range does not fit.
    virtual void Peek(int32_t offset, int32_t type, Value* out);
    virtual void Poke(int32_t offset, int32_t type, Value* value);

    bool Save(const char* fileName, int32_t offset, int32_t size);
    // 1 when the file was read into the buffer; names of http:// and https://
    // addresses give 0.
    int32_t Load(const char* fileName, int32_t sourceOffset, int32_t size, int32_t offset);
    void Base64Encode(Value* out, int32_t offset, int32_t size);
    int32_t Base64Decode(const char* text, int32_t offset, int32_t size);
    void MD5(Value* out, int32_t offset, int32_t size);
    void SHA1(Value* out, int32_t offset, int32_t size);
    // A negative size, or one past 2^31 - 1 with the alignment, does nothing
    // (false).
    bool Resize(int32_t newSize);
    void Copy(int32_t offset, int32_t size, IBuffer* target, int32_t targetOffset);
    // stride below 1: elements at multiples of the alignment.
    void Fill(int32_t offset, int32_t size, int32_t type, Value* value, int32_t stride, bool clearGaps);
    void GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t rowGap);
    void SetSurface(int32_t surface, int32_t offset, int32_t rowGap);
    // A new memory-manager block holding a zlib stream of the range, or null.
    uint8_t* Compress(int32_t offset, int32_t size, int32_t* outSize);
    // The inflated bytes [0, used size) in a new block, or null.
    uint8_t* Decompress(int32_t* outSize);

    // Raw bytes at the position, without alignment; the count written or read.
    int32_t WriteBytes(const void* bytes, int32_t elementSize, int32_t count);
    int32_t ReadBytes(void* dest, int32_t elementSize, int32_t count);
    // Copies from memory into this buffer, growing a grow or empty buffer and
    // wrapping into a wrap buffer; 0 for a null source.
    int32_t CopyIn(const void* source, int32_t sourceSize, int32_t sourceOffset, int32_t count, int32_t targetOffset);
    // A new zero-filled block with the range (no wrapping); 0 for null outs.
    int32_t CopyRange(uint8_t** block, int32_t* blockSize, int32_t offset, int32_t count);
    // Through the scratch value; a null text writes the one byte 0x04.
    void WriteString(const char* text);
    // A new memory-manager copy of the text read, or null.
    char* ReadString();
    // The room-layer record as the layer serialiser wrote it: 13 values, each
    // bool and int32 as buffer_s32 (a bool is true above 0.5), each float as
    // buffer_f32.
    struct LayerRecord {
        bool b0, b1;
        int32_t i2;
        bool b3, b4;
        float f5, f6;
        bool b7;
        int32_t i8;
        float f9, f10, f11;
        int32_t i12;
    };
    void ReadLayerRecord(LayerRecord* record);

    uint8_t* raw = nullptr;
    int64_t allocatedSize = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t alignment = 1;
    int32_t kind = kBufferGrow;
    int32_t position = 0;
    int32_t usedSize = 0;
    int32_t wrapOffset = 0;
    // How many sounds play straight from the block; while above 0 a resize
    // keeps the old block alive for them.
    int32_t inUse = 0;
    Value scratch;
    bool owns = true;
    std::vector<uint8_t*> retiredBlocks;

    void AddUse() { ++inUse; }
    // The last use gone, blocks kept for it are freed.
    void ReleaseUse();

protected:
    // Aligns the position for a typed access; false when that would pass
    // the largest size.
    bool AlignPosition();
    void GrowUsed(int64_t end);
    // Where a range of the block lies: the offset limited to the block and the
    // count cut to what remains; false when there is nothing.
    bool ClipRange(int32_t* offset, int32_t* count) const;
    // Feeds the range, wrapping for a wrap buffer, piece by piece.
    template <typename Feed>
    void ForRange(int32_t offset, int32_t count, Feed feed) const;
};

class Buffer_Standard final : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// Byte access only: no alignment, no wrapping, no used size.
class Buffer_Fast final : public IBuffer {
public:
    using IBuffer::IBuffer;
    int32_t Write(int32_t type, Value* value) override;
    int32_t Read(int32_t type, Value* out) override;
    void Peek(int32_t offset, int32_t type, Value* out) override;
    void Poke(int32_t offset, int32_t type, Value* value) override;
};

// Copies count bytes of a source block (negative: all) into a target buffer
// at a target offset; the target offset after the last byte, or -1.
int32_t IBuffer_CopyMemory(IBuffer* target, const void* source, int32_t sourceSize, int32_t sourceOffset,
                           int32_t count, int32_t targetOffset, bool grow, bool wrapTarget, bool wrapSource);
// The same rules between two plain blocks (no growing).
int32_t Buffer_CopyBlock(void* target, int32_t targetSize, const void* source, int32_t sourceSize,
                         int32_t sourceOffset, int32_t count, int32_t targetOffset, bool wrapTarget,
                         bool wrapSource);

// What buffers need of surfaces; every answer is "none" until a renderer
// installs its own.
struct BufferSurfaceServices {
    bool (*exists)(int32_t surface);
    // The surface's size in pixels; false when it has none.
    bool (*size)(int32_t surface, int32_t* width, int32_t* height);
    // A new memory-manager block of width x height 32-bit pixels, or null.
    uint32_t* (*readPixels)(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height);
    void (*writePixels)(const uint32_t* pixels, int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height);
};
extern BufferSurfaceServices g_BufferSurfaces;
void BufferSurfaces_Reset();

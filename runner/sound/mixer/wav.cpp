/*
 * Walks the chunks of a RIFF WAVE image in memory and passes the samples of its first "data" chunk
 * to CreateBufferFromPCM as a pointer into the caller's bytes. A bounds-checked cursor does the
 * reading, and the loop carries the channel count, rate and bit depth from the "fmt " chunk, which
 * has to come before the data. Malformed input ends in 0.
 */
#include "runner/sound/mixer/wav.h"

#include <cstdint>
#include <cstring>

namespace {

// Every read and skip checks that its bytes are there and consumes them.
struct Cursor {
    const uint8_t* at;
    size_t left;

    bool Skip(size_t n)
    {
        if (n > left) return false;
        at += n;
        left -= n;
        return true;
    }
    bool Tag(char out[4])
    {
        if (left < 4) return false;
        std::memcpy(out, at, 4);
        return Skip(4);
    }
    bool U16(uint32_t* out)
    {
        if (left < 2) return false;
        *out = uint32_t(at[0]) | uint32_t(at[1]) << 8;
        return Skip(2);
    }
    bool U32(uint32_t* out)
    {
        if (left < 4) return false;
        *out = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
        return Skip(4);
    }
};

}  // namespace

ALuint LoadWAVFromMemory(const void* bytes, size_t size)
{
    if (!bytes) return 0;
    Cursor c{static_cast<const uint8_t*>(bytes), size};
    char tag[4];
    uint32_t riffSize;
    if (!c.Tag(tag) || std::memcmp(tag, "RIFF", 4) != 0) return 0;
    if (!c.U32(&riffSize)) return 0;
    if (!c.Tag(tag) || std::memcmp(tag, "WAVE", 4) != 0) return 0;

    bool haveFormat = false;
    uint32_t channels = 0, rate = 0, bits = 0;
    uint32_t chunkSize;
    while (c.Tag(tag) && c.U32(&chunkSize)) {
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            uint32_t formatTag, byteRate, blockAlign;
            // The fields below take 16 bytes, so a shorter chunk would make chunkSize - 16 wrap
            // around. A chunk of 18 bytes skips 2 more.
            if (chunkSize < 16) return 0;
            if (!c.U16(&formatTag) || !c.U16(&channels) || !c.U32(&rate) || !c.U32(&byteRate) ||
                !c.U16(&blockAlign) || !c.U16(&bits))
                return 0;
            if (!c.Skip(chunkSize - 16)) return 0;
            if (formatTag != 1) return 0;
            haveFormat = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!haveFormat) return 0;
            // A size beyond the end (a cut file) keeps the whole frames that
            // are there.
            size_t dataBytes = chunkSize < c.left ? chunkSize : c.left;
            if (dataBytes > size_t(INT32_MAX)) dataBytes = size_t(INT32_MAX);
            // Drops a partial last frame: 16-bit stereo has 2 * 16 / 8 = 4 bytes a frame, so 1003
            // bytes become 1000. The test also keeps the divisor from being zero.
            if ((channels == 1 || channels == 2) && (bits == 8 || bits == 16))
                dataBytes -= dataBytes % (channels * bits / 8);
            return CreateBufferFromPCM(c.at, int(dataBytes), int(channels), int(bits), float(rate));
        } else if (!c.Skip(chunkSize)) {
            return 0;
        }
        // RIFF pads odd-sized chunks to an even length; the pad byte may be absent at the end of
        // the data.
        if ((chunkSize & 1) && c.left > 0) c.Skip(1);
    }
    return 0;
}

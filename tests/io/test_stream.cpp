/*
 * Exercises CStream, a growable byte block with a position: typed reads and writes, seeking,
 * strings, hex text, copying, file loading, zlib inflation and unscrambling. Reads and writes both
 * start at the position and move it on, so a test that reads back what it wrote has to go back
 * first. The size is the length of the block and can exceed what was written, because growing
 * usually doubles it; some tests cut it by hand for that reason. The fixture also checks that each
 * test gives back its memory.
 */
#include "runner/io/stream.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/memory.h"

namespace {

// Takes the whole block up to its size, whatever the position, so spare bytes left by growth would
// be included.
std::vector<uint8_t> BytesOf(const CStream& s)
{
    return std::vector<uint8_t>(s.data, s.data + s.size);
}

// Puts "<null>" in place of a null result, so it can be compared like other text, and frees the
// text the call allocated.
std::string HexOf(const CStream& s)
{
    char* text = CStream_ToHexText(&s);
    std::string out = text ? text : "<null>";
    MemoryManager_Free(text);
    return out;
}

// Compares the block count before and after each test. Streams local to a test are destroyed
// before TearDown runs, so a block still counted there was not freed.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { blocks_ = MemoryManager_LargeBlockCount(); }
    void TearDown() override { EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks_) << "memory blocks left over"; }

private:
    int64_t blocks_ = 0;
};

TEST_F(StreamTest, WordsAreLittleEndianAndSpelledInUpperCaseHex)
{
    CStream s;
    // The lowest byte, 0D, is stored first. The first write into an empty stream also makes the
    // block exactly 4 bytes long.
    CStream_WriteInt32(&s, 0x0A0B0C0D);
    EXPECT_EQ(s.size, 4);
    EXPECT_EQ(s.position, 4);
    EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(HexOf(s), "0D0C0B0A");
    CStream_WriteInt64(&s, 0xFEDCBA9876543210ull);
    CStream_WriteReal(&s, -1.5);
    CStream_SetPosition(&s, 0);
    EXPECT_EQ(CStream_ReadInt32(&s), 0x0A0B0C0Du);
    EXPECT_EQ(CStream_ReadInt64(&s), 0xFEDCBA9876543210ull);
    EXPECT_EQ(CStream_ReadReal(&s), -1.5);
}

TEST_F(StreamTest, TheBlockDoublesOrGrowsToWhatIsNeeded)
{
    struct Case {
        int64_t n;
        int64_t size;
    } cases[] = {{5, 9}, {1, 8}, {4, 8}};
    // Each stream starts full at 4 bytes. Writing 5 needs 9, more than double, so the block
    // becomes 9; writing 1 needs only 5 but doubles to 8; writing 4 needs exactly 8.
    for (const Case& c : cases) {
        CStream s(4);
        s.position = 4;
        const uint8_t bytes[5] = {1, 2, 3, 4, 5};
        EXPECT_EQ(CStream_Write(&s, bytes, c.n), c.n);
        EXPECT_EQ(s.size, c.size) << c.n;
        EXPECT_EQ(s.position, 4 + c.n);
    }
    CStream empty;
    const uint8_t b[3] = {7, 8, 9};
    EXPECT_EQ(CStream_Write(&empty, b, 3), 3);
    EXPECT_EQ(empty.size, 3) << "a first write takes exactly what it needs";
    EXPECT_EQ(CStream_Write(&empty, b, 0), 0);
    EXPECT_EQ(CStream_Write(&empty, nullptr, 2), 0);
}

TEST_F(StreamTest, AWritePastTheEndZeroFillsTheGap)
{
    CStream s;
    // Seeking past the end is allowed. The write then needs 6 + 4 = 10 bytes, and the six skipped
    // ones must read as zero.
    CStream_Seek(&s, 6, 0);
    CStream_WriteInt32(&s, 0xFFFFFFFF);
    EXPECT_EQ(s.size, 10);
    EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(StreamTest, SizesStayBelow2GiBAndNegativePositionsDoNothing)
{
    CStream s;
    // Four bytes from here would end 2 past the limit, so the write is refused as a whole and not
    // cut short.
    s.position = kStreamMaxSize - 2;
    const uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_EQ(CStream_Write(&s, b, 4), 0);
    EXPECT_EQ(s.size, 0) << "nothing was allocated";
    CStream t(8);
    std::memset(t.data, 0x55, 8);
    // Origin 1 counts from the current position, so 0 - 3 leaves it at -3. Reads and writes there
    // must not touch memory before the block; the 0x55 pattern shows that nothing changed.
    CStream_Seek(&t, -3, 0 + 1);
    EXPECT_LT(t.position, 0);
    EXPECT_EQ(CStream_Write(&t, b, 4), 0);
    uint8_t out[4] = {};
    EXPECT_EQ(CStream_Read(&t, out, 4), 0);
    EXPECT_EQ(CStream_ReadInt32(&t), 0u);
    CStream_WriteInt32(&t, 7);
    EXPECT_EQ(t.size, 8);
    EXPECT_EQ(BytesOf(t), std::vector<uint8_t>(8, 0x55));
}

TEST_F(StreamTest, ReadsAtTheEndGiveZeroAndLeaveThePosition)
{
    CStream s(6);
    CStream_WriteInt32(&s, 1);
    CStream_Write(&s, "ab", 2);
    ASSERT_EQ(s.size, 6);
    EXPECT_EQ(CStream_ReadInt32(&s), 0u);
    EXPECT_EQ(s.position, 6);
    CStream_SetPosition(&s, 4);
    // A word is read whole or not at all: the two bytes stay unread and the position stays at 4.
    // CStream_Read differs, as it hands over what is left and returns the count. A 0 from
    // ReadInt32 may thus be data or a failed read.
    EXPECT_EQ(CStream_ReadInt32(&s), 0u) << "only 2 bytes left";
    EXPECT_EQ(s.position, 4);
    uint8_t out[8] = {};
    EXPECT_EQ(CStream_Read(&s, out, 8), 2) << "cut to what is left";
    EXPECT_EQ(CStream_Read(&s, nullptr, 1), 0);
}

TEST_F(StreamTest, Seeking)
{
    CStream s(10);
    // Origin 2 counts from the end, 10 - 2 = 8. Origin 3 is unknown and leaves the position as it
    // is. Origin 1 then gives 8 - 3 = 5, and origin 0 sets the position directly.
    EXPECT_EQ(CStream_Seek(&s, -2, 2), 8u);
    EXPECT_EQ(CStream_Seek(&s, 5, 3), 8u);
    EXPECT_EQ(CStream_Seek(&s, -3, 1), 5u);
    EXPECT_EQ(CStream_Seek(&s, 1, 0), 1u);
}

TEST_F(StreamTest, Strings)
{
    CStream s;
    CStream_WriteString(&s, "");
    CStream_WriteString(&s, nullptr);
    CStream_WriteString(&s, "hello");
    // A string is a 4-byte length and its bytes, with no terminator. The empty and the null string
    // both store only a zero length, so both read back as null and can't be told apart.
    EXPECT_EQ(s.position, 4 + 4 + 4 + 5);
    CStream_SetPosition(&s, 0);
    EXPECT_EQ(CStream_ReadString(&s), nullptr);
    EXPECT_EQ(CStream_ReadString(&s), nullptr);
    char* text = CStream_ReadString(&s);
    EXPECT_STREQ(text, "hello");
    MemoryManager_Free(text);

    // A forged length reads what is there and allocates no more.
    CStream forged;
    // The length claims nearly 2 GiB, but only 3 bytes follow. Writing 4 and then 3 bytes doubles
    // the block to 8, one more than was written, hence the size set by hand below.
    CStream_WriteInt32(&forged, 0x7FFFFFF0);
    CStream_Write(&forged, "xyz", 3);
    CStream_SetPosition(&forged, 0);
    forged.size = 7;  // the capacity beyond the bytes written is not there
    char* cut = CStream_ReadString(&forged);
    EXPECT_STREQ(cut, "xyz");
    MemoryManager_Free(cut);
}

TEST_F(StreamTest, HexTextBothWays)
{
    // The block has 4 bytes but the position is still 0, so its size alone does not produce any
    // hex text.
    CStream bytes(4);
    std::memset(bytes.data, 0xAB, 4);
    EXPECT_EQ(HexOf(bytes), "<null>") << "nothing written";
    // Digits are taken in pairs. A lone last digit is dropped, and reading stops at the first pair
    // that is not hex, so "0AZZ1B" gives 0A and ignores the valid 1B.
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"0aFf", {0x0A, 0xFF}},
        {"0A1", {0x0A}},
        {"0A1B\n", {0x0A, 0x1B}},
        {"0AZZ1B", {0x0A}},
        {"G0", {}},
    };
    for (const Case& c : cases) {
        CStream s;
        // Gives the stream old contents first, which the hex text must replace entirely, even when
        // it yields no bytes at all.
        CStream_WriteInt32(&s, 99);
        CStream_FromHexText(&s, c.text);
        EXPECT_EQ(BytesOf(s), c.bytes) << c.text;
        EXPECT_EQ(s.position, 0) << c.text;
    }
    CStream keep;
    CStream_WriteInt32(&keep, 5);
    CStream_FromHexText(&keep, "");
    EXPECT_EQ(keep.size, 4) << "an empty text changes nothing";
}

TEST_F(StreamTest, CopyFromTakesAtMostWhatTheSourceHolds)
{
    CStream source;
    CStream_Write(&source, "0123456789", 10);
    source.position = 6;

    CStream whole;
    // A count of 0 means the whole source from its start: the position 6 is ignored and all 10
    // bytes are copied.
    EXPECT_EQ(CStream_CopyFrom(&whole, &source, 0, false), 10);
    EXPECT_EQ(source.position, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(whole.data), 10), "0123456789");

    source.position = 6;
    CStream view;
    // The count 1000 is cut to 10 - 6 = 4. The last argument asks for a view, which points into
    // the source's block instead of copying, so the source must outlive it or at least stay
    // unchanged in place.
    EXPECT_EQ(CStream_CopyFrom(&view, &source, 1000, true), 4);
    EXPECT_EQ(view.data, source.data + 6);
    EXPECT_EQ(view.size, 4);
    EXPECT_EQ(view.external, 1);
    EXPECT_EQ(source.position, 10);

    source.position = 8;
    CStream copy;
    EXPECT_EQ(CStream_CopyFrom(&copy, &source, 5, false), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.data), 2), "89");
    EXPECT_EQ(source.position, 10);

    // Writing to a view gives it a block of its own; the source is untouched.
    view.position = 4;
    // The view is full at 4 bytes, so this write has to grow it. That is when it copies its bytes,
    // drops the external flag and gets its own block.
    CStream_Write(&view, "!", 1);
    EXPECT_EQ(view.external, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(view.data), 5), "6789!");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(source.data), 10), "0123456789");
}

TEST_F(StreamTest, LoadFileDropsTheSkippedBytes)
{
    // Beside the game (the current folder here), where loads may read.
    char path[] = "stream_load_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "headerBODY", 10), 10);
    close(fd);
    CStream s;
    // Skips the 6 bytes of "header", so the stream starts at "BODY".
    CStream_LoadFile(&s, path, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.data), size_t(s.size)), "BODY");
    // A skip equal to the file's length, one past it and far past it all leave an empty stream
    // with no block, also clearing what the load before had put there.
    for (int32_t skip : {10, 11, 1 << 30}) {
        CStream_LoadFile(&s, path, skip);
        EXPECT_EQ(s.size, 0) << skip;
        EXPECT_EQ(s.data, nullptr) << skip;
    }
    unlink(path);
    CStream_LoadFile(&s, path, 0);
    EXPECT_EQ(s.size, 0);
}

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain)
{
    // compressBound gives the largest size the result can need. compress then sets n to the size
    // it really used, and the vector is trimmed to that.
    uLongf n = compressBound(uLong(plain.size()));
    std::vector<uint8_t> out(n);
    EXPECT_EQ(compress(out.data(), &n, plain.data(), uLong(plain.size())), Z_OK);
    out.resize(n);
    return out;
}

TEST_F(StreamTest, DecompressInflatesWhatCompressMade)
{
    // Longer than zlib's 32 KiB window, with a pattern that shifts every 32 bytes, so that
    // inflating takes more than repeating one short run.
    std::vector<uint8_t> plain(70000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t((i * 7) ^ (i >> 5));
    const std::vector<uint8_t> packed = Compressed(plain);
    CStream source;
    CStream_WriteInt32(&source, 0xDEAD);  // what came before
    CStream_WriteInt32(&source, uint32_t(packed.size()));
    CStream_Write(&source, packed.data(), int64_t(packed.size()));
    CStream_WriteInt32(&source, 0xBEEF);  // what comes after
    // Skips the first word, so the length word is the next thing read. The word after the packed
    // data shows that exactly that many bytes were consumed.
    CStream_SetPosition(&source, 4);
    // The result is a new stream that the caller owns and must hand to CStream_Delete.
    CStream* out = ZDecompressStream(&source);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->position, 0);
    ASSERT_EQ(out->size, int64_t(plain.size()));
    EXPECT_EQ(std::memcmp(out->data, plain.data(), plain.size()), 0);
    EXPECT_EQ(CStream_ReadInt32(&source), 0xBEEFu) << "the source moved past the data";
    CStream_Delete(out);
}

TEST_F(StreamTest, DecompressFailures)
{
    CStream empty;
    EXPECT_EQ(ZDecompressStream(&empty), nullptr);

    // Length 0: the whole source, zero word included, which is no zlib header.
    const std::vector<uint8_t> packed = Compressed({1, 2, 3});
    CStream zeroLength;
    CStream_WriteInt32(&zeroLength, 0);
    CStream_Write(&zeroLength, packed.data(), int64_t(packed.size()));
    CStream_SetPosition(&zeroLength, 0);
    EXPECT_EQ(ZDecompressStream(&zeroLength), nullptr);

    // A length past the end views only what is there.
    CStream forged;
    CStream_WriteInt32(&forged, 0x7FFFFFFF);
    // Leaves out the last 2 bytes, which are part of zlib's closing checksum, so the data is
    // incomplete even where it inflates.
    CStream_Write(&forged, packed.data(), int64_t(packed.size()) - 2);
    // Growing may have left spare bytes after the data. Cutting the size to the position keeps
    // them from counting as input.
    forged.size = forged.position;
    CStream_SetPosition(&forged, 0);
    EXPECT_EQ(ZDecompressStream(&forged), nullptr);

    std::vector<uint8_t> corrupt = Compressed(std::vector<uint8_t>(100, 9));
    // Flips one byte in the middle, which must fail in the inflate itself or in the checksum at
    // the end.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    CStream bad;
    CStream_WriteInt32(&bad, uint32_t(corrupt.size()));
    CStream_Write(&bad, corrupt.data(), int64_t(corrupt.size()));
    CStream_SetPosition(&bad, 0);
    EXPECT_EQ(ZDecompressStream(&bad), nullptr);
}

TEST_F(StreamTest, UnscrambleInvertsTheScrambleTable)
{
    uint8_t forward[256], inverse[256];
    CStream_BuildScrambleTables(1234, forward, inverse);
    bool seen[256] = {};
    int moved = 0;
    // Seeing each output once shows that forward loses no byte value, and inverse has to lead each
    // one back to where it came from.
    for (int i = 0; i < 256; ++i) {
        EXPECT_FALSE(seen[forward[i]]) << "a permutation";
        seen[forward[i]] = true;
        EXPECT_EQ(inverse[forward[i]], i);
        // Counts the bytes that change. A table close to the identity would pass the checks above
        // but leave text readable.
        moved += forward[i] != i;
    }
    EXPECT_GT(moved, 200);
    uint8_t other[256], otherInverse[256];
    CStream_BuildScrambleTables(99, other, otherInverse);
    EXPECT_NE(std::memcmp(forward, other, 256), 0) << "the seed matters";

    const std::string text = "stored script text";
    CStream s;
    CStream_Write(&s, "AB", 2);
    // Scrambles each byte through the forward table by hand, after two plain bytes that must stay
    // as they are.
    for (unsigned char c : text) {
        const uint8_t b = forward[c];
        CStream_Write(&s, &b, 1);
    }
    // The last two arguments are the start and the length; a length of 0 runs on to the end.
    CStream_Unscramble(&s, 1234, 2, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.data) + 2, text.size()), text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.data), 2), "AB") << "before the range";
    // Covers just bytes 2 to 4. The text is already plain, so unscrambling it again would alter
    // it; from byte 5 on it must still read correctly.
    CStream_Unscramble(&s, 1234, 2, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.data) + 5, text.size() - 3), text.substr(3));
}

}  // namespace

/*
 * Checks the buffer classes directly, without going through script builtins. Small buffers are
 * created with a known size, kind and alignment, driven through write, read, seek, peek, poke and
 * the bulk operations, and then compared byte by byte. Position, used size and, for wrapping
 * buffers, the wrap offset carry over from one call to the next, so the expected values within a
 * test depend on the order of its calls. The buffer kind decides what happens at the end of the
 * block: fail, grow, or continue at the start. Block ownership, compression, digests and surface
 * copies are covered as well.
 */
#include <zlib.h>

#include <cstring>

#include "runner/io/buffer.h"
#include "tests/io/buffer_fixture.h"

namespace {

using Buffer = BufferTest;
using Bytes = std::vector<uint8_t>;

// The requested alignment is rounded up to a power of two and capped: 3 becomes 4, 5 becomes 8,
// 5000 becomes 1024, and 0 counts as 1. The data pointer itself has to honour the result, not just
// the offsets within it.
TEST_F(Buffer, AlignmentIsAPowerOfTwoUpTo1024)
{
    const struct {
        int32_t requested, alignment;
    } cases[] = {{0, 1}, {1, 1}, {3, 4}, {4, 4}, {5, 8}, {1000, 1024}, {5000, 1024}};
    for (const auto& c : cases) {
        Buffer_Standard b(8, kBufferFixed, c.requested);
        EXPECT_EQ(b.alignment, c.alignment) << c.requested;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % uintptr_t(c.alignment), 0u) << c.requested;
        EXPECT_EQ(b.usedSize, 8) << "a new buffer counts as used";
    }
}

TEST_F(Buffer, FixedWritesAlignAndFailAtTheEnd)
{
    Buffer_Standard b(4, kBufferFixed, 4);
    EXPECT_EQ(WriteNum(b, kBufferU8, 1), 0);
    EXPECT_EQ(b.position, 1);
    // The position is aligned before the room is checked, so it moves from 1 to 4 and stays there
    // even though the write fails.
    EXPECT_EQ(WriteNum(b, kBufferU16, 0x2222), kBufferNoRoom) << "aligned to 4, which is the end";
    EXPECT_EQ(b.position, 4);
    EXPECT_EQ(BytesOf(b), (Bytes{1, 0, 0, 0}));
    b.Seek(kSeekStart, 0);
    const auto r = ReadValue(b, kBufferU8);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.kind, uint32_t(KIND_INT32));
    EXPECT_EQ(r.integer, 1);

    // With alignment 1 there is no padding to skip, so a failed write leaves the position at 0 as
    // well as the bytes unchanged.
    Buffer_Standard small(3, kBufferFixed, 1);
    EXPECT_EQ(WriteNum(small, kBufferU32, 7), kBufferNoRoom) << "a value that does not fit writes nothing";
    EXPECT_EQ(BytesOf(small), (Bytes{0, 0, 0}));
    EXPECT_EQ(small.position, 0);
}

TEST_F(Buffer, GrowDoublesUntilTheValueFits)
{
    Buffer_Standard b(2, kBufferGrow, 1);
    EXPECT_EQ(WriteNum(b, kBufferU32, 0x04030201), 0);
    EXPECT_EQ(b.size, 4);
    EXPECT_EQ(WriteNum(b, kBufferU32, 0x08070605), 0);
    EXPECT_EQ(b.size, 8);
    EXPECT_EQ(BytesOf(b), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    // The string takes 11 bytes with its terminator, so the end is 8 + 11 = 19. Doubling goes 8,
    // 16, 32, while the used size records just the 19.
    EXPECT_EQ(WriteText(b, kBufferString, "0123456789"), 0);
    EXPECT_EQ(b.size, 32) << "8 doubled twice holds 19 bytes";
    EXPECT_EQ(b.usedSize, 19);

    // Doubling a size of zero would get nowhere, hence the special first step: the eight bytes of
    // the double become the size.
    Buffer_Standard empty;
    EXPECT_EQ(WriteNum(empty, kBufferF64, 1.5), 0);
    EXPECT_EQ(empty.size, 8) << "an empty buffer takes the value's size first";

    Buffer_Standard none;
    // The position may lie beyond the block. An empty text adds no bytes, but the end is still 5,
    // and growth settles on 8.
    none.Seek(kSeekStart, 5);
    EXPECT_EQ(WriteText(none, kBufferText, ""), 0);
    EXPECT_EQ(none.size, 8) << "an empty text past the end of an empty buffer still grows it";
}

TEST_F(Buffer, GrowingPastTheLargestSizeFails)
{
    Buffer_Standard b(4, kBufferGrow, 1);
    // Position INT32_MAX - 2 plus four bytes exceeds the int32 range. The write must be turned
    // down before any allocation, with the size left at 4.
    b.Seek(kSeekStart, INT32_MAX - 2);
    EXPECT_EQ(WriteNum(b, kBufferU32, 1), kBufferNoRoom);
    EXPECT_EQ(b.size, 4);
}

TEST_F(Buffer, WrapSplitsAValueAndCountsTheOffset)
{
    Buffer_Standard b(6, kBufferWrap, 4);
    b.Seek(kSeekStart, 4);
    // The low bytes 0x44 and 0x33 go to offsets 4 and 5, then 0x22 and 0x11 to offsets 0 and 1.
    // One lap of 6 bytes leaves 6 mod 4 = 2 as the wrap offset, which keeps alignment counted
    // along the stream and not from the block start.
    EXPECT_EQ(WriteNum(b, kBufferU32, double(0x11223344)), 0);
    EXPECT_EQ(BytesOf(b), (Bytes{0x22, 0x11, 0, 0, 0x44, 0x33}));
    EXPECT_EQ(b.position, 2);
    EXPECT_EQ(b.wrapOffset, 2);
    // Position 2 plus wrap offset 2 is 4, already a multiple of 4, so no byte is skipped. The next
    // write starts at 3 + 2 = 5, is aligned to 8, and 8 - 2 = 6 wraps to block offset 0.
    EXPECT_EQ(WriteNum(b, kBufferU8, 0x55), 0);
    EXPECT_EQ(b.data[2], 0x55) << "stream offset 8 is aligned";
    EXPECT_EQ(WriteNum(b, kBufferU8, 0x66), 0);
    EXPECT_EQ(b.data[0], 0x66) << "stream offset 12 is block offset 0 of the next lap";

    b.Seek(kSeekStart, 4);
    const auto r = ReadValue(b, kBufferU32);
    EXPECT_EQ(r.kind, uint32_t(KIND_INT64));
    // Offsets 4 and 5 still hold 0x44 and 0x33, offset 0 now holds 0x66 and offset 1 holds 0x11.
    // The expression therefore works out to 0x11663344.
    EXPECT_EQ(r.integer, 0x66223344 & 0xffff | int64_t(0x1166) << 16) << "read back across the end";
}

TEST_F(Buffer, StringAndTextBytes)
{
    Buffer_Standard b(8, kBufferFixed, 1);
    // The string type stores a terminating zero and the text type does not, so the two writes take
    // 3 + 2 = 5 bytes.
    EXPECT_EQ(WriteText(b, kBufferString, "ab"), 0);
    EXPECT_EQ(WriteText(b, kBufferText, "ab"), 0);
    EXPECT_EQ(b.position, 5);
    EXPECT_EQ(BytesOf(b), (Bytes{'a', 'b', 0, 'a', 'b', 0, 0, 0}));

    // The text fills the block and leaves no room for a terminator. Reading it as a string stops
    // at the used size, yet the position still steps over the absent zero to 3, so the next read
    // is past the end.
    Buffer_Standard t(2, kBufferFixed, 1);
    WriteText(t, kBufferText, "ab");
    t.Seek(kSeekStart, 0);
    const auto r = ReadValue(t, kBufferString);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, "ab") << "the text ends at the used size";
    EXPECT_EQ(t.position, 3);
    EXPECT_EQ(ReadValue(t, kBufferString).number, kBufferReadPastEnd);
}

// Each row gives raw little-endian bytes and the value they must produce. Unsigned 32-bit values
// come back as 64-bit integers because 4294967295 does not fit an int32, and an unsigned 64-bit
// value with its top bit set comes back negative. Of number and integer, the field that does not
// apply is expected to be 0.
TEST_F(Buffer, ReadResultsByType)
{
    const struct {
        int32_t type;
        Bytes bytes;
        uint32_t kind;
        double number;
        int64_t integer;
    } cases[] = {
        {kBufferU8, {0xff}, KIND_INT32, 0, 255},
        {kBufferS8, {0xff}, KIND_INT32, 0, -1},
        {kBufferU16, {0xff, 0xff}, KIND_INT32, 0, 65535},
        {kBufferS16, {0xfe, 0xff}, KIND_INT32, 0, -2},
        {kBufferU32, {0xff, 0xff, 0xff, 0xff}, KIND_INT64, 0, 4294967295},
        {kBufferS32, {0xff, 0xff, 0xff, 0xff}, KIND_INT32, 0, -1},
        {kBufferF32, {0, 0, 0xc0, 0x3f}, KIND_NUMBER, 1.5, 0},
        {kBufferF64, {0, 0, 0, 0, 0, 0, 0xf8, 0x3f}, KIND_NUMBER, 1.5, 0},
        {kBufferBool, {7}, KIND_INT32, 0, 7},
        {kBufferU64, {0, 0, 0, 0, 0, 0, 0, 0x80}, KIND_INT64, 0, INT64_MIN},
    };
    for (const auto& c : cases) {
        Buffer_Standard b(8, kBufferFixed, 1);
        std::memcpy(b.data, c.bytes.data(), c.bytes.size());
        const auto r = ReadValue(b, c.type);
        EXPECT_EQ(r.code, 0) << c.type;
        EXPECT_EQ(r.kind, c.kind) << c.type;
        EXPECT_EQ(r.number, c.number) << c.type;
        EXPECT_EQ(r.integer, c.integer) << c.type;
        EXPECT_EQ(b.position, int32_t(c.bytes.size())) << c.type;
    }
}

TEST_F(Buffer, WritesConvertAndRoundTrip)
{
    Buffer_Standard b(64, kBufferFixed, 1);
    // Integers keep their low bits, so 257 is stored as 1.
    EXPECT_EQ(WriteNum(b, kBufferU8, 257), 0);
    EXPECT_EQ(WriteNum(b, kBufferS16, -2), 0);
    EXPECT_EQ(WriteNum(b, kBufferU32, 4294967295.0), 0);
    // A bool is true above one half: 0.6 is stored as 1 and exactly 0.5 as 0.
    EXPECT_EQ(WriteNum(b, kBufferBool, 0.6), 0);
    EXPECT_EQ(WriteNum(b, kBufferBool, 0.5), 0);
    EXPECT_EQ(WriteNum(b, kBufferF32, 0.1), 0);
    // Types that cannot be written fail without moving the position, so the total is 1 + 2 + 4 + 1
    // + 1 + 4 = 13.
    EXPECT_EQ(WriteNum(b, kBufferF16, 1), kBufferBadType);
    EXPECT_EQ(WriteNum(b, 14, 1), kBufferBadType);
    EXPECT_EQ(b.position, 13);
    EXPECT_EQ(BytesOf(b).size(), 64u);
    EXPECT_EQ((Bytes(b.data, b.data + 13)), (Bytes{1, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 1, 0, 0xcd, 0xcc, 0xcc, 0x3d}));
    // The float begins at offset 9, after 1 + 2 + 4 + 1 + 1 bytes.
    b.Seek(kSeekStart, 9);
    EXPECT_EQ(ReadValue(b, kBufferF32).number, double(0.1f)) << "single precision, read as a double";
}

TEST_F(Buffer, ReadsPastTheEndLeaveMinusThree)
{
    Buffer_Standard b(4, kBufferFixed, 1);
    b.Seek(kSeekStart, 2);
    // Four bytes from offset 2 would end at 6 in a 4-byte buffer. The code field holds the same
    // error as for a bad type, so the number field is what tells the two cases apart.
    auto r = ReadValue(b, kBufferU32);
    EXPECT_EQ(r.code, kBufferBadType);
    EXPECT_EQ(r.number, kBufferReadPastEnd);
    EXPECT_EQ(b.position, 2);
    b.Seek(kSeekStart, 0);
    r = ReadValue(b, kBufferF16);
    EXPECT_EQ(r.code, kBufferBadType) << "half precision is not read";
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(b.position, 2) << "but it takes its two bytes";
    EXPECT_EQ(ReadValue(b, 99).number, 0);
}

TEST_F(Buffer, SeekRules)
{
    // One buffer serves every row, so the relative seeks start from the row before: 50 - 60 stops
    // at 0, then 0 + 4 gives 4, and the unknown base 7 leaves it there. Offsets from the end count
    // backwards, 10 - 3 = 7, and are held between 0 and 10, whereas a seek from the start may go
    // past the end.
    Buffer_Standard b(10, kBufferFixed, 1);
    const struct {
        int32_t base, offset, position;
    } cases[] = {
        {kSeekEnd, 3, 7}, {kSeekEnd, 20, 0}, {kSeekEnd, -4, 10}, {kSeekStart, -5, 0}, {kSeekStart, 50, 50},
        {kSeekRelative, -60, 0}, {kSeekRelative, 4, 4}, {7, 99, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(b.Seek(c.base, c.offset), c.position) << c.base << " " << c.offset;

    Buffer_Standard w(6, kBufferWrap, 4);
    // From 0, eight bytes forward is one lap of 6 plus 2, and that lap adds 6 mod 4 = 2 to the
    // wrap offset. Three bytes back from 2 crosses the start again and lands on 5.
    EXPECT_EQ(w.Seek(kSeekRelative, 8), 2);
    EXPECT_EQ(w.wrapOffset, 2);
    EXPECT_EQ(w.Seek(kSeekRelative, -3), 5);
    EXPECT_EQ(w.wrapOffset, 0) << "going back a lap undoes its offset";
}

TEST_F(Buffer, PeekAndPokeLeaveThePositionAlone)
{
    Buffer_Standard b(4, kBufferFixed, 4);
    Value v = Num(0x0201);
    // Offset 1 is used as given although the alignment is 4, unlike a sequential write, which
    // would have moved to 4.
    b.Poke(1, kBufferU16, &v);
    EXPECT_EQ(BytesOf(b), (Bytes{0, 1, 2, 0})) << "no alignment";
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(PeekValue(b, 1, kBufferU16).integer, 0x0201);
    EXPECT_EQ(PeekValue(b, 3, kBufferU16).kind, uint32_t(KIND_UNDEFINED)) << "past the end: untouched";
    EXPECT_EQ(PeekValue(b, -1, kBufferU8).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(PeekValue(b, 0, kBufferString).kind, uint32_t(KIND_NUMBER)) << "texts are not peeked";
    // The first of these pokes would run one byte over the end and the second begins before the
    // start, so both must leave the bytes as they were, with no partial write.
    b.Poke(3, kBufferU16, &v);
    b.Poke(-1, kBufferU8, &v);
    EXPECT_EQ(BytesOf(b), (Bytes{0, 1, 2, 0}));

    Buffer_Standard w(4, kBufferWrap, 1);
    b.Poke(0, kBufferU8, &v);
    // Offset 7 is 3 in a block of 4, so the low byte 1 goes to offset 3 and the high byte 2 to
    // offset 0. Reading at 11 reaches the same two bytes.
    w.Poke(7, kBufferU16, &v);
    EXPECT_EQ(BytesOf(w), (Bytes{2, 0, 0, 1})) << "wrap offsets go round";
    EXPECT_EQ(PeekValue(w, 11, kBufferU16).integer, 0x0201);
}

TEST_F(Buffer, FillAtTheAlignmentClearsTheGaps)
{
    Buffer_Standard b(10, kBufferFixed, 4);
    std::memset(b.data, 0x77, 10);
    Value v = Num(255);
    // Elements sit at 0, 4 and 8, and the bytes between them are written as zero. The 0x77
    // background makes a byte that was skipped stand out from one that was cleared.
    b.Fill(0, 10, kBufferU8, &v, -1, true);
    EXPECT_EQ(BytesOf(b), (Bytes{0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0}));

    std::memset(b.data, 0x77, 10);
    // Size -1 runs to the end. Offsets 1 to 3 are cleared, the first element goes to the aligned
    // offset 4, and byte 0 lies before the range and keeps its background.
    b.Fill(1, -1, kBufferU8, &v, -1, true);
    EXPECT_EQ(BytesOf(b), (Bytes{0x77, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0})) << "an unaligned start begins with a gap";

    std::memset(b.data, 0x77, 10);
    Value w = Num(0x01020304);
    // A stride of 3 replaces the alignment. The value's bytes are 4, 3, 2, 1 and the last is cut
    // off, so copies start at 0, 3 and 6. A fourth copy would begin at 9 with one byte left, and
    // is dropped.
    b.Fill(0, 10, kBufferU32, &w, 3, false);
    EXPECT_EQ(BytesOf(b), (Bytes{4, 3, 2, 4, 3, 2, 4, 3, 2, 0x77})) << "elements cut to the stride; the last does not fit";

    b.Fill(10, 1, kBufferU8, &v, -1, true);
    b.Fill(0, 4, kBufferF16, &v, -1, true);
    EXPECT_EQ(b.data[0], 4) << "outside the buffer and unconverted types do nothing";
}

TEST_F(Buffer, DigestsOfRangesAndWrappedRanges)
{
    Buffer_Standard b(3, kBufferFixed, 1);
    std::memcpy(b.data, "abc", 3);
    Value out = MakeKind(KIND_UNDEFINED);
    // Size -1 means up to the end, so this digest covers "abc" just as an explicit size of 3 does.
    b.MD5(&out, 0, -1);
    EXPECT_STREQ(TextOf(out), "900150983cd24fb0d6963f7d28e17f72");
    b.SHA1(&out, 0, 3);
    EXPECT_STREQ(TextOf(out), "a9993e364706816aba3e25717850c26c9cd0d89d");
    b.MD5(&out, 1, 99);
    EXPECT_STREQ(TextOf(out), "5360af35bde9ebd8f01f492dc059593c") << "bc: the size is cut to the end";

    Buffer_Standard w(3, kBufferWrap, 1);
    std::memcpy(w.data, "cab", 3);
    w.MD5(&out, 1, 3);
    EXPECT_STREQ(TextOf(out), "900150983cd24fb0d6963f7d28e17f72") << "ab from offset 1, then c from 0";
    // Offset 4 is 1 in a block of 3, and six bytes from there go round twice. For wrapping buffers
    // the size is not cut to the block.
    w.SHA1(&out, 4, 6);
    EXPECT_STREQ(TextOf(out), "f8c1d87006fbf7e5cc4b026c3138bc046883dc71") << "abcabc: longer than the buffer repeats";

    Buffer_Standard empty;
    // The value still holds the previous digest text. Releasing it first makes an undefined kind
    // afterwards proof that MD5 wrote nothing, whereas SHA1 of an empty range does store a digest.
    Release(&out);
    empty.MD5(&out, 0, -1);
    EXPECT_EQ(out.kind, uint32_t(KIND_UNDEFINED)) << "MD5 of nothing leaves the value";
    empty.SHA1(&out, 0, -1);
    EXPECT_STREQ(TextOf(out), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    Release(&out);
}

TEST_F(Buffer, LoadRefusesWebAddresses)
{
    Buffer_Standard b(4, kBufferFixed, 1);
    // The .invalid domain is reserved and does not resolve, so no server could answer even if a
    // request were made.
    EXPECT_EQ(b.Load("http://example.invalid/x", 0, -1, 0), 0);
    EXPECT_EQ(b.Load("https://example.invalid/x", 0, -1, 0), 0);
    EXPECT_EQ(BytesOf(b), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(b.Load("HTTP://no-such-file-here", 0, -1, 0), 0) << "capitals name a file, which is missing";
}

TEST_F(Buffer, Base64DecodeCopiesTheWholeBlock)
{
    Buffer_Standard b;
    // The buffer starts empty and ends with 7 bytes: three decoded ones followed by four zeros.
    EXPECT_EQ(b.Base64Decode("YWJj", 0, -1), 1);
    EXPECT_EQ(BytesOf(b), (Bytes{'a', 'b', 'c', 0, 0, 0, 0}));
    EXPECT_EQ(b.Base64Decode(nullptr, 0, -1), 0);
    Value out = MakeKind(KIND_UNDEFINED);
    b.Base64Encode(&out, 0, 3);
    EXPECT_STREQ(TextOf(out), "YWJj");
    // From offset 1 to the end there are six bytes, b, c and four zeros. They encode to eight
    // characters with no padding.
    b.Base64Encode(&out, 1, -1);
    EXPECT_STREQ(TextOf(out), "YmMAAAAA");
    Release(&out);
}

TEST_F(Buffer, MemoryNotOwnedOutlivesTheBuffer)
{
    // The test owns this block throughout. Both buffers are told not to own it, so leaving their
    // scopes must not free it, and it is released once at the end.
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(4));
    block[0] = 9;
    {
        Buffer_Standard b(block, 4, kBufferFixed, 1, false);
        EXPECT_EQ(b.data, block);
        EXPECT_EQ(PeekValue(b, 0, kBufferU8).integer, 9);
    }
    EXPECT_EQ(block[0], 9);
    {
        Buffer_Standard b(block, 4, kBufferFixed, 1, false);
        // Resizing cannot work in place on a borrowed block. The bytes are copied into a new one
        // that the buffer owns, the added bytes are zero, and the caller's block is left as it
        // was.
        EXPECT_TRUE(b.Resize(6));
        EXPECT_NE(b.data, block);
        EXPECT_TRUE(b.owns) << "the resized block is its own";
        EXPECT_EQ(BytesOf(b), (Bytes{9, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(block[0], 9);
    MEM_FREE(block);
}

TEST_F(Buffer, ResizeKeepsBytesAndMovesAPositionPastTheEnd)
{
    Buffer_Standard b(4, kBufferFixed, 1);
    std::memcpy(b.data, "wxyz", 4);
    b.Seek(kSeekStart, 3);
    EXPECT_FALSE(b.Resize(-1));
    EXPECT_EQ(b.size, 4);
    // The position was 3, beyond the new size of 2, and goes back to 0 instead of stopping at the
    // new end. The used size shrinks with the block.
    EXPECT_TRUE(b.Resize(2));
    EXPECT_EQ(BytesOf(b), (Bytes{'w', 'x'}));
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(b.usedSize, 2);
    EXPECT_TRUE(b.Resize(0));
    EXPECT_EQ(WriteNum(b, kBufferU8, 1), kBufferNoRoom);
}

TEST_F(Buffer, CompressAndDecompressRoundTrip)
{
    Buffer_Standard b(1000, kBufferFixed, 1);
    // Repeating the values 0 to 6 gives data that compresses well, so the packed size is expected
    // to be below 100 bytes.
    for (int i = 0; i < 1000; ++i) b.data[i] = uint8_t(i % 7);
    int32_t n = 0;
    uint8_t* packed = b.Compress(0, -1, &n);
    ASSERT_NE(packed, nullptr);
    EXPECT_LT(n, 100);
    EXPECT_EQ(packed[0], 0x78) << "a zlib stream";
    // Ownership of the packed block passes to z, so the test does not free it. The unpacked block
    // has no such owner and is freed by hand.
    Buffer_Standard z(packed, n, kBufferFixed, 1, true);
    int32_t m = 0;
    uint8_t* unpacked = z.Decompress(&m);
    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(m, 1000);
    EXPECT_EQ(std::memcmp(unpacked, b.data, 1000), 0);
    MEM_FREE(unpacked);

    EXPECT_EQ(b.Compress(0, 0, &n), nullptr) << "an empty range";
    Buffer_Standard junk(8, kBufferFixed, 1);
    std::memcpy(junk.data, "notzlib!", 8);
    EXPECT_EQ(junk.Decompress(&m), nullptr);
    // Borrows z's block without owning it. It is declared after z and so destroyed first, and the
    // block is freed once.
    Buffer_Standard cut(packed, n / 2, kBufferFixed, 1, false);
    EXPECT_EQ(cut.Decompress(&m), nullptr) << "a stream that stops early";
}

TEST_F(Buffer, DecompressGrowsItsOutputInSteps)
{
    // A long run of one byte packs into very little, so the output size cannot be foreseen from
    // the input size and the output block has to grow while unpacking.
    std::vector<uint8_t> plain(100000, 'q');
    // compressBound gives room for the worst case, and compress then replaces n with the true
    // packed length, which is the size the buffer must be given.
    uLongf n = compressBound(plain.size());
    std::vector<uint8_t> packed(n);
    ASSERT_EQ(compress(packed.data(), &n, plain.data(), plain.size()), Z_OK);
    Buffer_Standard z(packed.data(), int32_t(n), kBufferFixed, 1, false);
    int32_t m = 0;
    uint8_t* out = z.Decompress(&m);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(m, 100000);
    EXPECT_EQ(out[99999], 'q');
    MEM_FREE(out);
}

TEST_F(Buffer, CopyMemoryWrapsBothSides)
{
    const uint8_t source[] = {1, 2, 3, 4, 5};
    Buffer_Standard w(4, kBufferWrap, 1);
    // Source bytes from offset 3 are 4, 5, 1, 2. Target offset 6 is 2 in a block of 4, so they go
    // to 2, 3, 0 and 1. The result is the offset after the last byte, 10 mod 4 = 2.
    EXPECT_EQ(IBuffer_CopyMemory(&w, source, 5, 3, 4, 6, false, true, true), 2);
    EXPECT_EQ(BytesOf(w), (Bytes{1, 2, 4, 5})) << "4 5 1 2 from source offset 3, into offset 2 and round";

    Buffer_Standard f(4, kBufferFixed, 1);
    // All five source bytes are asked for, but from offset 2 two fit, and the end offset 4 is
    // returned. A start at the very end, or a null source, gives -1.
    EXPECT_EQ(IBuffer_CopyMemory(&f, source, 5, 0, -1, 2, false, false, false), 4) << "cut at the target's end";
    EXPECT_EQ(BytesOf(f), (Bytes{0, 0, 1, 2}));
    EXPECT_EQ(IBuffer_CopyMemory(&f, source, 5, 0, -1, 4, false, false, false), -1);
    EXPECT_EQ(IBuffer_CopyMemory(&f, nullptr, 5, 0, -1, 0, false, false, false), -1);

    Buffer_Standard g(2, kBufferGrow, 1);
    // Offset 4 plus three bytes needs 7, and the buffer becomes 7 bytes instead of doubling to 8
    // as a sequential write would.
    EXPECT_EQ(IBuffer_CopyMemory(&g, source, 5, 1, 3, 4, true, false, false), 7);
    EXPECT_EQ(BytesOf(g), (Bytes{0, 0, 0, 0, 2, 3, 4})) << "grown to exactly the end";

    uint8_t block[3] = {};
    // The same copy on plain memory: from source offset 4 it takes 5, then wraps to 1 and 2.
    EXPECT_EQ(Buffer_CopyBlock(block, 3, source, 5, 4, 3, 0, false, true), 3);
    EXPECT_EQ((Bytes(block, block + 3)), (Bytes{5, 1, 2}));
}

TEST_F(Buffer, BytesAtThePosition)
{
    Buffer_Standard f(4, kBufferFixed, 8);
    // The position is set directly, since a seek is not what is being tested. Alignment 8 would
    // push an ordinary write past the end, but raw bytes go in at offset 1 and three of the six
    // fit.
    f.position = 1;
    EXPECT_EQ(f.WriteBytes("abcdef", 1, 6), 3) << "no alignment, cut at the end";
    EXPECT_EQ(f.WriteBytes("x", 1, 1), 0);
    Buffer_Standard w(3, kBufferWrap, 1);
    w.position = 5;
    // Position 5 is 2 in a block of 3. The bytes a, b, c, d go to offsets 2, 0, 1 and 2, so d
    // overwrites a, and the position ends at 0.
    EXPECT_EQ(w.WriteBytes("abcd", 2, 2), 4);
    EXPECT_EQ(BytesOf(w), (Bytes{'b', 'c', 'd'}));
    EXPECT_EQ(w.data[2], 'd');
    EXPECT_EQ(w.position, 0);
    char out[5] = {};
    // Four bytes from a block of three read the first one again. The fifth element of out stays
    // zero and ends the string for the comparison.
    EXPECT_EQ(w.ReadBytes(out, 1, 4), 4);
    EXPECT_STREQ(out, "bcdb");

    Buffer_Standard g(1, kBufferGrow, 1);
    g.WriteString("hi");
    // A null string still writes: the byte after the terminator of "hi" becomes 4. Together the
    // two calls grow the buffer to 8 bytes.
    g.WriteString(nullptr);
    EXPECT_EQ(BytesOf(g), (Bytes{'h', 'i', 0, 4, 0, 0, 0, 0}));
    g.Seek(kSeekStart, 0);
    // ReadString returns a separate block, which the caller has to free with MEM_FREE.
    char* text = g.ReadString();
    EXPECT_STREQ(text, "hi");
    MEM_FREE(text);
}

TEST_F(Buffer, LayerRecordsReadThirteenValuesInOrder)
{
    Buffer_Standard b(1, kBufferGrow, 1);
    // Types and values are parallel arrays in the order the record is read. Each entry is 4 bytes
    // wide, so the final position is 13 * 4 = 52.
    const int32_t types[13] = {kBufferS32, kBufferS32, kBufferS32, kBufferS32, kBufferS32, kBufferF32, kBufferF32,
                               kBufferS32, kBufferS32, kBufferF32, kBufferF32, kBufferF32, kBufferS32};
    const double values[13] = {1, 0, -7, 0, 1, 1.5, -2.25, 1, 42, 0.5, 3, -4, 99};
    for (int i = 0; i < 13; ++i) WriteNum(b, types[i], values[i]);
    b.Seek(kSeekStart, 0);
    IBuffer::LayerRecord r{};
    b.ReadLayerRecord(&r);
    EXPECT_TRUE(r.b0);
    EXPECT_FALSE(r.b1);
    EXPECT_EQ(r.i2, -7);
    EXPECT_FALSE(r.b3);
    EXPECT_TRUE(r.b4);
    EXPECT_EQ(r.f5, 1.5f);
    EXPECT_EQ(r.f6, -2.25f);
    EXPECT_TRUE(r.b7);
    EXPECT_EQ(r.i8, 42);
    EXPECT_EQ(r.f9, 0.5f);
    EXPECT_EQ(r.f10, 3.0f);
    EXPECT_EQ(r.f11, -4.0f);
    EXPECT_EQ(r.i12, 99);
    EXPECT_EQ(b.position, 52);
    EXPECT_EQ(b.scratch.kind, uint32_t(KIND_UNDEFINED)) << "the scratch value is left released";
}

TEST_F(Buffer, FastBuffersTakeBytesOnly)
{
    // The requested alignment of 64 has no effect on writes, since two consecutive bytes fit in a
    // buffer of size 2. The value 258 keeps its low byte, 2.
    Buffer_Fast b(2, kBufferFast, 64);
    EXPECT_EQ(WriteNum(b, kBufferS32, 1), kBufferFastOnlyU8);
    EXPECT_EQ(WriteNum(b, kBufferU8, 258), 0);
    EXPECT_EQ(WriteNum(b, kBufferU8, 3), 0);
    EXPECT_EQ(WriteNum(b, kBufferU8, 4), kBufferNoRoom);
    b.Seek(kSeekStart, 0);
    const auto r = ReadValue(b, kBufferU8);
    EXPECT_EQ(r.kind, uint32_t(KIND_NUMBER)) << "a number, not an int32";
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(ReadValue(b, kBufferU16).code, kBufferFastOnlyU8);
    EXPECT_EQ(PeekValue(b, 1, kBufferU8).number, 3);
    EXPECT_EQ(PeekValue(b, 2, kBufferU8).number, 0);
}

// A surface of 2 x 2 pixels that records what is written into it.
std::vector<uint32_t> g_Written;
// Each pixel repeats one byte, so a byte in the buffer tells at once which pixel it came from.
const uint32_t kPixels[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};

TEST_F(Buffer, SurfaceRowsWithGaps)
{
    // The hooks are global and stand in for a graphics device, with 5 as the one existing surface.
    // BufferSurfaces_Reset removes them again near the end of the test.
    g_BufferSurfaces.exists = [](int32_t s) { return s == 5; };
    g_BufferSurfaces.size = [](int32_t, int32_t* w, int32_t* h) {
        *w = 2;
        *h = 2;
        return true;
    };
    g_BufferSurfaces.readPixels = [](int32_t, int32_t, int32_t, int32_t w, int32_t h) {
        auto* p = static_cast<uint32_t*>(MEM_ALLOC(size_t(w * h) * 4));
        std::memcpy(p, kPixels, sizeof kPixels);
        return p;
    };
    g_BufferSurfaces.writePixels = [](const uint32_t* p, int32_t, int32_t, int32_t, int32_t w, int32_t h) {
        g_Written.assign(p, p + w * h);
    };
    Buffer_Standard b(20, kBufferFixed, 1);
    // Offset 1, a row of 8 bytes, a gap of 3 and a second row of 8 need exactly 1 + 8 + 3 + 8 = 20
    // bytes. With 19 even the first row is not written.
    b.GetSurface(5, 0, 1, 3);
    EXPECT_EQ(BytesOf(b), (Bytes{0, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0, 0, 0, 0x33, 0x33, 0x33, 0x33,
                               0x44, 0x44, 0x44, 0x44}));
    Buffer_Standard tight(19, kBufferFixed, 1);
    tight.GetSurface(5, 0, 1, 3);
    EXPECT_EQ(BytesOf(tight), Bytes(19, 0)) << "the rows do not fit";
    b.GetSurface(4, 0, 0, 0);

    // Sixteen consecutive bytes from offset 1 include the three zero gap bytes, so the third pixel
    // is 0x33000000 and the fourth takes 0x33 three times before 0x44.
    b.SetSurface(5, 1, 99);
    EXPECT_EQ(g_Written, (std::vector<uint32_t>{0x11111111, 0x22222222, 0x33000000, 0x44333333}))
        << "16 bytes in one piece: the gap is not used";
    g_Written.clear();
    // Offset 5 leaves 20 - 5 = 15 bytes, one short of the four pixels.
    b.SetSurface(5, 5, 0);
    EXPECT_TRUE(g_Written.empty()) << "fewer than 16 bytes from offset 5";
    BufferSurfaces_Reset();
    b.SetSurface(5, 0, 0);
    EXPECT_TRUE(g_Written.empty());
}

}  // namespace

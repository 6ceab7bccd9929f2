// The shared layout helpers: tags, positions by format version, the checked
// reader, the chunk walk and the writer.
#include <gtest/gtest.h>

#include "runner/core/datafile_format.h"

namespace datafile {
namespace {

TEST(Format, TagsAreTheirCharactersReadLittleEndian)
{
    // The first character is the lowest byte: 'G' is 0x47 and comes last in the number, '8' is
    // 0x38 and comes first.
    EXPECT_EQ(Tag("GEN8"), 0x384E4547u);
    EXPECT_EQ(Tag("FORM"), 0x4D524F46u);
    EXPECT_EQ(TagText(Tag("TXTR")), "TXTR");
    // The top byte is 0, no printable character, and shows as '?' so that a damaged tag can still
    // be put in a message.
    EXPECT_EQ(TagText(0x00414141), "AAA?");
}

TEST(Format, RoomOrderPositionFollowsTheFormatVersion)
{
    // The pairs sit on both sides of each step: 7 to 8 adds 64 bytes, 9 to 10 adds 4, and from 14
    // on the position stays at 128.
    const std::pair<int, size_t> cases[] = {{1, 36},   {7, 36},   {8, 100},  {9, 100},  {10, 104}, {11, 112},
                                            {12, 120}, {13, 124}, {14, 128}, {16, 128}, {17, 128}};
    for (auto [version, offset] : cases) EXPECT_EQ(gen8::RoomOrderCountOffset(version), offset) << version;
    EXPECT_EQ(objt::VerticesWord(5), 8u);
    EXPECT_EQ(objt::VerticesWord(6), 17u);
    EXPECT_EQ(objt::VerticesWord(9), 20u);
}

TEST(Format, ReaderStopsAtTheEnd)
{
    // Ten bytes: numbers at 0 to 5, the text "ab" with its NUL at 6 to 8, and a last character
    // with no NUL behind it.
    const uint8_t data[] = {1, 2, 3, 4, 5, 6, 'a', 'b', 0, 'c'};
    Reader r(data, sizeof data);
    uint32_t v = 0xDEADBEEF;
    EXPECT_TRUE(r.U32(0, &v));
    EXPECT_EQ(v, 0x04030201u);
    v = 0xDEADBEEF;
    // Four bytes from 7 would end at 11, one past the data.
    EXPECT_FALSE(r.U32(7, &v));
    EXPECT_EQ(v, 0xDEADBEEFu) << "a failed read leaves the output alone";
    // Adding 4 to this offset wraps round to 2, so a test of offset plus size against the length
    // would wrongly pass.
    EXPECT_FALSE(r.U32(SIZE_MAX - 1, &v));
    uint64_t w;
    EXPECT_FALSE(r.U64(3, &w));
    // An empty range may begin exactly at the end, but not beyond it.
    EXPECT_TRUE(r.Contains(10, 0));
    EXPECT_FALSE(r.Contains(11, 0));
    EXPECT_FALSE(r.Contains(2, SIZE_MAX));

    std::string_view text;
    EXPECT_TRUE(r.Text(6, &text));
    EXPECT_EQ(text, "ab");
    // Position 8 is the NUL itself, which reads as a valid empty text.
    EXPECT_TRUE(r.Text(8, &text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(r.Text(9, &text)) << "no NUL before the end";
    EXPECT_FALSE(r.Text(0, &text)) << "0 is no reference";
    EXPECT_FALSE(r.Text(10, &text));
    EXPECT_FALSE(r.Text(0xFFFFFFFF, &text));
}

// Builds a file as ListChunks expects it: the FORM tag, a length, then for each chunk a
// four-character tag, its length and its body.
std::vector<uint8_t> Form(std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> chunks)
{
    Writer w;
    w.Tag(kTagFORM);
    size_t length = w.Reserve32();
    for (const auto& [tag, body] : chunks) {
        w.Bytes(tag, 4);
        w.U32(uint32_t(body.size()));
        w.Bytes(body.data(), body.size());
    }
    // The length is known only once all chunks are written, and it leaves out the 8 bytes of the
    // FORM tag and the length itself.
    w.Patch32(length, uint32_t(w.Size() - 8));
    return w.Take();
}

TEST(Format, ChunkWalk)
{
    std::vector<uint8_t> file = Form({{"GEN8", {1, 2, 3, 4}}, {"DAFL", {}}, {"STRG", {0, 0, 0, 0}}});
    ASSERT_EQ(file.size(), 8u + 12 + 8 + 12);
    std::vector<Chunk> chunks;
    std::string error;
    ASSERT_TRUE(ListChunks(Reader(file.data(), file.size()), &chunks, &error)) << error;
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].tag, kTagGEN8);
    // 8 bytes of FORM header and 8 of the chunk's own header come before the first body.
    EXPECT_EQ(chunks[0].body, 16u);
    EXPECT_EQ(chunks[0].length, 4u);
    EXPECT_EQ(chunks[1].length, 0u);
    EXPECT_EQ(chunks[2].tag, kTagSTRG);
    // GEN8 ends at 20 and the empty DAFL takes 8 bytes of header, so STRG begins at 28 and its
    // body at 36.
    EXPECT_EQ(chunks[2].body, 36u);
}

TEST(Format, ChunkWalkRefusesBrokenFraming)
{
    std::vector<uint8_t> good = Form({{"GEN8", {1, 2, 3, 4}}, {"STRG", {0, 0, 0, 0}}});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
        // How many chunks are still listed when the walk fails: those ahead of the break are kept.
        size_t listed;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a FORM file", 0});
    std::vector<uint8_t> notForm = good;
    notForm[0] = 'X';
    cases.push_back({"other tag", notForm, "not a FORM file", 0});
    std::vector<uint8_t> longer = good;
    // The header still says 24, which with its 8 bytes makes 32, but the file is now 33 bytes
    // long.
    longer.push_back(0);
    cases.push_back({"length disagrees", longer, "FORM length 24 disagrees with the file size 33", 0});
    std::vector<uint8_t> overrun = good;
    overrun[24] = 0xFF;  // STRG's length
    cases.push_back({"chunk past the end", overrun, "chunk at offset 20 runs past the end of the file", 1});
    std::vector<uint8_t> header = good;
    // GEN8 ends at 20, so 2 bytes remain of a chunk header that needs 8.
    header.resize(22);
    // 22 - 8 = 14 makes the FORM length agree with the shortened file, so the walk gets as far as
    // the cut header instead of failing on the length.
    uint32_t length = 14;
    std::memcpy(header.data() + 4, &length, 4);
    cases.push_back({"cut chunk header", header, "chunk at offset 20 runs past the end of the file", 1});
    for (const Case& c : cases) {
        std::vector<Chunk> chunks;
        std::string error;
        EXPECT_FALSE(ListChunks(Reader(c.bytes.data(), c.bytes.size()), &chunks, &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_EQ(chunks.size(), c.listed) << c.name;
    }
}

TEST(Format, WriterIsLittleEndianAndPatches)
{
    Writer w;
    w.U8(0xAA);
    w.Align4();
    size_t at = w.Reserve32();
    w.U16(0x0102);
    w.F32(1.0f);
    w.U64(0x0807060504030201ull);
    w.I32(-2);
    w.Patch32(at, 0x11223344);
    // The byte 0xAA is padded to 4, then comes the patched word. After that nothing is aligned:
    // 0x0102 takes two bytes, 1.0f (0x3F800000) follows at once, then the 64-bit value and -2 as
    // FE FF FF FF.
    const std::vector<uint8_t> expected = {0xAA, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x02, 0x01, 0x00, 0x00, 0x80,
                                           0x3F, 1, 2, 3, 4,    5,    6,    7,    8,    0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(w.Bytes(), expected);
}

}  // namespace
}  // namespace datafile

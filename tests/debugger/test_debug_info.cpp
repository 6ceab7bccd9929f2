// The debug-information file read beside the game: damaged files are
// refused whole, and the debugger gets the file as it was read.
#include "runner/io/buffer.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"
#include "tests/debugger/link_fixture.h"


namespace {

// One chunk to build. The tag needs at least four characters, since DebugFile copies exactly four;
// the size in the chunk header is four bytes for each word.
struct ChunkSpec {
    const char* tag;
    std::vector<uint32_t> words;
};

// A FORM file of the given chunks, then a chunk that holds the texts.
std::vector<uint8_t> DebugFile(const std::vector<ChunkSpec>& chunks, const std::string& tail = {})
{
    std::vector<uint8_t> f;
    auto put = [&](uint32_t w) { PutLe32(&f, w); };
    put(datafile::kTagFORM);
    put(0);
    for (const ChunkSpec& c : chunks) {
        // datafile::Tag takes a five-character array, so the four letters go into a zeroed one
        // that supplies the terminator.
        char t[5] = {};
        std::memcpy(t, c.tag, 4);
        put(datafile::Tag(reinterpret_cast<const char(&)[5]>(t)));
        put(uint32_t(c.words.size() * 4));
        for (uint32_t w : c.words) put(w);
    }
    if (!tail.empty()) {
        put(datafile::Tag("TEXT"));
        put(uint32_t(tail.size()));
        f.insert(f.end(), tail.begin(), tail.end());
    }
    // The length was put as 0 because the total is not known until the end. It leaves out the tag
    // and the length word themselves, hence minus 8, and is patched in at offset 4.
    const uint32_t length = uint32_t(f.size() - 8);
    std::memcpy(&f[4], &length, 4);
    return f;
}

class DebugInfoTest : public ::testing::Test {
protected:
    void SetUp() override { g_DebugConsole = &console_; }
    void TearDown() override
    {
        // Debug_File points into the test's own vector, which is gone by now, so the loader is
        // made to drop it before the next test.
        Runner_LoadDebugInfo(nullptr, 0);
        g_DebugConsole = saved_;
    }
    RecordingConsole console_;
    tagIConsole* saved_ = g_DebugConsole;
};

TEST_F(DebugInfoTest, AnIntactInstanceTableIsKept)
{
    // FORM(8) + INST header(8) + count and two offsets (12) + two records (8)
    // + the texts' header (8): the names begin at 44.
    const std::vector<uint8_t> f =
        DebugFile({{"INST", {2, 28, 32, 44, 51}}}, std::string("inst_a\0inst_b\0", 14));
    // Each name is reached in two steps: the offsets 28 and 32 lead to the records, and these hold
    // 44 and 51, seven bytes apart for "inst_a" and its zero.
    ASSERT_TRUE(Runner_LoadDebugInfo(f.data(), f.size()));
    EXPECT_EQ(Debug_INSTCount, 2u);
    EXPECT_EQ(Debug_File, f.data());
    EXPECT_FALSE(console_.Saw("damaged"));
}

TEST_F(DebugInfoTest, DamagedFilesAreIgnoredWithALine)
{
    const std::string names("inst_a\0", 7);
    // Each file breaks one rule. In "name without its end" the record at 24 points to 36, where
    // "abc" starts, and the file stops at 39 with no zero byte after it.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"count past the chunk", DebugFile({{"INST", {9, 24, 28}}}, names)},
        {"record outside the file", DebugFile({{"INST", {1, 4000, 0}}}, names)},
        {"name outside the file", DebugFile({{"INST", {1, 24, 9999}}}, names)},
        {"name without its end", DebugFile({{"INST", {1, 24, 36}}}, std::string("abc", 3))},
        {"script name outside", DebugFile({{"SCPT", {1, 70000}}})},
        {"line table past the end", DebugFile({{"DBGI", {1, 20, 500}}})},
        {"not a FORM", std::vector<uint8_t>(12, 7)},
    };
    for (const auto& k : cases) {
        // A fresh console for each case, so a line printed for an earlier file cannot satisfy the
        // check.
        RecordingConsole lines;
        g_DebugConsole = &lines;
        EXPECT_FALSE(Runner_LoadDebugInfo(k.file.data(), k.file.size())) << k.what;
        EXPECT_EQ(Debug_File, nullptr) << k.what;
        EXPECT_EQ(Debug_INSTCount, 0u) << k.what;
        EXPECT_TRUE(lines.Saw("Debug information file is damaged")) << k.what;
        // The local console dies with this pass of the loop, so the global pointer goes back to
        // the fixture's.
        g_DebugConsole = &console_;
    }
}

TEST_F(DebugInfoTest, TheDebuggerGetsTheFileOrOneZeroWord)
{
    IBuffer reply(64, kBufferGrow, 1);
    // With no file loaded the packet is the marker, its own size of 12 and a single zero word.
    Debug_SendQXDebug(nullptr, &reply);
    std::vector<uint8_t> want;
    PutLe32(&want, 0xbe11c0de);
    PutLe32(&want, 12);
    PutLe32(&want, 0);
    EXPECT_EQ(std::vector<uint8_t>(reply.data, reply.data + reply.position), want);
    EXPECT_TRUE(console_.Saw("Debug_SendQXDebug: packet size 12\n"));

    // A script offset leads straight to its name: 16 for the count, 20 for the offset, 24 for the
    // text header, 32 for the name.
    const std::vector<uint8_t> f = DebugFile({{"SCPT", {1, 32}}}, std::string("scr_a\0", 6));
    ASSERT_TRUE(Runner_LoadDebugInfo(f.data(), f.size()));
    // The same buffer is used again, and the expected bytes hold the second packet alone, so the
    // sender has to start over at the front.
    Debug_SendQXDebug(nullptr, &reply);
    want.clear();
    PutLe32(&want, 0xbe11c0de);
    PutLe32(&want, uint32_t(8 + f.size()));
    want.insert(want.end(), f.begin(), f.end());
    EXPECT_EQ(std::vector<uint8_t>(reply.data, reply.data + reply.position), want);
}

}  // namespace

/*
 * Exercises the high score table through its public calls: adding, direct setting, encoding,
 * decoding, and saving to and loading from disk. File builds the expected bytes by hand, apart
 * from HighScore_Encode, so encoder and decoder are each held against a second account of the
 * layout, while Table reads the live table back through the getters for comparison. The table, its
 * changed flag and Game_Name are globals shared by the tests, so the HighScores fixture resets
 * them and points the data folder at a fresh temporary directory before each one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/io/loadsave.h"
#include "runner/run/highscore.h"
#include "runner/app/run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first whatever the host's byte order: 300 is 0x12C and becomes 2C 01 00
// 00.
void Put32(Bytes* b, uint32_t v)
{
    for (int k = 0; k < 4; ++k) b->push_back(uint8_t(v >> (8 * k)));
}
// Padding is counted from the start of the buffer, not of the name. That works because the header
// is 8 bytes and each entry ends on a multiple of four, so the buffer must be aligned on entry.
void PutEntry(Bytes* b, const std::string& name, int32_t score)
{
    Put32(b, uint32_t(name.size()));
    b->insert(b->end(), name.begin(), name.end());
    while (b->size() % 4) b->push_back(0xF0);
    Put32(b, uint32_t(score));
}
// A whole file: tag, size word (the real size unless given), the entries.
Bytes File(const std::vector<std::pair<std::string, int32_t>>& entries, int64_t sizeWord = -1)
{
    Bytes b;
    Put32(&b, 0x43534948);
    // Holds the place of the size word, which can only be filled in once the entries are appended.
    Put32(&b, 0);
    for (const auto& [name, score] : entries) PutEntry(&b, name, score);
    // A negative argument means the real size; 10000 is written as it stands, which lets a case
    // claim more bytes than exist.
    const auto size = uint32_t(sizeWord < 0 ? int64_t(b.size()) : sizeWord);
    for (int k = 0; k < 4; ++k) b[size_t(4 + k)] = uint8_t(size >> (8 * k));
    return b;
}

std::vector<std::pair<std::string, int32_t>> Table()
{
    std::vector<std::pair<std::string, int32_t>> t;
    for (int32_t i = 1; i <= kHighScoreEntries; ++i) {
        // A std::string must not be built from a null pointer, so a null name is recorded as
        // visible text instead.
        const char* name = HighScore_GetName(i);
        t.emplace_back(name ? name : "(null)", HighScore_GetValue(i));
    }
    return t;
}

class HighScores : public ::testing::Test {
protected:
    void SetUp() override
    {
        char d[] = "/tmp/hiscoreXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir_ = d;
        // The environment variable and Game_Name together decide the folder that Path spells out,
        // so both are set before a test touches a file.
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        Game_Name = "scores";
        Win32_ResetCaches();
        // Must come before the Clear, which fills the table with this name.
        HighScore_SetDefaultName("<nobody>");
        HighScore_Clear();
        // A decode of nothing clears the changed flag.
        HighScore_Decode(nullptr, 0);
    }
    void TearDown() override
    {
        HighScore_Clear();
        std::system(("rm -rf '" + dir_ + "'").c_str());
        Win32_ResetCaches();
    }
    std::string Path(const char* name) const { return dir_ + "/scores/" + name; }
    Bytes Read(const char* name) const
    {
        // A file that does not exist gives an empty result rather than an error, which the saving
        // test relies on.
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const Bytes& b) const
    {
        ASSERT_TRUE(LoadSave_WriteFile("hiscore.dat", b.data(), b.size()));
    }
    std::string dir_;
};

TEST_F(HighScores, AFiveByteNameIsPaddedWithThreeBytesAndReadsBackEqual)
{
    HighScore_Add("abcde", 300);
    std::vector<std::pair<std::string, int32_t>> entries = {{"abcde", 300}};
    for (int k = 0; k < 9; ++k) entries.emplace_back("<nobody>", 0);
    const Bytes expected = File(entries);
    // 8 bytes of header, 16 for "abcde" (4 length, 5 name, 3 padding, 4 score) and nine entries of
    // 4 + 8 + 4 = 16 make 168.
    ASSERT_EQ(expected.size(), 168u);
    // The first padding byte: 8 of header, 4 of length and 5 of name put it at offset 17.
    EXPECT_EQ(expected[17], 0xF0);
    EXPECT_EQ(HighScore_Encode(), expected);

    HighScore_Clear();
    ASSERT_TRUE(HighScore_Decode(expected.data(), expected.size()));
    EXPECT_EQ(Table(), entries);
}

TEST_F(HighScores, AddKeepsDescendingOrder)
{
    for (int32_t s : {50, 90, 70, 90}) HighScore_Add(s == 90 ? "late" : "p", s);
    const auto t = Table();
    EXPECT_EQ(t[0].second, 90);
    EXPECT_EQ(t[1], (std::pair<std::string, int32_t>{"late", 90})) << "an equal score goes below";
    EXPECT_EQ(t[2].second, 70);
    EXPECT_EQ(t[3].second, 50);
    EXPECT_EQ(t[4], (std::pair<std::string, int32_t>{"<nobody>", 0}));
    EXPECT_TRUE(HighScore_Changed());
}

TEST_F(HighScores, AScoreNotAboveTheLowestOfAFullTableChangesNothing)
{
    // Fills all ten places with 100 down to 10, so the score to beat is 10.
    for (int32_t s = 1; s <= kHighScoreEntries; ++s) HighScore_Add("p", s * 10);
    // Resets the changed flag and leaves the table as it is, so the check below sees only what the
    // two refused scores did.
    HighScore_Decode(nullptr, 0);
    const auto before = Table();
    HighScore_Add("equal", 10);
    HighScore_Add("lower", 5);
    EXPECT_EQ(Table(), before);
    EXPECT_FALSE(HighScore_Changed());
    HighScore_Add("top", 1000);
    EXPECT_EQ(Table()[0].first, "top");
    EXPECT_EQ(Table()[9].second, 20) << "the lowest dropped out";
}

TEST_F(HighScores, EntriesOutsideOneToTenAreNeitherReadNorWritten)
{
    const auto before = Table();
    for (int32_t i : {0, 11, -1, 1000000}) {
        HighScore_Set(i, "x", 5);
        EXPECT_EQ(HighScore_GetValue(i), 0);
        EXPECT_STREQ(HighScore_GetName(i), "");
    }
    EXPECT_EQ(Table(), before);
    // A null name given to Set reads back as empty text, unlike an entry decoded with length zero,
    // which reads back as null.
    HighScore_Set(10, nullptr, 7);
    EXPECT_STREQ(HighScore_GetName(10), "");
    EXPECT_EQ(HighScore_GetValue(10), 7);
}

TEST_F(HighScores, AnEntryWithANullNameReadsBackNull)
{
    std::vector<std::pair<std::string, int32_t>> entries(10, {"", 0});
    entries[0] = {"kept", 12};
    const Bytes b = File(entries);
    ASSERT_TRUE(HighScore_Decode(b.data(), b.size()));
    EXPECT_STREQ(HighScore_GetName(1), "kept");
    EXPECT_EQ(HighScore_GetName(2), nullptr);
    EXPECT_EQ(HighScore_GetValue(2), 0);
    // A null name is written as two zero words.
    EXPECT_EQ(HighScore_Encode(), b);
}

TEST_F(HighScores, DamagedFilesStopTheLoadWithoutReadingPastTheEnd)
{
    std::vector<std::pair<std::string, int32_t>> ten(10, {"n", 1});
    ten[0] = {"first", 99};
    ten[1] = {"second", 98};
    Bytes wrongTag = File(ten);
    wrongTag[0] = 'X';
    Bytes cutWithFittingSize = File(ten);
    cutWithFittingSize.resize(8 + 16 + 6);  // inside the second entry
    // Makes the size word agree with the 30 bytes left, so the load gets past the size check and
    // has to stop at the entry itself.
    for (int k = 0; k < 4; ++k) cutWithFittingSize[size_t(4 + k)] = uint8_t(cutWithFittingSize.size() >> (8 * k));
    // 257 is one more than the longest name accepted; the entry before it is still taken.
    Bytes longName = File({{"ok", 3}, {std::string(257, 'z'), 4}});
    const struct {
        const char* what;
        Bytes bytes;
        std::vector<std::string> firstTwo;  // the names after the load
    } cases[] = {
        {"wrong tag", wrongTag, {"<nobody>", "<nobody>"}},
        {"size word past the end", File(ten, 10000), {"<nobody>", "<nobody>"}},
        {"entry past the end", cutWithFittingSize, {"first", "<nobody>"}},
        {"name above 256 bytes", longName, {"ok", "<nobody>"}},
        {"shorter than the header", Bytes{0x48, 0x49}, {"<nobody>", "<nobody>"}},
    };
    for (const auto& c : cases) {
        HighScore_Clear();
        // The Add marks the table as changed and the Clear after it takes the entry out again, so
        // the load starts from default names.
        HighScore_Add("x", 1);
        HighScore_Clear();
        // An exact-size copy lets the sanitizer see any read past the file.
        std::vector<uint8_t> exact(c.bytes);
        EXPECT_FALSE(HighScore_Decode(exact.data(), exact.size())) << c.what;
        EXPECT_FALSE(HighScore_Changed()) << c.what;
        EXPECT_STREQ(HighScore_GetName(1), c.firstTwo[0].c_str()) << c.what;
        EXPECT_STREQ(HighScore_GetName(2), c.firstTwo[1].c_str()) << c.what;
    }
}

TEST_F(HighScores, TheFileIsSavedOnlyWhenChangedAndLoadedAtStart)
{
    HighScore_SaveIfChanged();
    EXPECT_TRUE(Read("hiscore.dat").empty()) << "nothing changed, nothing written";
    HighScore_Add("ace", 500);
    HighScore_SaveIfChanged();
    EXPECT_FALSE(HighScore_Changed());
    EXPECT_EQ(Read("hiscore.dat"), HighScore_Encode());

    // Empties the table in memory, so the values checked below can only have come from the file.
    HighScore_Clear();
    HighScore_LoadFile();
    EXPECT_STREQ(HighScore_GetName(1), "ace");
    EXPECT_EQ(HighScore_GetValue(1), 500);
}

TEST_F(HighScores, AFileThatCouldNotBeReadIsKeptAsideBeforeItIsReplaced)
{
    Bytes damaged = File({{"a", 1}});
    damaged[0] = 0;
    Write(damaged);
    HighScore_LoadFile();
    HighScore_Add("new", 10);
    // The save finds that the last load failed, and moves the unreadable file to the .damaged name
    // before writing the new one.
    HighScore_SaveIfChanged();
    EXPECT_EQ(Read("hiscore.dat.damaged"), damaged);
    EXPECT_EQ(Read("hiscore.dat"), HighScore_Encode());
}

}  // namespace

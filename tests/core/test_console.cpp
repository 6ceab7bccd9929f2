/*
 * Checks where console text ends up, how the growing text buffers size themselves, and how the
 * text helpers convert their input. Console output goes through a replaceable standard output sink
 * and optional files, so the console tests collect the sink's text in g_Stdout and read the files
 * back. The sink, the file names, Run_Headless and Game_MajorVersion are globals: the fixture
 * resets them after each console test, and the one helper test outside it that changes the version
 * resets it by hand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"

namespace {

std::string g_Stdout;
void Capture(const char* text, size_t n) { g_Stdout.append(text, n); }

// A file that cannot be opened reads as an empty string. The tests call this while the console
// still has the file set, so they also require that each Output reaches the file at once.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Captures standard output and gives each test fresh console files.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Stdout.clear();
        Console_StdoutSink = Capture;
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char d[] = "/tmp/consoleXXXXXX";
        dir_ = mkdtemp(d);
        debugFile_ = dir_ + "/debug.txt";
        outFile_ = dir_ + "/out.txt";
    }
    void TearDown() override
    {
        Console_StdoutSink = nullptr;
        // The consoles let go of their files before these are deleted. rmdir works only on an
        // empty directory, so it comes last; removing a file that a test did not create just fails
        // and is ignored.
        Console_SetDebugOutputFile(nullptr);
        Console_SetOutputFile(nullptr);
        Run_Headless = false;
        Game_MajorVersion = 1;
        std::remove(debugFile_.c_str());
        std::remove(outFile_.c_str());
        rmdir(dir_.c_str());
    }
    std::string dir_, debugFile_, outFile_;
};

TEST_F(ConsoleTest, EachConsoleWritesItsOwnFileAndStandardOutput)
{
    Console_SetDebugOutputFile(debugFile_.c_str());
    Console_SetOutputFile(outFile_.c_str());
    g_DebugConsole->Output("debug %d\n", 1);
    g_MainConsole->Output("main %s\n", "two");
    EXPECT_EQ(g_Stdout, "debug 1\nmain two\n");
    EXPECT_EQ(ReadFile(debugFile_), "debug 1\n");
    EXPECT_EQ(ReadFile(outFile_), "main two\n");
}

TEST_F(ConsoleTest, HeadlessWritesFilesButNotStandardOutput)
{
    Run_Headless = true;
    Console_SetOutputFile(outFile_.c_str());
    g_MainConsole->Output("quiet\n");
    EXPECT_EQ(g_Stdout, "");
    EXPECT_EQ(ReadFile(outFile_), "quiet\n");
}

TEST_F(ConsoleTest, StartupConsoleDiscardsUntilADebugOutputFileIsNamed)
{
    // With no debug output file named, this console drops the text for standard output as well as
    // for the file.
    g_StartupConsole->Output("lost\n");
    EXPECT_EQ(g_Stdout, "");
    Console_SetDebugOutputFile(debugFile_.c_str());
    g_StartupConsole->Output("Create Error Form\n");
    EXPECT_EQ(g_Stdout, "Create Error Form\n");
    EXPECT_EQ(ReadFile(debugFile_), "Create Error Form\n");
    Console_SetDebugOutputFile(nullptr);
    g_StartupConsole->Output("lost again\n");
    EXPECT_EQ(g_Stdout, "Create Error Form\n");
}

TEST_F(ConsoleTest, LongLinesAreCutAt4095Bytes)
{
    Console_SetOutputFile(outFile_.c_str());
    const std::string line(5000, 'x');
    g_MainConsole->Output("%s", line.c_str());
    // The cut applies to both destinations alike: of 5000 characters the last 905 are lost.
    EXPECT_EQ(g_Stdout, std::string(4095, 'x'));
    EXPECT_EQ(ReadFile(outFile_), std::string(4095, 'x'));
}

TEST_F(ConsoleTest, LineEndPairsBecomeOneBreakFromMajorVersionTwo)
{
    Game_MajorVersion = 2;
    // Both orders of the pair are covered, \r\n after a and \n\r after b, and each becomes a
    // single \n.
    g_MainConsole->Output("a\r\nb\n\rc");
    EXPECT_EQ(g_Stdout, "a\nb\nc");
    g_Stdout.clear();
    Game_MajorVersion = 1;
    g_MainConsole->Output("a\r\nb");
    EXPECT_EQ(g_Stdout, "a\r\nb") << "older games write the text as it is";
}

TEST_F(ConsoleTest, NullFormatWritesNothing)
{
    g_MainConsole->Output(nullptr);
    EXPECT_EQ(g_Stdout, "");
}

TEST(ErrStreamConsole, CollectsTextAndGrowsByAddedLengthPlus1024)
{
    TErrStreamConsole c;
    EXPECT_EQ(c.Capacity(), 102400);
    const std::string chunk(10000, 'e');
    // Ten chunks make 100000 bytes, below 102400. The eleventh brings the text to 110000 and
    // forces growth to 102400 + 10000 + 1024 = 113424.
    for (int i = 0; i < 10; ++i) c.Output("%s", chunk.c_str());
    EXPECT_EQ(c.Capacity(), 102400) << "100000 bytes still fit";
    c.Output("%s", chunk.c_str());
    EXPECT_EQ(c.Capacity(), 102400 + 10000 + 1024);
    EXPECT_EQ(c.Length(), 110000u);
    EXPECT_EQ(std::string(c.Text()), std::string(110000, 'e'));
}

TEST(StringBuilderTest, GrowsToThreeHalvesAndAppends)
{
    MemoryManager_Init();
    StringBuilder b{};
    StringBuilder_AppendCString(&b, "0123456789");
    // Ten characters and the terminator take 11 bytes, and 11 * 3 / 2 is 16 in whole numbers.
    EXPECT_EQ(b.capacity, 16);
    EXPECT_EQ(b.length, 10);
    StringBuilder_AppendInt(&b, -42);
    StringBuilder_AppendCString(&b, nullptr);
    EXPECT_STREQ(b.data, "0123456789-42");
    const std::string big(300, 'y');
    // Adds 1 + 300 + 1 + 1 = 303 characters to the 13 already there, more than the builder's first
    // block can hold, so formatting has to grow it.
    StringBuilder_Printf(&b, "[%s]%d", big.c_str(), 7);
    EXPECT_EQ(std::string(b.data), "0123456789-42[" + big + "]7");
    EXPECT_EQ(b.length, int(std::string(b.data).size()));
    StringBuilder_Free(&b);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0);
}

TEST(TextHelpers, HashBecomesLineBreakUnlessEscaped)
{
    struct Case {
        const char* in;
        const char* out;
        // Expected return value, counted in characters of the result and not in bytes: \xc3\xa9 is
        // one UTF-8 character, so with the break the count is 2.
        int chars;
    };
    const Case cases[] = {
        {"a#b", "a\rb", 3},
        {"a\\#b", "a#b", 3},
        {"##", "\r\r", 2},
        {"\xc3\xa9#", "\xc3\xa9\r", 2},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(Text_HashToNewline(s.data()), c.chars) << c.in;
        // The text is rewritten in place and may get shorter, while the std::string keeps its old
        // size. Comparing as C strings stops at the new terminator.
        EXPECT_STREQ(s.c_str(), c.out) << c.in;
    }
    Game_MajorVersion = 2;
    std::string s = "a#\xc3\xa9";
    // The count is still returned when nothing is replaced: a, # and the two-byte character make
    // 3.
    EXPECT_EQ(Text_HashToNewline(s.data()), 3);
    EXPECT_EQ(s, "a#\xc3\xa9") << "newer games keep the hash";
    Game_MajorVersion = 1;
}

TEST(TextHelpers, BoundedLengthAndDuplicates)
{
    // The length ends at the first zero byte or at the bound, whichever comes first, so the second
    // text gives 4 without its terminator being reached.
    EXPECT_EQ(Buffer_BoundedStrLen("abc\0def", 7), 3u);
    EXPECT_EQ(Buffer_BoundedStrLen("abcdef", 4), 4u);
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    char* d = String_Duplicate("copy");
    EXPECT_STREQ(d, "copy");
    MEM_FREE(d);
    const char16_t wide[] = {u'A', char16_t(0x0142), u'z', 0};
    char* n = Text_WideToNarrow(wide);
    // 0x0142 does not fit in a byte and keeps its low half, 0x42. The z ends the hex escape
    // because it is not a hex digit.
    EXPECT_STREQ(n, "A\x42z");
    MEM_FREE(n);
}

TEST(TextHelpers, StackTraceHasOneLinePerFrame)
{
    char* t = Debug_CaptureStackTrace();
    // Must hold before the copy below, since a std::string cannot be built from null. Addresses
    // differ between runs, so just the shape of the lines is checked.
    ASSERT_NE(t, nullptr);
    std::string s = t;
    EXPECT_NE(s.find("0: "), std::string::npos);
    EXPECT_NE(s.find(" - 0x"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 2), "\r\n");
    MEM_FREE(t);
}

}  // namespace

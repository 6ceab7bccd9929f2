/*
 * Drives the profiler through whole frames on a clock the tests advance themselves, then checks
 * its marker tree, its frame records, the debugger reply and the text dump. Frames run from
 * Profiler_FrameBegin to Profiler_FrameEnd, and Begin/End brackets inside them build a tree in
 * which a marker is reused for the same key under the same parent. The dump merges those markers
 * by key, while the debugger reply sends them one by one. Profiler, clock, built-in table and
 * console are global, so the fixture sets them up and puts them back around each test.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/debug/profiler.h"
#include "runner/io/loadsave.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "tests/support/console_capture.h"


namespace {

// Every read of the clock costs `cost` microseconds; work advances it by hand.
struct SteppingClock {
    static inline int64_t now = 5000000;
    static inline int64_t cost = 0;
    static int64_t Now()
    {
        // Returns the time before the cost is added, so a read's cost shows up only in the next
        // one.
        const int64_t t = now;
        now += cost;
        return t;
    }
    static void Sleep(int64_t ms) { now += ms * 1000; }
    static void Pump() {}
};

// Gives the built-in table an entry to name; the tests bracket its index and never call it.
void NoOp(Value*, CInstance*, CInstance*, int32_t, Value*) {}

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const ClockHooks hooks = {SteppingClock::Now, SteppingClock::Sleep, SteppingClock::Pump};
        // The clock's members are static and outlive a test, so a cost left over from an earlier
        // one is cleared here. The time itself simply runs on.
        SteppingClock::cost = 0;
        // The hooks go in before Clock_Init, and TearDown keeps the same order, so the clock is
        // initialised on the source it will use.
        Clock_SetHooks(&hooks);
        Clock_Init();
        saved_ = g_DebugConsole;
        g_DebugConsole = &console_;
        savedLayered_ = Run_LayeredRooms;
        Run_LayeredRooms = false;
        // Emptying the table first gives probe_builtin index 0, the name the tests pass to
        // Profiler_Begin.
        Builtin_FreeAll();
        Builtin_Register("probe_builtin", NoOp, 0, 0);
        char dir[] = "/tmp/profilerXXXXXX";
        // mkdtemp rewrites the X's in dir, which is why dir is a writable array and not a string
        // literal.
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
    }
    void TearDown() override
    {
        // The profiler goes first, while the test's clock, console and folder are still in place.
        Profiler_Shutdown();
        Builtin_FreeAll();
        Run_LayeredRooms = savedLayered_;
        g_DebugConsole = saved_;
        Clock_SetHooks(nullptr);
        Clock_Init();
        std::filesystem::remove_all(folder_);
    }
    static void Work(int64_t us) { SteppingClock::now += us; }
    // A bracket around work.
    static void Bracket(uint32_t kind, uint32_t name, int64_t us)
    {
        Profiler_Begin(kind, name);
        Work(us);
        Profiler_End();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Reads the i-th 32-bit word, low byte first; i counts words, so word 3 starts at byte 12.
    static uint32_t Word(const std::vector<uint8_t>& b, size_t i)
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= uint32_t(b[i * 4 + size_t(k)]) << (8 * k);
        return v;
    }
    // Copies the bits unchanged, since the reply carries floats in word slots.
    static float Float(const std::vector<uint8_t>& b, size_t i)
    {
        const uint32_t w = Word(b, i);
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }

    CapturedConsole console_;
    tagIConsole* saved_ = nullptr;
    bool savedLayered_ = false;
    std::string folder_;
};

TEST_F(ProfilerTest, OneMarkerPerParentAndMergedDumpRows)
{
    const std::string path = folder_ + "/sub/profile.txt";
    std::filesystem::create_directories(folder_ + "/sub");
    // A path is given, so measuring starts at the next FrameBegin without Profiler_SetEnabled. The
    // period of 0 means no dump during play.
    Profiler_Init(path.c_str(), 0);
    EXPECT_STREQ(Profiler_DumpPath(), path.c_str()) << "a path with a folder is kept";
    Profiler_FrameBegin();
    ASSERT_EQ(Profiler_Active, 1);
    // Each script costs 1000 + 1000 + 500 = 2500 us. The same built-in under two parents must give
    // two markers.
    for (uint32_t script : {3u, 4u}) {
        Profiler_Begin(kProfileCode, script);
        Bracket(kProfileBuiltin, 0, 1000);
        Bracket(kProfileBuiltin, 0, 1000);
        Work(500);
        Profiler_End();
    }
    Bracket(kProfileSection, kSectionDrawRoom, 6000);
    // No built-in has index 99, so its dump row falls back to "<?>".
    Bracket(kProfileBuiltin, 99, 250);
    Profiler_FrameEnd();

    // root, script 3, builtin under 3, script 4, builtin under 4, section, unknown builtin
    ASSERT_EQ(Profiler_MarkerCount(), 7);
    const ProfilerMarker* root = Profiler_Marker(0);
    // Markers are numbered in the order first entered, and links are indices with -1 for none. The
    // root's children form the chain 1, 3, 5, 6, while 2 and 4 hang under the scripts.
    EXPECT_EQ(root->firstChild, 1);
    // A key packs the kind above bit 28 and the name in the bits below.
    EXPECT_EQ(Profiler_Marker(1)->key, (kProfileCode << 28) | 3);
    EXPECT_EQ(Profiler_Marker(1)->firstChild, 2);
    EXPECT_EQ(Profiler_Marker(1)->nextSibling, 3);
    EXPECT_EQ(Profiler_Marker(2)->calls, 2u);
    // Two brackets under one parent share a marker: its calls and times add up.
    EXPECT_EQ(Profiler_Marker(2)->time, 2000u);
    EXPECT_EQ(Profiler_Marker(3)->firstChild, 4);
    EXPECT_EQ(Profiler_Marker(3)->nextSibling, 5);
    EXPECT_EQ(Profiler_Marker(3)->time, 2500u);
    EXPECT_EQ(Profiler_Marker(4)->key, Profiler_Marker(2)->key);
    EXPECT_EQ(Profiler_Marker(5)->nextSibling, 6);
    EXPECT_EQ(Profiler_Marker(6)->nextSibling, -1);

    Run_GameFile = "/games/sample.win";
    // Rows are ordered by time, largest first. The built-in's two markers merge into 4 calls and
    // 4.000 ms, while the two scripts stay apart because their keys differ even though both print
    // "<?>". The frame is 2 * 2500 + 6000 + 250 = 11250 us, shown as 11 and as 11.25. Step time is
    // 0.00 because no step was bracketed.
    Profiler_Dump();
    EXPECT_EQ(console_.text, "Dumping profile data to " + path + "\n");
    // No temporary file may remain beside the finished dump.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const std::string expected =
        "/games/sample.win (Linux)\n"
        "\n"
        "Frame Count:                   1\n"
        "Frame total ms:                11\n"
        "Average frame time(ms):        11.25\n"
        "Average step time(ms):         0.00\n"
        "\n"
        "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"
        "[DrawRoom]                                         6.000        6.000        1.000\n"
        "probe_builtin                                      4.000        1.000        4.000\n"
        "<?>                                                2.500        2.500        1.000\n"
        "<?>                                                2.500        2.500        1.000\n"
        "<?>                                                0.250        0.250        1.000\n";
    EXPECT_EQ(Read(path), expected);
}

// Each bracket's clock reads are the profiler's own cost: later timestamps
// leave them out, so an outer bracket does not pay for the inner one's start.
TEST_F(ProfilerTest, OverheadIsSubtracted)
{
    Profiler_Init(nullptr, 0);
    // With a null path Init does not turn measuring on, so it has to be enabled by hand.
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    // Set after FrameBegin and cleared before the checks. There is no Work in between, so all the
    // time seen is the cost of reading the clock.
    SteppingClock::cost = 10;
    Profiler_Begin(kProfileCode, 1);
    Profiler_Begin(kProfileBuiltin, 0);
    Profiler_End();
    Profiler_End();
    SteppingClock::cost = 0;
    EXPECT_EQ(Profiler_Marker(1)->time, 30u) << "40 without the inner start's 10";
    EXPECT_EQ(Profiler_Marker(2)->time, 10u);
}

TEST_F(ProfilerTest, FrameRecordWords)
{
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    // A frame with only the root: three words, no marker records.
    Profiler_FrameBegin();
    Work(700);
    Profiler_FrameEnd();
    // Frame time, step time and marker count. With the root alone no marker records follow.
    const std::vector<uint32_t> bare = {700, 0, 1};
    EXPECT_EQ(Profiler_FrameRecords(), bare);

    Profiler_FrameBegin();
    // The step covers 300 + 100 = 400 us and the frame 450, because the last 50 come after
    // StepEnd.
    Profiler_StepBegin();
    Bracket(kProfileBuiltin, 0, 300);
    Work(100);
    Profiler_StepEnd();
    Work(50);
    Profiler_FrameEnd();
    // root, the step section, the builtin under it
    const std::vector<uint32_t> words = {
        700, 0, 1,
        450, 400, 3,
        0, 0, (0xFFFFu << 16) | 1,
        600000 + kSectionDoAStep, 400, (0xFFFFu << 16) | 2,
        0, 300, (0xFFFFu << 16) | 0xFFFF,
    };
    // Records accumulate, so the first frame's three words still lead. Each marker adds its name,
    // its time in this frame and its links, with the next sibling in the high half, the first
    // child in the low half and 0xFFFF for none. Sections are named from 600000 up.
    EXPECT_EQ(Profiler_FrameRecords(), words);
    EXPECT_EQ(Profiler_Marker(1)->frameTime, 0u) << "cleared once recorded";
}

TEST_F(ProfilerTest, UpdateBlockAnswersZeroBeforeAFrame)
{
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    std::vector<uint8_t> reply;
    // With no finished frame the answer is a single zero word.
    Profiler_WriteToDebugger(&reply);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(Word(reply, 0), 0u);

    Work(100);  // a frame start at the clock's zero would read as none
    Profiler_FrameBegin();
    Bracket(kProfileBuiltin, 0, 2000);
    // In the middle of a frame: the single 0 again, nothing reset.
    reply.clear();
    Profiler_WriteToDebugger(&reply);
    EXPECT_EQ(reply.size(), 4u);
    Profiler_FrameEnd();
    // Idle time between frames: it counts in the start-to-start figure but not in the frames' own
    // time.
    Work(1000);
    Profiler_FrameBegin();
    Work(500);
    Profiler_FrameEnd();

    reply.clear();
    Profiler_WriteToDebugger(&reply);
    // Word 0 counts frames, and words 1 to 3 are frame, step and start-to-start times in ms.
    ASSERT_EQ(Word(reply, 0), 2u);
    EXPECT_EQ(Float(reply, 1), 2.5f);  // 2 + 0.5 frames' ms
    EXPECT_EQ(Float(reply, 2), 0.0f);
    EXPECT_EQ(Float(reply, 3), 3.0f);  // 2 + 1 between the two starts
    // Two markers of five words each: key, calls, time and two links. The root fills words 5 to 9
    // and the built-in 10 to 14.
    ASSERT_EQ(Word(reply, 4), 2u);
    EXPECT_EQ(Word(reply, 5), 0u);
    EXPECT_EQ(Word(reply, 10), 0u);   // the builtin: kind 0, name 0
    EXPECT_EQ(Word(reply, 11), 1u);   // calls
    EXPECT_EQ(Word(reply, 12), 2000u);
    EXPECT_EQ(Word(reply, 13), 0xFFFFFFFFu);
    EXPECT_EQ(Word(reply, 14), 0xFFFFFFFFu);
    EXPECT_EQ(Word(reply, 15), 1u) << "frame records follow";
    EXPECT_EQ(reply.size() % 4, 0u);
    // The read resets: a second read is the single 0.
    EXPECT_EQ(Profiler_MarkerCount(), 1);
    reply.clear();
    Profiler_WriteToDebugger(&reply);
    EXPECT_EQ(reply.size(), 4u);
}

TEST_F(ProfilerTest, NeverMeasuresUninitialisedPausedOrDisabled)
{
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    EXPECT_EQ(Profiler_Active, 0) << "never initialised";

    Profiler_Init(nullptr, 0);
    Profiler_FrameBegin();
    EXPECT_EQ(Profiler_Active, 0) << "initialised but not enabled";
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    EXPECT_EQ(Profiler_Active, 1);
    {
        // The section is still open when the pause clears Profiler_Active, so its closing runs
        // while the profiler is inactive.
        ProfileSectionScope section(kSectionHandleStep);
        Profiler_SetPaused(true);
        EXPECT_EQ(Profiler_Active, 0);
    }
    Profiler_FrameEnd();
    // A new frame does not lift the pause.
    Profiler_FrameBegin();
    EXPECT_EQ(Profiler_Active, 0);
    Profiler_SetPaused(false);
    Profiler_FrameBegin();
    EXPECT_EQ(Profiler_Active, 1);
    // Disabling takes effect at once, in the middle of a frame.
    Profiler_SetEnabled(false);
    EXPECT_EQ(Profiler_Active, 0);
}

TEST_F(ProfilerTest, BareDumpNameGoesToTheSaveAreaEveryPeriodAndAtExit)
{
    setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    Game_Name = "profilegame";
    // The save prefix is dropped so that the path is worked out again from the variables just set.
    // The same call at the end keeps this folder from reaching later tests.
    Win32_ForgetSavePrefix();
    const std::string where = LoadSave_ResolveWritePath("timings.txt");
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    ASSERT_EQ(where.rfind(folder_, 0), 0u) << where;
    std::filesystem::create_directories(std::filesystem::path(where).parent_path());

    Profiler_Init("timings.txt", 5);
    EXPECT_EQ(Profiler_DumpPath(), where);
    // One frame of exactly one second, which makes the period countable in frames.
    auto frame = [] {
        Profiler_FrameBegin();
        Work(1000000);
        Profiler_FrameEnd();
    };
    frame();  // the first frame end starts the period
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(std::filesystem::exists(where)) << "five seconds are not more than five";
    // Frame ends fall at seconds 1 to 7 and the period starts at 1. The sixth end is exactly 5 s
    // later, so this seventh one is the first past the limit.
    frame();
    ASSERT_TRUE(std::filesystem::exists(where));
    EXPECT_NE(Read(where).find("Frame Count:                   7\n"), std::string::npos) << Read(where);
    EXPECT_EQ(console_.text, "Dumping profile data to " + where + "\n");
    frame();
    Profiler_DumpAtExit();
    // A dump does not reset the totals: the count goes on from 7 to 8.
    EXPECT_NE(Read(where).find("Frame Count:                   8\n"), std::string::npos) << Read(where);
    Win32_ForgetSavePrefix();
}

TEST_F(ProfilerTest, NoPeriodDumpsOnlyAtExitAndAFailedOpenIsSaid)
{
    // The folder is left uncreated so that opening the file fails.
    const std::string path = folder_ + "/missing/profile.txt";
    Profiler_Init(path.c_str(), 0);
    // Thirty seconds of frames, which a period of 0 must pass over in silence.
    for (int i = 0; i < 3; ++i) {
        Profiler_FrameBegin();
        Work(10000000);
        Profiler_FrameEnd();
    }
    EXPECT_EQ(console_.text, "");
    Profiler_DumpAtExit();
    EXPECT_EQ(console_.text, "Dumping profile data to " + path + "\n...FAILED to open file\n");
}

// Code units are bracketed by their code index and dumped by their names.
TEST_F(ProfilerTest, CodeUnitsBracketedUnderTheirNames)
{
    // Compiled body that costs 700 us; a lambda without captures converts to the plain function
    // pointer the table needs.
    static void (*const body)(CInstance*, CInstance*) = [](CInstance*, CInstance*) { SteppingClock::now += 700; };
    static const CodeEntry entries[] = {{"gml_Object_a_Step_0", nullptr}, {"gml_Object_b_Step_0", nullptr},
                                        {"gml_Script_spread", body}};
    CodeTable table{};
    table.codeEntryCount = 3;
    table.codeEntries = entries;
    CodeTable* savedTable = g_CodeTable;
    const bool savedCompiled = Code_IsCompiled;
    g_CodeTable = &table;
    Code_IsCompiled = true;
    // The two units get indices 0 and 1, and the second refers to table entry 2. Index and entry
    // differ on purpose, so the key check below shows which one is used.
    Code_Add(-1, 0);
    Code_Add(2, 0);

    const std::string path = folder_ + "/units.txt";
    Profiler_Init(path.c_str(), 0);
    Profiler_FrameBegin();
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, Code_GetByIndex(1), nullptr, 0));
    Profiler_FrameEnd();
    ASSERT_EQ(Profiler_MarkerCount(), 2);
    // The key holds entry 2, not the unit's own index 1.
    EXPECT_EQ(Profiler_Marker(1)->key, (kProfileCode << 28) | 2u);
    EXPECT_EQ(Profiler_Marker(1)->time, 700u);
    Profiler_Dump();
    EXPECT_NE(Read(path).find("\ngml_Script_spread                                  0.700        0.700        1.000\n"),
              std::string::npos)
        << Read(path);

    // The units go before the table pointer is restored, as they were made against this local
    // table.
    Code_FreeTable();
    g_CodeTable = savedTable;
    Code_IsCompiled = savedCompiled;
}

}  // namespace

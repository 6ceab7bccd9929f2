/*
 * Checks how one process moves from game to game and how it ends. The loop tests run WinMain for
 * real and steer it from a frame hook, which queues the next game or asks for the end and records
 * what it finds in file-level variables for the test to compare afterwards. The run state belongs
 * to the whole process, so these tests reset it first and put the hook and Steam mode back when
 * done. The others cover the game's folder, files whose names hold folders, and the exit codes of
 * separate processes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/fs.h"
#include "runner/library/constants.h"
#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/run/room.h"
#include "runner/app/run.h"
#include "tests/run/restart_state.h"

namespace {

TEST(RestartArguments, NextIterationCommandLines)
{
    struct Case {
        const char* next;
        const char* nextExit;
        const char* exitGame;
        CommandLine expected;  // empty: the loop ends
        // The expected Run_GameChangeMark: 1 when a next game was asked for, 0 when the loop falls
        // back to the exit game.
        uint8_t mark;
    };
    const Case cases[] = {
        {"", "", "", {}, 0},
        {"", "", "back.dat", {"prog", "-game", "back.dat"}, 0},
        {"next.dat", "", "", {"prog", "-game", "next.dat"}, 1},
        {"next.dat", "back.dat", "", {"prog", "-game", "next.dat", "-exit", "back.dat"}, 1},
        // A path that looks like options stays one argument.
        {"x\" -headless \"y", "", "", {"prog", "-game", "x\" -headless \"y"}, 1},
    };
    for (const Case& c : cases) {
        // Run_BuildRestartArguments uses up the globals it reads and sets others, so each row
        // starts from a reset state.
        ResetRunState();
        Run_CommandLine = {"prog", "-game", "current.dat"};
        Run_NextGame = c.next;
        Run_NextGameExit = c.nextExit;
        Run_ExitGame = c.exitGame;
        Run_BuildRestartArguments();
        if (c.expected.empty()) {
            EXPECT_EQ(Run_RestartRequested, 0);
            EXPECT_EQ(Run_CommandLine, (CommandLine{"prog", "-game", "current.dat"}));
        } else {
            EXPECT_EQ(Run_RestartRequested, 1);
            EXPECT_EQ(Run_CommandLine, c.expected);
            EXPECT_EQ(Run_GameChangeMark, c.mark);
            EXPECT_EQ(Run_SteamMode, 1) << "a restart into another game runs in Steam mode";
            EXPECT_TRUE(Run_NextGame.empty());
            // Checks that the exit game is used up once it has been taken; rows that name a next
            // game pass here whatever it holds.
            EXPECT_TRUE(Run_ExitGame.empty() || c.next[0]);
        }
    }
    ResetRunState();
}

// Plays three games in one process: the first asks to change to the second
// with the first as its return game, the second ends, the first runs again.
std::vector<CommandLine> g_SeenLines;
// The frame hook takes no arguments, so the test leaves the two paths here before it calls
// WinMain.
std::string g_First, g_Second;
// This and the neighbouring lists get one entry per game, so the same index in each speaks of the
// same game.
std::vector<uint8_t> g_SeenFirstRun;
std::vector<int32_t> g_SeenConstantCounts;
std::vector<bool> g_SeenCallingConventions;
int g_FrameInIteration = 0;

// Acts once per game, in the first frame counted for it: records what the game started with, then
// decides how it ends. The first game queues the second with itself as the return game; later ones
// ask to end.
void ScriptedGames()
{
    // The old value is tested, so the call that finds 0 goes on and later ones return until the
    // counter is reset.
    if (g_FrameInIteration++ > 0) return;
    g_SeenLines.push_back(Run_CommandLine);
    g_SeenFirstRun.push_back(Run_FirstRun);
    g_SeenConstantCounts.push_back(Constant_Count());
    g_SeenCallingConventions.push_back(Constant_Find("dll_cdecl") != nullptr);
    if (g_SeenLines.size() == 1) {
        Run_NextGame = g_Second;
        Run_NextGameExit = g_First;
    } else {
        Run_PendingRoom = kPendingEndGame;
    }
}

TEST(RestartLoop, GameChangeRunsNextGameThenTheReturnGameThenExits)
{
    // Two games: copies of the fixture under their own names.
    char d[] = "/tmp/restartXXXXXX";
    const std::string dir = mkdtemp(d);
    const std::string first = dir + "/first.dat", second = dir + "/second.dat";
    for (const std::string& to : {first, second}) {
        std::ifstream in(RUN_FIXTURE, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
    }
    ResetRunState();
    g_SeenLines.clear();
    g_SeenFirstRun.clear();
    g_SeenConstantCounts.clear();
    g_SeenCallingConventions.clear();
    Run_FrameStepHook = [] {
        if (Run_PendingRoom == kPendingNone && Run_NextGame.empty()) ScriptedGames();
    };
    // Each iteration begins a fresh count through the loop's own start.
    struct Reset {
        // Takes a command line that differs from the last recorded one as the sign of a new game
        // and resets the counter. This works because neighbouring games here have different lines;
        // two equal lines in a row would count as one game, and the second would not be told to
        // end.
        static void Frame()
        {
            static const CommandLine* last = nullptr;
            if (last != &Run_CommandLine || g_SeenLines.empty() || g_SeenLines.back() != Run_CommandLine)
                g_FrameInIteration = 0;
            last = &Run_CommandLine;
            ScriptedGames();
        }
    };
    Run_FrameStepHook = Reset::Frame;
    // Set by hand because a finished run leaves it at 0, and an earlier test may have run one in
    // this process.
    Run_FirstRun = 1;
    g_First = first;
    g_Second = second;
    const int rc = WinMain({"prog", "-game", first, "-sleepmargin", "1"});
    Run_FrameStepHook = nullptr;
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(g_SeenLines.size(), 3u);
    EXPECT_EQ(g_SeenLines[0], (CommandLine{"prog", "-game", first, "-sleepmargin", "1"}));
    // The line is built anew from the program, the game and its return game, so -sleepmargin is
    // not carried over.
    EXPECT_EQ(g_SeenLines[1], (CommandLine{"prog", "-game", second, "-exit", first}));
    // No -exit this time: the return game has been used up, so the loop ends after it.
    EXPECT_EQ(g_SeenLines[2], (CommandLine{"prog", "-game", first}));
    EXPECT_EQ(g_SeenFirstRun, (std::vector<uint8_t>{1, 0, 0}));
    // The constant table is built at each start and emptied at each end;
    // after the first game change the runner is in Steam mode, which leaves
    // out the two calling conventions.
    ASSERT_EQ(g_SeenConstantCounts.size(), 3u);
    EXPECT_GT(g_SeenConstantCounts[0], 500);
    EXPECT_EQ(g_SeenConstantCounts[1], g_SeenConstantCounts[0] - 2);
    EXPECT_EQ(g_SeenConstantCounts[2], g_SeenConstantCounts[1]);
    EXPECT_EQ(g_SeenCallingConventions, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Constant_Count(), 0);
    // The game change switched this on and it outlasts the loop, so it is put back for later
    // tests.
    Run_SteamMode = 0;
    EXPECT_EQ(Run_FirstRun, 0);
    EXPECT_EQ(Run_Running, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// What the first game grew, the next game of the same process finds empty
// but still grown: the process-wide tables are emptied, not built again.
struct StaticsSeen {
    // The first fields are filled during the first game and the "After" ones, with count, during
    // the next. Count starts at -1, so a look that did not take place cannot pass for an empty
    // table.
    bool grown = false, checked = false;
    int32_t capacity = 0, count = -1, mapCount = -1;
    CInstance** items = nullptr;
    const void* buckets = nullptr;
    int32_t capacityAfter = 0;
    CInstance** itemsAfter = nullptr;
    const void* bucketsAfter = nullptr;
};
StaticsSeen g_Statics;

// In the first game, grows a process-wide array past 100 entries and notes its storage and the
// map's; in the next game, notes both again for comparison. The two flags keep later frames of the
// same game from repeating either step.
void GrowThenLook()
{
    StaticsSeen& s = g_Statics;
    if (Run_FirstRun && !s.grown) {
        for (int k = 0; k < 100; ++k) InstancePtrArray_Append(&PendingDepthSorts, nullptr);
        // Emptied before the notes are taken, so the hundred null entries do not stay in the
        // running game.
        InstancePtrArray_Clear(&PendingDepthSorts);
        s.capacity = PendingDepthSorts.capacity;
        s.items = PendingDepthSorts.items;
        s.buckets = g_InstanceMap.buckets;
        s.grown = true;
        // The game changes to itself. One file is enough, as Run_FirstRun tells the two rounds
        // apart.
        Run_NextGame = g_First;
    } else if (!Run_FirstRun && !s.checked) {
        s.capacityAfter = PendingDepthSorts.capacity;
        s.itemsAfter = PendingDepthSorts.items;
        s.count = PendingDepthSorts.count;
        s.bucketsAfter = g_InstanceMap.buckets;
        s.checked = true;
        Run_PendingRoom = kPendingEndGame;
    }
}

TEST(RestartLoop, TheNextGameFindsTheProcessWideTablesEmptiedNotRebuilt)
{
    char d[] = "/tmp/restartXXXXXX";
    const std::string dir = mkdtemp(d);
    g_First = dir + "/first.dat";
    {
        std::ifstream in(RUN_FIXTURE, std::ios::binary);
        std::ofstream out(g_First, std::ios::binary);
        out << in.rdbuf();
    }
    ResetRunState();
    g_Statics = {};
    Run_FrameStepHook = GrowThenLook;
    Run_FirstRun = 1;
    const int rc = WinMain({"prog", "-game", g_First, "-sleepmargin", "1"});
    Run_FrameStepHook = nullptr;
    Run_SteamMode = 0;
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(g_Statics.checked);
    EXPECT_GE(g_Statics.capacity, 100);
    EXPECT_EQ(g_Statics.capacityAfter, g_Statics.capacity);
    EXPECT_EQ(g_Statics.itemsAfter, g_Statics.items);
    EXPECT_EQ(g_Statics.count, 0);
    // Without this, two null pointers would compare equal below and the check would prove nothing.
    ASSERT_NE(g_Statics.buckets, nullptr);
    EXPECT_EQ(g_Statics.bucketsAfter, g_Statics.buckets);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(GameDirectory, FolderOfTheGameFile)
{
    struct Case {
        const char* file;
        const char* folder;
    };
    // The folder is cut at the last slash of either kind and ends in a forward slash, while
    // earlier backslashes stay as they are. A bare file name gives the current folder.
    const Case cases[] = {{"/games/shmup/game.dat", "/games/shmup/"}, {"C:\\games\\x.dat", "C:\\games/"},
                          {"game.dat", "./"}};
    for (const Case& c : cases) {
        Run_GameFile = c.file;
        // Done for each row, so that an answer kept from the previous file cannot be returned for
        // this one.
        Win32_ResetCaches();
        EXPECT_EQ(Win32_GetGameDirectory(), c.folder) << c.file;
    }
    Run_GameFile.clear();
    Win32_ResetCaches();
}

// Gives each test an empty folder of its own and removes it with all its contents afterwards.
class UnfoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char d[] = "/tmp/unfoldXXXXXX";
        dir_ = mkdtemp(d);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    // The stream is a temporary, so the file is written and closed when the statement ends.
    // Folders in the name must exist already.
    void Make(const std::string& name, const std::string& text = "x")
    {
        std::ofstream(dir_ + "/" + name) << text;
    }
    bool Exists(const std::string& rel) { return access((dir_ + "/" + rel).c_str(), F_OK) == 0; }
    std::string dir_;
};

TEST_F(UnfoldTest, AtSignsBecomeFolders)
{
    Make("A@B@C", "payload");
    // The last part becomes the file and the parts before it folders. The file is moved, not
    // copied, so the old name must be gone.
    EXPECT_TRUE(Win32_UnfoldAtSignName(dir_, "A@B@C"));
    EXPECT_TRUE(Exists("A/B/C"));
    EXPECT_FALSE(Exists("A@B@C"));
    std::ifstream in(dir_ + "/A/B/C");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "payload");
}

TEST_F(UnfoldTest, NamesThatCouldLeaveTheFolderOrOverwriteStay)
{
    // Refused for a ".." part, for an empty part (an at sign in front, at the end or doubled), or
    // for having no at sign at all.
    for (const char* name : {"x@..@y", "..@z", "@lead", "trail@", "a@@b", "plain"}) {
        Make(name);
        EXPECT_FALSE(Win32_UnfoldAtSignName(dir_, name)) << name;
        EXPECT_TRUE(Exists(name)) << name;
    }
    ASSERT_EQ(mkdir((dir_ + "/D").c_str(), 0755), 0);
    Make("D/E", "old");
    Make("D@E", "new");
    EXPECT_FALSE(Win32_UnfoldAtSignName(dir_, "D@E"));
    std::ifstream in(dir_ + "/D/E");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "old") << "an existing file is never overwritten";
    EXPECT_TRUE(Exists("D@E"));
}

TEST_F(UnfoldTest, NoFolderOnTheWayMayBeALink)
{
    char o[] = "/tmp/outsideXXXXXX";
    const std::string outside = mkdtemp(o);
    ASSERT_EQ(symlink(outside.c_str(), (dir_ + "/out").c_str()), 0);
    ASSERT_EQ(mkdir((dir_ + "/A").c_str(), 0755), 0);
    ASSERT_EQ(symlink(outside.c_str(), (dir_ + "/A/in").c_str()), 0);
    // The link is met as the first folder, then one level down, and last with a new folder still
    // to be made behind it.
    for (const char* name : {"out@x", "A@in@y", "out@new@z"}) {
        Make(name);
        EXPECT_FALSE(Win32_UnfoldAtSignName(dir_, name)) << name;
        EXPECT_TRUE(Exists(name)) << name;
    }
    // A refusal alone is not enough: a folder such as "new" could have been made through the link
    // before the call gave up.
    for (const char* through : {"/x", "/y", "/new"})
        EXPECT_NE(access((outside + through).c_str(), F_OK), 0) << through << " was made through a link";
    // This folder lies outside dir_, so TearDown does not remove it.
    std::system(("rm -rf '" + outside + "'").c_str());
}

// The demo is built in demo/ beside the test programs.
int RunProgram(const std::string& args)
{
    std::string exe = Platform_ExePath();
    std::string bin = exe.substr(0, exe.rfind('/'));
    const int status = std::system((bin + "/demo/shmup " + args + " >/dev/null 2>&1").c_str());
    // Exit codes run from 0 to 255, so -1000 cannot be taken for one. It stands for a shell that
    // did not end normally or could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

TEST(ProcessExit, HeadlessRunEndsWithZero) { EXPECT_EQ(RunProgram("-headless"), 0); }

// The game's header turns the debugger off, so no profiler starts and no
// dump is written, not even at exit.
TEST(ProcessExit, GameWithTheDebuggerOffWritesNoProfile)
{
    char d[] = "/tmp/profiledumpXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    const std::string file = std::string(d) + "/profile.txt";
    EXPECT_EQ(RunProgram("-headless -profiledump " + file + " 1"), 0);
    // The folder is new, so a file found here could only come from this run.
    EXPECT_NE(access(file.c_str(), F_OK), 0);
    std::system(("rm -rf '" + std::string(d) + "'").c_str());
}

}  // namespace

namespace {
TEST(ProcessExit, HeadlessCrashReportsAndEndsWithOne)
{
    char path[] = "/tmp/crashXXXXXX";
    // Only the unique name is wanted; the child process opens the file again by its path.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The statement runs in a child process, so redirecting stdout and exiting leave the test
    // program alone. EXPECT_EXIT matches stderr only, hence the file that brings stdout back.
    EXPECT_EXIT(
        {
            if (!std::freopen(path, "w", stdout)) std::exit(3);
            Win32_CrashFilter(11, nullptr);
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the text at position 0 with rfind means that the output starts with it.
    EXPECT_EQ(all.rfind("\nException detected during headless!\nTSL stack frame is!\n", 0), 0u) << all;
    // The code 11 given above, as eight hexadecimal digits.
    EXPECT_NE(all.find("Exception happened code=0000000b"), std::string::npos) << all;
    std::remove(path);
}
}  // namespace

// How a quit ends a run in the restart loop: one that comes before the main
// loop ends the game without a frame, the quit that ends one game never
// reaches the next, and a stop signal ends the program with the game.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/stop_signals.h"
#include "runner/app/run.h"
#include "runner/core/runstate.h"
#include "runner/run/room.h"
#include "tests/run/restart_state.h"

namespace {

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char d[] = "/tmp/quitXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir_ = d;
        for (const std::string& name : {first_, second_}) {
            std::ifstream in(RUN_FIXTURE, std::ios::binary);
            std::ofstream out(Path(name), std::ios::binary);
            out << in.rdbuf();
        }
        Reset();
    }
    static void Reset()
    {
        ResetRunState();
        Run_FirstRun = 1;
        g_Frames.clear();
        g_QuitSeen.clear();
    }
    void TearDown() override
    {
        Run_FrameStepHook = nullptr;
        Run_SteamMode = 0;
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Per game of the process (in the order they ran): the frames it stepped,
    // and whether any of them found a quit already received.
    static void CountFrame()
    {
        const size_t game = Run_FirstRun ? 0 : 1;
        if (g_Frames.size() <= game) {
            g_Frames.resize(game + 1, 0);
            g_QuitSeen.resize(game + 1, false);
        }
        ++g_Frames[game];
        if (Run_QuitReceived) g_QuitSeen[game] = true;
        if (g_FrameAction) g_FrameAction(game, g_Frames[game]);
    }

    std::string dir_;
    const std::string first_ = "first.dat", second_ = "second.dat";
    static std::vector<int> g_Frames;
    static std::vector<bool> g_QuitSeen;
    static void (*g_FrameAction)(size_t game, int frame);
};
std::vector<int> QuitTest::g_Frames;
std::vector<bool> QuitTest::g_QuitSeen;
void (*QuitTest::g_FrameAction)(size_t, int) = nullptr;

// The first game ends in each of the ways a game can end on its own or be
// closed; the -exit game after it starts with nothing queued, runs its frames
// and ends when it asks to.
TEST_F(QuitTest, TheGameAfterAQuitStartsWithNoQuit)
{
    struct Case {
        const char* what;
        void (*end)();
    };
    const Case cases[] = {
        {"game_end", [] { Run_PendingRoom = kPendingEndGame; }},
        // What the window's close posts (and SDL adds a quit of its own).
        {"the window closed", [] {
             Win32_PostQuit();
             Win32_PostQuit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        static void (*end)() = nullptr;
        end = c.end;
        g_FrameAction = [](size_t game, int frame) {
            if (game == 0 && frame == 1) end();
            if (game == 1 && frame == 5) Run_PendingRoom = kPendingEndGame;
        };
        Run_FrameStepHook = CountFrame;
        const int rc = WinMain({"prog", "-game", Path(first_), "-exit", Path(second_), "-sleepmargin", "1"});
        g_FrameAction = nullptr;
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(g_Frames.size(), 2u) << "the -exit game did not run";
        EXPECT_EQ(g_Frames[1], 5) << "the -exit game ended before it asked to";
        EXPECT_FALSE(g_QuitSeen[1]) << "the -exit game started with the last game's quit";
    }
}

// In a process of its own, as a stop signal stays for the rest of it.
TEST_F(QuitTest, AStopSignalBeforeTheMainLoopEndsTheGameWithoutAFrame)
{
    EXPECT_EXIT(
        {
            Platform_CatchStopSignals();
            raise(SIGTERM);
            Run_FrameStepHook = CountFrame;
            const int rc = WinMain({"prog", "-game", Path(first_), "-sleepmargin", "1"});
            std::fprintf(stderr, "rc %d frames %d\n", rc, g_Frames.empty() ? 0 : g_Frames[0]);
            std::exit(rc);
        },
        ::testing::ExitedWithCode(0), "rc 0 frames 0\n");
}

TEST_F(QuitTest, AStopSignalEndsTheProgramNotOnlyTheGame)
{
    const std::string first = Path(first_), second = Path(second_);
    EXPECT_EXIT(
        {
            g_FrameAction = [](size_t game, int frame) {
                // Twice, as a session's end may send them: the end is not cut short.
                if (game == 0 && frame == 3) {
                    raise(SIGTERM);
                    raise(SIGHUP);
                }
            };
            Run_FrameStepHook = CountFrame;
            const int rc = WinMain({"prog", "-game", first, "-exit", second, "-sleepmargin", "1"});
            std::fprintf(stderr, "rc %d games %zu frames %d restart %d\n", rc, g_Frames.size(), g_Frames.empty() ? -1 : g_Frames[0],
                         int(Run_RestartRequested));
            std::exit(rc);
        },
        ::testing::ExitedWithCode(0), "rc 0 games 1 frames 3 restart 1\n");
}

}  // namespace

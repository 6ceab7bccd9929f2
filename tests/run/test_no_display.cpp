// A windowed run with nowhere to show its window stops at once and says why;
// a run without a window that was asked for goes on as before, and a machine
// without sound plays on silently after saying so once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "runner/core/console.h"
#include "runner/run/room.h"
#include "runner/app/run.h"
#include "runner/app/startup.h"
#include "tests/run/program_run.h"
#include "tests/support/env_override.h"

namespace {

TEST(NoDisplay, RefusedOnlyWhenNothingShowsAndNobodyAskedForThat)
{
    struct Case {
        const char* driver;
        bool askedFor;
        bool headless;
        bool refused;
    };
    const Case cases[] = {
        {"offscreen", false, false, true},
        {"dummy", false, false, true},
        {"evdev", false, false, true},
        {"OFFSCREEN", false, false, true},
        {"offscreen", true, false, false},
        {"dummy", true, false, false},
        {"offscreen", false, true, false},
        {"dummy", false, true, false},
        {"offscreen", true, true, false},
        {"x11", false, false, false},
        {"wayland", false, false, false},
        {"KMSDRM", false, false, false},
        {"x11", true, false, false},
        {"x11", false, true, false},
        {"offscreen2", false, false, false},
        {"", false, false, false},
        {nullptr, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run_DisplayMissing(c.driver, c.askedFor, c.headless), c.refused)
            << (c.driver ? c.driver : "(none)") << " asked " << c.askedFor << " headless " << c.headless;
}

// The programs of the build started as a user would on a machine with no
// display: no X, no Wayland, no driver named.
class NoDisplayProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        char d[] = "/tmp/nodisplayXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir_ = d;
        // A login session's runtime folder, so that the display servers are
        // looked for where a session keeps them (and found absent).
        runtime_ = dir_ + "/runtime";
        ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    struct Result {
        int code;
        std::string out, err;
    };
    Result Run(const std::string& driverSetting, const std::string& program, const std::string& args)
    {
        const std::string out = dir_ + "/out.txt", err = dir_ + "/err.txt";
        // Killed after ten seconds: a run that goes on unseen fails here.
        const std::string cmd = "cd '" + dir_ + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                driverSetting + " XDG_RUNTIME_DIR='" + runtime_ +
                                "' SDL_AUDIODRIVER=dummy timeout -s KILL 10 '" + BinDir() + "/" + program + "' " + args +
                                " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000, ReadText(out), ReadText(err)};
    }

    std::string dir_, runtime_;
};

TEST_F(NoDisplayProgram, WindowedRunEndsWithOneLineAndCodeOne)
{
    const struct {
        const char* what;
        std::string driverSetting, program, args;
    } cases[] = {
        {"the runner on a data file", "", "runner", std::string("-game '") + RUN_FIXTURE + "'"},
        {"a compiled game", "", "demo/shmup", ""},
        {"an empty driver name is no choice", "SDL_VIDEODRIVER=", "demo/shmup", ""},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.driverSetting, c.program, c.args);
        EXPECT_EQ(r.code, 1) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, std::string(kNoDisplayLine) + "\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what << ": nothing is loaded or said before the line";
    }
}

TEST_F(NoDisplayProgram, HeadlessRunNeedsNoDisplay)
{
    const Result r = Run("", "demo/shmup", "-headless");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("no display found"), std::string::npos) << r.err;
}

std::string g_Stdout;
int g_Frames = 0;

TEST(NoDisplay, OffscreenAskedForRunsAndSaysOnceThereIsNoSound)
{
    EnvOverride video("SDL_VIDEODRIVER", "offscreen");
    EnvOverride sound("SDL_AUDIODRIVER", "dummy");
    g_Stdout.clear();
    g_Frames = 0;
    Console_StdoutSink = [](const char* text, size_t length) { g_Stdout.append(text, length); };
    Run_FrameStepHook = [] {
        if (++g_Frames == 3) Run_PendingRoom = kPendingEndGame;
    };
    const int rc = WinMain({"prog", "-game", RUN_FIXTURE, "-sleepmargin", "1"});
    Run_FrameStepHook = nullptr;
    Console_StdoutSink = nullptr;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(g_Frames, 3) << "the run went on to its frames";
    const std::string line = "No audio output devices found.  Will fallback to use dummy output.\n";
    const size_t first = g_Stdout.find(line);
    ASSERT_NE(first, std::string::npos) << g_Stdout;
    EXPECT_EQ(g_Stdout.find(line, first + 1), std::string::npos) << "said once\n" << g_Stdout;
}

}  // namespace

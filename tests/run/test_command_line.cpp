/*
 * Parses made-up command lines and ini texts and checks which global switches they leave behind.
 * The parser and the ini reader return nothing that is checked here; their results lie in
 * g_Options, the Run_ variables, the clock's sleep margin and the console's file names. These
 * outlive a test, so they are put back before and after each one. Where both sources are used, the
 * command line is parsed first and the ini read second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/io/ini.h"
#include "runner/core/options.h"
#include "runner/app/run.h"
#include "runner/app/startup.h"

namespace {

// Every test starts from the defaults a fresh process has.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Static and free of test state, so a test can also call it between two parses. A new switch
    // that a test here changes needs its default in this list.
    static void Reset()
    {
        g_Options = RunnerOptions{};
        Run_GameFile.clear();
        Run_ExitGame.clear();
        Run_Headless = false;
        Run_ManualVSync = 0;
        Run_SteamMode = 0;
        Clock_SleepMargin = 10;
        Console_SetDebugOutputFile(nullptr);
        Console_SetOutputFile(nullptr);
    }
};

TEST_F(CommandLineTest, EachOptionSetsItsSwitch)
{
    // The check is a function because it must read the globals after the parse; a plain bool would
    // be worked out while the table is built.
    struct Case {
        CommandLine args;
        std::function<bool()> holds;
        const char* what;
    };
    const Case cases[] = {
        {{"p", "-debug"}, [] { return g_Options.debug && g_Options.debugOverlayFlags == 2; }, "-debug"},
        {{"p", "-trace"}, [] { return g_Options.trace; }, "-trace"},
        {{"p", "-vmtrace"}, [] { return g_Options.vmTrace; }, "-vmtrace"},
        {{"p", "-ext"}, [] { return g_Options.extCallsOff; }, "-ext"},
        {{"p", "-steam"}, [] { return Run_SteamMode == 1; }, "-steam"},
        {{"p", "-STEAM"}, [] { return Run_SteamMode == 0; }, "-steam is case-sensitive"},
        {{"p", "-noerrors"}, [] { return !g_Options.errorDialogs; }, "-noerrors"},
        {{"p", "-oldexec"}, [] { return !g_Options.newCodeExecution; }, "-oldexec"},
        {{"p", "-noaudio"}, [] { return g_Options.audioOff; }, "-noaudio"},
        {{"p", "-inawindow"}, [] { return g_Options.windowedOnly; }, "-inawindow"},
        {{"p", "-game", "my game.dat"}, [] { return Run_GameFile == "my game.dat"; }, "-game"},
        {{"p", "-exit", "back.dat"}, [] { return Run_ExitGame == "back.dat"; }, "-exit"},
        {{"p", "-dir", "-headless"}, [] { return !Run_Headless; }, "-dir consumes its value"},
        {{"p", "-record", "in.rec"}, [] { return g_Options.record && g_Options.recordFile == "in.rec"; }, "-record"},
        {{"p", "-software"}, [] { return g_Options.softwareVertexProcessing; }, "-software"},
        {{"p", "-intel"}, [] { return g_Options.manualClears && g_Options.noVertexBuffers; }, "-intel"},
        {{"p", "-audiodebug"}, [] { return g_Options.debugOverlayFlags == 0x10; }, "-audiodebug"},
        {{"p", "-networkdebug"}, [] { return g_Options.networkDebug; }, "-networkdebug"},
        {{"p", "-vanillaGFX"}, [] { return g_Options.vanillaGraphics; }, "-vanillaGFX"},
        {{"p", "-playback", "x.rec"}, [] { return g_Options.playback && g_Options.playbackFile == "x.rec"; }, "-playback"},
        {{"p", "-output", "/tmp/o.txt"}, [] { return Console_OutputFile() && std::string(Console_OutputFile()) == "/tmp/o.txt"; }, "-output"},
        {{"p", "-debugoutput", "/tmp/d.txt"}, [] { return Console_DebugOutputFile() != nullptr; }, "-debugoutput"},
        {{"p", "-headless"}, [] { return Run_Headless; }, "-headless"},
        {{"p", "-profiledump", "prof.txt", "250"}, [] { return g_Options.profileDumpFile == "prof.txt" && g_Options.profileDumpTime == 250; }, "-profiledump"},
        {{"p", "zkplayer://level/3/"}, [] { return g_Options.launchArgs == "level/3"; }, "launch url with //"},
        {{"p", "zkplayer:level"}, [] { return g_Options.launchArgs == "level"; }, "launch url"},
        {{"p", "-sleepmargin", "-5"}, [] { return Clock_SleepMargin == -5 && g_Options.sleepMarginFixed; }, "-sleepmargin keeps negatives"},
        {{"p", "-sleepmargin", "abc"}, [] { return Clock_SleepMargin == 0; }, "-sleepmargin of text"},
        {{"p", "-multivb"}, [] { return !g_Options.singleVertexBuffer && g_Options.vertexBufferMethodFixed; }, "-multivb"},
        {{"p", "-novb"}, [] { return g_Options.noVertexBuffers; }, "-novb"},
        {{"p", "-compresstextures"}, [] { return g_Options.compressTextures; }, "-compresstextures"},
        {{"p", "-manualvsync"}, [] { return Run_ManualVSync == 1; }, "-manualvsync"},
        {{"p", "-nodirectinput"}, [] { return g_Options.noDirectInput; }, "-nodirectinput"},
        {{"p", "-game", "-headless"}, [] { return Run_GameFile == "-headless" && !Run_Headless; }, "a value is never an option"},
        {{"p", "-game"}, [] { return Run_GameFile.empty(); }, "missing value at the end"},
        {{"p", "-HEADLESS", "headless"}, [] { return !Run_Headless; }, "options are exact and case-sensitive"},
    };
    for (const Case& c : cases) {
        // Parsing only changes what its options name, so a switch would leak into the next row:
        // without this, the mode 1 set by -steam would fail the -STEAM row, which expects 0.
        Reset();
        Run_ParseCommandLine(&c.args);
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

// The file name has to be set before the parse. In the table above the name is empty when -debug
// is read, and there the same option takes effect.
TEST_F(CommandLineTest, DebugIsIgnoredOnceAGameFileIsKnown)
{
    Run_GameFile = "/prog/game.dat";  // the probe beside the program found one
    const CommandLine args = {"p", "-debug"};
    Run_ParseCommandLine(&args);
    EXPECT_FALSE(g_Options.debug);
}

TEST_F(CommandLineTest, TokensAreKeptForParameterStringUpToAHundred)
{
    CommandLine args = {"prog", "-game", "g.dat", "-headless"};
    Run_ParseCommandLine(&args);
    EXPECT_EQ(Run_ParameterTokens, args);
    CommandLine many = {"prog"};
    for (int i = 0; i < 150; ++i) many.push_back("x" + std::to_string(i));
    // 151 tokens go in and the first 100 stay: prog and then x0 to x98, so the last one kept is
    // x98.
    Run_ParseCommandLine(&many);
    EXPECT_EQ(Run_ParameterTokens.size(), 100u);
    EXPECT_EQ(Run_ParameterTokens.back(), "x98");
}

TEST_F(CommandLineTest, OptionsIniAppliesWhereTheCommandLineDidNotDecide)
{
    IniFile* ini = IniFile_OpenText(
        "[Windows]\nSleepMargin=20\nVertexBufferMethod=2\nAlternateSyncMethod=1\nCreateTexturesOnDemand=1\n"
        "[DEFAULT]\nDebug=True\nTrace=1\nOrientPortrait=True\nOrientLandscape=5\n");
    const CommandLine args = {"p", "-sleepmargin", "3"};
    // Must come before the ini is read: the parse marks the sleep margin as fixed, and that is how
    // the 3 survives the file's 20.
    Run_ParseCommandLine(&args);
    Run_ReadOptionsIni(ini);
    EXPECT_EQ(Clock_SleepMargin, 3) << "the command line wins";
    EXPECT_TRUE(g_Options.noVertexBuffers);
    EXPECT_FALSE(g_Options.singleVertexBuffer);
    EXPECT_EQ(Run_ManualVSync, 1);
    EXPECT_TRUE(g_Options.texturesOnDemand);
    EXPECT_FALSE(g_Options.debug) << "\"True\" is read as an integer";
    EXPECT_TRUE(g_Options.trace);
    // The orientation keys accept more than Debug does: the word True and the number 5 both end as
    // 1, while Debug=True stays off.
    EXPECT_EQ(g_Options.orient[2], 1);
    EXPECT_EQ(g_Options.orient[0], 1);
    IniFile_Free(ini);

    // Drops the fixed mark and the 3 left by the first half, so the file decides the margin this
    // time. Its -5 becomes 0, whereas the command line keeps a negative value.
    Reset();
    IniFile* neg = IniFile_OpenText("[Windows]\nSleepMargin=-5\n[DEFAULT]\nDebug=1\n");
    Run_ReadOptionsIni(neg);
    EXPECT_EQ(Clock_SleepMargin, 0) << "a negative margin from the file becomes 0";
    EXPECT_TRUE(g_Options.debug);
    IniFile_Free(neg);
}

}  // namespace

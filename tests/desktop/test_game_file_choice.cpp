// The bare runner with no game named and none beside it asks the player for
// one: here the chooser is answered in place of the player.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runner/app/game_data.h"
#include "runner/core/console.h"
#include "runner/core/game_file.h"
#include "runner/core/runstate.h"
#include "runner/input/dialogs.h"
#include "tests/support/console_capture.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// Each test gets a folder of its own, scripted dialog answers and a captured startup console. The
// runner's state is global, so SetUp puts it in a known state before RunnerLoadGame reads it.
class GameFileChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char d[] = "/tmp/gamefileXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir_ = d;
        ScriptedDialogs::Get().Reset();
        Dialog_SetBackend(&ScriptedDialogs::Table());
        savedStartup_ = g_StartupConsole;
        // The global points into this fixture, so TearDown must put the old console back before
        // the member is gone.
        g_StartupConsole = &startup_;
        Run_GameFile.clear();
        Run_Headless = false;
        // Zero stands for a first start, where finding no game ends the process; the tests that
        // set 1 get the refusal back as a pending end of the game.
        Run_GameChangeMark = 0;
        Run_PendingRoom = kPendingNone;
    }
    void TearDown() override
    {
        Runner_FreeGameData();
        g_StartupConsole = savedStartup_;
        Dialog_SetBackend(nullptr);
        Run_GameChangeMark = 0;
        Run_PendingRoom = kPendingNone;
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // Both streams close on return, so the copy is complete on disk before a test hands its path
    // to the runner.
    std::string Copy(const std::string& name)
    {
        const std::string path = dir_ + "/" + name;
        std::ifstream in(DESKTOP_GAME, std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
        return path;
    }
    // Must come before RunnerLoadGame, which asks and takes the reply within the one call.
    static void Answer(int result, const std::string& path) { ScriptedDialogs::Get().answers.push_back({result, path}); }

    std::string dir_;
    CapturedConsole startup_;
    tagIConsole* savedStartup_ = nullptr;
};

TEST_F(GameFileChoice, TheChosenFileIsTheGameFromThenOn)
{
    const std::string game = Copy("game.dat");
    std::ofstream(dir_ + "/options.ini") << "[Windows]\n";
    // A debug file beside the game is read too: this one is only noticed.
    std::ofstream(dir_ + "/game.qxdebug") << "not a debug file";
    Answer(kDialogAccepted, game);
    // Declared before the load so that the complaint about the damaged debug file is caught; the
    // other messages are looked for in startup_.
    DebugConsoleCapture debug;

    RunnerLoadGame();

    const auto& asked = ScriptedDialogs::Get().files;
    // A fatal check, because asked[0] is read next.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].save);
    ASSERT_EQ(asked[0].filters.size(), 1u) << "one filter";
    EXPECT_EQ(asked[0].filters[0].name, "All Files (*.*)");
    EXPECT_EQ(asked[0].filters[0].patterns, std::vector<std::string>{"*"}) << "a name without a dot is shown too";
    ASSERT_NE(Game_Data, nullptr);
    EXPECT_EQ(Run_GameFile, game);
    EXPECT_EQ(Game_WorkingDirectory, dir_ + "/");
    EXPECT_EQ(Game_FirstFileName, game);
    const std::string& log = startup_.text;
    EXPECT_NE(log.find("RunnerLoadGame() - " + game + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("INIFile " + dir_ + "/options.ini Exists"), std::string::npos) << log;
    EXPECT_NE(log.find("Loaded File " + game + "("), std::string::npos) << log;
    EXPECT_NE(debug.Text().find("Debug information file is damaged"), std::string::npos) << debug.Text();
    EXPECT_LT(log.find("RunnerLoadGame() - "), log.find("VWK Game launching. Game file: " + game)) << log;
}

TEST_F(GameFileChoice, NoChoiceEndsTheProcessWithCodeOne)
{
    struct Case {
        const char* what;
        int result;
        const char* path;
    };
    const Case cases[] = {
        {"cancelled", kDialogCancelled, ""},
        {"no display for the chooser", kDialogUnavailable, ""},
        {"accepted with no name", kDialogAccepted, ""},
    };
    for (const Case& c : cases) {
        // EXPECT_EXIT runs the load in a child process, so an answer used there is still queued
        // here. Without the reset, the second case would start with "cancelled" still waiting.
        ScriptedDialogs::Get().Reset();
        Answer(c.result, c.path);
        EXPECT_EXIT(RunnerLoadGame(), ::testing::ExitedWithCode(1), "Unable to find game!!: ") << c.what;
    }
}

TEST_F(GameFileChoice, NoChoiceAfterARestartEndsOnlyTheGame)
{
    Run_GameChangeMark = 1;
    Answer(kDialogCancelled, "");
    RunnerLoadGame();
    EXPECT_EQ(ScriptedDialogs::Get().files.size(), 1u);
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    EXPECT_EQ(Game_Data, nullptr);
}

TEST_F(GameFileChoice, AHeadlessRunNeverAsks)
{
    // After a restart, so that the refusal comes back here instead of ending
    // the process.
    Run_GameChangeMark = 1;
    Run_Headless = true;
    // A good answer is left waiting on purpose: if the chooser were asked, the request would be
    // listed and a game could load, failing the checks below.
    Answer(kDialogAccepted, Copy("game.dat"));
    RunnerLoadGame();
    // TearDown does not touch this flag, so it is cleared here for whatever test runs next.
    Run_Headless = false;
    EXPECT_TRUE(ScriptedDialogs::Get().files.empty());
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    EXPECT_EQ(Game_Data, nullptr);
}

TEST_F(GameFileChoice, ANamedGameIsNotAskedFor)
{
    Run_GameFile = Copy("named.dat");
    // A decoy: had the chooser been asked, Run_GameFile could end up as other.dat instead of
    // named.dat.
    Answer(kDialogAccepted, Copy("other.dat"));
    RunnerLoadGame();
    EXPECT_TRUE(ScriptedDialogs::Get().files.empty());
    EXPECT_EQ(Run_GameFile, dir_ + "/named.dat");
    EXPECT_NE(startup_.text.find("RunnerLoadGame() - " + dir_ + "/named.dat\n"), std::string::npos) << startup_.text;
}

}  // namespace

/*
 * Loads the embedded game, registers the Steam builtins against an empty temporary folder and a
 * capturing console, then calls one builtin by its index as a script call would. The console
 * pointer, Steam's folders and the builtin table are shared state, so they are set before
 * registration and put back or freed at the end.
 */
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/object/object_table.h"
#include "runner/object/path.h"
#include "runner/app/register_builtins.h"
#include "runner/steam/steam_layer.h"
#include "tests/support/builtin_index.h"
#include "tests/support/embedded_game.h"
#include "tests/support/console_capture.h"

namespace {

// The game's own header leaves Steam off: no app id file, no library looked
// for, not one console line, and scripts see steam_initialised as 0.
TEST(GameSteam, TheGamesHeaderKeepsSteamOff)
{
    Test_LoadEmbeddedGame();
    // A fatal check inside a helper returns from that helper alone, so the test has to stop itself
    // here.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    char dir[] = "/tmp/gamesteamXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    CapturedConsole console;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &console;
    Steam_ResetForTest();
    Steam_SetFoldersForTest(std::string(dir) + "/libsteam_api.so", dir);
    Builtin_FreeAll();

    Steam_RegisterBuiltins();
    EXPECT_EQ(Steam_AppId(), 0);
    EXPECT_EQ(console.text, "");
    EXPECT_NE(access((std::string(dir) + "/steam_appid.txt").c_str(), F_OK), 0);
    Value result;
    // Starting from undefined shows that the number checked below was written by the call.
    Value_SetUndefined(&result);
    const int32_t index = Test_BuiltinIndex("steam_initialised");
    ASSERT_GE(index, 0);
    VM_CallBuiltinById(nullptr, nullptr, &result, 0, index, nullptr);
    EXPECT_EQ(Value_Kind(&result), uint32_t(KIND_NUMBER));
    EXPECT_EQ(result.real, 0.0);

    Builtin_FreeAll();
    Steam_SetFoldersForTest("", "");
    g_DebugConsole = saved;
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    Object_FreeLists();
    Path_FreeAll();
    Test_FreeEmbeddedGame();
}

}  // namespace

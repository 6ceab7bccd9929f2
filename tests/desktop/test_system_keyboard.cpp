// The keyboard builtins against an X server of the test's own, with the
// game's window on it and a window of the test's holding the focus: what the
// server's keyboard holds is seen without the focus, and keys the game sends
// go to whichever window has the focus.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "platform/window.h"
#include "platform/x11_window.h"
#include "runner/app/run.h"
#include "runner/code/builtin_families.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/core/options.h"
#include "runner/core/runstate.h"
#include "tests/desktop/x_client.h"
#include "tests/support/builtin_index.h"
#include "tests/support/env_override.h"
#include "tests/support/xvfb.h"

namespace {

// Sets up two X connections: the game's, through the platform layer, and the test's client, which
// works the server's keyboard and owns the window that has the focus. Tests compare the server's
// key state, read directly, with the frame state that Frame() builds from the game window's
// messages.
class SystemKeyboard : public ::testing::Test {
protected:
    // Extra arguments of the X server.
    virtual std::vector<std::string> ServerArguments() { return {}; }

    void SetUp() override
    {
        server_ = std::make_unique<XvfbServer>(ServerArguments());
        ASSERT_TRUE(server_->ok()) << "no X server for the test: " << server_->error();
        // Both variables must be set before Platform_VideoInit, which picks its driver and display
        // from them.
        display_ = std::make_unique<EnvOverride>("DISPLAY", server_->display().c_str());
        driver_ = std::make_unique<EnvOverride>("SDL_VIDEODRIVER", "x11");
        const char* why = nullptr;
        ASSERT_TRUE(Platform_VideoInit(&why)) << (why ? why : "");
        window_ = Platform_WindowCreate("game", 160, 120);
        ASSERT_NE(window_, nullptr);
        // Gives the X window behind the platform window, which later tests focus or kill by its
        // id.
        ASSERT_TRUE(Platform_X11MainWindow(&game_)) << "the game's window is not on the X server";
        client_ = std::make_unique<XClient>(server_->display());
        ASSERT_NE(client_->display(), nullptr);
        other_ = client_->MakeWindow("other program");
        // From here the game's window is without the focus, which the tests rely on unless they
        // move it themselves.
        ASSERT_TRUE(client_->Focus(other_));

        savedMain_ = Run_MainThreadId;
        Run_MainThreadId = Platform_CurrentThreadId();
        g_Options.record = g_Options.playback = false;
        // The input state is global, so keys left from an earlier test are wiped before IO_Init.
        std::memset(&IO_Frame, 0, sizeof IO_Frame);
        std::memset(&IO_Live, 0, sizeof IO_Live);
        IO_Init();
        // Empties the builtin table first, so that it holds just the interaction functions the
        // tests call by name.
        Builtin_FreeAll();
        Function_Interaction_Register();
        // Takes in the messages left by making the window and moving the focus, so that a test's
        // first Frame() shows only its own keys.
        Frame();
    }
    // Undoes SetUp from the inside out. The server goes last, because the X library ends the whole
    // process when a connection still in use is lost.
    void TearDown() override
    {
        Builtin_FreeAll();
        IO_Shutdown();
        Run_MainThreadId = savedMain_;
        client_.reset();
        // TearDown runs even when an assertion stopped SetUp early, so the window may not exist.
        if (window_) Platform_WindowDestroy(window_);
        Platform_VideoQuit();
        driver_.reset();
        display_.reset();
        server_.reset();
    }

    static double Call(const char* name, const std::vector<double>& args = {})
    {
        return Test_CallWithNumbers(name, args);
    }

    // What the game's window was given, into the next frame's state.
    static void Frame()
    {
        // The order matters: messages pumped first reach the live state, and IO_Update then makes
        // the frame's state from it. The other way round, a key would show one frame late.
        Win32_PumpMessages();
        IO_Update();
    }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<EnvOverride> display_, driver_;
    PlatformWindow* window_ = nullptr;
    PlatformX11Window game_{};
    std::unique_ptr<XClient> client_;
    Window other_ = 0;
    uint32_t savedMain_ = 0;
};

TEST_F(SystemKeyboard, AKeyHeldForAnotherWindowIsSeenDirectlyButNotInTheFrame)
{
    struct Case {
        KeySym held;
        std::vector<int> down;  // virtual keys seen down while it is held
        std::vector<int> up;
    };
    // The codes are Windows virtual keys. A modifier shows under its general code and its sided
    // one: right Shift gives 16 and 161 but not 160. Both Enter keys give 0x0D, while keypad 0
    // gives 0x60 and not '0'.
    const Case cases[] = {
        {XK_a, {'A'}, {'B', 16, 160}},
        {XK_Shift_R, {16, 161}, {160, 'A'}},
        {XK_Shift_L, {16, 160}, {161}},
        {XK_Control_R, {17, 163}, {162, 16}},
        {XK_Alt_L, {18, 164}, {165}},
        {XK_KP_Enter, {0x0D}, {0x0A}},
        {XK_Return, {0x0D}, {}},
        {XK_Left, {0x25}, {0x27}},
        {XK_F5, {0x74}, {0x75}},
        {XK_KP_0, {0x60}, {'0'}},
    };
    for (const Case& c : cases) {
        const std::string what = XKeysymToString(c.held);
        client_->Key(c.held, true);
        ASSERT_TRUE(client_->KeyHeld(c.held)) << what;
        // Read before any Frame(), since the direct check does not depend on the frame's state.
        for (int vk : c.down) EXPECT_EQ(Call("keyboard_check_direct", {double(vk)}), 1) << what << " key " << vk;
        for (int vk : c.up) EXPECT_EQ(Call("keyboard_check_direct", {double(vk)}), 0) << what << " key " << vk;
        Frame();
        for (int vk : c.down) {
            // For right Shift this leaves 16 to be checked and passes over 161; the bound also
            // passes over 163 and 164.
            if (vk >= 160) continue;  // the frame polls those two from the system
            EXPECT_EQ(Call("keyboard_check", {double(vk)}), 0) << what << ": the game's window never had it";
        }
        client_->Key(c.held, false);
        for (int vk : c.down) EXPECT_EQ(Call("keyboard_check_direct", {double(vk)}), 0) << what << " let go, key " << vk;
    }
}

TEST_F(SystemKeyboard, TheFramePollsBothShiftKeysOfTheSystem)
{
    client_->Key(XK_Shift_R, true);
    // The argument picks the side: true is the right Shift, false the left.
    EXPECT_TRUE(Platform_ShiftDown(true));
    EXPECT_FALSE(Platform_ShiftDown(false));
    Frame();
    EXPECT_EQ(Call("keyboard_check", {161}), 1);
    // Pressed means down in this frame and up in the one before, which SetUp's Frame() provided.
    EXPECT_EQ(Call("keyboard_check_pressed", {161}), 1);
    EXPECT_EQ(Call("keyboard_check", {160}), 0);
    client_->Key(XK_Shift_R, false);
    Frame();
    EXPECT_EQ(Call("keyboard_check", {161}), 0);
    EXPECT_EQ(Call("keyboard_check_released", {161}), 1);
}

TEST_F(SystemKeyboard, NumLockOfTheServerIsSeenWithoutTheFocus)
{
    ASSERT_FALSE(client_->NumLockOn());
    EXPECT_EQ(Call("keyboard_get_numlock"), 0);
    // The press turns the lock on; while the key is held it does not count.
    client_->Key(XK_Num_Lock, true);
    ASSERT_TRUE(client_->NumLockOn());
    EXPECT_EQ(Call("keyboard_check_direct", {0x90}), 1);
    // The builtin needs the lock on and the key up: on and held gives 0 here, on and let go gives
    // 1 next, and the tap then turns the lock off, giving 0.
    EXPECT_EQ(Call("keyboard_get_numlock"), 0) << "the key is held";
    client_->Key(XK_Num_Lock, false);
    EXPECT_EQ(Call("keyboard_get_numlock"), 1);
    client_->Tap(XK_Num_Lock);
    ASSERT_FALSE(client_->NumLockOn());
    EXPECT_EQ(Call("keyboard_get_numlock"), 0);
}

TEST_F(SystemKeyboard, SettingNumLockPressesTheServersKey)
{
    EXPECT_TRUE(std::isnan(Call("keyboard_set_numlock", {1}))) << "the result is not set";
    EXPECT_TRUE(client_->NumLockOn());
    EXPECT_EQ(Call("keyboard_get_numlock"), 1);
    // A key sent here would toggle the lock off, so the lock still being on proves that nothing
    // was sent.
    Call("keyboard_set_numlock", {1});
    EXPECT_TRUE(client_->NumLockOn()) << "already on: no key sent";
    Call("keyboard_set_numlock", {0});
    EXPECT_FALSE(client_->NumLockOn());
    EXPECT_EQ(Call("keyboard_get_numlock"), 0);
    EXPECT_FALSE(client_->KeyHeld(XK_Num_Lock)) << "pressed and let go";
}

TEST_F(SystemKeyboard, KeysSentGoToTheFocusedWindowOfAnotherProgram)
{
    struct Case {
        int vk;
        KeySym arrives;
    };
    // The general Shift code 16 is sent as the left key, while 161 and 163 name the right-hand
    // keys outright.
    const Case cases[] = {{'A', XK_a}, {'7', XK_7}, {0x0D, XK_Return}, {0x25, XK_Left}, {16, XK_Shift_L},
                          {161, XK_Shift_R}, {163, XK_Control_R}, {0x60, XK_KP_0}, {0x70, XK_F1}};
    for (const Case& c : cases) {
        const std::string what = XKeysymToString(c.arrives);
        EXPECT_TRUE(std::isnan(Call("keyboard_key_press", {double(c.vk)}))) << "the result is not set";
        XKeyEvent e{};
        // The press has to be read before the release is sent and looked for, as the next NextKey
        // expects the release to be the next event.
        ASSERT_TRUE(client_->NextKey(other_, &e)) << what << " never reached the focused window";
        EXPECT_EQ(e.type, KeyPress) << what;
        // Key codes are compared, so the check is on the physical key the server pressed, whatever
        // the modifiers make of it.
        EXPECT_EQ(e.keycode, client_->Code(c.arrives)) << what;
        EXPECT_TRUE(client_->KeyHeld(c.arrives)) << what;
        EXPECT_EQ(Call("keyboard_check_direct", {double(c.vk)}), 1) << what;
        Call("keyboard_key_release", {double(c.vk)});
        ASSERT_TRUE(client_->NextKey(other_, &e)) << what << " was never let go";
        EXPECT_EQ(e.type, KeyRelease) << what;
        EXPECT_EQ(e.keycode, client_->Code(c.arrives)) << what;
        EXPECT_FALSE(client_->KeyHeld(c.arrives)) << what;
        Frame();
        EXPECT_EQ(Call("keyboard_check", {double(c.vk)}), 0) << what << ": the game's window had no focus";
    }
}

TEST_F(SystemKeyboard, TheGamesOwnWindowSeesTheKeysItSendsAsRealKeys)
{
    ASSERT_TRUE(client_->Focus(game_.window));
    Call("keyboard_key_press", {'A'});
    // The key travels through the server and comes back as an event at its own time, so frames are
    // run until it shows. The lambda needs no capture because Frame and Call are static.
    EXPECT_TRUE(WaitUntil([] {
        Frame();
        return Call("keyboard_check", {'A'}) == 1;
    })) << "the key never reached the game's window";
    Call("keyboard_key_release", {'A'});
    EXPECT_TRUE(WaitUntil([] {
        Frame();
        return Call("keyboard_check", {'A'}) == 0;
    })) << "the key was never let go in the game's window";
}

// A server gone from under the game ends the run, as the X library ends a
// program whose connection is lost: no hang, no crash.
TEST_F(SystemKeyboard, AServerGoneEndsTheRunCleanly)
{
    // This style starts the test program afresh for the child, which runs SetUp again with its own
    // server and connections. A plain fork would share the parent's X sockets.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One of the repeated key reads must meet the lost connection, where the X library exits with
    // code 1. If all hundred came back, the exit with 0 would fail the test.
    EXPECT_EXIT(
        {
            // The server drops the game's connection as it does when it goes away.
            XKillClient(client_->display(), game_.window);
            XSync(client_->display(), False);
            for (int i = 0; i < 100; ++i) Call("keyboard_check_direct", {'A'});
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

// The same setup on a server started without XTEST, the extension through which a program can
// press the server's keys.
class KeyboardWithoutXtest : public SystemKeyboard {
protected:
    // SetUp makes this call, not the constructor, so the override is the one that runs.
    std::vector<std::string> ServerArguments() override { return {"-extension", "XTEST"}; }
};

TEST_F(KeyboardWithoutXtest, SentKeysGoToTheGamesOwnQueue)
{
    // The other window has the focus, yet the game's next frame sees the press, which shows that
    // it was queued inside the game and did not pass through the server.
    Call("keyboard_key_press", {'A'});
    Frame();
    EXPECT_EQ(Call("keyboard_check_pressed", {'A'}), 1);
    Call("keyboard_key_release", {'A'});
    Frame();
    EXPECT_EQ(Call("keyboard_check_released", {'A'}), 1);
    EXPECT_EQ(Call("keyboard_check_direct", {'A'}), 0) << "the server's own keyboard holds nothing";
}

}  // namespace

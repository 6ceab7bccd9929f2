// The keyboard builtins, called through the registry as compiled code calls
// them.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "runner/core/runstate.h"
#include "runner/app/register_builtins.h"
#include "runner/app/run.h"
#include "tests/input/state_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

// Calls the keyboard and mouse builtins by name and compares their results with input fed in
// beforehand. Most tests send IO_On... events, run IO_Update to turn them into the frame state,
// and then query that state; a few write IO_Frame directly where they need a certain device. One
// test instead walks the registry and compares it entry by entry with a list written out by hand.
// The fixture empties and refills the registry around each test, since lookup by name depends on
// it, and tests that change run globals put them back at their end.
class InteractionBuiltins : public InputStateTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that registration starts from a reset input state. The
        // registry is emptied before it is filled, so entries another test registered can't shift
        // the indexes or the count.
        InputStateTest::SetUp();
        Builtin_FreeAll();
        Function_Interaction_Register();
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        // The double-click flag is put back here because the builtin under test writes it and the
        // base set-up doesn't assign it directly.
        IO_DoubleClickEnabled = true;
        InputStateTest::TearDown();
    }
    static int32_t IndexOf(const char* name) { return Test_BuiltinIndex(name); }
    static double Call(const char* name, const std::vector<double>& args = {})
    {
        // A builtin that leaves its result undefined comes back as NaN. The tests check that with
        // std::isnan, since NaN compares unequal even to itself and EXPECT_EQ could not match it.
        return Test_CallWithNumbers(name, args);
    }
};

// The whole family in registration order: the splash builtins with flag 1,
// the rest with 0; joysticks only in old-format games, the virtual keyboard
// and the gesture settings only in new-format ones.
std::vector<ExpectedBuiltin> ExpectedFamily(bool newFormat)
{
    // Each entry is name, argument count, flag. Position counts as well: the registry is compared
    // index by index, so a builtin added in the middle of the registration has to be added at the
    // same place here.
    std::vector<ExpectedBuiltin> list = {
        {"splash_set_caption", 1, 1}, {"splash_set_fullscreen", 1, 1}, {"splash_set_border", 1, 1},
        {"splash_set_size", 2, 1}, {"splash_set_adapt", 1, 1}, {"splash_set_top", 1, 1},
        {"splash_set_color", 1, 1}, {"splash_set_main", 1, 1}, {"splash_set_scale", 1, 1},
        {"splash_set_cursor", 1, 1}, {"splash_set_interrupt", 1, 1}, {"splash_set_stop_key", 1, 1},
        {"splash_set_stop_mouse", 1, 1}, {"splash_show_video", 2, 1}, {"splash_show_image", 2, 1},
        {"splash_show_text", 2, 1}, {"show_image", 3, 1}, {"show_video", 3, 1}, {"show_text", 4, 1},
        {"show_message", 1, 0}, {"show_question", 1, 0}, {"show_message_async", 1, 0},
        {"show_question_async", 1, 0}, {"show_error", 2, 0}, {"show_info", 0, 0}, {"load_info", 1, 0},
        {"highscore_show", 1, 0}, {"highscore_set_background", 1, 0}, {"highscore_set_border", 1, 0},
        {"highscore_set_font", 3, 0}, {"highscore_set_strings", 3, 0}, {"highscore_set_colors", 3, 0},
        {"highscore_show_ext", 7, 0}, {"highscore_clear", 0, 0}, {"highscore_add", 2, 0},
        {"highscore_add_current", 0, 0}, {"highscore_value", 1, 0}, {"highscore_name", 1, 0},
        {"draw_highscore", 4, 0}, {"show_message_ext", 4, 0}, {"message_background", 1, 0},
        {"message_button", 1, 0}, {"message_alpha", 1, 0}, {"message_text_font", 4, 0},
        {"message_button_font", 4, 0}, {"message_input_font", 4, 0}, {"message_mouse_color", 1, 0},
        {"message_input_color", 1, 0}, {"message_position", 2, 0}, {"message_size", 2, 0},
        {"message_caption", 2, 0}, {"show_menu", 2, 0}, {"show_menu_pos", 4, 0}, {"get_integer", 2, 0},
        {"get_integer_async", 2, 0}, {"get_string", 2, 0}, {"get_string_async", 2, 0},
        {"get_login_async", 2, 0}, {"get_color", 1, 0}, {"get_open_filename", 2, 0},
        {"get_save_filename", 2, 0}, {"get_open_filename_ext", 4, 0}, {"get_save_filename_ext", 4, 0},
        {"get_directory", 1, 0}, {"get_directory_alt", 2, 0}, {"keyboard_get_numlock", 0, 0},
        {"keyboard_set_numlock", 1, 0}, {"keyboard_key_press", 1, 0}, {"keyboard_key_release", 1, 0},
        {"keyboard_set_map", 2, 0}, {"keyboard_get_map", 1, 0}, {"keyboard_unset_map", 0, 0},
        {"keyboard_check", 1, 0}, {"keyboard_check_pressed", 1, 0}, {"keyboard_check_released", 1, 0},
        {"keyboard_check_direct", 1, 0}, {"mouse_check_button", 1, 0}, {"mouse_check_button_pressed", 1, 0},
        {"mouse_check_button_released", 1, 0}, {"mouse_wheel_up", 0, 0}, {"mouse_wheel_down", 0, 0},
    };
    const std::vector<ExpectedBuiltin> oldFormat = {
        {"joystick_exists", 1, 0}, {"joystick_direction", 1, 0}, {"joystick_name", 1, 0},
        {"joystick_axes", 1, 0}, {"joystick_buttons", 1, 0}, {"joystick_has_pov", 1, 0},
        {"joystick_check_button", 2, 0}, {"joystick_xpos", 1, 0}, {"joystick_ypos", 1, 0},
        {"joystick_zpos", 1, 0}, {"joystick_rpos", 1, 0}, {"joystick_upos", 1, 0},
        {"joystick_vpos", 1, 0}, {"joystick_pov", 1, 0},
    };
    const std::vector<ExpectedBuiltin> newFormatOnly = {
        {"keyboard_virtual_show", 4, 0}, {"keyboard_virtual_hide", 0, 0}, {"keyboard_virtual_status", 0, 0},
        {"keyboard_virtual_height", 0, 0},
    };
    const std::vector<ExpectedBuiltin> always = {
        {"keyboard_clear", 1, 0}, {"mouse_clear", 1, 0}, {"io_clear", 0, 0}, {"io_handle", 0, 0},
        {"device_mouse_dbclick_enable", 1, 0}, {"keyboard_wait", 0, 0}, {"mouse_wait", 0, 0},
        {"browser_input_capture", 1, 0}, {"gpio_set", 2, 0}, {"gpio_clear", 1, 0}, {"gpio_get", 1, 0},
        {"gpio_set_mode", 2, 0}, {"F_GPIO_Set_Function", 2, 0},
    };
    const std::vector<ExpectedBuiltin> gestures = {
        {"gesture_drag_time", 1, 0}, {"gesture_drag_distance", 1, 0}, {"gesture_flick_speed", 1, 0},
        {"gesture_double_tap_time", 1, 0}, {"gesture_double_tap_distance", 1, 0},
        {"gesture_pinch_distance", 1, 0}, {"gesture_pinch_angle_towards", 1, 0},
        {"gesture_pinch_angle_away", 1, 0}, {"gesture_rotate_time", 1, 0}, {"gesture_rotate_angle", 1, 0},
        {"gesture_tap_count", 1, 0}, {"gesture_get_drag_time", 0, 0}, {"gesture_get_drag_distance", 0, 0},
        {"gesture_get_flick_speed", 0, 0}, {"gesture_get_double_tap_time", 0, 0},
        {"gesture_get_double_tap_distance", 0, 0}, {"gesture_get_pinch_distance", 0, 0},
        {"gesture_get_pinch_angle_towards", 0, 0}, {"gesture_get_pinch_angle_away", 0, 0},
        {"gesture_get_rotate_time", 0, 0}, {"gesture_get_rotate_angle", 0, 0}, {"gesture_get_tap_count", 0, 0},
    };
    // Just one of the two middle lists goes in, which moves whatever follows: keyboard_clear comes
    // 14 places after the shared head in the old format but 4 after it in the new one. Gestures
    // are appended last, so they shift nothing else.
    const auto& middle = newFormat ? newFormatOnly : oldFormat;
    list.insert(list.end(), middle.begin(), middle.end());
    list.insert(list.end(), always.begin(), always.end());
    if (newFormat) list.insert(list.end(), gestures.begin(), gestures.end());
    return list;
}

TEST_F(InteractionBuiltins, TheWholeFamilyIsRegisteredInOrderForBothHeaderFormats)
{
    const bool saved = Game_NewFormat;
    for (bool newFormat : {false, true}) {
        Game_NewFormat = newFormat;
        // The fixture has already registered the family for the saved format, so the registry must
        // be emptied again after the format changes; otherwise the count would include both runs.
        Builtin_FreeAll();
        Function_Interaction_Register();
        const std::vector<ExpectedBuiltin> want = ExpectedFamily(newFormat);
        // An ASSERT rather than an EXPECT, because the loop runs to Builtin_Count() and indexes
        // the expected list with it; a longer registry would read past the end of that list.
        ASSERT_EQ(Builtin_Count(), int32_t(want.size())) << "new format " << newFormat;
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFunction* e = nullptr;
            BuiltinFn fn = nullptr;
            // The start value -2 matches no expected count or flag, so an output that
            // Builtin_GetEntry left unwritten would fail the comparison.
            int32_t count = -2, flag = -2;
            Builtin_GetEntry(i, &e, &fn, &count, &flag);
            EXPECT_STREQ(e->name, want[size_t(i)].name) << "index " << i;
            EXPECT_EQ(count, want[size_t(i)].args) << want[size_t(i)].name;
            EXPECT_EQ(flag, want[size_t(i)].flag) << want[size_t(i)].name;
            EXPECT_NE(fn, nullptr) << want[size_t(i)].name;
        }
    }
    Game_NewFormat = saved;
}

TEST_F(InteractionBuiltins, KeyboardChecksByKeyAndState)
{
    enum State { kNone, kZDown, kZHeld, kZUp };
    struct Case {
        const char* builtin;
        int key;
        State state;
        double result;
    };
    // Key 0 asks for "no key" and key 1 for "any key", each about the state the builtin looks at.
    // With Z held into a second frame, keyboard_check 0 gives 0, but keyboard_check_pressed 0
    // gives 1, because no key went down in that frame. Keys outside 0 to 255, such as -1, 256 and
    // 300, give 0 instead of reading out of range.
    const Case cases[] = {
        {"keyboard_check", 0, kNone, 1},          {"keyboard_check", 1, kNone, 0},
        {"keyboard_check", 90, kNone, 0},         {"keyboard_check", 0, kZHeld, 0},
        {"keyboard_check", 1, kZHeld, 1},         {"keyboard_check", 90, kZHeld, 1},
        {"keyboard_check", 65, kZHeld, 0},        {"keyboard_check", 256, kZHeld, 0},
        {"keyboard_check", -1, kZHeld, 0},        {"keyboard_check", 90, kZUp, 0},
        {"keyboard_check_pressed", 0, kNone, 1},  {"keyboard_check_pressed", 1, kNone, 0},
        {"keyboard_check_pressed", 0, kZDown, 0}, {"keyboard_check_pressed", 1, kZDown, 1},
        {"keyboard_check_pressed", 90, kZDown, 1}, {"keyboard_check_pressed", 90, kZHeld, 0},
        {"keyboard_check_pressed", 0, kZHeld, 1}, {"keyboard_check_pressed", 256, kZDown, 0},
        {"keyboard_check_pressed", -5, kZDown, 0}, {"keyboard_check_released", 90, kZDown, 0},
        {"keyboard_check_released", 90, kZUp, 1}, {"keyboard_check_released", 1, kZUp, 1},
        {"keyboard_check_released", 0, kZUp, 0},  {"keyboard_check_released", 0, kZHeld, 1},
        {"keyboard_check_released", 300, kZUp, 0},
    };
    for (const Case& c : cases) {
        // The case before may have left Z down, so the state is cleared and a frame passed before
        // the new state is built.
        IO_Clear();
        IO_Update();
        if (c.state != kNone) IO_OnKeyDown(90, false);
        IO_Update();
        // The update above makes the press visible, which is where kZDown stops. One more update
        // without an event ends the pressed edge but keeps the key held; a release needs its own
        // event and update.
        if (c.state == kZHeld) IO_Update();
        if (c.state == kZUp) {
            IO_OnKeyUp(90);
            IO_Update();
        }
        EXPECT_EQ(Call(c.builtin, {double(c.key)}), c.result) << c.builtin << " " << c.key << " " << c.state;
    }
}

TEST_F(InteractionBuiltins, TheKeyMap)
{
    // The map works one way: 65 now gives 66, while 66 still gives itself. A key beyond the table,
    // 300, comes back unchanged, and unsetting the map makes 65 give 65 again.
    EXPECT_TRUE(std::isnan(Call("keyboard_set_map", {65, 66})));
    EXPECT_EQ(Call("keyboard_get_map", {65}), 66);
    EXPECT_EQ(Call("keyboard_get_map", {66}), 66);
    EXPECT_EQ(Call("keyboard_get_map", {300}), 300);
    EXPECT_TRUE(std::isnan(Call("keyboard_unset_map")));
    EXPECT_EQ(Call("keyboard_get_map", {65}), 65);
}

TEST_F(InteractionBuiltins, ClearsAndTheWheel)
{
    // Two keys are held so that clearing 90 can be seen to leave 88 alone; 88 is then what
    // io_clear has to remove, together with the wheel step.
    IO_OnKeyDown(90, false);
    IO_OnKeyDown(88, false);
    bool handled;
    IO_OnWheelUp(&handled);
    IO_Update();
    EXPECT_EQ(Call("mouse_wheel_up"), 1);
    EXPECT_EQ(Call("mouse_wheel_down"), 0);
    // No IO_Update stands between a clear and the checks after it, so the clear must act on the
    // very state the checks read, not just on the next frame.
    EXPECT_TRUE(std::isnan(Call("keyboard_clear", {90})));
    EXPECT_EQ(Call("keyboard_check", {90}), 0);
    EXPECT_EQ(Call("keyboard_check", {88}), 1);
    EXPECT_TRUE(std::isnan(Call("io_handle")));
    EXPECT_TRUE(std::isnan(Call("io_clear")));
    EXPECT_EQ(Call("keyboard_check", {88}), 0);
    EXPECT_EQ(Call("mouse_wheel_up"), 0);
}

TEST_F(InteractionBuiltins, MouseClearTakesOneButtonOrAllOfDeviceZero)
{
    struct Case {
        double button;
        bool left, right, middle;  // still held on device 0 after the call
    };
    // Button -1 clears all three, 2 clears only the right one, and 0 and 4 name no single button
    // and clear nothing.
    const Case cases[] = {{-1, false, false, false}, {2, true, false, true}, {0, true, true, true}, {4, true, true, true}};
    for (const Case& c : cases) {
        // Filled again for each case, since the call before may have cleared some. The arrays
        // count buttons from 0 and the query functions from 1, so index 1 here is button 2, the
        // right one. Device 1 is filled too, to show that the clear stays on device 0.
        for (int d : {0, 1})
            for (int b = 0; b < 3; ++b) IO_Frame.mouseHeld[d][b] = IO_Frame.mousePressed[d][b] = 1;
        Call("mouse_clear", {c.button});
        EXPECT_EQ(IO_MouseButtonHeld(1, 0), c.left) << c.button;
        EXPECT_EQ(IO_MouseButtonHeld(2, 0), c.right) << c.button;
        EXPECT_EQ(IO_MouseButtonHeld(3, 0), c.middle) << c.button;
        EXPECT_EQ(IO_MouseButtonPressed(2, 0), c.right) << c.button;
        for (int b = 1; b <= 3; ++b) EXPECT_TRUE(IO_MouseButtonHeld(b, 1)) << "device 1 untouched";
    }
}

TEST_F(InteractionBuiltins, DoubleClickSettingIsOnlyStored)
{
    // Z is held before the call so the later check can show that changing the setting leaves key
    // state as it was.
    IO_OnKeyDown(90, false);
    IO_Update();
    EXPECT_TRUE(std::isnan(Call("device_mouse_dbclick_enable", {0})));
    EXPECT_FALSE(IO_DoubleClickEnabled);
    EXPECT_EQ(Call("keyboard_check", {90}), 1);
    Call("device_mouse_dbclick_enable", {1});
    EXPECT_TRUE(IO_DoubleClickEnabled);
}

TEST_F(InteractionBuiltins, MouseChecksWithNoneAnyAndEachButton)
{
    struct Case {
        const char* builtin;
        double button, idle, rightDown, rightHeld;
    };
    // mb_any -1, mb_none 0; the right button goes down in the second frame and
    // stays down in the third.
    const Case cases[] = {{"mouse_check_button", 0, 1, 0, 0},          {"mouse_check_button", -1, 0, 1, 1},
                          {"mouse_check_button", 2, 0, 1, 1},          {"mouse_check_button", 1, 0, 0, 0},
                          {"mouse_check_button", 4, 0, 0, 0},          {"mouse_check_button_pressed", -1, 0, 1, 0},
                          {"mouse_check_button_pressed", 0, 1, 0, 1},  {"mouse_check_button_pressed", 2, 0, 1, 0},
                          {"mouse_check_button_released", -1, 0, 0, 0}, {"mouse_check_button_released", 0, 1, 1, 1}};
    for (const Case& c : cases) {
        // The case before ended with a button-up that no update had taken in; clearing and passing
        // a frame keeps it out of this case's idle check.
        IO_Clear();
        IO_Update();
        EXPECT_EQ(Call(c.builtin, {c.button}), c.idle) << c.builtin << " " << c.button << " idle";
        IO_OnMouseDown(2, 5, 5);
        IO_Update();
        EXPECT_EQ(Call(c.builtin, {c.button}), c.rightDown) << c.builtin << " " << c.button << " pressed";
        IO_Update();
        EXPECT_EQ(Call(c.builtin, {c.button}), c.rightHeld) << c.builtin << " " << c.button << " held";
        IO_OnMouseUp(2, 5, 5);
    }
    // The loop never checks a frame in which a button was released, so this part does: after the
    // left button goes up, its own number and -1 give 1, and 0 turns to 0.
    IO_OnMouseDown(1, 5, 5);
    IO_Update();
    IO_OnMouseUp(1, 5, 5);
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button_released", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button_released", {-1}), 1);
    EXPECT_EQ(Call("mouse_check_button_released", {0}), 0);
}

TEST_F(InteractionBuiltins, TheMouseCheckReadsTheDeviceItIsGiven)
{
    IO_Frame.mouseHeld[3][2] = 1;  // device 3's middle button
    struct Case {
        int32_t button, device;
        bool want;
    };
    // Only device 3 has a button held, so -1 is true there and false on device 0, while 0 is the
    // reverse. Device 4 also answers 0 with true, as nothing is held on it.
    const Case cases[] = {{3, 3, true}, {-1, 3, true}, {0, 3, false}, {1, 3, false},
                          {3, 0, false}, {-1, 0, false}, {0, 0, true}, {0, 4, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IO_MouseCheck(c.button, c.device, IO_MouseButtonHeld), c.want) << c.button << " on " << c.device;
}

TEST_F(InteractionBuiltins, SyntheticKeysArriveThroughTheMessageQueue)
{
    const uint32_t savedMain = Run_MainThreadId;
    // The messages are pumped on the test's own thread, so that thread stands as the main one
    // until the saved id is put back.
    Run_MainThreadId = Platform_CurrentThreadId();
    Win32_PumpMessages();  // whatever was queued before
    EXPECT_TRUE(std::isnan(Call("keyboard_key_press", {65}))) << "the result is not set";
    // Two steps bring the key into view: pumping delivers the queued message, and IO_Update makes
    // the frame state from it. Without either of them the check below would still see no press.
    Win32_PumpMessages();
    IO_Update();
    EXPECT_EQ(Call("keyboard_check_pressed", {65}), 1);
    Call("keyboard_key_release", {65});
    Win32_PumpMessages();
    IO_Update();
    EXPECT_EQ(Call("keyboard_check_released", {65}), 1);
    EXPECT_EQ(Call("keyboard_check", {65}), 0);
    Run_MainThreadId = savedMain;
}

TEST_F(InteractionBuiltins, NumLockFollowsTheSetter)
{
    const char* why = nullptr;
    ASSERT_TRUE(Platform_VideoInit(&why)) << (why ? why : "");
    const double before = Call("keyboard_get_numlock");
    // The test flips the lock with 1 - before, which gives a valid opposite only if the reading is
    // exactly 0 or 1.
    ASSERT_TRUE(before == 0 || before == 1);
    EXPECT_TRUE(std::isnan(Call("keyboard_set_numlock", {1 - before}))) << "the result is not set";
    EXPECT_EQ(Call("keyboard_get_numlock"), 1 - before);
    // Sets the same value a second time: a setter that toggled without first looking at the lock
    // would turn it back. Starting from 1, the readings run 0, 0, and then 1 after the last call
    // restores what was found.
    Call("keyboard_set_numlock", {1 - before});
    EXPECT_EQ(Call("keyboard_get_numlock"), 1 - before) << "already so: no change";
    Call("keyboard_set_numlock", {before});
    EXPECT_EQ(Call("keyboard_get_numlock"), before);
    EXPECT_EQ(Call("keyboard_check_direct", {0x90}), 0) << "nothing holds the key";
    Platform_VideoQuit();
}

TEST_F(InteractionBuiltins, WaitsReturnAtOnceWithoutAWindow)
{
    // The two ways out of a wait are tried one at a time: first headless with no quit pending,
    // then not headless with the quit flag set. The flag has to be set before the call, since
    // nothing else in the test would end the wait, and a wait that failed to end would hang the
    // run instead of reporting a failure.
    Run_Headless = true;
    EXPECT_TRUE(std::isnan(Call("keyboard_wait")));
    EXPECT_TRUE(std::isnan(Call("mouse_wait")));
    Run_Headless = false;
    Run_QuitReceived = 1;
    EXPECT_TRUE(std::isnan(Call("keyboard_wait"))) << "a quit message ends the wait";
    Run_QuitReceived = 0;
}

}  // namespace

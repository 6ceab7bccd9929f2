// The interaction builtins: keyboard checks, the key map, clearing keys and
// buttons, the wheel, the mouse buttons, direct keyboard services and the
// legacy joysticks, and the registration of the whole family (dialogs,
// file choosers, legacy builtins and gestures included).
#include "platform/gamepad.h"
#include "platform/window.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/input/dialogs.h"
#include "runner/input/gesture.h"
#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/input/joystick.h"
#include "runner/input/legacy_builtins.h"
#include "runner/code/builtin_result.h"
#include "runner/code/builtin_families.h"
#include "runner/core/game_file.h"

// Script handlers for keyboard, mouse, waiting and joystick input, and the routine that puts the
// whole interaction family into the builtin table. A handler takes its arguments from args by
// position, asks the IO_ state, the platform layer or Joystick_Read, and writes its answer into
// result. Handlers do not look at the argument count, so the counts given at registration must
// cover what they read. Run_PumpMessages is what brings new input into IO_Live, which is why the
// clears and the waits call it at fixed points. Function_Interaction_Register must run before a
// script can reach any of this by name.
bool IO_DoubleClickEnabled = true;

namespace {

// Scripts get truth values as the reals 1 and 0, so the yes-or-no handlers here answer through
// this.
void SetBool(Value* result, bool b) { Result_SetReal(result, b ? 1.0 : 0.0); }

void F_KeyboardSetMap(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    IO_KeyMapSet(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_KeyboardGetMap(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, IO_KeyMapGet(Arg_GetInt32(args, 0)));
}

void F_KeyboardUnsetMap(Value*, CInstance*, CInstance*, int32_t, Value*) { IO_KeyMapReset(); }

void F_KeyboardCheck(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetBool(result, IO_KeyboardCheck(Arg_GetInt32(args, 0)));
}

void F_KeyboardCheckPressed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The pressed and released checks share IO_KeyCheck and differ only in the state they ask for;
    // the held check goes through IO_KeyboardCheck instead.
    SetBool(result, IO_KeyCheck(Arg_GetInt32(args, 0), IO_KeyPressed));
}

void F_KeyboardCheckReleased(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetBool(result, IO_KeyCheck(Arg_GetInt32(args, 0), IO_KeyReleased));
}

void F_MouseWheelUp(Value* result, CInstance*, CInstance*, int32_t, Value*) { SetBool(result, IO_MouseWheelUp(0)); }

void F_MouseWheelDown(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetBool(result, IO_MouseWheelDown(0));
}

// The clears first let pending messages change the live state, so that what
// they clear is what the player has done so far.
void F_KeyboardClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Read before the pump, so the key to clear is settled whatever the message handling goes on
    // to do.
    const int32_t key = Arg_GetInt32(args, 0);
    Run_PumpMessages();
    IO_KeyClear(key);
}

void F_MouseClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t button = Arg_GetInt32(args, 0);
    Run_PumpMessages();
    // -1 stands for buttons 1, 2 and 3 together. Any other number is handed on as it is, with no
    // range check here.
    if (button == -1) {
        for (int32_t b = 1; b <= 3; ++b) IO_MouseClear(b, 0);
    } else {
        IO_MouseClear(button, 0);
    }
}

void F_IoClear(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    // The order matters: messages still queued when the state is cleared would be handled later
    // and show up as new input, just after the script asked for none.
    Run_PumpMessages();
    IO_Clear();
}

// Pumps like io_clear but clears nothing, so a script in a long loop can see fresh live input and
// keep it.
void F_IoHandle(Value*, CInstance*, CInstance*, int32_t, Value*) { Run_PumpMessages(); }

void F_DeviceMouseDbclickEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The flag has external linkage and is only written in this file; it takes effect where other
    // code reads it, and keeps its value until the next call.
    IO_DoubleClickEnabled = Arg_GetBool(args, 0);
}

void F_MouseCheckButton(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The three mouse checks make the same call and differ only in the last argument, which picks
    // held, pressed or released.
    SetBool(result, IO_MouseCheck(Arg_GetInt32(args, 0), 0, IO_MouseButtonHeld));
}

void F_MouseCheckButtonPressed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetBool(result, IO_MouseCheck(Arg_GetInt32(args, 0), 0, IO_MouseButtonPressed));
}

void F_MouseCheckButtonReleased(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetBool(result, IO_MouseCheck(Arg_GetInt32(args, 0), 0, IO_MouseButtonReleased));
}

// The waits pump messages until the input comes; a closed window or a run
// without one has nothing to wait for.
template <typename Arrived>
void WaitFor(Arrived arrived)
{
    // One pump before the first test lets input that is already queued end the wait without a
    // sleep. A headless run also gets this single pump and then returns.
    Run_PumpMessages();
    // The loop can end without the input having come, when the run is headless or a quit has been
    // received, so code after a wait must not assume that a key or button is set.
    while (!arrived() && !Run_Headless && Run_QuitReceived == 0) {
        // Sleeping between polls keeps the wait from spinning a processor core. The pump has to
        // follow each sleep, since it is what changes the state that arrived() reads; without it
        // the loop would keep testing the same values.
        Thread_Sleep(50);
        Run_PumpMessages();
    }
}

void F_MouseWait(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    // Both copies of the last button are zeroed. The wait tests the live one, so an old click left
    // there would end it at once; the frame copy is reset so that it does not go on naming that
    // old click. The reset comes before WaitFor's first pump, so a click still in the queue does
    // count.
    IO_Frame.mouseLastButton[0] = 0;
    IO_Live.mouseLastButton = 0;
    WaitFor([] { return IO_Live.mouseLastButton != 0; });
}

void F_KeyboardWait(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    // The same pattern as mouse_wait: the last key is reset first, because the wait is over as
    // soon as IO_Live.lastKey is not zero.
    IO_SetLastKey(0);
    WaitFor([] { return IO_Live.lastKey != 0; });
}

void F_KeyboardCheckDirect(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Asks the platform about the key itself, not the IO_ state that keyboard_check reads, and
    // does not pump messages first.
    SetBool(result, Platform_KeyDownNow(Arg_GetInt32(args, 0)));
}

void F_KeyboardGetNumlock(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetBool(result, Platform_NumLockOn());
}

void F_KeyboardSetNumlock(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The platform call is a toggle, so it is made only when the current state differs from the
    // wanted one. With the lock on and true asked for, nothing happens; an unconditional toggle
    // would switch it off.
    if (Platform_NumLockOn() != Arg_GetBool(args, 0)) Platform_ToggleNumLock();
}

void F_KeyboardKeyPress(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Sends only the down half of a keystroke. The up half is keyboard_key_release, which passes
    // false, so a script that wants a full stroke calls both.
    Platform_PushKey(Arg_GetInt32(args, 0), true);
}

void F_KeyboardKeyRelease(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    Platform_PushKey(Arg_GetInt32(args, 0), false);
}

// Leaves result as the caller prepared it. It lets a name exist and be called without any effect.
void F_Nothing(Value*, CInstance*, CInstance*, int32_t, Value*) {}

// The joystick named by argument 0, or false with the result at 0.
bool JoystickArg(Value* result, Value* args, PlatformLegacyJoystick* j)
{
    // The 0 is written before the read, so a caller can simply return when this gives false. On
    // success the caller writes its own value over it.
    Result_SetReal(result, 0);
    return Joystick_Read(Arg_GetInt32(args, 0), j);
}

void F_JoystickExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    SetBool(result, JoystickArg(result, args, &j));
}

void F_JoystickName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    // Calls Joystick_Read itself because the answer is text: JoystickArg would leave the real 0
    // for a missing joystick, where this gives an empty string.
    Result_SetText(result, Joystick_Read(Arg_GetInt32(args, 0), &j) ? j.name : "");
}

void F_JoystickAxes(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    if (JoystickArg(result, args, &j)) Result_SetReal(result, j.axisCount);
}

void F_JoystickButtons(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    if (JoystickArg(result, args, &j)) Result_SetReal(result, j.buttonCount);
}

void F_JoystickHasPov(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    // The capability flags: axes beyond x and y, or a point of view.
    if (JoystickArg(result, args, &j)) SetBool(result, j.axisCount > 2 || j.hatCount > 0);
}

void F_JoystickCheckButton(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    const int32_t button = Arg_GetInt32(args, 1);
    // JoystickArg stands first in the condition so that result already holds 0 when the button is
    // out of range. Buttons count from 1 and bits from 0: button 1 is bit 0, button 32 is bit 31.
    // The range test also keeps the shift between 0 and 31, as a negative or larger shift of a
    // 32-bit value is undefined.
    if (JoystickArg(result, args, &j) && button >= 1 && button <= 32) SetBool(result, (j.buttons >> (button - 1)) & 1);
}

// One handler per axis: the index is a template argument because a builtin's signature has no room
// for it, and each instantiation is registered under its own name.
template <int Axis>
void F_JoystickPos(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    // Scales the raw reading to a range around zero: 0 gives -1, 32767 gives 0 and 65534 gives 1.
    // A missing joystick keeps the 0 from JoystickArg, which reads the same as a centred axis.
    if (JoystickArg(result, args, &j)) Result_SetReal(result, double(j.axes[Axis]) / 32767.0 - 1.0);
}

void F_JoystickPov(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    // -1 means no direction. It cannot be 0 here, since 0 is a real angle, so this handler does
    // not use JoystickArg.
    Result_SetReal(result, -1);
    if (!Joystick_Read(Arg_GetInt32(args, 0), &j)) return;
    const double degrees = double(j.pov) / 100.0;
    // The raw value is in hundredths of a degree: 9000 becomes 90 and 27000 becomes 270. Anything
    // above 360 is not an angle and turns into -1, as 65535 does, which comes to 655.35.
    Result_SetReal(result, degrees > 360.0 ? -1.0 : degrees);
}

void F_JoystickDirection(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PlatformLegacyJoystick j;
    if (!JoystickArg(result, args, &j)) {
        // Overwrites the 0 that JoystickArg left. A missing joystick thus answers like a centred
        // one, for which the sum below is 98 + 3 = 101.
        Result_SetReal(result, 101);  // vk_numpad5
        return;
    }
    const uint32_t x = j.axes[0], y = j.axes[1];
    // Builds the code of the numeric keypad key that lies in the stick's direction. x picks the
    // column, from 97 on the left to 99 on the right; readings from 20000 to 44000, both ends
    // included, are the middle.
    const int32_t column = x < 20000 ? 97 : x <= 44000 ? 98 : 99;
    // A small y is the top row, three keys higher per row. With x and y both 0 the result is 97 +
    // 6 = 103, the top left key; with both at 65535 it is 99 + 0 = 99, the bottom right one.
    const int32_t row = y < 20000 ? 6 : y > 44000 ? 0 : 3;
    Result_SetReal(result, column + row);
}

}  // namespace

// Reads Game_DisplayName and Game_NewFormat while it runs, so the game's data must be in place
// before the call; a later change to either would not alter what was registered.
void Function_Interaction_Register()
{
    Dialog_SetCaption(Game_DisplayName());
    const struct {
        const char* name;
        BuiltinFn function;
        // Must be at least one more than the highest args index the handler reads. F_ShowText
        // reads args 0 to 3, for example, so show_text is listed with 4.
        int32_t arguments;
    } splash[] = {
        {"splash_set_caption", F_SplashSetCaption, 1},     {"splash_set_fullscreen", F_SplashSetFullscreen, 1},
        {"splash_set_border", F_SplashSetBorder, 1},       {"splash_set_size", F_SplashSetSize, 2},
        {"splash_set_adapt", F_SplashSetAdapt, 1},         {"splash_set_top", F_SplashSetTop, 1},
        {"splash_set_color", F_SplashSetColor, 1},         {"splash_set_main", F_SplashSetMain, 1},
        {"splash_set_scale", F_SplashSetScale, 1},         {"splash_set_cursor", F_SplashSetCursor, 1},
        {"splash_set_interrupt", F_SplashSetInterrupt, 1}, {"splash_set_stop_key", F_SplashSetStopKey, 1},
        {"splash_set_stop_mouse", F_SplashSetStopMouse, 1}, {"splash_show_video", F_SplashShowVideo, 2},
        {"splash_show_image", F_SplashShowImage, 2},       {"splash_show_text", F_SplashShowText, 2},
        {"show_image", F_ShowImage, 3},                    {"show_video", F_ShowVideo, 3},
        {"show_text", F_ShowText, 4},
    };
    // These names are registered with a final 1 and all the others in this function with 0. That
    // is the only difference between the two tables, so a new entry must go into the one with the
    // right value.
    for (const auto& b : splash) Builtin_Register(b.name, b.function, b.arguments, 1);
    const struct {
        const char* name;
        BuiltinFn function;
        int32_t arguments;
    } rest[] = {
        {"show_message", F_ShowMessage, 1},
        {"show_question", F_ShowQuestion, 1},
        {"show_message_async", F_ShowMessageAsync, 1},
        {"show_question_async", F_ShowQuestionAsync, 1},
        {"show_error", F_ShowError, 2},
        {"show_info", F_ShowInfo, 0},
        {"load_info", F_LoadInfo, 1},
        {"highscore_show", F_HighscoreShow, 1},
        {"highscore_set_background", F_HighscoreSetBackground, 1},
        {"highscore_set_border", F_HighscoreSetBorder, 1},
        {"highscore_set_font", F_HighscoreSetFont, 3},
        {"highscore_set_strings", F_HighscoreSetStrings, 3},
        {"highscore_set_colors", F_HighscoreSetColors, 3},
        {"highscore_show_ext", F_HighscoreShowExt, 7},
        {"highscore_clear", F_HighscoreClear, 0},
        {"highscore_add", F_HighscoreAdd, 2},
        {"highscore_add_current", F_HighscoreAddCurrent, 0},
        {"highscore_value", F_HighscoreValue, 1},
        {"highscore_name", F_HighscoreName, 1},
        {"draw_highscore", F_DrawHighscore, 4},
        {"show_message_ext", F_ShowMessageExt, 4},
        {"message_background", F_MessageBackground, 1},
        {"message_button", F_MessageButton, 1},
        {"message_alpha", F_MessageAlpha, 1},
        {"message_text_font", F_MessageTextFont, 4},
        {"message_button_font", F_MessageButtonFont, 4},
        {"message_input_font", F_MessageInputFont, 4},
        {"message_mouse_color", F_MessageMouseColor, 1},
        {"message_input_color", F_MessageInputColor, 1},
        {"message_position", F_MessagePosition, 2},
        {"message_size", F_MessageSize, 2},
        {"message_caption", F_MessageCaption, 2},
        {"show_menu", F_ShowMenu, 2},
        {"show_menu_pos", F_ShowMenuPos, 4},
        {"get_integer", F_GetInteger, 2},
        // The asynchronous integer query is the string query: the answer's
        // value is in the map either way.
        {"get_integer_async", F_GetStringAsync, 2},
        {"get_string", F_GetString, 2},
        {"get_string_async", F_GetStringAsync, 2},
        {"get_login_async", F_GetLoginAsync, 2},
        {"get_color", F_GetColor, 1},
        {"get_open_filename", F_GetOpenFilename, 2},
        {"get_save_filename", F_GetSaveFilename, 2},
        {"get_open_filename_ext", F_GetOpenFilenameExt, 4},
        {"get_save_filename_ext", F_GetSaveFilenameExt, 4},
        {"get_directory", F_GetDirectory, 1},
        {"get_directory_alt", F_GetDirectoryAlt, 2},
        {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
        {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
        {"keyboard_key_press", F_KeyboardKeyPress, 1},
        {"keyboard_key_release", F_KeyboardKeyRelease, 1},
        {"keyboard_set_map", F_KeyboardSetMap, 2},
        {"keyboard_get_map", F_KeyboardGetMap, 1},
        {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
        {"keyboard_check", F_KeyboardCheck, 1},
        {"keyboard_check_pressed", F_KeyboardCheckPressed, 1},
        {"keyboard_check_released", F_KeyboardCheckReleased, 1},
        {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
        {"mouse_check_button", F_MouseCheckButton, 1},
        {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1},
        {"mouse_check_button_released", F_MouseCheckButtonReleased, 1},
        {"mouse_wheel_up", F_MouseWheelUp, 0},
        {"mouse_wheel_down", F_MouseWheelDown, 0},
    };
    for (const auto& b : rest) Builtin_Register(b.name, b.function, b.arguments, 0);
    // Only one of the two sets is registered. A game in the new format gets the virtual keyboard
    // names, which do nothing, and no joystick names from here; any other game gets the joysticks
    // alone.
    if (Game_NewFormat) {
        Builtin_Register("keyboard_virtual_show", F_Nothing, 4, 0);
        Builtin_Register("keyboard_virtual_hide", F_Nothing, 0, 0);
        Builtin_Register("keyboard_virtual_status", F_Nothing, 0, 0);
        Builtin_Register("keyboard_virtual_height", F_Nothing, 0, 0);
    } else {
        Builtin_Register("joystick_exists", F_JoystickExists, 1, 0);
        Builtin_Register("joystick_direction", F_JoystickDirection, 1, 0);
        Builtin_Register("joystick_name", F_JoystickName, 1, 0);
        Builtin_Register("joystick_axes", F_JoystickAxes, 1, 0);
        Builtin_Register("joystick_buttons", F_JoystickButtons, 1, 0);
        Builtin_Register("joystick_has_pov", F_JoystickHasPov, 1, 0);
        Builtin_Register("joystick_check_button", F_JoystickCheckButton, 2, 0);
        // The template argument is the position in the joystick's axes array: x, y, z, r, u and v
        // are 0 to 5.
        Builtin_Register("joystick_xpos", F_JoystickPos<0>, 1, 0);
        Builtin_Register("joystick_ypos", F_JoystickPos<1>, 1, 0);
        Builtin_Register("joystick_zpos", F_JoystickPos<2>, 1, 0);
        Builtin_Register("joystick_rpos", F_JoystickPos<3>, 1, 0);
        Builtin_Register("joystick_upos", F_JoystickPos<4>, 1, 0);
        Builtin_Register("joystick_vpos", F_JoystickPos<5>, 1, 0);
        Builtin_Register("joystick_pov", F_JoystickPov, 1, 0);
    }
    Builtin_Register("keyboard_clear", F_KeyboardClear, 1, 0);
    Builtin_Register("mouse_clear", F_MouseClear, 1, 0);
    Builtin_Register("io_clear", F_IoClear, 0, 0);
    Builtin_Register("io_handle", F_IoHandle, 0, 0);
    Builtin_Register("device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1, 0);
    Builtin_Register("keyboard_wait", F_KeyboardWait, 0, 0);
    Builtin_Register("mouse_wait", F_MouseWait, 0, 0);
    // F_Silent serves this name and the five after it. It accepts the arguments, prints nothing
    // and leaves result alone, so scripts that use these names keep running; only the argument
    // counts differ.
    Builtin_Register("browser_input_capture", F_Silent, 1, 0);
    Builtin_Register("gpio_set", F_Silent, 2, 0);
    Builtin_Register("gpio_clear", F_Silent, 1, 0);
    Builtin_Register("gpio_get", F_Silent, 1, 0);
    Builtin_Register("gpio_set_mode", F_Silent, 2, 0);
    Builtin_Register("F_GPIO_Set_Function", F_Silent, 2, 0);
    if (Game_NewFormat) Gesture_Register();
}

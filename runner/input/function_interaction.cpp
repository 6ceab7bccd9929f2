// The interaction builtins: keyboard checks, the key map, clearing keys and
// buttons, the wheel.
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/input/io.h"
#include "runner/library/builtin_result.h"
#include "runner/run/register_builtins.h"
#include "runner/run/run.h"

bool IO_DoubleClickEnabled = true;

namespace {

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
    const int32_t key = Arg_GetInt32(args, 0);
    Win32_PumpMessages();
    IO_KeyClear(key);
}

void F_MouseClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t button = Arg_GetInt32(args, 0);
    Win32_PumpMessages();
    if (button == -1) {
        for (int32_t b = 1; b <= 3; ++b) IO_MouseClear(b, 0);
    } else {
        IO_MouseClear(button, 0);
    }
}

void F_IoClear(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    Win32_PumpMessages();
    IO_Clear();
}

void F_IoHandle(Value*, CInstance*, CInstance*, int32_t, Value*) { Win32_PumpMessages(); }

void F_DeviceMouseDbclickEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    IO_DoubleClickEnabled = Arg_GetBool(args, 0);
}

}  // namespace

void Function_Interaction_Register()
{
    Builtin_Register("keyboard_set_map", F_KeyboardSetMap, 2, 0);
    Builtin_Register("keyboard_get_map", F_KeyboardGetMap, 1, 0);
    Builtin_Register("keyboard_unset_map", F_KeyboardUnsetMap, 0, 0);
    Builtin_Register("keyboard_check", F_KeyboardCheck, 1, 0);
    Builtin_Register("keyboard_check_pressed", F_KeyboardCheckPressed, 1, 0);
    Builtin_Register("keyboard_check_released", F_KeyboardCheckReleased, 1, 0);
    Builtin_Register("mouse_wheel_up", F_MouseWheelUp, 0, 0);
    Builtin_Register("mouse_wheel_down", F_MouseWheelDown, 0, 0);
    Builtin_Register("keyboard_clear", F_KeyboardClear, 1, 0);
    Builtin_Register("mouse_clear", F_MouseClear, 1, 0);
    Builtin_Register("io_clear", F_IoClear, 0, 0);
    Builtin_Register("io_handle", F_IoHandle, 0, 0);
    Builtin_Register("device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1, 0);
}

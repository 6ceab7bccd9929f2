// The gamepad builtins; their registration also loads the controller
// mappings and starts the game-controller layer.
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/input/gamepad.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/code/builtin_result.h"
#include "runner/code/builtin_families.h"

namespace {

// The pad of the slot in argument 0, or null (the result then stays 0).
CGamepad* SlotArg(Value* result, Value* args)
{
    // Set before the lookup, so a caller that returns early on a null pad has already answered 0.
    Result_SetReal(result, 0);
    return Gamepad_Slot(Arg_GetInt32(args, 0));
}

// Used by the builtins that read buttons and axes or drive the pad; the ones that only report or
// set properties do not warn.
void WarnUnlessLoaded()
{
    if (!XInput_IsLoaded()) XInput_WarnMissing();
}

// Tells whether the controller layer is loaded, not whether a pad is plugged in.
void F_IsSupported(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, XInput_IsLoaded() ? 1 : 0);
}

void F_GetDeviceCount(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, Gamepad_SlotCount());
}

void F_IsConnected(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A slot without a pad and a pad that is not connected both answer 0.
    if (CGamepad* pad = SlotArg(result, args)) Result_SetReal(result, pad->connected ? 1 : 0);
}

void F_GetDescription(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Does not go through SlotArg, because the answer is a text in every case and a missing pad
    // must give "" instead of the number 0.
    CGamepad* pad = Gamepad_Slot(Arg_GetInt32(args, 0));
    Result_SetText(result, pad ? pad->description : "");
}

void F_GetButtonThreshold(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamepad* pad = SlotArg(result, args)) Result_SetReal(result, pad->buttonThreshold);
}

// The result is 0 even when the value is accepted.
void F_SetButtonThreshold(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CGamepad* pad = SlotArg(result, args);
    if (!pad) return;
    const float v = Arg_GetFloat(args, 1);
    // Both ends are allowed. A value such as 1.5, or one that is not a number, fails the test,
    // shows the error and leaves the old threshold in place.
    if (v >= 0.0f && v <= 1.0f) pad->buttonThreshold = v;
    else Error_Show("Button threshold is outside the accepted range", false);
}

void F_GetAxisDeadzone(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamepad* pad = SlotArg(result, args)) Result_SetReal(result, pad->axisDeadZone);
}

void F_SetAxisDeadzone(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CGamepad* pad = SlotArg(result, args);
    if (!pad) return;
    const float v = Arg_GetFloat(args, 1);
    // Same rule as for the threshold: 0 and 1 are accepted, and a refused value keeps the previous
    // dead zone.
    if (v >= 0.0f && v <= 1.0f) pad->axisDeadZone = v;
    else Error_Show("Axis dead zone is outside the accepted range", false);
}

void F_ButtonCount(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamepad* pad = SlotArg(result, args)) Result_SetReal(result, pad->ButtonCount());
}

void F_AxisCount(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamepad* pad = SlotArg(result, args)) Result_SetReal(result, pad->AxisCount());
}

// The button builtins: the pad and its translated button index.
template <typename Read>
void ButtonBuiltin(Value* result, Value* args, Read read)
{
    WarnUnlessLoaded();
    CGamepad* pad = SlotArg(result, args);
    if (!pad) return;
    const int32_t slot = Arg_GetInt32(args, 0);
    // The translation needs the slot as well as the script's button number, so the index handed to
    // read belongs to this slot's pad and should not be reused for another.
    Result_SetReal(result, read(*pad, Gamepad_ButtonIndex(slot, Arg_GetInt32(args, 1))));
}

void F_ButtonCheck(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ButtonBuiltin(result, args, [](const CGamepad& p, int32_t i) { return p.ButtonDown(i) ? 1.0 : 0.0; });
}

void F_ButtonCheckPressed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ButtonBuiltin(result, args, [](const CGamepad& p, int32_t i) { return p.ButtonPressed(i) ? 1.0 : 0.0; });
}

void F_ButtonCheckReleased(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ButtonBuiltin(result, args, [](const CGamepad& p, int32_t i) { return p.ButtonReleased(i) ? 1.0 : 0.0; });
}

void F_ButtonValue(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Gives the analogue value, where the three checks above reduce a button to 1 or 0.
    ButtonBuiltin(result, args, [](const CGamepad& p, int32_t i) { return double(p.ButtonValue(i)); });
}

void F_AxisValue(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    WarnUnlessLoaded();
    CGamepad* pad = SlotArg(result, args);
    if (!pad) return;
    // Axes are translated per slot in the same way as buttons.
    Result_SetReal(result, pad->AxisValue(Gamepad_AxisIndex(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))));
}

// Arguments 1 and 2 are the two motor strengths, passed on as given; the result stays 0.
void F_SetVibration(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    WarnUnlessLoaded();
    if (CGamepad* pad = SlotArg(result, args)) pad->SetVibration(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_SetColour(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    WarnUnlessLoaded();
    // Without a pad in the slot nothing is printed.
    if (!SlotArg(result, args)) return;
    const uint32_t c = Arg_GetUInt32(args, 1);
    // Swaps the lowest and third bytes, keeps the middle one and sets bit 24. For 0x112233 this
    // gives 0x1332211; whatever the script had above the low 24 bits is dropped.
    const uint32_t value = 0x01000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    g_DebugConsole->Output("setting pad color to 0x%x\n", value);
    // Pads here have no light to colour.
}

// The result is left untouched, so a script learns of a line that fails to parse only from the
// console.
void F_AddMappingFromString(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* text = Arg_GetString(args, 0);
    // A null text must not reach the %s of the message, so it is printed as an empty one.
    if (!Mapping_ParseLine(text)) g_MainConsole->Output("Unable to parse mapping string - %s\n", text ? text : "");
}

void F_AddMappingFromFile(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The script receives the number returned by the loader.
    Result_SetReal(result, Mapping_LoadFile(Arg_GetString(args, 0)));
}

void F_GetMappings(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetText(result, Mapping_ListText().c_str());
}

// Outlives a game restart, unlike the registrations, which are made again on each call of
// Gamepad_Register.
bool g_SourcesLoaded = false;

}  // namespace

// The first number of each entry is the argument count, and it has to cover the highest index its
// function reads: F_SetVibration reads arguments 0 to 2 and is registered with 3.
void Gamepad_Register()
{
    Builtin_Register("gamepad_is_supported", F_IsSupported, 0, 1);
    Builtin_Register("gamepad_get_device_count", F_GetDeviceCount, 0, 1);
    Builtin_Register("gamepad_is_connected", F_IsConnected, 1, 1);
    Builtin_Register("gamepad_get_description", F_GetDescription, 1, 1);
    Builtin_Register("gamepad_get_button_threshold", F_GetButtonThreshold, 1, 1);
    Builtin_Register("gamepad_set_button_threshold", F_SetButtonThreshold, 2, 1);
    Builtin_Register("gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1, 1);
    Builtin_Register("gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2, 1);
    Builtin_Register("gamepad_button_count", F_ButtonCount, 1, 1);
    Builtin_Register("gamepad_axis_count", F_AxisCount, 1, 1);
    Builtin_Register("gamepad_button_check", F_ButtonCheck, 2, 1);
    Builtin_Register("gamepad_button_check_pressed", F_ButtonCheckPressed, 2, 1);
    Builtin_Register("gamepad_button_check_released", F_ButtonCheckReleased, 2, 1);
    Builtin_Register("gamepad_button_value", F_ButtonValue, 2, 1);
    Builtin_Register("gamepad_axis_value", F_AxisValue, 2, 1);
    Builtin_Register("gamepad_set_vibration", F_SetVibration, 3, 1);
    // Both spellings lead to the same function, so a change to it reaches scripts using either.
    Builtin_Register("gamepad_set_colour", F_SetColour, 2, 1);
    Builtin_Register("gamepad_set_color", F_SetColour, 2, 1);
    Builtin_Register("gamepad_add_hardware_mapping_from_string", F_AddMappingFromString, 1, 1);
    Builtin_Register("gamepad_add_hardware_mapping_from_file", F_AddMappingFromFile, 1, 1);
    Builtin_Register("gamepad_get_hardware_mappings", F_GetMappings, 0, 1);
    // The list lives for the process; a restart in the same process keeps it.
    if (!g_SourcesLoaded) {
        Mapping_LoadSources();
        g_SourcesLoaded = true;
    }
    // Runs after the mappings are loaded and, unlike them, on every registration.
    XInput_Load();
}

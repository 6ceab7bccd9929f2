// The gamepad and joystick builtins, called through the registry as compiled
// code calls them.
#include <cmath>
#include <deque>
#include <initializer_list>

#include "runner/code/builtins.h"
#include "runner/app/register_builtins.h"
#include "tests/gamepad/gamepad_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

// Calls the registered builtins by name against software joysticks and checks their results,
// console lines and script errors. Call and Real both look up the builtin's index and hand
// VM_CallBuiltinById an array of argument pointers; Real returns a plain number, while Call keeps
// the whole value so that strings stay readable until TearDown. The gamepad tests that read input
// fill the slots first and poll after each change to a device. The legacy joystick test makes no
// slots and refreshes the devices with Platform_JoystickUpdate instead.
constexpr double gp_face1 = 32769;

class GamepadBuiltins : public GamepadTest {
protected:
    void SetUp() override
    {
        GamepadTest::SetUp();
        // The table is emptied first, so only the two groups registered below can be found by
        // name.
        Builtin_FreeAll();
        Gamepad_Register();
        Function_Interaction_Register();
    }
    void TearDown() override
    {
        // Strings returned by Call stay valid up to this point; they are released before the
        // builtins and the base fixture go.
        for (Value& v : results_) Release(&v);
        Builtin_FreeAll();
        GamepadTest::TearDown();
    }
    // Takes over its arguments and releases them after the call, so pass fresh values such as
    // Str("x") and do not use them again. An unknown name leaves the result undefined.
    const Value& Call(const char* name, std::initializer_list<Value> args = {})
    {
        std::vector<Value> values(args);
        std::vector<Value*> pointers;
        // Pointers are taken only once the vector is complete, since growing it would move the
        // values.
        for (Value& v : values) pointers.push_back(&v);
        Value& result = results_.emplace_back();
        Value_SetUndefined(&result);
        const int32_t index = Test_BuiltinIndex(name);
        if (index >= 0) VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index, pointers.data());
        for (Value& v : values) Release(&v);
        return result;
    }
    // An undefined result comes back as NaN, which equals nothing, so a missing builtin fails any
    // EXPECT_EQ on it. Calls made only for their effect ignore the return value and depend on a
    // later check.
    double Real(const char* name, std::initializer_list<double> args = {})
    {
        std::vector<Value> values;
        for (double a : args) values.push_back(Num(a));
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value result;
        Value_SetUndefined(&result);
        const int32_t index = Test_BuiltinIndex(name);
        if (index >= 0) VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index, pointers.data());
        if (Value_Kind(&result) == KIND_UNDEFINED) return NAN;
        EXPECT_EQ(Value_Kind(&result), uint32_t(KIND_NUMBER)) << name;
        return result.real;
    }
    // A deque, because adding at its end leaves references to earlier elements valid; a test may
    // hold several results of Call at once.
    std::deque<Value> results_;
};

TEST_F(GamepadBuiltins, BadSlotsGiveZeroWithoutAMessage)
{
    StartSlots();
    const char* const oneSlot[] = {"gamepad_is_connected", "gamepad_get_button_threshold",
                                   "gamepad_get_axis_deadzone", "gamepad_button_count", "gamepad_axis_count"};
    const char* const slotAndIndex[] = {"gamepad_button_check", "gamepad_button_check_pressed",
                                        "gamepad_button_check_released", "gamepad_button_value",
                                        "gamepad_axis_value", "gamepad_set_button_threshold",
                                        "gamepad_set_axis_deadzone", "gamepad_set_colour"};
    // 12 is one past the last slot, 20 is well beyond it and -1 is below the first.
    for (double slot : {20.0, 12.0, -1.0}) {
        for (const char* b : oneSlot) EXPECT_EQ(Real(b, {slot}), 0) << b << " " << slot;
        for (const char* b : slotAndIndex) EXPECT_EQ(Real(b, {slot, 2}), 0) << b << " " << slot;
        EXPECT_EQ(Real("gamepad_set_vibration", {slot, 1, 1}), 0);
        const Value& d = Call("gamepad_get_description", {Num(slot)});
        ASSERT_EQ(Value_Kind(&d), uint32_t(KIND_STRING));
        EXPECT_STREQ(TextOf(d), "");
    }
    EXPECT_EQ(LastKept(), "") << "no script error";
    EXPECT_TRUE(debug_.lines.empty());
    // The count is of slots, not devices: 4 for controllers and 8 for other joysticks, with
    // nothing attached here.
    EXPECT_EQ(Real("gamepad_get_device_count"), 12);
    EXPECT_EQ(Real("gamepad_is_supported"), 1);
}

TEST_F(GamepadBuiltins, ThresholdAndDeadZoneOutsideZeroToOneAreErrors)
{
    StartSlots();
    // 1.5 is refused and the old value stays, so the read below still gives the starting 0.5.
    Real("gamepad_set_button_threshold", {0, 1.5});
    EXPECT_EQ(LastKept(), "Button threshold is outside the accepted range");
    EXPECT_TRUE(exits().empty()) << "not fatal";
    EXPECT_FLOAT_EQ(Real("gamepad_get_button_threshold", {0}), 0.5);
    Real("gamepad_set_button_threshold", {0, 0.75});
    EXPECT_FLOAT_EQ(Real("gamepad_get_button_threshold", {0}), 0.75);

    Real("gamepad_set_axis_deadzone", {5, -0.1});
    EXPECT_EQ(LastKept(), "Axis dead zone is outside the accepted range");
    EXPECT_FLOAT_EQ(Real("gamepad_get_axis_deadzone", {5}), 0);
    // The upper bound itself is accepted.
    Real("gamepad_set_axis_deadzone", {5, 1});
    EXPECT_FLOAT_EQ(Real("gamepad_get_axis_deadzone", {5}), 1);
}

// The colour argument has red in its low byte and the output has it in the high one: 0x123456 is
// blue 12, green 34, red 56 and is written as 563412. The 1 in front is the same for slots 0 and
// 3. Both spellings of the name write the same message.
TEST_F(GamepadBuiltins, ColourIsWrittenAsRedGreenBlue)
{
    StartSlots();
    Real("gamepad_set_colour", {0, 0x0000FF});
    Real("gamepad_set_color", {3, 0x123456});
    EXPECT_EQ(debug_.lines, (std::vector<std::string>{"setting pad color to 0x1ff0000\n",
                                                      "setting pad color to 0x1563412\n"}));
}

TEST_F(GamepadBuiltins, ButtonsOfAControllerAndOfAMappedJoystick)
{
    const int32_t pad = Attach("Pad", true, 6, 15, 0);
    const int32_t stick = Attach("Stick", false, 2, 8, 0);
    PlatformJoystickInfo info;
    std::string guid;
    // The device list holds both joysticks, so the stick is picked by its instance and its GUID
    // spelled as the 32 hex digits that begin a mapping line.
    for (int i = 0; i < Platform_JoystickCount(); ++i)
        if (Platform_JoystickInfo(i, &info) && info.instance == stick)
            for (uint8_t b : info.guid) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", b);
                guid += two;
            }
    // Added before StartSlots, so the mapping is already known when slot 4 first reads the stick.
    const Value& none = Call("gamepad_add_hardware_mapping_from_string", {Str((guid + ",Stick,platform:linux,a:b5").c_str())});
    EXPECT_EQ(Value_Kind(&none), uint32_t(KIND_UNDEFINED)) << "the result is not set";
    Call("gamepad_add_hardware_mapping_from_string", {Str("no commas")});
    EXPECT_TRUE(main_.Has("Unable to parse mapping string - no commas\n"));
    StartSlots();

    Platform_VirtualJoystickSetButton(pad, 0, true);
    Platform_VirtualJoystickSetButton(stick, 5, true);
    Gamepad_Poll();
    // The controller is in slot 0, and the plain joystick in slot 4, the first slot after the four
    // for controllers.
    EXPECT_EQ(Real("gamepad_is_connected", {0}), 1);
    EXPECT_EQ(Real("gamepad_button_check", {0, gp_face1}), 1) << "the a button";
    EXPECT_EQ(Real("gamepad_button_check_pressed", {0, gp_face1}), 1);
    EXPECT_EQ(Real("gamepad_button_check", {4, gp_face1}), 1) << "the mapping's a element";
    // A small index addresses the slot's own layout directly; in the mapped layout 0 is the a
    // element.
    EXPECT_EQ(Real("gamepad_button_value", {4, 0}), 1);
    // A mapped pad has 17 fixed buttons, followed by the device buttons the mapping leaves out: 8
    // less b5 is 7.
    EXPECT_EQ(Real("gamepad_button_count", {4}), 17 + 7);
    // Of the device's 6 axes, the two triggers read as buttons, which leaves 4.
    EXPECT_EQ(Real("gamepad_axis_count", {0}), 4);
    // Pressed means changed since the previous poll, so a second poll with the button still held
    // clears it.
    Gamepad_Poll();
    EXPECT_EQ(Real("gamepad_button_check_pressed", {0, gp_face1}), 0);
    Platform_VirtualJoystickSetButton(pad, 0, false);
    Gamepad_Poll();
    EXPECT_EQ(Real("gamepad_button_check_released", {0, gp_face1}), 1);

    const Value& list = Call("gamepad_get_hardware_mappings");
    ASSERT_EQ(Value_Kind(&list), uint32_t(KIND_STRING));
    // The listing ends each record with a comma and a newline that the string passed in did not
    // have.
    EXPECT_EQ(std::string(TextOf(list)), guid + ",Stick,platform:linux,a:b5,\n");
}

TEST_F(GamepadBuiltins, VibrationReachesTheControllerAtItsNextPoll)
{
    const int32_t pad = Attach("Pad", true, 6, 15, 0);
    StartSlots();
    uint16_t low = 1, high = 1;
    // 0.5 x 65535 is 32767.5, which becomes 32767; 2 is above the range and gives the full 65535.
    Real("gamepad_set_vibration", {0, 0.5, 2});
    EXPECT_FALSE(Platform_VirtualJoystickRumble(pad, &low, &high)) << "sent by the poll, not the builtin";
    Gamepad_Poll();
    ASSERT_TRUE(Platform_VirtualJoystickRumble(pad, &low, &high));
    EXPECT_EQ(low, 32767) << "0.5 of 65535, truncated";
    EXPECT_EQ(high, 65535) << "clamped to 1";

    const Value& d = Call("gamepad_get_description", {Num(0)});
    // Controllers show this fixed text, not the name "Pad" they were attached with.
    EXPECT_STREQ(TextOf(d), "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    const Value& none = Call("gamepad_add_hardware_mapping_from_file", {Str("no_such_mappings.txt")});
    // Unlike the string version, the file version does set its result.
    EXPECT_EQ(Value_Kind(&none), uint32_t(KIND_NUMBER));
    EXPECT_EQ(none.real, 0) << "no file, no records";
}

TEST_F(GamepadBuiltins, TheMissingLibraryWarningIsWrittenOnce)
{
    XInput_WarnMissing();
    XInput_WarnMissing();
    // Two calls and a single recorded line show that the second call was silent.
    EXPECT_EQ(debug_.lines, (std::vector<std::string>{"!!!!! game controller support not found. Gamepad support disabled"}));
}

TEST_F(GamepadBuiltins, LegacyJoystickPositionsDirectionAndPov)
{
    const int32_t stick = Attach("Old Stick", false, 3, 4, 1);
    EXPECT_EQ(Real("joystick_exists", {1}), 1);
    EXPECT_EQ(Real("joystick_exists", {7}), 1) << "any id but 2 is the first";
    EXPECT_EQ(Real("joystick_exists", {2}), 0);
    EXPECT_EQ(Real("joystick_buttons", {2}), 0);
    EXPECT_EQ(Real("joystick_axes", {1}), 3);
    EXPECT_EQ(Real("joystick_buttons", {1}), 4);
    EXPECT_EQ(Real("joystick_has_pov", {1}), 1);
    const Value& name = Call("joystick_name", {Num(1)});
    EXPECT_STREQ(TextOf(name), "Old Stick");

    Platform_JoystickUpdate();
    // Positions are the 0 to 65535 reading divided by 32767, less 1. The centre, 32768, therefore
    // lands just above 0.
    EXPECT_NEAR(Real("joystick_xpos", {1}), 1.0 / 32767.0, 1e-9) << "centred reads 32768";
    EXPECT_EQ(Real("joystick_pov", {1}), -1) << "a centred hat";
    // The code is 97, 98 or 99 for left, centre or right, plus 0, 3 or 6 for down, middle or up;
    // centred gives 98 + 3 = 101.
    EXPECT_EQ(Real("joystick_direction", {1}), 98 + 3);
    EXPECT_EQ(Real("joystick_direction", {2}), 101) << "no joystick";
    EXPECT_EQ(Real("joystick_pov", {2}), -1);

    // Software axes take signed values and the builtins see them 32768 higher, so these two read
    // as 10000, left of centre, and 50000, below it.
    Platform_VirtualJoystickSetAxis(stick, 0, 10000 - 32768);
    Platform_VirtualJoystickSetAxis(stick, 1, 50000 - 32768);
    Platform_VirtualJoystickSetAxis(stick, 2, 32767);
    Platform_VirtualJoystickSetHat(stick, 0, 2);  // right
    Platform_VirtualJoystickSetButton(stick, 2, true);
    Platform_JoystickUpdate();
    EXPECT_EQ(Real("joystick_direction", {1}), 97) << "down-left";
    EXPECT_NEAR(Real("joystick_zpos", {1}), 65535.0 / 32767.0 - 1, 1e-9);
    EXPECT_EQ(Real("joystick_rpos", {1}), 0) << "a missing axis reads centred";
    EXPECT_EQ(Real("joystick_pov", {1}), 90);
    // Script buttons count from 1, so 3 is the device button 2 set above; 0 and 33 match no button
    // and read as up.
    EXPECT_EQ(Real("joystick_check_button", {1, 3}), 1);
    EXPECT_EQ(Real("joystick_check_button", {1, 1}), 0);
    EXPECT_EQ(Real("joystick_check_button", {1, 0}), 0);
    EXPECT_EQ(Real("joystick_check_button", {1, 33}), 0);

    Platform_VirtualJoystickSetAxis(stick, 0, 32767);
    Platform_VirtualJoystickSetAxis(stick, 1, -32768);
    Platform_VirtualJoystickSetHat(stick, 0, 1 | 8);  // up-left
    Platform_JoystickUpdate();
    EXPECT_EQ(Real("joystick_direction", {1}), 99 + 6) << "up-right";
    // Angles run clockwise from up, with right at 90, so up-left is 360 - 45.
    EXPECT_EQ(Real("joystick_pov", {1}), 315);
}

}  // namespace

// Slots filled from attached devices (software joysticks here): controllers
// in slots 0 to 3, other joysticks raw or mapped in slots 4 to 11, and the
// connection events.
#include <cstdio>

#include "tests/gamepad/gamepad_fixture.h"

namespace {

// Follows devices from attachment to slot values and connection events. Controllers are found
// while StartSlots runs; other joysticks already attached are found at the first poll. Later
// arrivals of either kind are picked up by a device change. A test drains the events with
// TakeEvents between steps, so each comparison covers only what happened since the last one.
// Button and axis changes show in a slot only after Gamepad_Poll.
constexpr int32_t gp_face1 = 32769, gp_axislv = 32786;

// SDL's controller buttons and axes on a software controller.
enum { kA = 0, kBack = 4, kLeftShoulder = 9 };
enum { kLeftY = 1, kTriggerLeft = 4 };

using Events = std::vector<PadEvent>;

// Looks the device up by instance, because its place in the list depends on what else is attached.
std::string GuidText(int32_t instance)
{
    PlatformJoystickInfo info;
    for (int i = 0; i < Platform_JoystickCount(); ++i)
        if (Platform_JoystickInfo(i, &info) && info.instance == instance) {
            char text[33];
            // Each step writes two digits and a terminator that the next step overwrites; 16 bytes
            // need 32 characters and the last terminator, hence 33.
            for (int b = 0; b < 16; ++b) std::snprintf(text + 2 * b, 3, "%02x", info.guid[b]);
            return text;
        }
    ADD_FAILURE() << "no device " << instance;
    return "";
}

TEST_F(GamepadTest, TwoControllersTakeSlotsZeroAndOne)
{
    Attach("Pad One", true, 6, 15, 0);
    Attach("Pad Two", true, 6, 15, 0);
    StartSlots();
    EXPECT_EQ(Gamepad_SlotCount(), 12);
    EXPECT_EQ(TakeEvents(), (Events{Found(0), Found(1)}));
    EXPECT_TRUE(Pad(0).connected);
    EXPECT_TRUE(Pad(1).connected);
    EXPECT_FALSE(Pad(2).connected);
    EXPECT_FALSE(Pad(3).connected);
    EXPECT_STREQ(Pad(0).description, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    for (int s = 4; s < 12; ++s) EXPECT_FALSE(Pad(s).connected) << "no other joysticks attached";

    // Nothing has changed since StartSlots, yet connected slots are announced again and empty ones
    // are not.
    Gamepad_PostDiscoveredAll();
    EXPECT_EQ(TakeEvents(), (Events{Found(0), Found(1)})) << "as a restart posts them";
}

TEST_F(GamepadTest, AnUnpluggedControllerIsLostAndReadsUp)
{
    Attach("Pad One", true, 6, 15, 0);
    const int32_t second = Attach("Pad Two", true, 6, 15, 0);
    StartSlots();
    // Drops the two discoveries, so the comparison after the unplugging sees only the loss.
    TakeEvents();
    Platform_VirtualJoystickSetButton(second, kA, true);
    Gamepad_Poll();
    EXPECT_TRUE(Pad(1).ButtonDown(Gamepad_ButtonIndex(1, gp_face1)));

    Detach(second);
    Gamepad_Poll();
    EXPECT_EQ(TakeEvents(), Events{Lost(1)}) << "the poll finds it gone";
    // The button was still held when the device went; the slot clears it instead of keeping the
    // last reading.
    EXPECT_FALSE(Pad(1).ButtonDown(Gamepad_ButtonIndex(1, gp_face1)));
    EXPECT_EQ(Pad(1).ButtonValue(12), 0.0f);
    EXPECT_STREQ(Pad(1).description, "");
    EXPECT_TRUE(Pad(0).connected);

    // Plugged in again, it takes the lowest free slot at the device change.
    Attach("Pad Three", true, 6, 15, 0);
    // Slot 0 is still taken by the first pad, so 1 is the lowest free one.
    DeviceChange();
    EXPECT_EQ(TakeEvents(), Events{Found(1)});
}

TEST_F(GamepadTest, ControllerTriggersSticksAndButtonsInTheButtonWord)
{
    const int32_t pad = Attach("Pad One", true, 6, 15, 0);
    StartSlots();
    Platform_VirtualJoystickSetAxis(pad, kTriggerLeft, 32767);
    Platform_VirtualJoystickSetAxis(pad, kLeftY, -32768);  // pushed up
    Platform_VirtualJoystickSetButton(pad, kBack, true);
    Platform_VirtualJoystickSetButton(pad, kLeftShoulder, true);
    Gamepad_Poll();
    CGamepad& p = Pad(0);
    // A full trigger is 255 steps out of 256, so it never quite reads 1.
    EXPECT_FLOAT_EQ(p.ButtonValue(10), 255.0f / 256.0f) << "a full trigger";
    EXPECT_TRUE(p.ButtonDown(10));
    EXPECT_EQ(p.ButtonValue(11), 0.0f);
    // Slot buttons are numbered differently from device buttons: back is 4 on the device and 5
    // here, the left shoulder 9 and 8, a 0 and 12.
    EXPECT_EQ(p.ButtonValue(5), 1.0f) << "back";
    EXPECT_EQ(p.ButtonValue(8), 1.0f) << "left shoulder";
    // The device's -32768 is turned over to 32767 and divided by 32768.
    EXPECT_FLOAT_EQ(p.axes[1], 32767.0f / 32768.0f) << "y points up";
    // AxisValue turns the sign back, so a script reads a stick pushed up as negative.
    EXPECT_LT(p.AxisValue(Gamepad_AxisIndex(0, gp_axislv)), -0.99f);

    // A trigger's rest is the bottom of its axis, not the middle. Released also needs the previous
    // poll to have seen it down.
    Platform_VirtualJoystickSetAxis(pad, kTriggerLeft, -32768);
    Gamepad_Poll();
    EXPECT_EQ(p.ButtonValue(10), 0.0f);
    EXPECT_TRUE(p.ButtonReleased(10));
}

TEST_F(GamepadTest, ControllersKeepTheirValuesWhileTheWindowIsInactive)
{
    const int32_t pad = Attach("Pad One", true, 6, 15, 0);
    StartSlots();
    Platform_VirtualJoystickSetButton(pad, kA, true);
    Gamepad_Poll();
    Window_Active = false;
    Platform_VirtualJoystickSetButton(pad, kA, false);
    Gamepad_Poll();
    // TearDown does not restore Window_Active, so the reading is kept in a local and the flag put
    // back before anything is checked.
    const bool held = Pad(0).ButtonDown(12);
    Window_Active = true;
    EXPECT_TRUE(held) << "not read while another window is active";
    Gamepad_Poll();
    EXPECT_FALSE(Pad(0).ButtonDown(12));
    // The release made while the window was inactive is not lost; it shows at the first poll after
    // the window is active again.
    EXPECT_TRUE(Pad(0).ButtonReleased(12));
}

TEST_F(GamepadTest, OtherJoysticksCountAsUnpluggedWhileTheWindowIsInactive)
{
    const int32_t stick = Attach("Stick", false, 2, 4, 0);
    StartSlots();
    Platform_VirtualJoystickSetButton(stick, 1, true);
    Gamepad_Poll();
    EXPECT_EQ(TakeEvents(), Events{Found(4)});
    Window_Active = false;
    // Here the poll itself drops the joystick, where a controller in the same state keeps its slot
    // and values.
    Gamepad_Poll();
    const Events inactive = TakeEvents();
    const bool held = Pad(4).ButtonDown(1);
    Window_Active = true;
    EXPECT_EQ(inactive, Events{Lost(4)});
    EXPECT_FALSE(held);
    Gamepad_Poll();
    EXPECT_EQ(TakeEvents(), Events{Found(4)});
    // The button was held throughout, so it reads down again as soon as the joystick is found
    // again.
    EXPECT_TRUE(Pad(4).ButtonDown(1));
}

TEST_F(GamepadTest, AJoystickWithoutMappingShowsItsHatAsFourButtons)
{
    const int32_t stick = Attach("Stick", false, 4, 12, 1);
    StartSlots();
    EXPECT_TRUE(TakeEvents().empty()) << "it connects at its first poll";
    Platform_VirtualJoystickSetButton(stick, 11, true);
    Platform_VirtualJoystickSetHat(stick, 0, 1 | 2);  // up and right
    // -32768 / 32767 is slightly below -1, so this value exercises the clamp.
    Platform_VirtualJoystickSetAxis(stick, 2, -32768);
    Gamepad_Poll();
    EXPECT_EQ(TakeEvents(), Events{Found(4)});
    CGamepad& p = Pad(4);
    EXPECT_STREQ(p.description, "Stick");
    // 12 device buttons and 4 for the hat, in the order up, right, down, left from index 12; up
    // and right set 12 and 13.
    ASSERT_EQ(p.ButtonCount(), 16);
    ASSERT_EQ(p.AxisCount(), 4);
    EXPECT_EQ(p.buttons, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(p.axes, (std::vector<float>{0, 0, -1, 0})) << "value / 32767, clamped";
    EXPECT_FALSE(Pad(0).connected) << "a plain joystick is no controller";
}

TEST_F(GamepadTest, AMappedJoystickTakesTheControllerLayout)
{
    const int32_t stick = Attach("Mapped Stick", false, 4, 12, 0);
    const std::string line = GuidText(stick) +
                             ",Mapped,platform:Linux,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,"
                             "start:b6,leftx:a0,lefty:a1,guide:b40,back:b-1,righttrigger:a9";
    // The line must parse before the slots are made, or the stick would show its raw layout.
    ASSERT_NE(Mapping_ParseLine(line.c_str()), nullptr);
    StartSlots();
    Platform_VirtualJoystickSetButton(stick, 0, true);   // a
    Platform_VirtualJoystickSetButton(stick, 6, true);   // start
    Platform_VirtualJoystickSetButton(stick, 8, true);   // unmapped: after output 16
    Platform_VirtualJoystickSetAxis(stick, 1, -32767);   // lefty
    Platform_VirtualJoystickSetAxis(stick, 3, 32767);    // unmapped: after output axis 3
    Gamepad_Poll();
    CGamepad& p = Pad(4);
    EXPECT_STREQ(p.description, "Mapped") << "the mapping names the pad";
    // The mapping uses device buttons 0 to 6, so 7 to 11 follow the 17 fixed ones as 17 to 21.
    ASSERT_EQ(p.ButtonCount(), 17 + 5);
    // Axes 0 and 1 are mapped, so device axes 2 and 3 follow the 4 fixed ones as 4 and 5.
    ASSERT_EQ(p.AxisCount(), 4 + 2);
    std::vector<float> want(22, 0.0f);
    want[0] = 1;       // a
    want[9] = 1;       // start
    want[17 + 1] = 1;  // device button 8 after 7
    EXPECT_EQ(p.buttons, want) << "guide and back name buttons it lacks; righttrigger an axis it lacks";
    // lefty keeps the device's sign here, whereas a controller's stored y is turned over.
    EXPECT_EQ(p.axes, (std::vector<float>{0, -1, 0, 0, 0, 1}));
    EXPECT_TRUE(p.ButtonDown(Gamepad_ButtonIndex(4, gp_face1)));
}

TEST_F(GamepadTest, ARescanGivesTheFreedPadToTheNextJoystick)
{
    const int32_t first = Attach("First", false, 2, 4, 0);
    StartSlots();
    Gamepad_Poll();
    EXPECT_EQ(TakeEvents(), Events{Found(4)});

    Detach(first);
    DeviceChange();
    EXPECT_EQ(TakeEvents(), Events{Lost(4)});
    EXPECT_STREQ(Pad(4).description, "");

    Attach("Second", false, 2, 6, 0);
    DeviceChange();
    // This time the device change finds the joystick without a poll, since the slots already
    // exist.
    EXPECT_EQ(TakeEvents(), Events{Found(4)}) << "the freed pad is on top of the stack";
    EXPECT_STREQ(Pad(4).description, "Second");
    // The poll brings in the new device's 6 buttons in place of the 4 of the first one.
    Gamepad_Poll();
    EXPECT_EQ(Pad(4).ButtonCount(), 6);
    EXPECT_TRUE(TakeEvents().empty());

    DeviceChange();
    EXPECT_TRUE(TakeEvents().empty()) << "a device still attached keeps its record";
}

TEST_F(GamepadTest, WithoutTheJoystickLayerOnlyControllerSlotsExist)
{
    // Must be set before StartSlots, which sizes the table; SetUp and TearDown both reset it.
    g_Options.noDirectInput = true;
    Attach("Stick", false, 2, 4, 0);
    Attach("Pad", true, 6, 15, 0);
    StartSlots();
    EXPECT_EQ(Gamepad_SlotCount(), 4);
    EXPECT_TRUE(main_.Has("Attempting to set gamepadcount to 4\n"));
    Gamepad_Poll();
    DeviceChange();
    // The plain joystick gets no slot and no event, even after a poll and a device change.
    EXPECT_EQ(TakeEvents(), Events{Found(0)});
    EXPECT_EQ(Gamepad_Slot(4), nullptr);
}

TEST_F(GamepadTest, AGameThatDoesNotUseGamepadsLeavesControllersAlone)
{
    // Clears the one bit of value 4 and leaves the others set; without it controllers are not
    // read, while other joysticks still are.
    Game_Header.functionClasses = ~uint64_t(4);
    const int32_t pad = Attach("Pad", true, 6, 15, 0);
    Attach("Stick", false, 2, 4, 0);
    StartSlots();
    Platform_VirtualJoystickSetButton(pad, kA, true);
    Gamepad_Poll();
    DeviceChange();
    EXPECT_EQ(TakeEvents(), Events{Found(4)}) << "only the other joystick";
    EXPECT_FALSE(Pad(0).connected);
}

TEST_F(GamepadTest, ShutdownEmptiesTheTable)
{
    Attach("Pad", true, 6, 15, 0);
    StartSlots();
    // TearDown shuts down once more after this, so a second shutdown must work on an empty table.
    Gamepad_Shutdown();
    EXPECT_EQ(Gamepad_SlotCount(), 0);
    EXPECT_EQ(Gamepad_Slot(0), nullptr);
    Gamepad_Poll();  // nothing to read
}

}  // namespace

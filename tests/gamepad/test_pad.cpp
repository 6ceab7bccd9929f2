// One pad's values as scripts read them, and the translation of script
// indices on both kinds of slot.
#include <cmath>

#include "tests/gamepad/gamepad_fixture.h"

namespace {

// Polls a CGamepad by hand and checks what scripts would read from it. Update takes one set of
// button and axis values; the value and down queries look at that poll, while pressed and released
// compare it with the one before, so the order of Update calls matters. Gamepad_ButtonIndex and
// Gamepad_AxisIndex translate script constants for a slot into indices that may carry flag bits,
// and the pad's queries accept those flags. The last test chains both halves.
constexpr int32_t gp_face1 = 32769, gp_face2 = 32770, gp_face3 = 32771, gp_face4 = 32772;
constexpr int32_t gp_shoulderl = 32773, gp_shoulderrb = 32776, gp_select = 32777, gp_start = 32778;
constexpr int32_t gp_stickr = 32780, gp_padu = 32781, gp_padr = 32784;
constexpr int32_t gp_axislh = 32785, gp_axislv = 32786, gp_axisrh = 32787, gp_axisrv = 32788;

// The button count reads 0 until connected is set, so the tests that read values start from this
// pad.
CGamepad Connected(int32_t buttons, int32_t axes)
{
    CGamepad p(buttons, axes);
    p.connected = true;
    return p;
}

TEST(GamepadPad, ConstructedEmptyAndNotConnected)
{
    CGamepad p(16, 4);
    EXPECT_FALSE(p.connected);
    EXPECT_FLOAT_EQ(p.buttonThreshold, 0.5f);
    EXPECT_EQ(p.axisDeadZone, 0.0f);
    EXPECT_STREQ(p.description, "");
    EXPECT_EQ(p.ButtonCount(), 0) << "counts read 0 while not connected";
    p.connected = true;
    EXPECT_EQ(p.ButtonCount(), 16);
    EXPECT_EQ(p.AxisCount(), 4);
}

TEST(GamepadPad, DeadZoneRisesFromItsEdgeToFullDeflection)
{
    struct Case {
        float deadZone, axis, want;
    };
    // Outside the dead zone the value is (|axis| - zone) / (1 - zone) with the sign put back: 0.6
    // in a zone of 0.2 gives 0.4 / 0.8 = 0.5. A zone of 1 would make the divisor 0; there only
    // full deflection counts and everything smaller reads 0.
    const Case cases[] = {{0.2f, 0.1f, 0.0f},  {0.2f, 0.6f, 0.5f},  {0.2f, -1.0f, -1.0f}, {0.2f, -0.6f, -0.5f},
                          {0.2f, 0.2f, 0.0f},  {0.0f, 0.05f, 0.05f}, {1.0f, 0.3f, 0.0f},   {1.0f, 1.0f, 1.0f},
                          {1.0f, -1.0f, -1.0f}};
    for (const Case& c : cases) {
        CGamepad p = Connected(1, 1);
        p.axisDeadZone = c.deadZone;
        const float axes[1] = {c.axis}, buttons[1] = {0};
        p.Update(buttons, axes);
        EXPECT_NEAR(p.AxisValue(0), c.want, 1e-6) << "dead zone " << c.deadZone << " axis " << c.axis;
        // The negate flag turns the sign of the value left after the dead zone, so a resting axis
        // still reads 0.
        EXPECT_NEAR(p.AxisValue(0 | kIndexNegate), c.want == 0 ? 0 : -c.want, 1e-6) << "negated";
    }
}

TEST(GamepadPad, PressAndReleaseCompareWithThePreviousPoll)
{
    CGamepad p = Connected(2, 0);
    // 0.5 sits exactly on the default threshold and 0.49 just below it. The pad has no axes, but
    // C++ has no zero-length arrays, hence the one unused element.
    const float up[2] = {0, 0}, half[2] = {0.5f, 0.49f}, none[1] = {0};
    p.Update(up, none);
    p.Update(half, none);
    EXPECT_TRUE(p.ButtonDown(0)) << "at the threshold counts as down";
    EXPECT_TRUE(p.ButtonPressed(0));
    EXPECT_FALSE(p.ButtonDown(1));
    // The same values a second time make the previous poll equal to the current one, which ends
    // the press.
    p.Update(half, none);
    EXPECT_TRUE(p.ButtonDown(0));
    EXPECT_FALSE(p.ButtonPressed(0)) << "only in the poll it went down";
    p.Update(up, none);
    EXPECT_TRUE(p.ButtonReleased(0));
    EXPECT_FALSE(p.ButtonReleased(1)) << "never went down";
    // -1 has every flag bit set and 2 is the first index past the end. Both must read as up, with
    // no edge in either direction.
    for (int32_t bad : {-1, 2, 100}) {
        EXPECT_FALSE(p.ButtonDown(bad)) << bad;
        EXPECT_FALSE(p.ButtonPressed(bad)) << bad;
        EXPECT_FALSE(p.ButtonReleased(bad)) << bad;
        EXPECT_EQ(p.ButtonValue(bad), 0.0f) << bad;
    }
}

TEST(GamepadPad, AxesReadAsButtonsByHalfAndButtonsAsAxes)
{
    CGamepad p = Connected(2, 2);
    const float buttons[2] = {0.25f, 1}, axes[2] = {-0.8f, 0.6f};
    p.Update(buttons, axes);
    // An axis read as a button is split at 0. For -0.8 the positive half reads 0 and the negative
    // half reads 0.8, which is above the threshold of 0.5.
    EXPECT_FLOAT_EQ(p.ButtonValue(kIndexOtherKind | 0), 0.0f) << "positive half of a left push";
    EXPECT_FLOAT_EQ(p.ButtonValue(kIndexOtherKind | kIndexNegativeHalf | 0), 0.8f);
    EXPECT_TRUE(p.ButtonDown(kIndexOtherKind | kIndexNegativeHalf | 0));
    EXPECT_TRUE(p.ButtonPressed(kIndexOtherKind | kIndexNegativeHalf | 0)) << "the previous poll read 0";
    EXPECT_FLOAT_EQ(p.ButtonValue(kIndexOtherKind | kIndexIgnored | 1), 0.6f) << "0x4000 is ignored";
    // The same flag works the other way in AxisValue: it reads a button's value as an axis.
    EXPECT_FLOAT_EQ(p.AxisValue(kIndexOtherKind | 0), 0.25f);
    EXPECT_FLOAT_EQ(p.AxisValue(kIndexOtherKind | 5), 0.0f) << "a button the pad lacks";
}

TEST(GamepadPad, AnAxisBeyondTheCountReadsNothing)
{
    CGamepad p = Connected(2, 2);
    // All inputs are at full deflection, so a read that strayed onto a neighbouring value would
    // show up as non-zero.
    const float buttons[2] = {1, 1}, axes[2] = {-1, 1};
    p.Update(buttons, axes);
    // 40000 carries the axis-as-button bit and names an axis far past the end.
    for (int32_t index : {40000, kIndexOtherKind | 2, kIndexOtherKind | kIndexNegativeHalf | 7}) {
        EXPECT_EQ(p.ButtonValue(index), 0.0f) << index;
        EXPECT_FALSE(p.ButtonDown(index)) << index;
    }
    EXPECT_EQ(p.AxisValue(5), 0.0f);
    EXPECT_EQ(p.AxisValue(-1), 0.0f);
}

TEST(GamepadPad, ResizeKeepsSharedValuesAndZeroesNewOnes)
{
    CGamepad p = Connected(2, 1);
    const float buttons[2] = {1, 0.5f}, axes[1] = {0.5f};
    p.Update(buttons, axes);
    p.Resize(3, 1);
    // Growing appends a zero behind the kept values; shrinking, below, cuts from the end.
    EXPECT_EQ(p.buttons, (std::vector<float>{1, 0.5f, 0}));
    EXPECT_EQ(p.axes, (std::vector<float>{0.5f}));
    p.Resize(1, 0);
    EXPECT_EQ(p.buttons, (std::vector<float>{1}));
    EXPECT_TRUE(p.axes.empty());
}

TEST(GamepadPad, VibrationIsClampedAndDescriptionBounded)
{
    CGamepad p(0, 0);
    p.SetVibration(-0.5f, 1.5f);
    EXPECT_EQ(p.vibrationLeft, 0.0f);
    EXPECT_EQ(p.vibrationRight, 1.0f);
    const std::string longText(600, 'x');
    p.SetDescription(longText.c_str());
    // 511 characters are kept of the 600, and the text still ends with its terminator.
    EXPECT_EQ(std::string(p.description), longText.substr(0, 511));
}

TEST(GamepadIndex, ControllerSlotsUseTheButtonWordsBits)
{
    struct Case {
        int32_t script, want;
    };
    // The results are bit positions, not the order of the constants: gp_start gives 4 but
    // gp_select gives 5. Plain numbers such as 3 and -4 pass through, while values from 32768 up
    // that name no button become 0.
    const Case buttons[] = {{gp_face1, 12}, {gp_face2, 13}, {gp_face3, 14}, {gp_face4, 15}, {gp_shoulderl, 8},
                            {gp_shoulderrb, 11}, {gp_select, 5}, {gp_start, 4}, {gp_stickr, 7}, {gp_padu, 0},
                            {gp_padr, 3}, {3, 3}, {32768, 0}, {40000, 0}, {-4, -4}};
    for (const Case& c : buttons) EXPECT_EQ(Gamepad_ButtonIndex(0, c.script), c.want) << c.script;
    // The vertical axes come back with the negate flag, so AxisValue turns their sign on
    // controller slots.
    const Case axes[] = {{gp_axislh, 0}, {gp_axislv, 1 | kIndexNegate}, {gp_axisrh, 2},
                         {gp_axisrv, 3 | kIndexNegate}, {40000, 0}, {2, 2}};
    for (const Case& c : axes) EXPECT_EQ(Gamepad_AxisIndex(3, c.script), c.want) << c.script;
}

TEST(GamepadIndex, JoystickSlotsNumberTheConstantsInOrder)
{
    struct Case {
        int32_t script, want;
    };
    // From slot 4 on, the index is the distance from the first constant: gp_padr gives 32784 -
    // 32769 = 15. Unknown values are kept as they are, and the vertical axes get no negate flag.
    const Case buttons[] = {{gp_face1, 0}, {gp_face4, 3}, {gp_select, 8}, {gp_start, 9}, {gp_padu, 12},
                            {gp_padr, 15}, {16, 16}, {40000, 40000}, {32768, 32768}};
    for (const Case& c : buttons) EXPECT_EQ(Gamepad_ButtonIndex(4, c.script), c.want) << c.script;
    const Case axes[] = {{gp_axislh, 0}, {gp_axislv, 1}, {gp_axisrv, 3}, {40000, 40000}};
    for (const Case& c : axes) EXPECT_EQ(Gamepad_AxisIndex(11, c.script), c.want) << c.script;
}

TEST(GamepadIndex, AnUnknownConstantReadsPadUpOnlyOnAControllerSlot)
{
    CGamepad p = Connected(16, 4);
    float buttons[16] = {};
    buttons[0] = 1;  // d-pad up on a controller, button 0 on a joystick
    const float axes[4] = {};
    p.Update(buttons, axes);
    // 32800 becomes 0 on slot 0 and so finds the button held down. On slot 4 it stays 32800, which
    // matches nothing on this pad.
    EXPECT_TRUE(p.ButtonDown(Gamepad_ButtonIndex(0, 32800)));
    EXPECT_FALSE(p.ButtonDown(Gamepad_ButtonIndex(4, 32800)));
}

}  // namespace

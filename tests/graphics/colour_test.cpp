// Script colours to and from hue-saturation-value, and colour merging.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/graphics/colour.h"

namespace {

// Packs a script colour with red in the low byte and blue in the third: Script(128, 64, 64) is
// 0x404080. Nothing is masked, so each channel must lie in 0 to 255.
uint32_t Script(int r, int g, int b) { return uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r); }

}  // namespace

TEST(Colour, PrimariesAndGreysGiveTheirHsv)
{
    struct Case {
        uint32_t colour;
        int hue, saturation, value;
    };
    // Hue maps 360 degrees to 255, so green at 120 degrees gives 85 and magenta at 300 gives
    // 212.5, rounded to 213. Saturation is the channel spread over the maximum: (128 - 64) / 128 *
    // 255 = 127.5, rounded to 128. Greys have no hue and black no saturation; both give 0.
    const Case cases[] = {
        {0x0000FF, 0, 255, 255},    // red
        {0x00FF00, 85, 255, 255},   // green
        {0xFF0000, 170, 255, 255},  // blue
        {0x000000, 0, 0, 0},        // black
        {0x808080, 0, 0, 128},      // grey
        {0xFFFFFF, 0, 0, 255},
        {Script(255, 0, 255), 213, 255, 255},  // magenta: 300 degrees
        {Script(128, 64, 64), 0, 128, 128},
    };
    for (const Case& c : cases) {
        ColourTriple t;
        Colour_ToHSV(&t, c.colour);
        EXPECT_EQ(t.b[0], c.hue) << std::hex << c.colour;
        EXPECT_EQ(t.b[1], c.saturation) << std::hex << c.colour;
        EXPECT_EQ(t.b[2], c.value) << std::hex << c.colour;
    }
}

TEST(Colour, HsvToScriptColour)
{
    ColourTriple t;
    ColourTriple_Set(&t, 0, 0, 128);
    EXPECT_EQ(Colour_FromHSV(t), 0x808080u);
    ColourTriple_Set(&t, 0, 255, 255);
    EXPECT_EQ(Colour_FromHSV(t), 0x0000FFu);
    ColourTriple_Set(&t, 170, 255, 255);
    EXPECT_EQ(Colour_FromHSV(t), 0xFF0000u);
    ColourTriple_Set(&t, 255, 255, 255);  // 360 degrees wraps to red
    EXPECT_EQ(Colour_FromHSV(t), 0x0000FFu);
    // The RGB triple lies blue first.
    ColourTriple rgb;
    ColourTriple_Set(&t, 0, 255, 255);
    Colour_HSVToRGB(&rgb, t);
    EXPECT_EQ(rgb.b[0], 0);
    EXPECT_EQ(rgb.b[2], 255);
}

TEST(Colour, RoundTripInEachHueSector)
{
    struct Case {
        int r, g, b;
        int sector;  // of hue / 60 degrees
    };
    // One colour for each order of the channels by size. For example (200, 100, 50) has a hue of
    // 20 degrees, stored as about 14, which falls in sector 0.
    const Case cases[] = {
        {200, 100, 50, 0}, {150, 200, 50, 1}, {50, 200, 150, 2},
        {50, 150, 200, 3}, {150, 50, 200, 4}, {200, 50, 150, 5},
    };
    for (const Case& c : cases) {
        const uint32_t colour = Script(c.r, c.g, c.b);
        ColourTriple hsv;
        Colour_ToHSV(&hsv, colour);
        EXPECT_EQ(int(hsv.b[0] * 360 / 255 / 60), c.sector) << c.r << "," << c.g << "," << c.b;
        // One hue step moves the middle channel by up to 150 / 60 * 1.4 = 3.5 for these colours,
        // hence the tolerance of 4.
        const uint32_t back = Colour_FromHSV(hsv);
        // The hue byte has steps of 1.4 degrees.
        EXPECT_LE(std::abs(int(back & 0xff) - c.r), 4) << std::hex << back;
        EXPECT_LE(std::abs(int((back >> 8) & 0xff) - c.g), 4) << std::hex << back;
        EXPECT_LE(std::abs(int((back >> 16) & 0xff) - c.b), 4) << std::hex << back;
    }
}

TEST(Colour, MergeRoundsEachChannelToEven)
{
    struct Case {
        uint32_t a, b;
        float amount;
        uint32_t expected;
    };
    // Each channel is a + (b - a) * amount. In the fourth case the low byte goes from 0x30 towards
    // 0x10 by a quarter, 48 - 8 = 40 = 0x28, and the third byte from 0x10 towards 0x30, giving
    // 0x18.
    const Case cases[] = {
        {0x000000, 0x0000FF, 0.5f, 0x000080},  // 127.5 becomes 128
        {0x000000, 0x000001, 0.5f, 0x000000},  // 0.5 becomes 0
        {0x000000, 0x000003, 0.5f, 0x000002},  // 1.5 becomes 2
        {0x102030, 0x302010, 0.25f, 0x182028},
        {0x000000, 0x000064, 2.0f, 0x0000C8},  // not clamped
        {0x000000, 0x000064, 3.0f, 0x00002C},  // 300 kept to 8 bits
        {0xFF112233, 0xEE112233, 0.0f, 0x112233},  // the top byte is 0
    };
    for (const Case& c : cases) EXPECT_EQ(Colour_Merge(c.a, c.b, c.amount), c.expected) << std::hex << c.a << " " << c.b;
}

TEST(Colour, TripleSettersAndPacking)
{
    ColourTriple t;
    // Packing puts the first value set in the high byte and the last in the low one; SetReversed
    // swaps those ends.
    ColourTriple_Set(&t, 1, 2, 3);
    EXPECT_EQ(ColourTriple_Pack(t), 0x010203u);
    ColourTriple_SetReversed(&t, 1, 2, 3);
    EXPECT_EQ(ColourTriple_Pack(t), 0x030201u);
}

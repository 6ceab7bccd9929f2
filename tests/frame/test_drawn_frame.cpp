// The demo game played headless and its seventh frame read back: the room
// colour where nothing is drawn, the ground background along the bottom,
// the spawner's block and the movers' stars drawn over it by depth.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/play_harness.h"
#include "runner/graphics/image_codecs.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    uint32_t* pixels = nullptr;  // 0xAARRGGBB
    ~Picture() { Image_Free(pixels); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; }
};

uint8_t Red(uint32_t c) { return uint8_t(c >> 16); }
uint8_t Green(uint32_t c) { return uint8_t(c >> 8); }
uint8_t Blue(uint32_t c) { return uint8_t(c); }

class DrawnFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Space in frame 4 leads to rm_play; by its third frame two movers sit
        // on the spawner.
        s_Play = new Play(RunPlay({"7", "", "1", "--press", "4:32", "--shot", "7"}, {"frame7.png"}));
        const std::string& png = s_Play->files["frame7.png"];
        s_Picture = new Picture;
        s_Picture->pixels = PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &s_Picture->width,
                                       &s_Picture->height, false);
    }
    static void TearDownTestSuite()
    {
        delete s_Picture;
        delete s_Play;
        s_Picture = nullptr;
        s_Play = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(s_Play->exitCode, 0);
        ASSERT_NE(s_Picture->pixels, nullptr) << "no frame7.png";
        ASSERT_EQ(s_Play->Frame(7).at(0), "frame 7 room rm_play");
        ASSERT_EQ(s_Picture->width, 960);
        ASSERT_EQ(s_Picture->height, 540);
    }
    static inline Play* s_Play = nullptr;
    static inline Picture* s_Picture = nullptr;
};

TEST_F(DrawnFrame, TheRoomColourFillsWhereNothingIsDrawn)
{
    // rm_play's colour 0x206020 is blue, green, red in a script colour.
    for (const auto& [x, y] : {std::pair{500, 100}, {900, 20}, {10, 300}})
        EXPECT_EQ(s_Picture->At(x, y), 0x206020u) << x << ", " << y;
}

TEST_F(DrawnFrame, TheGroundIsTiledAcrossTheBottomStripOnly)
{
    // The 16 x 16 checker starts at y 464 and is tiled across, not down.
    EXPECT_EQ(s_Picture->At(4, 468), 0x505078u);
    EXPECT_EQ(s_Picture->At(12, 468), 0x3C3C5Au);
    EXPECT_EQ(s_Picture->At(700, 468), s_Picture->At(700 % 16, 468)) << "the same tile across";
    EXPECT_EQ(s_Picture->At(4, 476), 0x3C3C5Au) << "its lower half";
    EXPECT_EQ(s_Picture->At(4, 482), 0x206020u) << "not tiled downwards";
    EXPECT_EQ(s_Picture->At(4, 462), 0x206020u);
}

TEST_F(DrawnFrame, TheSpawnersBlockAndTheMoversStarsOnTop)
{
    // The block (origin 8, 8) at the spawner's place (100, 200): its rim and
    // its teal inside where no star reaches.
    EXPECT_EQ(s_Picture->At(92, 192), 0x14788Cu) << "top-left rim";
    EXPECT_EQ(s_Picture->At(94, 206), 0x28C8DCu) << "lower-left inside";
    EXPECT_EQ(s_Picture->At(91, 200), 0x206020u) << "left of the block";
    // The movers (depth -10) at x 102 and 104 cover the block's middle with
    // their pale golden stars, mostly opaque there: far more red than the
    // block's teal.
    const uint32_t star = s_Picture->At(103, 200);
    EXPECT_GT(Red(star), 200);
    EXPECT_GT(Green(star), 200);
    EXPECT_LT(Blue(star), Green(star));
    EXPECT_NE(star, 0x28C8DCu);
    // Beyond the block's right edge the star's glow still shows over the room colour.
    const uint32_t glow = s_Picture->At(110, 200);
    EXPECT_GT(Red(glow), Red(0x206020u));
}

}  // namespace

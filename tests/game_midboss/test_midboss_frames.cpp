// The stage-1 midboss as the player sees it: it comes in, turns into its
// first attack and, in a saved frame, bursts with its trail of tinted
// afterimages under the gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/graphics/image_codecs.h"
#include "tests/support/play_trace.h"

namespace {

constexpr long kShotFrame = 290;

// The window's picture at room positions: the 480 x 512 view fills it.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(double x, double y) const
    {
        const size_t px = size_t(x * width / 480), py = size_t(y * height / 512);
        return pixels[py * size_t(width) + px] & 0xFFFFFF;
    }
    bool Lit(double x, double y) const { return At(x, y) != At(2, 300); }
    // The afterimages' violet: red and blue added, no green.
    bool Violet(double x, double y) const
    {
        const uint32_t c = At(x, y);
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        return Lit(x, y) && b > g + 40 && r > g + 20;
    }
};

TEST(MidbossFrames, TheMidbossBurstsWithItsAfterimagesUnderTheGauge)
{
    Picture p;
    const std::string shot = std::to_string(kShotFrame);
    const HarnessTrace t = Test_PlayHarness(
        PLAY_MIDBOSS, int(kShotFrame), 5,
        {"--shot", shot, "-watch", "boss_st1_m_n1.x", "-watch", "boss_st1_m_n1.y", "-watch", "boss_st1_m_n1.hp"}, {},
        [&](const std::string& folder) {
            std::ifstream in(folder + "/frame" + shot + ".png", std::ios::binary);
            const std::string png((std::istreambuf_iterator<char>(in)), {});
            uint32_t* pixels =
                PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &p.width, &p.height, false);
            if (pixels) p.pixels.assign(pixels, pixels + size_t(p.width) * size_t(p.height));
            std::free(pixels);
        });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_GT(p.width, 0);

    // The entrance at (128, 0), its first attack 120 steps later.
    const auto appear = t.MadeOf("boss_st1_appear");
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0].x, 128);
    EXPECT_EQ(appear[0].y, 0);
    const auto phase = t.MadeOf("boss_st1_m_n1");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_EQ(phase[0].frame, appear[0].frame + 120);
    EXPECT_NEAR(phase[0].x, 240, 1);
    EXPECT_NEAR(phase[0].y, 160, 1);

    // Its burst: 24 grains at rank 1, in the step 120 after it began.
    long burst = -1;
    for (const Made& m : t.MadeOf("tama_u_mura"))
        if (burst < 0) burst = m.frame;
    EXPECT_EQ(burst, phase[0].frame + 120);
    EXPECT_EQ(t.MadeOf("tama_u_mura").size(), 24u);
    EXPECT_EQ(t.Watched(kShotFrame, "boss_st1_m_n1.hp"), "500");

    const double x = std::stod(t.Watched(kShotFrame, "boss_st1_m_n1.x"));
    const double y = std::stod(t.Watched(kShotFrame, "boss_st1_m_n1.y"));
    EXPECT_NEAR(x, 360, 2) << "at the end of its first swing";
    EXPECT_NEAR(y, 120, 2);
    EXPECT_TRUE(p.Lit(x, y));
    int violet = 0;
    for (double py = y - 40; py <= y + 40; py += 1)
        for (double px = x - 40; px <= x + 40; px += 1) violet += p.Violet(std::min(px, 479.0), py);
    EXPECT_GT(violet, 100) << "the trail of afterimages";
    int grains = 0;
    for (double py = y + 20; py <= y + 80; py += 1)
        for (double px = x - 90; px <= std::min(x + 90, 479.0); px += 1) grains += p.Lit(px, py);
    EXPECT_GT(grains, 50) << "the fans leaving it";
    EXPECT_FALSE(p.Lit(x - 40, y + 50)) << "between the fans";
    EXPECT_TRUE(p.Lit(40, 16)) << "the gauge";
}

}  // namespace

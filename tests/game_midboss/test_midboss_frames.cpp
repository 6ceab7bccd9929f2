// The stage-1 midboss as the player sees it: it comes in, turns into its
// first attack and, in a saved frame, bursts with its trail of tinted
// afterimages under the gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/saved_frame.h"
#include "tests/support/play_trace.h"

namespace {

constexpr long kShotFrame = 290;

TEST(MidbossFrames, TheMidbossBurstsWithItsAfterimagesUnderTheGauge)
{
    SavedFrame p;
    const std::string shot = std::to_string(kShotFrame);
    const HarnessTrace t = Test_PlayHarness(
        PLAY_MIDBOSS, int(kShotFrame), 5,
        {"--shot", shot, "-watch", "boss_st1_m_n1.x", "-watch", "boss_st1_m_n1.y", "-watch", "boss_st1_m_n1.hp"}, {},
        [&](const std::string& folder) { p = SavedFrame::Read(folder + "/frame" + shot + ".png"); });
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

// The extra stage's enemies played end to end in the play harness with a
// fixed seed and the character standing still, made as the stage's timeline
// makes them, and saved frames of them firing: the star maids' ring with its
// columns, the twin-fan big kabo's fans, and the curtain of eight columns.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr uint32_t kSeed = 7;

struct Played {
    HarnessTrace t;
    SavedFrame shot;
    // Something is drawn at the field position, over the black of the room.
    bool Lit(double x, double y) const
    {
        if (x < 0 || y < 0 || x >= 480 || y >= 512) return false;
        const uint32_t c = shot.At(x, y);
        return SavedFrame::Red(c) + SavedFrame::Green(c) + SavedFrame::Blue(c) > 90;
    }
    // How many of the points from (x, y0) down to (x, y1) are lit.
    int LitDown(double x, double y0, double y1) const
    {
        int n = 0;
        for (double y = y0; y <= y1; y += 2) n += Lit(x, y);
        return n;
    }
    std::vector<Made> MadeOf(const std::string& object) const
    {
        std::vector<Made> out;
        for (const Made& m : t.made)
            if (m.object == object) out.push_back(m);
        return out;
    }
    std::pair<double, double> At(long frame, int id) const { return t.at.at(frame).at(id); }
};

Played Play(int frame, std::vector<std::string> args)
{
    Played p;
    args.insert(args.end(), {"--shot", std::to_string(frame)});
    p.t = Test_PlayHarness(PLAY_ENEMIES_ST7, frame, kSeed, args, {}, [&](const std::string& folder) {
        p.shot = SavedFrame::Read(folder, frame);
    });
    return p;
}

TEST(StageSevenFrames, TheStarMaidsHangInARingAndAimTheirColumnsAtThePlayer)
{
    const Played p = Play(130, {"rank=16", "player=240:440", "make=0:de_st7_maid_a:370:-16:0:0"});
    ASSERT_EQ(p.t.status, 0) << p.t.errors;
    ASSERT_FALSE(p.shot.Empty());
    const std::vector<Made> maids = p.MadeOf("maid_st7_a");
    ASSERT_EQ(maids.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(maids[k].frame, 1 + 20 * long(k));
    for (const Made& m : maids) {
        const auto [x, y] = p.At(130, m.id);
        EXPECT_TRUE(p.Lit(x, y)) << "the maid at " << x << ", " << y;
    }
    // The last column, fired at frame 121: its first tusks already on the
    // line toward the player, nothing the other side of the maid.
    const auto [x, y] = p.At(121, maids[4].id);
    const double d = std::atan2(440 - y, 240 - x);
    int on_line = 0, behind = 0;
    for (double r = 24; r <= 48; r += 4) {
        on_line += p.Lit(x + r * std::cos(d), y + r * std::sin(d));
        behind += p.Lit(x - r * std::cos(d), y - r * std::sin(d));
    }
    EXPECT_GE(on_line, 3);
    EXPECT_EQ(behind, 0);
    EXPECT_GT(p.t.Count(130, "tama_tusk_s_ki"), 32);
    EXPECT_EQ(p.t.Count(130, "de_st7_maid_a"), 0) << "gone with the fifth";
}

TEST(StageSevenFrames, TheTwinFanBigKaboFiresItsSeedsEveryFourFrames)
{
    const Played p = Play(110, {"rank=8", "player=240:440", "make=0:kabobig_st7_a:240:-32:7:270"});
    ASSERT_EQ(p.t.status, 0) << p.t.errors;
    ASSERT_FALSE(p.shot.Empty());
    // Sixteen volleys of two fans of three from frame 50, all in the view.
    EXPECT_EQ(p.t.Count(49, "tama_seed_dai"), 0);
    EXPECT_EQ(p.t.Count(50, "tama_seed_dai"), 6);
    EXPECT_EQ(p.t.Count(110, "tama_seed_dai"), 96);
    const std::vector<Made> kabo = p.MadeOf("kabobig_st7_a");
    ASSERT_EQ(kabo.size(), 1u);
    const auto [x, y] = p.At(110, kabo[0].id);
    // Braked from 7 in 51 frames some 171 pixels down, then creeping back
    // up at 0.14.
    EXPECT_NEAR(y, -32 + 171.5 - 0.14 * 59, 1);
    EXPECT_TRUE(p.Lit(x, y));
    // The newest fans, 32 pixels out and turned 22·15 degrees from straight
    // down each way.
    for (double dir : {270.0 + 330, 270.0 - 330}) {
        const double a = dir * M_PI / 180;
        EXPECT_TRUE(p.Lit(x + 32 * std::cos(a), y - 32 * std::sin(a))) << dir;
    }
}

TEST(StageSevenFrames, TheCurtainKabosServantsDropEightColumns)
{
    const Played p = Play(160, {"rank=8", "player=240:440", "make=0:kabobig_st7_b:240:-32:7:270"});
    ASSERT_EQ(p.t.status, 0) << p.t.errors;
    ASSERT_FALSE(p.shot.Empty());
    const std::vector<Made> servants = p.MadeOf("sv_st7_st_b");
    ASSERT_EQ(servants.size(), 8u);
    for (const Made& sv : servants) EXPECT_EQ(sv.frame, 0);
    EXPECT_EQ(p.t.Count(40, "tama_puni_ki"), 8);
    // Eight together, one sound.
    ASSERT_TRUE(p.t.sounds.count(40));
    EXPECT_EQ(std::count(p.t.sounds.at(40).begin(), p.t.sounds.at(40).end(), "se_shot_m"), 1);
    // The left half, away from the kabo's own aimed fans: a column under
    // each servant and nothing between them.
    for (double x : {16.0, 80.0, 144.0}) {
        EXPECT_GE(p.LitDown(x, 200, 500), 20) << x;
        EXPECT_EQ(p.LitDown(x + 32, 200, 500), 0) << x + 32;
    }
    for (const Made& sv : servants) {
        const auto [x, y] = p.At(160, sv.id);
        EXPECT_NEAR(y, -32 + 171.5 - 0.14 * 109, 1) << "riding with the kabo";
        EXPECT_TRUE(p.Lit(x, y));
    }
}

}  // namespace

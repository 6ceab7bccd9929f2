// The stage-6 boss as the player sees it in stage 6's screen: the darkness
// gathering where it will appear, and the Easy first spell card's curving
// lasers traced afterwards by lines of orange remnant bullets.
#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

namespace {

HarnessTrace Shot(long frame, std::vector<std::string> tokens, SavedFrame* f)
{
    tokens.insert(tokens.end(), {"--shot", std::to_string(frame)});
    return PlaySt6(int(frame), tokens, [&](const std::string& folder) {
        *f = SavedFrame::Read(folder, frame, SavedFrame::kStageScreen);
    });
}

// The mean grey of a square of the field round (x, y).
double Grey(const SavedFrame& f, double x, double y, double half)
{
    double sum = 0;
    int n = 0;
    for (double v = y - half; v < y + half; ++v)
        for (double u = x - half; u < x + half; ++u, ++n) {
            const uint32_t c = f.At(u, v);
            sum += (SavedFrame::Red(c) + SavedFrame::Green(c) + SavedFrame::Blue(c)) / 3.0;
        }
    return sum / n;
}

int Orange(const SavedFrame& f)
{
    return f.Count(0, 0, 479, 511, [](uint32_t c, double, double) {
        const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
        return r > 140 && g > 60 && g < r - 50 && b < 60;
    });
}

// Sixty steps in, the blots have gathered onto the unseen boss: the place
// is much darker than the same frame of the stage without it.
TEST(BossSt6Frames, TheBossCondensesOutOfDarkness)
{
    SavedFrame quiet, dark, shown;
    const long at = kAt + 60;
    ASSERT_EQ(Shot(at, {"gauge=1", Rank(1)}, &quiet).status, 0);
    const HarnessTrace t = Shot(at, {"make=" + std::to_string(kAt) + ":boss_st6_appear:240:120", "gauge=1", Rank(1)},
                                &dark);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(quiet.Empty());
    ASSERT_FALSE(dark.Empty());
    const double before = Grey(quiet, 240, 120, 30), after = Grey(dark, 240, 120, 30);
    EXPECT_LT(after, before * 0.4) << "grey " << before << " without the boss, " << after << " with it";
    EXPECT_LT(after, 20);
    // Far from it the stage is as it was.
    EXPECT_NEAR(Grey(dark, 240, 400, 20), Grey(quiet, 240, 400, 20), 10);
}

// Before the remnants' bullets come there is little orange; once they have
// come the lasers' paths are lines of it.
TEST(BossSt6Frames, TheLaserCurvesAreTracedByRemnantLines)
{
    SavedFrame lasers, lines;
    const std::vector<std::string> tokens = {"make=" + std::to_string(kAt) + ":boss_st6_sp1a:240:100", "gauge=1",
                                             Rank(1), "stand=240:450"};
    ASSERT_EQ(Shot(kAt + 300, tokens, &lasers).status, 0);
    const HarnessTrace t = Shot(kAt + 430, tokens, &lines);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(lasers.Empty());
    ASSERT_FALSE(lines.Empty());
    EXPECT_GT(t.Count(kAt + 430, "tama_km_dai"), 150);
    const int few = Orange(lasers), many = Orange(lines);
    EXPECT_GT(many, 5 * few + 5000) << few << " orange pixels with the lasers, " << many << " with the lines";
}

}  // namespace

namespace {

// From the talk before the fight to the first attack's first option pair:
// 30 steps after it, its missiles stand bright red in the frame on either
// side of the boss.
TEST(BossSt6Frames, AfterTheTalkTheFirstOptionPairShows)
{
    std::string taps;
    for (long f = kAt + 20; f <= kAt + 100; f += 16) taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:2";
    const std::vector<std::string> tokens = {"make=" + std::to_string(kAt) + ":talk_st6_a:0:0", Rank(1), "--press",
                                             taps};
    const HarnessTrace talk = PlaySt6(int(kAt + 130), tokens);
    ASSERT_EQ(talk.status, 0) << talk.errors;
    const long ended = talk.DestroyedAt(talk.MadeOf("talk_st6_a").at(0).id);
    ASSERT_GT(ended, 0);

    SavedFrame f;
    const long at = ended + 61 + 30;
    const HarnessTrace t = Shot(at, tokens, &f);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    const std::vector<Made> pair = MadeIn(t, "op_boss_st6_n1_a", ended + 61);
    ASSERT_EQ(pair.size(), 2u);
    const auto each = t.at.find(at);
    ASSERT_NE(each, t.at.end());
    int missiles = 0, shown = 0;
    for (const Made& m : t.MadeOf("tama_msls_red")) {
        const auto p = each->second.find(m.id);
        // Past its flash.
        if (p == each->second.end() || m.frame > at - 14) continue;
        ++missiles;
        const int red = f.Count(p->second.first - 6, p->second.second - 6, p->second.first + 6, p->second.second + 6,
                                [](uint32_t c, double, double) {
                                    return SavedFrame::Red(c) > 200 && SavedFrame::Green(c) < 140;
                                });
        shown += red > 10;
    }
    EXPECT_GE(missiles, 10) << "the first pair's missiles";
    EXPECT_EQ(shown, missiles) << shown << " of " << missiles << " missiles seen";
    // None where the field is empty, below the boss.
    EXPECT_EQ(f.Count(200, 300, 280, 380, [](uint32_t c, double, double) {
        return SavedFrame::Red(c) > 200 && SavedFrame::Green(c) < 140;
    }), 0);
}

}  // namespace

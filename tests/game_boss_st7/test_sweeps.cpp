// Normal attacks 3 and 4: a 200-degree sweep of tusks every 22 steps from
// step 61, 16, 20 or 24 bullets by rank, shifted as a whole by less than one
// spacing, bullet i shown 2 i steps after the volley and faster than the one
// before, from the left and then from the right; the hidden bullets ride
// with the boss and go with it.
#include <algorithm>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Case {
    const char* phase;
    const char* kind;
    int rank;
    int bullets;
    double first_speed, speed_step;
};

const Case kCases[] = {
    {"boss_st7_n3", "tama_tusk_mid", 1, 16, 3.2, 0.2},  {"boss_st7_n3", "tama_tusk_mid", 10, 20, 3.2, 0.2},
    {"boss_st7_n3", "tama_tusk_mid", 16, 24, 3.2, 0.2}, {"boss_st7_n4", "tama_tusk_ki", 1, 16, 2.7, 0.4},
    {"boss_st7_n4", "tama_tusk_ki", 16, 24, 2.7, 0.4},
};

constexpr int kSweeps = 5;
constexpr long kLastSweep = 61 + 22 * (kSweeps - 1);  // 149: the hop begins a step later

std::vector<Made> ById(std::vector<Made> made)
{
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    return made;
}

class BossSt7Sweeps : public testing::TestWithParam<Case> {};

TEST_P(BossSt7Sweeps, AlternatingSweepsShownOneAfterAnother)
{
    const Case& c = GetParam();
    const std::string kind = c.kind;
    const long steps = kLastSweep + 2 * c.bullets;
    const HarnessTrace t = PlaySt7Made(c.phase, 240, 160, steps,
                                       std::vector<std::string>{Rank(c.rank), "stand=400:420"} +
                                           WatchEach(kind, {"direction", "mf_orig_speed", "mf_mode"}) +
                                           WatchEach("boss_base", {"x", "y"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf(c.phase).at(0).id;
    const std::vector<long> volleys = FramesMaking(t, kind);
    ASSERT_GE(volleys.size(), size_t(kSweeps));
    const double gap = 200.0 / (c.bullets - 1);
    for (int k = 0; k < kSweeps; ++k) {
        const long f = kAt + 61 + 22 * k;
        ASSERT_EQ(volleys[k], f);
        const std::vector<Made> sweep = ById(MadeIn(t, kind, f));
        ASSERT_EQ(int(sweep.size()), c.bullets) << "sweep " << k;
        const double sense = k % 2 == 0 ? 1 : -1;
        const double first = t.EachNumber(f, kind + ".direction", sweep[0].id);
        // From the left, then from the right, shifted by less than a spacing.
        EXPECT_LT(Apart(first, sense > 0 ? 180 : 0), gap + 1e-9) << "sweep " << k;
        for (int i = 0; i < c.bullets; ++i) {
            const int id = sweep[i].id;
            EXPECT_NEAR(TurnOf(first, t.EachNumber(f, kind + ".direction", id)), Wrap360(sense * gap * i + 180) - 180,
                        1e-4)
                << "sweep " << k << " bullet " << i;
            EXPECT_NEAR(t.EachNumber(f, kind + ".mf_orig_speed", id), c.first_speed + c.speed_step * i, 1e-5);
            EXPECT_NEAR(std::hypot(sweep[i].x - t.EachNumber(f - 1, "boss_base.x", boss),
                                   sweep[i].y - t.EachNumber(f - 1, "boss_base.y", boss)),
                        32, 1e-3);
            // Hidden 2 i steps.
            if (i > 0) EXPECT_EQ(t.EachNumber(f + 2 * i - 1, kind + ".mf_mode", id), 4) << "bullet " << i;
            EXPECT_NE(t.EachNumber(f + 2 * i, kind + ".mf_mode", id), 4) << "bullet " << i;
        }
        // The last one 200 degrees on.
        EXPECT_NEAR(Apart(t.EachNumber(f, kind + ".direction", sweep.back().id), first + sense * 200), 0, 1e-4);
    }

    // The last sweep was fired as the boss set off: each bullet still hidden
    // keeps its place beside it.
    const long f = kAt + kLastSweep;
    const std::vector<Made> sweep = ById(MadeIn(t, kind, f));
    ASSERT_GT(FirstMove(t, boss, f, f + 10), 0);
    for (int i = 4; i < c.bullets; ++i) {
        const long last_hidden = f + 2 * i - 1;
        double bx0, by0, bx1, by1, x0, y0, x1, y1;
        ASSERT_TRUE(StoodAt(t, f, boss, &bx0, &by0));
        ASSERT_TRUE(StoodAt(t, last_hidden, boss, &bx1, &by1));
        ASSERT_TRUE(StoodAt(t, f, sweep[i].id, &x0, &y0));
        ASSERT_TRUE(StoodAt(t, last_hidden, sweep[i].id, &x1, &y1));
        EXPECT_GT(std::hypot(bx1 - bx0, by1 - by0), 1) << "the boss should have moved";
        EXPECT_NEAR(x1 - x0, bx1 - bx0, 3e-3) << i;  // places traced to 3 decimals
        EXPECT_NEAR(y1 - y0, by1 - by0, 3e-3) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, BossSt7Sweeps, testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.phase).substr(9) + "_rank" + std::to_string(info.param.rank);
});

// Shot down while a sweep is still showing, the boss takes its hidden
// bullets with it at once.
TEST(BossSt7SweepsEnd, TheHiddenBulletsGoWithTheBoss)
{
    const HarnessTrace t = PlaySt7Made("boss_st7_n3", 240, 160, 75,
                                       std::vector<std::string>{Rank(1), "end=boss_st7_n3:70"} +
                                           WatchEach("tama_tusk_mid", {"mf_mode"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const long beaten = kAt + 71;
    ASSERT_EQ(t.DestroyedAt(t.MadeOf("boss_st7_n3").at(0).id), beaten);
    const std::vector<Made> sweep = ById(MadeIn(t, "tama_tusk_mid", kAt + 61));
    ASSERT_EQ(sweep.size(), 16u);
    int hidden = 0;
    for (const Made& m : sweep) {
        const bool was_hidden = t.EachNumber(beaten - 1, "tama_tusk_mid.mf_mode", m.id) == 4;
        hidden += was_hidden;
        if (was_hidden) EXPECT_EQ(t.DestroyedAt(m.id), beaten);
    }
    EXPECT_EQ(hidden, 11);  // bullets 5 to 15
}

}  // namespace

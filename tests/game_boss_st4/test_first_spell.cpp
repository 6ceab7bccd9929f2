// The stage-4 boss's first spell card in its two variants: the dash cycle
// (sp1a: strokes at 180, 247, 315, 382 and the next gather at 561; sp1b:
// strokes at 180, 247, 267, 287 and a cycle of 346 steps), the first dash to
// the left edge, the trails laid only on the strokes that lay them, and the
// dive with and without a player.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

int BossId(const HarnessTrace& t, const std::string& phase) { return t.MadeOf(phase).at(0).id; }

TEST(BossSt4FirstSpell, TheEasyCycleRunsItsStrokes)
{
    const HarnessTrace t = PlayPhase("boss_st4_sp1a", 640, 1);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(StepsOf(t.FramesSounding("se_shot_m")), (std::vector<long>{180, 247, 315, 382, 621}));
    EXPECT_EQ(StepsOf(t.FramesMaking("ef_pow_charge")), (std::vector<long>{120, 561}));
    // The edge fans at strokes 1 and 3, 14 bullets in one layer at rank 1;
    // the bottom sweep at stroke 2, ten layers of a pair.
    EXPECT_EQ(StepsOf(t.FramesMaking("tama_dd_dai")), (std::vector<long>{247, 382}));
    EXPECT_EQ(t.MadeIn("tama_dd_dai", kMade + 247).size(), 14u);
    EXPECT_EQ(StepsOf(t.FramesMaking("tama_three_dai")), (std::vector<long>{315}));
    EXPECT_EQ(t.MadeIn("tama_three_dai", kMade + 315).size(), 20u);
    // The first dash to the left edge, the dive to the bottom, the other edge.
    const int id = BossId(t, "boss_st4_sp1a");
    double x, y;
    ASSERT_TRUE(t.StoodAt(kMade + 246, id, &x, &y));
    EXPECT_NEAR(x, 8, 1);
    EXPECT_NEAR(y, 200, 17);
    ASSERT_TRUE(t.StoodAt(kMade + 314, id, &x, &y));
    EXPECT_NEAR(x, 240, 1) << "under the player";
    EXPECT_NEAR(y, 496, 1);
    ASSERT_TRUE(t.StoodAt(kMade + 381, id, &x, &y));
    EXPECT_NEAR(x, 472, 1);
    // Fire rings from the dash until the way back to the top, none before
    // nor after.
    // The stroke comes first in its step, so the dash's first ring with it.
    const std::vector<long> rings = StepsOf(t.FramesMaking("tama_fire_dai"), 560);
    ASSERT_FALSE(rings.empty());
    EXPECT_EQ(rings.front(), 180);
    EXPECT_LE(rings.back(), 382);
    EXPECT_GE(rings.back(), 378);
    for (long r : rings) EXPECT_EQ(t.MadeIn("tama_fire_dai", kMade + r).size(), 2u) << r;
    for (size_t k = 1; k < rings.size(); ++k) EXPECT_EQ(rings[k] - rings[k - 1], 4) << "every 4 steps at rank 1";
}

TEST(BossSt4FirstSpell, TheHardCycleRunsItsStrokes)
{
    const HarnessTrace t = PlayPhase("boss_st4_sp1b", 560, 1, {"def=2"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(StepsOf(t.FramesSounding("se_shot_m")), (std::vector<long>{180, 247, 267, 287, 526}));
    EXPECT_EQ(StepsOf(t.FramesMaking("ef_pow_charge")), (std::vector<long>{120, 466}));
    EXPECT_EQ(StepsOf(t.FramesMaking("tama_three_dai")), (std::vector<long>{247, 287}));
    EXPECT_EQ(StepsOf(t.FramesMaking("tama_nkq_ki")), (std::vector<long>{267}));
    EXPECT_EQ(t.MadeIn("tama_nkq_ki", kMade + 267).size(), 16u);
    const int id = BossId(t, "boss_st4_sp1b");
    double x, y;
    ASSERT_TRUE(t.StoodAt(kMade + 246, id, &x, &y));
    EXPECT_NEAR(x, 8, 1);
}

// Two stacked pairs a volley up to rank 15, three above; every 5 steps to
// rank 5, every 4 above; only while it runs the first three strokes.
TEST(BossSt4FirstSpell, TheHardTrailBySize)
{
    const struct {
        int rank;
        size_t per_volley;
        long every;
    } cases[] = {{1, 4, 5}, {5, 4, 5}, {6, 4, 4}, {15, 4, 4}, {16, 6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        const HarnessTrace t = PlayPhase("boss_st4_sp1b", 560, c.rank, {"def=3"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<long> volleys = StepsOf(t.FramesMaking("tama_fire_dai"));
        ASSERT_GT(volleys.size(), 10u);
        EXPECT_GE(volleys.front(), 180) << "none on the entrance nor at the first charge";
        EXPECT_LT(volleys.front(), 180 + c.every);
        for (long v : volleys) {
            EXPECT_EQ(t.MadeIn("tama_fire_dai", kMade + v).size(), c.per_volley) << v;
            EXPECT_TRUE(v < 287 || v > 526) << v << ": none on the way to the top nor at the charge";
        }
        for (size_t k = 1; k < volleys.size(); ++k)
            if (volleys[k] < 287) EXPECT_EQ(volleys[k] - volleys[k - 1], c.every);
    }
}

// The dive: onto the player while it is in play, toward the bottom in its
// column while it is out, and with no player at all, in the boss's own
// column; the easy variant dives to the bottom under the player, or, with
// none, straight down.
TEST(BossSt4FirstSpell, TheDiveWithAndWithoutAPlayer)
{
    const struct {
        const char* phase;
        std::vector<std::string> tokens;
        long look;  // steps into the dive
        bool own_column;
        double y;
    } cases[] = {
        {"boss_st4_sp1b", {"def=2", "set=player:0:enable_flag=1", "place=200:player:300:400"}, 19, false, 400},
        {"boss_st4_sp1b", {"def=2", "place=200:player:300:400"}, 19, false, -1},
        {"boss_st4_sp1b", {"def=2", "player=0"}, 19, true, -1},
        {"boss_st4_sp1a", {"place=200:player:300:400"}, 66, false, 496},
        {"boss_st4_sp1a", {"player=0"}, 66, true, 496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " " + c.tokens.back());
        const HarnessTrace t = PlayPhase(c.phase, 247 + c.look, 1, c.tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
        const int id = BossId(t, c.phase);
        double x0, y0, x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 246, id, &x0, &y0));
        ASSERT_TRUE(t.StoodAt(kMade + 247 + c.look, id, &x, &y));
        const double to_x = c.own_column ? x0 : 300;
        if (c.y >= 0) {
            EXPECT_NEAR(x, to_x, 1.5);
            EXPECT_NEAR(y, c.y, 1.5);
        } else {
            // A 67-step move toward (x, 448), cut short by the next stroke.
            EXPECT_NEAR(Apart(HeadingOf(x0, y0, x, y), HeadingOf(x0, y0, to_x, 448)), 0, 1);
            EXPECT_GT(y, y0 + 100);
            EXPECT_LT(y, 448 - 1);
        }
    }
}

}  // namespace

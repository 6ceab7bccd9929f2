// The stage-4 boss's third attack: the charge at 60, aimed orange fans from
// 120 from points scattered about the boss, and the blue rings from 359
// with one bullet at the player, whose pause shortens by 2 a ring down to
// 30 below its start.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

// Each fan is held against where the boss stood one frame earlier, and its aim is the heading from
// that place, not from the scattered point the bullets leave.
TEST(BossSt4ThirdAttack, TheAimedFansByRank)
{
    // The spread is the whole angle between the outermost bullets: 150 puts them 75 degrees either
    // side of the aim, 240 puts them 120 either side.
    const struct {
        int rank;
        size_t count;
        double spread;
        long every;
    } cases[] = {{1, 3, 150, 12}, {16, 5, 240, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("tama_nkq_dai", {"direction"}));
        const HarnessTrace t = PlayPhase("boss_st4_n3", 200, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(StepsOf(t.FramesMaking("ef_pow_charge")), (std::vector<long>{60}));
        const std::vector<long> fans = StepsOf(t.FramesMaking("tama_nkq_dai"));
        ASSERT_FALSE(fans.empty());
        EXPECT_EQ(fans.front(), 120);
        // At rank 1 the fans fall on steps 120, 132, 144 and so on; at rank 16 on 120, 124, 128.
        for (size_t k = 1; k < fans.size(); ++k) EXPECT_EQ(fans[k] - fans[k - 1], c.every);
        const int boss = t.MadeOf("boss_st4_n3").at(0).id;
        for (long f : fans) {
            const std::vector<Made> fan = t.MadeIn("tama_nkq_dai", kMade + f);
            ASSERT_EQ(fan.size(), c.count) << f;
            double x, y;
            ASSERT_TRUE(t.StoodAt(kMade + f - 1, boss, &x, &y));
            const double aim = HeadingOf(x, y, 240, 420);
            std::vector<double> turns;
            for (const Made& m : fan) {
                turns.push_back(TurnOf(aim, t.EachNumber(kMade + f, "tama_nkq_dai.direction", m.id)));
                EXPECT_LE(std::abs(m.x - x), 40 + 1e-3) << "from up to 40 beside the boss";
                EXPECT_LE(std::abs(m.y - y), 8 + 1e-3);
                EXPECT_NEAR(m.x, fan[0].x, 1e-6) << "all from one point";
            }
            // Sorted by turn, the outermost bullets come first and last, whatever order the trace
            // lists them in.
            std::sort(turns.begin(), turns.end());
            EXPECT_NEAR(turns.front(), -c.spread / 2, 1e-3) << "centred on the player from the boss";
            EXPECT_NEAR(turns.back(), c.spread / 2, 1e-3);
        }
    }
}

TEST(BossSt4ThirdAttack, TheRingsAndTheirShorteningPause)
{
    const struct {
        int rank;
        size_t count;
        // The first pause is already 2 short of the start, as the shortening comes before the
        // first gap: 140 gives 138, 80 gives 78.
        long first_pause, start;
    } cases[] = {{1, 20, 138, 140}, {16, 42, 78, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("tama_three_ao", {"direction"}));
        Append(tokens, Watching("boss_st4_n3", {"min_frame"}));
        // Short of the attack's 40 seconds.
        const HarnessTrace t = PlayPhase("boss_st4_n3", 2395, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<long> rings = StepsOf(t.FramesMaking("tama_three_ao"));
        // The shortening reaches its limit at gap 15, so 17 rings, which make 16 gaps, are the
        // fewest that show the pause holding there. Rank 1 just gets there, its 17th ring falling
        // on step 2329 of 2395.
        ASSERT_GE(rings.size(), 17u);
        EXPECT_EQ(rings.front(), 359);
        for (size_t k = 1; k < rings.size(); ++k) {
            // At rank 1 the gaps run 138, 136 and on down to 110 at the 15th, then stay at 110; at
            // rank 16 they run from 78 to 50.
            const long pause = c.start - std::min<long>(2 * long(k), 30);
            EXPECT_EQ(rings[k] - rings[k - 1], pause) << k;
        }
        EXPECT_EQ(rings[1] - rings[0], c.first_pause);
        const int boss = t.MadeOf("boss_st4_n3").at(0).id;
        EXPECT_EQ(t.EachNumber(kMade + rings.back(), "boss_st4_n3.min_frame", boss), 30);
        for (size_t k = 0; k < 3; ++k) {
            const long f = kMade + rings[k];
            const std::vector<Made> ring = t.MadeIn("tama_three_ao", f);
            ASSERT_EQ(ring.size(), c.count);
            double x, y;
            ASSERT_TRUE(t.StoodAt(f - 1, boss, &x, &y));
            int at_player = 0;
            for (const Made& m : ring) {
                // Each comparison adds 1 or 0, so the total counts the bullets headed at the
                // player.
                at_player += Apart(t.EachNumber(f, "tama_three_ao.direction", m.id), HeadingOf(x, y, 240, 420)) < 1e-3;
                EXPECT_NEAR(std::hypot(m.x - x, m.y - y), 16, 0.5);
            }
            EXPECT_EQ(at_player, 1) << "one straight at the player";
        }
    }
}

}  // namespace

// The stage-4 boss's second spell card: the dash to the right edge at 120
// with its sound and to the left at 425 without, the two wall emitters sent
// down then up at 12 pixels a step from each edge, the rows of grey bullets
// they lay by rank, the rings of big blue bullets from 206 while more than
// 68 steps of a half are left, and the one charge a cycle at 669.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

TEST(BossSt4SecondSpell, TheDashesWallsAndCharge)
{
    for (int rank : {1, 16}) {
        SCOPED_TRACE(rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("tamade_boss_st4_kabe", {"direction", "speed"}));
        const HarnessTrace t = PlayPhase("boss_st4_sp2a", 740, rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int boss = t.MadeOf("boss_st4_sp2a").at(0).id;
        EXPECT_EQ(t.SoundsIn(kMade + 120, "se_shot_m"), 1);
        EXPECT_EQ(t.SoundsIn(kMade + 425, "se_shot_m"), 0);
        double x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 186, boss, &x, &y));
        EXPECT_NEAR(x, 472, 0.5);
        EXPECT_NEAR(y, 180, 20.5);
        ASSERT_TRUE(t.StoodAt(kMade + 491, boss, &x, &y));
        EXPECT_NEAR(x, 8, 0.5);
        // The dash starts slowly and ends fast.
        double x1, y1, x2, y2;
        ASSERT_TRUE(t.StoodAt(kMade + 121, boss, &x1, &y1));
        ASSERT_TRUE(t.StoodAt(kMade + 150, boss, &x2, &y2));
        ASSERT_TRUE(t.StoodAt(kMade + 151, boss, &x, &y));
        EXPECT_GT(std::abs(x - x2), 2 * std::abs(x1 - 240)) << "faster later on";
        // The walls, from where the boss stands, and the glide back.
        EXPECT_EQ(StepsOf(t.FramesMaking("tamade_boss_st4_kabe")), (std::vector<long>{187, 492}));
        EXPECT_EQ(t.SoundsIn(kMade + 187, "se_break_burn"), 1);
        for (long f : {187L, 492L}) {
            const std::vector<Made> wall = t.MadeIn("tamade_boss_st4_kabe", kMade + f);
            ASSERT_EQ(wall.size(), 2u);
            EXPECT_NEAR(t.EachNumber(kMade + f, "tamade_boss_st4_kabe.direction", wall[0].id), 270, 1e-6);
            EXPECT_NEAR(t.EachNumber(kMade + f, "tamade_boss_st4_kabe.direction", wall[1].id), 90, 1e-6);
            for (const Made& w : wall)
                EXPECT_NEAR(t.EachNumber(kMade + f, "tamade_boss_st4_kabe.speed", w.id), 12, 1e-6);
            ASSERT_TRUE(t.StoodAt(kMade + f - 1, boss, &x, &y));
            EXPECT_NEAR(wall[0].x, x, 0.01);
            EXPECT_NEAR(wall[0].y, y, 0.01);
        }
        EXPECT_EQ(StepsOf(t.FramesMaking("ef_pow_charge")), (std::vector<long>{669}));
    }
}

// One pair of small grey bullets per emitter a step at rank 1, three at
// rank 16, one tilted down to the left and one to the right; a pair of
// larger ones two steps after the emitter is made and every 4 steps on.
TEST(BossSt4SecondSpell, TheWallsLayRowsOfGreyBullets)
{
    for (const auto& [rank, pairs] : {std::pair{1, 1u}, std::pair{9, 2u}, std::pair{16, 3u}}) {
        SCOPED_TRACE(rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("tama_u_gray", {"direction"}));
        const HarnessTrace t = PlayPhase("boss_st4_sp2a", 200, rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const long wall = kMade + 187;
        for (long k = 1; k <= 8; ++k) {
            const std::vector<Made> small = t.MadeIn("tama_u_gray", wall + k);
            EXPECT_EQ(small.size(), 2 * 2 * pairs) << k;
            for (const Made& m : small) {
                const double d = t.EachNumber(wall + k, "tama_u_gray.direction", m.id);
                EXPECT_TRUE((d >= 180 && d <= 200) || d >= 340 || d == 0) << d;
            }
            EXPECT_EQ(t.MadeIn("tama_ml_gray", wall + k).size(), k % 4 == 2 ? 4u : 0u) << k;
        }
    }
}

TEST(BossSt4SecondSpell, TheRingsComeWhileMoreThan68StepsAreLeft)
{
    for (const auto& [rank, count] : {std::pair{1, 8u}, std::pair{16, 14u}}) {
        SCOPED_TRACE(rank);
        const HarnessTrace t = PlayPhase("boss_st4_sp2a", 740, rank);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<long> rings = StepsOf(t.FramesMaking("tama_big_ao"));
        ASSERT_FALSE(rings.empty());
        EXPECT_EQ(rings.front(), 206);
        const long every = rank == 1 ? 24 : 20;
        for (long r : rings) {
            EXPECT_TRUE((r >= 206 && r <= 187 + 238 - 69) || (r >= 492 + 19 && r <= 492 + 238 - 69)) << r;
            EXPECT_EQ(t.MadeIn("tama_big_ao", kMade + r).size(), count) << r;
        }
        for (size_t k = 1; k < rings.size(); ++k)
            if (rings[k] < 425) EXPECT_EQ(rings[k] - rings[k - 1], every);
        // 48 pixels about the boss.
        double x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 205, t.MadeOf("boss_st4_sp2a").at(0).id, &x, &y));
        for (const Made& m : t.MadeIn("tama_big_ao", kMade + 206)) EXPECT_NEAR(std::hypot(m.x - x, m.y - y), 48, 0.5);
    }
}

}  // namespace

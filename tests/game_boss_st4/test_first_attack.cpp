// The stage-4 boss's first attack: the spinning emitter planted at step 61
// and every 559 steps, living 120 to 480 steps by rank and spraying a pair
// of fire bullets every 2 steps at the lowest ranks and every step from
// rank 4, and the aimed fans from beside the boss at steps 90 and 111, then
// every 134 steps, none while the next plant is not due.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

TEST(BossSt4FirstAttack, TheEmitterComesEvery559StepsAndLivesByRank)
{
    for (const auto& [rank, life] : {std::pair{1, 120L}, std::pair{16, 480L}}) {
        SCOPED_TRACE(rank);
        const HarnessTrace t = PlayPhase("boss_st4_n1", 1200, rank);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(StepsOf(t.FramesMaking("boss_st4_n1_shot")), (std::vector<long>{61, 620, 1179}));
        EXPECT_EQ(StepsOf(t.FramesMaking("ef_pow_charge")), (std::vector<long>{1, 560, 1119})) << "the charge before";
        const std::vector<Made> shots = t.MadeOf("boss_st4_n1_shot");
        for (size_t k = 0; k + 1 < shots.size(); ++k) EXPECT_EQ(t.DestroyedAt(shots[k].id) - shots[k].frame, life);
        // Planted on the boss.
        double x, y;
        ASSERT_TRUE(t.StoodAt(shots[0].frame - 1, t.MadeOf("boss_st4_n1").at(0).id, &x, &y));
        EXPECT_NEAR(shots[0].x, x, 0.01);
        EXPECT_NEAR(shots[0].y, y, 0.01);
    }
}

// Each step of its life a bullet of each stream at rank 4 and above; every
// other step at ranks 1 to 3; one stream turning up and left, the other up
// and right, 32 pixels out.
TEST(BossSt4FirstAttack, TheEmitterSpraysTwoMirroredStreams)
{
    for (const auto& [rank, every] : {std::pair{1, 2}, std::pair{3, 2}, std::pair{4, 1}, std::pair{16, 1}}) {
        SCOPED_TRACE(rank);
        const HarnessTrace t = PlayPhase("boss_st4_n1", 61 + 60, rank);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made shot = t.MadeOf("boss_st4_n1_shot").at(0);
        size_t fired = 0;
        for (long f = shot.frame + 1; f <= shot.frame + 40; ++f) {
            const std::vector<Made> made = t.MadeIn("tama_fire_dai", f);
            fired += made.size();
            if (every == 2) {
                EXPECT_EQ(made.size(), 1u) << "one stream, then the other";
                continue;
            }
            ASSERT_EQ(made.size(), 2u) << f;
            // 90 + dir and 90 - dir, each within a degree; dir grows by 3 a step.
            double x, y;
            ASSERT_TRUE(t.StoodAt(f - 1, shot.id, &x, &y));
            const double a = HeadingOf(x, y, made[0].x, made[0].y);
            const double b = HeadingOf(x, y, made[1].x, made[1].y);
            EXPECT_NEAR(std::hypot(made[0].x - x, made[0].y - y), 32, 0.5);
            EXPECT_LT(std::abs(TurnOf(90, a) + TurnOf(90, b)), 2.5) << "mirrored about straight up";
        }
        EXPECT_EQ(fired, 80u / every) << "a pair every " << every;
        EXPECT_EQ(t.SoundsIn(shot.frame + 1, "se_shot_fire"), 1);
    }
}

// Fans of 1 bullet in 5 layers at rank 1, of 5 bullets in 7 layers at rank
// 16, from 64 pixels beside the boss across the player's direction.
TEST(BossSt4FirstAttack, TheFansComeAt90And111ThenEvery134)
{
    for (const auto& [rank, per_fan] : {std::pair{1, 5u}, std::pair{16, 35u}}) {
        SCOPED_TRACE(rank);
        const HarnessTrace t = PlayPhase("boss_st4_n1", 560, rank);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(StepsOf(t.FramesMaking("tama_nkq_mura")), (std::vector<long>{90, 111, 224, 245, 358, 379, 492, 513}));
        const int boss = t.MadeOf("boss_st4_n1").at(0).id;
        for (long s : {90L, 111L}) {
            const std::vector<Made> fan = t.MadeIn("tama_nkq_mura", kMade + s);
            EXPECT_EQ(fan.size(), per_fan);
            double x, y;
            ASSERT_TRUE(t.StoodAt(kMade + s - 1, boss, &x, &y));
            const double to_player = HeadingOf(x, y, 240, 420);
            double fx = 0, fy = 0;
            for (const Made& m : fan) fx += m.x / fan.size(), fy += m.y / fan.size();
            EXPECT_NEAR(std::hypot(fx - x, fy - y), 64, 2);
            EXPECT_NEAR(Apart(HeadingOf(x, y, fx, fy), to_player + (s == 90 ? -90 : 90)), 0, 2)
                << "the left point first";
        }
    }
}

// Each charge starts the fans' clock again: after the second, the fans
// come 89 and 110 steps on, and none is left over from the first cycle.
TEST(BossSt4FirstAttack, EachChargeStartsTheFansAgain)
{
    const HarnessTrace t = PlayPhase("boss_st4_n1", 800, 1);
    ASSERT_EQ(t.status, 0) << t.errors;
    std::vector<long> late;
    for (long f : StepsOf(t.FramesMaking("tama_nkq_mura")))
        if (f > 513) late.push_back(f);
    EXPECT_EQ(late, (std::vector<long>{649, 670, 783}));
}

// Leaving with the boss: the emitter is gone within 3 steps of the phase's
// end, its life not yet over.
TEST(BossSt4FirstAttack, TheEmitterGoesWithTheBoss)
{
    const HarnessTrace t = PlayPhase("boss_st4_n1", 140, 16, {"set=boss_st4_n1:80:hp=0"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made shot = t.MadeOf("boss_st4_n1_shot").at(0);
    const long end = t.DestroyedAt(t.MadeOf("boss_st4_n1").at(0).id);
    ASSERT_EQ(end, kMade + 81);
    const long gone = t.DestroyedAt(shot.id);
    EXPECT_GE(gone, end);
    EXPECT_LE(gone, end + 3);
}

}  // namespace

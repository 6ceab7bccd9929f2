// The stage-5 boss's second attack by rank: the 359-step cycle of charge,
// two emitters and a ring of seeds; an emitter's volleys of paired rings
// sweeping apart from the aim it took when made, purple petals from the
// first, orange from the second; the seeds two to a line.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

// How near a heading comes to one of a ring's n lines about `aim`.
double OffRing(double heading, double aim, size_t n)
{
    double nearest = 360;
    for (size_t i = 0; i < n; ++i) nearest = std::min(nearest, Apart(heading, aim + 360.0 * double(i) / double(n)));
    return nearest;
}

struct Row {
    int rank;
    size_t volleys, ring, seeds;
};
const Row kRows[] = {{1, 12, 6, 15}, {16, 20, 8, 42}};

// The player steps aside once the first emitter is out: that emitter keeps
// its aim straight down, the second takes the new one.
TEST(BossSt5SecondAttack, TwoEmittersAndSeedsEvery359Steps)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.rank);
        std::vector<std::string> tokens = {"place=" + std::to_string(kMade + 70) + ":player:100:420"};
        Append(tokens, Watching("tama_seed_mid", {"mf_orig_speed"}));
        Append(tokens, Watching("op_boss_st5_n2", {"base_dir"}));
        const HarnessTrace t = PlayPhase("boss_st5_n2", 420, r.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{kMade + 1, kMade + 360}));
        EXPECT_EQ(t.FramesMaking("op_boss_st5_n2"), (std::vector<long>{kMade + 61, kMade + 181, kMade + 420}));
        EXPECT_EQ(t.FramesMaking("tama_seed_mid"), (std::vector<long>{kMade + 330}));

        const std::vector<Made> emitters = t.MadeOf("op_boss_st5_n2");
        ASSERT_GE(emitters.size(), 2u);
        const double aims[] = {270, HeadingOf(240, 160, 100, 420)};
        const char* kinds[] = {"tama_petal_mura", "tama_petal_dai"};
        for (size_t e = 0; e < 2; ++e) {
            SCOPED_TRACE(kinds[e]);
            const Made& emitter = emitters[e];
            EXPECT_NEAR(t.EachNumber(emitter.frame, "op_boss_st5_n2.base_dir", emitter.id), aims[e], 1e-4);
            const std::vector<long> volleys = t.FramesMaking(kinds[e]);
            ASSERT_EQ(volleys.size(), r.volleys);
            EXPECT_EQ(t.DestroyedAt(emitter.id), volleys.back());
            const double sense = e == 0 ? 1 : -1;
            const double spread = 360.0 / double(r.ring) / double(r.volleys);
            for (size_t k = 0; k < volleys.size(); ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(volleys[k], emitter.frame + 1 + 8 * long(k));
                const std::vector<Made> petals = t.MadeIn(kinds[e], volleys[k]);
                ASSERT_EQ(petals.size(), 2 * r.ring);
                // Where it stood, riding with the boss once the boss wanders.
                double ex, ey;
                ASSERT_TRUE(t.StoodAt(volleys[k] - 1, emitter.id, &ex, &ey));
                // The rings lie k steps of the spread off the aim, one each way.
                for (size_t half = 0; half < 2; ++half) {
                    const double aim = aims[e] + (half == 0 ? 1 : -1) * sense * spread * double(k);
                    for (size_t j = 0; j < r.ring; ++j) {
                        const Made& p = petals[half * r.ring + j];
                        EXPECT_NEAR(std::hypot(p.x - ex, p.y - ey), 16, 1e-3);
                        EXPECT_LT(OffRing(HeadingOf(ex, ey, p.x, p.y), aim, r.ring), 0.01) << j;
                    }
                }
            }
        }

        // Two seeds on each line, 40 out, at speeds 1 and 2, the lines
        // evenly round.
        const std::vector<Made> seeds = t.MadeOf("tama_seed_mid");
        ASSERT_EQ(seeds.size(), 2 * r.seeds);
        const double first = HeadingOf(240, 160, seeds[0].x, seeds[0].y);
        for (size_t j = 0; j < r.seeds; ++j) {
            SCOPED_TRACE(j);
            const Made& slow = seeds[2 * j];
            const Made& fast = seeds[2 * j + 1];
            EXPECT_EQ(slow.x, fast.x);
            EXPECT_EQ(slow.y, fast.y);
            EXPECT_NEAR(std::hypot(slow.x - 240, slow.y - 160), 40, 1e-3);
            EXPECT_NEAR(Apart(HeadingOf(240, 160, slow.x, slow.y), first + 360.0 * double(j) / double(r.seeds)), 0,
                        0.01);
            EXPECT_NEAR(t.EachNumber(slow.frame, "tama_seed_mid.mf_orig_speed", slow.id), 1, 1e-6);
            EXPECT_NEAR(t.EachNumber(fast.frame, "tama_seed_mid.mf_orig_speed", fast.id), 2, 1e-6);
        }
        EXPECT_EQ(t.SoundsIn(kMade + 330, "se_shot_shara"), 1);
    }
}

// An emitter rides with its boss and is gone when the phase ends.
TEST(BossSt5SecondAttack, NoEmitterOutlivesThePhase)
{
    std::vector<std::string> tokens = {"place=" + std::to_string(kMade + 80) + ":boss_st5_n2:300:200",
                                       "set=boss_st5_n2:90:hp=0"};
    Append(tokens, Watching("op_boss_st5_n2", {"x", "y"}));
    const HarnessTrace t = PlayPhase("boss_st5_n2", 100, 16, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made emitter = t.MadeOf("op_boss_st5_n2").at(0);
    EXPECT_EQ(t.EachNumber(kMade + 79, "op_boss_st5_n2.x", emitter.id), 240);
    EXPECT_EQ(t.EachNumber(kMade + 80, "op_boss_st5_n2.x", emitter.id), 300);
    EXPECT_EQ(t.EachNumber(kMade + 80, "op_boss_st5_n2.y", emitter.id), 200);
    const int boss = t.MadeOf("boss_st5_n2").at(0).id;
    const long ended = t.DestroyedAt(boss);
    ASSERT_GT(ended, kMade + 90);
    EXPECT_EQ(t.DestroyedAt(emitter.id), ended);
    EXPECT_EQ(t.MadeIn("boss_st5_wait_s", ended).size(), 1u);
}

}  // namespace

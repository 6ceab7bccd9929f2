// The stage-5 boss's first attack by rank: the 299-step cycle of charge,
// emitter and move; the emitter's life, its ring sizes and volley pace, the
// speeds that fall volley by volley, the two rings turning apart about
// straight down; and the emitter riding with the boss.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

constexpr double kFall = 1.66666666666667;

struct Row {
    int rank;
    double sp;  // the emitter's first sp
    size_t ring;
    long every, life;
};
const Row kRows[] = {{1, 185, 5, 4, 111}, {5, 185, 5, 3, 111}, {10, 200, 6, 3, 120}, {16, 215, 6, 2, 129}};

TEST(BossSt5FirstAttack, ChargeEmitterAndMoveEvery299Steps)
{
    for (int rank : {1, 16}) {
        SCOPED_TRACE(rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("boss_st5_n1", {"x", "y"}));
        const HarnessTrace t = PlayPhase("boss_st5_n1", 660, rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{kMade + 1, kMade + 300, kMade + 599}));
        const std::vector<long> emitters = t.FramesMaking("boss_st5_n1_shot");
        ASSERT_EQ(emitters, (std::vector<long>{kMade + 61, kMade + 360, kMade + 659}));
        // One at a time: each is gone long before the next.
        for (long f = kMade; f <= kMade + 660; ++f) EXPECT_LE(t.Count(f, "boss_st5_n1_shot"), 1) << f;
        for (const Made& e : t.MadeOf("boss_st5_n1_shot"))
            if (e.frame < kMade + 600) {
                EXPECT_LT(t.DestroyedAt(e.id), e.frame + 150);
            }
        // Each emitter starts at the boss.
        const int boss = t.MadeOf("boss_st5_n1").at(0).id;
        for (const Made& e : t.MadeOf("boss_st5_n1_shot")) {
            double x, y;
            ASSERT_TRUE(t.StoodAt(e.frame - 1, boss, &x, &y));
            EXPECT_NEAR(e.x, x, 1e-3);
            EXPECT_NEAR(e.y, y, 1e-3);
        }
        // The move 150 steps after the emitter, into the band about (240, 120)
        // from below it: 40 to 80 across, 16 to 48 up.
        double x, y;
        for (long f = kMade; f <= kMade + 210; ++f) {
            ASSERT_TRUE(t.StoodAt(f, boss, &x, &y));
            EXPECT_EQ(x, 240) << f;
            EXPECT_EQ(y, 160) << f;
        }
        ASSERT_TRUE(t.StoodAt(kMade + 211, boss, &x, &y));
        EXPECT_NE(y, 160) << "on its way";
        ASSERT_TRUE(t.StoodAt(kMade + 299, boss, &x, &y));
        EXPECT_GE(std::abs(x - 240), 40 - 1e-3);
        EXPECT_LE(std::abs(x - 240), 80 + 1e-3);
        EXPECT_GE(160 - y, 16 - 1e-3);
        EXPECT_LE(160 - y, 48 + 1e-3);
    }
}

// The emitter's sp falls by its step in every Step from the one it is made
// in, the frame before its first volley, and it is gone in the Step that
// takes sp to 0; each volley flies at the sp it finds / 30 and comes before
// that frame's fall.
TEST(BossSt5FirstAttack, TheEmittersLifeRingsAndPaceByRank)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("boss_st5_n1_shot", {"sp", "dir"}));
        Append(tokens, Watching("tama_petal_st5_change", {"mf_orig_speed"}));
        const HarnessTrace t = PlayPhase("boss_st5_n1", 61 + r.life + 2, r.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made e = t.MadeOf("boss_st5_n1_shot").at(0);
        EXPECT_NEAR(t.EachNumber(e.frame, "boss_st5_n1_shot.sp", e.id), r.sp - kFall, 1e-4);
        EXPECT_EQ(t.DestroyedAt(e.id), e.frame + r.life - 1) << "lives " << r.life << " steps";
        const std::vector<long> volleys = t.FramesMaking("tama_petal_st5_change");
        ASSERT_FALSE(volleys.empty());
        EXPECT_EQ(volleys.front(), e.frame + 1);
        for (size_t k = 1; k < volleys.size(); ++k) EXPECT_EQ(volleys[k] - volleys[k - 1], r.every) << k;
        EXPECT_LE(volleys.back(), e.frame + r.life - 1);
        EXPECT_GT(volleys.back() + r.every, e.frame + r.life - 1) << "it fires until it is gone";
        for (size_t k = 0; k < volleys.size(); ++k) {
            SCOPED_TRACE(k);
            const std::vector<Made> petals = t.MadeIn("tama_petal_st5_change", volleys[k]);
            ASSERT_EQ(petals.size(), 2 * r.ring);
            EXPECT_EQ(t.SoundsIn(volleys[k], "se_shot_m"), k == 0 || r.every > 2 ? 1 : int(k % 2 == 0))
                << "the same sound is held back for three steps";
            // The sp it fired at: what is left after the falls up to the frame before.
            const double sp = r.sp - kFall * double(volleys[k] - e.frame);
            EXPECT_NEAR(t.EachNumber(volleys[k], "tama_petal_st5_change.mf_orig_speed", petals[0].id), sp / 30, 1e-4);
            // A ring along straight down turned 5 a volley each way, 20 from the boss.
            for (size_t half = 0; half < 2; ++half) {
                const double aim = 270 + (half == 0 ? 5.0 : -5.0) * double(k);
                for (size_t j = 0; j < r.ring; ++j) {
                    const Made& p = petals[half * r.ring + j];
                    EXPECT_NEAR(std::hypot(p.x - 240, p.y - 160), 20, 1e-3);
                    const double heading = HeadingOf(240, 160, p.x, p.y);
                    double nearest = 360;
                    for (size_t i = 0; i < r.ring; ++i)
                        nearest = std::min(nearest, Apart(heading, aim + 360.0 * double(i) / double(r.ring)));
                    EXPECT_LT(nearest, 0.01) << "petal " << j << " of ring " << half;
                }
            }
        }
    }
}

// The petals brake to rest 60 steps after their flash, the later ones
// nearer the boss; the player stands aside, out of the way of the petals
// flying straight down.
TEST(BossSt5FirstAttack, ThePetalsComeToRestNearerVolleyByVolley)
{
    std::vector<std::string> tokens = {"place=1:player:60:440"};
    Append(tokens, Watching("tama_petal_st5_change", {"speed", "x", "y"}));
    const HarnessTrace t = PlayPhase("boss_st5_n1", 61 + 100, 16, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<long> volleys = t.FramesMaking("tama_petal_st5_change");
    ASSERT_GE(volleys.size(), 10u);
    double last = 1e9;
    for (size_t k = 0; k < 10; ++k) {
        // The one along the turned aim, flying down into the field.
        Made p{};
        for (const Made& m : t.MadeIn("tama_petal_st5_change", volleys[k]))
            if (Apart(HeadingOf(240, 160, m.x, m.y), 270 + 5.0 * double(k)) < 0.01) p = m;
        ASSERT_NE(p.id, 0) << k;
        const long rest = volleys[k] + 8 + 60;
        if (rest > kMade + 61 + 100) break;
        EXPECT_NEAR(t.EachNumber(rest, "tama_petal_st5_change.speed", p.id), 0, 1e-4) << k;
        const double out = std::hypot(t.EachNumber(rest, "tama_petal_st5_change.x", p.id) - 240,
                                      t.EachNumber(rest, "tama_petal_st5_change.y", p.id) - 160);
        EXPECT_LT(out, last) << k;
        last = out;
    }
}

// Moved by whatever moves the boss, from the step it moves.
TEST(BossSt5FirstAttack, TheEmitterRidesWithTheBoss)
{
    const long moved = kMade + 61 + 30;
    std::vector<std::string> tokens = {"place=" + std::to_string(moved) + ":boss_st5_n1:300:200"};
    Append(tokens, Watching("boss_st5_n1_shot", {"x", "y"}));
    const HarnessTrace t = PlayPhase("boss_st5_n1", 61 + 40, 16, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made e = t.MadeOf("boss_st5_n1_shot").at(0);
    EXPECT_EQ(t.EachNumber(moved - 1, "boss_st5_n1_shot.x", e.id), 240);
    EXPECT_EQ(t.EachNumber(moved, "boss_st5_n1_shot.x", e.id), 300);
    EXPECT_EQ(t.EachNumber(moved, "boss_st5_n1_shot.y", e.id), 200);
    const std::vector<Made> later = t.MadeIn("tama_petal_st5_change", moved + 1);
    ASSERT_FALSE(later.empty());
    for (const Made& p : later) EXPECT_NEAR(std::hypot(p.x - 300, p.y - 200), 20, 1e-3);
}

}  // namespace

// The stage-6 boss's first attack: a charge at step 1; option pairs from 61
// turning 7 degrees clockwise a pair, each option firing its missiles 3
// steps apart; two servants at 120 sweeping their sides; big blue fans from
// 240 turning the other way; a hop every 240 from 61; and its hand-over to
// the first spell card by difficulty.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

const std::vector<int> kRanks = {1, 3, 6, 8, 10, 14, 16};

double PairPeriod(int rank) { return ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {16, 16, 16, 14, 13, 12, 12, 11}); }
double Missiles(int rank) { return ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {9, 9, 10, 11, 11, 12, 13, 14}); }
double Band(int rank, double a, double b, double c, double d) { return ByRank(rank, {5, 9, 15}, {a, b, c, d}); }

// The offsets of a fan's bullets from its centre, sorted.
std::vector<double> FanOffsets(int count, double spread)
{
    std::vector<double> out;
    if (count == 1) return {0};
    for (int k = 0; k < count; ++k) out.push_back(-spread / 2 + k * spread / (count - 1));
    return out;
}

class BossSt6FirstAttack : public testing::TestWithParam<int> {};

TEST_P(BossSt6FirstAttack, TheTimelineAndTheTurningPatterns)
{
    const int rank = GetParam();
    const long steps = 330;
    const HarnessTrace t = PlayMade("boss_st6_n1", 240, 120, steps,
                                    {"gauge=1", Rank(rank), "-watch-each", "op_boss_st6_n1_a.direction", "-watch-each",
                                     "tama_big_ao.direction", "-watch-each", "tama_big_ao.speed", "-watch-each",
                                     "sv_st6_n1.flag", "-watch-each", "boss_st6_n1.ddd"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_n1").at(0);
    const long base = boss.frame;

    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 1}));
    EXPECT_EQ(FirstMove(t, boss.id, base + 1, base + 70), base + 61);

    // Option pairs from 61, back to back along ddd, which falls by 7 a pair.
    std::vector<long> pairs;
    for (long f = base + 61; f <= base + steps; f += long(PairPeriod(rank))) pairs.push_back(f);
    ASSERT_EQ(FramesMaking(t, "op_boss_st6_n1_a"), pairs);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const std::vector<Made> pair = MadeIn(t, "op_boss_st6_n1_a", pairs[k]);
        ASSERT_EQ(pair.size(), 2u);
        double bx, by;
        ASSERT_TRUE(StoodAt(t, pairs[k] - 1, boss.id, &bx, &by));
        const double aim = -7.0 * k;
        EXPECT_NEAR(TurnOf(aim, t.EachNumber(pairs[k], "op_boss_st6_n1_a.direction", pair[0].id)), 0, 1e-4) << k;
        EXPECT_NEAR(TurnOf(aim + 180, t.EachNumber(pairs[k], "op_boss_st6_n1_a.direction", pair[1].id)), 0, 1e-4);
        for (const Made& o : pair) {
            EXPECT_NEAR(o.x, bx, 1e-3);
            EXPECT_NEAR(o.y, by, 1e-3);
        }
    }

    // The servants at 120, right then left of where the boss stood, 16 px
    // higher; firing from 121.
    const std::vector<Made> servants = t.MadeOf("sv_st6_n1");
    ASSERT_EQ(servants.size(), 2u);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 119, boss.id, &bx, &by));
    for (size_t k = 0; k < 2; ++k) {
        const double side = k == 0 ? 1 : -1;
        EXPECT_EQ(servants[k].frame, base + 120);
        EXPECT_NEAR(servants[k].x, bx + 48 * side, 1e-3);
        EXPECT_NEAR(servants[k].y, by - 16, 1e-3);
        EXPECT_EQ(t.EachNumber(base + 120, "sv_st6_n1.flag", servants[k].id), side);
    }
    std::vector<long> fans;
    for (long f = base + 121; f <= base + steps; f += long(Band(rank, 6, 6, 5, 5))) fans.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_pyun_red"), fans);
    EXPECT_EQ(MadeIn(t, "tama_pyun_red", base + 121).size(), size_t(2 * Band(rank, 3, 4, 4, 6)));

    // Big blue fans from 240 on the mirror images of the pairs' aims: they
    // turn counter-clockwise as the pairs turn clockwise.
    std::vector<long> big;
    for (long f = base + 240; f <= base + steps; f += long(Band(rank, 40, 35, 30, 30))) big.push_back(f);
    ASSERT_EQ(FramesMaking(t, "tama_big_ao"), big);
    const int count = int(Band(rank, 1, 1, 2, 4));
    const double spread = Band(rank, 20, 30, 40, 60);
    for (long f : big) {
        long made_pairs = 0;
        for (long p : pairs) made_pairs += p <= f;
        const double ddd = -7.0 * made_pairs;
        EXPECT_NEAR(t.EachNumber(f, "boss_st6_n1.ddd", boss.id), ddd, 1e-9);
        const std::vector<Made> volley = MadeIn(t, "tama_big_ao", f);
        ASSERT_EQ(int(volley.size()), 2 * count);
        std::vector<double> turns[2];
        for (const Made& b : volley) {
            const double dir = t.EachNumber(f, "tama_big_ao.direction", b.id);
            const double a = TurnOf(-ddd, dir), c = TurnOf(180 - ddd, dir);
            turns[std::fabs(a) < std::fabs(c) ? 0 : 1].push_back(std::fabs(a) < std::fabs(c) ? a : c);
            // Half speed during its 10-step flash.
            EXPECT_NEAR(t.EachNumber(f, "tama_big_ao.speed", b.id), (1 + rank / 16.0) / 2, 1e-5);
        }
        for (std::vector<double>& fan : turns) {
            std::sort(fan.begin(), fan.end());
            const std::vector<double> want = FanOffsets(count, spread);
            ASSERT_EQ(fan.size(), want.size()) << f;
            for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(fan[k], want[k], 1e-3) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6FirstAttack, testing::ValuesIn(kRanks));

// An option fires `count` missiles 3 steps apart, across 10 degrees a
// missile round its aim, each from rest 80 px out and turning half a degree
// a step the other way from the one before, and is gone with its last.
TEST(BossSt6FirstAttackOption, ItsMissilesByRank)
{
    for (const int rank : {1, 16}) {
        const HarnessTrace t = PlayMade("boss_st6_n1", 240, 120, 140,
                                        {"gauge=1", Rank(rank), "-watch-each", "op_boss_st6_n1_a.direction",
                                         "-watch-each", "tama_msls_red.direction", "-watch-each",
                                         "tama_msls_red.speed"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made option = t.MadeOf("op_boss_st6_n1_a").at(0);
        const int n = int(Missiles(rank));
        EXPECT_EQ(n, rank == 1 ? 9 : 14);
        EXPECT_EQ(t.DestroyedAt(option.id), option.frame + 1 + 3 * (n - 1));
        const double aim = t.EachNumber(option.frame, "op_boss_st6_n1_a.direction", option.id);
        for (int k = 0; k < n; ++k) {
            const long f = option.frame + 1 + 3 * k;
            double ox, oy;
            ASSERT_TRUE(StoodAt(t, f - 1, option.id, &ox, &oy));
            // The pair's other option fires from the same place the other way.
            const double along = aim - (n - 1) * 2.5 + 10 * k;
            std::vector<Made> found;
            for (const Made& m : MadeIn(t, "tama_msls_red", f))
                if (std::fabs(std::hypot(m.x - ox, m.y - oy) - 80) < 1e-2 &&
                    std::fabs(TurnOf(along, HeadingOf(ox, oy, m.x, m.y))) < 1e-2)
                    found.push_back(m);
            ASSERT_EQ(found.size(), 1u) << "missile " << k;
            const Made* missile = &found[0];
            EXPECT_EQ(t.EachNumber(f, "tama_msls_red.speed", missile->id), 0);
            // Its flash of 14 steps, then from its 20th step it turns.
            const double d0 = t.EachNumber(f + 40, "tama_msls_red.direction", missile->id);
            const double d1 = t.EachNumber(f + 50, "tama_msls_red.direction", missile->id);
            if (std::isnan(d0) || std::isnan(d1)) continue;
            EXPECT_NEAR(TurnOf(d0, d1), k % 2 == 0 ? -5 : 5, 1e-3) << k;
        }
    }
}

// The servants' damage reaches the boss at a fifth, and counts fully only
// 100 steps after they came.
TEST(BossSt6FirstAttack, TheServantsPassAFifthOfTheirDamage)
{
    const HarnessTrace t = PlayMade("boss_st6_n1", 240, 120, 280,
                                    {"gauge=1", Rank(1), "hurt=sv_st6_n1:1", "-watch-each", "boss_base.hp",
                                     "-watch-each", "sv_st6_n1.hp", "-watch-each", "sv_st6_n1.time_rate"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made boss = t.MadeOf("boss_st6_n1").at(0);
    const std::vector<Made> servants = t.MadeOf("sv_st6_n1");
    ASSERT_EQ(servants.size(), 2u);
    const long made = servants[0].frame;
    for (long f = boss.frame; f <= made + 1; ++f) EXPECT_EQ(t.EachNumber(f, "boss_base.hp", boss.id), 1350) << f;
    for (long k = 0; k <= 120; ++k) {
        const long f = made + k;
        for (const Made& sv : servants)
            EXPECT_NEAR(t.EachNumber(f, "sv_st6_n1.time_rate", sv.id), std::min(1.0, 0.01 * k), 1e-6) << k;
        if (k < 2) continue;
        double lost = 0;
        for (const Made& sv : servants)
            lost += t.EachNumber(f - 2, "sv_st6_n1.hp", sv.id) - t.EachNumber(f - 1, "sv_st6_n1.hp", sv.id);
        const double boss_lost = t.EachNumber(f - 1, "boss_base.hp", boss.id) - t.EachNumber(f, "boss_base.hp", boss.id);
        EXPECT_NEAR(boss_lost, 0.2 * lost, 1e-6) << k;
    }
    // Full damage: one point a step each.
    const double late = t.EachNumber(made + 149, "sv_st6_n1.hp", servants[0].id) -
                        t.EachNumber(made + 150, "sv_st6_n1.hp", servants[0].id);
    EXPECT_NEAR(late, 1, 1e-9);
}

// The first spell card by difficulty, through the short interlude; on the
// extra difficulty the last one offered.
TEST(BossSt6FirstAttack, ItHandsOverToTheFirstSpellCardByDifficulty)
{
    struct Case {
        int def;
        const char* next;
        const char* other;
    };
    for (const Case& c : {Case{0, "boss_st6_sp1a", "boss_st6_sp1b"}, Case{1, "boss_st6_sp1a", "boss_st6_sp1b"},
                          Case{2, "boss_st6_sp1b", "boss_st6_sp1a"}, Case{3, "boss_st6_sp1b", "boss_st6_sp1a"},
                          Case{4, "boss_st6_sp1b", "boss_st6_sp1a"}}) {
        const HarnessTrace t = PlayMade("boss_st6_n1", 240, 120, 140,
                                        {"gauge=1", Rank(1), "def=" + std::to_string(c.def), "end=boss_st6_n1:100"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> pause = t.MadeOf("boss_st6_wait_s");
        ASSERT_EQ(pause.size(), 1u) << c.def;
        EXPECT_EQ(pause[0].frame, kAt + 101);
        const std::vector<Made> next = t.MadeOf(c.next);
        ASSERT_EQ(next.size(), 1u) << c.def;
        // Made in the begin step, the pause is counted by that frame's alarm
        // pass already.
        EXPECT_EQ(next[0].frame, pause[0].frame + 29);
        EXPECT_TRUE(t.MadeOf(c.other).empty());
        // The attack's options and servants went with it.
        EXPECT_EQ(t.Count(pause[0].frame, "op_boss_st6_n1_a"), 0);
        EXPECT_EQ(t.Count(pause[0].frame, "sv_st6_n1"), 0);
    }
}

}  // namespace

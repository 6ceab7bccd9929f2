// The stage-5 boss's third spell card and its yellow servants: the pair set
// across the line to the player on Easy and Normal, the crosses pointing at
// the player and lying diagonally in turn on Hard and Lunatic, placed from
// where the boss is as it glides; the Hard aimed braking rings; and the
// servants' glide to rest, their flowers of petal rings by rank, the pair's
// closing ring and a servant out of strength leaving early.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

// The boss's line to the player (240, 420) where it stood as the servants
// were placed.
double AimFrom(const HarnessTrace& t, int boss, long frame)
{
    double x, y;
    if (!t.StoodAt(frame - 1, boss, &x, &y)) return std::nan("");
    return HeadingOf(x, y, 240, 420);
}

TEST(BossSt5ThirdSpell, PairsAcrossTheLineToThePlayer)
{
    const std::string phase = "boss_st5_sp3a";
    const HarnessTrace t = PlayPhase(phase, 422, 1, Watching("sv_st5_c2", {"direction", "speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{kMade + 1}));
    EXPECT_EQ(t.FramesMaking("sv_st5_c2"), (std::vector<long>{kMade + 61, kMade + 241, kMade + 421}));
    EXPECT_TRUE(t.MadeOf("sv_st5_c").empty());
    EXPECT_TRUE(t.MadeOf("tama_kl_dmid").empty()) << "no rings on Easy and Normal";
    const int boss = t.MadeOf(phase).at(0).id;
    double x, y;
    ASSERT_TRUE(t.StoodAt(kMade + 60, boss, &x, &y));
    EXPECT_GT(y, 121) << "still gliding to (240, 120)";
    for (long f : t.FramesMaking("sv_st5_c2")) {
        SCOPED_TRACE(f - kMade);
        const double d = AimFrom(t, boss, f);
        const std::vector<Made> pair = MadeInOrder(t, "sv_st5_c2", f);
        ASSERT_EQ(pair.size(), 2u);
        ASSERT_TRUE(t.StoodAt(f - 1, boss, &x, &y));
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(pair[k].x, x, 1e-3);
            EXPECT_NEAR(pair[k].y, y, 1e-3);
            EXPECT_LT(Apart(t.EachNumber(f, "sv_st5_c2.direction", pair[k].id), d + (k == 0 ? 270 : 90)), 0.01);
        }
    }
}

// Every 120 steps at rank 16, the first cross with one servant at the
// player, the next 45 off, then aimed again.
TEST(BossSt5ThirdSpell, CrossesAimedAndDiagonalInTurn)
{
    const std::string phase = "boss_st5_sp3b";
    const HarnessTrace t = PlayPhase(phase, 302, 16, {"def=2", "-watch-each", "sv_st5_c.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FramesMaking("sv_st5_c"), (std::vector<long>{kMade + 61, kMade + 181, kMade + 301}));
    const int boss = t.MadeOf(phase).at(0).id;
    const double offsets[2][4] = {{180, 270, 0, 90}, {225, 315, 45, 135}};
    int turn = 0;
    for (long f : t.FramesMaking("sv_st5_c")) {
        SCOPED_TRACE(f - kMade);
        const double d = AimFrom(t, boss, f);
        const std::vector<Made> cross = MadeInOrder(t, "sv_st5_c", f);
        ASSERT_EQ(cross.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_LT(Apart(t.EachNumber(f, "sv_st5_c.direction", cross[k].id), d + offsets[turn][k]), 0.01) << k;
        turn = 1 - turn;
    }
}

// From 330 a ring 40 out with one bullet at the player.
TEST(BossSt5ThirdSpell, HardRingsFrom330)
{
    const struct {
        int rank;
        size_t ring;
        long every;
    } cases[] = {{1, 9, 50}, {16, 17, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        const HarnessTrace t = PlayPhase("boss_st5_sp3b", 330 + 2 * c.every, c.rank, {"def=3"});
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("tama_kl_dmid"),
                  (std::vector<long>{kMade + 330, kMade + 330 + c.every, kMade + 330 + 2 * c.every}));
        const int boss = t.MadeOf("boss_st5_sp3b").at(0).id;
        for (long f : t.FramesMaking("tama_kl_dmid")) {
            SCOPED_TRACE(f - kMade);
            double bx, by;
            ASSERT_TRUE(t.StoodAt(f - 1, boss, &bx, &by));
            const std::vector<Made> ring = t.MadeIn("tama_kl_dmid", f);
            ASSERT_EQ(ring.size(), c.ring);
            ExpectRingAtThePlayer(ring, bx, by, 40, 0.01);
            EXPECT_GE(t.SoundsIn(f, "se_shot_m"), 1);
        }
    }
}

// A servant glides from 2.5 to rest over 120 steps, 151.25 along its
// heading, and from its step 121 fires a volley every 2 steps: two rings of
// five petals 20 out along its heading turned each way by a growing turn,
// launched at sp / 30; then it shrinks away with no break.
TEST(BossSt5ThirdSpell, TheServantsFlowers)
{
    const struct {
        const char* phase;
        const char* servant;
        const char* petal;
        int rank;
        std::vector<double> sp;  // at each volley
        double dir_add;
        size_t closing;  // bullets of the closing ring
    } cases[] = {
        {"boss_st5_sp3b", "sv_st5_c", "tama_petal_st5_change2", 1, {38, 34, 30, 26, 22}, 9, 0},
        {"boss_st5_sp3b", "sv_st5_c", "tama_petal_st5_change2", 12, {53, 49, 45, 41, 37, 33}, 6, 0},
        {"boss_st5_sp3a", "sv_st5_c2", "tama_petal_st5_change3", 1, {38.75, 36.25, 33.75, 31.25, 28.75, 26.25, 23.75},
         7.2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.servant) + " rank " + std::to_string(c.rank));
        const std::string sv = c.servant, petal = c.petal;
        std::vector<std::string> tokens;
        Append(tokens, Watching(sv, {"speed", "direction", "hit_flag"}));
        Append(tokens, Watching(petal, {"mf_orig_speed"}));
        const long first = kMade + 61;
        const HarnessTrace t = PlayPhase(c.phase, 61 + 121 + 2 * long(c.sp.size()) + 14, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made s = t.MadeIn(sv, first).at(0);
        const double heading = t.EachNumber(first, sv + ".direction", s.id);
        EXPECT_NEAR(t.EachNumber(first, sv + ".speed", s.id), 2.5, 1e-9);
        EXPECT_NEAR(t.EachNumber(first + 60, sv + ".speed", s.id), 1.25, 1e-9);
        EXPECT_EQ(t.EachNumber(first + 120, sv + ".speed", s.id), 0);
        double x, y, x1, y1;
        ASSERT_TRUE(t.StoodAt(first + 120, s.id, &x, &y));
        EXPECT_NEAR(std::hypot(x - s.x, y - s.y), 151.25, 1e-3);
        EXPECT_LT(Apart(HeadingOf(s.x, s.y, x, y), heading), 0.01);
        ASSERT_TRUE(t.StoodAt(first + 119, s.id, &x1, &y1));
        EXPECT_EQ(std::hypot(x - x1, y - y1), 0) << "at rest in its step 120";
        ASSERT_TRUE(t.StoodAt(first + 118, s.id, &x, &y));
        EXPECT_GT(std::hypot(x - x1, y - y1), 0) << "moving in its step 119";
        ASSERT_TRUE(t.StoodAt(first + 120, s.id, &x, &y));

        std::vector<long> volleys;
        for (long f = first + 121; f <= first + 200; ++f) {
            std::vector<Made> mine;
            for (const Made& m : MadeInOrder(t, petal, f))
                if (std::abs(std::hypot(m.x - x, m.y - y) - 20) < 1e-3) mine.push_back(m);
            if (mine.empty()) continue;
            const size_t k = volleys.size();
            volleys.push_back(f);
            SCOPED_TRACE(k);
            ASSERT_EQ(mine.size(), 10u);
            ASSERT_LT(k, c.sp.size());
            EXPECT_NEAR(t.EachNumber(f, petal + ".mf_orig_speed", mine[0].id), c.sp[k] / 30, 1e-6);
            const double turn = c.dir_add * double(k);
            for (size_t r = 0; r < 2; ++r) {
                const double aim = heading + (r == 0 ? turn : -turn);
                for (size_t j = 0; j < 5; ++j) {
                    double nearest = 360;
                    for (size_t i = 0; i < 5; ++i)
                        nearest = std::min(nearest, Apart(HeadingOf(x, y, mine[5 * r + j].x, mine[5 * r + j].y),
                                                          aim + 72.0 * double(i)));
                    EXPECT_LT(nearest, 0.01) << "ring " << r << " petal " << j;
                }
            }
            EXPECT_EQ(t.SoundsIn(f, "se_shot_m"), k % 2 == 0 ? 1 : 0) << "held back for three steps";
        }
        ASSERT_EQ(volleys.size(), c.sp.size());
        for (size_t k = 0; k < volleys.size(); ++k) EXPECT_EQ(volleys[k], first + 121 + 2 * long(k));
        const long last = volleys.back();
        // The pair's servant closes with its ring in its last volley's step.
        const std::vector<Made> ring = t.MadeOf("tama_horm_fri");
        EXPECT_EQ(ring.size(), c.closing * 2) << "one from each of the pair";
        for (const Made& m : ring) {
            EXPECT_EQ(m.frame, last);
        }
        if (c.closing) EXPECT_EQ(t.SoundsIn(last, "se_shot_kira"), 1);
        // Shrinking away: harmless at once, gone within ten steps, no break.
        EXPECT_EQ(t.EachNumber(last + 1, sv + ".hit_flag", s.id), 0);
        const long gone = t.DestroyedAt(s.id);
        EXPECT_GT(gone, last);
        EXPECT_LE(gone, last + 12);
        EXPECT_TRUE(t.MadeOf("enemy_break_fairy_s").empty());
    }
}

// Out of strength before its volleys are spent, a servant stops at once
// and leaves without its closing ring.
TEST(BossSt5ThirdSpell, AServantOutOfStrengthLeavesEarly)
{
    const long first = kMade + 61;
    const HarnessTrace t = PlayPhase("boss_st5_sp3a", 61 + 160, 1, {"set=sv_st5_c2:120:sp=3"});
    ASSERT_EQ(t.status, 0) << t.errors;
    // At 3 it fires twice, at 3 and 1.75, and is spent in the Step after.
    EXPECT_EQ(t.FramesMaking("tama_petal_st5_change3"), (std::vector<long>{first + 121, first + 123}));
    EXPECT_TRUE(t.MadeOf("tama_horm_fri").empty());
    for (const Made& s : t.MadeIn("sv_st5_c2", first)) {
        EXPECT_GT(t.DestroyedAt(s.id), first + 124);
        EXPECT_LE(t.DestroyedAt(s.id), first + 136);
    }
}

}  // namespace

// The stage-2 boss's last spell card in the play harness: its cut-in and
// one charge, its rings in bursts by rank, the damage it takes only by and
// by, and the servant that flies off, halts and lunges at the player again
// and again, firing all the while.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

const std::vector<std::string> kWatch = {"-watch-each", "sv_st2_b.direction", "-watch-each", "sv_st2_b.speed",
                                         "-watch-each", "boss_st2_sp3a.hp",   "-calls",
                                         "path_start,instance_create"};

std::vector<std::string> Tokens(int rank, std::vector<std::string> more)
{
    more.insert(more.begin(), Rank(rank));
    more.insert(more.end(), kWatch.begin(), kWatch.end());
    return more;
}

// What a rank gives: the rings of a burst and their bullets, and the
// servant's lunge speed and the Steps from one lunge to the next.
struct Row {
    int rank;
    long rings;
    size_t bullets;
    double lunge;
    long every;
};

void ExpectRings(const HarnessTrace& t, const Row& r, long until)
{
    SCOPED_TRACE("rank " + std::to_string(r.rank));
    std::vector<long> expected;
    for (long burst = 359; burst <= until; burst += 18 * (r.rings - 1) + 120)
        for (long k = 0; k < r.rings && burst + 18 * k <= until; ++k) expected.push_back(burst + 18 * k);
    EXPECT_EQ(StepsMade(t, "tama_d_mura"), expected);
    for (long step : expected) {
        const std::vector<Made> ring = MadeIn(t, "tama_d_mura", kMade + step);
        EXPECT_EQ(ring.size(), r.bullets) << step;
        for (const Made& m : ring) EXPECT_NEAR(std::hypot(m.x - 240, m.y - 180), 32, 0.01) << "32 px out, " << step;
        EXPECT_EQ(Sounded(t, kMade + step, "se_shot_m"), 1) << step;
    }
}

// The servant leaves the boss at 9 toward 125, losing 0.07 a Step, and from
// its 130th Step lunges at the player (or straight down) whenever it has
// come to a halt.
void ExpectServant(const HarnessTrace& t, const Row& r, bool player, long until)
{
    SCOPED_TRACE("rank " + std::to_string(r.rank));
    const std::vector<Made> servants = t.MadeOf("sv_st2_b");
    ASSERT_EQ(servants.size(), 1u);
    const Made& sv = servants[0];
    EXPECT_EQ(sv.frame, kMade + 180);
    EXPECT_EQ(sv.x, 240);
    EXPECT_EQ(sv.y, 180);
    EXPECT_EQ(Number(t.EachOf(sv.frame, "sv_st2_b.direction").at(sv.id)), 125);
    EXPECT_NEAR(Number(t.EachOf(sv.frame, "sv_st2_b.speed").at(sv.id)), 8.93, 1e-5);

    // Its k-th Step is frame sv.frame + k - 1.
    std::vector<long> lunges;
    for (long f = sv.frame + 1; f <= kMade + until; ++f) {
        const double before = Number(t.EachOf(f - 1, "sv_st2_b.direction").at(sv.id));
        const double now = Number(t.EachOf(f, "sv_st2_b.direction").at(sv.id));
        const double speed = Number(t.EachOf(f, "sv_st2_b.speed").at(sv.id));
        if (speed < Number(t.EachOf(f - 1, "sv_st2_b.speed").at(sv.id))) {
            EXPECT_EQ(now, before) << "it only slows between lunges, step " << f;
            continue;
        }
        lunges.push_back(f - sv.frame + 1);
        EXPECT_NEAR(speed, r.lunge - 0.07, 1e-5);
        const double toward =
            player ? Heading(XAt(t, f - 1, sv.id), YAt(t, f - 1, sv.id), 240, 420) : 270;
        EXPECT_NEAR(AngleGap(now, toward), 0, 0.01) << "at its Step " << f - sv.frame + 1;
    }
    ASSERT_FALSE(lunges.empty());
    EXPECT_EQ(lunges[0], 130);
    for (size_t k = 1; k < lunges.size(); ++k) EXPECT_EQ(lunges[k] - lunges[k - 1], r.every);
}

TEST(BossSt2Spell3, ItsCutInOneChargeAndSingleRingsAndItTakesDamageOnlyByAndBy)
{
    const long steps = 745;
    const HarnessTrace t =
        PlayPhase("boss_st2_sp3a", steps, Tokens(1, {"def=1", "hit=2-800", "-watch", "cutin.image_index"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> cutin = MadeIn(t, "cutin", kMade);
    ASSERT_EQ(cutin.size(), 1u);
    EXPECT_EQ(t.Watched(kMade, "cutin.image_index"), "1") << "the stage-2 boss's portrait";
    EXPECT_EQ(MadeIn(t, "bossback_didi", kMade).size(), 1u);
    EXPECT_EQ(StepsMade(t, "ef_pow_charge"), (std::vector<long>{120})) << "one charge only";
    const int boss = t.MadeOf("boss_st2_sp3a").at(0).id;
    std::vector<long> moves;
    for (const auto& [frame, calls] : t.calls)
        moves.insert(moves.end(), t.CallsNamed(frame, "path_start").size(), frame - kMade);
    EXPECT_EQ(moves, std::vector<long>{0}) << "only the glide to its place";
    for (long f = kMade + 100; f <= kMade + steps; f += 50) {
        EXPECT_NEAR(XAt(t, f, boss), 240, 1e-3) << f;
        EXPECT_NEAR(YAt(t, f, boss), 180, 1e-3) << f;
    }
    ExpectRings(t, {1, 1, 4, 3.6, 52}, steps);
    ExpectServant(t, {1, 1, 4, 3.6, 52}, true, 700);

    // Hit with a shot's full damage every step: nothing lost up to step 240,
    // a growing share after, the whole of it from step 740.
    auto hp = [&](long k) { return t.EachNumber(kMade + k, "boss_st2_sp3a.hp", boss); };
    for (long k = 0; k <= 240; ++k) EXPECT_EQ(hp(k), 520) << k;
    EXPECT_LT(hp(241), 520);
    auto lost = [&](long k) { return hp(k - 1) - hp(k); };
    EXPECT_LT(lost(739), 2 - 1e-3);
    for (long k = 740; k <= steps; ++k) EXPECT_NEAR(lost(k), 2, 1e-6) << k;
}

// Without a player the lunges go straight down.
TEST(BossSt2Spell3, AtRank9BurstsOfFourAndNoPlayer)
{
    const HarnessTrace t = PlayPhase("boss_st2_sp3a", 540, Tokens(9, {"def=1", "player=0"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const Row row = {9, 4, 8, 4.2, 61};
    ExpectRings(t, row, 540);
    EXPECT_EQ(StepsMade(t, "tama_d_mura"), (std::vector<long>{359, 377, 395, 413, 533}));
    ExpectServant(t, row, false, 540);
}

TEST(BossSt2Spell3, TheRingsAndTheLungesByRank)
{
    for (const Row& r : {Row{11, 5, 8, 5, 72}, Row{16, 6, 14, 5.8, 83}}) {
        const HarnessTrace t = PlayPhase("boss_st2_sp3a", 575, Tokens(r.rank, {"def=1"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        ExpectRings(t, r, 575);
        ExpectServant(t, r, true, 575);
        // It keeps firing far outside the field, where its bullets are lost
        // as soon as they are made.
        size_t outside = 0;
        const int sv = t.MadeOf("sv_st2_b").at(0).id;
        for (const auto& [frame, calls] : t.calls)
            for (const std::string& c : t.CallsNamed(frame, "instance_create"))
                if (c.size() > 3 && c.compare(c.size() - 3, 3, " 77") == 0)
                    outside += XAt(t, frame - 1, sv) < -100 || YAt(t, frame - 1, sv) < -100;
        EXPECT_GT(outside, 10u) << r.rank;
    }
}

}  // namespace

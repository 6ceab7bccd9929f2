// The stage-2 boss's second spell card in the play harness: its cycle of
// charge, servants, fans and move by rank; the eight falling servants, the
// still bullets they lay in their firing windows and the waits those are
// handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

// What one cycle from a charge to the next looks like at a rank.
struct Cycle {
    int rank;
    double gap;         // between the servants of a pair, and between pairs
    size_t fans, fan_bullets;
    double fan_width, fan_speed;
    long window, every;  // a servant's firing Steps of every 20, and its steps between bullets
    long length;         // charge to charge
};

std::vector<long> MoveSteps(const HarnessTrace& t)
{
    std::vector<long> out;
    for (const auto& [frame, calls] : t.calls)
        for (const std::string& c : calls)
            if (c.rfind("path_start ", 0) == 0) out.push_back(frame - kMade);
    return out;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The cycle that starts with the charge at `charge`.
void ExpectCycle(const HarnessTrace& t, long charge, const Cycle& c)
{
    SCOPED_TRACE("rank " + std::to_string(c.rank) + ", charge at " + std::to_string(charge));
    const int boss = t.MadeOf("boss_st2_sp2a").at(0).id;
    const std::vector<long> charges = StepsMade(t, "ef_pow_charge");
    ASSERT_TRUE(std::count(charges.begin(), charges.end(), charge));
    ASSERT_TRUE(std::count(charges.begin(), charges.end(), charge + c.length)) << "the next charge";
    const auto between = [&](long f) { return f > charge && f < charge + c.length; };
    EXPECT_EQ(std::count_if(charges.begin(), charges.end(), between), 0);

    // Eight servants 60 steps after the charge, in pairs either side of the
    // boss, nearest first and the right one first, at the top of the field.
    const long made = kMade + charge + 60;
    const std::vector<Made> servants = MadeIn(t, "sv_st2_a", made);
    ASSERT_EQ(servants.size(), 8u);
    const double bx = XAt(t, made - 1, boss);
    for (size_t k = 0; k < 8; ++k) {
        const double side = k % 2 == 0 ? 1 : -1;
        EXPECT_NEAR(servants[k].x, bx + side * c.gap * (double(k / 2) + 0.5), 0.01) << k;
        EXPECT_EQ(servants[k].y, -12);
        EXPECT_NEAR(YAt(t, made + 10, servants[k].id), -12 + 4 * 11, 1e-3) << "falling at 4";
    }

    // The fans: the first 89 steps after the servants, then every 30, aimed
    // at the player; the move 45 steps after the last.
    const std::vector<long> fanSteps = StepsMade(t, "tama_d_ao");
    std::vector<long> fans;
    for (long f : fanSteps)
        if (f > charge && f < charge + c.length) fans.push_back(f);
    ASSERT_EQ(fans.size(), c.fans);
    for (size_t k = 0; k < fans.size(); ++k) {
        EXPECT_EQ(fans[k], charge + 60 + 89 + 30 * long(k));
        const long f = kMade + fans[k];
        const std::vector<Made> fan = MadeIn(t, "tama_d_ao", f);
        ASSERT_EQ(fan.size(), c.fan_bullets);
        const auto directions = t.EachOf(f, "tama_d_ao.direction");
        std::vector<double> d;
        for (const Made& m : fan) d.push_back(Number(directions.at(m.id)));
        std::sort(d.begin(), d.end());
        EXPECT_NEAR(d.back() - d.front(), c.fan_width, 1e-3);
        const double toward = Heading(XAt(t, f - 1, boss), YAt(t, f - 1, boss), 240, 420);
        EXPECT_NEAR(AngleGap((d.front() + d.back()) / 2, toward), 0, 0.01);
        const auto speeds = t.EachOf(f + 15, "tama_d_ao.speed");
        for (const Made& m : fan) EXPECT_NEAR(Number(speeds.at(m.id)), c.fan_speed, 1e-5);
    }
    const std::vector<long> moves = MoveSteps(t);
    EXPECT_TRUE(std::count(moves.begin(), moves.end(), fans.back() + 45)) << "the move";

    // Each servant lays a bullet in the first `window` of every 20 of its
    // Steps, `every` steps apart, the first a step after it was made.
    std::map<int, std::vector<long>> laid;  // servant -> steps of its life
    for (const Made& b : t.MadeOf("tama_km_boss2_break")) {
        if (b.frame <= made || b.frame > made + 132) continue;
        for (const Made& s : servants) {
            const double sx = XAt(t, b.frame - 1, s.id), sy = YAt(t, b.frame - 1, s.id);
            if (std::abs(b.x - sx) <= 4 && std::abs(b.y - sy) <= 4) laid[s.id].push_back(b.frame - made);
        }
    }
    for (const Made& s : servants) {
        if (s.x < 0 || s.x > 480) continue;  // gone early, below
        std::vector<long> expected;
        for (long at = 1; at <= 132; at += c.every)
            if (at % 20 < c.window) expected.push_back(at);
        EXPECT_EQ(laid[s.id], expected) << "servant at " << s.x;
    }
}

// The servants inside the field fall until the first Step that finds them
// below 512; those beyond a side go by the enemies' outside-view rule.
void ExpectServantsGo(const HarnessTrace& t, long made)
{
    for (const Made& s : MadeIn(t, "sv_st2_a", made)) {
        const long gone = GoneAt(t, s.id);
        if (s.x >= -48 && s.x <= 480 + 48) {
            EXPECT_EQ(gone, made + 132) << s.x;
            EXPECT_NEAR(YAt(t, gone - 1, s.id), 516, 1e-3);
        } else {
            EXPECT_EQ(gone, made + 31) << "out of view once 30 steps old: " << s.x;
        }
    }
}

const std::vector<std::string> kWatch = {"-calls", "path_start", "-watch-each", "tama_d_ao.direction", "-watch-each",
                                         "tama_d_ao.speed"};

std::vector<std::string> Tokens(int rank, std::vector<std::string> more)
{
    more.insert(more.begin(), Rank(rank));
    more.insert(more.end(), kWatch.begin(), kWatch.end());
    return more;
}

// Rank 1, then rank 5 from the second charge's step.
TEST(BossSt2Spell2, TheCycleAtRanks1And5)
{
    const HarnessTrace t = PlayPhase("boss_st2_sp2a", 976, Tokens(1, {"def=1", "set_rank=535:5"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(MadeIn(t, "bossback_didi", kMade).size(), 1u);
    EXPECT_TRUE(t.MadeOf("cutin").empty());
    const std::vector<long> charges = StepsMade(t, "ef_pow_charge");
    EXPECT_EQ(charges, (std::vector<long>{120, 533, 976}));
    const std::vector<long> moves = MoveSteps(t);
    EXPECT_EQ(moves, (std::vector<long>{0, 344, 787})) << "the glide to its place, then one move a cycle";
    ExpectCycle(t, 120, {1, 110, 2, 5, 16, 1.1, 11, 5, 413});
    ExpectCycle(t, 533, {5, 110, 3, 5, 18, 1.4, 12, 5, 443});
    ExpectServantsGo(t, kMade + 180);
}

TEST(BossSt2Spell2, TheCycleAtRanks6And15)
{
    const HarnessTrace t = PlayPhase("boss_st2_sp2a", 986, Tokens(6, {"def=1", "set_rank=535:15"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    ExpectCycle(t, 120, {6, 95, 3, 7, 18, 1.4, 12, 4, 413});
    ExpectCycle(t, 533, {15, 82, 5, 7, 22, 1.8, 14, 3, 453});
}

TEST(BossSt2Spell2, TheCycleAtRanks10And16)
{
    const HarnessTrace t = PlayPhase("boss_st2_sp2a", 956, Tokens(10, {"def=1", "set_rank=545:16"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    ExpectCycle(t, 120, {10, 82, 4, 7, 20, 1.6, 14, 3, 423});
    ExpectCycle(t, 543, {16, 72, 5, 9, 22, 1.8, 14, 2, 413});
    ExpectServantsGo(t, kMade + 603);
}

// Each bullet is handed the servant's wait, 320 less 2 for every Step the
// servant has run: 318 for its first.
TEST(BossSt2Spell2, AServantsBulletsWaitTheLessTheLaterTheyAreLaid)
{
    const HarnessTrace t =
        PlayPhase("boss_st2_sp2a", 230, {Rank(16), "def=1", "-watch-each", "tama_km_boss2_break.break_frame"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long made = kMade + 180;
    ASSERT_EQ(MadeIn(t, "sv_st2_a", made).size(), 8u);
    const std::vector<Made> bullets = t.MadeOf("tama_km_boss2_break");
    ASSERT_FALSE(bullets.empty());
    EXPECT_EQ(bullets.front().frame, made + 1);
    for (const Made& b : bullets) {
        const double wait = Number(t.EachOf(b.frame, "tama_km_boss2_break.break_frame").at(b.id));
        EXPECT_EQ(wait, 320 - 2 * double(b.frame - made)) << b.frame;
    }
    EXPECT_EQ(MadeIn(t, "tama_km_boss2_break", made + 1).size(), 8u);
}

// Without a player the fans go straight down.
TEST(BossSt2Spell2, WithoutAPlayerTheFansGoStraightDown)
{
    const HarnessTrace t =
        PlayPhase("boss_st2_sp2a", 270, {Rank(1), "def=1", "player=0", "-watch-each", "tama_d_ao.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> fan = MadeIn(t, "tama_d_ao", kMade + 269);
    ASSERT_EQ(fan.size(), 5u);
    double sum = 0;
    for (const Made& m : fan) sum += Number(t.EachOf(kMade + 269, "tama_d_ao.direction").at(m.id));
    EXPECT_NEAR(sum / 5, 270, 1e-3);
}

}  // namespace

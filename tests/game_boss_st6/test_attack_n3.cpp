// The stage-6 boss's first attack in its second form: a charge at once, the
// second form's music at 20, hops every 240 from 61; two servants at 120
// straight left and right, riding with the boss and spraying fans of eight
// whose spreads breathe in opposite phase; an emitter at 241 and every 240
// that fires interleaved fans at where the player stood when it came, then
// has each servant throw a fan of chains at the player and goes; and the
// card that follows by difficulty.
#include <algorithm>
#include <set>

#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct N3Case {
    int rank;
    const char* stand;
    int fans;          // fans of one emitter
    int narrow;        // bullets of its narrower fan
    double wide;       // the wider fan's spread as fired
    int chains;        // chain heads thrown by each servant
    double len0, len2; // the servants' breathing widths
};

const N3Case kCases[] = {
    {1, "240:420", 9, 9, 101, 3, 162, 165},
    // Level with the boss, so the player moves when the boss hops while an
    // emitter is still firing.
    {16, "240:boss", 12, 19, 95, 7, 172, 175},
};

constexpr long kSteps = 485;

double Sd(double degrees) { return std::sin(degrees * kPi / 180); }

class BossSt6N3 : public testing::TestWithParam<N3Case> {};

TEST_P(BossSt6N3, ItsServantsEmittersAndChains)
{
    const N3Case& c = GetParam();
    const HarnessTrace t = PlayMade("boss_st6_n3", 240, 120, kSteps,
                                    {"gauge=1", Rank(c.rank), std::string("stand=") + c.stand, "-watch-each",
                                     "boss_base.max_hp", "-watch-each", "boss_base.max_time", "-watch-each",
                                     "boss_base.next_instance", "-watch-each", "chainhead_normal.speed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_n3").at(0);
    const long base = boss.frame;
    const int player = t.MadeOf("player_eldy").at(0).id;
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_hp", boss.id), 1300);
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_time", boss.id), 50);
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_instance", boss.id), 647);  // boss_st6_wait_s

    // The charge at its first step, the music at 20, the hops from 61.
    std::vector<long> charges;
    for (const Made& m : t.MadeOf("ef_pow_charge"))
        if (std::hypot(m.x - 240, m.y - 120) < 1e-3) charges.push_back(m.frame);
    EXPECT_EQ(charges, std::vector<long>{base + 1});
    EXPECT_EQ(FramesSounding(t, "bgm_st_06b2"), std::vector<long>{base + 20});
    EXPECT_EQ(FirstMove(t, boss.id, base + 1, base + 200), base + 61);
    EXPECT_EQ(FirstMove(t, boss.id, base + 250, base + kSteps), base + 301);

    // Two servants at 120, 50 px left and right of the boss, riding with it.
    const std::vector<Made> servants = t.MadeOf("sv_st6_n3");
    ASSERT_EQ(servants.size(), 2u);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 119, boss.id, &bx, &by));
    for (size_t k = 0; k < 2; ++k) {
        const double side = k == 0 ? -1 : 1;
        EXPECT_EQ(servants[k].frame, base + 120);
        EXPECT_NEAR(servants[k].x, bx + 50 * side, 1e-2);
        EXPECT_NEAR(servants[k].y, by, 1e-2);
        double sx, sy, b2x, b2y;
        ASSERT_TRUE(StoodAt(t, base + 400, boss.id, &b2x, &b2y));
        ASSERT_TRUE(StoodAt(t, base + 400, servants[k].id, &sx, &sy));
        EXPECT_GT(std::hypot(b2x - bx, b2y - by), 1) << "the boss should have hopped";
        EXPECT_NEAR(sx - b2x, 50 * side, 1e-2);
        EXPECT_NEAR(sy - b2y, 0, 1e-2);
    }

    // Their volleys at their steps 2, 4, 7, 9, 12 ...: eight bullets each,
    // 80 px out, centred on straight out, the spread the whole part of its
    // breath, the two alarms' in opposite phase.
    std::set<long> expected;
    for (long k = 0, at = 2; base + 120 + at <= base + kSteps; ++k, at += (k % 2 == 1) ? 2 : 3)
        expected.insert(base + 120 + at);
    std::set<long> volleys;
    for (const Made& b : t.MadeOf("tama_pyun_red")) volleys.insert(b.frame);
    EXPECT_EQ(volleys, expected);
    long k = 0;
    for (auto it = expected.begin(); it != expected.end() && k < 20; ++it, ++k) {
        const double u = 3.0 * double(k);
        const double want = k % 2 == 0 ? std::floor(c.len0 / 2 + 15 - c.len0 / 2 * Sd(u))
                                       : std::floor(c.len2 / 2 + 15 + c.len2 / 2 * Sd(u));
        for (size_t n = 0; n < 2; ++n) {
            double sx, sy;
            ASSERT_TRUE(StoodAt(t, *it - 1, servants[n].id, &sx, &sy));
            const double out = n == 0 ? 180 : 0;
            std::vector<double> turns;
            for (const Made& b : MadeIn(t, "tama_pyun_red", *it))
                if (std::hypot(b.x - sx, b.y - sy) < 81) {
                    EXPECT_NEAR(std::hypot(b.x - sx, b.y - sy), 80, 1e-2);
                    turns.push_back(TurnOf(out, HeadingOf(sx, sy, b.x, b.y)));
                }
            ASSERT_EQ(turns.size(), 8u) << "volley " << k;
            std::sort(turns.begin(), turns.end());
            EXPECT_NEAR(turns.back() - turns.front(), want, 0.05) << "volley " << k;
            EXPECT_NEAR(turns.back() + turns.front(), 0, 0.05) << "volley " << k;
        }
    }

    // Emitters at 241 and 481 where the boss stood.
    const std::vector<Made> emitters = t.MadeOf("de_boss_st6_n3");
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0].frame, base + 241);
    EXPECT_EQ(emitters[1].frame, base + 481);
    const Made& e = emitters[0];
    ASSERT_TRUE(StoodAt(t, e.frame - 1, boss.id, &bx, &by));
    EXPECT_NEAR(e.x, bx, 1e-2);
    EXPECT_NEAR(e.y, by, 1e-2);
    double px, py;
    ASSERT_TRUE(StoodAt(t, e.frame - 1, player, &px, &py));
    const double aim = HeadingOf(e.x, e.y, px, py);

    // Its fans at its steps 1, 12, 24, 35 ..., narrower and wider in turn, all
    // at the first aim, their bullets 150 px from a point 150 px behind it.
    std::vector<long> fans;
    for (int n = 0, at = 1; n < c.fans; ++n, at += n % 2 == 1 ? 11 : 12) fans.push_back(e.frame + at);
    std::vector<long> made;
    for (long f : FramesMaking(t, "tama_km_dai"))
        if (f < emitters[1].frame) made.push_back(f);
    EXPECT_EQ(made, fans);
    const double ox = e.x - 150 * std::cos(aim * kPi / 180), oy = e.y + 150 * std::sin(aim * kPi / 180);
    for (size_t n = 0; n < fans.size(); ++n) {
        const std::vector<Made> fan = MadeIn(t, "tama_km_dai", fans[n]);
        ASSERT_EQ(fan.size(), size_t(c.narrow + int(n % 2))) << "fan " << n;
        std::vector<double> turns;
        for (const Made& b : fan) {
            EXPECT_NEAR(std::hypot(b.x - ox, b.y - oy), 150, 1e-2);
            turns.push_back(TurnOf(aim, HeadingOf(ox, oy, b.x, b.y)));
        }
        std::sort(turns.begin(), turns.end());
        EXPECT_NEAR(turns.back() - turns.front(), n % 2 == 0 ? 90 : c.wide, 0.05) << "fan " << n;
        EXPECT_NEAR(turns.back() + turns.front(), 0, 0.05) << "fan " << n;
    }
    if (std::string(c.stand) == "240:boss") {
        double qx, qy;
        ASSERT_TRUE(StoodAt(t, fans.back(), player, &qx, &qy));
        EXPECT_GT(std::fabs(qy - py), 1) << "the player should have moved with the boss";
    }

    // 23 steps after its last fan each servant throws its chains at the
    // player, 10 px out at speed 4 in a 70-degree fan; the emitter goes.
    const long end = fans.back() + 23;
    EXPECT_EQ(t.DestroyedAt(e.id), end);
    EXPECT_EQ(FramesMaking(t, "chainhead_normal"), std::vector<long>{end});
    ASSERT_TRUE(StoodAt(t, end - 1, player, &px, &py));
    for (const Made& s : servants) {
        double sx, sy;
        ASSERT_TRUE(StoodAt(t, end - 1, s.id, &sx, &sy));
        std::vector<double> turns;
        for (const Made& h : MadeIn(t, "chainhead_normal", end))
            if (std::hypot(h.x - sx, h.y - sy) < 10.5) {
                EXPECT_NEAR(std::hypot(h.x - sx, h.y - sy), 10, 1e-2);
                EXPECT_NEAR(t.EachNumber(end, "chainhead_normal.speed", h.id), 4, 1e-9);
                turns.push_back(TurnOf(HeadingOf(sx, sy, px, py), HeadingOf(sx, sy, h.x, h.y)));
            }
        ASSERT_EQ(turns.size(), size_t(c.chains));
        std::sort(turns.begin(), turns.end());
        EXPECT_NEAR(turns.back() - turns.front(), 70, 0.1);
        EXPECT_NEAR(turns.back() + turns.front(), 0, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6N3, testing::ValuesIn(kCases));

// An emitter with no servant left fires all its fans, throws nothing and
// still goes.
TEST(BossSt6N3Emitter, WithNoServantItThrowsNoChains)
{
    struct Case {
        int rank, fans;
        long end;
    };
    for (const Case& c : {Case{1, 9, 116}, Case{16, 12, 150}}) {
        const HarnessTrace t = PlayMade("de_boss_st6_n3", 240, 150, 160, {Rank(c.rank), "stand=240:420"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made e = t.MadeOf("de_boss_st6_n3").at(0);
        EXPECT_EQ(long(FramesMaking(t, "tama_km_dai").size()), c.fans) << c.rank;
        EXPECT_EQ(FramesMaking(t, "tama_km_dai").back(), e.frame + c.end - 23) << c.rank;
        EXPECT_EQ(t.DestroyedAt(e.id), e.frame + c.end) << c.rank;
        EXPECT_TRUE(t.MadeOf("chainhead_normal").empty()) << c.rank;
    }
}

// Easy and Normal go on to the third card's a, Hard and Lunatic to its b,
// through the short interlude.
TEST(BossSt6N3End, TheNextCardByDifficulty)
{
    for (int def = 0; def < 4; ++def) {
        const HarnessTrace t = PlayMade("boss_st6_n3", 240, 120, 80,
                                        {"gauge=1", Rank(1), "def=" + std::to_string(def), "end=boss_st6_n3:20"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long base = t.MadeOf("boss_st6_n3").at(0).frame;
        ASSERT_EQ(t.MadeOf("boss_st6_wait_s").size(), 1u) << def;
        EXPECT_EQ(t.MadeOf("boss_st6_wait_s")[0].frame, base + 21) << def;
        const char* next = def < 2 ? "boss_st6_sp3a" : "boss_st6_sp3b";
        const char* other = def < 2 ? "boss_st6_sp3b" : "boss_st6_sp3a";
        EXPECT_EQ(t.MadeOf(next).size(), 1u) << def;
        EXPECT_TRUE(t.MadeOf(other).empty()) << def;
    }
}

}  // namespace

// The stage-6 boss's second attack: the stage set climbing from its Create;
// a charge at step 1 and one at its alarm 5; servant pairs every 60 steps
// from 61, right then left at speed 6, each dropping a missile down and
// one up after 16 or 10 steps and then every 8; the boss's rain of missile
// pairs from 180 across five columns, faster once under ten seconds are
// left; the big aimed bullet from 420; the spell that follows by
// difficulty.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct N2Case {
    int rank, def;
    double next_boss;     // boss_st6_sp2a or boss_st6_sp2b
    long first_volley;    // a servant's first missile pair, steps after it came
    long rain_every, fast_rain_every;
    long aimed_every;
};

const N2Case kCases[] = {
    {1, 1, 660, 16, 7, 4, 90},
    {16, 2, 662, 10, 2, 1, 35},
};

constexpr long kSteps = 620;
constexpr long kTimeSetAt = 300, kChargeSetAt = 300, kChargeAfter = 200;
constexpr double kPlayerX = 240, kPlayerY = 400;

class BossSt6N2 : public testing::TestWithParam<N2Case> {};

std::vector<Made> ById(std::vector<Made> made)
{
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    return made;
}

TEST_P(BossSt6N2, ServantsRainAndAimedBullets)
{
    const N2Case& c = GetParam();
    const std::string set = "set=" + std::to_string(kAt + kTimeSetAt) + ":boss_st6_n2:time=10.5:alarm[5]=" +
                            std::to_string(kChargeAfter);
    const HarnessTrace t =
        PlayMade("boss_st6_n2", 240, 120, kSteps,
                 {"gauge=1", Rank(c.rank), "def=" + std::to_string(c.def), "stand=240:400", set, "-watch-each",
                  "stage_base.vspeed", "-watch-each", "boss_base.time", "-watch-each", "boss_base.hp", "-watch-each",
                  "boss_base.max_time", "-watch-each", "boss_base.next_instance", "-watch-each", "boss_base.next_boss",
                  "-watch-each", "boss_st6_n2.alarm[5]", "-watch-each", "sv_st6_n2.speed", "-watch-each",
                  "sv_st6_n2.direction", "-watch-each", "tama_msll_mura.direction", "-watch",
                  "stage_draw_manager.gap"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_n2").at(0);
    const long base = boss.frame;
    const int id = boss.id;
    EXPECT_EQ(t.EachNumber(base, "boss_base.hp", id), 1020);
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_time", id), 45);
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_instance", id), 647);  // boss_st6_wait_s
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_boss", id), c.next_boss);

    // The stage set climbs from the Create on; the opening shake.
    const std::map<int, std::string> before = t.EachOf(base - 1, "stage_base.vspeed");
    ASSERT_EQ(before.size(), 1u);
    const int stage = before.begin()->first;
    EXPECT_GT(std::fabs(std::strtod(before.begin()->second.c_str(), nullptr) + 0.2), 0.01);
    for (long k : {0L, 1L, 300L, kSteps}) EXPECT_NEAR(t.EachNumber(base + k, "stage_base.vspeed", stage), -0.2, 1e-6);
    EXPECT_GE(std::strtod(t.Watched(base, "stage_draw_manager.gap").c_str(), nullptr), 11.5);

    // A charge at step 1 and one when alarm 5 runs out: it counts down from
    // 2040 (here cut short to run out 200 steps after it was set).
    for (long k : {1L, 100L, kChargeSetAt - 1}) EXPECT_EQ(t.EachNumber(base + k, "boss_st6_n2.alarm[5]", id), 2040 - k);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"),
              (std::vector<long>{base + 1, base + kChargeSetAt + kChargeAfter}));

    // Servant pairs every 60 from 61, 20 px out of the boss, right then
    // left, at speed 6.
    std::vector<long> pairs;
    for (long k = 61; k <= kSteps; k += 60) pairs.push_back(base + k);
    ASSERT_EQ(FramesMaking(t, "sv_st6_n2"), pairs);
    for (long f : pairs) {
        const std::vector<Made> sv = ById(MadeIn(t, "sv_st6_n2", f));
        ASSERT_EQ(sv.size(), 2u) << f;
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f - 1, id, &bx, &by));
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(sv[k].x - bx, k == 0 ? 20 : -20, 1e-2) << f;
            EXPECT_NEAR(sv[k].y, by, 1e-2) << f;
            EXPECT_NEAR(t.EachNumber(f, "sv_st6_n2.speed", sv[k].id), 6, 1e-6);
            EXPECT_NEAR(Wrap360(t.EachNumber(f, "sv_st6_n2.direction", sv[k].id)), k == 0 ? 0 : 180, 1e-6);
        }
    }
    // The first pair's missiles: down then up from each servant, after 16
    // or 10 steps and then every 8 for as long as they live.
    const std::vector<Made> first = ById(MadeIn(t, "sv_st6_n2", pairs[0]));
    std::vector<long> volleys, want;
    for (const Made& m : t.MadeOf("tama_msll_mura"))
        if (m.frame < pairs[1] && (volleys.empty() || volleys.back() != m.frame)) volleys.push_back(m.frame);
    for (long f = pairs[0] + c.first_volley; f < pairs[1] && f <= volleys.back(); f += 8) want.push_back(f);
    EXPECT_EQ(volleys, want);
    ASSERT_GE(volleys.size(), 3u);
    for (size_t v = 0; v < 2; ++v) {
        const std::vector<Made> pair = ById(MadeIn(t, "tama_msll_mura", volleys[v]));
        ASSERT_EQ(pair.size(), 4u) << volleys[v];
        for (size_t k = 0; k < 4; ++k) {
            double sx, sy;
            ASSERT_TRUE(StoodAt(t, volleys[v] - 1, first[k / 2].id, &sx, &sy));
            EXPECT_NEAR(std::hypot(pair[k].x - sx, pair[k].y - sy), 20, 1e-2) << "from its servant";
            EXPECT_NEAR(Wrap360(t.EachNumber(volleys[v], "tama_msll_mura.direction", pair[k].id)),
                        k % 2 == 0 ? 270 : 90, 1e-6);
        }
    }

    // The rain from 180: a pair 16 px apart, one up and one down, from the
    // next of five columns 60 px apart round the boss, up to 60 px aside
    // and 20 up or down; every few steps, fewer once under ten seconds.
    const std::vector<long> rain = FramesMaking(t, "tama_msls_red");
    ASSERT_FALSE(rain.empty());
    EXPECT_EQ(rain[0], base + 180);
    int slow = 0, fast = 0;
    for (size_t n = 0; n < rain.size(); ++n) {
        const std::vector<Made> pair = MadeIn(t, "tama_msls_red", rain[n]);
        ASSERT_EQ(pair.size(), 2u) << rain[n];
        EXPECT_NEAR(std::hypot(pair[0].x - pair[1].x, pair[0].y - pair[1].y), 16, 1e-2);
        EXPECT_LE(std::fabs(pair[0].x - pair[1].x), 16 * std::sin(4 * M_PI / 180) + 1e-3);
        double bx, by;
        ASSERT_TRUE(StoodAt(t, rain[n] - 1, id, &bx, &by));
        const double column = (double(n % 5) - 2) * 60;
        const double dx = (pair[0].x + pair[1].x) / 2 - bx - column, dy = (pair[0].y + pair[1].y) / 2 - by;
        EXPECT_LE(std::fabs(dx), 60.01) << rain[n];
        EXPECT_LE(std::fabs(dy), 20.01) << rain[n];
        if (n + 1 == rain.size()) break;
        const double t0 = t.EachNumber(rain[n] - 1, "boss_base.time", id), t1 = t.EachNumber(rain[n], "boss_base.time", id);
        if ((t0 < 10) != (t1 < 10)) continue;
        const long gap = rain[n + 1] - rain[n];
        if (t1 < 10) {
            EXPECT_EQ(gap, c.fast_rain_every) << rain[n];
            ++fast;
        } else {
            EXPECT_EQ(gap, c.rain_every) << rain[n];
            ++slow;
        }
    }
    EXPECT_GT(slow, 15);
    EXPECT_GT(fast, 15);

    // The big bullet from 420, 12 px out towards the player.
    std::vector<long> aimed;
    for (long k = 420; k <= kSteps; k += c.aimed_every) aimed.push_back(base + k);
    ASSERT_EQ(FramesMaking(t, "tama_big_ao"), aimed);
    for (long f : aimed) {
        const std::vector<Made> b = MadeIn(t, "tama_big_ao", f);
        ASSERT_EQ(b.size(), 1u);
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f - 1, id, &bx, &by));
        EXPECT_NEAR(std::hypot(b[0].x - bx, b[0].y - by), 12, 1e-2);
        EXPECT_NEAR(TurnOf(HeadingOf(bx, by, kPlayerX, kPlayerY), HeadingOf(bx, by, b[0].x, b[0].y)), 0, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6N2, testing::ValuesIn(kCases));

}  // namespace

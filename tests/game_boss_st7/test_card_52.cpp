// The extra stage's boss's spell card 52, a row per rank: ten white servants
// in two interleaved rings at step 90, their grey charges at 120 and from
// 180 their volleys of two petals turning apart 4.5 degrees each way a
// volley; 30 percent of their harm reaching the boss; no aimed ring before
// step 600, then a ring aimed at the player, and with life below 350 (not at
// 350) the charge in that same step and the next ring 60 steps on.
#include <set>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Row52 {
    int rank;
    int ring;         // bullets of an aimed ring
    long every;       // steps between a servant's volleys
    double life;      // set at step 500
    bool fast;        // the aimed rings every 60 from step 600
    std::vector<long> rings;
};

const Row52 kRows52[] = {
    {1, 12, 10, 350, false, {600}},
    {16, 24, 8, 349, true, {600, 660}},
};

constexpr double kPlayerX = 300, kPlayerY = 420;
constexpr long kServantsGone = 360;  // servants and petals dropped, to keep the run light
constexpr double kGrey = 8421504;

class St7Card52 : public testing::TestWithParam<Row52> {};

TEST_P(St7Card52, ServantRingsPetalArmsAndAimedRings)
{
    const Row52& r = GetParam();
    const long steps = r.rings.back() + 2;
    char life[64];
    std::snprintf(life, sizeof life, "set=%ld:boss_st7_sp8a:hp=%g", kAt + 500, r.life);
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp8a", 240, 160, steps,
        std::vector<std::string>{Rank(r.rank), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                 life, "hurt=sv_st7_sp8a:1",
                                 "drop=" + std::to_string(kAt + kServantsGone) + ":sv_st7_sp8a",
                                 "drop=" + std::to_string(kAt + kServantsGone) + ":tama_petal_holy"} +
            WatchEach("sv_st7_sp8a", {"direction", "speed", "hp", "parent_rate", "buster_parent_rate"}) +
            WatchEach("tama_petal_holy", {"direction", "mf_orig_speed"}) +
            WatchEach("tama_three_ao", {"direction", "mf_orig_speed"}) +
            WatchEach("ef_pow_charge", {"image_blend", "scale"}) + WatchEach("boss_base", {"hp", "flag"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st7_sp8a").at(0);
    const long at = boss.frame;
    ASSERT_EQ(t.DestroyedAt(boss.id), -1);

    // Its servants' harm reaches it only from its step 241.
    for (long f = at; f <= at + 240; ++f) ASSERT_EQ(t.EachNumber(f, "boss_base.hp", boss.id), 1332) << f - at;
    EXPECT_LT(t.EachNumber(at + 300, "boss_base.hp", boss.id), 1332);

    // Ten servants at step 90: five 70 px out, one straight below, five 120
    // px out interleaved, one straight above; each facing out, still.
    double bx, by;
    ASSERT_TRUE(StoodAt(t, at + 89, boss.id, &bx, &by));
    EXPECT_EQ(FramesMaking(t, "sv_st7_sp8a"), (std::vector<long>{at + 90}));
    const std::vector<Made> servants = t.MadeOf("sv_st7_sp8a");
    ASSERT_EQ(servants.size(), 10u);
    std::multiset<long> inner, outer;
    for (const Made& sv : servants) {
        const double radius = std::hypot(sv.x - bx, sv.y - by);
        const double angle = HeadingOf(bx, by, sv.x, sv.y);
        ASSERT_TRUE(std::fabs(radius - 70) < 0.01 || std::fabs(radius - 120) < 0.01) << radius;
        (radius < 100 ? inner : outer).insert(std::lround(angle));
        EXPECT_NEAR(Apart(t.EachNumber(at + 90, "sv_st7_sp8a.direction", sv.id), angle), 0, 1e-3);
        EXPECT_EQ(t.EachNumber(at + 90, "sv_st7_sp8a.speed", sv.id), 0);
        EXPECT_EQ(t.EachNumber(at + 90, "sv_st7_sp8a.hp", sv.id), 9900);
        EXPECT_EQ(t.EachNumber(at + 90, "sv_st7_sp8a.parent_rate", sv.id), 0.3);
        EXPECT_EQ(t.EachNumber(at + 90, "sv_st7_sp8a.buster_parent_rate", sv.id), 0.3);
        double x, y;
        ASSERT_TRUE(StoodAt(t, at + kServantsGone - 1, sv.id, &x, &y));
        EXPECT_NEAR(x, sv.x, 1e-3);
        EXPECT_NEAR(y, sv.y, 1e-3);
    }
    EXPECT_EQ(inner, (std::multiset<long>{54, 126, 198, 270, 342}));
    EXPECT_EQ(outer, (std::multiset<long>{18, 90, 162, 234, 306}));

    // Grey charges on each at 120; the boss's own, in its aura colour at 1.5,
    // only in the step it turns fast.
    std::vector<long> charges{at + 120};
    if (r.fast) charges.push_back(at + r.rings[0]);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), charges);
    for (const Made& c : MadeIn(t, "ef_pow_charge", at + 120)) EXPECT_EQ(t.EachNumber(at + 120, "ef_pow_charge.image_blend", c.id), kGrey);
    EXPECT_EQ(MadeIn(t, "ef_pow_charge", at + 120).size(), 10u);
    if (r.fast) {
        const std::vector<Made> c = MadeIn(t, "ef_pow_charge", at + r.rings[0]);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(t.EachNumber(at + r.rings[0], "ef_pow_charge.image_blend", c[0].id), kAuraColour);
        EXPECT_EQ(t.EachNumber(at + r.rings[0], "ef_pow_charge.scale", c[0].id), 1.5);
    }

    // Volleys from step 180 every 10, 10, 9 or 8 steps: per servant two
    // petals from its place at its heading plus and minus 4.5 degrees a
    // volley, the first two on top of each other.
    std::vector<long> volleys;
    for (long f = at + 180; f < at + kServantsGone; f += r.every) volleys.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_petal_holy"), volleys);
    for (size_t k = 0; k < volleys.size(); ++k) {
        const long f = volleys[k];
        const std::vector<Made> petals = MadeIn(t, "tama_petal_holy", f);
        ASSERT_EQ(petals.size(), 20u) << f - at;
        for (const Made& sv : servants) {
            const double h = t.EachNumber(at + 90, "sv_st7_sp8a.direction", sv.id);
            std::vector<double> turns;
            for (const Made& p : petals) {
                if (std::hypot(p.x - sv.x, p.y - sv.y) > 0.01) continue;
                EXPECT_NEAR(t.EachNumber(f, "tama_petal_holy.mf_orig_speed", p.id), 0.4, 1e-6);
                turns.push_back(TurnOf(h, t.EachNumber(f, "tama_petal_holy.direction", p.id)));
            }
            ASSERT_EQ(turns.size(), 2u) << f - at;
            std::sort(turns.begin(), turns.end());
            EXPECT_NEAR(turns[0], -4.5 * k, 1e-3) << k;
            EXPECT_NEAR(turns[1], 4.5 * k, 1e-3) << k;
        }
    }

    // Servants hurt at full strength: the boss takes 30 percent, a step later.
    double boss_lost = 0, servants_lost = 0;
    for (long f = at + 341; f < at + kServantsGone - 1; ++f) {
        boss_lost += t.EachNumber(f, "boss_base.hp", boss.id) - t.EachNumber(f + 1, "boss_base.hp", boss.id);
        for (const Made& sv : servants)
            servants_lost += t.EachNumber(f - 1, "sv_st7_sp8a.hp", sv.id) - t.EachNumber(f, "sv_st7_sp8a.hp", sv.id);
    }
    EXPECT_GT(servants_lost, 0);
    EXPECT_NEAR(boss_lost, 0.3 * servants_lost, 1e-4 + 1e-3 * servants_lost);

    // The aimed rings: none before step 600, then 48 px out round the boss,
    // one straight at the player, 3.5 pixels a step once in.
    std::vector<long> rings;
    for (long s : r.rings) rings.push_back(at + s);
    EXPECT_EQ(FramesMaking(t, "tama_three_ao"), rings);
    for (long f : rings) {
        double x, y;
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &x, &y));
        const std::vector<Made> ring = MadeIn(t, "tama_three_ao", f);
        ASSERT_EQ(int(ring.size()), r.ring) << f - at;
        const double aim = HeadingOf(x, y, kPlayerX, kPlayerY);
        double nearest = 360;
        for (const Made& b : ring) {
            EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 48, 0.01);
            EXPECT_NEAR(t.EachNumber(f, "tama_three_ao.mf_orig_speed", b.id), 3.5, 1e-9);
            nearest = std::min(nearest, Apart(t.EachNumber(f, "tama_three_ao.direction", b.id), aim));
        }
        EXPECT_LT(nearest, 1e-3);
    }
    EXPECT_EQ(t.EachNumber(at + r.rings[0], "boss_base.flag", boss.id), r.fast ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ranks, St7Card52, testing::ValuesIn(kRows52),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

}  // namespace

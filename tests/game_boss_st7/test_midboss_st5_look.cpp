// The extra stage's midboss in the stage-5 look, each card made alone as
// challenge play makes it. Card 41: a spiral out onto an ellipse 150 by 60
// about (240, 160) from step 60; rings of gray petals from step 120 that hang
// 20 + 200 steps and then all set off; aimed fans of braking seeds from step
// 300 in bursts. Card 42: emitters set down at 150, 209, 389, 448, ...,
// orange then purple, whose twin rings open apart and curl their own way,
// the last volley fired as the emitter goes; converging pairs of gray rings
// from step 389 every 120; a hop every 240 steps.
#include <algorithm>
#include <cmath>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPlayerX = 300, kPlayerY = 420;
const std::string kStand = "stand=300:420";

double Cos(double deg) { return std::cos(deg * kPi / 180); }
double Sin(double deg) { return std::sin(deg * kPi / 180); }

// Positions come to the trace with three decimals.
constexpr double kPlace = 2e-3;

// Headings of a volley's bullets, each folded into [0, 360).
std::vector<double> Headings(const HarnessTrace& t, const std::string& kind, const std::vector<Made>& made, long f)
{
    std::vector<double> out;
    for (const Made& m : made) out.push_back(Wrap360(t.EachNumber(f, kind + ".direction", m.id)));
    return out;
}

// Whether one of the headings lies on `d`.
bool OneOn(const std::vector<double>& headings, double d)
{
    return std::any_of(headings.begin(), headings.end(), [&](double h) { return Apart(h, d) < 1e-3; });
}

// ---- card 41 ----

struct Sp1bCase {
    int rank;
    int petals;      // per ring
    long ring_gap;   // steps between rings
    int burst;       // fans in a burst
    int seeds;       // per fan
};

const Sp1bCase kSp1bCases[] = {
    {1, 5, 40, 3, 5},
    {7, 7, 30, 4, 5},
    {12, 7, 28, 7, 7},
    {16, 9, 25, 9, 9},
};

class MidbossSt5Sp1b : public testing::TestWithParam<Sp1bCase> {};

TEST_P(MidbossSt5Sp1b, PetalRingsThatHangAndSeedFansInBursts)
{
    const Sp1bCase& c = GetParam();
    const long steps = 420;
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1b", 240, 160, steps,
                                       std::vector<std::string>{Rank(c.rank), kStand} +
                                           WatchEach("tama_petal_gray", {"direction", "speed"}) +
                                           WatchEach("tama_seed_mid", {"direction", "mf_orig_speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp1b").at(0).id;

    // Rings from step 120, `ring_gap` apart.
    const std::vector<long> rings = FramesMaking(t, "tama_petal_gray");
    ASSERT_GE(rings.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(rings[k], kAt + 120 + c.ring_gap * long(k)) << "ring " << k;
    for (size_t k = 0; k < 5; ++k) {
        const long f = rings[k];
        const std::vector<Made> ring = MadeIn(t, "tama_petal_gray", f);
        ASSERT_EQ(int(ring.size()), c.petals) << "ring " << k;
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f, boss, &bx, &by));
        // Every petal 15 pixels behind the ring's one centre, which lies
        // within 40 pixels of the boss in each axis; the petals evenly spread.
        const double d0 = t.EachNumber(f, "tama_petal_gray.direction", ring[0].id);
        const double cx = ring[0].x + 15 * Cos(d0), cy = ring[0].y - 15 * Sin(d0);
        EXPECT_LE(std::abs(cx - bx), 40 + kPlace);
        EXPECT_LE(std::abs(cy - by), 40 + kPlace);
        const std::vector<double> headings = Headings(t, "tama_petal_gray", ring, f);
        for (size_t i = 0; i < ring.size(); ++i) {
            EXPECT_NEAR(ring[i].x + 15 * Cos(headings[i]), cx, kPlace) << "ring " << k;
            EXPECT_NEAR(ring[i].y - 15 * Sin(headings[i]), cy, kPlace) << "ring " << k;
            EXPECT_TRUE(OneOn(headings, d0 + 360.0 * double(i) / c.petals)) << "ring " << k;
        }
    }
    // The first ring hangs still for its 20-step appearance and 200 steps
    // more, then gains 2 over 60 steps, the sound marking the start.
    const long set_off = rings[0] + 220;
    for (const Made& m : MadeIn(t, "tama_petal_gray", rings[0])) {
        for (long f = rings[0] + 1; f < set_off; ++f) ASSERT_EQ(t.EachNumber(f, "tama_petal_gray.speed", m.id), 0) << f;
        EXPECT_GT(t.EachNumber(set_off, "tama_petal_gray.speed", m.id), 0);
        EXPECT_NEAR(t.EachNumber(set_off + 59, "tama_petal_gray.speed", m.id), 2, 1e-4);
        EXPECT_NEAR(t.EachNumber(set_off + 70, "tama_petal_gray.speed", m.id), 2, 1e-4);
    }
    EXPECT_GE(SoundsIn(t, set_off, "se_shot_shara"), 1);

    // Fans from step 300: `burst` of them five steps apart, then 20 steps.
    std::vector<long> expected;
    for (long f = kAt + 300; expected.size() < size_t(c.burst) + 2;) {
        expected.push_back(f);
        f += expected.size() % size_t(c.burst) == 0 ? 20 : 5;
    }
    const std::vector<long> fans = FramesMaking(t, "tama_seed_mid");
    EXPECT_EQ(SoundsIn(t, kAt + 300, "se_shot_m"), 1);
    ASSERT_GE(fans.size(), expected.size());
    EXPECT_EQ(std::vector<long>(fans.begin(), fans.begin() + long(expected.size())), expected);
    for (const long f : expected) {
        const std::vector<Made> fan = MadeIn(t, "tama_seed_mid", f);
        ASSERT_EQ(int(fan.size()), c.seeds) << f;
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f, boss, &bx, &by));
        const double aim = HeadingOf(bx, by, kPlayerX, kPlayerY);
        const std::vector<double> headings = Headings(t, "tama_seed_mid", fan, f);
        // Centred on the player, the outermost seeds 180 degrees apart.
        EXPECT_TRUE(OneOn(headings, aim + 90)) << f;
        EXPECT_TRUE(OneOn(headings, aim - 90)) << f;
        for (size_t i = 0; i < fan.size(); ++i) {
            EXPECT_LE(Apart(headings[i], aim), 90 + 1e-3) << f;
            EXPECT_NEAR(std::hypot(fan[i].x - bx, fan[i].y - by), 40, kPlace) << f;
            EXPECT_NEAR(t.EachNumber(f, "tama_seed_mid.mf_orig_speed", fan[i].id), 5 + c.rank / 32.0, 1e-5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, MidbossSt5Sp1b, testing::ValuesIn(kSp1bCases),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

// Still at its start point until step 60, then set onto a widening ellipse:
// half the way out and half a turn round at step 285, fully out at step 360,
// and round again every 450 steps.
TEST(MidbossSt5Sp1b, SpiralsOutOntoAFlatEllipse)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1b", 240, 160, 820, {Rank(1), kStand});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp1b").at(0).id;
    EXPECT_EQ(FirstMove(t, boss, kAt + 1, kAt + 100), kAt + 61);
    const struct {
        long step;
        double x, y;
    } points[] = {
        {59, 240, 160},
        {60, 240, 160},
        {285, 127.5, 160},                      // 112.5 out, at 180 degrees
        {360, 165, 160 + 60 * std::sqrt(3) / 2},  // 150 out, at 240 degrees
        {510, 390, 160},                          // at 360 degrees
        {810, 165, 160 + 60 * std::sqrt(3) / 2},  // a turn after step 360
    };
    for (const auto& p : points) {
        double x, y;
        ASSERT_TRUE(StoodAt(t, kAt + p.step, boss, &x, &y)) << p.step;
        EXPECT_NEAR(x, p.x, kPlace) << p.step;
        EXPECT_NEAR(y, p.y, kPlace) << p.step;
    }
    // On the ellipse from step 360 on, going up on its right-hand side.
    for (long f = kAt + 360; f <= kAt + 820; ++f) {
        double x, y;
        ASSERT_TRUE(StoodAt(t, f, boss, &x, &y));
        const double u = (x - 240) / 150, v = (y - 160) / 60;
        EXPECT_NEAR(u * u + v * v, 1, 1e-4) << f;
    }
    double x0, y0, x1, y1;
    ASSERT_TRUE(StoodAt(t, kAt + 510, boss, &x0, &y0));
    ASSERT_TRUE(StoodAt(t, kAt + 511, boss, &x1, &y1));
    EXPECT_LT(y1, y0);
}

// ---- card 42 ----

struct Sp2bCase {
    int rank;
    int volleys;  // an emitter's
    int petals;   // per ring
    int gray;     // per converging ring
};

const Sp2bCase kSp2bCases[] = {
    {1, 14, 6, 20},
    {7, 16, 7, 26},
    {12, 16, 7, 32},
    {16, 20, 8, 40},
};

class MidbossSt5Sp2b : public testing::TestWithParam<Sp2bCase> {};

TEST_P(MidbossSt5Sp2b, EmittersInPairsAndConvergingRings)
{
    const Sp2bCase& c = GetParam();
    const long steps = 700;
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp2b", 200, 220, steps,
                                       std::vector<std::string>{Rank(c.rank), kStand} +
                                           WatchEach("op_boss_st7m_sp2b", {"flag"}) +
                                           WatchEach("tama_petal_dai", {"direction", "mf_orig_speed", "speed"}) +
                                           WatchEach("tama_petal_mura", {"direction", "mf_orig_speed"}) +
                                           WatchEach("tama_l_gray", {"direction", "mf_orig_speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp2b").at(0).id;

    // Back at (240, 160) after its 90-step glide, still until the first hop.
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + 91, boss, &x, &y));
    EXPECT_NEAR(x, 240, kPlace);
    EXPECT_NEAR(y, 160, kPlace);
    EXPECT_EQ(FirstMove(t, boss, kAt + 92, kAt + 300), kAt + 240);
    EXPECT_EQ(FirstMove(t, boss, kAt + 340, kAt + 500), kAt + 480);
    EXPECT_EQ(MadeIn(t, "ef_pow_charge", kAt + 90).size(), 1u);

    // Emitters at 150 and 209, then every 239 steps, orange first.
    const std::vector<Made> ops = t.MadeOf("op_boss_st7m_sp2b");
    const long at[] = {150, 209, 389, 448, 628, 687};
    ASSERT_EQ(ops.size(), std::size(at));
    for (size_t k = 0; k < ops.size(); ++k) {
        EXPECT_EQ(ops[k].frame, kAt + at[k]) << k;
        EXPECT_EQ(t.EachNumber(ops[k].frame, "op_boss_st7m_sp2b.flag", ops[k].id), k % 2 == 0 ? 1 : -1) << k;
    }
    // An emitter rides along with the boss's hop at step 480.
    {
        const Made& op = ops[2];
        ASSERT_GT(t.DestroyedAt(op.id), kAt + 490);
        for (long f = kAt + 480; f <= kAt + 490; ++f) {
            double ox0, oy0, ox1, oy1, bx0, by0, bx1, by1;
            ASSERT_TRUE(StoodAt(t, f - 1, op.id, &ox0, &oy0) && StoodAt(t, f, op.id, &ox1, &oy1));
            ASSERT_TRUE(StoodAt(t, f - 1, boss, &bx0, &by0) && StoodAt(t, f, boss, &bx1, &by1));
            EXPECT_NEAR(ox1 - ox0, bx1 - bx0, kPlace) << f;
            EXPECT_NEAR(oy1 - oy0, by1 - by0, kPlace) << f;
        }
        double bx0, by0, bx1, by1;
        ASSERT_TRUE(StoodAt(t, kAt + 479, boss, &bx0, &by0) && StoodAt(t, kAt + 490, boss, &bx1, &by1));
        EXPECT_GT(std::hypot(bx1 - bx0, by1 - by0), 5);
    }
    // The first two emitters' volleys: a step after the emitter is set down,
    // then every 8 steps; the last one fired in the step it goes.
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Made& op = ops[k];
        const std::string kind = k == 0 ? "tama_petal_dai" : "tama_petal_mura";
        const double sense = k == 0 ? 1 : -1;
        const long last = op.frame + 1 + 8 * (c.volleys - 1);
        EXPECT_EQ(t.DestroyedAt(op.id), last);
        const double aim = HeadingOf(op.x, op.y, kPlayerX, kPlayerY);
        const double spacing = 360.0 / c.petals;
        std::vector<long> volleys;
        for (long f : FramesMaking(t, kind))
            if (f > op.frame && f <= last) volleys.push_back(f);
        ASSERT_EQ(int(volleys.size()), c.volleys);
        for (int j = 0; j < c.volleys; ++j) {
            const long f = volleys[size_t(j)];
            ASSERT_EQ(f, op.frame + 1 + 8 * j);
            const std::vector<Made> made = MadeIn(t, kind, f);
            ASSERT_EQ(int(made.size()), 2 * c.petals) << j;
            // The two rings opened by j steps of a spacing over the volleys,
            // each way.
            const double open = spacing * j / c.volleys;
            const std::vector<double> first(Headings(t, kind, {made.begin(), made.begin() + c.petals}, f));
            const std::vector<double> second(Headings(t, kind, {made.begin() + c.petals, made.end()}, f));
            for (int i = 0; i < c.petals; ++i) {
                EXPECT_TRUE(OneOn(first, aim + sense * open + spacing * i)) << j;
                EXPECT_TRUE(OneOn(second, aim - sense * open + spacing * i)) << j;
            }
            for (const Made& m : made)
                EXPECT_NEAR(t.EachNumber(f, kind + ".mf_orig_speed", m.id), 0.8 + 0.155 * j, 1e-5) << j;
            // Curling its own way once it has appeared.
            const Made& p = made[0];
            EXPECT_NEAR(TurnOf(t.EachNumber(f + 29, kind + ".direction", p.id),
                               t.EachNumber(f + 30, kind + ".direction", p.id)),
                        2 * sense, 1e-3)
                << j;
        }
        EXPECT_EQ(FramesMaking(t, kind).size() > size_t(c.volleys), true);
    }
    // The second volley's orange petals brake from age 140, to two thirds
    // of their gain above 0.8.
    {
        const long f = ops[0].frame + 9;
        int seen = 0;
        for (const Made& m : MadeIn(t, "tama_petal_dai", f)) {
            const double v = t.EachNumber(f + 10 + 185, "tama_petal_dai.speed", m.id);
            if (std::isnan(v)) continue;
            ++seen;
            EXPECT_NEAR(v, 0.955 - 0.155 / 3, 1e-4);
        }
        EXPECT_GT(seen, 0);
    }

    // Pairs of gray rings from step 389 every 120, one bullet of each aimed
    // at the player, each bullet 64 pixels behind the boss.
    const std::vector<long> grays = FramesMaking(t, "tama_l_gray");
    ASSERT_EQ(grays.size(), 3u);
    for (size_t k = 0; k < grays.size(); ++k) {
        const long f = grays[k];
        EXPECT_EQ(f, kAt + 389 + 120 * long(k));
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f - 1, boss, &bx, &by));
        const std::vector<Made> made = MadeIn(t, "tama_l_gray", f);
        ASSERT_EQ(int(made.size()), 2 * c.gray);
        const double aim = HeadingOf(bx, by, kPlayerX, kPlayerY);
        for (int r = 0; r < 2; ++r) {
            const std::vector<Made> ring(made.begin() + r * c.gray, made.begin() + (r + 1) * c.gray);
            const std::vector<double> headings = Headings(t, "tama_l_gray", ring, f);
            EXPECT_TRUE(OneOn(headings, aim)) << k;
            for (size_t i = 0; i < ring.size(); ++i) {
                EXPECT_NEAR(t.EachNumber(f, "tama_l_gray.mf_orig_speed", ring[i].id), r == 0 ? 5 : 5.2, 1e-5);
                EXPECT_NEAR(ring[i].x, bx - 64 * Cos(headings[i]), kPlace);
                EXPECT_NEAR(ring[i].y, by + 64 * Sin(headings[i]), kPlace);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, MidbossSt5Sp2b, testing::ValuesIn(kSp2bCases),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

}  // namespace

// The extra stage's boss's spell card 51, a row per rank: its charges, the
// rings of options from (240, 200) turning a third of their spacing a
// volley, the hops 40 steps after the volleys (none once the cycle is
// shorter than the hop's 60 steps), the white servants left just inside the
// top and side walls facing the mirrored flight, never moving, their
// streams of single and paired petals every 2 steps from their step 8, and
// their shrinking from step 150; a fifth of their harm reaches the boss.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Row51 {
    int rank;
    int n;          // options a ring
    int stream;     // shots a servant
    double speed;   // the petals' speed
    long capped_at; // the step `minus` is set to its cap of 10; 0: never
    std::vector<long> charges, volleys, hops;
};

const Row51 kRows51[] = {
    {1, 6, 11, 7, 0, {90, 289}, {110, 309}, {150, 349}},
    // Capped: 180 - 10 x 12 = 60, a cycle of 79 steps, the hop still in it.
    {10, 9, 21, 8, 100, {90, 169, 248, 327}, {110, 189, 268, 347}, {150, 229, 308}},
    // Capped: 180 - 10 x 15 = 30, a cycle of 49: each charge re-arms the hop
    // before it comes.
    {16, 11, 27, 9, 100, {90, 139, 188, 237, 286, 335}, {110, 159, 208, 257, 306, 355}, {}},
};

constexpr long kSteps = 360;
constexpr double kPlayerX = 300, kPlayerY = 420;
constexpr double kViewW = 480, kViewH = 512;

// A wall that leaves a servant: the top or a side.
bool LeavesServant(double x, double y)
{
    if (0 < x && x < kViewW) return y < 240;
    return 0 < y && y < kViewH;
}

double Mirrored(double heading, double x)
{
    return 0 < x && x < kViewW ? Wrap360(-heading) : Wrap360(180 - heading);
}

class St7Card51 : public testing::TestWithParam<Row51> {};

TEST_P(St7Card51, RingsServantsStreamsAndHops)
{
    const Row51& r = GetParam();
    std::vector<std::string> tokens{Rank(r.rank), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                    "hurt=sv_st7_sp7a:0.5"};
    if (r.capped_at > 0) tokens.push_back("set=" + std::to_string(kAt + r.capped_at) + ":boss_st7_sp7a:minus=10");
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp7a", 240, 160, kSteps,
        tokens + WatchEach("op_boss_st7_sp7a", {"direction", "speed"}) +
            WatchEach("sv_st7_sp7a", {"direction", "hp", "parent_rate", "del_flag"}) +
            WatchEach("tama_petal_st7_ref", {"direction", "mf_orig_speed"}) +
            WatchEach("boss_base", {"path_position", "hp"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st7_sp7a").at(0);
    const long at = boss.frame;
    ASSERT_EQ(t.DestroyedAt(boss.id), -1);

    // Its servants' harm reaches it only from its step 241.
    for (long f = at; f <= at + 240; ++f) ASSERT_EQ(t.EachNumber(f, "boss_base.hp", boss.id), 1404) << f - at;
    EXPECT_LT(t.EachNumber(at + kSteps, "boss_base.hp", boss.id), 1404);

    const auto shifted = [at](const std::vector<long>& steps) {
        std::vector<long> out;
        for (long s : steps) out.push_back(at + s);
        return out;
    };
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), shifted(r.charges));
    ASSERT_EQ(FramesMaking(t, "op_boss_st7_sp7a"), shifted(r.volleys));
    EXPECT_EQ(HopFrames(t, boss.id, at + 100, at + kSteps), shifted(r.hops));

    // n options from (240, 200) at speed 5, 360 / n apart, the ring centred
    // within 5 degrees of straight down turned on by a third of its spacing
    // each volley.
    const double spacing = 360.0 / r.n;
    int down = -1;
    for (size_t k = 0; k < r.volleys.size(); ++k) {
        const long v = at + r.volleys[k];
        const std::vector<Made> ring = MadeIn(t, "op_boss_st7_sp7a", v);
        ASSERT_EQ(int(ring.size()), r.n) << v;
        const double centre = 270 + k * spacing / 3;
        std::vector<double> offsets;
        for (const Made& o : ring) {
            EXPECT_NEAR(o.x, 240, 1e-6);
            EXPECT_NEAR(o.y, 200, 1e-6);
            EXPECT_NEAR(t.EachNumber(v, "op_boss_st7_sp7a.speed", o.id), 5, 1e-6);
            const double d = t.EachNumber(v, "op_boss_st7_sp7a.direction", o.id);
            if (k == 0 && Apart(d, 270) <= 5) down = o.id;
            offsets.push_back(TurnOf(centre, d));
        }
        std::sort(offsets.begin(), offsets.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_LE(std::fabs(offsets[0]), 5 + 1e-6) << v;
        for (double o : offsets) {
            const double steps = (o - offsets[0]) / spacing;
            EXPECT_NEAR(steps, std::round(steps), 1e-4) << v;
        }
    }
    ASSERT_GE(down, 0);

    // Where each option went out; a servant where it crossed the top or a
    // side wall, 16 px inside along the mirrored flight, and none for the
    // first ring's option straight down.
    std::map<long, std::vector<std::pair<double, double>>> exits;  // frame -> (heading, x)
    std::map<long, int> leaving;
    for (const Made& o : t.MadeOf("op_boss_st7_sp7a")) {
        const long gone = t.DestroyedAt(o.id);
        if (gone < 0) continue;
        double ox, oy;
        ASSERT_TRUE(StoodAt(t, gone - 1, o.id, &ox, &oy));
        const double d = t.EachNumber(gone - 1, "op_boss_st7_sp7a.direction", o.id);
        const double ex = ox + 5 * std::cos(d * M_PI / 180), ey = oy - 5 * std::sin(d * M_PI / 180);
        if (o.id == down) EXPECT_FALSE(LeavesServant(ex, ey)) << "it goes out at the bottom";
        leaving[gone] += LeavesServant(ex, ey);
        exits[gone].push_back({d, ex});
    }
    int servants = 0;
    for (const auto& [f, n] : leaving) {
        const std::vector<Made> made = MadeIn(t, "sv_st7_sp7a", f);
        EXPECT_EQ(int(made.size()), n) << f - at;
        for (const Made& sv : made) {
            ++servants;
            const double h = t.EachNumber(f, "sv_st7_sp7a.direction", sv.id);
            const double ex = sv.x - 16 * std::cos(h * M_PI / 180), ey = sv.y + 16 * std::sin(h * M_PI / 180);
            bool matched = false;
            for (const auto& [d, x] : exits[f]) matched = matched || Apart(Mirrored(d, ex), h) < 1e-3;
            EXPECT_TRUE(matched) << "servant " << sv.id;
            EXPECT_TRUE(LeavesServant(ex, ey));
            EXPECT_EQ(t.EachNumber(f, "sv_st7_sp7a.hp", sv.id), 120);
            EXPECT_EQ(t.EachNumber(f, "sv_st7_sp7a.parent_rate", sv.id), 0.2);
        }
    }
    EXPECT_EQ(int(t.MadeOf("sv_st7_sp7a").size()), servants) << "servants only where options went out";
    ASSERT_GT(servants, 0);

    // Each servant: still; its stream from its step 8, a shot every 2 steps,
    // single and paired by turns beginning and ending single, along its
    // heading at the rank's speed; its shrinking from its step 150.
    for (const Made& sv : t.MadeOf("sv_st7_sp7a")) {
        const double h = t.EachNumber(sv.frame, "sv_st7_sp7a.direction", sv.id);
        const long last = sv.frame + 8 + 2 * (r.stream - 1);
        const long gone = t.DestroyedAt(sv.id);
        for (long f = sv.frame + 1; f <= std::min(at + kSteps, gone < 0 ? at + kSteps : gone - 1); ++f) {
            double x, y;
            ASSERT_TRUE(StoodAt(t, f, sv.id, &x, &y));
            ASSERT_NEAR(x, sv.x, 1e-3);
            ASSERT_NEAR(y, sv.y, 1e-3);
        }
        if (last > at + kSteps) continue;
        std::vector<int> shots;
        for (long f = sv.frame + 1; f <= last + 4; ++f) {
            int here = 0;
            for (const Made& p : MadeIn(t, "tama_petal_st7_ref", f)) {
                if (std::hypot(p.x - sv.x, p.y - sv.y) > 6.01) continue;
                if (Apart(t.EachNumber(f, "tama_petal_st7_ref.direction", p.id), h) > 1e-3) continue;
                ++here;
                EXPECT_NEAR(t.EachNumber(f, "tama_petal_st7_ref.mf_orig_speed", p.id), r.speed, 1e-9);
                EXPECT_NEAR(std::hypot(p.x - sv.x, p.y - sv.y), (r.stream - (f - sv.frame - 8) / 2) % 2 ? 0 : 6, 0.01);
            }
            const long k = f - sv.frame - 8;
            const int want = k < 0 || k % 2 || f > last ? 0 : ((r.stream - k / 2) % 2 ? 1 : 2);
            EXPECT_EQ(here, want) << "servant " << sv.id << " step " << f - sv.frame;
        }
        if (sv.frame + 150 <= at + kSteps) {
            EXPECT_EQ(t.EachNumber(sv.frame + 149, "sv_st7_sp7a.del_flag", sv.id), 0);
            EXPECT_EQ(t.EachNumber(sv.frame + 150, "sv_st7_sp7a.del_flag", sv.id), 1);
        }
    }

    // At full strength the boss loses a fifth of what its servants lose, a
    // step later.
    double boss_lost = 0, servants_lost = 0;
    for (long f = at + 345; f < at + kSteps; ++f) {
        boss_lost += t.EachNumber(f, "boss_base.hp", boss.id) - t.EachNumber(f + 1, "boss_base.hp", boss.id);
        for (const auto& [id, value] : t.EachOf(f - 1, "sv_st7_sp7a.hp")) {
            const double now = t.EachNumber(f, "sv_st7_sp7a.hp", id);
            if (!std::isnan(now)) servants_lost += std::strtod(value.c_str(), nullptr) - now;
        }
    }
    EXPECT_GT(servants_lost, 0);
    EXPECT_NEAR(boss_lost, 0.2 * servants_lost, 1e-4 + 1e-3 * servants_lost);
}

INSTANTIATE_TEST_SUITE_P(Ranks, St7Card51, testing::ValuesIn(kRows51),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

}  // namespace

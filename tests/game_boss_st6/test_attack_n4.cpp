// The stage-6 boss's fourth attack: a glide to (240, 100) and a charge at
// 60; four servants at 120 sweeping fans of four about their own centres;
// from 299 rings of decelerating bullets burst from a point thrown to
// alternate sides of the boss, ever more often down to every 12 steps; and
// its hand-over by difficulty.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

double Band(int rank, double a, double b, double c, double d) { return ByRank(rank, {5, 9, 15}, {a, b, c, d}); }

// Positions are traced to a thousandth of a pixel.
constexpr double kTol = 0.01;

// The frames of the boss's bursts from `first` with the period starting at
// `timer`, up to `last`.
std::vector<long> Bursts(long first, double timer, int rank, long last)
{
    std::vector<long> out;
    for (long f = first; f <= last;) {
        out.push_back(f);
        timer = std::max(12.0, timer - Band(rank, 5, 6, 7, 8));
        f += long(timer);
    }
    return out;
}

// The servants' sweep: the share of its reach a servant's k-th fan is
// turned by, out to 1.02 and back.
double Swing(long k)
{
    double at = 0, sense = 1;
    for (long n = 0; n < k; ++n) {
        at += 0.06 * sense;
        if ((sense < 0 && at < -1 - 1e-10) || (sense > 0 && at > 1 + 1e-10)) sense = -sense;
    }
    return at;
}

struct Place {
    double dx, dy, dir, flag;
};
const Place kPlaces[] = {{-32, 0, 180, 1}, {32, 0, 0, -1}, {-64, -64, 225, -1}, {64, -64, 315, 1}};

// How far an instance moved from the end of one frame to the end of the next.
double Moved(const HarnessTrace& t, int id, long frame)
{
    double x0, y0, x1, y1;
    if (!StoodAt(t, frame, id, &x0, &y0) || !StoodAt(t, frame + 1, id, &x1, &y1)) return std::nan("");
    return std::hypot(x1 - x0, y1 - y0);
}

class BossSt6N4 : public testing::TestWithParam<int> {};

TEST_P(BossSt6N4, ItsServantsAndItsQuickeningBursts)
{
    const int rank = GetParam();
    const long steps = 720;
    const HarnessTrace t = PlayMade("boss_st6_n4", 240, 180, steps,
                                    {"gauge=1", Rank(rank), "-watch-each", "sv_st6_n4.dir", "-watch-each",
                                     "sv_st6_n4.flag", "-watch-each", "boss_base.special_id"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_n4").at(0);
    const long base = boss.frame;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), -1);

    // The glide to the top centre, and no wandering after it.
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 1, boss.id, &bx, &by));
    EXPECT_LT(by, 180 - 0.5) << "not gliding";
    for (long k : {70L, 300L, steps}) {
        ASSERT_TRUE(StoodAt(t, base + k, boss.id, &bx, &by)) << k;
        EXPECT_NEAR(bx, 240, 1e-3) << k;
        EXPECT_NEAR(by, 100, 1e-3) << k;
    }
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 60}));

    // Four servants at 120, each with its centre and its sense of sweep.
    const std::vector<Made> servants = t.MadeOf("sv_st6_n4");
    ASSERT_EQ(servants.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(servants[k].frame, base + 120);
        EXPECT_NEAR(servants[k].x, 240 + kPlaces[k].dx, 1e-3) << k;
        EXPECT_NEAR(servants[k].y, 100 + kPlaces[k].dy, 1e-3) << k;
        EXPECT_EQ(t.EachNumber(base + 120, "sv_st6_n4.dir", servants[k].id), kPlaces[k].dir) << k;
        EXPECT_EQ(t.EachNumber(base + 120, "sv_st6_n4.flag", servants[k].id), kPlaces[k].flag) << k;
    }

    // Their fans from 122 every 3 steps: four bullets 60 out, at -30, -10,
    // 10 and 30 round a centre that swings by up to 1.02 of the reach.
    std::vector<long> fans;
    for (long f = base + 122; f <= base + steps; f += 3) fans.push_back(f);
    ASSERT_EQ(FramesMaking(t, "tama_pyun_red"), fans);
    const double reach = Band(rank, 16, 18, 18, 18);
    const double speed = 5 + rank / 12.0;
    for (size_t n = 0; n < 60; ++n) {
        const std::vector<Made> volley = MadeIn(t, "tama_pyun_red", fans[n]);
        ASSERT_EQ(volley.size(), 16u) << n;
        EXPECT_EQ(SoundsIn(t, fans[n], "se_shot_m"), 1) << n;  // one start a step, however many fire
        for (size_t k = 0; k < 4; ++k) {
            const double sx = 240 + kPlaces[k].dx, sy = 100 + kPlaces[k].dy;
            const double centre = kPlaces[k].dir + Swing(long(n)) * kPlaces[k].flag * reach;
            std::vector<double> turns;
            for (const Made& b : volley)
                if (std::fabs(std::hypot(b.x - sx, b.y - sy) - 60) < 1e-2) {
                    turns.push_back(TurnOf(centre, HeadingOf(sx, sy, b.x, b.y)));
                    if (n == 0) {
                        EXPECT_NEAR(Moved(t, b.id, fans[n] + 1), speed / 2, kTol) << "in its flash";
                        EXPECT_NEAR(Moved(t, b.id, fans[n] + 11), speed, kTol) << "after its flash";
                    }
                }
            ASSERT_EQ(turns.size(), 4u) << "servant " << k << " fan " << n;
            std::sort(turns.begin(), turns.end());
            for (size_t b = 0; b < 4; ++b) EXPECT_NEAR(turns[b], -30 + 20.0 * b, kTol) << k << " fan " << n;
        }
    }
    EXPECT_NEAR(Swing(17), 1.02, 1e-9);
    EXPECT_NEAR(Swing(18), 0.96, 1e-9);

    // The bursts: from 299, the period falling by the band each time.
    const std::vector<long> bursts = Bursts(base + 299, 95, rank, base + steps);
    ASSERT_EQ(FramesMaking(t, "tama_sizimi_blood"), bursts);
    const int rings = int(Band(rank, 1, 2, 2, 2));
    const int count = int(Band(rank, 22, 26, 32, 38));
    const double slow = Band(rank, 0.4, 0.45, 0.5, 0.55);
    for (size_t n = 0; n < bursts.size(); ++n) {
        const std::vector<Made> volley = MadeIn(t, "tama_sizimi_blood", bursts[n]);
        ASSERT_EQ(int(volley.size()), rings * count) << n;
        double ox = 0, oy = 0;
        for (const Made& b : volley) {
            ox += b.x / double(volley.size());
            oy += b.y / double(volley.size());
        }
        // Thrown to the right first, then left, and so on.
        const double side = n % 2 == 0 ? 1 : -1;
        EXPECT_GE((ox - 240) * side, -1e-6) << n;
        EXPECT_LT((ox - 240) * side, 100) << n;
        EXPECT_LE(std::fabs(oy - 100), 20 + 1e-6) << n;
        std::vector<double> flash, settled;
        for (const Made& b : volley) {
            EXPECT_NEAR(std::hypot(b.x - ox, b.y - oy), 40, 1e-2) << n;
            flash.push_back(Moved(t, b.id, bursts[n] + 1));
            if (bursts[n] + 101 <= base + steps) settled.push_back(Moved(t, b.id, bursts[n] + 100));
        }
        std::sort(flash.begin(), flash.end());
        EXPECT_NEAR(flash.front(), (slow + 5) / 2, kTol) << n;
        EXPECT_NEAR(flash.back(), (slow + 5 + (rings - 1) * 0.15) / 2, kTol) << n;
        int faster = 0;
        for (double v : flash) faster += v > (slow + 5.075) / 2;
        EXPECT_EQ(faster, (rings - 1) * count) << n;
        // Slowed by 5 over 70 steps after the flash: crawling at the base.
        for (double v : settled)
            if (!std::isnan(v)) {
                EXPECT_TRUE(std::fabs(v - slow) < kTol || std::fabs(v - slow - 0.15) < kTol) << v;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6N4, testing::Values(1, 6, 10, 16));

// Late in the phase the period reaches its floor of 12 and stays there.
TEST(BossSt6N4Period, FloorsAtTwelve)
{
    const long steps = 420;
    const HarnessTrace t = PlayMade("boss_st6_n4", 240, 100, steps,
                                    {"gauge=1", Rank(1), "set=" + std::to_string(kAt + 300) + ":boss_st6_n4:timer=21"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st6_n4").at(0).frame;
    // The first burst set the next one 90 steps on; from the second the
    // period starts from the 21 given: 16, then 12 for good.
    std::vector<long> want = {base + 299, base + 389};
    for (long f = base + 389 + 16; f <= base + steps; f += 12) want.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_sizimi_blood"), want);
}

// The spell that follows by difficulty, through the short interlude.
TEST(BossSt6N4Next, BySelectedDifficulty)
{
    for (const auto& [def, next] : {std::pair{0, 676}, std::pair{1, 676}, std::pair{2, 678}, std::pair{3, 678}}) {
        const HarnessTrace t = PlayMade("boss_st6_n4", 240, 100, 2,
                                        {"gauge=1", Rank(1), "def=" + std::to_string(def), "-watch-each",
                                         "boss_base.next_boss", "-watch-each", "boss_base.next_instance",
                                         "-watch-each", "boss_base.max_hp", "-watch-each", "boss_base.max_time"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made boss = t.MadeOf("boss_st6_n4").at(0);
        EXPECT_EQ(t.EachNumber(boss.frame, "boss_base.next_boss", boss.id), next) << def;
        EXPECT_EQ(t.EachNumber(boss.frame, "boss_base.next_instance", boss.id), 647) << def;  // boss_st6_wait_s
        EXPECT_EQ(t.EachNumber(boss.frame, "boss_base.max_hp", boss.id), 1500);
        EXPECT_EQ(t.EachNumber(boss.frame, "boss_base.max_time", boss.id), 50);
    }
}

}  // namespace

// The stage-6 boss's second spell cards: the glide to (240, 150); no
// servants before step 60, then two 90 px beside the boss riding with it;
// half circles of heavy missiles from both every 30 steps from 179, each
// missile bursting at the view's edge into a ring of 10 or 11 fire
// bullets; aimed fans from 360 in bursts of `num` 12 steps apart with a
// pause after each burst, from the boss (Easy card) or from each servant
// (Hard card), hanging in place at first.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct Sp2Case {
    const char* card;
    int rank;
    double special_id;
    const char* missile;
    const char* fire;
    int right_missiles, left_missiles;
    const char* fan;
    bool from_servants;
    int per_fan;  // bullets in each shooter's fan
    int num;      // fans in a burst
    long pause;   // steps from a burst's last fan to the next burst
};

const Sp2Case kCases[] = {
    {"boss_st6_sp2a", 1, 30, "tama_msll_st6_break", "tama_fire_ao", 8, 8, "tama_msls_aq", false, 7, 5, 100},
    {"boss_st6_sp2a", 16, 30, "tama_msll_st6_break", "tama_fire_ao", 12, 20, "tama_msls_aq", false, 13, 10, 60},
    {"boss_st6_sp2b", 1, 31, "tama_msll_st6_break_b", "tama_fire_dai", 8, 8, "tama_msls_red", true, 7, 3, 100},
    {"boss_st6_sp2b", 16, 31, "tama_msll_st6_break_b", "tama_fire_dai", 12, 20, "tama_msls_red", true, 9, 5, 60},
};

constexpr long kSteps = 545;
constexpr double kPlayerX = 240, kPlayerY = 400;
constexpr double kViewW = 480, kViewH = 512;

class BossSt6Sp2 : public testing::TestWithParam<Sp2Case> {};

std::vector<Made> ById(std::vector<Made> made)
{
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    return made;
}

TEST_P(BossSt6Sp2, ServantsSweepsAndFanBursts)
{
    const Sp2Case& c = GetParam();
    const HarnessTrace t = PlayMade(c.card, 240, 100, kSteps,
                                    {"gauge=1", Rank(c.rank), "stand=240:400", "-watch-each", "boss_base.special_id",
                                     "-watch-each", "boss_base.hp", "-watch-each", "boss_base.max_time", "-watch-each",
                                     "boss_base.next_instance", "-watch-each", "boss_base.next_boss"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf(c.card).at(0);
    const long base = boss.frame, end = base + kSteps;
    const int id = boss.id;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", id), c.special_id);
    EXPECT_EQ(t.EachNumber(base, "boss_base.hp", id), 1350);
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_time", id), 60);
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_instance", id), 516);  // boss_break
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_boss", id), 663);      // boss_st6_appear_2
    EXPECT_EQ(FramesMaking(t, "bossback_tb"), (std::vector<long>{base}));
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 200, id, &bx, &by));
    EXPECT_NEAR(bx, 240, 0.5);
    EXPECT_NEAR(by, 150, 0.5);
    EXPECT_EQ(FirstMove(t, id, base + 120, base + 400), base + 360);

    // The servants at 60, 90 px either side, riding with the boss.
    const std::vector<Made> sv = ById(t.MadeOf("sv_st6_sp2a"));
    ASSERT_EQ(sv.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const double side = k == 0 ? 90 : -90;
        EXPECT_EQ(sv[k].frame, base + 60);
        ASSERT_TRUE(StoodAt(t, base + 59, id, &bx, &by));
        EXPECT_NEAR(sv[k].x - bx, side, 1e-3);
        EXPECT_NEAR(sv[k].y, by, 1e-3);
        for (long f : {base + 100, base + 300, end}) {
            double sx, sy;
            ASSERT_TRUE(StoodAt(t, f, id, &bx, &by));
            ASSERT_TRUE(StoodAt(t, f, sv[k].id, &sx, &sy));
            EXPECT_NEAR(sx - bx, side, 1e-3) << f;
            EXPECT_NEAR(sy - by, 0, 1e-3) << f;
        }
    }

    // Half circles every 30 steps from 179, 20 px out of each servant,
    // opening outwards.
    std::vector<long> sweeps;
    for (long k = 179; k <= kSteps; k += 30) sweeps.push_back(base + k);
    ASSERT_EQ(FramesMaking(t, c.missile), sweeps);
    for (long f : sweeps) {
        int right = 0, left = 0;
        double rx, ry, lx, ly;
        ASSERT_TRUE(StoodAt(t, f - 1, sv[0].id, &rx, &ry));
        ASSERT_TRUE(StoodAt(t, f - 1, sv[1].id, &lx, &ly));
        for (const Made& m : MadeIn(t, c.missile, f)) {
            if (std::fabs(std::hypot(m.x - rx, m.y - ry) - 20) < 1e-2 && m.x >= rx - 1e-3) ++right;
            else if (std::fabs(std::hypot(m.x - lx, m.y - ly) - 20) < 1e-2 && m.x <= lx + 1e-3) ++left;
        }
        EXPECT_EQ(right, c.right_missiles) << f;
        EXPECT_EQ(left, c.left_missiles) << f;
    }
    // Each missile gone at the view's edge leaves a ring of 10 or 11 fire
    // bullets round where it was last.
    int bursts = 0;
    for (const auto& [frame, gone] : t.destroyed) {
        std::vector<std::pair<double, double>> exits;
        for (const auto& [gid, object] : gone) {
            double x, y;
            if (object == c.missile && StoodAt(t, frame - 1, gid, &x, &y)) exits.emplace_back(x, y);
        }
        if (exits.empty()) continue;
        for (const auto& [x, y] : exits) {
            const bool edge = x < 30 || x > kViewW - 30 || y < 30 || y > kViewH - 30;
            EXPECT_TRUE(edge) << "a missile gone inside the view at " << x << "," << y;
        }
        const std::vector<Made> fire = MadeIn(t, c.fire, frame);
        EXPECT_GE(fire.size(), 10 * exits.size()) << frame;
        EXPECT_LE(fire.size(), 11 * exits.size()) << frame;
        for (const Made& b : fire) {
            double nearest = 1e9;
            for (const auto& [x, y] : exits) nearest = std::min(nearest, std::hypot(b.x - x, b.y - y));
            EXPECT_LT(nearest, 24) << frame;
        }
        bursts += int(exits.size());
    }
    EXPECT_GT(bursts, 40);

    // Aimed fans from 360: bursts of `num` 12 steps apart, then the pause.
    std::vector<long> fans;
    for (long f = base + 360, n = 0; f <= end; ++n) {
        fans.push_back(f);
        f += (n % c.num == c.num - 1) ? c.pause : 12;
    }
    ASSERT_EQ(FramesMaking(t, c.fan), fans);
    for (long f : fans) {
        const std::vector<Made> shot = ById(MadeIn(t, c.fan, f));
        std::vector<int> shooters = {id};
        if (c.from_servants) shooters = {sv[0].id, sv[1].id};
        ASSERT_EQ(shot.size(), size_t(c.per_fan) * shooters.size()) << f;
        for (int shooter : shooters) {
            double sx, sy;
            ASSERT_TRUE(StoodAt(t, f - 1, shooter, &sx, &sy));
            // Its bullets 20 px out, centred within 5 degrees of the
            // player's direction.
            const double aim = HeadingOf(sx, sy, kPlayerX, kPlayerY);
            double sum = 0;
            int n = 0;
            for (const Made& b : shot) {
                if (std::fabs(std::hypot(b.x - sx, b.y - sy) - 20) > 1e-2) continue;
                sum += TurnOf(aim, HeadingOf(sx, sy, b.x, b.y));
                ++n;
            }
            EXPECT_EQ(n, c.per_fan) << f;
            EXPECT_LE(std::fabs(sum / n), 5 + 1e-2) << f;
        }
        // At rest at first.
        for (const Made& b : shot) {
            double x, y;
            if (!StoodAt(t, f + 3, b.id, &x, &y)) continue;
            EXPECT_NEAR(x, b.x, 0.05);
            EXPECT_NEAR(y, b.y, 0.05);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, BossSt6Sp2, testing::ValuesIn(kCases));

}  // namespace

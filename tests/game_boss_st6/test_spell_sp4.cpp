// The stage-6 boss's fourth spell cards: a glide to (240, 180); a charge at
// 120 and then every cycle; two sweeps of bending lasers 59 and 78 steps
// after each charge on the same aimed angles, curving opposite ways; in b
// a fast straight ring between the player's sides; a launch of servants
// that fire their fan rings once, slow twice and shrink away; in a, aimed
// rings of big bullets from 500; and the servants' end with the card.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

double Band(int rank, double a, double b, double c, double d) { return ByRank(rank, {5, 9, 15}, {a, b, c, d}); }
double Step8(int rank, const std::vector<double>& v) { return ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, v); }

struct Sp4Case {
    const char* card;
    const char* laser;
    const char* servant;
    const char* bullet;
    int rank;
    double length;       // of the sweep lasers
    long launch_after;   // the servants, after the charge
    long volley_after;   // a servant's volley, after its launch
};

const Sp4Case kCases[] = {
    {"boss_st6_sp4a", "laser_henyo_blood", "sv_st6_sp4a", "tama_m_dai", 1, 60, 98, 20},
    {"boss_st6_sp4a", "laser_henyo_blood", "sv_st6_sp4a", "tama_m_dai", 16, 60, 98, 20},
    {"boss_st6_sp4b", "laser_henyo_st6_c", "sv_st6_sp4b", "tama_m_ao", 1, 45, 117, 15},
    {"boss_st6_sp4b", "laser_henyo_st6_c", "sv_st6_sp4b", "tama_m_ao", 16, 45, 117, 15},
};

constexpr long kSteps = 720;
constexpr double kBossX = 240, kBossY = 180, kPlayerX = 300, kPlayerY = 420;
constexpr double kViewW = 480, kViewH = 512;

bool Outside(double x, double y) { return x < 0 || x > kViewW || y < 0 || y > kViewH; }

double Moved(const HarnessTrace& t, int id, long frame)
{
    double x0, y0, x1, y1;
    if (!StoodAt(t, frame, id, &x0, &y0) || !StoodAt(t, frame + 1, id, &x1, &y1)) return std::nan("");
    return std::hypot(x1 - x0, y1 - y0);
}

// The headings of what was made in one frame round (x, y), from the
// direction `from`, sorted; only those `out` from it.
std::vector<double> Turns(const std::vector<Made>& made, double x, double y, double out, double from)
{
    std::vector<double> turns;
    for (const Made& m : made)
        if (std::fabs(std::hypot(m.x - x, m.y - y) - out) < 1e-2) turns.push_back(TurnOf(from, HeadingOf(x, y, m.x, m.y)));
    std::sort(turns.begin(), turns.end());
    return turns;
}

class BossSt6Sp4 : public testing::TestWithParam<Sp4Case> {};

TEST_P(BossSt6Sp4, ItsCycleSweepsServantsAndRings)
{
    const Sp4Case& c = GetParam();
    const bool a = std::string(c.card) == "boss_st6_sp4a";
    const std::string laser = c.laser, servant = c.servant, bullet = c.bullet;
    const HarnessTrace t = PlayMade(c.card, 240, 100, kSteps,
                                    {"gauge=1", Rank(c.rank), "stand=300:420", "-watch-each", laser + ".length",
                                     "-watch-each", laser + ".direction", "-watch-each",
                                     laser + ".bullet_outside_count", "-watch-each", servant + ".hit_flag",
                                     "-watch-each", servant + ".direction", "-watch-each", "boss_base.special_id",
                                     "-watch-each", "boss_base.next_boss", "-watch-each", "boss_base.next_instance"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf(c.card).at(0);
    const long base = boss.frame;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), a ? 34 : 35);
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_boss", boss.id), a ? 680 : 681);  // boss_st6_sp5a, sp5b
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_instance", boss.id), 646);         // boss_st6_wait
    EXPECT_EQ(t.MadeOf("bossback_tb").size(), 1u);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 100, boss.id, &bx, &by));
    EXPECT_NEAR(bx, kBossX, 1e-3);
    EXPECT_NEAR(by, kBossY, 1e-3);
    const double aim = HeadingOf(kBossX, kBossY, kPlayerX, kPlayerY);

    // The charges: 120, then every cycle.
    const long cycle = (a ? 98 : 117) + long(Band(c.rank, 180, 180, 150, 120));
    std::vector<long> charges;
    for (long f = base + 120; f <= base + kSteps; f += cycle) charges.push_back(f);
    ASSERT_EQ(FramesMaking(t, "ef_pow_charge"), charges);

    // Two sweeps of lnum lasers 59 and 78 steps after each charge, 32 out,
    // one along the player's direction, the second on the same angles and
    // curving the other way; in b the straight ring at 97.
    const size_t lnum = size_t(Band(c.rank, 6, 8, 8, 10));
    std::vector<long> lasers;
    for (long f : charges)
        for (long after : a ? std::vector<long>{59, 78} : std::vector<long>{59, 78, 97})
            if (f + after <= base + kSteps) lasers.push_back(f + after);
    ASSERT_EQ(FramesMaking(t, laser), lasers);
    const std::vector<double> sweep = Turns(MadeIn(t, laser, lasers[0]), kBossX, kBossY, 32, aim);
    ASSERT_EQ(sweep.size(), lnum);
    EXPECT_NEAR(*std::min_element(sweep.begin(), sweep.end(), [](double x, double y) { return std::fabs(x) < std::fabs(y); }), 0,
                1e-3);
    for (size_t k = 1; k < lnum; ++k) EXPECT_NEAR(sweep[k] - sweep[k - 1], 360.0 / double(lnum), 1e-3);
    EXPECT_EQ(Turns(MadeIn(t, laser, lasers[1]), kBossX, kBossY, 32, aim).size(), lnum);
    for (size_t k = 0; k < lnum; ++k)
        EXPECT_NEAR(Turns(MadeIn(t, laser, lasers[1]), kBossX, kBossY, 32, aim)[k], sweep[k], 1e-3) << k;
    EXPECT_EQ(SoundsIn(t, lasers[0], "se_laser"), 1);
    EXPECT_EQ(SoundsIn(t, lasers[1], "se_laser"), 1);
    for (size_t n = 0; n < 2; ++n) {
        const double turn = n == 0 ? 1 : -1;
        for (const Made& l : MadeIn(t, laser, lasers[n])) {
            EXPECT_EQ(t.EachNumber(lasers[n], laser + ".length", l.id), c.length);
            EXPECT_EQ(t.EachNumber(lasers[n], laser + ".bullet_outside_count", l.id), 0);
            const double d0 = t.EachNumber(lasers[n] + 5, laser + ".direction", l.id);
            const double d1 = t.EachNumber(lasers[n] + 6, laser + ".direction", l.id);
            EXPECT_NEAR(TurnOf(d0, d1), turn, 1e-3) << "sweep " << n;
            // Gone once it has left the view.
            const long gone = t.DestroyedAt(l.id);
            ASSERT_GT(gone, 0) << "a sweep laser still there at the end";
            double x, y;
            ASSERT_TRUE(StoodAt(t, gone - 1, l.id, &x, &y));
            EXPECT_TRUE(Outside(x, y) || x < 40 || x > kViewW - 40 || y < 40 || y > kViewH - 40) << x << "," << y;
        }
    }
    if (!a) {
        const size_t ring = size_t(Band(c.rank, 8, 18, 20, 28));
        const std::vector<Made> made = MadeIn(t, laser, lasers[2]);
        ASSERT_EQ(made.size(), ring);
        const std::vector<double> turns = Turns(made, kBossX, kBossY, 32, aim);
        ASSERT_EQ(turns.size(), ring);
        double nearest = 360;
        for (double v : turns) nearest = std::min(nearest, std::fabs(v));
        EXPECT_NEAR(nearest, 180.0 / double(ring), 1e-3) << "the player between two";
        for (const Made& l : made) {
            EXPECT_EQ(t.EachNumber(lasers[2], laser + ".length", l.id), 30);
            const double d0 = t.EachNumber(lasers[2] + 2, laser + ".direction", l.id);
            const double d1 = t.EachNumber(lasers[2] + 3, laser + ".direction", l.id);
            if (!std::isnan(d1)) {
                EXPECT_NEAR(TurnOf(d0, d1), 0, 1e-6) << "straight";
            }
        }
    }

    // The servants, after the charge: a fan centred on the player, or a ring
    // with the player between two.
    std::vector<long> launches;
    for (long f : charges)
        if (f + c.launch_after <= base + kSteps) launches.push_back(f + c.launch_after);
    ASSERT_EQ(FramesMaking(t, servant), launches);
    const size_t count = a ? size_t(Step8(c.rank, {4, 4, 6, 6, 6, 6, 6, 8})) : size_t(Band(c.rank, 6, 8, 8, 10));
    const double speed = a ? 3 + c.rank / 22.0 : 2.2 + c.rank / 32.0;
    const std::vector<Made> first = MadeIn(t, servant, launches[0]);
    ASSERT_EQ(first.size(), count);
    const std::vector<double> turns = Turns(first, kBossX, kBossY, 16, aim);
    ASSERT_EQ(turns.size(), count);
    if (a) {
        const double spread = Step8(c.rank, {120, 120, 140, 150, 170, 190, 210, 220});
        for (size_t k = 0; k < count; ++k)
            EXPECT_NEAR(turns[k], -spread / 2 + spread * k / double(count - 1), 1e-3) << k;
    } else {
        double nearest = 360;
        for (double v : turns) nearest = std::min(nearest, std::fabs(v));
        EXPECT_NEAR(nearest, 180.0 / double(count), 1e-3);
    }

    // Each fires once, slows to a half and a quarter, then cannot be hit
    // and shrinks away, gone at the tenth step, without items.
    const size_t rings = a ? size_t(Step8(c.rank, {3, 4, 5, 5, 6, 6, 6, 6})) : size_t(Step8(c.rank, {3, 3, 3, 3, 3, 3, 4, 4}));
    const long volley = launches[0] + c.volley_after;
    EXPECT_EQ(FramesMaking(t, bullet).at(0), volley);
    EXPECT_EQ(MadeIn(t, bullet, volley).size(), count * rings * 3);
    EXPECT_EQ(SoundsIn(t, volley, "se_shot_m"), int(count));
    const long slower = volley + 19, gone = volley + 38;
    for (const Made& sv : first) {
        EXPECT_NEAR(Moved(t, sv.id, volley - 2), speed, 1e-3);
        EXPECT_NEAR(Moved(t, sv.id, volley), speed / 2, 1e-3);
        EXPECT_NEAR(Moved(t, sv.id, slower), speed / 4, 1e-3);
        EXPECT_EQ(t.EachNumber(gone - 1, servant + ".hit_flag", sv.id), 1);
        EXPECT_EQ(t.EachNumber(gone, servant + ".hit_flag", sv.id), 0);
        EXPECT_EQ(t.DestroyedAt(sv.id), gone + 9);
        double sx, sy;
        ASSERT_TRUE(StoodAt(t, volley - 1, sv.id, &sx, &sy));
        const double fans = a ? HeadingOf(sx, sy, kPlayerX, kPlayerY)
                              : t.EachNumber(volley - 1, servant + ".direction", sv.id);
        // rnum fans from points 64 out, evenly round the servant, each of
        // three bullets 120 apart, 60 out from its point.
        std::vector<double> points;
        for (const Made& b : MadeIn(t, bullet, volley)) {
            const double px = b.x - 60 * std::cos(fans * M_PI / 180), py = b.y + 60 * std::sin(fans * M_PI / 180);
            if (std::fabs(std::hypot(px - sx, py - sy) - 64) < 1e-2) points.push_back(HeadingOf(sx, sy, px, py));
        }
        ASSERT_EQ(points.size(), rings) << "one bullet of each fan along the fans' direction";
        std::sort(points.begin(), points.end());
        for (size_t k = 1; k < rings; ++k) EXPECT_NEAR(points[k] - points[k - 1], 360.0 / double(rings), 1e-2);
    }
    EXPECT_TRUE(t.MadeOf("item_de").empty()) << "a servant that shrank away left items";

    // Variant a's aimed rings of big bullets from 500.
    if (a) {
        std::vector<long> big;
        for (long f = base + 500; f <= base + kSteps; f += long(Band(c.rank, 100, 60, 60, 60))) big.push_back(f);
        ASSERT_EQ(FramesMaking(t, "tama_big_ki"), big);
        const std::vector<Made> ring = MadeIn(t, "tama_big_ki", big[0]);
        const size_t n = size_t(Step8(c.rank, {3, 3, 5, 5, 6, 6, 6, 8}));
        ASSERT_EQ(ring.size(), n);
        const std::vector<double> at = Turns(ring, kBossX, kBossY, 32, aim);
        ASSERT_EQ(at.size(), n);
        double nearest = 360;
        for (double v : at) nearest = std::min(nearest, std::fabs(v));
        EXPECT_NEAR(nearest, 0, 1e-3);
        EXPECT_NEAR(Moved(t, ring[0].id, big[0] + 1), (4 + c.rank / 16.0) / 2, 1e-3);
        EXPECT_GE(SoundsIn(t, big[0], "se_shot_m"), 1);
    } else {
        EXPECT_TRUE(t.MadeOf("tama_big_ki").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, BossSt6Sp4, testing::ValuesIn(kCases));

}  // namespace

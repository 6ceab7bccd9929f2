// The stage-6 boss's first spell card on Hard and Lunatic: four servants
// at 60, two riding with the boss and two fixed in the top corners; side
// fans pointing exactly sideways at 179 and 198; mirrored corner curtains
// at 217 sharing one jitter, whose remnants send their bullets up for a
// player above the field's middle line; upward fans for a player above the
// boss; a cycle of 257, 217 or 177 steps by rank.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct Sp1bCase {
    int rank;
    const char* stand;
    long steps;
    std::vector<long> charges;  // steps of the charges within the run
    int curtain;                // lasers in each corner curtain
    long drop_every;
    bool upward_fans;           // the player is above the boss
    double remnant_heading;     // the remnant bullets' heading, within 4
};

const Sp1bCase kCases[] = {
    {1, "240:200", 420, {120, 377}, 5, 5, false, 90},
    {10, "240:50", 260, {120}, 6, 4, true, 90},
    {16, "240:boss", 260, {120}, 7, 4, false, 90},
};

class BossSt6Sp1b : public testing::TestWithParam<Sp1bCase> {};

// The turns of a fan's lasers from `nominal`, seen from (x, y), sorted.
std::vector<double> Turns(const std::vector<Made>& fan, double x, double y, double nominal)
{
    std::vector<double> out;
    for (const Made& l : fan) {
        EXPECT_NEAR(std::hypot(l.x - x, l.y - y), 20, 1e-2);
        out.push_back(TurnOf(nominal, HeadingOf(x, y, l.x, l.y)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_P(BossSt6Sp1b, ItsServantsFansCurtainsAndRemnants)
{
    const Sp1bCase& c = GetParam();
    const HarnessTrace t = PlayMade("boss_st6_sp1b", 240, 100, c.steps,
                                    {"gauge=1", Rank(c.rank), std::string("stand=") + c.stand, "-watch-each",
                                     "laser_base.bullet_speed_dir", "-watch-each", "laser_base.bullet_outside_count",
                                     "-watch-each", "tama_km_bp.direction", "-watch-each", "boss_base.special_id"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp1b").at(0);
    const long base = boss.frame;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), 29);
    std::vector<long> charges;
    for (long k : c.charges) charges.push_back(base + k);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), charges);

    // Two beside the boss, two in the top corners that stay put.
    const std::vector<Made> side = t.MadeOf("sv_st6_sp1a_2"), corner = t.MadeOf("sv_st6_sp1a_3");
    ASSERT_EQ(side.size(), 2u);
    ASSERT_EQ(corner.size(), 2u);
    const double corner_x[] = {450, 30};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(side[k].frame, base + 60);
        EXPECT_NEAR(side[k].x, k == 0 ? 300 : 180, 1e-3);
        EXPECT_NEAR(side[k].y, 80, 1e-3);
        EXPECT_EQ(corner[k].frame, base + 60);
        double x, y;
        ASSERT_TRUE(StoodAt(t, base + c.steps, corner[k].id, &x, &y));
        EXPECT_NEAR(x, corner_x[k], 1e-3);
        EXPECT_NEAR(y, 40, 1e-3);
    }

    // The side fans: five plain lasers 12.5 degrees apart, exactly
    // sideways, pushed down more steeply, 40 steps allowed outside; none
    // drops remnants.
    for (long f : charges) {
        for (int k = 0; k < 2; ++k) {
            const long at = f + (k == 0 ? 59 : 78);
            if (at > base + c.steps) continue;
            const std::vector<Made> fan = MadeIn(t, "laser_henyo_blood", at);
            ASSERT_EQ(fan.size(), 5u) << at;
            const std::vector<double> turns = Turns(fan, k == 0 ? 300 : 180, 80, k == 0 ? 0 : 180);
            for (size_t n = 0; n < 5; ++n) EXPECT_NEAR(turns[n], -25 + 12.5 * n, 1e-2) << at;
            for (const Made& l : fan) {
                EXPECT_EQ(t.EachNumber(at, "laser_base.bullet_speed_dir", l.id), k == 0 ? 227.5 : 312.5);
                EXPECT_EQ(t.EachNumber(at, "laser_base.bullet_outside_count", l.id), 40);
            }
        }
    }
    EXPECT_TRUE(t.MadeOf("de_laser_nokori").empty());

    // The corner curtains at 217, mirror images about x = 240.
    const long curtains = base + 217;
    ASSERT_EQ(FramesMaking(t, "laser_henyo_st6_b").at(0), curtains);
    std::vector<Made> right, left;
    for (const Made& l : MadeIn(t, "laser_henyo_st6_b", curtains)) (l.x > 240 ? right : left).push_back(l);
    ASSERT_EQ(int(right.size()), c.curtain);
    ASSERT_EQ(int(left.size()), c.curtain);
    const std::vector<double> r = Turns(right, 450, 40, 270), l = Turns(left, 30, 40, 270);
    const double gap = 80.0 / (c.curtain - 1);
    double jitter = 0;
    for (double v : r) jitter += v / c.curtain;
    EXPECT_LE(std::fabs(jitter), 10);
    for (int n = 0; n < c.curtain; ++n) {
        EXPECT_NEAR(r[n] - jitter, -40 + gap * n, 1e-2);
        EXPECT_NEAR(l[n], -r[c.curtain - 1 - n], 1e-2) << "mirror image";
    }
    for (const Made& m : right) EXPECT_EQ(t.EachNumber(curtains, "laser_base.bullet_speed_dir", m.id), 200);
    for (const Made& m : left) EXPECT_EQ(t.EachNumber(curtains, "laser_base.bullet_speed_dir", m.id), 340);
    for (const Made& m : MadeIn(t, "laser_henyo_st6_b", curtains))
        EXPECT_EQ(t.EachNumber(curtains, "laser_base.bullet_outside_count", m.id), 40);

    // Upward fans of 20 from the boss-side servants only for a player above
    // the boss.
    const std::vector<Made> up = t.MadeOf("tama_km_dai");
    if (c.upward_fans) {
        ASSERT_EQ(up.size(), 40u);
        for (const Made& b : up) EXPECT_EQ(b.frame, curtains);
    } else {
        EXPECT_TRUE(up.empty());
    }

    // Each curtain laser drops a remnant 30 steps on and then every few
    // steps; their bullets, 80 steps later, go up for a player above y 240.
    const Made& first = right.front();
    std::vector<long> drops;
    const long gone = t.DestroyedAt(first.id);
    for (long g = curtains + 1; g <= (gone < 0 ? base + c.steps : gone - 1); ++g) {
        double hx, hy;
        if (!StoodAt(t, g - 1, first.id, &hx, &hy)) continue;
        for (const Made& m : MadeIn(t, "de_laser_nokori_2", g))
            if (std::hypot(m.x - hx, m.y - hy) < 1e-3) drops.push_back(g);
    }
    ASSERT_FALSE(drops.empty());
    EXPECT_EQ(drops[0], curtains + 30);
    for (size_t k = 1; k < drops.size(); ++k) EXPECT_EQ(drops[k] - drops[k - 1], c.drop_every);
    int sent = 0;
    for (const Made& b : t.MadeOf("tama_km_bp")) {
        ++sent;
        EXPECT_GE(b.frame, curtains + 30 + 80);
        EXPECT_LE(std::fabs(TurnOf(c.remnant_heading, t.EachNumber(b.frame, "tama_km_bp.direction", b.id))), 4);
    }
    if (base + c.steps >= curtains + 30 + 80) {
        EXPECT_GT(sent, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6Sp1b, testing::ValuesIn(kCases));

// The upward fans: 20 bullets over 220 degrees round straight up, each
// servant's own centre within 5 degrees of it, at speed 3.
TEST(BossSt6Sp1bUpward, TwoFansFromTheBossSideServants)
{
    const HarnessTrace t = PlayMade("boss_st6_sp1b", 240, 100, 218,
                                    {"gauge=1", Rank(1), "stand=240:99", "-watch-each", "tama_km_dai.speed", "-watch-each",
                                     "tama_km_dai.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long at = t.MadeOf("boss_st6_sp1b").at(0).frame + 217;
    for (const double x : {300.0, 180.0}) {
        std::vector<double> turns;
        for (const Made& b : MadeIn(t, "tama_km_dai", at))
            if (std::fabs(b.x - x) < 1e-3 && std::fabs(b.y - 80) < 1e-3)
                turns.push_back(TurnOf(90, t.EachNumber(at, "tama_km_dai.direction", b.id)));
        ASSERT_EQ(turns.size(), 20u) << x;
        std::sort(turns.begin(), turns.end());
        const double centre = (turns.front() + turns.back()) / 2;
        EXPECT_LE(std::fabs(centre), 5) << x;
        for (size_t k = 0; k < 20; ++k) EXPECT_NEAR(turns[k] - centre, -110 + 220.0 / 19 * k, 0.05) << x;
    }
    for (const Made& b : MadeIn(t, "tama_km_dai", at))
        EXPECT_NEAR(t.EachNumber(at, "tama_km_dai.speed", b.id), 1.5, 1e-5) << "half of 3 in its flash";
}

// This card's remnants measure the player against the field's middle line,
// not against the boss (here at y 260, below it).
TEST(BossSt6Sp1bRemnant, UpForAPlayerAboveTheMiddleLine)
{
    struct Case {
        const char* stand;
        double heading;
    };
    for (const Case& c : {Case{"240:239", 90}, Case{"240:240", 270}, Case{"240:250", 270}}) {
        const HarnessTrace t = PlayMade("de_laser_nokori_2", 100, 300, 82,
                                        {"make=" + std::to_string(kAt) + ":boss_st6_wait:240:260", Rank(1),
                                         std::string("stand=") + c.stand, "-watch-each", "tama_km_bp.direction"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made r = t.MadeOf("de_laser_nokori_2").at(0);
        const std::vector<Made> sent = t.MadeOf("tama_km_bp");
        ASSERT_EQ(sent.size(), 1u) << c.stand;
        EXPECT_EQ(sent[0].frame, r.frame + 80);
        EXPECT_LE(std::fabs(TurnOf(c.heading, t.EachNumber(sent[0].frame, "tama_km_bp.direction", sent[0].id))), 4)
            << c.stand;
    }
}

}  // namespace

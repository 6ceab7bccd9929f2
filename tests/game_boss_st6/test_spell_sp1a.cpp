// The stage-6 boss's first spell card on Easy and Normal: two servants at
// 60 riding with the boss; a charge cycle of 238 steps at the lowest ranks
// and 128 at the highest; the right-hand servant's fan of five bending
// lasers 59 steps after each charge and the left-hand one's 19 later; a
// hop every 180 from 360; remnants dropped at the lasers' heads from 60
// steps on, each sending one bullet 80 steps later towards the player's
// side of the boss; and a card's end stopping every drop and every remnant.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct Sp1aCase {
    int rank;
    const char* stand;           // where the player is held
    std::vector<long> charges;   // steps of the charges within the run
    long drop_every;             // steps between two remnants of a laser
    double remnant_heading;      // the remnant bullets' heading, within 3
    double final_speed;          // the remnant bullets' speed from their step 200
};

const Sp1aCase kCases[] = {
    {1, "240:60", {120, 358, 596}, 5, 90, 0.55},
    {16, "240:boss", {120, 248, 376, 504}, 4, 270, 1.05},
};

constexpr long kSteps = 620;
constexpr double kViewW = 480, kViewH = 512;
constexpr long kFlash = 14;

bool InView(double x, double y) { return x >= 0 && x <= kViewW && y >= 0 && y <= kViewH; }

class BossSt6Sp1a : public testing::TestWithParam<Sp1aCase> {};

TEST_P(BossSt6Sp1a, ItsCycleItsFansAndTheirRemnants)
{
    const Sp1aCase& c = GetParam();
    const HarnessTrace t = PlayMade("boss_st6_sp1a", 240, 100, kSteps,
                                    {"gauge=1", Rank(c.rank), std::string("stand=") + c.stand, "-watch-each",
                                     "laser_henyo_st6.bullet_speed_dir", "-watch-each",
                                     "laser_henyo_st6.bullet_outside_count", "-watch-each", "tama_km_dai.speed",
                                     "-watch-each", "tama_km_dai.direction", "-watch-each", "boss_base.special_id"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp1a").at(0);
    const long base = boss.frame;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), 28);

    std::vector<long> charges;
    for (long k : c.charges) charges.push_back(base + k);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), charges);
    // Already at (240, 100): the first move is the first hop.
    EXPECT_EQ(FirstMove(t, boss.id, base + 1, base + 400), base + 360);

    // The servants at 60, right then left of the boss and 20 px higher,
    // riding with it through its hops.
    const std::vector<Made> servants = t.MadeOf("sv_st6_sp1a_2");
    ASSERT_EQ(servants.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const double side = k == 0 ? 1 : -1;
        EXPECT_EQ(servants[k].frame, base + 60);
        EXPECT_NEAR(servants[k].x, 240 + 60 * side, 1e-3);
        EXPECT_NEAR(servants[k].y, 80, 1e-3);
        double bx, by, sx, sy;
        ASSERT_TRUE(StoodAt(t, base + 500, boss.id, &bx, &by));
        ASSERT_TRUE(StoodAt(t, base + 500, servants[k].id, &sx, &sy));
        EXPECT_GT(std::hypot(bx - 240, by - 100), 1) << "the boss should have hopped";
        EXPECT_NEAR(sx - bx, 60 * side, 1e-3);
        EXPECT_NEAR(sy - by, -20, 1e-3);
    }

    // A fan from each servant 59 and 78 steps after each charge: five
    // lasers 15 degrees apart, 20 px out, round one centre drawn within 10
    // degrees of straight out, pushed back across the field.
    std::vector<long> fans;
    for (long f : charges)
        for (long after : {59, 78})
            if (f + after <= base + kSteps) fans.push_back(f + after);
    ASSERT_EQ(FramesMaking(t, "laser_henyo_st6"), fans);
    for (size_t n = 0; n < fans.size(); ++n) {
        const bool right = n % 2 == 0;
        const Made& from = servants[right ? 0 : 1];
        double sx, sy;
        ASSERT_TRUE(StoodAt(t, fans[n] - 1, from.id, &sx, &sy));
        const std::vector<Made> fan = MadeIn(t, "laser_henyo_st6", fans[n]);
        ASSERT_EQ(fan.size(), 5u) << fans[n];
        std::vector<double> turns;
        for (const Made& l : fan) {
            EXPECT_NEAR(std::hypot(l.x - sx, l.y - sy), 20, 1e-2);
            turns.push_back(TurnOf(right ? 0 : 180, HeadingOf(sx, sy, l.x, l.y)));
            EXPECT_EQ(t.EachNumber(fans[n], "laser_henyo_st6.bullet_speed_dir", l.id), right ? 200 : 340);
            EXPECT_EQ(t.EachNumber(fans[n], "laser_henyo_st6.bullet_outside_count", l.id), 100);
        }
        std::sort(turns.begin(), turns.end());
        const double centre = turns[2];
        EXPECT_LE(std::fabs(centre), 10) << fans[n];
        for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(turns[k] - centre, -30 + 15.0 * k, 1e-2) << fans[n];
    }
    // The two fans of one cycle have centres of their own.
    {
        double c0 = 0, c1 = 0;
        for (const Made& l : MadeIn(t, "laser_henyo_st6", fans[0])) c0 += TurnOf(0, HeadingOf(300, 80, l.x, l.y));
        for (const Made& l : MadeIn(t, "laser_henyo_st6", fans[1])) c1 += TurnOf(180, HeadingOf(180, 80, l.x, l.y));
        EXPECT_GT(std::fabs(c0 - c1) / 5, 1e-6) << "one draw for both fans";
    }

    // Each laser of the first fans drops a remnant at its head 60 steps
    // after it came and then every few steps for as long as it lives, also
    // outside the view, where it lives on to its step 100.
    int outside = 0;
    for (long f : {fans[0], fans[1]}) {
        for (const Made& l : MadeIn(t, "laser_henyo_st6", f)) {
            const long gone = t.DestroyedAt(l.id);
            const long last = gone < 0 ? base + kSteps : gone - 1;
            std::vector<long> drops, want;
            for (long g = f + 1; g <= last; ++g) {
                double hx, hy;
                if (!StoodAt(t, g - 1, l.id, &hx, &hy)) continue;
                for (const Made& r : MadeIn(t, "de_laser_nokori", g))
                    if (std::hypot(r.x - hx, r.y - hy) < 1e-3) {
                        drops.push_back(g);
                        outside += !InView(r.x, r.y);
                    }
            }
            for (long g = f + 60; g <= last; g += c.drop_every) want.push_back(g);
            EXPECT_EQ(drops, want) << "laser " << l.id;
            // Its step 100 is the 99th after the one it was made in.
            if (gone >= 0) {
                EXPECT_GE(gone, f + 99) << "removed before its outside allowance ran out";
            }
        }
    }
    EXPECT_GT(outside, 0) << "no laser dropped a remnant outside the view";

    // Every remnant sends one bullet 80 steps after it was dropped, at 0.025
    // through its flash, then 0.05 to its step 100, then faster to its final
    // speed; it is cancelled at its step 210 to 269. One dropped outside
    // the view sends a bullet that is gone at once.
    long bullets = 0, matched = 0;
    for (const Made& r : t.MadeOf("de_laser_nokori")) {
        if (r.frame + 80 > base + kSteps) continue;
        EXPECT_EQ(t.DestroyedAt(r.id), r.frame + 80);
        std::vector<Made> sent;
        for (const Made& b : MadeIn(t, "tama_km_dai", r.frame + 80))
            if (std::hypot(b.x - r.x, b.y - r.y) < 1e-3) sent.push_back(b);
        matched += long(sent.size());
        if (!InView(r.x, r.y)) continue;
        ASSERT_EQ(sent.size(), 1u) << "remnant " << r.id;
        const Made& b = sent[0];
        ++bullets;
        EXPECT_LE(std::fabs(TurnOf(c.remnant_heading, t.EachNumber(b.frame, "tama_km_dai.direction", b.id))), 3);
        EXPECT_NEAR(t.EachNumber(b.frame, "tama_km_dai.speed", b.id), 0.025, 1e-6);
        const double flash = t.EachNumber(b.frame + kFlash - 1, "tama_km_dai.speed", b.id);
        if (!std::isnan(flash)) {
            EXPECT_NEAR(flash, 0.025, 1e-6);
        }
        const double flown = t.EachNumber(b.frame + kFlash, "tama_km_dai.speed", b.id);
        if (!std::isnan(flown)) {
            EXPECT_NEAR(flown, 0.05, 1e-6);
        }
        const double late = t.EachNumber(b.frame + kFlash + 100, "tama_km_dai.speed", b.id);
        if (!std::isnan(late)) {
            EXPECT_NEAR(late, 0.05 + (c.final_speed - 0.05) / 100, 1e-5);
        }
        const double top = t.EachNumber(b.frame + kFlash + 205, "tama_km_dai.speed", b.id);
        if (!std::isnan(top)) {
            EXPECT_NEAR(top, c.final_speed, 1e-5);
        }
        const long gone = t.DestroyedAt(b.id);
        double x, y;
        if (gone > 0 && StoodAt(t, gone - 1, b.id, &x, &y) && x > 16 && x < kViewW - 16 &&
            y > 16 && y < kViewH - 16) {
            EXPECT_GE(gone - b.frame - kFlash, 210) << b.id;
            EXPECT_LE(gone - b.frame - kFlash, 269) << b.id;
        }
    }
    EXPECT_GT(bullets, 50);
    EXPECT_EQ(long(t.MadeOf("tama_km_dai").size()), matched) << "a bullet from nowhere but a remnant";
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6Sp1a, testing::ValuesIn(kCases));

// A player exactly level with the boss gets downward remnant bullets, one
// below it too; one above it upward ones.
TEST(BossSt6Sp1aRemnant, UpOnlyForAPlayerAboveTheBoss)
{
    struct Case {
        const char* stand;
        double heading;
    };
    for (const Case& c : {Case{"240:boss", 270}, Case{"240:300", 270}, Case{"240:99", 90}}) {
        const HarnessTrace t = PlayMade("de_laser_nokori", 100, 300, 82,
                                        {"make=" + std::to_string(kAt) + ":boss_st6_wait:240:100", Rank(1),
                                         std::string("stand=") + c.stand, "-watch-each", "tama_km_dai.direction"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made r = t.MadeOf("de_laser_nokori").at(0);
        const std::vector<Made> sent = t.MadeOf("tama_km_dai");
        ASSERT_EQ(sent.size(), 1u) << c.stand;
        EXPECT_EQ(sent[0].frame, r.frame + 80);
        EXPECT_LE(std::fabs(TurnOf(c.heading, t.EachNumber(sent[0].frame, "tama_km_dai.direction", sent[0].id))), 3)
            << c.stand;
        EXPECT_EQ(SoundsIn(t, sent[0].frame, "se_shot_m"), 1);
    }
}

// The card's end stops every laser's drops and every remnant still waiting.
TEST(BossSt6Sp1aEnd, NoRemnantOutlivesTheCard)
{
    const HarnessTrace t = PlayMade("boss_st6_sp1a", 240, 100, 360, {"gauge=1", Rank(1), "end=boss_st6_sp1a:250"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st6_sp1a").at(0).frame;
    const long ended = base + 251;
    ASSERT_EQ(t.MadeOf("boss_st6_wait").size(), 1u);
    EXPECT_EQ(t.MadeOf("boss_st6_wait")[0].frame, ended);
    ASSERT_FALSE(t.MadeOf("de_laser_nokori").empty());
    for (const Made& r : t.MadeOf("de_laser_nokori")) EXPECT_LE(r.frame, ended) << "dropped after the end";
    EXPECT_EQ(t.Count(ended + 2, "de_laser_nokori"), 0);
    EXPECT_TRUE(t.MadeOf("tama_km_dai").empty()) << "a remnant fired after the card ended";
}

}  // namespace

namespace {

// Both first cards: 1350 points of life and 60 seconds; no damage for their
// first 240 steps, full damage 100 steps later.
TEST(BossSt6Sp1Cards, TheirLifeTimeAndDamageWindow)
{
    for (const char* card : {"boss_st6_sp1a", "boss_st6_sp1b"}) {
        const HarnessTrace t = PlayMade(card, 240, 100, 360,
                                        {"gauge=1", Rank(1), "hurt=" + std::string(card) + ":1", "-watch-each",
                                         "boss_base.hp", "-watch-each", "boss_base.max_time", "-watch-each",
                                         "boss_base.next_instance", "-watch-each", "boss_base.next_boss"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made m = t.MadeOf(card).at(0);
        EXPECT_EQ(t.EachNumber(m.frame, "boss_base.max_time", m.id), 60) << card;
        EXPECT_EQ(t.EachNumber(m.frame, "boss_base.next_instance", m.id), 646) << card;  // boss_st6_wait
        EXPECT_EQ(t.EachNumber(m.frame, "boss_base.next_boss", m.id), 658) << card;      // boss_st6_n2
        for (long k = 0; k <= 240; ++k) ASSERT_EQ(t.EachNumber(m.frame + k, "boss_base.hp", m.id), 1350) << card << k;
        EXPECT_LT(t.EachNumber(m.frame + 250, "boss_base.hp", m.id), 1350) << card;
        const double full = t.EachNumber(m.frame + 349, "boss_base.hp", m.id) -
                            t.EachNumber(m.frame + 350, "boss_base.hp", m.id);
        EXPECT_NEAR(full, 1, 1e-9) << card;
        const double early = t.EachNumber(m.frame + 289, "boss_base.hp", m.id) -
                             t.EachNumber(m.frame + 290, "boss_base.hp", m.id);
        EXPECT_GT(early, 0.3) << card;
        EXPECT_LT(early, 0.7) << card;
    }
}

}  // namespace

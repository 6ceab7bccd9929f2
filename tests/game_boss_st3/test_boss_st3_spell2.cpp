// The stage-3 boss's second spell card in both variants: the cycle of charge,
// volley and move, the ten bombs braking to rest on one circle or two, and
// their bursts into two rings of tusks by rank.
#include <set>

#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// A bomb's appearance flash, before its braking starts.
constexpr int kBombFlash = 20, kTuskFlash = 10;

// One row of expected numbers per variant, so a single test body can check both. Launch speed,
// brake and turn come in pairs because the second variant throws two kinds of bomb. In the first
// variant both names are the same object and the pairs hold equal values.
struct Variant {
    const char* phase;
    const char* first;   // the bombs on the drawn direction
    const char* second;  // the bombs midway between
    double first_speed, second_speed;
    const char* tusk;
    // The brakes are the speed a tusk loses after launch, and the turns are degrees a step,
    // negative for clockwise.
    double brake_first, brake_second, turn_first, turn_second;
    std::vector<double> rings;  // tusks a ring by rank band
    // A tusk settles at (base + rank / 16) times outer or inner, depending on its ring.
    double settle_base, settle_second_base, outer, inner;
    const char* special_id;
};
const Variant kA = {"boss_st3_sp2a", "tama_big_boss3_bomb", "tama_big_boss3_bomb", 4, 4, "tama_tusk_s_mid",
                    4.6, 4.6, 0, 0, {14, 16, 22, 24, 26, 28, 32, 40}, 1, 1, 1, 0.66, "10"};
const Variant kB = {"boss_st3_sp2b", "tama_big_boss3_bomb2", "tama_big_boss3_bomb3", 3.75, 2.8, "tama_tusk_s_ki",
                    4.5, 4.6, 1, -1, {14, 16, 26, 26, 28, 28, 30, 36}, 0.9, 1, 0.75, 0.5, "11"};

// The pair is the rank and whether the second variant is played.
class BossSt3Spell2 : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(BossSt3Spell2, TheBombsAndTheirBurstsByRank)
{
    const auto [rank, second_variant] = GetParam();
    const Variant& v = second_variant ? kB : kA;
    const std::string bombs = second_variant ? "tama_big_boss3_bomb2" : "tama_big_boss3_bomb";
    std::vector<std::string> tokens = {"make=0:" + std::string(v.phase) + ":240:160", "rank=" + std::to_string(rank),
                                       "shake=1", "-watch", std::string(v.phase) + ".special_id"};
    // The trace holds only the fields asked for here, so every EachNumber read below needs its
    // object and field in these lists.
    for (const char* field : {"direction", "speed", "mf_orig_speed", "shine_flag", "bullet_add_speed"})
        for (const std::string& object : {std::string(v.first), std::string(v.second), std::string(v.tusk)}) {
            tokens.push_back("-watch-each");
            tokens.push_back(object + "." + field);
        }
    // The run takes in the burst at base + 270 and the turning check 15 steps later, and ends
    // before the next charge at base + 459. That is why the lists of frames below have a single
    // entry.
    const HarnessTrace t = PlaySt3(350, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf(v.phase);
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame, volley = base + 180, burst = volley + 90;
    EXPECT_EQ(t.Watched(base, std::string(v.phase) + ".special_id"), v.special_id);
    EXPECT_EQ(MadeIn(t, "bossback_diraz", base).size(), 1u);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 120}));
    EXPECT_EQ(SoundsIn(t, volley, "se_shot_m"), 1);

    // Ten bombs 36 degrees apart from where the boss stands, five of each
    // ring, braking to rest 60 steps after their flash.
    std::vector<Made> all = MadeIn(t, v.first, volley);
    // In the first variant the lookup above already returns all ten bombs, so adding the second
    // name would count them twice. The order matters afterwards: indexes 0 to 4 are the faster
    // ring, 5 to 9 the slower.
    if (second_variant) {
        const std::vector<Made> more = MadeIn(t, v.second, volley);
        ASSERT_EQ(all.size(), 5u);
        ASSERT_EQ(more.size(), 5u);
        all.insert(all.end(), more.begin(), more.end());
    }
    ASSERT_EQ(all.size(), 10u);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, volley, phase[0].id, &bx, &by));
    std::set<long> places;
    // Headings are measured from the first bomb, which belongs to the faster ring, so that ring
    // falls on even places.
    const double d0 = t.EachNumber(volley, std::string(v.first) + ".direction", all[0].id);
    std::map<int, double> rest;  // bomb id -> its distance at rest
    for (size_t k = 0; k < all.size(); ++k) {
        const Made& b = all[k];
        const std::string kind = second_variant && k >= 5 ? v.second : v.first;
        const double speed = second_variant && k >= 5 ? v.second_speed : v.first_speed;
        EXPECT_NEAR(b.x, bx, 0.01);
        EXPECT_NEAR(b.y, by, 0.01);
        const double d = t.EachNumber(volley, kind + ".direction", b.id);
        // The nearest multiple of 36 degrees: 108 gives place 3. A heading a hair short of a full
        // turn rounds to 10, which the remainder folds back to 0.
        const long place = std::lround(Wrap360(d - d0) / 36) % 10;
        EXPECT_NEAR(TurnOf(place * 36.0, Wrap360(d - d0)), 0, 1e-3);
        places.insert(place);
        if (second_variant) EXPECT_EQ(place % 2, k >= 5 ? 1 : 0) << "the slower ring between the faster";
        EXPECT_NEAR(t.EachNumber(volley, kind + ".mf_orig_speed", b.id), speed, 1e-6);
        EXPECT_GT(t.EachNumber(volley + kBombFlash + 58, kind + ".speed", b.id), 0);
        EXPECT_NEAR(t.EachNumber(volley + kBombFlash + 59, kind + ".speed", b.id), 0, 1e-5);
        double x, y;
        // The last step on which the bomb still stands, since it is destroyed on the burst step
        // itself.
        ASSERT_TRUE(StoodAt(t, burst - 1, b.id, &x, &y));
        rest[b.id] = std::hypot(x - bx, y - by);
        EXPECT_EQ(t.DestroyedAt(b.id), burst) << "it bursts 90 steps after it was thrown";
    }
    EXPECT_EQ(places.size(), 10u);
    // Both rings brake for the same 60 steps, so the distances covered are in the ratio of the
    // launch speeds, about 1.34.
    if (second_variant)
        EXPECT_NEAR(rest[all[0].id] / rest[all[5].id], 3.75 / 2.8, 1e-3) << "two circles";
    // Neighbours are compared within their own ring; at k = 5 in the second variant the pair
    // straddles the two rings and is skipped.
    for (size_t k = 1; k < all.size(); ++k)
        if (!second_variant || (k < 5) == (k - 1 < 5)) EXPECT_NEAR(rest[all[k].id], rest[all[k - 1].id], 0.01);

    // The bursts: a bang and a shake of 16, then two rings of tusks from each
    // bomb, 8 px out: the outer one fragment on the ring's direction, the
    // inner midway, braking to their settling speeds, turning as their kind.
    EXPECT_EQ(FramesSounding(t, "se_break_burn"), (std::vector<long>{burst}));
    ASSERT_EQ(t.notes.count(burst), 1u);
    // The space after 16 keeps a shake of, say, 160 from matching.
    EXPECT_EQ(t.notes.at(burst).front().rfind("shake 16 ", 0), 0u) << t.notes.at(burst).front();
    // Seven bounds split the ranks into eight bands: rank 1 takes the first value and rank 16 the
    // last.
    const int n = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, v.rings));
    const std::vector<Made> tusks = MadeIn(t, v.tusk, burst);
    EXPECT_EQ(FramesMaking(t, v.tusk), (std::vector<long>{burst}));
    std::vector<double> directions;  // each whole burst's ring direction
    int whole = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        const Made& b = all[k];
        const bool later_ring = second_variant && k >= 5;
        double x, y;
        ASSERT_TRUE(StoodAt(t, burst - 1, b.id, &x, &y));
        std::vector<Made> mine;
        // A tusk is matched to its bomb by place alone: it starts 8 px from where that bomb last
        // stood.
        for (const Made& m : tusks)
            if (std::fabs(std::hypot(m.x - x, m.y - y) - 8) < 0.01) mine.push_back(m);
        if (x < 16 || x > 464 || y < 16 || y > 496) continue;  // some fragments start off the field and are gone
        ++whole;
        ASSERT_EQ(int(mine.size()), 2 * n) << "bomb " << k;
        const double brake = later_ring ? v.brake_second : v.brake_first;
        // For the first variant at rank 8 this is 1 + 0.5 = 1.5, so the outer tusks launch at 4.6
        // + 1.5 = 6.1 and the inner at 4.6 + 0.99 = 5.59.
        const double settle = (later_ring ? v.settle_second_base : v.settle_base) + rank / 16.0;
        const double turn = later_ring ? v.turn_second : v.turn_first;
        const std::string kind = later_ring ? v.second : v.first;
        std::vector<double> outer, inner;
        for (const Made& m : mine) {
            const double launch = t.EachNumber(burst, std::string(v.tusk) + ".mf_orig_speed", m.id);
            const double heading = t.EachNumber(burst, std::string(v.tusk) + ".direction", m.id);
            EXPECT_NEAR(HeadingOf(x, y, m.x, m.y), Wrap360(heading), 0.05);
            EXPECT_EQ(t.EachNumber(burst, std::string(v.tusk) + ".shine_flag", m.id), 1);
            EXPECT_NEAR(t.EachNumber(burst, std::string(v.tusk) + ".bullet_add_speed", m.id), -brake, 1e-9);
            // Launch speed alone tells the rings apart. Their speeds differ by far more than the
            // tolerance, and a tusk that fits neither fails the test.
            if (std::fabs(launch - (brake + settle * v.outer)) < 1e-5) outer.push_back(heading);
            else if (std::fabs(launch - (brake + settle * v.inner)) < 1e-5) inner.push_back(heading);
            else ADD_FAILURE() << "launched at " << launch;
            // Five steps past the flash. A tusk already gone by then is left out of the turning
            // check.
            const long c = burst + kTuskFlash + 5;
            if (t.DestroyedAt(m.id) < 0 || t.DestroyedAt(m.id) > c)
                EXPECT_NEAR(TurnOf(t.EachNumber(c - 1, std::string(v.tusk) + ".direction", m.id),
                                   t.EachNumber(c, std::string(v.tusk) + ".direction", m.id)),
                            turn, 1e-3);
        }
        ASSERT_EQ(int(outer.size()), n);
        ASSERT_EQ(int(inner.size()), n);
        // The ring's direction: the bomb's own throw in the second variant.
        double d = outer[0];
        // The first variant's direction is not known beforehand, so an outer tusk serves as
        // reference; the second's is read from the bomb one step before it goes.
        if (second_variant) {
            d = t.EachNumber(burst - 1, kind + ".direction", b.id);
            int on = 0;
            for (double o : outer) on += std::fabs(TurnOf(d, o)) < 1e-3;
            EXPECT_EQ(on, 1) << "one outer tusk exactly on the throw";
        }
        directions.push_back(d);
        for (double o : outer) {
            // The offset in units of the gap between tusks. With 16 tusks the gap is 22.5 degrees,
            // so 45 gives 2, while an inner tusk at 56.25 gives 2.5.
            const double a = Wrap360(o - d) * n / 360;
            EXPECT_NEAR(a, std::round(a), 1e-3);
        }
        for (double i : inner) {
            const double a = Wrap360(i - d) * n / 360;
            EXPECT_NEAR(a - std::floor(a), 0.5, 1e-3) << "midway";
        }
    }
    // Bombs near the edge were skipped, so this makes sure that at least one burst was really
    // checked.
    EXPECT_GT(whole, 0);
    // Each bomb of the first variant draws its own: no two rings alike.
    if (!second_variant)
        for (size_t i = 0; i < directions.size(); ++i)
            for (size_t j = i + 1; j < directions.size(); ++j) {
                // A ring looks the same after a turn of 360 / n, so directions are compared within
                // one gap, from both ends. The second variant is exempt: its throws lie 36 degrees
                // apart, which at 30 tusks is exactly three gaps, giving identical rings.
                const double gap = std::fmod(Wrap360(directions[i] - directions[j]), 360.0 / n);
                EXPECT_GT(std::min(gap, 360.0 / n - gap), 1e-3) << i << " " << j;
            }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt3Spell2,
                         testing::Combine(testing::ValuesIn(kSt3Ranks), testing::Bool()));

// Volleys at 180, 519, 858 after charges 60 steps before, the moves at 360
// and 699; the start glide to (240, 140) or (240, 130).
TEST(BossSt3Spell2Cycle, EveryThreeHundredAndThirtyNineSteps)
{
    for (const Variant* v : {&kA, &kB}) {
        // Starting at y = 200, away from either resting height, makes the glide visible. The run
        // reaches the third volley but stops before its burst at base + 948, hence only two bangs
        // below.
        const HarnessTrace t = PlaySt3(860, {"make=0:" + std::string(v->phase) + ":240:200", "rank=1"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made phase = t.MadeOf(v->phase).at(0);
        const long base = phase.frame;
        double x, y;
        ASSERT_TRUE(StoodAt(t, base + 100, phase.id, &x, &y));
        EXPECT_NEAR(x, 240, 1e-3);
        EXPECT_NEAR(y, v == &kA ? 140 : 130, 1e-3);
        EXPECT_EQ(FramesMaking(t, v->first), (std::vector<long>{base + 180, base + 519, base + 858}));
        EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 120, base + 459, base + 798}));
        // The window opens after the start glide has ended, so that glide is not taken for the
        // move.
        EXPECT_EQ(FirstMove(t, phase.id, base + 200, base + 400), base + 360);
        EXPECT_EQ(FirstMove(t, phase.id, base + 540, base + 800), base + 699);
        EXPECT_EQ(FramesSounding(t, "se_break_burn"), (std::vector<long>{base + 270, base + 609}));
    }
}

// A bomb cancelled before its 90th step never bursts.
TEST(BossSt3Spell2Cycle, ACancelledBombNeverBursts)
{
    // Running to frame 300 passes base + 270, when the bombs would have burst, so the missing
    // tusks and bang mean something.
    const HarnessTrace t =
        PlaySt3(300, {"make=0:boss_st3_sp2a:240:160", "rank=1", "shake=1", "cancel=tama_big_boss3_bomb:50"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st3_sp2a").at(0).frame;
    const std::vector<Made> bombs = t.MadeOf("tama_big_boss3_bomb");
    // Without bombs the loop and the empty checks below would pass for nothing.
    ASSERT_EQ(bombs.size(), 10u);
    // Thrown at base + 180 and cancelled 50 steps later, 40 steps short of the burst.
    for (const Made& b : bombs) EXPECT_EQ(t.DestroyedAt(b.id), base + 230);
    EXPECT_TRUE(t.MadeOf("tama_tusk_s_mid").empty());
    EXPECT_TRUE(FramesSounding(t, "se_break_burn").empty());
    EXPECT_TRUE(t.notes.empty());
}

}  // namespace

// The stage-6 boss's third spell cards. 3a: a glide to (240, 200); a ring
// of 3, 5 or 7 searching chains 59 steps after each charge, the next charge
// 10 steps after a poll that finds two or fewer left; groups of three rings
// of three servants from 300; a red ring 479 steps after a charge unless
// another charge puts it off. 3b: one homing chain at a time, the next only
// once it is gone; rings of sixteen servants from 360 every 120, restarted
// with each chain; pairs of red rings from 600, the second between the
// first's bullets.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

namespace {

// Instances of `object` made in `frame` within `r` of (x, y).
std::vector<Made> Near(const HarnessTrace& t, const std::string& object, long frame, double x, double y, double r)
{
    std::vector<Made> out;
    for (const Made& m : MadeIn(t, object, frame))
        if (std::hypot(m.x - x, m.y - y) < r) out.push_back(m);
    return out;
}

// The charges made where the boss stood.
std::vector<long> BossCharges(const HarnessTrace& t, int boss)
{
    std::vector<long> out;
    for (const Made& m : t.MadeOf("ef_pow_charge")) {
        double bx, by;
        if (StoodAt(t, m.frame - 1, boss, &bx, &by) && std::hypot(m.x - bx, m.y - by) < 1e-2) out.push_back(m.frame);
    }
    return out;
}

// The turns from `aim` of a ring's members round (x, y), sorted.
std::vector<double> Turns(const std::vector<Made>& ring, double x, double y, double aim)
{
    std::vector<double> out;
    // A member on the aim may read a hair below it: it sorts first.
    for (const Made& m : ring) out.push_back(Wrap360(TurnOf(aim, HeadingOf(x, y, m.x, m.y)) + 0.01) - 0.01);
    std::sort(out.begin(), out.end());
    return out;
}

// A full ring's members are evenly spaced; the smallest turn off the aim.
void ExpectEvenRing(const std::vector<double>& turns, double first, const std::string& what)
{
    const double step = 360.0 / double(turns.size());
    for (size_t k = 0; k < turns.size(); ++k) EXPECT_NEAR(turns[k], first + step * double(k), 0.05) << what << k;
}

struct Sp3aCase {
    int rank;
    int heads;
    int red;  // bullets of a red ring
    bool hurt;
    long drop;  // the step at whose end every head is taken away; 0 never
};

// Taken away at 330 for two others, the three heads are still there at the
// polls of 308, 318 and 328, and the two that are left at 338's start a new
// cycle 10 steps later, which also puts off the red ring due at 599.
const Sp3aCase kSp3a[] = {{1, 3, 14, true, 330}, {6, 5, 16, false, 0}, {16, 7, 30, false, 0}};

class BossSt6Sp3a : public testing::TestWithParam<Sp3aCase> {};

TEST_P(BossSt6Sp3a, ChainCyclesServantsAndRedRings)
{
    const Sp3aCase& c = GetParam();
    constexpr long kSteps = 610;
    std::vector<std::string> tokens = {"gauge=1", Rank(c.rank), "stand=240:440", "-watch-each", "boss_base.hp",
                                       "-watch-each", "boss_base.max_time", "-watch-each", "boss_base.special_id",
                                       "-watch-each", "boss_base.next_instance", "-watch-each", "boss_base.next_boss",
                                       "-watch-each", "sv_st6_sp3a.speed"};
    if (c.hurt) tokens.push_back("hurt=boss_st6_sp3a:1");
    if (c.drop > 0) {
        const std::string at = std::to_string(kAt + c.drop);
        tokens.insert(tokens.end(), {"drop=" + at + ":chainhead_search", "make=" + at + ":chainhead_search:120:300",
                                     "make=" + at + ":chainhead_search:360:300"});
    }
    const HarnessTrace t = PlayMade("boss_st6_sp3a", 240, 120, kSteps, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp3a").at(0);
    const long base = boss.frame;
    const int player = t.MadeOf("player_eldy").at(0).id;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), 32);
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_time", boss.id), 40);
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_instance", boss.id), 646);  // boss_st6_wait
    EXPECT_EQ(t.EachNumber(base, "boss_base.next_boss", boss.id), 674);      // boss_st6_n4
    EXPECT_EQ(t.MadeOf("bossback_tb").size(), 1u);

    // The glide to (240, 200), still until the first hop at 360.
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 120, boss.id, &bx, &by));
    EXPECT_NEAR(bx, 240, 0.5);
    EXPECT_NEAR(by, 200, 0.5);
    EXPECT_EQ(FirstMove(t, boss.id, base + 121, base + kSteps), base + 360);

    // The chain cycle as the polls see the heads left.
    std::vector<long> want_charges, want_heads;
    for (long charge = base + 120; charge <= base + kSteps;) {
        want_charges.push_back(charge);
        const long heads = charge + 59;
        if (heads > base + kSteps) break;
        want_heads.push_back(heads);
        long poll = heads + 119;
        while (poll <= base + kSteps && t.Count(poll - 1, "chainhead_search") > 2) poll += 10;
        charge = poll + 10;
    }
    if (c.drop > 0) {
        ASSERT_EQ(want_charges.size(), 2u);
        EXPECT_EQ(want_charges[1], base + 348);
        EXPECT_EQ(t.Count(base + 337, "chainhead_search"), 2);
    }
    EXPECT_EQ(BossCharges(t, boss.id), want_charges);
    std::vector<long> heads_made;
    for (long f : FramesMaking(t, "chainhead_search"))
        if (f != base + c.drop) heads_made.push_back(f);
    EXPECT_EQ(heads_made, want_heads);
    // Exactly three left keeps it polling, two starts a new cycle.
    bool three = false;
    for (size_t n = 0; n + 1 < want_charges.size(); ++n) {
        EXPECT_LE(t.Count(want_charges[n + 1] - 11, "chainhead_search"), 2);
        for (long p = want_heads[n] + 119; p < want_charges[n + 1] - 10; p += 10)
            three |= t.Count(p - 1, "chainhead_search") == 3;
    }
    if (c.drop > 0) EXPECT_TRUE(three) << "no poll saw exactly three heads";
    double px, py;
    for (long f : want_heads) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        ASSERT_TRUE(StoodAt(t, f - 1, player, &px, &py));
        const std::vector<Made> ring = MadeIn(t, "chainhead_search", f);
        ASSERT_EQ(ring.size(), size_t(c.heads)) << f;
        for (const Made& h : ring) EXPECT_NEAR(std::hypot(h.x - bx, h.y - by), 10, 1e-2);
        // The player's direction midway between two heads.
        ExpectEvenRing(Turns(ring, bx, by, HeadingOf(bx, by, px, py)), 180.0 / c.heads, "head ");
    }

    // Red rings 479 steps after a charge, then every 120, until the next
    // charge puts them off.
    std::vector<long> want_red;
    for (size_t n = 0; n < want_charges.size(); ++n) {
        const long until = n + 1 < want_charges.size() ? want_charges[n + 1] : base + kSteps + 1;
        for (long r = want_charges[n] + 479; r < until && r <= base + kSteps; r += 120) want_red.push_back(r);
    }
    std::vector<long> red;
    for (long f : FramesMaking(t, "tama_pyun_red")) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        const std::vector<Made> ring = Near(t, "tama_pyun_red", f, bx, by, 41);
        if (ring.empty()) continue;
        red.push_back(f);
        EXPECT_EQ(ring.size(), size_t(c.red)) << f;
        for (const Made& b : ring) EXPECT_NEAR(std::hypot(b.x - bx, b.y - by), 40, 1e-2);
        const std::vector<double> turns = Turns(ring, bx, by, HeadingOf(bx, by, ring[0].x, ring[0].y));
        ExpectEvenRing(turns, 0, "red ");
    }
    EXPECT_EQ(red, want_red);

    // Servant rings at 300, 320, 340, then 520, 540, 560: three at speed 2,
    // 10 px out, one straight away from the player.
    std::vector<long> want_servants;
    for (long g = 300; g <= kSteps; g += 220)
        for (long k = 0; k < 3 && g + 20 * k <= kSteps; ++k) want_servants.push_back(base + g + 20 * k);
    EXPECT_EQ(FramesMaking(t, "sv_st6_sp3a"), want_servants);
    for (long f : want_servants) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        ASSERT_TRUE(StoodAt(t, f - 1, player, &px, &py));
        const std::vector<Made> ring = MadeIn(t, "sv_st6_sp3a", f);
        ASSERT_EQ(ring.size(), 3u);
        for (const Made& s : ring) {
            EXPECT_NEAR(std::hypot(s.x - bx, s.y - by), 10, 1e-2);
            EXPECT_NEAR(t.EachNumber(f, "sv_st6_sp3a.speed", s.id), 2, 1e-9);
        }
        ExpectEvenRing(Turns(ring, bx, by, HeadingOf(bx, by, px, py)), 60, "servant ");
    }

    // No damage through step 240, a hundredth of it at 241, full from 340.
    if (c.hurt) {
        const auto hp = [&](long k) { return t.EachNumber(base + k, "boss_base.hp", boss.id); };
        for (long k = 0; k <= 240; ++k) ASSERT_EQ(hp(k), 1100) << k;
        EXPECT_NEAR(hp(240) - hp(241), 0.01, 1e-6);
        EXPECT_LT(hp(338) - hp(339), 1 - 1e-6);
        for (long k = 340; k <= 360; ++k) ASSERT_NEAR(hp(k - 1) - hp(k), 1, 1e-6) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6Sp3a, testing::ValuesIn(kSp3a));

struct Sp3bCase {
    int rank;
    long drop;                   // the step at whose end the chain is taken away; 0 never
    std::vector<long> servants;  // steps of the first servant rings
    std::vector<long> red;       // steps of the red ring pairs
    int n;                       // bullets of each red ring
};

const Sp3bCase kSp3b[] = {
    {1, 0, {360, 480, 600}, {600, 700}, 10},
    // The chain taken away at 250: the poll at 300 finds none and charges,
    // and the servants' cycle starts again 240 steps on, before the ring
    // due at 360.
    {16, 250, {540, 660}, {600, 660, 720}, 26},
};

class BossSt6Sp3b : public testing::TestWithParam<Sp3bCase> {};

TEST_P(BossSt6Sp3b, OneHomingChainAtATimeServantRingsAndRedPairs)
{
    const Sp3bCase& c = GetParam();
    constexpr long kSteps = 730;
    std::vector<std::string> tokens = {"gauge=1", Rank(c.rank), "stand=240:440", "-watch-each", "boss_base.max_time",
                                       "-watch-each", "boss_base.special_id", "-watch-each", "boss_base.max_hp",
                                       "-watch-each", "sv_st6_sp3b.speed", "-watch-each", "tama_pyun_red.speed"};
    if (c.drop > 0) tokens.push_back("drop=" + std::to_string(kAt + c.drop) + ":chainhead_homing");
    const HarnessTrace t = PlayMade("boss_st6_sp3b", 240, 120, kSteps, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp3b").at(0);
    const long base = boss.frame;
    const int player = t.MadeOf("player_eldy").at(0).id;
    EXPECT_EQ(t.EachNumber(base, "boss_base.special_id", boss.id), 33);
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_time", boss.id), 60);
    EXPECT_EQ(t.EachNumber(base, "boss_base.max_hp", boss.id), 1150);

    // Polls every 60 from 120: a charge when no homing head is left, the
    // head 59 steps later, 10 px out towards the player.
    std::vector<long> want_charges, want_heads;
    for (long poll = base + 120; poll <= base + kSteps; poll += 60)
        if (t.Count(poll - 1, "chainhead_homing") == 0 &&
            (want_heads.empty() || want_heads.back() < poll)) {
            want_charges.push_back(poll);
            if (poll + 59 <= base + kSteps) want_heads.push_back(poll + 59);
        }
    EXPECT_EQ(BossCharges(t, boss.id), want_charges);
    EXPECT_EQ(FramesMaking(t, "chainhead_homing"), want_heads);
    for (long f = base; f <= base + kSteps; ++f) ASSERT_LE(t.Count(f, "chainhead_homing"), 1) << f;
    double bx, by, px, py;
    for (long f : want_heads) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        ASSERT_TRUE(StoodAt(t, f - 1, player, &px, &py));
        const Made h = MadeIn(t, "chainhead_homing", f).at(0);
        EXPECT_NEAR(std::hypot(h.x - bx, h.y - by), 10, 1e-2);
        EXPECT_NEAR(TurnOf(HeadingOf(bx, by, px, py), HeadingOf(bx, by, h.x, h.y)), 0, 0.05);
    }
    if (c.drop > 0) {
        ASSERT_EQ(want_heads.size(), 2u);
        EXPECT_EQ(want_heads[1], base + 359);
    }

    // Rings of sixteen servants 240 steps after each charge, then every
    // 120 until the next charge (a ring due in its step still comes).
    std::vector<long> want_servants;
    for (size_t n = 0; n < want_charges.size(); ++n) {
        const long until = n + 1 < want_charges.size() ? want_charges[n + 1] : base + kSteps;
        for (long f = want_charges[n] + 240; f <= until && f <= base + kSteps; f += 120) want_servants.push_back(f);
    }
    EXPECT_EQ(FramesMaking(t, "sv_st6_sp3b"), want_servants);
    ASSERT_GE(want_servants.size(), c.servants.size());
    for (size_t n = 0; n < c.servants.size(); ++n) EXPECT_EQ(want_servants[n], base + c.servants[n]) << n;
    // Each of them at 2.2, one straight at the player.
    for (long f : want_servants) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        ASSERT_TRUE(StoodAt(t, f - 1, player, &px, &py));
        const std::vector<Made> ring = MadeIn(t, "sv_st6_sp3b", f);
        ASSERT_EQ(ring.size(), 16u);
        for (const Made& s : ring) EXPECT_NEAR(t.EachNumber(f, "sv_st6_sp3b.speed", s.id), 2.2, 1e-6);
        ExpectEvenRing(Turns(ring, bx, by, HeadingOf(bx, by, px, py)), 0, "servant ");
    }

    // Red pairs from one angle: the slow ring on it, the fast one between.
    std::vector<long> want_red;
    for (long k : c.red) want_red.push_back(base + k);
    EXPECT_EQ(FramesMaking(t, "tama_pyun_red"), want_red);
    for (long f : want_red) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        const std::vector<Made> all = MadeIn(t, "tama_pyun_red", f);
        ASSERT_EQ(all.size(), size_t(2 * c.n)) << f;
        const std::vector<Made> slow(all.begin(), all.begin() + c.n), fast(all.begin() + c.n, all.end());
        const double a = HeadingOf(bx, by, slow[0].x, slow[0].y);
        ExpectEvenRing(Turns(slow, bx, by, a), 0, "slow ");
        ExpectEvenRing(Turns(fast, bx, by, a), 180.0 / c.n, "fast ");
        for (const Made& b : all) EXPECT_NEAR(std::hypot(b.x - bx, b.y - by), 40, 1e-2);
        const double vs = t.EachNumber(f, "tama_pyun_red.speed", slow[0].id);
        const double vf = t.EachNumber(f, "tama_pyun_red.speed", fast[0].id);
        EXPECT_GT(vf, 0);
        EXPECT_NEAR(vs / vf, 0.7, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6Sp3b, testing::ValuesIn(kSp3b));

}  // namespace

namespace {

// Seen as the player sees it: the homing chain's cyan head at the end of
// its chain near the player, among the red servants thrown from the boss.
TEST(BossSt6Sp3bFrame, TheHomingChainAmongTheServants)
{
    constexpr long kShot = kAt + 430;
    SavedFrame f;
    const HarnessTrace t =
        Test_PlayHarness(PLAY_BOSS_ST6, int(kShot), kSt6Seed,
                         {"make=" + std::to_string(kAt) + ":boss_st6_sp3b:240:120", "gauge=1", Rank(1),
                          "stand=240:440", "--shot", std::to_string(kShot)},
                         {}, [&](const std::string& folder) {
                             f = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen);
                         });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    const Made head = t.MadeOf("chainhead_homing").at(0);
    double hx, hy;
    ASSERT_TRUE(StoodAt(t, kShot, head.id, &hx, &hy));
    const auto cyan = [](uint32_t c, double, double) {
        return SavedFrame::Blue(c) > SavedFrame::Red(c) + 60 && SavedFrame::Green(c) > SavedFrame::Red(c) + 50;
    };
    EXPECT_GT(f.Count(hx - 24, hy - 24, hx + 24, hy + 24, cyan), 100) << "no head at " << hx << "," << hy;
    EXPECT_LT(f.Count(0, 0, 479, 511, cyan), 2000) << "cyan all over the field";
    const auto red = [](uint32_t c, double, double) {
        return SavedFrame::Red(c) > 200 && SavedFrame::Green(c) < 120 && SavedFrame::Blue(c) < 120;
    };
    int servants = 0, shown = 0;
    for (const Made& s : t.MadeOf("sv_st6_sp3b")) {
        double sx, sy;
        if (!StoodAt(t, kShot, s.id, &sx, &sy) || sx < 16 || sx > 464 || sy < 16 || sy > 496) continue;
        ++servants;
        shown += f.Count(sx - 12, sy - 12, sx + 12, sy + 12, red) > 20;
    }
    ASSERT_GE(servants, 10);
    EXPECT_GE(shown, servants * 9 / 10) << shown << " of " << servants << " servants seen";
}

}  // namespace

namespace {

// Both cards end in the long interlude, and that in attack n4.
TEST(BossSt6Sp3End, OnToTheFourthAttack)
{
    for (const char* card : {"boss_st6_sp3a", "boss_st6_sp3b"}) {
        const HarnessTrace t = PlayMade(card, 240, 120, 160, {"gauge=1", Rank(1), std::string("end=") + card + ":30"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long base = t.MadeOf(card).at(0).frame;
        ASSERT_EQ(t.MadeOf("boss_st6_wait").size(), 1u) << card;
        EXPECT_EQ(t.MadeOf("boss_st6_wait")[0].frame, base + 31) << card;
        ASSERT_EQ(t.MadeOf("boss_st6_n4").size(), 1u) << card;
        // Made before that step's alarm pass, the interlude's 120 steps
        // count that step too.
        EXPECT_EQ(t.MadeOf("boss_st6_n4")[0].frame, base + 150) << card;
    }
}

}  // namespace

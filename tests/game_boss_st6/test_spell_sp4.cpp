// The stage-6 boss's fourth spell cards: a glide to (240, 180); a charge at
// 120 and then every cycle; two sweeps of bending lasers 59 and 78 steps
// after each charge on the same aimed angles, curving opposite ways; in b
// a fast straight ring between the player's sides; a launch of servants
// that fire their fan rings once, slow twice and shrink away; in a, aimed
// rings of big bullets from 500; and the servants' end with the card.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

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

constexpr long kSteps = 620;
// Positions are traced to a thousandth of a pixel.
constexpr double kTol = 0.01;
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
        if (std::fabs(std::hypot(m.x - x, m.y - y) - out) < 1e-2)
            turns.push_back(TurnOf(from, HeadingOf(x, y, m.x, m.y)));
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
                                     "-watch-each", bullet + ".bullet_delete_frame",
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
    EXPECT_NEAR(bx, kBossX, kTol);
    EXPECT_NEAR(by, kBossY, kTol);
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
    double along = 360;
    for (double v : sweep) along = std::min(along, std::fabs(v));
    EXPECT_NEAR(along, 0, kTol) << "one laser along the player's direction";
    for (size_t k = 1; k < lnum; ++k) EXPECT_NEAR(sweep[k] - sweep[k - 1], 360.0 / double(lnum), kTol);
    EXPECT_EQ(Turns(MadeIn(t, laser, lasers[1]), kBossX, kBossY, 32, aim).size(), lnum);
    for (size_t k = 0; k < lnum; ++k)
        EXPECT_NEAR(Turns(MadeIn(t, laser, lasers[1]), kBossX, kBossY, 32, aim)[k], sweep[k], kTol) << k;
    EXPECT_EQ(SoundsIn(t, lasers[0], "se_laser"), 1);
    EXPECT_EQ(SoundsIn(t, lasers[1], "se_laser"), 1);
    for (size_t n = 0; n < 2; ++n) {
        const double turn = n == 0 ? 1 : -1;
        for (const Made& l : MadeIn(t, laser, lasers[n])) {
            EXPECT_EQ(t.EachNumber(lasers[n], laser + ".length", l.id), c.length);
            EXPECT_EQ(t.EachNumber(lasers[n], laser + ".bullet_outside_count", l.id), 0);
            const double d0 = t.EachNumber(lasers[n] + 5, laser + ".direction", l.id);
            const double d1 = t.EachNumber(lasers[n] + 6, laser + ".direction", l.id);
            EXPECT_NEAR(TurnOf(d0, d1), turn, kTol) << "sweep " << n;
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
        EXPECT_NEAR(nearest, 180.0 / double(ring), kTol) << "the player between two";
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
            EXPECT_NEAR(turns[k], -spread / 2 + spread * k / double(count - 1), kTol) << k;
    } else {
        double nearest = 360;
        for (double v : turns) nearest = std::min(nearest, std::fabs(v));
        EXPECT_NEAR(nearest, 180.0 / double(count), kTol);
    }

    // Each fires once, slows to a half and a quarter, then cannot be hit
    // and shrinks away, gone at the tenth step, without items.
    const size_t rings =
        size_t(a ? Step8(c.rank, {3, 4, 5, 5, 6, 6, 6, 6}) : Step8(c.rank, {3, 3, 3, 3, 3, 3, 4, 4}));
    const long volley = launches[0] + c.volley_after;
    EXPECT_EQ(FramesMaking(t, bullet).at(0), volley);
    EXPECT_EQ(MadeIn(t, bullet, volley).size(), count * rings * 3);
    // b's lasers sound the same shot as they drop their bullets, and a
    // sound started again within a few steps is not started anew.
    if (a) {
        EXPECT_EQ(SoundsIn(t, volley, "se_shot_m"), 1);
    }
    const long slower = volley + 19, gone = volley + 38;
    for (const Made& sv : first) {
        EXPECT_NEAR(Moved(t, sv.id, volley - 2), speed, kTol);
        EXPECT_NEAR(Moved(t, sv.id, volley), speed / 2, kTol);
        EXPECT_NEAR(Moved(t, sv.id, slower), speed / 4, kTol);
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

    // Their bullets start at half speed in their flash and cancel
    // themselves at their step 480, give or take up to 20.
    std::vector<double> cancels;
    for (const Made& b : MadeIn(t, bullet, volley)) {
        cancels.push_back(t.EachNumber(volley, bullet + ".bullet_delete_frame", b.id));
        EXPECT_NEAR(Moved(t, b.id, volley + 1), (a ? 3 : 2.8) / 2, kTol);
    }
    std::sort(cancels.begin(), cancels.end());
    EXPECT_GE(cancels.front(), 460);
    EXPECT_LE(cancels.back(), 500);
    EXPECT_GT(cancels.back() - cancels.front(), 5) << "no spread";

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
        EXPECT_NEAR(nearest, 0, kTol);
        EXPECT_NEAR(Moved(t, ring[0].id, big[0] + 1), (4 + c.rank / 16.0) / 2, kTol);
        EXPECT_GE(SoundsIn(t, big[0], "se_shot_m"), 1);
    } else {
        EXPECT_TRUE(t.MadeOf("tama_big_ki").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, BossSt6Sp4, testing::ValuesIn(kCases));

}  // namespace

namespace {

// At the card's end every servant still there dies: with its items when
// the card is beaten, without them at a time-out.
TEST(BossSt6Sp4End, ServantsDieWithItemsOnlyWhenBeaten)
{
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten ? "beaten" : "timed out");
        const std::string at = std::to_string(kAt + 230);
        const HarnessTrace t = PlayMade("boss_st6_sp4a", 240, 100, 240,
                                        {"gauge=1", Rank(1), "stand=300:420",
                                         beaten ? "set=" + at + ":boss_st6_sp4a:hp=0"
                                                : "set=" + at + ":boss_st6_sp4a:time=0"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long base = t.MadeOf("boss_st6_sp4a").at(0).frame;
        const std::vector<Made> servants = t.MadeOf("sv_st6_sp4a");
        ASSERT_EQ(servants.size(), 4u);
        ASSERT_EQ(t.MadeOf("boss_st6_wait").size(), 1u);
        const long ended = t.MadeOf("boss_st6_wait")[0].frame;
        EXPECT_GE(ended, base + 231);
        EXPECT_LE(ended, base + 232);
        int dropped = 0;
        for (const Made& sv : servants) {
            const long gone = t.DestroyedAt(sv.id);
            EXPECT_GE(gone, ended - 1);
            EXPECT_LE(gone, ended + 1);
            double sx, sy;
            ASSERT_TRUE(StoodAt(t, gone - 1, sv.id, &sx, &sy));
            for (const Made& d : t.MadeOf("item_de")) dropped += std::hypot(d.x - sx, d.y - sy) < 8;
        }
        EXPECT_EQ(dropped, beaten ? 4 : 0);
    }
}

// A servant shot down before it goes drops its items and passes a tenth of
// its harm on to the boss, here made to take full harm at once.
TEST(BossSt6Sp4End, AServantShotDown)
{
    const HarnessTrace t = PlayMade("boss_st6_sp4b", 240, 100, 260,
                                    {"gauge=1", Rank(1), "stand=300:420", "hurt=sv_st6_sp4b:10",
                                     "set=" + std::to_string(kAt + 230) +
                                         ":boss_st6_sp4b:time_rate=1:time_rate_start=0",
                                     "-watch-each", "sv_st6_sp4b.hp", "-watch-each", "boss_base.hp"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp4b").at(0);
    const std::vector<Made> servants = t.MadeOf("sv_st6_sp4b");
    ASSERT_EQ(servants.size(), 6u);
    const Made& sv = servants[0];
    auto hp = [&](long age) { return t.EachNumber(sv.frame + age, "sv_st6_sp4b.hp", sv.id); };
    auto boss_hp = [&](long age) { return t.EachNumber(sv.frame + age, "boss_base.hp", boss.id); };
    EXPECT_EQ(hp(0), 40);
    EXPECT_NEAR(hp(0) - hp(1), 10 * 0.81, 1e-6) << "0.8 from the start, growing by 0.01 a step";
    EXPECT_NEAR(hp(1) - hp(2), 10 * 0.82, 1e-6);
    // The boss takes what they passed in its next step.
    EXPECT_EQ(boss_hp(1), 1200);
    EXPECT_NEAR(boss_hp(1) - boss_hp(2), 6 * 0.1 * (hp(0) - hp(1)), 1e-6);
    EXPECT_NEAR(boss_hp(2) - boss_hp(3), 6 * 0.1 * (hp(1) - hp(2)), 1e-6);
    const long gone = t.DestroyedAt(sv.id);
    ASSERT_GT(gone, 0);
    EXPECT_LT(gone, sv.frame + 15) << "shot down before its volley";
    EXPECT_EQ(t.MadeOf("item_de").size(), servants.size());
    EXPECT_TRUE(t.MadeOf("tama_m_ao").empty());
}

// A fight made at the fourth attack, or at the first chain spell before it,
// and beaten by hits walks (from the spell, through the long interlude into
// the fourth attack) through the short interlude into the difficulty's
// fourth card, and that card beaten into the interlude before the fifth;
// the frame of a's sweep shows its two opposite-curving rings of dark red
// lasers.
struct ChainStart {
    const char* phase;
    int def;
};

class BossSt6Sp4Chain : public testing::TestWithParam<ChainStart> {};

// The red pixels round the boss, between 40 and 150 px out, in each of
// twelve sectors counted from the right.
std::vector<int> RedAround(const SavedFrame& f, double x, double y)
{
    std::vector<int> sectors(12, 0);
    for (double v = y - 150; v <= y + 150; ++v)
        for (double u = x - 150; u <= x + 150; ++u) {
            const double r = std::hypot(u - x, v - y);
            if (r < 40 || r > 150 || u < 0 || u >= 480 || v < 0 || v >= 512) continue;
            const uint32_t c = f.At(u, v);
            const int red = SavedFrame::Red(c), green = SavedFrame::Green(c), blue = SavedFrame::Blue(c);
            if (red > 150 && green < red * 0.6 && blue < red * 0.6)
                ++sectors[size_t(Wrap360(HeadingOf(x, y, u, v)) / 30) % 12];
        }
    return sectors;
}

TEST_P(BossSt6Sp4Chain, FromTheFourthAttack)
{
    const int def = GetParam().def;
    const std::string start = GetParam().phase;
    const bool from_spell = start == "boss_st6_sp3a";
    const std::string card = def == 1 ? "boss_st6_sp4a" : "boss_st6_sp4b";
    // Beaten at 300, the spell hands over the step after; the long interlude
    // counts that step too.
    const long spell_end = 300, n4_at = from_spell ? kAt + spell_end + 1 + 119 : kAt;
    const long n4_end = 400, card_at = n4_at + n4_end + 1 + 29, shot = card_at + 205;
    std::vector<std::string> tokens = {"make=" + std::to_string(kAt) + ":" + start + ":240:100", "gauge=1", Rank(1),
                                       "def=" + std::to_string(def), "stand=300:420",
                                       "end=boss_st6_sp3a:" + std::to_string(spell_end),
                                       "end=boss_st6_n4:" + std::to_string(n4_end), "end=" + card + ":300",
                                       "-watch-each", "boss_base.next_boss"};
    SavedFrame sweep;
    if (def == 1) tokens.insert(tokens.end(), {"--shot", std::to_string(shot)});
    const HarnessTrace t = PlaySt6(int(card_at + 320), tokens, [&](const std::string& folder) {
        if (def == 1) sweep = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen);
    });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    if (from_spell) {
        const std::vector<Made> pause = t.MadeOf("boss_st6_wait");
        ASSERT_EQ(pause.size(), 2u) << "one after the spell, one after the card";
        EXPECT_EQ(pause[0].frame, kAt + spell_end + 1);
        EXPECT_EQ(t.EachNumber(pause[0].frame, "boss_base.next_boss", pause[0].id), 674);
    }
    const std::vector<Made> n4 = t.MadeOf("boss_st6_n4");
    ASSERT_EQ(n4.size(), 1u);
    EXPECT_EQ(n4[0].frame, n4_at);
    const std::vector<Made> wait_s = t.MadeOf("boss_st6_wait_s");
    ASSERT_EQ(wait_s.size(), 1u);
    EXPECT_EQ(wait_s[0].frame, n4_at + n4_end + 1);
    // Beaten in its damage settling, the interlude counts that step.
    const std::vector<Made> made = t.MadeOf(card);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].frame, card_at);
    EXPECT_TRUE(t.MadeOf(def == 1 ? "boss_st6_sp4b" : "boss_st6_sp4a").empty());
    EXPECT_EQ(FramesMaking(t, def == 1 ? "laser_henyo_blood" : "laser_henyo_st6_c").at(0), card_at + 179);
    const std::vector<Made> wait = t.MadeOf("boss_st6_wait");
    ASSERT_EQ(wait.size(), from_spell ? 2u : 1u);
    EXPECT_EQ(wait.back().frame, card_at + 301);
    EXPECT_EQ(t.EachNumber(wait.back().frame, "boss_base.next_boss", wait.back().id), def == 1 ? 680 : 681);
    if (def == 1) {
        // Two rings of six, 26 and 7 steps out: red arms all round the boss.
        ASSERT_FALSE(sweep.Empty());
        const std::vector<int> sectors = RedAround(sweep, 240, 180);
        int lit = 0, total = 0;
        for (int n : sectors) {
            lit += n > 40;
            total += n;
        }
        EXPECT_GE(lit, 6) << "red in " << lit << " of 12 sectors round the boss";
        EXPECT_GT(total, 1000);
        // Far from the boss and the player the field shows no red.
        const int far = sweep.Count(0, 360, 160, 500, [](uint32_t c, double, double) {
            const int red = SavedFrame::Red(c), green = SavedFrame::Green(c), blue = SavedFrame::Blue(c);
            return red > 150 && green < red * 0.6 && blue < red * 0.6;
        });
        EXPECT_LT(far, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, BossSt6Sp4Chain,
                         testing::Values(ChainStart{"boss_st6_n4", 1}, ChainStart{"boss_st6_n4", 2},
                                         ChainStart{"boss_st6_sp3a", 1}),
                         [](const testing::TestParamInfo<ChainStart>& i) {
                             return std::string(i.param.phase) + "_def" + std::to_string(i.param.def);
                         });

}  // namespace

namespace {

// Neither the cards nor their servants are solid or outlive the room.
TEST(BossSt6Sp4Objects, NeitherSolidNorPersistent)
{
    const std::vector<std::string> objects = {"boss_st6_sp4a", "sv_st6_sp4a", "boss_st6_sp4b", "sv_st6_sp4b"};
    std::vector<std::string> tokens = {Rank(1)};
    for (const std::string& o : objects)
        tokens.insert(tokens.end(), {"make=" + std::to_string(kAt) + ":" + o + ":240:100", "-watch-each",
                                     o + ".solid", "-watch-each", o + ".persistent"});
    const HarnessTrace t = PlaySt6(int(kAt + 1), tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    for (const std::string& o : objects) {
        ASSERT_FALSE(t.MadeOf(o).empty()) << o;
        const int id = t.MadeOf(o).back().id;
        EXPECT_EQ(t.EachNumber(kAt, o + ".solid", id), 0) << o;
        EXPECT_EQ(t.EachNumber(kAt, o + ".persistent", id), 0) << o;
    }
}

}  // namespace

namespace {

// The second sweep fires on the count and the angle the first one kept,
// whatever they have become in between; it reads neither the rank nor the
// player anew.
TEST(BossSt6Sp4Sweep, TheSecondReusesTheFirstsAngles)
{
    const HarnessTrace t = PlayMade("boss_st6_sp4b", 240, 100, 200,
                                    {"gauge=1", Rank(16), "stand=300:420",
                                     "set=" + std::to_string(kAt + 190) + ":boss_st6_sp4b:lnum=3:shot_dir=45"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st6_sp4b").at(0).frame;
    EXPECT_EQ(MadeIn(t, "laser_henyo_st6_c", base + 179).size(), 10u);
    const std::vector<double> second = Turns(MadeIn(t, "laser_henyo_st6_c", base + 198), kBossX, kBossY, 32, 45);
    ASSERT_EQ(second.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(second[k], -120 + 120.0 * k, kTol) << k;
}

}  // namespace

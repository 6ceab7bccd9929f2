// The extra stage's boss's last card 54: its values, the swirl opening at
// (240, 120) to 440 by 220 while its spin slows, the seeds from the ellipse
// about it, the aimed stars from the boss; its stages entered by life or by
// time, bounds included, each clearing the screen and restarting the
// streams straight up; the drop streams and the tusk ellipse they add and
// the mirrored seeds of the last; a heavy hit passing all three in one
// step; a defeat taking the swirl with it and giving 48 items and the
// break, a time-out giving none and leaving the swirl turning, both ending
// in the closing talk.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

constexpr double kPlayerX = 240, kPlayerY = 440;
constexpr double kSeedTurn = 77.7894736842105, kDropTurn = 156.285714285714;
constexpr double kBreakIndex = 516;

std::string Set(long step, const std::string& assignment)
{
    return "set=" + std::to_string(kAt + step) + ":boss_st7_sp10a:" + assignment;
}

std::vector<std::string> Watches()
{
    return std::vector<std::string>{"-watch", "cutin.image_index"} +
           WatchEach("boss_base", {"special_id", "hp", "max_hp", "max_time", "timer_flag", "next_boss", "next_instance",
                                   "item_num", "shot_hit_flag", "buster_inv_flag", "flag"}) +
           WatchEach("boss_beat_ars", {"xsize", "ysize", "angle", "angle_add"}) +
           WatchEach("tama_seed_mura", {"direction", "mf_orig_speed"}) +
           WatchEach("tama_star_s_mura", {"direction", "mf_orig_speed"}) +
           WatchEach("tama_drop_mura", {"direction", "mf_orig_speed"}) +
           WatchEach("tama_tusk_mura", {"direction", "mf_orig_speed"}) + WatchEach("ef_pow_charge", {"image_blend", "scale"});
}

// Each expected heading met by one of the actual ones, none left over.
void ExpectHeadings(std::vector<double> actual, const std::vector<double>& expected, long f)
{
    ASSERT_EQ(actual.size(), expected.size()) << f - kAt;
    for (double e : expected) {
        auto it = std::find_if(actual.begin(), actual.end(), [e](double a) { return Apart(a, e) < 1e-3; });
        ASSERT_NE(it, actual.end()) << f - kAt << ": " << e;
        actual.erase(it);
    }
}

double EllipseX(double a) { return 240 + 160 * std::cos(a * M_PI / 180); }
double EllipseY(double a) { return 120 - 80 * std::sin(a * M_PI / 180); }

// A volley of seeds in frame f: n spread evenly from the heading 90 + turn,
// with the mirror image 90 - turn when asked, each from its ellipse point.
void ExpectSeeds(const HarnessTrace& t, long f, int n, double turn, bool mirrored, double speed)
{
    std::vector<double> expected;
    for (int i = 0; i < n; ++i) {
        expected.push_back(90 + turn + 360.0 * i / n);
        if (mirrored) expected.push_back(90 - turn + 360.0 * i / n);
    }
    const std::vector<Made> seeds = MadeIn(t, "tama_seed_mura", f);
    std::vector<double> headings;
    for (const Made& m : seeds) {
        const double a = t.EachNumber(f, "tama_seed_mura.direction", m.id);
        headings.push_back(a);
        EXPECT_NEAR(m.x, EllipseX(a), 1e-3);
        EXPECT_NEAR(m.y, EllipseY(a), 1e-3);
        EXPECT_NEAR(t.EachNumber(f, "tama_seed_mura.mf_orig_speed", m.id), speed, 1e-5);
    }
    ExpectHeadings(headings, expected, f);
}

// Drops in frame f: from 32 pixels out of (140, 120) at 90 + turn and of
// (340, 120) at 90 - turn, each with its opposite when paired.
void ExpectDrops(const HarnessTrace& t, long f, bool paired, double turn, double speed)
{
    const std::vector<Made> drops = MadeIn(t, "tama_drop_mura", f);
    std::vector<double> left, right;
    for (const Made& m : drops) {
        const double a = t.EachNumber(f, "tama_drop_mura.direction", m.id);
        const double ox = m.x < 240 ? 140 : 340;
        (m.x < 240 ? left : right).push_back(a);
        EXPECT_NEAR(m.x, ox + 32 * std::cos(a * M_PI / 180), 1e-3);
        EXPECT_NEAR(m.y, 120 - 32 * std::sin(a * M_PI / 180), 1e-3);
        EXPECT_NEAR(t.EachNumber(f, "tama_drop_mura.mf_orig_speed", m.id), speed, 1e-5);
    }
    std::vector<double> want_left{90 + turn}, want_right{90 - turn};
    if (paired) {
        want_left.push_back(270 + turn);
        want_right.push_back(270 - turn);
    }
    ExpectHeadings(left, want_left, f);
    ExpectHeadings(right, want_right, f);
}

// The tusk ellipse in frame f: n tusks 32 pixels beyond the ellipse points
// at headings 360 / n apart from 0, flying out along them.
void ExpectTusks(const HarnessTrace& t, long f, int n)
{
    const std::vector<Made> tusks = MadeIn(t, "tama_tusk_mura", f);
    std::vector<double> headings, expected;
    for (int i = 0; i < n; ++i) expected.push_back(360.0 * i / n);
    for (const Made& m : tusks) {
        const double d = t.EachNumber(f, "tama_tusk_mura.direction", m.id);
        headings.push_back(d);
        EXPECT_NEAR(m.x, EllipseX(d) + 32 * std::cos(d * M_PI / 180), 1e-3);
        EXPECT_NEAR(m.y, EllipseY(d) - 32 * std::sin(d * M_PI / 180), 1e-3);
        EXPECT_NEAR(t.EachNumber(f, "tama_tusk_mura.mf_orig_speed", m.id), 0.5, 1e-6);
    }
    ExpectHeadings(headings, expected, f);
}

// Stages by life and by time at their bounds, rank 1; then the time-out.
TEST(St7Card54, StagesByLifeAndTimeThenATimeOutLeavesTheSwirlTurning)
{
    const long out = 371;  // time set out at 370
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp10a", 240, 160, out + 160,
        std::vector<std::string>{"gauge=1", Rank(1), "stand=240:440", Set(250, "hp=4000"), Set(280, "hp=2751"),
                                 Set(300, "time=60"), Set(340, "hp=1000"), Set(370, "time=0.01")} +
            Watches());
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st7_sp10a").at(0);
    const long at = boss.frame;
    const auto value = [&](long f, const char* field) { return t.EachNumber(f, std::string("boss_base.") + field, boss.id); };
    EXPECT_EQ(value(at, "special_id"), 54);
    EXPECT_EQ(value(at, "max_hp"), 5000);
    EXPECT_EQ(value(at, "max_time"), 132);
    EXPECT_EQ(value(at, "timer_flag"), 0);
    EXPECT_EQ(value(at, "next_instance"), kBreakIndex);
    EXPECT_EQ(value(at, "item_num"), 48);
    EXPECT_EQ(value(at, "shot_hit_flag"), 1);
    EXPECT_EQ(value(at, "buster_inv_flag"), 1);
    EXPECT_EQ(t.Watched(at, "cutin.image_index"), "6");
    ASSERT_EQ(MadeIn(t, "bossback_beat", at).size(), 1u);
    double x, y;
    ASSERT_TRUE(StoodAt(t, at + 90, boss.id, &x, &y));
    EXPECT_NEAR(x, 240, 0.01);
    EXPECT_NEAR(y, 180, 0.01);

    // The swirl: 8 pixels wider a step to 440 by 220 at step 54, its spin
    // down by 0.5 a step to 0.5 at step 39.
    const std::vector<Made> swirl = MadeIn(t, "boss_beat_ars", at);
    ASSERT_EQ(swirl.size(), 1u);
    EXPECT_NEAR(swirl[0].x, 240, 1e-9);
    EXPECT_NEAR(swirl[0].y, 120, 1e-9);
    const int sw = swirl[0].id;
    const auto ars = [&](long f, const char* field) { return t.EachNumber(f, std::string("boss_beat_ars.") + field, sw); };
    EXPECT_EQ(ars(at + 53, "xsize"), 432);
    EXPECT_EQ(ars(at + 54, "xsize"), 440);
    EXPECT_EQ(ars(at + 54, "ysize"), 220);
    EXPECT_EQ(ars(at + 200, "xsize"), 440);
    EXPECT_EQ(ars(at + 38, "angle_add"), 1);
    EXPECT_EQ(ars(at + 39, "angle_add"), 0.5);
    EXPECT_NEAR(ars(at + 1, "angle"), 19.5, 1e-4);
    EXPECT_NEAR(ars(at + 101, "angle") - ars(at + 100, "angle"), 0.5, 1e-4);

    // The charge at 60; seeds from 120 every 3 steps, two a volley; stars
    // from 148, 24 round the boss, one at the player.
    const std::vector<Made> charge = MadeIn(t, "ef_pow_charge", at + 60);
    ASSERT_EQ(charge.size(), 1u);
    EXPECT_EQ(t.EachNumber(at + 60, "ef_pow_charge.image_blend", charge[0].id), kAuraColour);
    EXPECT_EQ(t.EachNumber(at + 60, "ef_pow_charge.scale", charge[0].id), 1.5);
    const long first_change = at + 251;
    // Each change restarts them 10 steps on.
    std::vector<long> seeds;
    const long segments[][2] = {{120, 251}, {261, 301}, {311, 341}, {351, out}};
    for (const auto& s : segments)
        for (long f = at + s[0]; f < at + s[1]; f += 3) seeds.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_seed_mura"), seeds);
    for (size_t k = 0; k < 5; ++k) ExpectSeeds(t, seeds[k], 2, kSeedTurn * double(k), false, 4.7);
    const std::vector<long> stars = FramesMaking(t, "tama_star_s_mura");
    ASSERT_GE(stars.size(), 2u);
    EXPECT_EQ(stars[0], at + 148);
    EXPECT_EQ(stars[1], at + 236);
    ASSERT_TRUE(StoodAt(t, at + 147, boss.id, &x, &y));
    const std::vector<Made> ring = MadeIn(t, "tama_star_s_mura", at + 148);
    ASSERT_EQ(ring.size(), 24u);
    double nearest = 360;
    for (const Made& b : ring) {
        EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 16, 1e-3);
        EXPECT_NEAR(t.EachNumber(at + 148, "tama_star_s_mura.mf_orig_speed", b.id), 3.5, 1e-6);
        nearest = std::min(nearest, Apart(t.EachNumber(at + 148, "tama_star_s_mura.direction", b.id),
                                          HeadingOf(x, y, kPlayerX, kPlayerY)));
    }
    EXPECT_LT(nearest, 1e-3);

    // Life exactly 4000: stage 1 in the next step, the screen cleared with
    // the cancel sound, seeds, stars and drops 10 steps on, turns from 0.
    EXPECT_EQ(value(first_change - 1, "flag"), 0);
    EXPECT_EQ(value(first_change, "flag"), 1);
    EXPECT_EQ(t.Count(first_change, "tama_seed_mura"), 0);
    std::vector<long> clears;
    for (long f : FramesSounding(t, "se_break_fairy")) if (f < at + out) clears.push_back(f);
    EXPECT_EQ(clears, (std::vector<long>{first_change, at + 301, at + 341}));
    EXPECT_EQ(FramesMaking(t, "tama_star_s_mura")[2], first_change + 10);
    ExpectSeeds(t, first_change + 10, 2, 0, false, 4.7);
    std::vector<long> drops;
    for (long f = first_change + 10; f < at + 301; f += 6) drops.push_back(f);
    for (long f = at + 311; f < at + 341; f += 6) drops.push_back(f);
    for (long f = at + 351; f < at + out; f += 6) drops.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_drop_mura"), drops);
    for (int k = 0; k < 3; ++k) ExpectDrops(t, drops[k], false, kDropTurn * k, 3.3);
    // 2751 is not yet 2750; remaining time 60 is stage 2, the tusks with it.
    EXPECT_EQ(value(at + 300, "flag"), 1);
    EXPECT_EQ(value(at + 301, "flag"), 2);
    std::vector<long> tusks;
    for (long f = at + 311; f < at + 341; f += 11) tusks.push_back(f);
    for (long f = at + 351; f < at + out; f += 11) tusks.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_tusk_mura"), tusks);
    for (long f : tusks) ExpectTusks(t, f, 14);
    ExpectDrops(t, at + 311, false, 0, 3.3);
    // Life exactly 1000: stage 3, the seeds mirrored.
    EXPECT_EQ(value(at + 340, "flag"), 2);
    EXPECT_EQ(value(at + 341, "flag"), 3);
    for (int k = 0; k < 3; ++k) ExpectSeeds(t, at + 351 + 3 * k, 2, kSeedTurn * k, true, 4.7);

    // Timed out: the break where it stood with the talk to come, no items
    // and no bonus, the swirl still there and turning through the talk.
    const long over = at + out;
    ASSERT_EQ(t.DestroyedAt(boss.id), over);
    ASSERT_TRUE(StoodAt(t, over - 1, boss.id, &x, &y));
    const std::vector<Made> brk = MadeIn(t, "boss_break", over);
    ASSERT_EQ(brk.size(), 1u);
    EXPECT_NEAR(brk[0].x, x, 1e-3);
    EXPECT_NEAR(brk[0].y, y, 1e-3);
    EXPECT_TRUE(t.MadeOf("item_green").empty());
    EXPECT_TRUE(t.MadeOf("gold_getter").empty());
    EXPECT_EQ(t.DestroyedAt(sw), -1);
    const std::vector<long> talk = FramesMaking(t, "talk_st7_c");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_EQ(talk[0], over + 150);
    EXPECT_EQ(t.DestroyedAt(brk[0].id), over + 150);
    for (long f = over; f <= over + 159; ++f) {
        ASSERT_EQ(t.Count(f, "boss_beat_ars"), 1) << f - over;
        EXPECT_NEAR(ars(f, "angle") - ars(f - 1, "angle"), 0.5, 1e-4) << f - over;
    }
}

// Rank 16: one hit from 5000 to 999 runs all three changes in one step; the
// defeat takes the swirl, gives 48 items and the break, and the talk comes
// 149 steps on.
TEST(St7Card54, AHeavyHitPassesAllStagesAndADefeatEndsInTheTalk)
{
    const long hit = 201, beaten = 241;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp10a", 240, 160, beaten + 152,
        std::vector<std::string>{"gauge=1", Rank(16), "stand=240:440", Set(hit - 1, "hp=999"),
                                 "end=boss_st7_sp10a:" + std::to_string(beaten - 1)} +
            Watches() + WatchEach("item_green", {"x"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st7_sp10a").at(0);
    const long at = boss.frame;
    const auto value = [&](long f, const char* field) { return t.EachNumber(f, std::string("boss_base.") + field, boss.id); };
    EXPECT_EQ(value(at + hit - 1, "flag"), 0);
    EXPECT_EQ(value(at + hit, "flag"), 3);
    EXPECT_GE(SoundsIn(t, at + hit, "se_break_fairy"), 1);
    EXPECT_EQ(t.Count(at + hit, "tama_seed_mura"), 0);
    // Seeds every 2 steps before, three a volley at 5.0, then six with the
    // mirror from 10 steps after the hit; drops in pairs every 3 steps,
    // tusks 22 every 11, stars 40 at 4.0.
    ExpectSeeds(t, at + 120, 3, 0, false, 5.0);
    ExpectSeeds(t, at + 122, 3, kSeedTurn, false, 5.0);
    ExpectSeeds(t, at + hit + 10, 3, 0, true, 5.0);
    ExpectSeeds(t, at + hit + 12, 3, kSeedTurn, true, 5.0);
    EXPECT_EQ(FramesMaking(t, "tama_drop_mura").front(), at + hit + 10);
    ExpectDrops(t, at + hit + 10, true, 0, 3.5);
    ExpectDrops(t, at + hit + 13, true, kDropTurn, 3.5);
    EXPECT_EQ(FramesMaking(t, "tama_tusk_mura"), (std::vector<long>{at + hit + 10, at + hit + 21, at + hit + 32}));
    ExpectTusks(t, at + hit + 10, 22);
    const std::vector<Made> stars = MadeIn(t, "tama_star_s_mura", at + hit + 10);
    ASSERT_EQ(stars.size(), 40u);
    EXPECT_NEAR(t.EachNumber(at + hit + 10, "tama_star_s_mura.mf_orig_speed", stars[0].id), 4.0, 1e-6);

    // The defeat.
    const long over = at + beaten;
    ASSERT_EQ(t.DestroyedAt(boss.id), over);
    const int sw = t.MadeOf("boss_beat_ars").at(0).id;
    EXPECT_EQ(t.DestroyedAt(sw), over);
    EXPECT_EQ(MadeIn(t, "item_green", over).size(), 48u);
    EXPECT_EQ(MadeIn(t, "gold_getter", over).size(), 1u) << "the spell bonus";
    double x, y;
    ASSERT_TRUE(StoodAt(t, over - 1, boss.id, &x, &y));
    const std::vector<Made> brk = MadeIn(t, "boss_break", over);
    ASSERT_EQ(brk.size(), 1u);
    EXPECT_NEAR(brk[0].x, x, 1e-3);
    EXPECT_NEAR(brk[0].y, y, 1e-3);
    EXPECT_EQ(FramesMaking(t, "talk_st7_c"), (std::vector<long>{over + 149}));
    EXPECT_EQ(t.Count(over + 150, "boss_beat_ars"), 0);
}

}  // namespace

namespace {

// In a challenge each of the two cards is made alone and, however it ends,
// the break is followed by the challenge's end: neither the interlude nor
// the next card nor the talk.
struct Challenge {
    const char* card;
    const char* ending;  // a token that ends it at step 100
    double break_x, break_y;
    long follows;  // the break's steps: a step more after a time-out, whose hand-over runs a step later
};

const Challenge kChallenges[] = {
    {"boss_st7_sp9a", "time=0.01", 240, 120, 150},
    {"boss_st7_sp10a", "", 240, 180, 149},
};

class St7LastCardsChallenge : public testing::TestWithParam<Challenge> {};

TEST_P(St7LastCardsChallenge, TheBreakLeadsToTheChallengesEnd)
{
    const Challenge& c = GetParam();
    const std::string card = c.card;
    const std::string ending = *c.ending ? "set=" + std::to_string(kAt + 99) + ":" + card + ":" + c.ending
                                         : "end=" + card + ":99";
    const HarnessTrace t = PlaySt6(int(kAt + 100 + 152), {"mode=3", "def=4", "make=" + std::to_string(kAt) + ":" + card + ":240:160",
                                                         "gauge=1", Rank(8), "stand=240:440", ending});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf(card).at(0);
    const long over = boss.frame + 100;
    ASSERT_EQ(t.DestroyedAt(boss.id), over);
    const std::vector<Made> brk = MadeIn(t, "boss_break", over);
    ASSERT_EQ(brk.size(), 1u);
    EXPECT_NEAR(brk[0].x, c.break_x, 0.01);
    EXPECT_NEAR(brk[0].y, c.break_y, 0.01);
    EXPECT_EQ(MadeIn(t, "gold_getter", over).size(), 1u) << "captured";
    EXPECT_EQ(FramesMaking(t, "challenge_end"), (std::vector<long>{over + c.follows}));
    for (const char* never : {"boss_st7_wait", "boss_st7_sp10a", "talk_st7_c"})
        if (card != never) EXPECT_TRUE(t.MadeOf(never).empty()) << never;
}

INSTANTIATE_TEST_SUITE_P(Cards, St7LastCardsChallenge, testing::ValuesIn(kChallenges),
                         [](const auto& info) { return std::string(info.param.card).substr(9); });

}  // namespace

// The extra stage's midboss in the stage-4 boss's look, each card made alone
// as a challenge would make it. Card 43: one charge, then dashes at where
// the player stood, a trail thrown back that stops and mostly vanishes, and
// at each dash's end a growing ring that starts at rest and a column at the
// player. Card 44: the cat joins the boss at step 119, the two circle the
// middle on opposite sides streaming bullets, the cat rings the player every
// 60 steps, passes every hit on to the boss and dies with it.
#include <set>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

constexpr double kStandX = 100, kStandY = 400;
const std::string kStand = "stand=100:400";

// ---- card 43 ----

struct DashCase {
    int rank;
    long trail_every;
    std::vector<int> rings;  // the first rings' sizes
    int column;
};

const DashCase kDashCases[] = {
    {1, 4, {8, 10, 12, 14}, 4},
    {7, 3, {12, 15, 18, 21, 24, 27, 30, 32, 32}, 5},
    {16, 2, {20, 24, 28, 32, 36, 40, 40}, 8},
};

class MidbossDashes : public testing::TestWithParam<DashCase> {};

TEST_P(MidbossDashes, ChargeDashesTrailRingsAndColumns)
{
    const DashCase& c = GetParam();
    const long rings = long(c.rings.size());
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1c", 240, 160, 219 + 100 * (rings - 1) + 1,
                                       std::vector<std::string>{Rank(c.rank), kStand} +
                                           WatchEach("tama_nkq_mura", {"direction", "mf_orig_speed"}) +
                                           WatchEach("tama_nkq_dai", {"direction", "mf_orig_speed", "shine_flag"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp1c").at(0).id;
    EXPECT_EQ(MadeIn(t, "ef_pow_charge", kAt + 60).size(), 1u);
    // A dash every 100 steps from 120, each ending 99 steps on.
    std::vector<long> dashes, ends;
    for (long k = 0; k < rings; ++k) {
        dashes.push_back(kAt + 120 + 100 * k);
        ends.push_back(kAt + 219 + 100 * k);
    }
    std::vector<long> throws = FramesSounding(t, "se_throw");
    throws.resize(std::min(throws.size(), dashes.size()));
    EXPECT_EQ(throws, dashes);
    EXPECT_EQ(FramesMaking(t, "tama_nkq_mura"), ends);
    EXPECT_EQ(FramesMaking(t, "tama_nkq_dai"), ends);
    // The trail: every few steps of each dash, none in the step a dash ends.
    std::vector<long> trail;
    for (long d : dashes)
        for (long f = d; f < d + 99; f += c.trail_every) trail.push_back(f);
    std::vector<long> thrown = FramesMaking(t, "tama_nkq_ki");
    thrown.resize(std::min(thrown.size(), trail.size()));
    EXPECT_EQ(thrown, trail);
    for (long f : trail) ASSERT_EQ(MadeIn(t, "tama_nkq_ki", f).size(), 1u) << f;

    for (long k = 0; k < rings; ++k) {
        SCOPED_TRACE(k);
        const long f = ends[k];
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f - 1, boss, &bx, &by));
        // The ring, 20 out and at rest.
        const std::vector<Made> ring = MadeIn(t, "tama_nkq_mura", f);
        ASSERT_EQ(ring.size(), size_t(c.rings[k]));
        for (const Made& m : ring) {
            EXPECT_NEAR(std::hypot(m.x - bx, m.y - by), 20, 1e-2);
            EXPECT_EQ(t.EachNumber(f, "tama_nkq_mura.mf_orig_speed", m.id), 0);
        }
        // The column: shining, all one way, 2, 2.3, 2.6 ...
        const std::vector<Made> column = MadeIn(t, "tama_nkq_dai", f);
        ASSERT_EQ(column.size(), size_t(c.column));
        const double way = t.EachNumber(f, "tama_nkq_dai.direction", column[0].id);
        for (int i = 0; i < c.column; ++i) {
            const int id = column[i].id;
            EXPECT_NEAR(t.EachNumber(f, "tama_nkq_dai.mf_orig_speed", id), 2 + 0.3 * i, 1e-6);
            EXPECT_NEAR(t.EachNumber(f, "tama_nkq_dai.direction", id), way, 1e-9);
            EXPECT_EQ(t.EachNumber(f, "tama_nkq_dai.shine_flag", id), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, MidbossDashes, testing::ValuesIn(kDashCases),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

// The glide to (340, 180) in 60 steps; then each dash heads for where the
// player stood as it began and gets there in 100 steps; the trail flies
// back against the dash within 20 + rank degrees, 32 out, at up to 5 and
// stopping over 60 steps.
TEST(MidbossDashes, EachDashHeadsForThePlayerAndTheTrailFliesBack)
{
    const int rank = 16;
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1c", 240, 160, 420,
                                       std::vector<std::string>{Rank(rank), kStand} +
                                           WatchEach("tama_nkq_ki", {"direction", "mf_orig_speed"}) +
                                           WatchEach("boss_st7m_sp1c", {"direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp1c").at(0).id;
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + 60, boss, &x, &y));
    EXPECT_NEAR(x, 340, 0.01);
    EXPECT_NEAR(y, 180, 0.01);
    ASSERT_TRUE(StoodAt(t, kAt + 119, boss, &x, &y));
    EXPECT_NEAR(x, 340, 1e-6);
    EXPECT_NEAR(y, 180, 1e-6);
    ASSERT_TRUE(StoodAt(t, kAt + 219, boss, &x, &y));
    EXPECT_NEAR(x, kStandX, 0.5);
    EXPECT_NEAR(y, kStandY, 0.5);
    const double way = HeadingOf(340, 180, kStandX, kStandY);
    int thrown = 0;
    for (long f = kAt + 121; f < kAt + 219; ++f)
        for (const Made& m : MadeIn(t, "tama_nkq_ki", f)) {
            double bx, by;
            ASSERT_TRUE(StoodAt(t, f - 1, boss, &bx, &by));
            EXPECT_NEAR(std::hypot(m.x - bx, m.y - by), 32, 1e-3);
            EXPECT_LE(Apart(t.EachNumber(f, "tama_nkq_ki.direction", m.id), way + 180), 20 + rank + 1e-6) << f;
            const double speed = t.EachNumber(f, "tama_nkq_ki.mf_orig_speed", m.id);
            EXPECT_GE(speed, 0);
            EXPECT_LT(speed, 5);
            ++thrown;
        }
    EXPECT_GT(thrown, 40);
}

// Every fifth trail bullet from the first hangs until an age of 600 to 799
// steps after its 14-step appearance; the others vanish at 60, as they stop.
TEST(MidbossDashes, FourInFiveTrailBulletsVanishAsTheyStop)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1c", 240, 160, 1040, {Rank(1), kStand});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> trail = t.MadeOf("tama_nkq_ki");
    ASSERT_GE(trail.size(), 25u);
    std::set<long> hung;
    for (size_t k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const long life = t.DestroyedAt(trail[k].id) - trail[k].frame;
        if (k % 5 == 0) {
            EXPECT_GE(life, 14 + 600);
            EXPECT_LE(life, 14 + 799);
            hung.insert(life);
        } else {
            EXPECT_EQ(life, 14 + 60);
        }
    }
    EXPECT_GT(hung.size(), 1u) << "each hangs a while of its own";
}

// With no player the dash stays put, its trail, ring and timing go on and
// the ring's reference points straight down.
TEST(MidbossDashes, WithNoPlayerTheDashStaysPut)
{
    const HarnessTrace t =
        PlaySt7Made("boss_st7m_sp1c", 240, 160, 330,
                    std::vector<std::string>{Rank(1), "drop=" + std::to_string(kAt + 100) + ":player"} +
                        WatchEach("tama_nkq_mura", {"direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp1c").at(0).id;
    EXPECT_EQ(FirstMove(t, boss, kAt + 101, kAt + 330), -1);
    EXPECT_EQ(FramesSounding(t, "se_throw"), (std::vector<long>{kAt + 120, kAt + 220, kAt + 320}));
    EXPECT_EQ(MadeIn(t, "tama_nkq_ki", kAt + 120).size(), 1u);
    const std::vector<Made> ring = MadeIn(t, "tama_nkq_mura", kAt + 219);
    ASSERT_EQ(ring.size(), 8u);
    double nearest = 360;
    for (const Made& m : ring) nearest = std::min(nearest, Apart(t.EachNumber(kAt + 219, "tama_nkq_mura.direction", m.id), 270));
    EXPECT_NEAR(nearest, 0, 1e-6);
}

// On rank 16 the ring bullets gain 1.5 over 120 steps after their
// appearance.
TEST(MidbossDashes, RingBulletsSpeedUp)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1c", 240, 160, 219 + 140,
                                       std::vector<std::string>{Rank(16), kStand} + WatchEach("tama_nkq_mura", {"speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made first = MadeIn(t, "tama_nkq_mura", kAt + 219).at(0);
    EXPECT_NEAR(t.EachNumber(kAt + 219 + 10 + 120 + 5, "tama_nkq_mura.speed", first.id), 1.5, 1e-5);
}

}  // namespace

// ---- card 44 ----

namespace {

constexpr double kCentreX = 240, kCentreY = 256;
// Where a mover stands n steps into the circling, starting at `angle`: the
// distance of a step is the one worked out in the step before.
void OnCircle(long n, double angle, double* x, double* y)
{
    const double len = n == 0 ? 0 : 100 - 100 * std::cos((n - 1) * 0.5 * M_PI / 180);
    const double a = (angle + n) * M_PI / 180;
    *x = kCentreX + len * std::cos(a);
    *y = kCentreY - len * std::sin(a);
}

constexpr int kCatSprite = 445;
constexpr double kWhite = 16777215, kAuraBlue = 16 + 16 * 256 + 128 * 65536;
const double kSweep[] = {0, 80, -20, 60, -40, 40, -60, 20, -80};

struct CircleCase {
    int rank;
    long stream_every;
    size_t ring;
};

class MidbossCat : public testing::TestWithParam<CircleCase> {};

TEST_P(MidbossCat, TheCatJoinsTheyCircleAndStream)
{
    const CircleCase& c = GetParam();
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp2c", 240, 180, 480,
                                       std::vector<std::string>{Rank(c.rank), kStand} +
                                           WatchEach("tama_nkq_dai", {"direction", "mf_orig_speed"}) +
                                           WatchEach("tama_nkq_mura", {"direction", "mf_orig_speed"}) +
                                           WatchEach("tama_tiger_mid", {"direction", "mf_orig_speed"}) +
                                           WatchEach("boss_st7m_neko_s", {"depth", "hp", "parent"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp2c").at(0).id;
    EXPECT_EQ(MadeIn(t, "ef_pow_charge", kAt + 60).size(), 1u);
    EXPECT_EQ(FramesMaking(t, "cutin"), (std::vector<long>{kAt}));
    const std::vector<Made> cats = t.MadeOf("boss_st7m_neko_s");
    ASSERT_EQ(cats.size(), 1u);
    const Made cat = cats[0];
    EXPECT_EQ(cat.frame, kAt + 119);
    EXPECT_NEAR(cat.x, kCentreX, 1e-3);
    EXPECT_NEAR(cat.y, kCentreY, 1e-3);
    EXPECT_NEAR(t.EachNumber(cat.frame, "boss_st7m_neko_s.depth", cat.id), 2900, 0.1);
    EXPECT_EQ(t.EachNumber(cat.frame, "boss_st7m_neko_s.hp", cat.id), 999999);
    EXPECT_EQ(t.EachNumber(cat.frame, "boss_st7m_neko_s.parent", cat.id), boss);

    // Round the middle on opposite sides, a degree a step, out to 200 at 361.
    for (long n : {0L, 1L, 45L, 90L, 200L, 359L}) {
        SCOPED_TRACE(n);
        double x, y, ex, ey;
        ASSERT_TRUE(StoodAt(t, kAt + 120 + n, boss, &x, &y));
        OnCircle(n, 0, &ex, &ey);
        EXPECT_NEAR(x, ex, 1e-3);
        EXPECT_NEAR(y, ey, 1e-3);
        ASSERT_TRUE(StoodAt(t, kAt + 120 + n, cat.id, &x, &y));
        OnCircle(n, 180, &ex, &ey);
        EXPECT_NEAR(x, ex, 1e-3);
        EXPECT_NEAR(y, ey, 1e-3);
    }

    // One bullet each every few steps from 120, the first two flying right;
    // then sweeping the half-circle ahead of the mover.
    for (const auto& [kind, mover] : {std::pair<std::string, int>{"tama_nkq_dai", boss}, {"tama_nkq_mura", cat.id}}) {
        SCOPED_TRACE(kind);
        std::vector<long> expected;
        for (long f = kAt + 120; f <= kAt + 480; f += c.stream_every) expected.push_back(f);
        EXPECT_EQ(FramesMaking(t, kind), expected);
        for (size_t k = 0; k < 18 && k < expected.size(); ++k) {
            const long f = expected[k];
            const std::vector<Made> made = MadeIn(t, kind, f);
            ASSERT_EQ(made.size(), 1u) << f;
            double x0, y0, x1, y1;
            ASSERT_TRUE(StoodAt(t, f - 1, mover, &x0, &y0));
            ASSERT_TRUE(StoodAt(t, f, mover, &x1, &y1));
            const double way = k == 0 ? 0 : HeadingOf(x0, y0, x1, y1);
            EXPECT_NEAR(std::hypot(made[0].x - x1, made[0].y - y1), 48, 1e-3);
            // Headings from traced positions once the steps are long enough to read.
            if (k == 0 || f - kAt - 120 >= 12)
                EXPECT_NEAR(TurnOf(way, t.EachNumber(f, kind + ".direction", made[0].id)), kSweep[k % 9], 1) << k;
            EXPECT_EQ(t.EachNumber(f, kind + ".mf_orig_speed", made[0].id), 4);
        }
    }

    // The cat's green rings from 359, every 60 steps, 64 out, one at the player.
    EXPECT_EQ(FramesMaking(t, "tama_tiger_mid"), (std::vector<long>{kAt + 359, kAt + 419, kAt + 479}));
    for (long f : {kAt + 359, kAt + 419}) {
        double cx, cy;
        ASSERT_TRUE(StoodAt(t, f, cat.id, &cx, &cy));
        const std::vector<Made> ring = MadeIn(t, "tama_tiger_mid", f);
        ASSERT_EQ(ring.size(), c.ring);
        double nearest = 360;
        for (const Made& m : ring) {
            EXPECT_NEAR(std::hypot(m.x - cx, m.y - cy), 64, 1e-3);
            EXPECT_EQ(t.EachNumber(f, "tama_tiger_mid.mf_orig_speed", m.id), 3);
            nearest = std::min(nearest, Apart(t.EachNumber(f, "tama_tiger_mid.direction", m.id),
                                              HeadingOf(cx, cy, kStandX, kStandY)));
        }
        EXPECT_NEAR(nearest, 0, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, MidbossCat,
                         testing::Values(CircleCase{1, 4, 8}, CircleCase{6, 3, 12}, CircleCase{11, 3, 16},
                                         CircleCase{16, 2, 20}),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

// Every hit on the cat goes in full to the boss, past the boss's cap on a
// step's damage, once both have warmed up; the cat never shows the red tint
// but shakes, bobs by 3 and leaves a blue copy every third step.
TEST(MidbossCat, TheCatPassesAllItsHarmAndNeverTurnsRed)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp2c", 240, 256, 400,
                                       std::vector<std::string>{Rank(1), kStand, "hurt=boss_st7m_neko_s:4", "-calls",
                                                                "draw_sprite_ext"} +
                                           WatchEach("boss_st7m_sp2c", {"hp"}) +
                                           WatchEach("boss_st7m_neko_s", {"image_blend", "draw_x", "draw_y", "y_count"}) +
                                           WatchEach("boss_aura", {"sprite_index", "image_xscale", "depth", "image_blend"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7m_sp2c").at(0).id;
    const Made cat = t.MadeOf("boss_st7m_neko_s").at(0);
    EXPECT_EQ(t.EachNumber(kAt + 240, "boss_st7m_sp2c.hp", boss), 850) << "no harm in the first 240 steps";
    for (long f = kAt + 345; f < kAt + 360; ++f)
        EXPECT_NEAR(t.EachNumber(f - 1, "boss_st7m_sp2c.hp", boss) - t.EachNumber(f, "boss_st7m_sp2c.hp", boss), 4,
                    1e-6)
            << f;
    bool shook = false;
    for (long f = cat.frame + 1; f < kAt + 400; ++f) {
        EXPECT_EQ(t.EachNumber(f, "boss_st7m_neko_s.image_blend", cat.id), kWhite) << f;
        double x, y;
        ASSERT_TRUE(StoodAt(t, f, cat.id, &x, &y));
        shook |= std::abs(t.EachNumber(f, "boss_st7m_neko_s.draw_x", cat.id) - std::round(x)) > 0.5;
    }
    EXPECT_TRUE(shook);
    // Drawn white, bobbing.
    const long f = kAt + 300;
    int drawn = 0;
    for (const std::string& call : t.CallsNamed(f, "draw_sprite_ext")) {
        const std::vector<double> a = CallArgs(call);
        if (a.size() < 9 || a[0] != kCatSprite || a[6] != 0 || std::abs(a[4] - 1) > 1e-9) continue;
        const double yc = t.EachNumber(f, "boss_st7m_neko_s.y_count", cat.id);
        EXPECT_EQ(a[3], std::round(t.EachNumber(f, "boss_st7m_neko_s.draw_y", cat.id) +
                                   3 * std::cos(yc * M_PI / 180)));
        EXPECT_EQ(a[7], kWhite);
        ++drawn;
    }
    EXPECT_GE(drawn, 1);
    // The copies: every third step from the cat's third, 1.2 times its size,
    // just behind it, dark blue.
    const std::vector<Made> auras = t.MadeOf("boss_aura");
    std::vector<long> frames;
    for (const Made& a : auras)
        if (t.EachNumber(a.frame, "boss_aura.sprite_index", a.id) == kCatSprite) {
            frames.push_back(a.frame);
            EXPECT_NEAR(t.EachNumber(a.frame, "boss_aura.image_xscale", a.id), 1.2, 1e-6);
            EXPECT_NEAR(t.EachNumber(a.frame, "boss_aura.depth", a.id), 2900.1 - a.y / 10000, 1e-3);
            EXPECT_EQ(t.EachNumber(a.frame, "boss_aura.image_blend", a.id), kAuraBlue);
        }
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], cat.frame + 2);
    for (size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k] - frames[k - 1], 3);
}

// Shot down, the cat dies with the boss and drops its 8 items and the boss
// an extra life; timed out, the cat goes without items and there is no
// extra life; either way the break effect ends the midboss.
TEST(MidbossCat, TheCatsEndWithTheBoss)
{
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten);
        const HarnessTrace t = PlaySt7Made(
            "boss_st7m_sp2c", 240, 256, 330,
            std::vector<std::string>{Rank(1), kStand,
                                     "set=" + std::to_string(kAt + 300) + ":boss_st7m_sp2c:" + (beaten ? "hp=0" : "time=0")} +
                std::vector<std::string>{});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int boss = t.MadeOf("boss_st7m_sp2c").at(0).id;
        const Made cat = t.MadeOf("boss_st7m_neko_s").at(0);
        const long end = t.DestroyedAt(boss);
        ASSERT_EQ(end, kAt + 301);
        EXPECT_EQ(t.DestroyedAt(cat.id), end);
        EXPECT_EQ(FramesMaking(t, "enemy_break_boss"), (std::vector<long>{end}));
        // Its own break and items where it fell, well away from the boss's.
        double cx, cy;
        ASSERT_TRUE(StoodAt(t, end - 1, cat.id, &cx, &cy));
        const auto near = [&](const std::string& object, double within) {
            int n = 0;
            for (long f : {end, end + 1})
                for (const Made& m : MadeIn(t, object, f)) n += std::hypot(m.x - cx, m.y - cy) < within;
            return n;
        };
        EXPECT_EQ(near("enemy_break_fairy_s", 1e-3), beaten ? 1 : 0);
        EXPECT_EQ(near("item_green", 60), beaten ? 8 : 0);
        EXPECT_EQ(t.MadeOf("item_extend").size(), beaten ? 1u : 0u);
    }
}

}  // namespace

// The boss's spell 49: the dive at the player every 299 steps with three
// hidden star rings that come out 30, 60 and 90 steps later where the boss
// has got to, three stars fuller each dive; a dive from where the player
// stands does not move the boss; the eight servants that curl away firing
// one colour at a time, pass a tenth of their harm to the boss, drop their
// items when shot down or when the boss is, and none when its time runs out;
// the three slowing rings that fade after about 200 steps.
#include <algorithm>
#include <set>

#include "tests/game_boss_st7/boss_st7_cards_48_49.h"
#include "tests/support/saved_frame.h"

namespace {

using namespace cards_48_49;

constexpr int kSpell50 = 606;
constexpr double kPlayerX = 200, kPlayerY = 340;

// The dive's rings in the order made, ring sizes `sizes`: each evenly
// spaced about the boss, at the speed of the band.
void CheckDiveRings(const HarnessTrace& t, long step, const std::vector<int>& sizes, double speed)
{
    SCOPED_TRACE("dive at step " + std::to_string(step));
    const std::vector<Made> stars = MadeIn(t, "tama_star_s_ki", kAt + step);
    size_t from = 0;
    for (const int n : sizes) {
        const std::vector<Made> ring = Slice(stars, from, size_t(n));
        ASSERT_EQ(int(ring.size()), n);
        std::vector<double> headings;
        for (const Made& m : ring) {
            EXPECT_NEAR(m.x, ring[0].x, 1e-9);
            EXPECT_NEAR(m.y, ring[0].y, 1e-9);
            headings.push_back(Wrap360(t.EachNumber(kAt + step, "tama_star_s_ki.direction", m.id)));
            EXPECT_NEAR(t.EachNumber(kAt + step, "tama_star_s_ki.mf_orig_speed", m.id), speed, 1e-5);
        }
        std::sort(headings.begin(), headings.end());
        for (size_t k = 1; k < headings.size(); ++k) EXPECT_NEAR(headings[k] - headings[k - 1], 360.0 / n, 1e-3);
        from += size_t(n);
    }
    EXPECT_EQ(stars.size(), from);
}

// Eight servants 20 pixels out and 45 degrees apart, flying out along their
// own angles at the band's speed.
std::vector<Made> CheckRelease(const HarnessTrace& t, int boss, long step, double speed)
{
    SCOPED_TRACE("release at step " + std::to_string(step));
    const long f = kAt + step;
    const std::vector<Made> servants = MadeIn(t, "sv_st7_sp5a", f);
    EXPECT_EQ(servants.size(), 8u);
    const Point boss_then = BossAt(t, f, boss);
    double first = -1;
    for (const Made& m : servants) {
        EXPECT_NEAR(std::hypot(m.x - boss_then.x, m.y - boss_then.y), 20, 1e-3);
        const double a = HeadingOf(boss_then.x, boss_then.y, m.x, m.y);
        if (first < 0) first = a;
        const double off = std::fmod(Wrap360(a - first), 45);
        EXPECT_LT(std::min(off, 45 - off), 0.01);  // places traced to six digits
        EXPECT_NEAR(t.EachNumber(f, "sv_st7_sp5a.speed", m.id), speed, 1e-5);
    }
    return servants;
}

// Rank 1, the player still at (200, 340): two dives, two releases; the first
// servants live out their time, the second are shot down at step 560.
TEST(BossSt7Spell49, TwoCyclesAtRank1)
{
    const long shot = kAt + 200;
    SavedFrame picture;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp5a", 240, 160, 600,
        std::vector<std::string>{Rank(1), "stand=200:340", "hurt=sv_st7_sp5a:1", "set=" + std::to_string(kAt + 560) + ":sv_st7_sp5a:hp=0",
                                 "--shot", std::to_string(shot)} +
            WatchEach("boss_base", {"path_position", "hp"}) + WatchEach("tama_star_s_ki", {"direction", "mf_orig_speed"}) +
            WatchEach("sv_st7_sp5a", {"hp", "max_hp", "speed", "direction", "image_xscale", "item_num", "item_rate",
                                      "parent_rate", "depend_flag"}) +
            WatchEach("item_de", {"num"}) + WatchEach("tama_star_s_ao", {"mf_orig_speed"}) +
            WatchEach("tama_star_s_dai", {"mf_orig_speed"}) + WatchEach("tama_star_s_mura", {"mf_orig_speed"}),
        [&picture, shot](const std::string& folder) {
            picture = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen);
        });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp5a").at(0).id;
    ASSERT_EQ(t.DestroyedAt(boss), -1);

    // Charges 60 steps before the first dive and 61 before the next.
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), Offset(kAt, {60, 358}));
    // The glide to the start, the dives; the first reaches the player, the
    // second starts there and keeps the boss on the spot.
    EXPECT_EQ(HopFrames(t, boss, kAt + 1, kAt + 600), Offset(kAt, {1, 120, 419}));
    const Point dived = BossAt(t, kAt + 239, boss);
    for (long f = kAt + 239; f <= kAt + 600; ++f) {
        const Point p = BossAt(t, f, boss);
        ASSERT_NEAR(p.x, kPlayerX, 0.01) << f;
        ASSERT_NEAR(p.y, kPlayerY, 0.01) << f;
    }

    // Rings of 6, 7, 8 stars, then 9, 10, 11, shown 30, 60 and 90 steps
    // after each dive where the boss is by then.
    EXPECT_EQ(FramesMaking(t, "tama_star_s_ki"), Offset(kAt, {120, 419}));
    CheckDiveRings(t, 120, {6, 7, 8}, 4);
    CheckDiveRings(t, 419, {9, 10, 11}, 4);
    EXPECT_EQ(FramesSounding(t, "se_shot_m"), Offset(kAt, {150, 180, 210, 449, 479, 509}));
    for (const long dive : {120L, 419L}) {
        const std::vector<Made> stars = MadeIn(t, "tama_star_s_ki", kAt + dive);
        const size_t base = dive == 120 ? 6 : 9;
        size_t from = 0;
        for (size_t i = 0; i < 3; ++i) {
            const std::vector<Made> ring = Slice(stars, from, base + i);
            from += base + i;
            const long out = kAt + dive + 30 * long(i + 1);
            const Point hidden = Middle(t, out - 1, ring), boss_then = BossAt(t, out - 1, boss);
            ASSERT_TRUE(hidden.ok);
            EXPECT_NEAR(hidden.x, boss_then.x, 1e-3) << dive << " ring " << i;
            EXPECT_NEAR(hidden.y, boss_then.y, 1e-3) << dive << " ring " << i;
            if (dive == 120) EXPECT_GT(Distance(hidden, MadeMiddle(ring)), 5) << "it rode along, ring " << i;
            double x, y;
            ASSERT_TRUE(t.StoodAt(out + 3, ring[0].id, &x, &y));
            EXPECT_GT(std::hypot(x - hidden.x, y - hidden.y), 2) << "out and moving, ring " << i;
        }
    }

    // The releases, with three slowing rings of 16 that fade at about 200.
    const std::vector<Made> first = CheckRelease(t, boss, 239, 2), second = CheckRelease(t, boss, 538, 2);
    for (const Made& m : first) {
        EXPECT_EQ(t.EachNumber(kAt + 239, "sv_st7_sp5a.hp", m.id), 120);
        EXPECT_EQ(t.EachNumber(kAt + 239, "sv_st7_sp5a.max_hp", m.id), 120);
        EXPECT_EQ(t.EachNumber(kAt + 239, "sv_st7_sp5a.item_num", m.id), 4);
        EXPECT_EQ(t.EachNumber(kAt + 239, "sv_st7_sp5a.item_rate", m.id), 3);
        EXPECT_NEAR(t.EachNumber(kAt + 239, "sv_st7_sp5a.parent_rate", m.id), 0.1, 1e-12);
        EXPECT_EQ(t.EachNumber(kAt + 239, "sv_st7_sp5a.depend_flag", m.id), 1);
        // Curving clockwise by 2 degrees a step.
        for (long f = kAt + 240; f < kAt + 300; ++f)
            EXPECT_NEAR(TurnOf(t.EachNumber(f - 1, "sv_st7_sp5a.direction", m.id),
                               t.EachNumber(f, "sv_st7_sp5a.direction", m.id)),
                        -2, 1e-4);
        // Shrinking from its step 120, gone in the tenth end step of it,
        // without items.
        EXPECT_EQ(t.EachNumber(kAt + 358, "sv_st7_sp5a.image_xscale", m.id), 1);
        EXPECT_LT(t.EachNumber(kAt + 359, "sv_st7_sp5a.image_xscale", m.id), 1);
        EXPECT_EQ(t.DestroyedAt(m.id), kAt + 368);
    }
    struct SlowRing {
        const char* kind;
        double speed;
    };
    for (const SlowRing& r : {SlowRing{"tama_star_s_ao", 2.2}, SlowRing{"tama_star_s_dai", 3.3},
                              SlowRing{"tama_star_s_mura", 4.4}}) {
        EXPECT_EQ(FramesMaking(t, r.kind), Offset(kAt, {239, 538})) << r.kind;
        const std::vector<Made> ring = MadeIn(t, r.kind, kAt + 239);
        ASSERT_EQ(ring.size(), 16u) << r.kind;
        std::set<long> gone;
        for (const Made& m : ring) {
            EXPECT_NEAR(std::hypot(m.x - dived.x, m.y - dived.y), 20, 1e-3);
            EXPECT_NEAR(t.EachNumber(kAt + 239, std::string(r.kind) + ".mf_orig_speed", m.id), r.speed, 1e-5);
            // Those that crawl out of the field first are gone sooner.
            const long end = t.DestroyedAt(m.id);
            double x, y;
            ASSERT_TRUE(t.StoodAt(end - 1, m.id, &x, &y));
            if (x < 8 || x > 472 || y < 8 || y > 504) continue;
            EXPECT_GE(end - (kAt + 239), 10 + 200 - 10) << r.kind;
            EXPECT_LE(end - (kAt + 239), 10 + 200 + 10 + 1) << r.kind;
            gone.insert(end);
        }
        EXPECT_GT(gone.size(), 1u) << "each fades at its own age, " << r.kind;
    }

    // All servants of a release fire together, purple first, then white.
    for (long s = 243, k = 0; s <= 363; s += 15, ++k) {
        const std::string kind = k % 2 == 0 ? "tama_fire_mura" : "tama_fire_holy";
        const std::string other = k % 2 == 0 ? "tama_fire_holy" : "tama_fire_mura";
        EXPECT_EQ(MadeIn(t, kind, kAt + s).size(), 48u) << s;
        EXPECT_TRUE(MadeIn(t, other, kAt + s).empty()) << s;
    }
    EXPECT_EQ(FramesMaking(t, "tama_fire_mura").size() + FramesMaking(t, "tama_fire_holy").size(), 9u + 2u);
    EXPECT_EQ(MadeIn(t, "tama_fire_mura", kAt + 542).size(), 48u);
    EXPECT_EQ(MadeIn(t, "tama_fire_holy", kAt + 557).size(), 48u);
    for (long f = kAt + 359; f <= kAt + 368; ++f) EXPECT_TRUE(MadeIn(t, "item_de", f).empty()) << f;

    // The second release, hurt a little every step, hands a tenth of it to
    // the boss; shot down, each drops its 4 items.
    double harm = 0, harm_before = 0;
    for (const Made& m : second) {
        harm += 120 - t.EachNumber(kAt + 560, "sv_st7_sp5a.hp", m.id);
        harm_before += 120 - t.EachNumber(kAt + 559, "sv_st7_sp5a.hp", m.id);
    }
    ASSERT_GT(harm, 10);
    const double lost = t.EachNumber(kAt + 537, "boss_base.hp", boss) - t.EachNumber(kAt + 560, "boss_base.hp", boss);
    EXPECT_TRUE(std::abs(lost - harm / 10) < 1e-6 || std::abs(lost - harm_before / 10) < 1e-6)
        << lost << " against " << harm / 10 << " or " << harm_before / 10;
    const long shot_down = kAt + 561;
    for (const Made& m : second) EXPECT_EQ(t.DestroyedAt(m.id), shot_down);
    const std::vector<Made> items = MadeIn(t, "item_de", shot_down);
    ASSERT_EQ(items.size(), 8u);
    for (const Made& m : items) EXPECT_EQ(t.EachNumber(shot_down, "item_de.num", m.id), 4);
    EXPECT_EQ(t.MadeOf("item_de").size(), 8u);

    // The saved frame: the boss on its dive, with two of its rings out as
    // yellow stars behind it (the third, hidden, rides on it).
    ASSERT_FALSE(picture.Empty());
    const std::vector<Made> stars = MadeIn(t, "tama_star_s_ki", kAt + 120);
    ASSERT_EQ(stars.size(), 21u);
    int yellow_out = 0, out = 0;
    for (size_t k = 0; k < 13; ++k) {  // the first two rings
        double x, y;
        if (!t.StoodAt(shot, stars[k].id, &x, &y) || x < 6 || x > 474 || y < 6 || y > 506) continue;
        int yellow = 0;
        for (int dx = -5; dx <= 5; ++dx)
            for (int dy = -5; dy <= 5; ++dy) {
                const uint32_t c = picture.At(x + dx, y + dy);
                yellow += SavedFrame::Red(c) > 200 && SavedFrame::Green(c) > 150 && SavedFrame::Blue(c) < 140;
            }
        ++out;
        yellow_out += yellow > 20;
    }
    EXPECT_GE(out, 10);
    EXPECT_GE(yellow_out, out - 2) << "the first two rings";
}

// Made where its glide would take it, the player standing there: neither
// the glide nor the dive has a distance, so the boss never moves, and the
// dive's rings still come out on it 30, 60 and 90 steps later.
TEST(BossSt7Spell49, ADiveFromThePlayersSpotDoesNotMoveTheBoss)
{
    const HarnessTrace t = PlaySt7Made("boss_st7_sp5a", 240, 200, 215,
                                       std::vector<std::string>{Rank(1), "stand=240:200"} +
                                           WatchEach("boss_base", {"path_position"}) +
                                           WatchEach("tama_star_s_ki", {"direction", "mf_orig_speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp5a").at(0).id;
    EXPECT_EQ(FirstMove(t, boss, kAt + 1, kAt + 215), -1);
    EXPECT_TRUE(HopFrames(t, boss, kAt + 1, kAt + 215).empty());
    CheckDiveRings(t, 120, {6, 7, 8}, 4);
    EXPECT_EQ(FramesSounding(t, "se_shot_m"), Offset(kAt, {150, 180, 210}));
    const std::vector<Made> stars = MadeIn(t, "tama_star_s_ki", kAt + 120);
    ASSERT_EQ(stars.size(), 21u);
    const Made& last = stars.back();
    double x, y;
    ASSERT_TRUE(t.StoodAt(kAt + 209, last.id, &x, &y));
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 200);
    ASSERT_TRUE(t.StoodAt(kAt + 214, last.id, &x, &y));
    EXPECT_GT(std::hypot(x - 240, y - 200), 2);
}

struct EndCase {
    const char* name;
    int rank;
    bool player;
    std::vector<std::string> tokens;
    std::vector<int> rings;
    double star_speed, servant_speed, slow_ring, fire_ring;
    bool defeat;
};

class BossSt7Spell49End : public testing::TestWithParam<EndCase> {};

// A rank band's first cycle up to the end at step 250 or 251: a defeat
// breaks the servants with their items, a time-out without.
TEST_P(BossSt7Spell49End, TheBandsFirstCycleAndTheServantsAtTheEnd)
{
    const EndCase& c = GetParam();
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp5a", 240, 160, 252,
        std::vector<std::string>{Rank(c.rank)} + c.tokens +
            WatchEach("tama_star_s_ki", {"direction", "mf_orig_speed"}) + WatchEach("sv_st7_sp5a", {"speed"}) +
            WatchEach("item_de", {"num"}) + WatchEach("boss_base", {"next_boss"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp5a").at(0).id;
    if (!c.player) {
        ASSERT_EQ(t.Count(kAt + 110, "player_eldy"), 0);
        const Point p = BossAt(t, kAt + 239, boss);
        EXPECT_NEAR(p.x, 240, 0.01);
        EXPECT_NEAR(p.y, 512, 0.01);
    }
    CheckDiveRings(t, 120, c.rings, c.star_speed);
    const std::vector<Made> servants = CheckRelease(t, boss, 239, c.servant_speed);
    for (const char* kind : {"tama_star_s_ao", "tama_star_s_dai", "tama_star_s_mura"})
        EXPECT_EQ(MadeIn(t, kind, kAt + 239).size(), size_t(c.slow_ring)) << kind;
    // The first volley, purple; where the servants fly out below the field
    // some of it is gone at once.
    const size_t fire = MadeIn(t, "tama_fire_mura", kAt + 243).size();
    EXPECT_LE(fire, size_t(8 * c.fire_ring));
    EXPECT_GT(fire, size_t(4 * c.fire_ring));
    EXPECT_TRUE(MadeIn(t, "tama_fire_holy", kAt + 243).empty());

    const long out = t.DestroyedAt(boss);
    ASSERT_GT(out, kAt + 239);
    const std::vector<Made> wait = MadeIn(t, "boss_st7_wait", out);
    ASSERT_EQ(wait.size(), 1u);
    EXPECT_EQ(t.EachNumber(out, "boss_base.next_boss", wait[0].id), kSpell50);
    int servant_items = 0;
    for (const Made& m : MadeIn(t, "item_de", out)) servant_items += t.EachNumber(out, "item_de.num", m.id) == 4;
    for (const Made& m : servants) EXPECT_EQ(t.DestroyedAt(m.id), out);
    EXPECT_EQ(servant_items, c.defeat ? 8 : 0);
    EXPECT_EQ(MadeIn(t, "enemy_break_boss", out).size(), c.defeat ? 1u : 0u);
    if (!c.defeat) EXPECT_TRUE(t.MadeOf("item_de").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BossSt7Spell49End,
    testing::Values(
        // The second band gives fewer dive stars than the first; no player:
        // the dive goes to (240, 512).
        EndCase{"Rank7NoPlayerTimeOut", 7, false,
                {"drop=" + std::to_string(kAt + 100) + ":player", "set=" + std::to_string(kAt + 250) +
                                                                      ":boss_st7_sp5a:time=0"},
                {5, 6, 7}, 4, 2, 20, 10, false},
        EndCase{"Rank16Defeat", 16, true, {"stand=40:440", "end=boss_st7_sp5a:250"}, {13, 14, 15}, 4.4, 3.2, 24, 10,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The stage-6 boss's own chains: a homing head turning ever faster at the
// player for 440 steps, at its rank's top speed, laying rings 13 px apart
// that live 150 steps and, every second one or all at the top rank, fire a
// fan back along the chain as they break; a searching head speeding up to
// 4, stopped on the view's edge twice with a smaller ring of bullets the
// second time, and then leaving; rings outside the view removed unbroken.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr double kViewW = 480, kViewH = 512;

bool InView(double x, double y) { return x >= 0 && x <= kViewW && y >= 0 && y <= kViewH; }

// The instances of `object` made in frame `frame` within `r` of (x, y).
std::vector<Made> Near(const HarnessTrace& t, const std::string& object, long frame, double x, double y, double r)
{
    std::vector<Made> out;
    for (const Made& m : MadeIn(t, object, frame))
        if (std::hypot(m.x - x, m.y - y) < r) out.push_back(m);
    return out;
}

struct HomingCase {
    int rank;
    double top;     // its rank's top speed
    long top_at;    // the first step it is no slower: speeds are singles, so
                    // 0.04 a step may fall just short of the top at first
    int fan;        // bullets of a firing ring
    double spread;  // their spread
    bool all_fire;
};

const HomingCase kHoming[] = {
    {1, 1.8, 46, 3, 70, false},
    {16, 2.0, 51, 4, 100, true},
};

class BossSt6HomingChain : public testing::TestWithParam<HomingCase> {};

TEST_P(BossSt6HomingChain, ItSteersItsRingsFireAndItGoesStraightAfter440)
{
    const HomingCase& c = GetParam();
    constexpr long kSteps = 640;
    const HarnessTrace t =
        PlayMade("chainhead_homing", 240, 80, kSteps,
                 {Rank(c.rank), "stand=240:440", "-watch-each", "chainhead_homing.speed", "-watch-each",
                  "chainhead_homing.direction", "-watch-each", "chainhead_homing.dir"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made head = t.MadeOf("chainhead_homing").at(0);
    const long base = head.frame;
    const auto at = [&](long step, const char* what) {
        return t.EachNumber(base + step, std::string("chainhead_homing.") + what, head.id);
    };

    // 0.04 a step from rest until it is no slower than its top, then held.
    for (long k = 1; k < c.top_at; ++k) ASSERT_NEAR(at(k, "speed"), 0.04 * double(k), 1e-5) << k;
    EXPECT_LT(at(c.top_at - 1, "speed"), c.top);
    EXPECT_GE(at(c.top_at, "speed"), c.top - 1e-5);
    EXPECT_LT(at(c.top_at, "speed"), c.top + 0.04);
    for (long k = c.top_at; k <= 300; ++k) ASSERT_EQ(at(k, "speed"), at(c.top_at, "speed")) << k;
    // The turn cap grows before each turn: 0.0075 in the first step, 1.5 by
    // the 200th, then no more.
    EXPECT_NEAR(at(1, "dir"), 0.0075, 1e-9);
    EXPECT_NEAR(at(200, "dir"), 1.5, 1e-6);
    EXPECT_NEAR(at(400, "dir"), 1.5, 1e-6);
    // Heading right with the player below, it turns by the full cap each
    // step at first and never by more.
    for (long k = 1; k <= 440; ++k) {
        const double turn = TurnOf(at(k - 1, "direction"), at(k, "direction"));
        ASSERT_LE(std::fabs(turn), at(k, "dir") + 1e-4) << k;
        if (k <= 20) ASSERT_NEAR(turn, -at(k, "dir"), 1e-4) << k;
    }
    // After 440 steps it flies straight on and leaves.
    for (long k = 442; k <= 460; ++k) ASSERT_NEAR(at(k, "direction"), at(441, "direction"), 1e-6) << k;
    const long gone = t.DestroyedAt(head.id);
    ASSERT_GT(gone, base + 441);
    double hx, hy;
    ASSERT_TRUE(StoodAt(t, gone - 1, head.id, &hx, &hy));
    EXPECT_FALSE(InView(hx, hy));

    // Rings 13 px apart from where it started, its own kind while it homes,
    // plain ones after; each lives 150 steps.
    std::vector<Made> rings;
    for (const Made& m : t.made)
        if (m.object == "chainring_st6_sp3b" || m.object == "chainring_normal") rings.push_back(m);
    ASSERT_GT(rings.size(), 40u);
    double lx = head.x, ly = head.y;
    int fired = 0, silent = 0;
    for (size_t n = 0; n < rings.size(); ++n) {
        const Made& r = rings[n];
        ASSERT_NEAR(std::hypot(r.x - lx, r.y - ly), 13, 1e-2) << n;
        const double back = HeadingOf(r.x, r.y, lx, ly);
        lx = r.x;
        ly = r.y;
        EXPECT_EQ(r.object, r.frame <= base + 440 ? "chainring_st6_sp3b" : "chainring_normal") << n;
        const long broke = t.DestroyedAt(r.id);
        if (broke < 0) continue;
        if (!InView(r.x, r.y)) continue;
        EXPECT_EQ(broke, r.frame + 150) << n;
        // Broken: the chain's pink flame where it lay.
        EXPECT_EQ(Near(t, "ef_overfire", broke, r.x, r.y, 1).size(), 1u) << n;
        EXPECT_TRUE(Near(t, "item_red", broke, r.x, r.y, 30).empty()) << "a ring left items";
        // The second, fourth ... ring fires, or every one at the top rank;
        // plain rings never.
        const std::vector<Made> fan = Near(t, "tama_sizimi_blood", broke, r.x, r.y, 17);
        const bool fires = r.object == "chainring_st6_sp3b" && (c.all_fire || n % 2 == 1);
        if (!fires) {
            EXPECT_TRUE(fan.empty()) << n;
            ++silent;
            continue;
        }
        ++fired;
        ASSERT_EQ(fan.size(), size_t(c.fan)) << n;
        std::vector<double> turns;
        for (const Made& b : fan) {
            EXPECT_NEAR(std::hypot(b.x - r.x, b.y - r.y), 16, 1e-2);
            turns.push_back(TurnOf(back, HeadingOf(r.x, r.y, b.x, b.y)));
        }
        std::sort(turns.begin(), turns.end());
        EXPECT_NEAR(turns.back() - turns.front(), c.spread, 0.1) << n;
        EXPECT_NEAR(turns.back() + turns.front(), 0, 0.1) << n;
    }
    EXPECT_GT(fired, 10);
    EXPECT_GT(silent, 5);
    EXPECT_FALSE(t.MadeOf("chainring_normal").empty()) << "no plain rings after 440";
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6HomingChain, testing::ValuesIn(kHoming));

// The middle band's top speed; no player, no steering, though its count
// runs on.
TEST(BossSt6HomingChainAlone, NoPlayerNoSteering)
{
    const HarnessTrace t = PlayMade("chainhead_homing", 240, 200, 60,
                                    {Rank(10), "drop=" + std::to_string(kAt) + ":player_eldy", "-watch-each",
                                     "chainhead_homing.speed", "-watch-each", "chainhead_homing.direction",
                                     "-watch-each", "chainhead_homing.count"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made head = t.MadeOf("chainhead_homing").at(0);
    const auto at = [&](long step, const char* what) {
        return t.EachNumber(head.frame + step, std::string("chainhead_homing.") + what, head.id);
    };
    EXPECT_LT(at(47, "speed"), 1.9);
    EXPECT_NEAR(at(48, "speed"), 1.92, 1e-5);
    EXPECT_EQ(at(60, "speed"), at(48, "speed"));
    for (long k = 1; k <= 60; ++k) {
        ASSERT_NEAR(at(k, "direction"), 0, 1e-9) << k;
        ASSERT_NEAR(at(k, "count"), double(k), 1e-9) << k;
    }
}

// A homing head that strays out of the view lays rings there; once they
// are more than 30 steps old they are removed at once, unbroken, unfired.
TEST(BossSt6HomingChainAlone, RingsOutsideTheViewGoUnbroken)
{
    const HarnessTrace t =
        PlayMade("chainhead_homing", 240, -120, 110, {Rank(16), "stand=240:440", "direction=90"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> rings = t.MadeOf("chainring_st6_sp3b");
    ASSERT_GT(rings.size(), 4u);
    int removed = 0;
    for (const Made& r : rings) {
        ASSERT_FALSE(InView(r.x, r.y));
        const long gone = t.DestroyedAt(r.id);
        if (r.frame + 31 > t.MadeOf("chainhead_homing")[0].frame + 110) continue;
        EXPECT_EQ(gone, r.frame + 31) << r.id;
        ++removed;
    }
    EXPECT_GT(removed, 2);
    EXPECT_TRUE(t.MadeOf("ef_overfire").empty()) << "a ring broke";
    EXPECT_TRUE(t.MadeOf("tama_sizimi_blood").empty());
    EXPECT_EQ(t.DestroyedAt(t.MadeOf("chainhead_homing")[0].id), -1) << "a homing head outlives the view";
}

struct SearchCase {
    int rank;
    int first, second;  // bullets of its two bursts
};

const SearchCase kSearch[] = {{1, 10, 4}, {16, 24, 18}};

class BossSt6SearchChain : public testing::TestWithParam<SearchCase> {};

TEST_P(BossSt6SearchChain, ItBouncesTwiceAndLeaves)
{
    const SearchCase& c = GetParam();
    constexpr long kSteps = 520;
    const HarnessTrace t = PlayMade("chainhead_search", 20, 300, kSteps,
                                    {Rank(c.rank), "stand=240:450", "direction=0", "-watch-each",
                                     "chainhead_search.speed", "-watch-each", "chainhead_search.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made head = t.MadeOf("chainhead_search").at(0);
    const long base = head.frame;
    const int player = t.MadeOf("player_eldy").at(0).id;
    const auto at = [&](long frame, const char* what) {
        return t.EachNumber(frame, std::string("chainhead_search.") + what, head.id);
    };
    // From rest by 0.02 a step until no slower than 4: in singles the 200th
    // step leaves it a hair short, so the 201st adds one more.
    EXPECT_NEAR(at(base + 199, "speed"), 3.98, 1e-5);
    EXPECT_NEAR(at(base + 200, "speed"), 4, 1e-5);
    EXPECT_LT(at(base + 200, "speed"), 4);
    EXPECT_NEAR(at(base + 201, "speed"), 4.02, 1e-5);
    EXPECT_EQ(at(base + 205, "speed"), at(base + 201, "speed"));

    const std::vector<long> bursts = FramesMaking(t, "tama_sizimi_blood");
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_EQ(FramesSounding(t, "se_shot_d"), bursts);
    // The first: put back on the right-hand edge, a ring of bullets 24 px
    // out, then from rest at the player.
    double x, y, px, py;
    ASSERT_TRUE(StoodAt(t, bursts[0], head.id, &x, &y));
    EXPECT_NEAR(x, kViewW, 1e-3);
    ASSERT_TRUE(StoodAt(t, bursts[0] - 1, head.id, &x, &y));
    EXPECT_LT(x, kViewW);
    const double bounce_y = y;
    EXPECT_EQ(MadeIn(t, "tama_sizimi_blood", bursts[0]).size(), size_t(c.first));
    for (const Made& b : MadeIn(t, "tama_sizimi_blood", bursts[0]))
        EXPECT_NEAR(std::hypot(b.x - kViewW, b.y - bounce_y), 24, 1e-2);
    EXPECT_EQ(Near(t, "ef_pow_charge", bursts[0], kViewW, bounce_y, 1).size(), 1u);
    EXPECT_NEAR(at(bursts[0], "speed"), 0, 1e-9);
    ASSERT_TRUE(StoodAt(t, bursts[0], player, &px, &py));
    EXPECT_NEAR(TurnOf(HeadingOf(kViewW, bounce_y, px, py), at(bursts[0], "direction")), 0, 0.01);
    EXPECT_NEAR(at(bursts[0] + 1, "speed"), 0.02, 1e-9);

    // The second, on the bottom edge past the player: 6 fewer bullets, on
    // at 0.5 the same way, out of the view and gone.
    ASSERT_TRUE(StoodAt(t, bursts[1], head.id, &x, &y));
    EXPECT_NEAR(y, kViewH, 1e-3);
    EXPECT_EQ(MadeIn(t, "tama_sizimi_blood", bursts[1]).size(), size_t(c.second));
    EXPECT_NEAR(at(bursts[1], "speed"), 0.5, 1e-9);
    EXPECT_NEAR(at(bursts[1], "direction"), at(bursts[1] - 1, "direction"), 1e-6);
    const long gone = t.DestroyedAt(head.id);
    ASSERT_GT(gone, bursts[1]);
    ASSERT_TRUE(StoodAt(t, gone - 1, head.id, &x, &y));
    EXPECT_GT(y, kViewH);
    EXPECT_LT(gone, base + kSteps);

    // Its rings are plain, 13 px apart, and break after 75 steps.
    const std::vector<Made> rings = t.MadeOf("chainring_normal");
    ASSERT_GT(rings.size(), 30u);
    EXPECT_TRUE(t.MadeOf("chainring_st6_sp3b").empty());
    int broken = 0;
    for (size_t n = 1; n < rings.size(); ++n) {
        EXPECT_NEAR(std::hypot(rings[n].x - rings[n - 1].x, rings[n].y - rings[n - 1].y), 13, 1e-2) << n;
        const long g = t.DestroyedAt(rings[n].id);
        if (g < 0 || !InView(rings[n].x, rings[n].y)) continue;
        EXPECT_EQ(g, rings[n].frame + 75) << n;
        EXPECT_EQ(Near(t, "ef_overfire", g, rings[n].x, rings[n].y, 1).size(), 1u) << n;
        ++broken;
    }
    EXPECT_GT(broken, 20);
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6SearchChain, testing::ValuesIn(kSearch));

}  // namespace

namespace {

// Seen as the player sees it: a curve of silver links, bright over the
// stage's dark red, from where the head set off to the player it homes on.
TEST(BossSt6HomingChainFrame, ASilverChainOfRings)
{
    constexpr long kShot = kAt + 260;
    SavedFrame f;
    const HarnessTrace t =
        Test_PlayHarness(PLAY_BOSS_ST6, int(kShot), kSt6Seed,
                         {"make=" + std::to_string(kAt) + ":chainhead_homing:100:80", Rank(1), "stand=300:400",
                          "--shot", std::to_string(kShot)},
                         {}, [&](const std::string& folder) {
                             f = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen);
                         });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    const auto silver = [](uint32_t c, double, double) {
        const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
        return r > 120 && g > 120 && b > 120 && std::abs(r - b) < 40;
    };
    int rings = 0, shown = 0;
    for (const Made& r : t.MadeOf("chainring_st6_sp3b")) {
        if (t.DestroyedAt(r.id) >= 0 || !InView(r.x, r.y)) continue;
        ++rings;
        shown += f.Count(r.x - 3, r.y - 3, r.x + 3, r.y + 3, silver) > 0;
    }
    ASSERT_GT(rings, 15);
    EXPECT_GE(shown, rings * 9 / 10) << shown << " of " << rings << " rings seen";
    // Away from the chain the field is not silver.
    EXPECT_LT(f.Count(400, 200, 470, 300, silver), 20);
}

}  // namespace

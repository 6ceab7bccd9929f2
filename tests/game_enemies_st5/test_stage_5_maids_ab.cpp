// The fifth stage's blue ring maid with its wheeling servants, and the green
// maid with its escort of four, at set ranks.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies_st5/stage_5_fixture.h"

namespace {

// Checks two maids, the servants they bring and the bullets both fire, by comparing frames, places
// and turns with tables by rank. The ring maid releases its servants once, in its 51st frame, so
// tests about them run 51 frames first; the other maid has its four from the moment it is
// launched. Servants point to their maid through `parent` and are gone soon after it is killed.
// Offsets puts a fan's directions in order relative to an aim, which lets fans be compared
// whatever order their bullets were made in.
class StageFiveMaidsAB : public StageFive {
protected:
    // A fan's directions as turns from `from`, smallest first.
    static std::vector<double> Offsets(const std::vector<Shot>& fan, double from)
    {
        // A fan of three spread 80 degrees to either side of `from` comes out as -80, 0, 80, so
        // the middle bullet is at index 1.
        std::vector<double> out;
        for (const Shot& b : fan) out.push_back(Turn(from, b.direction));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Arrays without a rank column of their own are read with the index of this list and need one
// entry for each rank here.
const double kRanks[] = {1, 5, 6, 9, 10, 15, 16};

// ---- the ring maid ----

TEST_F(StageFiveMaidsAB, TheRingMaidReleasesTwoMirroredRingsOnceAtStepFifty)
{
    const size_t per_ring[] = {4, 5, 5, 5, 5, 6, 6};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        // Emptied for each rank, because the release has to make exactly one sound and calls left
        // from the rank before would be counted too.
        GameCalls().clear();
        CInstance* maid = Launch(obj::maid_st5_a, 240, -16, 5, 270);
        Frames(50);
        EXPECT_TRUE(All(obj::sv_st5_st_a).empty());
        EXPECT_EQ(maid->direction, 270);
        Frames(1);
        EXPECT_EQ(maid->direction, 90);
        // Braking comes before movement in each step, so the path is 4.9 + 4.8 + ... + 0 = 122.5;
        // moving first would give 127.5.
        EXPECT_NEAR(maid->y, -16 + 122.5, 0.01) << "fifty brakings of 0.1 from 5";
        const std::vector<CInstance*> servants = All(obj::sv_st5_st_a);
        ASSERT_EQ(servants.size(), 2 * per_ring[r]);
        EXPECT_EQ(Sounds(snd::se_throw), 1);
        std::map<int, std::vector<double>> headings;
        for (CInstance* sv : servants) {
            EXPECT_EQ(Number(sv, var::parent), maid->id);
            // The start is shifted by 0.1 against `side`: a servant of side 1 starts at 239.9 and
            // turns by -2 a step, one of side -1 starts at 240.1 and turns by +2.
            EXPECT_NEAR(sv->xstart, 240 - 0.1 * Number(sv, var::side), 1e-4);
            EXPECT_EQ(Number(sv, var::add_dir), -2 * Number(sv, var::side));
            EXPECT_EQ(Number(sv, var::depth_gap_y), 0) << "no stage in this room";
            EXPECT_EQ(sv->speed, 2);
            headings[int(Number(sv, var::side))].push_back(sv->direction);
        }
        // Each ring evenly round the circle, one of it heading straight up;
        // the servants have not turned yet.
        for (int side : {1, -1}) {
            SCOPED_TRACE(side);
            std::vector<double>& h = headings[side];
            ASSERT_EQ(h.size(), per_ring[r]);
            std::vector<double> want;
            // For four servants this gives 90, 180, 270 and 0. Both lists are brought under 360
            // and sorted before they are compared, since the order of creation is not part of the
            // rule.
            for (size_t k = 0; k < h.size(); ++k) want.push_back(std::fmod(90 + 360.0 * double(k) / double(h.size()), 360));
            for (double& d : h) d = std::fmod(d, 360);
            std::sort(h.begin(), h.end());
            std::sort(want.begin(), want.end());
            for (size_t k = 0; k < h.size(); ++k) EXPECT_NEAR(h[k], want[k], 1e-3);
        }
        Frames(100);
        EXPECT_EQ(All(obj::sv_st5_st_a).size(), 2 * per_ring[r]) << "never a second release";
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, TheTwoRingsWheelAsMirrorImagesAndHalveTheirTurnOnce)
{
    Rank(1);
    Launch(obj::maid_st5_a, 240, -16, 5, 270);
    Frames(51);
    const std::vector<CInstance*> servants = All(obj::sv_st5_st_a);
    ASSERT_EQ(servants.size(), 8u);
    CInstance* sv = servants[0];
    int halved_at = -1;
    for (int f = 1; f <= 200; ++f) {
        const double before = Number(sv, var::add_count);
        Frames(1);
        if (halved_at < 0 && std::abs(Number(sv, var::add_dir)) == 1) {
            halved_at = f;
            EXPECT_EQ(before, 180);
            EXPECT_EQ(Number(sv, var::add_count), 181);
        }
        // Each clockwise servant has a counter-clockwise one where the mirror
        // of the centre line puts it.
        if (f % 25 == 0) {
            // Which servant mirrors which is not assumed: the x of each candidate is reflected
            // about 240 as 480 - x, and the nearest one has to lie within 0.3.
            for (CInstance* a : servants) {
                if (Number(a, var::side) != 1) continue;
                double nearest = 1e9;
                for (CInstance* b : servants)
                    if (Number(b, var::side) == -1) nearest = std::min(nearest, std::hypot(480.0 - b->x - a->x, double(b->y) - a->y));
                EXPECT_LT(nearest, 0.3) << "frame " << f;
            }
        }
    }
    // The servant's 91st Step, as the turns it made say: 90 of 2 degrees.
    EXPECT_EQ(halved_at, 91 - (51 - 51));
    EXPECT_EQ(Number(sv, var::half_flag), 1);
    // The count adds up the degrees turned: 90 steps of 2 make 180, then the steps from 91 to 200
    // add 1 each, 110 in all, so it ends at 290.
    EXPECT_EQ(Number(sv, var::add_count), 180 + (200 - halved_at + 1));
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, TheRingMaidFiresAimedRingsFromStep120ByRank)
{
    const struct {
        size_t bullets;
        int interval;
    } cases[] = {{6, 60}, {8, 48}, {8, 48}, {10, 40}, {10, 40}, {12, 32}, {12, 32}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        // Launched at rest so that it stays at (240, 100), the centre from which the distance of
        // 16 to each bullet's start is measured.
        CInstance* maid = Launch(obj::maid_st5_a, 240, 100, 0, 270);
        const auto rings = ByFrame(obj::tama_tiger_dai, 120 + cases[r].interval);
        ASSERT_EQ(Keys(rings), (std::vector<int>{120, 120 + cases[r].interval}));
        for (const auto& [frame, ring] : rings) {
            ASSERT_EQ(ring.size(), cases[r].bullets);
            size_t down = 0;
            for (const Shot& b : ring) {
                EXPECT_NEAR(std::hypot(b.xstart - 240, b.ystart - 100), 16, 1e-3);
                EXPECT_NEAR(b.speed, 5 + kRanks[r] / 12, 1e-5);
                if (std::abs(Turn(270, b.direction)) < 1e-3) ++down;
            }
            EXPECT_EQ(down, 1u) << "one on the absent player's line, straight down";
        }
        EXPECT_GE(Sounds(snd::se_shot_m), 2);
        const std::vector<CInstance*> bullets = All(obj::tama_tiger_dai);
        ASSERT_FALSE(bullets.empty());
        EXPECT_EQ(Number(bullets[0], var::bullet_add_speed), -3);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 40);
        ExpectCleanBulletSet();
        EXPECT_TRUE(Alive(maid));
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, TheServantsStreamBulletsOutwardFromTheirCurve)
{
    const struct {
        double rank, speed;
        int gap;
    } cases[] = {{1, 4.6, 4}, {5, 4.6, 4}, {6, 4.8, 3}, {9, 4.8, 3}, {10, 4.9, 3}, {15, 4.9, 3}, {16, 5.5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        Launch(obj::maid_st5_a, 240, -16, 5, 270);
        Frames(51);
        std::vector<CInstance*> servants = All(obj::sv_st5_st_a);
        ASSERT_FALSE(servants.empty());
        // The streams begin 50 steps after the release, one bullet a
        // servant, square to its heading as the frame found it, outward.
        std::vector<int> frames;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= 50 + 2 * c.gap; ++f) {
            std::map<int32_t, std::pair<double, double>> outward;  // x, direction
            // Noted before the frame, since the servant moves and turns in the same frame that
            // fires. Side 1 turns clockwise, so outward is to its left, heading + 90: a servant
            // heading 90 fires toward 180. For side -1 it is heading - 90.
            for (CInstance* sv : servants)
                outward[sv->id] = {sv->x, sv->direction + 90 * Number(sv, var::side)};
            Frames(1);
            const std::vector<CInstance*> shots = NewOf(obj::tama_u_ao, seen);
            seen = Ids();
            if (shots.empty()) continue;
            frames.push_back(f);
            ASSERT_EQ(shots.size(), servants.size());
            for (CInstance* b : shots) {
                EXPECT_NEAR(BulletSpeed(b), c.speed, 1e-5);
                bool matched = false;
                for (const auto& [id, o] : outward)
                    if (std::abs(o.first - b->xstart) < 1e-3 && std::abs(Turn(o.second, b->direction)) < 1e-3)
                        matched = true;
                EXPECT_TRUE(matched) << b->direction;
            }
        }
        EXPECT_EQ(frames, (std::vector<int>{50, 50 + c.gap, 50 + 2 * c.gap}));
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, ARingMaidKilledBeforeStep120FiresNoRingAndTakesItsServants)
{
    Rank(16);
    CInstance* maid = Launch(obj::maid_st5_a, 240, -16, 5, 270);
    // At 100 frames the servants are out, released in the 51st, and the first ring is still 20
    // frames away.
    Frames(100);
    EXPECT_FALSE(All(obj::sv_st5_st_a).empty());
    Kill(maid);
    Frames(2);
    EXPECT_FALSE(Alive(maid));
    EXPECT_TRUE(All(obj::sv_st5_st_a).empty());
    // Rank 16 would have fired rings at 120, 152 and 184, all within these 100 frames.
    const auto rings = ByFrame(obj::tama_tiger_dai, 100);
    EXPECT_TRUE(rings.empty());
    ExpectNoError();
}

// ---- the escorted maid ----

TEST_F(StageFiveMaidsAB, TheEscortRidesInItsFormationAroundTheMaid)
{
    Rank(1);
    CInstance* maid = Launch(obj::maid_st5_b, 400, -16, 5, 270);
    // The four are there before a single frame has run. The checks below rely on All returning
    // them in the order of `offsets`; y grows downward, so the first two ride below the maid and
    // the wider pair above.
    const std::vector<CInstance*> escort = All(obj::sv_st5_st_b);
    ASSERT_EQ(escort.size(), 4u);
    const double offsets[4][2] = {{-32, 16}, {32, 16}, {-56, -16}, {56, -16}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Number(escort[k], var::parent), maid->id);
        EXPECT_EQ(escort[k]->xstart, 400 + offsets[k][0]);
        EXPECT_EQ(escort[k]->ystart, -16 + offsets[k][1]);
    }
    // Each value is added to the frames already run: the checks fall at 10, 70 and 270, while the
    // maid brakes, stands still and drives off.
    for (int f : {10, 60, 200}) {
        Frames(f);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(escort[k]->x - maid->x, offsets[k][0], 1e-3) << f;
            EXPECT_NEAR(escort[k]->y - maid->y, offsets[k][1], 1e-3) << f;
        }
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, TheEscortedMaidTurnsTowardTheMiddleAtStepFifty)
{
    // The middle itself counts as the left half: 240 goes right at 340, and 240.5 already goes
    // left at 200, both 20 degrees below level.
    const struct {
        double x, heading;
    } cases[] = {{80, 340}, {240, 340}, {240.5, 200}, {400, 200}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* maid = Launch(obj::maid_st5_b, c.x, -16, 5, 270);
        Frames(50);
        EXPECT_EQ(maid->direction, 270);
        Frames(1);
        EXPECT_EQ(maid->direction, c.heading);
        EXPECT_LT(std::abs(maid->speed), 1e-5);
        // Still until step 130, then 0.01 more a step up to 1.3.
        Frames(80);
        EXPECT_LT(std::abs(maid->speed), 1e-5);
        Frames(1);
        EXPECT_NEAR(maid->speed, 0.01, 1e-5);
        // With the step above that makes 141 gains, which would reach 1.41 without the limit; the
        // tolerance lets the last gain overshoot 1.3 by one step.
        Frames(140);
        EXPECT_NEAR(maid->speed, 1.3, 0.011);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, TheEscortFiresBurstsOfFansOnOneAimByBand)
{
    // Both bursts have the same number of fans, so half the list is one burst. At rank 1 a burst
    // is four fans 6 frames apart and the next starts 60 frames after it began; at rank 16 it is
    // six fans 4 frames apart, with 50 between the starts.
    const struct {
        double rank;
        std::vector<int> fans;  // frames of the first two bursts
        double first;
    } cases[] = {
        {1, {30, 36, 42, 48, 90, 96, 102, 108}, 5.5},
        {5, {30, 36, 42, 48, 90, 96, 102, 108}, 5.5},
        {6, {30, 35, 40, 45, 50, 85, 90, 95, 100, 105}, 5.7},
        {9, {30, 35, 40, 45, 50, 85, 90, 95, 100, 105}, 5.7},
        {10, {30, 35, 40, 45, 50, 85, 90, 95, 100, 105}, 5.8},
        {15, {30, 35, 40, 45, 50, 85, 90, 95, 100, 105}, 5.8},
        {16, {30, 34, 38, 42, 46, 50, 80, 84, 88, 92, 96, 100}, 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* player = Player(100, 400);
        Launch(obj::maid_st5_b, 240, 100, 0, 270);
        // The fans of one servant of the four, on the right below the maid.
        std::map<int, std::vector<Shot>> fans;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= c.fans.back(); ++f) {
            player->x = 100 + 3 * f;  // the player walks; the burst keeps its aim
            Frames(1);
            for (CInstance* b : NewOf(obj::tama_seed_mura, seen))
                if (std::abs(b->xstart - (240 + 32)) < 1e-3)
                    fans[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            seen = Ids();
        }
        ASSERT_EQ(Keys(fans), c.fans);
        const size_t per_burst = c.fans.size() / 2;
        for (size_t k = 0; k < c.fans.size(); ++k) {
            SCOPED_TRACE(k);
            const std::vector<Shot>& fan = fans[c.fans[k]];
            ASSERT_EQ(fan.size(), 3u);
            // The fan that opened the burst k belongs to. At rank 1, k = 5 is compared with the
            // fan at frame 90, and its speed is 5.5 + 0.3 * 1 = 5.8 because the remainder starts
            // again with each burst.
            const std::vector<Shot>& lead = fans[c.fans[k < per_burst ? 0 : per_burst]];
            const std::vector<double> d = Offsets(fan, lead[0].direction), aim = Offsets(lead, lead[0].direction);
            EXPECT_NEAR(d[1], aim[1], 1e-9) << "the aim of the burst's first fan";
            EXPECT_NEAR(d[0], d[1] - 80, 1e-3);
            EXPECT_NEAR(d[2], d[1] + 80, 1e-3);
            EXPECT_NEAR(fan[0].speed, c.first + 0.3 * double(k % per_burst), 1e-5);
        }
        // The first fan of each burst aims at the player where it then stood.
        const Shot& first = fans[c.fans[0]][0];
        // At frame 30 the player stands at 190. At rank 1 the second burst starts at frame 90 with
        // the player at 370, so measured from the first aim the new one has to differ by more than
        // 1 degree.
        const double aim = DirectionTo(first.xstart, first.ystart, 100 + 3 * c.fans[0], 400);
        EXPECT_NEAR(Offsets(fans[c.fans[0]], aim)[1], 0, 0.1);
        EXPECT_GT(std::abs(Offsets(fans[c.fans[per_burst]], aim)[1]), 1) << "the next burst aims again";
        ClearField();
        Instance_Destroy(player);
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, TheEscortedMaidsRingsHangStillFor120FramesByRank)
{
    const struct {
        size_t bullets;
        int interval;
    } cases[] = {{6, 40}, {8, 35}, {8, 35}, {10, 30}, {10, 30}, {12, 20}, {14, 20}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        CInstance* maid = Launch(obj::maid_st5_b, 240, 100, 0, 270);
        const auto rings = ByFrame(obj::tama_dd_ki, 120 + cases[r].interval);
        ASSERT_EQ(Keys(rings), (std::vector<int>{120, 120 + cases[r].interval}));
        EXPECT_GE(Sounds(snd::se_shot_kira), 2);
        std::vector<double> centres;
        for (const auto& [frame, ring] : rings) {
            ASSERT_EQ(ring.size(), cases[r].bullets);
            // The random centre is not recorded, so it is recovered as the mean of the starts,
            // which works because the bullets lie evenly on a circle.
            double cx = 0, cy = 0;
            for (const Shot& b : ring) {
                cx += b.xstart / double(ring.size());
                cy += b.ystart / double(ring.size());
            }
            EXPECT_LE(std::abs(cx - maid->x), 50 + 1e-3);
            EXPECT_LE(std::abs(cy - maid->y), 50 + 1e-3);
            for (const Shot& b : ring) EXPECT_NEAR(std::hypot(b.xstart - cx, b.ystart - cy), 16, 1e-3);
            centres.push_back(cx);
        }
        EXPECT_NE(centres[0], centres[1]) << "a new centre each ring";
        ExpectCleanBulletSet();
        ClearField();
    }
    // A bullet of a ring does not move through its 20 frames of appearing
    // and the first 120 of its own program.
    Rank(1);
    Launch(obj::maid_st5_b, 240, 100, 0, 270);
    Frames(120);
    const std::vector<CInstance*> ring = All(obj::tama_dd_ki);
    ASSERT_EQ(ring.size(), 6u);
    CInstance* b = ring[0];
    const double x0 = b->x, y0 = b->y;
    int still = 0;
    // The limit of 400 ends the loop if the bullet never moves. The frame in which it first moves
    // is counted too.
    while (still < 400 && b->x == x0 && b->y == y0) {
        Frames(1);
        ++still;
    }
    EXPECT_EQ(still, 20 + 120);
    ExpectNoError();
}

TEST_F(StageFiveMaidsAB, AnEscortedMaidKilledBeforeStep120FiresNoRingAndLosesItsEscort)
{
    Rank(16);
    CInstance* maid = Launch(obj::maid_st5_b, 240, -16, 5, 270);
    // One frame before the first ring is due, so the kill comes as late as it can between frames
    // and still prevent it.
    Frames(119);
    Kill(maid);
    Frames(2);
    EXPECT_TRUE(All(obj::sv_st5_st_b).empty());
    EXPECT_TRUE(ByFrame(obj::tama_dd_ki, 60).empty());
    ExpectNoError();
}

}  // namespace

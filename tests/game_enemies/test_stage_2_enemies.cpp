// The second stage's enemies at set ranks: the bei's rings and fans, the
// lotus that blooms on the floor, the slanting sizers and their heptagon
// spawner, and the sanigo that fires from its mouth and flanks and climbs
// away at the end.
#include <cmath>
#include <map>

#include "runner/core/random.h"
#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Steps single enemies frame by frame in a bare world and compares their bullets and motion with
// tables of expected values. Most tests loop over ranks: the rank is set before the launch so that
// creation code already sees it, then ByFrame runs the frames and gathers new bullets by the frame
// they appeared in, and counts, directions and speeds are checked. The cases share one world, so
// the enemy and its bullets are removed before the next case begins. A sound count covers one case
// only because GameCalls is cleared first.
class StageTwo : public StageEnemies {
protected:
    // Raises the event on the enemy as both self and other. The lotus test needs it because a
    // death has to leave something behind; elsewhere Instance_Destroy just clears the enemy away.
    static void Kill(CInstance* e) { PerformInstanceEvent(e, e, kEventOther, 20); }
};

TEST_F(StageTwo, BeiMadeAtRestReachSpeedOneAndTurnDownWithoutAPlayer)
{
    // The counts fit a push of 0.03 a step for the first kind (0.99 after 33 steps, 1.02 after 34)
    // and of 0.02 for the other two (0.98 after 49, 1.00 after 50).
    const struct {
        int32_t object;
        int steps;
    } cases[] = {{obj::bei_st2_a, 34}, {obj::bei_st2_b, 50}, {obj::bei_st2_c, 50}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* bei = Launch(c.object, 240, 60, 0, 0);
        EXPECT_EQ(bei->speed, 0.0f);
        // Stopping one frame short pins the exact step: below full speed here, at it one frame
        // later.
        Frames(c.steps - 1);
        EXPECT_LT(bei->speed, 0.99);
        EXPECT_EQ(bei->direction, 270.0f);
        Frames(1);
        EXPECT_GE(bei->speed, 1 - 1e-6);
        // Single-precision steps may leave it a hair under 1 for one more.
        Frames(1);
        // Taken once a possible extra push is over. Ten more frames without change show that the
        // pushing has stopped, and the bound of 1.03 leaves room for an overshoot to 1.02.
        const float settled = bei->speed;
        EXPECT_LT(settled, 1.03);
        Frames(10);
        EXPECT_EQ(bei->speed, settled);
        Instance_Destroy(bei);
        KillAll(obj::tama_km_dmura);
        KillAll(obj::tama_km_dmid);
    }
    ExpectNoError();
}

TEST_F(StageTwo, RedBeiFireRingsByRankEachWithOneBulletAtThePlayer)
{
    const struct {
        double rank;
        size_t bullets;
        std::vector<int> frames;
        double speed;
    } cases[] = {{1, 8, {5}, 5.5},          {4, 10, {5}, 5.5},          {5, 20, {5}, 5.5},
                 {8, 26, {5}, 5.75},        {9, 30, {5, 50}, 5.75},     {12, 32, {5, 50}, 6},
                 {15, 42, {5, 50, 95}, 6},  {16, 42, {5, 50, 95}, 6.25}};
    // The player stands well to the side, so the aim for the first ring is near 295 degrees. That
    // cannot be mistaken for straight down, and it lies far from the 0/360 seam, where a plain
    // difference of angles would fail.
    const double px = 400, py = 420;
    CInstance* player = Make(obj::player_test_stand_in, px, py);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* bei = Launch(obj::bei_st2_a, 240, 60, 1, 270);
        const auto rings = ByFrame(obj::tama_km_dmura, 120);
        EXPECT_EQ(Keys(rings), c.frames);
        for (const auto& [frame, ring] : rings) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(ring.size(), c.bullets);
            // The bei moves between rings, so the centre is taken as the mean of the starting
            // points; an evenly spaced ring averages to its middle.
            double cx = 0, cy = 0;
            for (const Shot& b : ring) cx += b.xstart / double(ring.size()), cy += b.ystart / double(ring.size());
            const double aim = DirectionTo(cx, cy, px, py);
            int aimed = 0;
            for (const Shot& b : ring) {
                if (std::fabs(b.direction - aim) < 1e-3) ++aimed;
                EXPECT_NEAR(b.speed, c.speed, 1e-5);
            }
            EXPECT_EQ(aimed, 1);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), int(c.frames.size()));
        ExpectCleanBulletSet();
        Instance_Destroy(bei);
        KillAll(obj::tama_km_dmura);
    }
    Instance_Destroy(player);
    ExpectNoError();
}

TEST_F(StageTwo, GreenBeiThrowMirroredRingsThatSwingApartUntilStep360)
{
    const struct {
        double rank;
        size_t per_ring;
        int every;
    } cases[] = {{5, 1, 17}, {16, 4, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* bei = Launch(obj::bei_st2_b, 240, 40, 1, 270);
        const auto volleys = ByFrame(obj::tama_km_dmid, 420);
        std::vector<int> expected;
        // A volley still sets up the next one while the count is under 360, so the last comes a
        // little later than that. With a gap of 17 the frames run 5, 22, ... 345, 362: 345 - 1 =
        // 344 is under 360, 362 - 1 is not. With a gap of 13 the last is 369.
        for (int f = 5; f - 1 - c.every < 360; f += c.every) expected.push_back(f);
        EXPECT_EQ(Keys(volleys), expected);
        for (const auto& [frame, bullets] : volleys) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(bullets.size(), 2 * c.per_ring);
            // The second ring mirrors the first about the vertical.
            std::vector<double> first, mirror;
            for (size_t k = 0; k < c.per_ring; ++k) {
                // Mirroring left to right turns a direction d into 180 - d; writing 540 - d keeps
                // the operand of fmod positive. So 45 becomes 495, then 135. Rounding to
                // thousandths keeps single-precision noise out of the exact comparison below.
                first.push_back(std::round(std::fmod(540 - bullets[k].direction, 360.0) * 1000) / 1000);
                mirror.push_back(std::round(std::fmod(bullets[c.per_ring + k].direction, 360.0) * 1000) / 1000);
            }
            std::sort(first.begin(), first.end());
            std::sort(mirror.begin(), mirror.end());
            EXPECT_EQ(first, mirror);
            // Single bullets go up while the swing is under 90 degrees.
            if (c.per_ring == 1 && frame < 100) {
                EXPECT_GT(bullets[0].direction, 0);
                EXPECT_LT(bullets[0].direction, 180);
            }
        }
        if (c.per_ring == 4) {
            // The first volley, before the swing: both rings at 45, 135, 225, 315.
            std::vector<double> first;
            for (const Shot& b : volleys.begin()->second) first.push_back(b.direction);
            std::sort(first.begin(), first.end());
            // Each angle stands twice because the mirror of 45 is 135 and that of 225 is 315:
            // before any swing the two rings lie on each other.
            const double at[] = {45, 45, 135, 135, 225, 225, 315, 315};
            for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(first[k], at[k], 1e-3);
        }
        ExpectCleanBulletSet();
        Instance_Destroy(bei);
        KillAll(obj::tama_km_dmid);
    }
    ExpectNoError();
}

TEST_F(StageTwo, BlueBeiFireFansOnlyAboveRankSevenInTheirFirst300Steps)
{
    const struct {
        double rank;
        // The fans come 120 frames apart at ranks 8 and 10, and 90 apart at rank 16, where the
        // next would fall at frame 300 and is not expected: the limit shuts it out.
        std::vector<int> frames;
        size_t fan;
    } cases[] = {{1, {}, 0}, {7, {}, 0}, {8, {30, 150, 270}, 1}, {10, {30, 150, 270}, 3}, {16, {30, 120, 210}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* bei = Launch(obj::bei_st2_c, 240, 0, 1, 270);
        const auto fans = ByFrame(obj::tama_tiger_ki, 400);
        EXPECT_EQ(Keys(fans), c.frames);
        for (const auto& [frame, fan] : fans) {
            ASSERT_EQ(fan.size(), c.fan);
            for (const Shot& b : fan) EXPECT_NEAR(b.speed, 0.5, 1e-6);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), int(c.frames.size()));
        // The firing period has ended; the fan alarm runs on.
        EXPECT_LT(bei->alarm[0], 1);
        EXPECT_GT(bei->alarm[1], 0);
        ExpectCleanBulletSet();
        Instance_Destroy(bei);
        KillAll(obj::tama_tiger_ki);
    }
    ExpectNoError();
}

TEST_F(StageTwo, LotusRingSizesFollowTheRank)
{
    // The size does not simply grow with rank: it is 28 at ranks 11 and 12, falls back to 22 at 13
    // and 14, and is 28 again from 15.
    const struct {
        double rank;
        size_t ring;
    } cases[] = {{1, 3}, {2, 3}, {3, 4}, {5, 6}, {9, 14}, {11, 28}, {12, 28}, {13, 22}, {14, 22}, {15, 28}, {16, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        // Already past the middle: one ring, no more.
        CInstance* lotus = Make(obj::lotus_st2_a, 240, 300);
        // Armed by hand so that the ring comes in the first frame, without waiting for the lotus
        // to open.
        lotus->alarm[0] = 1;
        const auto rings = ByFrame(obj::tama_tusk_s_mura, 30);
        ASSERT_EQ(Keys(rings), std::vector<int>{1});
        const std::vector<Shot>& ring = rings.begin()->second;
        ASSERT_EQ(ring.size(), c.ring);
        const double base = 5.6 + c.rank / 20;
        std::set<float> speeds;
        for (size_t k = 0; k < ring.size(); ++k) {
            EXPECT_GE(ring[k].speed, base - 0.3 - 1e-6);
            EXPECT_LT(ring[k].speed, base + 0.3 + 1e-6);
            speeds.insert(float(ring[k].speed));
            const double gap = std::fmod(ring[k].direction - ring[0].direction + 720, 360.0);
            // A gap must be a whole multiple of the spacing. The added 0.001 keeps a gap just
            // under a multiple from wrapping: with 3 bullets, 119.9999 becomes 120.0009 and leaves
            // 0.0009, where it would otherwise leave 119.9999.
            EXPECT_NEAR(std::fmod(gap + 1e-3, 360.0 / double(c.ring)), 1e-3, 2e-3);
        }
        EXPECT_EQ(speeds.size(), ring.size()) << "each bullet its own speed";
        EXPECT_EQ(Sounds(snd::se_shot_m), 0);
        ExpectCleanBulletSet();
        Instance_Destroy(lotus);
        KillAll(obj::tama_tusk_s_mura);
    }
    ExpectNoError();
}

TEST_F(StageTwo, TheLotusOpensPast80AndFiresEveryTenStepsUntil280)
{
    Rank(16);
    CInstance* lotus = Make(obj::lotus_st2_a, 240, 40);
    std::map<int, double> ring_y;
    std::set<double> turns;
    std::vector<double> speeds;
    int bloomed = -1;
    std::set<int32_t> seen = Ids();
    for (int f = 1; f <= 400; ++f) {
        // The floor carries it down a pixel a step.
        Inst(lotus).set_y(lotus->y + 1);
        Frames(1);
        if (bloomed < 0 && lotus->image_speed > 0) bloomed = f;
        const std::vector<CInstance*> ring = NewOf(obj::tama_tusk_s_mura, seen);
        if (!ring.empty()) {
            ring_y[f] = lotus->y;
            turns.insert(std::fmod(ring[0]->direction, 360.0 / 28));
            EXPECT_EQ(ring.size(), 28u);
            EXPECT_NEAR(BulletSpeed(ring[0]), 6.4, 0.3 + 1e-6);
            for (CInstance* b : ring) speeds.push_back(BulletSpeed(b));
        }
        for (CInstance* b : ring) seen.insert(b->id);
        KillAll(obj::tama_tusk_s_mura);
    }
    // Opened as soon as it was past 80.
    EXPECT_EQ(bloomed, 41);
    ASSERT_GE(ring_y.size(), 3u);
    // At frame 41 the lotus is at 40 + 41 = 81, the first place past 80; the first ring then waits
    // at least 30 frames more.
    EXPECT_GE(ring_y.begin()->first, bloomed + 30);
    int previous = -1;
    for (const auto& [frame, y] : ring_y) {
        if (previous > 0) {
            EXPECT_EQ(frame - previous, 10);
        }
        previous = frame;
    }
    // The last ring comes at or past 280 and the one before it still short of 280: the place
    // decides whether another ring is set up, not whether the present one is fired.
    EXPECT_GE(ring_y.rbegin()->second, 280);
    EXPECT_LT(std::prev(ring_y.end(), 2)->second, 280);
    EXPECT_GT(turns.size(), 1u) << "each ring turned at random";
    // 6.4 before each bullet's own part of up to 0.3 either way.
    ASSERT_GE(speeds.size(), 3 * 28u);
    // The mean alone would also pass for bullets without any scatter, so the extremes are checked
    // too: the slowest must lie between 6.1 and 6.15, the fastest between 6.65 and 6.7.
    double sum = 0;
    for (double v : speeds) sum += v;
    EXPECT_NEAR(sum / double(speeds.size()), 6.4, 0.05);
    const auto [low, high] = std::minmax_element(speeds.begin(), speeds.end());
    EXPECT_GE(*low, 6.1 - 1e-6);
    EXPECT_LT(*low, 6.15);
    EXPECT_LE(*high, 6.7 + 1e-6);
    EXPECT_GT(*high, 6.65);
    // Its death leaves the withered flower where it lay.
    const double x = lotus->x, y = lotus->y;
    Kill(lotus);
    const std::vector<CInstance*> leaves = All(obj::map_lotus_leaf);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->x, x);
    EXPECT_EQ(leaves[0]->y, y);
    ExpectNoError();
}

TEST_F(StageTwo, SizerBurstsGrowWithRankAndSpreadFromRankTen)
{
    const struct {
        double rank;
        size_t fans, per_fan;
    } cases[] = {{1, 1, 1},  {2, 1, 1},  {3, 2, 1},  {6, 2, 1},  {7, 3, 1}, {9, 4, 1},
                 {10, 4, 3}, {11, 5, 3}, {13, 6, 3}, {15, 8, 3}, {16, 8, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        // Speed 0 keeps the sizer at its launch point, so the box of 20 around (240, 200) can be
        // checked directly.
        CInstance* sizer = Launch(obj::sizer_st2_a, 240, 200, 0, 300);
        const auto bursts = ByFrame(obj::tama_km_gray, 60);
        ASSERT_EQ(Keys(bursts), std::vector<int>{50});
        // The bullets of a fan share their starting point.
        std::map<std::pair<float, float>, std::vector<Shot>> fans;
        for (const Shot& b : bursts.begin()->second) fans[{float(b.xstart), float(b.ystart)}].push_back(b);
        // Counting starting points counts fans only as long as no two fans share one; a shared
        // point would merge them and fail here.
        ASSERT_EQ(fans.size(), c.fans);
        for (const auto& [at, fan] : fans) {
            EXPECT_LE(std::fabs(at.first - 240), 20);
            EXPECT_LE(std::fabs(at.second - 200), 20);
            ASSERT_EQ(fan.size(), c.per_fan);
            // Made from the outside in: the fan's own direction comes last.
            const double centre = fan.back().direction;
            EXPECT_LE(std::fabs(centre - 270), 4 + c.rank / 8);
            if (c.per_fan == 3) {
                EXPECT_NEAR(fan[0].direction, centre - 60, 1e-3);
                EXPECT_NEAR(fan[1].direction, centre + 60, 1e-3);
            }
            EXPECT_GE(fan[0].speed, 1.2);
            EXPECT_LT(fan[0].speed, 1.8 + c.rank / 20);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), 1);
        Instance_Destroy(sizer);
        KillAll(obj::tama_km_gray);
    }
    ExpectNoError();
}

TEST_F(StageTwo, ASizerBrakesRestsAndDriftsOffAlongItsSlant)
{
    Rank(1);
    CInstance* sizer = Launch(obj::sizer_st2_a, 240, 0, 6, 300);
    Frames(50);
    EXPECT_NEAR(sizer->speed, 0, 1e-5);
    const double rest_x = sizer->x;
    Frames(131);
    EXPECT_NEAR(sizer->speed, 0, 1e-5);
    EXPECT_NEAR(sizer->x, rest_x, 1e-3);
    Frames(1);
    EXPECT_NEAR(sizer->speed, 0.03, 1e-5);
    EXPECT_EQ(sizer->direction, 300.0f);
    Frames(80);
    // 81 pushes of 0.03 would make 2.43. Growth stops at the first value of 2 or more instead: 66
    // pushes give 1.98, the 67th gives 2.01.
    EXPECT_NEAR(sizer->speed, 2.01, 1e-4);
    KillAll(obj::tama_km_gray);
    ExpectNoError();
}

TEST_F(StageTwo, SizerSpawnersSendSevenAcrossFromAHeptagon)
{
    const struct {
        // The spawner picks the heading from its own place: 240 when right of the middle, 300 when
        // at the middle or left of it. The launch passes heading 0, so the value is not handed in.
        double x, heading;
    } sides[] = {{360, 240}, {240, 300}, {120, 300}};
    // The offsets are 80 times the sine at the corners of a heptagon, visiting every second
    // corner: two sevenths of a turn back is -102.86 degrees, and 80 * sin(-102.86) = -77.994.
    const double dx[] = {0, -77.994, 34.711, 62.547, -62.547, -34.711, 77.994};
    // The speeds follow 8 - 2 * cos of the same angle: 6 at the first corner, 8 + 0.445 = 8.445 at
    // the second.
    const double speed[] = {6, 8.445, 9.802, 6.753, 6.753, 9.802, 8.445};
    Rank(1);
    for (const auto& c : sides) {
        SCOPED_TRACE(c.x);
        const std::set<int32_t> before = Ids();
        CInstance* spawner = Launch(obj::de_sizer_st2_a, c.x, -16, 0, 0);
        std::vector<int> made_at;
        // Seven sizers 12 frames apart: the last is due at 1 + 6 * 12 = 73, and the spawner ends
        // with it.
        for (int f = 1; f <= 73; ++f) {
            Frames(1);
            while (made_at.size() < NewOf(obj::sizer_st2_a, before).size()) made_at.push_back(f);
            if (f == 72) EXPECT_TRUE(Alive(spawner));
        }
        EXPECT_FALSE(Alive(spawner));
        EXPECT_EQ(made_at, (std::vector<int>{1, 13, 25, 37, 49, 61, 73}));
        const std::vector<CInstance*> sizers = NewOf(obj::sizer_st2_a, before);
        ASSERT_EQ(sizers.size(), 7u);
        for (size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(sizers[k]->xstart - c.x, dx[k], 1e-3);
            EXPECT_EQ(sizers[k]->direction, float(c.heading));
            // By now the earlier sizers have braked, so the stored starting speed is compared
            // rather than the present one.
            EXPECT_NEAR(Number(sizers[k], var::minus_speed), speed[k], 1e-3);
        }
        KillAll(obj::sizer_st2_a);
    }
    ExpectNoError();
}

TEST_F(StageTwo, ASizerSpawnerUnderABossMakesNothingButEndsOnTime)
{
    Rank(1);
    CInstance* boss = Make(obj::boss_st1_m_n1, 240, 100);
    const std::set<int32_t> before = Ids();
    CInstance* spawner = Launch(obj::de_sizer_st2_a, 360, -16, 0, 0);
    Frames(72);
    EXPECT_TRUE(Alive(spawner));
    // Turns are counted though nothing is made: frames 1, 13, 25, 37, 49 and 61 give 6, and the
    // seventh turn ends the spawner.
    EXPECT_EQ(Number(spawner, var::count), 6);
    Frames(1);
    EXPECT_FALSE(Alive(spawner));
    EXPECT_TRUE(NewOf(obj::sizer_st2_a, before).empty());
    Instance_Destroy(boss);
    ExpectNoError();
}

TEST_F(StageTwo, SanigoNeedlesComeFromTheMouthInBurstsByRank)
{
    const struct {
        double rank;
        int per_cycle;
        size_t per_volley;
        double speed;
    } cases[] = {{1, 1, 1, 8.2}, {4, 2, 1, 8.2}, {9, 4, 1, 9.2}, {10, 4, 3, 9.2}, {16, 6, 5, 9.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* sanigo = Launch(obj::sanigo_st2_a, 240, 100, 0, 270);
        // Two whole cycles after the first needle alarm.
        const auto volleys = ByFrame(obj::tama_needle_bp, 101);
        std::vector<int> expected;
        // Rank 4 gives 45, 48, 75 and 78. The third cycle starts at 102, so its first needle would
        // come at 105, past the 101 frames run.
        for (int cycle = 42; cycle < 102; cycle += 30)
            for (int k = 1; k <= c.per_cycle; ++k) expected.push_back(cycle + 3 * k);
        EXPECT_EQ(Keys(volleys), expected);
        for (const auto& [frame, needles] : volleys) {
            ASSERT_EQ(needles.size(), c.per_volley);
            const Shot& centre = needles.back();
            // 40 ahead to the mouth, 8 back from it.
            EXPECT_NEAR(centre.xstart, 240, 1e-4);
            EXPECT_NEAR(centre.ystart, 132, 1e-4);
            EXPECT_NEAR(centre.direction, 270, 1e-4);
            EXPECT_NEAR(centre.speed, c.speed, 1e-5);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), 0) << "the needles are silent";
        ExpectCleanBulletSet();
        Instance_Destroy(sanigo);
        KillAll(obj::tama_needle_bp);
    }
    ExpectNoError();
}

TEST_F(StageTwo, SanigoNeedlesKeepTheLastFacingOnceThePlayerIsGone)
{
    Rank(1);
    CInstance* player = Player(440, 100);
    CInstance* sanigo = Launch(obj::sanigo_st2_a, 240, 100, 0, 270);
    // Three degrees a step toward the player on its right.
    Frames(10);
    // The player is 90 degrees away, which takes 30 steps of turning. Ten steps give 270 + 30 =
    // 300, so the facing is caught on the way and differs from both ends.
    EXPECT_NEAR(sanigo->image_angle, 300, 1e-4);
    Instance_Destroy(player);
    const auto volleys = ByFrame(obj::tama_needle_bp, 101);
    ASSERT_EQ(Keys(volleys), (std::vector<int>{35, 65, 95}));
    EXPECT_NEAR(sanigo->image_angle, 300, 1e-4) << "no player: it turns no more";
    for (const auto& [frame, needles] : volleys) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(needles.size(), 1u);
        // 32 pixels ahead along the facing, flying along it.
        EXPECT_NEAR(needles[0].xstart, 240 + 16, 1e-3);
        // The facing points 60 degrees below level and y grows downward, so about 27.7 is added to
        // 100.
        EXPECT_NEAR(needles[0].ystart, 100 + 32 * std::sqrt(3.0) / 2, 1e-3);
        EXPECT_NEAR(needles[0].direction, 300, 1e-4);
    }
    // The flank fans aim at no one: straight down.
    const auto fans = ByFrame(obj::tama_km_dmura, 30);
    // 10 + 101 + 21 = 132, the same frame at which the first flank fans come in an undisturbed
    // run.
    ASSERT_EQ(Keys(fans), std::vector<int>{21});
    const std::vector<Shot>& fan = fans.begin()->second;
    ASSERT_EQ(fan.size(), 12u);
    for (size_t f = 0; f < 4; ++f) EXPECT_NEAR(fan[3 * f + 2].direction, 270, 1e-3) << f;
    Instance_Destroy(sanigo);
    KillAll(obj::tama_needle_bp);
    KillAll(obj::tama_km_dmura);
    ExpectNoError();
}

TEST_F(StageTwo, SanigoFlankFansComeFromBothSidesEvery120Steps)
{
    const struct {
        double rank;
        size_t fan;
        double slow;
    } cases[] = {{1, 3, 5.5}, {9, 5, 5.8}, {16, 11, 6.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* sanigo = Launch(obj::sanigo_st2_a, 240, 100, 0, 270);
        const auto volleys = ByFrame(obj::tama_km_dmura, 380);
        EXPECT_EQ(Keys(volleys), (std::vector<int>{132, 252, 372}));
        const std::vector<Shot>& first = volleys.begin()->second;
        ASSERT_EQ(first.size(), 4 * c.fan);
        // Left, right, left, right: slower fans first.
        const double xs[] = {200, 280, 200, 280};
        const double speeds[] = {c.slow, c.slow, c.slow + 0.75, c.slow + 0.75};
        for (size_t f = 0; f < 4; ++f)
            for (size_t k = 0; k < c.fan; ++k) {
                const Shot& b = first[f * c.fan + k];
                EXPECT_NEAR(b.xstart, xs[f], 1e-4);
                EXPECT_NEAR(b.ystart, 100, 1e-4);
                EXPECT_NEAR(b.speed, speeds[f], 1e-5);
            }
        // The first pair stands 40 degrees either side of straight down at all three ranks, so a
        // higher rank packs more bullets into the same 80 degrees.
        EXPECT_NEAR(first[0].direction, 230, 1e-3);
        EXPECT_NEAR(first[1].direction, 310, 1e-3);
        EXPECT_EQ(Sounds(snd::se_shot_m), 3);
        ExpectCleanBulletSet();
        Instance_Destroy(sanigo);
        KillAll(obj::tama_km_dmura);
        KillAll(obj::tama_needle_bp);
    }
    ExpectNoError();
}

TEST_F(StageTwo, TheSanigoStopsThenClimbsOutFromCount480)
{
    Rank(1);
    CInstance* sanigo = Launch(obj::sanigo_st2_a, 240, -16, 5, 270);
    Frames(49);
    EXPECT_GT(sanigo->speed, 0);
    // A single-precision remainder is shed in one more step.
    Frames(2);
    EXPECT_EQ(sanigo->speed, 0.0f);
    const double rest = sanigo->y;
    // Braking by 0.1 a step from 5 moves it 4.9 + 4.8 + ... + 0.1 = 122.5, as the brake comes
    // before the move.
    EXPECT_NEAR(rest, -16 + 122.5, 0.5);
    // Brings the count to 49 + 2 + 429 = 480, the last frame at rest.
    Frames(429);
    EXPECT_EQ(sanigo->y, rest);
    Frames(1);
    EXPECT_EQ(sanigo->speed, 1.0f);
    EXPECT_EQ(sanigo->direction, 90.0f);
    Frames(20);
    EXPECT_EQ(sanigo->speed, 1.0f) << "no brake on the way out";
    EXPECT_NEAR(sanigo->y, rest - 21, 1e-3);
    Frames(200);
    EXPECT_FALSE(Alive(sanigo));
    KillAll(obj::tama_km_dmura);
    KillAll(obj::tama_needle_bp);
    ExpectNoError();
}

}  // namespace

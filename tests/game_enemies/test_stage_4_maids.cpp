// The fourth stage's maids at set ranks: the pentagon spawner and its red
// maids' wedges, the blue maid's servants, the hovering green maid's drops,
// the diving maid's two-armed stream, and the green maid of the second half
// with the mixed spawner that holds back while a boss is on stage.
#include <algorithm>
#include <cmath>
#include <map>

#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Fixture for the stage's maid tests. Most tests run a table of ranks or positions: set the rank,
// make one maid, servant or spawner, step the game a fixed number of frames, compare what
// appeared, then clear the field. Frame counts add up across successive calls within a case, so
// changing one Frames or ByFrame length shifts every later expectation of that case.
class StageFourMaids : public StageEnemies {
protected:
    // Plain largest minus smallest direction, with no wrap at 360. It suits fans around 270, such
    // as 235 to 305, which gives 70, but not a fan that crosses 0. The caller must check that the
    // volley holds bullets first: an empty one returns -2e9.
    static double Spread(const std::vector<Shot>& v)
    {
        double lo = 1e9, hi = -1e9;
        for (const auto& b : v) {
            lo = std::min(lo, b.direction);
            hi = std::max(hi, b.direction);
        }
        return hi - lo;
    }
    // Destroys each live instance of the kind itself or of an object derived from it. Instances
    // already marked are passed over, so none is destroyed twice.
    static void Clear(int32_t kind)
    {
        for (CInstance* i : Instances())
            if (!i->marked && (i->object_index == kind || Object_IsDescendantOf(i->object_index, kind)))
                Instance_Destroy(i);
    }
    // Run at the end of each table case. The next case counts instances over the whole field, so
    // leftovers from this one would be added to its totals. The rank is not reset here; each case
    // sets its own.
    static void ClearField()
    {
        for (int32_t kind : {obj::enemy_base, obj::tama_base, obj::enemy_de_base}) Clear(kind);
    }
    // The direction halfway between a volley's first and last bullets.
    static double Middle(const std::vector<double>& directions)
    {
        // Adds half the turn between the two rather than averaging them, so a pair across zero
        // works: 354 and 6 are 12 apart and give 360, where an average would give 180. A single
        // direction is returned unchanged. The list must not be empty.
        return directions.front() + Turn(directions.front(), directions.back()) / 2;
    }
};

// ---- the pentagon ----

TEST_F(StageFourMaids, ThePentagonSpawnerLetsFiveOutFromTheStarsCorners)
{
    // The offsets are the corners of a circle of radius 80, taken 144 degrees apart from the top:
    // the second is 80 * cos(234) = -47.023, the third 80 * cos(18) = 76.085. A spawner right of
    // the centre line mirrors their signs and heads its maids for 240 instead of 300.
    const struct {
        double x;
        double heading;
        double dx[5];
    } cases[] = {
        {40, 300, {0, -47.023, 76.085, -76.085, 47.023}},
        {440, 240, {0, 47.023, -76.085, 76.085, -47.023}},
        // On the centre line: the left's turn and heading.
        {240, 300, {0, -47.023, 76.085, -76.085, 47.023}},
    };
    // The maids share one starting height, so the star's vertical shape lies in their speeds: 5 +
    // 2 * (1 - sine of the corner's angle). The top corner gets 5, the one at 234 degrees 5 + 2 *
    // 1.809 = 8.618, the one at 18 degrees 5 + 2 * 0.691 = 6.382. Both sides use the same five.
    const double speeds[] = {5, 8.618, 6.382, 6.382, 8.618};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* spawner = Make(obj::de_st4_maid_a, c.x, -16);
        EXPECT_EQ(Number(spawner, var::side), c.x > 240 ? -1 : 1);
        // Stops one frame short of the fifth maid, so that the spawner can be seen alive at frame
        // 80 and gone at 81.
        const std::vector<Entry> maids = Entries(obj::maid_st4_a, 80);
        EXPECT_TRUE(Alive(spawner));
        std::vector<Entry> last = Entries(obj::maid_st4_a, 1);
        EXPECT_FALSE(Alive(spawner)) << "gone with the fifth";
        std::vector<Entry> all = maids;
        // Entries numbers frames from its own call, so the fifth maid comes back as frame 1 and is
        // restamped as 81 to join the others.
        for (Entry& e : last) all.push_back({e.it, 81, e.xstart, e.ystart, e.direction, e.entry_speed});
        const std::vector<Entry> more = Entries(obj::maid_st4_a, 100);
        EXPECT_TRUE(more.empty()) << "never a sixth";
        ASSERT_EQ(all.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            // Frames 1, 21, 41, 61 and 81.
            EXPECT_EQ(all[k].frame, 1 + 20 * int(k));
            EXPECT_NEAR(all[k].xstart, c.x + c.dx[k], 1e-3);
            EXPECT_EQ(all[k].ystart, -16);
            EXPECT_NEAR(all[k].entry_speed, speeds[k], 1e-3);
            EXPECT_EQ(all[k].direction, c.heading);
        }
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, RedMaidsFireSilentWedgesAtThePlayerWhileTheirVolleysLast)
{
    // Rank moves three things apart from each other: the number of volleys, the bullets in each,
    // and the fan's width and speed range. The ranks come in neighbouring pairs such as 5 and 6 or
    // 15 and 16 to catch the step where a value changes.
    const struct {
        double rank;
        size_t volleys, bullets;
        double spread, first, last;
    } cases[] = {{1, 1, 15, 70, 5.35, 6.7},  {5, 1, 20, 70, 5.55, 7.1},  {6, 2, 20, 70, 5.55, 7.1},
                 {9, 2, 35, 90, 5.65, 7.3},  {10, 2, 35, 90, 5.65, 7.3}, {15, 2, 42, 90, 5.8, 7.6},
                 {16, 3, 42, 90, 5.8, 7.6}};
    // Volleys are 45 steps apart. A case uses as many of these as it has volleys: rank 1 only the
    // 40, rank 16 all three.
    const int at[] = {40, 85, 130};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        // The call log is emptied for each case, so the check for silence further down covers this
        // maid alone.
        GameCalls().clear();
        // At rest it never brakes, and still turns and leaves at step 100.
        CInstance* maid = Launch(obj::maid_st4_a, 240, 100, 0, 300);
        // 140 steps take in the third volley at 130 and leave the maid time to turn at step 101
        // and reach its final speed at 118, which is checked after the bullets.
        const auto volleys = ByFrame(obj::tama_km_ao, 140);
        ASSERT_EQ(volleys.size(), c.volleys);
        size_t k = 0;
        for (const auto& [frame, shots] : volleys) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(frame, at[k++]);
            ASSERT_EQ(shots.size(), c.bullets);
            // No player: the fans straddle straight down.
            EXPECT_NEAR(Spread(shots), c.spread, 1e-3);
            double lo = 1e9, hi = -1e9;
            for (const auto& b : shots) {
                // No bullet is further than half the spread from straight down. Together with the
                // full spread checked above, this pins the fan's centre to 270.
                EXPECT_NEAR(Turn(270, b.direction), 0, c.spread / 2 + 1e-3);
                lo = std::min(lo, b.speed);
                hi = std::max(hi, b.speed);
            }
            // A volley is a wedge because its bullets differ in speed as well as direction; the
            // slowest and the fastest mark its two ends.
            EXPECT_NEAR(lo, c.first, 1e-5);
            EXPECT_NEAR(hi, c.last, 1e-5);
        }
        EXPECT_TRUE(CallsNamed("audio_play_sound").empty()) << "no sound";
        const std::vector<CInstance*> bullets = All(obj::tama_km_ao);
        ASSERT_FALSE(bullets.empty());
        EXPECT_EQ(Number(bullets[0], var::bullet_add_speed), -4);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 30);
        EXPECT_EQ(Number(bullets[0], var::mf_change_frame), 12);
        ExpectCleanBulletSet();
        EXPECT_NEAR(maid->speed, 0.51, 1e-5) << "seventeen additions from rest";
        // The new heading is held only to within 10 degrees of straight down, not to an exact
        // value.
        EXPECT_NEAR(Turn(270, maid->direction), 0, 10);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, RedMaidsTurnDownAtTheirHundredthStepAndSinkAwayAtHalfAPixel)
{
    Rank(1);
    CInstance* maid = Launch(obj::maid_st4_a, 240, 100, 0, 300);
    // The hundredth step still ends on the launch heading; the turn shows at the end of the next
    // one.
    Frames(100);
    EXPECT_EQ(maid->direction, 300);
    Frames(1);
    EXPECT_NEAR(Turn(270, maid->direction), 0, 10);
    EXPECT_NE(maid->direction, 300);
    // The turning step itself adds no speed. The first 0.03 comes one step later, which is why the
    // counts below start from here.
    EXPECT_EQ(maid->speed, 0);
    // Seventeen additions of 0.03 from rest.
    Frames(16);
    EXPECT_LT(maid->speed, 0.5);
    Frames(1);
    EXPECT_NEAR(maid->speed, 0.51, 1e-5);
    // Twenty further steps show that the additions have stopped.
    Frames(20);
    EXPECT_NEAR(maid->speed, 0.51, 1e-5);
    ExpectNoError();
}

// ---- the blue maid and its servants ----

TEST_F(StageFourMaids, BlueMaidsThrowTheirServantsUpOnceAtStepFifty)
{
    // The fan widens with the number of servants while the gap stays near 25 degrees: 50 over two
    // gaps at rank 1, 202 over eight gaps at rank 15.
    const struct {
        double rank;
        size_t servants;
        double spread;
    } cases[] = {{1, 3, 50}, {5, 5, 101}, {6, 5, 101}, {9, 6, 126}, {10, 7, 151}, {15, 9, 202}, {16, 9, 202}};
    for (const auto& c : cases) {
        // One start on each side of the centre line at 240, since the side decides which way the
        // maid turns.
        for (double x : {400.0, 80.0}) {
            SCOPED_TRACE(c.rank);
            SCOPED_TRACE(x);
            Rank(c.rank);
            GameCalls().clear();
            CInstance* maid = Launch(obj::maid_st4_b, x, -16, 4, 270);
            Frames(50);
            EXPECT_TRUE(All(obj::sv_st4_st_a).empty());
            EXPECT_EQ(maid->direction, 270);
            Frames(1);
            EXPECT_EQ(maid->direction, x > 240 ? 200 : 340);
            // The brake leaves a tiny positive remainder instead of an exact zero, so the speed is
            // bounded from both sides.
            EXPECT_GT(maid->speed, 0);
            EXPECT_LT(maid->speed, 1e-5);
            std::vector<CInstance*> servants = All(obj::sv_st4_st_a);
            ASSERT_EQ(servants.size(), c.servants);
            EXPECT_EQ(Sounds(snd::se_throw), 1);
            // Where the burst sent each, before any turn of its own.
            std::vector<double> sent;
            for (CInstance* sv : servants) {
                EXPECT_EQ(Number(sv, var::parent), maid->id);
                EXPECT_EQ(sv->speed, 3.5f);
                EXPECT_EQ(sv->xstart, maid->x);
                // A servant may already have taken its first swing in the step that made it. A
                // count above zero shows that, and one swing is taken off again to get back the
                // direction it was sent in.
                const double turned = Number(sv, var::add_count) > 0 ? Number(sv, var::add_dir) : 0;
                // Moves each direction into the half turn either side of 90, so that sorting and
                // subtracting work. At rank 15 the fan runs from -11 to 191; a servant at 349 is
                // 101 short of 90 and becomes -11.
                sent.push_back(90 + Turn(90, sv->direction - turned));
            }
            std::sort(sent.begin(), sent.end());
            EXPECT_NEAR(sent.back() - sent.front(), c.spread, 1e-3);
            EXPECT_NEAR((sent.back() + sent.front()) / 2, 90, 1e-3);
            // With three servants the whole fan can be written out: 90 and 25 degrees to either
            // side.
            if (c.rank == 1) {
                EXPECT_NEAR(sent[0], 65, 1e-3);
                EXPECT_NEAR(sent[1], 90, 1e-3);
                EXPECT_NEAR(sent[2], 115, 1e-3);
            }
            // Once only; from its 131st step it drifts off, up to 0.6.
            Frames(80);
            EXPECT_EQ(All(obj::sv_st4_st_a).size(), c.servants);
            EXPECT_LT(maid->speed, 1e-5);
            Frames(1);
            EXPECT_NEAR(maid->speed, 0.01, 1e-5);
            // 59 more additions bring 0.01 to 0.6; the ten steps after that show the limit holds.
            // The tolerance is wider here because sixty roundings add up.
            Frames(59);
            EXPECT_NEAR(maid->speed, 0.6, 1e-4);
            Frames(10);
            EXPECT_NEAR(maid->speed, 0.6, 1e-4);
            ClearField();
        }
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, ServantsSwingHalfACircleThenTurnAtHalfTheRate)
{
    // On the centre line the two values part: the side comes out as on the right, -1, but the
    // swing as on the left, -6.
    const struct {
        double x, side, add_dir;
    } cases[] = {{100, 1, -6}, {400, -1, 6}, {240, -1, -6}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // A servant takes its owner from a global while it is being made, so the global is set
        // just before and put back to -4, meaning no instance, just after. Anything made later
        // would otherwise get this owner as well.
        CInstance* owner = Make(obj::enemy_test_target, 240, 400);
        SetGlobal(gvar::parent, owner->id);
        CInstance* sv = Make(obj::sv_st4_st_a, c.x, 200);
        SetGlobal(gvar::parent, -4);
        // A fixed heading of straight up, so the swing below has a known start.
        Inst(sv).set_direction(90);
        EXPECT_EQ(Number(sv, var::side), c.side);
        EXPECT_EQ(Number(sv, var::add_dir), c.add_dir);
        EXPECT_EQ(Number(sv, var::hp), 45);
        EXPECT_EQ(Number(sv, var::parent), owner->id);
        EXPECT_EQ(Number(sv, var::parent_rate), 0.1);
        EXPECT_EQ(Number(sv, var::depend_flag), 1);
        EXPECT_EQ(Number(sv, var::parent_move_flag), 1);
        EXPECT_EQ(Number(sv, var::depth_gap_y), 0) << "no stage: no sky";
        // 30 steps of 6 degrees make 180. From 90 that ends at 270 whichever way the servant
        // swings, so one expectation serves every case.
        Frames(30);
        EXPECT_NEAR(sv->direction, 270, 1e-3);
        EXPECT_EQ(Number(sv, var::add_dir), c.add_dir);
        Frames(1);
        EXPECT_EQ(Number(sv, var::add_dir), c.add_dir / 2);
        EXPECT_NEAR(sv->direction, 270 + c.add_dir / 2, 1e-3);
        Frames(100);
        EXPECT_EQ(Number(sv, var::add_dir), c.add_dir / 2) << "halved once only";
        // The count adds up degrees turned without regard to direction: 30 steps of 6, then 101
        // steps of 3, for 483 in all.
        EXPECT_EQ(Number(sv, var::add_count), 180 + 101 * 3);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, ServantsStreamTusksOutwardAndThrowSeedsInward)
{
    // Seeds are exactly 1 faster than tusks at every rank listed. The second tusk comes by rank 5,
    // the second seed not before rank 15.
    const struct {
        double rank;
        size_t tusks;
        double tusk_speed;
        size_t seeds;
        double seed_speed;
    } cases[] = {{1, 1, 4.8, 1, 5.8}, {5, 2, 5.0, 1, 6.0},  {6, 2, 5.0, 1, 6.0},  {9, 2, 5.1, 1, 6.1},
                 {10, 2, 5.1, 1, 6.1}, {15, 2, 5.3, 2, 6.3}, {16, 2, 5.3, 2, 6.3}};
    for (const auto& c : cases) {
        for (double x : {100.0, 400.0}) {
            SCOPED_TRACE(c.rank);
            SCOPED_TRACE(x);
            Rank(c.rank);
            GameCalls().clear();
            CInstance* owner = Make(obj::enemy_test_target, 240, 400);
            SetGlobal(gvar::parent, owner->id);
            CInstance* sv = Make(obj::sv_st4_st_a, x, 200);
            SetGlobal(gvar::parent, -4);
            Inst(sv).set_direction(90);
            const double side = x < 240 ? 1 : -1;
            // Taken once the owner and the servant exist, so that what NewOf finds later was made
            // after them.
            const std::set<int32_t> before = Ids();
            Frames(99);
            EXPECT_TRUE(NewOf(obj::tama_tusk_s_ao, before).empty());
            EXPECT_TRUE(NewOf(obj::tama_seed_dai, before).empty());
            // Read before the firing step, because the shot is aimed from this heading and the
            // servant turns 3 degrees in each step by now. Read afterwards, both checks would be 3
            // degrees out.
            const double heading = sv->direction;
            Frames(1);
            const std::vector<CInstance*> tusks = NewOf(obj::tama_tusk_s_ao, before);
            const std::vector<CInstance*> seeds = NewOf(obj::tama_seed_dai, before);
            ASSERT_EQ(tusks.size(), c.tusks);
            ASSERT_EQ(seeds.size(), c.seeds);
            EXPECT_GE(Sounds(snd::se_shot_m), 1);
            const auto middle = [](const std::vector<CInstance*>& v) {
                std::vector<double> d;
                for (CInstance* b : v) d.push_back(b->direction);
                return Middle(d);
            };
            // Two bullets lie 6 degrees either side of the shot.
            if (c.tusks == 2) EXPECT_NEAR(std::fabs(Turn(tusks[0]->direction, tusks[1]->direction)), 12, 1e-3);
            // On the left the servant turns clockwise, so the centre of its circle lies at its
            // heading - 90 and outward is heading + 90. On the right both are reversed, which the
            // factor side does.
            EXPECT_NEAR(Turn(heading + 90 * side, middle(tusks)), 0, 1e-3) << "outward";
            EXPECT_NEAR(Turn(heading - 90 * side, middle(seeds)), 0, 1e-3) << "inward";
            EXPECT_NEAR(BulletSpeed(tusks[0]), c.tusk_speed, 1e-5);
            EXPECT_NEAR(BulletSpeed(seeds[0]), c.seed_speed, 1e-5);
            EXPECT_EQ(Number(tusks[0], var::bullet_add_speed), -4);
            EXPECT_EQ(Number(seeds[0], var::bullet_add_speed), -5);
            ExpectCleanBulletSet();
            // Tusks every 8 steps, seeds every 60, for as long as it lives.
            const auto tusk_volleys = ByFrame(obj::tama_tusk_s_ao, 130);
            std::vector<int> expected;
            // Counted from step 100, where the first tusk flew: 8, 16 and so on to 128.
            for (int f = 8; f <= 130; f += 8) expected.push_back(f);
            EXPECT_EQ(Keys(tusk_volleys), expected);
            ClearField();
        }
    }
    ExpectNoError();
}

// ---- the hovering green maid ----

TEST_F(StageFourMaids, HoveringMaidsDropOneShotAtTheRanksPace)
{
    // The speed is 3.5 + rank / 12, for instance 3.5 + 6 / 12 = 4 at rank 6. The gap falls in
    // steps instead, so neighbouring ranks can share one.
    const struct {
        double rank;
        int gap;
        double speed;
    } cases[] = {{1, 45, 3.5833333}, {5, 30, 3.9166667}, {6, 30, 4},    {9, 20, 4.25},
                 {10, 20, 4.3333333}, {15, 13, 4.75},    {16, 13, 4.8333333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* maid = Launch(obj::maid_st4_c, 240, 100, 0, 270);
        // The run ends on the very step of the third shot, so exactly three shots and three sounds
        // are expected. At rank 1 those steps are 40, 85 and 130.
        const auto shots = ByFrame(obj::tama_puni_ki, 40 + 2 * c.gap);
        EXPECT_EQ(Keys(shots), (std::vector<int>{40, 40 + c.gap, 40 + 2 * c.gap}));
        for (const auto& [frame, v] : shots) {
            ASSERT_EQ(v.size(), 1u);
            EXPECT_EQ(v[0].xstart, 240);
            EXPECT_EQ(v[0].ystart, 120) << "20 below";
            EXPECT_EQ(v[0].direction, 270);
            EXPECT_NEAR(v[0].speed, c.speed, 1e-6);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), 3);
        const std::vector<CInstance*> bullets = All(obj::tama_puni_ki);
        ASSERT_FALSE(bullets.empty());
        EXPECT_EQ(Number(bullets[0], var::bullet_add_speed), -2);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 30);
        ExpectCleanBulletSet();
        EXPECT_TRUE(Alive(maid));
        ClearField();
    }
    // The gap is read at each shot: a change of rank changes the next one.
    Rank(1);
    Launch(obj::maid_st4_c, 240, 100, 0, 270);
    Frames(50);
    Rank(16);
    const auto shots = ByFrame(obj::tama_puni_ki, 60);
    // Counted from step 50. The wait of 45 begun at step 40 runs out in full at 85, which is 35
    // here; the shot then reads the new rank and waits only 13, giving 48.
    EXPECT_EQ(Keys(shots), (std::vector<int>{35, 48}));
    ExpectNoError();
}

TEST_F(StageFourMaids, HoveringMaidsCreepUpThenSinkBeforeTheyClimbOut)
{
    Rank(1);
    CInstance* maid = Launch(obj::maid_st4_c, 240, -16, 4, 270);
    // Each braking step takes 0.08, a fiftieth of the entry speed, and 4 - 51 * 0.08 = -0.08. A
    // negative speed along 270 moves the maid up the screen.
    Frames(51);
    EXPECT_NEAR(maid->speed, -0.08, 1e-5);
    const double creep = maid->speed;
    const double low = maid->y;
    Frames(469);
    EXPECT_NEAR(maid->y, low - 0.08 * 469, 1e-3) << "creeping up";
    // Only the heading flips at step 521; the speed stays at -0.08. Backwards along 90 is
    // downward, so the maid sinks until the additions of 0.02 carry its speed past zero.
    Frames(1);
    EXPECT_EQ(maid->direction, 90);
    const double steps[] = {-0.08, -0.06, -0.04, -0.02};
    EXPECT_EQ(maid->speed, creep);
    // Starts at 1, as entry 0 is the speed of the turning step, compared just above.
    for (int k = 1; k < 4; ++k) {
        Frames(1);
        EXPECT_NEAR(maid->speed, steps[k], 1e-5) << k;
    }
    // After three additions the speed is -0.02; thirteen more reach 0.24, and the next makes 0.26,
    // the first value not below 0.25.
    Frames(13);
    EXPECT_LT(maid->speed, 0.25);
    Frames(1);
    EXPECT_NEAR(maid->speed, 0.26, 1e-5);
    Frames(10);
    EXPECT_NEAR(maid->speed, 0.26, 1e-5);
    ExpectNoError();
}

// ---- the diving maid ----

TEST_F(StageFourMaids, DivingMaidsSprayTwoArmsUntilTheirTurn)
{
    // The last volley depends on where the gap lands: from 40 in threes or ones it falls on 421,
    // in twos on 422. Rank 16 keeps the four bullets but fires at every step.
    const struct {
        double rank;
        int gap;
        size_t per_volley;
        int last;
        double gain;
    } cases[] = {{1, 3, 2, 421, 3.0},  {5, 3, 2, 421, 4.0},  {6, 2, 4, 422, 4.0}, {9, 2, 4, 422, 4.4},
                 {10, 2, 4, 422, 4.4}, {15, 2, 4, 422, 5.0}, {16, 1, 4, 421, 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* maid = Launch(obj::maid_st4_d, 420, -16, 9, 225);
        const std::set<int32_t> before = Ids();
        Frames(39);
        EXPECT_TRUE(NewOf(obj::tama_seed_ki, before).empty());
        // The position before step 40 is kept because the first volley is placed around it, not
        // around where the maid stands once that step is over.
        const double x = maid->x, y = maid->y;
        const auto volleys = ByFrame(obj::tama_seed_ki, 430 - 39);
        std::vector<int> expected;
        // The table counts from the maid's launch, the volleys from the step after 39, hence the
        // shift.
        for (int f = 40; f <= c.last; f += c.gap) expected.push_back(f - 39);
        EXPECT_EQ(Keys(volleys), expected) << "the last in full at the first alarm past 420";
        for (const auto& [frame, v] : volleys) ASSERT_EQ(v.size(), c.per_volley) << frame;
        // The first: arms 64 pixels out at 78 and 258 degrees, each turned
        // by up to 10, at rest, to gain their speed over 80 steps.
        const std::vector<Shot>& first = volleys.begin()->second;
        // Bullets come grouped by arm: with four in a volley, 0 and 1 belong to the first arm, 2
        // and 3 to the second.
        const size_t half = c.per_volley / 2;
        for (size_t arm = 0; arm < 2; ++arm) {
            SCOPED_TRACE(arm);
            // 78 is 438 less a full turn. The maid's angle is therefore advanced before the first
            // shot, not after it.
            const double dir = 78 + 180.0 * double(arm);
            const Shot& b = first[arm * half];
            EXPECT_NEAR(b.xstart, x + 64 * std::cos(dir * M_PI / 180), 1e-3);
            // The sine is subtracted because y grows downward on the screen while directions turn
            // counter-clockwise.
            EXPECT_NEAR(b.ystart, y - 64 * std::sin(dir * M_PI / 180), 1e-3);
            std::vector<double> d;
            for (size_t k = 0; k < half; ++k) d.push_back(first[arm * half + k].direction);
            // The turn of up to 10 is shared by an arm's bullets, so it is measured on the middle
            // of the pair; the 3 degrees between the two stay exact.
            EXPECT_LE(std::fabs(Turn(dir, Middle(d))), 10);
            if (half == 2) EXPECT_NEAR(std::fabs(Turn(first[arm * half].direction, first[arm * half + 1].direction)), 3, 1e-3);
            EXPECT_EQ(b.speed, 0);
        }
        const std::vector<CInstance*> bullets = NewOf(obj::tama_seed_ki, before);
        ASSERT_FALSE(bullets.empty());
        EXPECT_NEAR(Number(bullets.back(), var::bullet_add_speed), c.gain, 1e-9);
        EXPECT_EQ(Number(bullets.back(), var::bullet_speed_frame), 80);
        EXPECT_EQ(Number(bullets.back(), var::shine_flag), 1);
        EXPECT_GT(Sounds(snd::se_shot_shara), 0);
        EXPECT_EQ(Sounds(snd::se_shot_m), 0);
        // 438 a volley, never wrapped.
        EXPECT_EQ(Number(maid, var::dir), 438.0 * double(expected.size()));
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, DivingMaidsDriftBackUntilTheyTurnDown)
{
    Rank(1);
    CInstance* maid = Launch(obj::maid_st4_d, 60, -16, 9, 315);
    Frames(1);
    // The entry speed is recorded in the first step. A fiftieth of it, 0.18, is what each braking
    // step takes: 9 - 51 * 0.18 = -0.18.
    EXPECT_EQ(Number(maid, var::minus_speed), 9);
    Frames(50);
    EXPECT_NEAR(maid->speed, -0.18, 1e-5);
    const double drift = maid->speed;
    Frames(369);
    // Compared exactly: the drift is held, not worked out again at each step.
    EXPECT_EQ(maid->speed, drift);
    EXPECT_EQ(maid->direction, 315);
    Frames(1);
    EXPECT_EQ(maid->direction, 270);
    // From -0.18 to the first value of at least 0.5: 23 additions.
    Frames(22);
    EXPECT_LT(maid->speed, 0.5);
    Frames(1);
    EXPECT_NEAR(maid->speed, 0.51, 1e-5);
    Frames(5);
    EXPECT_NEAR(maid->speed, 0.51, 1e-5);
    ExpectNoError();
}

// ---- the green maid of the second half and the mixed spawner ----

TEST_F(StageFourMaids, GreenMaidsFanStraightDownUntilTheyTurnAt280)
{
    // The speed is 5.2 + rank / 12, so rank 6 gives 5.7. Bullets and gap change at different
    // ranks: 5 and 6 share a gap but not a count.
    const struct {
        double rank;
        size_t bullets;
        int gap;
        double speed;
    } cases[] = {{1, 6, 90, 5.2833333},  {5, 6, 60, 5.6166667},  {6, 8, 60, 5.7},        {9, 8, 50, 5.95},
                 {10, 12, 50, 6.0333333}, {15, 12, 30, 6.45}, {16, 16, 30, 6.5333333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* maid = Make(obj::maid_st4_e, 240, 100);
        const auto volleys = ByFrame(obj::tama_puni_ki, 400);
        std::vector<int> expected;
        int f = 52;
        // An alarm at step f sees a count of f - 1. At rank 1 the volleys fall at 52, 142 and 232,
        // and at 322 the count of 321 is past 280, so that one is the last.
        for (; f - 1 < 280; f += c.gap) expected.push_back(f);
        expected.push_back(f);  // the alarm that first finds 280 still fires
        EXPECT_EQ(Keys(volleys), expected);
        for (const auto& [frame, v] : volleys) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(v.size(), c.bullets);
            double lo = 1e9, hi = -1e9;
            for (const Shot& b : v) {
                lo = std::min(lo, b.direction);
                hi = std::max(hi, b.direction);
                EXPECT_NEAR(b.speed, c.speed, 1e-6);
            }
            // The fan is always 135 degrees wide and centred on 270. More bullets only close the
            // gaps, from 27 degrees with six to 9 with sixteen.
            EXPECT_NEAR(lo, 202.5, 1e-3);
            EXPECT_NEAR(hi, 337.5, 1e-3);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), int(expected.size()));
        const std::vector<CInstance*> bullets = All(obj::tama_puni_ki);
        ASSERT_FALSE(bullets.empty());
        EXPECT_EQ(Number(bullets[0], var::bullet_add_speed), -4);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 50);
        EXPECT_EQ(Number(bullets[0], var::mf_change_frame), 14);
        ExpectCleanBulletSet();
        EXPECT_EQ(maid->direction, 90);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, GreenMaidsBrakeAsWrittenWhateverTheirDrawnSpeedLeaves)
{
    // Braking takes a fiftieth of the entry speed per step and ends at the first value below zero.
    // From 9, fifty steps leave no negative remainder, so one more is taken and the maid drifts at
    // -0.18. From 7.5, rounding already leaves fifty steps a hair below zero, and the maid all but
    // stands still.
    const struct {
        double entry, rest, within;
    } cases[] = {{9, -0.18, 1e-5}, {7.5, -0.000003, 1e-6}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        CInstance* maid = Make(obj::maid_st4_e, 240, -16);
        // Heading and speed are set by hand after the maid is made, to replace the speed drawn at
        // random with a known one.
        Inst(maid).set_direction(270);
        Inst(maid).set_speed(c.entry);
        Frames(51);
        EXPECT_NEAR(maid->speed, c.rest, c.within);
        EXPECT_LT(maid->speed, 0);
        const double held = maid->speed;
        Frames(229);
        EXPECT_EQ(maid->speed, held);
        EXPECT_EQ(maid->direction, 270);
        Frames(1);
        EXPECT_EQ(maid->direction, 90);
        Frames(1);
        EXPECT_NEAR(maid->speed, c.rest + 0.02, c.within);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, TheMixedSpawnerSweepsKabosAndMaidsAlongTheTopEdge)
{
    Rank(1);
    CInstance* spawner = Make(obj::de_st4_kabo_b2, 0, 0);
    std::vector<Entry> kabos, maids;
    std::set<int32_t> seen = Ids();
    // Stepped one frame at a time because two kinds of enemy are logged against the same clock.
    // Every id is added to the seen set after each frame, so an enemy is recorded once, in the
    // frame it came.
    for (int f = 1; f <= 920; ++f) {
        Frames(1);
        for (CInstance* e : NewOf(obj::kabo_st4_b, seen)) kabos.push_back({e, f, e->xstart, e->ystart, e->direction, e->speed});
        for (CInstance* e : NewOf(obj::maid_st4_e, seen))
            maids.push_back({e, f, e->xstart, e->ystart, e->direction, Number(e, var::minus_speed)});
        for (CInstance* i : Instances()) seen.insert(i->id);
        if (f == 919) EXPECT_TRUE(Alive(spawner));
    }
    EXPECT_FALSE(Alive(spawner)) << "gone after 920 steps";
    // One alarm every 15 steps from step 1; the 55th falls on 811.
    ASSERT_EQ(kabos.size(), 55u);
    for (size_t j = 0; j < kabos.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(kabos[j].frame, 1 + 15 * int(j));
        EXPECT_GE(kabos[j].xstart, 16);
        EXPECT_LE(kabos[j].xstart, 464);
        EXPECT_EQ(kabos[j].ystart, -16);
        EXPECT_EQ(kabos[j].direction, 270);
        EXPECT_EQ(kabos[j].entry_speed, 1.5);
    }
    // The sweep moves 33 per kabo and bounces between 16 and 464. The second stands at 16 + 33 =
    // 49; the fifteenth would be at 478, 14 past the edge, and comes back to 450.
    EXPECT_NEAR(kabos[1].xstart, 49, 1e-3);
    EXPECT_NEAR(kabos[14].xstart, 450, 1e-3);
    // Maids follow the same bounce at 143 apiece. After 448.3 comes 591.3, folded at 464 to 336.7;
    // after 50.7 comes -92.3, folded at 16 to 124.3.
    const double xs[] = {19.3, 162.3, 305.3, 448.3, 336.7, 193.7, 50.7, 124.3};
    ASSERT_EQ(maids.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(maids[k].frame, 4 + 130 * int(k));
        EXPECT_NEAR(maids[k].xstart, xs[k], 1e-3);
        EXPECT_EQ(maids[k].direction, 270);
        // The entry speed is drawn at random, so only its range can be checked.
        EXPECT_GE(maids[k].entry_speed, 5.5);
        EXPECT_LT(maids[k].entry_speed, 7.5);
    }
    ExpectNoError();
}

TEST_F(StageFourMaids, TheMixedSpawnerCountsOnWhileABossIsOnStage)
{
    Rank(1);
    CInstance* boss = Make(obj::boss_st1_m_n1, 240, 100);
    CInstance* spawner = Make(obj::de_st4_kabo_b2, 0, 0);
    const std::set<int32_t> before = Ids();
    Frames(300);
    EXPECT_TRUE(NewOf(obj::kabo_st4_b, before).empty());
    EXPECT_TRUE(NewOf(obj::maid_st4_e, before).empty());
    // The counter runs on with nothing let out, so the boss costs the stage its enemies but does
    // not delay the end.
    EXPECT_EQ(Number(spawner, var::kabode_count), 300);
    Instance_Destroy(boss);
    // Also removes whatever else descends from the boss base, so that no boss of another kind
    // keeps the spawner waiting.
    Clear(obj::boss_base);
    // The next alarms let theirs in where the sweep has got to: the kabos'
    // twenty-first alarm, the maids' fourth.
    std::vector<Entry> kabos, maids;
    std::set<int32_t> seen = Ids();
    for (int f = 1; f <= 620; ++f) {
        Frames(1);
        for (CInstance* e : NewOf(obj::kabo_st4_b, seen)) kabos.push_back({e, f, e->xstart, e->ystart, 0, 0});
        for (CInstance* e : NewOf(obj::maid_st4_e, seen)) maids.push_back({e, f, e->xstart, e->ystart, 0, 0});
        for (CInstance* i : Instances()) seen.insert(i->id);
    }
    // From step 301 to 811 in fifteens makes 35. The twenty missing are not made up for later.
    ASSERT_EQ(kabos.size(), 35u) << "the alarm that first sees 810 lets its kabo out, and is the last";
    EXPECT_EQ(kabos.front().frame, 1);
    // Twenty kabos at 33 make 660. The sweep is 448 wide, so this is 212 into the way back: 464 -
    // 212 = 252.
    EXPECT_NEAR(kabos.front().xstart, 252, 1e-3) << "660 along the sweep";
    EXPECT_EQ(kabos.back().frame, 811 - 300);
    const double xs[] = {448.3, 336.7, 193.7, 50.7, 124.3};
    ASSERT_EQ(maids.size(), std::size(xs));
    for (size_t k = 0; k < std::size(xs); ++k) {
        SCOPED_TRACE(k);
        // 94 here is step 394, or 4 + 3 * 130: the maids keep the rhythm they would have had
        // without the boss.
        EXPECT_EQ(maids[k].frame, 94 + 130 * int(k));
        EXPECT_NEAR(maids[k].xstart, xs[k], 1e-3);
    }
    ExpectNoError();
}

}  // namespace

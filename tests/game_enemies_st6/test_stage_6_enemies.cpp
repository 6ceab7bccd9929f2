// Stage 6's enemies at set ranks: the zombie maids' spawner with its twin
// servants, their rings and bursts; the ring maid that holds its fire while a
// curving servant is about, and that servant; the lunging fruit, their side
// spawner and drips, the damage a dying fruit does to the boss's last attack,
// and the twin fruit's death ring.
#include <algorithm>
#include <cmath>

#include "runner/run/rooms.h"
#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Makes one spawner or enemy at a time at a chosen rank, steps the game a counted number of frames
// and compares what appeared with fixed numbers. Tests that loop over ranks put everything in one
// table row, then clear what they made before the next row, because leftover enemies or bullets
// would be counted again. The helpers here do that clearing, stand a boss on the field, and check
// a ring by its spacing and by one known direction. Bullets are recorded in the frame they appear,
// while settings that Shot does not hold are read from the live instances.
class StageSixEnemies : public StageEnemies {
protected:
    // Matches descendants as well as the kind itself, so a base object clears its whole family.
    // Instances already marked are passed over and not destroyed a second time.
    static void Clear(int32_t kind)
    {
        for (CInstance* i : Instances())
            if (!i->marked && (i->object_index == kind || Object_IsDescendantOf(i->object_index, kind)))
                Instance_Destroy(i);
    }
    // Each kind gets its own fresh pass over the instances, with bullets after enemies, so a
    // bullet that appeared while the enemies were being destroyed would still be swept.
    static void ClearField()
    {
        for (int32_t kind : {obj::enemy_base, obj::tama_base, obj::enemy_de_base}) Clear(kind);
    }
    // A boss on stage that stays: the midbosses' entrance, held before it
    // hands over, under its gauge.
    CInstance* Boss()
    {
        Run(tsl_Script_gauge_create, keeper_);
        Run(tsl_Script_gauge_setting, keeper_, 0, 1, 1);
        Run(tsl_Script_gauge_setting_end, keeper_);
        CInstance* boss = Make(obj::boss_st4m_appear, 240, 100);
        // A negative alarm does not count down, so the hand-over never comes and the boss stays
        // for as long as a test needs it.
        boss->alarm[0] = -1;
        Set(boss, var::time, 1e9);  // nor does its time run out
        return boss;
    }
    // Measures just the gap between the two smallest directions, which stands for the whole ring
    // only if it is evenly spaced: 8 bullets give 45. With fewer than two bullets it returns 0,
    // which matches no expected spacing.
    static double Separation(const std::vector<Shot>& ring)
    {
        std::vector<double> d;
        for (const Shot& b : ring) d.push_back(b.direction);
        std::sort(d.begin(), d.end());
        return d.size() > 1 ? d[1] - d[0] : 0;
    }
    // The small tolerance is there because directions are computed values: 270.0004 still counts
    // as 270.
    static bool HasDirection(const std::vector<Shot>& ring, double direction)
    {
        for (const Shot& b : ring)
            if (std::abs(Turn(direction, b.direction)) < 1e-3) return true;
        return false;
    }
};

// ---- the zombie maids ----

TEST_F(StageSixEnemies, TheSpawnerLetsEighteenMaidsInByTurnsEachWithTwoServants)
{
    Rank(1);
    CInstance* spawner = Make(obj::de_maid_st6_a, 0, 0);
    EXPECT_EQ(Number(spawner, var::side), 1);
    std::vector<Entry> all;
    for (int f = 1; f <= 1021; ++f) {
        // Tested before this pass steps the game, so 1020 steps have run here. The eighteenth maid
        // comes in step 1 + 60 * 17 = 1021, run by the Entries call below.
        if (f == 1021) EXPECT_TRUE(Alive(spawner));
        for (Entry& e : Entries(obj::maid_st6_a, 1)) {
            SCOPED_TRACE(f);
            // Entries runs a single step per call here, so the loop's own count is stored as the
            // frame; the spacing check after the loop depends on it.
            e.frame = f;
            all.push_back(e);
            EXPECT_EQ(e.entry_speed, 5) << "the entry speed its first step took";
            // Two servants a maid, 50 pixels either side, bound to it.
            int beside = 0;
            for (CInstance* sv : All(obj::sv_st6_st_a)) {
                // Servants of earlier maids may still be about, so they are told apart by their
                // parent's id.
                if (Number(sv, var::parent) != e.it->id) continue;
                // The order matters too: the first servant found must be the left one, at -50, and
                // the second the right one, at +50.
                EXPECT_NEAR(sv->xstart - e.xstart, beside == 0 ? -50 : 50, 1e-4);
                EXPECT_EQ(sv->ystart, e.ystart);
                EXPECT_EQ(Number(sv, var::depend_flag), 1);
                EXPECT_EQ(Number(sv, var::parent_move_flag), 1);
                EXPECT_EQ(Number(sv, var::parent_rate), 0.5);
                ++beside;
            }
            EXPECT_EQ(beside, 2);
        }
    }
    EXPECT_FALSE(Alive(spawner)) << "gone with the eighteenth, 1021 steps on";
    // 120 further steps would cover two more turns of the 60-step interval.
    EXPECT_TRUE(Entries(obj::maid_st6_a, 120).empty()) << "never a nineteenth";
    ASSERT_EQ(all.size(), 18u);
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(all[k].frame, 1 + 60 * int(k));
        const bool right = k % 2 == 0;
        EXPECT_NEAR(all[k].xstart, right ? 400 : 32.977, 5e-4);
        EXPECT_EQ(all[k].ystart, -16);
        // Directions run anticlockwise with 270 straight down, so 240 leans left and 300 leans
        // right: both sides head in toward the middle.
        EXPECT_EQ(all[k].direction, right ? 240 : 300);
    }
    ClearField();
    ExpectNoError();
}

TEST_F(StageSixEnemies, WithABossOnStageTheSpawnerLetsNoneInAndStillEnds)
{
    Boss();
    CInstance* spawner = Make(obj::de_maid_st6_a, 0, 0);
    // The spawner's count runs on although no maid comes: it lives through 1020 steps and ends in
    // the next, the same step as in an unblocked run.
    EXPECT_TRUE(Entries(obj::maid_st6_a, 1020).empty());
    EXPECT_TRUE(Alive(spawner));
    Frames(1);
    EXPECT_FALSE(Alive(spawner));
    ExpectNoError();
}

// It brakes to rest by step 50, turns to the other half (a maid exactly on
// the centre line to the right), and from step 131 slides off, at 2 after
// 200 steps.
TEST_F(StageSixEnemies, AMaidTurnsAtRestAndSlidesOffFromItsHundredAndThirtyFirstStep)
{
    // Heading 200 is left and slightly down, 340 right and slightly down. The rows at 240 and 241
    // pin the boundary between the halves, and they start at speed 0 because they test the turn
    // and not the braking.
    const struct {
        double x, speed, direction;
        double heading;
    } cases[] = {{400, 5, 240, 200}, {80, 5, 300, 340}, {240, 0, 270, 340}, {241, 0, 270, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* maid = Launch(obj::maid_st6_a, c.x, 100, c.speed, c.direction);
        Frames(50);
        // Going from 5 to 0 in 50 steps takes 0.1 a step, which binary floating point cannot hold
        // exactly, so rest is checked within a tolerance, with a separate check against going
        // below zero.
        EXPECT_NEAR(maid->speed, 0, 1e-5);
        EXPECT_GE(maid->speed, 0) << "never backwards";
        Frames(1);
        EXPECT_EQ(maid->direction, c.heading);
        Frames(80);
        EXPECT_NEAR(maid->speed, 0, 1e-5) << "at rest through step 130";
        Frames(1);
        EXPECT_NEAR(maid->speed, 0.01, 1e-5);
        // One addition of 0.01 is already in. These 198 make 199, about 1.99, and the step after
        // them brings the speed to 2.
        Frames(198);
        EXPECT_LT(maid->speed, 2);
        Frames(1);
        EXPECT_NEAR(maid->speed, 2, 1e-5) << "two hundred additions";
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSixEnemies, MaidsFireRingsThatStartAtRestFromTheirTwoHundredAndFortiethStep)
{
    // The added speeds follow 3 + rank / 12: rank 4 gives 3.333333 and rank 16 gives 4.333333.
    // Ranks 9 and 10 sit on either side of the change in firing interval, from 60 steps to 30.
    const struct {
        double rank;
        size_t bullets;
        double add_speed;
        int second;
    } cases[] = {{1, 8, 3.083333, 300}, {4, 10, 3.333333, 300}, {9, 14, 3.75, 300},
                 {10, 16, 3.833333, 270}, {16, 24, 4.333333, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        // Emptied for each rank, so a sound logged in an earlier case cannot satisfy the sound
        // check below.
        GameCalls().clear();
        Launch(obj::maid_st6_a, 240, 100, 0, 270);
        const auto rings = ByFrame(obj::tama_dd_mura, 300);
        // The lines below index two keys and dereference the first ring, so with fewer than two
        // rings the test has to stop here.
        ASSERT_GE(Keys(rings).size(), 2u);
        EXPECT_EQ(Keys(rings)[0], 240);
        EXPECT_EQ(Keys(rings)[1], c.second);
        const std::vector<Shot>& ring = rings.begin()->second;
        ASSERT_EQ(ring.size(), c.bullets);
        EXPECT_NEAR(Separation(ring), 360.0 / double(c.bullets), 1e-3);
        EXPECT_TRUE(HasDirection(ring, 270)) << "no player: one straight down";
        for (const Shot& b : ring) EXPECT_EQ(b.speed, 0);
        const std::vector<CInstance*> bullets = All(obj::tama_dd_mura);
        ASSERT_FALSE(bullets.empty());
        EXPECT_NEAR(Number(bullets[0], var::bullet_add_speed), c.add_speed, 1e-6);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 60);
        EXPECT_EQ(Number(bullets[0], var::mf_change_frame), 20);
        EXPECT_GE(Sounds(snd::se_shot_m), 1);
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

// A burst's shots come every 6, 5, 5 or 4 steps from step 30 to the end of
// the burst at step 50, each 0.3 faster than the one before.
TEST_F(StageSixEnemies, ServantsFireBurstsOfJitteredAimedShotsEachFasterThanTheLast)
{
    const struct {
        double rank;
        std::vector<int> at;
        size_t fan;
        double first;
    } cases[] = {{1, {30, 36, 42, 48}, 1, 5.6},
                 {6, {30, 35, 40, 45, 50}, 3, 5.8},
                 {10, {30, 35, 40, 45, 50}, 3, 5.9},
                 {16, {30, 34, 38, 42, 46, 50}, 5, 6.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* maid = Launch(obj::maid_st6_a, 240, 100, 0, 270);
        // Both servants already exist once the maid is launched. They are fetched before the run
        // because the alarm of the first is read after it.
        const std::vector<CInstance*> servants = All(obj::sv_st6_st_a);
        ASSERT_EQ(servants.size(), 2u);
        // 60 steps take in the whole first burst, which ends at step 50, and stop short of the
        // second, which starts at step 80 at the earliest.
        const auto shots = ByFrame(obj::tama_tika_mura, 60);
        EXPECT_EQ(Keys(shots), c.at);
        size_t k = 0;
        for (const auto& [frame, list] : shots) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(list.size(), 2 * c.fan) << "both servants";
            for (const Shot& b : list) {
                // k counts the volleys of the burst, not the steps: at rank 16 the sixth volley,
                // at step 50, flies at 6.2 + 0.3 * 5 = 7.7.
                EXPECT_NEAR(b.speed, c.first + 0.3 * double(k), 1e-6);
                // The servants stand at 240 - 50 and 240 + 50. A shot is measured from the nearer
                // one, and with a scatter of 38 the two ranges, up to 228 and from 252, do not
                // overlap.
                const double dx = std::min(std::abs(b.xstart - 190), std::abs(b.xstart - 290));
                EXPECT_LE(dx, 38);
                EXPECT_LE(std::abs(b.ystart - 100), 38);
            }
            ++k;
        }
        // The next burst 40, 35, 35 or 30 steps after the first ended.
        const double pause = c.rank < 6 ? 40 : c.rank < 10 ? 35 : c.rank < 16 ? 35 : 30;
        // Ten of the 60 steps run came after the burst's end at step 50. At rank 1 that leaves 30
        // of the 40, so the next burst starts at step 90.
        EXPECT_EQ(servants[0]->alarm[0], pause - 10);
        EXPECT_EQ(Number(servants[0], var::sp_add), 0);
        EXPECT_TRUE(Alive(maid));
        ClearField();
    }
    ExpectNoError();
}

// Two draws a shot, x before y: the same seed gives the same points.
TEST_F(StageSixEnemies, AServantShotDrawsItsPointXFirstThenY)
{
    Rank(1);
    Launch(obj::maid_st6_a, 240, 100, 0, 270);
    CInstance* sv = All(obj::sv_st6_st_a)[0];
    const double x = sv->x, y = sv->y;
    Math_SetSeed(5);
    // Draws the two offsets in advance from the seed the shot will use. The generator is then
    // seeded again, so the servant's own draws repeat them.
    const double rx = Run(tsl_Script_rand_pm, keeper_, 38).real();
    const double ry = Run(tsl_Script_rand_pm, keeper_, 38).real();
    Math_SetSeed(5);
    GameCalls().clear();
    // The alarm event is run directly instead of stepping a frame, so no other instance's step can
    // draw from the generator between the seeding and the shot.
    PerformInstanceEvent(sv, sv, kEventAlarm, 0);
    const std::vector<CInstance*> shot = All(obj::tama_tika_mura);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_NEAR(shot[0]->xstart, float(x + rx), 1e-3);
    EXPECT_NEAR(shot[0]->ystart, float(y + ry), 1e-3);
    EXPECT_NEAR(Turn(270, shot[0]->direction), 0, 1e-3) << "no player: straight down";
    ClearField();
    ExpectNoError();
}

// ---- the ring maid and the curving servant ----

TEST_F(StageSixEnemies, TheRingMaidBrakesToAHoverAndFiresFullRingsEverySecond)
{
    // The speeds follow 5.2 + rank / 12: rank 8 gives 5.866667 and rank 16 gives 6.533333.
    const struct {
        double rank;
        size_t bullets;
        double speed;
    } cases[] = {{1, 20, 5.283333}, {8, 36, 5.866667}, {16, 52, 6.533333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* maid = Launch(obj::maid_st6_b, 240, -16, 7, 270);
        const auto rings = ByFrame(obj::tama_kome_ao, 180);
        // An even brake from 7 to rest in 50 steps loses 0.14 a step and covers 6.86 + 6.72 + ...
        // + 0 = 171.5 pixels; from -16 that ends at 155.5.
        EXPECT_NEAR(maid->y, 155.5, 0.1);
        // 90 is straight up, though the maid came in heading 270: by now the hover has turned it
        // round.
        EXPECT_EQ(maid->direction, 90);
        EXPECT_EQ(Keys(rings), (std::vector<int>{120, 180}));
        const std::vector<Shot>& ring = rings.begin()->second;
        ASSERT_EQ(ring.size(), c.bullets);
        EXPECT_TRUE(HasDirection(ring, 270));
        for (const Shot& b : ring) EXPECT_NEAR(b.speed, c.speed, 1e-6);
        const std::vector<CInstance*> bullets = All(obj::tama_kome_ao);
        EXPECT_EQ(Number(bullets[0], var::bullet_add_speed), -3);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 40);
        EXPECT_EQ(Number(bullets[0], var::mf_change_frame), 12);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSixEnemies, TheRingMaidTakesNoDamageForThreeHundredAndSixtySteps)
{
    CInstance* maid = Launch(obj::maid_st6_b, 240, -16, 7, 270);
    Frames(60);
    // This one shot is made well inside the protected span and no other follows, so the loss seen
    // after step 360 has to come from it.
    EnemyRoom::Shot(maid, 2);
    Frames(300);
    EXPECT_EQ(Number(maid, var::hp), 180);
    Frames(2);
    EXPECT_LT(Number(maid, var::hp), 180);
    // Bounded from below as well: in the two steps after the span the loss must stay under a tenth
    // of a point.
    EXPECT_GT(Number(maid, var::hp), 179.9);
    ExpectNoError();
}

TEST_F(StageSixEnemies, TheRingMaidHoldsItsFireWhileACurvingServantIsAbout)
{
    Rank(1);
    CInstance* maid = Launch(obj::maid_st6_b, 240, -16, 7, 270);
    // The owner is handed over through a global that is set just while the servant is made.
    // Afterwards it goes back to -4, the value for no instance, so that nothing made later is
    // given this owner.
    SetGlobal(gvar::parent, maid->id);
    const int32_t servant = Make(obj::sv_st6_st_b, 100, 150)->id;
    SetGlobal(gvar::parent, -4);
    GameCalls().clear();
    // 150 steps pass the first ring's usual step, 120, so an empty result means that ring was
    // withheld and not merely still to come.
    const auto held = ByFrame(obj::tama_kome_ao, 150);
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(maid->alarm[0], 30) << "still re-armed every 60";
    Instance_Destroy(Instance_Find(servant));
    // These 30 steps end at step 180 of the maid's life, when its second ring is due anyway:
    // holding fire skips rings but does not shift the schedule.
    const auto again = ByFrame(obj::tama_kome_ao, 30);
    EXPECT_EQ(Keys(again), (std::vector<int>{30}));
    ClearField();
    ExpectNoError();
}

// A servant on the left turns clockwise, one on the centre line or right
// of it anticlockwise, by its speed each step, halved once past 180.
TEST_F(StageSixEnemies, TheCurvingServantTurnsByItsSpeedAndHalvesItsTurnOnce)
{
    CInstance* owner = Make(obj::enemy_test_target, 240, 50);
    const struct {
        double x, speed;
        double side;
    } cases[] = {{100, 1, 1}, {240, 1, -1}, {400, 3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        SetGlobal(gvar::parent, owner->id);
        CInstance* sv = Launch(obj::sv_st6_st_b, c.x, 300, c.speed, 90);
        SetGlobal(gvar::parent, -4);
        EXPECT_EQ(Number(sv, var::side), c.side);
        EXPECT_EQ(Number(sv, var::add_dir), -c.side);
        Frames(1);
        // Speed grows by 0.02 a step up to a limit of 3: a start at 1 gives 1.02, and the row that
        // starts at 3 stays there.
        const double speed = std::min(3.0, c.speed + 0.02);
        EXPECT_NEAR(sv->speed, c.speed >= 3 ? c.speed : speed, 1e-5);
        // The turn uses the speed after this step's gain. On the left side, 90 becomes 88.98, a
        // clockwise turn of 1.02.
        EXPECT_NEAR(Turn(90, sv->direction), -c.side * sv->speed, 1e-4);
        // Halved in the first step that finds 180 turned.
        double before = 0, turned = 0;
        // add_count is read before each step, so when the flag appears, `turned` is the count that
        // step found and `before` the count one step earlier. The limit of 400 ends the loop if
        // the flag never comes.
        for (int frames = 1; Number(sv, var::half_flag) == 0 && frames < 400; ++frames) {
            before = turned;
            turned = Number(sv, var::add_count);
            Frames(1);
        }
        ASSERT_EQ(Number(sv, var::half_flag), 1);
        EXPECT_LT(before, 180);
        EXPECT_GE(turned, 180);
        EXPECT_EQ(Number(sv, var::add_dir), -c.side / 2);
        // The count stays past 180 during these steps, so a halving without the flag's guard would
        // show here as a quarter.
        Frames(60);
        EXPECT_EQ(Number(sv, var::add_dir), -c.side / 2) << "halved once";
        Instance_Destroy(sv);
    }
    ExpectNoError();
}

TEST_F(StageSixEnemies, TheCurvingServantThrowsFansSquareToItsPathThatSetOffFromRest)
{
    const struct {
        double rank;
        size_t fan;
        double add_speed;
        int gap;
    } cases[] = {{1, 1, 2.3, 10}, {6, 2, 2.5, 10}, {10, 2, 2.7, 8}, {16, 3, 3.0, 6}};
    CInstance* owner = Make(obj::enemy_test_target, 240, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        SetGlobal(gvar::parent, owner->id);
        CInstance* sv = Launch(obj::sv_st6_st_b, 100, 300, 3, 0);
        SetGlobal(gvar::parent, -4);
        Frames(49);
        const double heading = sv->direction;
        // The first fan falls in step 50, which is key 1 of this run. The window closes exactly on
        // the second fan, so rank 1 gives keys 1 and 11.
        const auto fans = ByFrame(obj::tama_tusk_s_ao, 1 + c.gap);
        EXPECT_EQ(Keys(fans), (std::vector<int>{1, 1 + c.gap}));
        const std::vector<Shot>& fan = fans.begin()->second;
        ASSERT_EQ(fan.size(), c.fan);
        // Its alarm comes before the step that turns it on.
        const double across = heading + 90;
        for (const Shot& b : fan) {
            EXPECT_EQ(b.speed, 0);
            // Bullets must lie a multiple of 60 degrees from the line square to the path; a fan of
            // three at -60, 0 and 60 passes.
            EXPECT_NEAR(std::fmod(std::abs(Turn(across, b.direction)), 60), 0, 1e-3);
        }
        const std::vector<CInstance*> bullets = All(obj::tama_tusk_s_ao);
        EXPECT_NEAR(Number(bullets[0], var::bullet_add_speed), c.add_speed, 1e-9);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 40);
        Instance_Destroy(sv);
        // Just the servant and its bullets go, because the owner made before the loop is the
        // parent in the later cases too.
        KillAll(obj::tama_tusk_s_ao);
    }
    ExpectNoError();
}

// ---- the fruit ----

TEST_F(StageSixEnemies, TheFruitSpawnerSendsTenPairsAtFiveHeightsFromBothEdges)
{
    CInstance* spawner = Make(obj::de_fruit_st6_a, 0, 0);
    std::vector<Entry> fruit;
    std::set<int32_t> seen = Ids();
    // An eleventh pair would come at step 1001, so running to 1100 would catch it.
    for (int f = 1; f <= 1100; ++f) {
        Frames(1);
        for (CInstance* e : NewOf(obj::fruit_st6_a, seen)) {
            // The values are copied at once because the fruit is destroyed at the end of this
            // pass. The stored pointer must not be used after that.
            fruit.push_back({e, f, e->xstart, e->ystart, e->direction, e->speed});
            seen.insert(e->id);
        }
        if (f == 901) EXPECT_FALSE(Alive(spawner)) << "gone with the tenth pair";
        if (f == 900) EXPECT_TRUE(Alive(spawner));
        Clear(obj::fruit_st6_a);
        Clear(obj::tama_base);
    }
    ASSERT_EQ(fruit.size(), 20u) << "ten pairs, never eleven";
    // The offsets from 140 are 0, -58.78, 95.11, -95.11 and 58.78, or -100 times the sine of 0,
    // 144, 288, 432 and 576 degrees. Five turns of 144 make two full circles, so the sixth pair is
    // back at 140.
    const double heights[] = {140, 81.22, 235.11, 44.89, 198.78};
    for (size_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        // Two fruit share each k / 2, so fruit 0 and 1 come at step 1 and fruit 18 and 19 at step
        // 901.
        EXPECT_EQ(fruit[k].frame, 1 + 100 * int(k / 2));
        EXPECT_EQ(fruit[k].xstart, k % 2 == 0 ? 496 : -16) << "the right one first";
        EXPECT_NEAR(fruit[k].ystart, heights[(k / 2) % 5], 5e-3);
        EXPECT_EQ(fruit[k].entry_speed, 0);
    }
    EXPECT_EQ(fruit[0].ystart, 140) << "exactly";
    ExpectNoError();
}

// A lunge of 90 pixels over 50 steps, a pause of 99, another lunge.
TEST_F(StageSixEnemies, AFruitLungesNinetyPixelsTowardThePlayerOverFiftySteps)
{
    // Without a player the lunge goes straight down, although the fruit is launched heading up.
    // The player stands at the fruit's own height, so the aimed lunge is purely sideways.
    const struct {
        bool player;
        double dx, dy;
    } cases[] = {{false, 0, 90}, {true, 90, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        CInstance* p = c.player ? Player(400, 100) : nullptr;
        CInstance* fruit = Launch(obj::fruit_st6_a, 100, 100, 0, 90);
        // Halfway through, the fruit must already have moved, which tells a glide from a single
        // jump at step 50.
        Frames(25);
        EXPECT_GT(std::hypot(fruit->x - 100, fruit->y - 100), 10);
        Frames(25);
        EXPECT_NEAR(fruit->x, 100 + c.dx, 0.5);
        EXPECT_NEAR(fruit->y, 100 + c.dy, 0.5);
        const double x = fruit->x, y = fruit->y;
        // Steps 51 to 148 must leave the position exactly unchanged, so these comparisons have no
        // tolerance.
        Frames(98);
        EXPECT_EQ(fruit->x, x);
        EXPECT_EQ(fruit->y, y);
        Frames(2);
        EXPECT_GT(std::hypot(fruit->x - x, fruit->y - y), 0) << "the second lunge at step 149";
        if (p) Instance_Destroy(p);
        ClearField();
    }
    ExpectNoError();
}

// Drips only early in each pause: tests every 10 steps while the pause
// has more than 60 to go at rank 1, every 3 while above 30 at rank 16.
TEST_F(StageSixEnemies, AFruitDripsSingleBulletsDownOnlyEarlyInEachPause)
{
    // The next lunge is at step 149. At rank 1 a test at step 80 has 69 steps to go and drips,
    // while one at 90 has 59 and does not; at rank 16 step 118 has 31 to go and is the last.
    const struct {
        double rank;
        std::vector<int> at;
        double speed, spread;
    } cases[] = {
        {1, {50, 60, 70, 80}, 2.925, 5},
        {16, {52, 55, 58, 61, 64, 67, 70, 73, 76, 79, 82, 85, 88, 91, 94, 97, 100, 103, 106, 109, 112, 115, 118},
         4.8, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        Launch(obj::fruit_st6_a, 240, 100, 0, 90);
        const auto drips = ByFrame(obj::tama_km_dmura, 149);
        EXPECT_EQ(Keys(drips), c.at);
        for (const auto& [frame, list] : drips) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_NEAR(list[0].speed, c.speed, 1e-6);
            EXPECT_LE(std::abs(Turn(270, list[0].direction)), c.spread + 1e-4);
        }
        EXPECT_GE(Sounds(snd::se_shot_s), 1);
        const std::vector<CInstance*> bullets = All(obj::tama_km_dmura);
        EXPECT_EQ(Number(bullets[0], var::mf_change_frame), 10);
        EXPECT_NEAR(Number(bullets[0], var::mf_set_speed_rate), 0.2, 1e-9);
        ClearField();
    }
    ExpectNoError();
}

// The boss's last attack collects 10 for every plain fruit that dies while
// it runs; the twin with a death ring never gives it any. The attack is put
// in the room without its Create, which opens a whole spell card: only its
// being there counts here.
TEST_F(StageSixEnemies, ADyingFruitHurtsTheBossesLastAttackAndItsTwinDoesNot)
{
    // In the last row the damage is not compared, as there is no boss to hold it; that row shows
    // that a fruit still dies and leaves its item alone.
    const struct {
        int32_t fruit;
        bool boss;
        double damage;
    } cases[] = {{obj::fruit_st6_a, true, 15}, {obj::fruit_st6_sp6b, true, 5}, {obj::fruit_st6_a, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fruit);
        CInstance* boss = c.boss ? Room_CreateInstance(Run_CurrentRoom, 240, 100, obj::boss_st6_sp6a) : nullptr;
        // Create has not run, so the field is given a value here. Starting from 5 also shows that
        // the fruit adds to it: 5 + 10 = 15, not 10.
        if (boss) Set(boss, var::now_frame_damage, 5);
        const std::set<int32_t> before = Ids();
        CInstance* fruit = Launch(c.fruit, 240, 300, 0, 90);
        Kill(fruit);
        EXPECT_FALSE(Alive(fruit));
        if (boss) EXPECT_EQ(Number(boss, var::now_frame_damage), c.damage);
        const std::vector<CInstance*> dropper = NewOf(obj::item_de, before);
        ASSERT_EQ(dropper.size(), 1u) << "the base's death";
        EXPECT_EQ(Number(dropper[0], var::num), 4);
        if (boss) Instance_Destroy(boss);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSixEnemies, TheTwinFruitLeavesARingOfSlowBulletsWhereItDies)
{
    const struct {
        double rank;
        size_t bullets;
        double add_speed;
    } cases[] = {{5, 6, 1.0}, {6, 8, 1.2}, {10, 12, 1.4}, {16, 16, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* fruit = Launch(obj::fruit_st6_sp6b, 200, 300, 0, 90);
        // Taken after the fruit is launched, so what counts as new is just what its death makes.
        const std::set<int32_t> before = Ids();
        Kill(fruit);
        const std::vector<CInstance*> ring = NewOf(obj::tama_tiger_dai, before);
        ASSERT_EQ(ring.size(), c.bullets);
        std::vector<Shot> shots;
        for (CInstance* b : ring) {
            // The ring appears inside Kill and not in a stepped frame, so the records that
            // Separation and HasDirection need are built by hand here.
            shots.push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            EXPECT_EQ(b->xstart, 200);
            EXPECT_EQ(b->ystart, 300);
            EXPECT_NEAR(BulletSpeed(b), 0.1, 1e-6);
            EXPECT_NEAR(Number(b, var::bullet_add_speed), c.add_speed, 1e-9);
            EXPECT_EQ(Number(b, var::bullet_speed_frame), 60);
            EXPECT_EQ(Number(b, var::bullet_speed_start), 60);
        }
        EXPECT_NEAR(Separation(shots), 360.0 / double(c.bullets), 1e-3);
        EXPECT_TRUE(HasDirection(shots, 270)) << "no player: aimed straight down";
        EXPECT_EQ(Sounds(snd::se_shot_m) + Sounds(snd::se_shot_s), 0) << "silent";
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

}  // namespace

// The first stage's enemies and spawners at set ranks, with no player: the
// star formations, the braking that comes to rest, the volleys by rank and
// the waves that wait for a boss to go.
#include <cmath>

#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Adds nothing of its own: Rank, Launch, Frames, NewOf and the other helpers come with the shared
// fixture header. Several tests run many cases in one body, so each case has to clear away its own
// enemies and bullets before the next begins.
class StageOne : public StageEnemies {};

// Lets one spawner run out and then compares each sizer with its row: the step it came in, its
// offset to the side, its entry speed and the depth at which it came to rest.
TEST_F(StageOne, SizersStopInAStarAndStayThereUntilTheyAim)
{
    Rank(1);
    CInstance* spawner = Launch(obj::de_st1_sizer_a, 240, 0, 0, 0);
    ASSERT_NE(spawner, nullptr);
    // Taken after the spawner is launched, so the spawner's own id is in the set and NewOf reports
    // just what appears from here on.
    const std::set<int32_t> before = Ids();
    std::vector<long> made_at;
    // Stepping one frame at a time dates each arrival. The inner loop adds the current frame once
    // for each sizer beyond those already dated, so two arriving together would get the same
    // number and fail against the rows, which are 20 steps apart.
    for (long frame = 1; frame <= 180; ++frame) {
        Frames(1);
        const size_t n = NewOf(obj::sizer_st1_a, before).size();
        while (made_at.size() < n) made_at.push_back(frame);
    }
    // The rows fit a circle of radius 80 walked 144 degrees at a time from 90: dx is 80 cos(angle)
    // and speed is 7 + 3 sin(angle). The second sizer is at 90 - 144 = -54 degrees, which gives
    // 47.023 to the right and a speed of 4.573.
    const struct {
        long step;
        double dx, speed, depth;
    } rows[] = {{1, 0, 10, 245}, {21, 47.023, 4.573, 112}, {41, -76.085, 7.927, 194},
                {61, 76.085, 7.927, 194}, {81, -47.023, 4.573, 112}};
    const std::vector<CInstance*> sizers = NewOf(obj::sizer_st1_a, before);
    ASSERT_EQ(sizers.size(), 5u);
    EXPECT_FALSE(Alive(spawner));
    // Row k is matched with sizer k, so this relies on NewOf listing the instances in the order
    // they were made.
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(made_at[k], rows[k].step);
        EXPECT_NEAR(sizers[k]->xstart - 240, rows[k].dx, 1e-3);
        EXPECT_NEAR(Number(sizers[k], var::minus_speed), rows[k].speed, 1e-3);
        EXPECT_EQ(sizers[k]->speed, 0.0f);
        // Depth is 24.5 times the entry speed: a speed that loses a fiftieth of itself each step
        // before the move covers 49 + 48 + ... + 1 fiftieths, which is 24.5. For 4.573 that is
        // 112.
        EXPECT_NEAR(sizers[k]->y - sizers[k]->ystart, rows[k].depth, 0.5);
        EXPECT_EQ(sizers[k]->direction, 270.0f);
    }
    ExpectNoError();
}

// Checks one volley for each rank: two bullets a degree either side of straight down below rank
// 10, and from rank 10 three bullets 2.5 degrees apart. The sizer is launched at rest and facing
// down, so with no player the fan is centred on 270.
TEST_F(StageOne, SizerVolleysNarrowAtLowRanksAndWidenFromRankTen)
{
    const struct {
        double rank;
        double extra_volley_steps;  // shot_count - 75
        std::vector<double> directions;
    } cases[] = {
        {1, 1, {269, 271}},   {5, 2, {269, 271}},         {7, 4, {269, 271}},
        {9, 12, {269, 271}},  {10, 12, {267.5, 270, 272.5}}, {16, 60, {267.5, 270, 272.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* sizer = Launch(obj::sizer_st1_a, 240, 200, 0, 270);
        EXPECT_EQ(Number(sizer, var::shot_count) - 75, c.extra_volley_steps);
        const std::set<int32_t> before = Ids();
        // Stops on the step of the first volley. The next would come at step 78, and its bullets
        // would spoil the count.
        Frames(75);
        const std::vector<CInstance*> bullets = NewOf(obj::tama_m_ao, before);
        ASSERT_EQ(bullets.size(), c.directions.size());
        std::vector<double> directions;
        for (CInstance* b : bullets) {
            directions.push_back(b->direction);
            // The speed grows by a fifth for each rank, from 6.3 at rank 1 to 9.3 at rank 16.
            EXPECT_NEAR(BulletSpeed(b), 6.1 + c.rank / 5, 1e-5);
        }
        // The order in which the bullets of a fan are made is not part of the check, so the
        // directions are sorted before they are compared one by one.
        std::sort(directions.begin(), directions.end());
        for (size_t k = 0; k < directions.size(); ++k) EXPECT_NEAR(directions[k], c.directions[k], 1e-4);
        ExpectCleanBulletSet();
        Instance_Destroy(sizer);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

// Covers all sixteen ranks, because both the extra steps and the number of volleys rise unevenly
// with rank.
TEST_F(StageOne, SizerVolleysRepeatEveryThreeStepsUntilTheirCountReachesShotCount)
{
    // Volleys from step 75 while the steps lived before it are short of
    // shot_count = 75 + extra.
    const struct {
        // In these rows volleys equals extra / 3 rounded down, plus 2. An extra of 12 gives 6
        // volleys, the last at step 90, and an extra of 60 gives 22, the last at step 138.
        double rank;
        double extra;
        int volleys;
    } cases[] = {{1, 1, 2},   {2, 1, 2},   {3, 1, 2},   {4, 1, 2},   {5, 2, 2},    {6, 2, 2},
                 {7, 4, 3},   {8, 8, 4},   {9, 12, 6},  {10, 12, 6}, {11, 12, 6},  {12, 16, 7},
                 {13, 20, 8}, {14, 30, 12}, {15, 40, 15}, {16, 60, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        // The sound count below is read from the recorded calls, so those of the previous case
        // have to go first.
        GameCalls().clear();
        CInstance* sizer = Launch(obj::sizer_st1_a, 240, 200, 0, 270);
        EXPECT_EQ(Number(sizer, var::shot_count), 75 + c.extra);
        // The latest volley expected is at step 138, so 179 frames leave a quiet stretch in which
        // a volley too many would show up as an extra key.
        const auto volleys = ByFrame(obj::tama_m_ao, 179);
        std::vector<int> expected;
        for (int k = 0; k < c.volleys; ++k) expected.push_back(75 + 3 * k);
        EXPECT_EQ(Keys(volleys), expected);
        for (const auto& [frame, bullets] : volleys) EXPECT_EQ(bullets.size(), c.rank < 10 ? 2u : 3u) << frame;
        // One sound for each volley, however many bullets it has.
        EXPECT_EQ(Sounds(snd::se_shot_s), c.volleys);
        ExpectCleanBulletSet();
        Instance_Destroy(sizer);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

// The formation reaches 76 pixels to either side of its spawner, so the one at 240 straddles the
// middle. Its fairies start at about 240, 193, 316, 164 and 287, and each leaves by its own start:
// the two on the left go down and right, the other three down and left.
TEST_F(StageOne, StoppingFairiesLeaveAwayFromTheSideTheyCameFrom)
{
    const struct {
        double spawner_x, heading, leave_low, leave_high;
    } cases[] = {{440, 240, 195, 225}, {40, 300, 315, 345}, {240, 300, 195, 225}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawner_x);
        const std::set<int32_t> before = Ids();
        Launch(obj::de_st1_fairy_a, c.spawner_x, 0, 0, 0);
        // The fifth fairy comes in at step 1 + 4 * 20 = 81, so this is the first frame in which
        // all five can be counted.
        Frames(81);
        const std::vector<CInstance*> fairies = NewOf(obj::fairy_st1_b, before);
        ASSERT_EQ(fairies.size(), 5u);
        for (CInstance* f : fairies) EXPECT_NEAR(f->direction, c.heading, 1e-4);
        // Long enough for the last fairy to turn as well. The entry headings 240 and 300 lie
        // outside both leaving ranges, so a fairy that had not turned would fail below.
        Frames(100);
        for (CInstance* f : fairies) {
            // The earlier fairies may already have flown out and been removed, so this has to come
            // before their fields are read.
            if (!Alive(f)) continue;
            // A fairy that came in at exactly 240 counts as the right side.
            const bool left = f->xstart < 240;
            EXPECT_GE(f->direction, left ? 315 : 195);
            EXPECT_LE(f->direction, left ? 345 : 225);
        }
        KillAll(obj::fairy_st1_b);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

// Looks at the first volley alone, which comes at step 90. Up to rank 10 it is a single ring; from
// rank 11 it is two rings of equal size, so 40 bullets at rank 11 are two rings of 20.
TEST_F(StageOne, TheRedFairyFiresRingPairsFromRankEleven)
{
    const struct {
        double rank;
        size_t bullets;
        double speed;
    } cases[] = {{1, 11, 2}, {10, 18, 3}, {11, 40, 3}, {16, 60, 4.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* fairy = Launch(obj::fairy_st1_a, 240, 100, 0, 270);
        const std::set<int32_t> before = Ids();
        Frames(90);
        const std::vector<CInstance*> bullets = NewOf(obj::tama_l_ao, before);
        ASSERT_EQ(bullets.size(), c.bullets);
        // The front bullet belongs to the first ring, whose speed the table gives. The second ring
        // of a pair is faster, so a bullet from the back would not match.
        EXPECT_NEAR(BulletSpeed(bullets.front()), c.speed, 1e-5);
        // Alarm 0's first ring leaves a gap straight down.
        for (size_t k = 0; k < bullets.size() / (c.rank > 10 ? 2 : 1); ++k)
            EXPECT_GT(std::fabs(bullets[k]->direction - 270), 1e-3);
        Instance_Destroy(fairy);
        KillAll(obj::tama_l_ao);
    }
    ExpectNoError();
}

// A fairy at exactly 240 turns as one from the left does. Angles grow counter-clockwise and 270 is
// down, so a positive add_dir swings a descending fairy to the right, toward the middle from the
// left side.
TEST_F(StageOne, TurningFairiesTurnHalfACircleTowardTheMiddle)
{
    const struct {
        double x, add_dir;
    } cases[] = {{240, 1.5}, {240.5, -1.5}, {100, 1.5}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* fairy = Launch(obj::fairy_st1_d, c.x, 100, 0, 270);
        // The side is chosen in step 101, and the turning itself takes the 120 steps after it. 120
        // * 1.5 is 180 degrees, so the heading reaches 90 in step 221 and not in step 220.
        Frames(101);
        EXPECT_EQ(Number(fairy, var::add_dir), c.add_dir);
        Frames(119);
        EXPECT_NE(fairy->direction, 90.0f);
        Frames(1);
        // Exact equality is possible because 1.5 and its multiples have exact binary values, so
        // the turn adds up without rounding.
        EXPECT_EQ(fairy->direction, 90.0f);
        // A few more steps show that the turn ends at straight up instead of carrying on round.
        Frames(5);
        EXPECT_EQ(fairy->direction, 90.0f);
        Instance_Destroy(fairy);
        KillAll(obj::tama_needle_ao);
    }
    ExpectNoError();
}

// Follows one fairy through both of its attacks: the needle fan at step 40, then the emitter at
// step 110, which fires one bullet every four steps and is gone after its last.
TEST_F(StageOne, NeedleFansAndBurstsScaleWithRank)
{
    // The rows fit 5.8 + rank / 64 for the needles and 1.8 + rank / 8 for the burst: rank 16 gives
    // 6.05 and 3.8.
    const struct {
        double rank;
        size_t needles;
        double spread, speed;
        int burst;
        double burst_speed;
    } cases[] = {{1, 3, 4, 5.815625, 1, 1.925}, {16, 9, 18, 6.05, 6, 3.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* fairy = Launch(obj::fairy_st1_c, 240, 100, 0, 270);
        std::set<int32_t> before = Ids();
        Frames(40);
        const std::vector<CInstance*> needles = NewOf(obj::tama_needle_ao, before);
        ASSERT_EQ(needles.size(), c.needles);
        // Plain minimum and maximum are enough because the fan lies close around 270 and does not
        // cross the wrap from 360 to 0.
        double low = 360, high = 0;
        for (CInstance* n : needles) low = std::min(low, double(n->direction)), high = std::max(high, double(n->direction));
        EXPECT_NEAR(high - low, c.spread, 1e-4);
        EXPECT_NEAR(BulletSpeed(needles.front()), c.speed, 1e-5);
        ExpectCleanBulletSet();
        KillAll(obj::tama_needle_ao);
        // Taken again so that the emitter and its bullets are counted from here, after the fan has
        // been checked and removed.
        before = Ids();
        Frames(70);
        ASSERT_EQ(NewOf(obj::fairy_st1_c_shot, before).size(), 1u);
        Frames(4 * c.burst);
        const std::vector<CInstance*> burst = NewOf(obj::tama_m_ao, before);
        ASSERT_EQ(burst.size(), size_t(c.burst));
        for (CInstance* b : burst) {
            EXPECT_NEAR(BulletSpeed(b), c.burst_speed, 1e-5);
            EXPECT_NEAR(b->direction, 270, 1e-4);
        }
        // The emitter has to remove itself by its last shot, while the fairy that made it is still
        // there.
        EXPECT_TRUE(All(obj::fairy_st1_c_shot).empty());
        Instance_Destroy(fairy);
        KillAll(obj::tama_m_ao);
        KillAll(obj::tama_needle_ao);
    }
    ExpectNoError();
}

// The needles keep two speeds apart: the instance's own speed falls by 4, while BulletSpeed still
// gives the speed they were fired with. Both are checked at the end.
TEST_F(StageOne, NeedlesLoseFourOfTheirSpeedOverFiftySteps)
{
    const struct {
        double rank, start, last;
    } cases[] = {{1, 5.815625, 1.815625}, {16, 6.05, 2.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* fairy = Launch(obj::fairy_st1_c, 240, 60, 0, 270);
        const std::set<int32_t> before = Ids();
        Frames(40);
        // Ids are kept instead of pointers, and each needle is looked up again when its speed is
        // read.
        std::vector<int32_t> needles;
        for (CInstance* n : NewOf(obj::tama_needle_ao, before)) needles.push_back(n->id);
        ASSERT_FALSE(needles.empty());
        // Past their flash, fifty steps of 0.08 each, then no more.
        std::vector<float> speeds;
        for (int f = 1; f <= 70; ++f) {
            Frames(1);
            speeds.push_back(Instance_Find(needles[0])->speed);
        }
        // Counts falls between neighbouring frames. The first of the fifty falls happens in the
        // step where the speed jumps from half to full, so it is seen as a rise and 49 remain.
        int slowed = 0;
        for (size_t k = 1; k < speeds.size(); ++k)
            if (speeds[k] < speeds[k - 1]) {
                ++slowed;
                EXPECT_NEAR(speeds[k - 1] - speeds[k], 0.08, 1e-4) << k;
            }
        // The first of them in the step the flash ends, at half speed before.
        EXPECT_EQ(slowed, 50 - 1);
        EXPECT_NEAR(speeds.front(), c.start / 2, 1e-4);
        // Finds the first reading clearly above half speed. At rank 1 it goes from 2.908 straight
        // to 5.736, which is the full 5.815625 with one fall of 0.08 already taken off.
        const auto shown = std::find_if(speeds.begin(), speeds.end(), [&](float v) { return v > c.start / 2 + 0.1; });
        ASSERT_NE(shown, speeds.end());
        EXPECT_NEAR(*shown, c.start - 0.08, 1e-4);
        double middle = 0;
        for (int32_t id : needles) {
            CInstance* n = Instance_Find(id);
            EXPECT_NEAR(n->speed, c.last, 1e-4);
            EXPECT_NEAR(BulletSpeed(n), c.start, 1e-5);
            middle += n->direction / double(needles.size());
        }
        EXPECT_NEAR(middle, 270, 1e-3) << "no player: centred straight down";
        Instance_Destroy(fairy);
        // 40 + 70 frames end on step 110, the step in which this kind of fairy makes its emitter,
        // so the emitter has to be cleared along with the bullets.
        for (int32_t o : {obj::tama_needle_ao, obj::fairy_st1_c_shot, obj::tama_m_ao}) KillAll(o);
    }
    ExpectNoError();
}

TEST_F(StageOne, AFairyShotDownBeforeItsEmitterLeavesNone)
{
    Rank(16);
    CInstance* fairy = Launch(obj::fairy_st1_c, 240, 100, 0, 270);
    // Ten steps before the emitter is due. The 20 frames after the fairy is gone carry the run
    // past step 110, where a pending emitter would have appeared.
    Frames(100);
    Instance_Destroy(fairy);
    Frames(20);
    EXPECT_TRUE(All(obj::fairy_st1_c_shot).empty());
    ExpectNoError();
}

// While the boss is there a spawner keeps to its usual timetable and goes in the step of its last
// enemy, but lets none in. The steps are those of the full waves: seven swarm fairies 12 apart end
// at step 73, and thirteen bugs 20 apart at step 241.
TEST_F(StageOne, WavesThatWaitForABossCountButMakeNothing)
{
    const struct {
        int32_t spawner, enemy;
        int steps;
        double x;
    } cases[] = {{obj::de_st1_sizer_b, obj::sizer_st1_b, 61, 120},
                 {obj::de_fairy_st1_e, obj::fairy_st1_e, 73, 360},
                 {obj::de_st1_bug_a, obj::bug_st1_a, 241, 0}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawner);
        // Made before the spawner, so the boss is present from the spawner's first step. Each case
        // makes its own and destroys it at the end.
        CInstance* boss = Make(obj::boss_st1_m_n1, 240, 100);
        const std::set<int32_t> before = Ids();
        CInstance* spawner = Launch(c.spawner, c.x, 0, 0, 0);
        // This spawner otherwise waits until it is lower than 32, and it is launched here at rest
        // at 0, so its alarm is started by hand.
        if (c.spawner == obj::de_st1_bug_a) spawner->alarm[0] = 1;
        Frames(c.steps - 1);
        EXPECT_TRUE(Alive(spawner));
        Frames(1);
        EXPECT_FALSE(Alive(spawner));
        EXPECT_TRUE(NewOf(c.enemy, before).empty());
        Instance_Destroy(boss);
    }
    ExpectNoError();
}

// The three start on a circle of radius 80, 120 degrees apart, with speed 6 + 3 sin(angle). The
// left spawner begins at 45 degrees and the right one at 135, so the first sizer is 56.57 toward
// the middle in both cases, with a speed of 8.12.
TEST_F(StageOne, RedSizersComeInThreesAtTheirOwnDepths)
{
    const struct {
        double x;
        double dx[3], speed[3];
    } cases[] = {{120, {56.57, 20.71, -77.27}, {8.12, 3.10, 6.78}}, {360, {-56.57, 77.27, -20.71}, {8.12, 6.78, 3.10}}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const std::set<int32_t> before = Ids();
        Launch(obj::de_st1_sizer_b, c.x, 0, 0, 0);
        Frames(61);
        const std::vector<CInstance*> sizers = NewOf(obj::sizer_st1_b, before);
        ASSERT_EQ(sizers.size(), 3u);
        // The third sizer comes in at step 61, so it needs these further steps to brake to rest.
        // By then the earlier ones have fired, which is why their bullets are cleared below too.
        Frames(60);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(sizers[k]->xstart - c.x, c.dx[k], 0.01);
            EXPECT_NEAR(Number(sizers[k], var::minus_speed), c.speed[k], 0.01);
            EXPECT_EQ(sizers[k]->speed, 0.0f);
            EXPECT_NEAR(sizers[k]->y - sizers[k]->ystart, 24.5 * c.speed[k], 0.5);
        }
        KillAll(obj::sizer_st1_b);
        KillAll(obj::tama_ml_ao);
    }
    ExpectNoError();
}

// The ring is set so that straight down falls midway between two bullets. The nearest is therefore
// half a spacing away: 30 degrees with 6 bullets, 4.5 with 40.
TEST_F(StageOne, RedSizerRingsLeaveTheAimInAGap)
{
    const struct {
        double rank;
        size_t bullets;
        double speed;
    } cases[] = {{1, 6, 5.2}, {9, 20, 5.5}, {16, 40, 6.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* sizer = Launch(obj::sizer_st1_b, 240, 200, 0, 270);
        const std::set<int32_t> before = Ids();
        Frames(60);
        const std::vector<CInstance*> ring = NewOf(obj::tama_ml_ao, before);
        ASSERT_EQ(ring.size(), c.bullets);
        double nearest = 360;
        // A plain difference overstates the distance of bullets past the wrap at 0, but those are
        // far from 270 and cannot be the nearest.
        for (CInstance* b : ring) nearest = std::min(nearest, std::fabs(b->direction - 270.0));
        EXPECT_NEAR(nearest, 180.0 / double(c.bullets), 1e-3);
        EXPECT_NEAR(BulletSpeed(ring.front()), c.speed, 1e-5);
        ExpectCleanBulletSet();
        Instance_Destroy(sizer);
        KillAll(obj::tama_ml_ao);
    }
    ExpectNoError();
}

TEST_F(StageOne, SwarmFairiesAreSilentUpToRankFour)
{
    const struct {
        double rank;
        size_t first_burst;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 3}, {16, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* fairy = Launch(obj::fairy_st1_e, 240, 100, 0, 270);
        // The first delay is random within bounds that tighten with rank, at most 127 at rank 1
        // and 97 at rank 16. It is read from the alarm so that the run stops exactly when it goes
        // off.
        const int first = fairy->alarm[0];
        EXPECT_GE(first, 30);
        EXPECT_LE(first, 129 - 2 * c.rank);
        const std::set<int32_t> before = Ids();
        Frames(first);
        // At ranks 1 and 4 the alarm has still run its course by now, so a count of zero means it
        // fired nothing, not that it was still waiting.
        EXPECT_EQ(NewOf(obj::tama_m_ao, before).size(), c.first_burst);
        EXPECT_EQ(Number(fairy, var::num), c.rank > 9 ? 1 : 0);
        ExpectCleanBulletSet();
        Instance_Destroy(fairy);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

// The spawner does nothing at a height of exactly 32. At 32.5 it uses one step to arm, and the
// first bug comes in the step after that, which the loop below counts as step 1.
TEST_F(StageOne, BugSpawnersArmBelowThirtyTwoAndStaggerTheirColumn)
{
    const struct {
        int32_t spawner;
        double x, direction;
        size_t bugs;
    } cases[] = {{obj::de_st1_bug_a, 0, 0, 13}, {obj::de_st1_bug_b, 480, 180, 9}, {obj::de_st1_bug_a, 240, 0, 13}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const std::set<int32_t> before = Ids();
        CInstance* spawner = Launch(c.spawner, c.x, 32, 0, 0);
        EXPECT_EQ(Number(spawner, var::floor_flag), 1);
        Frames(3);
        EXPECT_TRUE(NewOf(obj::bug_st1_a, before).empty());
        Inst(spawner).set_y(32.5);
        Frames(1);
        EXPECT_TRUE(NewOf(obj::bug_st1_a, before).empty());
        // Each bug as it comes out, before it can crawl off the field.
        std::vector<std::pair<int, double>> bugs;
        // Grows as bugs are found, so each is recorded once, in the frame it appears.
        std::set<int32_t> seen = before;
        for (int step = 1; step <= 20 * int(c.bugs - 1) + 1; ++step) {
            Frames(1);
            for (CInstance* b : NewOf(obj::bug_st1_a, seen)) {
                bugs.push_back({step, b->ystart});
                EXPECT_EQ(b->direction, float(c.direction));
                EXPECT_EQ(b->speed, 1.5f);
                seen.insert(b->id);
            }
        }
        EXPECT_FALSE(Alive(spawner));
        ASSERT_EQ(bugs.size(), c.bugs);
        for (size_t k = 0; k < bugs.size(); ++k) {
            EXPECT_EQ(bugs[k].first, 1 + 20 * int(k)) << k;
            // The offset goes down by 48 and wraps at 120, giving 0, 48, 96, 24, 72 and then 0
            // again. The fourth bug starts at 32.5 + 144 % 120 = 56.5.
            EXPECT_EQ(bugs[k].second, float(32.5 + double((k * 48) % 120))) << k;
        }
        KillAll(obj::bug_st1_a);
        KillAll(obj::bug_st1_a_shot);
        KillAll(obj::tama_sizimi_mura);
    }
    ExpectNoError();
}

TEST_F(StageOne, BugEmittersComeFasterAndFireMoreWithRank)
{
    const struct {
        double rank;
        int every, shots;
    } cases[] = {{1, 200, 1}, {16, 20, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* bug = Launch(obj::bug_st1_a, 240, 100, 0, 0);
        // The first delay is random from 1 to 8, so the test waits for exactly what this bug drew.
        const int first = bug->alarm[0];
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 8);
        std::set<int32_t> before = Ids();
        Frames(first);
        ASSERT_EQ(NewOf(obj::bug_st1_a_shot, before).size(), 1u);
        // The alarm is set again in the step it goes off, so it already holds the full interval.
        EXPECT_EQ(bug->alarm[0], c.every);
        // The emitter's first bullet comes one step after it is made and the next four steps
        // later. At rank 16 that is 5 steps, well short of the 20 until another emitter.
        Frames(1 + 4 * (c.shots - 1));
        const std::vector<CInstance*> bullets = NewOf(obj::tama_sizimi_mura, before);
        ASSERT_EQ(bullets.size(), size_t(c.shots));
        // The aim is off by a random amount, so the direction is checked against the widest error
        // allowed: 4.25 degrees at rank 1 and 8 at rank 16.
        const double error = 4 + c.rank / 4;
        for (CInstance* b : bullets) {
            EXPECT_NEAR(b->direction, 270, error);
            EXPECT_NEAR(BulletSpeed(b), 6.5 + c.rank / 8, 1e-5);
        }
        EXPECT_TRUE(All(obj::bug_st1_a_shot).empty());
        EXPECT_TRUE(All(obj::laser_de).empty()) << "the kind's lasers are replaced";
        ExpectCleanBulletSet();
        Instance_Destroy(bug);
        KillAll(obj::tama_sizimi_mura);
    }
    ExpectNoError();
}

// The side is settled when the turtle is made, so the first loop reads add_dir without running a
// frame. The second loop fires from a resting turtle, which with no player aims straight down.
TEST_F(StageOne, TurtlesTurnByTheirSideAndFireByRank)
{
    const struct {
        double x, add_dir;
    } sides[] = {{240, 3}, {240.5, -3}};
    Rank(1);
    for (const auto& c : sides) {
        CInstance* t = Launch(obj::turtle_st1_a, c.x, 0, 1.5, 270);
        EXPECT_EQ(Number(t, var::add_dir), c.add_dir) << c.x;
        Instance_Destroy(t);
    }
    const struct {
        double rank;
        int shots, gap;
        double speed;
    } ranks[] = {{1, 3, 48, 1.25}, {16, 18, 3, 5}};
    for (const auto& c : ranks) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* t = Launch(obj::turtle_st1_a, 100, 100, 0, 270);
        const std::set<int32_t> before = Ids();
        Frames(5);
        EXPECT_EQ(NewOf(obj::tama_m_ao, before).size(), 1u);
        // The second bullet must come exactly one gap after the first: one frame short of it there
        // is still a single bullet.
        Frames(c.gap - 1);
        EXPECT_EQ(NewOf(obj::tama_m_ao, before).size(), 1u);
        Frames(1);
        EXPECT_EQ(NewOf(obj::tama_m_ao, before).size(), 2u);
        // The remaining shots need shots - 2 gaps, so this leaves four gaps in which one too many
        // would show. At rank 16 that is 60 steps, of which the shots take 48.
        Frames(c.gap * (c.shots + 2));
        const std::vector<CInstance*> bullets = NewOf(obj::tama_m_ao, before);
        EXPECT_EQ(bullets.size(), size_t(c.shots));
        for (CInstance* b : bullets) EXPECT_NEAR(b->direction, 270, 1e-4);
        ExpectCleanBulletSet();
        Instance_Destroy(t);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

TEST_F(StageOne, TheTurtleSpawnerLetsEightInAtTheTopEdge)
{
    Rank(1);
    const std::set<int32_t> before = Ids();
    CInstance* spawner = Launch(obj::de_st1_turt_a, 300, -16, 0, 0);
    Frames(176);
    EXPECT_FALSE(Alive(spawner));
    const std::vector<CInstance*> turtles = NewOf(obj::turtle_st1_a, before);
    ASSERT_EQ(turtles.size(), 8u);
    for (CInstance* t : turtles) {
        EXPECT_EQ(t->xstart, 300);
        // The turtles start at 0 even though their spawner stands at -16.
        EXPECT_EQ(t->ystart, 0);
    }
    ExpectNoError();
}

}  // namespace

// The extra stage's maids at set ranks, made as the stage's timeline and
// spawners make them: the star spawner and its maids' tusk columns, the
// ring-barrage maid, the twin-spiral maid, and the crossing maid with her
// row of servants.
#include <cmath>
#include <set>

#include "tests/game_enemies_st7/stage_7_fixture.h"

namespace {

// Adds nothing to StageSeven; it only gives these tests a suite name of their own.
class StageSevenMaids : public StageSeven {};

// ---- the star maids ----

TEST_F(StageSevenMaids, TheStarSpawnerLetsFiveOutTwentyStepsApartAndGoesWithTheFifth)
{
    // The offsets are 80·cos(270 + 144k), the points of a five-pointed star taken two corners at a
    // time. For k = 1 the angle is 414, that is 54 degrees, and 80·0.5878 = 47.023.
    const double right[] = {0, 47.023, -76.085, 76.085, -47.023};
    // These fit 6 - 3·sin(270 + 144k), so a star point's height becomes its maid's speed: k = 0
    // gives 6 + 3 = 9, k = 1 gives 6 - 2.427 = 3.573. Walking the star the other way mirrors only
    // x, so both senses share this table.
    const double speeds[] = {9, 3.573, 6.927, 6.927, 3.573};
    // The timeline's places on both halves walk the star the same way round;
    // only a spawner at the left edge or beyond would walk it the other way.
    const struct {
        double x, sense;
    } cases[] = {{370, 1}, {110, 1}, {0, -1}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* spawner = Make(obj::de_st7_maid_a, c.x, -16);
        // Eighty steps hold the releases of steps 1, 21, 41 and 61. The fifth, at step 81, is
        // collected by a separate one-step call, so that the spawner can be seen alive just before
        // it and gone just after.
        const std::vector<Entry> maids = Entries(obj::maid_st7_a, 80);
        EXPECT_TRUE(Alive(spawner));
        std::vector<Entry> all = maids;
        for (Entry e : Entries(obj::maid_st7_a, 1)) {
            // Each collecting call counts its frames from 1 again, so the lone step is renumbered
            // to follow the first eighty.
            e.frame = 81;
            all.push_back(e);
        }
        EXPECT_FALSE(Alive(spawner)) << "gone with the fifth";
        EXPECT_TRUE(Entries(obj::maid_st7_a, 100).empty()) << "never a sixth";
        ASSERT_EQ(all.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(all[k].frame, 1 + 20 * int(k));
            EXPECT_NEAR(all[k].xstart - c.x, c.sense * right[k], 1e-3);
            EXPECT_EQ(all[k].ystart, -16);
            EXPECT_EQ(all[k].direction, 270);
            EXPECT_NEAR(all[k].entry_speed, speeds[k], 1e-3);
        }
        EXPECT_EQ(all[0].entry_speed, 9) << "lengthdir_x(80, 270) is exactly 0, the speed exactly 9";
        EXPECT_EQ(all[0].xstart, c.x);
        ClearField();
    }
    ExpectNoError();
}

// The brake is followed in whole-step counts: 52 steps to rest, 48 more to step 100, one for the
// turn, then as many speed additions as the case lists.
TEST_F(StageSevenMaids, StarMaidsBrakeStandAndSinkAwayAfterTheirHundredthStep)
{
    const struct {
        double speed, rest;
        // Each addition is 0.03 and they stop once the speed has reached 0.5. From rest at 0,
        // sixteen give 0.48 and the seventeenth 0.51. The maid of speed 9 ends one fiftieth of 9
        // below zero, so she needs 23: -0.18 + 0.69 = 0.51.
        int additions;
    } cases[] = {{9, -0.18, 23}, {3.5729, 0, 17}, {6.9271, 0, 17}, {0, 0, 17}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        CInstance* maid = Launch(obj::maid_st7_a, 240, -16, c.speed, 270);
        EXPECT_EQ(Number(maid, var::hp), 20);
        EXPECT_EQ(Number(maid, var::time_rate), 0.5);
        EXPECT_EQ(Number(maid, var::break_ef_obj), obj::enemy_break_fairy_s);
        Frames(52);
        EXPECT_NEAR(maid->speed, c.rest, 1e-5);
        Frames(48);
        EXPECT_EQ(maid->direction, 270) << "not turned before its hundred-and-first step";
        Frames(1);
        // The new heading may lie up to 10 degrees to either side of straight down, so only the
        // bound is checked, not a value.
        EXPECT_NEAR(Turn(270, maid->direction), 0, 10);
        EXPECT_NEAR(maid->speed, c.rest, 1e-5) << "no speed-up in the turn's step";
        // One addition short of the last, the speed must still be under the limit. This pins the
        // exact step at which it is passed.
        Frames(c.additions - 1);
        EXPECT_LT(maid->speed, 0.5);
        Frames(1);
        EXPECT_NEAR(maid->speed, 0.51, 1e-4);
        // Ten further steps would add 0.3 if the speed-up had not ended.
        Frames(10);
        EXPECT_NEAR(maid->speed, 0.51, 1e-4);
        ClearField();
    }
    ExpectNoError();
}

// All tusks of a column share one place, heading and speed. What spreads them into a column is
// that each is shown later than the one before it, so the test checks the volley first and the
// showing afterwards.
TEST_F(StageSevenMaids, AStarMaidFiresOneColumnOfTusksThatShowOneEveryThreeSteps)
{
    const struct {
        double rank;
        int n;
    } cases[] = {{1, 10}, {3, 10}, {5, 12}, {7, 16}, {9, 20}, {11, 24}, {13, 26}, {15, 32}, {16, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* maid = Launch(obj::maid_st7_a, 240, 100, 0, 270);
        // The 39 empty steps and the single step after them bracket the volley; key 1 of the
        // second call is therefore the maid's step 40.
        const auto volleys = ByFrame(obj::tama_tusk_s_ki, 39);
        EXPECT_TRUE(volleys.empty());
        const auto shot = ByFrame(obj::tama_tusk_s_ki, 1);
        // This must be an ASSERT, since the next line dereferences the map's first entry.
        ASSERT_EQ(Keys(shot), std::vector<int>{1}) << "the column is made at step 40";
        const std::vector<Shot>& column = shot.begin()->second;
        ASSERT_EQ(column.size(), size_t(c.n));
        for (const Shot& b : column) {
            EXPECT_EQ(b.direction, 270) << "no player: straight down";
            EXPECT_NEAR(b.xstart, 240, 1e-4);
            // The tusks start 16 pixels ahead of the maid along their heading; y grows downward,
            // so straight down from 100 is 116.
            EXPECT_NEAR(b.ystart, 116, 1e-4);
            EXPECT_EQ(b.speed, 10);
        }
        const std::vector<CInstance*> tusks = All(obj::tama_tusk_s_ki);
        ASSERT_EQ(tusks.size(), size_t(c.n));
        EXPECT_EQ(Number(tusks[0], var::bullet_add_speed), -4);
        EXPECT_EQ(Number(tusks[0], var::bullet_speed_frame), 15);
        EXPECT_EQ(Number(tusks[0], var::mf_change_frame), 10);
        // The tusks keep the maid's id. The next test shows what hangs on her: tusks still hidden
        // vanish when she is killed.
        EXPECT_EQ(Number(tusks[0], var::bullet_parent), maid->id);
        ExpectCleanBulletSet();
        // The i-th shows 3·i steps after the volley with its sound; the
        // first, never hidden, shows at once and silent (a hiding of 0 steps
        // runs out without firing).
        GameCalls().clear();
        // The last tusk shows at 3·(n - 1), so a window of 3·n steps reaches past it. With n = 10
        // the sounds fall on 3, 6, up to 27, nine in all, within 30 steps.
        const std::map<int, int> shown = SoundFrames(snd::se_shot_m, 3 * c.n);
        std::map<int, int> expected;
        for (int i = 1; i < c.n; ++i) expected[3 * i] = 1;
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(ByFrame(obj::tama_tusk_s_ki, 200).empty()) << "never a second column";
        ClearField();
    }
    ExpectNoError();
}

// Three launches in turn: one aimed at a player, one killed a step before its volley, one killed
// while its column is still partly hidden.
TEST_F(StageSevenMaids, AStarMaidAimsItsColumnAndFiresNothingWhenKilledFirst)
{
    Rank(16);
    Player(100, 400);
    Launch(obj::maid_st7_a, 240, 100, 0, 270);
    const auto shot = ByFrame(obj::tama_tusk_s_ki, 40);
    ASSERT_EQ(Keys(shot), std::vector<int>{40});
    const double aim = DirectionTo(240, 100, 100, 400);
    for (const Shot& b : shot.at(40)) {
        EXPECT_NEAR(b.direction, aim, 1e-3);
        // From (240, 100) to the player at (100, 400) the aim is about 245 degrees, which puts the
        // start near (233.2, 114.5). The sine is subtracted because y grows downward while angles
        // turn counter-clockwise.
        EXPECT_NEAR(b.xstart, 240 + 16 * std::cos(aim * M_PI / 180), 1e-3);
        EXPECT_NEAR(b.ystart, 100 - 16 * std::sin(aim * M_PI / 180), 1e-3);
    }
    ClearField();

    CInstance* maid = Launch(obj::maid_st7_a, 240, 100, 0, 270);
    // One step short of the volley, so the thirty steps watched after the kill take in the step at
    // which it would have come.
    Frames(39);
    Kill(maid);
    EXPECT_TRUE(ByFrame(obj::tama_tusk_s_ki, 30).empty());
    ClearField();

    // Killed ten steps after its volley: the four tusks shown by then fly
    // on, the hidden rest of the column goes with the maid.
    maid = Launch(obj::maid_st7_a, 240, 100, 0, 270);
    // The volley comes at step 40 and the showings at 0, 3, 6 and 9 steps after it, so four tusks
    // are out by step 50; the fifth would show at step 52.
    Frames(50);
    // Hidden tusks are instances already, so the whole column of rank 16 is counted here.
    EXPECT_EQ(All(obj::tama_tusk_s_ki).size(), 32u);
    Kill(maid);
    EXPECT_EQ(All(obj::tama_tusk_s_ki).size(), 4u);
    ExpectNoError();
}

// ---- the ring-barrage maid ----

TEST_F(StageSevenMaids, TheRingMaidChargesAtSixtyAndFiresSixtyFourRingsFromStepOneHundredTwenty)
{
    const struct {
        double rank;
        size_t bullets;
        double gain;
    } cases[] = {{1, 18, 4}, {6, 28, 4}, {10, 36, 4.5}, {16, 48, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        // Low enough that no ring reaches past the top of the view.
        CInstance* maid = Launch(obj::maid_st7_b, 240, 100, 5, 270);
        EXPECT_EQ(Number(maid, var::hp), 200);
        EXPECT_EQ(Number(maid, var::num), 64);
        // Instances present before the charge are noted by id, so that only what is made later
        // counts as new.
        const std::set<int32_t> before = Ids();
        Frames(59);
        EXPECT_TRUE(NewOf(obj::ef_pow_charge, before).empty());
        Frames(1);
        const std::vector<CInstance*> charge = NewOf(obj::ef_pow_charge, before);
        ASSERT_EQ(charge.size(), 1u);
        EXPECT_EQ(Number(charge[0], var::max_alarm), 70);
        EXPECT_EQ(Number(charge[0], var::scale), 1);
        // Red 255 plus green 255·256 makes 65535, with no blue.
        EXPECT_EQ(int(Inst(charge[0]).image_blend()), 65535) << "yellow";
        // Each ring lies about its own centre within 80 pixels each way of
        // where the maid stood when it was fired.
        std::map<int, std::vector<Shot>> rings;
        std::set<int32_t> seen = Ids();
        int sounds = 0;
        // Sixty steps have passed already, so f is the maid's own step count. The last ring comes
        // at 120 + 5·63 = 435; the steps up to 560 show that no other follows and leave her time
        // to go.
        for (int f = 61; f <= 560; ++f) {
            // Her place is read before the step, because she may be gone after it.
            const double mx = Alive(maid) ? maid->x : 0, my = Alive(maid) ? maid->y : 0;
            const int heard = Sounds(snd::se_shot_m);
            Frames(1);
            std::vector<Shot>& ring = rings[f];
            for (CInstance* b : NewOf(obj::tama_km_ki, seen)) {
                ring.push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
                // Without this, a bullet would be counted again in every later step.
                seen.insert(b->id);
            }
            if (ring.empty()) {
                // Indexing the map made an entry for this step. It is removed when nothing was
                // fired, so that the keys are exactly the firing steps.
                rings.erase(f);
                continue;
            }
            // Adds at most one per firing step, however many sounds were played in it.
            sounds += Sounds(snd::se_shot_m) > heard;
            double cx = 0, cy = 0;
            for (const Shot& b : ring) {
                // The bullets stand evenly round a circle, so the mean of their starting places is
                // its centre.
                cx += b.xstart / ring.size();
                cy += b.ystart / ring.size();
            }
            EXPECT_LE(std::fabs(cx - mx), 80 + 1e-3);
            EXPECT_LE(std::fabs(cy - my), 80 + 1e-3);
            for (const Shot& b : ring) {
                EXPECT_NEAR(std::hypot(b.xstart - cx, b.ystart - cy), 48, 1e-3);
                EXPECT_EQ(b.speed, 1);
            }
        }
        EXPECT_EQ(Keys(rings), Every(120, 5, 64));
        EXPECT_EQ(sounds, 64);
        for (const auto& [f, ring] : rings) ASSERT_EQ(ring.size(), c.bullets) << f;
        EXPECT_NE(rings.at(120).front().direction, rings.at(125).front().direction) << "each ring turned anew";
        const std::vector<CInstance*> bullets = All(obj::tama_km_ki);
        ASSERT_FALSE(bullets.empty());
        EXPECT_EQ(Number(bullets.back(), var::bullet_add_speed), c.gain);
        EXPECT_EQ(Number(bullets.back(), var::bullet_speed_frame), 120);
        EXPECT_FALSE(Alive(maid)) << "gone out of the top of the view";
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

// The steps add up to the checkpoints: 51 to the end of the brake, 349 more to step 400, one for
// the turn, then seventy additions of speed.
TEST_F(StageSevenMaids, TheRingMaidDriftsBackUpAndLeavesUpwardAfterFourHundredSteps)
{
    Rank(1);
    CInstance* maid = Launch(obj::maid_st7_b, 240, -16, 5, 270);
    Frames(51);
    EXPECT_NEAR(maid->speed, -0.1, 1e-5);
    // The speed falls by 0.1 a step, and 4.9 + 4.8 + ... + 0.1 = 122.5 pixels. The tolerance
    // covers the small step back.
    EXPECT_NEAR(maid->y, -16 + 122.5, 1.5);
    Frames(349);
    EXPECT_EQ(maid->direction, 270);
    Frames(1);
    EXPECT_EQ(maid->direction, 90);
    // Seventy additions of 0.03 lead from -0.1 to 2.0, so after 69 the speed is 1.97.
    Frames(69);
    EXPECT_LT(maid->speed, 2);
    Frames(1);
    EXPECT_NEAR(maid->speed, 2, 1e-4);
    Frames(10);
    EXPECT_NEAR(maid->speed, 2, 1e-4);
    ClearField();

    // Killed before its charge: no charge, no rings.
    maid = Launch(obj::maid_st7_b, 240, -16, 5, 270);
    Frames(59);
    Kill(maid);
    const std::set<int32_t> before = Ids();
    // These steps reach 159, past both the charge at 60 and the first ring at 120.
    Frames(100);
    EXPECT_TRUE(NewOf(obj::ef_pow_charge, before).empty());
    EXPECT_TRUE(All(obj::tama_km_ki).empty());
    ExpectNoError();
}

// ---- the twin-spiral maid ----

TEST_F(StageSevenMaids, TheSpiralMaidFiresTwinRingsUntilAVolleyFindsFiveHundredSteps)
{
    const struct {
        double rank;
        int period, volleys;
        // The first volley past step 500 is the last: 60 + 18·25 = 510, 60 + 14·32 = 508, 60 +
        // 12·37 = 504. With period 10, the volley at exactly 500 is still followed by one at 510,
        // which makes 46. Speeds must be listed in rising order, as the map below yields them.
        std::vector<double> speeds;
    } cases[] = {{1, 18, 26, {3.7}},           {3, 18, 26, {3.7}},      {4, 14, 33, {3.7}},
                 {6, 14, 33, {3.8, 4.6}},      {9, 12, 38, {3.8, 4.6}}, {10, 12, 38, {3.95, 4.9}},
                 {13, 12, 38, {3.95, 4.9}},    {14, 10, 46, {3.95, 4.9}}, {16, 10, 46, {4.1, 4.65, 5.2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        // Low enough to fire every volley in the view before she is gone.
        Launch(obj::maid_st7_c, 120, 150, 5, 270);
        const auto volleys = ByFrame(obj::tama_seed_mura, 600);
        EXPECT_EQ(Keys(volleys), Every(60, c.period, c.volleys));
        EXPECT_EQ(Sounds(snd::se_shot_m), c.volleys);
        int k = 0;
        for (const auto& [frame, v] : volleys) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(v.size(), 12 * c.speeds.size());
            // Each speed a pair of six-seed rings, one turned by +6k, one by
            // -6k, a seed of each on its own turned line.
            std::map<double, std::vector<double>> by_speed;
            // Rounding to four decimals lets seeds whose speeds differ only by float noise share
            // one key.
            for (const Shot& b : v) by_speed[std::round(b.speed * 1e4) / 1e4].push_back(b.direction);
            ASSERT_EQ(by_speed.size(), c.speeds.size());
            size_t j = 0;
            for (const auto& [speed, dirs] : by_speed) {
                EXPECT_NEAR(speed, c.speeds[j++], 1e-4);
                ASSERT_EQ(dirs.size(), 12u);
                // Six seeds stand 60 degrees apart, so a ring looks the same after a turn of 60
                // and the angle is reduced to that range: at k = 13, 78 becomes 18.
                const double turn = std::fmod(6.0 * k, 60.0);
                int plus = 0, minus = 0;
                for (double d : dirs) {
                    // The 720 keeps the dividend positive, since fmod would otherwise return a
                    // negative remainder.
                    const double off = std::fmod(d - 270 + 720, 60.0);
                    // The checks 60 degrees to either side catch rounding at the wrap, such as an
                    // offset of 59.9999 where 0 is meant.
                    plus += std::fabs(off - turn) < 1e-3 || std::fabs(off - turn - 60) < 1e-3 ||
                            std::fabs(off - turn + 60) < 1e-3;
                    // The ring turned backward by 18 degrees has its seeds at 42 within each sixth
                    // of the circle.
                    const double back = std::fmod(60 - turn, 60.0);
                    minus += std::fabs(off - back) < 1e-3 || std::fabs(off - back - 60) < 1e-3 ||
                             std::fabs(off - back + 60) < 1e-3;
                }
                // At least six, not exactly six: with a turn of 0 or 30 degrees both rings lie on
                // the same lines, and all twelve seeds match both.
                EXPECT_GE(plus, 6);
                EXPECT_GE(minus, 6);
            }
            ++k;
        }
        const std::vector<CInstance*> seeds = All(obj::tama_seed_mura);
        ASSERT_FALSE(seeds.empty());
        EXPECT_EQ(Number(seeds[0], var::bullet_add_speed), -3);
        EXPECT_EQ(Number(seeds[0], var::bullet_speed_frame), 40);
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSevenMaids, TheSpiralMaidRestsDriftingBackAndRisesAwayAfterStepTwoHundredForty)
{
    const struct {
        double speed, back;
        int additions;
        double top;
    } cases[] = {{5, -0.1, 20, 0.5}, {6, -0.12, 21, 0.51}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        CInstance* maid = Launch(obj::maid_st7_c, 160, -16, c.speed, 270);
        EXPECT_EQ(Number(maid, var::hp), 60);
        Frames(51);
        EXPECT_NEAR(maid->speed, c.back, 1e-5);
        Frames(189);
        EXPECT_EQ(maid->direction, 270);
        Frames(1);
        EXPECT_EQ(maid->direction, 90);
        Frames(c.additions - 1);
        EXPECT_LT(maid->speed, 0.5 - 1e-5);
        Frames(1);
        EXPECT_NEAR(maid->speed, c.top, 1e-4);
        ClearField();
    }
    ExpectNoError();
}

// ---- the crossing maid and her servants ----

TEST_F(StageSevenMaids, TheCrossingMaidBringsTheRowTheStageHandsHer)
{
    const struct {
        double flag, x;
        // A flag of n puts n servants on each side of the maid, 32 pixels apart, with her own
        // place left free: 440 - 4·32 = 312 and 440 + 4·32 = 568. Zero or a negative flag gives no
        // row.
        std::vector<double> row;
    } cases[] = {
        {4, 440, {312, 344, 376, 408, 472, 504, 536, 568}},
        {4, 40, {-88, -56, -24, 8, 72, 104, 136, 168}},
        {5, 360, {200, 232, 264, 296, 328, 392, 424, 456, 488, 520}},
        {0, 120, {}},
        {-1, 120, {}},
    };
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // The flag must be set before the launch, since she makes her row as she is made.
        SetGlobal(gvar::flag, c.flag);
        GameCalls().clear();
        CInstance* maid = Launch(obj::maid_st7_d, c.x, -16, 6, 270);
        SetGlobal(gvar::flag, 9);
        std::vector<double> xs;
        for (CInstance* sv : All(obj::sv_st7_st_a)) {
            xs.push_back(sv->x);
            EXPECT_EQ(sv->y, -16);
            EXPECT_EQ(Number(sv, var::parent), maid->id);
            EXPECT_EQ(Number(sv, var::hp), 35);
            EXPECT_EQ(Number(sv, var::parent_rate), 0.2);
            EXPECT_EQ(Number(sv, var::depend_flag), 1);
            EXPECT_EQ(Number(sv, var::parent_move_flag), 1);
            EXPECT_EQ(Number(sv, var::outside_width), 200);
            EXPECT_EQ(Number(sv, var::shadow_type), 0);
        }
        EXPECT_EQ(Sorted(xs), c.row);
        // One throw sound serves the whole row, and an empty row is silent.
        EXPECT_EQ(Sounds(snd::se_throw), c.row.empty() ? 0 : 1);
        // They ride with her: read once, the flag changed later adds none.
        Frames(60);
        for (CInstance* sv : All(obj::sv_st7_st_a)) EXPECT_NEAR(sv->y, maid->y, 1e-3);
        EXPECT_EQ(All(obj::sv_st7_st_a).size(), c.row.size());
        // Braking from 6 by 0.12 a step covers 0.12·(49 + 48 + ... + 1) = 147 pixels.
        EXPECT_NEAR(maid->y, -16 + 147, 1.5);
        ClearField();
    }
    ExpectNoError();
}

// The side she stands on picks the heading: from the right half she goes left, from the left half
// right, both 20 degrees below level. The middle, x = 240, counts as left.
TEST_F(StageSevenMaids, TheCrossingMaidTurnsAtStepFiftyAndCrossesFromStepOneHundredThirtyOne)
{
    const struct {
        double x, speed, heading;
    } cases[] = {{360, 5, 200}, {120, 5, 340}, {240, 6, 340}};
    Rank(1);
    SetGlobal(gvar::flag, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* maid = Launch(obj::maid_st7_d, c.x, -16, c.speed, 270);
        Frames(50);
        EXPECT_EQ(maid->direction, 270);
        EXPECT_GT(maid->speed, 0) << "no backward drift";
        EXPECT_LT(maid->speed, 1e-5);
        Frames(1);
        EXPECT_EQ(maid->direction, c.heading);
        // These steps end at 131 with no speed yet; the first 0.01 comes in the next, and the
        // hundredth brings the speed to 1.
        Frames(80);
        EXPECT_LT(maid->speed, 1e-5);
        Frames(1);
        EXPECT_NEAR(maid->speed, 0.01, 1e-5);
        Frames(99);
        EXPECT_NEAR(maid->speed, 1, 1e-4);
        Frames(10);
        EXPECT_NEAR(maid->speed, 1, 1e-4);
        ClearField();
    }
    ExpectNoError();
}

// The maid's rings and her servants' fans are recorded side by side, step by step, since they keep
// separate clocks: hers from step 25, theirs from step 50.
TEST_F(StageSevenMaids, TheCrossingMaidFiresGappedRingsEveryFiftyStepsAndHerServantsFansTogether)
{
    const struct {
        double rank;
        size_t ring, fan;
        int servant_period;
    } cases[] = {{1, 8, 6, 100}, {4, 10, 6, 100}, {6, 12, 6, 100}, {10, 14, 10, 100}, {14, 16, 10, 100},
                 {16, 20, 15, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        SetGlobal(gvar::flag, 4);
        GameCalls().clear();
        // In the middle, so that the whole row stands in the view.
        Launch(obj::maid_st7_d, 240, -16, 6, 270);
        std::map<int, std::vector<Shot>> rings, fans;
        std::map<int, int> shara;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= 260; ++f) {
            const int heard = Sounds(snd::se_shot_shara);
            Frames(1);
            for (CInstance* b : NewOf(obj::tama_l_dai, seen))
                rings[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            for (CInstance* b : NewOf(obj::tama_km_mura, seen))
                fans[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            if (Sounds(snd::se_shot_shara) > heard) shara[f] = Sounds(snd::se_shot_shara) - heard;
            // Done after both kinds have been collected, so that neither hides new bullets from
            // the other.
            for (CInstance* i : Instances()) seen.insert(i->id);
        }
        EXPECT_EQ(Keys(rings), Every(25, 50, 5));
        for (const auto& [f, ring] : rings) {
            ASSERT_EQ(ring.size(), c.ring);
            // No player: the gap straddles straight down.
            double nearest = 360;
            for (const Shot& b : ring) {
                nearest = std::min(nearest, std::fabs(Turn(270, b.direction)));
                EXPECT_NEAR(b.speed, 5 + c.rank / 12, 1e-5);
            }
            // The nearest bullet is half a spacing from straight down: a ring of 8 stands 45
            // degrees apart, so it is 22.5 off.
            EXPECT_NEAR(nearest, 180.0 / c.ring, 1e-3);
        }
        // Counts the volleys up to step 250: period 100 gives 50, 150 and 250, period 50 gives
        // five.
        const std::vector<int> volleys = Every(50, c.servant_period, 1 + 200 / c.servant_period);
        EXPECT_EQ(Keys(fans), volleys);
        for (const auto& [f, v] : fans) EXPECT_EQ(v.size(), 8 * c.fan) << f;
        // The eight servants fire in the same step and are heard as one sound.
        for (int f : volleys) EXPECT_EQ(shara[f], 1) << f;
        EXPECT_EQ(shara.size(), volleys.size());
        ClearField();
    }
    ExpectNoError();
}

// The shots are grouped by where they start, which tells the servants apart, and each group is
// measured against its own line to the player.
TEST_F(StageSevenMaids, EachServantAimsItsFansFromItsOwnPlace)
{
    Rank(1);
    SetGlobal(gvar::flag, 4);
    Player(240, 450);
    Launch(obj::maid_st7_d, 120, -16, 6, 270);
    std::map<int32_t, std::pair<double, double>> places;
    Frames(49);
    for (CInstance* sv : All(obj::sv_st7_st_a)) places[sv->id] = {sv->x, sv->y};
    const auto fans = ByFrame(obj::tama_km_mura, 1);
    ASSERT_EQ(fans.size(), 1u);
    const std::vector<Shot>& v = fans.begin()->second;
    ASSERT_EQ(v.size(), 48u);
    // A servant's six: two layers of three, the middle ones on the line
    // from that servant to the player, the outer ones 50 degrees off.
    std::map<std::pair<double, double>, std::vector<Shot>> by_place;
    // Whole pixels are enough as a key, because neighbouring servants stand 32 apart. The aim
    // below is taken from the rounded place, hence its tolerance of half a degree.
    for (const Shot& b : v) by_place[{std::round(b.xstart), std::round(b.ystart)}].push_back(b);
    ASSERT_EQ(by_place.size(), 8u);
    std::set<double> aims;
    for (const auto& [where, shots] : by_place) {
        ASSERT_EQ(shots.size(), 6u);
        const double aim = DirectionTo(where.first, where.second, 240, 450);
        // Kept to a hundredth of a degree, so that the set's size counts the distinct lines.
        aims.insert(std::round(aim * 100));
        int on_line = 0;
        for (const Shot& b : shots) {
            const double off = std::fabs(Turn(aim, b.direction));
            EXPECT_TRUE(off < 0.5 || std::fabs(off - 50) < 0.5) << off;
            on_line += off < 0.5;
        }
        EXPECT_EQ(on_line, 2);
    }
    EXPECT_EQ(aims.size(), 8u) << "eight different lines onto the player";
    ExpectNoError();
}

// The row depends on the maid but not the other way round, so one servant is killed first and the
// maid last.
TEST_F(StageSevenMaids, KillingTheCrossingMaidKillsHerRowAndKillingAServantLeavesTheRest)
{
    Rank(1);
    SetGlobal(gvar::flag, 4);
    CInstance* maid = Launch(obj::maid_st7_d, 120, -16, 6, 270);
    Frames(60);
    std::vector<CInstance*> row = All(obj::sv_st7_st_a);
    ASSERT_EQ(row.size(), 8u);
    Kill(row[0]);
    Frames(1);
    EXPECT_TRUE(Alive(maid));
    EXPECT_EQ(All(obj::sv_st7_st_a).size(), 7u);
    // Steps 62 to 161 hold just one servant volley at rank 1, the one of step 150.
    const auto fans = ByFrame(obj::tama_km_mura, 100);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans.begin()->second.size(), 7u * 6) << "the other seven still fire";
    Kill(maid);
    Frames(1);
    EXPECT_TRUE(All(obj::sv_st7_st_a).empty());
    ExpectNoError();
}

// The hp of the maid and of the whole row is noted before the shot, and her loss is compared with
// a fifth of what all servants lost together.
TEST_F(StageSevenMaids, AServantPassesAFifthOfItsDamageToTheMaid)
{
    Rank(1);
    SetGlobal(gvar::flag, 4);
    CInstance* maid = Launch(obj::maid_st7_d, 120, -16, 6, 270);
    Frames(60);
    // The outermost of the row, far from the maid; what the shot's edge
    // takes from its neighbour is passed on as well.
    std::vector<CInstance*> row = All(obj::sv_st7_st_a);
    // Sorted by x, so that the last entry is the rightmost servant, 128 pixels from the maid.
    std::sort(row.begin(), row.end(), [](CInstance* a, CInstance* b) { return a->x < b->x; });
    Set(maid, var::time_rate, 1);
    std::vector<double> hp;
    for (CInstance* sv : row) {
        Set(sv, var::time_rate, 1);
        hp.push_back(Number(sv, var::hp));
    }
    const double maid_hp = Number(maid, var::hp);
    CInstance* shot = EnemyRoom::Shot(row.back(), 2);
    Frames(5);
    Instance_Destroy(shot);
    Frames(2);
    double lost = 0;
    for (size_t k = 0; k < row.size(); ++k) lost += hp[k] - Number(row[k], var::hp);
    // Five steps of a shot of strength 2 take 10. The servant began with 35, so it survives and
    // its hp can still be read.
    EXPECT_NEAR(hp.back() - Number(row.back(), var::hp), 10, 1e-9);
    // If only the outermost were hurt, its 10 would cost the maid 2.
    EXPECT_NEAR(maid_hp - Number(maid, var::hp), 0.2 * lost, 1e-9);
    ExpectNoError();
}

}  // namespace

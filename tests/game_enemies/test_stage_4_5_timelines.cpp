// The timelines of stages 4 and 5 run on a controller of the test's own:
// every moment makes its objects at its step, where and how the stage lists
// them; the midboss's entry on both stages, the field it clears and its
// glide; and the launches whose speed arrives in single precision.
#include <cmath>
#include <string>

#include "tests/game_enemies/timeline_fixture.h"

namespace {

// The midboss's entry clears the field with a breaker before its gauge.
const Row kStage4[] = {
    {100, kPlace, obj::de_st4_maid_a, 40, -16},
    {100, kPlace, obj::de_st4_maid_a, 440, -16},
    {600, kPlace, obj::stage_title, 0, 0},
    {900, kLaunch, obj::maid_st4_b, 400, -16, 4, 270},
    {900, kLaunch, obj::maid_st4_b, 80, -16, 4, 270},
    {1850, kLaunch, obj::maid_st4_c, 80, -16, 4, 270},
    {1900, kLaunch, obj::maid_st4_c, 240, -16, 4, 270},
    {1950, kLaunch, obj::maid_st4_c, 400, -16, 4, 270},
    {1960, kLaunch, obj::kabo_st4_a, 160, -16, 6, 270},
    {1970, kLaunch, obj::kabo_st4_a, 320, -16, 6, 270},
    {2790, kLaunch, obj::maid_st4_d, 420, -16, 9, 225},
    {2970, kLaunch, obj::maid_st4_d, 60, -16, 9, 315},
    {3600, kPlace, obj::de_st4_kabo_b, 0, 0},
    {4650, kLaunch, obj::maid_st4_c, 60, -16, 4, 270},
    {4650, kLaunch, obj::maid_st4_c, 420, -16, 4, 270},
    {4700, kLaunch, obj::maid_st4_c, 180, -16, 4, 270},
    {4700, kLaunch, obj::maid_st4_c, 300, -16, 4, 270},
    {4750, kLaunch, obj::kabo_st4_a, 120, -16, 6, 270},
    {4850, kLaunch, obj::kabo_st4_a, 360, -16, 6, 270},
    {5454, kPlace, obj::bullet_breaker, 0, 0},
    {5454, kMake, obj::boss_st4m_appear, 128, 0},
    {6040, kPlace, obj::de_st4_kabo_b2, 0, 0},
    {7450, kPlace, obj::de_st4_kabo_c, 140, -16},
    {7700, kPlace, obj::de_st4_kabo_c, 496, 150},
    {7950, kPlace, obj::de_st4_kabo_c, 340, -16},
    {8200, kPlace, obj::de_st4_kabo_c, -16, 200},
    {8450, kPlace, obj::de_st4_kabo_c, 496, 120},
    {8700, kPlace, obj::de_st4_kabo_c, 300, -16},
    {8700, kPlace, obj::de_st4_kabo_c, 180, -16},
    {9220, kLaunch, obj::maid_st4_b, 400, -16, 4, 270},
    {9270, kPlace, obj::de_st4_maid_a, 80, -16},
    {9704, kLaunch, obj::maid_st4_b, 80, -16, 4, 270},
    {9754, kPlace, obj::de_st4_maid_a, 400, -16},
    {10169, kLaunch, obj::maid_st4_b, 400, -16, 4, 270},
    {10169, kLaunch, obj::maid_st4_b, 80, -16, 4, 270},
    {11264, kPlace, obj::talk_st4_a, 0, 0},
};

// The rows are sorted by step, and rows that share a step belong to one moment function. Those
// functions are numbered from zero by distinct step: step 100 is Timeline_tl_stage_5_0, 1400 is
// _4, 3200 is _11 and 8700 is _31. Inserting a step shifts every later number, and with it the
// moments the tests below call by name. A launch row ends in speed and direction, so {8700, ...,
// 370, 0, 5.2, 270} heads straight down at 5.2.
const Row kStage5[] = {
    {100, kLaunch, obj::maid_st5_b, 400, -16, 5, 270},
    {200, kLaunch, obj::maid_st5_b, 80, -16, 5, 270},
    {600, kPlace, obj::stage_title, 0, 0},
    {780, kLaunch, obj::maid_st5_a, 240, -16, 5, 270},
    {1400, kLaunch, obj::de_kabo_st5_a, 160, -16, 0, 270},
    {1600, kLaunch, obj::de_kabo_st5_a, 320, -16, 0, 270},
    {1820, kLaunch, obj::maid_st5_c, 140, -16, 6, 270},
    {1820, kLaunch, obj::maid_st5_c, 340, -16, 6, 270},
    {2200, kLaunch, obj::de_kabo_st5_a2, 280, -16, 0, 270},
    {2250, kLaunch, obj::maid_st5_c, 240, -16, 5, 270},
    {2400, kLaunch, obj::de_kabo_st5_a2, 200, -16, 0, 270},
    {2750, kLaunch, obj::maid_st5_b, 80, -16, 5, 270},
    {2750, kLaunch, obj::maid_st5_b, 400, -16, 5, 270},
    {3200, kPlace, obj::bullet_breaker, 0, 0},
    {3200, kMake, obj::boss_st4m_appear, 128, 0},
    {3300, kPlace, obj::de_kabobei_st5_a, 0, 0},
    {4900, kLaunch, obj::flower_st5_a, 360, -32, 1.5, 270},
    {5000, kLaunch, obj::de_maid_st5_e, 60, -16, 0, 0},
    {5300, kLaunch, obj::flower_st5_a, 120, -32, 1.5, 270},
    {5400, kLaunch, obj::de_maid_st5_e, 420, -16, 0, 0},
    {5700, kLaunch, obj::flower_st5_a, 300, -32, 1.5, 270},
    {5800, kLaunch, obj::de_maid_st5_e, 60, -16, 0, 0},
    {6100, kLaunch, obj::flower_st5_a, 180, -32, 1.5, 270},
    {6200, kLaunch, obj::de_maid_st5_e, 420, -16, 0, 0},
    {6500, kPlace, obj::de_kabobei_st5_b, 0, 0},
    {6900, kLaunch, obj::maid_st5_b, 80, -16, 5, 270},
    {6900, kLaunch, obj::maid_st5_b, 400, -16, 5, 270},
    {7300, kPlace, obj::de_kabobei_st5_b, 0, 0},
    {7700, kLaunch, obj::maid_st5_b, 80, -16, 5, 270},
    {7700, kLaunch, obj::maid_st5_b, 400, -16, 5, 270},
    {8100, kLaunch, obj::de_guru_st5_a, 60, -16, 0, 0},
    {8200, kLaunch, obj::de_guru_st5_a, 420, -16, 0, 0},
    {8300, kLaunch, obj::de_guru_st5_a, 120, -16, 0, 0},
    {8400, kLaunch, obj::de_guru_st5_a, 360, -16, 0, 0},
    {8500, kLaunch, obj::de_guru_st5_a, 80, -16, 0, 0},
    {8600, kLaunch, obj::de_guru_st5_a, 400, -16, 0, 0},
    {8700, kLaunch, obj::de_guru_st5_a, 160, -16, 0, 0},
    {8700, kLaunch, obj::maid_st5_d, 370, 0, 5.2, 270},
    {8800, kLaunch, obj::de_guru_st5_a, 320, -16, 0, 0},
    {8900, kLaunch, obj::de_guru_st5_a, 60, -16, 0, 0},
    {8900, kLaunch, obj::maid_st5_d, 110, 0, 5.2, 270},
    {9000, kLaunch, obj::de_guru_st5_a, 420, -16, 0, 0},
    {9200, kLaunch, obj::maid_st5_d, 160, 0, 5.2, 270},
    {9200, kLaunch, obj::maid_st5_d, 320, 0, 5.2, 270},
    {9450, kLaunch, obj::maid_st5_d, 120, 0, 4.5, 270},
    {9450, kLaunch, obj::maid_st5_d, 360, 0, 4.5, 270},
    {10100, kPlace, obj::talk_st5_a, 0, 0},
};

class LaterTimelines : public StageTimelines {
protected:
    // Runs one moment at once, without playing the timeline up to its step. The keeper stands in
    // as both self and other, so whatever the moment makes comes from the same controller in each
    // of these tests.
    void Moment(void (*moment)(CInstance*, CInstance*)) { moment(keeper_, keeper_); }
};

TEST_F(LaterTimelines, StageFourMakesEachWaveAtItsStep)
{
    // 11264 is the step of the table's last row. A row added after it needs this number raised
    // too, or its moment is never reached.
    Expect(Play(4, 11264), kStage4);
    ExpectNoError();
}

TEST_F(LaterTimelines, StageFiveMakesEachWaveAtItsStep)
{
    Expect(Play(5, 10100), kStage5);
    ExpectNoError();
}

// The waves still up at step 5454 go without their items; the gauge of one
// segment is named after the midboss; the entrance glides to the centre
// line in 140 steps.
TEST_F(LaterTimelines, TheFourthStagesMidbossClearsTheFieldAndGlidesIn)
{
    // Rank and stage are set before the first moment runs, so that everything the moments make is
    // created under them.
    Rank(1);
    SetGlobal(gvar::stage, 4);
    // Moments 11 to 14 are the steps 4650, 4700, 4750 and 4850 of kStage4. In play they are spread
    // over 200 steps; here they run back to back, and together give the four maids and two kabos
    // counted below.
    for (auto* moment : {Timeline_tl_stage_4_11, Timeline_tl_stage_4_12, Timeline_tl_stage_4_13,
                         Timeline_tl_stage_4_14})
        Moment(moment);
    // The waves need time to open fire. A hundred frames leave all six enemies up and bullets on
    // the field, and the three assertions make sure the entry has something to clear.
    Frames(100);
    ASSERT_EQ(All(obj::maid_st4_c).size(), 4u);
    ASSERT_EQ(All(obj::kabo_st4_a).size(), 2u);
    ASSERT_GT(All(obj::tama_puni_ki).size(), 0u);
    // Ids are noted just before the entry, so an item dropped by the clearing would show up as
    // new, while anything already lying on the field is ignored.
    const std::set<int32_t> before = Ids();
    Moment(Timeline_tl_stage_4_15);
    EXPECT_TRUE(All(obj::maid_st4_c).empty());
    EXPECT_TRUE(All(obj::kabo_st4_a).empty());
    EXPECT_TRUE(NewOf(obj::item_de, before).empty()) << "no items";
    EXPECT_TRUE(All(obj::bullet_breaker).empty()) << "it goes once it has cleared";

    CInstance* gauge = First(obj::boss_gauge);
    ASSERT_NE(gauge, nullptr);
    // The expected name is fetched through the game's own name script with entry 5, so the test
    // follows the script if the wording changes.
    EXPECT_EQ(std::string(VarOf(gauge, var::boss_name).text()),
              std::string(Run(tsl_Script_chara_fullname_list, keeper_, 5).text()));
    // One pattern with one gauge in it, a single segment at full length. The counts are 1, while
    // pattern_now and gauge_now are positions that start from 0, as the array reads at 0, 0 do.
    EXPECT_EQ(Number(gauge, var::pattern_num), 1);
    EXPECT_EQ(At(gauge, var::gauge_num, 0), 1);
    EXPECT_EQ(At(gauge, var::gauge_length_denomi, 0), 1);
    EXPECT_EQ(At(gauge, var::gauge_type, 0, 0), 1);
    EXPECT_EQ(At(gauge, var::gauge_length_rate, 0, 0), 1);
    EXPECT_EQ(Number(gauge, var::pattern_now), 0);
    EXPECT_EQ(Number(gauge, var::gauge_now), 0);

    const std::vector<CInstance*> appear = All(obj::boss_st4m_appear);
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0]->x, 128);
    EXPECT_EQ(appear[0]->y, 0);
    EXPECT_EQ(Number(appear[0], var::next_boss), obj::boss_st4m_m_n1);
    // Held past its hand-over, the glide eases to rest on the centre line
    // within its 140 steps, and stays.
    appear[0]->alarm[0] = -1;
    Frames(100);
    // After 100 steps the figure must still be more than 3 pixels from (240, 160). This rules out
    // a jump to the goal or a glide that ends far too early; the next 40 frames complete the 140.
    EXPECT_GT(std::hypot(appear[0]->x - 240, appear[0]->y - 160), 3);
    Frames(40);
    EXPECT_NEAR(appear[0]->x, 240, 1e-3);
    EXPECT_NEAR(appear[0]->y, 160, 1e-3);
    // The resting place is compared exactly with itself 20 frames later, since even a tiny
    // leftover drift would be wrong. A path_index of -1 means that no path is being followed any
    // more.
    const double x = appear[0]->x, y = appear[0]->y;
    Frames(20);
    EXPECT_EQ(appear[0]->x, x);
    EXPECT_EQ(appear[0]->y, y);
    EXPECT_EQ(appear[0]->path_index, -1);
    ExpectNoError();
}

// The same figure on stage 5 hands over, 120 steps in, to that stage's
// first attack, where its glide has brought it.
TEST_F(LaterTimelines, TheFifthStagesMidbossHandsOverToItsOwnFirstAttack)
{
    SetGlobal(gvar::stage, 5);
    // Moment 11 of stage 5 is step 3200. It makes the same figure as stage 4 does, but next_boss
    // must now name the stage 5 attack.
    Moment(Timeline_tl_stage_5_11);
    const std::vector<CInstance*> appear = All(obj::boss_st4m_appear);
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(Number(appear[0], var::next_boss), obj::boss_st5m_n1);
    CInstance* gauge = First(obj::boss_gauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(At(gauge, var::gauge_num, 0), 1);
    Frames(119);
    // The position is copied after 119 steps because the figure is gone one step later. By then it
    // has come from (128, 0) past x 200 and y 120, so a successor placed at the figure's starting
    // point would be noticed.
    const double x = appear[0]->x, y = appear[0]->y;
    EXPECT_GT(x, 200);
    EXPECT_GT(y, 120);
    ASSERT_EQ(All(obj::boss_st4m_appear).size(), 1u);
    Frames(1);
    EXPECT_TRUE(All(obj::boss_st4m_appear).empty());
    const std::vector<CInstance*> first = All(obj::boss_st5m_n1);
    ASSERT_EQ(first.size(), 1u);
    // The successor starts exactly where the figure stood after step 119, so the hand-over comes
    // before any further movement. The copies are doubles and are narrowed to float to match the
    // stored start position.
    EXPECT_EQ(first[0]->xstart, float(x));
    EXPECT_EQ(first[0]->ystart, float(y));
}

// 5.2 reaches the maid as the nearest single-precision number, on the top
// edge; the spawners beside it stand still at speed 0.
TEST_F(LaterTimelines, LaunchesCarryTheirSpeedInSinglePrecision)
{
    // Moment 31 is step 8700, where kStage5 lists one such maid beside a spawner, hence the single
    // maid expected.
    Moment(Timeline_tl_stage_5_31);
    const std::vector<CInstance*> maid = All(obj::maid_st5_d);
    ASSERT_EQ(maid.size(), 1u);
    // The speed is widened to double and compared with the exact value of the float nearest 5.2. A
    // comparison with the double 5.2 would fail, as the two differ by about 0.0000002.
    EXPECT_EQ(double(maid[0]->speed), 5.199999809265137);
    EXPECT_EQ(maid[0]->direction, 270);
    EXPECT_EQ(maid[0]->ystart, 0);
    Moment(Timeline_tl_stage_5_4);
    const std::vector<CInstance*> spawner = All(obj::de_kabo_st5_a);
    ASSERT_EQ(spawner.size(), 1u);
    EXPECT_EQ(spawner[0]->speed, 0);
    EXPECT_EQ(spawner[0]->direction, 270);
    // The diving maid of stage 4 sees its launch in its first step.
    Moment(Timeline_tl_stage_4_8);
    const std::vector<CInstance*> diver = All(obj::maid_st4_d);
    ASSERT_EQ(diver.size(), 1u);
    Frames(1);
    // The 9 and the 225 are the speed and direction of the row at step 2790. minus_speed is read
    // after a frame has run, because the maid takes it from its launch speed in that first step.
    EXPECT_EQ(Number(diver[0], var::minus_speed), 9);
    EXPECT_EQ(diver[0]->direction, 225);
    ExpectNoError();
}

}  // namespace

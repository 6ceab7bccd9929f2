// The timelines of stages 6 and 7 run on a controller of the test's own:
// every moment makes its objects at its step, where and how the stages list
// them; stage 6's midboss with its gauge of one bar, the stage as the debug
// stage starts it near its end, stage 7's waves held back while a boss is
// on the field, the flag its maids read and the field cleared before its
// last big kabo.
#include <string>

#include "tests/game_enemies/timeline_fixture.h"

namespace {

const Row kStage6[] = {
    {0, kPlace, obj::stage_title, 0, 0},
    {200, kPlace, obj::bullet_breaker, 0, 0},
    {200, kMake, obj::boss_st4m_appear, 128, 0},
    {1000, kPlace, obj::de_maid_st6_a, 0, 0},
    {2340, kLaunch, obj::maid_st6_b, 240, -16, 7, 270},
    {2650, kPlace, obj::de_fruit_st6_a, 0, 0},
    {4000, kPlace, obj::talk_st6_a, 0, 0},
};

const Row kStage7[] = {
    {0, kLaunch, obj::de_st7_maid_a, 370, -16, 0, 0},
    {75, kLaunch, obj::de_st7_maid_a, 110, -16, 0, 0},
    {130, kLaunch, obj::maid_st7_b, 240, -16, 5, 270},
    {400, kPlace, obj::stage_title, 0, 0},
    {800, kPlace, obj::de_st7_kabo_a, 64, 60},
    {1100, kPlace, obj::de_st7_kabo_a, 416, 60},
    {1600, kLaunch, obj::kabobig_st7_a, 240, -32, 7, 270},
    {2000, kLaunch, obj::de_st7_maid_a, 110, -16, 0, 0},
    {2000, kLaunch, obj::kabobig_st7_a, 370, -32, 7, 270},
    {2400, kLaunch, obj::de_st7_maid_a, 370, -16, 0, 0},
    {2400, kLaunch, obj::kabobig_st7_a, 110, -32, 7, 270},
    {2800, kLaunch, obj::de_st7_maid_a, 110, -16, 0, 0},
    {2800, kLaunch, obj::kabobig_st7_a, 320, -32, 7, 270},
    {3200, kLaunch, obj::de_st7_maid_a, 370, -16, 0, 0},
    {3200, kLaunch, obj::de_st7_maid_a, 110, -16, 0, 0},
    {3600, kPlace, obj::talk_st7_a, 0, 0},
    {6300, kPlace, obj::de_st7_kabo_b, 0, 0},
    {7500, kLaunch, obj::maid_st7_c, 120, -16, 5, 270},
    {7560, kLaunch, obj::de_st7_maid_a, 360, -16, 0, 0},
    {7900, kLaunch, obj::maid_st7_c, 360, -16, 5, 270},
    {7960, kLaunch, obj::de_st7_maid_a, 120, -16, 0, 0},
    {8600, kLaunch, obj::maid_st7_d, 440, -16, 6, 270},
    {8700, kLaunch, obj::maid_st7_d, 40, -16, 6, 270},
    {8900, kLaunch, obj::maid_st7_d, 360, -16, 5, 270},
    {9000, kLaunch, obj::maid_st7_d, 120, -16, 5, 270},
    {9595, kPlace, obj::bullet_breaker, 0, 0},
    {9600, kLaunch, obj::kabobig_st7_b, 240, -32, 7, 270},
    {10400, kLaunch, obj::maid_st7_c, 160, -16, 6, 270},
    {10400, kLaunch, obj::maid_st7_c, 320, -16, 6, 270},
    {10800, kLaunch, obj::maid_st7_c, 80, -16, 6, 270},
    {10800, kLaunch, obj::maid_st7_c, 400, -16, 6, 270},
    {11600, kPlace, obj::talk_st7_b, 0, 0},
};

// With a boss on the field from step 7490 to 7700: moments 13 and 14 bring
// nothing, 15 and 16 their waves.
const Row kStage7WithABossUntil7700[] = {
    {7900, kLaunch, obj::maid_st7_c, 360, -16, 5, 270},
    {7960, kLaunch, obj::de_st7_maid_a, 120, -16, 0, 0},
};

class LastTimelines : public StageTimelines {
protected:
    // The timeline started at `from`, as the debug stage starts stage 6's:
    // what each pass's moments made, counted from the first pass, with
    // `each` run on the field before every pass and the field cleared after
    // it but for `keep`.
    template <typename Each>
    std::vector<Row> PlayFrom(int timeline, int from, int passes, int32_t keep, Each each)
    {
        CallOnKeeper("action_timeline_set", timeline, from, 0, 0);
        std::vector<Row> out;
        for (int pass = 1; pass <= passes; ++pass) {
            each(from + pass - 1);
            GameCalls().clear();
            Frames(1);
            Record(from + pass - 1, out);
            for (CInstance* i : Instances())
                if (i != keeper_ && !i->marked && i->object_index != keep) Instance_Destroy(i);
        }
        return out;
    }
    void Moment(void (*moment)(CInstance*, CInstance*)) { moment(keeper_, keeper_); }
    // The midbosses' entrance, standing in for a boss on the field.
    CInstance* Boss()
    {
        CInstance* boss = Make(obj::boss_st4m_appear, 240, 100);
        boss->alarm[0] = -1;
        Set(boss, var::time, 1e9);  // nor does its time run out
        return boss;
    }
};

TEST_F(LastTimelines, StageSixMakesEachWaveAtItsStepAndNothingBeforeItsMidboss)
{
    const std::vector<Row> all = Play(6, 4000);
    Expect(all, kStage6);
    for (const Row& r : all)
        if (r.step < 200) EXPECT_EQ(r.object, obj::stage_title) << r.step;
    ExpectNoError();
}

// As the debug stage starts it: only the dialogue, in the eleventh pass.
TEST_F(LastTimelines, StartedAtStep3990StageSixOnlyOpensItsDialogueInTheEleventhPass)
{
    SetGlobal(gvar::stage, 5);
    const std::vector<Row> made = PlayFrom(6, 3990, 30, -1, [](int) {});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].object, obj::talk_st6_a);
    EXPECT_EQ(made[0].how, kPlace);
    EXPECT_EQ(made[0].step - 3990 + 1, 11) << "the pass";
    EXPECT_TRUE(All(obj::boss_st4m_appear).empty());
    ExpectNoError();
}

// The field cleared, a gauge of one bar named after the midboss, the
// entrance gliding to (240, 140) to hand over to the first spell card.
TEST_F(LastTimelines, StageSixsMidbossComesInUnderAGaugeOfOneBar)
{
    SetGlobal(gvar::stage, 6);
    CInstance* maid = Launch(obj::maid_st6_b, 240, 100, 0, 270);
    Moment(Timeline_tl_stage_6_1);
    EXPECT_FALSE(Alive(maid)) << "the breaker clears the field";
    CInstance* gauge = First(obj::boss_gauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(std::string(VarOf(gauge, var::boss_name).text()),
              std::string(Run(tsl_Script_chara_fullname_list, keeper_, 5).text()));
    EXPECT_EQ(Number(gauge, var::pattern_num), 1);
    EXPECT_EQ(At(gauge, var::gauge_num, 0), 1);
    const std::vector<CInstance*> appear = All(obj::boss_st4m_appear);
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0]->x, 128);
    EXPECT_EQ(appear[0]->y, 0);
    EXPECT_EQ(Number(appear[0], var::next_boss), obj::boss_st6m_sp1a);
    appear[0]->alarm[0] = -1;
    Frames(140);
    EXPECT_NEAR(appear[0]->x, 240, 1e-3);
    EXPECT_NEAR(appear[0]->y, 140, 1e-3);
    ExpectNoError();
}

// The field cleared five steps before the last big kabo; the flag keeps
// the last value written.
TEST_F(LastTimelines, StageSevenMakesEachWaveAtItsStep)
{
    const std::vector<Row> all = Play(7, 11600);
    Expect(all, kStage7);
    EXPECT_EQ(Global(gvar::flag), 5);
    ExpectNoError();
}

TEST_F(LastTimelines, StageSevenHoldsItsGuardedWavesBackWhileABossIsOnTheField)
{
    int32_t boss = -1;
    const std::vector<Row> made = PlayFrom(7, 7400, 601, obj::boss_st4m_appear, [&](int step) {
        if (step == 7490) boss = Boss()->id;
        if (step == 7700) Instance_Destroy(Instance_Find(boss));
    });
    Expect(made, kStage7WithABossUntil7700);
    ExpectNoError();
}

// Each guarded moment looks for itself, at its own step.
TEST_F(LastTimelines, EachGuardedWaveOfStageSevenTestsForABossOnItsOwn)
{
    const struct {
        void (*moment)(CInstance*, CInstance*);
        int32_t object;
    } cases[] = {{Timeline_tl_stage_7_13, obj::maid_st7_c},
                 {Timeline_tl_stage_7_14, obj::de_st7_maid_a},
                 {Timeline_tl_stage_7_15, obj::maid_st7_c},
                 {Timeline_tl_stage_7_16, obj::de_st7_maid_a}};
    for (const auto& c : cases) {
        CInstance* boss = Boss();
        Moment(c.moment);
        EXPECT_TRUE(All(c.object).empty());
        Instance_Destroy(boss);
        Moment(c.moment);
        EXPECT_EQ(All(c.object).size(), 1u);
        for (CInstance* i : All(c.object)) Instance_Destroy(i);
    }
    ExpectNoError();
}

// Each maid with rows of servants reads the flag its own moment set.
TEST_F(LastTimelines, StageSevensServantMaidsFindTheFlagTheirMomentSet)
{
    const struct {
        void (*moment)(CInstance*, CInstance*);
        double flag, speed;
    } cases[] = {{Timeline_tl_stage_7_17, 4, 6},
                 {Timeline_tl_stage_7_18, 4, 6},
                 {Timeline_tl_stage_7_19, 5, 5},
                 {Timeline_tl_stage_7_20, 5, 5}};
    for (const auto& c : cases) {
        SetGlobal(gvar::flag, -1);
        Moment(c.moment);
        EXPECT_EQ(Global(gvar::flag), c.flag);
        const std::vector<CInstance*> maid = All(obj::maid_st7_d);
        ASSERT_EQ(maid.size(), 1u);
        EXPECT_EQ(maid[0]->speed, c.speed);
        Instance_Destroy(maid[0]);
    }
    ExpectNoError();
}

}  // namespace

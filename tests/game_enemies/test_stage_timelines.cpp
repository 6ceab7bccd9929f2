// The timelines of stages 1 to 3 run on a controller of the test's own:
// every moment makes its objects at its step, where and how the stage
// lists them; the midboss's entry, the makers and the big kabo's guard.
#include <string>

#include "runner/code/array.h"
#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// launch: action_create_object_motion; place: action_create_object; make:
// instance_create (the makers and the midboss's appear object).
enum How { kLaunch, kPlace, kMake };
// One object made by a timeline, used both for the expected tables and for what Play records.
// Table rows for objects placed or made without motion leave out speed and direction, which then
// start at zero; Play writes zeros for them too, so the two compare equal.
struct Row {
    int step;
    How how;
    int32_t object;
    double x, y, speed, direction;
};

// Rows stand in the order the stage makes them, since Expect compares by position. The steps are
// counted from 0, the first frame after the timeline is set.
const Row kStage1[] = {
    {0, kLaunch, obj::de_st1_sizer_a, 370, -16, 0, 0},     {75, kLaunch, obj::de_st1_sizer_a, 110, -16, 0, 0},
    {130, kLaunch, obj::fairy_st1_a, 240, -16, 5, 270},    {340, kPlace, obj::stage_title, 0, 0},
    {770, kLaunch, obj::de_st1_fairy_a, 440, -16, 0, 0},   {930, kLaunch, obj::de_st1_fairy_a, 40, -16, 0, 0},
    {1270, kLaunch, obj::de_st1_fairy_b, 240, -16, 0, 0},  {2000, kMake, obj::boss_st1_appear, 128, 0},
    {2800, kLaunch, obj::de_st1_sizer_b, 120, -16, 0, 0},  {3100, kLaunch, obj::de_st1_sizer_b, 360, -16, 0, 0},
    {3400, kLaunch, obj::de_st1_sizer_b, 120, -16, 0, 0},  {4400, kLaunch, obj::de_fairy_st1_e, 360, -16, 0, 0},
    {4550, kLaunch, obj::de_fairy_st1_e, 120, -16, 0, 0},  {4700, kLaunch, obj::de_fairy_st1_e, 440, -16, 0, 0},
    {4850, kLaunch, obj::de_fairy_st1_e, 40, -16, 0, 0},   {5000, kLaunch, obj::de_fairy_st1_e, 320, -16, 0, 0},
    {5550, kPlace, obj::takl_st1_a, 0, 0},
};

// Rows that share a step are one moment, and their order within it matters too: at 540 the maker
// at 240 comes after those at 110 and 370.
const Row kStage2[] = {
    {140, kMake, obj::enemy_maker_voon, 160, 100},  {140, kMake, obj::enemy_maker_voon, 320, 100},
    {340, kMake, obj::enemy_maker_voon, 80, 100},   {340, kMake, obj::enemy_maker_voon, 400, 100},
    {540, kMake, obj::enemy_maker_voon, 110, 70},   {540, kMake, obj::enemy_maker_voon, 370, 70},
    {540, kMake, obj::enemy_maker_voon, 240, 160},  {700, kPlace, obj::stage_title, 0, 0},
    {2040, kMake, obj::enemy_maker_voon, 140, 100}, {2040, kMake, obj::enemy_maker_voon, 340, 100},
    {2440, kMake, obj::enemy_maker_voon, 120, 100}, {2540, kMake, obj::enemy_maker_voon, 360, 100},
    {2640, kMake, obj::enemy_maker_voon, 240, 100}, {2740, kMake, obj::enemy_maker_voon, 160, 50},
    {2740, kMake, obj::enemy_maker_voon, 320, 50},  {2940, kMake, obj::enemy_maker_voon, 120, 100},
    {2940, kMake, obj::enemy_maker_voon, 360, 100}, {3140, kMake, obj::enemy_maker_voon, 140, 100},
    {3140, kMake, obj::enemy_maker_voon, 340, 100}, {3640, kLaunch, obj::de_sizer_st2_a, 360, -16, 0, 0},
    {3800, kLaunch, obj::de_sizer_st2_a, 120, -16, 0, 0}, {4140, kLaunch, obj::de_sizer_st2_a, 320, -16, 0, 0},
    {4240, kLaunch, obj::de_sizer_st2_a, 160, -16, 0, 0}, {4440, kMake, obj::enemy_maker_voon, 140, 100},
    {4440, kMake, obj::enemy_maker_voon, 340, 100}, {5900, kLaunch, obj::sanigo_st2_a, 240, -16, 5, 270},
    {6300, kLaunch, obj::sanigo_st2_a, 340, -16, 5.5, 270}, {6400, kLaunch, obj::sanigo_st2_a, 140, -16, 5.5, 270},
    {6800, kLaunch, obj::sanigo_st2_a, 320, -16, 4.5, 270}, {6800, kLaunch, obj::sanigo_st2_a, 160, -16, 4.5, 270},
    {7500, kPlace, obj::talk_st2_a, 0, 0},
};

// With the big kabo held on the field from 7700 to 8100, moment 18 waits
// and brings nothing.
const Row kStage3[] = {
    {100, kLaunch, obj::fairy_st3_a, 400, -16, 4, 270},  {100, kLaunch, obj::fairy_st3_a, 80, -16, 4, 270},
    {800, kPlace, obj::stage_title, 0, 0},               {1000, kPlace, obj::de_guru_st3_a, 30, -16},
    {1800, kPlace, obj::de_guru_st3_a, 450, -16},        {2040, kPlace, obj::de_guru_st3_a, 30, -16},
    {2800, kLaunch, obj::kabo_st3_a, 140, -16, 6, 270},  {2800, kLaunch, obj::kabo_st3_a, 340, -16, 6, 270},
    {3000, kLaunch, obj::kabo_st3_a, 60, -16, 5, 270},   {3000, kLaunch, obj::kabo_st3_a, 420, -16, 5, 270},
    {3200, kLaunch, obj::kabo_st3_a, 180, -16, 5, 270},  {3200, kLaunch, obj::kabo_st3_a, 300, -16, 5, 270},
    {3600, kLaunch, obj::kabo_st3_b, 360, -16, 1, 270},  {3630, kPlace, obj::de_kabo_st3_a, 120, -16},
    {4200, kPlace, obj::fairy_de_st3_a, 0, 0},           {4700, kLaunch, obj::kabo_st3_b, 120, -16, 1, 270},
    {4730, kPlace, obj::de_kabo_st3_a, 360, -16},        {5300, kLaunch, obj::kabo_st3_a, 160, -16, 6, 270},
    {5300, kLaunch, obj::kabo_st3_a, 320, -16, 6, 270},  {5500, kLaunch, obj::kabo_st3_a, 60, -16, 5, 270},
    {5500, kLaunch, obj::kabo_st3_a, 420, -16, 5, 270},  {6000, kLaunch, obj::fairy_st3_a, 400, -16, 4, 270},
    {6000, kLaunch, obj::fairy_st3_a, 80, -16, 4, 270},  {6900, kPlace, obj::fairy_de_st3_b, 0, 0},
    {7700, kLaunch, obj::kabobig_st3_a, 240, -16, 7.5, 270}, {8200, kLaunch, obj::kabo_st3_a, 60, -16, 5, 270},
    {8200, kLaunch, obj::kabo_st3_a, 420, -16, 5, 270},  {8400, kPlace, obj::bullet_breaker, 0, 0},
    {8520, kPlace, obj::talk_st3_a, 0, 0},
};

// Play runs a whole timeline on the keeper instance and rebuilds the list of creations from the
// log of builtin calls. Expect then cuts that list down to the objects a table names and compares
// it row by row. The last two tests call single moments directly instead.
class StageTimelines : public StageEnemies {
protected:
    void SetUp() override
    {
        StageEnemies::SetUp();
        // A fatal failure in the base setup only returns from that function. Without this check
        // the globals would be set on a game that did not start.
        if (HasFatalFailure()) return;
        // The conversation a stage's last moment opens reads the run's
        // character and its script as a started run has them.
        SetGlobal(gvar::chara, 0);
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::lang_folder, "language/jpn/");
        SetGlobal(gvar::font, 0);
        SetGlobal(gvar::font_size, 16);
        SetGlobal(gvar::shader_enabled, 0);
    }
    // Reads one element of an instance's array variable. With a column given, row and column are
    // packed into the single index that the reader takes; without one, the row is the index
    // itself.
    static double At(CInstance* i, Var v, int row, int column = -1)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot),
                          column < 0 ? row : Array_PackIndex(row, column));
        return out.real();
    }
    // The builtin on the keeper, as a moment's controller calls it.
    Val CallOnKeeper(const char* name, const Val& a, const Val& b, const Val& c, const Val& d)
    {
        Val result;
        Val values[] = {a, b, c, d};
        // The builtin takes pointers to its arguments, so the values sit in a local array that
        // outlives the call. The keeper is passed as both self and other.
        Value* pointers[] = {values[0].get(), values[1].get(), values[2].get(), values[3].get()};
        VM_CallBuiltinById(keeper_, keeper_, result.get(), 4, Test_BuiltinIndex(name), pointers);
        return result;
    }

    // What each step's moments made, the field cleared after every frame
    // but for `keep` until `until`.
    std::vector<Row> Play(int timeline, int last_step, int32_t keep = -1, int until = 0)
    {
        SetGlobal(gvar::stage, timeline);  // the title card shows the stage's number
        CallOnKeeper("action_timeline_set", timeline, 0, 0, 0);
        std::vector<Row> out;
        // Runs one frame past the last moment. Frame and step agree because the first frame after
        // setting the timeline runs step 0.
        for (int step = 0; step <= last_step + 1; ++step) {
            // Emptied before each frame, so that every call found afterwards belongs to this step.
            GameCalls().clear();
            Frames(1);
            // Creations are read from the call log, not from the field, because the log also tells
            // which builtin was used. The argument order differs: the two actions give the object
            // first, instance_create gives it last. Enemies may use instance_create as well, so
            // from that one only the makers and the entrance object are recorded.
            for (const CallLine& c : GameCalls()) {
                if (c.name == "action_create_object_motion" && c.args.size() == 5)
                    out.push_back({step, kLaunch, int32_t(c.args[0]), c.args[1], c.args[2], c.args[3], c.args[4]});
                else if (c.name == "action_create_object" && c.args.size() == 3)
                    out.push_back({step, kPlace, int32_t(c.args[0]), c.args[1], c.args[2], 0, 0});
                else if (c.name == "instance_create" && c.args.size() == 3 &&
                         (int32_t(c.args[2]) == obj::enemy_maker_voon || int32_t(c.args[2]) == obj::boss_st1_appear))
                    out.push_back({step, kMake, int32_t(c.args[2]), c.args[0], c.args[1], 0, 0});
            }
            for (CInstance* i : Instances()) {
                // The keeper carries the timeline; destroying it would end the run.
                if (i == keeper_ || i->marked) continue;
                // The kept object is stopped so that it cannot leave the field by itself. From
                // step `until` on it is destroyed like the rest, at the end of that frame.
                if (i->object_index == keep && step < until) {
                    Inst(i).set_speed(0);
                    continue;
                }
                Instance_Destroy(i);
            }
        }
        return out;
    }

    // Only the objects the timeline names: what they make in turn is theirs.
    template <size_t N>
    void Expect(const std::vector<Row>& all, const Row (&rows)[N])
    {
        // An object's own creation can log further creations before the field is cleared, so
        // objects that the table does not name are left out of the comparison.
        std::set<int32_t> named;
        for (const Row& r : rows) named.insert(r.object);
        std::vector<Row> made;
        for (const Row& r : all)
            if (named.count(r.object)) made.push_back(r);
        // Must be fatal: the loop below indexes the list up to N.
        ASSERT_EQ(made.size(), N);
        for (size_t k = 0; k < N; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(made[k].step, rows[k].step);
            EXPECT_EQ(made[k].how, rows[k].how);
            EXPECT_EQ(made[k].object, rows[k].object);
            EXPECT_EQ(made[k].x, rows[k].x);
            EXPECT_EQ(made[k].y, rows[k].y);
            EXPECT_EQ(made[k].speed, rows[k].speed);
            EXPECT_EQ(made[k].direction, rows[k].direction);
        }
    }
};

TEST_F(StageTimelines, StageOneMakesEachWaveAtItsStep)
{
    std::vector<Row> made = Play(1, 5550);
    // The conversation of the last moment brings the boss's own entrance in.
    const size_t entrances = std::erase_if(
        made, [](const Row& r) { return r.object == obj::boss_st1_appear && r.step >= 5550; });
    EXPECT_EQ(entrances, 1u);
    Expect(made, kStage1);
    ExpectNoError();
}

TEST_F(StageTimelines, StageTwoMakesEachWaveAtItsStep)
{
    Expect(Play(2, 7500), kStage2);
    ExpectNoError();
}

TEST_F(StageTimelines, StageThreeHoldsBackAWaveWhileTheBigKaboStays)
{
    // The big kabo arrives at 7700 and is held until 8100, long enough to cover the waiting
    // moment, and is gone before the wave at 8200, which has to appear as usual.
    Expect(Play(3, 8520, obj::kabobig_st3_a, 8100), kStage3);
    ExpectNoError();
}

TEST_F(StageTimelines, TheDebugTimelineBringsTheSecondDialogueAtThirty)
{
    const std::vector<Row> made = Play(0, 40);
    // The list is not filtered through a table here, so nothing else may have been recorded in the
    // 41 steps.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].step, 30);
    EXPECT_EQ(made[0].object, obj::talk_st2_a);
}

TEST_F(StageTimelines, TheMidbossArrivesWithItsGaugeAndGlidesToTheCentre)
{
    // Called directly, so the midboss can be watched from its first frame without playing the 2000
    // steps before it.
    Timeline_tl_stage_1_7(keeper_, keeper_);
    CInstance* gauge = First(obj::boss_gauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(std::string(VarOf(gauge, var::boss_name).text()),
              std::string(Run(tsl_Script_chara_fullname_list, keeper_, 0).text()));
    EXPECT_EQ(Number(gauge, var::pattern_num), 1);
    // One pattern of two life segments of equal weight.
    EXPECT_EQ(At(gauge, var::gauge_num, 0), 2);
    // The denominator is the sum of the segments' weights: 1 + 1 = 2, so each takes half of the
    // bar.
    EXPECT_EQ(At(gauge, var::gauge_length_denomi, 0), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(At(gauge, var::gauge_type, 0, k), 1) << k;
        EXPECT_EQ(At(gauge, var::gauge_length_rate, 0, k), 1) << k;
    }
    // Closed: the bar shows that pattern from its last segment, laid out
    // as two halves side by side.
    EXPECT_EQ(Number(gauge, var::pattern_now), 0);
    EXPECT_EQ(Number(gauge, var::gauge_now), 1);
    EXPECT_GT(At(gauge, var::gauge_width, 0), 0);
    // The second half starts beyond the right end of the first, so the two neither overlap nor
    // touch.
    EXPECT_GT(At(gauge, var::gauge_x, 1), At(gauge, var::gauge_x, 0) + At(gauge, var::gauge_width, 0));
    const std::vector<CInstance*> appear = All(obj::boss_st1_appear);
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0]->x, 128);
    EXPECT_EQ(appear[0]->y, 0);
    EXPECT_EQ(Number(appear[0], var::next_boss), obj::boss_st1_m_n1);
    Frames(60);
    EXPECT_GT(appear[0]->x, 128);
    EXPECT_GT(appear[0]->y, 0);
    // The entrance turns into the first attack where its glide ended.
    Frames(59);
    ASSERT_EQ(All(obj::boss_st1_appear).size(), 1u);
    EXPECT_NEAR(appear[0]->x, 240, 1);
    EXPECT_NEAR(appear[0]->y, 160, 1);
    Frames(1);
    EXPECT_TRUE(All(obj::boss_st1_appear).empty());
    const std::vector<CInstance*> first = All(obj::boss_st1_m_n1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0]->x, 240, 1);
    EXPECT_NEAR(first[0]->y, 160, 1);
}

TEST_F(StageTimelines, EachMakerBringsItsEnemyDownwardAtOne)
{
    // These are the moments listed at steps 540 and 2440 of the second stage: three makers in one,
    // a single maker at x 120 in the other. Run together, they show both kinds of enemy coming out
    // after the same delay.
    Timeline_tl_stage_2_2(keeper_, keeper_);
    Timeline_tl_stage_2_5(keeper_, keeper_);
    // Taken while only the makers are there. They need 60 frames, so 59 bring nothing and the next
    // brings all four enemies.
    const std::set<int32_t> before = Ids();
    Frames(59);
    EXPECT_TRUE(NewOf(obj::bei_st2_a, before).empty());
    Frames(1);
    const std::vector<CInstance*> a = NewOf(obj::bei_st2_a, before);
    const std::vector<CInstance*> b = NewOf(obj::bei_st2_b, before);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 1u);
    // In the order of the makers in the stage table, since the enemies are compared by position in
    // the list.
    const double xs[] = {110, 370, 240}, ys[] = {70, 70, 160};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(a[k]->xstart, xs[k]);
        EXPECT_EQ(a[k]->ystart, ys[k]);
        EXPECT_EQ(a[k]->direction, 270);
        EXPECT_EQ(a[k]->speed, 1);
    }
    EXPECT_EQ(b[0]->xstart, 120);
    // Each maker is gone once its enemy is out, so it cannot bring a second one.
    EXPECT_TRUE(All(obj::enemy_maker_voon).empty());
    ExpectNoError();
}

}  // namespace

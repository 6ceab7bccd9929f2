// The stage timelines run on a controller of the test's own: what each
// step's moments make, as launches, places and makes with their positions,
// speeds and directions, the field cleared after every frame.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "tests/game_enemies/stage_enemy_fixture.h"

// launch: action_create_object_motion; place: action_create_object; make:
// instance_create (the makers and the midboss's appear object).
enum How { kLaunch, kPlace, kMake };
struct Row {
    int step;
    How how;
    int32_t object;
    double x, y, speed, direction;
};

class StageTimelines : public StageEnemies {
protected:
    void SetUp() override
    {
        StageEnemies::SetUp();
        if (HasFatalFailure()) return;
        // The conversation a stage's last moment opens reads the run's
        // character and its script as a started run has them.
        SetGlobal(gvar::chara, 0);
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::lang_folder, "language/jpn/");
        SetGlobal(gvar::font, 0);
        SetGlobal(gvar::font_size, 16);
        SetGlobal(gvar::shader_enabled, 0);
        // A replay's run: the spell card the extra stage's talk brings saves
        // nothing, and this room has no save data.
        SetGlobal(gvar::replay, 1);
    }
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
        Value* pointers[] = {values[0].get(), values[1].get(), values[2].get(), values[3].get()};
        VM_CallBuiltinById(keeper_, keeper_, result.get(), 4, Test_BuiltinIndex(name), pointers);
        return result;
    }

    // The makers and the midbosses' entrances, which moments make and then
    // set up.
    static bool MadeByMoments(int32_t object)
    {
        return object == obj::enemy_maker_voon || object == obj::boss_st1_appear || object == obj::boss_st4m_appear;
    }
    // What the frame just stepped made, as the moments of `step`.
    static void Record(int step, std::vector<Row>& out)
    {
        for (const CallLine& c : GameCalls()) {
            if (c.name == "action_create_object_motion" && c.args.size() == 5)
                out.push_back({step, kLaunch, int32_t(c.args[0]), c.args[1], c.args[2], c.args[3], c.args[4]});
            else if (c.name == "action_create_object" && c.args.size() == 3)
                out.push_back({step, kPlace, int32_t(c.args[0]), c.args[1], c.args[2], 0, 0});
            else if (c.name == "instance_create" && c.args.size() == 3 && MadeByMoments(int32_t(c.args[2])))
                out.push_back({step, kMake, int32_t(c.args[2]), c.args[0], c.args[1], 0, 0});
        }
    }
    // What each step's moments made, the field cleared after every frame
    // but for `keep` until `until`.
    std::vector<Row> Play(int timeline, int last_step, int32_t keep = -1, int until = 0)
    {
        SetGlobal(gvar::stage, timeline);  // the title card shows the stage's number
        CallOnKeeper("action_timeline_set", timeline, 0, 0, 0);
        std::vector<Row> out;
        for (int step = 0; step <= last_step + 1; ++step) {
            GameCalls().clear();
            Frames(1);
            Record(step, out);
            for (CInstance* i : Instances()) {
                if (i == keeper_ || i->marked) continue;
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
        std::set<int32_t> named;
        for (const Row& r : rows) named.insert(r.object);
        std::vector<Row> made;
        for (const Row& r : all)
            if (named.count(r.object)) made.push_back(r);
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

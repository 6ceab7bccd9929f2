// Stage 5's small kabo that never fires itself: its spawners let six or five
// in from the top edge, 24 steps apart, at the points of a five-pointed star
// about them, all on one slant; now and then it drops an option that rides
// with it for a moment, spraying ever faster aimed fans.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabo_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hand_flag) = 1;
    SetBody(s, 15, 3, 1, 30);
    SetRamp(s, 0.25, 0, 0.01);
    s.my(var::cap_index) = kCapRed;
    s.set_alarm(0, 10);
}

void tsl_Object_kabo_st5_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_kabo_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), obj::op_kabo_st5_a);
    s.set_alarm(0, G(s, 90, 70, 50, 35).i32());
}

void tsl_Object_op_kabo_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::sp) = G(s, 1.8, 2.0, 2.2, 2.4, 2.6, 2.8, 3.0);
    s.set_alarm(0, 1);
    s.set_alarm(1, D(s, 20, 24, 28, 30).i32());
}

// Three bullets 35 degrees apart from one point near the kabo, the middle
// one at the player; every fan 0.2 faster than the last.
void tsl_Object_op_kabo_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val px = Val(s.x()) + s.script(tsl_Script_rand_pm, 16);
    const Val py = Val(s.y()) + s.script(tsl_Script_rand_pm, 16);
    Fire(s, {kSilent, -3, 40}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_tika_ao, px, py, D(s, 3, 3, 3, 3), 70, 0,
                 s.script(tsl_Script_target_player, px, py), Val(3) + s.my(var::sp), 10, 0.5);
    });
    s.my(var::sp) += 0.2;
    s.set_alarm(0, 2);
}

void tsl_Object_op_kabo_st5_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

namespace {

void StarSpawner(Script& s)
{
    stage_enemy::Spawner(s, 90);
    s.my(var::espeed) = 2.4;
    s.my(var::side) = SideOf(s);
}

// The next kabo at the star's next point, 144 degrees on, 50 pixels round;
// the spawner's half of the field picks the slant.
void StarPoint(Script& s, double right, double left, int last)
{
    const bool on_right = Val(s.x()) > Val(240);
    const Val dir = on_right ? Val(s.my(var::dir)) : -Val(s.my(var::dir));
    s.call(fn_action_create_object_motion, obj::kabo_st5_a, Val(s.x()) + s.call(fn_lengthdir_x, 50, dir), -16,
           s.my(var::espeed), on_right ? right : left);
    s.my(var::count) += 1;
    s.my(var::dir) += Val(144) * s.my(var::side);
    stage_enemy::CountAndRearm(s, 24, last);
}

}  // namespace

void tsl_Object_de_kabo_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StarSpawner(s);
}

// Six, slanting outward; the sixth comes back to the first one's point.
void tsl_Object_de_kabo_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StarPoint(s, 300, 240, 6);
}

void tsl_Object_de_kabo_st5_a2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StarSpawner(s);
}

// Five, slanting inward.
void tsl_Object_de_kabo_st5_a2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StarPoint(s, 225, 315, 5);
}

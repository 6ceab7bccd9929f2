// An option of the stage-6 boss's first attack: riding with the boss, it
// fires its missiles 3 steps apart across a sweep of 10 degrees a missile
// round its aim, each starting at rest 80 px out and turning, from its
// 20th step, the other way from the one before.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kFirstMissile = 1, kMissileEvery = 3;
constexpr double kSweepStep = 10;
constexpr double kAccelSteps = 180;
constexpr double kTurn = 0.5, kTurnSteps = 100, kEaseSteps = 10, kTurnFrom = 20;
constexpr double kOut = 80, kChangeSteps = 14, kChangeRate = 0.5;
}  // namespace

void tsl_Object_op_boss_st6_n1_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = s.script(tsl_Script_get_g_rank, 9, 9, 10, 11, 11, 12, 13, 14);
    s.my(var::minus) = (Val(s.my(var::count)) - Val(1)) * Val(5) / Val(2);
    s.my(var::add) = 0;
    s.my(var::flag) = -1;
    s.set_alarm(0, kFirstMissile);
}

void tsl_Object_op_boss_st6_n1_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, Val(1.5) + s.script(tsl_Script_get_d_rank, 0.7, 1, 1.15, 1.5),
             kAccelSteps);
    s.script(tsl_Script_bullet_set_add_dir, Val(kTurn) * Val(s.my(var::flag)), kTurnSteps, kEaseSteps, kTurnFrom);
    s.script(tsl_Script_shot_n_way, obj::tama_msls_red, s.x(), s.y(), 1, 180, kOut,
             Val(s.direction()) - Val(s.my(var::minus)) + Val(s.my(var::add)), 0, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) -= 1;
    s.my(var::add) += kSweepStep;
    s.my(var::flag) = -Val(s.my(var::flag));
    if (s.call(fn_action_if_variable, s.my(var::count), 0, 2)) s.set_alarm(0, kMissileEvery);
    else s.call(fn_instance_destroy);
}

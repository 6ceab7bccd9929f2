// An enemy option that fires a few volleys of two clover fans, one each
// side square to the player's direction, and then goes. Nothing in the game
// makes one.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kFirstVolley = 1, kVolleyEvery = 20;
constexpr double kSpread = 30, kOut = 48, kSpeed = 5, kChangeSteps = 14, kChangeRate = 0.5;
constexpr double kOutsideSteps = 180;
}  // namespace

void tsl_Object_object651_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = s.script(tsl_Script_get_d_rank, 3, 4, 5, 5);
    s.set_alarm(0, kFirstVolley);
}

void tsl_Object_object651_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_outside_count, kOutsideSteps);
    for (double side : {90.0, -90.0})
        s.script(tsl_Script_shot_n_way, obj::tama_horm_st5_clover, s.x(), s.y(),
                 s.script(tsl_Script_get_d_rank, 2, 3, 4, 5), kSpread, kOut,
                 s.script(tsl_Script_target_player, s.x(), s.y()) + Val(side), kSpeed, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) -= 1;
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(0, kVolleyEvery);
    else s.call(fn_action_kill_object);
}

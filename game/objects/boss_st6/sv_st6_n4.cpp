// A servant of the stage-6 boss's fourth attack: riding with the boss, it
// sprays fans of four small red bullets every three steps, swinging them
// back and forth about the centre the boss gave it.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr St6Servant kServant = {.hp = 9999, .item_num = 8, .item_rate = 3, .parent_rate = 0.2, .parent_move = 1};
constexpr double kUnset = 99999;  // the boss gives the real centre at once
constexpr int kFirstFan = 2;
constexpr double kFanBullets = 4, kFanSpread = 60, kOut = 60;
constexpr double kSwingStep = 0.06, kSwingEnd = 1;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_sv_st6_n4_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
    s.my(var::unedir) = 0;
    s.my(var::uneflag) = 1;
    s.my(var::dir) = kUnset;
    s.set_alarm(0, kFirstFan);
}

void tsl_Object_sv_st6_n4_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val centre = Val(s.my(var::dir)) + Val(s.my(var::unedir)) * Val(s.my(var::flag)) *
                                                 s.script(tsl_Script_get_d_rank, 16, 18, 18, 18);
    s.script(tsl_Script_shot_n_way, obj::tama_pyun_red, s.x(), s.y(), kFanBullets, kFanSpread, kOut, centre,
             Val(5) + Val(s.global(gvar::rank)) / Val(12), kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    const Val sense = s.my(var::uneflag);
    s.my(var::unedir) += Val(kSwingStep) * sense;
    const Val at = s.my(var::unedir);
    if ((sense < Val(0) && at < Val(-kSwingEnd)) || (sense > Val(0) && at > Val(kSwingEnd)))
        s.my(var::uneflag) = -sense;
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 3, 3, 3, 3));
}

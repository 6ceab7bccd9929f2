// A servant of the stage-6 boss's first attack: on its side of the boss it
// sweeps fans of small red bullets up and down across that side.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr St6Servant kServant = {.hp = 9999, .item_num = 8, .item_rate = 3, .parent_rate = 0.2, .parent_move = 1};
constexpr int kFirstFan = 1;
constexpr double kSwing = 67, kSwingStep = 5;
constexpr double kOut = 40;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_sv_st6_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
    s.my(var::unecount) = 0;
    s.my(var::flag) = s.global(gvar::flag);
    s.set_alarm(0, kFirstFan);
}

// Centred on straight out to its side, swinging 67 degrees either way.
void tsl_Object_sv_st6_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val side = s.my(var::flag);
    const Val centre = Val(90) - Val(90) * side + side * s.call(fn_lengthdir_y, kSwing, s.my(var::unecount));
    s.script(tsl_Script_shot_n_way, obj::tama_pyun_red, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 3, 4, 4, 6),
             s.script(tsl_Script_get_d_rank, 20, 30, 40, 50), kOut, centre,
             Val(3) + Val(s.global(gvar::rank)) / Val(16), kChangeSteps, kChangeRate);
    s.my(var::unecount) += kSwingStep;
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 6, 6, 5, 5));
}

// A servant of the stage-6 boss's second attack: thrown sideways out of the
// boss, it races off dropping a missile up and one down every 8 steps,
// slow at first and then fast.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr St6Servant kServant = {.hp = 160, .item_num = 8, .item_rate = 3, .parent_rate = 0.3, .parent_move = 1};
constexpr int kPairEvery = 8;
constexpr double kOut = 20, kSpeed = 1, kGain = 8, kGainSteps = 120;
constexpr double kCentre = 0;  // the pair flies down, then up
constexpr double kChangeSteps = 20, kChangeRate = 1;
}  // namespace

void tsl_Object_sv_st6_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 16, 14, 12, 10));
}

void tsl_Object_sv_st6_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_msl);
    s.script(tsl_Script_bullet_set_add_speed, kGain, kGainSteps);
    s.script(tsl_Script_shot_n_way, obj::tama_msll_mura, s.x(), s.y(), 2, 180, kOut, kCentre, kSpeed, kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kPairEvery);
}

// The stage-6 boss's fourth spell card on Hard and Lunatic: the two curving
// sweeps of lasers that drop waiting bullets, then a fast ring of straight
// ones between the player's sides, then a ring of servants that each fire
// rings of fans along their flight once.
#include "game/objects/boss_st6/boss_st6_sp4.h"

using namespace coderefs;

namespace {
constexpr Sp4Card kCard = {35, obj::boss_st6_sp5b, obj::laser_henyo_st6_c, 45};
constexpr int kRingAfterSweep = 20, kLaunchAfterRing = 20;
constexpr double kRingLength = 30, kLaserScale = 1, kAccel = 12, kAccelSteps = 400, kGoneOutside = 0;
constexpr double kRingOut = 32, kRingSpeed = 14, kServantOut = 16;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st6_sp4b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_Create(s, kCard);
}

void tsl_Object_boss_st6_sp4b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_Charge(s);
}

void tsl_Object_boss_st6_sp4b_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_FirstSweep(s, kCard);
}

void tsl_Object_boss_st6_sp4b_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_Sweep(s, kCard, -1);
    s.set_alarm(7, kRingAfterSweep);
}

// Not aimed: the player stands between two of them.
void tsl_Object_boss_st6_sp4b_Alarm_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_laser);
    s.script(tsl_Script_bullet_set_laser, kRingLength, kLaserScale);
    s.script(tsl_Script_bullet_set_add_speed, kAccel, kAccelSteps);
    s.script(tsl_Script_bullet_set_outside_count, kGoneOutside);
    s.script(tsl_Script_shot_zen, obj::laser_henyo_st6_c, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 8, 18, 20, 28),
             kRingOut, s.script(tsl_Script_target_player, s.x(), s.y()), kRingSpeed, 0, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(3, kLaunchAfterRing);
}

void tsl_Object_boss_st6_sp4b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_zen, obj::sv_st6_sp4b, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 6, 8, 8, 10),
             kServantOut, s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(2.2) + Val(s.global(gvar::rank)) / Val(32), 0, kChangeSteps, kChangeRate);
    BossSt6Sp4_NextCharge(s);
}

void tsl_Object_boss_st6_sp4b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

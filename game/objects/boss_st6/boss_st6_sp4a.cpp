// The stage-6 boss's fourth spell card on Easy and Normal: from below the
// top centre it charges and sends two rings of bending lasers from the same
// aimed angles, curving opposite ways, then throws a fan of servants that
// each fire rings of aimed fans once; beside that cycle, aimed rings of big
// yellow bullets.
#include "game/objects/boss_st6/boss_st6_sp4.h"

using namespace coderefs;

namespace {
constexpr Sp4Card kCard = {34, obj::boss_st6_sp5a, obj::laser_henyo_blood, 60};
constexpr int kFirstBig = 500, kLaunchAfterSweep = 20;
constexpr double kServantOut = 16, kBigOut = 32;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st6_sp4a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_Create(s, kCard);
    s.set_alarm(6, kFirstBig);
}

void tsl_Object_boss_st6_sp4a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_Charge(s);
}

void tsl_Object_boss_st6_sp4a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_FirstSweep(s, kCard);
}

void tsl_Object_boss_st6_sp4a_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp4_Sweep(s, kCard, -1);
    s.set_alarm(3, kLaunchAfterSweep);
}

// A fan of servants centred on the player.
void tsl_Object_boss_st6_sp4a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_n_way, obj::sv_st6_sp4a, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 4, 4, 6, 6, 6, 6, 6, 8),
             s.script(tsl_Script_get_g_rank, 120, 120, 140, 150, 170, 190, 210, 220), kServantOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), Val(3) + Val(s.global(gvar::rank)) / Val(22),
             kChangeSteps, kChangeRate);
    BossSt6Sp4_NextCharge(s);
}

void tsl_Object_boss_st6_sp4a_Alarm_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, -3, 40);
    s.script(tsl_Script_shot_zen, obj::tama_big_ki, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 3, 3, 5, 5, 6, 6, 6, 8), kBigOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), Val(4) + Val(s.global(gvar::rank)) / Val(16), 1,
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(6, s.script(tsl_Script_get_d_rank, 100, 60, 60, 60));
}

void tsl_Object_boss_st6_sp4a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

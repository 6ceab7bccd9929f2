// The stage-6 boss's second attack: the backdrop starts to climb; the boss
// hops about the upper middle throwing a pair of servants sideways every
// second, rains up-and-down missile pairs across five columns around it,
// faster in the last ten seconds, and from the seventh second adds a big
// blue bullet at the player.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 1020, .time = 45,
    .next_instance = obj::boss_st6_wait_s, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr double kClimb = -0.2;
constexpr double kOpeningShake = 12;
constexpr int kChargeAt = 1, kLateChargeAt = 2040, kChargeSteps = 60;
constexpr double kChargeScale = 1;
constexpr int kFirstPair = 60, kFirstHop = 60, kFirstRain = 180, kFirstAimed = 420;
constexpr int kHopEvery = 120, kPairEvery = 60;

constexpr double kServantOut = 20, kServantSpeed = 6;
constexpr int kColumns = 5;
constexpr double kColumnGap = 60, kColumnJitter = 60, kRowJitter = 20, kRainOut = 8, kRainTurn = 4;
constexpr double kLastSeconds = 10;
constexpr double kAimedOut = 12;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

void Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
}

}  // namespace

void tsl_Object_boss_st6_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss = s.script(tsl_Script_choice_def, obj::boss_st6_sp2a, obj::boss_st6_sp2a, obj::boss_st6_sp2b,
                                obj::boss_st6_sp2b)
                           .i32();
    BossPhase_Start(s, values);
    s.my(var::ddd) = 0;
    // The stage object rises, so its backdrop scrolls down as if climbing.
    for ([[maybe_unused]] CInstance* stage : s.with(obj::stage_base)) s.set_vspeed(kClimb);
    s.script(tsl_Script_shake_set, kOpeningShake);
    s.set_alarm(2, kChargeAt);
    s.set_alarm(5, kLateChargeAt);
}

void tsl_Object_boss_st6_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
    s.set_alarm(1, kFirstPair);
    s.set_alarm(0, kFirstHop);
    s.set_alarm(3, kFirstRain);
    s.set_alarm(4, kFirstAimed);
}

void tsl_Object_boss_st6_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 120, 48, 40, 24, 20, 16, 1, 120);
    s.set_alarm(0, kHopEvery);
}

// Right, then left, out of the boss's body.
void tsl_Object_boss_st6_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_n_way, obj::sv_st6_n2, s.x(), s.y(), 2, 180, kServantOut, 90, kServantSpeed,
             kChangeSteps, kChangeRate);
    s.set_alarm(1, kPairEvery);
}

// One missile up and one down from the next column, both at one speed.
void tsl_Object_boss_st6_n2_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val column = Val(s.my(var::ddd)) - Val(2);
    const Val x = Val(s.x()) + column * Val(kColumnGap) + s.script(tsl_Script_rand_pm, kColumnJitter);
    const Val y = Val(s.y()) + s.script(tsl_Script_rand_pm, kRowJitter);
    const Val dir = Val(180) + s.script(tsl_Script_rand_pm, kRainTurn);
    const Val speed = s.script(tsl_Script_get_d_rank, 1.1, 1.6, 2.0, 2.2) +
                      s.call(fn_random, s.script(tsl_Script_get_d_rank, 0.5, 0.6, 0.7, 0.8));
    s.script(tsl_Script_shot_n_way, obj::tama_msls_red, x, y, 2, 180, kRainOut, dir, speed, kChangeSteps,
             kChangeRate);
    s.my(var::ddd) = (Val(s.my(var::ddd)) + Val(1)) % Val(kColumns);
    s.set_alarm(3, s.script(tsl_Script_get_g_rank, 7, 5, 4, 3, 3, 3, 2, 2));
    if (s.call(fn_action_if_variable, s.my(var::time), kLastSeconds, 1))
        s.set_alarm(3, s.script(tsl_Script_get_g_rank, 4, 3, 3, 2, 2, 2, 1, 1));
}

void tsl_Object_boss_st6_n2_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_n_way, obj::tama_big_ao, s.x(), s.y(), 1, 180, kAimedOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), Val(1.5) + Val(s.global(gvar::rank)) / Val(16),
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(4, s.script(tsl_Script_get_g_rank, 90, 80, 60, 55, 50, 45, 40, 35));
}

// Eleven seconds before the end.
void tsl_Object_boss_st6_n2_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st6_n2_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

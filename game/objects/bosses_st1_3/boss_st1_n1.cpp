// The stage-1 boss's first attack: it charges, fires a fan of purple lasers
// at the player, moves, and lets out a servant to each side; each servant
// stops, spins and sprays counter-turning rings of drops until it fades.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 720, .time = 30,
    .next_instance = obj::boss_st1_wait_s, .next_boss = obj::boss_st1_sp1a,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kFirstCharge = 10, kChargeSteps = 60, kServantsAfterFan = 120;
constexpr int kChargeAfterServant = 150, kSecondServantAfter = 15;
constexpr double kChargeScale = 1;
constexpr double kLaserSpeed = 6.2, kLaserRankOver = 10, kLaserCount = 50;
constexpr double kFanSpread = 8, kFanWidth = 10, kFanRadius = 10;

// Servants leave at 4.5 within 30 degrees of straight left or right.
constexpr double kServantSpeed = 4.5, kLeft = 180, kRight = 0, kSpread = 30;

void Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
}

void LetOut(Script& s, double side)
{
    s.global(gvar::parent) = s.id();
    const Val direction = Val(side - kSpread) + s.call(fn_random, 2 * kSpread);
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, obj::sv_st1_b, 0, 0, kServantSpeed, direction);
    s.call(fn_action_set_relative, 0);
}

}  // namespace

void tsl_Object_boss_st1_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, kPhase);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st1_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
    s.set_alarm(1, kChargeSteps);
}

// One laser at the player, three or five spread 8 degrees apart.
void tsl_Object_boss_st1_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_laser_setting, obj::laser_mura,
             Val(kLaserSpeed) + Val(s.global(gvar::rank)) / Val(kLaserRankOver), kLaserCount);
    const Val n = Val(1) + s.script(tsl_Script_get_g_rank, 0, 0, 2, 2, 2, 4, 4, 4);
    s.script(tsl_Script_shot_n_way, obj::laser_de, s.x(), s.y(), n, (n - Val(1)) * Val(kFanSpread) + Val(kFanWidth),
             kFanRadius, s.script(tsl_Script_target_player, s.x(), s.y()), 0, 1, 1);
    s.set_alarm(0, kServantsAfterFan);
}

void tsl_Object_boss_st1_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LetOut(s, kLeft);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 60, 16, 1, 100);
    s.set_alarm(2, kChargeAfterServant);
    s.set_alarm(3, kSecondServantAfter);
}

void tsl_Object_boss_st1_n1_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LetOut(s, kRight);
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 60, .item_num = 1, .parent_rate = 0.5};
constexpr int kFirstVolley = 60, kFade = 240;
constexpr double kSpin = 1.5, kGlideSlowing = 0.1;
constexpr double kDown = 270, kMiddle = 240;
constexpr double kFastBase = 1.5, kFastRankOver = 24, kSlowShare = 0.75, kRingLaunch = 3;
constexpr double kSlowing = -3, kSlowingSteps = 30;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
constexpr double kVolleyEvery = 10, kVolleyRankOver = 3;
}  // namespace

void tsl_Object_sv_st1_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::dir) = 0;
    s.set_alarm(0, kFirstVolley);
    s.set_alarm(1, kFade);
}

// Spins for good, glides until it stops.
void tsl_Object_sv_st1_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::dir) += kSpin;
    s.set_speed(Val(s.speed()) - Val(kGlideSlowing));
    if (Val(s.speed()) <= Val(0)) s.set_speed(0);
}

// Two rings turning opposite ways; the faster turns with the spin on the
// left half and against it on the right, so the pair mirror each other.
void tsl_Object_sv_st1_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    const Val k = s.script(tsl_Script_get_d_rank, 2, 3, 4, 5);
    const Val v = Val(kFastBase) + Val(s.global(gvar::rank)) / Val(kFastRankOver);
    const Val turn = Val(s.x()) <= Val(kMiddle) ? Val(s.my(var::dir)) : -Val(s.my(var::dir));
    s.script(tsl_Script_shot_zen, obj::tama_drop_ao, s.x(), s.y(), k, 0, Val(kDown) + turn, v + Val(kRingLaunch), 1,
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_shot_zen, obj::tama_drop_ao, s.x(), s.y(), k, 0, Val(kDown) - turn,
             v * Val(kSlowShare) + Val(kRingLaunch), 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, Val(kVolleyEvery) - s.call(fn_floor, Val(s.global(gvar::rank)) / Val(kVolleyRankOver)));
}

void tsl_Object_sv_st1_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::del_flag) = 1;
}

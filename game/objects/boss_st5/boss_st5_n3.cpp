// The stage-5 boss's third attack: a second after it begins it lets go of
// two rings of purple servants, a quick one curving clockwise and a slow
// one curving the other way, that circle about it and ride with its moves.
// From step 240 one ring at a time, changing every 50 steps, lays tusks at
// rest pointing out of its turn, which then speed up; the boss throws aimed
// rings of large grey bullets that brake, and wanders.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

constexpr int kFirstCharge = 1, kFirstRing = 300, kFirstWander = 330;
// Set by the servants' alarm, these two fire a step sooner than they read.
constexpr int kFirstChange = 179, kFirstVolley = 180, kChangeEvery = 50;
constexpr double kDown = 270;
constexpr double kQuickSpeed = 1, kSlowSpeed = 0.5, kServantSteps = 10, kChangeRate = 0.5;
constexpr double kTuskGain = 2, kTuskRankOver = 16, kSlowTuskShare = 0.66, kTuskSteps = 90;
constexpr double kTuskChangeSteps = 10, kOutOfTurn = 90;
constexpr double kRingBrake = -3, kRingBrakeSteps = 40, kRingRadius = 30;
constexpr double kRingSpeed = 4.2, kRingRankOver = 32, kRingChangeSteps = 8;

}  // namespace

void tsl_Object_boss_st5_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_OpenAttack(s, 980, obj::boss_st5_sp3a, obj::boss_st5_sp3b);
    s.my(var::flag) = 1;
    s.set_alarm(3, kFirstRing);
    s.set_alarm(0, kFirstWander);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st5_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_ChargeToAttack(s);
}

// Once a phase: the two rings on the same lines, one of each straight down;
// each servant takes its sign from the global flag.
void tsl_Object_boss_st5_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val n = s.script(tsl_Script_get_d_rank, 6, 7, 8, 9);
    s.global(gvar::flag) = 1;
    s.script(tsl_Script_shot_zen, obj::sv_st5_d, s.x(), s.y(), n, 0, kDown, kQuickSpeed, s.my(var::flag),
             kServantSteps, kChangeRate);
    s.global(gvar::flag) = -1;
    s.script(tsl_Script_shot_zen, obj::sv_st5_d2, s.x(), s.y(), n, 0, kDown, kSlowSpeed, s.my(var::flag),
             kServantSteps, kChangeRate);
    s.set_alarm(5, kFirstChange);
    s.set_alarm(4, kFirstVolley);
}

void tsl_Object_boss_st5_n3_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(5, kChangeEvery);
}

// Every servant of the ring whose turn it is lays one tusk; the slow ring's
// tusks gain two thirds as much. The tusks are no one's and outlive them.
void tsl_Object_boss_st5_n3_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const bool quick = Val(s.my(var::flag)) > Val(0);
    Val gain = Val(kTuskGain) + Val(s.global(gvar::rank)) / Val(kTuskRankOver);
    if (!quick) gain = gain * Val(kSlowTuskShare);
    for ([[maybe_unused]] CInstance* it : s.with(quick ? obj::sv_st5_d : obj::sv_st5_d2)) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_bullet_set_add_speed, gain, kTuskSteps);
        const Val out = Val(s.direction()) + Val(kOutOfTurn) * Val(s.my(var::flag));
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_mura, s.x(), s.y(), 1, 5, 0, out, 0, kTuskChangeSteps,
                 kChangeRate);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(4, s.script(tsl_Script_get_g_rank, 6, 6, 5, 5, 4, 4, 4, 3));
}

// One bullet at the player, 30 out, braking from 4.2 + rank / 32 by 3.
void tsl_Object_boss_st5_n3_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kRingBrake, kRingBrakeSteps);
    const Val n = s.script(tsl_Script_get_d_rank, 9, 13, 15, 17);
    const Val aim = s.script(tsl_Script_target_player, s.x(), s.y());
    const Val speed = Val(kRingSpeed) + Val(s.global(gvar::rank)) / Val(kRingRankOver);
    s.script(tsl_Script_shot_zen, obj::tama_l_gray, s.x(), s.y(), n, kRingRadius, aim, speed, 1, kRingChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(3, s.script(tsl_Script_get_d_rank, 120, 90, 90, 60));
}

void tsl_Object_boss_st5_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_Wander(s);
}

// ---- the circling servants ----

namespace {

constexpr ServantValues kCircling = {.hp = 600, .item_num = 2, .parent_rate = 0.4, .time_rate = 0.2,
                                     .item_margin_count = 30};
constexpr double kHalfCircle = 180;

void CirclingCreate(Script& s)
{
    s.event_inherited();
    Servant_Create(s, kCircling);
    s.my(var::parent_move_flag) = 1;
    s.my(var::half_flag) = 0;
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::add_dir) = Val(-1) * Val(s.my(var::flag));
    s.my(var::add_count) = 0;
}

// A degree a step for the first half circle, half that from then on.
void Circle(Script& s)
{
    if (Val(s.my(var::half_flag)) == Val(0) && Val(s.my(var::add_count)) >= Val(kHalfCircle)) {
        s.my(var::half_flag) = 1;
        s.my(var::add_dir) = Val(s.my(var::add_dir)) / Val(2);
    }
    s.set_direction(Val(s.direction()) + Val(s.my(var::add_dir)));
    s.my(var::add_count) += s.call(fn_abs, s.my(var::add_dir));
}

}  // namespace

void tsl_Object_sv_st5_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CirclingCreate(s);
}

void tsl_Object_sv_st5_d2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CirclingCreate(s);
}

void tsl_Object_sv_st5_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Circle(s);
}

void tsl_Object_sv_st5_d2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Circle(s);
}

// Off the screen they keep circling and may come back.
void tsl_Object_sv_st5_d_Other_40(CInstance*, CInstance*) {}
void tsl_Object_sv_st5_d2_Other_40(CInstance*, CInstance*) {}

// The midboss's attack in stage 5: every 539 steps a charge, then an option
// that stays with it for 360 steps, then a wander. The option fires a fast
// ring straddling straight down every 6 steps and, from its step 80, every 2
// steps two rings of drops on a turning axis that slow and then curl apart.
// Beaten, it leaves an extend.
#include "game/objects/bosses_st1_3/boss_st4m.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 1234, .time = 24,
    .next_instance = obj::boss_st4m_wait_s, .next_boss = obj::boss_st4m_escape,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kFirstCharge = 1, kWanderAfterRelease = 360, kChargeAfterWander = 120;
constexpr double kChargeSteps = 60;

}  // namespace

// No start move: it attacks from where the entrance left it.
void tsl_Object_boss_st5m_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, kPhase);
    s.my(var::flag) = 1;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st5m_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Charge(s, kChargeSteps, 1);
}

// Options alternate their turn from one to the next.
void tsl_Object_boss_st5m_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Release(s, obj::op_boss_st5m_n1);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(0, kWanderAfterRelease);
}

void tsl_Object_boss_st5m_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Wander(s);
    s.set_alarm(2, kChargeAfterWander);
}

// Beaten, not timed out: the extend where it fell, after the hand-over.
void tsl_Object_boss_st5m_n1_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.my(var::item_make_flag)) > Val(0.5)) s.call(fn_instance_create, s.x(), s.y(), obj::item_extend);
}

// ---- the option ----

namespace {
constexpr int kFirstDown = 1, kDownEvery = 6, kLife = 360, kFirstDrops = 80, kDropsEvery = 2;
constexpr double kDown = 270, kDownOut = 24, kDownSpeed = 8, kDownAim = 0, kDownFlash = 16, kDownFlashRate = 0.25;
constexpr double kAxisTurn = 12, kAxisTurnBySense = 1.7;
constexpr double kDropBrake = -3, kDropBrakeSteps = 30;
constexpr double kCurl = 1, kCurlSteps = 40, kCurlEase = 20, kCurlFrom = 30;
constexpr double kDropOut = 80, kDropAim = 1, kDropFlash = 12, kDropFlashRate = 0.25;
constexpr double kDropSpeed = 4.3, kDropRankOver = 20;

void Drops(Script& s, int32_t drop, const Val& n, const Val& v)
{
    s.script(tsl_Script_shot_zen, drop, s.x(), s.y(), n, kDropOut, s.my(var::dir), v, kDropAim, kDropFlash,
             kDropFlashRate);
}
}  // namespace

void tsl_Object_op_boss_st5m_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::dir) = s.call(fn_random, 360);
    s.my(var::flag) = s.global(gvar::flag);
    s.set_alarm(0, kFirstDown);
    s.set_alarm(1, kLife);
    s.set_alarm(2, kFirstDrops);
}

// An even ring with straight down in a gap, made with whatever the
// parameter set holds.
void tsl_Object_op_boss_st5m_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_zen, obj::tama_dd_ki, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 12, 12, 14, 14, 16, 16, 18, 20), kDownOut, kDown, kDownSpeed, kDownAim,
             kDownFlash, kDownFlashRate);
    s.set_alarm(0, kDownEvery);
}

void tsl_Object_op_boss_st5m_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// Two rings on one axis, turned 13.7 or 10.3 degrees on from the last by
// the option's sense; after 30 steps of braking they curl apart.
void tsl_Object_op_boss_st5m_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dir) += Val(kAxisTurn) + Val(kAxisTurnBySense) * s.my(var::flag);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kDropBrake, kDropBrakeSteps);
    const Val n = s.script(tsl_Script_get_d_rank, 1, 2, 2, 3);
    const Val v = Val(kDropSpeed) + Val(s.global(gvar::rank)) / Val(kDropRankOver);
    s.script(tsl_Script_bullet_set_add_dir, -kCurl, kCurlSteps, kCurlEase, kCurlFrom);
    Drops(s, obj::tama_drop_dai, n, v);
    s.script(tsl_Script_bullet_set_add_dir, kCurl, kCurlSteps, kCurlEase, kCurlFrom);
    Drops(s, obj::tama_drop_bp, n, v);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(2, kDropsEvery);
}

// The stage-4 boss's second spell card: it dashes to a side edge and sends
// two unseen wall emitters straight up and straight down from there, which
// lay rows of grey bullets every step of their flight, a wall as tall as
// the field drifting across it; meanwhile the boss glides back toward the
// centre firing rings of big blue bullets that start at rest and speed up.
// Then the same from the other edge.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

constexpr int kFirstDash = 120, kFirstRing = 120, kDashSteps = 67, kHalf = 238, kRingsAfterWall = 20;
constexpr int kChargeBeforeDash = 60;
constexpr double kDashHeight = 180, kDashJitter = 20;
constexpr double kBackX = 240, kBackY = 150, kBackJitterX = 40, kBackJitterY = 20, kBackSteps = 67;
constexpr double kWallShake = 32, kWallSpeed = 12, kWallLastSpeed = 16;
constexpr double kRingsWhileAbove = 68, kRingOut = 48, kRingTurn = 4, kRingGainSteps = 180;
constexpr double kRingChangeSteps = 20, kRingChangeRate = 0.5;

// To the other side edge, starting slowly and ending fast.
void Dash(Script& s)
{
    s.my(var::flag) = -Val(s.my(var::flag));
    const Val x = Val(240) + Val(232) * s.my(var::flag);
    const Val y = Val(kDashHeight) + s.script(tsl_Script_rand_pm, kDashJitter);
    s.script(tsl_Script_move_set_pos_frame_type, path::path_linear_inv, x, y, kDashSteps);
    s.set_alarm(0, kDashSteps);
}

// The two emitters, down then up, and the glide back.
void Wall(Script& s)
{
    s.script(tsl_Script_play_se, snd::se_break_burn);
    s.my(var::dir) = s.call(fn_random, 360);
    s.script(tsl_Script_shake_set, kWallShake);
    s.script(tsl_Script_shot_n_way_multi, obj::tamade_boss_st4_kabe, s.x(), s.y(), 2,
             s.script(tsl_Script_get_d_rank, 1, 1, 1, 1), 180, 0, 0, kWallSpeed, kWallLastSpeed);
    const Val x = Val(kBackX) + s.script(tsl_Script_rand_pm, kBackJitterX);
    const Val y = Val(kBackY) + s.script(tsl_Script_rand_pm, kBackJitterY);
    s.script(tsl_Script_move_set_pos_frame, x, y, kBackSteps);
    s.set_alarm(0, kHalf);
}

}  // namespace

void tsl_Object_boss_st4_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_OpenSpell(s, BossSt4_Row(16, 790, 46, obj::boss_st4_wait_s, obj::boss_st4_n3, 20, 0, 240), kSt4High);
    s.my(var::flag) = -1;
    s.my(var::count) = 0;
    s.my(var::dir) = 0;
    s.set_alarm(0, kFirstDash);
    s.set_alarm(1, kFirstRing);
}

// Right edge, wall, left edge, wall; the charge comes once a cycle, before
// the dash to the right.
void tsl_Object_boss_st4_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    switch (Val(s.my(var::count)).i32()) {
    case 0:
        s.script(tsl_Script_play_se, snd::se_shot_m);
        Dash(s);
        break;
    case 2:
        Dash(s);
        break;
    case 3:
        Wall(s);
        s.set_alarm(2, s.alarm(0) - kChargeBeforeDash);
        s.set_alarm(1, kRingsAfterWall);
        break;
    default:
        Wall(s);
        s.set_alarm(1, kRingsAfterWall);
        break;
    }
    BossSt4_NextStroke(s);
}

// A ring each time but while it dashes and in the last 69 steps of a half,
// each turned 4 degrees from the last.
void tsl_Object_boss_st4_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.alarm(0)) > Val(kRingsWhileAbove)) {
        s.script(tsl_Script_attack_set);
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_g_rank, 4.0, 4.2, 4.4, 4.5, 4.6, 4.6, 4.7, 4.7),
                 kRingGainSteps);
        s.script(tsl_Script_bullet_set_shine, 1);
        s.script(tsl_Script_shot_zen, obj::tama_big_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 8, 10, 12, 14),
                 kRingOut, s.my(var::dir), 0, 1, kRingChangeSteps, kRingChangeRate);
        s.script(tsl_Script_bullet_reset);
        s.my(var::dir) -= kRingTurn;
    }
    s.set_alarm(1, s.call(fn_floor, s.script(tsl_Script_get_d_rank, 24, 22, 21, 20)));
}

void tsl_Object_boss_st4_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_Charge(s);
}

// ---- the wall emitter ----

namespace {
constexpr int kGreyEvery = 4, kFirstLarge = 2;
constexpr double kDownTilt = 20;
constexpr double kSmallBrake = -3, kSmallBrakeSteps = 20, kSmallBase = 3, kSmallFirst = 0.6, kSmallStep = 0.4;
constexpr double kSmallJitter = 1.5;
constexpr double kLargeBrake = -2.2, kLargeBrakeSteps = 16, kLargeBase = 2.2, kLargeFirst = 1, kLargeJitter = 0.6;
constexpr double kShotChangeSteps = 10, kShotChangeRate = 0.5;

// One bullet leftward, one rightward, each tilted down by up to 20 degrees;
// each direction drawn before its speed.
void Pair(Script& s, int32_t kind, const Val& base, const Val& jitter)
{
    for (const bool left : {true, false}) {
        const Val tilt = s.call(fn_random, kDownTilt);
        const Val direction = left ? Val(180) + tilt : Val(0) - tilt;
        const Val speed = jitter > Val(0) ? base + s.call(fn_random, jitter) : base;
        s.script(tsl_Script_shot_n_way, kind, s.x(), s.y(), 1, 180, 0, direction, speed, kShotChangeSteps,
                 kShotChangeRate);
    }
}
}  // namespace

void tsl_Object_tamade_boss_st4_kabe_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_alarm(0, 1);
    s.set_alarm(1, kFirstLarge);
}

// One to three pairs of small grey bullets a step, each pair faster after
// its brake than the one before.
void tsl_Object_tamade_boss_st4_kabe_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_d);
    s.script(tsl_Script_bullet_set_add_speed, kSmallBrake, kSmallBrakeSteps);
    Val sp = kSmallFirst;
    const int pairs = s.script(tsl_Script_get_d_rank, 1, 2, 2, 3).i32();
    for (int k = 0; k < pairs; ++k) {
        Pair(s, obj::tama_u_gray, Val(kSmallBase) + sp, kSmallJitter);
        sp += kSmallStep;
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, 1);
}

// A pair of larger ones every 4 steps, both at one speed.
void tsl_Object_tamade_boss_st4_kabe_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kLargeBrake, kLargeBrakeSteps);
    const Val sp = Val(kLargeFirst) + s.call(fn_random, kLargeJitter);
    Pair(s, obj::tama_ml_gray, Val(kLargeBase) + sp, 0);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, kGreyEvery);
}

void tsl_Object_tamade_boss_st4_kabe_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// The midboss's spell card in stage 6, its last appearance: from (240, 140)
// it charges and lets out an option every 304 steps. Each option fires
// rings straddling straight down, first steady, then wobbling ever wider,
// then with four more bullets turning one way or the other; and bursts a
// ring of drops when the player is found close at one of its checks. The
// boss breaks for good when it ends.
#include "game/objects/bosses_st1_3/boss_st4m.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = 27, .timer_flag = 0, .hp = 990, .time = 20,
    .next_instance = obj::enemy_break_boss, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 140, 90};
constexpr double kPortrait = 7;

constexpr int kFirstCharge = 90, kChargeAfterRelease = 265, kWanderEvery = 180;
constexpr double kChargeSteps = 40;

}  // namespace

void tsl_Object_boss_st6m_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_zeri);
    BossPhase_Start(s, kPhase, &kMove);
    s.my(var::flag) = 1;
    SpellCard_Cutin(s, kPortrait);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st6m_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Charge(s, kChargeSteps, 1);
}

// Options alternate their sense of turning from one to the next.
void tsl_Object_boss_st6m_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Release(s, obj::op_boss_st6m_sp1a);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(2, kChargeAfterRelease);
}

// A wander that nothing sets going: the boss keeps to (240, 140).
void tsl_Object_boss_st6m_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 100, 160, 48, 90, 48, 60, 16, 1, 120);
    s.set_alarm(0, kWanderEvery);
}

// ---- the option ----

namespace {
constexpr int kFirstRing = 1, kFirstCheck = 1, kSteadySteps = 100, kWobbleSteps = 120, kTurningSteps = 50;
constexpr int kCheckEvery = 30;
constexpr double kSteady = 0, kWobbling = 1, kTurning = 2;
constexpr double kWiden = 0.15, kMoreBullets = 4;
constexpr double kDown = 270, kRingOut = 32, kRingSpeed = 5, kRingRankOver = 12;
constexpr double kRingAim = 0, kRingFlash = 10, kRingFlashRate = 0.5;
constexpr double kClose = 64;
constexpr double kBurst = 24, kBurstSpeed = 3, kBurstAim = 0, kBurstFlash = 8, kBurstFlashRate = 0.2;
}  // namespace

void tsl_Object_op_boss_st6m_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::mode) = kSteady;
    s.my(var::dir) = 0;
    s.my(var::tama_add) = 0;
    s.my(var::add_dir) = 0;
    s.set_alarm(0, kFirstRing);
    s.set_alarm(2, kFirstCheck);
    s.set_alarm(1, kSteadySteps);
}

void tsl_Object_op_boss_st6m_sp1a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val mode = s.my(var::mode);
    if (mode == Val(kWobbling)) s.my(var::add_dir) += kWiden;
    if (mode == Val(kTurning)) s.my(var::dir) += s.my(var::flag);
}

// An even ring with straight down, turned and wobbled, in a gap.
void tsl_Object_op_boss_st6m_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val n = s.script(tsl_Script_get_g_rank, 12, 16, 20, 20, 22, 22, 22, 24) + s.my(var::tama_add);
    const Val heading = Val(kDown) + s.my(var::dir) + s.call(fn_random, s.my(var::add_dir));
    s.script(tsl_Script_shot_zen, obj::tama_dd_ki, s.x(), s.y(), n, kRingOut, heading,
             Val(kRingSpeed) + Val(s.global(gvar::rank)) / Val(kRingRankOver), kRingAim, kRingFlash, kRingFlashRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, s.script(tsl_Script_get_g_rank, 8, 6, 6, 5));
}

// Steady, then wobbling, then turning with more bullets, then gone.
void tsl_Object_op_boss_st6m_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val mode = s.my(var::mode);
    if (mode == Val(kSteady)) {
        s.set_alarm(1, kWobbleSteps);
    } else if (mode == Val(kWobbling)) {
        s.my(var::add_dir) = 0;
        s.set_alarm(1, kTurningSteps);
        s.my(var::tama_add) += kMoreBullets;
    } else if (mode == Val(kTurning)) {
        s.call(fn_instance_destroy);
    }
    s.my(var::mode) += 1;
}

// Checked every 30 steps only; with no player there is nobody close.
void tsl_Object_op_boss_st6m_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    bool close = false;
    const double x = s.x(), y = s.y();
    for (CInstance* player : s.with(obj::player)) {
        close = s.call(fn_point_distance, x, y, player->x, player->y) < Val(kClose);
        break;
    }
    if (close) {
        s.script(tsl_Script_play_se, snd::se_shot_f);
        s.script(tsl_Script_bullet_set_shine, 0);
        s.script(tsl_Script_shot_zen, obj::tama_drop_ki, x, y, kBurst, 0, s.call(fn_random, 360), kBurstSpeed,
                 kBurstAim, kBurstFlash, kBurstFlashRate);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(2, kCheckEvery);
}

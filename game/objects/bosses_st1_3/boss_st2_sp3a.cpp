// The stage-2 boss's last spell card: after its cut-in and one charge the
// boss lets out a servant that flies off, halts and lunges at the player
// again and again, dropping still bullets that later break toward the
// player; the boss stays put and fires rings that start almost still and
// speed up, in bursts that lengthen with the rank.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = 8, .timer_flag = 0, .hp = 520, .time = 60,
    .next_instance = obj::boss_break, .next_boss = obj::talk_st2_b,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.002, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 180, 90};
constexpr double kPortrait = 1;

constexpr int kFirstCharge = 120, kChargeSteps = 60, kFirstRing = 180, kRingsEvery = 18, kBurstsEvery = 120;
constexpr double kChargeScale = 1;
constexpr double kServantSpeed = 9, kServantHeading = 125;
constexpr double kRingOut = 32, kRingLaunch = 0.1, kChangeSteps = 12, kChangeRate = 0.5;
constexpr double kSpeedUpBase = 2, kSpeedUpRankOver = 16, kSpeedUpSteps = 90;

// The rings after the first of a burst.
Val MoreRings(Script& s) { return s.script(tsl_Script_get_g_rank, 0, 0, 0, 0, 3, 4, 4, 5); }

}  // namespace

void tsl_Object_boss_st2_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_didi, kPortrait);
    BossPhase_Start(s, kPhase, &kMove);
    s.my(var::num) = 0;
    s.set_alarm(2, kFirstCharge);
}

// The only charge.
void tsl_Object_boss_st2_sp3a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kChargeSteps);
}

void tsl_Object_boss_st2_sp3a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, obj::sv_st2_b, 0, 0, kServantSpeed, kServantHeading);
    s.call(fn_action_set_relative, 0);
    s.my(var::num) = MoreRings(s);
    s.set_alarm(3, kFirstRing);
}

void tsl_Object_boss_st2_sp3a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) -= 1;
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed,
             Val(kSpeedUpBase) + Val(s.global(gvar::rank)) / Val(kSpeedUpRankOver), kSpeedUpSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val turn = s.call(fn_random, 360);
    s.script(tsl_Script_shot_zen, obj::tama_d_mura, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 4, 4, 6, 6, 8, 8, 10, 14), kRingOut, turn, kRingLaunch, 1, kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::num)) >= Val(0)) {
        s.set_alarm(3, kRingsEvery);
    } else {
        s.my(var::num) = MoreRings(s);
        s.set_alarm(3, kBurstsEvery);
    }
}

// ---- the stalking servant ----

namespace {
constexpr ServantValues kServant = {.hp = 9999, .item_num = 0, .parent_rate = 0.5};
constexpr double kSlowing = 0.07;
constexpr double kWindowEvery = 20, kWindowBase = 10, kJitter = 32;
constexpr double kBulletChangeSteps = 14, kBulletChangeRate = 0.5;
}  // namespace

void tsl_Object_sv_st2_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::count) = 0;
    s.set_alarm(0, 1);
}

// Each time it comes to a halt it lunges at where the player is.
void tsl_Object_sv_st2_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.speed()) <= Val(0)) {
        s.set_direction(s.script(tsl_Script_target_player, s.x(), s.y()));
        s.set_speed(s.script(tsl_Script_get_d_rank, 3.6, 4.2, 5, 5.8));
    }
    s.set_speed(Val(s.speed()) - Val(kSlowing));
    s.my(var::count) += 1;
}

void tsl_Object_sv_st2_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::count)) % Val(kWindowEvery) <
        Val(kWindowBase) + s.script(tsl_Script_get_g_rank, 1, 2, 4, 4)) {
        s.script(tsl_Script_play_se, snd::se_shot_f);
        s.script(tsl_Script_bullet_set_shine, 1);
        const Val x = Val(s.x()) + s.script(tsl_Script_rand_pm, kJitter);
        const Val y = Val(s.y()) + s.script(tsl_Script_rand_pm, kJitter);
        s.script(tsl_Script_shot_n_way, obj::tama_km_boss2_stalker, x, y, 1, 180, 0, 0, 0, kBulletChangeSteps,
                 kBulletChangeRate);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 3, 2, 1, 1));
}

// Never lost off the view: its first flight takes it far outside.
void tsl_Object_sv_st2_b_Other_40(CInstance*, CInstance*) {}

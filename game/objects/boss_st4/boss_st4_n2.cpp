// The stage-4 boss's second attack: it wanders about the top centre and
// throws red servants: twice a cycle a fan of slow ones toward the player,
// which lay resting fire bullets and end in a burst of purple ones, then,
// after a charge, a wide fan of fast ones away from the player, which lay
// a dense trail and vanish. A servant passes 35% of its harm to the boss.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

constexpr int kFirstWander = 90, kWanderEvery = 240, kFirstThrow = 90;
constexpr int kSlowThrowEvery = 160, kChargeAfterSlow = 100, kFastAfterCharge = 60, kSlowAfterFast = 200;
constexpr double kSlowThrows = 2;
constexpr double kSlowSpread = 120, kFastSpread = 260, kThrowOut = 16, kSlowSpeed = 2.4;
constexpr double kShake = 10;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

}  // namespace

void tsl_Object_boss_st4_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, BossSt4_Row(-1, 790, 33, obj::boss_st4_wait_s, obj::boss_st4_sp2a, 24, 1, 0));
    s.script(tsl_Script_move_set_pos_frame, kSt4High.x, kSt4High.y, kSt4High.frames);
    s.my(var::count) = 0;
    s.set_alarm(0, kFirstWander);
    s.set_alarm(1, kFirstThrow);
}

// 40 to 80 pixels across and 20 to 48 up or down, toward the player,
// within the band about (240, 120).
void tsl_Object_boss_st4_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 80, 48, 40, 20, 1, 120);
    s.set_alarm(0, kWanderEvery);
}

void tsl_Object_boss_st4_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val n = s.script(tsl_Script_get_g_rank, 3, 3, 5, 5, 5, 5, 5, 7);
    s.script(tsl_Script_shot_n_way, obj::sv_st4_a, s.x(), s.y(), n, kSlowSpread, kThrowOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), kSlowSpeed, kChangeSteps, kChangeRate);
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) < Val(kSlowThrows)) s.set_alarm(1, kSlowThrowEvery);
    else s.set_alarm(2, kChargeAfterSlow);
}

void tsl_Object_boss_st4_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_Charge(s);
    s.set_alarm(3, kFastAfterCharge);
}

// Away from the player, leaving the 100 degrees toward it free.
void tsl_Object_boss_st4_n2_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shake_set, kShake);
    s.script(tsl_Script_play_se, snd::se_break_burn);
    const Val n = s.script(tsl_Script_get_g_rank, 8, 8, 10, 12, 12, 14, 14, 14);
    const Val away = s.script(tsl_Script_target_player, s.x(), s.y()) + Val(180);
    s.script(tsl_Script_shot_n_way, obj::sv_st4_b, s.x(), s.y(), n, kFastSpread, kThrowOut, away,
             s.script(tsl_Script_get_g_rank, 8, 8, 8, 8, 7.5, 7, 7, 6.8), kChangeSteps, kChangeRate);
    s.my(var::count) = 0;
    s.set_alarm(1, kSlowAfterFast);
}

// ---- the servants ----

namespace {

constexpr ServantValues kSlow = {.hp = 36, .item_num = 2, .parent_rate = 0.35};
constexpr ServantValues kFast = {.hp = 50, .item_num = 1, .parent_rate = 0.35};
constexpr double kSlowBonus = 1;
constexpr double kFifth = 72;
constexpr int kSlowSprayEvery = 2, kSlowSprayStopsBefore = 10, kSlowBurstAt = 48, kFastLife = 52;
constexpr double kSlowRest = 50, kFastRest = 30, kGainSteps = 70;
constexpr double kBurstSpread = 160, kBurstSecondLayer = 0.75, kBurstGainSteps = 100;

// A servant's first heading of its trail is anywhere.
void ServantCreate(Script& s, const ServantValues& v)
{
    s.event_inherited();
    Servant_Create(s, v);
    s.my(var::dir) = s.call(fn_random, 360);
    s.set_alarm(0, 1);
}

// One resting fire bullet in the next fifth of the circle, then rising to
// 1 and a random part.
void Lay(Script& s, const Val& extra, double rest, bool layered)
{
    s.script(tsl_Script_play_se, snd::se_shot_fire);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, Val(1) + s.call(fn_random, extra), kGainSteps, rest);
    const Val heading = Val(s.my(var::dir)) + s.call(fn_random, kFifth);
    if (layered)
        s.script(tsl_Script_shot_n_way_multi, obj::tama_fire_dai, s.x(), s.y(), 1, 1, 180, 0, heading, 0, 0.25,
                 kChangeSteps, kChangeRate);
    else
        s.script(tsl_Script_shot_n_way, obj::tama_fire_dai, s.x(), s.y(), 1, 180, 0, heading, 0, kChangeSteps,
                 kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += kFifth;
}

}  // namespace

void tsl_Object_sv_st4_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ServantCreate(s, kSlow);
    s.my(var::item_rate) = kSlowBonus;
    s.set_alarm(1, Val(kSlowBurstAt) + s.script(tsl_Script_get_g_rank, 0, 4, 8, 10, 10, 12, 12, 14));
}

// Every 2 steps but in its last 10.
void tsl_Object_sv_st4_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Lay(s, s.script(tsl_Script_get_g_rank, 1.4, 1.7, 1.8), kSlowRest, false);
    if (Val(s.alarm(1)) > Val(kSlowSprayStopsBefore)) s.set_alarm(0, kSlowSprayEvery);
}

// A purple fan about its flight, then it shrinks away.
void tsl_Object_sv_st4_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_g_rank, 1.4, 1.6, 1.7, 1.9), kBurstGainSteps);
    s.script(tsl_Script_shot_n_way_multi, obj::tama_nkq_mura, s.x(), s.y(),
             s.script(tsl_Script_get_d_rank, 10, 10, 10, 12), s.script(tsl_Script_get_d_rank, 1, 2, 2, 2),
             kBurstSpread, 0, s.direction(), 0, kBurstSecondLayer, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::del_flag) = 1;
}

void tsl_Object_sv_st4_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ServantCreate(s, kFast);
    s.set_alarm(1, kFastLife);
}

void tsl_Object_sv_st4_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Lay(s, s.script(tsl_Script_get_g_rank, 1.4, 1.6, 1.8, 2.0), kFastRest, true);
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 2, 1, 1, 1));
}

void tsl_Object_sv_st4_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

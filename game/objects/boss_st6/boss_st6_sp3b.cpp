// The stage-6 boss's third spell card on Hard and Lunatic: one homing chain
// at a time, the next only once the last is gone; rings of sixteen servants
// thrown outward, restarted with each chain; and pairs of red rings, a slow
// one and a fast one between its bullets.
#include "game/objects/boss_st6/boss_st6_sp3.h"

using namespace coderefs;

namespace {
constexpr double kNumber = 33, kLife = 1150, kTime = 60;
constexpr St6Servant kServant = {.hp = 80, .item_num = 4, .item_rate = 2, .parent_rate = 0.1, .parent_move = 0};
constexpr double kServantDamageRate = 0.5;

constexpr int kFirstPoll = 120, kFirstHop = 360, kFirstRedRings = 600, kFirstServants = 660;
constexpr int kPollEvery = 60;
constexpr int kChargeSteps = 60;
constexpr double kChargeScale = 1;
constexpr int kHeadAfterCharge = 60, kServantsAfterCharge = 240;
constexpr double kHeadSpread = 240, kHeadOut = 10;
constexpr double kServantRing = 16, kServantsOut = 10, kServantSpeed = 2.2;
constexpr int kServantsEvery = 120;
constexpr double kRedRingOut = 40, kRedRingFlashSteps = 16, kSlowRing = 0.7;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st6_sp3b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp3_Create(s, kNumber, kLife, kTime);
    s.set_alarm(2, kFirstPoll);
    s.set_alarm(0, kFirstHop);
    s.set_alarm(3, kFirstRedRings);
    s.set_alarm(1, kFirstServants);
}

void tsl_Object_boss_st6_sp3b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp3_Hop(s);
}

// A new chain only when none is left; it restarts the servants' cycle.
void tsl_Object_boss_st6_sp3b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!s.call(fn_instance_exists, obj::chainhead_homing)) {
        s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
        s.set_alarm(4, kHeadAfterCharge);
        s.set_alarm(1, kServantsAfterCharge);
    }
    s.set_alarm(2, kPollEvery);
}

void tsl_Object_boss_st6_sp3b_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_n_way, obj::chainhead_homing, s.x(), s.y(), 1, kHeadSpread, kHeadOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), 0, kChangeSteps, kChangeRate);
}

// One servant flies straight at the player.
void tsl_Object_boss_st6_sp3b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_zen, obj::sv_st6_sp3b, s.x(), s.y(), kServantRing, kServantsOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), kServantSpeed, 1, kChangeSteps, kChangeRate);
    s.set_alarm(1, kServantsEvery);
}

// Both rings from one angle: the slow one on it, the fast one between.
void tsl_Object_boss_st6_sp3b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val a = s.call(fn_random, 360);
    for (const auto& [factor, aim] : {std::pair{kSlowRing, 1}, std::pair{1.0, 0}}) {
        const Val n = s.script(tsl_Script_get_g_rank, 10, 12, 14, 14, 16, 16, 18, 26);
        const Val sp = s.script(tsl_Script_get_d_rank, 1.5, 1.6, 1.7, 2.0);
        s.script(tsl_Script_shot_zen, obj::tama_pyun_red, s.x(), s.y(), n, kRedRingOut, a, Val(factor) * sp, aim,
                 kRedRingFlashSteps, kChangeRate);
    }
    s.set_alarm(3, s.script(tsl_Script_get_d_rank, 100, 100, 80, 60));
}

void tsl_Object_boss_st6_sp3b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_sv_st6_sp3b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
    s.my(var::time_rate) = kServantDamageRate;
}

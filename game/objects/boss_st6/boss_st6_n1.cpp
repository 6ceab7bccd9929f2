// The stage-6 boss's first attack: after a charge it hops about the top of
// the field shedding pairs of options that spray turning missiles, throws
// out two servants that sweep the sides with fans, and from the fourth
// second fires pairs of big blue fans that turn against the options.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 1350, .time = 45,
    .next_instance = obj::boss_st6_wait_s, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kChargeAt = 1, kChargeSteps = 60;
constexpr double kChargeScale = 1;
constexpr int kFirstHop = 60, kFirstPair = 60, kServantsAfter = 120, kFirstBig = 240;
constexpr double kPairTurn = 7;  // clockwise, a pair at a time
constexpr double kServantDx = 48, kServantDy = -16;

}  // namespace

void tsl_Object_boss_st6_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss = s.script(tsl_Script_choice_def, obj::boss_st6_sp1a, obj::boss_st6_sp1a, obj::boss_st6_sp1b,
                                obj::boss_st6_sp1b)
                           .i32();
    BossPhase_Start(s, values);
    s.my(var::ddd) = 0;
    s.set_alarm(2, kChargeAt);
}

void tsl_Object_boss_st6_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kFirstPair);
    s.set_alarm(0, kFirstHop);
    s.set_alarm(3, kServantsAfter);
    s.set_alarm(4, kFirstBig);
}

void tsl_Object_boss_st6_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6N_Hop(s);
}

// Two options back to back along `ddd`.
void tsl_Object_boss_st6_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val ddd = s.my(var::ddd);
    for (const Val& aim : {ddd, ddd + 180}) {
        const Val option = s.call(fn_instance_create, s.x(), s.y(), obj::op_boss_st6_n1_a);
        for ([[maybe_unused]] CInstance* it : s.with(option.i32())) s.set_direction(aim);
    }
    s.my(var::ddd) -= kPairTurn;
    s.set_alarm(1, Val(8) + s.script(tsl_Script_get_g_rank, 8, 8, 8, 6, 5, 4, 4, 3));
}

// Each servant takes its side from the global `flag` as it is made.
void tsl_Object_boss_st6_n1_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_throw);
    s.global(gvar::flag) = 1;
    s.call(fn_instance_create, Val(s.x()) + kServantDx, Val(s.y()) + kServantDy, obj::sv_st6_n1);
    s.global(gvar::flag) = -1;
    s.call(fn_instance_create, Val(s.x()) - kServantDx, Val(s.y()) + kServantDy, obj::sv_st6_n1);
}

// Opposite fans along the mirror images of the option pair's aims, so that
// the two patterns turn against each other.
void tsl_Object_boss_st6_n1_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6N_BigFans(s);
}

void tsl_Object_boss_st6_n1_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// The stage-6 boss's first attack in its second form: it hops about the top
// of the field with two servants beside it spraying breathing fans, and
// every four seconds drops an emitter of interleaved big fans that ends by
// having the servants throw chains at the player.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 1300, .time = 50,
    .next_instance = obj::boss_st6_wait_s, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kStartAt = 1, kMusicAt = 20;
constexpr int kChargeSteps = 60;
constexpr double kChargeScale = 1;
constexpr int kFirstEmitter = 240, kFirstHop = 60, kServantsAfter = 120;
constexpr int kEmitterEvery = 240;
constexpr double kServantsApart = 180, kServantsOut = 50, kServantsFirst = 270;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

}  // namespace

void tsl_Object_boss_st6_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss = s.script(tsl_Script_choice_def, obj::boss_st6_sp3a, obj::boss_st6_sp3a, obj::boss_st6_sp3b,
                                obj::boss_st6_sp3b)
                           .i32();
    BossPhase_Start(s, values);
    s.my(var::ddd) = 0;
    s.set_alarm(2, kStartAt);
    s.set_alarm(8, kMusicAt);
}

void tsl_Object_boss_st6_n3_Alarm_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_bgm, snd::bgm_st_06b2);
}

void tsl_Object_boss_st6_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kFirstEmitter);
    s.set_alarm(0, kFirstHop);
    s.set_alarm(3, kServantsAfter);
}

void tsl_Object_boss_st6_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6N_Hop(s);
}

// Straight left and straight right of the boss, riding with it.
void tsl_Object_boss_st6_n3_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_n_way, obj::sv_st6_n3, s.x(), s.y(), 2, kServantsApart, kServantsOut, kServantsFirst, 0,
             kChangeSteps, kChangeRate);
}

void tsl_Object_boss_st6_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_create, s.x(), s.y(), obj::de_boss_st6_n3);
    s.set_alarm(1, kEmitterEvery);
}

// Nothing starts these fans in this attack.
void tsl_Object_boss_st6_n3_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6N_BigFans(s);
}

void tsl_Object_boss_st6_n3_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

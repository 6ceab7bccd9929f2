// The extra stage's midboss in the stage-5 look, second card: back at its
// start point it charges, then sets down unseen emitters in pairs, an orange
// one curling its petals one way and a purple one the other, each firing
// opening twin rings at where the player was; from step 389 it adds pairs of
// rings of large gray bullets that close in through it and spread out again,
// and it hops about every 240 steps.
#include "game/objects/boss_st5/boss_st5.h"
#include "game/objects/boss_st7/boss_st7m.h"

using namespace coderefs;

namespace {
constexpr int kFirstHop = 240, kHopEvery = 240, kFirstCharge = 90, kRingsAfterCharge = 300, kRingsEvery = 120;
constexpr int kSecondOfPair = 60, kNextPair = 180;
constexpr double kRingRadius = -64, kRingSpeed = 5, kRingSpeedApart = 0.2, kRingAppear = 14;
constexpr double kBrake = -4, kBrakeSteps = 60, kChangeRate = 0.5;

// The emitter takes the boss's sign, which turns over for the next one.
void SetDownOption(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.global(gvar::flag) = s.my(var::flag);
    s.call(fn_instance_create, s.x(), s.y(), obj::op_boss_st7m_sp2b);
    s.my(var::flag) = -Val(s.my(var::flag));
}
}  // namespace

void tsl_Object_boss_st7m_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_Open(s, MidbossCard::Sp2b);
    s.my(var::flag) = 1;
    s.set_alarm(0, kFirstHop);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st7m_sp2b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_ChargeToAttack(s);
    s.set_alarm(4, kRingsAfterCharge);
}

void tsl_Object_boss_st7m_sp2b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SetDownOption(s);
    s.set_alarm(3, kSecondOfPair);
}

void tsl_Object_boss_st7m_sp2b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SetDownOption(s);
    s.set_alarm(1, kNextPair);
}

// Each bullet starts on the far side of the boss from its heading; the two
// rings differ only in speed, so the bullets travel in pairs.
void tsl_Object_boss_st7m_sp2b_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kBrake, kBrakeSteps);
    for (const double speed : {kRingSpeed, kRingSpeed + kRingSpeedApart}) {
        const Val n = s.script(tsl_Script_get_d_rank, 20, 26, 32, 40);
        s.script(tsl_Script_shot_zen, obj::tama_l_gray, s.x(), s.y(), n, kRingRadius,
                 s.script(tsl_Script_target_player), speed, 1, kRingAppear, kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(4, kRingsEvery);
}

void tsl_Object_boss_st7m_sp2b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 150, 160, 48, 80, 48, 40, 16, 1, 90);
    s.set_alarm(0, kHopEvery);
}

void tsl_Object_boss_st7m_sp2b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_SecondDefeat(s);
}

void tsl_Object_boss_st7m_sp2b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the emitter ----

namespace {
constexpr double kFirstSpeed = 0.8, kSpeedGain = 0.155, kFullTurn = 360;
constexpr double kTurn = 2, kTurnSteps = 80, kEaseSteps = 60;
constexpr double kBrakeShare = -3, kPetalBrakeSteps = 40, kPetalBrakeFrom = 140, kKeptOutside = 100;
constexpr double kPetalRadius = 32, kPetalAppear = 10;
constexpr int kVolleyEvery = 8;
}  // namespace

// It aims once, where it is set down; the rings open by almost one petal
// spacing each way over its volleys.
void tsl_Object_op_boss_st7m_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::count) = s.script(tsl_Script_get_d_rank, 14, 16, 16, 20);
    s.my(var::sp) = kFirstSpeed;
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 6, 7, 7, 8);
    s.my(var::dir) = 0;
    s.my(var::base_dir) = s.script(tsl_Script_target_player, s.x(), s.y());
    s.my(var::add_dir) = Val(kFullTurn) / Val(s.my(var::num)) / Val(s.my(var::count));
    s.set_alarm(0, 1);
}

// Orange petals curling with +1, purple ones with -1; the later volleys
// brake from age 140, the faster the more. The last volley is fired in the
// event that removes the emitter.
void tsl_Object_op_boss_st7m_sp2b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) -= 1;
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(0, kVolleyEvery);
    else s.call(fn_instance_destroy);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val flag = s.my(var::flag);
    const int32_t kind = flag < Val(0) ? obj::tama_petal_mura : obj::tama_petal_dai;
    s.script(tsl_Script_bullet_set_add_dir, Val(kTurn) * flag, kTurnSteps, kEaseSteps);
    s.script(tsl_Script_bullet_set_add_speed, (Val(s.my(var::sp)) - Val(kFirstSpeed)) / Val(kBrakeShare),
             kPetalBrakeSteps, kPetalBrakeFrom);
    s.script(tsl_Script_bullet_set_outside_count, kKeptOutside);
    const Val off = Val(s.my(var::dir)) * flag;
    for (const Val& aim : {Val(s.my(var::base_dir)) + off, Val(s.my(var::base_dir)) - off})
        s.script(tsl_Script_shot_zen, kind, s.x(), s.y(), s.my(var::num), kPetalRadius, aim, s.my(var::sp), 1,
                 kPetalAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += s.my(var::add_dir);
    s.my(var::sp) += kSpeedGain;
}

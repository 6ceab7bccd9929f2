// The stage-6 boss changes form: unseen, with the music stopped and the
// backdrop's climb halted, it gathers darkness for 150 steps under red
// charges and a growing shake; then six blots burst out, the rock shaft
// rises behind the field, the boss shows as its next attack and throws two
// rings of chain heads with a crash.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kChangeAt = 150, kSoundAt = 10, kFirstChargeAt = 20;
constexpr int kChargeEvery = 10, kChargesWhileAbove = 30;
constexpr double kChargeSteps = 30, kRed = 255, kChargeScale = 2;
constexpr int kBlack = 0;
constexpr double kBuildingShake = 9, kCrashShake = 6;
constexpr double kChainOut = 10, kInnerPace = 0.75;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// A ring of chain heads round the player's direction; `aim` puts one head
// on it, otherwise the player lies midway between two.
void ChainRing(Script& s, double pace, double aim)
{
    s.script(tsl_Script_shot_zen, obj::chainhead_normal, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 8, 10, 12, 14),
             kChainOut, s.script(tsl_Script_target_player, s.x(), s.y()),
             s.script(tsl_Script_get_d_rank, 4, 4.5, 5, 5.5) * Val(pace), aim, kChangeSteps, kChangeRate);
}
}  // namespace

void tsl_Object_boss_st6_appear_2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::default_rate) = 0;
    s.my(var::straight_rate) = 0;
    s.script(tsl_Script_stop_bgm);
    s.set_alarm(0, kChangeAt);
    s.set_alarm(1, kSoundAt);
    s.set_alarm(2, kFirstChargeAt);
    s.my(var::aura_color_bu) = s.my(var::aura_color);
    // Black afterimages add nothing while it is unseen.
    s.my(var::aura_color) = kBlack;
    // The climb that the second attack started ends where it is.
    for ([[maybe_unused]] CInstance* stage : s.with(obj::stage_base)) s.set_speed(0);
    s.my(var::dir) = s.call(fn_random, 360);
    s.my(var::appflag) = 0;
}

void tsl_Object_boss_st6_appear_2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_GatherBlots(s);
    s.script(tsl_Script_shake_set, Val(s.my(var::anim_count)) / Val(kBuildingShake));
}

void tsl_Object_boss_st6_appear_2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_appear);
}

void tsl_Object_boss_st6_appear_2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, kRed, kChargeScale);
    if (s.call(fn_action_if_variable, s.alarm(0), kChargesWhileAbove, 2)) s.set_alarm(2, kChargeEvery);
}

// The next attack takes the body's animation over; the crash, the shake
// and the chains still come from here, in the step this goes.
void tsl_Object_boss_st6_appear_2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6_BurstBlots(s);
    s.call(fn_action_create_object, obj::back_st6_t, 0, 0);
    s.my(var::appflag) = 1;
    s.my(var::next_boss) = obj::boss_st6_n3;
    const Val next = s.call(fn_instance_create, s.x(), s.y(), Val(s.my(var::next_boss)));
    Boss_PassAnimation(s, next);
    s.call(fn_instance_destroy);
    s.script(tsl_Script_play_se, snd::se_break_burn);
    s.script(tsl_Script_shake_set, Val(s.my(var::anim_count)) / Val(kCrashShake));
    s.call(fn_action_set_relative, 1);
    ChainRing(s, kInnerPace, 1);
    ChainRing(s, 1, 0);
    s.call(fn_action_set_relative, 0);
}

void tsl_Object_boss_st6_appear_2_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_action_if_variable, s.my(var::appflag), 1, 0)) s.event_inherited();
}

// The stage-6 boss's final spell card: it glides to the top middle, charges,
// raises its field and the large fruit that takes harm for it, then fires
// aimed rings of tusks and sets pairs of fruits just beyond both sides. Its
// life or its time running low brings two further stages, each clearing
// the screen: the field starts firing, then the large fruit does. Its end
// brings the break and the stage clear.
#include "game/objects/boss_st6/boss_st6_sp6.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = 38, .timer_flag = 0, .hp = 5000, .time = 132,
    .next_instance = obj::boss_break, .next_boss = obj::stage_clear,
    .item_num = 48, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kStartMove = {240, 200, 90};
constexpr double kPortrait = 5;
constexpr double kFirstDir = 90, kPace = 50;

constexpr int kChargeAt = 90, kFieldAfterCharge = 100;
constexpr double kChargeSteps = 100, kChargeScale = 2;
// Both set from a lower alarm, so each runs a step sooner: the fruit at
// 309, the first pair at 408.
constexpr int kFruitAfterField = 120, kRingAfterFruit = 50, kPairAfterFruit = 100, kPairEvery = 100;
constexpr double kFieldX = 240, kFieldY = 160;

constexpr double kPairRight = 496, kPairLeft = -16, kPairMiddle = 140, kPairReach = 100, kPairTurn = 144;

constexpr double kSecondLife = 3000, kSecondTime = 50, kThirdLife = 1250, kThirdTime = 25;
constexpr double kStageChargeSteps = 60, kStageChargeScale = 1.5;
constexpr int kStageFireAfter = 60;

// The field and the fruit both stand a little above the boss, owned by it.
void Raise(Script& s, int32_t object)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, kFieldX, kFieldY, object);
}

// A stage starts a step after its threshold: the screen cleared, a charge,
// and whatever `wakes` starts to fire a second later.
void NextStage(Script& s, int32_t wakes)
{
    s.script(tsl_Script_tama_delete);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kStageChargeSteps, s.my(var::aura_color), kStageChargeScale);
    for ([[maybe_unused]] CInstance* it : s.with(wakes)) s.set_alarm(0, kStageFireAfter);
}

}  // namespace

void tsl_Object_boss_st6_sp6a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_tb);
    BossPhase_Start(s, kPhase, &kStartMove);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::buster_inv_flag) = 1;
    s.my(var::dir) = kFirstDir;
    s.my(var::pace) = kPace;
    SpellCard_Cutin(s, kPortrait);
    s.my(var::flag1) = 0;
    s.my(var::flag2) = 0;
    s.set_alarm(2, kChargeAt);
}

void tsl_Object_boss_st6_sp6a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kFieldAfterCharge);
}

void tsl_Object_boss_st6_sp6a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Raise(s, obj::tb_field_sp6);
    s.set_alarm(4, kFruitAfterField);
}

void tsl_Object_boss_st6_sp6a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Raise(s, obj::boss_st6_ql);
    s.set_alarm(3, kRingAfterFruit);
    s.set_alarm(7, kPairAfterFruit);
}

void tsl_Object_boss_st6_sp6a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp6_AimedRing(s, obj::tama_tusk_s_ao, s.script(tsl_Script_get_g_rank, 32, 36, 36, 40, 42, 48, 52, 64));
    s.set_alarm(3, s.my(var::pace));
}

// One fruit just beyond each side at one height, the right one first; five
// turns of `dir` come round to the first height.
void tsl_Object_boss_st6_sp6a_Alarm_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const float y = float(kPairMiddle + s.call(fn_lengthdir_x, kPairReach, s.my(var::dir)).real());
    for (double x : {kPairRight, kPairLeft}) s.call(fn_action_create_object_motion, obj::fruit_st6_a, x, y, 0, 90);
    s.my(var::dir) += kPairTurn;
    s.set_alarm(7, kPairEvery);
}

// The thresholds do not wait for the set-up: one crossed before the fruit
// comes leaves the tusk rings running.
void tsl_Object_boss_st6_sp6a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    const Val hp = s.my(var::hp), time = s.my(var::time);
    if (Val(s.my(var::flag1)) == Val(0) && (hp < Val(kSecondLife) || time < Val(kSecondTime))) {
        s.set_alarm(5, 1);
        s.set_alarm(3, -1);
        s.my(var::flag1) = 1;
    }
    if (Val(s.my(var::flag2)) == Val(0) && (hp < Val(kThirdLife) || time < Val(kThirdTime))) {
        s.set_alarm(6, 1);
        s.my(var::flag2) = 1;
    }
}

void tsl_Object_boss_st6_sp6a_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    NextStage(s, obj::tb_field_sp6);
}

void tsl_Object_boss_st6_sp6a_Alarm_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    NextStage(s, obj::boss_st6_ql);
}

void tsl_Object_boss_st6_sp6a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- shared with the fruit ----

namespace {
constexpr double kRingOut = 16, kRingBase = 5.2, kRingRankOver = 12;
constexpr double kRingLoss = -3, kRingLossSteps = 40, kRingChangeSteps = 12, kRingChangeRate = 0.5;
}  // namespace

void BossSt6Sp6_AimedRing(Script& s, int32_t kind, const Val& count)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kRingLoss, kRingLossSteps);
    s.script(tsl_Script_shot_zen, kind, s.x(), s.y(), count, kRingOut, s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(kRingBase) + Val(s.global(gvar::rank)) / Val(kRingRankOver), 1, kRingChangeSteps, kRingChangeRate);
    s.script(tsl_Script_bullet_reset);
}

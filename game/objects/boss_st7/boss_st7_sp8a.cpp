// The extra stage's boss's spell card 52: at (240, 200) the boss sets out ten
// white servants in two interleaved rings about itself, each firing two
// petals a volley that turn away from its ring angle, one each way, so that
// the servants draw twenty spiral arms. From step 600 the boss adds a ring
// of blue bullets aimed at the player every 240 steps, every 60 once its
// life has fallen below 350. The servants pass 30 percent of their damage on.
#include "game/objects/boss_st7/boss_st7_cards.h"

using namespace coderefs;

namespace {
constexpr int kFirstRing = 600, kServantsAt = 90, kSlowEvery = 240, kFastEvery = 60, kSwitchCharge = 1;
constexpr double kFastBelow = 350, kSwitchChargeScale = 1.5;
constexpr double kInnerRing = 70, kOuterRing = 120, kAppear = 10, kChangeRate = 0.5;
constexpr double kAimedOut = 48, kAimedSpeed = 3.5, kAimedSlowing = -2, kAimedSlowingSteps = 60;

// Servants.
constexpr ServantValues kServant = {.hp = 9900, .item_num = 4, .parent_rate = 0.3, .time_rate = 0,
                                    .item_margin_count = 30};
constexpr double kServantItemRate = 3, kBombShare = 0.3;
constexpr int kChargeAfter = 30, kChargeToVolley = 60;
constexpr double kGrey = 8421504, kChargeSteps = 60, kChargeScale = 1;
constexpr double kPetalSpeed = 0.4, kPetalGain = 1, kPetalGainSteps = 120, kPetalAppear = 8, kTurnEach = 4.5;
}  // namespace

void tsl_Object_boss_st7_sp8a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Open(s, 52, 1332, 80, obj::boss_st7_sp9a);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 0;
    s.set_alarm(0, kFirstRing);
    s.set_alarm(1, kServantsAt);
}

// The inner ring has one straight below the boss, the outer one straight
// above; the servants stay where they appear.
void tsl_Object_boss_st7_sp8a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_zen, obj::sv_st7_sp8a, s.x(), s.y(), 5, kInnerRing, 270, 0, 1, kAppear, kChangeRate);
    s.script(tsl_Script_shot_zen, obj::sv_st7_sp8a, s.x(), s.y(), 5, kOuterRing, 270, 0, 0, kAppear, kChangeRate);
}

// The fast mode is taken only here, as a ring is fired.
void tsl_Object_boss_st7_sp8a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kAimedSlowing, kAimedSlowingSteps);
    s.script(tsl_Script_shot_zen, obj::tama_three_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 12, 16, 18, 24),
             kAimedOut, s.script(tsl_Script_target_player), kAimedSpeed, 1, kAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::flag)) == Val(0) && Val(s.my(var::hp)) < Val(kFastBelow)) {
        s.set_alarm(2, kSwitchCharge);
        s.my(var::flag) = 1;
    }
    if (Val(s.my(var::flag)) == Val(0)) s.set_alarm(0, kSlowEvery);
    else if (Val(s.my(var::flag)) == Val(1)) s.set_alarm(0, kFastEvery);
}

void tsl_Object_boss_st7_sp8a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Charge(s, kSwitchChargeScale);
    s.set_alarm(0, kFastEvery);
}

void tsl_Object_boss_st7_sp8a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the servants ----

void tsl_Object_sv_st7_sp8a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::item_rate) = kServantItemRate;
    s.my(var::buster_parent_rate) = kBombShare;
    s.my(var::dir) = 0;
    s.set_alarm(2, kChargeAfter);
}

void tsl_Object_sv_st7_sp8a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, kGrey, kChargeScale);
    s.set_alarm(0, kChargeToVolley);
}

// Two petals turned apart by twice `dir` about the ring angle, speeding up
// once they have come in.
void tsl_Object_sv_st7_sp8a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, kPetalGain, kPetalGainSteps);
    const Val heading = s.direction();
    s.script(tsl_Script_shot_zen, obj::tama_petal_holy, s.x(), s.y(), 1, 0, heading + s.my(var::dir), kPetalSpeed, 1,
             kPetalAppear, kChangeRate);
    s.script(tsl_Script_shot_zen, obj::tama_petal_holy, s.x(), s.y(), 1, 0, heading - s.my(var::dir), kPetalSpeed, 1,
             kPetalAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += kTurnEach;
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 10, 10, 9, 8));
}

// The extra stage's boss's spell card 45: from the top middle she throws
// white servants down to the bottom row, in pairs at fixed columns or one
// under the player. Each lays a column of mirrored spirals of holy grains
// up the screen, which drift, stop and fade; spreads a curtain of rising
// flames to both sides; and calls a half ring down from the top edge above
// itself as it shrinks away.
#include "game/objects/boss_st7/boss_st7_sp123.h"

using namespace coderefs;

namespace {
constexpr double kHp = 1124;
constexpr int kFirstWave = 61, kFirstCharge = 1, kChargeAfterPair = 112;
// Steps from a wave of each kind to the next one.
constexpr double kWaveTable[] = {172, 172, 44, 44, 172};
constexpr double kTableNum = 5;
constexpr double kBottom = 504, kDive = 60;
// The columns of the two pairs, by kind.
constexpr double kPairColumns[2][2] = {{440, 40}, {360, 120}};
constexpr double kWanderY = 100, kWanderDy = 48;
}  // namespace

void tsl_Object_boss_st7_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Open(s, 45, kHp, obj::boss_st7_n2);
    s.my(var::table_num) = kTableNum;
    for (int k = 0; k < int(kTableNum); ++k) s.my(var::table)[k] = kWaveTable[k];
    s.my(var::count) = 0;
    s.set_alarm(1, kFirstWave);
    s.set_alarm(2, kFirstCharge);
}

// Nothing arms it: the boss keeps her place.
void tsl_Object_boss_st7_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Hop(s, kWanderY, kWanderDy);
}

namespace {
void Throw(Script& s, const Val& to_x)
{
    const Val servant = s.call(fn_instance_create, s.x(), s.y(), obj::sv_st7_sp1a);
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32()))
        s.script(tsl_Script_move_set_pos_frame, to_x, kBottom, kDive);
}
}  // namespace

void tsl_Object_boss_st7_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val k = Val(s.my(var::count)) % Val(s.my(var::table_num));
    if (k < Val(2)) {
        for (double column : kPairColumns[k.i32()]) Throw(s, column);
    } else {
        Throw(s, s.script(tsl_Script_player_x));
    }
    s.set_alarm(1, s.my(var::table)[k.i32()]);
    if (k == Val(1)) s.set_alarm(2, kChargeAfterPair);
    s.my(var::count) += 1;
}

void tsl_Object_boss_st7_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Charge(s);
}

void tsl_Object_boss_st7_sp1a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the diving servant ----

namespace {
constexpr double kServantHp = 120, kServantItems = 4;
constexpr int kLanded = 60, kStart = 90, kFan = 135;
constexpr double kLandCharge = 30, kGrey = 8421504;

constexpr double kSpiralSpeed = 2.8, kSpiralSlowing = 20, kSpiralStop = 30, kSpiralClimb = 12, kSpiralTurn = 8;
constexpr double kSpiralLife[2] = {230, 200}, kSpiralLifeSpread = 10, kSpiralOut = 8;
constexpr double kSpiralAppear = 8, kSpiralAppearRate = 0.3, kSpiralBursts = 45;

constexpr double kCurtainPush = 4, kCurtainPushSteps = 120, kCurtainHalf = 11, kCurtainStep = 22;
constexpr double kCurtainAppear = 14, kCurtainAppearRate = 0.25;
constexpr int kCurtainEvery = 2;

constexpr double kFanSlowing = -4, kFanSlowingSteps = 30, kFanSpeed = 5.4, kFanAppear = 10, kFanAppearRate = 0.5;
}  // namespace

void tsl_Object_sv_st7_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt7Spell_Servant(s, kServantHp, kServantItems);
    s.my(var::count) = 0;
    s.my(var::dir) = s.call(fn_random, 360);
    s.my(var::count2) = 0;
    s.set_alarm(0, kStart);
    s.set_alarm(1, kStart);
    s.set_alarm(3, kStart);
    s.set_alarm(4, kLanded);
    s.set_alarm(2, kFan);
}

void tsl_Object_sv_st7_sp1a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kLandCharge, kGrey, 1);
}

void tsl_Object_sv_st7_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_break_burn);
}

// Two mirrored pairs a step, each burst higher and slower; they stop and
// stand until they fade.
void tsl_Object_sv_st7_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val v = Val(kSpiralSpeed) - Val(s.my(var::count)) / Val(kSpiralSlowing);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, -v, kSpiralStop);
    s.script(tsl_Script_bullet_set_outside_area, 0, 0);
    const Val at_y = Val(s.y()) - Val(kSpiralClimb) * s.my(var::count);
    const Val dir = s.my(var::dir);
    const Val aims[2] = {Val(90) + dir, Val(90) - dir};
    for (int side = 0; side < 2; ++side) {
        s.script(tsl_Script_bullet_set_delete, Val(kSpiralLife[side]) + s.script(tsl_Script_get_d_rank, 0, 0, 30, 100),
                 kSpiralLifeSpread);
        s.script(tsl_Script_shot_zen, obj::tama_kome_holy, s.x(), at_y, 2, kSpiralOut, aims[side], v, 1,
                 kSpiralAppear, kSpiralAppearRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) += 1;
    s.my(var::dir) += kSpiralTurn;
    if (Val(s.my(var::count)) == Val(kSpiralBursts)) s.script(tsl_Script_servant_delete);
    s.set_alarm(0, 1);
}

// A flame to each side, rising, slowing and falling back; each pair further
// out.
void tsl_Object_sv_st7_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val v = s.call(fn_random, s.script(tsl_Script_get_d_rank, 0.5, 0.6, 0.8, 1.2)) + Val(1);
    s.script(tsl_Script_bullet_set_add_dir_speed, kCurtainPush, 270, kCurtainPushSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val out = Val(kCurtainHalf) + Val(kCurtainStep) * s.my(var::count2);
    s.script(tsl_Script_shot_n_way, obj::tama_fire_holy, Val(s.x()) + out, s.y(), 1, 180, 0, 90, v, kCurtainAppear,
             kCurtainAppearRate);
    s.script(tsl_Script_shot_n_way, obj::tama_fire_holy, Val(s.x()) - out, s.y(), 1, 180, 0, 90, v, kCurtainAppear,
             kCurtainAppearRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count2) += 1;
    s.set_alarm(1, kCurtainEvery);
}

// A half ring from the top edge straight above; the curtain skips a slot.
void tsl_Object_sv_st7_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_set_add_speed, kFanSlowing, kFanSlowingSteps);
    s.script(tsl_Script_bullet_set_shine, 0);
    s.script(tsl_Script_shot_n_way, obj::tama_kl_holy, s.x(), 0, s.script(tsl_Script_get_d_rank, 5, 11, 21, 31), 180,
             0, 270, kFanSpeed, kFanAppear, kFanAppearRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count2) += 1;
}

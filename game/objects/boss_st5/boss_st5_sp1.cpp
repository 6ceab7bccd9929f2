// The stage-5 boss's first spell card: over its background at (240, 100) it
// charges once, then moves about every 180 steps, throws aimed layered rings
// of large grey bullets every 120 steps from step 420, and keeps letting go
// of servants: on Easy and Normal an option riding with it throws a fan of
// them sweeping across the player's direction, one sense after the other; on
// Hard and Lunatic it sends each itself to the next point of the bottom edge.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

constexpr StartMove kSpell1At = {240, 100, 90};
constexpr int kFirstCharge = 120, kFirstBurst = 420, kBurstEvery = 120;
constexpr int kFirstMoveAfterCharge = 240, kMoveEvery = 180;
constexpr double kBurstSpeedBase = 3, kBurstRankOver = 16;
constexpr double kBurstChangeSteps = 24, kChangeRate = 0.5;

void Open(Script& s, double special_id)
{
    SpellCard_Open(s, obj::bossback_raveda);
    BossPhase_Start(s, BossSt5_Row(special_id, 900, 40, obj::boss_st5_wait, obj::boss_st5_n2, 0, 240), &kSpell1At);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 1;
    s.my(var::dir) = 0;
    s.set_alarm(2, kFirstCharge);
    s.set_alarm(3, kFirstBurst);
}

void Charge(Script& s)
{
    BossSt5_ChargeToAttack(s);
    s.set_alarm(0, kFirstMoveAfterCharge);
}

void Move(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 100, 160, 48, 90, 48, 60, 16, 1, 120);
    s.set_alarm(0, kMoveEvery);
}

// Layers from half the speed to the full speed of the rank of the moment.
void Burst(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val speed = Val(kBurstSpeedBase) + Val(s.global(gvar::rank)) / Val(kBurstRankOver);
    const Val count = s.script(tsl_Script_get_g_rank, 10, 10, 14, 20);
    const Val layers = s.script(tsl_Script_get_g_rank, 2, 3, 4, 4);
    s.script(tsl_Script_shot_zen_multi, obj::tama_l_gray, s.x(), s.y(), count, layers, 0,
             s.script(tsl_Script_target_player, s.x(), s.y()), speed / Val(2), speed, 1, kBurstChangeSteps,
             kChangeRate);
    s.set_alarm(3, kBurstEvery);
}

// Each release takes the side sign, which turns over for the next.
void HandSide(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.global(gvar::flag) = s.my(var::flag);
}

}  // namespace

void tsl_Object_boss_st5_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, 19);
}

void tsl_Object_boss_st5_sp1b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, 20);
}

void tsl_Object_boss_st5_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st5_sp1b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st5_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Move(s);
}

void tsl_Object_boss_st5_sp1b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Move(s);
}

void tsl_Object_boss_st5_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

void tsl_Object_boss_st5_sp1b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

// An option that throws a fan of servants.
void tsl_Object_boss_st5_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    HandSide(s);
    s.call(fn_instance_create, s.x(), s.y(), obj::op_boss_st5_sp1a);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 45, 40, 35, 30));
}

namespace {
constexpr double kEdgeLength = 500, kEdgeLeft = -10, kEdgeY = 512, kToEdgeSteps = 90;
}  // namespace

// A servant sent to the next point of the bottom edge, wrapping back to
// the left past its end.
void tsl_Object_boss_st5_sp1b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    HandSide(s);
    const Val servant = s.call(fn_instance_create, s.x(), s.y(), obj::sv_st5_a2);
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) {
        const Val x = Val(s.of(kTargetOther, var::dir)) % Val(kEdgeLength) + Val(kEdgeLeft);
        s.script(tsl_Script_move_set_pos_frame, x, kEdgeY, kToEdgeSteps);
    }
    s.my(var::dir) += s.script(tsl_Script_get_d_rank, 66.4, 66.4, 66.4, 58.65);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 20, 14, 12, 8));
}

// ---- the option ----

namespace {
constexpr double kSweep = 160, kSweepStartOff = 80;
constexpr double kFirstServantSpeed = 3, kSpeedGain = 0.5;
constexpr int kServantEvery = 8;
}  // namespace

// The fan sweeps from 80 degrees to one side of the player to 80 to the
// other, the whole fan turned by up to half a step at random.
void tsl_Object_op_boss_st5_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = s.script(tsl_Script_get_g_rank, 7, 7, 8, 8, 9, 9, 10, 11);
    s.my(var::sp) = kFirstServantSpeed;
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::add_dir) = Val(kSweep) / (Val(s.my(var::count)) - Val(1)) * s.my(var::flag);
    const Val aim = s.script(tsl_Script_target_player, s.x(), s.y());
    const Val start = aim - Val(kSweepStartOff) * s.my(var::flag);
    s.my(var::base_dir) = start + s.script(tsl_Script_rand_pm, Val(s.my(var::add_dir)) / Val(2));
    s.set_alarm(0, 1);
}

// The servants belong to the boss, each a little faster than the last.
void tsl_Object_op_boss_st5_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set, s.my(var::parent));
    const Val servant = s.call(fn_instance_create, s.x(), s.y(), obj::sv_st5_a);
    const Val speed = s.my(var::sp), heading = s.my(var::base_dir);
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) {
        s.set_speed(speed);
        s.set_direction(heading);
    }
    s.my(var::base_dir) += s.my(var::add_dir);
    s.my(var::sp) += kSpeedGain;
    s.my(var::count) -= 1;
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(0, kServantEvery);
    else s.call(fn_instance_destroy);
}

// The stage-5 boss's second attack: every 359 steps it charges, lets go of
// two unseen emitters 120 steps apart, one turning its petals left and one
// right, that fire paired rings sweeping apart from where the player was,
// and then throws a ring of seeds pushed off in random directions; all the
// while it wanders about the upper middle.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {
constexpr int kFirstWander = 330, kFirstCharge = 1;
constexpr int kSecondEmitterAfter = 120, kSeedsAfter = 150, kChargeAfterSeeds = 30;
constexpr double kFullTurn = 360;
constexpr double kPush = 3, kPushOff = 200, kPushSteps = 60, kPushFrom = 50, kPushFromSpread = 50;
constexpr double kSeedRadius = 40, kSlowSeed = 1, kFastSeed = 2;
constexpr double kSeedChangeSteps = 16, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st5_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_OpenAttack(s, 980, obj::boss_st5_sp2a, obj::boss_st5_sp2b);
    s.my(var::flag) = 1;
    s.set_alarm(0, kFirstWander);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st5_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_ChargeToAttack(s);
}

// The emitter turning with +1 first; the one turning with -1 is followed by
// the seeds.
void tsl_Object_boss_st5_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.global(gvar::flag) = s.my(var::flag);
    s.call(fn_instance_create, s.x(), s.y(), obj::op_boss_st5_n2);
    s.my(var::flag) = -Val(s.my(var::flag));
    if (Val(s.my(var::flag)) < Val(0)) s.set_alarm(1, kSecondEmitterAfter);
    else s.set_alarm(3, kSeedsAfter);
}

// Two seeds on each line of a ring turned at random, a slow and a fast one
// that share a push: its direction within 200 degrees of the line, drawn
// before the step it starts at.
void tsl_Object_boss_st5_n2_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    const Val n = s.script(tsl_Script_get_d_rank, 15, 20, 32, 42);
    const Val step = Val(kFullTurn) / n;
    Val a = s.call(fn_random, kFullTurn);
    for (int k = 0; k < n.i32(); ++k) {
        const Val push = a + s.script(tsl_Script_rand_pm, kPushOff);
        const Val from = Val(kPushFrom) + s.call(fn_floor, s.call(fn_random, kPushFromSpread));
        s.script(tsl_Script_bullet_set_add_dir_speed, kPush, push, kPushSteps, from);
        for (double speed : {kSlowSeed, kFastSeed})
            s.script(tsl_Script_shot_n_way, obj::tama_seed_mid, s.x(), s.y(), 1, 180, kSeedRadius, a, speed,
                     kSeedChangeSteps, kChangeRate);
        a += step;
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(2, kChargeAfterSeeds);
}

void tsl_Object_boss_st5_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_Wander(s);
}

// ---- the emitter ----

namespace {
constexpr double kFirstSpeed = 0.8, kSpeedGain = 0.155;
constexpr double kTurn = 2, kTurnSteps = 80, kEaseSteps = 60, kKeptOutside = 100;
constexpr double kRadius = 16, kChangeSteps = 10;
constexpr int kVolleyEvery = 8;
}  // namespace

// It aims once, at its making.
void tsl_Object_op_boss_st5_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::count) = s.script(tsl_Script_get_g_rank, 12, 14, 14, 16, 16, 16, 18, 20);
    s.my(var::sp) = kFirstSpeed;
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 6, 7, 7, 8);
    s.my(var::dir) = 0;
    s.my(var::add_dir) = Val(kFullTurn) / Val(s.my(var::num)) / Val(s.my(var::count));
    s.my(var::base_dir) = s.script(tsl_Script_target_player, s.x(), s.y());
    s.set_alarm(0, 1);
}

// Purple petals turning left, or orange ones turning right; the two rings
// lie `dir` off the aim to either side.
void tsl_Object_op_boss_st5_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val flag = s.my(var::flag);
    const int32_t kind = flag < Val(0) ? obj::tama_petal_dai : obj::tama_petal_mura;
    s.script(tsl_Script_bullet_set_add_dir, Val(kTurn) * flag, kTurnSteps, kEaseSteps);
    s.script(tsl_Script_bullet_set_outside_count, kKeptOutside);
    const Val off = Val(s.my(var::dir)) * flag;
    for (const Val& aim : {Val(s.my(var::base_dir)) + off, Val(s.my(var::base_dir)) - off})
        s.script(tsl_Script_shot_zen, kind, s.x(), s.y(), s.my(var::num), kRadius, aim, s.my(var::sp), 1, kChangeSteps,
                 kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += s.my(var::add_dir);
    s.my(var::sp) += kSpeedGain;
    s.my(var::count) -= 1;
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(0, kVolleyEvery);
    else s.call(fn_instance_destroy);
}

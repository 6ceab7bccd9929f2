// The stage-2 boss's first attack: after a charge it leaves an emitter that
// sweeps bursts of bullets across the player's direction, each burst flying
// as one clump that halts and opens all round; it moves, leaves a second
// emitter that sweeps back with a burst more, and charges again.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 720, .time = 40,
    .next_instance = obj::boss_st2_wait_s, .next_boss = -4,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kFirstCharge = 10, kChargeSteps = 60, kMoveAfterSweep = 60, kSweepAfterMove = 20;
constexpr int kChargeAfterBackSweep = 150;
constexpr double kChargeScale = 1;

}  // namespace

void tsl_Object_boss_st2_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues v = kPhase;
    v.next_boss = s.script(tsl_Script_choice_def, obj::boss_st2_sp1a, obj::boss_st2_sp1a, obj::boss_st2_sp1b,
                           obj::boss_st2_sp1b)
                      .i32();
    BossPhase_Start(s, v);
    s.my(var::flag) = -1;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st2_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kChargeSteps);
}

// The sweeps take turns: the first from the player's left, then back.
void tsl_Object_boss_st2_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    if (Val(s.my(var::flag)) < Val(0)) {
        s.call(fn_action_create_object, obj::boss_st2_n1_shot_a, 0, 0);
        s.set_alarm(0, kMoveAfterSweep);
    } else {
        s.call(fn_action_create_object, obj::boss_st2_n1_shot_b, 0, 0);
        s.set_alarm(2, kChargeAfterBackSweep);
    }
    s.my(var::flag) = -Val(s.my(var::flag));
    s.call(fn_action_set_relative, 0);
}

void tsl_Object_boss_st2_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 60, 16, 1, 100);
    s.set_alarm(1, kSweepAfterMove);
}

// ---- the sweeping emitters ----

namespace {

constexpr double kSweep = 140, kHalfSweep = 70, kSweepSteps = 60, kSlowest = 0.9;

// What tells the two sweeps apart: which way they turn, their extra burst
// and the bullets they fire.
struct Sweep {
    double sense;  // +1 sweeps anticlockwise
    double extra_burst;
    int32_t kind;
};
constexpr Sweep kSweepA = {-1, 0, obj::tama_km_boss2_bara_mura};
constexpr Sweep kSweepB = {+1, 1, obj::tama_km_boss2_bara_bp};

constexpr double kClump = 16, kOut = 18, kFanWidth = 115, kFastest = 7;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

void CreateSweep(Script& s, const Sweep& sweep)
{
    s.event_inherited();
    s.my(var::num) = s.script(tsl_Script_get_g_rank, 3, 3, 5, 5, 7, 7, 7, 9) + Val(sweep.extra_burst);
    s.my(var::a_dir) = Val(sweep.sense * kSweep) / (Val(s.my(var::num)) - Val(1));
    s.my(var::dir) = s.script(tsl_Script_target_player, s.x(), s.y()) - Val(sweep.sense * kHalfSweep);
    s.my(var::time) = s.call(fn_floor, Val(kSweepSteps) / s.my(var::num));
    s.my(var::sp_rate) = 1;
    s.my(var::sp_rate_min) = Val(kSlowest) / s.my(var::num);
    s.set_alarm(0, 1);
}

// One clump along the sweep's aim; its bullets are handed headings evenly
// round from a random start, which they take when they halt.
void Burst(Script& s, const Sweep& sweep)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const int n = s.script(tsl_Script_get_g_rank, 6, 8, 8, 10, 14, 16, 18, 18).i32();
    Val a = s.call(fn_random, 360);
    const Val step = Val(360) / Val(n);
    for (int k = 0; k < n; ++k) {
        const Val rr = s.call(fn_random, kClump);
        const Val d = s.call(fn_random, 360);
        s.global(gvar::flag) = a;
        s.script(tsl_Script_shot_n_way, sweep.kind, Val(s.x()) + s.call(fn_lengthdir_x, rr, d),
                 Val(s.y()) + s.call(fn_lengthdir_y, rr, d), 1, kFanWidth, kOut, s.my(var::dir),
                 Val(kFastest) * s.my(var::sp_rate), kChangeSteps, kChangeRate);
        a += step;
    }
    s.my(var::dir) += s.my(var::a_dir);
    s.my(var::sp_rate) -= s.my(var::sp_rate_min);
    s.my(var::num) -= 1;
    s.set_alarm(0, s.my(var::time));
    if (Val(s.my(var::num)) <= Val(0)) s.call(fn_instance_destroy);
}

}  // namespace

void tsl_Object_boss_st2_n1_shot_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateSweep(s, kSweepA);
}
void tsl_Object_boss_st2_n1_shot_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateSweep(s, kSweepB);
}
void tsl_Object_boss_st2_n1_shot_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s, kSweepA);
}
void tsl_Object_boss_st2_n1_shot_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s, kSweepB);
}

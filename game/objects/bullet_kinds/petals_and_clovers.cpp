// The stage-5 bullets: grey and yellow petals that give way after 100 steps
// to a plain petal starting from rest with a speed-up and a curve drawn at
// random; grey fire that brakes to a halt, turns to the player and speeds
// up again; green clovers that loop their way in from a side edge, the
// mint ones swinging up and down as well; and green clovers that brake and
// set off once straight at the player.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr double kPace = 0.25;
constexpr int kAlongMotion = 1, kUpright = 0;
constexpr int kGrey = 6, kYellow = 4, kGreen = 2, kMint = 9;

bool Flying(const Script& s) { return Val(s.my(var::mf_mode)) == Val(0); }

void Looks(Script& s, int colour, int draw_type)
{
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = draw_type;
    s.my(var::no_delete_flag) = 0;
}

// ---- changing petals ----

constexpr int kChangeAfter = 100;
constexpr double kCurveMost = 0.6, kCurveStepsMost = 30, kCurveEase = 30;

// What a petal gives way to and how fast that one gets: a speed drawn up
// to spread + rank / over, plus base, gained over `steps`.
struct Change {
    int colour;
    int32_t successor;
    double spread, rank_over, base, steps;
};
constexpr Change kChange = {kGrey, obj::tama_petal_red, 1.6, 14, 1.2, 90};
constexpr Change kChange2 = {kYellow, obj::tama_petal_dai, 0.8, 44, 0.9, 120};
constexpr Change kChange3 = {kGrey, obj::tama_petal_ki, 1, 40, 1.2, 120};

void CreatePetal(Script& s, const Change& c)
{
    s.event_inherited();
    Looks(s, c.colour, kAlongMotion);
    s.set_alarm(0, kChangeAfter);
}

// The curve's length is drawn before its rate, the speed-up last.
void ChangePetal(Script& s, const Change& c)
{
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    const Val curve_steps = s.call(fn_random, kCurveStepsMost);
    const Val curve = s.script(tsl_Script_rand_pm, kCurveMost);
    s.script(tsl_Script_bullet_set_add_dir, curve, curve_steps, kCurveEase);
    const Val gain = s.call(fn_random, Val(c.spread) + Val(s.global(gvar::rank)) / Val(c.rank_over)) + Val(c.base);
    s.script(tsl_Script_bullet_set_add_speed, gain, c.steps);
    const Val successor = s.call(fn_instance_create, s.x(), s.y(), c.successor);
    const double heading = s.direction();
    for ([[maybe_unused]] CInstance* it : s.with(successor.i32())) {
        s.set_direction(heading);
        s.set_speed(0);
    }
    s.script(tsl_Script_bullet_reset);
    s.event_user(11);
}

// ---- homing fire ----

constexpr int kBrakeSteps = 100;
constexpr double kBrakePerStepLeft = 0.03, kSpeedUp = 0.03, kTopSpeed = 1.8, kAimErrorBase = 4;

// ---- looping clovers ----

constexpr double kLoopTurn = 4, kWidenAt = 45, kLoopSpeed = 0.453777777777778;
constexpr double kSwing = 40, kSwingPerStep = 0.75;

void CreateClover(Script& s, int colour)
{
    s.event_inherited();
    s.my(var::dir_add) = kLoopTurn;
    s.my(var::count) = 0;
    Looks(s, colour, kUpright);
    s.my(var::flag) = s.global(gvar::flag);
}

// A drift of one pixel a step along its sign on top of a loop turning
// against it; the wave moves by the step of a slow swing, taken in single
// precision as its two heights are.
void StepClover(Script& s, bool swings)
{
    s.event_inherited();
    if (!Flying(s)) return;
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) == Val(kWidenAt)) s.my(var::dir_add) = Val(s.my(var::dir_add)) / Val(2);
    s.set_speed(kLoopSpeed);
    const Val flag = s.my(var::flag);
    s.set_x(Val(s.x()) + Val(1) * flag);
    if (swings) {
        const Val count = s.my(var::count);
        const Val phase = Val(90) + Val(90) * flag;
        const Val now = s.call(fn_lengthdir_y, kSwing, count * Val(kSwingPerStep) + phase);
        const Val before = s.call(fn_lengthdir_y, kSwing, (count - Val(1)) * Val(kSwingPerStep) + phase);
        s.set_y(Val(s.y()) + Val(double(float(now.real() - before.real()))));
    }
    s.set_direction(Val(s.direction()) + -Val(s.my(var::dir_add)) * flag);
}

// ---- braking fire ----

constexpr double kBraking = 0.05, kRelaunchBase = 2, kRelaunchRankOver = 32;

}  // namespace

void tsl_Object_tama_petal_st5_change_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreatePetal(s, kChange);
}

void tsl_Object_tama_petal_st5_change2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreatePetal(s, kChange2);
}

void tsl_Object_tama_petal_st5_change3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreatePetal(s, kChange3);
}

void tsl_Object_tama_petal_st5_change_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ChangePetal(s, kChange);
}

void tsl_Object_tama_petal_st5_change2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ChangePetal(s, kChange2);
}

void tsl_Object_tama_petal_st5_change3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ChangePetal(s, kChange3);
}

void tsl_Object_tama_horm_st5_clover_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Looks(s, kGrey, kAlongMotion);
    s.my(var::horm_flag) = 1;
    s.set_alarm(0, kBrakeSteps);
}

// While braking its speed is what is left of the alarm; turned, it speeds
// up while below its top speed.
void tsl_Object_tama_horm_st5_clover_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (!Flying(s)) return;
    if (Val(s.my(var::horm_flag)) == Val(1)) s.set_speed(Val(s.alarm(0)) * Val(kBrakePerStepLeft));
    else if (Val(s.speed()) < Val(kTopSpeed)) s.set_speed(Val(s.speed()) + Val(kSpeedUp));
}

// The error, wider at a higher rank, is drawn before the aim is taken.
void tsl_Object_tama_horm_st5_clover_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::horm_flag) = 0;
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    const Val error = s.script(tsl_Script_rand_pm, Val(kAimErrorBase) + Val(s.global(gvar::rank)));
    s.set_direction(s.script(tsl_Script_target_player, s.x(), s.y()) + error);
    s.my(var::shine_flag) = 0;
}

void tsl_Object_tama_clover_st5_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateClover(s, kGreen);
}

void tsl_Object_tama_clover_st5_wave_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateClover(s, kMint);
}

void tsl_Object_tama_clover_st5_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepClover(s, false);
}

void tsl_Object_tama_clover_st5_wave_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepClover(s, true);
}

void tsl_Object_tama_horm_fri_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Looks(s, kGreen, kUpright);
    s.my(var::flag) = 0;
}

// It brakes every step, its flash too, and in the step it stops sets off
// once, straight at the player.
void tsl_Object_tama_horm_fri_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (!(Val(s.my(var::flag)) == Val(0))) return;
    s.set_speed(Val(s.speed()) - Val(kBraking));
    if (!(Val(s.speed()) <= Val(0))) return;
    s.my(var::flag) = 1;
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    s.set_direction(s.script(tsl_Script_target_player, s.x(), s.y()));
    s.set_speed(Val(kRelaunchBase) + Val(s.global(gvar::rank)) / Val(kRelaunchRankOver));
}

// The stage-5 boss's first attack: every 299 steps it charges, lets go of an
// unseen emitter that rides with it and throws two rings of grey petals a
// volley, turning apart in opposite senses about straight down; each volley
// is slower than the last, so the petals come to rest in two mirrored
// spirals before they change; then the boss moves near the top.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {
constexpr int kFirstCharge = 1, kMoveAfterRelease = 150, kChargeAfterMove = 90;
}  // namespace

void tsl_Object_boss_st5_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_OpenAttack(s, 920, obj::boss_st5_sp1a, obj::boss_st5_sp1b);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st5_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_ChargeToAttack(s);
}

void tsl_Object_boss_st5_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), obj::boss_st5_n1_shot);
    s.set_alarm(0, kMoveAfterRelease);
}

// Some 40 to 80 pixels across and 16 to 48 up or down, toward the player,
// within the band about (240, 120).
void tsl_Object_boss_st5_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 80, 48, 40, 16, 1, 90);
    s.set_alarm(2, kChargeAfterMove);
}

// ---- the emitter ----

namespace {
constexpr double kFallPerStep = 1.66666666666667;
constexpr double kRadius = 20, kDown = 270, kTurnPerVolley = 5;
constexpr double kBrakeSteps = 60;
constexpr double kChangeSteps = 8, kChangeRate = 0.5;
}  // namespace

// Its `sp` is both the speed of the next volley, in thirtieths, and what is
// left of its life.
void tsl_Object_boss_st5_n1_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::dir) = 0;
    s.my(var::sp) = s.script(tsl_Script_get_d_rank, 185, 200, 200, 215);
    s.set_alarm(0, 1);
}

// Two rings that brake to a halt in 60 steps, one bullet of each along
// straight down turned by `dir` one way and the other.
void tsl_Object_boss_st5_n1_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val sp = s.my(var::sp);
    s.script(tsl_Script_bullet_set_add_speed, sp / Val(-kBrakeSteps) * Val(2), kBrakeSteps);
    for (const Val& sense : {Val(1), Val(-1)})
        s.script(tsl_Script_shot_zen, obj::tama_petal_st5_change, s.x(), s.y(),
                 s.script(tsl_Script_get_d_rank, 5, 5, 6, 6), kRadius, Val(kDown) + sense * s.my(var::dir),
                 sp / Val(kBrakeSteps) * Val(2), 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += kTurnPerVolley;
    s.set_alarm(0, s.script(tsl_Script_get_g_rank, 4, 3, 3, 2));
}

void tsl_Object_boss_st5_n1_shot_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::sp) -= kFallPerStep;
    if (Val(s.my(var::sp)) <= Val(0)) s.call(fn_instance_destroy);
}

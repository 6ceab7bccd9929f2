// The stage-4 boss's first attack: it wanders about the top centre; every
// 559 steps it charges and plants a spinning emitter that sprays two
// mirrored streams of fire bullets, and between plantings it fires aimed
// layered fans from points 64 pixels to either side of itself.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

constexpr int kFirstWander = 60, kWanderEvery = 240, kFirstCharge = 1;
constexpr int kPlantAfterCharge = 60, kFansAfterCharge = 90, kChargeAfterPlant = 500;
constexpr int kRightFanAfterLeft = 22, kLeftFanAfterRight = 113;
constexpr double kFanOut = 64, kFanSpread = 60;
constexpr double kFanSlowest = 1.5, kFanFastest = 3;
constexpr double kChangeSteps = 16, kChangeRate = 0.5;

// A fan from the point a quarter turn from the player's direction, aimed
// at the player from there; only while a plant is still to come.
void Fan(Script& s, double side)
{
    if (!(Val(s.alarm(2)) > Val(0))) return;
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val a = s.script(tsl_Script_target_player, s.x(), s.y()) + Val(side);
    const Val px = Val(s.x()) + s.call(fn_lengthdir_x, kFanOut, a);
    const Val py = Val(s.y()) + s.call(fn_lengthdir_y, kFanOut, a);
    const Val r = s.script(tsl_Script_get_d_rank, 1, 1.1, 1.2, 1.4);
    s.script(tsl_Script_shot_n_way_multi, obj::tama_nkq_mura, px, py, s.script(tsl_Script_get_d_rank, 1, 3, 3, 5),
             s.script(tsl_Script_get_g_rank, 5, 6, 7, 7), kFanSpread, 0, s.script(tsl_Script_target_player, px, py),
             Val(kFanSlowest) * r, Val(kFanFastest) * r, kChangeSteps, kChangeRate);
}

}  // namespace

void tsl_Object_boss_st4_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    const int32_t next = s.script(tsl_Script_choice_def, obj::boss_st4_sp1a, obj::boss_st4_sp1a, obj::boss_st4_sp1b,
                                  obj::boss_st4_sp1b).i32();
    BossPhase_Start(s, BossSt4_Row(-1, 800, 33, obj::boss_st4_wait_s, next, 24, 1, 0));
    s.set_alarm(0, kFirstWander);
    s.set_alarm(2, kFirstCharge);
}

// 40 to 80 pixels across and 16 to 48 up or down, toward the player,
// within the band about (240, 120).
void tsl_Object_boss_st4_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 80, 48, 40, 16, 1, 120);
    s.set_alarm(0, kWanderEvery);
}

void tsl_Object_boss_st4_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_Charge(s);
    s.set_alarm(1, kPlantAfterCharge);
    s.set_alarm(3, kFansAfterCharge);
}

void tsl_Object_boss_st4_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), obj::boss_st4_n1_shot);
    s.set_alarm(2, kChargeAfterPlant);
}

void tsl_Object_boss_st4_n1_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fan(s, -90);
    s.set_alarm(4, kRightFanAfterLeft);
}

void tsl_Object_boss_st4_n1_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fan(s, 90);
    s.set_alarm(3, kLeftFanAfterRight);
}

// ---- the emitter ----

namespace {
constexpr double kTurn = 3, kOut = 32, kStreamSpread = 180;
constexpr double kShotChangeSteps = 12, kShotChangeRate = 0.5;

// One fire bullet 32 pixels out along `heading` turned by up to a degree,
// braking by 4 over `brake` steps.
void Stream(Script& s, const Val& heading, double brake, const Val& speed_base, double speed_jitter)
{
    s.script(tsl_Script_play_se, snd::se_shot_fire);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, -4, brake);
    const Val direction = heading + s.script(tsl_Script_rand_pm, 1);
    const Val speed = speed_base + s.script(tsl_Script_rand_pm, speed_jitter);
    s.script(tsl_Script_shot_n_way, obj::tama_fire_dai, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 1, 1),
             kStreamSpread, kOut, direction, speed, kShotChangeSteps, kShotChangeRate);
    s.script(tsl_Script_bullet_reset);
}
}  // namespace

// It lives longer at a higher rank.
void tsl_Object_boss_st4_n1_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::dir) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(2, s.script(tsl_Script_get_d_rank, 120, 240, 360, 480));
}

void tsl_Object_boss_st4_n1_shot_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dir) += kTurn;
}

// The stream turning one way from straight up.
void tsl_Object_boss_st4_n1_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stream(s, Val(90) + s.my(var::dir), 25, Val(5.8) + Val(s.global(gvar::rank)) / Val(40), 0.5);
    s.set_alarm(1, s.script(tsl_Script_get_g_rank, 2, 1, 1, 1));
}

// Its mirror, a little slower.
void tsl_Object_boss_st4_n1_shot_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stream(s, Val(90) - s.my(var::dir), 20, Val(5) + Val(s.global(gvar::rank)) / Val(48), 0.8);
    s.set_alarm(0, s.script(tsl_Script_get_g_rank, 1, 1, 1, 1));
}

void tsl_Object_boss_st4_n1_shot_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

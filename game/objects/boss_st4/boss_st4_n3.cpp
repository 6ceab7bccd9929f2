// The stage-4 boss's third attack: it wanders near the top toward the
// player's side and runs two volleys apart: a steady spray of orange fans
// aimed at the player from points scattered about it, and a ring of blue
// bullets, one of them at the player, that start fast and slow down; the
// pause between rings shortens by 2 steps a ring, by 30 at most.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

constexpr int kFirstWander = 90, kWanderEvery = 180, kStart = 60, kFirstFan = 60, kFirstRing = 300;
constexpr double kScatterX = 40, kScatterY = 8, kFanSpeed = 2.8, kFanJitter = 0.3, kRankOver = 16;
constexpr double kFanChangeSteps = 8, kFanChangeRate = 0.5;
constexpr double kRingOut = 16, kRingSpeed = 3, kRingBrake = -2, kRingBrakeSteps = 30;
constexpr double kRingChangeSteps = 10, kRingChangeRate = 0.5;
constexpr double kShortening = 2, kMostShortening = 30;

}  // namespace

void tsl_Object_boss_st4_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, BossSt4_Row(-1, 730, 40, obj::boss_st4_wait_s, obj::boss_st4_sp3a, 24, 1, 0));
    s.script(tsl_Script_move_set_pos_frame, kSt4High.x, kSt4High.y, kSt4High.frames);
    s.my(var::min_frame) = 0;
    s.set_alarm(0, kFirstWander);
    s.set_alarm(2, kStart);
}

// 30 to 60 pixels across and 20 to 48 up or down, toward the player,
// within the band about (240, 170).
void tsl_Object_boss_st4_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 170, 100, 48, 60, 48, 30, 20, 1, 120);
    s.set_alarm(0, kWanderEvery);
}

void tsl_Object_boss_st4_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_Charge(s);
    s.set_alarm(1, kFirstFan);
    s.set_alarm(3, kFirstRing);
}

// Aimed from the boss, fired from up to 40 pixels beside it; under the
// default bullet set, straight on at one speed.
void tsl_Object_boss_st4_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val n = s.script(tsl_Script_get_g_rank, 3, 3, 3, 3, 5, 5, 5, 5);
    const Val w = s.script(tsl_Script_get_g_rank, 150, 150, 150, 150, 240, 240, 240, 240);
    const Val px = Val(s.x()) + s.script(tsl_Script_rand_pm, kScatterX);
    const Val py = Val(s.y()) + s.script(tsl_Script_rand_pm, kScatterY);
    const Val speed =
        Val(kFanSpeed) + s.call(fn_random, Val(kFanJitter) + Val(s.global(gvar::rank)) / Val(kRankOver));
    s.script(tsl_Script_shot_n_way, obj::tama_nkq_dai, px, py, n, w, 0, s.script(tsl_Script_target_player, s.x(), s.y()),
             speed, kFanChangeSteps, kFanChangeRate);
    s.set_alarm(1, s.call(fn_floor, s.script(tsl_Script_get_g_rank, 12, 9, 7, 6, 6, 5, 5, 4)));
}

void tsl_Object_boss_st4_n3_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kRingBrake, kRingBrakeSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val m = s.script(tsl_Script_get_g_rank, 20, 22, 28, 32, 36, 38, 40, 42);
    s.script(tsl_Script_shot_zen, obj::tama_three_ao, s.x(), s.y(), m, kRingOut,
             s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(kRingSpeed) + Val(s.global(gvar::rank)) / Val(kRankOver), 1, kRingChangeSteps, kRingChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::min_frame) += kShortening;
    if (Val(s.my(var::min_frame)) > Val(kMostShortening)) s.my(var::min_frame) = kMostShortening;
    const Val pause = s.script(tsl_Script_get_d_rank, 140, 120, 100, 80) - s.call(fn_floor, s.my(var::min_frame));
    s.set_alarm(3, s.call(fn_floor, pause));
}

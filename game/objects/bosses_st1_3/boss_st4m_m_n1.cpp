// The midboss's attack in stage 4: every 231 steps it wanders off and leaves
// an emitter riding along with it, which fires a two-armed spiral of drops
// from two points that circle it on a shrinking radius and then one or more
// rings of yellow bullets hanging around it with one aimed at the player;
// a charge comes before each wander. The first emitter's spiral starts on
// the right, every later one on the left.
#include "game/objects/bosses_st1_3/boss_st4m.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 666, .time = 28,
    .next_instance = obj::boss_st4m_wait_s, .next_boss = obj::boss_st4m_escape,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kFirstWander = 1, kReleaseAfterWander = 1, kChargeAfterRelease = 172;
constexpr double kChargeSteps = 60;
constexpr double kLaterEmitters = -1;

}  // namespace

// No start move: it attacks from where the entrance left it.
void tsl_Object_boss_st4m_m_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, kPhase);
    s.my(var::flag) = 1;
    s.set_alarm(0, kFirstWander);
}

void tsl_Object_boss_st4m_m_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Wander(s);
    s.set_alarm(1, kReleaseAfterWander);
}

void tsl_Object_boss_st4m_m_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Release(s, obj::boss_st4m_m_n1_shot);
    s.my(var::flag) = kLaterEmitters;
    s.set_alarm(2, kChargeAfterRelease);
}

void tsl_Object_boss_st4m_m_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Midboss_Charge(s, kChargeSteps, 0);
}

// ---- the emitter ----

namespace {
constexpr double kReach = 96, kShrink = 0.8, kSpin = 4;
constexpr int kFirstArm = 1, kFirstRing = 120, kSpiralEnds = 135;
constexpr double kArmFlash = 20, kArmFlashRate = 0.5, kArmSlowest = 1;
constexpr double kRingOut = 12, kRingAim = 1, kRingFlash = 14, kRingFlashRate = 0.5, kRingSpeedUpSteps = 60;
constexpr double kRingGap = 18;

// One arm: K drops at a point, turning from dir - S to dir and speeding up
// from 1 to V.
void Arm(Script& s, int32_t drop, const Val& dir, const Val& shift)
{
    const Val px = Val(s.x()) + s.call(fn_lengthdir_x, s.my(var::len), dir);
    const Val py = Val(s.y()) + s.call(fn_lengthdir_y, s.my(var::len), dir);
    s.script(tsl_Script_shot_n_way_shift, drop, px, py, 1, s.script(tsl_Script_get_d_rank, 2, 3, 4, 5),
             s.script(tsl_Script_get_d_rank, 5, 10, 12, 16), shift, 0, dir, kArmSlowest,
             s.script(tsl_Script_get_d_rank, 2.0, 2.1, 2.2, 2.4), kArmFlash, kArmFlashRate);
}
}  // namespace

// The first emitter of the phase starts its spiral at 0 degrees, later ones
// at 180.
void tsl_Object_boss_st4m_m_n1_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::dir) = 0;
    s.my(var::count) = s.script(tsl_Script_get_g_rank, 1, 3, 4, 6);
    s.my(var::len) = kReach;
    s.my(var::active) = 1;
    if (s.call(fn_action_if_variable, s.global(gvar::flag), 0, 1)) s.my(var::dir) = 180;
    s.set_alarm(0, kFirstArm);
    s.set_alarm(1, kFirstRing);
    s.set_alarm(2, kSpiralEnds);
}

// The firing points circle and close in, pass through it and come out on
// the other side.
void tsl_Object_boss_st4m_m_n1_shot_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dir) += kSpin;
    s.my(var::len) -= kShrink;
}

// The two arms mirror each other about the line through the emitter.
void tsl_Object_boss_st4m_m_n1_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val dir = s.my(var::dir);
    const Val shift = s.script(tsl_Script_get_d_rank, 5, 7, 8, 12);
    Arm(s, obj::tama_drop_bp, dir, shift);
    Arm(s, obj::tama_drop_dai, -dir, -shift);
    if (Val(s.my(var::active)) > Val(0)) s.set_alarm(0, s.script(tsl_Script_get_g_rank, 4, 3, 3, 2));
}

// A ring at rest around it, one bullet on the player, speeding up over 60
// steps; gone with its last.
void tsl_Object_boss_st4m_m_n1_shot_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) -= 1;
    s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_d_rank, 2.5, 2.8, 3.1, 3.4), kRingSpeedUpSteps);
    s.script(tsl_Script_shot_zen, obj::tama_dd_ki, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 12, 20, 24, 32),
             kRingOut, s.script(tsl_Script_target_player, s.x(), s.y()), 0, kRingAim, kRingFlash, kRingFlashRate);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::count)) > Val(0))
        s.set_alarm(1, Val(kRingGap) - s.call(fn_floor, Val(s.global(gvar::rank)) / Val(2)));
    else
        s.call(fn_instance_destroy);
}

void tsl_Object_boss_st4m_m_n1_shot_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::active) = 0;
}

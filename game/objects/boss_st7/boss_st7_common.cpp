// The frame of the extra stage's boss's normal attacks: 1009 points of life
// and 40 seconds, full damage from the first step; a charge before the first
// volley; a hop about the upper middle; and a star ring aimed at the player.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {

// Create fills in the phase values and arms alarm 2, whose Charge then takes the attack pose and
// arms the first volley on alarm 1. From there each phase's own alarm handlers keep its cycle
// going by arming themselves or one another again. What differs between phases arrives in their
// St7Normal; the turning angle and the sweep sense live on the instance, in dir and flag.
constexpr PhaseValues kNormal = {
    .special_id = -1, .timer_flag = 0, .hp = 1009, .time = 40,
    .next_instance = obj::boss_st7_wait_s, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr double kChargeSteps = 60, kChargeScale = 1;
constexpr int kFirstVolley = 60, kFirstRing = 176;

constexpr double kRingSlowing = -2, kRingSlowingSteps = 30, kRingPerRank = 3, kRingLead = 2;
constexpr double kRingChangeSteps = 8, kChangeRate = 0.5;

}  // namespace

void BossSt7Normal_Create(Script& s, const St7Normal& phase)
{
    PhaseValues values = kNormal;
    values.next_boss = phase.next_boss;
    BossPhase_Start(s, values);
    // The later alarms count from the charge, not from Create: with charge_at 1 the first volley
    // comes at about step 61 and the first ring at 177.
    s.set_alarm(2, phase.charge_at);
    if (phase.first_hop > 0) s.set_alarm(0, phase.first_hop);
    s.my(var::dir) = 0;
    // A sign, 1 or -1, that sweeps multiply by and negate after use, so it must not start at zero.
    if (phase.sets_sense) s.my(var::flag) = 1;
}

void BossSt7Normal_Charge(Script& s, const St7Normal& phase)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.script(tsl_Script_attack_set);
    s.set_alarm(1, kFirstVolley);
    // Phases without this alarm fire the ring from their alarm 0, together with the hop.
    if (phase.ring_own_alarm) s.set_alarm(3, kFirstRing);
}

void BossSt7Normal_Hop(Script& s, const St7Normal& phase)
{
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 50, 24, 30, 12, 1, phase.hop_steps);
}

void BossSt7Normal_AimedRing(Script& s, const St7Normal& phase)
{
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    s.script(tsl_Script_bullet_set_add_speed, kRingSlowing, kRingSlowingSteps);
    // The speed left after slowing: 1.0 leaves the boss at 3.0 and loses 2 over 30 steps.
    const Val end_speed = s.script(tsl_Script_get_d_rank, 1.0, 1.1, 1.2, 2.0);
    const Val count = Val(phase.ring_base) + Val(kRingPerRank) * s.global(gvar::rank);
    s.script(tsl_Script_shot_zen, phase.ring_kind, s.x(), s.y(), count, 0, s.script(tsl_Script_target_player),
             end_speed + Val(kRingLead), 1, kRingChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
}

void BossSt7Normal_HopAndRing(Script& s, const St7Normal& phase)
{
    BossSt7Normal_Hop(s, phase);
    BossSt7Normal_AimedRing(s, phase);
}

void BossSt7Normal_HopAgain(Script& s, const St7Normal& phase)
{
    BossSt7Normal_Hop(s, phase);
    s.set_alarm(0, kSt7HopEvery);
}

void BossSt7Normal_RingAgain(Script& s, const St7Normal& phase)
{
    BossSt7Normal_AimedRing(s, phase);
    s.set_alarm(3, kSt7RingEvery);
}

// The extra stage's boss's fifth attack: bursts of orange tusk rings shown
// one after another, each turned 2 degrees on, the turn changing sense from
// burst to burst; between two bursts the boss hops and fires aimed orange
// stars.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {
constexpr St7Normal kPhase = {.next_boss = obj::boss_st7_sp7a, .ring_kind = obj::tama_star_s_dai, .ring_base = 16,
                              .charge_at = 1, .first_hop = 0, .ring_own_alarm = false, .sets_sense = true,
                              .hop_steps = 88};

constexpr double kTwist = 2, kFullTurn = 360;
constexpr double kSlowing = -4, kSlowingSteps = 44, kShowEach = 6, kOut = 32, kBaseSpeed = 4;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
constexpr int kHopAfterBurst = 44;
}  // namespace

void tsl_Object_boss_st7_n5_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt7Normal_Create(s, kPhase);
}

// The hop and the aimed ring, then the next burst.
void tsl_Object_boss_st7_n5_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_HopAndRing(s, kPhase);
    s.set_alarm(1, kSt7RingEvery);
}

// The rings of a burst are made together from a direction drawn anew; each
// waits beside the boss, riding with it, 6 steps longer than the one before.
void tsl_Object_boss_st7_n5_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val n = s.script(tsl_Script_get_d_rank, 16, 24, 30, 36);
    const Val twist = s.my(var::flag) * Val(kTwist);
    const Val d = s.call(fn_random, kFullTurn);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    for (int k = 0; Val(k) < s.script(tsl_Script_get_d_rank, 4, 5, 6, 8); ++k) {
        const Val i = k;
        s.script(tsl_Script_bullet_set_hiding, Val(kShowEach) * i, snd::se_shot_m, 1);
        s.script(tsl_Script_shot_zen, obj::tama_tusk_dai, s.x(), s.y(), n, kOut, d + twist * i,
                 Val(kBaseSpeed) + s.script(tsl_Script_get_d_rank, 1.8, 1.8, 2.0, 2.4), 1, kChangeSteps,
                 kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(0, kHopAfterBurst);
}

void tsl_Object_boss_st7_n5_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_Charge(s, kPhase);
}

void tsl_Object_boss_st7_n5_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

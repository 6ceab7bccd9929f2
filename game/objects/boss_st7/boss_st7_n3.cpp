// The extra stage's boss's third attack: sweeps of green tusks over 200
// degrees below it, every 22 steps, from the left and then from the right,
// with aimed green stars.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {
constexpr St7Normal kPhase = {.next_boss = obj::boss_st7_sp4a, .ring_kind = obj::tama_star_s_mid, .ring_base = 8,
                              .charge_at = 1, .first_hop = 150, .ring_own_alarm = true, .sets_sense = true,
                              .hop_steps = 90};
constexpr St7Sweep kSweep = {obj::tama_tusk_mid, 3.2, 0.2};

constexpr double kArc = 200, kDown = 270, kSide = 90;
constexpr double kSlowing = -2, kSlowingSteps = 40, kShowEach = 2, kOut = 32;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

// All of a sweep is made at once; each bullet waits beside the boss, riding
// with it, a little longer than the one before.
void BossSt7_Sweep(Script& s, const St7Sweep& sweep)
{
    const Val n = s.script(tsl_Script_get_d_rank, 16, 16, 20, 24);
    const Val gap = Val(kArc) / (n - Val(1));
    const Val sense = s.my(var::flag);
    const Val base = Val(kDown) - Val(kSide) * sense + s.script(tsl_Script_rand_pm, gap);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    for (int k = 0; Val(k) < n; ++k) {
        const Val i = k;
        s.script(tsl_Script_bullet_set_hiding, Val(kShowEach) * i, snd::se_shot_m, 1);
        s.script(tsl_Script_shot_n_way, sweep.kind, s.x(), s.y(), 1, 90, kOut, base + sense * gap * i,
                 Val(sweep.first_speed) + Val(sweep.speed_step) * i, kChangeSteps, kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::flag) = -sense;
    s.set_alarm(1, s.script(tsl_Script_get_g_rank, 22, 22, 22, 22));
}

void tsl_Object_boss_st7_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt7Normal_Create(s, kPhase);
}

void tsl_Object_boss_st7_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_HopAgain(s, kPhase);
}

void tsl_Object_boss_st7_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7_Sweep(s, kSweep);
}

void tsl_Object_boss_st7_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_Charge(s, kPhase);
}

void tsl_Object_boss_st7_n3_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_RingAgain(s, kPhase);
}

void tsl_Object_boss_st7_n3_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

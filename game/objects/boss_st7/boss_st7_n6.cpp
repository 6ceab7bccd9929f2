// The extra stage's boss's sixth attack: dense rings of red tusks every 8
// to 11 steps, each from a point scattered about the boss and aimed from
// there at the player; on a cycle of its own, every 88 steps, the boss hops
// and fires aimed red stars.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {
constexpr St7Normal kPhase = {.next_boss = obj::boss_st7_sp8a, .ring_kind = obj::tama_star_s_aka, .ring_base = 16,
                              .charge_at = 60, .first_hop = 240, .ring_own_alarm = false, .sets_sense = true,
                              .hop_steps = 88};

constexpr double kScatterX = 64, kScatterY = 32, kOut = 48;
constexpr double kSlowing = -2, kSlowingSteps = 60, kLead = 2;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st7_n6_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt7Normal_Create(s, kPhase);
}

void tsl_Object_boss_st7_n6_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_HopAndRing(s, kPhase);
    s.set_alarm(0, kSt7RingEvery);
}

void tsl_Object_boss_st7_n6_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val n = s.script(tsl_Script_get_d_rank, 32, 32, 38, 42);
    const Val speed = s.script(tsl_Script_get_d_rank, 4, 4, 5, 6);
    const Val px = Val(s.x()) + s.script(tsl_Script_rand_pm, kScatterX);
    const Val py = Val(s.y()) + s.script(tsl_Script_rand_pm, kScatterY);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    s.script(tsl_Script_shot_zen, obj::tama_tusk_aka, px, py, n, kOut, s.script(tsl_Script_target_player, px, py),
             Val(kLead) + speed, 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 11, 11, 9, 8));
}

void tsl_Object_boss_st7_n6_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_Charge(s, kPhase);
}

void tsl_Object_boss_st7_n6_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

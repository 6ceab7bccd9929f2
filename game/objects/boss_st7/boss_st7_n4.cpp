// The extra stage's boss's fourth attack: the third's alternating sweeps in
// yellow, each bullet faster than the last by twice as much, with rings of
// aimed yellow stars eight bullets fuller.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {
constexpr St7Normal kPhase = {.next_boss = obj::boss_st7_sp5a, .ring_kind = obj::tama_star_s_ki, .ring_base = 16,
                              .charge_at = 1, .first_hop = 150, .ring_own_alarm = true, .sets_sense = true,
                              .hop_steps = 90};
constexpr St7Sweep kSweep = {obj::tama_tusk_ki, 2.7, 0.4};
}  // namespace

void tsl_Object_boss_st7_n4_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt7Normal_Create(s, kPhase);
}

void tsl_Object_boss_st7_n4_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_HopAgain(s, kPhase);
}

void tsl_Object_boss_st7_n4_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7_Sweep(s, kSweep);
}

void tsl_Object_boss_st7_n4_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_Charge(s, kPhase);
}

void tsl_Object_boss_st7_n4_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_RingAgain(s, kPhase);
}

void tsl_Object_boss_st7_n4_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

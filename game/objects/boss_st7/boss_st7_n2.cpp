// The extra stage's boss's second attack: the first's twin rings, each in a
// slow and a fast layer of blue tusks, with aimed blue stars.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {
// The phase differs from the first attack only in its successor and the colour of its stars;
// timing and hops are the same. Charge starts the volley and ring alarms, Create the hop alarm,
// and each handler then arms itself again.
constexpr St7Normal kPhase = {.next_boss = obj::boss_st7_sp2a, .ring_kind = obj::tama_star_s_ao, .ring_base = 8,
                              .charge_at = 1, .first_hop = 150, .ring_own_alarm = true, .sets_sense = false,
                              .hop_steps = 90};
// With layering on, a speed of 2.0 gives layers that leave at 3.0 and 4.0 and settle at 1.0 and
// 2.0.
constexpr St7TwinRings kRings = {obj::tama_tusk_ao, {2.0, 2.1, 2.2, 2.3}, true};
}  // namespace

void tsl_Object_boss_st7_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The inherited Create comes first, so the phase values are laid over a boss whose look is
    // already set.
    s.event_inherited();
    BossSt7Normal_Create(s, kPhase);
}

void tsl_Object_boss_st7_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_HopAgain(s, kPhase);
}

void tsl_Object_boss_st7_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7_TwinRings(s, kRings);
}

void tsl_Object_boss_st7_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_Charge(s, kPhase);
}

void tsl_Object_boss_st7_n2_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_RingAgain(s, kPhase);
}

void tsl_Object_boss_st7_n2_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

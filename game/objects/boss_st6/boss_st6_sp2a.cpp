// The stage-6 boss's second spell card on Easy and Normal: the boss
// itself fires the aimed fans, narrow ones of blue missiles.
#include "game/objects/boss_st6/boss_st6_sp2.h"

using namespace coderefs;

namespace {
// The last four numbers are the fans in a burst by rank band. At 12 steps apart, a burst of 5
// spans 48 steps and one of 10 spans 108.
constexpr St6Sp2 kCard = {30, obj::tama_msll_st6_break, 5, 7, 8, 10};
constexpr AimedFan kFan = {obj::tama_msls_aq, 7, 9, 11, 13, 60, 70, 80, 80, 1.3, 18};

// Binds `kFan` so that the function fits the plain pointer `BossSt6Sp2_Burst` takes. Here `s` is
// still the boss, so the fans leave from it.
void Fan(Script& s) { BossSt6Sp2_AimedFan(s, kFan); }
}  // namespace

void tsl_Object_boss_st6_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Create(s, kCard);
}

void tsl_Object_boss_st6_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Hop(s);
}

void tsl_Object_boss_st6_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Charge(s);
}

void tsl_Object_boss_st6_sp2a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Neither this event nor `BossSt6Sp2_Servants` sets alarm 3 again, so a servant that is lost
    // is not replaced by a later run.
    BossSt6Sp2_Servants(s);
}

void tsl_Object_boss_st6_sp2a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Must get the same `kCard` as Create, since the missile kind is read from it on each sweep.
    BossSt6Sp2_Sweep(s, kCard);
}

void tsl_Object_boss_st6_sp2a_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Burst(s, Fan);
}

void tsl_Object_boss_st6_sp2a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Defeat(s);
}

void tsl_Object_boss_st6_sp2a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

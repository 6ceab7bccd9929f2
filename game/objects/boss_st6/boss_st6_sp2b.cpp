// The stage-6 boss's second spell card on Hard and Lunatic: each servant
// fires the aimed fans from where it rides, wider ones of red missiles.
#include "game/objects/boss_st6/boss_st6_sp2.h"

using namespace coderefs;

namespace {
constexpr St6Sp2 kCard = {31, obj::tama_msll_st6_break_b, 3, 3, 4, 5};
constexpr AimedFan kFan = {obj::tama_msls_red, 7, 7, 7, 9, 90, 90, 90, 90, 1.2, 20};

// From every servant still there, each aiming from its own place.
void Fan(Script& s)
{
    for ([[maybe_unused]] CInstance* it : s.with(obj::sv_st6_sp2a)) BossSt6Sp2_AimedFan(s, kFan);
}
}  // namespace

void tsl_Object_boss_st6_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Create(s, kCard);
}

void tsl_Object_boss_st6_sp2b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Hop(s);
}

void tsl_Object_boss_st6_sp2b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Charge(s);
}

void tsl_Object_boss_st6_sp2b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Servants(s);
}

void tsl_Object_boss_st6_sp2b_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Sweep(s, kCard);
}

void tsl_Object_boss_st6_sp2b_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Burst(s, Fan);
}

void tsl_Object_boss_st6_sp2b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp2_Defeat(s);
}

void tsl_Object_boss_st6_sp2b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

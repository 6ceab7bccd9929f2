// The immune bodies of the stage-2 boss: the entrance, the long and the short
// interlude.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

// Leaves all the work to shared boss routines. Each Create event runs the inherited one first,
// then starts the entrance or an interlude, and alarm 0 ends whichever it was. These handlers do
// not set that alarm themselves.
void tsl_Object_boss_st2_appear_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossEntrance_Create(s);
}

void tsl_Object_boss_st2_appear_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st2_wait_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kLongInterlude);
}

void tsl_Object_boss_st2_wait_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st2_wait_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // Differs from the long interlude only in this constant, so a change to the shared routine
    // reaches both.
    Boss_InterludeCreate(s, kShortInterlude);
}

void tsl_Object_boss_st2_wait_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

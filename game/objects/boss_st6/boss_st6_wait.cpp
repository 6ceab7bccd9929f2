// The stage-6 boss's pause of 120 steps after a spell card: it cannot be
// hurt, clears the spell name, then becomes the next phase where it stands.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

void tsl_Object_boss_st6_wait_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kLongInterlude);
}

void tsl_Object_boss_st6_wait_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st6_wait_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

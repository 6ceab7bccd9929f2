// The extra stage's boss's pause of 30 steps after a normal attack: it cannot be
// hurt, clears the spell name, then becomes the next phase where it stands.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

void tsl_Object_boss_st7_wait_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kShortInterlude);
}

void tsl_Object_boss_st7_wait_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st7_wait_s_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

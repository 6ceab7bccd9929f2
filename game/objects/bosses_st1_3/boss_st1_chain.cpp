// The immune bodies of the stage-1 boss and its midboss: the entrance, the
// long and the short interlude, and the escape that flies it out.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

void tsl_Object_boss_st1_appear_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossEntrance_Create(s);
}

void tsl_Object_boss_st1_appear_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st1_wait_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kLongInterlude);
}

void tsl_Object_boss_st1_wait_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

// The long interlude's Create, then its shorter pause.
void tsl_Object_boss_st1_wait_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_alarm(0, kShortInterlude);
}

void tsl_Object_boss_st1_escape_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossEscape_Create(s);
}

void tsl_Object_boss_st1_escape_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossEscape_End(s);
}

// The stage-6 boss's look: standing, moving and attacking sprites, dark red
// afterimages. Every object that is this boss on screen derives from it.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

void tsl_Object_boss_st6_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_BodyCreate(s);
}

void tsl_Object_boss_st6_draw_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// The same look with a wing under the body. Nothing is drawn with it: no
// object derives from it and none becomes it.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

void tsl_Object_boss_st6_2_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_BodyCreate(s);
}

// The wing at the instance's own place, without the bob or the shake.
void tsl_Object_boss_st6_2_draw_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_sprite_ext, spr::s_boss6_wing, s.image_index(), s.x(), s.y(), s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.image_blend(), s.image_alpha());
    s.event_inherited();
}

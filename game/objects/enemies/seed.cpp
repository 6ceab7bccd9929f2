// The seed under its spinning whirl: two animated layers that bob a pixel
// and face the way the seed last moved.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DrawPart;

void tsl_Object_guru_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(0);
    s.my(var::anim_count) = 0;
    s.my(var::orig_sprite) = s.sprite_index();
    s.my(var::cap_sprite) = spr::s_guru_l_em;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.set_sprite_index(spr::s_32_dummy);
}

// Only the sign of the scale follows the motion; a seed that stops keeps
// its facing.
void tsl_Object_guru_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    const Val dx = Val(s.x()) - Val(s.xprevious());
    if (dx > Val(0.05)) s.set_image_xscale(-s.call(fn_abs, s.image_xscale()));
    else if (dx < Val(-0.05)) s.set_image_xscale(s.call(fn_abs, s.image_xscale()));
}

void tsl_Object_guru_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val a = s.my(var::anim_count);
    const Val x = s.my(var::draw_x);
    const Val y = s.my(var::draw_y);
    const Val xs = s.image_xscale();
    const Val ys = s.image_yscale();
    const Val angle = s.image_angle();
    DrawPart(s, s.my(var::orig_sprite), a / 8, x, s.call(fn_round, y + s.call(fn_lengthdir_y, 1, a * 4 + 45)), xs, ys,
             angle);
    DrawPart(s, s.my(var::cap_sprite), a / 4, x, s.call(fn_round, y - 22 + s.call(fn_lengthdir_y, 1, a * 4)), xs, ys,
             angle);
}

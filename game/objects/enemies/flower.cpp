// The flower: eight layers of one sprite strip, each drawn plain and
// mirrored about the flower's axis, bobbing along the axis or swinging open
// and shut like petals.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DrawPart;

namespace {

// A layer's motion: an offset along the flower's downward axis (scaled with
// the flower) or a swing of its two halves (an angle, not scaled), as
// lengthdir_y(amount, c * 2 + phase) + lift.
struct Petal {
    bool swings;
    double amount, phase, lift;
};
constexpr Petal kLayers[] = {
    {false, 3, -45, 0}, {false, 2, 180, 6}, {true, 10, 45, 0},  {true, 15, 90, 0},
    {true, 12, 135, 0}, {false, 3, 0, 0},   {false, 1, 0, 0},   {false, 2, 225, 0},
};

}  // namespace

void tsl_Object_flower_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::anim_count) = 0;
    s.my(var::orig_sprite) = s.sprite_index();
    s.set_sprite_index(spr::s_52_dummy);
    s.my(var::break_ef_obj) = obj::enemy_break_midboss;
    s.set_image_xscale(1);
    s.set_image_yscale(1);
}

// A second tick of the clock, on top of the base's.
void tsl_Object_flower_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::anim_count) += 1;
}

void tsl_Object_flower_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val a = s.call(fn_round, Val(s.image_angle()) / 1) * 1;
    const Val scale = (Val(s.image_xscale()) + Val(s.image_yscale())) / 2;
    const Val c = s.my(var::anim_count);
    const Val x = s.my(var::draw_x);
    const Val y = s.my(var::draw_y);
    const Val sprite = s.my(var::orig_sprite);
    if (scale > Val(1)) s.script(tsl_Script_draw_set_binary_alpha);
    int frame = 0;
    for (const Petal& p : kLayers) {
        const Val motion = s.call(fn_lengthdir_y, p.amount, c * 2 + p.phase) + p.lift;
        if (p.swings) {
            DrawPart(s, sprite, frame, x, y, scale, scale, a - motion);
            DrawPart(s, sprite, frame, x, y, -scale, scale, a + motion);
        } else {
            const Val w = motion * scale;
            const Val px = s.call(fn_round, x + s.call(fn_lengthdir_x, w, a - 90));
            const Val py = s.call(fn_round, y + s.call(fn_lengthdir_y, w, a - 90));
            DrawPart(s, sprite, frame, px, py, scale, scale, a);
            DrawPart(s, sprite, frame, px, py, -scale, scale, a);
        }
        ++frame;
    }
    if (scale > Val(1)) s.script(tsl_Script_draw_reset_shader);
}

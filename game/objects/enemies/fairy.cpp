// The fairies and maids: a body of four frame groups chosen by a four-state
// turn that follows the enemy's own motion, and two wings flapping on the
// beat of the invisible collision sprite's cycle.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DrawPart;

namespace {

enum Mode { kFacing = 0, kSideways = 1, kTurning = 2, kTurningBack = 3 };

// A wing of sign w: its flap angle follows the body frame.
void DrawWing(const Script& s, const Val& x, const Val& y, const Val& xscale, const Val& w)
{
    const Val flap = s.call(fn_lengthdir_y, Val(8) * w, s.call(fn_floor, s.image_index()) * 90);
    DrawPart(s, s.my(var::wing_sprite), 0, x, y, xscale, s.image_yscale(), flap);
}

}  // namespace

void tsl_Object_fairy_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(0.133333333333333);
    s.my(var::anim_mode) = kFacing;
    s.my(var::left_flag) = 0;
    s.my(var::orig_sprite) = s.sprite_index();
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_yellow;
    s.set_sprite_index(spr::s_fairy_dummy);
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
}

// Turns to the side when the motion turns sideways and back when it stops
// being sideways; a reversal mid-turn faces the viewer at once.
void tsl_Object_fairy_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::moved_x) = Val(s.x()) - Val(s.xprevious());
    s.my(var::moved_y) = Val(s.y()) - Val(s.yprevious());
    const Val mx = s.my(var::moved_x);
    const Val my = s.my(var::moved_y);
    const Val ax = s.call(fn_abs, mx);
    const Val ay = s.call(fn_abs, my);
    bool turn = false;

    if (Val(s.my(var::anim_mode)) == Val(kFacing)) {
        if (my == Val(0)) turn = ax > Val(0.02);
        else turn = ax / ay > Val(0.2);
    }
    if (Val(s.my(var::anim_mode)) == Val(kSideways)) {
        if (mx == Val(0)) turn = true;
        else turn = ay / ax > Val(5);
    }
    if (Val(s.my(var::anim_mode)) >= Val(kTurning)) {
        const bool left = Val(s.my(var::left_flag)) == Val(1);
        const bool right = Val(s.my(var::left_flag)) == Val(0);
        if ((left && mx > Val(0)) || (right && mx < Val(0))) s.my(var::anim_mode) = kFacing;
    }
    if (Val(s.my(var::anim_mode)) <= Val(kSideways) && turn) {
        s.set_image_index(0);
        if (Val(s.my(var::anim_mode)) == Val(kFacing)) s.my(var::anim_mode) = kTurning;
        else s.my(var::anim_mode) = kTurningBack;
    }

    if (mx < Val(0)) s.my(var::left_flag) = 1;
    if (mx > Val(0)) s.my(var::left_flag) = 0;
}

// A turn lasts one cycle of the collision sprite.
void tsl_Object_fairy_base_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::anim_mode)) == Val(kTurning)) s.my(var::anim_mode) = kSideways;
    else if (Val(s.my(var::anim_mode)) == Val(kTurningBack)) s.my(var::anim_mode) = kFacing;
}

// Wing A, wing B, body; sideways one wing is full and the other half, and
// the turns ease the widths between the two.
void tsl_Object_fairy_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val x = s.call(fn_round, s.my(var::draw_x));
    const Val y = s.call(fn_round, s.my(var::draw_y));
    const Val xs = s.image_xscale();
    const Val mode = s.my(var::anim_mode);
    const Val k = s.call(fn_floor, s.image_index());
    const Val index = s.image_index();
    Val side = 1;
    if (!(mode == Val(kFacing)) && Val(s.my(var::left_flag)) == Val(0)) side = -1;

    Val wing_a, wing_b, first_frame;
    if (mode == Val(kFacing)) {
        wing_a = xs * 0.85;
        wing_b = xs * -0.85;
        first_frame = 0;
        side = 1;
    } else if (mode == Val(kSideways)) {
        wing_a = xs * side;
        wing_b = xs * -side * 0.5;
        first_frame = 4;
    } else if (mode == Val(kTurning)) {
        wing_a = xs * side * (Val(0.85) + Val(0.0375) * k);
        wing_b = xs * -side * (Val(0.85) - Val(0.0875) * k);
        first_frame = 8;
    } else if (mode == Val(kTurningBack)) {
        wing_a = xs * side * (Val(1) - Val(0.0375) * k);
        wing_b = xs * -side * (Val(0.5) + Val(0.0875) * k);
        first_frame = 12;
    } else {
        return;
    }
    DrawWing(s, x, y, wing_a, side);
    DrawWing(s, x, y, wing_b, -side);
    const Val body_xscale = mode == Val(kFacing) ? xs : xs * -side;
    DrawPart(s, s.my(var::orig_sprite), index + first_frame, x, y, body_xscale, s.image_yscale(), 0);
}

// A sprite as a rotated and scaled quad, filled rectangles that leave the
// draw colour and alpha as they found them, and the menu colours.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kWhite = 16777215;
// 128 in each of the three colour bytes, as white is 255 in each; equal bytes read the same in
// red-first or blue-first order.
constexpr double kGrey = 8421504;

void FilledRectangle(const Script& s, const Val& x1, const Val& y1, const Val& x2, const Val& y2)
{
    // The last argument is the outline switch: false fills the rectangle.
    s.call(fn_draw_rectangle, x1, y1, x2, y2, false);
}
}  // namespace

// Each corner is taken as a distance and direction from the origin, turned by the angle, then
// scaled and moved to x, y.
void tsl_Script_draw_scale_rotate(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val sprite = s.argument(0), frame = s.argument(1), x = s.argument(2), y = s.argument(3);
    const Val xscale = s.argument(4), yscale = s.argument(5), angle = s.argument(6), alpha = s.argument(7);
    // The right and bottom extents, mirrored: a true quad only for a centred origin.
    const Val ex = s.call(fn_sprite_get_width, sprite) - s.call(fn_sprite_get_xoffset, sprite);
    const Val ey = s.call(fn_sprite_get_height, sprite) - s.call(fn_sprite_get_yoffset, sprite);
    // Top left, top right, bottom right, bottom left: the order in which draw_sprite_pos takes its
    // corners.
    const Val offsets[4][2] = {{-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}};
    Val corners[4][2];
    for (int k = 0; k < 4; ++k) {
        const Val distance = s.call(fn_point_distance, offsets[k][0], offsets[k][1], 0, 0);
        const Val direction = s.call(fn_point_direction, 0, 0, offsets[k][0], offsets[k][1]);
        // Scaling follows the rotation, so it acts along the screen's axes and not the sprite's
        // own; unequal scales skew a tilted sprite. For a centred 64 by 32 sprite turned 90
        // degrees, the corner (32, -16) moves to (-16, -32), and an xscale of 2 makes that (-32,
        // -32).
        corners[k][0] = x + s.call(fn_lengthdir_x, distance, direction + angle) * xscale;
        corners[k][1] = y + s.call(fn_lengthdir_y, distance, direction + angle) * yscale;
    }
    s.call(fn_draw_sprite_pos, sprite, frame, corners[0][0], corners[0][1], corners[1][0], corners[1][1],
           corners[2][0], corners[2][1], corners[3][0], corners[3][1], alpha);
    s.ret(0);
}

void tsl_Script_draw_rect_alpha(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val x = s.argument(0), y = s.argument(1);
    // Both settings are read before either is changed, since they are global to drawing and later
    // draws would otherwise inherit this rectangle's look.
    const Val alpha = s.call(fn_draw_get_alpha);
    const Val colour = s.call(fn_draw_get_colour);
    s.call(fn_draw_set_alpha, Val(s.argument(5)));
    s.call(fn_draw_set_colour, Val(s.argument(4)));
    // Arguments 2 and 3 are a width and a height: x 10 with width 20 gives 30 as the second x.
    FilledRectangle(s, x, y, x + Val(s.argument(2)), y + Val(s.argument(3)));
    s.call(fn_draw_set_alpha, alpha);
    s.call(fn_draw_set_colour, colour);
    s.ret(0);
}

// Arguments 2 and 3 are the opposite corner here, not a size as in draw_rect_alpha.
void tsl_Script_draw_box(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Colour and alpha are optional and default to the current ones, so this must be read before
    // the setters below run.
    const Val colour = s.argument_count() >= 5 ? Val(s.argument(4)) : s.call(fn_draw_get_colour);
    const Val alpha = s.argument_count() >= 6 ? Val(s.argument(5)) : s.call(fn_draw_get_alpha);
    const Val oldColour = s.call(fn_draw_get_colour);
    const Val oldAlpha = s.call(fn_draw_get_alpha);
    s.call(fn_draw_set_colour, colour);
    s.call(fn_draw_set_alpha, alpha);
    FilledRectangle(s, Val(s.argument(0)), Val(s.argument(1)), Val(s.argument(2)), Val(s.argument(3)));
    s.call(fn_draw_set_colour, oldColour);
    s.call(fn_draw_set_alpha, oldAlpha);
    s.ret(0);
}

void tsl_Script_if_color_mono(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val flag = s.argument(0);
    // Only number kinds can be 1: a text holding the digit is not.
    const bool one = flag.is_number() && flag == 1;
    // Unlike the rectangles, the three menu colour scripts restore nothing: the colour stays set
    // for the drawing that follows.
    s.call(fn_draw_set_colour, one ? kWhite : kGrey);
    s.ret(0);
}

void tsl_Script_color_white(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.call(fn_draw_set_colour, kWhite);
    s.ret(0);
}

void tsl_Script_color_gray(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.call(fn_draw_set_colour, kGrey);
    s.ret(0);
}

// Resizable frames from nine-piece sprites: a menu window whose frame lies
// inside its rectangle, and a speech balloon whose frame lies around its
// body, with a tail on one side.
#include "game_names.h"

using namespace coderefs;

// Both scripts round the rectangle to whole pixels, read the size of one sprite piece and lay nine
// pieces out row by row: corners at their own size, edges stretched along one axis, the centre
// along both. Here the frame takes its space from the rectangle, so w and h should be at least
// twice the piece size. With x = 10, w = 200 and a piece 16 wide, the middle column starts at 26,
// is 168 wide, and the right one starts at 194.
void tsl_Script_draw_sys_window(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val sprite = s.argument(0);
    const Val x = s.call(fn_round, Val(s.argument(1)));
    const Val y = s.call(fn_round, Val(s.argument(2)));
    const Val w = s.call(fn_round, Val(s.argument(3)));
    const Val h = s.call(fn_round, Val(s.argument(4)));
    const Val cw = s.call(fn_sprite_get_width, sprite);
    const Val ch = s.call(fn_sprite_get_height, sprite);

    s.call(fn_draw_sprite, sprite, 0, x, y);
    s.call(fn_draw_sprite_stretched, sprite, 1, x + cw, y, w - cw * 2, ch);
    s.call(fn_draw_sprite, sprite, 2, x + w - cw, y);
    s.call(fn_draw_sprite_stretched, sprite, 3, x, y + ch, cw, h - ch * 2);
    s.call(fn_draw_sprite_stretched, sprite, 4, x + cw, y + ch, w - cw * 2, h - ch * 2);
    s.call(fn_draw_sprite_stretched, sprite, 5, x + w - cw, y + ch, cw, h - ch * 2);
    s.call(fn_draw_sprite, sprite, 6, x, y + h - ch);
    s.call(fn_draw_sprite_stretched, sprite, 7, x + cw, y + h - ch, w - cw * 2, ch);
    s.call(fn_draw_sprite, sprite, 8, x + w - cw, y + h - ch);
    s.ret(0);
}

// The rectangle is the body alone; the frame adds one piece on every side, so the whole spans x -
// cw to x + w + cw. The tail's offset is also left in the caller's toge_h.
void tsl_Script_draw_baloon(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val x = s.call(fn_round, Val(s.argument(0)));
    const Val y = s.call(fn_round, Val(s.argument(1)));
    const Val w = s.call(fn_round, Val(s.argument(2)));
    const Val h = s.call(fn_round, Val(s.argument(3)));
    const Val side = s.argument(4);
    const Val sprite = s.argument_or(5, spr::s_baloon);
    const Val cw = s.call(fn_sprite_get_width, sprite);
    const Val ch = s.call(fn_sprite_get_height, sprite);

    // The tail starts a quarter of the spare height below the body's top.
    s.my(var::toge_h) = h > ch ? s.call(fn_floor, (h - ch) / 2 * 0.5) : Val(0);
    const Val t = s.my(var::toge_h);
    // The tail piece is never taller than the body. With h = 100 and ch = 20 the side splits into
    // 20 above, 20 of tail and 60 below; with h at or below ch the offset is 0 and the tail fills
    // the whole side.
    const Val m = s.call(fn_min, h, ch);
    // The type is checked before the value, so a side that isn't a number, like any number but 1
    // and 2, draws a balloon without a tail.
    const bool leftTail = side.is_number() && side == 1;
    const bool rightTail = side.is_number() && side == 2;

    s.call(fn_draw_sprite, sprite, 0, x - cw, y - ch);
    s.call(fn_draw_sprite_stretched, sprite, 1, x, y - ch, w, ch);
    s.call(fn_draw_sprite, sprite, 2, x + w, y - ch);
    if (leftTail) {
        // The plain edge is drawn in two parts around the tail piece, whose three heights add up
        // to h, so the side stays closed.
        s.call(fn_draw_sprite_stretched, sprite, 3, x - cw, y, cw, t);
        s.call(fn_draw_sprite_stretched, sprite, 9, x - cw, y + t, cw, m);
        s.call(fn_draw_sprite_stretched, sprite, 3, x - cw, y + t + m, cw, h - t - m);
    } else {
        s.call(fn_draw_sprite_stretched, sprite, 3, x - cw, y, cw, h);
    }
    s.call(fn_draw_sprite_stretched, sprite, 4, x, y, w, h);
    if (rightTail) {
        s.call(fn_draw_sprite_stretched, sprite, 5, x + w, y, cw, t);
        s.call(fn_draw_sprite_stretched, sprite, 10, x + w, y + t, cw, m);
        s.call(fn_draw_sprite_stretched, sprite, 5, x + w, y + t + m, cw, h - t - m);
    } else {
        s.call(fn_draw_sprite_stretched, sprite, 5, x + w, y, cw, h);
    }
    s.call(fn_draw_sprite, sprite, 6, x - cw, y + h);
    s.call(fn_draw_sprite_stretched, sprite, 7, x, y + h, w, ch);
    s.call(fn_draw_sprite, sprite, 8, x + w, y + h);
    s.ret(0);
}

// The subtractive gradient some stages lay over their scenery while `val`
// is above 0: the top of the play area untouched, green and blue taken away
// towards the middle, black at the bottom edge; `val` is its strength.
#pragma once
#include "game_names.h"

// From `phase` 1 on, the overlay fades by one step of 255 a step.
inline void Stage_FadeFieldOverlay(Script& s)
{
    using namespace coderefs;
    if (Val(s.my(var::phase)) == Val(1) && Val(s.my(var::val)) > Val(0)) s.my(var::val) -= 1;
}

inline void Stage_DrawFieldOverlay(Script& s)
{
    using namespace coderefs;
    constexpr int kBlendNormal = 0, kBlendSubtract = 3;
    constexpr double kScaleX = 30, kScaleY = 16;  // the 16-pixel sprite over 480 x 256
    constexpr double kHalf = 256;
    if (!(Val(s.my(var::val)) > Val(0))) return;
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.my(var::val) = s.call(fn_max, 0, s.my(var::val));
    s.my(var::val) = s.call(fn_min, 255, s.my(var::val));
    const Val v = s.call(fn_floor, s.my(var::val));
    const Val black = s.call(fn_make_colour_rgb, 0, 0, 0);
    const Val cyan = s.call(fn_make_colour_rgb, 0, v, v);
    const Val grey = s.call(fn_make_colour_rgb, v, v, v);
    s.call(fn_draw_sprite_general, spr::s_white16, 0, 0, 0, 16, 16, 0, 0, kScaleX, kScaleY, 0, black, black, cyan,
           cyan, 1);
    s.call(fn_draw_sprite_general, spr::s_white16, 0, 0, 0, 16, 16, 0, kHalf, kScaleX, kScaleY, 0, cyan, cyan, grey,
           grey, 1);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

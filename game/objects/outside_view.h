// Whether an instance is wholly beyond view 0 by its sprite's size and its
// own margins: the test with which enemies and bullets leave the view.
#pragma once
#include "game_names.h"

inline bool Outside_BeyondViewMargins(const Script& s)
{
    using namespace coderefs;
    const Val xp = s.builtin(var_view_xport, 0);
    const Val yp = s.builtin(var_view_yport, 0);
    const Val vw = s.builtin(var_view_wview, 0);
    const Val vh = s.builtin(var_view_hview, 0);
    const Val w = s.builtin(var_sprite_width);
    const Val h = s.builtin(var_sprite_height);
    const Val x = s.x();
    const Val y = s.y();
    return x < xp - w - s.my(var::outside_width) || x > xp + vw + w + s.my(var::outside_width) ||
           y < yp - h - s.my(var::outside_height) || y > yp + vh + h + s.my(var::outside_height);
}

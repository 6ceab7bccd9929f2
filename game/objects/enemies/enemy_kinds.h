// What the enemy kinds share: the player they look at, one part of their
// picture drawn in the instance's tint and alpha, and the view's margins
// that an enemy must clear before it leaves.
#pragma once
#include "game_names.h"
#include "runner/object/instance_create.h"

namespace kinds {

using namespace coderefs;

inline bool PlayerExists(const Script& s) { return bool(s.call(fn_instance_exists, obj::player)); }

// The direction from the instance to the character in play; only asked
// while one exists.
inline Val DirectionToPlayer(const Script& s)
{
    CInstance* p = Instance_FindNth(s.self, s.other, obj::player, 0);
    if (!p) return Val(0);
    return s.call(fn_point_direction, s.x(), s.y(), p->x, p->y);
}

inline void DrawPart(const Script& s, const Val& sprite, const Val& frame, const Val& x, const Val& y,
                     const Val& xscale, const Val& yscale, const Val& rotation)
{
    s.call(fn_draw_sprite_ext, sprite, frame, x, y, xscale, yscale, rotation, s.image_blend(), s.image_alpha());
}

// Wholly beyond view 0 by the sprite's size and the enemy's own margins.
inline bool BeyondTheView(const Script& s)
{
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

}  // namespace kinds

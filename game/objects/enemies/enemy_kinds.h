// What the enemy kinds share: the player they look at, one part of their
// picture drawn in the instance's tint and alpha, and the ground's shadow.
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

// The ground kinds' conventions: harmless to touch, an elliptical shadow
// under the foot line 4 pixels below the position.
inline void StandOnTheGround(const Script& s)
{
    s.my(var::shadow_type) = 1;
    s.my(var::shadow_size) = 48;
    s.my(var::depth_gap_y) = 4;
}

}  // namespace kinds

// Until collisions exist: a point test against the bounding box alone.
#include "runner/object/collision.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"

bool CInstance_CollisionPoint(CInstance* instance, float x, float y, bool)
{
    // The edges tested below come from this box, so it is refreshed first.
    CInstance_RefreshBoundingBox(instance);
    // Right and bottom are inclusive pixels: with bbox_left 10 and bbox_right 19, x hits from 10
    // to just under 20.
    if (x >= float(instance->bbox_right + 1) || float(instance->bbox_left) > x) return false;
    if (y >= float(instance->bbox_bottom + 1) || float(instance->bbox_top) > y) return false;
    if (instance->marked) return false;
    SpriteShape shape;
    const int32_t sprite = instance->mask_index >= 0 ? instance->mask_index : instance->sprite_index;
    return Sprite_GetShape(sprite, &shape) && shape.frame_count > 0;
}

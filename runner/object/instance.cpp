/*
 * Keeps the state of game instances: construction, motion, bounding boxes, change of object,
 * copying, and the containers that hold them. Setters write a field and flag the box as out of
 * date; the box itself is computed later from the mask or sprite shape, when
 * CInstance_RefreshBoundingBox finds the flag set. Speed is stored twice, as direction and speed
 * and as hspeed and vspeed, and each setter recomputes the other pair. An instance can sit in its
 * object's lists, a room list ordered by depth and the id map at the same time, so deleting one
 * means leaving them all.
 */
#include "runner/object/instance.h"

#include <algorithm>
#include <new>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/variables.h"
#include "runner/core/slot_pool.h"
#include "runner/layer/layers.h"
#include "runner/object/game_object.h"
#include "runner/object/instance_create.h"
#include "runner/object/pending.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/objectmodel/object_model.h"
#include "runner/physics/physics_object.h"
#include "runner/core/game_options.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/skeleton/skeleton.h"

uint64_t EventStamp = 0;
InstanceLinkList SpatialDirtyList = {};
InstanceLinkList CollisionDirtyList = {};
// Has no buckets until the first insert, so the functions here test for them before they look
// anything up.
InstanceMap g_InstanceMap = {nullptr, 0, 0};

namespace {

constexpr double kPi = double(3.1415927f);  // angles convert with the single-precision pi
constexpr int32_t kInstanceMapBuckets = 512;

// Radians in single precision, from the single-precision pi.
float Radians(float degrees) { return float(double(degrees) * kPi / 180.0); }

// A value within 0.0001 of a whole number becomes that number.
float Snap(float v)
{
    // Takes off the residue of single-precision trigonometry: -0.0000002 becomes 0 and 2.99995
    // becomes 3.
    const float n = std::nearbyint(v);
    return std::fabs(v - n) < 0.0001f ? n : v;
}

// Saturating: a position far outside the int range gives the nearest edge
// instead of an undefined conversion.
int32_t ToInt32(double v)
{
    // NaN fails both range tests below, so it has to be caught before the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Boxes truncate when the spatial index is on without the bounding-box mode
// bit; otherwise they round to nearest, ties to even.
int32_t BoxRound(double v)
{
    // 11.5 gives 11 when truncating and 12 when rounding; -2.7 gives -2 and -3.
    const bool truncating = g_GameOptions.spatialIndex && !g_GameOptions.boundingBoxMode;
    return ToInt32(truncating ? std::trunc(v) : std::nearbyint(v));
}

void ComputeBox(CInstance* instance);

// Only flags the box. The computation waits for a refresh, so several setters in a row cost one
// computation.
void MarkDirty(CInstance* instance)
{
    instance->bbox_dirty = 1;
    CInstance_MarkSpatialDirty(instance);
}

// Leaves the object, sprite, mask, depth and bbox_dirty alone, so the constructor can run it again
// after the object's defaults are in without losing them or the pending box update.
void ResetState(CInstance* i)
{
    i->image_index = 0;
    i->image_speed = 1;
    i->image_xscale = 1;
    i->image_yscale = 1;
    i->image_angle = 0;
    i->image_alpha = 1;
    i->image_blend = 0xFFFFFF;
    i->direction = 0;
    i->speed = 0;
    i->friction = 0;
    // Vertical speed is minus the sine, so 270 degrees pulls towards greater y: a gravity of 0.5
    // adds 0.5 to vspeed.
    i->gravity_direction = 270;
    i->gravity = 0;
    i->hspeed = 0;
    i->vspeed = 0;
    i->bbox_left = i->bbox_top = i->bbox_right = i->bbox_bottom = 0;
    // The same value CInstance_GetAlarm gives for an index out of range.
    for (int32_t& a : i->alarm) a = -1;
    i->path_index = -1;
    i->path_position = 0;
    i->path_positionprevious = 0;
    i->path_speed = 0;
    i->path_scale = 1;
    i->path_orientation = 0;
    i->path_endaction = 0;
    i->timeline_index = -1;
    i->timeline_previous = 0;
    i->timeline_position = 0;
    i->timeline_speed = 1;
    i->timeline_running = 0;
    i->timeline_loop = 0;
}

// Overwrites whatever the game set on the instance itself, both at creation and on a change of
// object.
void TakeObjectDefaults(CInstance* i, const CGameObject* o)
{
    i->solid = (o->flags & kObjectSolid) ? 1 : 0;
    i->visible = (o->flags & kObjectVisible) ? 1 : 0;
    i->persistent = (o->flags & kObjectPersistent) ? 1 : 0;
}

// Removes the map entry that holds exactly this instance (an id may be
// shared for a moment by an instance and its copy).
void RemoveEntryOf(InstanceMap* map, CInstance* instance)
{
    if (!map->buckets) return;
    auto& bucket = map->buckets[ChainedHashMap_BucketOf(map, instance->id)];
    for (auto* n = bucket.first; n; n = n->next) {
        // Comparing the id alone could take out the entry of the other instance that shares it.
        if (n->key != instance->id || n->element != instance) continue;
        if (n->prev) n->prev->next = n->next; else bucket.first = n->next;
        if (n->next) n->next->prev = n->prev; else bucket.last = n->prev;
        MEM_FREE(n);
        --map->count;
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

namespace {

#ifndef __SANITIZE_ADDRESS__
SlotPool& InstancePool()
{
    // Never destroyed: instances may outlive every static.
    static SlotPool* pool = new SlotPool(sizeof(CInstance), size_t(8) << 20);
    return *pool;
}
#endif

}  // namespace

void* CInstance::operator new(size_t bytes)
{
#ifndef __SANITIZE_ADDRESS__
    // Only blocks of exactly this size come from the pool; a larger derived class goes to the
    // global allocator. The delete below must decide by the same size test, or a block would be
    // returned to the wrong allocator.
    if (bytes == sizeof(CInstance)) {
        if (void* block = InstancePool().Allocate()) return block;
        throw std::bad_alloc();
    }
#endif
    return ::operator new(bytes);
}

void CInstance::operator delete(void* block, size_t bytes)
{
#ifndef __SANITIZE_ADDRESS__
    if (bytes == sizeof(CInstance)) {
        InstancePool().Free(block);
        return;
    }
#endif
    ::operator delete(block);
}

// Enters the instance in the object slot table and, if asked, in its object's lists. It puts it
// neither in g_InstanceMap nor in a room list, so that is left to the caller.
CInstance::CInstance(float x_, float y_, int32_t id_, int32_t objectIndex, bool addToObjectLists)
    : QXObjectBase(g_InstanceSlotCount, KIND_UNSET)
{
    // The links must be set up before CInstance_SetObjectIndex, which marks the instance dirty.
    InstanceLink_Init(&collision_link, this);
    InstanceLink_Init(&spatial_link, this);
    InstanceLink_Init(&collect_link, this);
    collision_mark = -1;
    creation_stamp = EventStamp;
    // Needed before the object is set, because CInstance_SetSprite reads image_index.
    ResetState(this);
    CInstance_SetObjectIndex(this, objectIndex, addToObjectLists);
    // Before anything makes a variable: those the object's instances made
    // first get the block's cells.
    if (object) QXObjectBase_UseLayout(this, VariableLayout_ForObject(objectIndex));
    // The box flagged by CInstance_SetObjectIndex has not been computed yet, so it will be based
    // on this position.
    x = xstart = xprevious = x_;
    y = ystart = yprevious = y_;
    id = id_;
    // image_index is 0 whatever the sprite.
    ResetState(this);
    mouse_over_state = 2;
    layer = -1;
    on_layer = 0;
    ObjectSlotTable_Add(this);
    // The collector goes by this kind when it leaves instances out of its sweep.
    kind = kObjectInstance;
    // Scripts that treat objects as values reach the instance's builtin
    // variables as its properties.
    if (ObjectsAsValues) JS_AddInstanceAccessors(this);
    MEM_FREE(creation_trace);
    creation_trace = nullptr;
    MEM_FREE(creation_location);
    creation_location = nullptr;
}

// Takes the instance out of the structures that point to it, then frees its skeleton. It is given
// no room list, so a caller that holds one must unlink the instance first, as RoomList_Remove
// does.
CInstance::~CInstance()
{
    Physics_ForgetInstance(this);
    Run_ForgetInstance(this);
    if (object) Object_RemoveInstance(object, this);
    // A change of object still pending leaves the instance on the old lists.
    if (previous_object && previous_object != object) Object_RemoveInstance(previous_object, this);
    object = previous_object = nullptr;
    // Whoever deletes an instance takes it out of the map first; an entry left
    // behind would hand out freed memory.
    RemoveEntryOf(&g_InstanceMap, this);
    ObjectSlotTable_Remove(this);
    slot_index = -1;
    SpatialIndex_RemoveInstance(this);
    InstanceLink_Unlink(&collect_link);
    SkeletonInstance_Free(static_cast<SkeletonInstance*>(skeleton));
    skeleton = nullptr;
}

// ---------------------------------------------------------------------------
// Setters

void CInstance_SetObjectIndex(CInstance* i, int32_t objectIndex, bool addToObjectLists)
{
    i->object_index = objectIndex;
    if (i->object) {
        Object_RemoveInstance(i->object, i);
        i->object = nullptr;
    }
    // The lookup below still uses the argument, so an index of -1 is looked up as -1 and not as
    // object 0.
    if (i->object_index == -1) i->object_index = 0;
    CGameObject* o = Object_Find(objectIndex);
    // For an unknown index the instance keeps its number but has no object, and its sprite, mask
    // and depth stay as they were.
    if (!o) return;
    i->object = o;
    // Without this the instance refers to its object but cannot be found through the object's
    // lists.
    if (addToObjectLists) Object_AddInstance(o, i);
    i->mask_index = o->mask_index;
    i->depth = float(o->depth);
    TakeObjectDefaults(i, o);
    CInstance_SetSprite(i, o->sprite_index);
    MarkDirty(i);
}

void CInstance_SetSprite(CInstance* i, int32_t sprite)
{
    i->sprite_index = sprite;
    SpriteShape shape;
    int32_t frames = 0;
    if (Sprite_GetShape(sprite, &shape)) {
        CInstance_GetSkeleton(i);
        frames = shape.frame_count;
    }
    // With 4 frames an image_index of 3.9 stays and 4.0 goes back to 0. A sprite without a shape
    // counts as 0 frames, so any index from 0 up is reset.
    if (std::trunc(double(i->image_index)) >= double(frames)) i->image_index = 0;
    MarkDirty(i);
}

void CInstance_SetMaskIndex(CInstance* i, int32_t mask)
{
    // As in the scale and angle setters below, an unchanged value returns early, so the box is not
    // computed again for nothing.
    if (mask == i->mask_index) return;
    i->mask_index = mask;
    MarkDirty(i);
}

void CInstance_SetImageXScale(CInstance* i, float scale)
{
    if (scale == i->image_xscale) return;
    i->image_xscale = scale;
    MarkDirty(i);
}

void CInstance_SetImageYScale(CInstance* i, float scale)
{
    if (scale == i->image_yscale) return;
    i->image_yscale = scale;
    MarkDirty(i);
}

void CInstance_SetImageAngle(CInstance* i, float angle)
{
    if (angle == i->image_angle) return;
    i->image_angle = angle;
    MarkDirty(i);
}

void CInstance_SetPosition(CInstance* i, float x, float y)
{
    // With a skeleton the box follows the pose, which may have changed although the position has
    // not, so the box is flagged even then.
    if (x == i->x && y == i->y && !i->skeleton) return;
    i->x = x;
    i->y = y;
    MarkDirty(i);
}

int32_t CInstance_GetAlarm(const CInstance* i, int32_t index)
{
    return (index >= 0 && index < kAlarmCount) ? i->alarm[index] : -1;
}

void CInstance_SetAlarm(CInstance* i, int32_t index, int32_t value)
{
    if (index >= 0 && index < kAlarmCount) i->alarm[index] = value;
}

void CInstance_SetDeactivated(CInstance* i, bool deactivated)
{
    // Compares with the old flag, so it must come before the assignment. Only waking marks the
    // instance; putting it to sleep, or waking one already awake, does not.
    if (!deactivated && i->deactivated) CInstance_MarkSpatialDirty(i);
    i->deactivated = deactivated ? 1 : 0;
    Layer_UpdateInstanceOrder(Run_CurrentRoom, i);
}

// ---------------------------------------------------------------------------
// Motion

void CInstance_ComputeHVSpeed(CInstance* i)
{
    const float a = Radians(i->direction);
    const float c = float(std::cos(double(a)));
    const float s = float(std::sin(double(a)));
    // At direction 90 and speed 4 the cosine is not quite 0 in single precision; the snap makes
    // hspeed exactly 0, and vspeed is -4 because y grows downwards.
    i->hspeed = Snap(float(double(c) * double(i->speed)));
    i->vspeed = Snap(float(-double(s) * double(i->speed)));
    MarkDirty(i);
}

// The reverse of CInstance_ComputeHVSpeed. The resulting speed is never negative: an instance with
// direction 0 and speed -4 has hspeed -4, which reads back as direction 180 and speed 4. When both
// parts are 0 the direction falls back to 0, whereas CInstance_SetSpeed with 0 keeps it.
void CInstance_ComputeDirectionSpeed(CInstance* i)
{
    if (i->hspeed == 0) {
        i->direction = i->vspeed > 0 ? 270.0f : (i->vspeed < 0 ? 90.0f : 0.0f);
    } else {
        const float d = float(std::atan2(double(i->vspeed), double(i->hspeed)) * 180.0 / kPi);
        // Turns the downward y axis into counterclockwise degrees: hspeed 3 and vspeed 4 give d =
        // 53.13 and direction 306.87, while vspeed -4 gives 53.13.
        i->direction = d <= 0 ? -d : float(360.0 - double(d));
    }
    // The snap can turn 359.99995 into 360, which the remainder brings back to 0.
    i->direction = float(std::fmod(double(Snap(i->direction)), 360.0));
    const float squares = float(double(i->hspeed) * i->hspeed + double(i->vspeed) * i->vspeed);
    i->speed = Snap(float(std::sqrt(double(squares))));
    MarkDirty(i);
}

void CInstance_SetDirection(CInstance* i, float angle)
{
    // Whole turns come off at once (adding or subtracting 360 one turn at a
    // time gives the same float, but never ends for an infinite angle).
    float a = float(std::fmod(double(angle), 360.0));
    // -90 becomes 270.
    if (a < 0) a = float(double(a) + 360.0);
    // A tiny negative angle plus 360 rounds to 360 in single precision, so the remainder is taken
    // once more. Adding 0 turns a negative zero into a plain one.
    i->direction = float(std::fmod(double(a), 360.0)) + 0.0f;
    CInstance_ComputeHVSpeed(i);
}

void CInstance_SetSpeed(CInstance* i, float speed)
{
    // A negative speed is kept as it is and moves the instance against its direction.
    if (speed == i->speed) return;
    i->speed = speed;
    CInstance_ComputeHVSpeed(i);
}

void CInstance_SetHspeed(CInstance* i, float hspeed)
{
    if (hspeed == i->hspeed) return;
    i->hspeed = hspeed;
    CInstance_ComputeDirectionSpeed(i);
}

void CInstance_SetVspeed(CInstance* i, float vspeed)
{
    if (vspeed == i->vspeed) return;
    i->vspeed = vspeed;
    CInstance_ComputeDirectionSpeed(i);
}

// Adds a vector to the present motion and derives direction and speed from the sum: hspeed 1 plus
// direction 0 and amount 2 gives hspeed 3 and speed 3. The two parts are not snapped here, only
// the direction and speed derived from them.
void CInstance_AddMotion(CInstance* i, float direction, float amount)
{
    const float a = Radians(direction);
    i->hspeed = float(double(i->hspeed) + double(float(std::cos(double(a)))) * amount);
    i->vspeed = float(double(i->vspeed) - double(float(std::sin(double(a)))) * amount);
    CInstance_ComputeDirectionSpeed(i);
}

void CInstance_ApplyFrictionGravity(CInstance* i)
{
    if (i->friction != 0) {
        const float next = i->speed > 0 ? float(double(i->speed) - i->friction) : float(double(i->speed) + i->friction);
        // Friction stops at zero instead of reversing the motion: speed 1 with friction 0.3
        // becomes 0.7, but speed 0.2 would become -0.1 and is set to 0. The branch below leaves a
        // speed of 0 alone, so friction cannot start a motion.
        if ((i->speed > 0 && next < 0) || (i->speed < 0 && next > 0)) {
            i->speed = 0;
            CInstance_ComputeHVSpeed(i);
        } else if (i->speed != 0 && next != i->speed) {
            i->speed = next;
            CInstance_ComputeHVSpeed(i);
        }
    }
    // Comes after friction, so the pull added in this call is not reduced until the next one.
    if (i->gravity != 0) CInstance_AddMotion(i, i->gravity_direction, i->gravity);
}

// ---------------------------------------------------------------------------
// Bounding box

void CInstance_ComputeBoundingBox(CInstance* i, bool updateSpatialIndex)
{
    // Must be read before ComputeBox overwrites it, since the spatial index is handed the old
    // rectangle along with the instance.
    const RTreeRect old = CInstance_BoxRect(i);
    ComputeBox(i);
    if (updateSpatialIndex) SpatialIndex_UpdateInstance(i, old);
}

namespace {

// Works out the box from, in order, the posed skeleton, the mask or sprite shape, or the bare
// position. Edges are whole pixels and inclusive. Each way out also sets precise_mask and clears
// bbox_dirty; leaving the flag set would make every refresh compute the box again.
void ComputeBox(CInstance* i)
{
    const int32_t sprite = i->mask_index >= 0 ? i->mask_index : i->sprite_index;
    // A skeleton's box is that of its posed bounding polygons.
    int32_t posed[4];
    // A mask of its own overrides the skeleton as well as the sprite.
    SkeletonInstance* si = i->mask_index < 0 ? Skeleton_ForInstance(i) : nullptr;
    if (si && Skeleton_GetBoundingBox(si, posed, int32_t(std::trunc(double(i->image_index))), i->x, i->y,
                                      i->image_xscale, i->image_yscale, i->image_angle)) {
        i->bbox_left = posed[0];
        i->bbox_top = posed[1];
        i->bbox_right = posed[2];
        i->bbox_bottom = posed[3];
        i->precise_mask = 1;
        i->bbox_dirty = 0;
        return;
    }
    SpriteShape s;
    // Without a shape the box is the single pixel at the position, truncated whatever the rounding
    // mode.
    if (!Sprite_GetShape(sprite, &s)) {
        i->bbox_left = i->bbox_right = ToInt32(std::trunc(double(i->x)));
        i->bbox_top = i->bbox_bottom = ToInt32(std::trunc(double(i->y)));
        i->precise_mask = 0;
        i->bbox_dirty = 0;
        return;
    }
    const double xs = i->image_xscale, ys = i->image_yscale;
    // The shape's right and bottom are inclusive, hence the + 1 for the size and the - 1 when
    // storing. A shape from 0 to 15 with origin 8 at x 100 gives left 92 and right 108, stored as
    // 107.
    if (i->image_angle == 0) {
        const double w = double(s.bbox_right) - s.bbox_left + 1;
        const double h = double(s.bbox_bottom) - s.bbox_top + 1;
        int32_t left = BoxRound((double(s.bbox_left) - s.xorigin) * xs + double(i->x));
        // Measured from the rounded left edge, so for a whole scaled width the box keeps its width
        // as x moves by fractions.
        int32_t right = BoxRound(w * xs + double(left));
        // A negative scale puts the edges the wrong way round: at scale -1 the same shape gives
        // 108 and 92, swapped to 92 and 108.
        if (left > right) std::swap(left, right);
        int32_t top = BoxRound((double(s.bbox_top) - s.yorigin) * ys + double(i->y));
        int32_t bottom = BoxRound(h * ys + double(top));
        if (top > bottom) std::swap(top, bottom);
        i->bbox_left = left;
        i->bbox_right = right - 1;
        i->bbox_top = top;
        i->bbox_bottom = bottom - 1;
    } else {
        // Corner offsets from the origin, scaled but not yet rotated. A negative scale may leave
        // x1 greater than x2; the minima and maxima below allow for that.
        const float x1 = float((double(std::min(s.bbox_left, s.bbox_right)) - s.xorigin) * xs);
        const float x2 = float((double(std::max(s.bbox_left, s.bbox_right)) - s.xorigin + 1) * xs);
        const float y1 = float((double(std::min(s.bbox_top, s.bbox_bottom)) - s.yorigin) * ys);
        const float y2 = float((double(std::max(s.bbox_top, s.bbox_bottom)) - s.yorigin + 1) * ys);
        const float a = Radians(i->image_angle);
        const double c = double(float(std::cos(double(a))));
        const double sn = double(float(std::sin(double(a))));
        const double x = i->x, y = i->y;
        // A corner turns to (c * x + sn * y, c * y - sn * x), so the extremes of the two terms can
        // be picked separately. With x from -8 to 8 and y from -2 to 2 at 90 degrees, placed at
        // (100, 50) and rounding to nearest, the box is 98 to 101 across and 42 to 57 down.
        i->bbox_left = BoxRound(x + std::min(c * x1, c * x2) + std::min(sn * y1, sn * y2));
        i->bbox_right = BoxRound(x + std::max(c * x1, c * x2) + std::max(sn * y1, sn * y2)) - 1;
        i->bbox_top = BoxRound(y + std::min(c * y1, c * y2) - std::max(sn * x1, sn * x2));
        i->bbox_bottom = BoxRound(y + std::max(c * y1, c * y2) - std::min(sn * x1, sn * x2)) - 1;
    }
    i->precise_mask = s.precise ? 1 : 0;
    i->bbox_dirty = 0;
}

}  // namespace

void CInstance_RefreshBoundingBox(CInstance* i)
{
    // Code that reads the box fields should call this first, since setters leave the old box in
    // place.
    if (i->bbox_dirty) CInstance_ComputeBoundingBox(i, true);
}

void* CInstance_GetSkeleton(CInstance* i) { return Skeleton_ForInstance(i); }

int32_t CInstance_GetImageNumber(const CInstance* i)
{
    // The skeleton's track takes precedence over the sprite's frames. The cast is needed because
    // the lookup takes a non-const instance.
    if (SkeletonInstance* si = Skeleton_ForInstance(const_cast<CInstance*>(i)))
        return SkeletonInstance_GetTrackFrames(si, 0);
    SpriteShape s;
    return Sprite_GetShape(i->sprite_index, &s) ? s.frame_count : 0;
}

// ---------------------------------------------------------------------------
// Change of object and copies

void CInstance_ChangeObject(CInstance* i, int32_t objectIndex)
{
    InstancePtrArray_AppendOnce(&PendingObjectChanges, i);
    // Keeps the object whose lists still hold the instance. When A changes to B and then to C
    // before the lists are refreshed, this stays A, so CInstance_RefreshLists removes it from A
    // and adds it to C.
    if (!i->previous_object) i->previous_object = i->object;
    i->object_index = objectIndex;
    CGameObject* o = Object_Find(objectIndex);
    if (!o) {
        // The change stays queued, so the refresh still takes the instance off its old object's
        // lists. Sprite, mask and depth keep their values.
        i->object = nullptr;
        return;
    }
    i->object = o;
    i->mask_index = o->mask_index;
    // In layered rooms the instance keeps its depth and needs no new depth sort.
    if (!Run_LayeredRooms) i->depth = float(o->depth);
    TakeObjectDefaults(i, o);
    CInstance_SetSprite(i, o->sprite_index);
    if (!Run_LayeredRooms) InstancePtrArray_AppendOnce(&PendingDepthSorts, i);
    MarkDirty(i);
}

// Carries out the list changes that CInstance_ChangeObject put off. Without a previous_object
// nothing is removed, yet the present object's lists still take the instance, so it should run
// once per pending change.
void CInstance_RefreshLists(CInstance* i)
{
    if (i->previous_object) Object_RemoveInstance(i->previous_object, i);
    i->previous_object = nullptr;
    if (i->object) Object_AddInstance(i->object, i);
    if (!i->deactivated) {
        if (RoomList* list = Room_ActiveInstances()) {
            // Taken out and put in again because the depth may have changed; among instances of
            // equal depth it now comes last.
            RoomList_Unlink(list, i);
            RoomList_InsertByDepth(list, i);
        }
    }
}

// Makes the instance a copy of src, id included, so for a time two instances share one id and only
// the pointer tells them apart. List links are not copied. With addToObjectLists false the copy is
// on none of its object's lists.
void CInstance_Assign(CInstance* i, const CInstance* src, bool addToObjectLists)
{
    if (i == src) return;
    // Must come before the object field is overwritten, or the old object's lists would keep the
    // instance.
    if (i->object) Object_RemoveInstance(i->object, i);
    i->carried_over = 0;
    i->id = src->id;
    i->sprite_index = src->sprite_index;
    i->image_index = src->image_index;
    i->image_speed = src->image_speed;
    i->image_xscale = src->image_xscale;
    i->image_yscale = src->image_yscale;
    i->image_angle = src->image_angle;
    i->image_alpha = src->image_alpha;
    i->image_blend = src->image_blend;
    i->mask_index = src->mask_index;
    i->depth = src->depth;
    i->precise_mask = src->precise_mask;
    i->x = src->x;
    i->y = src->y;
    i->xstart = src->xstart;
    i->ystart = src->ystart;
    i->xprevious = src->xprevious;
    i->yprevious = src->yprevious;
    i->direction = src->direction;
    i->speed = src->speed;
    i->friction = src->friction;
    i->gravity_direction = src->gravity_direction;
    i->gravity = src->gravity;
    i->hspeed = src->hspeed;
    i->vspeed = src->vspeed;
    i->bbox_dirty = src->bbox_dirty;
    // The flag alone is not enough: the copy has to be marked for the spatial index in its own
    // right.
    if (i->bbox_dirty) CInstance_MarkSpatialDirty(i);
    i->bbox_left = src->bbox_left;
    i->bbox_top = src->bbox_top;
    i->bbox_right = src->bbox_right;
    i->bbox_bottom = src->bbox_bottom;
    i->visible = src->visible;
    i->solid = src->solid;
    i->persistent = src->persistent;
    i->object_index = src->object_index;
    i->object = src->object;
    if (i->object && addToObjectLists) Object_AddInstance(i->object, i);
    std::copy(std::begin(src->alarm), std::end(src->alarm), std::begin(i->alarm));

    QXObjectBase_CopyVariables(i, const_cast<CInstance*>(src));
    // An array without an owner gets its copy as owner.
    if (i->variables) {
        int32_t position = 0, key = 0;
        while (Value** cell = RobinHoodMap_Next(i->variables, &position, &key))
            if (Value_Kind(*cell) == KIND_ARRAY && (*cell)->arr && !(*cell)->arr->owner) (*cell)->arr->owner = *cell;
    }

    // A copy of a destroyed instance is destroyed too, and counted so that
    // the end of the frame removes it.
    if (src->marked && !i->marked) ++PendingDestroyCount;
    i->marked = src->marked;
    i->deactivated = src->deactivated;
    i->path_index = src->path_index;
    i->path_position = src->path_position;
    i->path_positionprevious = src->path_positionprevious;
    i->path_speed = src->path_speed;
    i->path_scale = src->path_scale;
    i->path_orientation = src->path_orientation;
    i->path_endaction = src->path_endaction;
    i->timeline_index = src->timeline_index;
    i->timeline_previous = src->timeline_previous;
    i->timeline_position = src->timeline_position;
    i->timeline_speed = src->timeline_speed;
    i->timeline_running = src->timeline_running;
    i->timeline_loop = src->timeline_loop;
    i->creation_code = src->creation_code;
    i->precreation_code = src->precreation_code;
    i->outside_room = src->outside_room;
    i->layer = src->layer;
    // Each instance owns its skeleton and frees it in the destructor, so the copy gets a new one
    // rather than the pointer.
    SkeletonInstance_Free(static_cast<SkeletonInstance*>(i->skeleton));
    i->skeleton = src->skeleton ? SkeletonInstance_Copy(static_cast<const SkeletonInstance*>(src->skeleton)) : nullptr;
}

// ---------------------------------------------------------------------------
// The room instance list

namespace {

// Shared by all room lists and only ever raised, so a later insert by depth has a greater number.
// RoomList_InsertKeepingPlace settles equal depths by it.
uint64_t g_ListOrder = 0;

// Links the instance after `after`, or at the head when that is null.
void LinkAfter(RoomList* list, CInstance* i, CInstance* after)
{
    // Leaves the list's count alone; the callers raise it.
    if (!list->head) {
        list->head = list->tail = i;
        i->next = i->previous = nullptr;
        return;
    }
    if (!after) {
        i->previous = nullptr;
        i->next = list->head;
        list->head->previous = i;
        list->head = i;
        return;
    }
    i->previous = after;
    i->next = after->next;
    if (after->next) after->next->previous = i;
    else list->tail = i;
    after->next = i;
}

}  // namespace

// Keeps depths rising from head to tail, with a new instance after those of equal depth.
void RoomList_InsertByDepth(RoomList* list, CInstance* i)
{
    ++list->count;
    // The order rests on this snapshot and not on the live depth, which can change while the
    // instance is linked.
    i->list_depth = i->depth;
    i->list_order = ++g_ListOrder;
    // Read before lastInserted is overwritten below. A list out of order gets no hint, because the
    // test of one neighbour proves nothing there.
    CInstance* hint = list->unordered ? nullptr : list->lastInserted;
    if (std::isnan(i->depth)) list->unordered = true;
    list->lastInserted = i;
    // Instances made together mostly share a depth (a volley of bullets,
    // their bursts), so the last insert's place is tried before the walk
    // from the tail, which is as long as the room is deep. In a list in
    // order it is the place when its next is deeper.
    CInstance* after = list->tail;
    // With depths 0, 0, 100 and the second 0 inserted last, another 0 goes straight after it,
    // without passing the 100.
    if (hint && hint->list_depth <= i->depth && (!hint->next || hint->next->list_depth > i->depth)) after = hint;
    else
        while (after && after->list_depth > i->depth) after = after->previous;
    LinkAfter(list, i, after);
}

// The last insert keeps the greatest number, so the place tried first by the
// next insert by depth stays right.
void RoomList_InsertKeepingPlace(RoomList* list, CInstance* i)
{
    ++list->count;
    i->list_depth = i->depth;
    if (std::isnan(i->depth)) list->unordered = true;
    CInstance* after = list->tail;
    // Uses the number the instance already has: among equal depths with orders 3, 7 and 9, one
    // with order 4 lands between 3 and 7.
    while (after && (after->list_depth > i->depth ||
                     (after->list_depth == i->depth && after->list_order > i->list_order)))
        after = after->previous;
    LinkAfter(list, i, after);
}

void RoomList_Append(RoomList* list, CInstance* i)
{
    // Goes by the list_depth the instance already carries and does not set it. Written as a
    // negated <= so that NaN on either side also marks the list as out of order.
    if (list->tail && !(list->tail->list_depth <= i->list_depth)) list->unordered = true;
    ++list->count;
    i->next = nullptr;
    i->previous = list->tail;
    if (list->tail) list->tail->next = i;
    else list->head = i;
    list->tail = i;
}

// The instance must be on this list or on none; on another list, its neighbours there would be
// relinked while this list's count went down.
void RoomList_Unlink(RoomList* list, CInstance* i)
{
    // An instance that is on no list is left alone (and the count with it).
    if (!i->previous && list->head != i) return;
    // A hint left behind would make the next insert link after an instance that is no longer here.
    if (list->lastInserted == i) list->lastInserted = nullptr;
    if (i->previous) i->previous->next = i->next;
    else list->head = i->next;
    if (i->next) i->next->previous = i->previous;
    else list->tail = i->previous;
    // Cleared links let a second call see that the instance is on no list.
    i->next = i->previous = nullptr;
    // The mark stays until the list is empty, even if the instance that caused it leaves earlier.
    if (--list->count == 0) list->unordered = false;
}

void RoomList_Remove(RoomList* list, CInstance* i, int /*mode*/)
{
    RoomList_Unlink(list, i);
    delete i;
}

// ---------------------------------------------------------------------------
// The instance-id map

namespace {
// The map lives as long as the process; a restart only empties it.
void FreeMapAtExit() { ChainedHashMap_Free(&g_InstanceMap); }
// Registers the release during static initialization. It frees the map's own storage and does not
// delete the instances.
const int g_MapFreedAtExit = std::atexit(FreeMapAtExit);
}  // namespace

void InstanceMap_Init(InstanceMap* map)
{
    if (!map->buckets) ChainedHashMap_Init(map, kInstanceMapBuckets);
}

void InstanceMap_Insert(InstanceMap* map, int32_t id, CInstance* instance)
{
    InstanceMap_Init(map);
    ChainedHashMap_Insert(map, id, instance);
}

// Drops the entry only; the instance lives on.
bool InstanceMap_Remove(InstanceMap* map, int32_t id) { return map->buckets && ChainedHashMap_Remove(map, id); }

bool InstanceMap_Delete(InstanceMap* map, int32_t id, int mode)
{
    if (!map->buckets) return false;
    CInstance** found = ChainedHashMap_Find(map, id);
    if (!found) return false;
    // Copied out because found points into the entry that the removal takes away.
    CInstance* instance = *found;
    ChainedHashMap_Remove(map, id);
    // Mode 0 only forgets the instance. The result is true in either mode when the id was known.
    if (mode != 0) delete instance;
    return true;
}

// Mode 0 empties the map and leaves the instances alive; any other mode deletes them too.
void InstanceMap_Clear(InstanceMap* map, int mode)
{
    if (!map->buckets) return;
    if (mode != 0) {
        // Taken out first: each destructor looks for its own entry.
        std::vector<CInstance*> doomed;
        // The pointers are gathered first so that no destructor changes the map during the
        // iteration. An instance entered under two ids would be gathered, and deleted, twice.
        doomed.reserve(size_t(map->count));
        ChainedHashIterator<int32_t, CInstance*> it;
        for (CInstance** v = ChainedHashMap_IterBegin(map, &it); v; v = ChainedHashMap_IterNext(&it))
            doomed.push_back(*v);
        ChainedHashMap_Clear(map);
        for (CInstance* i : doomed) delete i;
        return;
    }
    ChainedHashMap_Clear(map);
}

void Instance_DeleteAll() { InstanceMap_Clear(&g_InstanceMap, 1); }

// Gives null for a negative or unknown id. It does not look at marked or deactivated, so callers
// that care must test these themselves.
CInstance* Instance_Find(int32_t id)
{
    if (id < 0 || !g_InstanceMap.buckets) return nullptr;
    CInstance** found = ChainedHashMap_Find(&g_InstanceMap, id);
    return found ? *found : nullptr;
}

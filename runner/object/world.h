// What the code and object layers look up among instances, objects, rooms,
// scripts, timelines, sprites and extension functions. Instances, objects and
// the pending lists are the real tables (runner/object, runner/run/
// object_table); rooms, timelines, scripts, sprites and extensions answer from
// bare_world.cpp until their subsystems provide them.
#pragma once
#include <cstdint>

struct CInstance;
struct RoomList;

// Returns false to stop the walk.
using InstanceVisitor = bool (*)(CInstance* instance, void* context);

// ---- instances and objects ----

// The instance-id map: null for a negative or unknown id.
CInstance* Instance_Find(int32_t id);

bool Object_Exists(int32_t index);
// "<undefined>" when the object does not exist.
const char* Object_GetName(int32_t index);
// Whether ancestorIndex is in the parent chain of the object (the object's
// own index does not count).
bool Object_IsDescendantOf(int32_t objectIndex, int32_t ancestorIndex);
// The object's instance list: its instances and its descendants'.
void Object_VisitInstances(int32_t objectIndex, InstanceVisitor visit, void* context);

// The current room's active instance list, in list order.
void Room_VisitInstances(InstanceVisitor visit, void* context);
// Instances whose object changed and whose object lists are not refreshed
// yet, and instances whose activation changed during this pass.
void PendingObjectChanges_Visit(InstanceVisitor visit, void* context);
void PendingActivations_Visit(InstanceVisitor visit, void* context);

// ---- rooms (the bare world's lists while no room runs) ----

// The current room's active and deactivated instance lists; null without a
// current room.
RoomList* Room_ActiveInstances();
RoomList* Room_DeactivatedInstances();
// Whether the current room is persistent; false without one.
bool Room_CurrentIsPersistent();

// ---- timelines, scripts and extensions ----

// "<undefined>" when the timeline does not exist.
const char* Timeline_GetName(int32_t index);
// Runs moment momentIndex of a timeline for self and other with the timeline
// as the error context; nothing for a missing timeline or moment.
void TimeLine_RunMoment(CInstance* self, CInstance* other, int32_t timelineIndex, int32_t momentIndex);
// -1 when no script or extension function has the name.
int32_t Script_FindByName(const char* name);
int32_t Extension_FindFunction(const char* name);

// ---- sprites ----

// What an instance reads of its sprite or mask.
struct SpriteShape {
    int32_t width, height;
    int32_t xorigin, yorigin;
    int32_t bbox_left, bbox_top, bbox_right, bbox_bottom;  // inclusive
    int32_t frame_count;
    bool precise;  // per-pixel collision masks
    int32_t collision_kind = 0;  // 0 bounding box, 1 precise, 2 rotated box
};
// False when the index names no sprite.
bool Sprite_GetShape(int32_t index, SpriteShape* out);

// Per-pixel mask tests of a sprite frame placed like an instance; false
// when the sprite does not exist.
struct IntRect {
    int32_t left, top, right, bottom;
};
bool Sprite_PrecisePoint(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                         float yscale, float angle, int32_t px, int32_t py);
bool Sprite_PreciseRectangle(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                             float yscale, float angle, const IntRect& rect);
bool Sprite_PreciseEllipse(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                           float yscale, float angle, const IntRect& rect);
bool Sprite_PreciseLine(int32_t sprite, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                        float yscale, float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
struct PlacedSprite {
    int32_t sprite, frame;
    IntRect box;
    int32_t x, y;
    float xscale, yscale, angle;
};
bool PreciseCollision(const PlacedSprite& a, const PlacedSprite& b);

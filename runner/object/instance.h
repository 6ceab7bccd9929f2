// The instance record: one instance of an object in the running room, with
// its drawing state, position and motion, bounding box, alarms, path and
// timeline state and its place in the room's list. Its instance variables
// live in the object base's slots.
//
// Positions, scales, angles and speeds are single precision: every setter
// narrows to float before it compares or stores. Any change of position,
// scale, angle, mask, sprite or object marks the bounding box dirty and puts
// the instance on the spatial dirty lists; whoever reads the box first
// recomputes it (CInstance_RefreshBoundingBox).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/hashmap.h"
#include "runner/object/instance_link.h"
#include "runner/object/objectbase.h"

struct CGameObject;
struct CCode;

constexpr int kAlarmCount = 12;

struct CInstance : QXObjectBase {
    // Takes its defaults from the object; joins the object's instance lists
    // when addToObjectLists is set. Variables start unset, in map cells.
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists = true);
    ~CInstance() override;
    // Instances sit side by side in a pool of their own (see SlotPool), or in
    // ordinary allocations under the address sanitizer, which then watches
    // each one.
    static void* operator new(size_t bytes);
    static void operator delete(void* block, size_t bytes);

    // What every frame reads of every instance comes first, together, so
    // that the passes over a large room touch few cache lines of each.
    uint8_t bbox_dirty = 1;
    uint8_t marked = 0;       // destroyed: skipped until it leaves the lists
    uint8_t deactivated = 0;  // taken out of the active instances
    uint8_t timeline_running = 0;
    int32_t sprite_index = -1;
    int32_t object_index = 0;
    int32_t path_index = -1;
    uint64_t creation_stamp = 0;  // EventStamp when it was made
    CInstance* next = nullptr;  // the room instance list
    float x = 0, y = 0;
    float xprevious = 0, yprevious = 0;
    float hspeed = 0, vspeed = 0;
    float friction = 0;
    float gravity = 0;
    float image_index = 0;
    float image_speed = 1;
    float path_position = 0;
    float path_positionprevious = 0;
    float speed = 0;
    float gravity_direction = 270;
    int32_t mask_index = -1;
    CGameObject* object = nullptr;
    void* skeleton = nullptr;  // read with the sprite's frame count every frame
    CInstance* previous = nullptr;

    uint8_t visible = 0;
    uint8_t solid = 0;
    uint8_t persistent = 0;
    uint8_t destroy_done = 0;
    uint8_t carried_over = 0;
    uint8_t created_at_run_time = 0;
    int32_t id = 0;
    void* physics_body = nullptr;
    float image_xscale = 1;
    float image_yscale = 1;
    float image_angle = 0;
    float image_alpha = 1;
    uint32_t image_blend = 0xFFFFFF;  // red and blue exchanged against script colours
    uint8_t precise_mask = 0;
    float xstart = 0, ystart = 0;
    float direction = 0;
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    int32_t alarm[kAlarmCount];
    float path_speed = 0;
    float path_scale = 1;
    float path_orientation = 0;
    int32_t path_endaction = 0;
    float path_xstart = 0, path_ystart = 0;
    int32_t timeline_index = -1;
    float timeline_previous = 0;
    float timeline_position = 0;
    float timeline_speed = 1;
    uint8_t timeline_loop = 0;
    uint8_t outside_room = 0;
    CCode* creation_code = nullptr;
    CCode* precreation_code = nullptr;
    // The object whose instance lists still hold the instance after a change
    // of object, until the lists are refreshed.
    CGameObject* previous_object = nullptr;
    uint32_t mouse_over_state = 2;
    int32_t layer = -1;
    uint8_t on_layer = 0;
    float depth = 0;
    float list_depth = 0;  // the depth it was sorted into the room list with
    // Its place among the room list's instances of one depth: each insert by
    // depth takes the next number, and an instance woken again keeps its own.
    uint64_t list_order = 0;
    int32_t collision_mark = -1;
    // Entered into the spatial index's tree (so a first entry or a removal
    // of an instance never entered skips the search of the whole tree).
    uint8_t in_spatial_index = 0;
    InstanceLink collision_link;
    InstanceLink spatial_link;
    InstanceLink collect_link;  // the collect list of `with` on an object
};

// Neither marked for destruction nor deactivated.
inline bool Instance_IsActive(const CInstance* instance) { return !instance->marked && !instance->deactivated; }

// Starts loading what every frame reads of an instance (null is allowed), so
// that a walk over a large room overlaps the wait for the next instance with
// the work on this one.
inline void Instance_Prefetch(const CInstance* instance)
{
    if (!instance) return;
    // The block is under two lines long but may touch three.
    const char* first = reinterpret_cast<const char*>(&instance->bbox_dirty);
    __builtin_prefetch(first);
    __builtin_prefetch(first + 64);
    __builtin_prefetch(&instance->previous);
}

// A walk over a list of instances learns each next instance only from the
// one before it: one wait on memory per instance once the room outgrows the
// caches. The order the same walk took last time gives the addresses to
// start loading several instances ahead. Only addresses are kept, never read
// through, so a stale one (the room changed since) costs one useless load.
class InstanceWalkAhead {
public:
    // Where a lookup of an instance's variables reads: the fields of its
    // record from flat_values, and its cells (how many lines of them to load
    // ahead).
    struct Cells {
        const char* record;
        const char* first;
        uint32_t lines;
    };
    // With cells, for a walk that runs the instances' events, which read
    // their variables: the cells are loaded ahead too.
    explicit InstanceWalkAhead(std::vector<const char*>* order, std::vector<Cells>* cells = nullptr)
        : order_(*order), cells_(cells)
    {
    }
    ~InstanceWalkAhead()
    {
        order_.resize(k_);
        if (cells_) cells_->resize(k_);
    }
    InstanceWalkAhead(const InstanceWalkAhead&) = delete;
    InstanceWalkAhead& operator=(const InstanceWalkAhead&) = delete;

    void Visit(const CInstance* i)
    {
        if (k_ + kDistance < order_.size()) {
            // The block is under two lines long but may touch three.
            const char* ahead = order_[k_ + kDistance];
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 127);
            // Only walks that load cells keep them; one that did not may have
            // left the order longer than the cells.
            if (cells_ && k_ + kDistance < cells_->size()) {
                const Cells& c = (*cells_)[k_ + kDistance];
                // The fields lie as far from flat_values in every instance as in i.
                const char* record = reinterpret_cast<const char*>(&i->flat_values);
                __builtin_prefetch(c.record);
                __builtin_prefetch(c.record + (reinterpret_cast<const char*>(&i->slot_count) - record));
                __builtin_prefetch(c.record + (reinterpret_cast<const char*>(&i->layout) - record));
                __builtin_prefetch(c.record + (reinterpret_cast<const char*>(&i->layout_made) - record));
                for (uint32_t line = 0; line < c.lines; ++line) __builtin_prefetch(c.first + 64 * line);
            }
        }
        const char* block = reinterpret_cast<const char*>(&i->bbox_dirty);
        if (k_ < order_.size()) order_[k_] = block;
        else order_.push_back(block);
        if (cells_) {
            const size_t bytes = i->layout_cells ? size_t(i->layout_cell_count) * sizeof(Value) : 0;
            const uint32_t lines = uint32_t((bytes + 63) / 64);
            const Cells c{reinterpret_cast<const char*>(&i->flat_values), reinterpret_cast<const char*>(i->layout_cells),
                          lines < kCellLines ? lines : kCellLines};
            if (k_ < cells_->size()) (*cells_)[k_] = c;
            else cells_->push_back(c);
        }
        ++k_;
    }

private:
    static constexpr size_t kDistance = 8;
    static constexpr uint32_t kCellLines = 16;  // the first 64 cells
    std::vector<const char*>& order_;
    std::vector<Cells>* cells_;
    size_t k_ = 0;
};

// The counter every event pass reads and then increments; an instance made
// during a pass carries a greater stamp and is left out of that pass.
extern uint64_t EventStamp;

// ---- setters that keep the record consistent ----
void CInstance_SetObjectIndex(CInstance* instance, int32_t objectIndex, bool addToObjectLists);
void CInstance_SetSprite(CInstance* instance, int32_t sprite);
// These store only a changed value (NaN counts as changed).
void CInstance_SetMaskIndex(CInstance* instance, int32_t mask);
void CInstance_SetImageXScale(CInstance* instance, float scale);
void CInstance_SetImageYScale(CInstance* instance, float scale);
void CInstance_SetImageAngle(CInstance* instance, float angle);
void CInstance_SetPosition(CInstance* instance, float x, float y);
// Alarms 0..11; any other index reads -1 and stores nothing.
int32_t CInstance_GetAlarm(const CInstance* instance, int32_t index);
void CInstance_SetAlarm(CInstance* instance, int32_t index, int32_t value);
void CInstance_SetDeactivated(CInstance* instance, bool deactivated);

// ---- motion: (hspeed, vspeed) and (direction, speed) describe one motion ----
void CInstance_ComputeHVSpeed(CInstance* instance);
void CInstance_ComputeDirectionSpeed(CInstance* instance);
void CInstance_SetDirection(CInstance* instance, float angle);
void CInstance_SetSpeed(CInstance* instance, float speed);
void CInstance_SetHspeed(CInstance* instance, float hspeed);
void CInstance_SetVspeed(CInstance* instance, float vspeed);
void CInstance_AddMotion(CInstance* instance, float direction, float amount);
void CInstance_ApplyFrictionGravity(CInstance* instance);

// ---- bounding box ----
void CInstance_ComputeBoundingBox(CInstance* instance, bool updateSpatialIndex);
// Recomputes the box when it is dirty.
void CInstance_RefreshBoundingBox(CInstance* instance);
// While the spatial index is on: moves the instance to the head of
// SpatialDirtyList and of CollisionDirtyList.
void CInstance_MarkSpatialDirty(CInstance* instance);
extern InstanceLinkList SpatialDirtyList;
extern InstanceLinkList CollisionDirtyList;

// The instance's skeleton state (a SkeletonInstance), made on first use when
// its sprite is a skeleton sprite; null otherwise.
void* CInstance_GetSkeleton(CInstance* instance);
// The frame count of the instance's sprite (of the animation on track 0 for a
// skeleton sprite); 0 without one.
int32_t CInstance_GetImageNumber(const CInstance* instance);

// ---- change of object, in two halves: now, and when the pass ends ----
void CInstance_ChangeObject(CInstance* instance, int32_t objectIndex);
void CInstance_RefreshLists(CInstance* instance);

// Copies another instance's state (instance_copy, carried-over instances).
void CInstance_Assign(CInstance* instance, const CInstance* source, bool addToObjectLists);

// ---- the room instance list: ascending depth from head to tail ----
struct RoomList {
    CInstance* head;
    CInstance* tail;
    int32_t count;
    // Where the last insert by depth went (null once it left the list), and
    // whether the list may be out of depth order (an append out of order, a
    // depth that does not order) until it is next empty: while it is in
    // order, the next insert tries that place first.
    CInstance* lastInserted;
    bool unordered;
};
// After the last instance whose list depth is not greater (so ties keep the
// order of insertion); its list depth becomes its depth.
void RoomList_InsertByDepth(RoomList* list, CInstance* instance);
// Back at the place it had among the instances of its depth, before those
// inserted after it: a deactivated instance woken again runs in its old order.
void RoomList_InsertKeepingPlace(RoomList* list, CInstance* instance);
void RoomList_Append(RoomList* list, CInstance* instance);
void RoomList_Unlink(RoomList* list, CInstance* instance);
// Unlinks, then deletes the instance (every mode: an instance is never freed
// without its destructor).
void RoomList_Remove(RoomList* list, CInstance* instance, int mode);

// ---- the instance-id map ----
using InstanceMap = ChainedHashMap<int32_t, CInstance*>;
extern InstanceMap g_InstanceMap;
void InstanceMap_Init(InstanceMap* map);
void InstanceMap_Insert(InstanceMap* map, int32_t id, CInstance* instance);
// Frees the entry only; true when it was present.
bool InstanceMap_Remove(InstanceMap* map, int32_t id);
// Removes the entry; mode 0 keeps the instance, any other mode deletes it.
// False when absent.
bool InstanceMap_Delete(InstanceMap* map, int32_t id, int mode);
// The same for every entry; the buckets stay, emptied.
void InstanceMap_Clear(InstanceMap* map, int mode);
// At shut-down: every instance of the map deleted, the map emptied.
void Instance_DeleteAll();

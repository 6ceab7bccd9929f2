/*
 * Creates, destroys, finds, activates and deactivates instances, for engine code through plain
 * functions and for scripts through the builtins listed at the end. The builtins convert script
 * arguments and for the most part hand over to those functions, which pick their instances by
 * object index, instance id or a negative target code. Destruction and activation come in two
 * steps: a flag on the instance changes at once, so Instance_IsActive gives the new answer
 * straight away, while the remaining work is left to whoever reads PendingDestroyCount and
 * PendingActivations.
 */
#include "runner/object/instance_create.h"

#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/core/console.h"
#include "runner/layer/layers.h"
#include "runner/code/builtin_result.h"
#include "runner/code/errors.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_iterator.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"

// Goes up by one for each instance Mark flags. The instance keeps its place in the lists after
// that, so walks here have to test Instance_IsActive.
int32_t PendingDestroyCount = 0;

namespace {

constexpr int32_t kTargetSelf = -1;
constexpr int32_t kTargetOther = -2;
constexpr int32_t kTargetAll = -3;
// Tells a script that no instance was found. Some creation calls report failure with -1 instead,
// so the two values are not interchangeable.
constexpr int32_t kNoone = -4;
// Splits the non-negative targets: 99999 is still taken as an object index, 100000 and up as the
// id of one instance.
constexpr int32_t kFirstInstanceId = 100000;

bool CheckObject(int32_t object)
{
    if (Object_Exists(object)) return true;
    Error_Report(("Creating instance for non-existing object: " + std::to_string(object)).c_str(), false);
    return false;
}

// Pre-create runs before create, and created_at_run_time is set only once both are over, so
// neither event sees it set from here. The instance is returned even when its own events marked it
// for destruction.
CInstance* RunCreation(CInstance* instance)
{
    PerformInstanceEvent(instance, instance, kEventPreCreate, 0);
    PerformInstanceEvent(instance, instance, kEventCreate, 0);
    instance->created_at_run_time = 1;
    return instance;
}

// Callers test marked first; marking an instance twice would count it twice in
// PendingDestroyCount.
void Mark(CInstance* instance)
{
    instance->marked = 1;
    ++PendingDestroyCount;
}

}  // namespace

CInstance* Instance_Create(int32_t object, float x, float y)
{
    // The object is checked before the room, so a bad index is reported even when no room is
    // running.
    if (!CheckObject(object) || !Run_CurrentRoom) return nullptr;
    return RunCreation(Room_CreateInstance(Run_CurrentRoom, x, y, object));
}

CInstance* Instance_CreateDepth(int32_t object, float x, float y, int32_t depth)
{
    if (!CheckObject(object) || !Run_CurrentRoom) return nullptr;
    return RunCreation(Room_CreateInstanceAtDepth(Run_CurrentRoom, x, y, object, float(depth)));
}

// Gives the id rather than the pointer, with -1 for a missing object or room.
int32_t Instance_CreateAt(float x, float y, int32_t object)
{
    CInstance* instance = Instance_Create(object, x, y);
    return instance ? instance->id : -1;
}

void Instance_Destroy(CInstance* instance)
{
    if (!instance || instance->destroy_done) return;
    // Set before the events run: a destroy event that destroys its own instance comes back here
    // and returns at once instead of recursing.
    instance->destroy_done = 1;
    PerformInstanceEvent(instance, instance, kEventDestroy, 0);
    PerformInstanceEvent(instance, instance, kEventCleanUp, 0);
    // The events may have destroyed it another way meanwhile.
    if (!instance->marked) Mark(instance);
}

// Instances already marked or deactivated are passed over, so destroying an object leaves its
// deactivated instances alone. With runDestroyEvent false the destroy event is skipped, but
// clean-up still runs and the instance is still marked.
void Instance_DestroyMatching(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent)
{
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* i = InstanceIterator_Current(&it); i; i = InstanceIterator_Current(&it)) {
        if (Instance_IsActive(i)) {
            if (runDestroyEvent) {
                Instance_Destroy(i);
            } else {
                PerformInstanceEvent(i, i, kEventCleanUp, 0);
                // The clean-up event may itself have destroyed the instance, hence the second look
                // at marked.
                if (!i->marked) Mark(i);
            }
        }
        InstanceIterator_Next(&it);
    }
}

// Without arguments the target is -1, the instance running the code, and the destroy event runs.
// The arguments come as an array of pointers here, unlike the builtins' array of values.
void Instance_DestroyFromArgs(CInstance* self, CInstance* other, int argc, Value** args)
{
    const int32_t target = argc >= 1 && args ? Value_ToInt32(args[0]) : -1;
    const bool run = argc >= 2 && args ? Value_ToBool(args[1]) : true;
    Instance_DestroyMatching(self, other, target, run);
}

// Stops at the first active match. A deactivated instance does not count, so a script sees it as
// not existing.
bool Instance_ExistsAny(CInstance* self, CInstance* other, int32_t target)
{
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* i = InstanceIterator_Current(&it); i; i = InstanceIterator_Current(&it)) {
        if (Instance_IsActive(i)) return true;
        InstanceIterator_Next(&it);
    }
    return false;
}

// Returns a count, not just yes or no: for an object or for all it is the number of active
// instances, for an instance id it is 1 or 0. An unknown object gives 0.
int32_t Command_InstanceExists(int32_t target)
{
    if (target == kTargetAll) {
        RoomList* list = Room_ActiveInstances();
        int32_t n = 0;
        if (list)
            for (CInstance* i = list->head; i; i = i->next) n += Instance_IsActive(i);
        return n;
    }
    if (target >= kFirstInstanceId) {
        CInstance* i = Instance_Find(target);
        return i && Instance_IsActive(i) ? 1 : 0;
    }
    CGameObject* object = Object_Find(target);
    if (!object) return 0;
    int32_t n = 0;
    for (InstanceNode* node = object->instances_all.head; node; node = node->next)
        n += Instance_IsActive(node->instance);
    // An instance whose object was changed is not yet in its new object's lists, so it is added
    // from the pending changes. Only an exact match of object index counts here; a pending change
    // to a descendant of the target is not included.
    for (int32_t k = 0; k < PendingObjectChanges.count; ++k) {
        const CInstance* i = PendingObjectChanges.items[k];
        n += i->object_index == target && Instance_IsActive(i);
    }
    return n;
}

CInstance* Instance_FindNth(CInstance* self, CInstance* other, int32_t target, int32_t n)
{
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    // Starts at -1 so that n counts from 0: with an active, a deactivated and another active
    // instance, seen goes 0, 0, 1, and n = 1 gives the third.
    int32_t seen = -1;
    for (CInstance* i = InstanceIterator_Current(&it); i; i = InstanceIterator_Current(&it)) {
        if (Instance_IsActive(i)) ++seen;
        if (seen == n) return i;
        InstanceIterator_Next(&it);
    }
    return nullptr;
}

// Compares squared distances, which order the same as real ones without a square root: offsets 3
// and 4 give 25. Only an object index or the all target is searched; self, other and instance ids
// find nothing and return null.
CInstance* Instance_Nearest(float x, float y, int32_t target, bool furthest)
{
    // A squared distance is never below 0, so starting at -1 lets even an instance exactly on the
    // point be the furthest. The nearest search starts from the largest float.
    float best = furthest ? -1.0f : 3.4028235e38f;
    CInstance* found = nullptr;
    auto consider = [&](CInstance* i) {
        if (!Instance_IsActive(i)) return;
        const float dx = i->x - x, dy = i->y - y;
        const float d = dx * dx + dy * dy;
        // Strict comparisons, so of several instances at the same distance the first one walked is
        // kept.
        if (furthest ? d > best : d < best) {
            best = d;
            found = i;
        }
    };
    if (target == kTargetAll) {
        if (RoomList* list = Room_ActiveInstances())
            for (CInstance* i = list->head; i; i = i->next) consider(i);
    } else if (target >= 0 && target < kFirstInstanceId) {
        if (CGameObject* object = Object_Find(target))
            for (InstanceNode* node = object->instances_all.head; node; node = node->next) consider(node->instance);
    }
    return found;
}

namespace {

// Changes the state now and queues the instance in PendingActivations, leaving its move between
// the room lists for later. The walks over those lists therefore go by the flags, not by which
// list holds the instance.
void SetActive(CInstance* instance, bool active)
{
    CInstance_SetDeactivated(instance, !active);
    InstancePtrArray_Append(&PendingActivations, instance);
}

// Both room lists, active first: an instance whose move between them is
// still pending is found too.
std::vector<CInstance*> Collect(bool (*keep)(const CInstance*))
{
    // The result is a snapshot, so callers can change flags and queue instances while they go
    // through it.
    std::vector<CInstance*> out;
    out.reserve(32);
    for (RoomList* list : {Room_ActiveInstances(), Room_DeactivatedInstances()})
        if (list)
            for (CInstance* i = list->head; i; i = i->next)
                if (keep(i)) out.push_back(i);
    return out;
}

bool IsDeactivatedUnmarked(const CInstance* i) { return i->deactivated && !i->marked; }

// The shape itself is thrown away; only whether the sprite or, failing that, the mask has one
// matters.
bool HasShape(const CInstance* i)
{
    SpriteShape shape;
    return Sprite_GetShape(i->sprite_index, &shape) || Sprite_GetShape(i->mask_index, &shape);
}

// Touching the region counts as inside.
bool Outside(CInstance* i, float left, float top, float width, float height, bool byPosition)
{
    // With left 0 and width 100, right is 100: a box whose left edge is 100 still touches and is
    // inside, one starting at 101 is outside.
    const float right = left + width, bottom = top + height;
    // With byPosition, an instance that has neither sprite nor mask shape is judged by its x and y
    // instead of its box.
    if (byPosition && !HasShape(i)) return i->x < left || i->x > right || i->y < top || i->y > bottom;
    // The box may be stale after a move or a change of scale, so it has to be brought up to date
    // before it is read.
    CInstance_RefreshBoundingBox(i);
    return float(i->bbox_right) < left || float(i->bbox_left) > right || float(i->bbox_bottom) < top ||
           float(i->bbox_top) > bottom;
}

}  // namespace

void Instance_ActivateAll()
{
    for (CInstance* i : Collect(IsDeactivatedUnmarked)) SetActive(i, true);
}

void Instance_DeactivateAll(CInstance* self, bool notMe)
{
    for (CInstance* i : Collect([](const CInstance* i) { return Instance_IsActive(i); })) SetActive(i, false);
    // The loop may just have deactivated self, so it is switched on again here, unless it is
    // marked for destruction.
    if (notMe && self && !self->marked) SetActive(self, true);
}

void Instance_ActivateObject(CInstance* self, CInstance* other, int32_t target)
{
    // Self and other are queued even when already active, while the branches below require a
    // deactivated instance.
    if (target == kTargetSelf || target == kTargetOther) {
        CInstance* i = target == kTargetSelf ? self : other;
        if (i && !i->marked) SetActive(i, true);
        return;
    }
    if (target >= kFirstInstanceId) {
        CInstance* i = Instance_Find(target);
        if (i && !i->marked && i->deactivated) SetActive(i, true);
        return;
    }
    // Turns away the remaining negative codes, such as noone, before they are compared with object
    // indexes.
    if (target < 0 && target != kTargetAll) return;
    for (CInstance* i : Collect(IsDeactivatedUnmarked))
        if (target == kTargetAll || i->object_index == target || Object_IsDescendantOf(i->object_index, target))
            SetActive(i, true);
}

void Instance_DeactivateObject(CInstance* self, CInstance* other, int32_t target)
{
    // Flags change during the walk, but the queue is filled only after the iterator is finished.
    // An instance met a second time is already inactive, so it is queued once.
    std::vector<CInstance*> changed;
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* i = InstanceIterator_Current(&it); i; i = InstanceIterator_Current(&it)) {
        if (Instance_IsActive(i)) {
            CInstance_SetDeactivated(i, true);
            changed.push_back(i);
        }
        InstanceIterator_Next(&it);
    }
    for (CInstance* i : changed) InstancePtrArray_Append(&PendingActivations, i);
}

void Instance_DeactivateRegion(CInstance* self, float left, float top, float width, float height, bool inside,
                               bool notMe)
{
    // Outside differs from inside exactly when the instance lies on the requested side: with
    // inside true those touching the region are deactivated, with inside false those fully clear
    // of it. The box is used even for instances without a shape, unlike in
    // Instance_ActivateRegion.
    for (CInstance* i : Collect([](const CInstance* i) { return Instance_IsActive(i); }))
        if (Outside(i, left, top, width, height, false) != inside) SetActive(i, false);
    if (notMe && self && !self->marked && self->deactivated) SetActive(self, true);
}

namespace {

// An instance is in a list when a number of it is its object index, its id,
// or an object its object descends from.
bool InList(const CInstance* i, const std::vector<int32_t>& list)
{
    // Object indexes and instance ids may be mixed in one list. The existence test keeps numbers
    // that are no object away from the descent check.
    for (int32_t n : list)
        if (n == i->object_index || n == i->id || (Object_Exists(n) && Object_IsDescendantOf(i->object_index, n)))
            return true;
    return false;
}

}  // namespace

void Instance_DeactivateRegionSpecial(CInstance* self, float left, float top, float width, float height, bool inside,
                                      bool notMe, const std::vector<int32_t>& keep,
                                      const std::vector<int32_t>& always)
{
    for (CInstance* i : Collect([](const CInstance* i) { return Instance_IsActive(i); })) {
        // The always list wins over everything, region and keep list included; the keep list only
        // shields an instance from the region test.
        if (InList(i, always)) SetActive(i, false);
        else if (!InList(i, keep) && Outside(i, left, top, width, height, false) != inside) SetActive(i, false);
    }
    // Self may have been deactivated even by the always list; notMe brings it back all the same.
    if (notMe && self && !self->marked && self->deactivated) SetActive(self, true);
}

void Instance_ActivateRegion(float left, float top, float width, float height, bool inside)
{
    // Passes byPosition, so a deactivated instance without a shape is woken when its x and y lie
    // on the requested side.
    for (CInstance* i : Collect(IsDeactivatedUnmarked))
        if (Outside(i, left, top, width, height, true) != inside) SetActive(i, true);
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

void SetInstanceResult(Value* result, const CInstance* instance)
{
    Result_SetReal(result, instance ? double(instance->id) : double(kNoone));
}

void F_InstanceCreate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CInstance* i = Instance_Create(Arg_GetInt32(args, 2), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
    Result_SetReal(result, i ? double(i->id) : -1.0);
}

void F_InstanceCreateDepth(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CInstance* i =
        Instance_CreateDepth(Arg_GetInt32(args, 3), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
    Result_SetReal(result, i ? double(i->id) : -1.0);
}

void F_InstanceCopy(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const bool runEvents = Arg_GetBool(args, 0);
    if (!self || !Run_CurrentRoom) {
        Result_SetReal(result, double(kNoone));
        return;
    }
    CInstance* copy = Room_CreateInstance(Run_CurrentRoom, self->x, self->y, self->object_index);
    // The new id is saved and put back around the assignment, so the copy keeps its own id and not
    // that of self.
    const int32_t id = copy->id;
    CInstance_Assign(copy, self, true);
    copy->id = id;
    // Queued once for a depth sort, after the state of self has been assigned to the copy.
    InstancePtrArray_AppendOnce(&PendingDepthSorts, copy);
    // Without events RunCreation is skipped altogether, so created_at_run_time is not set here
    // either.
    if (runEvents) RunCreation(copy);
    Result_SetReal(result, double(id));
}

void F_InstanceDestroy(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
{
    Result_SetReal(result, 0.0);
    const int32_t target = argc >= 1 ? Arg_GetInt32(args, 0) : kTargetSelf;
    const bool run = argc >= 2 ? Arg_GetBool(args, 1) : true;
    Instance_DestroyMatching(self, other, target, run);
}

void F_InstanceExists(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, Instance_ExistsAny(self, other, Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_InstanceNumber(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    const int32_t target = Arg_GetInt32(args, 0);
    // Answered here because Command_InstanceExists receives neither self nor other.
    if (target == kTargetSelf || target == kTargetOther) {
        const CInstance* i = target == kTargetSelf ? self : other;
        Result_SetReal(result, i && Instance_IsActive(i) ? 1.0 : 0.0);
        return;
    }
    Result_SetReal(result, double(Command_InstanceExists(target)));
}

void F_InstanceFind(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    SetInstanceResult(result, Instance_FindNth(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

void F_InstanceNearest(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetInstanceResult(result, Instance_Nearest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), false));
}

void F_InstanceFurthest(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetInstanceResult(result, Instance_Nearest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), true));
}

void F_ActivateAll(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, 0.0);
    Instance_ActivateAll();
}

void F_DeactivateAll(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, 0.0);
    Instance_DeactivateAll(self, Arg_GetBool(args, 0));
}

void F_ActivateObject(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, 0.0);
    Instance_ActivateObject(self, other, Arg_GetInt32(args, 0));
}

void F_DeactivateObject(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, 0.0);
    Instance_DeactivateObject(self, other, Arg_GetInt32(args, 0));
}

void F_DeactivateRegion(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, 0.0);
    Instance_DeactivateRegion(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                              Arg_GetFloat(args, 3), Arg_GetBool(args, 4), Arg_GetBool(args, 5));
}

void F_InstanceCreateLayer(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Set first, so each early return below leaves noone as the result.
    Result_SetReal(result, kNoone);
    const int32_t object = Arg_GetInt32(args, 3);
    if (!CheckObject(object) || !Run_CurrentRoom) return;
    CLayer* layer = nullptr;
    // A string names the layer and any other kind is read as a layer number. A missing name raises
    // a script error, while a missing number only writes to the console.
    if (Value_Kind(&args[2]) == KIND_STRING) {
        layer = Layer_FindByName(Run_CurrentRoom, Arg_GetString(args, 2));
        if (!layer) {
            VM_Error("instance_create_layer :: specified layer \"%s\" does not exist", Arg_GetString(args, 2));
            return;
        }
    } else if (!(layer = Layer_FindInRoom(Run_CurrentRoom, Arg_GetInt32(args, 2)))) {
        g_MainConsole->Output("Specified layer does not exist\n");
        return;
    }
    CInstance* i = RunCreation(
        Room_CreateInstanceOnLayer(Run_CurrentRoom, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), object, layer));
    Result_SetReal(result, i ? double(i->id) : double(kNoone));
}

// An array argument's numbers; any other kind is an empty list.
std::vector<int32_t> NumberList(const Value* v)
{
    std::vector<int32_t> out;
    // The row count is checked before the first row is touched; only that row is read, so further
    // rows are ignored.
    if (Value_Kind(v) != KIND_ARRAY || !v->arr || v->arr->rowCount < 1) return out;
    const ArrayRow& row = v->arr->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
        // Each element is converted from a copy of its own, which is freed when its kind holds
        // something to free; the script's array is left as it was.
        Value item;
        Value_Copy(&item, &row.items[i]);
        out.push_back(Value_ToInt32(&item));
        if (Value_NeedsFree(&item)) Value_Free(&item);
    }
    return out;
}

// Arguments past those given take their defaults: not me false, empty lists.
void F_DeactivateRegionSpecial(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    Result_SetReal(result, 0);
    // The four region numbers and the inside flag are required; with fewer arguments nothing is
    // deactivated.
    if (argc < 5) return;
    const bool notMe = argc > 5 && Arg_GetBool(args, 5);
    const std::vector<int32_t> keep = argc > 6 ? NumberList(&args[6]) : std::vector<int32_t>{};
    const std::vector<int32_t> always = argc > 7 ? NumberList(&args[7]) : std::vector<int32_t>{};
    Instance_DeactivateRegionSpecial(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                     Arg_GetFloat(args, 3), Arg_GetBool(args, 4), notMe, keep, always);
}

void F_ActivateRegion(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, 0.0);
    Instance_ActivateRegion(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                            Arg_GetBool(args, 4));
}

}  // namespace

const NamedBuiltin* Instance_Builtins(size_t* count)
{
    // Static, so the returned pointer stays valid after the call. The count is taken from the
    // table's size, so a new row needs no other change here.
    static const NamedBuiltin table[] = {
        {"instance_create", F_InstanceCreate},
        {"instance_create_depth", F_InstanceCreateDepth},
        {"instance_copy", F_InstanceCopy},
        {"instance_destroy", F_InstanceDestroy},
        {"instance_exists", F_InstanceExists},
        {"instance_number", F_InstanceNumber},
        {"instance_find", F_InstanceFind},
        {"instance_nearest", F_InstanceNearest},
        {"instance_furthest", F_InstanceFurthest},
        {"instance_activate_all", F_ActivateAll},
        {"instance_deactivate_all", F_DeactivateAll},
        {"instance_activate_object", F_ActivateObject},
        {"instance_deactivate_object", F_DeactivateObject},
        {"instance_deactivate_region", F_DeactivateRegion},
        {"instance_activate_region", F_ActivateRegion},
        {"instance_create_layer", F_InstanceCreateLayer},
        {"instance_deactivate_region_special", F_DeactivateRegionSpecial},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

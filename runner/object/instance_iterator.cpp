/*
 * Walks the instances a target names as a small state machine. Init picks the starting phase and
 * cursor, Current returns the candidate under that cursor, and Next steps past it. For an object
 * target the phase only moves forward: its instance list, pending object changes, pending
 * activations, then deactivated instances. Current itself crosses the later phases while looking
 * for a match, so a loop calls it before each Next; calling it twice in a row gives the same
 * instance.
 */
#include "runner/object/instance_iterator.h"

#include "runner/code/variables.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/object/object_table.h"

namespace {

// The first instance of exactly the target's object index in a pending list,
// from pending_index on; pending_index stays at it.
CInstance* PendingMatch(InstanceIterator* it, const InstancePtrArray& list)
{
    // The index is left on the match instead of after it, so a repeated Current finds the same
    // instance; Next does the step.
    for (; it->pending_index < list.count; ++it->pending_index) {
        CInstance* i = list.items[it->pending_index];
        if (i->object_index == it->target) return i;
    }
    return nullptr;
}

}  // namespace

void InstanceIterator_Init(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other,
                           bool includeDeactivated)
{
    *it = {};
    it->target = target;
    it->include_deactivated = includeDeactivated ? 1 : 0;
    it->phase = kIterSingle;
    if (target == kTargetSelf) {
        it->single = self;
    } else if (target == kTargetOther) {
        it->single = other;
    } else if (target == kTargetAll) {
        RoomList* list = Room_ActiveInstances();
        it->room_current = list ? list->head : nullptr;
        it->phase = kIterAll;
    } else if (target < kVariableSlotBase) {
        it->phase = kIterObjectList;
        it->object = Object_Find(target);
        if (it->object) it->node = it->object->instances_all.head;
        // An unknown object or an empty list starts at the pending changes. Left in the list
        // phase, Current would return null at once and end the loop before the later phases.
        if (!it->node) it->phase = kIterObjectChanges;
    } else {
        it->single = Instance_Find(target);
    }
}

CInstance* InstanceIterator_Current(InstanceIterator* it)
{
    switch (it->phase) {
    case kIterAll: return it->room_current;
    case kIterSingle: return it->single;
    case kIterObjectList: return it->node ? it->node->instance : nullptr;
    default: break;
    }
    if (it->phase == kIterObjectChanges) {
        if (CInstance* i = PendingMatch(it, PendingObjectChanges)) return i;
        it->phase = kIterActivationChanges;
        it->pending_index = 0;
    }
    if (it->phase == kIterActivationChanges) {
        if (CInstance* i = PendingMatch(it, PendingActivations)) return i;
        it->phase = kIterDeactivated;
        it->pending_index = 0;
        // Without the request the phase is still the deactivated one but with a null cursor, so
        // later calls of Current return null too.
        if (!it->include_deactivated) {
            it->deactivated_current = nullptr;
            return nullptr;
        }
        RoomList* list = Room_DeactivatedInstances();
        it->deactivated_current = list ? list->head : nullptr;
    }
    if (it->phase == kIterDeactivated) {
        // Unlike the pending phases, descendants of the target match here. The cursor is moved up
        // to the match so that Next continues from it.
        CInstance* i = it->deactivated_current;
        while (i && i->object_index != it->target && !Object_IsDescendantOf(i->object_index, it->target)) i = i->next;
        it->deactivated_current = i;
        return i;
    }
    return nullptr;
}

void InstanceIterator_Next(InstanceIterator* it)
{
    switch (it->phase) {
    case kIterAll:
        if (it->room_current) it->room_current = it->room_current->next;
        break;
    case kIterSingle: it->single = nullptr; break;
    case kIterObjectList:
        it->node = it->node ? it->node->next : nullptr;
        if (!it->node || !it->node->instance) {
            it->phase = kIterObjectChanges;
            it->pending_index = 0;
        }
        break;
    case kIterObjectChanges:
    case kIterActivationChanges: {
        const InstancePtrArray& list = it->phase == kIterObjectChanges ? PendingObjectChanges : PendingActivations;
        if (it->pending_index < list.count) {
            ++it->pending_index;
        } else {
            ++it->phase;
            it->pending_index = 0;
        }
        break;
    }
    case kIterDeactivated:
        if (it->deactivated_current) it->deactivated_current = it->deactivated_current->next;
        break;
    default: break;
    }
}

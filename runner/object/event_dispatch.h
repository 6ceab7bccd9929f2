// Walking the instances that receive an event in a frame pass: for each
// object listed for (type, number), in list order, its own instances in list
// order, leaving out instances destroyed, deactivated or made after the
// pass's stamp was read.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/object_table.h"

inline bool Event_SkipInstance(const CInstance* i, uint64_t stamp)
{
    return !Instance_IsActive(i) || i->creation_stamp > stamp;
}

// What a pass's fn reads of each instance: its variables, as a pass that
// runs every instance's event does (their cells are loaded ahead too), or
// only the record, as a pass that tests each instance and runs the event of
// a few does.
enum class EventReads { Variables, Record };

// Calls fn(instance) for each instance of the objects that have the event
// whose stamp passes keep(instance).
template <typename Keep, typename Fn>
void Event_ForObjectInstances(int32_t type, int32_t number, Keep keep, Fn fn,
                              EventReads reads = EventReads::Variables)
{
    const EventObjectList* objects = Object_EventObjects(type, number);
    if (!objects) return;
    static std::vector<const char*> orders[kEventNumberCount];
    static std::vector<InstanceWalkAhead::Cells> cells[kEventNumberCount];
    InstanceWalkAhead ahead(&orders[number], reads == EventReads::Variables ? &cells[number] : nullptr);
    for (int32_t k = 0; k < objects->count; ++k) {
        CGameObject* object = Object_Find(objects->items[k]);
        if (!object) continue;
        // Descendants are listed themselves, so only the object's own instances.
        for (InstanceNode* node = object->instances.head; node;) {
            InstanceNode* next = node->next;
            CInstance* i = node->instance;
            // The next node was fetched a step ago: start on its instance
            // and on the node after it.
            if (next) {
                Instance_Prefetch(next->instance);
                __builtin_prefetch(next->next);
            }
            ahead.Visit(i);
            if (keep(i)) fn(i);
            node = next;
        }
    }
}

template <typename Fn>
void Event_ForEventInstances(int32_t type, int32_t number, uint64_t stamp, Fn fn,
                             EventReads reads = EventReads::Variables)
{
    Event_ForObjectInstances(type, number, [stamp](const CInstance* i) { return !Event_SkipInstance(i, stamp); }, fn,
                             reads);
}

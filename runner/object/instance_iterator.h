// The cursor over the instances a target names: -1 self, -2 other, -3 the
// room's active list, an object index (its instance list, which holds its
// descendants' instances too) or an instance id. After an object's list come
// the instances of exactly that index whose object or activation changed
// during the pass and, on request, the matching deactivated instances.
//
//     InstanceIterator it;
//     InstanceIterator_Init(&it, target, self, other, false);
//     for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it))
//         if (Instance_IsActive(i)) ...
//
// The iterator does not test marked or deactivated itself. Unlinking the
// current instance from the room list or an object list while iterating is
// not safe: users mark instances and the pass's pending work removes them.
#pragma once
#include <cstdint>

struct CGameObject;
struct CInstance;
struct InstanceNode;

enum InstanceIteratorPhase : int32_t {
    kIterAll = -2,
    kIterSingle = -1,
    kIterObjectList = 0,
    kIterObjectChanges = 1,
    kIterActivationChanges = 2,
    kIterDeactivated = 3,
    kIterDone = 4,
};

struct InstanceIterator {
    InstanceNode* node;
    CInstance* room_current;
    CInstance* deactivated_current;
    CGameObject* object;
    CInstance* single;
    int32_t target;
    int32_t phase;
    int32_t pending_index;
    uint8_t include_deactivated;
};

void InstanceIterator_Init(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other,
                           bool includeDeactivated);
// The current candidate, null at the end; may move forward inside the
// pending and deactivated phases to the next match.
CInstance* InstanceIterator_Current(InstanceIterator* it);
void InstanceIterator_Next(InstanceIterator* it);

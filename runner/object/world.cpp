// The walks of runner/object/world.h over the room list and the pending lists.
#include "runner/object/world.h"

#include "runner/object/instance.h"
#include "runner/object/pending.h"

namespace {
// The list may grow while it is walked; indices stay valid.
void VisitArray(const InstancePtrArray& list, InstanceVisitor visit, void* context)
{
    for (int32_t i = 0; i < list.count; ++i)
        if (!visit(list.items[i], context)) return;
}
}  // namespace

void PendingObjectChanges_Visit(InstanceVisitor visit, void* context)
{
    VisitArray(PendingObjectChanges, visit, context);
}

void PendingActivations_Visit(InstanceVisitor visit, void* context) { VisitArray(PendingActivations, visit, context); }

void Room_VisitInstances(InstanceVisitor visit, void* context)
{
    RoomList* list = Room_ActiveInstances();
    if (!list) return;
    for (CInstance* i = list->head; i;) {
        CInstance* next = i->next;
        if (!visit(i, context)) return;
        i = next;
    }
}

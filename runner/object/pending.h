// The room-wide records of instance changes made during an event pass, which
// the frame step applies after the pass: activation changes, object changes
// and depth changes. Each is a growable array of instance pointers.
#pragma once
#include <cstdint>

struct CInstance;

struct InstancePtrArray {
    CInstance** items;
    int32_t count;
    int32_t capacity;
};

// Every change of an instance's deactivated byte appends it (an instance may
// stand here more than once).
extern InstancePtrArray PendingActivations;
// Instances whose object changed and whose object lists are not refreshed yet.
extern InstancePtrArray PendingObjectChanges;
// Instances to re-insert into the room's active list at their depth.
extern InstancePtrArray PendingDepthSorts;

void InstancePtrArray_Append(InstancePtrArray* array, CInstance* instance);
// Appends unless the instance is already there; false when it was.
bool InstancePtrArray_AppendOnce(InstancePtrArray* array, CInstance* instance);
bool InstancePtrArray_Contains(const InstancePtrArray* array, const CInstance* instance);
// Takes out every occurrence, keeping the order of the rest.
void InstancePtrArray_Remove(InstancePtrArray* array, const CInstance* instance);
// Count 0; the storage stays for the next pass.
void InstancePtrArray_Clear(InstancePtrArray* array);
void InstancePtrArray_Free(InstancePtrArray* array);

// A deleted instance leaves all three lists.
void Run_ForgetInstance(const CInstance* instance);

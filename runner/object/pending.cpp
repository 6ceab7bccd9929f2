/*
 * Three arrays of instance pointers live here for the whole run of the process and collect changes
 * that are still to be applied. They do not own the instances, so Run_ForgetInstance has to take a
 * pointer out before it goes stale. Storage grows in InstancePtrArray_Append, and both removing
 * and clearing lower only the count.
 */
#include "runner/object/pending.h"

#include <cstdlib>
#include <initializer_list>

#include "runner/core/memory.h"

InstancePtrArray PendingActivations = {nullptr, 0, 0};
InstancePtrArray PendingObjectChanges = {nullptr, 0, 0};
InstancePtrArray PendingDepthSorts = {nullptr, 0, 0};

namespace {
constexpr int32_t kStartCapacity = 32;

// The lists live as long as the process; a restart only empties them.
void FreeAtExit()
{
    for (InstancePtrArray* list : {&PendingActivations, &PendingObjectChanges, &PendingDepthSorts})
        InstancePtrArray_Free(list);
}
const int g_FreedAtExit = std::atexit(FreeAtExit);
}  // namespace

void InstancePtrArray_Append(InstancePtrArray* array, CInstance* instance)
{
    if (array->count >= array->capacity) {
        // Doubling keeps appends cheap on average: the capacity goes 0, 32, 64, 128. An array that
        // is still null has capacity 0 and takes the same path as a full one.
        const int32_t grown = array->capacity ? array->capacity * 2 : kStartCapacity;
        array->items = static_cast<CInstance**>(MEM_REALLOC(array->items, sizeof(CInstance*) * size_t(grown)));
        array->capacity = grown;
    }
    array->items[array->count++] = instance;
}

bool InstancePtrArray_Contains(const InstancePtrArray* array, const CInstance* instance)
{
    for (int32_t i = 0; i < array->count; ++i)
        if (array->items[i] == instance) return true;
    return false;
}

bool InstancePtrArray_AppendOnce(InstancePtrArray* array, CInstance* instance)
{
    if (InstancePtrArray_Contains(array, instance)) return false;
    InstancePtrArray_Append(array, instance);
    return true;
}

void InstancePtrArray_Remove(InstancePtrArray* array, const CInstance* instance)
{
    // The survivors slide down in place, which works because kept never passes i: removing A from
    // A B A C leaves B C and a count of 2.
    int32_t kept = 0;
    for (int32_t i = 0; i < array->count; ++i)
        if (array->items[i] != instance) array->items[kept++] = array->items[i];
    array->count = kept;
}

void InstancePtrArray_Clear(InstancePtrArray* array) { array->count = 0; }

void InstancePtrArray_Free(InstancePtrArray* array)
{
    MEM_FREE(array->items);
    *array = {nullptr, 0, 0};
}

void Run_ForgetInstance(const CInstance* instance)
{
    InstancePtrArray_Remove(&PendingActivations, instance);
    InstancePtrArray_Remove(&PendingDepthSorts, instance);
    InstancePtrArray_Remove(&PendingObjectChanges, instance);
}

/*
 * Stores pointers by index and fills holes on append; both ways of storing grow the table through
 * PtrArray_SetLength, which nulls the slots it gains so that they read as holes.
 */
#include "runner/code/ptrarray.h"

#include <cstring>

#include "runner/core/memory.h"

void PtrArray_SetLength(PtrArray* array, int32_t capacity)
{
    if (capacity < 0) capacity = 0;
    if (capacity == array->capacity) return;
    if (capacity == 0) {
        MEM_FREE(array->data);
        array->data = nullptr;
        array->count = 0;
        array->capacity = 0;
        return;
    }
    auto* data = static_cast<void**>(
        MemoryManager_Realloc(array->data, sizeof(void*) * size_t(capacity), "Files/Platform/cARRAY_CLASS", 283));
    // Reallocated memory has arbitrary contents past the old end, and PtrArray_AddToFreeSlot would
    // take a non-null leftover for a slot in use.
    if (capacity > array->capacity)
        std::memset(data + array->capacity, 0, sizeof(void*) * size_t(capacity - array->capacity));
    array->data = data;
    array->capacity = capacity;
}

void PtrArray_SetAt(PtrArray* array, int32_t index, void* pointer)
{
    if (index < 0) return;
    // A store past the end grows the table rather than write beyond it.
    if (index >= array->capacity) PtrArray_SetLength(array, index + 1);
    array->data[index] = pointer;
    // In an empty table, storing at index 5 gives capacity 6 and count 6, with slots 0 to 4 left
    // as holes for later appends.
    if (array->count < index + 1) array->count = index + 1;
}

int32_t PtrArray_AddToFreeSlot(PtrArray* array, void* pointer)
{
    for (int32_t i = 0; i < array->count; ++i) {
        if (i >= array->capacity) {
            // The count outlived a smaller capacity: make the slot real first.
            PtrArray_SetLength(array, i + 1);
            array->data[i] = pointer;
            return i;
        }
        if (!array->data[i]) {
            array->data[i] = pointer;
            return i;
        }
    }
    if (array->count >= array->capacity) {
        // A step of 0 or less counts as 1. With capacity and count both 4 and a step of 8,
        // capacity becomes 12 and the pointer goes to index 4.
        const int32_t step = array->growStep > 0 ? array->growStep : 1;
        PtrArray_SetLength(array, array->capacity + step);
        if (array->count >= array->capacity) PtrArray_SetLength(array, array->count + 1);
    }
    array->data[array->count] = pointer;
    return array->count++;
}

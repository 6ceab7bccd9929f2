// A table of pointers that grows in fixed steps and may have holes (null slots).
#pragma once
#include <cstdint>

struct PtrArray {
    int32_t capacity;  // slots allocated
    int32_t count;  // one past the highest slot in use
    int32_t growStep;  // slots added when an append finds the table full
    void** data;
};

// Raises count to index + 1 when lower; grows the table when index is past it.
void PtrArray_SetAt(PtrArray* array, int32_t index, void* pointer);
// 0 frees the data and empties the table; otherwise the count is kept.
void PtrArray_SetLength(PtrArray* array, int32_t capacity);
// The first null slot below count, else a new slot at the end.
int32_t PtrArray_AddToFreeSlot(PtrArray* array, void* pointer);

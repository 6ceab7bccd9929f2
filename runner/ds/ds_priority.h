// ds_priority: an unsorted array of (value, priority) pairs; every query scans
// it. Priorities are ordered by Value_Compare with the data-structure
// precision, so ties go to the entry in the lowest slot.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

class CDS_Priority {
public:
    CDS_Priority() = default;
    // Releases every slot of both arrays, frees them.
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    int32_t count = 0;
    int32_t valueCapacity = 0;
    Value* values = nullptr;
    int32_t priorityCapacity = 0;
    Value* priorities = nullptr;
};

void CDS_Priority_Add(CDS_Priority* queue, const Value* value, const Value* priority);
// The slot of the first entry whose value equals value, or -1.
int32_t CDS_Priority_Find(const CDS_Priority* queue, const Value* value);
// The slot of the entry with the smallest or greatest priority, -1 when empty.
int32_t CDS_Priority_Best(const CDS_Priority* queue, bool greatest);
// Removes the entry with the smallest or greatest priority; result becomes a
// copy of its value (the number 0 when empty).
void CDS_Priority_DeleteBest(CDS_Priority* queue, bool greatest, Value* result);
// Removes the entry at slot; the last entry's copies fill the hole.
void CDS_Priority_DeleteAt(CDS_Priority* queue, int32_t slot);
void CDS_Priority_Clear(CDS_Priority* queue);
// Onto itself nothing changes.
void CDS_Priority_Copy(CDS_Priority* queue, const CDS_Priority* source);
char* CDS_Priority_Write(const CDS_Priority* queue);
// false for a refused text: the queue is then unchanged.
bool CDS_Priority_Read(CDS_Priority* queue, const char* text, bool legacy);

int32_t DsPriority_Alloc();
CDS_Priority* DsPriority_GetByIndex(int32_t index);
void DsPriority_DestroyIndex(int32_t index);

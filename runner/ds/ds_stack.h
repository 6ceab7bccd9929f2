// ds_stack and ds_queue: growable arrays of script values, last in first out
// and first in first out. Both grow by 16 slots. Slots outside the live
// elements keep what they last held: a popped value stays in its slot, and a
// queue's dead slots are copied and written with it. Clearing, destroying and
// the collector's marking reach every slot, so a value left behind is never
// lost nor freed under a slot that still holds it.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

class CDS_Stack {
public:
    CDS_Stack() = default;
    // Releases every slot, frees the array.
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    int32_t count = 0;
    int32_t capacity = 0;
    Value* items = nullptr;  // element 0 is the bottom
};

class CDS_Queue {
public:
    CDS_Queue() = default;
    // Releases every slot up to the capacity, frees the array.
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    int32_t tail = 0;  // the next free slot
    int32_t head = 0;  // the front element
    int32_t capacity = 0;
    Value* items = nullptr;  // the elements are items[head] .. items[tail - 1]
    // Slots of the block, which a clear keeps while capacity drops to 0.
    int32_t blockSlots = 0;
};

void CDS_Stack_Push(CDS_Stack* stack, const Value* value);
// The top element, null when empty.
const Value* CDS_Stack_Top(const CDS_Stack* stack);
// The top element (its slot keeps it), null when empty; count drops by one.
const Value* CDS_Stack_Pop(CDS_Stack* stack);
void CDS_Stack_Clear(CDS_Stack* stack);
// Copies count, capacity and every slot; onto itself nothing changes.
void CDS_Stack_Copy(CDS_Stack* stack, const CDS_Stack* source);
char* CDS_Stack_Write(const CDS_Stack* stack);
// false for a refused text: the stack is then unchanged.
bool CDS_Stack_Read(CDS_Stack* stack, const char* text, bool legacy);

void CDS_Queue_Enqueue(CDS_Queue* queue, const Value* value);
// The front element (its slot keeps it), null when empty. Compacts when more
// than half the used slots, and at least 17, lie before the head.
const Value* CDS_Queue_Dequeue(CDS_Queue* queue);
void CDS_Queue_Clear(CDS_Queue* queue);
void CDS_Queue_Copy(CDS_Queue* queue, const CDS_Queue* source);
char* CDS_Queue_Write(const CDS_Queue* queue);
bool CDS_Queue_Read(CDS_Queue* queue, const char* text, bool legacy);

int32_t DsStack_Alloc();
int32_t DsQueue_Alloc();
// The structure at index, or null after reporting the bad index.
CDS_Stack* DsStack_GetByIndex(int32_t index);
CDS_Queue* DsQueue_GetByIndex(int32_t index);
// Destroys and empties the slot; an empty slot does nothing.
void DsStack_DestroyIndex(int32_t index);
void DsQueue_DestroyIndex(int32_t index);

#include "runner/ds/ds_stack.h"

#include "runner/core/memory.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_text.h"

namespace {

constexpr int32_t kGrowth = 16;

void ReleaseSlots(Value* items, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) Ds_ReleaseValue(&items[i]);
}

// The value stored into a slot: released first, then copied.
void Store(Value* slot, const Value* value) { Value_Assign(slot, value); }

}  // namespace

// Slots above the top still hold popped values: they are released too, or
// they would never be.
CDS_Stack::~CDS_Stack()
{
    ReleaseSlots(items, capacity);
    MEM_FREE(items);
}

CDS_Queue::~CDS_Queue()
{
    ReleaseSlots(items, capacity);
    MEM_FREE(items);
}

void CDS_Stack_Push(CDS_Stack* stack, const Value* value)
{
    if (stack->count >= stack->capacity) {
        stack->items = Ds_ResizeValues(stack->items, stack->capacity, stack->count + kGrowth);
        stack->capacity = stack->count + kGrowth;
    }
    Store(&stack->items[stack->count], value);
    ++stack->count;
}

const Value* CDS_Stack_Top(const CDS_Stack* stack)
{
    return stack->count > 0 ? &stack->items[stack->count - 1] : nullptr;
}

const Value* CDS_Stack_Pop(CDS_Stack* stack)
{
    if (stack->count <= 0) return nullptr;
    return &stack->items[--stack->count];
}

void CDS_Stack_Clear(CDS_Stack* stack)
{
    ReleaseSlots(stack->items, stack->capacity);
    MEM_FREE(stack->items);
    stack->items = nullptr;
    stack->count = 0;
    stack->capacity = 0;
}

void CDS_Stack_Copy(CDS_Stack* stack, const CDS_Stack* source)
{
    if (stack == source) return;
    // Slots above the top may still hold popped values.
    ReleaseSlots(stack->items, stack->capacity);
    MEM_FREE(stack->items);
    stack->items = Ds_CopyValues(source->items, source->capacity);
    stack->capacity = source->capacity;
    stack->count = source->count;
}

char* CDS_Stack_Write(const CDS_Stack* stack)
{
    DsTextWriter w(kDsTextStack);
    CStream_WriteInt32(&w.stream, uint32_t(stack->count));
    for (int32_t i = 0; i < stack->count; ++i) WriteValue(&w.stream, &stack->items[i]);
    return w.Finish();
}

bool CDS_Stack_Read(CDS_Stack* stack, const char* text, bool legacy)
{
    DsTextReader r;
    if (!text || !r.Begin(text, kDsTextStack, legacy)) return false;
    const int32_t count = r.ReadCount(r.MinValueBytes());
    Value* items = nullptr;
    if (count < 0 || !r.ReadValues(count, &items)) return false;
    CDS_Stack_Clear(stack);
    stack->items = items;
    stack->count = count;
    stack->capacity = count;
    return true;
}

void CDS_Queue_Enqueue(CDS_Queue* queue, const Value* value)
{
    if (queue->tail >= queue->capacity) {
        const int32_t slots = queue->tail + kGrowth;
        queue->items = Ds_ResizeValues(queue->items, queue->blockSlots, slots);
        queue->blockSlots = slots;
        queue->capacity = slots;
    }
    Store(&queue->items[queue->tail], value);
    ++queue->tail;
}

const Value* CDS_Queue_Dequeue(CDS_Queue* queue)
{
    if (queue->head >= queue->tail) return nullptr;
    const int32_t taken = queue->head++;
    const int32_t head = queue->head;
    const int32_t tail = queue->tail;
    if (head >= 17 && head > tail / 2) {
        // The dequeued slot lies above every slot written here.
        for (int32_t i = 0; i < tail - head; ++i) Store(&queue->items[i], &queue->items[head + i]);
        queue->tail = tail - head;
        queue->head = 0;
    }
    return &queue->items[taken];
}

void CDS_Queue_Clear(CDS_Queue* queue)
{
    ReleaseSlots(queue->items, queue->capacity);
    queue->tail = 0;
    queue->head = 0;
    queue->capacity = 0;
}

void CDS_Queue_Copy(CDS_Queue* queue, const CDS_Queue* source)
{
    if (queue == source) return;
    ReleaseSlots(queue->items, queue->capacity);
    MEM_FREE(queue->items);
    queue->items = Ds_CopyValues(source->items, source->capacity);
    queue->blockSlots = source->capacity;
    queue->capacity = source->capacity;
    queue->tail = source->tail;
    queue->head = source->head;
}

char* CDS_Queue_Write(const CDS_Queue* queue)
{
    DsTextWriter w(kDsTextQueue);
    CStream_WriteInt32(&w.stream, uint32_t(queue->tail));
    CStream_WriteInt32(&w.stream, uint32_t(queue->head));
    CStream_WriteInt32(&w.stream, uint32_t(queue->capacity));
    for (int32_t i = 0; i < queue->capacity; ++i) WriteValue(&w.stream, &queue->items[i]);
    return w.Finish();
}

bool CDS_Queue_Read(CDS_Queue* queue, const char* text, bool legacy)
{
    DsTextReader r;
    if (!text || !r.Begin(text, kDsTextQueue, legacy)) return false;
    const int32_t tail = r.ReadCount(0);
    const int32_t head = r.ReadCount(0);
    const int32_t capacity = r.ReadCount(r.MinValueBytes());
    // Words that describe slots the text does not hold are refused.
    if (tail < 0 || head < 0 || capacity < 0 || head > tail || tail > capacity) return false;
    Value* items = nullptr;
    if (!r.ReadValues(capacity, &items)) return false;
    CDS_Queue_Clear(queue);
    MEM_FREE(queue->items);
    queue->items = items;
    queue->blockSlots = capacity;
    queue->capacity = capacity;
    queue->tail = tail;
    queue->head = head;
    return true;
}

int32_t DsStack_Alloc()
{
    const int32_t index = DsPool_Alloc(&DsStack_PoolRecord);
    DsPool_Store(&DsStack_PoolRecord, index, new CDS_Stack());
    return index;
}

int32_t DsQueue_Alloc()
{
    const int32_t index = DsPool_Alloc(&DsQueue_PoolRecord);
    DsPool_Store(&DsQueue_PoolRecord, index, new CDS_Queue());
    return index;
}

CDS_Stack* DsStack_GetByIndex(int32_t index) { return DsPool_GetOrReport<CDS_Stack>(&DsStack_PoolRecord, index); }
CDS_Queue* DsQueue_GetByIndex(int32_t index) { return DsPool_GetOrReport<CDS_Queue>(&DsQueue_PoolRecord, index); }
void DsStack_DestroyIndex(int32_t index) { delete static_cast<CDS_Stack*>(DsPool_Take(&DsStack_PoolRecord, index)); }
void DsQueue_DestroyIndex(int32_t index) { delete static_cast<CDS_Queue*>(DsPool_Take(&DsQueue_PoolRecord, index)); }

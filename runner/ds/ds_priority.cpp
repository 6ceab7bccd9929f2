#include "runner/ds/ds_priority.h"

#include "runner/code/array.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_text.h"
#include "runner/ds/value_compare.h"

namespace {

constexpr int32_t kGrowth = 16;

void ReleaseSlots(Value* items, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) Ds_ReleaseValue(&items[i]);
}

// Moves the 16 bytes of from into to (whose value is already released); from
// is left the number 0 so nothing releases the payload twice.
void MoveSlot(Value* to, Value* from)
{
    if (to == from) return;
    *to = *from;
    if (Value_Kind(to) == KIND_ARRAY && to->arr && to->arr->owner == from) to->arr->owner = to;
    from->i64 = 0;
    from->flags = 0;
    from->kind = KIND_NUMBER;
}

}  // namespace

CDS_Priority::~CDS_Priority() { CDS_Priority_Clear(this); }

void CDS_Priority_Add(CDS_Priority* queue, const Value* value, const Value* priority)
{
    if (queue->count >= queue->valueCapacity) {
        const int32_t slots = queue->count + kGrowth;
        queue->values = Ds_ResizeValues(queue->values, queue->valueCapacity, slots);
        queue->priorities = Ds_ResizeValues(queue->priorities, queue->priorityCapacity, slots);
        queue->valueCapacity = slots;
        queue->priorityCapacity = slots;
    }
    Value_Assign(&queue->values[queue->count], value);
    Value_Assign(&queue->priorities[queue->count], priority);
    ++queue->count;
}

int32_t CDS_Priority_Find(const CDS_Priority* queue, const Value* value)
{
    for (int32_t i = 0; i < queue->count; ++i)
        if (Value_Compare(&queue->values[i], value, DsPrecision) == 0) return i;
    return -1;
}

int32_t CDS_Priority_Best(const CDS_Priority* queue, bool greatest)
{
    if (queue->count <= 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < queue->count; ++i) {
        const int32_t c = Value_Compare(&queue->priorities[i], &queue->priorities[best], DsPrecision);
        if (greatest ? c > 0 : c < 0) best = i;
    }
    return best;
}

void CDS_Priority_DeleteBest(CDS_Priority* queue, bool greatest, Value* result)
{
    Value_Free(result);
    result->real = 0;
    result->flags = 0;
    result->kind = KIND_NUMBER;
    const int32_t best = CDS_Priority_Best(queue, greatest);
    if (best < 0) return;
    Ds_ReturnValue(result, &queue->values[best]);
    Ds_ReleaseValue(&queue->values[best]);
    Ds_ReleaseValue(&queue->priorities[best]);
    const int32_t last = queue->count - 1;
    MoveSlot(&queue->values[best], &queue->values[last]);
    MoveSlot(&queue->priorities[best], &queue->priorities[last]);
    queue->count = last;
}

void CDS_Priority_DeleteAt(CDS_Priority* queue, int32_t slot)
{
    if (slot < 0 || slot >= queue->count) return;
    const int32_t last = queue->count - 1;
    Ds_ReleaseValue(&queue->values[slot]);
    Ds_ReleaseValue(&queue->priorities[slot]);
    Value_Assign(&queue->values[slot], &queue->values[last]);
    Value_Assign(&queue->priorities[slot], &queue->priorities[last]);
    queue->count = last;
}

void CDS_Priority_Clear(CDS_Priority* queue)
{
    ReleaseSlots(queue->values, queue->valueCapacity);
    ReleaseSlots(queue->priorities, queue->priorityCapacity);
    MEM_FREE(queue->values);
    MEM_FREE(queue->priorities);
    queue->values = nullptr;
    queue->priorities = nullptr;
    queue->valueCapacity = 0;
    queue->priorityCapacity = 0;
    queue->count = 0;
}

void CDS_Priority_Copy(CDS_Priority* queue, const CDS_Priority* source)
{
    if (queue == source) return;
    CDS_Priority_Clear(queue);
    queue->values = Ds_CopyValues(source->values, source->valueCapacity);
    queue->valueCapacity = source->valueCapacity;
    queue->priorities = Ds_CopyValues(source->priorities, source->priorityCapacity);
    queue->priorityCapacity = source->priorityCapacity;
    queue->count = source->count;
}

char* CDS_Priority_Write(const CDS_Priority* queue)
{
    DsTextWriter w(kDsTextPriority);
    CStream_WriteInt32(&w.stream, uint32_t(queue->count));
    for (int32_t i = 0; i < queue->count; ++i) WriteValue(&w.stream, &queue->priorities[i]);
    for (int32_t i = 0; i < queue->count; ++i) WriteValue(&w.stream, &queue->values[i]);
    return w.Finish();
}

bool CDS_Priority_Read(CDS_Priority* queue, const char* text, bool legacy)
{
    DsTextReader r;
    if (!text || !r.Begin(text, kDsTextPriority, legacy)) return false;
    // Each entry is two values.
    const int32_t count = r.ReadCount(2 * r.MinValueBytes());
    Value* priorities = nullptr;
    Value* values = nullptr;
    if (count < 0 || !r.ReadValues(count, &priorities)) return false;
    if (!r.ReadValues(count, &values)) {
        ReleaseSlots(priorities, count);
        MEM_FREE(priorities);
        return false;
    }
    CDS_Priority_Clear(queue);
    queue->count = count;
    queue->priorities = priorities;
    queue->priorityCapacity = count;
    queue->values = values;
    queue->valueCapacity = count;
    return true;
}

int32_t DsPriority_Alloc()
{
    const int32_t index = DsPool_Alloc(&DsPriority_PoolRecord);
    DsPool_Store(&DsPriority_PoolRecord, index, new CDS_Priority());
    return index;
}

CDS_Priority* DsPriority_GetByIndex(int32_t index)
{
    return DsPool_GetOrReport<CDS_Priority>(&DsPriority_PoolRecord, index);
}

void DsPriority_DestroyIndex(int32_t index)
{
    delete static_cast<CDS_Priority*>(DsPool_Take(&DsPriority_PoolRecord, index));
}

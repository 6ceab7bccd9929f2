/*
 * Keeps the pools that turn small script-visible indices into data structures, along with the
 * lock, the nesting marks and the helpers for blocks of values. A slot has a generation that goes
 * up when its structure is taken out; DsMark_Set stamps it into a value, and DsMark_Follow
 * destroys the nested structure only while the two still agree. That is how a mark left behind by
 * a destroyed structure is kept from hitting a later one in the same slot. The pools' destroy
 * callbacks lead back into the code of the individual structures.
 */
#include "runner/ds/ds_pool.h"

#include <cstring>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/core/thread.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_priority.h"
#include "runner/ds/ds_stack.h"

// The pools start without arrays, and DsPool_Alloc creates them on first use. The last field lets
// DsMark_Follow and DsPool_DestroyAll destroy an entry without knowing its type.
DsPool DsMap_PoolRecord = {0, nullptr, 0, nullptr, DsMap_DestroyIndex};
DsPool DsList_PoolRecord = {0, nullptr, 0, nullptr, DsList_DestroyIndex};
DsPool DsStack_PoolRecord = {0, nullptr, 0, nullptr, DsStack_DestroyIndex};
DsPool DsQueue_PoolRecord = {0, nullptr, 0, nullptr, DsQueue_DestroyIndex};
DsPool DsGrid_PoolRecord = {0, nullptr, 0, nullptr, DsGrid_DestroyIndex};
DsPool DsPriority_PoolRecord = {0, nullptr, 0, nullptr, DsPriority_DestroyIndex};

// -1 means no map, since pool indices start at 0.
int32_t g_AsyncLoadMap = -1;
int32_t g_NetworkEventMap = -1;

namespace {

// The first allocation makes 16 slots, and a seventeenth live entry raises the capacity to 32.
constexpr int32_t kPoolGrowth = 16;
// A slot's first generation: a flags word of 0 never matches one.
constexpr uint32_t kFirstGeneration = 1;
// The flags word keeps its low four bits (bit 3 owns a pointer); the
// generation lives above them.
constexpr uint32_t kFlagsKept = 0xf;
constexpr int kGenerationShift = 4;

Mutex g_DsMutex = {nullptr};

// Dereferences the slot unchecked, so the index must already be known to be valid. Any kind other
// than a map is read as a list.
bool IsBeingCleared(int32_t kind, int32_t index)
{
    if (kind == DS_KIND_MAP) return static_cast<CDS_Map*>(DsMap_PoolRecord.slots[index])->clearing;
    return static_cast<CDS_List*>(DsList_PoolRecord.slots[index])->clearing;
}

}  // namespace

DsPool* Ds_PoolOfKind(int32_t kind)
{
    switch (kind) {
    case DS_KIND_MAP: return &DsMap_PoolRecord;
    case DS_KIND_LIST: return &DsList_PoolRecord;
    case DS_KIND_STACK: return &DsStack_PoolRecord;
    case DS_KIND_QUEUE: return &DsQueue_PoolRecord;
    case DS_KIND_GRID: return &DsGrid_PoolRecord;
    case DS_KIND_PRIORITY: return &DsPriority_PoolRecord;
    default: return nullptr;
    }
}

// Gives out the lowest empty slot and grows the arrays only when there is none. A reused slot is
// not reserved: until something is stored in it, a second call can return the same index. Its
// generation is kept, which is what makes old marks fail.
int32_t DsPool_Alloc(DsPool* pool)
{
    for (int32_t i = 0; i < pool->count; ++i)
        if (!pool->slots[i]) return i;
    const int32_t index = pool->count;
    if (index >= pool->capacity) {
        const int32_t capacity = index + kPoolGrowth;
        pool->slots = static_cast<void**>(MEM_REALLOC(pool->slots, sizeof(void*) * size_t(capacity)));
        pool->generations = static_cast<uint32_t*>(MEM_REALLOC(pool->generations, sizeof(uint32_t) * size_t(capacity)));
        for (int32_t i = pool->capacity; i < capacity; ++i) {
            pool->slots[i] = nullptr;
            pool->generations[i] = kFirstGeneration;
        }
        pool->capacity = capacity;
    }
    ++pool->count;
    return index;
}

// Empties the slot and passes the structure to the caller, who then has to free it. The count is
// not lowered, so other indices keep their meaning.
void* DsPool_Take(DsPool* pool, int32_t index)
{
    if (index < 0 || index >= pool->count) return nullptr;
    void* held = pool->slots[index];
    pool->slots[index] = nullptr;
    // A mark stamped at generation 1 no longer matches once this makes it 2. Taking from an empty
    // slot changes nothing.
    if (held) ++pool->generations[index];
    return held;
}

uint32_t DsPool_Generation(const DsPool* pool, int32_t index)
{
    // Indices outside the arrays, including the -1 from DsMark_Index, get the value a new slot
    // starts with instead of a read out of bounds.
    return index >= 0 && index < pool->capacity ? pool->generations[index] : kFirstGeneration;
}

void DsPool_DestroyAll(DsPool* pool)
{
    if (!pool->destroy) return;
    // Destroying one entry can destroy others nested in it, so the slot is tested afresh at each
    // step.
    for (int32_t i = 0; i < pool->count; ++i)
        if (pool->slots[i]) pool->destroy(i);
}

void DsMutex_Lock()
{
    // The first enter happens on the main thread, before any worker can post.
    if (!g_DsMutex.section) Mutex_Create(&g_DsMutex, "DsMutex");
    Mutex_Enter(&g_DsMutex);
}

void DsMutex_Unlock() { Mutex_Leave(&g_DsMutex); }

void Ds_ReportBadIndex() { Error_Report("Data structure with index does not exist.", false); }

int32_t DsMark_Index(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // Both bounds are exclusive so that dropping the fraction always fits: -2147483648.5
        // becomes -2147483648. The negated form also sends NaN to -1, since its comparisons are
        // false.
        if (!(v->real > -2147483649.0 && v->real < 2147483648.0)) return -1;
        return int32_t(v->real);
    case KIND_INT32: return v->i32;
    case KIND_INT64: return int32_t(v->i64);
    default: return -1;
    }
}

void DsMark_Set(Value* v, uint32_t mark)
{
    v->kind |= mark;
    const DsPool* pool = (v->kind & kDsMarkMap) ? &DsMap_PoolRecord : &DsList_PoolRecord;
    const uint32_t generation = DsPool_Generation(pool, DsMark_Index(v));
    // With flags 0 and generation 1 the result is 16. The shift drops the generation's top four
    // bits, so DsMark_Follow masks them off before comparing.
    v->flags = (v->flags & kFlagsKept) | (generation << kGenerationShift);
}

void DsMark_Follow(const Value* v)
{
    if (!(v->kind & kDsMarkBits)) return;
    const int32_t kind = (v->kind & kDsMarkMap) ? DS_KIND_MAP : DS_KIND_LIST;
    DsPool* pool = Ds_PoolOfKind(kind);
    const int32_t index = DsMark_Index(v);
    // Must come first: the generation read and IsBeingCleared below both index the arrays
    // unchecked.
    if (!DsPool_IsValid(pool, index)) return;
    const uint32_t stamp = v->flags >> kGenerationShift;
    if (stamp != (pool->generations[index] & (0xffffffffu >> kGenerationShift))) return;
    // The structure is already being cleared further up the call chain, so destroying it here
    // would free it under that caller.
    if (IsBeingCleared(kind, index)) return;
    pool->destroy(index);
}

void Ds_ReturnValue(Value* result, const Value* stored)
{
    Value_Assign(result, stored);
    // The stored value keeps its mark; the script's copy loses it, so passing the number on does
    // not pass on ownership.
    result->kind &= VALUE_KIND_MASK;
}

// Leaves the value undefined, so nothing refers to the released content any more.
void Ds_ReleaseValue(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

// Moves values to a block of another size and frees the old one; a new size of 0 or less returns
// null. The bytes are moved without Value_Copy or Value_Free, so when shrinking, the caller has to
// release the values past newSlots beforehand. Growing from 4 to 8 moves 4 and leaves the rest as
// MEM_ALLOC provides them.
Value* Ds_ResizeValues(Value* items, int32_t oldSlots, int32_t newSlots)
{
    // A fresh block (not a reallocation) keeps old and new addresses apart
    // while owners move.
    auto* block = newSlots > 0 ? static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(newSlots))) : nullptr;
    const int32_t kept = oldSlots < newSlots ? oldSlots : newSlots;
    if (kept > 0) std::memcpy(block, items, sizeof(Value) * size_t(kept));
    // An array may record the address of the Value that owns it. Where that was the old slot it
    // now has to name the new one; arrays owned elsewhere are left alone.
    for (int32_t i = 0; i < kept; ++i)
        if (Value_Kind(&block[i]) == KIND_ARRAY && block[i].arr && block[i].arr->owner == &items[i])
            block[i].arr->owner = &block[i];
    MEM_FREE(items);
    return block;
}

Value* Ds_CopyValues(const Value* source, int32_t n)
{
    if (n <= 0) return nullptr;
    // Memory need not be cleared, as the loop writes all n values.
    auto* block = static_cast<Value*>(MEM_ALLOC_NOCLEAR(sizeof(Value) * size_t(n)));
    for (int32_t i = 0; i < n; ++i) Value_Copy(&block[i], &source[i]);
    return block;
}

// Nested structures go with the map or list that holds them, and their emptied slots are skipped
// when their own pool's turn comes.
void Ds_DestroyAll()
{
    DsLock lock;
    DsPool_DestroyAll(&DsMap_PoolRecord);
    DsPool_DestroyAll(&DsList_PoolRecord);
    DsPool_DestroyAll(&DsStack_PoolRecord);
    DsPool_DestroyAll(&DsQueue_PoolRecord);
    DsPool_DestroyAll(&DsGrid_PoolRecord);
    DsPool_DestroyAll(&DsPriority_PoolRecord);
    g_AsyncLoadMap = -1;
    g_NetworkEventMap = -1;
}

void F_DsExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    const int32_t id = Arg_GetInt32(args, 0);
    const DsPool* pool = Ds_PoolOfKind(Arg_GetInt32(args, 1));
    // An unknown kind has a null pool and answers 0, like a dead index.
    result->real = (pool && DsPool_IsValid(pool, id)) ? 1.0 : 0.0;
    result->kind = KIND_NUMBER;
}

void Ds_MarkAll(DsMarkFn mark, uint8_t* bits, int32_t n)
{
    DsLock lock;
    for (int32_t i = 0; i < DsMap_PoolRecord.count; ++i)
        if (auto* map = static_cast<const CDS_Map*>(DsMap_PoolRecord.slots[i])) CDS_Map_MarkValues(map, mark, bits, n);
    for (int32_t i = 0; i < DsList_PoolRecord.count; ++i)
        if (auto* list = static_cast<const CDS_List*>(DsList_PoolRecord.slots[i]))
            CDS_List_MarkValues(list, mark, bits, n);
    for (int32_t i = 0; i < DsStack_PoolRecord.count; ++i)
        if (auto* stack = static_cast<const CDS_Stack*>(DsStack_PoolRecord.slots[i]))
            for (int32_t k = 0; k < stack->capacity; ++k) mark(&stack->items[k], bits, n);
    for (int32_t i = 0; i < DsQueue_PoolRecord.count; ++i)
        if (auto* queue = static_cast<const CDS_Queue*>(DsQueue_PoolRecord.slots[i]))
            for (int32_t k = 0; k < queue->capacity; ++k) mark(&queue->items[k], bits, n);
    for (int32_t i = 0; i < DsGrid_PoolRecord.count; ++i)
        if (auto* grid = static_cast<const CDS_Grid*>(DsGrid_PoolRecord.slots[i]))
            for (int64_t k = 0; k < CDS_Grid_CellCount(grid); ++k) mark(&grid->cells[k], bits, n);
    for (int32_t i = 0; i < DsPriority_PoolRecord.count; ++i)
        if (auto* queue = static_cast<const CDS_Priority*>(DsPriority_PoolRecord.slots[i])) {
            // Values and priorities are separate arrays with capacities of their own, so they need
            // separate loops.
            for (int32_t k = 0; k < queue->valueCapacity; ++k) mark(&queue->values[k], bits, n);
            for (int32_t k = 0; k < queue->priorityCapacity; ++k) mark(&queue->priorities[k], bits, n);
        }
}

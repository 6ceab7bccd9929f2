// The data structures' index pools, their lock, the index test and the
// nesting marks by which a list or map owns other structures. Scripts hold
// only indices: a slot number in the pool of the structure's kind.
#pragma once
#include <cstdint>

#include "runner/code/builtin_current.h"

// Kind numbers, as ds_exists and the ds_type_* constants give them.
enum DsKind : int32_t {
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};

// One per kind. count is one past the highest slot ever handed out and never
// shrinks; a destroyed structure leaves a null slot. Each slot also keeps a
// generation, advanced whenever the slot is emptied, so that a nesting mark
// can tell the structure it was made for from a later one at the same index.
struct DsPool {
    int32_t capacity;
    void** slots;
    int32_t count;
    uint32_t* generations;
    // Destroys what a slot holds (the slot itself is handled by the pool);
    // null for a kind whose structures are not made yet.
    void (*destroy)(int32_t index);
};

extern DsPool DsMap_PoolRecord;
extern DsPool DsList_PoolRecord;
extern DsPool DsStack_PoolRecord;
extern DsPool DsQueue_PoolRecord;
extern DsPool DsGrid_PoolRecord;
extern DsPool DsPriority_PoolRecord;

// The pool of a kind number, null for anything else.
DsPool* Ds_PoolOfKind(int32_t kind);

// The lowest free slot, else a new one at count (growing by 16 slots). The
// caller stores the structure.
int32_t DsPool_Alloc(DsPool* pool);
inline bool DsPool_IsValid(const DsPool* pool, int32_t index)
{
    return index >= 0 && index < pool->count && pool->slots[index] != nullptr;
}
inline void* DsPool_Get(const DsPool* pool, int32_t index)
{
    return DsPool_IsValid(pool, index) ? pool->slots[index] : nullptr;
}
inline void DsPool_Store(DsPool* pool, int32_t index, void* structure) { pool->slots[index] = structure; }
// The structure at index, or null after the bad-index report.
template <typename T>
T* DsPool_GetOrReport(const DsPool* pool, int32_t index);
// Empties the slot and advances its generation; returns what it held.
void* DsPool_Take(DsPool* pool, int32_t index);
// The slot's generation (the first one for a slot never made).
uint32_t DsPool_Generation(const DsPool* pool, int32_t index);
// Destroys every structure of the pool through its destroy operation.
void DsPool_DestroyAll(DsPool* pool);

// The pool walks: the slot array and its count.
inline void** DsMap_Pool(int32_t* count) { *count = DsMap_PoolRecord.count; return DsMap_PoolRecord.slots; }
inline void** DsList_Pool(int32_t* count) { *count = DsList_PoolRecord.count; return DsList_PoolRecord.slots; }
inline void** DsStack_Pool(int32_t* count) { *count = DsStack_PoolRecord.count; return DsStack_PoolRecord.slots; }
inline void** DsQueue_Pool(int32_t* count) { *count = DsQueue_PoolRecord.count; return DsQueue_PoolRecord.slots; }
inline void** DsGrid_Pool(int32_t* count) { *count = DsGrid_PoolRecord.count; return DsGrid_PoolRecord.slots; }
inline void** DsPriority_Pool(int32_t* count)
{
    *count = DsPriority_PoolRecord.count;
    return DsPriority_PoolRecord.slots;
}

// The re-entrant lock of every pool, made on first use. Code holding the
// asynchronous request list's lock may take it; never the other way round.
void DsMutex_Lock();
void DsMutex_Unlock();
class DsLock {
public:
    DsLock() { DsMutex_Lock(); }
    ~DsLock() { DsMutex_Unlock(); }
    DsLock(const DsLock&) = delete;
    DsLock& operator=(const DsLock&) = delete;
};

// The message of every failed index test (not fatal).
void Ds_ReportBadIndex();

template <typename T>
T* DsPool_GetOrReport(const DsPool* pool, int32_t index)
{
    auto* s = static_cast<T*>(DsPool_Get(pool, index));
    if (!s) Ds_ReportBadIndex();
    return s;
}

// Nesting marks: kind-word bits of a number held in a list or map that names
// a structure the holder owns. Bit 31 wins when both are set.
constexpr uint32_t kDsMarkList = 0x40000000;
constexpr uint32_t kDsMarkMap = 0x80000000;
constexpr uint32_t kDsMarkBits = kDsMarkList | kDsMarkMap;
// Gives v the mark and remembers, in its flags word, which structure its
// number names now (the JSON decoder marks through this too).
void DsMark_Set(Value* v, uint32_t mark);
// The marked value's index, or -1 when it holds no number.
int32_t DsMark_Index(const Value* v);
// Destroys the structure a marked value owns, when the value still names the
// very structure it was marked for and that structure is not being cleared.
void DsMark_Follow(const Value* v);

// A value handed back to a script: a copy with the top 8 kind-word bits clear.
void Ds_ReturnValue(Value* result, const Value* stored);

// Releases what a slot holds; the slot becomes undefined.
void Ds_ReleaseValue(Value* v);
// A block of newSlots values holding the first slots of items (the rest the
// number 0); items is freed. Arrays owned by a moved slot follow it. Slots
// cut off must have been released by the caller.
Value* Ds_ResizeValues(Value* items, int32_t oldSlots, int32_t newSlots);
// A new block of n copies of the source slots (null for n = 0).
Value* Ds_CopyValues(const Value* source, int32_t n);

// The map index of the asynchronous event being performed (async_load) and
// that of the networking events; -1 outside them.
extern int32_t g_AsyncLoadMap;
extern int32_t g_NetworkEventMap;

// Every structure of every kind, maps first, then lists, then the rest; the
// pools keep their counts, so indices start again from 0.
void Ds_DestroyAll();

// ds_exists(id, type)
void F_DsExists(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);

// What the collector's marking pass calls for every value a structure holds.
using DsMarkFn = void (*)(const Value* v, uint8_t* bits, int32_t n);
// Visits maps (keys and values), lists, stacks, queues, grids and priority
// queues, in that order, under the lock.
void Ds_MarkAll(DsMarkFn mark, uint8_t* bits, int32_t n);

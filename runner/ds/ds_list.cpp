/*
 * Keeps script values in a growable array and reaches lists by index through a shared pool. Values
 * are moved between slots as raw bytes, so each move must also carry over the address an array
 * keeps of its owning value; MoveItems and SwapItems do this for insert, delete, sort and shuffle.
 * Marked items can own other structures: clearing and destroying follow those marks, while
 * deleting, copying over and adopting do not. The clearing flag stops a chain of marks that leads
 * back to a list already being cleared.
 */
#include "runner/ds/ds_list.h"

#include <cstring>

#include "runner/code/array.h"
#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/ds/value_compare.h"

namespace {

// An array remembers which value may write it in place; when values move,
// that value's new address goes with them.
inline bool OwnsArray(const Value* v) { return Value_Kind(v) == KIND_ARRAY && v->arr && v->arr->owner == v; }

// from is only compared as an address and not read, since the move may already have overwritten
// that slot.
void FollowMovedOwner(Value* to, const Value* from)
{
    if (Value_Kind(to) == KIND_ARRAY && to->arr && to->arr->owner == from) to->arr->owner = to;
}

void Reserve(CDS_List* list, int32_t capacity)
{
    if (capacity <= list->capacity) return;
    list->items = Ds_ResizeValues(list->items, list->capacity, capacity);
    list->capacity = capacity;
}

// Moves n values by one slot. Owners are moved in the order that never
// meets an address already handed out.
void MoveItems(Value* to, Value* from, int32_t n)
{
    if (n <= 0) return;
    std::memmove(to, from, sizeof(Value) * size_t(n));
    // Suppose slots 0 and 1 hold the same array, owned by slot 0, and both move up by one. Going
    // forward, the owner would become slot 1, then match the old address of the second item and
    // pass on to slot 2. Going backward, it ends at slot 1, as it should. Moving down needs the
    // opposite order.
    if (to > from) {
        for (int32_t i = n; i-- > 0;) FollowMovedOwner(&to[i], &from[i]);
    } else {
        for (int32_t i = 0; i < n; ++i) FollowMovedOwner(&to[i], &from[i]);
    }
}

void SwapItems(Value* a, Value* b)
{
    if (a == b) return;
    // Ownership is read before the swap, because afterwards neither array's owner matches the slot
    // holding it.
    const bool aOwned = OwnsArray(a);
    const bool bOwned = OwnsArray(b);
    const Value t = *a;
    *a = *b;
    *b = t;
    // What was in a now lies in b, so the owner is set through b.
    if (aOwned) b->arr->owner = b;
    if (bOwned) a->arr->owner = a;
}

inline bool ComesAfter(const Value* a, const Value* b) { return Value_Compare(a, b, DsPrecision) > 0; }

}  // namespace

// The items must be released before their block is freed. Spare slots hold nothing that needs
// releasing.
CDS_List::~CDS_List()
{
    CDS_List_Clear(this);
    MEM_FREE(items);
}

void CDS_List_Add(CDS_List* list, const Value* value)
{
    if (list->count >= list->capacity) {
        // Capacity 0 grows to 16 and 128 to 144; from 136 on the eighth is larger, so 200 grows to
        // 225.
        const int32_t growth = list->capacity / 8 > 16 ? list->capacity / 8 : 16;
        Reserve(list, list->capacity + growth);
    }
    Value_Copy(&list->items[list->count], value);
    ++list->count;
}

void CDS_List_Insert(CDS_List* list, int32_t position, const Value* value)
{
    // A position equal to count is allowed and appends. The last test keeps the count from
    // overflowing.
    if (position < 0 || position > list->count || list->count == INT32_MAX) return;
    if (list->count >= list->capacity) Reserve(list, list->count + 16);
    MoveItems(&list->items[position + 1], &list->items[position], list->count - position);
    // The slot still has the bytes of the item that moved up, so it is written as uninitialised
    // memory, not assigned over.
    Value_Copy(&list->items[position], value);
    ++list->count;
}

void CDS_List_Set(CDS_List* list, int32_t position, const Value* value, Value* out)
{
    // INT32_MAX is refused because position + 1 would overflow.
    if (position < 0 || position == INT32_MAX) return;
    if (position >= list->count) {
        const int32_t count = position + 1;
        // Setting position 10 in a list of 3 makes the count 11 and, if that exceeds the capacity,
        // reserves 27 slots. Slots 3 to 9 keep their spare values.
        if (count > list->capacity) Reserve(list, count <= INT32_MAX - 16 ? count + 16 : INT32_MAX);
        list->count = count;
    }
    Value* slot = &list->items[position];
    // Copied out before the assignment replaces it.
    if (out) Value_Copy(out, slot);
    Value_Assign(slot, value);
}

void CDS_List_Replace(CDS_List* list, int32_t position, const Value* value)
{
    if (position < 0 || position >= list->count) return;
    Value_Assign(&list->items[position], value);
}

void CDS_List_Delete(CDS_List* list, int32_t position)
{
    if (position < 0 || position >= list->count) return;
    // Released before the move, which overwrites these bytes.
    Ds_ReleaseValue(&list->items[position]);
    MoveItems(&list->items[position], &list->items[position + 1], list->count - position - 1);
    // After the move this slot duplicates the item before it. It is reset field by field, not
    // released, since the value now belongs to that other slot.
    Value* last = &list->items[list->count - 1];
    last->i64 = 0;
    last->flags = 0;
    last->kind = KIND_NUMBER;
    --list->count;
}

void CDS_List_Clear(CDS_List* list)
{
    DsLock lock;
    // Reached when a marked item leads back to this list; the outer call finishes the work.
    if (list->clearing) return;
    list->clearing = true;
    // Following a mark never touches this list: it is being cleared.
    for (int32_t i = 0; i < list->count; ++i) {
        // The mark must be followed while the item still holds its value and mark.
        DsMark_Follow(&list->items[i]);
        Ds_ReleaseValue(&list->items[i]);
    }
    list->count = 0;
    list->clearing = false;
}

void CDS_List_Copy(CDS_List* list, const CDS_List* source)
{
    // Without this test the list would free the very items it is about to copy.
    if (list == source) return;
    for (int32_t i = 0; i < list->capacity; ++i) Ds_ReleaseValue(&list->items[i]);
    MEM_FREE(list->items);
    list->items = nullptr;
    list->capacity = 0;
    list->count = 0;
    // The array takes the source's capacity exactly, spare slots included.
    if (source->capacity > 0) {
        // The memory is not cleared, so the loop below must fill each slot, spare ones included.
        list->items = static_cast<Value*>(MEM_ALLOC_NOCLEAR(sizeof(Value) * size_t(source->capacity)));
        for (int32_t i = 0; i < source->capacity; ++i) Value_Copy(&list->items[i], &source->items[i]);
        list->capacity = source->capacity;
    }
    list->count = source->count;
}

int32_t CDS_List_Find(const CDS_List* list, const Value* value)
{
    for (int32_t i = 0; i < list->count; ++i)
        if (Value_Compare(&list->items[i], value, DsPrecision) == 0) return i;
    return -1;
}

void CDS_List_Sort(CDS_List* list, bool ascending)
{
    Value* items = list->items;
    for (int32_t i = 1; i < list->count; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            const bool after = ComesAfter(&items[j - 1], &items[j]);
            // Ascending stops at an equal pair, descending swaps it: 2a, 2b, 3 sorted descending
            // becomes 2b, 2a, 3 and then 3, 2b, 2a.
            if (after != ascending) break;
            SwapItems(&items[j - 1], &items[j]);
        }
    }
}

void CDS_List_Shuffle(CDS_List* list)
{
    const int32_t n = list->count;
    // Counted in 64 bits because 8 × count can exceed 32. Both numbers are drawn even if they turn
    // out equal, so the generator advances by the same number of draws for a given count.
    for (int64_t k = 0; k < int64_t(n) * 8; ++k) {
        const uint32_t a = Random_Int(n);
        const uint32_t b = Random_Int(n);
        SwapItems(&list->items[a], &list->items[b]);
    }
}

void CDS_List_Adopt(CDS_List* list, Value* items, int32_t count)
{
    for (int32_t i = 0; i < list->capacity; ++i) Ds_ReleaseValue(&list->items[i]);
    MEM_FREE(list->items);
    list->items = items;
    list->count = count;
    // There are no spare slots, so the next append has to grow the block.
    list->capacity = count;
}

void CDS_List_MarkValues(const CDS_List* list, DsMarkFn mark, uint8_t* bits, int32_t n)
{
    for (int32_t i = 0; i < list->count; ++i) mark(&list->items[i], bits, n);
}

int32_t DsList_Alloc()
{
    const int32_t index = DsPool_Alloc(&DsList_PoolRecord);
    DsPool_Store(&DsList_PoolRecord, index, new CDS_List());
    return index;
}

CDS_List* DsList_GetByIndex(int32_t index)
{
    auto* list = static_cast<CDS_List*>(DsPool_Get(&DsList_PoolRecord, index));
    if (!list) Ds_ReportBadIndex();
    return list;
}

void DsList_DestroyIndex(int32_t index)
{
    auto* list = static_cast<CDS_List*>(DsPool_Get(&DsList_PoolRecord, index));
    // A list in the middle of clearing is left to the call that is clearing it.
    if (!list || list->clearing) return;
    // Cleared while still in the pool, so a mark leading back here finds the clearing flag set.
    // The destructor's own clear then has no items left.
    CDS_List_Clear(list);
    DsPool_Take(&DsList_PoolRecord, index);
    delete list;
}

void DsList_AddMap(int32_t listIndex, int32_t mapIndex)
{
    CDS_List* list = DsList_GetByIndex(listIndex);
    if (!list) return;
    Value v{};
    v.real = mapIndex;
    v.kind = KIND_NUMBER;
    CDS_List_Add(list, &v);
    // The mark goes on the stored item, not on the local value, and so must follow the append.
    DsMark_Set(&list->items[list->count - 1], kDsMarkMap);
}

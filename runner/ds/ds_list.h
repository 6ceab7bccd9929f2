// ds_list: a growable array of script values. Appending grows by an eighth
// (at least 16 slots); inserting and setting grow to count + 16. The array
// never shrinks.
#pragma once
#include <cstdint>

#include "runner/code/value.h"
#include "runner/ds/ds_pool.h"

class CDS_List {
public:
    CDS_List() = default;
    // Clears (following marks), then frees the items.
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    int32_t count = 0;
    int32_t capacity = 0;
    Value* items = nullptr;  // capacity slots; spare ones are the number 0 or undefined
    bool clearing = false;  // a mark that leads back here while clearing is not followed
};

void CDS_List_Add(CDS_List* list, const Value* value);
// Nothing when position is negative or above count.
void CDS_List_Insert(CDS_List* list, int32_t position, const Value* value);
// Grows count to position + 1 when needed. out (uninitialised, optional)
// receives what the slot held, marks included. A negative position, or one
// whose count would not fit, is ignored.
void CDS_List_Set(CDS_List* list, int32_t position, const Value* value, Value* out);
void CDS_List_Replace(CDS_List* list, int32_t position, const Value* value);
// Marks are not followed; the vacated last slot becomes the number 0.
void CDS_List_Delete(CDS_List* list, int32_t position);
// Under the lock: destroys what marked items own; the items become undefined.
void CDS_List_Clear(CDS_List* list);
// This list becomes a copy of source, spare slots and marks included. Copying
// a list onto itself changes nothing.
void CDS_List_Copy(CDS_List* list, const CDS_List* source);
// First position comparing equal with the data-structure precision, or -1.
int32_t CDS_List_Find(const CDS_List* list, const Value* value);
// Stable insertion sort ascending; descending puts equal items in reverse.
void CDS_List_Sort(CDS_List* list, bool ascending);
// 8 × count swaps of two shared-generator draws each.
void CDS_List_Shuffle(CDS_List* list);
inline Value* CDS_List_GetItem(CDS_List* list, int32_t position)
{
    return position >= 0 && position < list->count ? &list->items[position] : nullptr;
}
inline int32_t CDS_List_Size(const CDS_List* list) { return list->count; }
// Takes over a block of exactly count values (memory manager), releasing the
// old items without following marks.
void CDS_List_Adopt(CDS_List* list, Value* items, int32_t count);

void CDS_List_MarkValues(const CDS_List* list, DsMarkFn mark, uint8_t* bits, int32_t n);

// A new empty list's index (no lock).
int32_t DsList_Alloc();
// The list at index, or null after reporting the bad index.
CDS_List* DsList_GetByIndex(int32_t index);
// As ds_list_destroy: an empty slot does nothing.
void DsList_DestroyIndex(int32_t index);
// Appends the map index and marks it as an owned map; a bad list index is reported.
void DsList_AddMap(int32_t listIndex, int32_t mapIndex);

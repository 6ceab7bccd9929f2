/*
 * Sorts value arrays in place with a caller's comparator and provides two helpers, a linked list
 * of value pairs and a growing text buffer. The sort stops as soon as the comparator returns one
 * of two abort codes, which JS_SortAbortCode derives from conversion results. The list's dispose
 * mode decides whether clearing it also frees the values. The buffer stays zero-terminated after
 * each append.
 */
#include "runner/objectmodel/sort_core.h"

#include <cstring>
#include <vector>

#include "runner/core/memory.h"

namespace {
void Swap(Value* a, Value* b)
{
    const Value t = *a;
    *a = *b;
    *b = t;
}
}  // namespace

int32_t JS_Array_QuickSort(Value* v, int32_t lo, int32_t hi, void* context, SortComparator compare)
{
    // Ranges wait on a heap stack in the order the recursive form would take
    // them, so a long run cannot exhaust the thread's stack.
    struct Range {
        int32_t lo, hi;
    };
    std::vector<Range> pending{{lo, hi}};
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        if (r.lo >= r.hi) continue;
        // The middle element becomes the pivot and waits at lo, so input already in order splits
        // evenly.
        Swap(&v[r.lo], &v[r.lo + (r.hi - r.lo) / 2]);
        int32_t last = r.lo;
        for (int32_t i = r.lo + 1; i <= r.hi; ++i) {
            const int32_t c = compare(context, &v[i], &v[r.lo]);
            // An abort leaves the range partly sorted, but only swaps were made, so no element is
            // lost or doubled.
            if (c == kSortException || c == kSortIncomparable) return c;
            // Elements from lo + 1 to last are smaller than the pivot, so the swap after the loop
            // puts it between both parts.
            if (c < 0) Swap(&v[++last], &v[i]);
        }
        Swap(&v[r.lo], &v[last]);
        pending.push_back({last + 1, r.hi});  // taken after the lower part
        pending.push_back({r.lo, last - 1});
    }
    return 0;
}

int32_t JS_SortAbortCode(int code) { return code == 1 ? kSortIncomparable : code == 2 ? kSortException : 0; }

void ValuePair_Release(ValuePair* node)
{
    for (Value* v : {&node->first, &node->second}) {
        if (Value_NeedsFree(v)) Value_Free(v);
        v->i64 = 0;
        v->flags = 0;
        v->kind = KIND_UNDEFINED;
    }
}

// Copies the two values as they are, taking no references of its own.
ValuePair* ValuePairList_Add(ValuePairList* list, const Value* first, const Value* second)
{
    auto* node = new ValuePair{*first, *second, nullptr, list->last};
    if (list->last) list->last->next = node;
    else list->head = node;
    list->last = node;
    ++list->count;
    return node;
}

void ValuePairList_Clear(ValuePairList* list, int32_t mode)
{
    if (mode < 1 || mode > 3) return;
    for (ValuePair* node = list->head; node;) {
        ValuePair* next = node->next;
        // Modes 1 and 3 free the values; mode 2 deletes only the nodes, for values owned
        // elsewhere.
        if (mode != 2) ValuePair_Release(node);
        delete node;
        node = next;
    }
    list->head = list->last = nullptr;
    list->count = 0;
}

ValuePairList::~ValuePairList() { ValuePairList_Clear(this, disposeMode); }

ReplaceTextBuffer::ReplaceTextBuffer()
    : text(static_cast<char*>(MEM_ALLOC(32768))), capacity(32768)
{
}

ReplaceTextBuffer::~ReplaceTextBuffer() { MEM_FREE(text); }

void ReplaceTextBuffer_Append(ReplaceTextBuffer* buffer, const char* text)
{
    const size_t n = std::strlen(text);
    // The extra byte is for the terminator, which used does not count, so the next append
    // overwrites it.
    const size_t need = size_t(buffer->used) + n + 1;
    if (need > size_t(buffer->capacity)) {
        size_t grown = size_t(buffer->capacity);
        while (grown < need) grown *= 2;
        buffer->text = static_cast<char*>(MEM_REALLOC(buffer->text, grown));
        buffer->capacity = int32_t(grown);
    }
    std::memcpy(buffer->text + buffer->used, text, n + 1);
    buffer->used += int32_t(n);
}

void ReplaceTextBuffer_AppendChar(ReplaceTextBuffer* buffer, char c)
{
    const char one[2] = {c, 0};
    ReplaceTextBuffer_Append(buffer, one);
}

// The shared pieces of the object-model libraries: the element sort, a list
// of value pairs and a growing text buffer.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

// Below 0 when a sorts before b; kSortException and kSortIncomparable abort.
using SortComparator = int32_t (*)(void* context, const Value* a, const Value* b);
constexpr int32_t kSortException = -4;
constexpr int32_t kSortIncomparable = -5;

// Sorts v[lo..hi] in place; 0, or the comparator's abort code.
int32_t JS_Array_QuickSort(Value* v, int32_t lo, int32_t hi, void* context, SortComparator compare);
// A conversion's or call's code as the sort's abort code: 1 -> -5, 2 -> -4, else 0.
int32_t JS_SortAbortCode(int code);
inline bool JS_IsNonNegative64(int64_t x) { return x >= 0; }

struct ValuePair {
    Value first;
    Value second;
    ValuePair* next = nullptr;
    ValuePair* previous = nullptr;
};
// Releases both values (strings, arrays, owned pointers) and leaves them undefined.
void ValuePair_Release(ValuePair* node);

struct ValuePairList {
    ValuePairList() = default;
    ~ValuePairList();
    ValuePairList(const ValuePairList&) = delete;
    ValuePairList& operator=(const ValuePairList&) = delete;
    ValuePair* head = nullptr;
    ValuePair* last = nullptr;
    int32_t count = 0;
    int32_t disposeMode = 0;
};
// Appends a node holding plain copies of first and second.
ValuePair* ValuePairList_Add(ValuePairList* list, const Value* first, const Value* second);
// Mode 1 releases the values and deletes the nodes, 2 frees the nodes only,
// 3 releases and frees; any other mode leaves the nodes alone.
void ValuePairList_Clear(ValuePairList* list, int32_t mode);

// A NUL-terminated text that grows as it is appended to.
struct ReplaceTextBuffer {
    ReplaceTextBuffer();
    ~ReplaceTextBuffer();
    ReplaceTextBuffer(const ReplaceTextBuffer&) = delete;
    ReplaceTextBuffer& operator=(const ReplaceTextBuffer&) = delete;
    char* text;
    int32_t used = 0;  // bytes before the terminator
    int32_t capacity;
};
void ReplaceTextBuffer_Append(ReplaceTextBuffer* buffer, const char* text);
void ReplaceTextBuffer_AppendChar(ReplaceTextBuffer* buffer, char c);

// How native code hands results to scripts: maps (and lists inside them)
// built from C texts and numbers. Keys follow the add rule: a key already
// present keeps its first value.
#pragma once
#include <cstdint>
#include <initializer_list>

struct CDS_Map;

// A key with a number, or with a text when the text is not null.
struct DsPair {
    const char* key;
    double number;
    const char* text;
};

// A new map in the pool holding the pairs, added in order; only the index
// allocation takes the lock.
int32_t DsMap_CreateFromPairs(int32_t n, const DsPair* pairs);
int32_t DsMap_CreateFromPairs(std::initializer_list<DsPair> pairs);

// false for a null key or a slot that holds no map (index below 0 or past
// the capacity included); true otherwise, added or not.
bool DsMap_AddNumber(int32_t index, const char* key, double number);
// Under the lock throughout; the index must name a live map. true when added.
bool DsMap_AddRealLocked(int32_t index, const char* key, double number);
bool DsMap_AddStringLocked(int32_t index, const char* key, const char* text);
// No lock. true when added.
bool DsMap_AddKeyValue(CDS_Map* map, const char* key, double number, const char* text);

// Through the map and list builtins, with their lock, index test and messages.
int32_t DsMap_CreateIndex();
void DsMap_ClearByIndex(int32_t index);
void DsMap_DestroyByIndex(int32_t index);
void DsMap_AddIntAsReal(int32_t index, const char* key, int32_t value);
void DsMap_AddReal(int32_t index, const char* key, double value);
void DsMap_AddInt64(int32_t index, const char* key, int64_t value);
void DsMap_AddString(int32_t index, const char* key, const char* text);
// The list goes in marked, so destroying the map destroys it too.
void DsMap_AddListWithKey(int32_t index, const char* key, int32_t listIndex);
int32_t DsList_CreateIndex();

// On the list directly, with the index test and its message.
void DsList_ClearByIndex(int32_t index);
void DsList_AddValue(int32_t index, int64_t value);

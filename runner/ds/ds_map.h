// ds_map: a hash map from script values to script values with a fixed
// bucket array. Iteration runs bucket by bucket, and within a bucket in
// insertion order; that order is what scripts see when they walk, write or
// copy a map.
#pragma once
#include <cstdint>

#include "runner/code/value.h"
#include "runner/ds/ds_pool.h"

struct DsMapNode {
    DsMapNode* previous;
    DsMapNode* next;
    uint32_t hash;
    Value key;
    Value value;  // may carry a nesting mark; keys never do
};

struct DsMapBucket {
    DsMapNode* first;
    DsMapNode* last;
};

struct DsHashTable {
    DsMapBucket* buckets;
    uint32_t mask;
    int32_t count;
};

struct CDS_Map {
    DsHashTable* table;
    bool clearing;  // a mark that leads back here while clearing is not followed
};

constexpr int32_t kDsMapDefaultBuckets = 256;

// An empty map; a bucket count below 1 gives the default.
CDS_Map* CDS_Map_Create(int32_t buckets = kDsMapDefaultBuckets);
// Clears (following marks) and frees the map.
void CDS_Map_Destroy(CDS_Map* map);

uint32_t DsMap_KeyHash(const Value* key);
DsMapNode* DsMap_FindValue(const CDS_Map* map, const Value* key);
// false (no change) when the key is present.
bool CDS_Map_Add(CDS_Map* map, const Value* key, const Value* value);
// Appends an entry under a given hash without looking for an equal key.
DsMapNode* CDS_Map_AppendNode(CDS_Map* map, uint32_t hash, const Value* key, const Value* value);
// out (uninitialised, optional) receives a copy of the old value when the key
// was present, else of the new one.
void CDS_Map_Set(CDS_Map* map, const Value* key, const Value* value, Value* out);
// true when the key was present and its value replaced; false when added.
bool CDS_Map_Replace(CDS_Map* map, const Value* key, const Value* value);
// Marks are not followed.
void CDS_Map_Delete(CDS_Map* map, const Value* key);
// Under the lock: destroys what marked values own, then empties the map.
void CDS_Map_Clear(CDS_Map* map);
// Empties the map without following marks.
void CDS_Map_Release(CDS_Map* map);
// This map becomes a copy of source, in its iteration order with its
// hashes, marks included. Copying a map onto itself changes nothing.
void CDS_Map_Copy(CDS_Map* map, const CDS_Map* source);
inline int32_t CDS_Map_Size(const CDS_Map* map) { return map->table->count; }

// Iteration order.
DsMapNode* DsMap_FirstNode(const CDS_Map* map);
DsMapNode* DsMap_NextNode(const CDS_Map* map, const DsMapNode* node);
// The nodes after and before the first whose key compares equal to key
// (hashes not consulted); null at the ends or when no key matches.
const DsMapNode* DsMap_FindNextKey(const CDS_Map* map, const Value* key);
const DsMapNode* DsMap_FindPreviousKey(const CDS_Map* map, const Value* key);
const DsMapNode* DsMap_LastNode(const CDS_Map* map);

void CDS_Map_MarkValues(const CDS_Map* map, DsMarkFn mark, uint8_t* bits, int32_t n);

// A new index holding map (under the lock).
int32_t DsMap_AllocIndex();
// The map at index, or null for a negative index, one past the capacity or
// an empty slot; no report.
CDS_Map* DsMap_GetByIndex(int32_t index);
// As ds_map_destroy: clears, frees and empties the slot; an empty slot does nothing.
void DsMap_DestroyIndex(int32_t index);

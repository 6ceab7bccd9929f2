/*
 * Implements the hash map and its index functions. A key is hashed by DsMap_KeyHash, the hash
 * masked to pick a bucket, and the bucket's doubly linked chain searched; new nodes go to the
 * tail, which gives the iteration order. Removal comes in two strengths: CDS_Map_Release just
 * frees the nodes, while CDS_Map_Clear first destroys the structures that marked values own. The
 * clearing flag stops that walk when nested structures lead back to a map already being cleared.
 */
#include "runner/ds/ds_map.h"

#include "runner/core/crc32.h"
#include "runner/core/memory.h"
#include "runner/ds/value_compare.h"

namespace {

// Hashes the bytes of the double, so integer kinds have to be converted to double first to share a
// hash with the equal real.
uint32_t HashReal(double d) { return Crc32_Block(&d, int32_t(sizeof d)); }

// The links are left for CDS_Map_AppendNode to set. Value_Copy is used because the fields hold no
// earlier value, unlike the Value_Assign calls on existing nodes.
DsMapNode* NewNode(uint32_t hash, const Value* key, const Value* value)
{
    auto* node = static_cast<DsMapNode*>(MEM_ALLOC(sizeof(DsMapNode)));
    node->hash = hash;
    Value_Copy(&node->key, key);
    Value_Copy(&node->value, value);
    return node;
}

void FreeNode(DsMapNode* node)
{
    Value_Free(&node->key);
    Value_Free(&node->value);
    MEM_FREE(node);
}

// Takes the node out of its chain without freeing it. For a sole node both else branches run and
// leave the bucket with two null pointers.
void Unlink(DsHashTable* table, DsMapNode* node)
{
    DsMapBucket* bucket = &table->buckets[node->hash & table->mask];
    if (node->previous) node->previous->next = node->next;
    else bucket->first = node->next;
    if (node->next) node->next->previous = node->previous;
    else bucket->last = node->previous;
    --table->count;
}

}  // namespace

CDS_Map* CDS_Map_Create(int32_t buckets)
{
    if (buckets < 1) buckets = kDsMapDefaultBuckets;
    auto* map = static_cast<CDS_Map*>(MEM_ALLOC(sizeof(CDS_Map)));
    auto* table = static_cast<DsHashTable*>(MEM_ALLOC(sizeof(DsHashTable)));
    // Nothing here sets the chain heads, so lookups rely on MEM_ALLOC handing out cleared memory.
    table->buckets = static_cast<DsMapBucket*>(MEM_ALLOC(sizeof(DsMapBucket) * size_t(buckets)));
    // hash & mask cannot exceed mask, so the bucket index stays in bounds for any count. Counts
    // that are powers of two use all buckets: 256 gives mask 255.
    table->mask = uint32_t(buckets - 1);
    table->count = 0;
    map->table = table;
    map->clearing = false;
    return map;
}

void CDS_Map_Destroy(CDS_Map* map)
{
    if (!map) return;
    CDS_Map_Clear(map);
    MEM_FREE(map->table->buckets);
    MEM_FREE(map->table);
    MEM_FREE(map);
}

// Keys that should be found as equal must hash alike: int32 5, int64 5 and real 5.0 all hash the
// bytes of the double 5.0. Null shares the hash of 0.0, and a null or empty string gets a fixed
// one; Value_Compare then decides between keys that share a hash. Arrays, pointers, objects and
// the other kinds listed with them hash their raw 64-bit field, not their contents.
uint32_t DsMap_KeyHash(const Value* key)
{
    switch (Value_Kind(key)) {
    case KIND_STRING:
        if (!key->str || !key->str->text || key->str->length <= 0) return 0xffffffffu;
        return Crc32_Block(key->str->text, key->str->length);
    case KIND_NUMBER:
    case KIND_BOOL: return HashReal(key->real);
    case KIND_INT32:
    case KIND_ITERATOR: return HashReal(double(key->i32));
    case KIND_INT64: return HashReal(double(key->i64));
    case KIND_NULL: return HashReal(0.0);
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_VEC3:
    case KIND_OBJECT:
    case KIND_VEC4:
    case KIND_VEC44:
    case KIND_ACCESSOR: return Crc32_Block(&key->i64, int32_t(sizeof key->i64));
    default: return 0;
    }
}

DsMapNode* DsMap_FindValue(const CDS_Map* map, const Value* key)
{
    const uint32_t hash = DsMap_KeyHash(key);
    const DsHashTable* table = map->table;
    // The cheap comparison of full hashes comes first, so Value_Compare does not run for most keys
    // that merely share the bucket.
    for (DsMapNode* n = table->buckets[hash & table->mask].first; n; n = n->next)
        if (n->hash == hash && Value_Compare(&n->key, key, DsPrecision) == 0) return n;
    return nullptr;
}

// The hash must be what DsMap_KeyHash gives for the key, or later lookups will search another
// bucket. An equal key already in the map stays ahead in the chain and hides the new node from
// DsMap_FindValue.
DsMapNode* CDS_Map_AppendNode(CDS_Map* map, uint32_t hash, const Value* key, const Value* value)
{
    DsHashTable* table = map->table;
    DsMapNode* node = NewNode(hash, key, value);
    DsMapBucket* bucket = &table->buckets[hash & table->mask];
    node->previous = bucket->last;
    node->next = nullptr;
    if (bucket->last) bucket->last->next = node;
    else bucket->first = node;
    bucket->last = node;
    ++table->count;
    return node;
}

bool CDS_Map_Add(CDS_Map* map, const Value* key, const Value* value)
{
    if (DsMap_FindValue(map, key)) return false;
    CDS_Map_AppendNode(map, DsMap_KeyHash(key), key, value);
    return true;
}

void CDS_Map_Set(CDS_Map* map, const Value* key, const Value* value, Value* out)
{
    if (DsMapNode* node = DsMap_FindValue(map, key)) {
        // The old value has to be copied out before the assignment below overwrites it.
        if (out) Value_Copy(out, &node->value);
        // The key is replaced as well, which CDS_Map_Replace does not do: setting int32 1 over
        // real 1.0 leaves an int32 key. The stored hash stays right because the match required
        // equal hashes.
        Value_Assign(&node->key, key);
        Value_Assign(&node->value, value);
        return;
    }
    if (out) Value_Copy(out, value);
    CDS_Map_AppendNode(map, DsMap_KeyHash(key), key, value);
}

bool CDS_Map_Replace(CDS_Map* map, const Value* key, const Value* value)
{
    if (DsMapNode* node = DsMap_FindValue(map, key)) {
        Value_Assign(&node->value, value);
        return true;
    }
    CDS_Map_AppendNode(map, DsMap_KeyHash(key), key, value);
    return false;
}

void CDS_Map_Delete(CDS_Map* map, const Value* key)
{
    DsMapNode* node = DsMap_FindValue(map, key);
    if (!node) return;
    // Unlinking reads the node's links and hash, so it must come before the free.
    Unlink(map->table, node);
    FreeNode(node);
}

void CDS_Map_Release(CDS_Map* map)
{
    DsHashTable* table = map->table;
    for (uint32_t b = 0; b <= table->mask; ++b) {
        DsMapNode* n = table->buckets[b].first;
        while (n) {
            // Read before FreeNode, which releases the memory holding the link.
            DsMapNode* next = n->next;
            FreeNode(n);
            n = next;
        }
        table->buckets[b] = {nullptr, nullptr};
    }
    table->count = 0;
}

void CDS_Map_Clear(CDS_Map* map)
{
    // DsMap_DestroyIndex calls in with the lock already held, so the lock must allow the same
    // thread to enter again.
    DsLock lock;
    if (map->clearing) return;
    // Set before any mark is followed. If map A holds B and B holds A, clearing A destroys B,
    // whose clear reaches A's mark, sees this flag through DsMark_Follow and leaves A alone.
    map->clearing = true;
    // All marks are followed while the nodes still exist; this map's chains do not change until
    // the release below.
    for (DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) DsMark_Follow(&n->value);
    CDS_Map_Release(map);
    map->clearing = false;
}

void CDS_Map_Copy(CDS_Map* map, const CDS_Map* source)
{
    // Without this test the release would empty the source before it was read.
    if (map == source) return;
    CDS_Map_Release(map);
    // The full stored hash is masked again with this map's own mask, so the two maps may differ in
    // bucket count.
    for (const DsMapNode* n = DsMap_FirstNode(source); n; n = DsMap_NextNode(source, n))
        CDS_Map_AppendNode(map, n->hash, &n->key, &n->value);
}

DsMapNode* DsMap_FirstNode(const CDS_Map* map)
{
    const DsHashTable* table = map->table;
    for (uint32_t b = 0; b <= table->mask; ++b)
        if (table->buckets[b].first) return table->buckets[b].first;
    return nullptr;
}

// The node must belong to this map, since its bucket is worked out from its hash and this map's
// mask. The b != 0 test ends the loop should b wrap around.
DsMapNode* DsMap_NextNode(const CDS_Map* map, const DsMapNode* node)
{
    if (node->next) return node->next;
    const DsHashTable* table = map->table;
    for (uint32_t b = (node->hash & table->mask) + 1; b <= table->mask && b != 0; ++b)
        if (table->buckets[b].first) return table->buckets[b].first;
    return nullptr;
}

const DsMapNode* DsMap_FindNextKey(const CDS_Map* map, const Value* key)
{
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n))
        if (Value_Compare(key, &n->key, DsPrecision) == 0) return DsMap_NextNode(map, n);
    return nullptr;
}

// Trails one node behind the walk, so a match on the first node returns null, just as no match
// does.
const DsMapNode* DsMap_FindPreviousKey(const CDS_Map* map, const Value* key)
{
    const DsMapNode* before = nullptr;
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
        if (Value_Compare(key, &n->key, DsPrecision) == 0) return before;
        before = n;
    }
    return nullptr;
}

const DsMapNode* DsMap_LastNode(const CDS_Map* map)
{
    const DsHashTable* table = map->table;
    // The test runs before the decrement: with mask 255, b starts at 256 and the body sees 255
    // down to 0, with no unsigned wrap inside the loop.
    for (uint32_t b = table->mask + 1; b-- > 0;)
        if (table->buckets[b].last) return table->buckets[b].last;
    return nullptr;
}

void CDS_Map_MarkValues(const CDS_Map* map, DsMarkFn mark, uint8_t* bits, int32_t n)
{
    for (const DsMapNode* node = DsMap_FirstNode(map); node; node = DsMap_NextNode(map, node)) {
        mark(&node->key, bits, n);
        mark(&node->value, bits, n);
    }
}

// Picks the slot but puts nothing in it; the index reads as empty until a map is stored.
int32_t DsMap_AllocIndex()
{
    DsLock lock;
    return DsPool_Alloc(&DsMap_PoolRecord);
}

CDS_Map* DsMap_GetByIndex(int32_t index)
{
    DsLock lock;
    // Testing against capacity rather than count is enough, because DsPool_Alloc nulls the slots
    // it adds.
    if (index < 0 || index >= DsMap_PoolRecord.capacity) return nullptr;
    return static_cast<CDS_Map*>(DsMap_PoolRecord.slots[index]);
}

void DsMap_DestroyIndex(int32_t index)
{
    DsLock lock;
    auto* map = static_cast<CDS_Map*>(DsPool_Get(&DsMap_PoolRecord, index));
    if (!map || map->clearing) return;
    // Cleared while still in its slot, because DsMark_Follow finds the clearing flag through the
    // pool. Taking the map out then makes marks stamped for it stale, and the clear inside
    // CDS_Map_Destroy finds an empty map.
    CDS_Map_Clear(map);
    DsPool_Take(&DsMap_PoolRecord, index);
    CDS_Map_Destroy(map);
}

// The runner's two hash maps: RobinHoodMap (open addressing, Robin Hood
// probing; name tables and variable slots) and ChainedHashMap (buckets of
// linked nodes; object and instance tables, data-structure maps).
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runner/core/memory.h"

// MurmurHash3, x86 32-bit form.
uint32_t Hash_Murmur3(const void* bytes, int length, uint32_t seed);
// Murmur3 of the text's bytes without the terminator, seed 0.
uint32_t Hash_String(const char* text);
bool Text_Equals(const char* a, const char* b);

// ---------------------------------------------------------------------------
// RobinHoodMap

// hash 0 marks an empty slot; a hash with the top bit set a deleted one,
// which still counts for probing and is skipped by iteration and growth.
constexpr uint32_t kRobinHoodDeleted = 0x80000000u;

template <typename K, typename V>
struct RobinHoodSlot {
    K key;
    V value;
    uint32_t hash;
};

// Text keys: hashed with Murmur3; a hash match is confirmed on the texts.
struct RobinHoodTextKey {
    static uint32_t Hash(const char* key) { return Hash_String(key); }
    static bool Equal(const char* a, const char* b) { return a == b || Text_Equals(a, b); }
};

// Integer keys (variable slots, ids): the key plus one.
struct RobinHoodIntKey {
    static uint32_t Hash(int32_t key) { return uint32_t(key) + 1u; }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

template <typename K, typename V, typename Traits>
struct RobinHoodMap {
    using Slot = RobinHoodSlot<K, V>;
    int32_t capacity;  // a power of two
    int32_t count;
    int32_t mask;
    int32_t growThreshold;  // (int)(capacity * 0.6f)
    Slot* slots;
};

namespace robinhood_detail {

template <typename K, typename Traits>
inline uint32_t SlotHash(const K& key)
{
    const uint32_t h = Traits::Hash(key) & 0x7fffffffu;
    // 0 would read as an empty slot and lose the entry.
    return h ? h : 1u;
}

inline int32_t ProbeDistance(int32_t capacity, int32_t mask, uint32_t hash, int32_t slot)
{
    return (capacity - int32_t(hash & uint32_t(mask)) + slot) & mask;
}

inline int32_t Threshold(int32_t capacity) { return int32_t(float(capacity) * 0.6f); }

template <typename M>
void AllocSlots(M* map)
{
    using Slot = typename M::Slot;
    map->mask = map->capacity - 1;
    map->slots = static_cast<Slot*>(
        MemoryManager_Alloc(sizeof(Slot) * size_t(map->capacity), "Platform/Hash", 0, true));
    map->count = 0;
    map->growThreshold = Threshold(map->capacity);
}

// Places the carried entry, swapping it with richer residents on the way;
// count is already raised. False when no empty slot was met: carried then
// holds the entry still without a slot.
template <typename K, typename V, typename Traits>
bool Place(RobinHoodMap<K, V, Traits>* map, RobinHoodSlot<K, V>& carried)
{
    using Slot = RobinHoodSlot<K, V>;
    int32_t p = int32_t(carried.hash & uint32_t(map->mask));
    int32_t d = 0;
    for (int32_t steps = 0; steps <= map->capacity; ++steps) {
        Slot& s = map->slots[p];
        if (s.hash == 0) {
            s = carried;
            return true;
        }
        const int32_t de = ProbeDistance(map->capacity, map->mask, s.hash, p);
        if (de < d) {
            const Slot displaced = s;
            s = carried;
            carried = displaced;
            d = de;
        } else if (de == d && s.hash == carried.hash && !(s.hash & kRobinHoodDeleted) &&
                   Traits::Equal(s.key, carried.key)) {
            s.key = carried.key;
            s.value = carried.value;
            --map->count;
            return true;
        }
        p = (p + 1) & map->mask;
        ++d;
    }
    return false;
}

}  // namespace robinhood_detail

// The capacity is set beforehand (rounded up to a power of two here).
template <typename K, typename V, typename Traits>
void RobinHoodMap_Init(RobinHoodMap<K, V, Traits>* map)
{
    int32_t c = 1;
    while (c < map->capacity && c < (1 << 30)) c <<= 1;
    map->capacity = c;
    robinhood_detail::AllocSlots(map);
}

template <typename K, typename V, typename Traits>
void RobinHoodMap_Free(RobinHoodMap<K, V, Traits>* map)
{
    MEM_FREE(map->slots);
    map->slots = nullptr;
    map->count = 0;
}

template <typename K, typename V, typename Traits>
void RobinHoodMap_Grow(RobinHoodMap<K, V, Traits>* map)
{
    using Slot = typename RobinHoodMap<K, V, Traits>::Slot;
    Slot* old = map->slots;
    const int32_t oldCapacity = map->capacity;
    map->capacity = oldCapacity * 2;
    robinhood_detail::AllocSlots(map);
    for (int32_t i = 0; i < oldCapacity; ++i) {
        const Slot& s = old[i];
        if (s.hash == 0 || (s.hash & kRobinHoodDeleted)) continue;
        ++map->count;
        Slot carried = s;
        robinhood_detail::Place(map, carried);
    }
    MEM_FREE(old);
}

template <typename K, typename V, typename Traits>
void RobinHoodMap_Insert(RobinHoodMap<K, V, Traits>* map, std::type_identity_t<K> key, std::type_identity_t<V> value)
{
    if (map->count > map->growThreshold) RobinHoodMap_Grow(map);
    RobinHoodSlot<K, V> carried{key, value, robinhood_detail::SlotHash<K, Traits>(key)};
    ++map->count;
    // Deleted slots are reclaimed only by growth: a table full of them grows.
    while (!robinhood_detail::Place(map, carried)) {
        const bool deleted = carried.hash & kRobinHoodDeleted;
        RobinHoodMap_Grow(map);
        if (deleted) break;
        ++map->count;
    }
}

// Slot index of the key, or -1.
template <typename K, typename V, typename Traits>
int32_t RobinHoodMap_Find(const RobinHoodMap<K, V, Traits>* map, const std::type_identity_t<K>& key)
{
    const uint32_t h = robinhood_detail::SlotHash<K, Traits>(key);
    int32_t p = int32_t(h & uint32_t(map->mask));
    for (int32_t d = 0; d <= map->capacity; ++d) {
        const auto& s = map->slots[p];
        if (s.hash == 0) return -1;
        if (s.hash == h && Traits::Equal(s.key, key)) return p;
        if (d > robinhood_detail::ProbeDistance(map->capacity, map->mask, s.hash, p)) return -1;
        p = (p + 1) & map->mask;
    }
    return -1;
}

// The value of the key, or null.
template <typename K, typename V, typename Traits>
V* RobinHoodMap_FindValue(RobinHoodMap<K, V, Traits>* map, const std::type_identity_t<K>& key)
{
    const int32_t slot = RobinHoodMap_Find(map, key);
    return slot < 0 ? nullptr : &map->slots[slot].value;
}

// Removes the entry at a slot found by RobinHoodMap_Find: the following
// entries of the run that are away from home move back one slot each.
template <typename K, typename V, typename Traits>
void RobinHoodMap_Remove(RobinHoodMap<K, V, Traits>* map, int32_t slot)
{
    if (slot < 0 || slot >= map->capacity || map->slots[slot].hash == 0) return;
    int32_t p = slot;
    for (;;) {
        const int32_t next = (p + 1) & map->mask;
        auto& n = map->slots[next];
        if (n.hash == 0 || robinhood_detail::ProbeDistance(map->capacity, map->mask, n.hash, next) == 0) break;
        map->slots[p] = n;
        p = next;
    }
    std::memset(&map->slots[p], 0, sizeof(map->slots[p]));
    --map->count;
}

namespace robinhood_detail {
inline bool Live(uint32_t hash) { return hash != 0 && !(hash & kRobinHoodDeleted); }
}  // namespace robinhood_detail

// The value of the n-th live slot in slot order, its key in *key; null when n is out of range.
template <typename K, typename V, typename Traits>
V* RobinHoodMap_GetNth(RobinHoodMap<K, V, Traits>* map, int32_t n, K* key)
{
    if (n < 0 || n >= map->count) return nullptr;
    for (int32_t i = 0; i < map->capacity; ++i) {
        auto& s = map->slots[i];
        if (!robinhood_detail::Live(s.hash)) continue;
        if (n-- == 0) {
            if (key) *key = s.key;
            return &s.value;
        }
    }
    return nullptr;
}

// The value of the next live slot from *position (0 starts), advancing past it.
template <typename K, typename V, typename Traits>
V* RobinHoodMap_Next(RobinHoodMap<K, V, Traits>* map, int32_t* position, K* key)
{
    for (int32_t i = *position < 0 ? 0 : *position; i < map->capacity; ++i) {
        auto& s = map->slots[i];
        if (!robinhood_detail::Live(s.hash)) continue;
        *position = i + 1;
        if (key) *key = s.key;
        return &s.value;
    }
    *position = map->capacity;
    return nullptr;
}

// ---------------------------------------------------------------------------
// ChainedHashMap

template <typename K, typename E>
struct ChainedHashNode {
    ChainedHashNode* prev;
    ChainedHashNode* next;
    K key;
    E element;
};

template <typename K, typename E>
struct ChainedHashBucket {
    ChainedHashNode<K, E>* first;
    ChainedHashNode<K, E>* last;
};

template <typename K, typename E>
struct ChainedHashMap {
    ChainedHashBucket<K, E>* buckets;
    int32_t mask;  // bucket count - 1
    int32_t count;
};

template <typename K, typename E>
struct ChainedHashIterator {
    int32_t bucket;  // -1 at the end
    ChainedHashNode<K, E>* node;
    ChainedHashMap<K, E>* map;
};

// bucketCount is rounded up to a power of two.
template <typename K, typename E>
void ChainedHashMap_Init(ChainedHashMap<K, E>* map, int32_t bucketCount)
{
    int32_t c = 1;
    while (c < bucketCount && c < (1 << 30)) c <<= 1;
    map->buckets = static_cast<ChainedHashBucket<K, E>*>(
        MemoryManager_Alloc(sizeof(ChainedHashBucket<K, E>) * size_t(c), "Platform/Hash", 0, true));
    map->mask = c - 1;
    map->count = 0;
}

template <typename K, typename E>
inline int32_t ChainedHashMap_BucketOf(const ChainedHashMap<K, E>* map, const K& key)
{
    return int32_t(uint32_t(key) & uint32_t(map->mask));
}

// A new entry at the tail of its bucket; returns its element.
template <typename K, typename E>
E* ChainedHashMap_Insert(ChainedHashMap<K, E>* map, const std::type_identity_t<K>& key,
                         const std::type_identity_t<E>& element)
{
    using Node = ChainedHashNode<K, E>;
    auto* node = static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), "Platform/Hash", 0, true));
    node->key = key;
    node->element = element;
    ChainedHashBucket<K, E>& b = map->buckets[ChainedHashMap_BucketOf(map, key)];
    node->prev = b.last;
    node->next = nullptr;
    if (b.last)
        b.last->next = node;
    else
        b.first = node;
    b.last = node;
    ++map->count;
    return &node->element;
}

// The element of the first entry with the key, or null.
template <typename K, typename E>
E* ChainedHashMap_Find(ChainedHashMap<K, E>* map, const std::type_identity_t<K>& key)
{
    for (auto* n = map->buckets[ChainedHashMap_BucketOf(map, key)].first; n; n = n->next)
        if (n->key == key) return &n->element;
    return nullptr;
}

// Unlinks and frees the first entry with the key; false when absent.
template <typename K, typename E>
bool ChainedHashMap_Remove(ChainedHashMap<K, E>* map, const std::type_identity_t<K>& key)
{
    ChainedHashBucket<K, E>& b = map->buckets[ChainedHashMap_BucketOf(map, key)];
    for (auto* n = b.first; n; n = n->next) {
        if (!(n->key == key)) continue;
        if (n->prev) n->prev->next = n->next; else b.first = n->next;
        if (n->next) n->next->prev = n->prev; else b.last = n->prev;
        MEM_FREE(n);
        --map->count;
        return true;
    }
    return false;
}

// Frees every entry (not what the elements point at); the buckets stay.
template <typename K, typename E>
void ChainedHashMap_Clear(ChainedHashMap<K, E>* map)
{
    for (int32_t i = 0; i <= map->mask; ++i) {
        auto* n = map->buckets[i].first;
        while (n) {
            auto* next = n->next;
            MEM_FREE(n);
            n = next;
        }
        map->buckets[i].first = map->buckets[i].last = nullptr;
    }
    map->count = 0;
}

template <typename K, typename E>
void ChainedHashMap_Free(ChainedHashMap<K, E>* map)
{
    if (!map->buckets) return;
    ChainedHashMap_Clear(map);
    MEM_FREE(map->buckets);
    map->buckets = nullptr;
}

// The element at or after the iterator's bucket; null at the end.
template <typename K, typename E>
E* ChainedHashMap_IterSeek(ChainedHashIterator<K, E>* it)
{
    ChainedHashMap<K, E>* map = it->map;
    while (it->bucket >= 0 && it->bucket <= map->mask && !map->buckets[it->bucket].first) ++it->bucket;
    if (it->bucket < 0 || it->bucket > map->mask) {
        it->bucket = -1;
        it->node = nullptr;
        return nullptr;
    }
    it->node = map->buckets[it->bucket].first;
    return &it->node->element;
}

template <typename K, typename E>
E* ChainedHashMap_IterBegin(ChainedHashMap<K, E>* map, ChainedHashIterator<K, E>* it)
{
    it->map = map;
    it->bucket = 0;
    it->node = nullptr;
    return ChainedHashMap_IterSeek(it);
}

template <typename K, typename E>
E* ChainedHashMap_IterNext(ChainedHashIterator<K, E>* it)
{
    if (!it->node) return nullptr;
    it->node = it->node->next;
    if (it->node) return &it->node->element;
    ++it->bucket;
    if (it->bucket <= it->map->mask) return ChainedHashMap_IterSeek(it);
    it->bucket = -1;
    return nullptr;
}

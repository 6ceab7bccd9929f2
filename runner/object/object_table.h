// The object table: every object definition by index, filled from the OBJT
// chunk, prepared at start, searchable by name, extended and shrunk at run
// time; and, built from it, one list per event of the objects that have that
// event (through their parents) and the table of object pairs with collision
// events, which the event passes and the collision pass walk.
#pragma once
#include <cstdint>

#include "runner/core/hashmap.h"

struct CGameObject;

using ObjectMap = ChainedHashMap<int32_t, CGameObject*>;
extern ObjectMap g_ObjectMap;

// A new empty map (512 buckets), count 0; a table left from an earlier game
// is freed first.
void Object_Init();
// What a new game's chunk loop starts from.
void Object_Reset();
bool Object_Prepare();
// The number of index slots: the OBJT count plus every added object.
int32_t Object_Count();
// The record of an index; null when there is none.
CGameObject* Object_Find(int32_t index);
// The first object, in the map's bucket order, with that name; -1 when none.
int32_t Object_FindByName(const char* name);
// A new object "__newobject<count>" at index count; returns the index.
int32_t Object_Add();
// True when the object was there.
bool Object_Delete(int32_t index);
void Object_ClearInstanceLists();
void Object_FreeAll();
// Links every object whose parent index names a present object to it.
void Object_LinkParents();

// ---- event object lists and collision pairs ----

// The objects that have event (type, number), in ascending index order.
struct EventObjectList {
    int32_t count;
    int32_t capacity;
    int32_t* items;
};
constexpr int kEventNumberCount = 256;
// Null for a type or number outside the lists.
const EventObjectList* Object_EventObjects(int32_t type, int32_t number);

struct CollisionPair {
    int32_t first, second;
    CGameObject* firstObject;
    CGameObject* secondObject;
    uint8_t enabled;
};
struct CollisionPairTable {
    int32_t count;
    int32_t capacity;
    CollisionPair* items;
};
extern CollisionPairTable Object_CollisionPairs;

// Rebuilds the event object lists and the collision pair table: at game
// start and whenever an object's events or parent change.
void Object_RebuildLists();
void Object_FreeLists();

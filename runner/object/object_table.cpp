/*
 * Keeps the object definitions in a hash map by index, with a plain array beside it that answers
 * the lookups. Objects come in through the chunk loader or one at a time at run time, and each
 * insert, replacement or removal is followed by NoteMapChanged so that the array agrees with the
 * map. An object that goes singly is first detached from its instances, its children and the lists
 * above it; a full free drops the table whole. The event lists and collision pairs are derived
 * data that Object_RebuildLists fills, so a changed event or parent shows there only after a
 * rebuild.
 */
#include "runner/object/object_table.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/core/game_options.h"

ObjectMap g_ObjectMap = {nullptr, 0, 0};
CollisionPairTable Object_CollisionPairs = {0, 0, nullptr};

namespace {

constexpr int32_t kObjectBuckets = 512;
constexpr int32_t kListGrowth = 5;
// Header function-classification bit under which the pair table is always built.
constexpr uint64_t kFunctionClassPairs = uint64_t(1) << 57;

int32_t g_ObjectCount = 0;
// What the map finds for each index, looked up on every event and draw: an
// array read where the map follows a chain of nodes. Kept by every change of
// the map.
std::vector<CGameObject*> g_ObjectByIndex;

// A map without buckets reads as an empty one, so lookups work before Object_Init has run.
CGameObject* FoundInMap(int32_t index)
{
    CGameObject** o = g_ObjectMap.buckets ? ChainedHashMap_Find(&g_ObjectMap, index) : nullptr;
    return o ? *o : nullptr;
}

// Has to run after the map has changed, because it copies what the map holds now; a removed index
// becomes null. With 3 entries and index 7 the array grows to 8, and entries 3 to 6 are null.
void NoteMapChanged(int32_t index)
{
    if (index < 0) return;
    if (size_t(index) >= g_ObjectByIndex.size()) g_ObjectByIndex.resize(size_t(index) + 1, nullptr);
    g_ObjectByIndex[size_t(index)] = FoundInMap(index);
}

EventObjectList g_EventLists[kEventTypeCount][kEventNumberCount] = {};

template <typename F>
void ForEachObject(F f)
{
    if (!g_ObjectMap.buckets) return;
    ChainedHashIterator<int32_t, CGameObject*> it;
    for (CGameObject** o = ChainedHashMap_IterBegin(&g_ObjectMap, &it); o; o = ChainedHashMap_IterNext(&it))
        if (*o) f(*o);
}

// Every live instance, on an object list or not, is in the slot table.
template <typename F>
void ForEachInstance(F f)
{
    const ObjectSlotTable& t = g_ObjectSlotTable;
    // Removed objects leave null holes, so the walk covers the whole capacity rather than the
    // count and passes over entries of other kinds.
    for (int32_t k = 0; t.entries && k < t.capacity; ++k)
        if (QXObjectBase* o = t.entries[k]; o && o->kind == kObjectInstance) f(static_cast<CInstance*>(o));
}

// An object about to go: its instances keep no pointer to it, its children
// no parent link, and the instances under it leave the lists of the objects
// above it.
void Detach(CGameObject* gone)
{
    ForEachInstance([gone](CInstance* i) {
        if (i->object == gone) i->object = nullptr;
        if (i->previous_object == gone) i->previous_object = nullptr;
    });
    // This reads the departing object's own instance list, so Detach has to run before
    // Object_Destruct.
    for (InstanceNode* n = gone->instances_all.head; n; n = n->next) {
        CInstance* i = n->instance;
        Object_ForEachRecordUp(gone->parent, [gone, i](CGameObject* r) {
            // In a parent cycle the walk up can come back to the departing object; without this
            // test it would unlink the node the outer loop stands on.
            if (r != gone) InstanceNodeList_Remove(&r->instances_all, i);
        });
    }
    ForEachObject([gone](CGameObject* o) {
        if (o->parent == gone) o->parent = nullptr;
    });
}

void ListAppend(EventObjectList* list, int32_t index)
{
    if (list->count >= list->capacity) {
        list->capacity += kListGrowth;
        list->items = static_cast<int32_t*>(MEM_REALLOC(list->items, sizeof(int32_t) * size_t(list->capacity)));
    }
    list->items[list->count++] = index;
}

// lastNumber is included, so 0 still handles one event number. The inner loop climbs through the
// indices, which gives each list its ascending order. The lists keep their storage and only the
// counts restart.
void RebuildType(int32_t type, int32_t lastNumber)
{
    for (EventObjectList& l : g_EventLists[type]) l.count = 0;
    for (int32_t n = 0; n <= lastNumber; ++n)
        for (int32_t i = 0; i < g_ObjectCount; ++i) {
            CGameObject* o = Object_Find(i);
            if (o && Object_GetEvent(o, type, n)) ListAppend(&g_EventLists[type][n], i);
        }
}

void AppendPair(int32_t a, int32_t b, CGameObject* oa, CGameObject* ob)
{
    const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    // A pair counts once whichever side has the event. If 2 and 5 each have a collision event for
    // the other, the caller's ascending walk stores (2, 5) first, and the later (5, 2) is matched
    // as lo 2, hi 5 and dropped. If only 5 has the event, (5, 2) is stored in that order, so first
    // is the object with the event.
    for (int32_t k = 0; k < Object_CollisionPairs.count; ++k)
        if (Object_CollisionPairs.items[k].first == lo && Object_CollisionPairs.items[k].second == hi) return;
    CollisionPairTable& t = Object_CollisionPairs;
    if (t.count >= t.capacity) {
        t.capacity += kListGrowth;
        t.items = static_cast<CollisionPair*>(MEM_REALLOC(t.items, sizeof(CollisionPair) * size_t(t.capacity)));
    }
    t.items[t.count++] = {a, b, oa, ob, 1};
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

void Object_Init()
{
    Object_FreeAll();
    ChainedHashMap_Init(&g_ObjectMap, kObjectBuckets);
    g_ObjectByIndex.clear();
    g_ObjectCount = 0;
}

void Object_Reset() { Object_Init(); }

int32_t Object_Count() { return g_ObjectCount; }

CGameObject* Object_Find(int32_t index)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends of
    // the range.
    return uint32_t(index) < g_ObjectByIndex.size() ? g_ObjectByIndex[size_t(index)] : nullptr;
}

bool Object_Exists(int32_t index) { return Object_Find(index) != nullptr; }

const char* Object_GetName(int32_t index)
{
    const CGameObject* o = Object_Find(index);
    // A missing object and an object without a name give different texts, and neither gives null.
    if (!o) return "<undefined>";
    return o->name ? o->name : "";
}

int32_t Object_FindByName(const char* name)
{
    int32_t found = -1;
    if (!name) return found;
    ForEachObject([&](CGameObject* o) {
        // The walk cannot be stopped early, so the test on found keeps the first match. Names are
        // compared with case.
        if (found < 0 && o->name && std::strcmp(o->name, name) == 0) found = o->index;
    });
    return found;
}

int32_t Object_Add()
{
    if (!g_ObjectMap.buckets) Object_Init();
    const int32_t index = g_ObjectCount;
    CGameObject* o = Object_Construct(index);
    char name[32];
    // The number in the name is also the index: with a count of 12 the object is "__newobject12"
    // at index 12 and the count becomes 13. Object_Delete does not lower the count, so an index is
    // not handed out again while the table lives.
    std::snprintf(name, sizeof name, "__newobject%d", int(g_ObjectCount));
    Object_SetName(o, name);
    ChainedHashMap_Insert(&g_ObjectMap, index, o);
    NoteMapChanged(index);
    ++g_ObjectCount;
    return index;
}

bool Object_Delete(int32_t index)
{
    CGameObject* o = Object_Find(index);
    if (!o) return false;
    // The object leaves the map before Detach walks it, and is destroyed last because Detach still
    // needs its parent link and instance list.
    ChainedHashMap_Remove(&g_ObjectMap, index);
    NoteMapChanged(index);
    Detach(o);
    Object_Destruct(o);
    return true;
}

void Object_ClearInstanceLists()
{
    ForEachObject([](CGameObject* o) { Object_FreeInstanceLists(o); });
}

void Object_FreeAll()
{
    g_ObjectCount = 0;
    if (!g_ObjectMap.buckets) return;
    // Instances outliving the table keep no pointer into it.
    ForEachInstance([](CInstance* i) { i->object = i->previous_object = nullptr; });
    // Detach is not needed for each object here: the instances were cleared above, and every
    // parent link and instance list goes with the table.
    ForEachObject([](CGameObject* o) { Object_Destruct(o); });
    ChainedHashMap_Free(&g_ObjectMap);
    g_ObjectByIndex.clear();
}

void Object_LinkParents()
{
    ForEachObject([](CGameObject* o) {
        // The cast makes a negative parent index fail the range test. An object whose parent is
        // not found keeps the link it had.
        if (uint32_t(o->parent_index) < 100000u)
            if (CGameObject* p = Object_Find(o->parent_index)) o->parent = p;
    });
}

bool Object_IsDescendantOf(const CGameObject* object, int32_t ancestorIndex)
{
    if (!object) return false;
    // The climb starts at the parent, so an object is not its own descendant unless its parents
    // form a cycle. It follows parent_index rather than the linked pointers and therefore works
    // before Object_LinkParents. For 7 under 3 under 1, asking about 1 tests 3, then 1, and
    // succeeds.
    int32_t p = object->parent_index;
    // Bounded by the object count: a parent cycle cannot loop.
    for (int32_t steps = 0; p >= 0 && steps <= g_ObjectCount; ++steps) {
        if (p == ancestorIndex) return true;
        const CGameObject* o = Object_Find(p);
        if (!o) return false;
        p = o->parent_index;
    }
    return false;
}

bool Object_IsDescendantOf(int32_t objectIndex, int32_t ancestorIndex)
{
    return Object_IsDescendantOf(Object_Find(objectIndex), ancestorIndex);
}

// ---------------------------------------------------------------------------
// Loading and preparing

bool Object_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    if (!g_ObjectMap.buckets) Object_Init();
    const size_t base = size_t(body - data);
    const datafile::Reader chunk(data, base + length);
    // Entries and names may lie anywhere in the file.
    const datafile::Reader file(data, GameData_FileSize(body, length, data));
    uint32_t count = 0;
    if (!chunk.U32(base, &count)) return false;
    // The count is widened before multiplying so that a huge value cannot wrap. With a length of
    // 16, three entries need 12 bytes and fit in the 12 after the count; four need 16 and are
    // refused.
    if (uint64_t(count) * 4 > length - 4) {
        g_MainConsole->Output("OBJT: %u objects do not fit in the chunk\n", count);
        return false;
    }
    g_ObjectCount = int32_t(count);
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &entry);
        // A zero entry is an empty slot: it gets no object but still counts as an index, so later
        // objects keep their numbers.
        if (entry == 0) continue;
        CGameObject* o = Object_Construct(int32_t(i));
        // A bad entry makes the result false without stopping the load; its object still goes into
        // the table.
        whole &= Object_LoadEntry(o, file, entry, Game_Header.formatVersion);
        uint32_t nameRef = 0;
        std::string_view name;
        if (file.U32(entry, &nameRef) && file.Text(nameRef, &name)) {
            char* copy = static_cast<char*>(MEM_ALLOC(name.size() + 1));
            std::memcpy(copy, name.data(), name.size());
            Object_SetNamePointer(o, copy);
        }
        // An object already at this index is replaced in place. It is detached while still
        // readable, so no instance or child keeps a pointer to it.
        if (CGameObject** old = ChainedHashMap_Find(&g_ObjectMap, int32_t(i))) {
            Detach(*old);
            Object_Destruct(*old);
            *old = o;
        } else {
            ChainedHashMap_Insert(&g_ObjectMap, int32_t(i), o);
        }
        NoteMapChanged(int32_t(i));
    }
    // Linking waits for the whole loop because a parent may have a higher index than its child.
    Object_LinkParents();
    return whole;
}

bool Object_Prepare()
{
    g_StartupConsole->Output("Preparing %d objects:\n", int(g_ObjectCount));
    bool ok = true;
    ForEachObject([&](CGameObject* o) {
        // After the first failure the remaining objects are passed over, which leaves
        // Event_CurrentObject at the one that failed.
        if (!ok) return;
        g_StartupConsole->Output("\tObjects %d: %s\n", int(o->index), o->name ? o->name : "");
        Event_CurrentObject = o->index;
        ok = Object_PrepareEvents(o);
    });
    if (!ok) return false;
    Object_LinkParents();
    return true;
}

// ---------------------------------------------------------------------------
// Event object lists and collision pairs

const EventObjectList* Object_EventObjects(int32_t type, int32_t number)
{
    if (type < 0 || type >= kEventTypeCount || number < 0 || number >= kEventNumberCount) return nullptr;
    return &g_EventLists[type][number];
}

void Object_RebuildLists()
{
    RebuildType(kEventCreate, 0);
    RebuildType(kEventDestroy, 0);
    RebuildType(kEventAlarm, 12);
    RebuildType(kEventStep, 16);
    // Collision events are numbered by the other object's index, so they go into the pair table
    // below and their per-number lists stay empty.
    for (EventObjectList& l : g_EventLists[kEventCollision]) l.count = 0;
    RebuildType(kEventKeyboard, 128);
    RebuildType(kEventMouse, 128);
    RebuildType(kEventOther, 128);
    RebuildType(kEventDraw, 77);
    RebuildType(kEventKeyPress, 128);
    RebuildType(kEventKeyRelease, 128);
    RebuildType(kEventGesture, 128);
    RebuildType(kEventPreCreate, 0);

    Object_CollisionPairs.count = 0;
    bool anyPhysics = false;
    ForEachObject([&](CGameObject* o) { anyPhysics |= o->uses_physics != 0; });
    // The pairs themselves are left out only when the function class bit is clear, no object uses
    // physics and the spatial index is on. Otherwise both the flags and the table are filled.
    const bool onlyFlags =
        !(Game_Header.functionClasses & kFunctionClassPairs) && !anyPhysics && g_GameOptions.spatialIndex;
    for (int32_t a = 0; a < g_ObjectCount; ++a) {
        CGameObject* oa = Object_Find(a);
        if (!oa) continue;
        for (int32_t b = 0; b < g_ObjectCount; ++b) {
            CGameObject* ob = Object_Find(b);
            if (!ob || !Object_GetEvent(oa, kEventCollision, b)) continue;
            oa->flags |= kObjectInCollisionPair;
            ob->flags |= kObjectInCollisionPair;
            if (!onlyFlags) AppendPair(a, b, oa, ob);
        }
    }
}

void Object_FreeLists()
{
    for (auto& type : g_EventLists)
        for (EventObjectList& l : type) {
            MEM_FREE(l.items);
            // Zeroing the capacity along with the pointer makes the next append allocate afresh.
            l = {0, 0, nullptr};
        }
    MEM_FREE(Object_CollisionPairs.items);
    Object_CollisionPairs = {0, 0, nullptr};
}

// ---------------------------------------------------------------------------
// Walks the code layer makes

void Object_VisitInstances(int32_t objectIndex, InstanceVisitor visit, void* context)
{
    CGameObject* o = Object_Find(objectIndex);
    if (!o) return;
    for (InstanceNode* n = o->instances_all.head; n;) {
        // The next node is read before the visit so that the visitor may unlink the instance it is
        // given. A false result from the visitor ends the walk.
        InstanceNode* next = n->next;
        if (!visit(n->instance, context)) return;
        n = next;
    }
}

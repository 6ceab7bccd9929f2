/*
 * Keeps the object records: their properties, their events and the lists of instances that belong
 * to them. Object_LoadEntry clears a record and fills it from the game file, storing events in one
 * array per type, indexed by sub-number, where a null slot means no event. Object_GetOwnEvent
 * reads those arrays without looking at parents. Adding or removing an instance updates the
 * object's own list and the instances_all lists of the records that Object_ForEachRecordUp visits,
 * so both kinds must change together.
 */
#include "runner/object/game_object.h"

#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/object/instance.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"

bool Object_DataFlag = false;
uint32_t g_ObjectWalkMark = 0;

namespace {

// Sub-numbers index arrays: a damaged entry must not ask for gigabytes. The
// largest real ones are object indices (collision events).
constexpr int32_t kMaxSubNumber = 1 << 20;

// Frees the list's nodes but not the instances they point to, and leaves the list empty and ready
// for use.
void FreeNodes(InstanceNodeList* list)
{
    for (InstanceNode* n = list->head; n;) {
        InstanceNode* next = n->next;
        MemoryManager_Free(n);
        n = next;
    }
    *list = {};
}

// Does not look for the instance first. The caller must not add one twice, because
// InstanceNodeList_Remove takes out a single node.
void Append(InstanceNodeList* list, CInstance* instance)
{
    auto* n = static_cast<InstanceNode*>(MemoryManager_Alloc(sizeof(InstanceNode), "Platform/SLinkedList", __LINE__, true));
    n->instance = instance;
    n->previous = list->tail;
    n->next = nullptr;
    if (list->tail) list->tail->next = n;
    else list->head = n;
    list->tail = n;
    ++list->count;
}

// After the last node of a smaller id, walking from the tail.
void InsertById(InstanceNodeList* list, CInstance* instance)
{
    // The list must already be in rising id order. With ids 100001, 100003 and 100005, inserting
    // 100004 passes 100005 and stops at 100003. An equal id also stops the walk, so the newcomer
    // goes behind it.
    InstanceNode* after = list->tail;
    while (after && after->instance->id > instance->id) after = after->previous;
    // Covers the empty list too, where both are null. Past this point a following node must exist,
    // which is why n->next is used below without a test.
    if (after == list->tail) {
        Append(list, instance);
        return;
    }
    auto* n = static_cast<InstanceNode*>(MemoryManager_Alloc(sizeof(InstanceNode), "Platform/SLinkedList", __LINE__, true));
    n->instance = instance;
    n->previous = after;
    n->next = after ? after->next : list->head;
    n->next->previous = n;
    if (after) after->next = n;
    else list->head = n;
    ++list->count;
}

// The node must come from this very list, since the head, tail and count are corrected here. It is
// freed, so the caller may not read it afterwards.
void Unlink(InstanceNodeList* list, InstanceNode* n)
{
    if (n->previous) n->previous->next = n->next;
    else list->head = n->next;
    if (n->next) n->next->previous = n->previous;
    else list->tail = n->previous;
    MemoryManager_Free(n);
    --list->count;
}

}  // namespace

// An instance stands in a list at most once, so searching from both ends at
// once finds the same node as a search from the head, in half the steps at
// worst and at once for the newest instances.
bool InstanceNodeList_Remove(InstanceNodeList* list, const CInstance* instance)
{
    InstanceNode* front = list->head;
    InstanceNode* back = list->tail;
    while (front) {
        if (front->instance == instance) {
            Unlink(list, front);
            return true;
        }
        if (back->instance == instance) {
            Unlink(list, back);
            return true;
        }
        // Stops when the two ends meet. Five nodes are compared as 1 and 5, 2 and 4, then 3 with
        // itself; four nodes as 1 and 4, then 2 and 3. Without the second test an even count would
        // let the ends cross and search the list again.
        if (front == back || front->next == back) break;
        front = front->next;
        back = back->previous;
    }
    return false;
}

namespace {

void FreeEvents(CGameObject* o)
{
    // Empty slots are null, which delete accepts. Resetting the array afterwards lets Object_Clear
    // run repeatedly on the same record.
    for (EventArray& a : o->events) {
        for (int32_t i = 0; i < a.count; ++i) delete a.items[i];
        MEM_FREE(a.items);
        a = {};
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Events

CEvent::~CEvent() { CCode_Destroy(code); }

CEvent* CEvent_Construct() { return new CEvent(); }

void CEvent_Load(CEvent* event, int32_t codeIndex)
{
    // Without compiled code or bytecode the event is left as it was. Otherwise text becomes
    // non-null, which Object_GetOwnEvent requires before it returns an event, and any earlier code
    // is released before it is replaced.
    if (!(Code_IsCompiled || Game_HasBytecode)) return;
    CCode_Destroy(event->code);
    event->text = "";
    event->code = CCode_Create(codeIndex, 0);
}

bool CEvent_Prepare(CEvent*) { return true; }

void CEvent_Clear(CEvent*) {}

// ---------------------------------------------------------------------------
// Records

CGameObject* Object_Construct(int32_t index)
{
    auto* o = new CGameObject();
    Object_Clear(o);
    o->index = index;
    o->parent = nullptr;
    return o;
}

// Returns the record to its defaults but leaves index, the physics settings and the vertices
// alone. Object_LoadEntry and Object_Destruct therefore deal with the vertices themselves. The
// instance lists are emptied without destroying the instances.
void Object_Clear(CGameObject* o)
{
    o->sprite_index = o->parent_index = o->mask_index = -1;
    o->flags = kObjectVisible | kObjectCollisionsEnabled;
    o->depth = 0;
    o->parent = nullptr;
    MEM_FREE(o->name);
    o->name = nullptr;
    FreeEvents(o);
    FreeNodes(&o->instances);
    FreeNodes(&o->instances_all);
}

void Object_Destruct(CGameObject* o)
{
    if (!o) return;
    Object_Clear(o);
    MEM_FREE(o->vertices);
    delete o;
}

void Object_SetName(CGameObject* o, const char* name)
{
    // The record keeps its own copy; a null or empty name is stored as null.
    MEM_FREE(o->name);
    o->name = (name && *name) ? String_Duplicate(name) : nullptr;
}

void Object_SetNamePointer(CGameObject* o, char* name)
{
    // Takes ownership of the pointer instead of copying it. It must be memory that MEM_FREE can
    // release, as the next rename or clear frees it.
    MEM_FREE(o->name);
    o->name = name;
}

bool Object_LoadEntry(CGameObject* o, const datafile::Reader& file, uint32_t entry, int formatVersion)
{
    namespace f = datafile::objt;
    // Starts from the defaults, so nothing of an earlier load mixes with the new entry. The index
    // survives, and the messages below use it. A failure in the fixed part or the event table
    // returns at once, while a damaged single event is skipped and the rest still loads, with
    // false as the result.
    Object_Clear(o);
    const size_t base = entry;
    auto word = [&](size_t w, uint32_t* out) { return file.U32(base + w * 4, out); };
    auto complain = [&](const char* what) {
        g_MainConsole->Output("OBJT: object %d: %s\n", int(o->index), what);
        return false;
    };

    uint32_t sprite = 0, visible = 0, solid = 0, depth = 0, persistent = 0, parent = 0, mask = 0;
    if (!word(f::kSprite, &sprite) || !word(f::kVisible, &visible) || !word(f::kSolid, &solid) ||
        !word(f::kDepth, &depth) || !word(f::kPersistent, &persistent) || !word(f::kParent, &parent) ||
        !word(f::kMask, &mask))
        return complain("the entry runs past the end of the file");
    // The top bit counts as a mark only when the three bits below it are clear. 0x80000005 sets
    // Object_DataFlag and gives sprite 5, while 0xFFFFFFFF fails the test, stays whole and becomes
    // -1.
    if ((sprite & 0x70000000u) == 0) {
        if (sprite & 0x80000000u) Object_DataFlag = true;
        sprite &= 0x7FFFFFFFu;
    }
    o->sprite_index = int32_t(sprite);
    // Each flag follows its word, so an object can be loaded invisible.
    o->flags &= ~uint32_t(kObjectSolid | kObjectVisible | kObjectPersistent);
    // Just three bits were cleared above, so kObjectCollisionsEnabled from Object_Clear stays set.
    if (visible) o->flags |= kObjectVisible;
    if (solid) o->flags |= kObjectSolid;
    if (persistent) o->flags |= kObjectPersistent;
    o->depth = int32_t(depth);
    o->parent_index = int32_t(parent);
    o->mask_index = int32_t(mask);

    // Object_Clear does not touch these. The old vertices are freed and the count zeroed before
    // anything can fail, so an early return leaves no count without its array.
    o->uses_physics = 0;
    MEM_FREE(o->vertices);
    o->vertices = nullptr;
    o->vertex_count = 0;
    // Byte position of whatever comes next. Below format 6 the event table is read from here
    // directly; from 6 on, the physics block first moves it past the vertices.
    size_t at = base + f::VerticesWord(formatVersion) * 4;
    if (formatVersion >= 6) {
        uint32_t uses = 0, sensor = 0, count = 0;
        if (!word(f::kUsesPhysics, &uses) || !word(f::kSensor, &sensor) || !word(f::kShape, &o->shape) ||
            !file.F32(base + f::kDensity * 4, &o->density) || !file.F32(base + f::kRestitution * 4, &o->restitution) ||
            !word(f::kGroup, &o->group) || !file.F32(base + f::kLinearDamping * 4, &o->linear_damping) ||
            !file.F32(base + f::kAngularDamping * 4, &o->angular_damping) || !word(f::kVertexCount, &count))
            return complain("the physics settings run past the end of the file");
        o->uses_physics = uses != 0;
        o->sensor = sensor != 0;
        // Formats 6 to 8 are not read for these three settings and get fixed values.
        if (formatVersion < 9) {
            o->friction = 0.2f;
            o->awake = 1;
            o->kinematic = 0;
        } else {
            uint32_t awake = 0, kinematic = 0;
            if (!file.F32(base + f::kFriction * 4, &o->friction) || !word(f::kAwake, &awake) ||
                !word(f::kKinematic, &kinematic))
                return complain("the physics settings run past the end of the file");
            o->awake = awake != 0;
            o->kinematic = kinematic != 0;
        }
        // Checked before allocating, so a damaged count cannot ask for more vertices than the file
        // holds. A count of 4 then takes room for 8 floats, an x and y pair at a time.
        if (int32_t(count) < 0 || !file.Contains(at, size_t(count) * f::kVertexSize))
            return complain("the vertex list runs past the end of the file");
        if (count > 0) {
            o->vertices = static_cast<float*>(MEM_ALLOC(sizeof(float) * 2 * size_t(count)));
            for (uint32_t v = 0; v < count; ++v) {
                file.F32(at + v * f::kVertexSize, &o->vertices[v * 2]);
                file.F32(at + v * f::kVertexSize + 4, &o->vertices[v * 2 + 1]);
            }
        }
        o->vertex_count = int32_t(count);
        at += size_t(count) * f::kVertexSize;
    }

    uint32_t kinds = 0;
    if (!file.U32(at, &kinds)) return complain("the event lists run past the end of the file");
    // Proves that all the list offsets can be read, so the loop need not test each one.
    if (!file.Contains(at + 4, size_t(kinds) * 4)) return complain("the event lists run past the end of the file");
    bool whole = true;
    // Event types beyond kEventTypeCount are ignored, as o->events has no array for them.
    for (uint32_t k = 0; k < kinds && k < uint32_t(kEventTypeCount); ++k) {
        uint32_t list = 0, n = 0;
        file.U32(at + 4 + size_t(k) * 4, &list);
        // A zero offset means the type has no list; other offsets count from the start of the
        // file, not from the entry.
        if (list == 0) continue;
        if (!file.U32(list, &n) || !file.Contains(size_t(list) + 4, size_t(n) * 4)) {
            whole = complain("an event list runs past the end of the file");
            continue;
        }
        EventArray& events = o->events[k];
        for (uint32_t e = 0; e < n; ++e) {
            uint32_t ref = 0, actions = 0, action = 0;
            int32_t sub = 0, codeIndex = -1;
            file.U32(size_t(list) + 4 + size_t(e) * 4, &ref);
            if (!file.I32(ref + f::kEventSubNumber, &sub) || !file.U32(ref + f::kEventActionCount, &actions)) {
                whole = complain("an event entry runs past the end of the file");
                continue;
            }
            // The array grows to sub + 1 pointers, so this bounds the allocation: 1048575 is the
            // largest sub-number taken, and 1048576 is refused.
            if (sub < 0 || sub >= kMaxSubNumber) {
                whole = complain("an event's sub-number is out of range");
                continue;
            }
            // Reads the code index from the first action. With no actions it stays -1, and an
            // event is still made.
            if (actions > 0 && (!file.U32(ref + f::kEventActions, &action) ||
                                !file.I32(size_t(action) + datafile::action::kCodeIndex, &codeIndex))) {
                whole = complain("an event's action runs past the end of the file");
                continue;
            }
            if (sub >= events.count) {
                const int32_t grown = sub + 1;
                events.items = static_cast<CEvent**>(MemoryManager_Realloc(
                    events.items, sizeof(CEvent*) * size_t(grown), "Files/Object/Object_Class", __LINE__));
                // New slots must read as no event. Growing from 3 to 8 for sub-number 7 clears
                // slots 3 to 7; the last is filled next and the others stay null.
                std::memset(events.items + events.count, 0, sizeof(CEvent*) * size_t(grown - events.count));
                events.count = grown;
            }
            // A repeated sub-number reuses the event already there and CEvent_Load replaces its
            // code, so the last entry wins.
            if (!events.items[sub]) events.items[sub] = CEvent_Construct();
            CEvent_Load(events.items[sub], codeIndex);
        }
    }
    return whole;
}

bool Object_PrepareEvents(CGameObject* o)
{
    for (int32_t t = 0; t < kEventTypeCount; ++t)
        for (int32_t n = 0; n < o->events[t].count; ++n) {
            CEvent* e = o->events[t].items[n];
            if (!e) continue;
            Event_CurrentType = t;
            Event_CurrentNumber = n;
            if (!CEvent_Prepare(e)) return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Instance lists

void Object_AddInstance(CGameObject* o, CInstance* instance)
{
    if (!o) return;
    // The instances list holds direct members only, while instances_all also gathers those of
    // descendants. Walks that visit each descendant object separately must use the first, or they
    // would meet an instance twice.
    Append(&o->instances, instance);
    Object_ForEachRecordUp(o, [instance](CGameObject* r) { Append(&r->instances_all, instance); });
}

void Object_AddInstanceInOrder(CGameObject* o, CInstance* instance)
{
    if (!o) return;
    // For an instance that must take its place by id rather than go last. InsertById relies on
    // each of these lists being sorted already.
    InsertById(&o->instances, instance);
    Object_ForEachRecordUp(o, [instance](CGameObject* r) { InsertById(&r->instances_all, instance); });
}

bool Object_RemoveInstance(CGameObject* o, CInstance* instance)
{
    if (!o) return false;
    bool found = InstanceNodeList_Remove(&o->instances, instance);
    Object_ForEachRecordUp(o, [&](CGameObject* r) { found = InstanceNodeList_Remove(&r->instances_all, instance); });
    return found;
}

void Object_FreeInstanceLists(CGameObject* o)
{
    // Frees this record's nodes alone; nodes for the same instances in the lists of other records
    // remain.
    FreeNodes(&o->instances);
    FreeNodes(&o->instances_all);
}

// ---------------------------------------------------------------------------
// Lookups

CEvent* Object_GetOwnEvent(const CGameObject* o, int32_t type, int32_t sub)
{
    // Bad arguments, a sub-number past the array, an empty slot and an event without text all give
    // null with no error. Climbing to parents is left to the caller.
    if (!o || type < 0 || type >= kEventTypeCount || sub < 0) return nullptr;
    const EventArray& a = o->events[type];
    if (sub >= a.count) return nullptr;
    CEvent* e = a.items[sub];
    return (e && e->text) ? e : nullptr;
}

bool Object_ClearEvent(CGameObject* o, int32_t type, int32_t sub)
{
    if (!o || type < 0 || type >= kEventTypeCount || sub < 0) return false;
    EventArray& a = o->events[type];
    if (sub >= a.count || !a.items[sub]) return false;
    delete a.items[sub];
    // The slot stays and the array keeps its length, so other sub-numbers do not move. Afterwards
    // a search from this object goes on to its ancestors.
    a.items[sub] = nullptr;
    return true;
}

void Object_ShutdownNoOp() {}

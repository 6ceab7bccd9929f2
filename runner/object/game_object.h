// Object definitions: an object's defaults for its instances, its parent, its
// physics settings, its event lists (one code entry per event type and
// sub-number) and the two lists of its live instances. The object table
// (runner/object/object_table.h) holds them by index.
#pragma once
#include <cstddef>
#include <cstdint>

struct CCode;
struct CInstance;
namespace datafile {
class Reader;
}

// One event of an object (or a timeline moment): the code unit it runs. It
// counts as present only once loaded (text is then the empty text).
struct CEvent {
    virtual ~CEvent();
    CCode* code = nullptr;
    const char* text = nullptr;
};

CEvent* CEvent_Construct();
// Loads the event for a code index when the runner executes code; otherwise
// the event stays unloaded (not present).
void CEvent_Load(CEvent* event, int32_t codeIndex);
// Events are compiled ahead of time: always true.
bool CEvent_Prepare(CEvent* event);
void CEvent_Clear(CEvent* event);

constexpr int kEventTypeCount = 15;

enum ObjectFlags : uint32_t {
    kObjectSolid = 0x1,
    kObjectVisible = 0x2,
    kObjectPersistent = 0x4,
    kObjectInCollisionPair = 0x8,
    kObjectCollisionsEnabled = 0x10,
};

struct InstanceNode {
    InstanceNode* next;
    InstanceNode* previous;
    CInstance* instance;
};

// New nodes go at the tail.
struct InstanceNodeList {
    InstanceNode* head;
    InstanceNode* tail;
    int32_t count;
};

// Removes the node holding the instance; false when none does.
bool InstanceNodeList_Remove(InstanceNodeList* list, const CInstance* instance);

// A sparse array of events indexed by sub-number.
struct EventArray {
    int32_t count;
    CEvent** items;
};

struct CGameObject {
    uint32_t flags = kObjectVisible | kObjectCollisionsEnabled;
    int32_t sprite_index = -1;
    int32_t depth = 0;
    int32_t parent_index = -1;
    int32_t mask_index = -1;
    char* name = nullptr;
    int32_t index = 0;
    uint8_t uses_physics = 0;
    uint8_t sensor = 0;
    uint32_t shape = 0;  // 0 circle, 1 box, 2 polygon
    uint32_t group = 0;
    float density = 0, restitution = 0, linear_damping = 0, angular_damping = 0, friction = 0;
    uint8_t awake = 0;
    uint8_t kinematic = 0;
    int32_t vertex_count = 0;
    float* vertices = nullptr;  // vertex_count (x, y) pairs
    CGameObject* parent = nullptr;
    EventArray events[kEventTypeCount] = {};
    InstanceNodeList instances = {};      // instances of this object
    InstanceNodeList instances_all = {};  // and of every descendant
    uint32_t walk_mark = 0;  // cuts parent cycles short in walks over records
};

// Set by an OBJT sprite word whose bit 31 marks the data (the debug overlay
// shows it).
extern bool Object_DataFlag;

CGameObject* Object_Construct(int32_t index);
// Back to the defaults: no name, no events, empty instance lists (the
// instances themselves are not touched).
void Object_Clear(CGameObject* object);
// Clears and frees the record.
void Object_Destruct(CGameObject* object);
// Keeps a copy; null or empty leaves no name.
void Object_SetName(CGameObject* object, const char* name);
// Takes ownership of a memory-manager text.
void Object_SetNamePointer(CGameObject* object, char* name);

// Reads the OBJT entry at offset entry of the file. Every field and list is
// bounds-checked; what lies outside the file is left at its default with a
// message. True when the whole entry was read.
bool Object_LoadEntry(CGameObject* object, const datafile::Reader& file, uint32_t entry, int formatVersion);
// Prepares every event with the event globals naming it; false at the first
// failure.
bool Object_PrepareEvents(CGameObject* object);

void Object_AddInstance(CGameObject* object, CInstance* instance);
// Into the lists in the order of instance ids, which is the order instances
// are made in: a woken instance goes back to its place.
void Object_AddInstanceInOrder(CGameObject* object, CInstance* instance);
// True when the instance was found in the last list it was removed from.
bool Object_RemoveInstance(CGameObject* object, CInstance* instance);
void Object_FreeInstanceLists(CGameObject* object);

// Whether ancestorIndex is in the object's parent chain (not its own index).
bool Object_IsDescendantOf(const CGameObject* object, int32_t ancestorIndex);
// The object's own present event, no parent lookup; null for none.
CEvent* Object_GetOwnEvent(const CGameObject* object, int32_t type, int32_t sub);
// Removes the object's own event; false when there was none to remove.
bool Object_ClearEvent(CGameObject* object, int32_t type, int32_t sub);
void Object_ShutdownNoOp();

// Calls visit(record) for the object and each record reached through parent,
// stopping at a record already visited by this walk, so a parent cycle ends.
template <typename Visit>
void Object_ForEachRecordUp(CGameObject* object, Visit visit)
{
    extern uint32_t g_ObjectWalkMark;
    const uint32_t mark = ++g_ObjectWalkMark;
    for (CGameObject* o = object; o && o->walk_mark != mark; o = o->parent) {
        o->walk_mark = mark;
        visit(o);
    }
}

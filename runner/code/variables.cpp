/*
 * Resolves script variables: it turns names into ids and slots, and ids into reads and writes on
 * an instance, a target, the global object or a scope chain. Low ids index the registry of builtin
 * getters and setters; the others are kVariableSlotBase plus a slot in an object's storage. The
 * name tables map both ways between slots and texts, and the locals table adds names per code
 * unit. All of it is file-wide state, so the tables have to be filled before names resolve, and
 * texts handed out stay owned by them.
 */
#include "runner/input/dialogs.h"
#include "runner/code/variables.h"

#include <cstdio>
#include <cstring>

#include "platform/window.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/script_calls.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/value.h"
#include "runner/code/vm.h"
#include "runner/core/console.h"
#include "runner/core/hashmap.h"
#include "runner/core/runstate.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/core/game_file.h"

QXObjectBase* g_GlobalObject = nullptr;
int32_t g_GlobalSlotCount = 0;
int32_t g_InstanceSlotCount = 0;
// When true, the global object shares the instance name table instead of having its own; slot
// lookup, slot creation and Variable_GetName all switch on it, so it must not change between
// naming a slot and looking it up.
bool ObjectsAsValues = false;
int32_t Variable_GameBlockStart = 0;
// Set to 1 when a target resolved to no instance, which lets a caller tell that from a read that
// failed on an instance it did find. The two target reads clear it on entry.
uint8_t Variable_NoInstance = 0;
// Head of the chain the InScope functions work on; lookups go from here outwards through
// outer_scope.
QXObjectBase* ScopeChain = nullptr;
// Makes Variable_GetName answer from the table Variable_AddName fills, and from no other, for ids
// at or above kVariableSlotBase.
bool Variable_UseOldNames = false;

namespace {

using NameMap = RobinHoodMap<const char*, int32_t, RobinHoodTextKey>;

// ---- builtin variables ----
BuiltinVariable g_Builtins[kMaxBuiltinVariables];
// Also the id the next registered builtin gets, so registration order fixes the builtin ids.
int32_t g_BuiltinCount = 0;
// Matched on the whole name: two names that share a hash stay apart.
NameMap g_BuiltinNames = {0, 0, 0, 0, nullptr};

// ---- per-global flags ----
uint8_t* g_GlobalFlags = nullptr;
int32_t g_GlobalFlagCount = 0;
constexpr int32_t kGlobalFlagStart = 10000;

// ---- name tables ----
struct NameArray {
    // Owned texts indexed by slot; null marks a slot without a name. Entries from count up to
    // capacity are kept null, so growing within the capacity exposes empty slots and not stale
    // pointers.
    char** items;
    int32_t count;
    int32_t capacity;
};
// Globals and instance variables number their slots separately, so the same id can mean a
// different name in each; an id needs its scope to be read back.
NameArray g_GlobalNames = {nullptr, 0, 0};
NameArray g_InstanceNames = {nullptr, 0, 0};
NameMap g_InstanceNameMap = {0, 0, 0, 0, nullptr};
NameArray g_OldNames = {nullptr, 0, 0};

// Slots come from the data file: a bound keeps a bad one from asking for
// gigabytes.
constexpr int32_t kMaxSlot = 1 << 20;

// index is the slot the local's id is built from, which need not equal the entry's position in the
// list.
struct LocalName {
    int32_t index;
    char* name;
};
// Owns its texts and its list. codeName is null when the data file gave no usable text, and name
// lookups skip such a record.
struct CodeLocals {
    char* codeName;
    int32_t count;
    LocalName* locals;
};
CodeLocals* g_CodeLocals = nullptr;
int32_t g_CodeLocalsCount = 0;

// Capacity doubles from 16 until it fits: a count of 40 on an empty array goes 16, 32, 64.
// Shrinking frees the dropped texts but keeps the pointer block for reuse.
void NameArray_Resize(NameArray* a, int32_t count)
{
    if (count > a->capacity) {
        int32_t grown = a->capacity ? a->capacity : 16;
        while (grown < count) grown *= 2;
        a->items = static_cast<char**>(MEM_REALLOC(a->items, sizeof(char*) * size_t(grown)));
        // Reallocated memory past the old capacity is undefined, and NameArray_Set frees whatever
        // the entry holds before storing, so the new tail has to be null.
        std::memset(a->items + a->capacity, 0, sizeof(char*) * size_t(grown - a->capacity));
        a->capacity = grown;
    }
    for (int32_t i = count; i < a->count; ++i) {
        MEM_FREE(a->items[i]);
        a->items[i] = nullptr;
    }
    a->count = count;
}

void NameArray_Free(NameArray* a)
{
    NameArray_Resize(a, 0);
    MEM_FREE(a->items);
    *a = {nullptr, 0, 0};
}

// Stores its own copy of name, growing the array when index lies past the end. The old text is
// freed before the copy is made, so name must not be the text already in that slot; index must not
// be negative.
void NameArray_Set(NameArray* a, int32_t index, const char* name)
{
    if (index >= a->count) NameArray_Resize(a, index + 1);
    MEM_FREE(a->items[index]);
    a->items[index] = String_Duplicate(name);
}

// Linear, and the lowest slot wins when a name occurs twice. Returns a bare slot, or -1 for a null
// or unknown name.
int32_t NameArray_Find(const NameArray* a, const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < a->count; ++i)
        if (a->items[i] && std::strcmp(a->items[i], name) == 0) return i;
    return -1;
}

// The capacity has to be set before RobinHoodMap_Init, and it counts only on the first call: a map
// that already has slots is left as it is.
void NameMap_Ensure(NameMap* map, int32_t capacity)
{
    if (map->slots) return;
    map->capacity = capacity;
    RobinHoodMap_Init(map);
}

int32_t NameMap_Find(NameMap* map, const char* name)
{
    if (!map->slots || !name) return -1;
    const int32_t* v = RobinHoodMap_FindValue(map, name);
    return v ? *v : -1;
}

void NameMap_Free(NameMap* map)
{
    if (map->slots) RobinHoodMap_Free(map);
    *map = {0, 0, 0, 0, nullptr};
}

// The instance map's keys are the texts of the instance-name array, which
// moves them only when a slot is renamed: the map is rebuilt then.
void InstanceMap_Add(const char* storedName, int32_t slot)
{
    // storedName must be the text held by g_InstanceNames, not the caller's string, because the
    // map keeps using the pointer as its key. Growing the array moves the pointers but not the
    // texts, so existing keys stay valid.
    NameMap_Ensure(&g_InstanceNameMap, 128);
    RobinHoodMap_Insert(&g_InstanceNameMap, storedName, slot);
}

void InstanceMap_Rebuild()
{
    NameMap_Free(&g_InstanceNameMap);
    NameMap_Ensure(&g_InstanceNameMap, 128);
    for (int32_t i = 0; i < g_InstanceNames.count; ++i)
        if (g_InstanceNames.items[i]) RobinHoodMap_Insert(&g_InstanceNameMap, g_InstanceNames.items[i], i);
}

// Tries the array by index, then scans the whole map for an entry with this slot as its value. A
// hash of 0 marks an empty map entry and the kRobinHoodDeleted bit a removed one; both are passed
// over.
const char* InstanceSlotName(int32_t slot)
{
    if (slot >= 0 && slot < g_InstanceNames.count && g_InstanceNames.items[slot]) return g_InstanceNames.items[slot];
    if (g_InstanceNameMap.slots)
        for (int32_t i = 0; i < g_InstanceNameMap.capacity; ++i) {
            const auto& s = g_InstanceNameMap.slots[i];
            if (s.hash != 0 && !(s.hash & kRobinHoodDeleted) && s.value == slot) return s.key;
        }
    return nullptr;
}

// ---- target walks ----

struct FirstActive {
    // Stays null when the walk ends without an active instance.
    CInstance* found = nullptr;
};

// A visitor returns true to go on and false to stop, so the walk ends at the first active
// instance.
bool TakeFirstActive(CInstance* i, void* context)
{
    if (!Instance_IsActive(i)) return true;
    static_cast<FirstActive*>(context)->found = i;
    return false;
}

CInstance* FirstActiveInRoom()
{
    FirstActive f;
    Room_VisitInstances(TakeFirstActive, &f);
    return f.found;
}

// The first active instance a pending list holds for the object: one of it
// or of a descendant, or (exact) of the object itself.
struct PendingMatch {
    int32_t object;
    // Limits the match to the object itself; otherwise instances of its descendants count too.
    bool exact;
    CInstance* found = nullptr;
};

bool Matches(const CInstance* i, int32_t object, bool exact)
{
    if (i->object_index == object) return true;
    return !exact && Object_IsDescendantOf(i->object_index, object);
}

bool TakePendingMatch(CInstance* i, void* context)
{
    auto* m = static_cast<PendingMatch*>(context);
    if (!Instance_IsActive(i) || !Matches(i, m->object, m->exact)) return true;
    m->found = i;
    return false;
}

// The object's own instance list comes first, then pending object changes, then pending
// activations; a later list is asked only if the earlier ones gave nothing. exact affects the
// pending lists alone, since the first visit takes whatever active instance the object's list
// yields.
CInstance* FirstOfObject(int32_t object, bool exact)
{
    FirstActive f;
    Object_VisitInstances(object, TakeFirstActive, &f);
    if (f.found) return f.found;
    PendingMatch m{object, exact};
    PendingObjectChanges_Visit(TakePendingMatch, &m);
    if (!m.found) PendingActivations_Visit(TakePendingMatch, &m);
    return m.found;
}

// An id that finds an instance already marked counts as no instance. Unlike the walks, this does
// not ask Instance_IsActive.
CInstance* LiveInstance(int32_t id)
{
    CInstance* i = Instance_Find(id);
    return (i && !i->marked) ? i : nullptr;
}

// Writes through a target: each active instance a list yields that matches.
struct Writer {
    int32_t id;  // a variable id, or a slot for the slot form
    bool slotForm;
    int32_t arrayIndex;
    Value* value;
    // The pending lists mix instances of many objects and need this filter; a room's or an
    // object's own list is already the right set, so -1 turns the filter off there.
    int32_t object;  // for the pending lists; -1: every instance
    bool exact;
    // Counts the instances reached, not the writes that succeeded: a setter that refuses still
    // adds one.
    int32_t written = 0;
    // Holds the outcome of the last instance written, so an earlier failure is hidden by a later
    // success and the other way round.
    bool result = false;
};

void WriteSlot(CInstance* i, int32_t slot, int32_t arrayIndex, Value* value)
{
    Value_WriteIndexed(QXObjectBase_GetVarSlot(i, slot), value, arrayIndex);
}

// Returns true in every case, so a write reaches all matching instances of the list, where a read
// stops at the first.
bool WriteOne(CInstance* i, void* context)
{
    auto* w = static_cast<Writer*>(context);
    if (!Instance_IsActive(i)) return true;
    if (w->object >= 0 && !Matches(i, w->object, w->exact)) return true;
    if (w->slotForm) {
        WriteSlot(i, w->id, w->arrayIndex, w->value);
        w->result = true;
    } else {
        w->result = Variable_Set(i, w->id, w->arrayIndex, w->value);
    }
    ++w->written;
    return true;
}

void ReadSlot(CInstance* i, int32_t slot, int32_t arrayIndex, Value* out)
{
    Value_ReadIndexed(out, QXObjectBase_GetVarSlot(i, slot), arrayIndex);
}

// ---- scope chain ----

constexpr int kMaxScopeDepth = 100000;

// An accessor cell stands for a getter and setter pair, so the chain functions must call it
// instead of copying or overwriting it.
bool IsAccessor(const Value* v)
{
    return Value_Kind(v) == KIND_OBJECT && v->obj && v->obj->kind == kObjectAccessor;
}

// The cell of a slot the object holds, without making one.
Value* PeekSlot(QXObjectBase* o, int32_t slot)
{
    // Flat storage is tried first; a slot outside it, or an object without it, falls through to
    // the map. Null means the object has no cell for the slot.
    if (o->flat_values && slot >= 0 && slot < o->slot_count) return &o->flat_values[slot];
    if (!o->variables) return nullptr;
    Value** found = RobinHoodMap_FindValue(o->variables, slot);
    return found ? *found : nullptr;
}

// The first object of the chain from head in which the variable is set, and its cell.
QXObjectBase* FindInScope(QXObjectBase* head, int32_t slot, Value** cellOut)
{
    // A cell that exists but is unset does not hide a variable further out: the walk goes on past
    // it. The depth bound ends the walk should the chain loop back on itself. cellOut is written
    // only on a hit.
    int depth = 0;
    // Model objects keep their variables in the map whatever their slot count.
    for (QXObjectBase* o = head; o && depth < kMaxScopeDepth; o = o->outer_scope, ++depth) {
        Value* cell = PeekSlot(o, slot);
        if (cell && Value_Kind(cell) != KIND_UNSET) {
            *cellOut = cell;
            return o;
        }
    }
    return nullptr;
}

// Storing a value may replace the flags along with it, so they are saved and put back. A cell that
// was unset is treated as a new variable and gets the default flags, not those left from an
// earlier life.
void WriteKeepingFlags(Value* cell, Value* value, int32_t arrayIndex)
{
    const uint32_t flags = cell->flags;
    const bool wasUnset = Value_Kind(cell) == KIND_UNSET;
    Value_WriteIndexed(cell, value, arrayIndex);
    cell->flags = wasUnset ? VALUE_FLAGS_DEFAULT : flags;
}

void ShowTooManyVariables()
{
    const char* text = "INTERNAL ERROR: Adding too many variables";
    g_DebugConsole->Output("%s\n", text);
    if (!Run_Headless) Window_ShowMessageBox(text);
}

// A data-file text at offset: null for 0, or for one that is out of bounds
// or runs off the end.
const char* DataText(const uint8_t* data, uint32_t size, uint32_t offset)
{
    // Looks for the terminator within the bytes that remain, so a text that is returned can be
    // read to its end without leaving the data.
    if (offset == 0 || !data || offset >= size) return nullptr;
    const void* end = std::memchr(data + offset, 0, size - offset);
    return end ? reinterpret_cast<const char*>(data + offset) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Builtin variable registry

void Variable_AddBuiltin(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter)
{
    // A full registry reports the problem and drops the new variable; those already registered
    // keep their ids.
    if (g_BuiltinCount >= kMaxBuiltinVariables) {
        ShowTooManyVariables();
        return;
    }
    BuiltinVariable& v = g_Builtins[g_BuiltinCount];
    v.name = String_Duplicate(name ? name : "");
    v.getter = getter;
    v.setter = setter;
    v.canSet = setter != nullptr;
    NameMap_Ensure(&g_BuiltinNames, 1024);
    // The map's key is the registry's own copy of the name, so the caller's string may go away
    // afterwards, while the copy must live as long as the map.
    RobinHoodMap_Insert(&g_BuiltinNames, v.name, g_BuiltinCount);
    ++g_BuiltinCount;
}

int32_t Variable_FindBuiltin(const char* name) { return NameMap_Find(&g_BuiltinNames, name); }

const char* Variable_GetBuiltinName(int32_t index)
{
    if (index < 0 || index >= g_BuiltinCount) return "<unknown built-in variable>";
    return g_Builtins[index].name;
}

int32_t Variable_BuiltinCount() { return g_BuiltinCount; }

const BuiltinVariable* Variable_GetBuiltin(int32_t index)
{
    return (index >= 0 && index < g_BuiltinCount) ? &g_Builtins[index] : nullptr;
}

// Drops the per-global flags as well, so Variable_GetGlobalFlag answers 0 for every id afterwards
// until they are set up again.
void Variable_FreeBuiltins()
{
    for (int32_t i = 0; i < g_BuiltinCount; ++i) MEM_FREE(g_Builtins[i].name);
    std::memset(g_Builtins, 0, sizeof g_Builtins);
    g_BuiltinCount = 0;
    NameMap_Free(&g_BuiltinNames);
    MEM_FREE(g_GlobalFlags);
    g_GlobalFlags = nullptr;
    g_GlobalFlagCount = 0;
}

// ---------------------------------------------------------------------------
// One instance

bool Variable_Get(CInstance* instance, int32_t id, int32_t arrayIndex, Value* out)
{
    if (uint32_t(id) < 10000u) {
        // An id past the registry names nothing that could be read.
        if (id >= g_BuiltinCount || !g_Builtins[id].getter) return false;
        return g_Builtins[id].getter(instance, arrayIndex, out);
    }
    // An instance without slots has nothing to read, so the read fails and leaves out untouched.
    if (!instance || instance->slot_count == 0) return false;
    return Value_ReadIndexed(out, QXObjectBase_GetVarSlot(instance, id - kVariableSlotBase), arrayIndex);
}

// A builtin without a setter, or an id past the registry, returns false. A missing instance or one
// without slots returns true although nothing is stored, so true does not prove that a write took
// place.
bool Variable_Set(CInstance* instance, int32_t id, int32_t arrayIndex, Value* value)
{
    if (id < 10000) {
        if (id < 0 || id >= g_BuiltinCount || !g_Builtins[id].canSet) return false;
        return g_Builtins[id].setter(instance, arrayIndex, value);
    }
    if (!instance || instance->slot_count == 0) return true;
    Value_WriteIndexed(QXObjectBase_GetVarSlot(instance, id - kVariableSlotBase), value, arrayIndex);
    return true;
}

// ---------------------------------------------------------------------------
// Through a target

bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, Value* out)
{
    // A target is kTargetAll, an object index below kVariableSlotBase, or an instance id from
    // there up; any other negative number finds nothing. A read takes one instance, the first
    // active one, even when the target covers many.
    Variable_NoInstance = 0;
    CInstance* found = nullptr;
    if (target == kTargetAll)
        found = FirstActiveInRoom();
    else if (target >= 0 && target < kVariableSlotBase)
        found = FirstOfObject(target, false);
    else if (target >= kVariableSlotBase)
        found = LiveInstance(target);
    if (!found) {
        Variable_NoInstance = 1;
        return false;
    }
    return Variable_Get(found, id, arrayIndex, out);
}

// Takes a bare slot, so builtins are out of its reach, and asks for an exact object match where
// the id form accepts descendants in the pending lists. It clears Variable_NoInstance but does not
// set it on a miss.
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, Value* out)
{
    Variable_NoInstance = 0;
    CInstance* found = nullptr;
    if (target == kTargetAll)
        found = FirstActiveInRoom();
    else if (target >= 0 && target < kVariableSlotBase)
        found = FirstOfObject(target, true);
    else if (target >= kVariableSlotBase)
        found = LiveInstance(target);
    if (!found) return false;
    ReadSlot(found, slot, arrayIndex, out);
    return true;
}

// Writes to every active instance the target covers, and raises a script error when there is none.
// For many instances the return value is that of the last one written.
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, Value* value)
{
    if (target == kTargetAll) {
        Writer w{id, false, arrayIndex, value, -1, false};
        Room_VisitInstances(WriteOne, &w);
        if (w.written == 0) {
            VM_Error("Unable to find any instance for object index '%d'", target);
            return false;
        }
        return w.result;
    }
    if (target >= 0 && target < kVariableSlotBase) {
        Writer w{id, false, arrayIndex, value, -1, false};
        Object_VisitInstances(target, WriteOne, &w);
        // Set between the walks on purpose: the object's own list is taken unfiltered, and from
        // here on pending instances must be of the target or a descendant.
        w.object = target;
        PendingObjectChanges_Visit(WriteOne, &w);
        PendingActivations_Visit(WriteOne, &w);
        if (w.written == 0) {
            VM_Error("Unable to find any instance for object index '%d' name '%s'", target,
                     Object_Exists(target) ? Object_GetName(target) : "(null)");
            return false;
        }
        return w.result;
    }
    if (target >= kVariableSlotBase) {
        if (CInstance* i = LiveInstance(target)) return Variable_Set(i, id, arrayIndex, value);
        VM_Error("Unable to find any instance for object index '%d'", target);
        return false;
    }
    return false;
}

// The slot form raises no error: for a valid kind of target it returns true even when no instance
// matched and nothing was written.
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, Value* value)
{
    if (target == kTargetAll) {
        Writer w{slot, true, arrayIndex, value, -1, false};
        Room_VisitInstances(WriteOne, &w);
        return true;
    }
    if (target >= 0 && target < kVariableSlotBase) {
        Writer w{slot, true, arrayIndex, value, -1, true};
        Object_VisitInstances(target, WriteOne, &w);
        w.object = target;
        PendingObjectChanges_Visit(WriteOne, &w);
        return true;
    }
    if (target >= kVariableSlotBase) {
        if (CInstance* i = LiveInstance(target)) WriteSlot(i, slot, arrayIndex, value);
        return true;
    }
    return false;
}

// An object index is named directly, whether or not it has instances; kTargetAll and instance ids
// need an instance to read the object from. The text is borrowed, so callers must not free it.
const char* Target_GetObjectName(int32_t target)
{
    if (target == kTargetAll) {
        if (CInstance* i = FirstActiveInRoom()) return Object_GetName(i->object_index);
        Variable_NoInstance = 1;
        return "<unknown_object>";
    }
    if (target < 0) return "<unknown_object>";
    if (target < kVariableSlotBase) return Object_GetName(target);
    if (CInstance* i = LiveInstance(target)) return Object_GetName(i->object_index);
    return "<unknown_object>";
}

// ---------------------------------------------------------------------------
// Globals

bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, Value* out)
{
    // A global that is unset but bears the name of a builtin function reads as a method wrapping
    // that function, which lets scripts pass builtins around as values. Once the global is
    // assigned, its own value wins.
    if (!g_GlobalObject || g_GlobalObject->slot_count == 0) return false;
    Value* cell = QXObjectBase_GetVarSlot(g_GlobalObject, id - kVariableSlotBase);
    if (Value_Kind(cell) == KIND_UNSET) {
        int32_t function = -1;
        // Only a builtin has a function to refer to; a script or extension
        // name reads as the unset variable it is.
        if (Code_FindFunction(Variable_GetName(nullptr, kTargetGlobal, id), &function) && function >= 0 &&
            function < Builtin_Count()) {
            BuiltinFn fn = nullptr;
            Builtin_GetEntry(function, nullptr, &fn, nullptr, nullptr);
            // out is about to be overwritten with a method, so what it holds is released first.
            if (Value_NeedsFree(out)) Value_Free(out);
            Value_NewMethod(out)->native = fn;
            return true;
        }
    }
    return Value_ReadIndexed(out, cell, arrayIndex);
}

void Variable_SetGlobal(int32_t id, int32_t arrayIndex, Value* value)
{
    if (!g_GlobalObject || g_GlobalObject->slot_count == 0) return;
    // Goes through WriteKeepingFlags, so assigning to an existing global leaves its flags as they
    // were.
    WriteKeepingFlags(QXObjectBase_GetVarSlot(g_GlobalObject, id - kVariableSlotBase), value, arrayIndex);
}

void Variable_InitGlobalFlags()
{
    MEM_FREE(g_GlobalFlags);
    g_GlobalFlags = static_cast<uint8_t*>(MEM_ALLOC(kGlobalFlagStart));
    g_GlobalFlagCount = kGlobalFlagStart;
}

uint8_t Variable_GetGlobalFlag(int32_t id)
{
    // Widened to 64 bits so that the subtraction cannot wrap for a very negative id; the range
    // check then answers 0 for it.
    const int64_t slot = int64_t(id) - kVariableSlotBase;
    if (!g_GlobalFlags || slot < 0 || slot >= g_GlobalFlagCount) return 0;
    return g_GlobalFlags[slot];
}

int32_t Variable_GlobalFlagCount() { return g_GlobalFlagCount; }

// Replaces the whole table and reduces each byte to 0 or 1: 0, 5, 1 is stored as 0, 1, 1. A count
// of 0 or less leaves no table, and every flag reads 0.
void Variable_SetGlobalFlags(const uint8_t* bytes, int32_t count)
{
    MEM_FREE(g_GlobalFlags);
    g_GlobalFlags = nullptr;
    g_GlobalFlagCount = 0;
    if (count <= 0) return;
    g_GlobalFlags = static_cast<uint8_t*>(MEM_ALLOC(size_t(count)));
    for (int32_t i = 0; i < count; ++i) g_GlobalFlags[i] = bytes[i] ? 1 : 0;
    g_GlobalFlagCount = count;
}

// ---------------------------------------------------------------------------
// Scope chain

bool Variable_GetInScope(int32_t id, int32_t arrayIndex, Value* out)
{
    return Variable_GetInChain(ScopeChain, id, arrayIndex, out);
}

void Variable_SetInScope(int32_t id, int32_t arrayIndex, Value* value)
{
    Variable_SetInChain(ScopeChain, id, arrayIndex, value, true);
}

bool Variable_DeleteInScope(int32_t id, int32_t arrayIndex) { return Variable_DeleteInChain(ScopeChain, id, arrayIndex); }

QXObjectBase* Variable_FindInChain(QXObjectBase* head, int32_t id, Value** cell)
{
    return FindInScope(head, id - kVariableSlotBase, cell);
}

bool Variable_GetInChain(QXObjectBase* head, int32_t id, int32_t arrayIndex, Value* out)
{
    // out is released and made unset before the search, so a miss leaves a clean unset value; it
    // must therefore hold a valid value on entry.
    if (Value_NeedsFree(out)) Value_Free(out);
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_UNSET;
    Value* cell = nullptr;
    QXObjectBase* owner = FindInScope(head, id - kVariableSlotBase, &cell);
    if (!owner) return false;
    if (IsAccessor(cell)) {
        // The getter gets the object that holds the accessor, which may lie further out than head.
        // arrayIndex plays no part here.
        JS_CallGetter(owner, cell, out);
        return true;
    }
    Value_ReadIndexed(out, cell, arrayIndex);
    return true;
}

// Assigns where the variable is already set, however far out. If it is set nowhere, addToHead
// decides between making it in head and returning false, so an inner assignment does not shadow an
// outer variable.
bool Variable_SetInChain(QXObjectBase* head, int32_t id, int32_t arrayIndex, Value* value, bool addToHead)
{
    const int32_t slot = id - kVariableSlotBase;
    Value* cell = nullptr;
    QXObjectBase* owner = FindInScope(head, slot, &cell);
    if (owner && IsAccessor(cell)) {
        JS_CallSetter(owner, value, cell);
        return true;
    }
    if (!owner) {
        if (!addToHead || !head) return false;
        owner = head;
        cell = QXObjectBase_GetVarSlot(owner, slot);
    }
    // Opened for the object that owns the cell, not for head, and held until the function returns,
    // so it covers the whole write.
    ContextScope bracket(owner);
    WriteKeepingFlags(cell, value, arrayIndex);
    return true;
}

// Deleting a variable that is set nowhere succeeds. A cell whose flags lack the bit tested here
// stays and gives false. After a delete, the same variable further out in the chain becomes
// visible again.
bool Variable_DeleteInChain(QXObjectBase* head, int32_t id, int32_t)
{
    Value* cell = nullptr;
    if (!FindInScope(head, id - kVariableSlotBase, &cell)) return true;
    if (!(cell->flags & 2)) return false;
    if (Value_NeedsFree(cell)) Value_Free(cell);
    cell->i64 = 0;
    // The cell stays in place with its old flags; being unset, it is skipped by lookups and gets
    // default flags on the next chain write.
    cell->kind = KIND_UNSET;
    return true;
}

// ---------------------------------------------------------------------------
// Names and slots

void Variable_InitNameTables(int32_t globalCount, int32_t instanceCount)
{
    if (globalCount < 0) globalCount = 0;
    if (instanceCount < 0) instanceCount = 0;
    // Limits the tables to 1,048,576 entries, which the doubling from 16 reaches exactly, so the
    // capacity does not overshoot.
    if (globalCount > kMaxSlot) globalCount = kMaxSlot;
    if (instanceCount > kMaxSlot) instanceCount = kMaxSlot;
    // Going to 0 first frees every old name; resizing straight to the new count would keep the
    // texts below it.
    NameArray_Resize(&g_GlobalNames, 0);
    NameArray_Resize(&g_InstanceNames, 0);
    NameArray_Resize(&g_GlobalNames, globalCount);
    NameArray_Resize(&g_InstanceNames, instanceCount);
    // The old keys pointed at texts that have just been freed, so the map starts again empty.
    NameMap_Free(&g_InstanceNameMap);
    NameMap_Ensure(&g_InstanceNameMap, 128);
}

void Variable_FreeNameTables()
{
    NameArray_Free(&g_GlobalNames);
    NameArray_Free(&g_InstanceNames);
    NameArray_Free(&g_OldNames);
    NameMap_Free(&g_InstanceNameMap);
    Variable_FreeCodeLocals();
}

// Records name for a slot and returns its id: slot 5 gives kVariableSlotBase + 5. For kTargetLocal
// nothing is stored, as local names come from Variable_LoadCodeLocals. -1 reports a null name, a
// slot out of range or an unknown scope.
int32_t Variable_Define(const char* name, int32_t scope, int32_t slot)
{
    if (!name) return -1;
    switch (scope) {
    case kTargetGlobal:
        if (slot < 0 || slot >= kMaxSlot) return -1;
        NameArray_Set(&g_GlobalNames, slot, name);
        return kVariableSlotBase + slot;
    case kTargetSelf: {
        if (slot < 0 || slot >= kMaxSlot) return -1;
        // A slot past the array grows it: the array keeps the text the map's key points at.
        const bool renamed = slot < g_InstanceNames.count && g_InstanceNames.items[slot] != nullptr;
        NameArray_Set(&g_InstanceNames, slot, name);
        if (renamed)
            InstanceMap_Rebuild();
        else
            InstanceMap_Add(g_InstanceNames.items[slot], slot);
        return kVariableSlotBase + slot;
    }
    case kTargetLocal:
        return kVariableSlotBase + slot;
    case kTargetBuiltin: {
        // In this scope slot is ignored and the name is looked up: globals first, then instance
        // variables, then builtins, so a script's own variable hides a builtin of the same name.
        int32_t n = NameArray_Find(&g_GlobalNames, name);
        if (n >= 0) return kVariableSlotBase + n;
        n = NameMap_Find(&g_InstanceNameMap, name);
        if (n >= 0) return kVariableSlotBase + n;
        return Variable_FindBuiltin(name);
    }
    default:
        return -1;
    }
}

// Returns a bare slot, not an id; callers add kVariableSlotBase themselves. The map search covers
// a null object too, which is treated like an instance.
int32_t Variable_FindSlot(QXObjectBase* object, const char* name)
{
    if (object && object == g_GlobalObject && !ObjectsAsValues) return NameArray_Find(&g_GlobalNames, name);
    return NameMap_Find(&g_InstanceNameMap, name);
}

int32_t Variable_FindOrAddSlot(QXObjectBase* object, const char* name)
{
    if (!name) return -1;
    int32_t slot = Variable_FindSlot(object, name);
    if (slot >= 0) return slot;
    if (object && object == g_GlobalObject && !ObjectsAsValues) {
        slot = g_GlobalNames.count;
        NameArray_Set(&g_GlobalNames, slot, name);
        return slot;
    }
    // The new slot is the current end of the table, so slots given out earlier keep their numbers.
    slot = g_InstanceNames.count;
    NameArray_Set(&g_InstanceNames, slot, name);
    InstanceMap_Add(g_InstanceNames.items[slot], slot);
    // Adding a name makes no cell in the object; that is left to the first access through the
    // slot.
    return slot;
}

int32_t Variable_FindName(const char* name) { return NameMap_Find(&g_InstanceNameMap, name); }

int32_t Variable_FindGlobalName(const char* name) { return NameArray_Find(&g_GlobalNames, name); }

int32_t Variable_FindForDebugger(const char* name, int32_t kind)
{
    // Builtins are tried whatever kind is. Then 1 means instance variables, 0 globals and 2
    // locals, while 3 tries all of them in the order instance, global, local.
    int32_t n = Variable_FindBuiltin(name);
    if (n >= 0) return n;
    if (kind == 1 || kind == 3) {
        n = Variable_FindName(name);
        if (n >= 0) return kVariableSlotBase + n;
    }
    if (kind == 0 || kind == 3) {
        n = Variable_FindGlobalName(name);
        if (n >= 0) return kVariableSlotBase + n;
    }
    // Locals exist only while an interpreter frame runs; compiled games
    // never run one.
    if (kind == 2 || kind == 3) {
        const CCode* unit = nullptr;
        int32_t line = 0, depth = 0;
        // Locals are looked up for the code unit the interpreter currently stands in, matched by
        // its name.
        if (name && VM_DebugPosition(&unit, &line, &depth) && unit && unit->name) {
            for (int32_t c = 0; c < g_CodeLocalsCount; ++c) {
                const CodeLocals& r = g_CodeLocals[c];
                if (!r.codeName || std::strcmp(r.codeName, unit->name) != 0) continue;
                for (int32_t l = 0; l < r.count; ++l)
                    if (r.locals[l].name && std::strcmp(r.locals[l].name, name) == 0)
                        return kVariableSlotBase + r.locals[l].index;
            }
        }
    }
    return -1;
}

// Turns an id back into text for the given scope; scopeName matters only for locals, where it
// names the code unit. The result is never null and belongs to the tables or is a literal, so it
// must not be freed or kept past a rename.
const char* Variable_GetName(const char* scopeName, int32_t scope, int32_t id)
{
    if (id < kVariableSlotBase) return Variable_GetBuiltinName(id);
    const int32_t slot = id - kVariableSlotBase;
    if (Variable_UseOldNames) {
        if (slot < g_OldNames.count && g_OldNames.items[slot]) return g_OldNames.items[slot];
        return "<unknown variable>";
    }
    const char* name = nullptr;
    if (scope == kTargetGlobal && !ObjectsAsValues) {
        if (slot < g_GlobalNames.count) name = g_GlobalNames.items[slot];
    } else if (scope == kTargetLocal || scope == -12) {
        char scriptName[300];
        const char* names[2] = {scopeName, nullptr};
        if (ObjectsAsValues && scopeName) {
            // With ObjectsAsValues a script's locals may be filed under the prefixed name, so
            // scopeName foo is tried as foo and then as tsl_Script_foo. A name too long for the
            // buffer is cut and simply fails to match.
            std::snprintf(scriptName, sizeof scriptName, "tsl_Script_%s", scopeName);
            names[1] = scriptName;
        }
        for (const char* code : names) {
            if (!code || name) continue;
            for (int32_t c = 0; c < g_CodeLocalsCount && !name; ++c) {
                const CodeLocals& r = g_CodeLocals[c];
                if (!r.codeName || std::strcmp(r.codeName, code) != 0) continue;
                for (int32_t l = 0; l < r.count; ++l)
                    if (r.locals[l].index == slot && r.locals[l].name) name = r.locals[l].name;
            }
        }
    } else if (scope == kTargetSelf || scope == kTargetGlobal || scope == -9 || scope == -10 || scope == -11 ||
               scope >= kVariableSlotBase) {
        name = InstanceSlotName(slot);
    }
    return name ? name : "<unknown variable>";
}

// Gives the same id for the same name each time, numbering slots in a table of its own; such ids
// resolve to their names only while Variable_UseOldNames is set.
int32_t Variable_AddName(const char* name)
{
    if (!name) return -1;
    const int32_t n = NameArray_Find(&g_OldNames, name);
    if (n >= 0) return kVariableSlotBase + n;
    const int32_t slot = g_OldNames.count;
    NameArray_Set(&g_OldNames, slot, name);
    return kVariableSlotBase + slot;
}

int32_t Variable_FindOrAddId(const char* name)
{
    const int32_t n = Variable_FindBuiltin(name);
    if (n >= 0) return n;
    return Variable_AddName(name);
}

// The words are a record count, then per record a local count and a name offset, followed by a
// slot and a name offset for each local. One record with two locals takes 1 + 2 + 4 = 7 words.
// False means the words ran short; records read before that point stay loaded.
bool Variable_LoadCodeLocals(const uint32_t* words, uint32_t wordCount, const uint8_t* dataFile, uint32_t dataFileSize)
{
    Variable_FreeCodeLocals();
    if (!words || wordCount < 1) return false;
    const uint32_t codeCount = words[0];
    // Every record takes at least two words: a larger count is not believed.
    if (codeCount > (wordCount - 1) / 2) return false;
    g_CodeLocals = static_cast<CodeLocals*>(MEM_ALLOC(sizeof(CodeLocals) * (codeCount ? codeCount : 1)));
    uint32_t at = 1;
    for (uint32_t c = 0; c < codeCount; ++c) {
        if (wordCount - at < 2) return false;
        const uint32_t localCount = words[at];
        const uint32_t nameOffset = words[at + 1];
        at += 2;
        // Dividing what remains, instead of doubling localCount, avoids overflow for a huge count.
        // This check and the one above also keep at from passing wordCount, so the subtraction
        // cannot wrap.
        if (localCount > (wordCount - at) / 2) return false;
        // Counted only once its header has passed the checks, and nothing below returns before the
        // record is filled, so Variable_FreeCodeLocals meets complete records after a failed load
        // too.
        CodeLocals& r = g_CodeLocals[g_CodeLocalsCount++];
        const char* codeName = DataText(dataFile, dataFileSize, nameOffset);
        r.codeName = codeName ? String_Duplicate(codeName) : nullptr;
        r.count = int32_t(localCount);
        r.locals = static_cast<LocalName*>(MEM_ALLOC(sizeof(LocalName) * (localCount ? localCount : 1)));
        for (uint32_t l = 0; l < localCount; ++l) {
            r.locals[l].index = int32_t(words[at]);
            const char* localName = DataText(dataFile, dataFileSize, words[at + 1]);
            r.locals[l].name = localName ? String_Duplicate(localName) : nullptr;
            at += 2;
        }
    }
    return true;
}

// Safe to call with nothing loaded, as the loader does first; the pointer and count are reset
// together so that later lookups find no records.
void Variable_FreeCodeLocals()
{
    for (int32_t c = 0; c < g_CodeLocalsCount; ++c) {
        CodeLocals& r = g_CodeLocals[c];
        MEM_FREE(r.codeName);
        for (int32_t l = 0; l < r.count; ++l) MEM_FREE(r.locals[l].name);
        MEM_FREE(r.locals);
    }
    MEM_FREE(g_CodeLocals);
    g_CodeLocals = nullptr;
    g_CodeLocalsCount = 0;
}

const char* Variable_GlobalSlotName(int32_t slot)
{
    return slot >= 0 && slot < g_GlobalNames.count ? g_GlobalNames.items[slot] : nullptr;
}

// Reads the array alone, without the map scan that Variable_GetName falls back on. Null covers
// both a slot out of range and one without a name.
const char* Variable_InstanceSlotName(int32_t slot)
{
    return slot >= 0 && slot < g_InstanceNames.count ? g_InstanceNames.items[slot] : nullptr;
}

int32_t Variable_CodeLocalsCount() { return g_CodeLocalsCount; }

const char* Variable_CodeLocalsCode(int32_t record)
{
    return record >= 0 && record < g_CodeLocalsCount ? g_CodeLocals[record].codeName : nullptr;
}

int32_t Variable_CodeLocalsLength(int32_t record)
{
    return record >= 0 && record < g_CodeLocalsCount ? g_CodeLocals[record].count : 0;
}

const char* Variable_CodeLocalName(int32_t record, int32_t position)
{
    // A bad record number has length 0, so this one test rejects it along with a bad position
    // before the table is indexed.
    if (position < 0 || position >= Variable_CodeLocalsLength(record)) return nullptr;
    return g_CodeLocals[record].locals[position].name;
}

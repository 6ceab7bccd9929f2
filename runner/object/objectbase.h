// The runtime object: instances, function objects, the global object and the
// locals of a script call are all one. Variables live in 16-byte value cells
// addressed by slot id, either in a flat array or in a map from slot id to
// cells taken from one pool.
#pragma once
#include <cstdint>

#include "runner/code/builtin_current.h"
#include "runner/code/value.h"
#include "runner/core/hashmap.h"
#include "runner/core/memory.h"

struct CCode;
struct CScript;

using VariableMap = RobinHoodMap<int32_t, Value*, RobinHoodIntKey>;

// Where the instances of one object keep their first variables: a place in a
// block of cells for each slot in the order the object's instances first made
// them, up to kLayoutCells. An instance made after its object's layout has
// places gets a block of that many cells with it, so that what its code reads
// lies together and is found without the map; the map still holds every cell.
constexpr int32_t kLayoutCells = 64;
struct VariableLayout {
    int8_t* place = nullptr;  // by slot; -1 for none
    int32_t size = 0;         // slots in place
    int32_t count = 0;        // places given
};
// The layout of an object's instances (made on first use; never freed, as
// instances keep it); null for a negative index.
VariableLayout* VariableLayout_ForObject(int32_t objectIndex);

// Property hooks of the runtime object model, inherited along the prototype
// chain when null: the own property (left KIND_UNSET when absent), delete
// (a bool result), define (0 rejected, 1 done, 2 rejected with a throw).
using ObjectGetOwnHook = void (*)(QXObjectBase* object, Value* out, const char* name);
using ObjectDeleteHook = void (*)(QXObjectBase* object, Value* out, const char* name, bool strict);
using ObjectDefineHook = int (*)(QXObjectBase* object, const char* name, const Value* property, bool throwFlag);

enum ObjectKind : int32_t {
    kObjectOrdinary = 0,
    kObjectInstance = 1,
    kObjectAccessor = 2,  // accessor or property object
    kObjectFunction = 3,  // CScriptRef
};

constexpr uint32_t kObjectExtensible = 1;  // typed stores may add variables
constexpr uint32_t kObjectUnmarked = 2;    // cleared by the collector when marked
constexpr uint32_t kObjectCaptured = 4;    // locals a closure holds: the call that made them keeps them

struct CInstanceBase {
    virtual ~CInstanceBase() = default;
    virtual Value* GetVarSlot(int32_t slot) = 0;
};

struct QXObjectBase : CInstanceBase {
    QXObjectBase(int32_t slotCount, uint32_t freshKind);
    ~QXObjectBase() override;
    QXObjectBase(const QXObjectBase&) = delete;
    QXObjectBase& operator=(const QXObjectBase&) = delete;

    Value* GetVarSlot(int32_t slot) override;

    Value* flat_values = nullptr;  // slot_count cells, or null: the map holds them
    QXObjectBase* pool_next = nullptr;
    QXObjectBase* outer_scope = nullptr;  // a call's locals: the called function's scope
    char* creation_trace = nullptr;       // kept only while object tracing is on
    char* creation_location = nullptr;
    QXObjectBase* prototype = nullptr;
    void* regex = nullptr;
    void* regex_study = nullptr;
    int32_t slot_count;
    uint32_t flags = kObjectExtensible;
    int32_t slot_capacity;
    uint32_t visit_mark = 0;  // the text conversion's cycle guard
    uint32_t mark_round;
    int32_t generation = 0;
    uint32_t creation_round;
    const char* class_name = nullptr;
    int32_t slot_index = -1;  // in the ObjectSlotTable
    int32_t kind = kObjectOrdinary;
    ObjectGetOwnHook getOwnProperty = nullptr;
    ObjectDeleteHook deleteProperty = nullptr;
    ObjectDefineHook defineOwnProperty = nullptr;
    // Two internal entries apart from the named properties: a prototype
    // holder and an element store, or an accessor pair's getter and setter.
    Value internal[2];
    uint32_t fresh_kind;  // the kind a new variable cell starts with
    uint32_t map_word = 0;
    VariableMap* variables = nullptr;  // made on first use
    // The cells of the layout's places (layout_cell_count of them, made with
    // the object); bit k of layout_made: place k's cell is in the map.
    VariableLayout* layout = nullptr;
    Value* layout_cells = nullptr;
    int32_t layout_cell_count = 0;
    uint64_t layout_made = 0;
};

// Gives the object the layout and a block of as many cells as it has places
// now; for an object without variables yet.
void QXObjectBase_UseLayout(QXObjectBase* object, VariableLayout* layout);

// The cell of a slot: the flat cell, or the map cell, made (with the fresh
// kind) when absent.
Value* QXObjectBase_GetVarSlot(QXObjectBase* object, int32_t slot);
// The cell of a variable name on this object; null for an unknown name.
Value* QXObjectBase_FindVariable(QXObjectBase* object, const char* name);
// As above, registering the name when it is new.
Value* QXObjectBase_FindOrAddVariable(QXObjectBase* object, const char* name);
// A set map cell exists for the name (the flat array is not consulted).
bool QXObjectBase_HasVariable(QXObjectBase* object, const char* name);
inline bool QXObjectBase_IsExtensible(const QXObjectBase* object) { return object->flags & kObjectExtensible; }

// Typed stores: nothing on an object that is not extensible; otherwise the
// variable of that name (registered when new) gets the value and its flags
// word becomes propertyFlags.
void QXObjectBase_AddVarObject(QXObjectBase* object, const char* name, QXObjectBase* value, uint32_t propertyFlags);
void QXObjectBase_AddVarBool(QXObjectBase* object, const char* name, bool value, uint32_t propertyFlags);
void QXObjectBase_AddVarInt(QXObjectBase* object, const char* name, int32_t value, uint32_t propertyFlags);
void QXObjectBase_AddVarReal(QXObjectBase* object, const char* name, double value, uint32_t propertyFlags);
void QXObjectBase_AddVarString(QXObjectBase* object, const char* name, const char* value, uint32_t propertyFlags);
void QXObjectBase_AddVarPointer(QXObjectBase* object, const char* name, void* value, uint32_t propertyFlags);
void QXObjectBase_AddVarValue(QXObjectBase* object, const char* name, const Value* value, uint32_t propertyFlags);

// A new variable map for the object holding a copy of every cell of source's map.
void QXObjectBase_CopyVariables(QXObjectBase* object, QXObjectBase* source);

// A pooled or new object, registered in the slot table.
QXObjectBase* QXObjectBase_Allocate(int32_t slotCount, uint32_t freshKind, bool wantFlatValues);
// Out of the slot table; functions are destroyed, other objects emptied
// (after their "dispose" runs) and pooled.
void QXObjectBase_Release(QXObjectBase* object);
void QXObjectBase_FreePool();
int32_t QXObjectBase_PoolSize();
// Releasing an ordinary object calls its "dispose" property; on from start-up.
extern bool QXObjectBase_DisposeOnRelease;

// The variable cells' pool: 16-byte cells in blocks of 1 MiB.
using VariableCellPool = CBucket<16, 1 << 20, false>;
VariableCellPool& Variable_CellPool();

// Every live object by slot index, for the collector's sweep.
struct ObjectSlotTable {
    QXObjectBase** entries;
    int32_t capacity;
    int32_t count;
    int32_t hint;  // where the search for a free entry starts
};
extern ObjectSlotTable g_ObjectSlotTable;
// The object's index (also kept in slot_index), -1 when no entry was free.
int32_t ObjectSlotTable_Add(QXObjectBase* object);
void ObjectSlotTable_Remove(QXObjectBase* object);
void ObjectSlotTable_Free();

// A function object: a script's code unit or a builtin's native function.
struct CScriptRef : QXObjectBase {
    CScriptRef(int32_t slotCount, uint32_t freshKind);
    ~CScriptRef() override;

    CScript* script = nullptr;  // null for builtins
    CCode* code = nullptr;
    BuiltinFn native = nullptr;
    Value scope_value;  // an object here becomes the outer scope of the call's locals
    Value self_value;   // an object here runs the call with it as self
    // instanceof and new: null for functions that cannot answer them.
    int (*hasInstance)(QXObjectBase* function, const Value* value) = nullptr;
    BuiltinFn construct = nullptr;
};

// value becomes a new method: kind object, payload a new CScriptRef for the
// caller to fill. The old payload is not released.
CScriptRef* Value_NewMethod(Value* value);
// value becomes a new plain object from the pool (no prototype slots while
// there is no object prototype). The old payload is not released.
QXObjectBase* Value_NewObject(Value* value);

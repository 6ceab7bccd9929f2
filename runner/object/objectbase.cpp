/*
 * Stores the variables of script objects and manages the objects' lives. A variable's cell is
 * found by slot number in one of three places: a flat array, a block laid out alike for instances
 * of one object, or a cell from the shared pool; the last two are both indexed by the object's
 * map. Allocation reuses a released object when one is waiting and enters it in the slot table;
 * release takes it out, runs its dispose function where that applies, empties it and puts it back.
 * Since the map is what leads to the block's cells, it has to be freed before the block.
 */
#include "runner/object/objectbase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/code/array.h"
#include "runner/debug/debug_handles.h"
#include "runner/debug/debug_location.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/core/options.h"

ObjectSlotTable g_ObjectSlotTable = {nullptr, 0, 0, 0};
bool QXObjectBase_DisposeOnRelease = true;

namespace {

// Released objects wait in a list linked through pool_next, and the last one released is the first
// reused.
QXObjectBase* g_Pool = nullptr;
int32_t g_PoolSize = 0;

constexpr int32_t kSlotTableStart = 128;
constexpr int32_t kMapStartCapacity = 8;

// The cell is left undefined, so releasing it a second time frees nothing.
void ReleaseValue(Value* cell)
{
    if (Value_NeedsFree(cell)) Value_Free(cell);
    Value_SetUndefined(cell);
}

VariableMap* NewMap()
{
    auto* map = static_cast<VariableMap*>(MEM_ALLOC(sizeof(VariableMap)));
    map->capacity = kMapStartCapacity;
    RobinHoodMap_Init(map);
    return map;
}

// A cell as a new variable starts: zero payload, the kind and flags given.
Value* FreshCell(Value* cell, uint32_t kind, uint32_t flags)
{
    cell->i64 = 0;
    cell->flags = flags;
    cell->kind = kind;
    return cell;
}

Value* NewCell(uint32_t kind, uint32_t flags)
{
    return FreshCell(static_cast<Value*>(Variable_CellPool().Alloc(false)), kind, flags);
}

bool InLayoutBlock(const QXObjectBase* o, const Value* cell)
{
    return o->layout_cells && cell >= o->layout_cells && cell < o->layout_cells + o->layout_cell_count;
}

void FreeMap(QXObjectBase* o)
{
    VariableMap* map = o->variables;
    // Cleared before any value is released, so a lookup made meanwhile goes through the map
    // instead of the block.
    o->layout_made = 0;
    if (!map) return;
    int32_t position = 0;
    while (Value** cell = RobinHoodMap_Next(map, &position, static_cast<int32_t*>(nullptr))) {
        ReleaseValue(*cell);
        // Block cells are part of one allocation that FreeLayoutBlock returns; only cells taken
        // from the pool go back to it. The test needs layout_cells, another reason for the block
        // to outlive the map.
        if (!InLayoutBlock(o, *cell)) Variable_CellPool().Free(*cell);
    }
    RobinHoodMap_Free(map);
    MEM_FREE(map);
    o->variables = nullptr;
}

void FreeLayoutBlock(QXObjectBase* o)
{
    MEM_FREE(o->layout_cells);
    o->layout_cells = nullptr;
    o->layout_cell_count = 0;
    o->layout_made = 0;
    o->layout = nullptr;
}

// The place of a slot in the layout, given now when it has none and places
// are left; -1 for none.
int32_t PlaceOf(VariableLayout* layout, int32_t slot)
{
    if (slot < 0) return -1;
    if (slot < layout->size && layout->place[slot] >= 0) return layout->place[slot];
    // Places are given first come, first served, and never move, because existing blocks rely on
    // them. A place must fit an int8_t and a bit of the 64-bit layout_made, so kLayoutCells cannot
    // go above 64.
    if (layout->count >= kLayoutCells) return -1;
    if (slot >= layout->size) {
        // Growth at least doubles but always reaches the slot: size 8 with slot 20 gives 21, size
        // 16 with slot 17 gives 32. The new tail is filled with -1, meaning no place yet.
        const int32_t size = std::max(slot + 1, layout->size * 2);
        layout->place = static_cast<int8_t*>(MEM_REALLOC(layout->place, size_t(size)));
        std::memset(layout->place + layout->size, -1, size_t(size - layout->size));
        layout->size = size;
    }
    layout->place[slot] = int8_t(layout->count++);
    return layout->place[slot];
}

// A new cell for a slot the map does not hold: the layout block's when the
// slot has a place there, else the pool's.
Value* CellForSlot(QXObjectBase* o, int32_t slot, uint32_t kind)
{
    if (o->layout) {
        const int32_t k = PlaceOf(o->layout, slot);
        // The block has as many cells as the layout had places when the object took it. If the
        // first instance makes three variables, they get places 0 to 2 and come from the pool, and
        // the next instance has a block of three. A fourth variable made there gets place 3, past
        // its block, and uses the pool; instances created later have room for it.
        if (k >= 0 && k < o->layout_cell_count) {
            o->layout_made |= uint64_t(1) << k;
            return FreshCell(&o->layout_cells[k], kind, 0);
        }
    }
    return NewCell(kind, 0);
}

void FreeFlat(QXObjectBase* o)
{
    if (!o->flat_values) return;
    // Covers slot_count cells, so the count must still be the array's own when this runs.
    for (int32_t i = 0; i < o->slot_count; ++i) ReleaseValue(&o->flat_values[i]);
    MEM_FREE(o->flat_values);
    o->flat_values = nullptr;
}

void ClearInternal(QXObjectBase* o)
{
    for (Value& entry : o->internal) {
        ReleaseValue(&entry);
        // Internal entries rest as unset, as the constructor leaves them, and not as the undefined
        // that ReleaseValue writes.
        entry.kind = KIND_UNSET;
    }
}

void FreeRegex(QXObjectBase* o)
{
    if (o->regex || o->regex_study) JS_FreeRegex(o->regex, o->regex_study);
    o->regex = nullptr;
    o->regex_study = nullptr;
}

// Fresh flat cells: zero payload, the fresh kind (undefined stays undefined).
void InitFlatCells(Value* cells, int32_t from, int32_t to, uint32_t freshKind)
{
    for (int32_t i = from; i < to; ++i) FreshCell(&cells[i], freshKind, 0);
}

// The cell of a store: the name's slot (registered when new).
Value* StoreCell(QXObjectBase* object, const char* name)
{
    // Tested first so that a refused store neither registers the name nor touches a cell.
    if (!QXObjectBase_IsExtensible(object)) return nullptr;
    const int32_t slot = Variable_FindOrAddSlot(object, name);
    if (slot < 0) return nullptr;
    Value* cell = object->GetVarSlot(slot);
    // The old value is gone once this returns, so each caller must write payload, kind and flags.
    // The payload alone would leave the cell undefined.
    ReleaseValue(cell);
    return cell;
}

}  // namespace

VariableCellPool& Variable_CellPool()
{
    static VariableCellPool pool;
    return pool;
}

// ---------------------------------------------------------------------------

QXObjectBase::QXObjectBase(int32_t slotCount, uint32_t freshKind)
    : slot_count(slotCount),
      slot_capacity(slotCount),
      mark_round(GC_CurrentRound),
      creation_round(GC_CurrentRound),
      fresh_kind(freshKind)
{
    // The constructor does not enter the object in the slot table; QXObjectBase_Allocate and the
    // CScriptRef constructor do that.
    for (Value& entry : internal) {
        entry.i64 = 0;
        entry.flags = 0;
        entry.kind = KIND_UNSET;
    }
    if (g_Options.vmTrace) {
        creation_trace = Debug_CaptureStackTrace();
        creation_location = Debug_CurrentLocation();
    }
}

QXObjectBase::~QXObjectBase()
{
    Debug_ForgetHandle(this);
    ClearInternal(this);
    FreeMap(this);
    FreeLayoutBlock(this);
    // Has to come before slot_count is set to zero, or the flat values would be freed without
    // being released.
    FreeFlat(this);
    prototype = nullptr;
    slot_count = 0;
    FreeRegex(this);
    MEM_FREE(creation_trace);
    creation_trace = nullptr;
    MEM_FREE(creation_location);
    creation_location = nullptr;
}

Value* QXObjectBase::GetVarSlot(int32_t slot) { return QXObjectBase_GetVarSlot(this, slot); }

// Looks in the flat array, then the block, then the map, and makes the cell when none has it, so
// even a read adds the variable with the object's fresh kind. The map holds pointers to cells, so
// a returned cell stays put when the map grows.
Value* QXObjectBase_GetVarSlot(QXObjectBase* o, int32_t slot)
{
    // A slot outside the flat array goes to the map rather than past the array.
    if (o->flat_values && slot >= 0 && slot < o->slot_count) return &o->flat_values[slot];
    // Without a block cell made (as for an object's first instances, which
    // have no block) the lookup goes straight to the map.
    if (const VariableLayout* layout = o->layout; o->layout_made && slot >= 0 && slot < layout->size) {
        const int32_t k = layout->place[slot];
        // A place alone is not enough, because block memory starts uninitialised; the bit tells
        // whether this object has made the cell. With layout_made binary 101, places 0 and 2 are
        // ready and place 1 goes on to the map.
        if (k >= 0 && (o->layout_made >> k & 1)) return &o->layout_cells[k];
    }
    if (!o->variables) o->variables = NewMap();
    if (Value** found = RobinHoodMap_FindValue(o->variables, slot)) return *found;
    Value* cell = CellForSlot(o, slot, o->fresh_kind);
    // Block cells are entered in the map too. FreeMap and QXObjectBase_HasVariable depend on
    // finding every such cell there.
    RobinHoodMap_Insert(o->variables, slot, cell);
    return cell;
}

VariableLayout* VariableLayout_ForObject(int32_t objectIndex)
{
    if (objectIndex < 0) return nullptr;
    // Kept for the program's life: instances destroyed at its end still hold theirs.
    static auto* layouts = new std::vector<VariableLayout*>;
    // Resizing moves only the pointers, so layouts already held by instances stay valid.
    if (size_t(objectIndex) >= layouts->size()) layouts->resize(size_t(objectIndex) + 1, nullptr);
    VariableLayout*& layout = (*layouts)[size_t(objectIndex)];
    if (!layout) layout = new VariableLayout;
    return layout;
}

void QXObjectBase_UseLayout(QXObjectBase* o, VariableLayout* layout)
{
    // Whatever variables the object has in its map are dropped, so the layout should be set before
    // they are made. A null layout leaves the object on pool cells alone.
    FreeMap(o);
    FreeLayoutBlock(o);
    if (!layout) return;
    o->layout = layout;
    if (layout->count > 0) {
        o->layout_cell_count = layout->count;
        // The memory can stay uncleared because a cell is initialised by CellForSlot before its
        // layout_made bit lets anyone read it.
        o->layout_cells = static_cast<Value*>(MEM_ALLOC_NOCLEAR(sizeof(Value) * size_t(layout->count)));
    }
}

Value* QXObjectBase_FindVariable(QXObjectBase* object, const char* name)
{
    const int32_t slot = Variable_FindSlot(object, name);
    // Null means the name has no slot. When it has one but the object holds no cell for it,
    // GetVarSlot makes the cell.
    return slot < 0 ? nullptr : object->GetVarSlot(slot);
}

Value* QXObjectBase_FindOrAddVariable(QXObjectBase* object, const char* name)
{
    const int32_t slot = Variable_FindOrAddSlot(object, name);
    return slot < 0 ? nullptr : object->GetVarSlot(slot);
}

bool QXObjectBase_HasVariable(QXObjectBase* object, const char* name)
{
    if (!object->variables) return false;
    const int32_t slot = Variable_FindSlot(object, name);
    if (slot < 0) return false;
    // Asks the map directly, since GetVarSlot would create the variable being asked about. An
    // unset cell counts as absent, an undefined one as present.
    Value** cell = RobinHoodMap_FindValue(object->variables, slot);
    return cell && Value_Kind(*cell) != KIND_UNSET;
}

void QXObjectBase_AddVarObject(QXObjectBase* object, const char* name, QXObjectBase* value, uint32_t propertyFlags)
{
    if (Value* cell = StoreCell(object, name)) {
        cell->obj = value;
        cell->kind = KIND_OBJECT;
        cell->flags = propertyFlags;
    }
}

void QXObjectBase_AddVarBool(QXObjectBase* object, const char* name, bool value, uint32_t propertyFlags)
{
    if (Value* cell = StoreCell(object, name)) {
        cell->real = value ? 1.0 : 0.0;
        cell->kind = KIND_BOOL;
        cell->flags = propertyFlags;
    }
}

void QXObjectBase_AddVarInt(QXObjectBase* object, const char* name, int32_t value, uint32_t propertyFlags)
{
    if (Value* cell = StoreCell(object, name)) {
        // Integers are kept as doubles under the number kind, the same form
        // QXObjectBase_AddVarReal stores.
        cell->real = double(value);
        cell->kind = KIND_NUMBER;
        cell->flags = propertyFlags;
    }
}

void QXObjectBase_AddVarReal(QXObjectBase* object, const char* name, double value, uint32_t propertyFlags)
{
    if (Value* cell = StoreCell(object, name)) {
        cell->real = value;
        cell->kind = KIND_NUMBER;
        cell->flags = propertyFlags;
    }
}

void QXObjectBase_AddVarString(QXObjectBase* object, const char* name, const char* value, uint32_t propertyFlags)
{
    if (Value* cell = StoreCell(object, name)) {
        cell->str = SharedString_New(value);
        cell->kind = KIND_STRING;
        cell->flags = propertyFlags;
    }
}

void QXObjectBase_AddVarPointer(QXObjectBase* object, const char* name, void* value, uint32_t propertyFlags)
{
    if (Value* cell = StoreCell(object, name)) {
        cell->ptr = value;
        cell->kind = KIND_PTR;
        cell->flags = propertyFlags;
    }
}

void QXObjectBase_AddVarValue(QXObjectBase* object, const char* name, const Value* value, uint32_t propertyFlags)
{
    if (!QXObjectBase_IsExtensible(object)) return;
    // Copied before the cell is let go: the value may live in what the cell holds.
    Value copy;
    Value_Copy(&copy, value);
    if (Value* cell = StoreCell(object, name)) {
        *cell = copy;
        // An array records the address of the cell that owns it. When that is the local copy,
        // ownership moves to the real cell, or it would point at a stack variable that ends with
        // this call.
        if (Value_Kind(cell) == KIND_ARRAY && cell->arr && cell->arr->owner == &copy) cell->arr->owner = cell;
        cell->flags = propertyFlags;
    } else {
        // The store was refused, so ownership is dropped before the copy is released; the array
        // may live on through other references.
        if (Value_Kind(&copy) == KIND_ARRAY && copy.arr && copy.arr->owner == &copy) copy.arr->owner = nullptr;
        ReleaseValue(&copy);
    }
}

void QXObjectBase_CopyVariables(QXObjectBase* object, QXObjectBase* source)
{
    // Copying onto itself would free the variables before they were read.
    if (object == source) return;
    FreeMap(object);
    object->variables = NewMap();
    if (!source->variables) return;
    int32_t position = 0;
    int32_t key = 0;
    while (Value** from = RobinHoodMap_Next(source->variables, &position, &key)) {
        // The destination was just emptied and the source's keys are unique, so each cell is made
        // without a lookup. A slot may be in the block on one side and in the pool on the other,
        // as only the slot number is carried over.
        Value* cell = CellForSlot(object, key, KIND_UNDEFINED);
        // A copied owned pointer does not own: one object, one deleter.
        Value_Copy(cell, *from);
        RobinHoodMap_Insert(object->variables, key, cell);
    }
}

// ---------------------------------------------------------------------------
// Allocation, release and the pool

QXObjectBase* QXObjectBase_Allocate(int32_t slotCount, uint32_t freshKind, bool wantFlatValues)
{
    QXObjectBase* o;
    if (slotCount < 0) slotCount = 0;
    if (g_Pool) {
        o = g_Pool;
        g_Pool = o->pool_next;
        o->pool_next = nullptr;
        --g_PoolSize;
        if (slotCount > o->slot_capacity && wantFlatValues) {
            // Only cells that already exist are kept as they are; with no array yet,
            // initialisation starts at 0.
            const int32_t had = o->flat_values ? o->slot_capacity : 0;
            o->flat_values = static_cast<Value*>(MEM_REALLOC(o->flat_values, sizeof(Value) * size_t(slotCount)));
            InitFlatCells(o->flat_values, had, slotCount, KIND_UNDEFINED);
            o->slot_capacity = slotCount;
        }
        o->slot_count = slotCount;
        o->fresh_kind = freshKind;
        o->kind = kObjectOrdinary;
        // A reused object starts as a new one would.
        o->flags = kObjectExtensible;
        o->mark_round = GC_CurrentRound;
        // Changes only the kinds, since the cells already have a zero payload.
        if (freshKind != KIND_UNDEFINED && o->flat_values)
            for (int32_t i = 0; i < slotCount; ++i) o->flat_values[i].kind = freshKind;
    } else {
        o = new QXObjectBase(slotCount, freshKind);
    }
    if (wantFlatValues && !o->flat_values) {
        // At least one cell is allocated even for zero slots, so that flat_values is not null and
        // marks the object as having flat storage.
        o->flat_values = static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(slotCount ? slotCount : 1)));
        InitFlatCells(o->flat_values, 0, slotCount, freshKind);
        o->slot_capacity = slotCount;
    }
    ObjectSlotTable_Add(o);
    o->generation = 0;
    o->creation_round = GC_CurrentRound;
    return o;
}

void QXObjectBase_Release(QXObjectBase* o)
{
    if (!o) return;
    Debug_ForgetHandle(o);
    ObjectSlotTable_Remove(o);
    if (o->kind == kObjectFunction) {
        // Functions are CScriptRef objects with extra members and are deleted outright. The pool
        // hands out plain objects, so one of these must not enter it.
        delete o;
        return;
    }
    o->slot_index = -1;
    o->generation = 0;
    // Runs while the variables still exist, because dispose is looked up as a property and may
    // read others. Objects with flat values skip it.
    if (o->kind == kObjectOrdinary && !o->flat_values && QXObjectBase_DisposeOnRelease) {
        // A view of the property: the object keeps its reference.
        Value dispose;
        JS_GetProperty(o, &dispose, "dispose");
        if (JS_IsFunctionValue(&dispose)) {
            Value result;
            Value_SetUndefined(&result);
            JS_CallFunctionValue(o, &result, &dispose, 0, nullptr);
            ReleaseValue(&result);
        }
    }
    o->class_name = nullptr;
    o->prototype = nullptr;
    o->getOwnProperty = nullptr;
    o->deleteProperty = nullptr;
    o->defineOwnProperty = nullptr;
    ClearInternal(o);
    // The map goes first: it releases the block's values and needs the block to tell its cells
    // from the pool's.
    FreeMap(o);
    FreeLayoutBlock(o);
    FreeFlat(o);
    FreeRegex(o);
    o->outer_scope = nullptr;
    o->pool_next = g_Pool;
    g_Pool = o;
    ++g_PoolSize;
}

void QXObjectBase_FreePool()
{
    while (g_Pool) {
        // The link is read before the delete, as it lives inside the object being deleted.
        QXObjectBase* next = g_Pool->pool_next;
        delete g_Pool;
        g_Pool = next;
    }
    g_PoolSize = 0;
}

int32_t QXObjectBase_PoolSize() { return g_PoolSize; }

// ---------------------------------------------------------------------------
// The slot table

int32_t ObjectSlotTable_Add(QXObjectBase* object)
{
    ObjectSlotTable& t = g_ObjectSlotTable;
    if (!t.entries) {
        t.entries = static_cast<QXObjectBase**>(MEM_ALLOC(sizeof(QXObjectBase*) * kSlotTableStart));
        t.capacity = kSlotTableStart;
        t.count = 0;
        t.hint = 0;
    }
    if (t.count >= t.capacity) {
        // Grows by half, from 128 to 192 to 288. The added part must be zeroed because a null
        // entry is what marks a slot as free.
        const int32_t grown = t.capacity * 3 / 2;
        t.entries = static_cast<QXObjectBase**>(MEM_REALLOC(t.entries, sizeof(QXObjectBase*) * size_t(grown)));
        std::memset(t.entries + t.capacity, 0, sizeof(QXObjectBase*) * size_t(grown - t.capacity));
        t.capacity = grown;
    }
    // No free slot lies below the hint: a search moves it up past full slots, and a removal below
    // it brings it down. With the hint at 10, removing entry 4 sets it to 4, and the next object
    // goes there.
    const int32_t start = (t.hint >= 0 && t.hint < t.capacity) ? t.hint : 0;
    for (int32_t step = 0; step < t.capacity; ++step) {
        const int32_t i = (start + step) % t.capacity;
        if (t.entries[i]) continue;
        t.entries[i] = object;
        ++t.count;
        t.hint = i;
        object->slot_index = i;
        return i;
    }
    object->slot_index = -1;
    return -1;
}

void ObjectSlotTable_Remove(QXObjectBase* object)
{
    ObjectSlotTable& t = g_ObjectSlotTable;
    const int32_t i = object->slot_index;
    // The entry must still be this object, so a repeated removal or an old index cannot clear a
    // slot that now belongs to another.
    if (i < 0 || i >= t.capacity || t.entries[i] != object) return;
    t.entries[i] = nullptr;
    if (i < t.hint) t.hint = i;
    --t.count;
}

void ObjectSlotTable_Free()
{
    MEM_FREE(g_ObjectSlotTable.entries);
    // Only the table is freed, not the objects in it; the next add starts a new one.
    g_ObjectSlotTable = {nullptr, 0, 0, 0};
}

// ---------------------------------------------------------------------------

CScriptRef::CScriptRef(int32_t slotCount, uint32_t freshKind) : QXObjectBase(slotCount, freshKind)
{
    scope_value.i64 = 0;
    scope_value.flags = 0;
    scope_value.kind = KIND_UNSET;
    self_value = scope_value;
    // This kind makes QXObjectBase_Release delete the object instead of pooling it. Since it does
    // not come through QXObjectBase_Allocate, it enters the slot table here.
    kind = kObjectFunction;
    ObjectSlotTable_Add(this);
}

CScriptRef::~CScriptRef()
{
    // These two values belong to the function object; the base destructor, which runs afterwards,
    // does not know of them.
    ReleaseValue(&scope_value);
    ReleaseValue(&self_value);
}

QXObjectBase* Value_NewObject(Value* value)
{
    // The value is overwritten without being released, so anything it owned must be let go
    // beforehand.
    QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
    value->obj = o;
    value->flags = 0;
    value->kind = KIND_OBJECT;
    return o;
}

CScriptRef* Value_NewMethod(Value* value)
{
    auto* ref = new CScriptRef(0, KIND_UNSET);
    value->obj = ref;
    value->flags = 0;
    value->kind = KIND_OBJECT;
    return ref;
}

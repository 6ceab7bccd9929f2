// Array objects: an element store of 16-byte slots behind entry 1, the
// property hooks that reach it by index name, array literals and the Array
// constructor.
#include <cstdlib>

#include "runner/code/convert.h"
#include "runner/core/memory.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"

using namespace jslib;

namespace {

// Makes no class check, so it may be used only on objects built by JS_CreateArrayObject, whose
// entry 1 is the store.
QXObjectBase* StoreOf(QXObjectBase* array)
{
    const Value* entry = &array->internal[1];
    return Value_Kind(entry) == KIND_OBJECT ? entry->obj : nullptr;
}

// The index an index name spells (saturating at 2^31 - 1); -1 for other names.
int64_t IndexOfName(const char* name)
{
    if (!name || !*name) return -1;
    int64_t index = 0;
    for (const char* p = name; *p; ++p) {
        // A single other character rejects the whole name, so "-1" and "12a" are ordinary
        // properties. Leading zeros are accepted: "007" means index 7.
        if (*p < '0' || *p > '9') return -1;
        index = index * 10 + (*p - '0');
        // Capped after each digit, so however many digits follow, the next multiplication can't
        // overflow.
        if (index > INT32_MAX) index = INT32_MAX;
    }
    return index;
}

// Overwrites the slots without releasing them, so it is meant for fresh memory that holds no
// values yet.
void MakeHoles(Value* from, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        from[i].i64 = 0;
        from[i].flags = 0;
        from[i].kind = KIND_UNSET;
    }
}

}  // namespace

// Stores an owned copy at index, growing the block and the count when needed. On failure it
// returns false and leaves the store's slots, capacity and count as they were.
bool JS_ArrayStore_SetElement(QXObjectBase* store, uint32_t index, const Value* value)
{
    VM_PushContext(store);
    const int64_t capacity = store->flat_values ? store->slot_capacity : 0;
    if (int64_t(index) >= capacity) {
        // Grows by half, or just far enough for the index if that is more: from capacity 8, index
        // 8 gives 12 slots and index 20 gives 21.
        int64_t grown = capacity * 3 / 2;
        if (grown <= int64_t(index)) grown = int64_t(index) + 1;
        if (grown > int64_t(kMaxArrayElements)) {
            VM_PopContext();
            JS_ThrowRangeError("Unable to resize array");
            return false;
        }
        auto* slots = static_cast<Value*>(MEM_REALLOC(store->flat_values, sizeof(Value) * size_t(grown)));
        if (!slots) {
            VM_PopContext();
            return false;
        }
        // The new tail must be holes before use, because the slot is released below before it is
        // written and passed-over positions are read later.
        MakeHoles(slots + capacity, grown - capacity);
        store->flat_values = slots;
        store->slot_capacity = int32_t(grown);
    }
    if (int64_t(index) >= int64_t(uint32_t(store->slot_count))) {
        // Positions passed over stay holes: absent, as the library reads them.
        store->slot_count = int32_t(index + 1);
    }
    Value* slot = &store->flat_values[index];
    // The new value is copied before the old one is released, since value may be the slot's own
    // content or be kept alive only by it.
    Value copy;
    Value_SetUndefined(&copy);
    Value_Copy(&copy, value);
    Release(slot);
    *slot = copy;
    // The attribute bits that came with value are replaced, so an element stored here is hidden
    // whatever its source was.
    slot->flags = kHidden;
    VM_PopContext();
    return true;
}

// Index names are answered from the store alone and all others, such as "length", by the default
// lookup. A hole within the count comes back unset, while an index past the count comes back
// undefined.
void JS_Array_GetOwnProperty(QXObjectBase* array, Value* out, const char* name)
{
    const int64_t index = IndexOfName(name);
    if (index < 0) {
        JS_DefaultGetOwnProperty(array, out, name);
        return;
    }
    QXObjectBase* store = StoreOf(array);
    if (store && store->flat_values && index < int64_t(uint32_t(store->slot_count))) {
        *out = store->flat_values[index];  // a view, as own properties are
        return;
    }
    Value_SetUndefined(out);
    out->flags = 0;
}

// An index name writes to the store, which ignores the attributes in property. Other names, and an
// object without a store, take the default route.
int JS_Array_DefineOwnProperty(QXObjectBase* array, const char* name, const Value* property, bool throwFlag)
{
    const int64_t index = IndexOfName(name);
    if (index < 0) return JS_DefaultDefineOwnProperty(array, name, property, throwFlag);
    QXObjectBase* store = StoreOf(array);
    if (!store) return JS_DefaultDefineOwnProperty(array, name, property, throwFlag);
    JS_ArrayStore_SetElement(store, uint32_t(index), property);
    return JS_DONE;
}

void JS_CreateArrayObject(Value* out, int32_t capacity)
{
    Release(out);
    QXObjectBase* a = Value_NewObject(out);
    JS_InitObject(a, JS_ArrayPrototype, "Array");
    // These hooks route index names to the store, so code that works by property name and code
    // that reads the slots see the same elements.
    a->getOwnProperty = JS_Array_GetOwnProperty;
    a->defineOwnProperty = JS_Array_DefineOwnProperty;
    VM_PushContext(a);
    QXObjectBase_AddVarObject(a, "length", JS_NewBuiltinAccessor(JS_Array_GetLength, JS_Array_SetLength), kHidden);
    QXObjectBase* holder = NewPrototypeObject(JS_ObjectPrototype, "Object");
    QXObjectBase_AddVarObject(holder, "constructor", a, kHidden);
    a->internal[0] = ObjectValue(holder);
    // At least one slot is allocated, even for capacity 0. The count is then set to 0, because
    // capacity is only room and not length.
    const int32_t slots = capacity > 0 ? capacity : 1;
    QXObjectBase* store = QXObjectBase_Allocate(slots, KIND_UNSET, true);
    MakeHoles(store->flat_values, slots);
    store->slot_count = 0;
    a->internal[1] = ObjectValue(store);
    VM_PopContext();
}

namespace {
// A new array of the values, each with the attribute bits.
void ArrayOf(Value* result, int argc, const Value* args, int32_t capacity, uint32_t attributes)
{
    JS_CreateArrayObject(result, capacity);
    QXObjectBase* store = StoreOf(result->obj);
    VM_PushContext(store);
    for (int i = 0; i < argc; ++i) {
        // Written without a growth check, so capacity must be at least argc; the callers pass argc
        // itself or more.
        Value_Copy(&store->flat_values[i], &args[i]);
        store->flat_values[i].flags = attributes;
    }
    store->slot_count = argc;
    VM_PopContext();
}

void ArrayOfLength(Value* result, int64_t n)
{
    if (n < 0 || n > int64_t(UINT32_MAX)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    if (n > int64_t(kMaxArrayElements)) {
        JS_ThrowRangeError("Unable to resize array");
        return;
    }
    JS_CreateArrayObject(result, int32_t(n));
    // The slots were made holes on creation, so raising the count gives an array of length n with
    // no element present.
    StoreOf(result->obj)->slot_count = int32_t(n);
}
}  // namespace

void F_JS_NewArray(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // Literals get at least 8 slots, so short ones can take a few more elements before the block
    // has to be resized.
    ArrayOf(result, argc, args, argc > 8 ? argc : 8, VALUE_FLAGS_DEFAULT);
}

void JS_Array_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // Zero or several arguments become the elements. A single one is a length if it is numeric and
    // an element otherwise: 3 gives three holes, while the text "3" gives one element.
    if (argc != 1) {
        if (argc > int(kMaxArrayElements)) {
            JS_ThrowRangeError("Unable to resize array");
            return;
        }
        ArrayOf(result, argc, args, argc, kHidden);
        return;
    }
    const uint32_t kind = Value_Kind(&args[0]);
    if (kind == KIND_NUMBER) {
        const double d = args[0].real;
        // Written as a negated range so that NaN, which fails every comparison, is rejected too.
        // The range is tested first, so the cast to int64_t only sees values that fit; 3.5 then
        // fails for not being whole.
        if (!(d >= 0 && d <= 4294967295.0) || d != double(int64_t(d))) {
            JS_ThrowRangeError("NoMessage");
            return;
        }
        ArrayOfLength(result, int64_t(d));
        return;
    }
    if (kind == KIND_INT32 || kind == KIND_INT64) {
        ArrayOfLength(result, Arg_GetInt64(args, 0));
        return;
    }
    ArrayOf(result, 1, args, 1, kHidden);
}

namespace {
void Array_IsArray(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    SetBoolean(result, argc >= 1 && IsObject(&args[0]) && HasClass(args[0].obj, "Array"));
}
}  // namespace

void JS_SetupArrayLibrary()
{
    QXObjectBase* proto = NewPrototypeObject(JS_ObjectPrototype, "[[Array]]");
    VM_PushContext(proto);
    // Set before any array is created from here on, since JS_CreateArrayObject links each new
    // array to this prototype.
    JS_ArrayPrototype = proto;
    QXObjectBase* constructor = JS_NewBuiltinFunction(JS_Array_Construct, 0, false);
    // The same native serves a plain call and construction, so both apply the same argument rules.
    static_cast<CScriptRef*>(constructor)->construct = JS_Array_Construct;
    SetPrototypeEntry(constructor, proto, 0);
    AddMethod(constructor, "isArray", Array_IsArray, 0, 0);
    JS_AddArrayMethods(proto);
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "Array", constructor, 0);
    VM_PopContext();
}

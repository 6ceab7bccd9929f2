// Properties with attributes behind the three hooks. Every reader and writer
// of an object's properties goes through these operations, so class hooks
// (arrays, argument lists) see each access with the receiver itself.
#include <cstdlib>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/code/script_calls.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/object/objectbase.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/core/memory.h"
#include <cerrno>
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/object_model.h"

// Stays null until setup code assigns it. JS_NewObject reads it at call time, so an object made
// before then gets a null prototype.
QXObjectBase* JS_ObjectPrototype = nullptr;
QXObjectBase* JS_FunctionPrototype = nullptr;
QXObjectBase* JS_BooleanPrototype = nullptr;
uint32_t GC_CurrentRound = 0;

namespace {

// KIND_UNSET is the mark of an absent property throughout these functions. The old payload is
// overwritten without being freed, so a caller that owns one must free it first.
void SetUnset(Value* v)
{
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNSET;
}

// Booleans keep their truth in real, as 1.0 or 0.0, which is why JS_Delete tests out.real and
// JS_SameValue compares real for KIND_BOOL.
void SetBool(Value* v, bool b)
{
    v->real = b ? 1.0 : 0.0;
    v->flags = 0;
    v->kind = KIND_BOOL;
}

// An accessor property is stored as an object value whose object has kind kObjectAccessor, so a
// plain KIND_OBJECT test is not enough to tell it from data.
bool IsAccessorPair(const Value* v)
{
    return Value_Kind(v) == KIND_OBJECT && v->obj && v->obj->kind == kObjectAccessor;
}

// Treats a stored undefined like an absent property. Callers that must tell the two apart test for
// KIND_UNSET instead.
bool IsSetOrDefined(const Value* v)
{
    const uint32_t k = Value_Kind(v);
    return k != KIND_UNSET && k != KIND_UNDEFINED;
}

// The function of an accessor entry, null when the entry is absent.
QXObjectBase* AccessorFunction(const Value* entry)
{
    // An entry may be tagged KIND_ACCESSOR and still hold a null function, as
    // JS_ToPropertyDescriptor stores for an undefined getter, so null covers that case too.
    return Value_Kind(entry) == KIND_ACCESSOR ? entry->obj : nullptr;
}

// A loop in the prototype chain must not hang a lookup.
constexpr int kMaxChain = 100000;

// The search starts at the object itself and the nearest hook wins, so a prototype's hook serves
// objects that have none of their own. Callers then pass the original object to it as the
// receiver.
template <typename Hook>
Hook FindHook(QXObjectBase* object, Hook QXObjectBase::*field)
{
    int depth = 0;
    for (QXObjectBase* o = object; o && depth < kMaxChain; o = o->prototype, ++depth)
        if (o->*field) return o->*field;
    return nullptr;
}

// The stored cell of the name, or null; never interns a new name.
Value* FindCell(QXObjectBase* object, const char* name)
{
    if (!object->variables || !name) return nullptr;
    const int32_t slot = Variable_FindSlot(object, name);
    if (slot < 0) return nullptr;
    Value** cell = RobinHoodMap_FindValue(object->variables, slot);
    return cell ? *cell : nullptr;
}

// The stored copy of a property value: a counted payload with the attributes.
void StoreInto(Value* cell, const Value* property, uint32_t attributes)
{
    // The old payload goes before the new one is copied in, so property must not point at the cell
    // itself.
    if (Value_NeedsFree(cell)) Value_Free(cell);
    Value_Copy(cell, property);
    // Set after the copy, so the attributes argument decides and the flags that came with property
    // do not. Bits outside PROP_ATTRIBUTES are dropped.
    cell->flags = attributes & PROP_ATTRIBUTES;
    if (Value_Kind(cell) == KIND_OBJECT) GC_NoteObjectReference(nullptr, cell->obj);
}

// Accepts digits only: "12" and "007" pass, while "-1", "1.5" and an empty name do not. The size
// of the number is not checked here; the caller has to handle overflow.
bool IsIndexText(const char* name)
{
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

bool HasElementStore(QXObjectBase* object)
{
    if (!object->class_name) return false;
    return std::strcmp(object->class_name, "Array") == 0 || std::strcmp(object->class_name, "Arguments") == 0;
}

// Arrays and argument lists keep their elements in a separate object held in internal[1]. In an
// accessor pair the same entry is the setter, tagged KIND_ACCESSOR, and yields null here.
QXObjectBase* ElementStore(QXObjectBase* object)
{
    Value* entry = &object->internal[1];
    return Value_Kind(entry) == KIND_OBJECT ? entry->obj : nullptr;
}

// Ties the pop to scope exit, so the many early returns of the functions using it keep the context
// stack balanced. Copying is disabled because a copy would pop a second time.
struct ContextGuard {
    explicit ContextGuard(QXObjectBase* o) { VM_PushContext(o); }
    ~ContextGuard() { VM_PopContext(); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
};

}  // namespace

// The mask keeps the index within the two internal entries: 2 maps to 0 and 3 to 1.
Value* JS_InternalEntry(QXObjectBase* object, int entry) { return &object->internal[entry & 1]; }

// A property holding undefined still counts as data here, because only KIND_UNSET means absent.
bool JS_IsDataProperty(const Value* property)
{
    return Value_Kind(property) != KIND_UNSET && !IsAccessorPair(property);
}

bool JS_IsAbsentProperty(const Value* property) { return Value_Kind(property) == KIND_UNSET; }

// Entry 0 is the getter and entry 1 the setter, an order that every reader of a pair relies on. A
// null function leaves its entry without the KIND_ACCESSOR tag, so AccessorFunction gives null for
// it.
QXObjectBase* JS_NewAccessorPair(QXObjectBase* getter, QXObjectBase* setter)
{
    QXObjectBase* pair = QXObjectBase_Allocate(2, KIND_UNSET, false);
    pair->kind = kObjectAccessor;
    QXObjectBase* functions[2] = {getter, setter};
    for (int i = 0; i < 2; ++i) {
        if (!functions[i]) continue;
        pair->internal[i].obj = functions[i];
        pair->internal[i].flags = 0;
        pair->internal[i].kind = KIND_ACCESSOR;
    }
    return pair;
}

// Puts the default hooks on the object itself, so FindHook stops there and no longer sees a
// prototype's hooks; a class with its own hooks must install them afterwards. Only the className
// pointer is kept, so the text must outlive the object.
void JS_InitObject(QXObjectBase* object, QXObjectBase* prototype, const char* className)
{
    object->prototype = prototype;
    object->flags |= kObjectExtensible;
    object->class_name = className;
    object->getOwnProperty = JS_DefaultGetOwnProperty;
    object->deleteProperty = JS_DefaultDeleteProperty;
    object->defineOwnProperty = JS_DefaultDefineOwnProperty;
}

void JS_NewObject(Value* out)
{
    QXObjectBase* o = Value_NewObject(out);
    JS_InitObject(o, JS_ObjectPrototype, "Object");
}

// A deleted property leaves its cell behind with KIND_UNSET, so copying that cell reports absence
// just as a missing cell does. The caller must not free the result, since the cell still owns the
// payload.
void JS_DefaultGetOwnProperty(QXObjectBase* object, Value* out, const char* name)
{
    SetUnset(out);
    if (Value* cell = FindCell(object, name)) *out = *cell;  // a view: no reference taken
}

// With no hook anywhere in the chain, out stays unset and the property reads as absent.
void JS_GetOwnProperty(QXObjectBase* object, Value* out, const char* name)
{
    SetUnset(out);
    if (auto hook = FindHook(object, &QXObjectBase::getOwnProperty)) hook(object, out, name);
}

// Asks each object of the chain through its own hook lookup and stops at the first answer that is
// not unset. A stored undefined therefore ends the search and hides a prototype's value of the
// same name.
void JS_GetProperty(QXObjectBase* object, Value* out, const char* name)
{
    SetUnset(out);
    int depth = 0;
    for (QXObjectBase* o = object; o && depth < kMaxChain; o = o->prototype, ++depth) {
        JS_GetOwnProperty(o, out, name);
        if (Value_Kind(out) != KIND_UNSET) return;
    }
    SetUnset(out);
}

// Returns true only if the name resolved to an accessor; out then holds what the getter gave, or
// undefined when there is no getter. On false, out is the plain lookup result, which is still
// KIND_UNSET for a missing property.
bool JS_Get(QXObjectBase* object, Value* out, const char* name)
{
    JS_GetProperty(object, out, name);
    if (!IsAccessorPair(out)) return false;
    // Kept aside because out is reset on the next line while the pair is still needed for the
    // call.
    const Value pair = *out;
    Value_SetUndefined(out);
    if (AccessorFunction(&pair.obj->internal[0])) {
        Value got;
        Value_SetUndefined(&got);
        // The getter receives the object the read began on, even when the pair was found on a
        // prototype.
        JS_CallGetter(object, &pair, &got);
        *out = got;
    }
    return true;
}

// Decides by the nearest defined property: an own accessor needs a setter and an own data property
// needs PROP_WRITABLE. Failing both, an inherited data property or the object's extensibility
// settles it.
bool JS_CanPut(QXObjectBase* object, const char* name)
{
    Value own;
    JS_GetOwnProperty(object, &own, name);
    if (IsSetOrDefined(&own)) {
        if (IsAccessorPair(&own)) return AccessorFunction(&own.obj->internal[1]) != nullptr;
        return own.flags & PROP_WRITABLE;
    }
    // An inherited read-only value blocks the write: if the prototype's x lacks PROP_WRITABLE, x
    // cannot be put on an object that has no x of its own.
    if (object->prototype) {
        Value inherited;
        JS_GetProperty(object, &inherited, name);
        if (IsSetOrDefined(&inherited) && !IsAccessorPair(&inherited)) return inherited.flags & PROP_WRITABLE;
    }
    return QXObjectBase_IsExtensible(object);
}

// Assignment has three outcomes once JS_CanPut agrees: a setter runs, a new property is created
// with default attributes, or an existing data property gets a new value. A refused write is
// silent unless throwFlag is set.
void JS_Put(QXObjectBase* object, const Value* value, const char* name, bool throwFlag)
{
    if (!JS_CanPut(object, name)) {
        if (throwFlag) JS_ThrowTypeError("NoMessage");
        return;
    }
    Value own;
    JS_GetOwnProperty(object, &own, name);
    // Works on a copy because the flags are rewritten below and the caller's value must stay as it
    // was.
    Value property = *value;
    if (Value_Kind(&own) == KIND_UNSET || IsAccessorPair(&own)) {
        Value found;
        // The lookup covers the whole chain, so an inherited setter is called with this object
        // rather than being hidden by a new own property.
        JS_GetProperty(object, &found, name);
        if (IsAccessorPair(&found)) {
            JS_CallSetter(object, &property, &found);
            return;
        }
        property.flags = VALUE_FLAGS_DEFAULT;
        JS_DefineOwnProperty(object, name, &property, throwFlag);
        return;
    }
    // Assignment changes the value and keeps the attributes. A RegExp's lastIndex, created with
    // PROP_WRITABLE alone, stays non-enumerable and non-configurable after each write.
    property.flags = own.flags & PROP_ATTRIBUTES;
    if (object->class_name && std::strcmp(object->class_name, "Arguments") == 0) {
        JS_Arguments_Put(object, &property, name);
        return;
    }
    JS_DefineOwnProperty(object, name, &property, throwFlag);
}

// Falls back to the default when no object in the chain has a hook, so a definition still takes
// effect on an object that never went through JS_InitObject.
int JS_DefineOwnProperty(QXObjectBase* object, const char* name, const Value* property, bool throwFlag)
{
    auto hook = FindHook(object, &QXObjectBase::defineOwnProperty);
    if (!hook) hook = JS_DefaultDefineOwnProperty;
    return hook(object, name, property, throwFlag);
}

int JS_DefineOwnPropertyByValue(QXObjectBase* object, const Value* name, const Value* property, bool throwFlag)
{
    const char* text = Value_Kind(name) == KIND_STRING && name->str ? name->str->text : "";
    return JS_DefineOwnProperty(object, text, property, throwFlag);
}

// Checks a change against the current property before writing, so a refusal leaves an existing
// property untouched. It does not throw: throwFlag only selects which rejection code the caller
// gets.
int JS_DefaultDefineOwnProperty(QXObjectBase* object, const char* name, const Value* desc, bool throwFlag)
{
    const int reject = throwFlag ? JS_REJECTED_THROW : JS_REJECTED;
    ContextGuard guard(object);
    Value current;
    JS_GetOwnProperty(object, &current, name);
    const uint32_t wanted = desc->flags & PROP_ATTRIBUTES;

    // With nothing defined yet there are no old attributes to respect: only extensibility counts,
    // and it is tested before a slot may be added for the name.
    if (!IsSetOrDefined(&current)) {
        if (!QXObjectBase_IsExtensible(object)) return reject;
        const int32_t slot = Variable_FindOrAddSlot(object, name);
        if (slot < 0) return reject;
        StoreInto(QXObjectBase_GetVarSlot(object, slot), desc, wanted);
        return JS_DONE;
    }
    // An unset descriptor asks for no change to an existing property.
    if (Value_Kind(desc) == KIND_UNSET) return JS_DONE;
    const uint32_t had = current.flags & PROP_ATTRIBUTES;
    // Redefining a property as it already is succeeds even when it is fixed, and nothing is freed
    // or copied.
    if (JS_SameValue(&current, desc) && had == wanted) return JS_DONE;
    // A non-configurable property cannot gain configurable or enumerable. With had holding only
    // PROP_WRITABLE, a request for all three attributes is refused at the first test.
    if (!(had & PROP_CONFIGURABLE)) {
        if (wanted & PROP_CONFIGURABLE) return reject;
        if ((wanted & PROP_ENUMERABLE) && !(had & PROP_ENUMERABLE)) return reject;
    }
    uint32_t attributes = wanted;
    const bool currentIsPair = IsAccessorPair(&current);
    const bool descIsPair = IsAccessorPair(desc);
    // Turning data into an accessor, or the reverse, replaces the property's nature and so needs
    // PROP_CONFIGURABLE.
    if (currentIsPair != descIsPair) {
        if (!(had & PROP_CONFIGURABLE)) return reject;
        // Strips the enumerable and configurable bits the old property lacked, so a switch cannot
        // add them. With had configurable only and all three wanted, the mask is PROP_ENUMERABLE
        // and the result is configurable and writable.
        attributes &= ~((PROP_ENUMERABLE | PROP_CONFIGURABLE) & ~had);
    } else if (!currentIsPair) {
        // Only a property that is neither configurable nor writable is frozen in value. One that
        // is still writable may take a new value or give up PROP_WRITABLE.
        if (!(had & PROP_CONFIGURABLE) && !(had & PROP_WRITABLE)) {
            if (wanted & PROP_WRITABLE) return reject;
            if (!JS_SameValue(&current, desc)) return reject;
        }
    } else if (!(had & PROP_CONFIGURABLE)) {
        // A fixed accessor keeps its functions: another getter or setter is refused.
        for (int i = 0; i < 2; ++i)
            if (AccessorFunction(&current.obj->internal[i]) != AccessorFunction(&desc->obj->internal[i]))
                return reject;
    }
    const int32_t slot = Variable_FindSlot(object, name);
    Value* cell = slot >= 0 ? FindCell(object, name) : nullptr;
    if (!cell) {
        // The property came from a class hook: give it a stored slot.
        QXObjectBase_AddVarValue(object, name, desc, attributes);
        return JS_DONE;
    }
    StoreInto(cell, desc, attributes);
    return JS_DONE;
}

// Digit names on arrays and argument lists address the element store; other names address a stored
// cell. Success is reported through out as a boolean.
void JS_DefaultDeleteProperty(QXObjectBase* object, Value* out, const char* name, bool strict)
{
    if (IsIndexText(name) && HasElementStore(object)) {
        QXObjectBase* store = ElementStore(object);
        // strtoull reports overflow only through errno and leaves it alone on success, so an older
        // ERANGE would make a good index look too large.
        errno = 0;
        char* end = nullptr;
        const unsigned long long index = std::strtoull(name, &end, 10);
        // With a store of 3 elements, "2" is cleared while "3" gives false. A negative slot_count
        // counts as zero so that the unsigned comparison cannot admit every index.
        if (!store || errno == ERANGE || index >= uint64_t(store->slot_count < 0 ? 0 : store->slot_count)) {
            SetBool(out, false);
            return;
        }
        Value* element = QXObjectBase_GetVarSlot(store, int32_t(index));
        if (Value_NeedsFree(element)) Value_Free(element);
        // The element becomes undefined and slot_count stays the same, so deleting leaves the
        // array's length and the other indices alone.
        element->i64 = 0;
        element->flags = 0;
        element->kind = KIND_UNDEFINED;
        SetBool(out, true);
        return;
    }
    Value* cell = FindCell(object, name);
    // Deleting a property that is not there counts as success, and so does deleting it twice.
    if (!cell || Value_Kind(cell) == KIND_UNSET) {
        SetBool(out, true);
        return;
    }
    if (cell->flags & PROP_CONFIGURABLE) {
        if (Value_NeedsFree(cell)) Value_Free(cell);
        // The cell stays in the map, marked unset. Readers take that for absence, and a later
        // definition can reuse the cell.
        SetUnset(cell);
        SetBool(out, true);
        return;
    }
    if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
    SetBool(out, false);
}

// The result starts as true, so an object with no delete hook in its chain reports success.
bool JS_Delete(QXObjectBase* object, const char* name, bool strict)
{
    Value out;
    SetBool(&out, true);
    if (auto hook = FindHook(object, &QXObjectBase::deleteProperty)) hook(object, &out, name, strict);
    return out.real != 0;
}

// Kinds must match before values are compared, so an int32 1 and a number 1.0 differ. Strings
// compare by text, with null text equal to an empty one, and objects by identity. Kinds not
// listed, KIND_UNSET among them, are never the same, even as each other.
bool JS_SameValue(const Value* a, const Value* b)
{
    const uint32_t ka = Value_Kind(a);
    if (ka != Value_Kind(b)) return false;
    switch (ka) {
    case KIND_NUMBER: return a->real == b->real;
    case KIND_INT32: return a->i32 == b->i32;
    case KIND_INT64: return a->i64 == b->i64;
    case KIND_BOOL: return a->real == b->real;
    case KIND_STRING: {
        const char* x = a->str ? a->str->text : "";
        const char* y = b->str ? b->str->text : "";
        return std::strcmp(x ? x : "", y ? y : "") == 0;
    }
    case KIND_UNDEFINED:
    case KIND_NULL: return true;
    case KIND_OBJECT: return a->obj == b->obj;
    default: return false;
    }
}

// Turns a script object such as {value: 5, writable: true} into one Value: the number 5 with
// PROP_WRITABLE in its flags. Attributes not mentioned stay off, and inherited fields count
// because the lookup follows the chain. Returns 1 on failure without throwing and without touching
// out.
int JS_ToPropertyDescriptor(Value* out, const Value* descriptor)
{
    if (Value_Kind(descriptor) != KIND_OBJECT || !descriptor->obj) return 1;
    QXObjectBase* d = descriptor->obj;
    Value result;
    Value_SetUndefined(&result);
    uint32_t attributes = 0;
    bool hasData = false;
    QXObjectBase* pair = nullptr;
    // Until the end the pair is held only by this function, so each failing exit has to release
    // it.
    auto fail = [&] {
        if (pair) QXObjectBase_Release(pair);
        return 1;
    };
    // The order matters: value and writable are read before get and set, so hasData is settled by
    // the time an accessor field has to be refused for mixing with them.
    static const char* const kNames[] = {"value", "enumerable", "configurable", "writable", "get", "set"};
    for (int i = 0; i < 6; ++i) {
        Value field;
        JS_GetProperty(d, &field, kNames[i]);
        if (Value_Kind(&field) == KIND_UNSET) continue;
        switch (i) {
        case 0:
            result = field;
            hasData = true;
            break;
        case 1: if (JS_ToBoolean(&field)) attributes |= PROP_ENUMERABLE; break;
        case 2: if (JS_ToBoolean(&field)) attributes |= PROP_CONFIGURABLE; break;
        case 3:
            if (JS_ToBoolean(&field)) attributes |= PROP_WRITABLE;
            hasData = true;
            break;
        default: {
            const bool undefinedFn = Value_Kind(&field) == KIND_UNDEFINED;
            if (!undefinedFn && !JS_IsCallable(&field)) return fail();
            if (hasData) return fail();
            if (!pair) pair = JS_NewAccessorPair(nullptr, nullptr);
            // Index 4 is "get" and 5 is "set", which gives entries 0 and 1 as in
            // JS_NewAccessorPair.
            Value* entry = &pair->internal[i - 4];
            entry->obj = undefinedFn ? nullptr : field.obj;
            entry->flags = 0;
            entry->kind = KIND_ACCESSOR;
            break;
        }
        }
    }
    if (pair) {
        result.obj = pair;
        result.kind = KIND_OBJECT;
    }
    // Assigned last because copying the value field brought that field's own flags along.
    result.flags = attributes;
    *out = result;
    return 0;
}

// The reverse of JS_ToPropertyDescriptor: builds an object with get and set, or value and
// writable, plus enumerable and configurable. An unset or undefined property gives undefined
// instead of an object.
void JS_FromPropertyDescriptor(Value* out, const Value* property)
{
    if (!IsSetOrDefined(property)) {
        Value_SetUndefined(out);
        return;
    }
    JS_NewObject(out);
    QXObjectBase* o = out->obj;
    ContextGuard guard(o);
    // Takes v by value, so the flags can be replaced without altering the property being
    // described.
    auto define = [o](const char* name, Value v) {
        v.flags = VALUE_FLAGS_DEFAULT;
        JS_DefineOwnProperty(o, name, &v, false);
    };
    auto boolean = [](bool b) {
        Value v;
        SetBool(&v, b);
        return v;
    };
    if (IsAccessorPair(property)) {
        for (int i = 0; i < 2; ++i) {
            Value fn;
            Value_SetUndefined(&fn);
            if (QXObjectBase* f = AccessorFunction(&property->obj->internal[i])) {
                fn.obj = f;
                fn.kind = KIND_OBJECT;
            }
            define(i == 0 ? "get" : "set", fn);
        }
    } else {
        define("value", *property);
        define("writable", boolean(property->flags & PROP_WRITABLE));
    }
    define("enumerable", boolean(property->flags & PROP_ENUMERABLE));
    define("configurable", boolean(property->flags & PROP_CONFIGURABLE));
}

// ---- element stores ----

void JS_Array_GetLength(Value* result, CInstance* self, CInstance*, int, Value*)
{
    auto* o = reinterpret_cast<QXObjectBase*>(self);
    double length = 0;
    if (o && o->class_name && std::strcmp(o->class_name, "Array") == 0)
        if (QXObjectBase* store = ElementStore(o)) length = double(uint32_t(store->slot_count));
    result->real = length;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Works in three steps: free the cells beyond the new length, resize the block, then fill any new
// cells. A length above kMaxArrayElements throws before the store is touched.
void JS_Array_SetLength(Value*, CInstance* self, CInstance*, int argc, Value* args)
{
    auto* o = reinterpret_cast<QXObjectBase*>(self);
    if (!o || !o->class_name || std::strcmp(o->class_name, "Array") != 0 || argc < 1) return;
    QXObjectBase* store = ElementStore(o);
    if (!store) return;
    const int64_t n = Arg_GetUInt32(args, 0);
    if (n > int64_t(kMaxArrayElements)) {
        JS_ThrowRangeError("Unable to resize array");
        return;
    }
    // Without a block the capacity counts as 0, so neither loop below reaches into a null array.
    const int64_t capacity = store->flat_values ? store->slot_capacity : 0;
    if (n < capacity) {
        // The payloads must be freed while their cells still exist. Going from capacity 5 to
        // length 2 clears cells 2, 3 and 4, and only then is the block cut.
        for (int64_t i = n; i < capacity; ++i) {
            Value* v = &store->flat_values[i];
            if (Value_NeedsFree(v)) Value_Free(v);
            SetUnset(v);
        }
        store->slot_count = int32_t(n);
    }
    if (n != capacity) {
        // A store never shrinks below one cell, so the array stays allocated.
        auto* grown = static_cast<Value*>(MEM_REALLOC(store->flat_values, sizeof(Value) * size_t(n ? n : 1)));
        if (!grown) return;
        store->flat_values = grown;
        store->slot_capacity = int32_t(n);
    }
    if (n > capacity) {
        // Reallocated memory is not initialised, so new cells are made undefined before slot_count
        // exposes them. Growing from 2 to 4 fills cells 2 and 3.
        for (int64_t i = capacity; i < n; ++i) Value_SetUndefined(&store->flat_values[i]);
        store->slot_count = int32_t(n);
    }
}

// Returns true when out has been filled. An array always answers, with undefined for an index
// outside the store; for another object, false means it has no stored cell of that name. Values
// are copied out with Value_Copy, unlike the views JS_GetOwnProperty gives by default.
bool JS_Array_GetIndex(const Value* object, const Value* name, Value* out)
{
    if (Value_Kind(object) != KIND_OBJECT || !object->obj) return false;
    QXObjectBase* o = object->obj;
    if (o->class_name && std::strcmp(o->class_name, "Array") == 0) {
        if (Value_Kind(name) == KIND_UNDEFINED) {
            Value_SetUndefined(out);
            return true;
        }
        int64_t index;
        if (Value_Kind(name) == KIND_NUMBER) index = int64_t(JS_DoubleToInt32(name->real));
        else index = Arg_GetInt32(name, 0);
        QXObjectBase* store = ElementStore(o);
        // The unsigned comparison also rejects negative indices: -1 becomes 4294967295, beyond the
        // count.
        if (store && store->flat_values && uint32_t(index) < uint32_t(store->slot_count)) {
            Value_Copy(out, &store->flat_values[uint32_t(index)]);
        } else {
            Value_SetUndefined(out);
        }
        return true;
    }
    Value text;
    SetUnset(&text);
    if (JS_ToString(&text, name) != 0) return false;
    // Looks only at the object's own stored cells, passing by hooks and prototypes. The text may
    // be freed only after this lookup, which reads the name from it.
    Value* cell = FindCell(o, text.str && text.str->text ? text.str->text : "");
    Value_Free(&text);
    if (!cell || Value_Kind(cell) == KIND_UNSET) return false;
    Value_Copy(out, cell);
    return true;
}

// ---- builtins of compiled code ----

void F_JS_NewObject(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    JS_NewObject(result);
    QXObjectBase* o = result->obj;
    ContextGuard guard(o);
    // Arguments come as name and value pairs. With argc 5 the pairs at 0 and 2 are used and the
    // odd last argument is ignored. A repeated name keeps the later value, since StoreInto frees
    // the earlier one.
    for (int i = 0; i + 1 < argc; i += 2) {
        if (Value_Kind(&args[i]) != KIND_STRING || !args[i].str) continue;
        const int32_t slot = Variable_FindOrAddSlot(o, args[i].str->text);
        if (slot < 0) continue;
        StoreInto(QXObjectBase_GetVarSlot(o, slot), &args[i + 1], VALUE_FLAGS_DEFAULT);
    }
}

// The setter comes first in the arguments and the getter second, the reverse of their order inside
// the pair.
void F_JS_NewProperty(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    QXObjectBase* getter = argc > 1 ? args[1].obj : nullptr;
    QXObjectBase* setter = argc > 0 ? args[0].obj : nullptr;
    QXObjectBase* pair = JS_NewAccessorPair(nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
        pair->internal[i].obj = i == 0 ? getter : setter;
        pair->internal[i].flags = 0;
        pair->internal[i].kind = KIND_ACCESSOR;
    }
    result->obj = pair;
    result->flags = 0;
    result->kind = KIND_OBJECT;
}

// Clears the argument in place, freeing its payload first, so the caller's args[0] reads undefined
// afterwards.
void F_JS_Delete(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc > 0) {
        if (Value_NeedsFree(&args[0])) Value_Free(&args[0]);
        Value_SetUndefined(&args[0]);
    }
    Value_SetUndefined(result);
}

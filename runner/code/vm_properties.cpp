// Property and element variables of the interpreter: a name read from,
// written to or deleted on an object value taken from the stack.
#include <cstring>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/variables.h"
#include "runner/code/vm_internal.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

namespace {

// The kinds that may be turned into an object for a property access. Undefined, null and arrays
// are not among them, so they end in the type error of VM_PropertyObject.
bool Convertible(uint32_t kind)
{
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_STRING ||
           kind == KIND_BOOL;
}

// An array object is told by its class name; a KIND_ARRAY value is another thing and is handled
// before it gets here.
bool IsArrayObject(const QXObjectBase* o) { return o->class_name && std::strcmp(o->class_name, "Array") == 0; }

// The key of an element access as a property name; false after a throw.
bool KeyText(const Value* key, Value* text)
{
    Value_SetUndefined(text);
    const int code = JS_ToString(text, key);
    // Only code 1 raises the error here; another nonzero code just makes the result false.
    if (code == 1) JS_ThrowTypeError("could not convert array-style access key to a string");
    return code == 0 && Value_Kind(text) == KIND_STRING;
}

// The pointer belongs to the Value, so callers free the text only after the property call has used
// the name.
const char* TextOf(const Value* text) { return text->str && text->str->text ? text->str->text : ""; }

// A counted copy of the property name's value into out (undefined when absent).
void ReadNamed(QXObjectBase* o, const char* name, Value* out)
{
    Value got;
    Value_SetUndefined(&got);
    // When JS_Get returns true the value is handed on as it is; otherwise it is copied with
    // Value_Copy, or becomes undefined if it is unset.
    if (JS_Get(o, &got, name)) {
        *out = got;
        return;
    }
    if (Value_Kind(&got) == KIND_UNSET) {
        Value_SetUndefined(out);
        return;
    }
    Value_Copy(out, &got);
    // The flags belong to the property, not to the value read from it.
    out->flags = 0;
}

}  // namespace

// An object value is used directly and a convertible one is wrapped first. Anything else throws,
// leaves the result undefined and returns false.
bool VM_PropertyObject(const Value* v, Value* object)
{
    Value_SetUndefined(object);
    const uint32_t kind = Value_Kind(v);
    if (kind == KIND_OBJECT && v->obj) {
        *object = *v;
        return true;
    }
    // The order matters: the object pointer is looked at only once the kind says that there is
    // one.
    if (!Convertible(kind) || F_JS_ToObject(object, v) != 0 || Value_Kind(object) != KIND_OBJECT || !object->obj) {
        Value_SetUndefined(object);
        JS_ThrowTypeError("unable to convert to object");
        return false;
    }
    return true;
}

// A null key means access by name; otherwise the name is ignored. An absent property or element is
// no failure: it gives undefined and true. False comes from a container or key that cannot be
// converted.
bool VM_ReadProperty(const Value* container, const Value* key, const char* name, Value* out)
{
    Value_SetUndefined(out);
    // Plain arrays have to be caught here, since VM_PropertyObject would reject them.
    if (key && Value_Kind(container) == KIND_ARRAY) {
        Value cell = *container, k = *key;
        // The key is cut toward zero, so 2.7 reads element 2.
        if (!Value_ReadIndexed(out, &cell, int32_t(Value_ToReal(&k)))) Value_SetUndefined(out);
        return true;
    }
    Value object;
    if (!VM_PropertyObject(container, &object)) return false;
    QXObjectBase* o = object.obj;
    if (!key) {
        ReadNamed(o, name, out);
        return true;
    }
    // Array objects get the key itself, without a detour through its text.
    if (IsArrayObject(o)) {
        if (!JS_Array_GetIndex(&object, key, out)) Value_SetUndefined(out);
        out->flags = 0;
        return true;
    }
    Value text;
    if (!KeyText(key, &text)) return false;
    ReadNamed(o, TextOf(&text), out);
    Value_Free(&text);
    return true;
}

bool VM_WriteProperty(Value* container, const Value* key, const char* name, Value* value)
{
    if (key && Value_Kind(container) == KIND_ARRAY) {
        // The container's array is the variable's own: the element is written in place.
        Value k = *key;
        const int32_t index = int32_t(Value_ToReal(&k));
        // This failure throws nothing; the caller just gets false.
        if (index < 0 || !container->arr) return false;
        Array_SetValue(container, value, index);
        return true;
    }
    Value object;
    if (!VM_PropertyObject(container, &object)) return false;
    if (!key) {
        JS_Put(object.obj, value, name, false);
        return true;
    }
    Value text;
    if (!KeyText(key, &text)) return false;
    JS_Put(object.obj, value, TextOf(&text), false);
    Value_Free(&text);
    return true;
}

// The return value tells whether the deletion could be tried, and the flag tells its outcome. The
// flag is written only when true is returned.
bool VM_DeleteProperty(const Value* container, const Value* key, const char* name, bool* deleted)
{
    Value object;
    if (!VM_PropertyObject(container, &object)) return false;
    if (!key) {
        *deleted = JS_Delete(object.obj, name, false);
        return true;
    }
    Value text;
    if (!KeyText(key, &text)) return false;
    *deleted = JS_Delete(object.obj, TextOf(&text), false);
    Value_Free(&text);
    return true;
}

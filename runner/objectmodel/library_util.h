// Small pieces the library set-ups and bodies share.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

namespace jslib {

// Helpers for writing library builtins: reading arguments, setting results, and making methods and
// prototype objects. The Set functions release what the target held before overwriting it, so the
// target must already be an initialised Value; NumberValue and ObjectValue build fresh ones
// instead. kHidden, the default for methods, permits change and deletion but leaves them out of
// enumeration.
constexpr uint32_t kHidden = PROP_CONFIGURABLE | PROP_WRITABLE;

inline void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
}

inline Value NumberValue(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

inline void SetNumber(Value* v, double d)
{
    Release(v);
    v->real = d;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}

inline void SetBoolean(Value* v, bool b)
{
    Release(v);
    v->real = b ? 1.0 : 0.0;
    v->flags = 0;
    v->kind = KIND_BOOL;
}

inline void SetText(Value* v, const char* text)
{
    Release(v);
    // Clears the released payload before Value_SetString sees the Value. The text must not point
    // into v's own string, which is already gone by now.
    Value_SetUndefined(v);
    Value_SetString(v, text);
}

inline Value ObjectValue(QXObjectBase* o, uint32_t flags = 0)
{
    Value v;
    // Clears all 64 bits first, since a pointer may fill only part of them.
    v.i64 = 0;
    v.obj = o;
    v.flags = flags;
    v.kind = KIND_OBJECT;
    return v;
}

inline void SetObject(Value* v, QXObjectBase* o)
{
    Release(v);
    *v = ObjectValue(o);
}

// Argument i, or undefined when the call has fewer.
inline const Value* Arg(int argc, Value* args, int i)
{
    // One shared Value, made on first use and returned as const, so callers must neither change
    // nor free it.
    static const Value kUndefined = [] {
        Value v;
        Value_SetUndefined(&v);
        return v;
    }();
    return i < argc ? &args[i] : &kUndefined;
}

// Only reinterprets the pointer, so it relies on a CInstance having its QXObjectBase at the same
// address.
inline QXObjectBase* Self(CInstance* self) { return reinterpret_cast<QXObjectBase*>(self); }

inline bool HasClass(QXObjectBase* o, const char* name)
{
    return o && o->class_name && std::strcmp(o->class_name, name) == 0;
}

// The pointer is tested too because a Value can have the object kind and hold null, as a
// scope_value from F_JS_ScriptRef may.
inline bool IsObject(const Value* v) { return Value_Kind(v) == KIND_OBJECT && v->obj; }

// The attributes apply to the property on target, not to the function, which is returned for
// further set-up.
inline QXObjectBase* AddMethod(QXObjectBase* target, const char* name, BuiltinFn fn, int length,
                               uint32_t attributes = kHidden)
{
    QXObjectBase* f = JS_NewBuiltinFunction(fn, length, false);
    QXObjectBase_AddVarObject(target, name, f, attributes);
    return f;
}

// A constructor's prototype object, its internal entry 0.
inline void SetPrototypeEntry(QXObjectBase* constructor, QXObjectBase* prototype, uint32_t attributes = kHidden)
{
    constructor->internal[0] = ObjectValue(prototype, attributes);
}

// A new plain object over the prototype, with the class name.
inline QXObjectBase* NewPrototypeObject(QXObjectBase* prototype, const char* className)
{
    // Scratch for Value_NewObject; the object outlives it and is passed on by pointer.
    Value v;
    v.i64 = 0;
    QXObjectBase* o = Value_NewObject(&v);
    JS_InitObject(o, prototype, className);
    return o;
}

// [[Get]] into out as a value of its own (JS_Get leaves data properties as views).
inline void GetOwned(QXObjectBase* o, Value* out, const char* name)
{
    Value view;
    JS_GetProperty(o, &view, name);
    Value_SetUndefined(out);
    if (Value_Kind(&view) == KIND_UNSET) return;
    // The view does not own its data, so a data property is copied and the caller must release
    // out. An accessor goes through JS_Get instead, and a missing property has already left out
    // undefined.
    if (JS_IsDataProperty(&view)) Value_Copy(out, &view);
    else JS_Get(o, out, name);
}

// Booleans share the real field with numbers, as SetBoolean stores them, so true gives 1. A
// missing entry or another kind gives 0.
inline double PrimitiveNumber(QXObjectBase* o)
{
    Value v;
    JS_GetOwnProperty(o, &v, "[[PrimitiveValue]]");
    const uint32_t k = Value_Kind(&v);
    if (k == KIND_NUMBER || k == KIND_BOOL) return v.real;
    if (k == KIND_INT32) return v.i32;
    if (k == KIND_INT64) return double(v.i64);
    return 0;
}

}  // namespace jslib

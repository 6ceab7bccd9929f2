// ToObject: numbers, strings and booleans become wrapper objects holding the
// primitive as "[[PrimitiveValue]]"; the Boolean function and constructor.
#include <cstring>

#include "runner/code/error_hooks.h"
#include "runner/code/script_calls.h"
#include "runner/code/vm.h"
#include "runner/core/console.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

// JS_SetupNumberLibrary fills the two Number variables. Until a constructor variable is set, Wrap
// builds the wrapper itself from the matching prototype.
QXObjectBase* JS_NumberPrototype = nullptr;
QXObjectBase* JS_StringPrototype = nullptr;
BuiltinFn JS_NumberConstructor = nullptr;
BuiltinFn JS_StringConstructor = nullptr;

namespace {
constexpr uint32_t kHolderAttributes = PROP_CONFIGURABLE | PROP_WRITABLE;

void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
}

bool NumberLike(uint32_t kind) { return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64; }

// A wrapper without its library's constructor: the class, the prototype and
// the primitive.
void PlainWrapper(Value* out, QXObjectBase* prototype, const char* className, const Value* primitive)
{
    // out is overwritten here without being released; Wrap has already released it and set it to
    // undefined.
    JS_NewObject(out);
    QXObjectBase* o = out->obj;
    o->prototype = prototype;
    o->class_name = className;
    QXObjectBase_AddVarValue(o, "[[PrimitiveValue]]", primitive, 0);
}

// out (released first) becomes the wrapper of the number or string args[0],
// made by its kind's constructor with all argc arguments.
void Wrap(Value* out, Value* args, int argc)
{
    // Anything that is not a number is treated as a string, so callers must have checked for these
    // two groups of kinds beforehand.
    const bool number = NumberLike(Value_Kind(&args[0]));
    BuiltinFn construct = number ? JS_NumberConstructor : JS_StringConstructor;
    Release(out);
    Value_SetUndefined(out);
    if (construct) construct(out, nullptr, nullptr, argc, args);
    else PlainWrapper(out, number ? JS_NumberPrototype : JS_StringPrototype, number ? "Number" : "String", args);
}

void CopyObject(Value* out, const Value* v)
{
    // When both are the same value, releasing out would drop the very object that is about to be
    // copied.
    if (out == v) return;
    Release(out);
    Value_Copy(out, v);
}
}  // namespace

// Produces a primitive, not a wrapper: true and false are held as 1.0 and 0.0 in real, and no
// argument means false.
void JS_Boolean_Call(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Release(result);
    result->real = argc >= 1 && JS_ToBoolean(&args[0]) ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

void JS_Boolean_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // Worked out before result is released, so the test still sees a live value when result and
    // args[0] are the same.
    const bool b = argc >= 1 && JS_ToBoolean(&args[0]);
    Release(result);
    JS_NewObject(result);
    QXObjectBase* o = result->obj;
    // Must be matched by the pop at the end, so no return may be added in between.
    VM_PushContext(o);
    o->prototype = JS_BooleanPrototype;
    o->class_name = "Boolean";
    QXObjectBase_AddVarBool(o, "[[PrimitiveValue]]", b, 0);
    Value holder;
    JS_NewObject(&holder);
    QXObjectBase_AddVarObject(holder.obj, "constructor", o, kHolderAttributes);
    // The holder object is handed over to o, which is why holder is not released here. Its
    // "constructor" property points back at o, so the two objects refer to each other.
    o->internal[0] = holder;
    o->internal[0].flags = kHolderAttributes;
    VM_PopContext();
}

// Returns 0 when out holds an object and 1 when there is none. Undefined and null give 1 with no
// error raised and out untouched, which leaves the reaction to the caller.
int F_JS_ToObject(Value* out, const Value* v)
{
    const uint32_t kind = Value_Kind(v);
    if (NumberLike(kind) || kind == KIND_STRING) {
        // The constructors take a mutable argument array, so the const value is passed through a
        // local that serves as an array of one.
        Value argument = *v;
        Wrap(out, &argument, 1);
        return 0;
    }
    switch (kind) {
    case KIND_BOOL: {
        Value argument = *v;
        JS_Boolean_Construct(out, nullptr, nullptr, 1, &argument);
        return 0;
    }
    case KIND_UNDEFINED:
    case KIND_NULL: return 1;
    case KIND_OBJECT: CopyObject(out, v); return 0;
    default: VM_Error("unhandled type (%d) for F_JS_ToObject", int(kind)); return 1;
    }
}

int JS_ToObjectForConstructor(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // A call without arguments is handled like undefined and returns 1.
    const uint32_t kind = argc >= 1 ? Value_Kind(&args[0]) : KIND_UNDEFINED;
    if (NumberLike(kind) || kind == KIND_STRING) {
        // All arguments are passed on, where F_JS_ToObject passes just the value.
        Wrap(result, &args[0], argc);
        return 0;
    }
    switch (kind) {
    case KIND_BOOL: JS_Boolean_Construct(result, nullptr, nullptr, argc, args); return 0;
    case KIND_UNDEFINED:
    case KIND_NULL: return 1;
    case KIND_OBJECT: CopyObject(result, &args[0]); return 0;
    default: VM_Error("Calling ToObject on an unhandled type %d", int(kind)); return 0;
    }
}

int JS_ToObjectNoWrap(Value* out, const Value* v)
{
    const uint32_t kind = Value_Kind(v);
    // Only real objects succeed; other kinds return 1 and leave out alone. The old content of out
    // is overwritten without a release, so it must not own anything.
    if (kind == KIND_OBJECT) {
        *out = *v;
        return 0;
    }
    if (NumberLike(kind))
        g_DebugConsole->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
    else if (kind == KIND_STRING)
        g_DebugConsole->Output("should be converting this to a String but they don't exist yet\n");
    else if (kind != KIND_UNDEFINED && kind != KIND_NULL)
        VM_Error("unhandled type for F_JS_ToObject");
    return 1;
}

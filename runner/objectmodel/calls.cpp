// Calling function objects: natives directly, script functions through the
// interpreter, a bound self in place of the caller's, accessors' getters and
// setters with the property's owner as self.
#include <cstring>
#include <vector>

#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/script_calls.h"
#include "runner/code/value.h"
#include "runner/code/vm.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/core/profiler.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/object_model.h"


bool JS_IsFunctionObject(QXObjectBase* object) { return object && object->kind == kObjectFunction; }

bool JS_IsFunctionValue(const Value* value)
{
    return Value_Kind(value) == KIND_OBJECT && value->obj && JS_IsFunctionObject(value->obj);
}

bool JS_IsCallable(const Value* value)
{
    switch (Value_Kind(value)) {
    case KIND_OBJECT: return JS_IsFunctionValue(value);
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
    case KIND_UNSET: return false;
    default:
        VM_Error("unhandled type for JS_IsCallable %d", int(Value_Kind(value)));
        return false;
    }
}

namespace {
// Runs a script function's code with this as self and other; a call with
// fewer arguments than the function declares gets undefined for the rest.
void RunScript(CScriptRef* ref, QXObjectBase* self, Value* result, int argc, Value* args)
{
    Value declared;
    JS_GetProperty(ref, &declared, "length");
    const int wanted = Value_Kind(&declared) == KIND_NUMBER && declared.real > argc && declared.real < 65536
                           ? int(declared.real)
                           : argc;
    std::vector<Value> padded;
    if (wanted > argc) {
        padded.resize(size_t(wanted));
        for (int i = 0; i < wanted; ++i) {
            if (i < argc) padded[size_t(i)] = args[i];
            else Value_SetUndefined(&padded[size_t(i)]);
        }
        args = padded.data();
        argc = wanted;
    }
    QXObjectBase* locals = VM_NewLocals(VM_LocalCount());
    if (Value_Kind(&ref->scope_value) == KIND_OBJECT) locals->outer_scope = ref->scope_value.obj;
    auto* instance = reinterpret_cast<CInstance*>(self);
    const int32_t callFlags = ref->code->vm ? (ref->code->vm->argumentWord >> 13) & 7 : 0;
    Value arguments;
    Value_SetUndefined(&arguments);
    if (callFlags & 1) {
        JS_CreateArgumentsObject(&arguments, ref, argc, args, false);
        *QXObjectBase_GetVarSlot(locals, 0) = arguments;
    }
    // The run borrows the locals; they go with the call unless the code or
    // a closure it made keeps them.
    VM_PushContext(locals);
    const bool measured = Profiler_Active != 0 && ref->code->index >= 0;
    if (measured) Profiler_Begin(kProfileCode, uint32_t(ref->code->index));
    VM_ExecuteBytecode(ref->code, instance, instance, result, locals, argc, args, 0,
                       Value_Kind(&arguments) == KIND_OBJECT ? arguments.obj : nullptr);
    if (measured && Profiler_Active) Profiler_End();
    VM_PopContext();
    if (!(callFlags & 3) && !(locals->flags & kObjectCaptured)) QXObjectBase_Release(locals);
}
}  // namespace

int JS_CallFunction(QXObjectBase* self, Value* result, QXObjectBase* function, int argc, Value* args)
{
    auto* ref = static_cast<CScriptRef*>(function);
    if (Value_Kind(&ref->self_value) == KIND_OBJECT && ref->self_value.obj) self = ref->self_value.obj;
    auto* instance = reinterpret_cast<CInstance*>(self);
    VM_PushContext(self);
    if (ref->native) ref->native(result, instance, instance, argc, args);
    else if (ref->code) RunScript(ref, self, result, argc, args);
    VM_PopContext();
    return JS_HandlerTransfer ? 2 : 0;
}

int JS_CallFunctionValue(QXObjectBase* self, Value* result, Value* function, int argc, Value* args)
{
    Value_SetUndefined(result);
    if (!JS_IsCallable(function)) return 1;
    return JS_CallFunction(self, result, function->obj, argc, args);
}

QXObjectBase* JS_NewBuiltinFunction(BuiltinFn fn, int length, bool isConstructor)
{
    Value v;
    CScriptRef* ref = Value_NewMethod(&v);
    JS_InitObject(ref, JS_FunctionPrototype, "Function");
    ref->native = fn;
    ref->hasInstance = JS_HasInstance;
    if (isConstructor) ref->construct = [](Value* result, CInstance*, CInstance*, int, Value*) { JS_NewObject(result); };
    Value n;
    n.real = length;
    n.flags = 0;
    n.kind = KIND_NUMBER;
    JS_DefineOwnProperty(ref, "length", &n, false);
    return ref;
}

QXObjectBase* JS_NewBuiltinAccessor(BuiltinFn getter, BuiltinFn setter)
{
    return JS_NewAccessorPair(getter ? JS_NewBuiltinFunction(getter, 0, false) : nullptr,
                              setter ? JS_NewBuiltinFunction(setter, 0, false) : nullptr);
}

void JS_ConstructScriptFunction(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    JS_NewObject(result);
    auto* f = reinterpret_cast<QXObjectBase*>(self);
    if (!JS_IsFunctionObject(f)) return;
    const Value* holder = &f->internal[0];
    result->obj->prototype = Value_Kind(holder) == KIND_OBJECT ? holder->obj : nullptr;
    auto* ref = static_cast<CScriptRef*>(f);
    if (!ref->code) return;
    Value dropped;
    Value_SetUndefined(&dropped);
    VM_PushContext(result->obj);
    RunScript(ref, result->obj, &dropped, argc, args);
    VM_PopContext();
    if (Value_NeedsFree(&dropped)) Value_Free(&dropped);
}

void F_JS_This(Value* result, CInstance* self, CInstance*, int, Value*)
{
    result->obj = reinterpret_cast<QXObjectBase*>(self);
    result->flags = 0;
    result->kind = KIND_OBJECT;
}

void F_JS_Other(Value* result, CInstance*, CInstance* other, int, Value*)
{
    result->obj = reinterpret_cast<QXObjectBase*>(other);
    result->flags = 0;
    result->kind = KIND_OBJECT;
}

void F_JS_Null(Value* result, CInstance*, CInstance*, int, Value*)
{
    result->i64 = 0;
    result->flags = 0;
    result->kind = KIND_NULL;
}

namespace {
QXObjectBase* EntryFunction(const Value* accessor, int entry)
{
    if (Value_Kind(accessor) != KIND_OBJECT || !accessor->obj) return nullptr;
    const Value* fn = &accessor->obj->internal[entry];
    return Value_Kind(fn) == KIND_ACCESSOR && JS_IsFunctionObject(fn->obj) ? fn->obj : nullptr;
}
}  // namespace

namespace {
// An accessor's function runs with the owner as self and other; a binding
// made for calls does not apply.
void CallAccessorFunction(QXObjectBase* owner, QXObjectBase* function, Value* out, int argc, Value* args, bool setter)
{
    auto* ref = static_cast<CScriptRef*>(function);
    auto* instance = reinterpret_cast<CInstance*>(owner);
    VM_PushContext(owner);
    if (ref->code) {
        RunScript(ref, owner, out, argc, args);
    } else if (ref->native) {
        ref->native(out, instance, instance, argc, args);
    } else if (void* native = JS_NativeOf(function)) {
        if (setter) reinterpret_cast<bool (*)(CInstance*, int32_t, Value*)>(native)(instance, 0, args);
        else reinterpret_cast<bool (*)(CInstance*, int32_t, Value*)>(native)(instance, 0, out);
    }
    VM_PopContext();
}
}  // namespace

void JS_CallGetter(QXObjectBase* owner, const Value* accessor, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    QXObjectBase* getter = EntryFunction(accessor, 0);
    if (getter) CallAccessorFunction(owner, getter, out, 0, nullptr, false);
}

void JS_CallSetter(QXObjectBase* owner, Value* value, const Value* accessor)
{
    QXObjectBase* setter = EntryFunction(accessor, 1);
    if (!setter) return;
    Value result;
    Value_SetUndefined(&result);
    CallAccessorFunction(owner, setter, &result, 1, value, true);
    if (Value_NeedsFree(&result)) Value_Free(&result);
}

int JS_HasInstance(QXObjectBase* function, const Value* value)
{
    if (Value_Kind(value) != KIND_OBJECT || !value->obj) return 0;
    const Value* holder = &function->internal[0];
    if (Value_Kind(holder) != KIND_OBJECT || !holder->obj) return 2;
    int depth = 0;
    for (QXObjectBase* o = value->obj->prototype; o && depth < 100000; o = o->prototype, ++depth)
        if (o == holder->obj) return 1;
    return 0;
}

uint32_t* Object_VisitMark(QXObjectBase* object) { return object ? &object->visit_mark : nullptr; }

// ---- arguments objects ----

namespace {
// The decimal index a name spells, or -1 for any other name (and for an
// index past the element range).
int64_t IndexOfName(const char* name)
{
    if (!name || !*name) return -1;
    int64_t index = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        index = index * 10 + (*p - '0');
        if (index > INT32_MAX) return -1;
    }
    return index;
}

QXObjectBase* StoreOf(QXObjectBase* object)
{
    const Value* entry = &object->internal[1];
    return Value_Kind(entry) == KIND_OBJECT ? entry->obj : nullptr;
}
}  // namespace

void JS_Arguments_GetOwnProperty(QXObjectBase* object, Value* out, const char* name)
{
    const int64_t index = IndexOfName(name);
    QXObjectBase* store = StoreOf(object);
    if (index >= 0 && store && index < store->slot_count) {
        Value_Copy(out, QXObjectBase_GetVarSlot(store, int32_t(index)));
        return;
    }
    JS_DefaultGetOwnProperty(object, out, name);
}

void JS_Arguments_Put(QXObjectBase* object, const Value* property, const char* name)
{
    const int64_t index = IndexOfName(name);
    QXObjectBase* store = StoreOf(object);
    if (index >= 0 && store) {
        Value* element = QXObjectBase_GetVarSlot(store, int32_t(index));
        if (Value_NeedsFree(element)) Value_Free(element);
        Value_Copy(element, property);
        return;
    }
    JS_DefineOwnProperty(object, name, property, false);
}

void JS_CreateArgumentsObject(Value* out, QXObjectBase* callee, int argc, Value* args, bool strict)
{
    JS_NewObject(out);
    QXObjectBase* o = out->obj;
    VM_PushContext(o);
    o->getOwnProperty = JS_Arguments_GetOwnProperty;
    o->class_name = "Arguments";
    Value length;
    length.real = argc;
    length.flags = PROP_CONFIGURABLE | PROP_WRITABLE;
    length.kind = KIND_NUMBER;
    JS_DefineOwnProperty(o, "length", &length, false);
    int size = argc;
    if (callee) {
        Value declared;
        JS_GetProperty(callee, &declared, "length");
        if (Value_Kind(&declared) == KIND_NUMBER && declared.real > argc && declared.real < 65536)
            size = int(declared.real);
    }
    QXObjectBase* store = QXObjectBase_Allocate(size, KIND_UNDEFINED, false);
    o->internal[1].obj = store;
    o->internal[1].flags = 0;
    o->internal[1].kind = KIND_OBJECT;
    for (int i = argc - 1; i >= 0; --i) {
        Value* element = QXObjectBase_GetVarSlot(store, i);
        Value_Copy(element, &args[i]);
        element->flags = VALUE_FLAGS_DEFAULT;
    }
    if (!strict && callee) {
        Value c;
        c.obj = callee;
        c.flags = PROP_CONFIGURABLE | PROP_WRITABLE;
        c.kind = KIND_OBJECT;
        JS_DefineOwnProperty(o, "callee", &c, false);
    }
    VM_PopContext();
}

// ---- instanceof and new ----

void F_JS_InstanceOf(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc < 2 || Value_Kind(&args[1]) == KIND_UNSET) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (Value_Kind(&args[0]) == KIND_UNSET) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    result->real = 0;
    result->flags = 0;
    result->kind = KIND_BOOL;
    if (Value_Kind(&args[0]) != KIND_OBJECT) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    QXObjectBase* f = args[0].obj;
    if (!f) return;
    if (!JS_IsFunctionObject(f)) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    auto* ref = static_cast<CScriptRef*>(f);
    if (!ref->hasInstance) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    const int r = ref->hasInstance(f, &args[1]);
    if (r == 2) JS_ThrowTypeError("Left-hand side of instanceof is not an object");
    else result->real = r == 1 ? 1.0 : 0.0;
}

void F_JS_New(Value* result, CInstance*, CInstance* other, int argc, Value* args)
{
    if (argc >= 1 && Value_Kind(&args[0]) == KIND_OBJECT) {
        QXObjectBase* f = args[0].obj;
        if (!JS_IsFunctionObject(f)) {
            JS_ThrowTypeError("Trying to construct something that isn't a function");
            return;
        }
        auto* ref = static_cast<CScriptRef*>(f);
        if (!ref->construct) {
            JS_ThrowTypeError("Trying to construct something that does not have a constructor");
            return;
        }
        VM_PushContext(f);
        ref->construct(result, reinterpret_cast<CInstance*>(f), other, argc - 1, args + 1);
        VM_PopContext();
        return;
    }
    if (argc >= 1 && Value_Kind(&args[0]) != KIND_UNSET)
        JS_ThrowTypeError("Trying to construct something which isn't an object");
    else
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
}

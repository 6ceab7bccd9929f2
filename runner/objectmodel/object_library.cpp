// The Object and Function libraries: the two root prototypes, their
// constructors, Object's static functions and call, apply and bind.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/core/memory.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/for_in.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"
#include "runner/objectmodel/sort_core.h"
#include "runner/code/scripts.h"

using namespace jslib;

Value JS_ObjectConstructor = {};

// The most arguments apply hands over: beyond it the call would only exhaust memory.
constexpr uint32_t kMaxApplyArguments = 1u << 20;

namespace {

void ReturnUndefined(Value* result, CInstance*, CInstance*, int, Value*)
{
    Release(result);
    Value_SetUndefined(result);
}

void Empty(Value*, CInstance*, CInstance*, int, Value*) {}

void ThrowTypeErrorFunction(Value*, CInstance*, CInstance*, int, Value*) { JS_ThrowTypeError("NoMessage"); }

// The this of call, apply and bind.
QXObjectBase* ThisFor(const Value* thisArg, Value* wrapper)
{
    if (IsObject(thisArg)) return thisArg->obj;
    Value_SetUndefined(wrapper);
    if (JS_IsPrimitive(thisArg) && Value_Kind(thisArg) != KIND_UNDEFINED && Value_Kind(thisArg) != KIND_NULL &&
        F_JS_ToObject(wrapper, thisArg) == 0 && IsObject(wrapper))
        return wrapper->obj;
    return g_GlobalObject;
}

// Calls the own-property walk's visitor with each name and its property.
template <typename Visit>
void WalkOwn(QXObjectBase* o, uint32_t mask, Visit visit)
{
    ForInIterator it(o, mask);
    Value name;
    Value_SetUndefined(&name);
    while (JS_ForInNext(&it, &name)) {
        const char* text = Value_StringText(&name);
        const bool more = visit(text ? text : "");
        Value_Free(&name);
        Value_SetUndefined(&name);
        if (!more) break;
    }
}

// Argument 0 as an object, else a TypeError.
QXObjectBase* ObjectArgument(int argc, Value* args)
{
    if (argc >= 1 && IsObject(&args[0])) return args[0].obj;
    JS_ThrowTypeError("NoMessage");
    return nullptr;
}

void ReturnArgument(Value* result, Value* args)
{
    Release(result);
    Value_Copy(result, &args[0]);
}

// ---- Object ----

void Object_Call(Value* result, CInstance* self, CInstance* other, int argc, Value* args)
{
    const uint32_t k = Value_Kind(Arg(argc, args, 0));
    if (argc >= 1 && k != KIND_UNDEFINED && k != KIND_NULL && k != KIND_UNSET) {
        if (JS_ToObjectForConstructor(result, self, other, argc, args) != 0) JS_ThrowTypeError("NoMessage");
        return;
    }
    Release(result);
    JS_NewObject(result);
}

void Object_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    const uint32_t k = Value_Kind(Arg(argc, args, 0));
    if (k == KIND_NUMBER || k == KIND_STRING || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL) {
        Release(result);
        Value_SetUndefined(result);
        if (F_JS_ToObject(result, &args[0]) != 0) JS_ThrowTypeError("Could not convert argument to new Object");
        return;
    }
    if (k == KIND_OBJECT && args[0].obj) {
        ReturnArgument(result, args);
        return;
    }
    Release(result);
    JS_NewObject(result);
}

void Object_ToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    std::string text = "[object ";
    text += o && o->class_name ? o->class_name : "";
    text += "]";
    SetText(result, text.c_str());
}

void Object_ToLocaleString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    Value f;
    JS_GetProperty(Self(self), &f, "toString");
    if (!JS_IsCallable(&f)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    Release(result);
    Value_SetUndefined(result);
    JS_CallFunction(Self(self), result, f.obj, 0, nullptr);
}

void Object_ValueOf(Value* result, CInstance* self, CInstance*, int, Value*) { SetObject(result, Self(self)); }

// The own property of argument 0's name, through the hook; false after a throw.
bool OwnPropertyOfArgument(QXObjectBase* o, int argc, Value* args, Value* property)
{
    Value name;
    Value_SetUndefined(&name);
    if (JS_ToString(&name, Arg(argc, args, 0)) != 0) return false;
    Value_SetUndefined(property);
    property->kind = KIND_UNSET;
    ObjectGetOwnHook hook = nullptr;
    for (QXObjectBase* p = o; p && !hook; p = p->prototype) hook = p->getOwnProperty;
    const char* text = Value_StringText(&name);
    if (hook) hook(o, property, text ? text : "");
    Value_Free(&name);
    return true;
}

void Object_HasOwnProperty(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    Value p;
    if (!OwnPropertyOfArgument(Self(self), argc, args, &p)) return;
    SetBoolean(result, Value_Kind(&p) != KIND_UNSET);
}

void Object_IsPrototypeOf(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    bool found = false;
    if (IsObject(Arg(argc, args, 0)))
        for (QXObjectBase* p = args[0].obj->prototype; p && !found; p = p->prototype) found = p == Self(self);
    SetBoolean(result, found);
}

void Object_PropertyIsEnumerable(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    Value p;
    if (!OwnPropertyOfArgument(Self(self), argc, args, &p)) return;
    const uint32_t k = Value_Kind(&p);
    SetNumber(result, k != KIND_UNSET && k != KIND_UNDEFINED && (p.flags & PROP_ENUMERABLE) ? 1 : 0);
}

void Object_GetPrototypeOf(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    SetObject(result, o->prototype);
}

void Object_GetOwnPropertyDescriptor(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    Value name;
    Value_SetUndefined(&name);
    const int code = JS_ToString(&name, Arg(argc, args, 1));
    if (code == 2) return;
    if (code == 1) {
        JS_ThrowTypeError("Could not convert property name to a string");
        return;
    }
    Value property;
    const char* text = Value_StringText(&name);
    JS_GetOwnProperty(o, &property, text ? text : "");
    Value_Free(&name);
    Release(result);
    Value_SetUndefined(result);
    JS_FromPropertyDescriptor(result, &property);
}

void OwnNames(Value* result, int argc, Value* args, uint32_t mask)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    int32_t count = 0;
    WalkOwn(o, mask, [&](const char*) {
        ++count;
        return true;
    });
    JS_CreateArrayObject(result, count);
    QXObjectBase* store = result->obj->internal[1].obj;
    VM_PushContext(store);
    int32_t i = 0;
    WalkOwn(o, mask, [&](const char* name) {
        if (i >= count) return false;
        Value* slot = &store->flat_values[i++];
        Value_SetUndefined(slot);
        Value_SetString(slot, name);
        slot->flags = VALUE_FLAGS_DEFAULT;
        return true;
    });
    store->slot_count = i;
    VM_PopContext();
}

void Object_GetOwnPropertyNames(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    OwnNames(result, argc, args, 0);
}

void Object_Keys(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    OwnNames(result, argc, args, PROP_ENUMERABLE);
}

// Defines every enumerable own property of props on o as a descriptor; false after a throw.
bool DefineProperties(QXObjectBase* o, const Value* props)
{
    Value source;
    Value_SetUndefined(&source);
    if (F_JS_ToObject(&source, props) != 0 || !IsObject(&source)) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    ValuePairList list;
    bool failed = false;
    WalkOwn(source.obj, PROP_ENUMERABLE, [&](const char* name) {
        Value v, desc;
        Value_SetUndefined(&v);
        Value_SetUndefined(&desc);
        GetOwned(source.obj, &v, name);
        const int code = JS_ToPropertyDescriptor(&desc, &v);
        Release(&v);
        if (code != 0) {
            Release(&desc);
            failed = true;
            return false;
        }
        Value key;
        Value_SetUndefined(&key);
        Value_SetString(&key, name);
        ValuePairList_Add(&list, &key, &desc);  // the list owns both from here
        return true;
    });
    bool ok = !failed;
    if (failed) JS_ThrowTypeError("NoMessage");
    for (ValuePair* p = list.head; p && ok; p = p->next) {
        const int code = JS_DefineOwnPropertyByValue(o, &p->first, &p->second, true);
        ok = code != JS_REJECTED_THROW && !JS_HandlerTransfer;
    }
    ValuePairList_Clear(&list, 3);
    return ok;
}

void Object_Create(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    const Value* proto = Arg(argc, args, 0);
    if (!IsObject(proto) && Value_Kind(proto) != KIND_NULL) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    Release(result);
    JS_NewObject(result);
    result->obj->prototype = IsObject(proto) ? proto->obj : nullptr;
    if (argc >= 2) {
        VM_PushContext(result->obj);
        DefineProperties(result->obj, &args[1]);
        VM_PopContext();
    }
}

void Object_DefineProperty(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    Value name, desc;
    Value_SetUndefined(&name);
    Value_SetUndefined(&desc);
    const int code = JS_ToString(&name, Arg(argc, args, 1));
    if (code == 2) return;
    if (code == 1 || JS_ToPropertyDescriptor(&desc, Arg(argc, args, 2)) != 0) {
        Release(&name);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const int defined = JS_DefineOwnPropertyByValue(o, &name, &desc, true);
    Release(&name);
    Release(&desc);
    if (defined == JS_REJECTED_THROW) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    ReturnArgument(result, args);
}

void Object_DefineProperties(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    if (DefineProperties(o, Arg(argc, args, 1))) ReturnArgument(result, args);
}

void Restrict(Value* result, int argc, Value* args, uint32_t cleared)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    bool failed = false;
    WalkOwn(o, 0, [&](const char* name) {
        Value p;
        JS_GetOwnProperty(o, &p, name);
        Value copy = p;
        copy.flags &= ~cleared;
        if (JS_DefaultDefineOwnProperty(o, name, &copy, true) == JS_REJECTED_THROW) failed = true;
        return !failed;
    });
    if (failed) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    o->flags &= ~kObjectExtensible;
    ReturnArgument(result, args);
}

void Object_Seal(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Restrict(result, argc, args, PROP_CONFIGURABLE);
}

void Object_Freeze(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Restrict(result, argc, args, PROP_CONFIGURABLE | PROP_WRITABLE);
}

void Object_PreventExtensions(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    o->flags &= ~kObjectExtensible;
    ReturnArgument(result, args);
}

void Object_IsExtensible(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (QXObjectBase* o = ObjectArgument(argc, args)) SetBoolean(result, QXObjectBase_IsExtensible(o));
}

void SealedOrFrozen(Value* result, int argc, Value* args, bool frozen)
{
    QXObjectBase* o = ObjectArgument(argc, args);
    if (!o) return;
    bool answer = true;
    WalkOwn(o, PROP_ENUMERABLE, [&](const char* name) {
        Value p;
        JS_GetOwnProperty(o, &p, name);
        if (p.flags & PROP_CONFIGURABLE) answer = false;
        if (frozen && JS_IsDataProperty(&p) && (p.flags & PROP_WRITABLE)) answer = false;
        return answer;
    });
    SetBoolean(result, answer && !QXObjectBase_IsExtensible(o));
}

void Object_IsSealed(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    SealedOrFrozen(result, argc, args, false);
}

void Object_IsFrozen(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    SealedOrFrozen(result, argc, args, true);
}

// ---- Function ----

void Function_ToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    if (!HasClass(o, "Function") || o->kind != kObjectFunction) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    auto* ref = static_cast<CScriptRef*>(o);
    char text[1024];
    if (ref->script) std::snprintf(text, sizeof text, "function %s() {}", ref->script->name);
    else
        std::snprintf(text, sizeof text, "function %p() {}",
                      reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(ref->native)));
    SetText(result, text);
}

bool CheckCallable(CInstance* self, const char* message)
{
    QXObjectBase* o = Self(self);
    if (o && o->kind == kObjectFunction) return true;
    JS_ThrowTypeError(message);
    return false;
}

void Function_Call(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    if (!CheckCallable(self, "Using Function.prototype.call on a non-callable object")) return;
    Value wrapper;
    QXObjectBase* thisObject = ThisFor(Arg(argc, args, 0), &wrapper);
    Release(result);
    Value_SetUndefined(result);
    JS_CallFunction(thisObject, result, Self(self), argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

void Function_Apply(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    if (!CheckCallable(self, "Using Function.prototype.apply on a non-callable object")) return;
    Value wrapper;
    QXObjectBase* thisObject = ThisFor(Arg(argc, args, 0), &wrapper);
    const Value* list = Arg(argc, args, 1);
    const uint32_t k = Value_Kind(list);
    if (k == KIND_NULL || k == KIND_UNDEFINED || k == KIND_UNSET) {
        Release(result);
        Value_SetUndefined(result);
        JS_CallFunction(thisObject, result, Self(self), 0, nullptr);
        return;
    }
    if (!IsObject(list)) {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    Value length, n;
    Value_SetUndefined(&length);
    Value_SetUndefined(&n);
    GetOwned(list->obj, &length, "length");
    uint32_t count = 0;
    if (Value_Kind(&length) != KIND_UNDEFINED && Value_Kind(&length) != KIND_UNSET) {
        const int code = JS_ToUint32(&n, &length);
        Release(&length);
        if (code == 2) return;
        count = code == 0 ? uint32_t(n.real) : 0;
    }
    if (count > kMaxApplyArguments) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    std::vector<Value> values(count);
    for (uint32_t i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", int(i));
        Value_SetUndefined(&values[i]);
        GetOwned(list->obj, &values[i], name);
    }
    Release(result);
    Value_SetUndefined(result);
    JS_CallFunction(thisObject, result, Self(self), int(count), count ? values.data() : nullptr);
    for (Value& v : values) Release(&v);
}

void Function_Bind(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    if (!CheckCallable(self, "Using Function.prototype.bind on a non-callable object")) return;
    auto* target = static_cast<CScriptRef*>(Self(self));
    Value fv;
    CScriptRef* f = Value_NewMethod(&fv);
    VM_PushContext(f);
    JS_InitObject(f, target->prototype, target->class_name);
    f->native = target->native;
    f->script = target->script;
    f->code = target->code;
    Value_Copy(&f->scope_value, &target->scope_value);
    f->hasInstance = target->hasInstance;
    f->construct = target->construct;
    f->internal[0] = target->internal[0];
    QXObjectBase_CopyVariables(f, target);
    QXObjectBase* thrower = JS_NewBuiltinAccessor(ThrowTypeErrorFunction, ThrowTypeErrorFunction);
    QXObjectBase_AddVarObject(f, "caller", thrower, 0);
    QXObjectBase_AddVarObject(f, "arguments", thrower, 0);
    Value length;
    JS_GetOwnProperty(f, &length, "length");
    if (Value_Kind(&length) != KIND_UNSET) {
        const int32_t old = Value_ToInt32(&length);
        const int64_t left = int64_t(old) - int64_t(argc > 0 ? argc - 1 : 0);
        QXObjectBase_AddVarReal(f, "length", double(left > 0 ? left : 0), length.flags);
    }
    Value wrapper;
    f->self_value = ObjectValue(ThisFor(Arg(argc, args, 0), &wrapper));
    Value bound;
    Value_SetUndefined(&bound);
    JS_Array_Construct(&bound, nullptr, nullptr, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
    if (IsObject(&bound)) QXObjectBase_AddVarObject(f, "[[BoundArgs]]", bound.obj, 0);
    VM_PopContext();
    Release(result);
    *result = fv;
}

}  // namespace

void JS_SetupFunctionLibrary()
{
    Value pv;
    CScriptRef* fp = Value_NewMethod(&pv);
    VM_PushContext(fp);
    JS_InitObject(fp, nullptr, "[[Function]]");
    fp->native = ReturnUndefined;
    QXObjectBase_AddVarReal(fp, "length", 0, 0);
    JS_FunctionPrototype = fp;
    AddMethod(fp, "toString", Function_ToString, 0);
    AddMethod(fp, "apply", Function_Apply, 1);
    AddMethod(fp, "call", Function_Call, 1);
    AddMethod(fp, "bind", Function_Bind, 1);
    QXObjectBase* constructor = JS_NewBuiltinFunction(Empty, 0, false);
    static_cast<CScriptRef*>(constructor)->construct = Empty;
    SetPrototypeEntry(constructor, fp);
    QXObjectBase_AddVarObject(fp, "constructor", constructor, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "Function", constructor, 0);
    VM_PopContext();
}

void JS_SetupObjectLibrary()
{
    QXObjectBase* op = NewPrototypeObject(nullptr, "[[Object]]");
    VM_PushContext(op);
    JS_ObjectPrototype = op;
    if (JS_FunctionPrototype) JS_FunctionPrototype->prototype = op;
    QXObjectBase* constructor = JS_NewBuiltinFunction(Object_Call, 0, false);
    QXObjectBase_AddVarReal(constructor, "length", 1, 0);
    static_cast<CScriptRef*>(constructor)->construct = Object_Construct;
    SetPrototypeEntry(constructor, op);
    JS_ObjectConstructor = ObjectValue(constructor);
    QXObjectBase_AddVarObject(op, "constructor", constructor, kHidden);
    AddMethod(op, "toString", Object_ToString, 0);
    AddMethod(op, "toLocaleString", Object_ToLocaleString, 0);
    AddMethod(op, "valueOf", Object_ValueOf, 0);
    AddMethod(op, "hasOwnProperty", Object_HasOwnProperty, 0);
    AddMethod(op, "isPrototypeOf", Object_IsPrototypeOf, 0);
    AddMethod(op, "propertyIsEnumerable", Object_PropertyIsEnumerable, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "Object", constructor, 0);
    const struct {
        const char* name;
        BuiltinFn fn;
        int length;
    } statics[] = {
        {"getPrototypeOf", Object_GetPrototypeOf, 1},
        {"getOwnPropertyDescriptor", Object_GetOwnPropertyDescriptor, 2},
        {"getOwnPropertyNames", Object_GetOwnPropertyNames, 1},
        {"create", Object_Create, 2},
        {"defineProperty", Object_DefineProperty, 3},
        {"defineProperties", Object_DefineProperties, 2},
        {"seal", Object_Seal, 1},
        {"freeze", Object_Freeze, 1},
        {"preventExtensions", Object_PreventExtensions, 1},
        {"isSealed", Object_IsSealed, 1},
        {"isFrozen", Object_IsFrozen, 1},
        {"isExtensible", Object_IsExtensible, 1},
        {"keys", Object_Keys, 1},
    };
    for (const auto& s : statics) AddMethod(constructor, s.name, s.fn, s.length);
    VM_PopContext();
}

// Calling function objects: natives directly, script functions through the
// interpreter, a bound self in place of the caller's, accessors' getters and
// setters with the property's owner as self.
#include <cstring>

#include "runner/code/script_calls.h"
#include "runner/code/value.h"
#include "runner/code/vm.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

// Until handlers can catch them, thrown errors end the frame as script errors.
void JS_ThrowReferenceError(VMExecContext* context, const char* message) { VM_ErrorInFrame(context, "%s", message); }
void JS_ThrowTypeError(VMExecContext* context, const char* message) { VM_ErrorInFrame(context, "%s", message); }

bool JS_IsFunctionObject(QXObjectBase* object) { return object && object->kind == kObjectFunction; }

bool JS_IsCallable(const Value* value)
{
    return Value_Kind(value) == KIND_OBJECT && value->obj && JS_IsFunctionObject(value->obj);
}

int JS_CallFunctionValue(QXObjectBase* self, Value* result, Value* function, int argc, Value* args)
{
    Value_SetUndefined(result);
    if (!JS_IsCallable(function)) return 1;
    auto* ref = static_cast<CScriptRef*>(function->obj);
    if (Value_Kind(&ref->self_value) == KIND_OBJECT && ref->self_value.obj) self = ref->self_value.obj;
    auto* instance = reinterpret_cast<CInstance*>(self);
    VM_PushContext(ref);
    if (ref->native) {
        ref->native(result, instance, instance, argc, args);
    } else if (ref->code) {
        QXObjectBase* outer = Value_Kind(&ref->scope_value) == KIND_OBJECT ? ref->scope_value.obj : nullptr;
        QXObjectBase* locals = nullptr;
        if (outer) {
            locals = VM_NewLocals(VM_LocalCount());
            locals->outer_scope = outer;
        }
        VM_ExecuteBytecode(ref->code, instance, instance, result, locals, argc, args, 0, nullptr);
    }
    VM_PopContext();
    return 0;
}

namespace {
QXObjectBase* EntryFunction(const Value* accessor, int entry)
{
    if (Value_Kind(accessor) != KIND_OBJECT || !accessor->obj) return nullptr;
    const Value* fn = &accessor->obj->internal[entry];
    return Value_Kind(fn) == KIND_ACCESSOR && JS_IsFunctionObject(fn->obj) ? fn->obj : nullptr;
}
}  // namespace

void JS_CallGetter(QXObjectBase* owner, const Value* accessor, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    QXObjectBase* getter = EntryFunction(accessor, 0);
    if (!getter) return;
    Value fn;
    fn.obj = getter;
    fn.flags = 0;
    fn.kind = KIND_OBJECT;
    JS_CallFunctionValue(owner, out, &fn, 0, nullptr);
}

void JS_CallSetter(QXObjectBase* owner, Value* value, const Value* accessor)
{
    QXObjectBase* setter = EntryFunction(accessor, 1);
    if (!setter) return;
    Value fn;
    fn.obj = setter;
    fn.flags = 0;
    fn.kind = KIND_OBJECT;
    Value result;
    JS_CallFunctionValue(owner, &result, &fn, 1, value);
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

// Regular-expression objects keep no compiled data until they exist.
void JS_FreeRegex(void*, void*) {}

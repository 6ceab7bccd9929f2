// The builtins compiled code reaches the object model through, registered in
// every run: function references, the context objects, script arrays, for-in
// iterators, and the test reporters.
#include "runner/objectmodel/helper_builtins.h"

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/code/vm_internal.h"
#include "runner/core/console.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/for_in.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/scripts.h"

namespace {
// Gives compiled code its named entry points into the object model, each taking its arguments as
// Values and leaving any answer in result. JS_RegisterHelperBuiltins enters them in the builtin
// table, together with helpers defined elsewhere. The functions that build a script reference or
// an array work between VM_PushContext and VM_PopContext, and they make their early exits before
// the push so that the two stay paired. Script references arrive as numbers offset by
// kScriptIdBase.
constexpr int32_t kScriptIdBase = 100000;
// Lacks the enumerable bit, so a for-in loop passes over what is stored with it.
constexpr uint32_t kHolderAttributes = PROP_CONFIGURABLE | PROP_WRITABLE;

// Overwrites v without releasing what it held, unlike jslib::SetObject, which releases first.
void SetObject(Value* v, QXObjectBase* o, uint32_t flags = 0)
{
    v->obj = o;
    v->flags = flags;
    v->kind = KIND_OBJECT;
}
}  // namespace

void F_JS_Print(Value*, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc < 1) return;
    // Passing the text through "%s" keeps percent signs in it from being read as formatting.
    g_DebugConsole->Output("%s\n", Arg_GetString(args, 0));
}

// Four registered names lead here: $FAIL, $ERROR, ERROR and testFailed.
void F_JS_TestFailed(Value*, CInstance*, CInstance*, int argc, Value* args)
{
    VM_Error("%s", argc >= 1 ? Arg_GetString(args, 0) : "");
}

// Makes a new function object on each call. The argument is the script's index plus kScriptIdBase,
// so 100007 asks for script 7; with no argument or no such script, result is left untouched.
void F_JS_ScriptRef(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc < 1) return;
    CScript* script = Script_Get(Arg_GetInt32(args, 0) - kScriptIdBase);
    if (!script) return;
    CCode* code = CScript_GetCode(script);
    CScriptRef* f = Value_NewMethod(result);
    VM_PushContext(f);
    JS_InitObject(f, JS_FunctionPrototype, "Function");
    f->native = nullptr;
    f->hasInstance = JS_HasInstance;
    f->construct = JS_ConstructScriptFunction;
    f->script = script;
    f->code = code;
    // The closure keeps the locals of the run that made it.
    VMExecContext* run = VM_CurrentRun();
    // Without a current run the scope is null, and scope_value is then an object Value holding a
    // null pointer, so its readers must test the pointer as well as the kind.
    QXObjectBase* scope = run ? run->locals : nullptr;
    if (scope) scope->flags |= kObjectCaptured;
    SetObject(&f->scope_value, scope);
    // The length is the low 13 bits of the argument word: 0x2003 gives 3. Code without a vm part
    // gives 0.
    const int32_t length = code && code->vm ? code->vm->argumentWord & 0x1FFF : 0;
    QXObjectBase_AddVarReal(f, "length", length, 0);
    Value holder;
    holder.i64 = 0;
    // Each reference gets its own prototype object, linked back through "constructor", so two
    // references to one script do not share it. The Value holder is scratch; the object stays
    // reachable through internal[0].
    QXObjectBase* h = Value_NewObject(&holder);
    JS_InitObject(h, JS_ObjectPrototype, "FunctionPrototype");
    QXObjectBase_AddVarObject(h, "constructor", f, kHolderAttributes);
    SetObject(&f->internal[0], h, kHolderAttributes);
    VM_PopContext();
}

void F_JS_GlobalScope(Value* result, CInstance*, CInstance*, int, Value*) { SetObject(result, g_GlobalObject); }

void F_JS_NewTSLArray(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    VM_PushContext(nullptr);
    // Array_New is handed result itself, so the Value is cleared and tagged as an array before
    // that call.
    result->i64 = 0;
    result->flags = 0;
    result->kind = KIND_ARRAY;
    result->arr = Array_New(result);
    for (int i = 0; i < argc; ++i) Array_SetValue(result, &args[i], i);
    VM_PopContext();
}

void F_JS_ForInIterator(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    const uint32_t kind = argc >= 1 ? Value_Kind(&args[0]) : KIND_UNSET;
    // These kinds, and a missing argument, give undefined instead of a TypeError, so the result is
    // not always a KIND_ITERATOR value.
    if (kind == KIND_UNDEFINED || kind == KIND_NULL || kind == KIND_UNSET) {
        if (Value_NeedsFree(result)) Value_Free(result);
        Value_SetUndefined(result);
        return;
    }
    Value o;
    Value_SetUndefined(&o);
    if (F_JS_ToObject(&o, &args[0]) != 0 || Value_Kind(&o) != KIND_OBJECT || !o.obj) {
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    auto* it = new ForInIterator(o.obj, PROP_ENUMERABLE);
    // Off by default, which suits JS_ObjectToJson; a for-in loop also wants the inherited names.
    it->walkPrototypes = 1;
    // The old result goes only after the conversion has succeeded, so a failed one leaves it in
    // place. From here the Value carries the heap iterator as a bare pointer.
    if (Value_NeedsFree(result)) Value_Free(result);
    result->i64 = 0;
    result->ptr = it;
    result->flags = 0;
    result->kind = KIND_ITERATOR;
}

void JS_RegisterHelperBuiltins()
{
    struct Entry {
        const char* name;
        BuiltinFn fn;
        int argc;
    };
    // Rows are registered from top to bottom, and the header makes that order part of the
    // contract, so they must not be moved. A count of 0 does not mean that a helper takes no
    // arguments: F_JS_ScriptRef and F_JS_NewTSLArray read theirs although registered with 0.
    static const Entry kHelpers[] = {
        {"$PRINT", F_JS_Print, 1},
        {"$FAIL", F_JS_TestFailed, 1},
        {"$ERROR", F_JS_TestFailed, 1},
        {"ERROR", F_JS_TestFailed, 1},
        {"testFailed", F_JS_TestFailed, 1},
        {"@@typeof@@", F_JS_TypeOf, 1},
        {"@@new@@", F_JS_New, 1},
        {"@@delete@@", F_JS_Delete, 1},
        {"@@try_hook@@", F_JS_TryHook, 2},
        {"@@try_unhook@@", F_JS_TryUnhook, 0},
        {"@@throw@@", F_JS_ThrowBuiltin, 1},
        {"@@finish_catch@@", F_JS_FinishCatch, 0},
        {"@@finish_finally@@", F_JS_FinishFinally, 0},
        {"@@script_ref@@", F_JS_ScriptRef, 0},
        {"@@instanceof@@", F_JS_InstanceOf, 2},
        {"@@This@@", F_JS_This, 0},
        {"@@Null@@", F_JS_Null, 0},
        {"@@Other@@", F_JS_Other, 0},
        {"@@GlobalScope@@", F_JS_GlobalScope, 0},
        {"@@NewTSLArray@@", F_JS_NewTSLArray, 0},
        {"@@NewArray@@", F_JS_NewArray, 0},
        {"@@NewObject@@", F_JS_NewObject, 0},
        {"@@NewProperty@@", F_JS_NewProperty, 0},
        {"@@ForInIterator@@", F_JS_ForInIterator, 0},
        {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0},
        {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0},
    };
    for (const Entry& e : kHelpers) Builtin_Register(e.name, e.fn, e.argc, 1);
}

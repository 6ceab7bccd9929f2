// Calls of function values: the callee and its this on the stack above the
// arguments; a bound function runs with its own this and its bound
// arguments in front of the call's.
#include <vector>

#include "runner/code/code_unit.h"
#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/code/vm_internal.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/object_model.h"

namespace {

// The bound arguments of a function made by bind: the elements of its
// "[[BoundArgs]]" array object.
void BoundArguments(CScriptRef* f, std::vector<Value>* out)
{
    // A function that was not made by bind has no such variable, or one that is no object, and out
    // stays empty.
    Value* bound = QXObjectBase_FindVariable(f, "[[BoundArgs]]");
    if (!bound || Value_Kind(bound) != KIND_OBJECT || !bound->obj) return;
    const Value& entry = bound->obj->internal[1];
    QXObjectBase* store = Value_Kind(&entry) == KIND_OBJECT ? entry.obj : nullptr;
    if (!store || !store->flat_values) return;
    for (int32_t i = 0; i < store->slot_count; ++i) {
        // The copies, not the stored elements, are what the call later releases or puts on the
        // stack, so the bound function can be called again.
        Value copy;
        Value_Copy(&copy, &store->flat_values[i]);
        out->push_back(copy);
    }
}

// The self of the call: the bound this, else the this value as an object.
bool CallSelf(CScriptRef* f, const Value* thisValue, QXObjectBase** self, VMExecContext* c)
{
    // A bound this wins over the one on the stack, which is then not even converted.
    if (Value_Kind(&f->self_value) == KIND_OBJECT) {
        *self = f->self_value.obj;
        return true;
    }
    const uint32_t kind = Value_Kind(thisValue);
    if (kind == KIND_OBJECT || kind == KIND_PTR) {
        *self = thisValue->obj;
        return true;
    }
    // Only primitives get here. A failed conversion is reported and leaves self unset, so the
    // caller has to stop on false.
    Value converted;
    Value_SetUndefined(&converted);
    if (F_JS_ToObject(&converted, thisValue) != 0 || Value_Kind(&converted) != KIND_OBJECT) {
        VM_ErrorInFrame(c, "could not convert rvalue of kind=%d to object", int(kind));
        return false;
    }
    *self = converted.obj;
    return true;
}

// The parameter count used for padding. The negated comparison also catches NaN, so NaN, negative,
// non-numeric and oversized lengths all count as 0; a fraction is cut, 2.7 giving 2.
int32_t DeclaredLength(CScriptRef* f)
{
    Value length;
    JS_GetProperty(f, &length, "length");
    if (Value_Kind(&length) != KIND_NUMBER || !(length.real > 0) || length.real > 65535) return 0;
    return int32_t(length.real);
}

void ReleaseEntries(uint8_t* at, size_t count)
{
    for (size_t i = 0; i < count; ++i) VM_ReleaseEntry(kVMVariable, at + 16 * i);
}

}  // namespace

// Entries are 16 bytes: the callee at sp, this at sp + 16, the arguments from sp + 32. With n = 2
// the call needs 64 bytes on the stack. The result is the new stack pointer, or the frame record
// when a script was entered.
uint8_t* VM_CallValue(int32_t n, uint8_t* sp, VMExecContext* c)
{
    if (n < 0 || !VM_CanPop(c, sp, 32 + 16 * uint32_t(n), "DoCall")) return sp;
    const Value callee = VM_PeekValue(sp);
    QXObjectBase* target = Value_Kind(&callee) == KIND_OBJECT ? callee.obj : nullptr;
    if (!target || !JS_IsFunctionObject(target)) {
        if (Value_Kind(&callee) == KIND_UNSET) JS_ThrowReferenceError("Invalid callv target");
        else JS_ThrowTypeError("Invalid callv target #2");
        VM_ReleaseEntry(kVMVariable, sp);
        return sp + 16;
    }
    auto* f = static_cast<CScriptRef*>(target);
    if (!f->code && !f->native) {
        JS_ThrowTypeError("Invalid callv target #1");
        return sp + 16;
    }
    const Value thisValue = VM_PeekValue(sp + 16);
    QXObjectBase* self = nullptr;
    if (!CallSelf(f, &thisValue, &self, c)) return sp + 16;

    // The call's arguments, bound ones first, padded to the declared count.
    std::vector<Value> args;
    BoundArguments(f, &args);
    uint8_t* const end = sp + 32 + 16 * size_t(n);
    // The entries are taken over bit by bit, without a new reference, so from here on args stands
    // for them and they must be released once only.
    for (int32_t i = 0; i < n; ++i) args.push_back(VM_PeekValue(sp + 32 + 16 * size_t(i)));
    VM_ReleaseEntry(kVMVariable, sp + 16);
    // Bits 13 to 15 of the argument word: 1 asks for an arguments object, 2 leaves localsBorrowed
    // alone, 4 runs without a locals object. A word of 0x2002 gives 1.
    const int32_t callFlags = f->code && f->code->vm ? (f->code->vm->argumentWord >> 13) & 7 : 0;
    if (f->code) {
        const size_t declared = size_t(DeclaredLength(f));
        // Only script functions are padded. With three declared, one bound and one passed, a
        // single undefined is added; surplus arguments stay.
        while (args.size() < declared) {
            Value undefinedValue;
            Value_SetUndefined(&undefinedValue);
            args.push_back(undefinedValue);
        }
    }
    const size_t count = args.size();
    if (!f->code) {
        // Preset to the number 0, which is the call's value when the native function writes none.
        Value result;
        result.i64 = 0;
        result.flags = 0;
        result.kind = KIND_NUMBER;
        auto* instance = reinterpret_cast<CInstance*>(self);
        VM_PushContext(nullptr);
        f->native(&result, instance, c->other, int(count), count ? args.data() : nullptr);
        VM_PopContext();
        // The builtin worked on its own copy; the stack entries are not read again.
        ReleaseEntries(reinterpret_cast<uint8_t*>(args.data()), count);
        // With a transfer pending no result is pushed; callee, this and arguments are all popped.
        if (JS_HandlerTransfer) return end;
        // The result takes the topmost entry of the popped range; with n = 0 that is the place of
        // this.
        uint8_t* slot = end - 16;
        VM_Poke(slot, result);
        return slot;
    }

    // The arguments are laid out again so that the last one still ends at end. Callee and this
    // leave 32 bytes free, so two extra arguments fit; with n = 1 and count = 4, base is sp - 16
    // and 16 more bytes are reserved.
    uint8_t* base = end - 16 * count;
    if (base < sp) {
        // Reserving may move the stack, so base is worked out again from the distance to the end,
        // not from the old pointers.
        const ptrdiff_t fromTop = end - sp;
        sp = VM_Reserve(c, sp, uint32_t(sp - base));
        base = sp + fromTop - 16 * ptrdiff_t(count);
    }
    for (size_t i = 0; i < count; ++i) VM_Poke(base + 16 * i, args[i]);
    QXObjectBase* locals = nullptr;
    if (!(callFlags & 4) && f->code->vm) {
        locals = VM_NewLocals(f->code->vm->localCount > 0 ? f->code->vm->localCount : VM_LocalCount());
        // Links the new locals to the scope the function value carries, for names found outside
        // its own body.
        if (Value_Kind(&f->scope_value) == KIND_OBJECT) locals->outer_scope = f->scope_value.obj;
        if (callFlags & 1) {
            Value arguments;
            JS_CreateArgumentsObject(&arguments, f, int(count), args.data(), false);
            *QXObjectBase_GetVarSlot(locals, 0) = arguments;
        }
    }
    uint8_t* record = VM_CallScript(f->code, int32_t(count), base, c, locals);
    if (locals && !(callFlags & 2)) c->localsBorrowed = false;
    // Set after the frame is open, as VM_CallScript takes no self; set earlier, it would replace
    // the caller's self while the frame is still being opened.
    c->self = reinterpret_cast<CInstance*>(self);
    return record;
}

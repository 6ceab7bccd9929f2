// The interpreter's data movement between the VM stack and variables:
// constants, variable pushes and stores by scope.
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/code/vm_internal.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/helper_builtins.h"
#include "runner/library/misc_functions.h"
#include "runner/core/game_file.h"
#include "runner/code/scripts.h"

namespace {
// Codes that stand in the instance field next to the kTarget ones. DecodeReference takes one more
// Value from the stack for the property scope and two for the element scope. Store rejects
// everything below kScopeUnset.
constexpr int32_t kScopeProperty = -9;
constexpr int32_t kScopeElement = -10;
constexpr int32_t kScopeGlobalScope = -11;
constexpr int32_t kScopeLocalScope = -12;
constexpr int32_t kScopeArgument = -13;
constexpr int32_t kScopeUnset = -14;
// A read tries the local cell first and then self. A store does not look at the locals: it goes to
// the global variable or to self.
constexpr int32_t kScopeLocalOrSelf = -8;

// The decoded target of a variable instruction. It owns the object and key taken off the stack and
// frees them on every way out of Push and Pop. Copying is deleted because a copy would free them a
// second time.
struct Reference {
    Reference()
    {
        // Both must hold a valid kind from the start, because the destructor also runs when
        // decoding fails before they are filled.
        for (Value* v : {&object, &key}) {
            v->i64 = 0;
            v->flags = 0;
            v->kind = KIND_UNSET;
        }
    }
    ~Reference()
    {
        Value_Free(&object);
        Value_Free(&key);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // A kTarget or kScope code, or the number of an object or instance.
    int32_t instance;
    // ARRAY_INDEX_NONE when the instruction gives no index.
    int32_t index;
    int32_t id;
    // The operand as encoded, kept because Pop still tests kVarClearFlag in it.
    uint32_t operand;
    // Taken from the stack for property and element scopes; owned here.
    Value object;
    // Filled only for the element scope.
    Value key;
};

// The payload is zeroed as well, so no stale pointer is left in a value that was not read.
Value Unset()
{
    Value v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = KIND_UNSET;
    return v;
}

// Pops the reference's own entries (index, instance, model objects).
bool DecodeReference(uint32_t word, uint8_t*& sp, const uint8_t* operand, VMExecContext* c, const char* handler,
                     Reference* r)
{
    r->instance = VM_Field(word);
    r->index = ARRAY_INDEX_NONE;
    r->id = 0;
    r->operand = 0;
    // Without an operand the target is just the instruction's field, with id 0 and no index.
    if (!VM_HasOperand(word)) return true;
    r->operand = VM_Peek<uint32_t>(operand);
    // The entries are taken in a fixed order: index on top, then instance, then the object values.
    // On a failed check sp keeps what was already taken, and the caller returns it like that.
    if (!(r->operand & kVarNoIndex)) {
        if (!VM_CanPop(c, sp, 4, handler)) return false;
        r->index = VM_Peek<int32_t>(sp);
        sp += 4;
    }
    if (!(r->operand & kVarInstanceInField)) {
        if (!VM_CanPop(c, sp, 4, handler)) return false;
        r->instance = VM_Peek<int32_t>(sp);
        sp += 4;
    }
    // Relative numbers are stored without the base and are brought into the common range here.
    if (r->operand & kVarRelative) r->instance += kVariableSlotBase;
    r->id = int32_t(r->operand & kVarIdMask);
    // The scope can come from the stack, so this is decided only after the instance has been read.
    const uint32_t objects = r->instance == kScopeProperty ? 1 : r->instance == kScopeElement ? 2 : 0;
    if (objects) {
        if (!VM_CanPop(c, sp, 16 * objects, handler)) return false;
        r->object = VM_PeekValue(sp);
        // The object lies on top and the key 16 bytes under it.
        if (objects == 2) r->key = VM_PeekValue(sp + 16);
        sp += 16 * objects;
    }
    return true;
}

// Names are kept per kind of variable: globals, locals, instance variables.
const char* NameOf(const VMExecContext* c, int32_t scope, int32_t id)
{
    if (scope != kTargetGlobal && scope != kTargetLocal && scope != kScopeLocalScope) scope = kTargetSelf;
    return Variable_GetName(c->name, scope, id);
}

// Ids below kVariableSlotBase are builtin variables and do not count as globals here.
bool UseGlobal(int32_t id) { return id >= kVariableSlotBase && Variable_GetGlobalFlag(id) != 0; }

Value* LocalCell(const VMExecContext* c, int32_t id)
{
    // Null stands for a frame without local slots and for a builtin id. Otherwise the slot is the
    // distance from the base: id kVariableSlotBase + 3 is slot 3.
    if (!c->locals || c->locals->slot_count == 0 || id < kVariableSlotBase) return nullptr;
    return QXObjectBase_GetVarSlot(c->locals, id - kVariableSlotBase);
}

bool ReadArgument(int32_t id, Value* out)
{
    // The low byte is the argument slot and the next one the depth: 0x0002 is argument 2 of the
    // running script, while 0x0102 asks for depth 1 and is refused.
    const int32_t slot = id & 0xff;
    const int32_t depth = (id >> 8) & 0xff;
    if (depth != 0 || slot >= Script_ArgumentCount || !Script_Arguments) return false;
    Value arg;
    std::memcpy(&arg, reinterpret_cast<const uint8_t*>(Script_Arguments) + 16 * size_t(slot), 16);
    // The copy lets the stack entry be freed without touching the argument cell.
    Value_Copy(out, &arg);
    return true;
}

// Per-instance builtin variables need an instance; without one nothing is read.
bool NeedsInstance(int32_t id) { return id >= 0 && id < kVariableSlotBase && id < Variable_GameBlockStart; }

// A with over an object value or a call of a function value can make a
// plain object self: it has none of an instance's builtin variables.
QXObjectBase* PlainObject(CInstance* instance)
{
    auto* o = reinterpret_cast<QXObjectBase*>(instance);
    // Null means either a real instance or no self at all, so callers that need an instance test
    // for null separately, as LacksInstance does.
    return o && o->kind != kObjectInstance ? o : nullptr;
}

bool LacksInstance(CInstance* instance, int32_t id) { return NeedsInstance(id) && (!instance || PlainObject(instance)); }

// Wraps the pointer only for the length of a call; the callers do not free the result.
Value ObjectValue(QXObjectBase* o)
{
    Value v;
    v.obj = o;
    v.flags = 0;
    v.kind = KIND_OBJECT;
    return v;
}

// With objects as values a plain self's variables are its properties;
// otherwise (the global object running start-up code) they are its cells.
QXObjectBase* PropertyOwner(CInstance* instance, int32_t id)
{
    return ObjectsAsValues && id >= kVariableSlotBase ? PlainObject(instance) : nullptr;
}

// Reads a variable of self or other. Builtin variables that need an instance are refused first,
// then a plain object is read through its properties, and everything else goes to Variable_Get.
bool GetOn(CInstance* instance, int32_t id, int32_t index, Value* out)
{
    if (LacksInstance(instance, id)) return false;
    if (QXObjectBase* o = PropertyOwner(instance, id)) {
        const Value holder = ObjectValue(o);
        const char* name = Variable_GetName(nullptr, kTargetSelf, id);
        if (index == ARRAY_INDEX_NONE) return VM_ReadProperty(&holder, nullptr, name, out);
        // With an index the whole property is read first and the element taken from it, and then
        // the whole is freed.
        Value whole;
        if (!VM_ReadProperty(&holder, nullptr, name, &whole)) return false;
        const bool read = Value_ReadIndexed(out, &whole, index);
        Value_Free(&whole);
        return read;
    }
    return Variable_Get(instance, id, index, out);
}

// The counterpart of GetOn, with the same order of tests. It returns false when the variable could
// not be set, which Store reports.
bool SetOn(CInstance* instance, int32_t id, int32_t index, Value* value)
{
    if (LacksInstance(instance, id)) return false;
    if (QXObjectBase* o = PropertyOwner(instance, id)) {
        Value holder = ObjectValue(o);
        if (index == ARRAY_INDEX_NONE)
            return VM_WriteProperty(&holder, nullptr, Variable_GetName(nullptr, kTargetSelf, id), value);
        // The write is bracketed with the object that holds the cell, as Store does with the
        // locals.
        ContextScope bracket(o);
        Value_WriteIndexed(QXObjectBase_GetVarSlot(o, id - kVariableSlotBase), value, index);
        return true;
    }
    return Variable_Set(instance, id, index, value);
}

// The number shown in error messages; -1 stands for no self or a plain object as self.
int32_t SelfId(const VMExecContext* c) { return c->self && !PlainObject(c->self) ? c->self->id : -1; }

// An undefined or unset container of a property or element scope: the
// error, unless bad references are ignored. True when the access can go on.
bool ContainerUsable(VMExecContext* c, const Reference& r)
{
    const uint32_t kind = Value_Kind(&r.object);
    if (kind != KIND_UNDEFINED && kind != KIND_UNSET) return true;
    // An element access on undefined throws even when bad references are ignored.
    const bool alwaysThrows = r.instance == kScopeElement && kind == KIND_UNDEFINED;
    if (VM_IgnoreBadRefs && !alwaysThrows) return false;
    char message[2048];
    std::snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.", "<unknown_object>",
                  NameOf(c, r.instance, r.id), r.id, r.index);
    // Undefined gives a type error and unset a reference error. After either one the result is
    // false, so the caller does not touch the container.
    if (kind == KIND_UNDEFINED) JS_ThrowTypeError(message);
    else JS_ThrowReferenceError(message);
    return false;
}

const char* PropertyName(const VMExecContext* c, const Reference& r) { return NameOf(c, r.instance, r.id); }

// Property and element reads; false when nothing could be read.
bool ReadProperty(VMExecContext* c, const Reference& r, Value* out)
{
    if (!ContainerUsable(c, r)) return false;
    return VM_ReadProperty(&r.object, r.instance == kScopeElement ? &r.key : nullptr, PropertyName(c, r), out);
}

// A frame with no slots counts as having no locals.
QXObjectBase* LocalsOf(const VMExecContext* c) { return c->locals && c->locals->slot_count ? c->locals : nullptr; }

// An unset global-scope name that names a script or builtin reads as a function value.
bool FunctionByName(VMExecContext* c, const Reference& r, Value* out)
{
    int32_t function = -1;
    if (!Code_FindFunction(NameOf(c, r.instance, r.id), &function) || function < 0) return false;
    // Script ids become a function object through F_JS_ScriptRef, which takes the id as a script
    // argument, so it is first put into a number value. Success is judged by the kind that comes
    // back.
    if (function >= kFunctionIdScriptBase && function < kFunctionIdScriptExecute) {
        Value id;
        id.real = function;
        id.flags = 0;
        id.kind = KIND_NUMBER;
        F_JS_ScriptRef(out, nullptr, nullptr, 1, &id);
        return Value_Kind(out) == KIND_OBJECT;
    }
    // What is left must be a builtin, whose native function is put into a new method value.
    if (function >= Builtin_Count()) return false;
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(function, nullptr, &fn, nullptr, nullptr);
    Value_NewMethod(out)->native = fn;
    return true;
}
}  // namespace

// The stack grows downward, and the new top is returned. Constants are stored in the size of their
// type, variables as a 16-byte Value. Once the reference is decoded, an entry is pushed even after
// an error, so the stack depth stays what the following instructions expect.
uint8_t* Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    ContextScope bracket(nullptr);
    const uint32_t type = VM_Type1(word);
    switch (type) {
    case kVMDouble:
    case kVMInt64:
        sp -= 8;
        std::memcpy(sp, operand, 8);
        return sp;
    case kVMFloat:
    case kVMInt32:
    case kVMBool:
        sp -= 4;
        std::memcpy(sp, operand, 4);
        return sp;
    case kVMString: {
        const uint32_t index = VM_Peek<uint32_t>(operand);
        // An index outside the table pushes a null string pointer, not an error.
        const char* text = index < Game_Strings.size() ? Game_Strings[index] : nullptr;
        sp -= sizeof(void*);
        VM_Poke<SharedString*>(sp, text ? SharedString_New(text) : nullptr);
        return sp;
    }
    case kVMDebugString: {
        const uint32_t index = VM_Peek<uint32_t>(operand);
        const char* text = nullptr;
        if (VM_Debugger && VM_Debugger->strings && index < uint32_t(VM_Debugger->stringCount))
            text = VM_Debugger->strings[index];
        sp -= sizeof(void*);
        VM_Poke<SharedString*>(sp, text ? SharedString_New(text) : nullptr);
        return sp;
    }
    // The small integer sits in the instruction word itself, and there is no operand to read.
    case kVMEmpty:
        sp -= 4;
        VM_Poke<int32_t>(sp, VM_Field(word));
        return sp;
    case kVMVariable:
        break;
    default:
        return sp;
    }

    Reference r;
    if (!DecodeReference(word, sp, operand, c, "Push", &r)) return sp;
    // The variable lookups report the cause of a failure through these two globals. They are
    // cleared first so that an earlier failure does not choose the message below.
    Variable_NoInstance = 0;
    ArrayIndexError.failed = 0;
    Value result = Unset();
    bool found = false;
    int32_t shownInstance = r.instance;
    switch (r.instance) {
    case kTargetSelf:
        found = GetOn(c->self, r.id, r.index, &result);
        shownInstance = SelfId(c);
        break;
    case kTargetOther: found = GetOn(c->other, r.id, r.index, &result); break;
    case kTargetAll: found = Variable_GetOnTarget(kTargetAll, r.id, r.index, &result); break;
    // Nothing is looked up; the flag selects the missing-instance message.
    case kTargetNoone: Variable_NoInstance = 1; break;
    case kTargetGlobal: found = Variable_GetGlobal(r.id, r.index, &result); break;
    // A variable marked global is read from the globals, any other from self.
    case kTargetBuiltin:
        found = UseGlobal(r.id) ? Variable_GetGlobal(r.id, r.index, &result)
                                : GetOn(c->self, r.id, r.index, &result);
        break;
    case kTargetLocal:
        if (Value* cell = LocalCell(c, r.id)) found = Value_ReadIndexed(&result, cell, r.index);
        break;
    case kScopeLocalOrSelf:
        if (Value* cell = LocalCell(c, r.id)) found = Value_ReadIndexed(&result, cell, r.index);
        // A local cell that exists but was never set does not hide the variable of self. The first
        // result is freed before it is replaced.
        if (!found || Value_Kind(&result) == KIND_UNSET) {
            Value_Free(&result);
            result = Unset();
            found = c->self && GetOn(c->self, r.id, r.index, &result);
        }
        break;
    case kScopeProperty:
    case kScopeElement:
        // An access that failed leaves undefined on the stack. This case returns at once, since
        // the checks for unset and not found do not apply to properties.
        if (!ReadProperty(c, r, &result)) Value_SetUndefined(&result);
        sp -= 16;
        VM_Poke(sp, result);
        return sp;
    case kScopeGlobalScope:
        // Variables come first: a script or builtin name is tried only when the chain has no such
        // variable.
        found = Variable_GetInChain(g_GlobalObject, r.id, r.index, &result) || FunctionByName(c, r, &result);
        break;
    case kScopeLocalScope: found = Variable_GetInChain(LocalsOf(c), r.id, r.index, &result); break;
    case kScopeArgument: found = ReadArgument(r.id, &result); break;
    // This scope pushes the unset value on purpose, and the check below leaves it out.
    case kScopeUnset: found = true; break;
    default:
        found = Variable_GetOnTarget(r.instance, r.id, r.index, &result);
        if (Variable_NoInstance)
            VM_ErrorInFrame(c, "Unable to find any instance for object index '%d' name '%s'", r.instance,
                            Target_GetObjectName(r.instance));
        break;
    }
    const char* name = NameOf(c, r.instance, r.id);
    // With objects as values an unset result is passed on without this error.
    if (Value_Kind(&result) == KIND_UNSET && !ObjectsAsValues && r.instance != kScopeUnset) {
        const int32_t target = r.instance == kTargetSelf ? SelfId(c) : r.instance;
        VM_ErrorInFrame(c, "Variable %s.%s(%d, %d) not set before reading it.", Target_GetObjectName(target), name,
                        r.id, r.index);
    }
    if (!found) {
        // The most exact cause goes first: a bad index, then a missing instance, then the general
        // message.
        if (ArrayIndexError.failed)
            VM_ErrorInFrame(c, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                            ArrayIndexError.row, ArrayIndexError.column, ArrayIndexError.rowCount,
                            ArrayIndexError.rowLength, r.instance, name, r.id, r.index);
        else if (Variable_NoInstance)
            VM_ErrorInFrame(c, "Unable to find any instance for object index '%d' name '%s'", r.instance,
                            Target_GetObjectName(r.instance));
        else
            VM_ErrorInFrame(c, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shownInstance, name, r.id,
                            r.index);
    }
    sp -= 16;
    VM_Poke(sp, result);
    return sp;
}

// A shorter way for plain locals: the operand gives only the id, and no index or instance is taken
// from the stack.
uint8_t* DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const int32_t id = int32_t(VM_Peek<uint32_t>(operand) & kVarIdMask);
    Value copy = Unset();
    if (Value* cell = LocalCell(c, id)) Value_Copy(&copy, cell);
    // The error does not stop the push: the unset value still takes its 16 bytes.
    if (Value_Kind(&copy) == KIND_UNSET)
        VM_ErrorInFrame(c, "local variable %s(%d, %d) not set before reading it.", NameOf(c, kTargetLocal, id), id,
                        INT32_MIN);
    sp -= 16;
    VM_Poke(sp, copy);
    return sp;
}

uint8_t* DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const int32_t id = int32_t(VM_Peek<uint32_t>(operand) & kVarIdMask);
    Value copy = Unset();
    // Without a global object or slots, or with a builtin id, the copy stays unset and ends in the
    // error below.
    if (g_GlobalObject && g_GlobalObject->slot_count > 0 && id >= kVariableSlotBase)
        Value_Copy(&copy, QXObjectBase_GetVarSlot(g_GlobalObject, id - kVariableSlotBase));
    if (Value_Kind(&copy) == KIND_UNSET)
        VM_ErrorInFrame(c, "global variable name '%s' index (%d) not set before reading it.",
                        NameOf(c, kTargetGlobal, id), id);
    sp -= 16;
    VM_Poke(sp, copy);
    return sp;
}

uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const int32_t index = int32_t(VM_Peek<uint32_t>(operand) & kVarIdMask);
    // Starts as the number 0, which is what gets pushed when no getter runs.
    Value v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    if (index < Variable_BuiltinCount()) {
        // An instance variable read this way takes the frame's self, when there is one.
        const BuiltinVariable* b = Variable_GetBuiltin(index);
        CInstance* instance = NeedsInstance(index) && !LacksInstance(c->self, index) ? c->self : nullptr;
        // A getter that needs an instance is skipped when the frame has none; the others are
        // called with null.
        if (b && b->getter && (instance || !NeedsInstance(index))) b->getter(instance, ARRAY_INDEX_NONE, &v);
    } else {
        VM_ErrorInFrame(c, "DoPushBuiltin :: variable index is out of range %d max is %d", index,
                        Variable_BuiltinCount());
    }
    sp -= 16;
    VM_Poke(sp, v);
    return sp;
}

// ---------------------------------------------------------------------------
// Stores

namespace {
// The popped value by type 2; false for a type that cannot be stored.
bool PopValue(uint32_t type1, uint32_t type2, uint8_t*& sp, VMExecContext* c, Value* out)
{
    *out = Unset();
    // The width comes from the type table, so the bytes removed here match what Push put there for
    // that type.
    const int32_t size = VM_StackEntrySize(type2);
    // The one way to get false: the stack is too short and nothing has been popped.
    if (!VM_CanPop(c, sp, uint32_t(size), "Pop")) return false;
    switch (type2) {
    case kVMDouble: out->real = VM_Peek<double>(sp); out->kind = KIND_NUMBER; break;
    case kVMInt32: out->real = VM_Peek<int32_t>(sp); out->kind = KIND_NUMBER; break;
    case kVMInt64:
        // With this first type a 64-bit integer is stored as a real, which is exact up to 2^53.
        // With the other it keeps its kind and all its bits.
        if (type1 == kVMInt32) {
            out->real = double(VM_Peek<int64_t>(sp));
            out->kind = KIND_NUMBER;
        } else {
            out->i64 = VM_Peek<int64_t>(sp);
            out->kind = KIND_INT64;
        }
        break;
    case kVMBool: out->real = VM_Peek<int32_t>(sp) ? 1.0 : 0.0; out->kind = KIND_BOOL; break;
    // The Value moves off the stack together with what it holds, so from here on the caller has to
    // free it. The same goes for the string pointer below.
    case kVMVariable: *out = VM_PeekValue(sp); break;
    case kVMString: out->str = VM_Peek<SharedString*>(sp); out->kind = KIND_STRING; break;
    default:
        VM_ErrorInFrame(c, "Pop :: Execution Engine");
        // The error is reported here, and the value stays unset.
        sp += size;
        return true;
    }
    sp += size;
    return true;
}

bool WriteArgument(VMExecContext* c, int32_t id, Value* v)
{
    const int32_t slot = id & 0xff;
    const int32_t depth = (id >> 8) & 0xff;
    // Has its own message and returns true, so that Store does not add the read-only one.
    if (depth != 0) {
        VM_ErrorInFrame(c, "Unable to find any instance for argument scope '%d / %d'", slot, depth);
        return true;
    }
    if (slot >= Script_ArgumentCount || !Script_Arguments) return false;
    auto* cell = reinterpret_cast<uint8_t*>(Script_Arguments) + 16 * size_t(slot);
    Value old = VM_PeekValue(cell), copy;
    // The copy is made before the old value is freed, because both may share one string and
    // freeing first could drop its last reference.
    Value_Copy(&copy, v);
    Value_Free(&old);
    VM_Poke(cell, copy);
    return true;
}

// Writes the value to the place the reference names. The value stays the caller's, which frees it
// afterwards. Failures come back as false or through ArrayIndexError and are reported together at
// the end; cases that need neither message return early.
void Store(VMExecContext* c, Reference& r, Value* value)
{
    ArrayIndexError.failed = 0;
    const char* name = NameOf(c, r.instance, r.id);
    bool ok = true;
    switch (r.instance) {
    case kTargetSelf: ok = SetOn(c->self, r.id, r.index, value); break;
    case kTargetOther: ok = SetOn(c->other, r.id, r.index, value); break;
    case kTargetGlobal: Variable_SetGlobal(r.id, r.index, value); break;
    case kTargetBuiltin:
    case kScopeLocalOrSelf:
        if (UseGlobal(r.id))
            Variable_SetGlobal(r.id, r.index, value);
        else
            ok = SetOn(c->self, r.id, r.index, value);
        break;
    case kTargetLocal:
        // If the frame has no such cell, the store does nothing and reports no error.
        if (Value* cell = LocalCell(c, r.id)) {
            ContextScope bracket(c->locals);
            Value_WriteIndexed(cell, value, r.index);
        }
        break;
    case kScopeProperty:
    case kScopeElement:
        // ContainerUsable and the property write raise their own errors, so nothing more is
        // reported here.
        if (ContainerUsable(c, r))
            VM_WriteProperty(&r.object, r.instance == kScopeElement ? &r.key : nullptr, NameOf(c, r.instance, r.id),
                             value);
        return;
    case kScopeGlobalScope: Variable_SetInChain(g_GlobalObject, r.id, r.index, value, true); break;
    case kScopeLocalScope: ok = Variable_SetInChain(LocalsOf(c), r.id, r.index, value, false); break;
    case kScopeArgument: ok = WriteArgument(c, r.id, value); break;
    // These can be the target of a read but have no single place to store to.
    case kTargetAll:
    case kTargetNoone:
    case kScopeUnset:
        VM_ErrorInFrame(c, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.instance, name);
        return;
    default:
        // No scope is numbered below kScopeUnset. What passes this test goes to
        // Variable_SetOnTarget.
        if (r.instance < kScopeUnset) {
            VM_ErrorInFrame(c, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.instance,
                            name);
            return;
        }
        ok = Variable_SetOnTarget(r.instance, r.id, r.index, value);
        break;
    }
    // A bad index is the more exact cause, so it takes the place of the read-only message.
    if (ArrayIndexError.failed)
        VM_ErrorInFrame(c, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                        ArrayIndexError.row, ArrayIndexError.column, ArrayIndexError.rowCount,
                        ArrayIndexError.rowLength, r.instance, name, r.id, r.index);
    else if (!ok)
        VM_ErrorInFrame(c, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
}

// Pushes the outcome of a delete as a full 16-byte Value, with the truth kept as 1.0 or 0.0.
uint8_t* PushBoolValue(uint8_t* sp, bool b)
{
    Value v;
    v.real = b ? 1.0 : 0.0;
    v.flags = 0;
    v.kind = KIND_BOOL;
    sp -= 16;
    VM_Poke(sp, v);
    return sp;
}

// The stack rotation: the top entry of type 2 moves below the block of
// 4 x (low byte) bytes under it.
uint8_t* Rotate(uint32_t word, uint8_t* sp, VMExecContext* c)
{
    const uint32_t size = uint32_t(VM_StackEntrySize(VM_Type2(word)));
    // The low byte is signed, so the block is at most 127 * 4 = 508 bytes, and zero or a negative
    // count leaves the stack alone.
    const int32_t block = 4 * int8_t(word & 0xff);
    if (block <= 0 || size == 0) return sp;
    if (!VM_CanPop(c, sp, size + uint32_t(block), "Pop")) return sp;
    // 16 bytes hold the largest entry in the stack size table.
    uint8_t saved[16];
    std::memcpy(saved, sp, size);
    // Source and target overlap, so this has to be memmove. With a 4-byte type and a count of 2,
    // the words A B C from the top become B C A, and sp does not change.
    std::memmove(sp, sp + size, size_t(block));
    std::memcpy(sp + block, saved, size);
    return sp;
}
}  // namespace

// Stores, deletes or rotates, depending on the two types. The first type also gives the order on
// the stack: for kVMInt32 the value lies above the reference's entries, for kVMVariable below
// them. Swapping the two reads would take the wrong bytes.
uint8_t* Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const uint32_t type1 = VM_Type1(word), type2 = VM_Type2(word);
    if (type1 == kVMEmpty) return Rotate(word, sp, c);
    Reference r;
    Value value;
    if (type1 == kVMInt32) {
        if (!PopValue(type1, type2, sp, c, &value)) return sp;
        if (!DecodeReference(word, sp, operand, c, "Pop", &r)) {
            // The value is already off the stack and nobody else holds it. The reference frees its
            // own part.
            Value_Free(&value);
            return sp;
        }
        // Takes away the flag bit that a later delete in the local scope looks for.
        if (r.operand & kVarClearFlag) value.flags &= ~2u;
    } else if (type1 == kVMVariable) {
        if (!DecodeReference(word, sp, operand, c, "Pop", &r)) return sp;
        if (type2 == kVMDelete) {
            // Nothing is removed from a local here; the answer only tells whether its cell holds
            // undefined.
            if (r.instance == kTargetLocal) {
                Value* cell = LocalCell(c, r.id);
                return PushBoolValue(sp, cell && Value_Kind(cell) == KIND_UNDEFINED);
            }
            if (r.instance == kScopeProperty || r.instance == kScopeElement) {
                if (Value_Kind(&r.object) == KIND_UNSET) {
                    JS_ThrowReferenceError("Cannot find variable to delete");
                    return sp;
                }
                bool deleted = false;
                // After an error the function returns without pushing a result.
                if (!VM_DeleteProperty(&r.object, r.instance == kScopeElement ? &r.key : nullptr,
                                       NameOf(c, r.instance, r.id), &deleted))
                    return sp;
                return PushBoolValue(sp, deleted);
            }
            if (r.instance == kScopeGlobalScope)
                return PushBoolValue(sp, Variable_DeleteInChain(g_GlobalObject, r.id, r.index));
            if (r.instance == kScopeLocalScope) {
                Value* cell = nullptr;
                if (!Variable_FindInChain(LocalsOf(c), r.id, &cell)) {
                    VM_ErrorInFrame(c, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                                    NameOf(c, r.instance, r.id));
                    return sp;
                }
                // Only a cell with this flag may be deleted; the others answer false and keep
                // their value.
                if (!(cell->flags & 2)) return PushBoolValue(sp, false);
                // The cell stays in place and only its content goes, so its flags are carried over
                // the reset. A second delete therefore finds the flag again and also answers true.
                const uint32_t flags = cell->flags;
                Value_Free(cell);
                Value_SetUndefined(cell);
                cell->flags = flags;
                return PushBoolValue(sp, true);
            }
            VM_ErrorInFrame(c, "Pop :: Execution Error - Instruction malformed");
            return sp;
        }
        // This form takes no value from the stack. A local is set to undefined, while the other
        // scopes get the unset value through Store.
        if (type2 == kVMUndefined) {
            if (r.instance == kScopeLocalScope) {
                // The first local slot is left as it is.
                if (r.id != kVariableSlotBase)
                    if (Value* cell = LocalCell(c, r.id)) {
                        ContextScope bracket(c->locals);
                        Value undefinedValue;
                        Value_SetUndefined(&undefinedValue);
                        Value_WriteIndexed(cell, &undefinedValue, r.index);
                    }
                return sp;
            }
            // Goes straight to Store, past the check that refuses an unset value.
            value = Unset();
            Store(c, r, &value);
            return sp;
        }
        // Now that the reference's entries are gone, the value is on top.
        if (!PopValue(type1, type2, sp, c, &value)) return sp;
    } else {
        VM_ErrorInFrame(c, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    // An unset value holds nothing to free, so this can return directly.
    if (ObjectsAsValues && Value_Kind(&value) == KIND_UNSET) {
        char message[1024];
        std::snprintf(message, sizeof message, "Attempting to set variable %s to an invalid value",
                      NameOf(c, r.instance, r.id));
        JS_ThrowReferenceError(message);
        return sp;
    }
    Store(c, r, &value);
    // Store did not take the value over, so what was popped is released here.
    Value_Free(&value);
    return sp;
}

// A shorter Pop for a Value going to a local variable. It works from the operand alone and builds
// no Reference.
uint8_t* VM_PopLocalFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const uint32_t op = VM_Peek<uint32_t>(operand);
    int32_t index = ARRAY_INDEX_NONE;
    // The full need is summed up so that one check covers all the reads below: with an index on
    // the stack and the instance in the field it is 16 + 4 + 0 = 20 bytes.
    uint32_t need = 16 + (op & kVarNoIndex ? 0 : 4) + (op & kVarInstanceInField ? 0 : 4);
    if (!VM_CanPop(c, sp, need, "Pop")) return sp;
    if (!(op & kVarNoIndex)) {
        index = VM_Peek<int32_t>(sp);
        sp += 4;
    }
    // The instance entry is skipped unread, since the target is known to be a local.
    if (!(op & kVarInstanceInField)) sp += 4;
    Value value = VM_PeekValue(sp);
    sp += 16;
    // Without a cell the value is dropped, but the stack has still moved on by the full amount.
    if (Value* cell = LocalCell(c, int32_t(op & kVarIdMask))) {
        ContextScope bracket(c->locals);
        Value_WriteIndexed(cell, &value, index);
    }
    Value_Free(&value);
    (void)word;
    return sp;
}

// What the interpreter's source files share: the execution context, the
// frame record and the entry helpers. Entries are packed without alignment,
// so every read and write goes through memcpy.
#pragma once
#include <cstdint>
#include <cstring>

#include "runner/code/value.h"
#include "runner/code/vm.h"

struct VMExecContext {
    VMExecContext* callee;
    VMExecContext* caller;
    uint8_t* block;
    uint32_t stackSize;
    bool blockPooled;
    bool localsBorrowed;
    QXObjectBase* locals;
    CInstance* self;
    CInstance* other;
    Value* arguments;
    int32_t argumentCount;
    const uint8_t* code;
    uint8_t* frame;  // the current frame record
    VMBuffer* buffer;
    CCode* unit;
    const char* name;
    const uint8_t* lineTable;
    int32_t lineTableLength;
    const char* source;
    int32_t pc;
    int32_t instruction;
    int32_t depth;
    int32_t length;
    int32_t current;
    VMHandler* handlers;
    int32_t* offsetMap;
    uint8_t* sp;  // kept across handlers that may move the stack
    // The script arguments of whoever started this run, as they stood then.
    Value* outerArguments;
    int32_t outerArgumentCount;
};

// Frame and with records use pointer-sized words.
constexpr int32_t kFrameWords = 15;
constexpr int32_t kFrameBytes = kFrameWords * 8;
enum FrameWord {
    kFramePc = 0,
    kFrameModel = 1,
    kFrameArgCount = 2,
    kFrameLink = 3,
    kFrameSelf = 4,
    kFrameOther = 5,
    kFrameBuffer = 6,
    kFrameLineTable = 7,
    kFrameSource = 8,
    kFrameName = 9,
    kFrameTry = 10,
    kFrameBorrowed = 11,
    kFrameLocals = 12,
    kFrameUnit = 13,
    kFrameArgs = 14,
};

template <class T>
inline T VM_Peek(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void VM_Poke(uint8_t* p, const T& v)
{
    std::memcpy(p, &v, sizeof v);
}
inline Value VM_PeekValue(const uint8_t* p) { return VM_Peek<Value>(p); }
inline void VM_PokeReal(uint8_t* p, double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    VM_Poke(p, v);
}

// Room for n more bytes below sp (the stack grows when short); null when the
// bound is reached (the overflow was reported).
uint8_t* VM_Reserve(VMExecContext* context, uint8_t* sp, uint32_t n);
// Whether n bytes can be popped without reaching into the frame record;
// reports the handler's underflow otherwise.
bool VM_CanPop(VMExecContext* context, const uint8_t* sp, uint32_t n, const char* handler);
// Releases what a typed entry owns (strings and values).
void VM_ReleaseEntry(uint32_t type, uint8_t* entry);
// A Value made from a typed entry (no reference taken).
const uint8_t* VM_EntryToValue(Value* out, uint32_t type, const uint8_t* entry);
// Jumps to a byte offset of the current bytecode.
void VM_Jump(VMExecContext* context, int32_t target);
uint8_t* VM_ReturnFrame(uint8_t* sp, VMExecContext* context);
// The script call: opens a frame over the n arguments at args.
uint8_t* VM_CallScript(CCode* code, int32_t n, uint8_t* args, VMExecContext* context, QXObjectBase* locals);
// The call of a function value: callee, this and n arguments on the stack.
uint8_t* VM_CallValue(int32_t n, uint8_t* sp, VMExecContext* context);

// Property (key null) and element access on a container value taken from
// the stack; false after a script exception was raised.
bool VM_PropertyObject(const Value* v, Value* object);
bool VM_ReadProperty(const Value* container, const Value* key, const char* name, Value* out);
bool VM_WriteProperty(Value* container, const Value* key, const char* name, Value* value);
bool VM_DeleteProperty(const Value* container, const Value* key, const char* name, bool* deleted);

// Handler families in their own files.
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoBreak(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* Push(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPushLocal(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPushGlobal(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPushBuiltin(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* Pop(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_PopLocalFast(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_CallBuiltinOp(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_CallScriptOp(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPushImmediate(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoBranch(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoBranchTrue(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoBranchFalse(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPopz(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_ConvIntToReal(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
// Executes one instruction word through the general handler table.
uint8_t* VM_Dispatch(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* context);

// The interpreter's core: the VM stack and its pool, runs and their
// contexts, frames, the two dispatch loops and the control-flow handlers.
#include "runner/code/vm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/code/vm_internal.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/extension/extension_call.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/object/world.h"
#include "runner/core/options.h"
#include "runner/core/runstate.h"
#include "runner/code/scripts.h"

bool VM_ListingSwitch = false;
// Negative means no limit. With 3, three instructions run, and the check before the fourth ends
// that run and leaves -1, so no limit holds afterwards.
int64_t VM_InstructionBudget = -1;
uint64_t VM_ReturnCount = 0;
uint64_t VM_BranchCount = 0;
VMDebuggerServices* VM_Debugger = nullptr;

namespace {
VMExecContext* g_Current = nullptr;
int32_t g_RunNesting = 0;
// Pooled blocks are freed at exit so that leak checks see none.
struct StackPool {
    std::vector<uint8_t*> blocks;
    ~StackPool()
    {
        for (uint8_t* b : blocks) std::free(b);
    }
};
StackPool g_PoolStore;
std::vector<uint8_t*>& g_Pool = g_PoolStore.blocks;
int32_t g_VariableLocalCount = 0;
ErrorCodeContext g_ErrorCode;

uint8_t* TakeBlock()
{
    if (!g_Pool.empty()) {
        uint8_t* b = g_Pool.back();
        g_Pool.pop_back();
        return b;
    }
    auto* b = static_cast<uint8_t*>(std::malloc(kVMStackBlockBytes));
    if (!b) Memory_OutOfMemory(kVMStackBlockBytes);
    return b;
}

// Only blocks of kVMStackBlockBytes may come here with pooled set, because TakeBlock hands pooled
// blocks out without looking at their size. Grown and oversized blocks carry false and go back to
// the heap.
void ReturnBlock(uint8_t* block, bool pooled)
{
    if (pooled)
        g_Pool.push_back(block);
    else
        std::free(block);
}

// Frame words are 8 bytes wide, so word 3 lies at byte 24 of the record. Pointers are kept in them
// as integers.
int64_t FrameWordAt(const uint8_t* frame, int word) { return VM_Peek<int64_t>(frame + word * 8); }
void SetFrameWord(uint8_t* frame, int word, int64_t v) { VM_Poke(frame + word * 8, v); }
template <class T>
T* FramePointer(const uint8_t* frame, int word)
{
    return reinterpret_cast<T*>(intptr_t(FrameWordAt(frame, word)));
}

// The stack grows down from here. Growing the block keeps the contents at the same distance from
// this end, so positions stored as distances from it outlive a move while raw pointers do not.
uint8_t* Top(const VMExecContext* c) { return c->block + c->stackSize; }

[[noreturn]] void StackOverflow(const VMExecContext* context)
{
    // Past the bound the run cannot go on: the report and exit code 1.
    const char* name = context && context->name ? context->name : "";
    char message[1024];
    std::snprintf(message, sizeof message, "Stack overflow detected - %s", name);
    VM_RecordErrorText(message);
    Error_Report(message, true);
    Error_EndProcess(1);
}

// The code, handler and offset tables are cached in the context, so every change of buffer has to
// go through here. The tables are built on a buffer's first use.
void TakeBuffer(VMExecContext* c, VMBuffer* buffer)
{
    c->buffer = buffer;
    VMBuffer_Prepare(buffer);
    c->code = buffer->code;
    c->length = buffer->length;
    c->handlers = buffer->handlers;
    c->offsetMap = buffer->offsetMap;
}

int32_t InstructionAt(const VMExecContext* c, int32_t pc)
{
    // At or past the end of the code the result is not used to fetch a handler: the run loop tests
    // pc against length first.
    if (pc >= c->length || pc < 0) return int32_t(c->length / 4);
    return c->offsetMap[pc / 4];
}

// Releases the locals object unless it was lent by the caller or is marked as captured. The
// pointer is cleared in every case, so a second call does nothing.
void ReleaseLocalsIfOwned(VMExecContext* c)
{
    if (c->locals && !c->localsBorrowed && !(c->locals->flags & kObjectCaptured)) QXObjectBase_Release(c->locals);
    c->locals = nullptr;
}
}  // namespace

VMExecContext* VM_CurrentRun() { return g_Current; }
int32_t VM_PooledBlockCount() { return int32_t(g_Pool.size()); }
void VM_FreeStackPool()
{
    for (uint8_t* b : g_Pool) std::free(b);
    // The list is emptied as well, since the pool's destructor would otherwise free the same
    // blocks again at exit.
    g_Pool.clear();
}
void VM_SetLocalCount(int32_t count) { g_VariableLocalCount = count; }
int32_t VM_LocalCount() { return g_VariableLocalCount; }

VMBuffer::~VMBuffer()
{
    delete[] handlers;
    delete[] offsetMap;
}

// ---------------------------------------------------------------------------
// Errors

void VM_ErrorInFrame(VMExecContext* context, const char* format, ...)
{
    char message[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format ? format : "", ap);
    va_end(ap);
    Code_ErrorFlag = true;
    VM_RecordErrorText(message);
    // While errors are being caught, nothing is raised here. The position moves to the end of the
    // code and the depth to 0, so the run loop stops after the current handler returns. Frames
    // still open are closed at the end of VM_ExecuteBytecode.
    if (Error_Catching) {
        if (context) {
            context->pc = context->length;
            context->depth = 0;
        }
        return;
    }
    // The pointer is put back after the raise, so an error inside another error's handling does
    // not leave the outer one without its context.
    const ErrorCodeContext* saved = Error_InterpreterCode;
    if (context) {
        g_ErrorCode.codeName = context->name;
        g_ErrorCode.line = -1;
        g_ErrorCode.lineText = nullptr;
        // The lookup uses the start of the running instruction, because pc has already moved past
        // it.
        if (const int32_t* entry = LineTable_Find(context->lineTable, context->lineTableLength, context->current)) {
            g_ErrorCode.line = Source_LineNumber(entry, context->source, nullptr);
            if (context->source) g_ErrorCode.lineText = Source_LineText(entry, context->source);
        }
        Error_InterpreterCode = &g_ErrorCode;
    }
    Error_RaiseFatal(message, -1);
    Error_InterpreterCode = saved;
}

// ---------------------------------------------------------------------------
// The stack

uint8_t* VM_Reserve(VMExecContext* c, uint8_t* sp, uint32_t n)
{
    // Makes sure that n bytes are free below sp and returns sp, which has moved if the block had
    // to grow. Callers must go on with the returned pointer and recompute any other pointer into
    // the stack.
    if (sp >= c->block && uint32_t(sp - c->block) >= n) return sp;
    uint32_t size = c->stackSize;
    while (size - uint32_t(Top(c) - sp) < n) {
        // Steps of at least 16 KiB, larger for deep chains, so that the
        // copying stays linear in the depth.
        uint32_t step = size / 2 > 16384 ? size / 2 : 16384;
        // Close to the limit the step is cut so that the block ends at exactly kVMMaxStackBytes.
        // Overflow is reported when a block of that size still has too little room.
        if (size + step > kVMMaxStackBytes) {
            if (size >= kVMMaxStackBytes) StackOverflow(c);
            step = kVMMaxStackBytes - size;
        }
        size += step;
    }
    auto* grown = static_cast<uint8_t*>(std::malloc(size));
    if (!grown) Memory_OutOfMemory(size);
    const uint32_t used = uint32_t(Top(c) - sp);
    uint8_t* newTop = grown + size;
    std::memcpy(newTop - used, sp, used);
    // Every raw pointer into the old block moves by this amount. Distances kept in the frame
    // records, such as the frame link, need no change.
    const ptrdiff_t shift = newTop - Top(c);
    c->frame += shift;
    // The argument pointer is global and is shifted only if it lies in the part of this block that
    // was copied.
    if (Script_Arguments && reinterpret_cast<uint8_t*>(Script_Arguments) >= sp &&
        reinterpret_cast<uint8_t*>(Script_Arguments) <= Top(c))
        Script_Arguments = reinterpret_cast<Value*>(reinterpret_cast<uint8_t*>(Script_Arguments) + shift);
    if (c->arguments) c->arguments = reinterpret_cast<Value*>(reinterpret_cast<uint8_t*>(c->arguments) + shift);
    ReturnBlock(c->block, c->blockPooled);
    c->block = grown;
    // The new block no longer has the pool's size, so it must be freed rather than pooled.
    c->blockPooled = false;
    c->stackSize = size;
    return sp + shift;
}

bool VM_CanPop(VMExecContext* c, const uint8_t* sp, uint32_t n, const char* handler)
{
    // A frame's entries lie below its record, so popping must stop there or it would eat the saved
    // caller state. With sp 8 bytes below the record, a request for 16 fails.
    if (sp + n <= c->frame) return true;
    VM_ErrorInFrame(c, "%s :: Execution Error - VM stack underflow", handler);
    return false;
}

// Strings and variables are the entry types handled here; other entries are left untouched. A
// released variable entry is overwritten with undefined, so releasing the slot a second time does
// not free the old value again.
void VM_ReleaseEntry(uint32_t type, uint8_t* entry)
{
    if (type == kVMString || type == kVMDebugString) {
        SharedString_Release(VM_Peek<SharedString*>(entry));
    } else if (type == kVMVariable) {
        Value v = VM_PeekValue(entry);
        Value_Free(&v);
        Value_SetUndefined(&v);
        VM_Poke(entry, v);
    }
}

// Reads a typed entry as a value and returns the address just past it. No reference is added: a
// string or variable result shares the entry's reference, so only one of the two may be released.
// An undefined entry occupies no bytes, and an int64 beyond 2^53 may lose digits as a double.
const uint8_t* VM_EntryToValue(Value* out, uint32_t type, const uint8_t* p)
{
    out->flags = 0;
    switch (type) {
    case kVMDouble: out->real = VM_Peek<double>(p); out->kind = KIND_NUMBER; return p + 8;
    case kVMFloat: out->real = VM_Peek<float>(p); out->kind = KIND_NUMBER; return p + 4;
    case kVMInt32: out->real = VM_Peek<int32_t>(p); out->kind = KIND_NUMBER; return p + 4;
    case kVMInt64: out->real = double(VM_Peek<int64_t>(p)); out->kind = KIND_NUMBER; return p + 8;
    case kVMBool: out->real = VM_Peek<int32_t>(p) ? 1.0 : 0.0; out->kind = KIND_BOOL; return p + 4;
    case kVMVariable: *out = VM_PeekValue(p); return p + 16;
    case kVMString: out->str = VM_Peek<SharedString*>(p); out->kind = KIND_STRING; return p + sizeof(void*);
    case kVMUndefined: Value_SetUndefined(out); return p;
    default: return p;
    }
}

void VM_Jump(VMExecContext* c, int32_t target)
{
    // Position and instruction index must change together, because the run loop picks the handler
    // by index and not by pc.
    c->pc = target;
    c->instruction = InstructionAt(c, target);
}

// ---------------------------------------------------------------------------
// Preparing

namespace {
// The order is that of VM_Index, so an entry cannot move on its own. The last two slots share
// DoPopz, which passes opcode 0xFF on to DoBreak.
const VMHandler g_Handlers[32] = {
    Push,   DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, Pop,          DoDup,        DoConv,
    DoMul,  DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,        DoAnd,        DoOr,
    DoXor,  DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,        DoBranch,     DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv,  DoPopEnv,      DoRet,           DoExit,       DoPopz,       DoPopz,
};
}  // namespace

// Looks the handler up from the word itself instead of the buffer's prepared table. The debug loop
// and DoBreak need this, because the word to run may differ from the one that was there when the
// table was built.
uint8_t* VM_Dispatch(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* context)
{
    return g_Handlers[VM_Index(word)](word, sp, operand, context);
}


void VMBuffer_Prepare(VMBuffer* b)
{
    // The handler table doubles as the mark that the buffer is prepared, so the code is walked
    // once.
    if (b->handlers) return;
    int32_t count = 0;
    for (int32_t o = 0; o + 4 <= b->length;) {
        o += VM_InstructionSize(VM_Peek<uint32_t>(b->code + o));
        ++count;
    }
    b->handlers = new VMHandler[size_t(count) + 1]();
    const int32_t words = b->length / 4 + 1;
    // Maps a code offset in words to an instruction number. Instructions of 4, 8 and 4 bytes start
    // at 0, 4 and 12, so entries 0, 1 and 3 hold 0, 1 and 2, and the end entry 4 holds 3. Entry 2
    // belongs to an operand, stays 0 and is no valid jump target.
    b->offsetMap = new int32_t[size_t(words)]();
    int32_t n = 0;
    for (int32_t o = 0; o + 4 <= b->length; ++n) {
        const uint32_t word = VM_Peek<uint32_t>(b->code + o);
        b->offsetMap[o / 4] = n;
        VMHandler h = g_Handlers[VM_Index(word)];
        const uint32_t index = VM_Index(word);
        // These tests depend only on the instruction word, so making them once here spares them on
        // each execution.
        if (index == kOpPop && VM_Type1(word) == kVMVariable && VM_Type2(word) == kVMVariable &&
            VM_Field(word) == kTargetLocal && VM_HasOperand(word)) {
            h = VM_PopLocalFast;
        } else if (index == kOpConv && (word & 0xf00) == 0 && ((word >> 16) & 0xff) == 0x52) {
            h = VM_ConvIntToReal;
        } else if (index == kOpCall && VM_Type1(word) == kVMInt32 && VM_HasOperand(word)) {
            const int32_t id = VM_Peek<int32_t>(b->code + o + 4);
            // Function ids fall into ranges: below the script base a builtin, from the extension
            // base up an extension function, and scripts between. The script-execute id goes
            // through DoCall as well.
            if (id < kFunctionIdScriptBase)
                h = VM_CallBuiltinOp;
            else if (id >= kFunctionIdExtensionBase || id == kFunctionIdScriptExecute)
                h = DoCall;
            else
                h = VM_CallScriptOp;
        }
        b->handlers[n] = h;
        o += VM_InstructionSize(word);
    }
    // The end maps to the spare slot.
    b->offsetMap[words - 1] = n;
}

// ---------------------------------------------------------------------------
// Frames

namespace {
void TakeDebugInfo(VMExecContext* c, CCode* unit)
{
    c->lineTable = unit && unit->debug ? unit->debug->code : nullptr;
    c->lineTableLength = unit && unit->debug ? unit->debug->length : 0;
    c->source = unit ? unit->source : nullptr;
}

void ReleaseArguments(Value* args, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) VM_ReleaseEntry(kVMVariable, reinterpret_cast<uint8_t*>(args + i));
}

// Closes the current frame; the stack pointer then lies past its arguments.
uint8_t* CloseFrame(VMExecContext* c)
{
    // Undoes VM_CallScript: restores the caller's state from the record, then releases the
    // callee's locals and arguments. The caller of this function decides what is written as the
    // result.
    ++VM_ReturnCount;
    --c->depth;
    uint8_t* record = c->frame;
    JS_FreeFrameTryHooks(record);
    uint8_t* sp = record + kFrameBytes;
    // Zero marks the run's bottom record, which VM_ExecuteBytecode clears and which has no caller
    // to restore. VM_CallScript always stores the caller's buffer here.
    if (FrameWordAt(record, kFrameBuffer) == 0) return sp;
    c->pc = int32_t(FrameWordAt(record, kFramePc));
    c->self = FramePointer<CInstance>(record, kFrameSelf);
    c->other = FramePointer<CInstance>(record, kFrameOther);
    c->name = FramePointer<const char>(record, kFrameName);
    c->unit = FramePointer<CCode>(record, kFrameUnit);
    const int64_t link = FrameWordAt(record, kFrameLink);
    c->frame = link < 0 ? record : Top(c) - link;
    // This still needs the callee's locals and borrowed flag, so it must come before the two lines
    // that restore the caller's.
    ReleaseLocalsIfOwned(c);
    c->locals = FramePointer<QXObjectBase>(record, kFrameLocals);
    c->localsBorrowed = FrameWordAt(record, kFrameBorrowed) != 0;
    TakeBuffer(c, FramePointer<VMBuffer>(record, kFrameBuffer));
    TakeDebugInfo(c, c->unit);
    c->instruction = InstructionAt(c, c->pc);
    // The globals still describe the callee's arguments here. They are released and skipped before
    // the caller's pointer and count are put back; with two arguments, sp moves up by 32.
    ReleaseArguments(Script_Arguments, Script_ArgumentCount);
    sp += 16 * size_t(Script_ArgumentCount);
    Script_Arguments = reinterpret_cast<Value*>(Top(c) - FrameWordAt(record, kFrameArgs));
    Script_ArgumentCount = int32_t(FrameWordAt(record, kFrameArgCount));
    return sp;
}

uint8_t* PushReal(uint8_t* sp, double d)
{
    sp -= 16;
    VM_PokeReal(sp, d);
    return sp;
}
}  // namespace

uint8_t* VM_ReturnFrame(uint8_t*, VMExecContext* context) { return CloseFrame(context); }

// Enters a script without running it: the caller's state is saved in a record below the arguments
// and the context is switched to the new code. The run loop then continues in the callee, so
// script calls within a run do not recurse natively. The frame owns the n values at args, and
// CloseFrame releases them.
uint8_t* VM_CallScript(CCode* code, int32_t n, uint8_t* args, VMExecContext* c, QXObjectBase* locals)
{
    if (!code) {
        VM_ErrorInFrame(c, "call to non-existent script\n");
        return args;
    }
    if (!code->vm) {
        // As a builtin leaves its result: a real 0 in the last argument's slot.
        ReleaseArguments(reinterpret_cast<Value*>(args), n);
        return PushReal(args + 16 * size_t(n), 0.0);
    }
    if (g_Options.trace) g_DebugConsole->Output("script call = %s\n", code->name ? code->name : "");
    // Room for the record and for 1024 bytes of work is secured before any address is computed
    // from args, since growing the block moves it.
    if (args - c->block < ptrdiff_t(1024 + kFrameBytes)) args = VM_Reserve(c, args, 1024 + kFrameBytes);
    uint8_t* record = args - kFrameBytes;
    SetFrameWord(record, kFramePc, c->pc);
    SetFrameWord(record, kFrameModel, 0);
    SetFrameWord(record, kFrameArgCount, Script_ArgumentCount);
    SetFrameWord(record, kFrameLink, Top(c) - c->frame);
    SetFrameWord(record, kFrameSelf, intptr_t(c->self));
    SetFrameWord(record, kFrameOther, intptr_t(c->other));
    SetFrameWord(record, kFrameBuffer, intptr_t(c->buffer));
    SetFrameWord(record, kFrameLineTable, intptr_t(c->lineTable));
    SetFrameWord(record, kFrameSource, intptr_t(c->source));
    SetFrameWord(record, kFrameName, intptr_t(c->name));
    SetFrameWord(record, kFrameTry, 0);
    SetFrameWord(record, kFrameBorrowed, c->localsBorrowed ? 1 : 0);
    SetFrameWord(record, kFrameLocals, intptr_t(c->locals));
    SetFrameWord(record, kFrameUnit, intptr_t(c->unit));
    // Stored as a distance from the top, like the frame link, because the block may move before
    // the callee returns. It must be saved before the next two lines replace the globals.
    SetFrameWord(record, kFrameArgs, Top(c) - reinterpret_cast<uint8_t*>(Script_Arguments));
    Script_Arguments = reinterpret_cast<Value*>(args);
    Script_ArgumentCount = n;

    c->unit = code;
    c->name = code->name ? code->name : "";
    TakeBuffer(c, code->vm);
    TakeDebugInfo(c, code);
    c->pc = code->vm->startOffset;
    c->instruction = InstructionAt(c, c->pc);
    c->frame = record;
    // The top three bits of the 16-bit argument word are flags. A word of 0x8003 gives 4, so the
    // script gets no locals object, and marking the null pointer as borrowed leaves nothing to
    // release.
    const int32_t callFlags = (code->vm->argumentWord >> 13) & 7;
    if (callFlags & 4) {
        c->locals = nullptr;
        c->localsBorrowed = true;
    } else if (locals) {
        c->locals = locals;
        c->localsBorrowed = true;
    } else {
        // A unit without a positive local count of its own falls back on the game-wide count.
        c->locals = VM_NewLocals(code->vm->localCount > 0 ? code->vm->localCount : g_VariableLocalCount);
        c->localsBorrowed = false;
    }
    ++c->depth;
    return record;
}

// ---------------------------------------------------------------------------
// Control-flow handlers

uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext*)
{
    // No room is checked for: the run loop keeps at least 1024 bytes free before each instruction.
    sp -= 4;
    VM_Poke<int32_t>(sp, VM_Field(word));
    return sp;
}

uint8_t* VM_ConvIntToReal(uint32_t, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    if (!VM_CanPop(c, sp, 4, "DoConv")) return sp;
    const int32_t i = VM_Peek<int32_t>(sp);
    // The 4-byte integer is replaced by a 16-byte value, so the stack deepens by 12 bytes.
    return PushReal(sp + 4, double(i));
}

namespace {
void CountBranch()
{
    // Messages are pumped on every 4096th branch instruction, taken or not, so that a long script
    // loop does not shut them out.
    if ((++VM_BranchCount & 4095) == 0) Run_PumpMessages();
}

void Branch(VMExecContext* c, uint32_t word)
{
    // The offset counts words from the branch instruction itself, not from the one after it: at
    // 40, an offset of -3 leads to 28. The sum is made in 64 bits so that it cannot wrap before
    // the range test. A target equal to the length is allowed and ends the code.
    const int64_t target = int64_t(c->current) + 4 * int64_t(VM_BranchOffset(word));
    if (target < 0 || target > c->length) {
        VM_ErrorInFrame(c, "DoBranch :: Execution Error - branch outside the code");
        return;
    }
    VM_Jump(c, int32_t(target));
}
}  // namespace

uint8_t* DoBranch(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    CountBranch();
    Branch(c, word);
    return sp;
}

uint8_t* DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    CountBranch();
    if (!VM_CanPop(c, sp, 4, "DoBranch")) return sp;
    if (VM_Peek<int32_t>(sp) != 0) Branch(c, word);
    return sp + 4;
}

uint8_t* DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    CountBranch();
    if (!VM_CanPop(c, sp, 4, "DoBranch")) return sp;
    if (VM_Peek<int32_t>(sp) == 0) Branch(c, word);
    return sp + 4;
}

uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    // In the run's outermost code there is no frame to close. The value stays on the stack, where
    // VM_ExecuteBytecode picks it up, and moving pc to the end stops the loop.
    if (c->depth <= 0) {
        ++VM_ReturnCount;
        c->pc = c->length;
        c->instruction = InstructionAt(c, c->pc);
        return sp;
    }
    const uint32_t typeByte = (word >> 16) & 0xff;
    // The value is copied out first, because closing the frame passes over the stack area it lies
    // in and the result may be written over the old record.
    uint8_t saved[16];
    int32_t size = 0;
    if (typeByte <= kVMString) {
        size = VM_StackEntrySize(typeByte);
        if (!VM_CanPop(c, sp, uint32_t(size), "DoRet")) return sp;
        std::memcpy(saved, sp, size_t(size));
    } else if (typeByte == kVMEmpty) {
        Value u;
        Value_SetUndefined(&u);
        std::memcpy(saved, &u, 16);
        size = 16;
    }
    uint8_t* end = CloseFrame(c);
    // The result takes the last argument's slot. With no arguments it takes the last 16 bytes of
    // the closed record, which amounts to a push for the caller.
    uint8_t* slot = end - 16;
    if (size > 0) {
        std::memcpy(slot, saved, size_t(size));
    } else {
        // Nothing returned: the caller finds undefined rather than stale bytes.
        Value u;
        Value_SetUndefined(&u);
        VM_Poke(slot, u);
    }
    return slot;
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    // A called script that exits leaves a real 0 for its caller. The outermost code pushes
    // nothing.
    if (c->depth > 0) return PushReal(CloseFrame(c), 0.0);
    c->pc = c->length;
    c->instruction = InstructionAt(c, c->pc);
    return sp;
}

uint8_t* DoPopz(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    if (VM_Opcode(word) == 0xFF) return DoBreak(word, sp, operand, c);
    const uint32_t type = VM_Type1(word);
    const int32_t size = VM_StackEntrySize(type);
    if (size == 0) return sp;
    if (!VM_CanPop(c, sp, uint32_t(size), "DoPopz")) return sp;
    VM_ReleaseEntry(type, sp);
    return sp + size;
}

uint8_t* DoBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const uint32_t code = word & 0xffff;
    if (code == 0xffff) {
        if (!VM_CanPop(c, sp, 4, "DoBreak")) return sp;
        // The index is checked in place and stays on the stack; 0 to 31999 pass.
        const int32_t index = VM_Peek<int32_t>(sp);
        if (index < 0)
            VM_ErrorInFrame(c, "Array index must be positive");
        else if (index >= 32000)
            VM_ErrorInFrame(c, "Array index must be < %d", 32000);
        return sp;
    }
    if (code != 0 || !VM_Debugger || !VM_Debugger->findBreakpoint) return sp;
    VMBreakpoint* bp = VM_Debugger->findBreakpoint(c->code + c->current);
    if (!bp) return sp;
    bool doBreak = true;
    if (bp->condition && VM_Debugger->majorVersion >= 2 && VM_Debugger->evaluate) {
        Value r;
        r.i64 = 0;
        r.flags = 0;
        r.kind = KIND_NUMBER;
        const bool failed = VM_Debugger->evaluate(bp->condition, &r);
        // A condition that cannot be evaluated stops as well. Otherwise it holds above 0.5, and a
        // result that is neither a number nor a bool counts as false.
        doBreak = failed || (Value_Kind(&r) == KIND_NUMBER || Value_Kind(&r) == KIND_BOOL ? r.real > 0.5 : false);
        Value_Free(&r);
        // An error in the breakpoint's condition must not count as an error of the running script.
        Code_ErrorFlag = false;
    }
    if (doBreak && VM_Debugger->setProfilerPaused) VM_Debugger->setProfilerPaused(true);
    // Copied before the debugger is called, since the entry may be gone once it returns.
    uint32_t saved = bp->savedWord;
    if (VM_Debugger->disarmBreakpoints) VM_Debugger->disarmBreakpoints();
    if (doBreak && VM_Debugger->isConnected && VM_Debugger->isConnected() && VM_Debugger->pausedLoop)
        VM_Debugger->pausedLoop();
    // The replaced instruction runs with its own operand. Disarmed, the code
    // holds it again, even when the debugger dropped the entry meanwhile.
    const uint32_t now = VM_Peek<uint32_t>(c->code + c->current);
    if ((now >> 24) != 0xFF) saved = now;
    // The run loop advanced pc by the size of the break word, so it is set again from the size of
    // the instruction that really runs. This comes before the dispatch, because a call saves pc as
    // its return position and a branch replaces it.
    c->pc = c->current + VM_InstructionSize(saved);
    sp = VM_Dispatch(saved, sp, operand, c);
    // Breakpoints come back after the instruction has run; armed earlier, this one would hide the
    // word again before it was executed.
    if (VM_Debugger && VM_Debugger->armBreakpoints) VM_Debugger->armBreakpoints();
    return sp;
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    const uint32_t type = VM_Type1(word);
    const uint32_t field = word & 0xffff;
    // Swap mode: the top p entries change places with the q entries below them. Field 0x0121 gives
    // p = 2 and q = 1, so A B C, top first, becomes C A B. Both counts are at most 15, which is
    // what the temporary buffer holds. References only change place, so no count is touched.
    if (field & 0xff00) {
        if (type == kVMVariable) {
            const uint32_t p = (field >> 4) & 15, q = field & 15;
            if (!VM_CanPop(c, sp, 16 * (p + q), "DoDup")) return sp;
            uint8_t tmp[16 * 15];
            std::memcpy(tmp, sp, 16 * p);
            std::memmove(sp, sp + 16 * p, 16 * q);
            std::memcpy(sp + 16 * q, tmp, 16 * p);
        } else if ((word >> 16 & 0xff) <= kVMString) {
            VM_Error("Argument type %d currently unhandled by DoDup swap mode", int((word >> 16) & 0xff));
        }
        return sp;
    }
    if (((word >> 16) & 0xff) > kVMString) return sp;
    const uint32_t size = uint32_t(VM_StackEntrySize(type));
    const uint32_t k = field & 0x7fff;
    const bool single = field & 0x8000;
    const uint32_t count = single ? 1 : k + 1;
    const uint32_t from = single ? k * size : 0;
    if (!VM_CanPop(c, sp, from + count * size, "DoDup")) return sp;
    // Source and destination are computed after this call, because reserving may move the stack.
    sp = VM_Reserve(c, sp, count * size);
    uint8_t* src = sp + from;
    uint8_t* dst = sp - count * size;
    std::memmove(dst, src, count * size);
    // The bytes were merely duplicated, so each counted entry in the copy now needs a reference of
    // its own.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* e = dst + i * size;
        if (type == kVMVariable) {
            Value original = VM_PeekValue(e), copy;
            Value_Copy(&copy, &original);
            VM_Poke(e, copy);
        } else if (type == kVMString || type == kVMDebugString) {
            if (SharedString* s = VM_Peek<SharedString*>(e)) ++s->count;
        }
    }
    return dst;
}

// ---------------------------------------------------------------------------
// Calls

namespace {
// Builtins read their arguments as an array of values; stack entries may sit
// at any address, so the call works on an aligned copy.
struct AlignedArguments {
    explicit AlignedArguments(uint8_t* stack, int32_t n) : count(n)
    {
        values = n <= 16 ? local : new Value[size_t(n)];
        // A bytewise copy: the stack entries and the array share the same references, so only one
        // side may be released. The destructor frees the array alone and leaves the values to the
        // caller.
        if (n > 0) std::memcpy(values, stack, 16 * size_t(n));
    }
    ~AlignedArguments()
    {
        if (values != local) delete[] values;
    }
    AlignedArguments(const AlignedArguments&) = delete;
    AlignedArguments& operator=(const AlignedArguments&) = delete;
    Value local[16];
    Value* values;
    int32_t count;
};

uint8_t* CallBuiltin(int32_t id, int32_t n, uint8_t* sp, VMExecContext* c, bool bracket)
{
    if (n < 0 || !VM_CanPop(c, sp, 16 * uint32_t(n), "DoCall")) return sp;
    BuiltinFunction* entry = nullptr;
    BuiltinFn function = nullptr;
    int32_t argumentCount = 0, flag = 0;
    Builtin_GetEntry(id, &entry, &function, &argumentCount, &flag);
    if (!function) {
        VM_ErrorInFrame(c, "DoCall :: Execution Error - no function %d", id);
        return sp;
    }
    // A builtin that writes no result leaves a real 0.
    Value result;
    result.i64 = 0;
    result.flags = 0;
    result.kind = KIND_NUMBER;
    AlignedArguments args(sp, n);
    {
        ScriptFrameScope frame(entry->name);
        frame.SetLine(-1);
        BuiltinFunction* const savedBuiltin = CurrentBuiltin;
        CurrentBuiltin = entry;
        if (bracket) VM_PushContext(nullptr);
        {
            ArgTextScope texts;
            function(&result, c->self, c->other, n, n > 0 ? args.values : nullptr);
        }
        if (bracket) VM_PopContext();
        // Whatever the call or the context bracket left as the current run, this one is current
        // again.
        g_Current = c;
        CurrentBuiltin = savedBuiltin;
    }
    // The array is released rather than the stack, because the function worked on the array and
    // may have replaced values in it. The stack entries beneath are just dropped.
    ReleaseArguments(args.values, n);
    // On the way to a handler the stack is left to the transfer; the result
    // is not the builtin's to push.
    if (JS_HandlerTransfer) return sp;
    // The result replaces the last argument: with three arguments it lands 32 bytes above sp and
    // the stack shrinks by two entries. With none it lies 16 bytes below sp, a plain push.
    uint8_t* slot = sp + 16 * size_t(n) - 16;
    VM_Poke(slot, result);
    return slot;
}

uint8_t* CallScriptId(int32_t id, int32_t n, uint8_t* sp, VMExecContext* c)
{
    if (n < 0 || !VM_CanPop(c, sp, 16 * uint32_t(n), "DoCall")) return sp;
    uint8_t* args = sp;
    // In this form the first argument is the script's index and the rest are passed on. Index 5
    // with three arguments calls script 5 with two.
    if (id == kFunctionIdScriptExecute) {
        if (n < 1) {
            VM_ErrorInFrame(c, "call to non-existent script\n");
            return sp;
        }
        Value first = VM_PeekValue(sp);
        id = Arg_GetInt32(&first, 0) + kFunctionIdScriptBase;
        Value_Free(&first);
        args += 16;
        --n;
    }
    CScript* script = Script_Get(id - kFunctionIdScriptBase);
    CCode* code = script ? CScript_GetCode(script) : nullptr;
    if (!script) {
        VM_ErrorInFrame(c, "call to non-existent script\n");
        return sp;
    }
    // A script that exists but has no code consumes its arguments and yields a real 0, while an
    // unknown script is an error.
    if (!code) {
        ReleaseArguments(reinterpret_cast<Value*>(args), n);
        return PushReal(args + 16 * size_t(n), 0.0);
    }
    return VM_CallScript(code, n, args, c, nullptr);
}
}  // namespace

uint8_t* VM_CallBuiltinOp(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    // Unlike the builtin path in DoCall, this one brackets the call with VM_PushContext and
    // VM_PopContext.
    return CallBuiltin(VM_Peek<int32_t>(operand), VM_Field(word), sp, c, true);
}

uint8_t* VM_CallScriptOp(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    return CallScriptId(VM_Peek<int32_t>(operand), VM_Field(word), sp, c);
}

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* c)
{
    const int32_t n = VM_Field(word);
    // A call typed as variable takes its target from the stack, so it has to be split off before
    // the operand is read as a function id.
    if (VM_Type1(word) == kVMVariable) return VM_CallValue(n, sp, c);
    if (VM_Type1(word) != kVMInt32 || !VM_HasOperand(word)) {
        VM_ErrorInFrame(c, "DoCall :: Execution Engine type error");
        return sp;
    }
    const int32_t id = VM_Peek<int32_t>(operand);
    if (id < kFunctionIdScriptBase) return CallBuiltin(id, n, sp, c, false);
    if (id < kFunctionIdExtensionBase) return CallScriptId(id, n, sp, c);
    if (n < 0 || !VM_CanPop(c, sp, 16 * uint32_t(n), "DoCall")) return sp;
    Value result;
    result.i64 = 0;
    result.flags = 0;
    result.kind = KIND_NUMBER;
    AlignedArguments args(sp, n);
    // An unbound id leaves the real 0.
    Extension_Call(id - kFunctionIdExtensionBase, n, n > 0 ? args.values : nullptr, &result);
    g_Current = c;
    ReleaseArguments(args.values, n);
    uint8_t* slot = sp + 16 * size_t(n) - 16;
    VM_Poke(slot, result);
    return slot;
}

// ---------------------------------------------------------------------------
// with

namespace {
// Gathers the instances of a with block. An instance can turn up in more than one visit, and the
// set keeps it from entering the list twice.
struct Collected {
    std::vector<CInstance*> list;
    std::unordered_set<CInstance*> seen;
    int32_t object = -1;
};

bool CollectActive(CInstance* i, void* context)
{
    auto* c = static_cast<Collected*>(context);
    if (Instance_IsActive(i) && c->seen.insert(i).second) c->list.push_back(i);
    return true;
}

bool CollectOfObject(CInstance* i, void* context)
{
    // The pending lists are not visited per object, so the filter is made here, on an exact object
    // index.
    if (i->object_index == static_cast<Collected*>(context)->object) CollectActive(i, context);
    return true;
}

// The first word listed ends up at the lowest address, where Word(sp, 0) reads it. Room is
// reserved here, so sp may move and the result must replace it.
uint8_t* PushWords(VMExecContext* c, uint8_t* sp, std::initializer_list<int64_t> topFirst)
{
    sp = VM_Reserve(c, sp, uint32_t(8 * topFirst.size()));
    sp -= 8 * topFirst.size();
    size_t k = 0;
    for (int64_t w : topFirst) VM_Poke(sp + 8 * k++, w);
    return sp;
}

int64_t Word(const uint8_t* sp, int k) { return VM_Peek<int64_t>(sp + 8 * k); }
}  // namespace

uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    // The jump target for a body that runs for no instance, counted from this instruction.
    const int32_t skip = c->current + 4 * VM_BranchOffset(word);
    if (word & (1u << 23)) {
        // The object form: the body runs once with the object as self.
        if (!VM_CanPop(c, sp, 16, "DoPushEnv")) return sp;
        const Value target = VM_PeekValue(sp);
        if (Value_Kind(&target) != KIND_OBJECT || !target.obj) {
            VM_ReleaseEntry(kVMVariable, sp);
            VM_ErrorInFrame(c, "FOo");
            return sp + 16;
        }
        // The record keeps no count: the object stays reachable through self.
        sp += 16;
        CInstance* const self = c->self;
        sp = PushWords(c, sp, {0, intptr_t(c->other), intptr_t(self)});
        c->self = reinterpret_cast<CInstance*>(target.obj);
        c->other = self;
        return sp;
    }
    if (!VM_CanPop(c, sp, 4, "DoPushEnv")) return sp;
    const int32_t target = VM_Peek<int32_t>(sp);
    sp += 4;
    CInstance* const self = c->self;
    CInstance* const other = c->other;
    // Pushes the one-pass record: 0, the old other and the old self. The first word tells DoPopEnv
    // which kind of record it finds: 0 ends the block, -1 introduces a list, and anything else is
    // the next instance.
    auto single = [&](CInstance* newSelf, CInstance* newOther) {
        sp = PushWords(c, sp, {0, intptr_t(other), intptr_t(self)});
        c->self = newSelf;
        c->other = newOther;
    };
    // A record is pushed although the body does not run, so that the pop at the end of the block
    // finds one to remove.
    auto skipBody = [&] {
        single(self, other);
        VM_Jump(c, skip);
    };
    if (target == kTargetLocal) {
        VM_ErrorInFrame(c, "Cannot use local in with statement");
        return sp;
    }
    if (target == kTargetGlobal) {
        VM_ErrorInFrame(c, "Cannot use global in with statement");
        return sp;
    }
    if (target == kTargetSelf || target == kTargetBuiltin) {
        single(self, self);
        return sp;
    }
    if (target == kTargetOther) {
        single(other, self);
        return sp;
    }
    // From 100000 up the target is an instance id. An unknown or inactive instance skips the body.
    if (target >= kVariableSlotBase) {
        CInstance* i = Instance_Find(target);
        if (i && Instance_IsActive(i))
            single(i, self);
        else
            skipBody();
        return sp;
    }
    // The negative targets left over, such as kTargetNoone, select no instance.
    if (target != kTargetAll && target < 0) {
        skipBody();
        return sp;
    }
    // The instances are gathered before the body first runs, so those it creates do not join the
    // loop.
    Collected found;
    if (target == kTargetAll) {
        Room_VisitInstances(CollectActive, &found);
    } else {
        found.object = target;
        Object_VisitInstances(target, CollectActive, &found);
        PendingObjectChanges_Visit(CollectOfObject, &found);
        PendingActivations_Visit(CollectOfObject, &found);
    }
    const size_t k = found.list.size();
    if (k == 0) {
        skipBody();
    } else if (k == 1) {
        single(found.list[0], self);
    } else if (k == 2) {
        // With two instances the second waits on the stack above a one-pass record, which saves
        // allocating a list.
        sp = PushWords(c, sp, {intptr_t(found.list[1]), 0, intptr_t(other), intptr_t(self)});
        c->self = found.list[0];
        c->other = self;
    } else {
        // The list is walked backwards to a null in front. For A, B and C it holds null, A, B; the
        // body starts with C, and DoPopEnv steps the cursor from the end to B, then A, then the
        // null. The record owns the array, and DoPopEnv deletes it.
        auto** list = new CInstance*[k];
        list[0] = nullptr;
        for (size_t i = 0; i + 1 < k; ++i) list[i + 1] = found.list[i];
        sp = PushWords(c, sp, {-1, intptr_t(list + k), intptr_t(list), intptr_t(other), intptr_t(self)});
        c->self = found.list[k - 1];
        c->other = self;
    }
    return sp;
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* c)
{
    const int32_t back = c->current + 4 * VM_BranchOffset(word);
    if (!VM_CanPop(c, sp, 24, "DoPopEnv")) return sp;
    const int64_t top = Word(sp, 0);
    // The argument is the word index of the saved other, with self right after it. Index 1 removes
    // 24 bytes, 2 removes 32 and 3 removes 40, the sizes of the three kinds of record.
    auto restore = [&](int at) {
        c->other = reinterpret_cast<CInstance*>(intptr_t(Word(sp, at)));
        c->self = reinterpret_cast<CInstance*>(intptr_t(Word(sp, at + 1)));
        sp += 8 * (at + 2);
    };
    // Type byte 0xF0 removes the whole record at once, however many instances remain, and does not
    // jump back.
    if (((word >> 16) & 0xff) == 0xF0) {
        if (top == -1) {
            if (!VM_CanPop(c, sp, 40, "DoPopEnv")) return sp;
            delete[] reinterpret_cast<CInstance**>(intptr_t(Word(sp, 2)));
            restore(3);
        } else if (top == 0) {
            restore(1);
        } else {
            if (!VM_CanPop(c, sp, 32, "DoPopEnv")) return sp;
            restore(2);
        }
        return sp;
    }
    if (top == -1) {
        if (!VM_CanPop(c, sp, 40, "DoPopEnv")) return sp;
        // The cursor is moved down before it is read, since it starts one past the last entry.
        // Reaching the null means that all instances are done.
        auto** end = reinterpret_cast<CInstance**>(intptr_t(Word(sp, 1))) - 1;
        if (!*end) {
            delete[] reinterpret_cast<CInstance**>(intptr_t(Word(sp, 2)));
            restore(3);
            return sp;
        }
        VM_Poke<int64_t>(sp + 8, intptr_t(end));
        c->self = *end;
        VM_Jump(c, back);
        return sp;
    }
    if (top == 0) {
        restore(1);
        return sp;
    }
    // Dropping this one word leaves a one-pass record on the stack, so the next pop ends the
    // block.
    c->self = reinterpret_cast<CInstance*>(intptr_t(top));
    VM_Jump(c, back);
    return sp + 8;
}

// ---------------------------------------------------------------------------
// Running

namespace {
int32_t RunDepth(const VMExecContext* c)
{
    int32_t depth = 0;
    // Each run counts one for its outermost code plus its called frames. A run of depth 0 started
    // from a run of depth 2 gives 1 + 3 = 4.
    for (; c; c = c->caller) depth += 1 + c->depth;
    return depth;
}

int32_t CurrentLine(const VMExecContext* c)
{
    return Source_LineNumber(LineTable_Find(c->lineTable, c->lineTableLength, c->current), c->source, nullptr);
}

// The debugger's view before an instruction: its service, the step rules
// and a pending break. True when the instruction should break first.
bool DebugBeforeInstruction(VMExecContext* c, int32_t* counter)
{
    VMDebuggerServices* d = VM_Debugger;
    // The clock is read once in about 20000 instructions, and the service is called when more than
    // half a second has passed since the last one.
    if (d->polling && ++*counter > 20000) {
        *counter = 0;
        const int64_t now = d->nowMicros ? d->nowMicros() : 0;
        if (now - d->lastServiceMicros > 500000 && d->tick) d->tick();
    }
    if (d->stepRequest >= 0 && c->source) {
        const int32_t line = CurrentLine(c);
        const int32_t depth = RunDepth(c);
        // One source line is usually many instructions, so a step does not stop until the line or
        // the code unit has changed.
        const bool sameSpot = c->unit == d->stepUnit && line == d->stepLine;
        if (!sameSpot) {
            bool trigger = false;
            // Request 0 stops at any new spot. Request 1 passes over calls by refusing greater
            // depths than the starting one. Request 2 also demands another code unit, so it stops
            // after the starting unit has been left.
            switch (d->stepRequest) {
            case 0: trigger = true; break;
            case 1: trigger = depth <= d->stepDepth; break;
            case 2: trigger = depth <= d->stepDepth && c->unit != d->stepUnit; break;
            default: break;
            }
            if (trigger) d->breakRequest = true;
        }
    }
    if (!d->breakRequest) return false;
    // A stop uses up both the break and the step, so the next instruction does not stop again by
    // itself.
    d->breakRequest = false;
    d->stepRequest = -1;
    return true;
}

// The debugger checks are compiled in or out. VM_ExecuteBytecode chooses once per run, so stepping
// begins with runs started after the debugger has connected.
template <bool Debug>
uint8_t* RunLoop(VMExecContext* c, uint8_t* sp)
{
    int32_t counter = 0;
    for (;;) {
        while (c->pc < c->length) {
            if (VM_InstructionBudget >= 0 && VM_InstructionBudget-- == 0) {
                // Depth 0 also keeps the loop from returning into callers below;
                // VM_ExecuteBytecode closes the frames that are left.
                c->pc = c->length;
                c->depth = 0;
                break;
            }
            // Handlers that push a few entries rely on this room and do not check for it.
            if (sp - c->block < 1024) sp = VM_Reserve(c, sp, 1024);
            // Branch offsets and error lines are counted from this start. The position itself
            // moves on before the handler runs, because a script call saves it as the return
            // position and a branch overwrites it.
            c->current = c->pc;
            uint32_t word = VM_Peek<uint32_t>(c->code + c->pc);
            const uint8_t* operand = c->code + c->pc + 4;
            c->pc += VM_InstructionSize(word);
            VMHandler handler = c->handlers[c->instruction++];
            if constexpr (Debug) {
                handler = VM_Dispatch;
                if (VM_Debugger && VM_Debugger->isConnected && VM_Debugger->isConnected() &&
                    DebugBeforeInstruction(c, &counter)) {
                    // A step or a break request stops here; the instruction
                    // then runs as it stands.
                    if (VM_Debugger->setProfilerPaused) VM_Debugger->setProfilerPaused(true);
                    if (VM_Debugger->pausedLoop) VM_Debugger->pausedLoop();
                }
            }
            sp = handler(word, sp, operand, c);
            if (JS_HandlerTransfer) {
                if (JS_HandlerRecord != c) return sp;  // the handler is in an outer run
                // Arrived: the caught value alone on the handler frame's stack.
                sp = JS_HandlerStackTop - 16;
                Value caught;
                Value_Copy(&caught, &JS_PendingException);  // the stack owns its entries
                VM_Poke(sp, caught);
                JS_HandlerTransfer = false;
            }
        }
        // Code that runs off its end inside a called script counts as an exit: the caller receives
        // a real 0 and goes on.
        if (c->depth > 0) {
            sp = PushReal(CloseFrame(c), 0.0);
            continue;
        }
        break;
    }
    return sp;
}
}  // namespace

bool VM_DebugPosition(const CCode** unit, int32_t* line, int32_t* depth)
{
    const VMExecContext* c = g_Current;
    if (!c) return false;
    *unit = c->unit;
    *line = c->source ? CurrentLine(c) : -1;
    *depth = RunDepth(c);
    return true;
}

void VM_ExecuteBytecode(CCode* code, CInstance* self, CInstance* other, Value* result, QXObjectBase* locals,
                        int32_t argumentCount, Value* arguments, int, QXObjectBase*)
{
    if (!code || !code->vm) return;
    VMExecContext c{};
    c.name = code->name ? code->name : "";
    // Each nested run recurses in native code, so the nesting is limited separately from the size
    // of the VM stack.
    if (g_RunNesting >= kVMMaxRunNesting) StackOverflow(&c);
    if (g_Options.trace) g_DebugConsole->Output("script = %s\n", c.name);
    if (VM_ListingSwitch) VM_ListCode(c.name, code->vm, g_DebugConsole);
    if (argumentCount < 0 || !arguments) argumentCount = 0;

    const uint64_t need = 16 * uint64_t(argumentCount) + 16 + kFrameBytes + 2048;
    if (need > kVMMaxStackBytes) StackOverflow(&c);
    // Usual argument counts fit a pooled block. A larger need gets a block of exactly that size,
    // which is not pooled afterwards.
    if (need <= kVMStackBlockBytes) {
        c.block = TakeBlock();
        c.blockPooled = true;
        c.stackSize = kVMStackBlockBytes;
    } else {
        c.stackSize = uint32_t(need);
        c.block = static_cast<uint8_t*>(std::malloc(c.stackSize));
        if (!c.block) Memory_OutOfMemory(c.stackSize);
    }
    // From the top down the block holds 16 spare bytes, the arguments, the bottom frame record and
    // then the working stack. With two arguments, they start 48 bytes below the top.
    uint8_t* argsArea = Top(&c) - 16 - 16 * size_t(argumentCount);
    // The run holds its own references: a store into an argument then
    // releases only what the run owns, never the caller's values.
    for (int32_t i = 0; i < argumentCount; ++i) {
        Value copy;
        Value_Copy(&copy, &arguments[i]);
        VM_Poke(argsArea + 16 * size_t(i), copy);
    }
    const int32_t savedCount = Script_ArgumentCount;
    Value* const savedArguments = Script_Arguments;
    c.outerArguments = savedArguments;
    c.outerArgumentCount = savedCount;
    Script_ArgumentCount = argumentCount;
    Script_Arguments = reinterpret_cast<Value*>(argsArea);
    uint8_t* record = argsArea - kFrameBytes;
    // The cleared buffer word marks this record as the bottom one, where closing frames must stop.
    std::memset(record, 0, kFrameBytes);
    SetFrameWord(record, kFrameLink, -1);
    c.frame = record;
    c.self = self;
    c.other = other;
    c.unit = code;
    c.pc = code->vm->startOffset;
    // Runs form a chain through caller and callee; it is unlinked at the end, before the context
    // goes out of scope.
    c.caller = g_Current;
    if (g_Current) g_Current->callee = &c;
    g_Current = &c;
    TakeBuffer(&c, code->vm);
    TakeDebugInfo(&c, code);
    c.instruction = InstructionAt(&c, c.pc);
    if (locals) {
        c.locals = locals;
        c.localsBorrowed = true;
    } else {
        c.locals = VM_NewLocals(g_VariableLocalCount);
        c.localsBorrowed = false;
    }

    ++g_RunNesting;
    const bool debug = VM_Debugger && VM_Debugger->isConnected && VM_Debugger->isConnected();
    uint8_t* sp = debug ? RunLoop<true>(&c, record) : RunLoop<false>(&c, record);
    --g_RunNesting;

    // A run that ended inside called frames (a caught error) closes them.
    while (FrameWordAt(c.frame, kFrameBuffer) != 0) sp = CloseFrame(&c);
    JS_FreeFrameTryHooks(record);
    // A result is taken only if at least 16 bytes are left below the frame record; otherwise the
    // caller's result stays as it was.
    if (result && sp + 16 <= c.frame) {
        Value top = VM_PeekValue(sp);
        const uint32_t kind = Value_Kind(&top);
        // Only a whole value is taken; typed entries leave the result as it was.
        if (kind <= KIND_ITERATOR || kind == KIND_UNSET) {
            // The old result is freed and the entry's reference moves to the caller, so the entry
            // is not released as well.
            Value_Free(result);
            *result = top;
        }
    }
    // The address is worked out again from the top, since the block may have been replaced by a
    // larger one during the run.
    ReleaseArguments(reinterpret_cast<Value*>(Top(&c) - 16 - 16 * size_t(argumentCount)), argumentCount);
    if (c.caller) c.caller->callee = nullptr;
    g_Current = c.caller;
    Script_ArgumentCount = savedCount;
    Script_Arguments = savedArguments;
    ReleaseLocalsIfOwned(&c);
    ReturnBlock(c.block, c.blockPooled);
}

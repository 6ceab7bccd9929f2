// The bytecode interpreter: games shipped as bytecode run their code units
// here. The VM stack holds untyped entries packed by the instruction's type
// nibbles; every instruction is one 32-bit word, optionally followed by an
// operand.
#pragma once
#include <cstddef>
#include <cstdint>

struct CCode;
struct CInstance;
struct QXObjectBase;
struct Value;
struct VMExecContext;

// Type codes of the instruction nibbles.
enum VMType : uint32_t {
    kVMDouble = 0,
    kVMFloat = 1,
    kVMInt32 = 2,
    kVMInt64 = 3,
    kVMBool = 4,
    kVMVariable = 5,
    kVMString = 6,
    kVMDebugString = 7,
    kVMDelete = 8,
    kVMUndefined = 9,
    kVMEmpty = 15,
};

// Handler indices (the low 5 bits of the opcode byte).
enum VMOp : uint32_t {
    kOpPush = 0, kOpPushLocal, kOpPushGlobal, kOpPushBuiltin, kOpPushImmediate, kOpPop, kOpDup, kOpConv,
    kOpMul, kOpDiv, kOpRem, kOpMod, kOpAdd, kOpSub, kOpAnd, kOpOr, kOpXor, kOpNeg, kOpNot, kOpShl, kOpShr,
    kOpSet, kOpBranch, kOpBranchTrue, kOpBranchFalse, kOpCall, kOpPushEnv, kOpPopEnv, kOpRet, kOpExit,
    kOpPopz, kOpBreak = 31,
};

// Bound variable operand bits.
constexpr uint32_t kVarIdMask = 0x0fffffff;
constexpr uint32_t kVarClearFlag = 1u << 28;
constexpr uint32_t kVarInstanceInField = 1u << 29;
constexpr uint32_t kVarRelative = 1u << 30;
constexpr uint32_t kVarNoIndex = 1u << 31;

using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* context);

// One code unit's bytecode, prepared once for the fast loop.
struct VMBuffer {
    virtual ~VMBuffer();
    int32_t length = 0;  // bytes
    int32_t localCount = 0;
    int32_t argumentWord = 0;  // bits 0-12 count, 13-15 call flags
    uint8_t* code = nullptr;   // the instruction bytes (inside the data file)
    VMHandler* handlers = nullptr;
    int32_t* offsetMap = nullptr;
    int32_t startOffset = 0;  // nonzero for a function inside another unit's bytecode
};
void VMBuffer_Prepare(VMBuffer* buffer);

// ---- instruction tables (shared with the listing and the data-file tools) ----
inline uint32_t VM_Opcode(uint32_t word) { return word >> 24; }
inline uint32_t VM_Index(uint32_t word) { return (word >> 24) & 31; }
inline uint32_t VM_Type1(uint32_t word) { return (word >> 16) & 15; }
inline uint32_t VM_Type2(uint32_t word) { return (word >> 20) & 15; }
inline int32_t VM_Field(uint32_t word) { return int16_t(word & 0xffff); }
inline bool VM_HasOperand(uint32_t word) { return (word >> 30) & 1; }
inline int32_t VM_BranchOffset(uint32_t word) { return int32_t(word << 9) >> 9; }
int32_t VM_OperandSize(uint32_t type);
int32_t VM_StackEntrySize(uint32_t type);
// The instruction's whole size: the word and its operand.
inline int32_t VM_InstructionSize(uint32_t word) { return 4 + (VM_HasOperand(word) ? VM_OperandSize(VM_Type1(word)) : 0); }
const char* VM_OpcodeName(uint32_t opcode);
// An instruction word of the old layout (format versions below 15) in the
// current numbering.
uint32_t VM_CurrentWordOfOld(uint32_t word);
const char* VM_TypeSuffix(uint32_t type);
// The type code of a suffix without its dot ("d", "ds", ...); -1 when none.
int32_t VM_TypeFromSuffix(const char* suffix);

// ---- running ----
// The outer limits: a run nests in another only this deep, and a VM stack
// never grows past this many bytes; either past its bound reports the stack
// overflow and ends the process.
constexpr int32_t kVMMaxRunNesting = 200;
constexpr uint32_t kVMMaxStackBytes = 16u << 20;
constexpr uint32_t kVMStackBlockBytes = 32768;

// Runs a unit's bytecode for self and other. result (may be null) gets the
// top value left on the stack; locals may be null (a new locals object is
// made); the run copies the arguments onto the VM stack with references of
// its own, so a store into an argument never touches the caller's values.
void VM_ExecuteBytecode(CCode* code, CInstance* self, CInstance* other, Value* result, QXObjectBase* locals,
                        int32_t argumentCount, Value* arguments, int flags, QXObjectBase* argumentsObject);
// A handler's error: sets the code-error flag; while errors are caught ends
// the run, else reports it as fatal (exit code -1).
void VM_ErrorInFrame(VMExecContext* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The run whose handler executes now, null outside the interpreter.
VMExecContext* VM_CurrentRun();
// The trace of unit names and, when set, every listing goes to the debug console.
extern bool VM_ListingSwitch;
// Instructions left before every run stops (-1: no bound); for tools that
// run untrusted bytecode.
extern int64_t VM_InstructionBudget;
// Counters the tests and the benchmark read.
extern uint64_t VM_ReturnCount;
extern uint64_t VM_BranchCount;
// The slot count of every new locals object (from VARI).
void VM_SetLocalCount(int32_t count);
int32_t VM_LocalCount();
// The number of VM stack blocks waiting in the pool.
int32_t VM_PooledBlockCount();
void VM_FreeStackPool();

// ---- the remote debugger's side (absent unless a debugger installs itself) ----
struct VMBreakpoint {
    uint32_t savedWord;
    CCode* condition;  // null: always breaks
};
struct VMDebuggerServices {
    bool (*isConnected)();
    void (*pausedLoop)();
    void (*tick)();
    VMBreakpoint* (*findBreakpoint)(const uint8_t* address);
    void (*armBreakpoints)();
    void (*disarmBreakpoints)();
    // Runs a condition's code as an expression; true when it raised an error.
    bool (*evaluate)(CCode* condition, Value* result);
    void (*setProfilerPaused)(bool paused);
    bool polling;
    int64_t lastServiceMicros;
    int64_t (*nowMicros)();
    // The step request: -1 none, 0 into, 1 over, 2 out, with where it began.
    int32_t stepRequest;
    int32_t stepLine;
    const CCode* stepUnit;
    int32_t stepDepth;
    bool breakRequest;
    const char* const* strings;  // the debugger's string table (type 7 operands)
    int32_t stringCount;
    int32_t majorVersion;        // conditions run from data files of version 2 on
};
// Null: no debugger. The debug loop runs while isConnected answers true.
extern VMDebuggerServices* VM_Debugger;
// The current run's unit, source line (-1 without source) and call depth;
// false when no bytecode runs.
bool VM_DebugPosition(const CCode** unit, int32_t* line, int32_t* depth);

// ---- listing ----
struct tagIConsole;
// One line per instruction, from offset 0 to the buffer's length.
void VM_ListCode(const char* name, const VMBuffer* buffer, tagIConsole* console);
// Lists the instruction at offset; returns the next instruction's offset.
int32_t VM_ListInstruction(const char* name, const uint8_t* code, int32_t offset, tagIConsole* console);
// The operand text of the listing ("" for none) into out.
void VM_OperandText(const uint8_t* code, int32_t offset, char* out, size_t size);

// ---- source lines ----
// The last {offset, position} pair at or before offset; null when none.
const int32_t* LineTable_Find(const uint8_t* table, int32_t byteLength, int32_t offset);
int32_t Source_LineNumber(const int32_t* entry, const char* source, char** nameOut);
const char* Source_LineText(const int32_t* entry, const char* source);

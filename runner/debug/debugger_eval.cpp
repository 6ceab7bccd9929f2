// Expressions the debugger compiled to bytecode: watches and breakpoint
// conditions. Every record comes from the peer, so each field, count and
// fix-up is checked against the packet and the code before anything runs.
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/code/vm_internal.h"
#include "runner/debug/debugger.h"
#include "runner/io/buffer.h"
#include "runner/object/instance.h"

namespace {

constexpr uint32_t kPushStringWord = 0xC0070000u;
constexpr uint32_t kIdBits = 0x0fffffffu;
// No watch runs forever; what runs out counts as an error.
constexpr int64_t kEvaluationBudget = 1 << 20;
// Operand reads of a last, cut instruction stay inside the copy.
constexpr size_t kCodePadding = 16;

CInstance* g_Dummy = nullptr;

// A text block from the request: the bytes up to the first zero. False
// when the request runs out.
bool ReadText(IBuffer* request, std::string* out)
{
    out->clear();
    uint32_t n = 0;
    if (!Debug_Read32(request, &n)) return false;
    if (int64_t(n) > int64_t(request->size) - request->position) {
        request->Seek(kSeekStart, request->size);
        return false;
    }
    const char* at = reinterpret_cast<const char*>(request->data + request->position);
    const void* zero = std::memchr(at, 0, n);
    out->assign(at, zero ? size_t(static_cast<const char*>(zero) - at) : n);
    request->Seek(kSeekRelative, int32_t(n));
    return true;
}

// A word at this offset lies inside the code.
bool InCode(uint64_t at, uint32_t size) { return at + 4 <= uint64_t(size); }

void Patch(std::vector<uint8_t>* code, uint32_t at, uint32_t word) { std::memcpy(code->data() + at, &word, 4); }

struct Expression {
    std::vector<uint8_t> code;
    uint32_t length = 0;
    std::vector<std::string> strings;
};

enum class Prepared { Ready, Malformed, RanOut };

// A count of the record; false when the request has run out before it.
bool Count(IBuffer* request, int32_t perItem, int32_t* n)
{
    *n = 0;
    if (request->size - request->position < 4) {
        request->Seek(kSeekStart, request->size);
        return false;
    }
    *n = Debug_ReadCount(request, perItem);
    return true;
}

// Reads one expression record and applies its fix-ups to its own copy of
// the code; anything outside the packet or the code leaves it unready.
Prepared Prepare(IBuffer* request, Expression* e)
{
    constexpr Prepared kOut = Prepared::RanOut, kBad = Prepared::Malformed;
    std::string name;
    if (!ReadText(request, &name)) return kOut;
    uint32_t size = 0;
    if (!Debug_Read32(request, &size)) return kOut;
    if (int64_t(size) > int64_t(request->size) - request->position) {
        // Answered as unable; nothing after it can be read.
        request->Seek(kSeekStart, request->size);
        return kBad;
    }
    e->length = size;
    e->code.assign(request->data + request->position, request->data + request->position + size);
    e->code.resize(size_t(size) + kCodePadding, 0);
    request->Seek(kSeekRelative, int32_t(size));

    int32_t variables = 0;
    if (!Count(request, 8, &variables)) return kOut;
    for (int32_t i = 0; i < variables; ++i) {
        std::string variable;
        if (!ReadText(request, &variable)) return kOut;
        int32_t k = 0;
        if (!Count(request, 8, &k)) return kOut;
        for (int32_t j = 0; j < k; ++j) {
            uint32_t scope = 0, offset = 0;
            if (!Debug_Read32(request, &scope) || !Debug_Read32(request, &offset)) return kOut;
            if (!InCode(uint64_t(offset) + 4, size)) return kBad;
            const int32_t id = Variable_FindForDebugger(variable.c_str(), int32_t(scope));
            uint32_t word = 0;
            std::memcpy(&word, e->code.data() + offset + 4, 4);
            Patch(&e->code, offset + 4, (word & ~kIdBits) | (uint32_t(id) & kIdBits));
        }
    }
    int32_t functions = 0;
    if (!Count(request, 8, &functions)) return kOut;
    for (int32_t i = 0; i < functions; ++i) {
        std::string function;
        if (!ReadText(request, &function)) return kOut;
        int32_t id = -1;
        Code_FindFunction(function.c_str(), &id);
        int32_t k = 0;
        if (!Count(request, 4, &k)) return kOut;
        for (int32_t j = 0; j < k; ++j) {
            uint32_t offset = 0;
            if (!Debug_Read32(request, &offset)) return kOut;
            if (!InCode(uint64_t(offset) + 4, size)) return kBad;
            Patch(&e->code, offset + 4, uint32_t(id));
        }
    }
    int32_t strings = 0;
    if (!Count(request, 4, &strings)) return kOut;
    for (int32_t i = 0; i < strings; ++i) {
        std::string text;
        if (!ReadText(request, &text)) return kOut;
        e->strings.push_back(std::move(text));
    }
    int32_t pushes = 0;
    if (!Count(request, 4, &pushes)) return kOut;
    for (int32_t i = 0; i < pushes; ++i) {
        uint32_t offset = 0;
        if (!Debug_Read32(request, &offset)) return kOut;
        if (offset < 4 || !InCode(uint64_t(offset) - 4, size)) return kBad;
        Patch(&e->code, offset - 4, kPushStringWord);
    }
    return Prepared::Ready;
}

// The interpreter trusts its code's shape: every instruction whole and
// known, every jump on an instruction start. The debugger's code is checked
// for that before it runs.
bool SoundCode(VMBuffer* buffer)
{
    std::vector<uint8_t> start(size_t(buffer->length) + 1, 0);
    int32_t o = 0, n = 0;
    while (o + 4 <= buffer->length) {
        start[size_t(o)] = 1;
        uint32_t word;
        std::memcpy(&word, buffer->code + o, 4);
        o += VM_InstructionSize(word);
        ++n;
    }
    if (o != buffer->length) return false;
    start[size_t(o)] = 1;
    VMBuffer_Prepare(buffer);
    for (int32_t i = 0; i < n; ++i)
        if (!buffer->handlers[i]) return false;
    for (o = 0; o < buffer->length;) {
        uint32_t word;
        std::memcpy(&word, buffer->code + o, 4);
        const uint32_t op = VM_Index(word);
        if (op == kOpBranch || op == kOpBranchTrue || op == kOpBranchFalse || op == kOpPushEnv || op == kOpPopEnv) {
            const int64_t target = int64_t(o) + 4 * int64_t(VM_BranchOffset(word));
            if (target < 0 || target > buffer->length || !start[size_t(target)]) return false;
        }
        o += VM_InstructionSize(word);
    }
    return true;
}

// Runs prepared code; true when it raised an error or ran out of budget.
bool Run(Expression* e, Value* result)
{
    if (!g_Dummy) g_Dummy = new CInstance(0, 0, 0, -1, false);
    result->real = 0;
    result->flags = 0;
    result->kind = KIND_UNSET;

    std::vector<const char*> table;
    for (const std::string& s : e->strings) table.push_back(s.c_str());
    VMBuffer buffer;
    buffer.code = e->code.data();
    buffer.length = int32_t(e->length);
    CCode unit{};
    unit.vm = &buffer;
    unit.name = "watch";
    unit.index = -1;
    if (e->length % 4 != 0 || !SoundCode(&buffer)) return true;
    // The interpreter trusts the type nibbles of its code; only the logged-in
    // debugger's code is run.
    if (!Debug_IsConnected()) return true;

    const VMExecContext* current = VM_CurrentRun();
    CInstance* self = current ? current->self : g_Dummy;
    CInstance* other = current ? current->other : g_Dummy;
    QXObjectBase* locals = current ? current->locals : nullptr;

    const bool catching = Error_Catching;
    Error_Catching = true;
    Code_ErrorFlag = false;
    const int64_t budget = VM_InstructionBudget;
    VM_InstructionBudget = kEvaluationBudget;
    int32_t step = -1;
    const char* const* strings = nullptr;
    int32_t stringCount = 0;
    if (VM_Debugger) {
        step = VM_Debugger->stepRequest;
        VM_Debugger->stepRequest = -1;
        strings = VM_Debugger->strings;
        stringCount = VM_Debugger->stringCount;
        VM_Debugger->strings = table.data();
        VM_Debugger->stringCount = int32_t(table.size());
    }
    if (e->length > 0) VM_ExecuteBytecode(&unit, self, other, result, locals, 0, nullptr, 0, nullptr);
    const bool exhausted = VM_InstructionBudget < 0;
    const bool failed = Code_ErrorFlag || exhausted;
    VM_InstructionBudget = budget;
    if (VM_Debugger) {
        VM_Debugger->stepRequest = step;
        VM_Debugger->strings = strings;
        VM_Debugger->stringCount = stringCount;
    }
    Error_Catching = catching;
    Code_ErrorFlag = false;
    return failed;
}

}  // namespace

bool Debug_Read32(IBuffer* request, uint32_t* out)
{
    *out = 0;
    if (request->size - request->position < 4) {
        request->Seek(kSeekStart, request->size);
        return false;
    }
    std::memcpy(out, request->data + request->position, 4);
    request->Seek(kSeekRelative, 4);
    return true;
}

int32_t Debug_ReadCount(IBuffer* request, int32_t perItem)
{
    uint32_t raw = 0;
    if (!Debug_Read32(request, &raw) || int32_t(raw) <= 0) return 0;
    const int32_t most = (request->size - request->position) / (perItem > 0 ? perItem : 1);
    return int32_t(raw) < most ? int32_t(raw) : most;
}

namespace {

// As Debug_EvaluateExpression; ranOut tells a request that ended early.
bool Evaluate(Value* result, IBuffer* request, bool* ranOut)
{
    Expression e;
    const Prepared p = Prepare(request, &e);
    *ranOut = p == Prepared::RanOut;
    bool failed = true;
    if (p == Prepared::Ready) {
        failed = Run(&e, result);
        if (failed) Value_Free(result);
    } else {
        result->kind = KIND_UNSET;
    }
    if (failed) Value_InitString(result, "Unable to evaluate");
    return failed;
}

}  // namespace

bool Debug_EvaluateExpression(Value* result, IBuffer* request)
{
    bool ranOut = false;
    return Evaluate(result, request, &ranOut);
}

void Debug_CmdEvaluateWatches(IBuffer* request, IBuffer* reply)
{
    // The least a watch takes: its id, the name's and the code's sizes and
    // the four counts.
    constexpr int32_t kLeastWatch = 28;
    const int32_t n = Debug_ReadCount(request, kLeastWatch);
    const int32_t at = reply->position;
    Debug_WriteU32(reply, 0);
    uint32_t answered = 0;
    for (int32_t i = 0; i < n && request->size - request->position >= kLeastWatch; ++i) {
        uint32_t id = 0;
        Debug_Read32(request, &id);
        Value v{};
        bool cut = false;
        Evaluate(&v, request, &cut);
        if (!cut) {
            Debug_WriteU32(reply, id);
            Debug_WriteValue(&v, reply);
            ++answered;
        }
        Value_Free(&v);
        if (cut) break;
    }
    std::memcpy(reply->data + at, &answered, 4);
}

bool Debug_EvaluateCondition(const uint8_t* bytes, uint32_t length, Value* result)
{
    IBuffer request(const_cast<uint8_t*>(bytes), int32_t(length), kBufferFixed, 1, false);
    return Debug_EvaluateExpression(result, &request);
}

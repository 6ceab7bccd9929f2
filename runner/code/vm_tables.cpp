// The instruction tables: operand and stack sizes, mnemonics and suffixes.
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/core/console.h"
#include "runner/run/game_data.h"

namespace {
// Strings are pointers on the stack; their operands stay 4-byte indices.
constexpr int32_t kOperandSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t kStackSize[16] = {8, 4, 4, 8, 4, 16, sizeof(void*), sizeof(void*), 0, 0, 0, 0, 0, 0, 0, 0};
const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u", "", "", "", "", "", ".e"};

struct OpcodeName {
    uint8_t opcode;
    const char* name;
};
constexpr OpcodeName kNames[] = {
    {0xC0, "push"}, {0x80, "pushv"}, {0xC1, "push.l"}, {0xC2, "push.g"}, {0xC3, "push.b"}, {0x84, "push.i"},
    {0x45, "pop"},  {0x05, "popv"},  {0x86, "dup"},    {0x07, "conv"},   {0x08, "mul"},    {0x09, "div"},
    {0x0A, "rem"},  {0x0B, "mod"},   {0x0C, "add"},    {0x0D, "sub"},    {0x0E, "and"},    {0x0F, "or"},
    {0x10, "xor"},  {0x11, "neg"},   {0x12, "not"},    {0x13, "shl"},    {0x14, "shr"},    {0x15, "set"},
    {0xB6, "b"},    {0xB7, "bt"},    {0xB8, "bf"},     {0x99, "call"},   {0xD9, "call"},   {0xBA, "pushenv"},
    {0xBB, "popenv"}, {0x9C, "ret"}, {0x9D, "exit"},   {0x9E, "popz"},   {0xFF, "break"},
};
}  // namespace

int32_t VM_OperandSize(uint32_t type) { return kOperandSize[type & 15]; }
int32_t VM_StackEntrySize(uint32_t type) { return kStackSize[type & 15]; }
const char* VM_TypeSuffix(uint32_t type) { return kSuffix[type & 15]; }

const char* VM_OpcodeName(uint32_t opcode)
{
    for (const OpcodeName& n : kNames)
        if (n.opcode == opcode) return n.name;
    return "unknown";
}

int32_t VM_TypeFromSuffix(const char* suffix)
{
    if (!suffix || !*suffix) return -1;
    for (int32_t t = 0; t < 16; ++t)
        if (kSuffix[t][0] && std::strcmp(kSuffix[t] + 1, suffix) == 0) return t;
    return -1;
}

const int32_t* LineTable_Find(const uint8_t* table, int32_t byteLength, int32_t offset)
{
    if (!table || byteLength < 8) return nullptr;
    const int32_t count = byteLength / 8;
    const auto* pairs = reinterpret_cast<const int32_t*>(table);
    if (pairs[0] > offset) return nullptr;
    // Sorted by offset: the last pair not beyond it.
    int32_t lo = 0, hi = count - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi + 1) / 2;
        if (pairs[mid * 2] <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    return pairs + lo * 2;
}

int32_t Source_LineNumber(const int32_t* entry, const char* source, char** nameOut)
{
    if (!entry || !source) return -1;
    const int32_t length = int32_t(std::strlen(source));
    int32_t pos = entry[1];
    if (pos < 0 || length == 0) return -1;
    if (pos > length - 1) pos = length - 1;
    int32_t count = 0;
    for (int32_t i = pos; i >= 0; --i) {
        if (source[i] != '\n') continue;
        if (std::strncmp(source + i + 1, "#line ", 6) == 0) {
            // "#line NAME NUMBER": the directive's number names the line after it.
            const char* p = source + i + 7;
            while (*p == ' ') ++p;
            const char* nameStart = p;
            while (*p && *p != ' ' && *p != '\n') ++p;
            if (nameOut) {
                const size_t n = size_t(p - nameStart);
                *nameOut = new char[n + 1];
                std::memcpy(*nameOut, nameStart, n);
                (*nameOut)[n] = 0;
            }
            int32_t number = 0;
            while (*p == ' ') ++p;
            while (*p >= '0' && *p <= '9') number = number * 10 + (*p++ - '0');
            return number + count - 1;
        }
        ++count;
    }
    return count + 1;
}

const char* Source_LineText(const int32_t* entry, const char* source)
{
    static char line[256];
    if (!entry || !source) return "<unknown source line>";
    int32_t characters = 0;
    for (const char* p = source; *p; ++p)
        if ((uint8_t(*p) & 0xC0) != 0x80) ++characters;
    int32_t pos = entry[1];
    if (pos > characters - 1) pos = characters - 1;
    if (pos < 0) pos = 0;
    const char* p = source;
    const char* lineStart = source;
    for (int32_t walked = 0; *p && walked < pos;) {
        if (*p == '\n') lineStart = p + 1;
        ++p;
        while ((uint8_t(*p) & 0xC0) == 0x80) ++p;
        ++walked;
    }
    size_t n = 0;
    while (lineStart[n] && lineStart[n] != '\n' && n < sizeof line - 1) {
        line[n] = lineStart[n];
        ++n;
    }
    line[n] = 0;
    return line;
}

void VM_OperandText(const uint8_t* code, int32_t offset, char* out, size_t size)
{
    uint32_t word;
    std::memcpy(&word, code + offset, 4);
    out[0] = 0;
    const uint8_t* operand = code + offset + 4;
    const uint32_t opcode = VM_Opcode(word);
    if (!VM_HasOperand(word)) {
        if (opcode & 0x20 && opcode != 0xFF)
            std::snprintf(out, size, "0x%08x", uint32_t(offset + 4 * VM_BranchOffset(word)));
        else if (VM_Type1(word) == kVMEmpty && opcode != 0xFF)
            std::snprintf(out, size, "%d", VM_Field(word));
        return;
    }
    switch (VM_Type1(word)) {
    case kVMDouble: {
        double d;
        std::memcpy(&d, operand, 8);
        std::snprintf(out, size, "%f", d);
        break;
    }
    case kVMFloat: {
        float f;
        std::memcpy(&f, operand, 4);
        std::snprintf(out, size, "%f", double(f));
        break;
    }
    case kVMInt32: {
        int32_t i;
        std::memcpy(&i, operand, 4);
        if (opcode == 0xD9 && i >= 0 && i < kFunctionIdScriptBase && Builtin_Count() > i) {
            BuiltinFunction* entry = nullptr;
            BuiltinFn fn = nullptr;
            int32_t n = 0, flag = 0;
            Builtin_GetEntry(i, &entry, &fn, &n, &flag);
            std::snprintf(out, size, "%s", entry ? entry->name : "");
        } else {
            std::snprintf(out, size, "%d", i);
        }
        break;
    }
    case kVMInt64: {
        int64_t l;
        std::memcpy(&l, operand, 8);
        std::snprintf(out, size, "%lld", static_cast<long long>(l));
        break;
    }
    case kVMBool: {
        int32_t b;
        std::memcpy(&b, operand, 4);
        std::snprintf(out, size, "%s", b == 1 ? "true" : "false");
        break;
    }
    case kVMVariable: {
        uint32_t v;
        std::memcpy(&v, operand, 4);
        if (v & kVarInstanceInField) {
            int32_t scope = VM_Field(word);
            if (v & kVarRelative) scope += kVariableSlotBase;
            std::snprintf(out, size, "$%s$", Variable_GetName(nullptr, scope, int32_t(v & kVarIdMask)));
        } else {
            std::snprintf(out, size, "$unknown$");
        }
        break;
    }
    case kVMString: {
        uint32_t s;
        std::memcpy(&s, operand, 4);
        std::snprintf(out, size, "\"%s\"", s < Game_Strings.size() && Game_Strings[s] ? Game_Strings[s] : "");
        break;
    }
    case kVMDebugString: {
        uint32_t s;
        std::memcpy(&s, operand, 4);
        const char* text = VM_Debugger && VM_Debugger->strings && s < uint32_t(VM_Debugger->stringCount)
                               ? VM_Debugger->strings[s]
                               : nullptr;
        std::snprintf(out, size, "\"%s\"", text ? text : "");
        break;
    }
    default: break;
    }
}

int32_t VM_ListInstruction(const char*, const uint8_t* code, int32_t offset, tagIConsole* console)
{
    uint32_t word;
    std::memcpy(&word, code + offset, 4);
    const int32_t size = VM_InstructionSize(word);
    std::string line;
    char buf[512];
    std::snprintf(buf, sizeof buf, "[%08x] %08x : ", uint32_t(reinterpret_cast<uintptr_t>(code + offset)),
                  uint32_t(offset));
    line += buf;
    for (int32_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", code[offset + i]);
        line += buf;
    }
    size_t column = 11 + 2 * size_t(size);
    while (column < 36) {
        line += ' ';
        ++column;
    }
    const uint32_t opcode = VM_Opcode(word);
    const char* name = VM_OpcodeName(opcode);
    line += name;
    column += std::strlen(name);
    if ((opcode & 0x80) && !(opcode & 0x20)) {
        line += VM_TypeSuffix(VM_Type1(word));
        column += 2;
    } else if (!(opcode & 0x80) && !(opcode & 0x20)) {
        line += VM_TypeSuffix(VM_Type1(word));
        line += VM_TypeSuffix(VM_Type2(word));
        column += 4;
    }
    while (column < 46) {
        line += ' ';
        ++column;
    }
    VM_OperandText(code, offset, buf, sizeof buf);
    line += buf;
    console->Output("%s\n", line.c_str());
    return offset + size;
}

void VM_ListCode(const char* name, const VMBuffer* buffer, tagIConsole* console)
{
    if (!buffer) return;
    for (int32_t o = 0; o + 4 <= buffer->length;) o = VM_ListInstruction(name, buffer->code, o, console);
}

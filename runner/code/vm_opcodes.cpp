// The instruction tables: operand and stack sizes, mnemonics and suffixes,
// and the layout of a listing line. Nothing here reads the running game, so
// the data-file tools link it too.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "runner/code/vm.h"
#include "runner/code/vm_listing.h"

namespace {
// Strings are pointers on the stack; their operands stay 4-byte indices.
constexpr int32_t kOperandSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
// Indexed by the 4-bit type, like the two tables beside it. A variable takes a 4-byte operand but
// a 16-byte Value on the stack. Types 8 to 15 take no stack room, which the stack rotation in Pop
// tests for.
constexpr int32_t kStackSize[16] = {8, 4, 4, 8, 4, 16, sizeof(void*), sizeof(void*), 0, 0, 0, 0, 0, 0, 0, 0};
// Empty entries are types without a suffix; VM_TypeFromSuffix must step over them.
const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u", "", "", "", "", "", ".e"};

struct OpcodeName {
    uint8_t opcode;
    const char* name;
};
// The upper bits of an opcode carry meaning: 0x20 marks an instruction listed without type
// suffixes and 0x80 one listed with a single suffix. Two opcodes share the name "call", so a name
// does not identify one opcode.
constexpr OpcodeName kNames[] = {
    {0xC0, "push"}, {0x80, "pushv"}, {0xC1, "push.l"}, {0xC2, "push.g"}, {0xC3, "push.b"}, {0x84, "push.i"},
    {0x45, "pop"},  {0x05, "popv"},  {0x86, "dup"},    {0x07, "conv"},   {0x08, "mul"},    {0x09, "div"},
    {0x0A, "rem"},  {0x0B, "mod"},   {0x0C, "add"},    {0x0D, "sub"},    {0x0E, "and"},    {0x0F, "or"},
    {0x10, "xor"},  {0x11, "neg"},   {0x12, "not"},    {0x13, "shl"},    {0x14, "shr"},    {0x15, "set"},
    {0xB6, "b"},    {0xB7, "bt"},    {0xB8, "bf"},     {0x99, "call"},   {0xD9, "call"},   {0xBA, "pushenv"},
    {0xBB, "popenv"}, {0x9C, "ret"}, {0x9D, "exit"},   {0x9E, "popz"},   {0xFF, "break"},
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts longer output to 127 characters and still terminates it.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
}  // namespace

// The mask keeps the index within the 16 entries whatever the caller passes; the next two lookups
// do the same.
int32_t VM_OperandSize(uint32_t type) { return kOperandSize[type & 15]; }
int32_t VM_StackEntrySize(uint32_t type) { return kStackSize[type & 15]; }
const char* VM_TypeSuffix(uint32_t type) { return kSuffix[type & 15]; }

// A linear search that returns the first match. An opcode outside the table still gets a printable
// name, so a listing can go on.
const char* VM_OpcodeName(uint32_t opcode)
{
    for (const OpcodeName& n : kNames)
        if (n.opcode == opcode) return n.name;
    return "unknown";
}

uint32_t VM_CurrentWordOfOld(uint32_t word)
{
    // Old handler indices to the current ones; the six old comparisons are
    // one set whose kind is the old byte's distance from 16.
    static constexpr uint8_t kIndex[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                           20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    const uint32_t oldByte = word >> 24;
    const uint32_t index = kIndex[oldByte & 31];
    // The top three bits of the old byte are kept and the low five replaced. Old byte 0x41 has low
    // bits 1, which map to 5, giving 0x45, "pop".
    uint32_t w = (word & 0xE0FFFFFFu) | (index << 24);
    // Old byte 0x13 is 19, so it becomes index 21 with kind 3 in the second lowest byte.
    if (index == kOpSet) w = (w & 0xFFFF00FFu) | (((oldByte - 16) & 0xff) << 8);
    return w;
}

// Lets a caller walk the table by counting i up from 0 until false comes back; the outputs are
// then left untouched.
bool VM_OpcodeEntry(int32_t i, uint32_t* opcode, const char** name)
{
    if (i < 0 || size_t(i) >= std::size(kNames)) return false;
    *opcode = kNames[i].opcode;
    *name = kNames[i].name;
    return true;
}

// Takes the suffix without its dot: "d" gives 0, "ds" gives 7 and "e" gives 15. Null, empty or
// unknown text gives -1.
int32_t VM_TypeFromSuffix(const char* suffix)
{
    if (!suffix || !*suffix) return -1;
    for (int32_t t = 0; t < 16; ++t)
        if (kSuffix[t][0] && std::strcmp(kSuffix[t] + 1, suffix) == 0) return t;
    return -1;
}

int32_t VM_SuffixCount(uint32_t opcode)
{
    // 0x20 has to be tested first, because a branch such as 0xB6 has the 0x80 bit as well. By
    // these tests 0xC0 (push) has one suffix and 0x45 (pop) has two.
    if (opcode & 0x20) return 0;
    return (opcode & 0x80) ? 1 : 2;
}

// False means that the text depends on names or strings kept outside the bytecode; VM_OperandText
// then looks them up. True with an empty text means there is nothing to show.
bool VM_ConstantOperandText(const uint8_t* code, int32_t offset, std::string* out)
{
    uint32_t word;
    // Words and operands are copied out with memcpy because an 8-byte operand starts 4 bytes into
    // its instruction and need not be aligned.
    std::memcpy(&word, code + offset, 4);
    out->clear();
    const uint8_t* operand = code + offset + 4;
    const uint32_t opcode = VM_Opcode(word);
    if (!VM_HasOperand(word)) {
        // A branch distance counts 4-byte words from the instruction itself: at offset 0x10 a
        // distance of 3 shows 0x0000001c. Opcode 0xFF has the 0x20 bit too but is no branch, so it
        // is left out.
        if (opcode & 0x20 && opcode != 0xFF)
            *out = Format("0x%08x", uint32_t(offset + 4 * VM_BranchOffset(word)));
        else if (VM_Type1(word) == kVMEmpty && opcode != 0xFF)
            *out = Format("%d", VM_Field(word));
        return true;
    }
    switch (VM_Type1(word)) {
    case kVMDouble: {
        double d;
        std::memcpy(&d, operand, 8);
        *out = Format("%f", d);
        return true;
    }
    case kVMFloat: {
        float f;
        std::memcpy(&f, operand, 4);
        *out = Format("%f", double(f));
        return true;
    }
    case kVMInt32: {
        // For this call the integer is a function id, not a constant.
        if (opcode == 0xD9) return false;
        int32_t i;
        std::memcpy(&i, operand, 4);
        *out = Format("%d", i);
        return true;
    }
    case kVMInt64: {
        int64_t l;
        std::memcpy(&l, operand, 8);
        *out = Format("%lld", static_cast<long long>(l));
        return true;
    }
    case kVMBool: {
        int32_t b;
        std::memcpy(&b, operand, 4);
        *out = b == 1 ? "true" : "false";
        return true;
    }
    case kVMVariable:
    case kVMString:
    case kVMDebugString: return false;
    default: return true;
    }
}

std::string VM_ListingLine(const uint8_t* code, int32_t offset, uint32_t address, const std::string& operandText)
{
    uint32_t word;
    std::memcpy(&word, code + offset, 4);
    const int32_t size = VM_InstructionSize(word);
    std::string line = Format("[%08x] %08x : ", address, uint32_t(offset));
    for (int32_t i = 0; i < size; ++i) line += Format("%02x", code[offset + i]);
    // The count starts at 11 although the prefix is 22 characters long, so the limits 36 and 46
    // below are not real character positions. A 4-byte instruction counts 19 and gets 17 spaces,
    // which puts its mnemonic after 47 characters.
    size_t column = 11 + 2 * size_t(size);
    while (column < 36) {
        line += ' ';
        ++column;
    }
    const uint32_t opcode = VM_Opcode(word);
    const char* name = VM_OpcodeName(opcode);
    line += name;
    column += std::strlen(name);
    const int32_t suffixes = VM_SuffixCount(opcode);
    if (suffixes >= 1) line += VM_TypeSuffix(VM_Type1(word));
    if (suffixes == 2) line += VM_TypeSuffix(VM_Type2(word));
    // Each suffix counts as two characters, whatever its real length.
    column += 2 * size_t(suffixes);
    while (column < 46) {
        line += ' ';
        ++column;
    }
    line += operandText;
    return line;
}

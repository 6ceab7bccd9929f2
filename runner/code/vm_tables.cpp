// The listing of a running unit and the source lines of its instructions.
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/code/vm_listing.h"
#include "runner/core/console.h"
#include "runner/core/game_file.h"

// Lists bytecode and maps bytecode offsets to source lines. The listing runs from VM_ListCode
// through VM_ListInstruction, which gets its operand text from VM_OperandText and returns the
// offset where the next instruction starts. For source lines, the pair found by LineTable_Find is
// passed to Source_LineNumber or Source_LineText, which read its second number as a position in
// the source. A lookup that finds nothing gives null, and both accept that and answer with -1 or a
// fixed text.
const int32_t* LineTable_Find(const uint8_t* table, int32_t byteLength, int32_t offset)
{
    if (!table || byteLength < 8) return nullptr;
    // A pair takes 8 bytes; a partial pair at the end is ignored.
    const int32_t count = byteLength / 8;
    const auto* pairs = reinterpret_cast<const int32_t*>(table);
    // An offset before the first pair has no entry. This also makes pair 0 a valid answer for the
    // search below.
    if (pairs[0] > offset) return nullptr;
    // Sorted by offset: the last pair not beyond it.
    int32_t lo = 0, hi = count - 1;
    while (lo < hi) {
        // The middle is rounded up, since with hi one above lo a middle equal to lo would never
        // advance. For pairs at 0, 8 and 20 and offset 10, mid 1 raises lo to 1, then mid 2 lowers
        // hi to 1, and pair 1 is returned.
        const int32_t mid = (lo + hi + 1) / 2;
        if (pairs[mid * 2] <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    return pairs + lo * 2;
}

// Walks back from the position and counts newlines until it meets a "#line" directive or the start
// of the text. The name is allocated with new[] and belongs to the caller; nameOut is written only
// when a directive is found, so it must be set beforehand.
int32_t Source_LineNumber(const int32_t* entry, const char* source, char** nameOut)
{
    if (!entry || !source) return -1;
    const int32_t length = int32_t(std::strlen(source));
    int32_t pos = entry[1];
    if (pos < 0 || length == 0) return -1;
    // A position past the end counts as the last character.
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
            // The newline ending the directive is already in count, hence the minus one. After
            // "#line foo 10" the next line has count 1 and gives 10, and the one after it has
            // count 2 and gives 11.
            return number + count - 1;
        }
        ++count;
    }
    return count + 1;
}

const char* Source_LineText(const int32_t* entry, const char* source)
{
    // The result lives in this one buffer, so the next call overwrites it.
    static char line[256];
    if (!entry || !source) return "<unknown source line>";
    int32_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // letter counts once. The position is compared with this count, not with the byte length.
    for (const char* p = source; *p; ++p)
        if ((uint8_t(*p) & 0xC0) != 0x80) ++characters;
    int32_t pos = entry[1];
    if (pos > characters - 1) pos = characters - 1;
    if (pos < 0) pos = 0;
    const char* p = source;
    const char* lineStart = source;
    // Steps one whole character at a time and remembers where the latest line began. It stops
    // before looking at the character at the position, so a newline there still belongs to the
    // line it ends.
    for (int32_t walked = 0; *p && walked < pos;) {
        if (*p == '\n') lineStart = p + 1;
        ++p;
        while ((uint8_t(*p) & 0xC0) == 0x80) ++p;
        ++walked;
    }
    size_t n = 0;
    // Longer lines are cut at 255 bytes.
    while (lineStart[n] && lineStart[n] != '\n' && n < sizeof line - 1) {
        line[n] = lineStart[n];
        ++n;
    }
    line[n] = 0;
    return line;
}

void VM_OperandText(const uint8_t* code, int32_t offset, char* out, size_t size)
{
    std::string text;
    if (!VM_ConstantOperandText(code, offset, &text)) {
        uint32_t word, operand;
        std::memcpy(&word, code + offset, 4);
        std::memcpy(&operand, code + offset + 4, 4);
        switch (VM_Type1(word)) {
        case kVMInt32: {
            const auto id = int32_t(operand);
            BuiltinFunction* entry = nullptr;
            // Ids in the builtin range are shown by name, the others as a number.
            if (id >= 0 && id < kFunctionIdScriptBase && Builtin_Count() > id) {
                BuiltinFn fn = nullptr;
                int32_t n = 0, flag = 0;
                Builtin_GetEntry(id, &entry, &fn, &n, &flag);
                text = entry ? entry->name : "";
            } else {
                text = std::to_string(id);
            }
            break;
        }
        case kVMVariable:
            // Only a scope held in the instruction word can be named from the listing. Otherwise
            // the instance is on the stack at run time.
            if (operand & kVarInstanceInField) {
                int32_t scope = VM_Field(word);
                if (operand & kVarRelative) scope += kVariableSlotBase;
                text = std::string("$") + Variable_GetName(nullptr, scope, int32_t(operand & kVarIdMask)) + "$";
            } else {
                text = "$unknown$";
            }
            break;
        case kVMString:
            // An index without a string shows as a pair of empty quotes.
            text = std::string("\"") +
                   (operand < Game_Strings.size() && Game_Strings[operand] ? Game_Strings[operand] : "") + "\"";
            break;
        default: {
            const char* s = VM_Debugger && VM_Debugger->strings && operand < uint32_t(VM_Debugger->stringCount)
                                ? VM_Debugger->strings[operand]
                                : nullptr;
            text = std::string("\"") + (s ? s : "") + "\"";
            break;
        }
        }
    }
    std::snprintf(out, size, "%s", text.c_str());
}

int32_t VM_ListInstruction(const char*, const uint8_t* code, int32_t offset, tagIConsole* console)
{
    uint32_t word;
    std::memcpy(&word, code + offset, 4);
    char operand[512];
    VM_OperandText(code, offset, operand, sizeof operand);
    // The address is where the instruction lies in memory, cut to its low 32 bits.
    const std::string line =
        VM_ListingLine(code, offset, uint32_t(reinterpret_cast<uintptr_t>(code + offset)), operand);
    console->Output("%s\n", line.c_str());
    return offset + VM_InstructionSize(word);
}

void VM_ListCode(const char* name, const VMBuffer* buffer, tagIConsole* console)
{
    if (!buffer) return;
    // The condition makes sure that a whole instruction word lies within the buffer before it is
    // read.
    for (int32_t o = 0; o + 4 <= buffer->length;) o = VM_ListInstruction(name, buffer->code, o, console);
}

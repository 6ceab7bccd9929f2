/*
 * Turns the data file's bytecode, held in memory, into checked code entries and writes variable
 * and function ids into its instructions. Bytecode_LoadCode has to run first: it fills the entry
 * list and marks where instructions start, and both binding functions accept a reference only at a
 * marked start. Binding replaces the distances that chain the references together, so it can be
 * done just once on a given copy of the file. Entries and the buffers made from them point into
 * that copy, which must outlive them.
 */
#include "runner/code/vm_load.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/code/vm_internal.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"

namespace {
std::vector<BytecodeEntry> g_Entries;
// One flag per 4-byte word of the file: an instruction starts there.
std::vector<uint8_t> g_Starts;
// The start of the file in memory, against which code pointers are turned back into offsets for
// g_Starts.
const uint8_t* g_Data = nullptr;

// Decides between the two file layouts: from version 15 on, entries carry local counts, an
// argument word, a relative code offset and a start, and the variable and function chunks have
// headers.
bool NewLayout() { return Game_Header.formatVersion >= 15; }

// Builds the message for a damaged entry; a null name drops the parentheses, and text beyond the
// buffer is cut.
std::string Describe(const char* chunk, size_t entry, const char* name, const char* what)
{
    char text[512];
    std::snprintf(text, sizeof text, "Bytecode chunk %s, entry %zu%s%s%s: %s", chunk, entry, name ? " (" : "",
                  name ? name : "", name ? ")" : "", what);
    return text;
}

// Offset 12 looks at flag 3. Unaligned offsets and those past the table count as no start, so
// callers may pass unchecked positions.
bool IsStartAt(size_t offset) { return offset % 4 == 0 && offset / 4 < g_Starts.size() && g_Starts[offset / 4]; }
bool IsStart(const uint8_t* at) { return IsStartAt(size_t(at - g_Data)); }

bool IsBranch(uint32_t word)
{
    const uint32_t op = VM_Opcode(word);
    // The low five bits pick the operation; the bits above them tell encodings apart.
    const uint32_t index = op & 31;
    // The early exit of a with body names no target.
    if (index == kOpPopEnv && ((word >> 16) & 0xff) == 0xF0) return false;
    return (op & 0x20) && op != 0xFF &&
           (index == kOpBranch || index == kOpBranchTrue || index == kOpBranchFalse || index == kOpPushEnv ||
            index == kOpPopEnv);
}

// Walks one unit: every instruction whole inside it, branches onto its own
// instruction starts, string constants in the table.
bool WalkUnit(const BytecodeEntry& e, size_t i, std::string* error)
{
    // Branches are checked only after the walk, because the target of a forward branch is not
    // marked until the walk has passed it.
    std::vector<int32_t> branches;
    for (int32_t o = 0; o < e.length;) {
        // Compares the bytes left instead of adding to o, so a length near the integer limit
        // cannot overflow.
        if (e.length - o < 4) {
            *error = Describe("CODE", i, e.name, "an instruction runs past the end of its code");
            return false;
        }
        uint32_t word;
        std::memcpy(&word, e.code + o, 4);
        const int32_t size = VM_InstructionSize(word);
        if (size > e.length - o) {
            *error = Describe("CODE", i, e.name, "an operand runs past the end of its code");
            return false;
        }
        // Bytecode_LoadCode has made sure that the code begins on a multiple of 4, so each
        // instruction has a flag of its own.
        g_Starts[size_t(e.code + o - g_Data) / 4] = 1;
        if (IsBranch(word)) branches.push_back(o);
        // Here the operand is an index into Game_Strings, which must therefore be filled before
        // the code is loaded.
        if (VM_HasOperand(word) && VM_Type1(word) == kVMString && VM_Index(word) == kOpPush) {
            uint32_t s;
            std::memcpy(&s, e.code + o + 4, 4);
            if (s >= Game_Strings.size()) {
                *error = Describe("CODE", i, e.name, "a string constant names no string");
                return false;
            }
        }
        o += size;
    }
    for (int32_t o : branches) {
        uint32_t word;
        std::memcpy(&word, e.code + o, 4);
        // Branch offsets count words from the branch itself: at offset 20, an offset of -3 leads
        // to 8.
        const int64_t target = int64_t(o) + 4 * int64_t(VM_BranchOffset(word));
        // A target equal to the length is allowed and means running off the end. Any other target
        // must be a marked start, which keeps a branch from landing inside an operand.
        if (target < 0 || target > e.length || (target < e.length && !IsStart(e.code + target))) {
            *error = Describe("CODE", i, e.name, "a branch leads outside its code's instructions");
            return false;
        }
    }
    return true;
}

// Follows a reference chain; each link must be an instruction with an operand.
template <class Bind>
bool FollowChain(uint8_t* data, size_t size, uint32_t first, uint32_t occurrences, const char* chunk, size_t entry,
                 const char* name, Bind bind, std::string* error)
{
    // first is the file offset of the first instruction. Each operand holds the distance to the
    // next one until bind replaces it with the id: from 1000, a distance of 24 leads to 1024. The
    // distance may be negative, hence the signed 64-bit position.
    int64_t at = first;
    for (uint32_t k = 0; k < occurrences; ++k) {
        uint32_t word = 0;
        // The word is read only when it and its operand, 8 bytes together, lie in the file;
        // otherwise it stays 0 and the next test refuses the link.
        if (at >= 0 && size_t(at) + 8 <= size) std::memcpy(&word, data + at, 4);
        if (at < 0 || size_t(at) + 8 > size || !IsStartAt(size_t(at)) || !VM_HasOperand(word) ||
            VM_OperandSize(VM_Type1(word)) != 4) {
            *error = Describe(chunk, entry, name, "a reference does not lead to an instruction with an operand");
            return false;
        }
        uint32_t operand;
        std::memcpy(&operand, data + at + 4, 4);
        // bind both returns the old distance and overwrites the operand, so the distance must be
        // taken in the same step.
        const int64_t distance = bind(&operand);
        std::memcpy(data + at + 4, &operand, 4);
        // The distance in the last link is not followed, so it may hold anything.
        if (k + 1 < occurrences) at += distance;
    }
    return true;
}

// Null stands for both a zero reference and one that leads nowhere; callers that allow nameless
// entries tell them apart by the reference.
const char* TextAt(const datafile::Reader& file, uint32_t reference)
{
    std::string_view t;
    return reference && file.Text(reference, &t) ? t.data() : nullptr;
}
}  // namespace

void Bytecode_Reset()
{
    g_Entries.clear();
    g_Starts.clear();
    g_Data = nullptr;
}

int32_t Bytecode_EntryCount() { return int32_t(g_Entries.size()); }
const BytecodeEntry* Bytecode_Entry(int32_t index)
{
    // The pointer leads into g_Entries and is good only until the next load or reset.
    return index >= 0 && size_t(index) < g_Entries.size() ? &g_Entries[size_t(index)] : nullptr;
}

VMBuffer* Bytecode_MakeBuffer(int32_t index)
{
    const BytecodeEntry* e = Bytecode_Entry(index);
    if (!e) return nullptr;
    auto* b = new VMBuffer;
    // The bytecode is shared with the entry, not copied, so ids bound later show up in the buffer
    // too.
    b->code = e->code;
    b->length = e->length;
    b->localCount = e->localCount;
    b->argumentWord = e->argumentWord;
    b->startOffset = e->startOffset;
    return b;
}

bool Bytecode_LoadCode(uint8_t* data, size_t size, uint32_t body, uint32_t length, std::string* error)
{
    Bytecode_Reset();
    g_Data = data;
    // One flag more than whole words, for the bytes of an incomplete last word.
    g_Starts.assign(size / 4 + 1, 0);
    const datafile::Reader file(data, size);
    // This reader ends with the chunk, so the table cannot be read from what follows it, while
    // names and code may lie anywhere in the file.
    const datafile::Reader chunk(data, size_t(body) + length);
    uint32_t count = 0;
    // Three entries need 4 + 12 = 16 bytes. The product is taken in 64 bits so that a huge count
    // cannot wrap round and pass.
    if (!chunk.U32(body, &count) || uint64_t(count) * 4 + 4 > length) {
        *error = "Bytecode chunk CODE: the entry table runs past the chunk";
        return false;
    }
    const bool current = NewLayout();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0, name = 0, len = 0;
        chunk.U32(body + 4 + size_t(i) * 4, &at);
        // Zeroed, so entries of the old layout keep 0 for locals, argument word and start.
        BytecodeEntry e{};
        if (!file.U32(at, &name) || !file.U32(size_t(at) + 4, &len) || at == 0) {
            *error = Describe("CODE", i, nullptr, "the entry lies outside the file");
            return false;
        }
        e.name = TextAt(file, name);
        // A zero reference is a permitted nameless entry; only a nonzero one that cannot be read
        // is an error.
        if (name && !e.name) {
            *error = Describe("CODE", i, nullptr, "its name lies outside the file");
            return false;
        }
        // In the old layout the code follows directly after the name and length words.
        int64_t code = int64_t(at) + 8;
        if (current) {
            uint16_t locals = 0, argWord = 0;
            int32_t codeOffset = 0;
            uint32_t start = 0;
            if (!file.U16(size_t(at) + 8, &locals) || !file.U16(size_t(at) + 10, &argWord) ||
                !file.I32(size_t(at) + 12, &codeOffset) || !file.U32(size_t(at) + 16, &start)) {
                *error = Describe("CODE", i, e.name, "the entry lies outside the file");
                return false;
            }
            // The offset counts from its own field at at + 12: with at = 400 and an offset of -112
            // the code begins at 300.
            code = int64_t(at) + 12 + codeOffset;
            e.localCount = locals;
            e.argumentWord = argWord;
            e.startOffset = int32_t(start);
            // A nonzero start marks an entry that begins inside code shared with another. It must
            // be a word boundary before the end; zero is accepted even for empty code.
            if (start % 4 != 0 || (start != 0 && start >= len)) {
                *error = Describe("CODE", i, e.name, "its start lies outside its code");
                return false;
            }
        }
        // The sign is tested first, since the casts to size_t below would turn a negative position
        // into a huge one.
        if (code < 0 || len % 4 != 0 || !file.Contains(size_t(code), len) || code % 4 != 0) {
            *error = Describe("CODE", i, e.name, "its code lies outside the file");
            return false;
        }
        e.code = data + code;
        e.length = int32_t(len);
        g_Entries.push_back(e);
    }
    for (size_t i = 0; i < g_Entries.size(); ++i) {
        BytecodeEntry& e = g_Entries[i];
        if (e.startOffset != 0) continue;  // reached through its parent's bytecode
        // Old instruction words are brought to the current encoding before the walk, as WalkUnit
        // and the binding functions understand only that one. The step size comes from the
        // rewritten word.
        if (!current)
            for (int32_t o = 0; o + 4 <= e.length;) {
                uint32_t word;
                std::memcpy(&word, e.code + o, 4);
                word = VM_CurrentWordOfOld(word);
                std::memcpy(e.code + o, &word, 4);
                o += VM_InstructionSize(word);
            }
        if (!WalkUnit(e, i, error)) return false;
    }
    // Waits until all units are walked, because the starts are marked by the walk of the parent,
    // which may come later in the table.
    for (size_t i = 0; i < g_Entries.size(); ++i) {
        const BytecodeEntry& e = g_Entries[i];
        if (e.startOffset != 0 && !IsStart(e.code + e.startOffset)) {
            *error = Describe("CODE", i, e.name, "its start is no instruction of the code it points at");
            return false;
        }
    }
    return true;
}

bool Bytecode_BindVariables(uint8_t* data, size_t size, uint32_t body, uint32_t length, std::string* error)
{
    const datafile::Reader file(data, size);
    const bool current = NewLayout();
    error->clear();
    // 32 bytes are the three counts, 12 bytes, and one entry of 20. The error stays empty here,
    // which tells the caller that the chunk is short and not damaged.
    if (current && length < 32) return false;
    size_t at = body;
    const size_t end = size_t(body) + length;
    if (current) {
        uint32_t globals = 0, instances = 0, locals = 0;
        file.U32(at, &globals);
        file.U32(at + 4, &instances);
        file.U32(at + 8, &locals);
        if (instances == 0) instances = 2;
        // Checked before the counts are cast to signed numbers and used to set up the name tables.
        if (globals > 1000000 || instances > 1000000 || locals > 1000000) {
            *error = "Bytecode chunk VARI: the variable counts are out of range";
            return false;
        }
        g_GlobalSlotCount = int32_t(globals);
        g_InstanceSlotCount = int32_t(instances);
        // The tables and counts have to be in place before the loop below defines the first
        // variable.
        Variable_InitNameTables(int32_t(globals), int32_t(instances));
        VM_SetLocalCount(int32_t(locals));
        at += 12;
    } else {
        Variable_UseOldNames = true;
    }
    // Name, scope, id, occurrences and first reference; the old layout has neither scope nor id.
    const size_t entrySize = current ? 20 : 12;
    int32_t oldSlots = 0;
    // With objects as values the global object's variables are properties:
    // a global name binds to the property id, after the instance variables
    // have taken the slots they name.
    struct Deferred {
        size_t index;
        const char* name;
        uint32_t occurrences, first;
    };
    std::vector<Deferred> globals;
    auto follow = [&](const char* text, int32_t varId, uint32_t occurrences, uint32_t first, size_t i) {
        if (varId < 0) VM_Error("Error on load\nUnable to find variable %s\n", text);
        const int shift = current ? 4 : 3;
        auto bind = [&](uint32_t* operand) {
            // The upper bits are no part of the distance; shifting up and back drops them and
            // extends the sign. In the current layout 0xAFFFFFF4 gives -12.
            const int64_t distance = int32_t(*operand << shift) >> shift;
            *operand = (*operand & 0xF0000000u) | (uint32_t(varId) & kVarIdMask);
            return distance;
        };
        // Without occurrences the first reference means nothing and is not looked at.
        return occurrences == 0 || FollowChain(data, size, first, occurrences, "VARI", i, text, bind, error);
    };
    // Stops when less than a whole entry is left: 50 bytes of the old layout hold four entries,
    // and the last 2 bytes are ignored.
    for (size_t i = 0; end - at >= entrySize; ++i, at += entrySize) {
        uint32_t name = 0, occurrences = 0, first = 0;
        int32_t scope = 0, id = 0;
        file.U32(at, &name);
        // In the current layout a zero name ends the table early; in the old one it falls through
        // to the error below.
        if (current && name == 0) break;
        const char* text = TextAt(file, name);
        if (!text) {
            *error = Describe("VARI", i, nullptr, "its name lies outside the file");
            return false;
        }
        int32_t varId;
        if (current) {
            file.I32(at + 4, &scope);
            file.I32(at + 8, &id);
            file.U32(at + 12, &occurrences);
            file.U32(at + 16, &first);
            // Tested ahead of the general case for -6, which would define the name as a builtin
            // variable instead of giving it this fixed id.
            if (id == -6 && std::strcmp(text, "arguments") == 0) {
                varId = 10000000 + kVariableSlotBase;
            } else if (id == -6) {
                varId = Variable_Define(text, kTargetBuiltin, -6);
            } else if (scope == kTargetGlobal && ObjectsAsValues) {
                globals.push_back({i, text, occurrences, first});
                continue;
            } else {
                varId = Variable_Define(text, scope, id);
            }
        } else {
            file.U32(at + 4, &occurrences);
            file.U32(at + 8, &first);
            varId = Variable_FindOrAddId(text);
        }
        if (!follow(text, varId, occurrences, first, i)) return false;
        // Keeps one more than the highest slot seen: slots 0 and 4 make 5. Ids below the slot base
        // take no slot.
        if (!current && varId >= kVariableSlotBase) oldSlots = std::max(oldSlots, varId - kVariableSlotBase + 1);
    }
    for (const Deferred& g : globals) {
        // A failed lookup is passed on as -1, so that follow reports the name as unknown instead
        // of binding an id just below the slot base.
        const int32_t slot = Variable_FindOrAddSlot(nullptr, g.name);
        if (!follow(g.name, slot < 0 ? -1 : kVariableSlotBase + slot, g.occurrences, g.first, g.index)) return false;
    }
    // The old layout gives no counts: every name has one slot, and globals,
    // instances and locals objects all hold every slot.
    if (!current) {
        // The larger number wins, so a count that was already set is not lowered.
        g_GlobalSlotCount = std::max(g_GlobalSlotCount, oldSlots);
        g_InstanceSlotCount = std::max(g_InstanceSlotCount, oldSlots);
        VM_SetLocalCount(oldSlots);
    }
    return true;
}

bool Bytecode_BindFunctions(uint8_t* data, size_t size, uint32_t body, uint32_t length, std::string* error)
{
    const datafile::Reader file(data, size);
    const bool current = NewLayout();
    size_t at = body;
    const size_t end = size_t(body) + length;
    uint32_t count = 0;
    if (current) {
        // Two functions need 4 + 24 = 28 bytes; the old layout has no count, and there the chunk's
        // length gives it.
        if (!file.U32(at, &count) || uint64_t(count) * 12 + 4 > length) {
            *error = "Bytecode chunk FUNC: the function table runs past the chunk";
            return false;
        }
        at += 4;
    } else {
        count = uint32_t(length / 12);
    }
    for (uint32_t i = 0; i < count; ++i, at += 12) {
        uint32_t name = 0, occurrences = 0, first = 0;
        file.U32(at, &name);
        file.U32(at + 4, &occurrences);
        file.U32(at + 8, &first);
        const char* text = TextAt(file, name);
        if (!text) {
            *error = Describe("FUNC", i, nullptr, "its name lies outside the file");
            return false;
        }
        int32_t id = -1;
        if (!Code_FindFunction(text, &id) || id < 0) {
            VM_Error("Error on load\nUnable to find function %s\n", text);
            // When VM_Error returns, loading goes on and the references are bound to -1.
            id = -1;
        }
        auto bind = [&](uint32_t* operand) {
            // Unlike a variable's operand, the whole word is the distance here; no bits are kept
            // when the id replaces it.
            const int64_t distance = int32_t(*operand);
            *operand = uint32_t(id);
            return distance;
        };
        if (occurrences > 0 && !FollowChain(data, size, first, occurrences, "FUNC", i, text, bind, error)) return false;
    }
    // In the current layout the code locals follow the function table. They are copied into a
    // vector of words because their place in the file need not be aligned; of 30 bytes left, 7
    // words are read.
    if (current && end > at) {
        const size_t words = (end - at) / 4;
        std::vector<uint32_t> table(words);
        std::memcpy(table.data(), data + at, words * 4);
        if (!Variable_LoadCodeLocals(table.data(), uint32_t(words), data, size)) {
            *error = "Bytecode chunk FUNC: the code locals table is damaged";
            return false;
        }
    }
    return true;
}

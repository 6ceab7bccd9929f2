#include "tools/datafile/bytecode_write.h"

#include <cstring>
#include <stdexcept>

#include "runner/code/vm.h"

namespace datafile {

namespace {
// The old numbering's handler index for each current one; -1 where the old
// layout has no such instruction.
constexpr int8_t kOldIndex[32] = {0,  -1, -1, -1, -1, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                  12, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27, 28, 29, 30, 31, 31};

uint32_t OldWord(uint32_t word)
{
    const uint32_t index = VM_Index(word);
    if (kOldIndex[index] < 0) throw std::invalid_argument(std::string(VM_OpcodeName(VM_Opcode(word))) +
                                                           " has no form in the old layout");
    uint32_t old = uint32_t(kOldIndex[index]);
    if (index == kOpSet) {
        const uint32_t kind = (word >> 8) & 15;
        if (kind < 1 || kind > 6) throw std::invalid_argument("set needs a comparison kind 1 to 6 in the old layout");
        old = 16 + kind;
    }
    return (word & 0xE0FFFFFFu) | (old << 24);
}
}  // namespace

void BytecodeChunks::WriteBody(uint32_t tag, Writer& w, const NameRef& name, const StringIndex& string)
{
    if (tag == Tag("CODE")) WriteCode(w, name, string);
    else if (tag == Tag("VARI")) WriteVariables(w, name);
    else WriteFunctions(w, name);
}

void BytecodeChunks::WriteCode(Writer& w, const NameRef& name, const StringIndex& string)
{
    const size_t count = b_.units.size();
    codeStarts_.assign(count, 0);
    w.U32(uint32_t(count));
    std::vector<size_t> refs;
    for (size_t i = 0; i < count; ++i) refs.push_back(w.Reserve32());
    std::vector<size_t> codeFields(count, 0);
    // Instructions must stand on 4-byte boundaries of the file.
    auto placeCode = [&](const BytecodeUnit& u, size_t i) {
        w.Align4();
        codeStarts_[i] = uint32_t(w.Size());
        std::vector<uint8_t> code = u.code;
        for (const BytecodeLink& s : u.strings) {
            const uint32_t index = string(b_.strings.at(s.target));
            std::memcpy(&code[s.at + 4], &index, 4);
        }
        if (b_.oldLayout)
            for (size_t o = 0; o + 4 <= code.size();) {
                uint32_t word;
                std::memcpy(&word, &code[o], 4);
                const size_t size = size_t(VM_InstructionSize(word));
                word = OldWord(word);
                std::memcpy(&code[o], &word, 4);
                o += size;
            }
        w.Bytes(code.data(), code.size());
    };
    for (size_t i = 0; i < count; ++i) {
        const BytecodeUnit& u = b_.units[i];
        w.Align4();
        w.Patch32(refs[i], uint32_t(w.Size()));
        name(u.name);
        if (b_.oldLayout) {
            if (u.parent >= 0) throw std::invalid_argument(u.name + ": the old layout has no child functions");
            w.U32(uint32_t(u.code.size()));
            placeCode(u, i);
            continue;
        }
        const BytecodeUnit& owner = u.parent >= 0 ? b_.units.at(size_t(u.parent)) : u;
        w.U32(uint32_t(owner.code.size()));
        w.U16(u.localCount);
        w.U16(u.argumentWord);
        codeFields[i] = w.Reserve32();
        w.U32(u.start);
    }
    if (b_.oldLayout) return;
    for (size_t i = 0; i < count; ++i)
        if (b_.units[i].parent < 0) placeCode(b_.units[i], i);
    for (size_t i = 0; i < count; ++i) {
        const int32_t p = b_.units[i].parent;
        if (p >= 0) codeStarts_[i] = codeStarts_[size_t(p)];
        w.Patch32(codeFields[i], uint32_t(int64_t(codeStarts_[i]) - int64_t(codeFields[i])));
    }
}

template <class Links>
void BytecodeChunks::Chain(Writer& w, uint32_t target, Links links, uint32_t mask, uint32_t* count, uint32_t* first)
{
    std::vector<uint32_t> at;
    for (size_t i = 0; i < b_.units.size(); ++i)
        for (const BytecodeLink& l : links(b_.units[i]))
            if (l.target == target) at.push_back(codeStarts_[i] + l.at);
    *count = uint32_t(at.size());
    *first = at.empty() ? 0 : at[0];
    for (size_t k = 0; k < at.size(); ++k) {
        const uint32_t distance = k + 1 < at.size() ? at[k + 1] - at[k] : 0;
        if (distance > mask) throw std::invalid_argument("the bytecode is too long for its reference chains");
        uint32_t operand;
        std::memcpy(&operand, w.Bytes().data() + at[k] + 4, 4);
        w.Patch32(at[k] + 4, (operand & ~mask) | distance);
    }
}

void BytecodeChunks::WriteVariables(Writer& w, const NameRef& name)
{
    const size_t base = w.Size();
    if (!b_.oldLayout) {
        w.U32(b_.globalCount);
        w.U32(b_.instanceCount);
        w.U32(uint32_t(b_.localNames.size()));
    }
    auto links = [](const BytecodeUnit& u) -> const std::vector<BytecodeLink>& { return u.variables; };
    for (size_t i = 0; i < b_.variables.size(); ++i) {
        const BytecodeVariable& v = b_.variables[i];
        uint32_t count = 0, first = 0;
        name(v.name);
        if (b_.oldLayout) {
            Chain(w, uint32_t(i), links, 0x1FFFFFFFu, &count, &first);
        } else {
            w.I32(v.scope);
            w.I32(v.id);
            Chain(w, uint32_t(i), links, 0x0FFFFFFFu, &count, &first);
        }
        w.U32(count);
        w.U32(first);
    }
    // A current chunk is read only from 32 bytes on; a zero name ends it.
    if (!b_.oldLayout && w.Size() - base < 32) w.Zeros(32 - (w.Size() - base));
}

void BytecodeChunks::WriteFunctions(Writer& w, const NameRef& name)
{
    if (!b_.oldLayout) w.U32(uint32_t(b_.functions.size()));
    auto links = [](const BytecodeUnit& u) -> const std::vector<BytecodeLink>& { return u.functions; };
    for (size_t i = 0; i < b_.functions.size(); ++i) {
        uint32_t count = 0, first = 0;
        name(b_.functions[i]);
        Chain(w, uint32_t(i), links, 0xFFFFFFFFu, &count, &first);
        w.U32(count);
        w.U32(first);
    }
    if (b_.oldLayout) return;
    w.U32(uint32_t(b_.units.size()));
    for (const BytecodeUnit& u : b_.units) {
        w.U32(uint32_t(u.locals.size()));
        name(u.name);
        for (const std::string& local : u.locals) {
            uint32_t slot = 0;
            while (slot < b_.localNames.size() && b_.localNames[slot] != local) ++slot;
            w.U32(slot);
            name(local);
        }
    }
}

}  // namespace datafile

// The bytecode's listing in "datafile dump", and the debug file.
#include <cstdio>
#include <cstring>
#include <map>

#include "runner/code/vm.h"
#include "runner/code/vm_listing.h"
#include "runner/core/datafile_format.h"
#include "tools/datafile/bytecode.h"

namespace datafile {

namespace {

std::string Escaped(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    return out + "\"";
}

struct Entry {
    std::string name;
    uint32_t code = 0, length = 0, start = 0;
    uint16_t locals = 0, argumentWord = 0;
};

class Dumper {
public:
    Dumper(const uint8_t* data, size_t size) : file_(data, size), data_(data) {}

    std::string Run()
    {
        std::vector<Chunk> chunks;
        std::string error;
        ListChunks(file_, &chunks, &error);
        const Chunk* code = nullptr;
        const Chunk* variables = nullptr;
        const Chunk* functions = nullptr;
        for (const Chunk& c : chunks) {
            if (c.tag == kTagGEN8) file_.U8(c.body + 1, &version_);
            if (c.tag == kTagSTRG) ReadStrings(c);
            if (c.tag == Tag("CODE")) code = &c;
            if (c.tag == Tag("VARI")) variables = &c;
            if (c.tag == Tag("FUNC")) functions = &c;
        }
        if (!code) return "";
        old_ = version_ < 15;
        if (!ReadEntries(*code)) return out_ + "bytecode: " + problem_ + "\n";
        if (variables) ReadVariables(*variables);
        if (functions) ReadFunctions(*functions);
        out_ += "bytecode: format version " + std::to_string(version_) + (old_ ? " (old layout)" : "") + ", " +
                std::to_string(entries_.size()) + " code entries\n";
        for (size_t i = 0; i < entries_.size(); ++i) ListEntry(i);
        if (!problem_.empty()) out_ += "bytecode: " + problem_ + "\n";
        return out_;
    }

private:
    std::string Text(uint32_t reference) const
    {
        std::string_view t;
        return reference && file_.Text(reference, &t) ? std::string(t) : std::string();
    }

    void ReadStrings(const Chunk& c)
    {
        uint32_t count = 0;
        if (!file_.U32(c.body, &count) || uint64_t(count) * 4 + 4 > c.length) return;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t at = 0;
            file_.U32(c.body + 4 + size_t(i) * 4, &at);
            strings_.push_back(Text(at + 4));
        }
    }

    bool ReadEntries(const Chunk& c)
    {
        uint32_t count = 0;
        if (!file_.U32(c.body, &count) || uint64_t(count) * 4 + 4 > c.length) {
            problem_ = "CODE: the entry table runs past the chunk";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t at = 0, name = 0;
            Entry e;
            file_.U32(c.body + 4 + size_t(i) * 4, &at);
            bool ok = file_.U32(at, &name) && file_.U32(size_t(at) + 4, &e.length);
            e.name = Text(name);
            e.code = at + 8;
            if (ok && !old_) {
                int32_t offset = 0;
                ok = file_.U16(size_t(at) + 8, &e.locals) && file_.U16(size_t(at) + 10, &e.argumentWord) &&
                     file_.I32(size_t(at) + 12, &offset) && file_.U32(size_t(at) + 16, &e.start);
                e.code = uint32_t(int64_t(at) + 12 + offset);
            }
            if (!ok || !file_.Contains(e.code, e.length) || e.length % 4 != 0 || e.code % 4 != 0) {
                problem_ = "CODE: entry " + std::to_string(i) + " lies outside the file";
                return false;
            }
            entries_.push_back(e);
        }
        return true;
    }

    // Walks a chain of references from first; each link must name an
    // instruction with a 4-byte operand.
    template <class Name>
    void Follow(uint32_t first, uint32_t occurrences, int shift, Name name)
    {
        // Every link names a different instruction of at least 8 bytes.
        if (occurrences > file_.Size() / 8) {
            problem_ = "a reference chain is longer than the file";
            return;
        }
        int64_t at = first;
        for (uint32_t k = 0; k < occurrences; ++k) {
            uint32_t operand = 0;
            if (at < 0 || !file_.U32(size_t(at) + 4, &operand)) {
                problem_ = "a reference chain leaves the file";
                return;
            }
            name(uint32_t(at));
            at += shift ? int64_t(int32_t(operand << shift) >> shift) : int64_t(int32_t(operand));
        }
    }

    void ReadVariables(const Chunk& c)
    {
        size_t at = c.body;
        const size_t end = size_t(c.body) + c.length;
        if (!old_) {
            if (c.length < 32) return;
            at += 12;
        }
        const size_t size = old_ ? 12 : 20;
        for (; end - at >= size; at += size) {
            uint32_t name = 0, occurrences = 0, first = 0;
            file_.U32(at, &name);
            if (!old_ && name == 0) break;
            file_.U32(at + size - 8, &occurrences);
            file_.U32(at + size - 4, &first);
            const std::string text = Text(name);
            Follow(first, occurrences, old_ ? 3 : 4, [&](uint32_t place) { variableAt_[place] = text; });
        }
    }

    void ReadFunctions(const Chunk& c)
    {
        size_t at = c.body;
        uint32_t count = uint32_t(c.length / 12);
        if (!old_) {
            if (!file_.U32(at, &count) || uint64_t(count) * 12 + 4 > c.length) return;
            at += 4;
        }
        for (uint32_t i = 0; i < count; ++i, at += 12) {
            uint32_t name = 0, occurrences = 0, first = 0;
            file_.U32(at, &name);
            file_.U32(at + 4, &occurrences);
            file_.U32(at + 8, &first);
            const std::string text = Text(name);
            Follow(first, occurrences, 0, [&](uint32_t place) { functionAt_[place] = text; });
        }
        if (old_) return;
        uint32_t units = 0;
        if (!file_.U32(at, &units)) return;
        at += 4;
        for (uint32_t u = 0; u < units; ++u) {
            uint32_t n = 0, name = 0;
            if (!file_.U32(at, &n) || !file_.U32(at + 4, &name) || !file_.Contains(at + 8, size_t(n) * 8)) return;
            at += 8;
            std::vector<std::string> names;
            for (uint32_t k = 0; k < n; ++k, at += 8) {
                uint32_t local = 0;
                file_.U32(at + 4, &local);
                names.push_back(Text(local));
            }
            if (u < entries_.size()) locals_[u] = names;
        }
    }

    void ListEntry(size_t i)
    {
        const Entry& e = entries_[i];
        out_ += "code " + std::to_string(i) + " \"" + e.name + "\": " + std::to_string(e.length) + " bytes";
        if (e.start != 0) {
            for (size_t p = 0; p < entries_.size(); ++p)
                if (entries_[p].code == e.code && entries_[p].start == 0) {
                    char at[16];
                    std::snprintf(at, sizeof at, "0x%08x", e.start);
                    out_ += ", a function of code " + std::to_string(p) + " at " + at + "\n\n";
                    return;
                }
            out_ += ", a function inside no listed code\n\n";
            return;
        }
        out_ += "\n";
        if (!old_) {
            out_ += ".args " + std::to_string(e.argumentWord & 0x1FFF) + "\n";
            out_ += ".flags " + std::to_string(e.argumentWord >> 13) + "\n";
            out_ += ".locals " + std::to_string(e.locals) + "\n";
            for (const std::string& l : locals_[i]) out_ += ".local " + l + "\n";
            for (const Entry& c : entries_)
                if (c.start != 0 && c.code == e.code) {
                    char line[256];
                    std::snprintf(line, sizeof line, ".child %s 0x%08x args=%u locals=%u flags=%u\n", c.name.c_str(),
                                  c.start, c.argumentWord & 0x1FFFu, unsigned(c.locals), unsigned(c.argumentWord >> 13));
                    out_ += line;
                }
        }
        std::vector<uint8_t> code(data_ + e.code, data_ + e.code + e.length);
        for (uint32_t o = 0; o + 4 <= e.length;) {
            uint32_t word;
            std::memcpy(&word, &code[o], 4);
            if (old_) {
                word = VM_CurrentWordOfOld(word);
                std::memcpy(&code[o], &word, 4);
            }
            const uint32_t size = uint32_t(VM_InstructionSize(word));
            if (o + size > e.length) {
                out_ += "; the last instruction runs past the code\n";
                break;
            }
            out_ += VM_ListingLine(code.data(), int32_t(o), e.code + o, Operand(code.data(), o, e.code + o)) + "\n";
            o += size;
        }
        out_ += "\n";
    }

    std::string Operand(const uint8_t* code, uint32_t offset, uint32_t place)
    {
        std::string text;
        if (VM_ConstantOperandText(code, int32_t(offset), &text)) return text;
        uint32_t word, operand;
        std::memcpy(&word, code + offset, 4);
        std::memcpy(&operand, code + offset + 4, 4);
        switch (VM_Type1(word)) {
        case kVMInt32: return functionAt_.count(place) ? functionAt_[place] : std::to_string(int32_t(operand));
        case kVMVariable: {
            const std::string name = variableAt_.count(place) ? variableAt_[place] : "unknown";
            return operand & kVarInstanceInField ? "$" + name + "$" : "$unknown$ ; $" + name + "$";
        }
        case kVMString: return Escaped(operand < strings_.size() ? strings_[operand] : "");
        default: return std::to_string(operand);
        }
    }

    Reader file_;
    const uint8_t* data_;
    uint8_t version_ = 0;
    bool old_ = false;
    std::vector<std::string> strings_;
    std::vector<Entry> entries_;
    std::map<uint32_t, std::string> variableAt_, functionAt_;
    std::map<size_t, std::vector<std::string>> locals_;
    std::string out_, problem_;
};

}  // namespace

std::string DumpBytecode(const uint8_t* data, size_t size) { return Dumper(data, size).Run(); }

std::vector<uint8_t> WriteDebugFile(const Bytecode& bytecode)
{
    Writer w;
    w.Tag(kTagFORM);
    const size_t form = w.Reserve32();
    for (const uint32_t tag : {Tag("DBGI"), Tag("SCPT")}) {
        w.Tag(tag);
        const size_t length = w.Reserve32();
        const size_t body = w.Size();
        const bool lines = tag == Tag("DBGI");
        w.U32(uint32_t(bytecode.units.size()));
        std::vector<size_t> refs;
        for (size_t i = 0; i < bytecode.units.size(); ++i) refs.push_back(w.Reserve32());
        for (size_t i = 0; i < bytecode.units.size(); ++i) {
            const BytecodeUnit& u = bytecode.units[i];
            if (lines && !u.lines.empty()) {
                w.Patch32(refs[i], uint32_t(w.Size()));
                w.U32(uint32_t(u.lines.size() * 2));
                for (const auto& [offset, position] : u.lines) {
                    w.I32(offset);
                    w.I32(position);
                }
            } else if (!lines && u.source) {
                w.U32(uint32_t(u.source->size()));
                w.Patch32(refs[i], uint32_t(w.Size()));
                w.Bytes(u.source->data(), u.source->size());
                w.U8(0);
                w.Align4();
            }
        }
        w.Patch32(length, uint32_t(w.Size() - body));
    }
    w.Patch32(form, uint32_t(w.Size() - kFormHeaderSize));
    return w.Take();
}

}  // namespace datafile

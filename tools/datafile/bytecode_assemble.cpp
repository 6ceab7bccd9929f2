// Assembly text to instruction bytes and the references they make.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "runner/code/vm.h"
#include "runner/code/vm_listing.h"
#include "tools/datafile/bytecode.h"

namespace datafile {

namespace {

// Assembles one code entry's text into instruction bytes and enters the names it uses in tables
// shared by the whole Bytecode. BytecodeAssembler::Add runs a fresh UnitAssembler per unit: a
// first pass over the lines emits words and notes labels, instruction starts and unresolved
// branches, then a second step patches the branches and places the children. An operand naming a
// variable, function or string keeps at most its flag bits; a BytecodeLink carries the table index
// instead. Units share the tables, so the order of Add calls decides the indices. Finish must come
// after the last Add, because children have to follow every owner.
constexpr int32_t kScopeSelf = -1, kScopeGlobal = -5, kScopeBuiltin = -6, kScopeLocal = -7, kScopeLocalChain = -12;
// Scope numbers from here up do not fit a signed 16-bit field, so VariableReference subtracts this
// and sets kVarRelative: 100005 is stored as 5 with the flag.
constexpr int32_t kInstanceBase = 100000;
// This word goes out complete and gets no fixup, since patching would overwrite its low 23 bits.
constexpr uint32_t kWithExitWord = 0xBBF00000u;

struct Scope {
    const char* name;
    int32_t field;
};
// "stacktop" is missing here on purpose: it is expressed by clearing a flag in the operand, not by
// a field value.
constexpr Scope kScopes[] = {{"self", -1},   {"other", -2},  {"all", -3},   {"noone", -4},
                             {"global", -5}, {"builtin", -6}, {"local", -7}};
// The order is part of the encoding: Field stores the index plus one in the field's high byte, so
// "lt" gives 0x100 and "eq" gives 0x300.
constexpr const char* kKinds[] = {"lt", "le", "eq", "ne", "ge", "gt"};

std::string Trim(const std::string& s)
{
    // The casts to uint8_t are needed because std::isspace is undefined for negative char values,
    // which bytes above 127 can be.
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(uint8_t(s[a]))) ++a;
    while (b > a && std::isspace(uint8_t(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// The ban on a leading digit keeps labels apart from 0x offsets in Target, and names apart from
// numbers.
bool IsName(const std::string& s)
{
    if (s.empty() || std::isdigit(uint8_t(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(uint8_t(c)) && c != '_') return false;
    return true;
}

// Function names also take the helper builtins' marks ("@@typeof@@", "$PRINT").
bool IsFunctionName(const std::string& s)
{
    if (s.empty() || std::isdigit(uint8_t(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(uint8_t(c)) && c != '_' && c != '@' && c != '$') return false;
    return true;
}

// Takes decimal, or hex after 0x, and the whole text must be used up. Hex goes through strtoull so
// that any 64-bit pattern is accepted: 0xFFFFFFFFFFFFFFFF gives -1. A sign before 0x fails, as the
// decimal reader stops at the x.
bool ParseInt(const std::string& s, int64_t* out)
{
    if (s.empty()) return false;
    // strtoll and strtoull set errno only on failure, so an old value would make a good number
    // look out of range.
    errno = 0;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    *out = hex ? int64_t(std::strtoull(s.c_str(), &end, 16)) : std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

// Only leftover text is refused. Range is not checked, so a number too large for a double comes
// out as infinity.
bool ParseDouble(const std::string& s, double* out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    return end && *end == 0;
}

// Splits off a comment: the first ";" outside a quoted string.
std::string WithoutComment(const std::string& line, std::string* comment)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // The character after a backslash is skipped so that an escaped quote does not end the
        // string: in "a\";b" the semicolon still counts as text.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == ';') {
            *comment = Trim(line.substr(i + 1));
            return line.substr(0, i);
        }
    }
    comment->clear();
    return line;
}

bool Unquote(const std::string& s, std::string* out)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    out->clear();
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            // A backslash must have a character to escape before the closing quote; in "abc\" the
            // last quote would be used up as the escaped one.
            if (i + 2 >= s.size()) return false;
            c = s[++i];
            // Any other escaped character stands for itself, which is what handles \" and \\.
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
        } else if (c == '"') {
            // A bare quote inside means two strings or stray text, as in "a" "b", not one operand.
            return false;
        }
        out->push_back(c);
    }
    return true;
}

// A mnemonic with its suffixes: the opcode byte and the two types.
bool ParseMnemonic(const std::string& token, bool withOperand, uint32_t* opcode, uint32_t* t1, uint32_t* t2)
{
    bool found = false;
    uint32_t op;
    const char* name;
    for (int32_t i = 0; VM_OpcodeEntry(i, &op, &name); ++i) {
        const size_t n = std::strlen(name);
        // A table name only has to be a prefix here. A shorter name that merely begins a longer
        // mnemonic drops out below, because what remains does not start with a dot.
        if (token.compare(0, n, name) != 0) continue;
        std::vector<uint32_t> types;
        std::string rest = token.substr(n);
        bool ok = true;
        while (!rest.empty() && ok) {
            if (rest[0] != '.') {
                ok = false;
                break;
            }
            // Peels off one suffix a turn: ".i.v" yields "i" and leaves ".v", which yields "v" and
            // leaves nothing.
            const size_t next = rest.find('.', 1);
            const std::string suffix = rest.substr(1, next == std::string::npos ? std::string::npos : next - 1);
            const int32_t t = VM_TypeFromSuffix(suffix.c_str());
            if (t < 0) ok = false;
            types.push_back(uint32_t(t));
            rest = next == std::string::npos ? "" : rest.substr(next);
        }
        if (!ok || int32_t(types.size()) != VM_SuffixCount(op)) continue;
        // "call" with an operand names a function; without one it calls a value.
        if (found && ((op & 0x40) != 0) != withOperand) continue;
        // The first match stands until a later one has a 0x40 bit, which marks an operand, that
        // agrees with withOperand. A mnemonic with a single match is accepted either way, so the
        // caller still has to deal with a missing or extra operand.
        found = true;
        *opcode = op;
        *t1 = types.size() > 0 ? types[0] : 0;
        *t2 = types.size() > 1 ? types[1] : 0;
    }
    return found;
}

// State for assembling a single unit. Labels, fixups and counts pile up in it, so an object serves
// one Run only. It borrows all three constructor arguments, and the unit's source must be set
// beforehand because .line reads it.
class UnitAssembler {
public:
    UnitAssembler(Bytecode* out, const BytecodeNames& names, BytecodeUnit* unit)
        : out_(out), names_(names), unit_(unit)
    {
    }

    bool Run(const std::string& text, std::string* error)
    {
        size_t lineStart = 0;
        // The bound is inclusive so that a last line without a newline is read; empty text counts
        // as one empty line. After the final line lineStart is size + 1, which ends the loop.
        for (int32_t number = 1; lineStart <= text.size(); ++number) {
            size_t end = text.find('\n', lineStart);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(lineStart, end - lineStart);
            lineStart = end + 1;
            line_ = number;
            if (!Line(line)) {
                *error = "line " + std::to_string(number) + ": " + error_;
                return false;
            }
        }
        // Branches wait until every line is read, because a label may stand below the branch that
        // uses it. The line number kept in the fixup lets a late error still point at the right
        // place.
        for (const Fixup& f : fixups_) {
            line_ = f.line;
            int64_t target = 0;
            if (!Target(f.label, &target)) {
                *error = "line " + std::to_string(f.line) + ": " + error_;
                return false;
            }
            uint32_t word;
            std::memcpy(&word, &unit_->code[f.at], 4);
            // The distance counts 4-byte words from the branch itself and fills the low 23 bits;
            // the opcode and bit 23 stay. A branch at 16 to a label at 4 stores (4 - 16) / 4 = -3,
            // which is 0x7FFFFD.
            word = (word & 0xFF800000u) | (uint32_t((target - int64_t(f.at)) / 4) & 0x7FFFFFu);
            std::memcpy(&unit_->code[f.at], &word, 4);
        }
        // Stricter than for branches: a child may start neither at 0, where the unit itself
        // begins, nor at the end of the code, where no instruction stands.
        for (PendingChild& c : pendingChildren_) {
            int64_t target = 0;
            if (!Target(c.label, &target) || target <= 0 || target >= int64_t(unit_->code.size())) {
                *error = "line " + std::to_string(c.line) + ": .child " + c.child.name +
                         ": its start is no instruction of this code";
                return false;
            }
            c.child.start = uint32_t(target);
            children.push_back(c.child);
        }
        // Without .locals the count is the number of distinct locals the unit named, known only
        // now that all lines are read.
        if (!localCountGiven_) unit_->localCount = uint16_t(unit_->locals.size());
        // The flags sit above the 13 argument bits: .args 2 with .flags 1 gives 0x2002.
        unit_->argumentWord = uint16_t((flags_ << 13) | arguments_);
        return true;
    }

    struct ChildSpec {
        std::string name;
        uint32_t start;
        uint16_t localCount, argumentWord;
    };
    // Filled by Run when it succeeds. The parent is not recorded here, since only Add knows the
    // unit's index.
    std::vector<ChildSpec> children;

private:
    struct Fixup {
        uint32_t at;
        std::string label;
        int32_t line;
    };
    struct PendingChild {
        ChildSpec child;
        std::string label;
        int32_t line;
    };

    // Returns false so that a caller can fail and leave in one statement; Run puts the line number
    // in front.
    bool Fail(const std::string& message)
    {
        error_ = message;
        return false;
    }

    // Resolves a label or 0x offset to a byte offset in the unit. It needs the complete code and
    // label table, so it is called only after the last line.
    bool Target(const std::string& label, int64_t* target)
    {
        if (label.rfind("0x", 0) == 0) {
            if (!ParseInt(label, target) || *target % 4 != 0) return Fail("bad branch target " + label);
        } else {
            auto it = labels_.find(label);
            if (it == labels_.end()) return Fail("no label " + label);
            *target = it->second;
        }
        // The offset just past the last instruction is allowed, so a label may close the code.
        if (*target > int64_t(unit_->code.size())) return Fail("branch target " + label + " lies past the code");
        // Stops a branch into an operand: with an 8-byte instruction at 0, offset 4 is a multiple
        // of 4 but not in starts_.
        if (*target < int64_t(unit_->code.size()) && !starts_.count(uint32_t(*target)))
            return Fail("branch target " + label + " is no instruction's start");
        return true;
    }

    // Appends in the host's byte order. The resize may move the buffer, which is why the rest of
    // the class remembers offsets and not pointers.
    void Put32(uint32_t v)
    {
        const size_t at = unit_->code.size();
        unit_->code.resize(at + 4);
        std::memcpy(&unit_->code[at], &v, 4);
    }

    bool Line(const std::string& raw)
    {
        std::string comment;
        const std::string line = Trim(WithoutComment(raw, &comment));
        if (line.empty()) return true;
        if (line[0] == '.') return Directive(line);
        // Noted before anything is emitted, while the code's size is still the offset where this
        // instruction will begin.
        starts_.insert(uint32_t(unit_->code.size()));
        if (line[0] == '[') return Listed(line, comment);
        if (line.back() == ':' && IsName(line.substr(0, line.size() - 1))) {
            // A label emits nothing, so the start noted above is taken back. No real instruction
            // is lost, because none can have begun at the current end of the code; the next one
            // notes the offset again.
            starts_.erase(uint32_t(unit_->code.size()));
            if (!labels_.emplace(line.substr(0, line.size() - 1), uint32_t(unit_->code.size())).second)
                return Fail("label " + line + " given twice");
            return true;
        }
        return Instruction(line);
    }

    bool Directive(const std::string& line)
    {
        const size_t space = line.find_first_of(" \t");
        const std::string name = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
        int64_t n = 0;
        if (name == ".args" || name == ".flags" || name == ".locals" || name == ".line") {
            if (!ParseInt(rest, &n) || n < 0) return Fail(name + " needs a number");
            if (name == ".args") {
                if (n > 0x1FFF) return Fail(".args: at most 8191");
                arguments_ = uint32_t(n);
            } else if (name == ".flags") {
                if (n > 7) return Fail(".flags: 0 to 7");
                flags_ = uint32_t(n);
            } else if (name == ".locals") {
                if (n > 0xFFFF) return Fail(".locals: at most 65535");
                unit_->localCount = uint16_t(n);
                // Keeps Run from replacing the given count with the number of named locals.
                localCountGiven_ = true;
            } else {
                return SourceLine(n);
            }
            return true;
        }
        if (name == ".local") {
            if (!IsName(rest)) return Fail(".local needs a name");
            Local(rest);
            return true;
        }
        if (name == ".child") return ChildDirective(rest);
        return Fail("unknown directive " + name);
    }

    bool SourceLine(int64_t number)
    {
        if (!unit_->source) return Fail(".line needs the code's source text");
        const std::string& s = *unit_->source;
        size_t at = 0;
        for (int64_t l = 1; l < number; ++l) {
            at = s.find('\n', at);
            if (at == std::string::npos) return Fail(".line " + std::to_string(number) + ": the source is shorter");
            ++at;
        }
        const auto offset = int32_t(unit_->code.size());
        // With no instruction since the last .line, the later one replaces it, so each code offset
        // has at most one entry.
        if (!unit_->lines.empty() && unit_->lines.back().first == offset)
            unit_->lines.back().second = int32_t(at);
        else
            unit_->lines.push_back({offset, int32_t(at)});
        return true;
    }

    bool ChildDirective(const std::string& rest)
    {
        std::vector<std::string> parts;
        for (size_t a = 0; a < rest.size();) {
            size_t b = rest.find_first_of(" \t", a);
            if (b == std::string::npos) b = rest.size();
            if (b > a) parts.push_back(rest.substr(a, b - a));
            a = b + 1;
        }
        if (parts.size() < 2 || !IsName(parts[0])) return Fail(".child needs a name and a start");
        // The start stays as text with 0 in its place, since its label may come further down; Run
        // fills it in.
        PendingChild c{{parts[0], 0, 0, 0}, parts[1], line_};
        uint32_t args = 0, flags = 0;
        for (size_t i = 2; i < parts.size(); ++i) {
            const size_t eq = parts[i].find('=');
            int64_t v = 0;
            const std::string key = parts[i].substr(0, eq);
            if (eq == std::string::npos || !ParseInt(parts[i].substr(eq + 1), &v) || v < 0)
                return Fail(".child: " + parts[i] + " is not key=number");
            // A known key with too large a value fails its test here and falls through to the
            // error, just as an unknown key does.
            if (key == "args" && v <= 0x1FFF) args = uint32_t(v);
            else if (key == "flags" && v <= 7) flags = uint32_t(v);
            else if (key == "locals" && v <= 0xFFFF) c.child.localCount = uint16_t(v);
            else return Fail(".child: " + parts[i] + " is out of range or unknown");
        }
        c.child.argumentWord = uint16_t((flags << 13) | args);
        pendingChildren_.push_back(c);
        return true;
    }

    // A local has one slot across all units, its index in localNames, while the unit's own list
    // holds just the names it uses, in order of first mention. A .local line ahead of the code
    // therefore fixes a name's place in that list.
    int32_t Local(const std::string& name)
    {
        int32_t slot = -1;
        for (size_t i = 0; i < out_->localNames.size(); ++i)
            if (out_->localNames[i] == name) slot = int32_t(i);
        if (slot < 0) {
            slot = int32_t(out_->localNames.size());
            out_->localNames.push_back(name);
        }
        bool listed = false;
        for (const std::string& l : unit_->locals) listed = listed || l == name;
        if (!listed) unit_->locals.push_back(name);
        return slot;
    }

    // The VARI entry a reference names, by the instruction and its scope.
    bool Variable(uint32_t opcode, bool fieldScope, int32_t field, const std::string& name, uint32_t* index)
    {
        // Three opcodes override the written scope: 0xC1 makes the name a local, 0xC2 a global,
        // and 0xC3 skips the instance table. For the others the field decides, and only when it
        // really holds the scope.
        BytecodeVariable v;
        v.name = name;
        if (!IsName(name)) return Fail("bad variable name " + name);
        // The local scope chain (-12) names a local of the unit's own numbering.
        if (opcode == 0xC1 || (fieldScope && (field == kScopeLocal || field == kScopeLocalChain))) {
            // This also declares the local: Local adds an unseen name to the unit's list and the
            // shared one.
            v.scope = kScopeLocal;
            v.id = Local(name);
        } else if (opcode == 0xC2 || (fieldScope && field == kScopeGlobal)) {
            auto it = names_.globals.find(name);
            if (it == names_.globals.end()) return Fail(name + " is no global variable");
            v.scope = kScopeGlobal;
            v.id = it->second;
        } else if (auto it = names_.instances.find(name);
                   opcode != 0xC3 && !(fieldScope && field == kScopeBuiltin) && it != names_.instances.end()) {
            // Every remaining scope, such as other or an object number, ends up here with the slot
            // of the same name, as the VARI entry does not depend on whose variable is meant.
            v.scope = kScopeSelf;
            v.id = it->second;
        } else {
            // A name that is not in the instance table is not refused; it is entered as a builtin.
            v.scope = kScopeSelf;
            v.id = kScopeBuiltin;
        }
        // Name, scope and id must all agree to share an entry, so a global and a local of the same
        // name stay apart.
        for (size_t i = 0; i < out_->variables.size(); ++i)
            if (out_->variables[i] == v) {
                *index = uint32_t(i);
                return true;
            }
        *index = uint32_t(out_->variables.size());
        out_->variables.push_back(v);
        return true;
    }

    // Functions are numbered by first use over all units, and a repeated name gets its earlier
    // index.
    uint32_t Function(const std::string& name)
    {
        for (size_t i = 0; i < out_->functions.size(); ++i)
            if (out_->functions[i] == name) return uint32_t(i);
        out_->functions.push_back(name);
        return uint32_t(out_->functions.size() - 1);
    }

    uint32_t String(const std::string& text)
    {
        for (size_t i = 0; i < out_->strings.size(); ++i)
            if (out_->strings[i] == text) return uint32_t(i);
        out_->strings.push_back(text);
        return uint32_t(out_->strings.size() - 1);
    }

    // A listing line: its bytes as they stand, its names from its operand text.
    bool Listed(const std::string& line, const std::string& comment)
    {
        const size_t colon = line.find(" : ");
        if (colon == std::string::npos) return Fail("a listing line needs \" : \" before its bytes");
        std::string rest = Trim(line.substr(colon + 3));
        size_t space = rest.find_first_of(" \t");
        const std::string hex = rest.substr(0, space);
        rest = space == std::string::npos ? "" : Trim(rest.substr(space));
        // The mnemonic in the listing is skipped unread, since the bytes already say which
        // instruction this is.
        space = rest.find_first_of(" \t");
        const std::string operandText = space == std::string::npos ? "" : Trim(rest.substr(space));
        // Eight digits make one word, so an instruction here has one to three words.
        if (hex.size() < 8 || hex.size() % 8 != 0 || hex.size() > 24) return Fail("bad instruction bytes " + hex);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < hex.size(); i += 2) {
            int64_t b = 0;
            if (!ParseInt("0x" + hex.substr(i, 2), &b)) return Fail("bad instruction bytes " + hex);
            bytes.push_back(uint8_t(b));
        }
        uint32_t word;
        std::memcpy(&word, bytes.data(), 4);
        // The first word determines the instruction's length; a mismatch would shift every offset
        // after it.
        if (size_t(VM_InstructionSize(word)) != bytes.size()) return Fail("the bytes are not one instruction");
        const uint32_t at = uint32_t(unit_->code.size());
        unit_->code.insert(unit_->code.end(), bytes.begin(), bytes.end());
        if (!VM_HasOperand(word)) return true;
        const uint32_t opcode = VM_Opcode(word);
        switch (VM_Type1(word)) {
        case kVMInt32:
            // Of the int32 operands only that of call.i is a reference; other numbers keep their
            // listed bytes.
            if (opcode != 0xD9) return true;
            if (!IsFunctionName(operandText)) return Fail("call.i names no function");
            unit_->functions.push_back({at, Function(operandText)});
            // The listed operand belongs to the file it was dumped from. The link replaces it, so
            // it is cleared.
            std::memset(&unit_->code[at + 4], 0, 4);
            return true;
        case kVMVariable: {
            std::string name = operandText;
            // When the listing has no name for the variable, the line's comment has to supply it
            // in the same $name$ form.
            if (name == "$unknown$") name = comment;
            if (name.size() < 3 || name.front() != '$' || name.back() != '$') return Fail("a variable operand needs $name$");
            uint32_t operand, index = 0;
            std::memcpy(&operand, &unit_->code[at + 4], 4);
            if (!Variable(opcode, operand & kVarInstanceInField, VM_Field(word), name.substr(1, name.size() - 2), &index))
                return false;
            unit_->variables.push_back({at, index});
            // Only the top four bits, the reference's flags, survive; the low 28 are dropped in
            // favour of the link.
            operand &= 0xF0000000u;
            std::memcpy(&unit_->code[at + 4], &operand, 4);
            return true;
        }
        case kVMString: {
            std::string text;
            if (!Unquote(operandText, &text)) return Fail("a string operand needs \"text\"");
            unit_->strings.push_back({at, String(text)});
            std::memset(&unit_->code[at + 4], 0, 4);
            return true;
        }
        default: return true;
        }
    }

    bool Instruction(const std::string& line)
    {
        const size_t space = line.find_first_of(" \t");
        const std::string mnemonic = line.substr(0, space);
        const std::string operand = space == std::string::npos ? "" : Trim(line.substr(space));
        uint32_t opcode = 0, t1 = 0, t2 = 0;
        // A call of a value takes its argument count in the field: "call.v 2".
        int64_t count = 0;
        // The count in "call.v 2" is not an operand word, so ParseMnemonic must be asked for the
        // form without one. The number is parsed again as the field further down.
        const bool valueCall = mnemonic == "call.v" && ParseInt(operand, &count);
        if (!ParseMnemonic(mnemonic, !operand.empty() && !valueCall, &opcode, &t1, &t2))
            return Fail("unknown instruction " + mnemonic);
        const uint32_t at = uint32_t(unit_->code.size());
        // From the top: opcode in 8 bits, second type in 4, first type in 4, and a 16-bit field
        // still zero.
        uint32_t word = (opcode << 24) | (t2 << 20) | (t1 << 16);
        // Has to come first: 0xFF also has the 0x20 and 0x40 bits set and would otherwise be taken
        // for a branch.
        if (opcode == 0xFF) {
            // The debugger's break: empty types, its code in the field.
            int64_t field = 0;
            if (!operand.empty() && !Field(opcode, operand, &field)) return false;
            Put32(0xFFFF0000u | (uint32_t(field) & 0xFFFF));
            return true;
        }
        // Tested before labels are considered, so after this opcode "exit" never means a label of
        // that name.
        if (opcode == 0xBB && operand == "exit") {
            // The early way out of a with body: no target.
            Put32(kWithExitWord);
            return true;
        }
        if ((opcode & 0x20) && opcode != 0xFF) {
            if (operand.empty()) return Fail(mnemonic + " needs a target");
            // "pushenv LABEL object": the with target is the object value on the stack.
            std::string label = operand;
            uint32_t form = 0;
            const size_t gap = operand.find_first_of(" \t");
            if (gap != std::string::npos) {
                label = operand.substr(0, gap);
                if ((opcode & 31) != kOpPushEnv || Trim(operand.substr(gap)) != "object")
                    return Fail("bad target " + operand);
                // Bit 23 lies just above the distance, so the patching in Run leaves it alone.
                form = 1u << 23;
            }
            Put32((opcode << 24) | form);
            fixups_.push_back({at, label, line_});
            return true;
        }
        // Without the 0x40 bit the instruction is one word, and whatever follows the mnemonic goes
        // in its field, 0 if nothing does.
        if (!(opcode & 0x40)) {
            int64_t field = 0;
            if (!operand.empty() && !Field(opcode, operand, &field)) return false;
            Put32(word | (uint32_t(field) & 0xFFFF));
            return true;
        }
        if (VM_OperandSize(t1) == 0) return Fail(mnemonic + ": type " + VM_TypeSuffix(t1) + " has no operand");
        switch (t1) {
        case kVMDouble:
        case kVMFloat: {
            double d = 0;
            if (!ParseDouble(operand, &d)) return Fail("bad number " + operand);
            Put32(word);
            if (t1 == kVMFloat) {
                const float f = float(d);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Put32(bits);
            } else {
                uint64_t bits;
                std::memcpy(&bits, &d, 8);
                // The low half goes first, as for the 64-bit integers below.
                Put32(uint32_t(bits));
                Put32(uint32_t(bits >> 32));
            }
            return true;
        }
        case kVMInt32:
        case kVMBool:
        case kVMDebugString: {
            if (opcode == 0xD9 && t1 == kVMInt32) return Call(word, operand);
            int64_t n = 0;
            // Signed and unsigned spellings are both accepted: -1 and 4294967295 store the same
            // word.
            if (t1 == kVMBool && (operand == "true" || operand == "false")) n = operand == "true";
            else if (!ParseInt(operand, &n) || n < INT32_MIN || n > UINT32_MAX) return Fail("bad number " + operand);
            Put32(word);
            Put32(uint32_t(n));
            return true;
        }
        case kVMInt64: {
            int64_t n = 0;
            if (!ParseInt(operand, &n)) return Fail("bad number " + operand);
            Put32(word);
            Put32(uint32_t(uint64_t(n)));
            Put32(uint32_t(uint64_t(n) >> 32));
            return true;
        }
        case kVMString: {
            std::string text;
            if (!Unquote(operand, &text)) return Fail("a string needs \"text\"");
            Put32(word);
            Put32(0);
            // The link points at the instruction's first word, not its operand, hence the offset
            // taken before the two words were added.
            unit_->strings.push_back({at, String(text)});
            return true;
        }
        default: return VariableReference(opcode, word, operand);
        }
    }

    bool Field(uint32_t opcode, const std::string& text, int64_t* field)
    {
        if ((opcode & 31) == kOpSet)
            for (int32_t k = 0; k < 6; ++k)
                if (text == kKinds[k]) {
                    *field = (k + 1) << 8;
                    return true;
                }
        // Covers the signed and unsigned 16-bit ranges together; the callers mask the value, so -1
        // and 65535 are stored alike.
        if (!ParseInt(text, field) || *field < INT16_MIN || *field > UINT16_MAX) return Fail("bad field " + text);
        return true;
    }

    bool Call(uint32_t word, const std::string& operand)
    {
        const size_t space = operand.find_first_of(" \t");
        const std::string name = operand.substr(0, space);
        int64_t count = 0;
        if (!IsFunctionName(name)) return Fail("call.i needs a function name");
        // The count shares the word with opcode and types. The limit keeps it within the field and
        // positive when read as signed 16 bits; left out, it is 0.
        if (space != std::string::npos && (!ParseInt(Trim(operand.substr(space)), &count) || count < 0 || count > 0x7FFF))
            return Fail("bad argument count in " + operand);
        // Must precede Put32, while the code's size is still the call's own offset.
        unit_->functions.push_back({uint32_t(unit_->code.size()), Function(name)});
        Put32(word | uint32_t(count));
        Put32(0);
        return true;
    }

    bool VariableReference(uint32_t opcode, uint32_t word, const std::string& operand)
    {
        std::string ref = operand;
        // The plain case: the scope is in the field and no array index is popped. "[]" and
        // "stacktop" each clear one of the two flags.
        uint32_t flags = kVarInstanceInField | kVarNoIndex;
        if (ref.size() > 2 && ref.compare(ref.size() - 2, 2, "[]") == 0) {
            flags &= ~kVarNoIndex;
            ref.resize(ref.size() - 2);
        }
        const size_t dot = ref.find('.');
        if (dot == std::string::npos) return Fail("a variable is SCOPE.NAME: " + operand);
        const std::string scope = ref.substr(0, dot), name = ref.substr(dot + 1);
        int64_t field = 0;
        bool known = false;
        for (const Scope& s : kScopes)
            if (scope == s.name) {
                field = s.field;
                known = true;
            }
        if (scope == "stacktop") {
            flags &= ~kVarInstanceInField;
            known = true;
        }
        if (!known) {
            if (!ParseInt(scope, &field)) return Fail("unknown scope " + scope);
            // 100005 becomes field 5 with kVarRelative. As the rest must still fit 16 signed bits,
            // the highest such scope is 132767.
            if (field >= kInstanceBase) {
                flags |= kVarRelative;
                field -= kInstanceBase;
            }
            if (field < INT16_MIN || field > INT16_MAX) return Fail("scope " + scope + " does not fit the instruction");
        }
        uint32_t index = 0;
        if (!Variable(opcode, flags & kVarInstanceInField, int32_t(field), name, &index)) return false;
        unit_->variables.push_back({uint32_t(unit_->code.size()), index});
        Put32(word | (uint32_t(field) & 0xFFFF));
        // Only flags are written; which variable is meant is told by the link pushed above.
        Put32(flags);
        return true;
    }

    Bytecode* out_;
    const BytecodeNames& names_;
    BytecodeUnit* unit_;
    std::map<std::string, uint32_t> labels_;
    std::set<uint32_t> starts_;  // offsets where an instruction begins
    std::vector<Fixup> fixups_;
    std::vector<PendingChild> pendingChildren_;
    std::string error_;
    int32_t line_ = 0;
    uint32_t arguments_ = 0, flags_ = 0;
    bool localCountGiven_ = false;
};

}  // namespace

// A unit that fails is not appended, but names it had already entered remain in the shared tables.
bool BytecodeAssembler::Add(const std::string& name, const std::string& text, const std::optional<std::string>& source,
                            std::string* error)
{
    BytecodeUnit unit;
    unit.name = name;
    unit.source = source;
    UnitAssembler a(out_, names_, &unit);
    if (!a.Run(text, error)) {
        *error = name + ": " + *error;
        return false;
    }
    // Taken before the push, so it is the index this unit is about to get.
    const auto parent = int32_t(out_->units.size());
    for (const auto& c : a.children) children_.push_back({c.name, parent, c.start, c.localCount, c.argumentWord});
    out_->units.push_back(std::move(unit));
    return true;
}

// Children carry no code of their own; parent and start locate their instructions in the owner's.
// Clearing the list afterwards means a second call adds nothing twice.
void BytecodeAssembler::Finish()
{
    for (const Child& c : children_) {
        BytecodeUnit unit;
        unit.name = c.name;
        unit.parent = c.parent;
        unit.start = c.start;
        unit.localCount = c.localCount;
        unit.argumentWord = c.argumentWord;
        out_->units.push_back(std::move(unit));
    }
    children_.clear();
}

}  // namespace datafile

// A game given as bytecode: each code entry is assembly text, turned here
// into instruction bytes and the references the VARI and FUNC chunks chain
// together; and the listing of those chunks that assembles back to them.
//
// Assembly, one instruction or directive a line; ";" starts a comment:
//   label:                     a branch target
//   .args N  .flags N          argument count and call flags (0..7)
//   .locals N                  local slots (default: the locals it names)
//   .local NAME                a local's place in the code's local table
//   .child NAME TARGET [args=N] [locals=N] [flags=N]
//                              a function starting at TARGET (a label or
//                              0x offset) inside this code
//   .line N                    the instructions below come from source line N
//   MNEMONIC[.T[.T]] [OPERAND] the listing's mnemonics and type suffixes
// Operands: numbers; true/false; "text" (\n \t \" \\); a label or 0x offset
// for branches; a function name (letters, digits, _, @ and $) and the
// argument count for call.i; the argument count for call.v, which calls the
// value on top of the stack with the one below it as this; the
// 16-bit field (set also takes lt le eq ne ge gt) where nothing else goes;
// variables as SCOPE.NAME, SCOPE one of self other all noone global builtin
// local stacktop (the instance is popped) or a number, with [] when an array
// index is popped. A listing line ("[address] offset : bytes ...") keeps its
// bytes and takes the names from its operand text.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

// One VARI entry: scope -1 instance, -5 global, -7 local; id -6 a builtin.
struct BytecodeVariable {
    std::string name;
    int32_t scope = -1;
    int32_t id = -6;
    bool operator==(const BytecodeVariable&) const = default;
};

// An instruction naming something: its offset in the unit's code and the
// index of the variable, function or string it names.
struct BytecodeLink {
    uint32_t at = 0;
    uint32_t target = 0;
    bool operator==(const BytecodeLink&) const = default;
};

struct BytecodeUnit {
    std::string name;
    std::vector<uint8_t> code;  // current numbering; reference operands hold only their flags
    uint16_t localCount = 0;
    uint16_t argumentWord = 0;  // bits 0-12 arguments, 13-15 call flags
    std::vector<std::string> locals;
    int32_t parent = -1;  // a child: the unit whose code holds its instructions
    uint32_t start = 0;
    std::vector<BytecodeLink> variables, functions, strings;
    std::vector<std::pair<int32_t, int32_t>> lines;  // {offset, source position}
    std::optional<std::string> source;
    bool operator==(const BytecodeUnit&) const = default;
};

struct Bytecode {
    bool oldLayout = false;  // format versions below 15
    uint32_t globalCount = 0, instanceCount = 0;
    std::vector<std::string> localNames;  // a local's index is its slot in every locals object
    std::vector<BytecodeVariable> variables;
    std::vector<std::string> functions;
    std::vector<std::string> strings;
    std::vector<BytecodeUnit> units;  // by code index; children after every owner
    bool operator==(const Bytecode&) const = default;
};

// A code entry's assembly as the manifest gives it: inline or in a file
// beside the manifest, with the source text its .line directives count in.
struct BytecodeSource {
    std::string text, file;
    std::optional<std::string> source;
    std::string sourceFile;
};
struct BytecodeSpec {
    bool present = false;
    bool oldLayout = false;
    std::map<std::string, BytecodeSource> code;  // by code entry name
};

// The game's variables by slot, which the assembler's names resolve against.
struct BytecodeNames {
    std::map<std::string, int32_t> globals, instances;
};

class BytecodeAssembler {
public:
    BytecodeAssembler(Bytecode* out, BytecodeNames names) : out_(out), names_(std::move(names)) {}
    // Appends one unit; the message names the line that fails.
    bool Add(const std::string& name, const std::string& text, const std::optional<std::string>& source,
             std::string* error);
    // Appends the children every unit declared.
    void Finish();

private:
    struct Child {
        std::string name;
        int32_t parent;
        uint32_t start;
        uint16_t localCount, argumentWord;
    };
    Bytecode* out_;
    BytecodeNames names_;
    std::vector<Child> children_;
};

// The bytecode's part of "datafile dump": per code entry a header line and
// then text that assembles back to the same entry. Empty without CODE.
std::string DumpBytecode(const uint8_t* data, size_t size);

// The debug file: DBGI line tables and SCPT sources by code index.
std::vector<uint8_t> WriteDebugFile(const Bytecode& bytecode);

}  // namespace datafile

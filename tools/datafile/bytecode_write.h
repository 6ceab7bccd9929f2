// Writes a game's bytecode into the data file: the CODE, VARI and FUNC
// chunks with their reference chains, in the current or the old layout.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/datafile_format.h"
#include "tools/datafile/bytecode.h"

namespace datafile {

class BytecodeChunks {
public:
    using NameRef = std::function<void(const std::string&)>;       // writes a reference to a name
    using StringIndex = std::function<uint32_t(const std::string&)>;  // a constant's STRG index
    explicit BytecodeChunks(const Bytecode& bytecode) : b_(bytecode) {}
    // CODE first: VARI and FUNC chain the instructions it placed.
    void WriteBody(uint32_t tag, Writer& w, const NameRef& name, const StringIndex& string);

private:
    void WriteCode(Writer& w, const NameRef& name, const StringIndex& string);
    void WriteVariables(Writer& w, const NameRef& name);
    void WriteFunctions(Writer& w, const NameRef& name);
    // Chains the instructions that name target: each operand keeps the bits
    // above mask and holds the distance to the next.
    template <class Links>
    void Chain(Writer& w, uint32_t target, Links links, uint32_t mask, uint32_t* count, uint32_t* first);

    const Bytecode& b_;
    std::vector<uint32_t> codeStarts_;  // per unit: the file offset of its code
};

}  // namespace datafile

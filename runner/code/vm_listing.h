// The instruction tables' text side, shared by the interpreter's listing and
// the data-file tools: mnemonics by opcode byte, the listing line's layout and
// the text of operands that name nothing.
#pragma once
#include <cstdint>
#include <string>

// Entry i of the mnemonic table; false past its end. Two bytes may share a
// name ("call" with and without an operand).
bool VM_OpcodeEntry(int32_t i, uint32_t* opcode, const char** name);
// How many type suffixes the listing writes after an opcode byte's mnemonic.
int32_t VM_SuffixCount(uint32_t opcode);
// The operand text of an instruction whose operand names nothing (numbers,
// bools, branch targets, the 16-bit field); false for a variable, a string, a
// debugger string or a call's function id, which the caller names.
bool VM_ConstantOperandText(const uint8_t* code, int32_t offset, std::string* out);
// One listing line without its newline: address, offset, bytes, mnemonic with
// suffixes, operand text.
std::string VM_ListingLine(const uint8_t* code, int32_t offset, uint32_t address, const std::string& operandText);

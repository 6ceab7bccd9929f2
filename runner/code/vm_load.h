// Loading bytecode from the data file: the code entries (CODE), the binding
// of variable references (VARI) and of function references (FUNC). Each
// reader checks what it uses against the file and refuses a damaged chunk
// with a message naming the chunk and the entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct VMBuffer;

struct BytecodeEntry {
    const char* name;  // null for none
    uint8_t* code;     // the instruction bytes the entry's offsets count from
    int32_t length;
    int32_t localCount;
    int32_t argumentWord;
    int32_t startOffset;
};

// Reads and checks the code entries; old layouts (format version below 15)
// are rewritten in place. data is the writable copy of the whole file.
bool Bytecode_LoadCode(uint8_t* data, size_t size, uint32_t body, uint32_t length, std::string* error);
// Binds variable references; false with an empty error for a chunk too short
// to read, with a message for a damaged one. Unknown names are script errors.
bool Bytecode_BindVariables(uint8_t* data, size_t size, uint32_t body, uint32_t length, std::string* error);
bool Bytecode_BindFunctions(uint8_t* data, size_t size, uint32_t body, uint32_t length, std::string* error);
int32_t Bytecode_EntryCount();
const BytecodeEntry* Bytecode_Entry(int32_t index);
// A buffer over entry index's bytecode (null when there is none); the caller owns it.
VMBuffer* Bytecode_MakeBuffer(int32_t index);
void Bytecode_Reset();

// Buffers addressed by index: the table scripts and other subsystems reach
// them through. Indices are never shifted; a freed slot is reused by the next
// allocation that finds it first.
#pragma once
#include <cstdint>

class IBuffer;
struct Value;

// The buffer, or null for an index outside the table or a free slot.
IBuffer* Buffer_GetByIndex(int32_t index);
// Reserves the first free slot (growing the table to 32, then doubling).
int32_t Buffer_AllocIndex();
// A new buffer of a known kind at a new index. Any other kind raises the
// script error and gives -1, its slot free again.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// A fixed buffer (alignment 1) over a block, freed with it when owns is set.
int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns);
// Stores a buffer made elsewhere at a new index.
int32_t Buffer_Adopt(IBuffer* buffer);
void Buffer_DeleteByIndex(int32_t index);
// The lock that guards handing out indices.
void Buffer_CreateAllocLock();
// Every buffer goes; the table keeps its length.
void Buffer_DeleteAll();
// Every buffer and the table itself (shutdown).
void Buffer_FreeTable();
// The write code, or -1 after "Illegal Buffer Index %d".
int32_t Buffer_WriteByIndex(int32_t index, int32_t type, Value* value);
int32_t Buffer_TableCount();

// What the buffer copies need of vertex buffers; "none" until the vertex
// buffers install their own.
struct BufferVertexData {
    uint8_t* data;
    int32_t vertexCount;
    int32_t formatId;  // -1: none
    bool frozen;
};
struct BufferVertexServices {
    bool (*get)(int32_t vertexBuffer, BufferVertexData* out);
    // Bytes per vertex of a format, or -1 when there is no such format.
    int32_t (*formatBytes)(int32_t formatId);
};
extern BufferVertexServices g_BufferVertices;
void BufferVertices_Reset();

// The asynchronous save and load groups: closed and emptied (shutdown, tests).
void BufferAsync_Reset();

// The buffer builtins' bodies, registered by Buffer_RegisterBuiltins.
#define BUFFER_BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
struct CInstance;
BUFFER_BUILTIN(F_BufferAsyncGroupBegin);
BUFFER_BUILTIN(F_BufferAsyncGroupOption);
BUFFER_BUILTIN(F_BufferAsyncGroupEnd);
BUFFER_BUILTIN(F_BufferSaveAsync);
BUFFER_BUILTIN(F_BufferLoadAsync);
#undef BUFFER_BUILTIN

// Script vertex formats (layouts built element by element, with ids from
// 0x1000000) and script vertex buffers: growable byte arrays written vertex
// by vertex, drawn through the batch or, once frozen, from a device buffer.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

struct GpuVertexDeclaration;
struct CPlatformVertexBuffer;

enum VertexElementType : uint32_t {
    kVertexFloat1 = 1,
    kVertexFloat2 = 2,
    kVertexFloat3 = 3,
    kVertexFloat4 = 4,
    kVertexColour = 5,
    kVertexUByte4 = 6,
};

enum VertexUsage : uint32_t {
    kUsagePosition = 1,
    kUsageColour = 2,
    kUsageNormal = 3,
    kUsageTexCoord = 4,
    kUsageLast = 14,
};

struct VertexElement {
    uint32_t offset;
    uint32_t type;
    uint32_t usage;
    uint32_t bit;
};

struct VertexFormat {
    uint32_t id = 0;
    std::vector<VertexElement> elements;
    GpuVertexDeclaration* nativeDeclaration = nullptr;
    uint32_t elementMask = 0;
    uint32_t stride = 0;
    uint32_t usageMask = 0;
};

struct VertexBuffer {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t writeOffset = 0;
    uint32_t elementIndex = 0;
    uint32_t formatElementCount = 0;
    uint32_t writtenMask = 0;
    uint32_t vertexCount = 0;
    bool frozen = false;
    int32_t writingFormat = -1;
    int32_t contentFormat = -1;
    CPlatformVertexBuffer* deviceBuffer = nullptr;
};

// Bytes of an element type, 0 for none.
uint32_t VertexElement_Size(uint32_t type);

// ---- formats ----
VertexFormat* VertexFormat_Find(uint32_t id);
void VertexFormat_AddElement(VertexFormat* format, uint32_t type, uint32_t usage, uint32_t bit);
void VertexFormat_CreateNative(VertexFormat* format);
void VertexFormat_FreeNative(VertexFormat* format);
// Gives a finished format the next id, keeps it and makes its declaration.
uint32_t VertexFormat_Register(VertexFormat* format);
void VertexFormat_Delete(uint32_t id);
void VertexFormats_FreeAll();

// ---- buffers ----
int VertexBuffer_Create(uint32_t bytes);
VertexBuffer* VertexBuffer_Get(int index);
void VertexBuffer_Destroy(int index);
// False when the device buffer could not be had; the buffer stays as it was.
bool VertexBuffer_Freeze(VertexBuffer* buffer);
// Draws a buffer's finished vertices with a texture handle (pointer or
// number); false (nothing drawn) when its format is gone.
bool VertexBuffer_Submit(int index, int primitive, intptr_t texture);
void VertexBuffers_ReleaseDevice();
void VertexBuffers_FreeAll();

// The element writers, vertex_submit and vertex_freeze: checked (true, the
// start) or the fast ones that trust the caller.
void VertexBuilder_SetChecked(bool checked);

void VertexFormat_RegisterBuiltins();
void VertexBuffer_RegisterBuiltins();

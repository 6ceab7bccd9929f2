// The primitive batcher. Callers reserve vertices with Batch_Alloc and write
// exactly that many before the next renderer call (any renderer call may
// flush). Consecutive reservations of the same primitive type, texture and
// vertex layout, with no render state changed in between, become one draw.
// Main thread only.
#pragma once
#include <cstdint>

struct GpuVertexBuffer;
struct PlatformTexture;

// The textured, coloured vertex of 24 bytes most draws reserve.
struct BatchVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(BatchVertex) == 24);

// Primitive types, as the device numbers them.
enum BatchPrimitive : int {
    kPrPointList = 1,
    kPrLineList = 2,
    kPrLineStrip = 3,
    kPrTriangleList = 4,
    kPrTriangleStrip = 5,
    kPrTriangleFan = 6,
};

// Built-in layouts by size: 16 {x, y, z, colour}, 24 {x, y, z, colour, u, v},
// 36 {x, y, z, nx, ny, nz, colour, u, v}; floats except the 0xAARRGGBB colour.
constexpr uint32_t kFormatColour = 0x42;
constexpr uint32_t kFormatColourTexture = 0x142;
constexpr uint32_t kFormatNormalColourTexture = 0x152;
// Bit 24 marks the id of a script vertex format.
constexpr uint32_t kVertexFormatIdBit = 0x1000000;

// Bytes per vertex of a format code or vertex format id.
int VertexSize_FromFormat(uint32_t format);
// 16, 24 and 36 become their format codes; anything else is a code already.
uint32_t VertexFormat_FromSize(uint32_t size);

enum CPlatformVertexBufferFlags : uint32_t {
    kVbLocked = 1,
    kVbDynamic = 2,
    kVbLockedThisFrame = 4,
    kVbByteAddressed = 8,
};

// One device vertex buffer; the script vertex buffers use it too.
struct CPlatformVertexBuffer {
    CPlatformVertexBuffer* prev;
    CPlatformVertexBuffer* next;
    uint32_t flags;
    GpuVertexBuffer* buffer;
    uint32_t format;
    int32_t stride;
    int32_t batchStart;  // write position at the last lock
    int32_t writePos;    // in vertices, or bytes when byte-addressed
    int32_t capacity;    // likewise
    uint8_t* lockPtr;
    int64_t lastUsedFrame;

    // flags: 2 dynamic, 8 byte-addressed.
    bool Init(uint32_t format, int32_t capacity, uint32_t flags);
    void Lock();
    void Unlock();
    void Release();
    void Update(const void* data, int32_t bytes);
    bool IsReady() const { return true; }
};

// How batches reach the device.
enum BatchMethod : int {
    kBatchSharedBuffer = 0,  // one shared, byte-addressed dynamic buffer, rewritten as a ring
    kBatchPooledBuffers = 1, // a pool of buffers of one format each, rested for four frames
    kBatchMemory = 2,        // ordinary memory, drawn from there
};

struct BatchState {
    int type;
    PlatformTexture* texture;
    uint32_t size;  // size or format code given to Batch_Alloc
    int stride;
    bool noAppend;
    CPlatformVertexBuffer* current;
    uint8_t* writeBase;
    uint8_t* memoryBatch;
    int64_t memoryCapacity;
    int memoryCount;
    CPlatformVertexBuffer* shared;
    int64_t sharedCapacity;
    int pooledMinimum;
    int64_t frame;
    CPlatformVertexBuffer* head;
    CPlatformVertexBuffer* tail;
    int buffersCreated;
    int64_t bytesCreated;
    int drawCalls;
    // Method flags: memory wins over the shared buffer.
    bool useMemory;
    bool useShared;
    // In small-buffer mode a pooled buffer takes nothing more after a flush in
    // the same frame.
    bool smallBuffers;
    // The stage a batch's texture is bound to (a shader may choose another).
    int textureStage;
};
extern BatchState g_Batch;

// Memory for count vertices of the layout; null only for a layout of no known
// size. Without a device the vertices are taken and dropped at the next flush.
void* Batch_Alloc(int type, PlatformTexture* texture, uint32_t sizeOrFormat, int count);
// For measuring only: while set, asked at every reservation and buffer
// submit which pass of the frame the drawing belongs to (0 .. kGpuPasses - 1
// of the device's counters). A new pass ends the batch, so that each draw the
// device counts belongs to one pass; the device counts it in that pass.
extern int (*Batch_PassOfDrawing)(PlatformTexture* texture);
void Batch_Flush();
void Batch_Unreserve(int count);
void Batch_EndFrame();
void Batch_SubmitBuffer(int type, int count, int unused, uint32_t format, PlatformTexture* texture,
                        CPlatformVertexBuffer* buffer);
int Batch_MaxVertices();
int Batch_MaxSubmitBytes();
bool Batch_SubmitAllowed(int bytes);
void Batch_FreeAll();
// Flushes, then switches to another method (0, 1 or 2; others are ignored).
void Batch_SetMethod(int method);
int Batch_GetMethod();
// Small pooled buffers (4096 vertices) from now on.
void Batch_SetSmallBuffers(bool on);

CPlatformVertexBuffer* VertexBufferPool_Find(int count, uint32_t format);
CPlatformVertexBuffer* VertexBufferPool_Create(uint32_t format, int count);

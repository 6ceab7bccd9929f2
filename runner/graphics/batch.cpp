#include "runner/graphics/batch.h"

#include <cstring>

#include "platform/gl/device.h"
#include "runner/core/frame_timer.h"
#include "runner/core/memory.h"
#include "runner/core/profiler.h"
#include "runner/graphics/display.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/renderer_services.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_buffer.h"

namespace {

constexpr int64_t kStartCapacity = 0x48000;
constexpr int kPooledMinimum = 16384;
constexpr int kSmallPooledMinimum = 4096;

// Stands for "no texture" after a flush: equal to no platform texture at all.
PlatformTexture g_NoTexture{};

// The pass of the pending batch while passes are asked for.
int g_BatchPass = 0;

// A new pass ends the pending batch.
void EnterPass(PlatformTexture* texture)
{
    if (!Batch_PassOfDrawing) return;
    const int pass = Batch_PassOfDrawing(texture);
    if (pass == g_BatchPass) return;
    Batch_Flush();
    g_BatchPass = pass;
}

GpuDevice* Device() { return g_Display.device; }

void LinkBuffer(CPlatformVertexBuffer* b)
{
    b->prev = g_Batch.tail;
    b->next = nullptr;
    if (g_Batch.tail) g_Batch.tail->next = b;
    else g_Batch.head = b;
    g_Batch.tail = b;
}

void UnlinkBuffer(CPlatformVertexBuffer* b)
{
    if (b->prev) b->prev->next = b->next;
    else g_Batch.head = b->next;
    if (b->next) b->next->prev = b->prev;
    else g_Batch.tail = b->prev;
    b->prev = b->next = nullptr;
}

// Creates the device buffer: dynamic in system memory first when asked, else
// (or on failure) write-only; failing both is a fatal script error.
GpuVertexBuffer* CreateDeviceBuffer(int64_t bytes, bool dynamic, uint32_t* flags)
{
    GpuDevice* d = Device();
    GpuVertexBuffer* vb = nullptr;
    if (d && bytes > 0 && bytes <= 0x7fffffff) {
        if (dynamic) {
            vb = d->CreateVertexBuffer(uint32_t(bytes), kGpuBufferDynamic);
            if (vb) *flags |= kVbDynamic;
        }
        if (!vb) vb = d->CreateVertexBuffer(uint32_t(bytes), kGpuBufferWriteOnly);
    }
    if (!vb) {
        Renderer_ScriptError(true,
                             "Fatal Error: Can not create vertex buffer of size %lld bytes\n%d vertex buffers "
                             "allocated with total size of %lld KB\n",
                             (long long)bytes, g_Batch.buffersCreated, (long long)(g_Batch.bytesCreated / 1024));
    }
    return vb;
}

uint32_t PrimitiveCount(int type, int vertices)
{
    switch (type) {
    case kPrLineList: return uint32_t(vertices / 2);
    case kPrLineStrip: return vertices >= 1 ? uint32_t(vertices - 1) : 0;
    case kPrTriangleList: return uint32_t(vertices / 3);
    case kPrTriangleStrip:
    case kPrTriangleFan: return vertices >= 2 ? uint32_t(vertices - 2) : 0;
    default: return vertices > 0 ? uint32_t(vertices) : 0;
    }
}

GpuPrimitive DevicePrimitive(int type)
{
    return (type >= kPrPointList && type <= kPrTriangleFan) ? GpuPrimitive(type) : GpuPrimitive::PointList;
}

// Gives the device a layout: a format code, or a script format's declaration
// (none when the format is gone or the device refused it: nothing draws).
void DeviceFormat(GpuDevice* d, uint32_t format)
{
    if (!(format & kVertexFormatIdBit)) {
        d->SetVertexFormat(format);
        return;
    }
    const VertexFormat* f = VertexFormat_Find(format);
    if (f && f->nativeDeclaration) d->SetVertexDeclaration(f->nativeDeclaration);
    else d->SetVertexFormat(0);
}

// Whether the pending batch lives in the memory array: always without a
// device, and when a device buffer could not be had for it.
bool g_PendingInMemory = false;

bool UseMemory() { return g_Batch.useMemory || !Device(); }

void DrawPrimitives(int type, int vertices, uint8_t* base, uint32_t size)
{
    GpuDevice* d = Device();
    const uint32_t count = PrimitiveCount(type, vertices);
    if (!d || count < 1) return;
    const GpuPrimitive prim = DevicePrimitive(type);
    const uint32_t drawCount = (type >= kPrPointList && type <= kPrTriangleFan) ? count : uint32_t(vertices);
    if (Batch_PassOfDrawing) g_GpuCounters.pass = g_BatchPass;
    if (g_PendingInMemory) {
        const uint32_t format = VertexFormat_FromSize(size);
        DeviceFormat(d, format);
        d->DrawPrimitiveUP(prim, drawCount, base, uint32_t(VertexSize_FromFormat(format)));
    } else {
        CPlatformVertexBuffer* b = g_Batch.current;
        b->Unlock();
        if (b->flags & kVbByteAddressed) {
            const uint32_t format = VertexFormat_FromSize(size);
            const int stride = VertexSize_FromFormat(format);
            DeviceFormat(d, format);
            d->SetStreamSource(b->buffer, uint32_t(b->batchStart), uint32_t(stride));
        } else {
            DeviceFormat(d, b->format);
            d->SetStreamSource(b->buffer, uint32_t(b->batchStart * b->stride), uint32_t(b->stride));
        }
        d->DrawPrimitive(prim, 0, drawCount);
    }
    ++g_Batch.drawCalls;
}

// A pointer for n more vertices of the pending batch, advancing its end.
void* Advance(int n)
{
    const int stride = g_Batch.stride;
    if (g_PendingInMemory) {
        uint8_t* p = g_Batch.writeBase + int64_t(stride) * g_Batch.memoryCount;
        g_Batch.memoryCount += n;
        return p;
    }
    CPlatformVertexBuffer* b = g_Batch.current;
    if (b->flags & kVbByteAddressed) {
        uint8_t* p = g_Batch.writeBase + (b->writePos - b->batchStart);
        b->writePos += stride * n;
        return p;
    }
    uint8_t* p = g_Batch.writeBase + int64_t(b->writePos - b->batchStart) * stride;
    b->writePos += n;
    return p;
}

bool Fits(int n)
{
    const int64_t stride = g_Batch.stride;
    if (g_PendingInMemory) return (int64_t(g_Batch.memoryCount) + n) * stride <= g_Batch.memoryCapacity;
    const CPlatformVertexBuffer* b = g_Batch.current;
    if (!b || int64_t(b->writePos) + n > b->capacity) return false;
    if ((b->flags & kVbByteAddressed) && b->writePos + stride * n > b->capacity) return false;
    return true;
}

// Starts the pending batch in the memory array.
void StartInMemory(int n)
{
    const int64_t need = int64_t(g_Batch.stride) * n;
    if (need > g_Batch.memoryCapacity) {
        MEM_FREE(g_Batch.memoryBatch);
        g_Batch.memoryBatch = nullptr;
        while (need > g_Batch.memoryCapacity) g_Batch.memoryCapacity *= 2;
    }
    if (!g_Batch.memoryBatch) g_Batch.memoryBatch = static_cast<uint8_t*>(MEM_ALLOC_NOCLEAR(size_t(g_Batch.memoryCapacity)));
    g_Batch.writeBase = g_Batch.memoryBatch;
    g_Batch.memoryCount = 0;
    g_Batch.current = nullptr;
    g_PendingInMemory = true;
}

}  // namespace

BatchState g_Batch = {
    .type = -1,
    .texture = nullptr,
    .size = 0,
    .stride = 0,
    .noAppend = false,
    .current = nullptr,
    .writeBase = nullptr,
    .memoryBatch = nullptr,
    .memoryCapacity = kStartCapacity,
    .memoryCount = 0,
    .shared = nullptr,
    .sharedCapacity = kStartCapacity,
    .pooledMinimum = kPooledMinimum,
    .frame = 10,
    .head = nullptr,
    .tail = nullptr,
    .buffersCreated = 0,
    .bytesCreated = 0,
    .drawCalls = 0,
    .useMemory = false,
    .useShared = true,
    .smallBuffers = false,
    .textureStage = 0,
};

namespace {
// A frame start of the frame timer clears the renderer's per-frame counters;
// the hook is in place whenever the renderer is in the program.
void ResetFrameCounters()
{
    Texture_StageChanges = 0;
    g_Batch.drawCalls = 0;
}
[[maybe_unused]] const bool g_FrameCountersHooked = (FrameTimer_OnReset = ResetFrameCounters, true);
}  // namespace

int VertexSize_FromFormat(uint32_t format)
{
    if (format & kVertexFormatIdBit) {
        const VertexFormat* f = VertexFormat_Find(format);
        return f ? int(f->stride) : 0;
    }
    int n = 0;
    if (format & 0x2) n += 12;
    if (format & 0x4) n += 16;
    if (format & 0x10) n += 12;
    if (format & 0x40) n += 4;
    if (format & 0x100) n += 8;
    return n;
}

uint32_t VertexFormat_FromSize(uint32_t size)
{
    switch (size) {
    case 16: return kFormatColour;
    case 24: return kFormatColourTexture;
    case 36: return kFormatNormalColourTexture;
    default: return size;
    }
}

bool CPlatformVertexBuffer::Init(uint32_t fmt, int32_t cap, uint32_t initFlags)
{
    prev = next = nullptr;
    format = fmt;
    stride = VertexSize_FromFormat(fmt);
    capacity = cap;
    lastUsedFrame = 0;
    batchStart = writePos = 0;
    lockPtr = nullptr;
    flags = initFlags & kVbByteAddressed;
    const int64_t bytes = (flags & kVbByteAddressed) ? int64_t(cap) : int64_t(cap) * stride;
    buffer = CreateDeviceBuffer(bytes, (initFlags & kVbDynamic) != 0, &flags);
    ++g_Batch.buffersCreated;
    g_Batch.bytesCreated += bytes;
    return true;
}

void CPlatformVertexBuffer::Lock()
{
    if (flags & kVbLocked) return;
    GpuDevice* d = Device();
    const bool bytesAddr = (flags & kVbByteAddressed) != 0;
    const int64_t offset = bytesAddr ? writePos : int64_t(writePos) * stride;
    const int64_t size = bytesAddr ? int64_t(capacity) - writePos : (int64_t(capacity) - writePos) * stride;
    batchStart = writePos;
    uint32_t lockFlags = 0;
    if (!bytesAddr && !(flags & kVbLockedThisFrame)) {
        flags |= kVbLockedThisFrame;
        if (flags & kVbDynamic) lockFlags = kGpuLockDiscard;
    } else if (flags & kVbDynamic) {
        lockFlags = offset == 0 ? kGpuLockDiscard : kGpuLockNoOverwrite;
    }
    void* p = (d && buffer && size > 0)
                  ? d->LockVertexBuffer(buffer, uint32_t(offset), uint32_t(size), lockFlags)
                  : nullptr;
    if (!p) return;
    flags |= kVbLocked;
    lockPtr = static_cast<uint8_t*>(p);
}

void CPlatformVertexBuffer::Unlock()
{
    if (!(flags & kVbLocked)) return;
    if (GpuDevice* d = Device()) d->UnlockVertexBuffer(buffer);
    flags &= ~uint32_t(kVbLocked);
    lockPtr = nullptr;
}

void CPlatformVertexBuffer::Release()
{
    Unlock();
    if (GpuDevice* d = Device()) d->ReleaseVertexBuffer(buffer);
    buffer = nullptr;
}

void CPlatformVertexBuffer::Update(const void* data, int32_t bytes)
{
    if ((flags & kVbLocked) || !data) return;
    const int64_t capBytes = (flags & kVbByteAddressed) ? int64_t(capacity) : int64_t(capacity) * stride;
    if (bytes > capBytes) bytes = int32_t(capBytes);
    GpuDevice* d = Device();
    void* p = (d && buffer && bytes > 0)
                  ? d->LockVertexBuffer(buffer, 0, uint32_t(bytes), (flags & kVbDynamic) ? uint32_t(kGpuLockDiscard) : 0u)
                  : nullptr;
    if (!p) {
        Renderer_ScriptError(false, "Error: Could not update vertex buffer");
        return;
    }
    std::memcpy(p, data, size_t(bytes));
    if (!d->UnlockVertexBuffer(buffer)) Renderer_ScriptError(false, "Error: Could not unlock vertex buffer");
}

CPlatformVertexBuffer* VertexBufferPool_Create(uint32_t format, int count)
{
    auto* b = static_cast<CPlatformVertexBuffer*>(MEM_ALLOC(sizeof(CPlatformVertexBuffer)));
    const int32_t cap = count > g_Batch.pooledMinimum ? count : g_Batch.pooledMinimum;
    b->format = format;
    b->stride = VertexSize_FromFormat(format);
    b->capacity = cap;
    b->flags = 0;
    const int64_t bytes = int64_t(b->stride) * cap;
    b->buffer = CreateDeviceBuffer(bytes, true, &b->flags);
    LinkBuffer(b);
    b->lastUsedFrame = g_Batch.frame - 7;
    ++g_Batch.buffersCreated;
    g_Batch.bytesCreated += bytes;
    return b;
}

CPlatformVertexBuffer* VertexBufferPool_Find(int count, uint32_t format)
{
    for (CPlatformVertexBuffer* b = g_Batch.head; b; b = b->next) {
        if (b == g_Batch.shared || b->format != format) continue;
        if (int64_t(b->capacity) - b->writePos < count) continue;
        if (b->lastUsedFrame + 4 >= g_Batch.frame) continue;
        return b;
    }
    return VertexBufferPool_Create(format, count);
}

int (*Batch_PassOfDrawing)(PlatformTexture* texture) = nullptr;

void* Batch_Alloc(int type, PlatformTexture* texture, uint32_t sizeOrFormat, int count)
{
    if (count < 0) count = 0;
    EnterPass(texture);
    if (texture == g_Batch.texture && type == g_Batch.type && sizeOrFormat == g_Batch.size &&
        !g_RenderStateCache.AnyDirty() && !g_Batch.noAppend && Fits(count))
        return Advance(count);

    Batch_Flush();
    g_Batch.type = type;
    g_Batch.texture = texture;
    g_Batch.size = sizeOrFormat;
    const uint32_t format = VertexFormat_FromSize(sizeOrFormat);
    g_Batch.stride = VertexSize_FromFormat(format);
    if (g_Batch.stride == 0) {
        g_Batch.type = -1;
        g_Batch.noAppend = true;
        return nullptr;
    }

    g_PendingInMemory = false;
    if (UseMemory()) {
        StartInMemory(count);
    } else if (g_Batch.useShared) {
        const int64_t need = int64_t(g_Batch.stride) * count;
        if (need > g_Batch.sharedCapacity) {
            if (g_Batch.shared) {
                UnlinkBuffer(g_Batch.shared);
                g_Batch.shared->Release();
                MEM_FREE(g_Batch.shared);
                g_Batch.shared = nullptr;
            }
            while (need > g_Batch.sharedCapacity) g_Batch.sharedCapacity *= 2;
        }
        if (!g_Batch.shared) {
            auto* b = static_cast<CPlatformVertexBuffer*>(MEM_ALLOC(sizeof(CPlatformVertexBuffer)));
            b->Init(0, int32_t(g_Batch.sharedCapacity), kVbDynamic | kVbByteAddressed);
            LinkBuffer(b);
            b->lastUsedFrame = g_Batch.frame - 7;
            g_Batch.shared = b;
        }
        CPlatformVertexBuffer* b = g_Batch.shared;
        g_Batch.current = b;
        if (int64_t(b->writePos) + need > b->capacity) b->writePos = 0;
        b->Lock();
    } else {
        g_Batch.current = VertexBufferPool_Find(count, format);
        g_Batch.current->Lock();
    }
    if (!g_PendingInMemory) {
        if (g_Batch.current->lockPtr) {
            g_Batch.writeBase = g_Batch.current->lockPtr;
        } else {
            // No device memory to write to: this batch goes from ordinary memory.
            StartInMemory(count);
        }
    }
    g_Batch.noAppend = type == kPrLineStrip || type == kPrTriangleStrip || type == kPrTriangleFan;
    return Advance(count);
}

void Batch_Flush()
{
    ProfileSectionScope section(kSectionGraphicsFlush);
    if (!Device()) {
        // Nothing can be drawn: the pending vertices are dropped.
        g_Batch.memoryCount = 0;
        g_Batch.type = -1;
        g_Batch.noAppend = true;
        g_Batch.texture = &g_NoTexture;
        g_Batch.size = 0;
        return;
    }
    if (g_Batch.type >= 0) {
        Texture_SetStage(g_Batch.textureStage, g_Batch.texture == &g_NoTexture ? nullptr : g_Batch.texture);
        int count;
        if (g_PendingInMemory) {
            count = g_Batch.memoryCount;
            g_Batch.memoryCount = 0;
        } else {
            CPlatformVertexBuffer* b = g_Batch.current;
            count = (b->flags & kVbByteAddressed) ? (b->writePos - b->batchStart) / g_Batch.stride
                                                  : b->writePos - b->batchStart;
        }
        DrawPrimitives(g_Batch.type, count, g_Batch.writeBase, g_Batch.size);
        if (!g_PendingInMemory && g_Batch.smallBuffers && !(g_Batch.current->flags & kVbByteAddressed))
            g_Batch.current->writePos = g_Batch.current->capacity;
        g_Batch.type = -1;
        g_Batch.noAppend = true;
        g_Batch.texture = &g_NoTexture;
        g_Batch.size = 0;
    }
    g_RenderStateCache.Apply();
}

void Batch_Unreserve(int count)
{
    if (count <= 0) return;
    if (g_PendingInMemory || UseMemory()) {
        g_Batch.memoryCount -= count;
        if (g_Batch.memoryCount < 0) g_Batch.memoryCount = 0;
        return;
    }
    CPlatformVertexBuffer* b = g_Batch.current;
    if (!b) return;
    b->writePos -= (b->flags & kVbByteAddressed) ? g_Batch.stride * count : count;
    if (b->writePos < b->batchStart) b->writePos = b->batchStart;
}

void Batch_EndFrame()
{
    for (CPlatformVertexBuffer* b = g_Batch.head; b; b = b->next) {
        if (b->lockPtr && (b->flags & kVbLocked)) b->Unlock();
        if (b->flags & kVbLockedThisFrame) {
            if (!(b->flags & kVbByteAddressed)) b->writePos = 0;
            b->lastUsedFrame = g_Batch.frame;
            b->flags &= ~uint32_t(kVbLockedThisFrame);
        }
    }
    ++g_Batch.frame;
    g_Batch.current = nullptr;
    g_Batch.type = -1;
    g_Batch.noAppend = true;
    g_PendingInMemory = false;
    g_Batch.memoryCount = 0;
    if (g_Batch.smallBuffers) g_Batch.pooledMinimum = kSmallPooledMinimum;
}

void Batch_SubmitBuffer(int type, int count, int, uint32_t format, PlatformTexture* texture,
                        CPlatformVertexBuffer* buffer)
{
    GpuDevice* d = Device();
    if (!buffer || count < 1) return;
    EnterPass(texture);
    Batch_Flush();
    if (!d) return;
    if (Batch_PassOfDrawing) g_GpuCounters.pass = g_BatchPass;
    Texture_SetStage(g_Batch.textureStage, texture);
    const uint32_t prims = PrimitiveCount(type, count);
    if (prims < 1) return;
    buffer->Unlock();
    DeviceFormat(d, format);
    d->SetStreamSource(buffer->buffer, uint32_t(buffer->batchStart * buffer->stride), uint32_t(buffer->stride));
    const bool known = type >= kPrPointList && type <= kPrTriangleFan;
    d->DrawPrimitive(DevicePrimitive(type), 0, known ? prims : uint32_t(count));
    ++g_Batch.drawCalls;
}

int Batch_MaxVertices() { return 65536; }
int Batch_MaxSubmitBytes() { return 0x240000; }
bool Batch_SubmitAllowed(int) { return true; }

void Batch_FreeAll()
{
    CPlatformVertexBuffer* b = g_Batch.head;
    while (b) {
        CPlatformVertexBuffer* next = b->next;
        b->Release();
        MEM_FREE(b);
        b = next;
    }
    g_Batch.head = g_Batch.tail = nullptr;
    g_Batch.shared = nullptr;
    g_Batch.current = nullptr;
    MEM_FREE(g_Batch.memoryBatch);
    g_Batch.memoryBatch = nullptr;
    g_Batch.memoryCount = 0;
    g_Batch.type = -1;
    g_Batch.noAppend = true;
    g_PendingInMemory = false;
}

void Batch_SetMethod(int method)
{
    if (method < kBatchSharedBuffer || method > kBatchMemory) return;
    Batch_Flush();
    g_Batch.useMemory = method == kBatchMemory;
    g_Batch.useShared = method == kBatchSharedBuffer;
}

int Batch_GetMethod()
{
    if (g_Batch.useMemory) return kBatchMemory;
    return g_Batch.useShared ? kBatchSharedBuffer : kBatchPooledBuffers;
}

void Batch_SetSmallBuffers(bool on)
{
    g_Batch.smallBuffers = on;
    if (on) g_Batch.pooledMinimum = kSmallPooledMinimum;
}

/*
 * Keeps vertex formats by id and vertex buffers by index, and hands a buffer's vertices to the
 * batch for drawing. A format collects its elements first and is then registered, which gives it
 * an id and a device declaration; a buffer names its format by that id. Submitting copies the
 * buffer's bytes into the batch, in pieces when they are too many, while a frozen buffer passes
 * its device buffer instead. Deleting a format or buffer flushes the batch first, since queued
 * draws may still refer to it.
 */
#include "runner/graphics/vertex_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gl/device.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"

namespace {

// Owns the registered formats; VertexFormat_Delete and VertexFormats_FreeAll delete them.
std::unordered_map<uint32_t, VertexFormat*> g_Formats;
// Remembers the last lookup, so repeated finds of one id skip the map. It must be cleared when
// that format is deleted, or it would dangle.
VertexFormat* g_LastFound = nullptr;
// The position is the buffer's index; null marks a free slot.
std::vector<VertexBuffer*> g_Buffers;

GpuDevice* Device() { return g_Display.device; }

void FreeData(VertexBuffer* b)
{
    std::free(b->data);
    b->data = nullptr;
}

void ReleaseDeviceBuffer(VertexBuffer* b)
{
    if (!b->deviceBuffer) return;
    b->deviceBuffer->Release();
    delete b->deviceBuffer;
    b->deviceBuffer = nullptr;
}

}  // namespace

uint32_t VertexElement_Size(uint32_t type) { return uint32_t(GpuVertexElement_Size(int(type))); }

// ---- formats ----

VertexFormat* VertexFormat_Find(uint32_t id)
{
    if (g_LastFound && g_LastFound->id == id) return g_LastFound;
    auto it = g_Formats.find(id);
    g_LastFound = it == g_Formats.end() ? nullptr : it->second;
    return g_LastFound;
}

// The stride so far is the new element's offset, so the stride may grow only after the push.
// Elements of 12 and then 4 bytes get offsets 0 and 12, and the stride ends at 16.
void VertexFormat_AddElement(VertexFormat* f, uint32_t type, uint32_t usage, uint32_t bit)
{
    f->elements.push_back({f->stride, type, usage, bit});
    f->elementMask |= bit;
    f->usageMask |= 1u << usage;
    f->stride += VertexElement_Size(type);
}

void VertexFormat_CreateNative(VertexFormat* f)
{
    VertexFormat_FreeNative(f);
    std::vector<GpuVertexElement> elements;
    for (size_t i = 0; i < f->elements.size(); ++i) {
        const VertexElement& e = f->elements[i];
        uint8_t index = 0;
        // The index numbers elements that share a usage in the order they were added: the first
        // gets 0, the second 1.
        for (size_t k = 0; k < i; ++k)
            if (f->elements[k].usage == e.usage) ++index;
        elements.push_back({e.offset, uint8_t(e.type), uint8_t(e.usage), index});
    }
    GpuDevice* d = Device();
    if (d) f->nativeDeclaration = d->CreateVertexDeclaration(elements.data(), int(elements.size()), f->stride);
    // Also reached when there is no device; the format stays registered without a declaration.
    if (!f->nativeDeclaration) g_DebugConsole->Output("Could not create native vertex format\n");
}

void VertexFormat_FreeNative(VertexFormat* f)
{
    if (f->nativeDeclaration)
        if (GpuDevice* d = Device()) d->ReleaseVertexDeclaration(f->nativeDeclaration);
    f->nativeDeclaration = nullptr;
}

void VertexFormat_Delete(uint32_t id)
{
    Batch_Flush();
    auto it = g_Formats.find(id);
    if (it == g_Formats.end()) return;
    VertexFormat* f = it->second;
    VertexFormat_FreeNative(f);
    if (g_LastFound == f) g_LastFound = nullptr;
    g_Formats.erase(it);
    delete f;
}

void VertexFormats_FreeAll()
{
    Batch_Flush();
    for (auto& [id, f] : g_Formats) {
        VertexFormat_FreeNative(f);
        delete f;
    }
    g_Formats.clear();
    g_LastFound = nullptr;
}

// Registers a finished format under the next id.
uint32_t VertexFormat_Register(VertexFormat* f)
{
    static uint32_t next = 0;
    // The counter is not reset when formats are freed, so a stale id does not come to name a newer
    // format.
    f->id = kVertexFormatIdBit + next++;
    g_Formats[f->id] = f;
    VertexFormat_CreateNative(f);
    return f->id;
}

// ---- buffers ----

int VertexBuffer_Create(uint32_t bytes)
{
    auto* b = new VertexBuffer;
    // At least one byte is requested because calloc may return null for a size of zero; capacity
    // keeps the true size.
    b->data = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    b->capacity = bytes;
    // The first free slot is reused. A full list grows to 32 and then doubles, and the slot is
    // found again from begin() because resizing invalidates iterators.
    auto slot = std::find(g_Buffers.begin(), g_Buffers.end(), nullptr);
    if (slot == g_Buffers.end()) {
        const size_t old = g_Buffers.size();
        g_Buffers.resize(old ? old * 2 : 32, nullptr);
        slot = g_Buffers.begin() + std::ptrdiff_t(old);
    }
    *slot = b;
    return int(slot - g_Buffers.begin());
}

VertexBuffer* VertexBuffer_Get(int index)
{
    return (index >= 0 && size_t(index) < g_Buffers.size()) ? g_Buffers[size_t(index)] : nullptr;
}

void VertexBuffer_Destroy(int index)
{
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) return;
    // Must come before the release, as a queued draw may still use the device buffer.
    Batch_Flush();
    FreeData(b);
    ReleaseDeviceBuffer(b);
    delete b;
    g_Buffers[size_t(index)] = nullptr;
}

bool VertexBuffer_Freeze(VertexBuffer* b)
{
    const VertexFormat* f = VertexFormat_Find(uint32_t(b->contentFormat));
    if (!Device() || !f || f->stride == 0 || b->frozen || b->vertexCount == 0 || b->contentFormat == -1) return false;
    auto* device = new CPlatformVertexBuffer{};
    device->Init(f->id, int32_t(b->vertexCount), 0);
    // On failure the buffer is left unfrozen with its data intact, so it can still be submitted
    // through the batch.
    if (!device->buffer) {
        delete device;
        return false;
    }
    // Uploads only whole counted vertices, and no more than was written: 3 vertices of 20 bytes
    // with a write offset of 72 upload 60 bytes.
    device->Update(b->data, int32_t(std::min<uint64_t>(b->writeOffset, uint64_t(b->vertexCount) * f->stride)));
    b->deviceBuffer = device;
    b->frozen = true;
    // From here the device buffer is the only copy of the vertices, which is why submitting tests
    // frozen before it touches data.
    FreeData(b);
    return true;
}

namespace {

PlatformTexture* TextureOf(intptr_t handle)
{
    const int id = TPage_TextureIdOfHandle(handle, nullptr);
    return Texture_Exists(id) ? Texture_GetPlatformTexture(id) : nullptr;
}

int VerticesPerPrimitive(int primitive)
{
    switch (primitive) {
    case kPrPointList: return 1;
    case kPrLineList: return 2;
    case kPrTriangleList: return 3;
    default: return 0;  // strips and fans cannot be cut
    }
}

}  // namespace

// Returns false only when an unfrozen buffer's format is unknown. A missing or empty buffer, or
// one without a format, draws nothing and counts as success.
bool VertexBuffer_Submit(int index, int primitive, intptr_t texture)
{
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b || b->contentFormat == -1) return true;
    PlatformTexture* t = TextureOf(texture);
    if (b->frozen) {
        Batch_SubmitBuffer(primitive, int(b->vertexCount), 0, uint32_t(b->contentFormat), t, b->deviceBuffer);
        return true;
    }
    const VertexFormat* f = VertexFormat_Find(uint32_t(b->contentFormat));
    if (!f) return false;
    if (b->vertexCount == 0 || f->stride == 0) return true;
    const uint64_t stride = f->stride;
    const uint64_t count = b->vertexCount;
    const auto maxBytes = uint64_t(Batch_MaxSubmitBytes());
    if (count < uint64_t(Batch_MaxVertices()) && stride * count < maxBytes) {
        void* p = Batch_Alloc(primitive, t, f->id, int(count));
        // A null allocation skips the copy, and the call still returns true.
        if (p) std::memcpy(p, b->data, size_t(stride * count));
        return true;
    }
    const int per = VerticesPerPrimitive(primitive);
    if (per == 0) return true;
    uint64_t chunk = std::min<uint64_t>(maxBytes / stride, uint64_t(Batch_MaxVertices()));
    // Rounding down to whole primitives keeps a triangle or line from being split between two
    // draws. With room for 100 vertices, a triangle list uses chunks of 99.
    chunk -= chunk % uint64_t(per);
    if (chunk == 0) return true;
    // Leftover vertices that form no whole primitive are dropped: 200 vertices of a triangle list
    // give 198, drawn as two chunks of 99.
    const uint64_t whole = count - count % uint64_t(per);
    for (uint64_t first = 0; first < whole; first += chunk) {
        const uint64_t n = std::min(chunk, whole - first);
        void* p = Batch_Alloc(primitive, t, f->id, int(n));
        if (p) std::memcpy(p, b->data + first * stride, size_t(n * stride));
    }
    return true;
}

void VertexBuffers_ReleaseDevice()
{
    for (VertexBuffer* b : g_Buffers)
        if (b) ReleaseDeviceBuffer(b);
}

void VertexBuffers_FreeAll()
{
    // Destroying nulls a slot without shrinking the list, so the indices stay right until the
    // clear.
    for (size_t i = 0; i < g_Buffers.size(); ++i) VertexBuffer_Destroy(int(i));
    g_Buffers.clear();
}

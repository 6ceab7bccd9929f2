/*
 * Acts as a graphics device that lives in memory: state setters update members, and a successful
 * draw copies the current state and its vertices into a record that can be inspected later.
 * Clears, texture updates and copies change real pixel arrays, while draws rasterise nothing.
 * Buffers, textures, depth buffers, programs and layouts are heap objects handed out as opaque
 * pointers and entered in owner lists. A release looks its pointer up there, unbinds it and
 * deletes it; the destructor deletes what is left. Counters such as failResets make the next calls
 * fail on request.
 */
#include "runner/graphics/recording_device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Pixels are width x height 32-bit values, row by row, whatever the format; the format only
// decides how UpdateTexture reads its input. SetRenderTarget accepts a texture only when
// renderTarget is set.
struct RecordingDevice::Tex {
    int width, height;
    bool renderTarget;
    std::vector<uint32_t> pixels;
    GpuTextureFormat format = GpuTextureFormat::Argb8;
};

// The device's own programs and layouts stand behind the opaque pointers.
struct RecordingDevice::RecProgram {
    // Runs parallel to uniforms: entry i names uniform i. Each uniform's name pointer leads into
    // these strings, so the pointers are set once the list has stopped growing, because growth can
    // move the characters.
    std::vector<std::string> names;
    std::vector<GpuUniformDesc> uniforms;
};

struct RecordingDevice::RecDeclaration {
    std::vector<GpuVertexElement> elements;
    uint32_t stride;
};

// The byte vector keeps its size from creation to release, so a locked pointer stays good. While
// locked is set, a second lock and DrawPrimitive are refused.
struct RecordingDevice::Buffer {
    std::vector<uint8_t> bytes;
    bool locked;
};

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Vertices used by n primitives. The default covers strips and fans, where each triangle after the
// first adds one vertex: 4 triangles take 6 vertices there, but 12 as a list.
uint32_t VertexCount(GpuPrimitive t, uint32_t n)
{
    switch (t) {
    case GpuPrimitive::PointList: return n;
    case GpuPrimitive::LineList: return n * 2;
    case GpuPrimitive::LineStrip: return n + 1;
    case GpuPrimitive::TriangleList: return n * 3;
    default: return n + 2;
    }
}

// Compares addresses without reading through p, so a null or already released pointer simply gives
// false.
template <class T>
bool Owns(const std::vector<T*>& list, const void* p)
{
    return std::find(list.begin(), list.end(), static_cast<const T*>(p)) != list.end();
}
}  // namespace

RecordingDevice::RecordingDevice(const GpuPresentParams& params)
{
    caps_.simultaneousRenderTargets = 4;
    caps_.maxTextureWidth = caps_.maxTextureHeight = 8192;
    caps_.vertexShaderVersion = 0xfffe0300;
    caps_.pixelShaderVersion = 0xffff0300;
    caps_.rasterCaps = kGpuRasterFogTable | kGpuRasterFogVertex;
    caps_.compressedTextures = true;
    // The back buffer is a texture like the others, marked as a render target so that it can be
    // bound again. It stays out of ownTextures_, so ReleaseTexture ignores it and the destructor
    // deletes it separately.
    backBuffer_ = new Tex{params.width, params.height, true,
                              std::vector<uint32_t>(size_t(params.width) * size_t(params.height), 0)};
    // A depth buffer has no contents here; the int only gives it an address of its own.
    backDepth_ = reinterpret_cast<GpuDepthBuffer*>(new int(0));
    // Has to come last, since it binds the back buffer and its depth buffer and takes the viewport
    // from their size.
    ResetStates();
}

RecordingDevice::~RecordingDevice()
{
    for (Tex* t : ownTextures_) delete t;
    for (Buffer* b : ownBuffers_) delete b;
    for (GpuDepthBuffer* d : ownDepths_) delete reinterpret_cast<int*>(d);
    for (RecProgram* p : ownPrograms_) delete p;
    for (RecDeclaration* d : ownDeclarations_) delete d;
    delete backBuffer_;
    delete reinterpret_cast<int*>(backDepth_);
}

// Empties the call records only. Device state, live resources, uniform calls, program sources and
// the creation and release counters carry on.
void RecordingDevice::ClearRecords()
{
    draws.clear();
    clears.clear();
    renderStateCalls.clear();
    samplerCalls.clear();
    locks.clear();
    resets.clear();
    beginScenes = endScenes = presents = copies = 0;
}

void RecordingDevice::ResetStates()
{
    // One default per GpuRenderState, in the order of that enum. A new state needs its value at
    // the matching place, as entries left off the end become 0.
    static const uint32_t kDefaults[int(GpuRenderState::Count)] = {
        1, 3, 2, 1, 0, 2, 1, 3, 4, 0, 8, 0, 0, 0, 0, 0, 0x3f800000, 0, 1, 0, 15, 0, 1, 1, 1, 8, 0, 0xffffffff, 0xffffffff,
    };
    std::memcpy(rs_, kDefaults, sizeof rs_);
    for (auto& s : ss_) s[0] = s[1] = s[2] = s[3] = 1;
    colourOp_ = GpuTextureOp::Modulate;
    alphaOp_ = GpuTextureOp::SelectTexture;
    for (auto& t : textures_) t = nullptr;
    targets_[0] = reinterpret_cast<GpuTexture*>(backBuffer_);
    for (int i = 1; i < kGpuMaxRenderTargets; ++i) targets_[i] = nullptr;
    depth_ = backDepth_;
    std::memcpy(world_, kIdentity, sizeof world_);
    std::memcpy(view_, kIdentity, sizeof view_);
    std::memcpy(projection_, kIdentity, sizeof projection_);
    viewport_ = {0, 0, backBuffer_->width, backBuffer_->height, 0.0f, 1.0f};
    fvf_ = 0;
    declaration_ = nullptr;
    stream_ = nullptr;
}

bool RecordingDevice::Reset(const GpuPresentParams& params)
{
    // Recorded before the failure test, so refused attempts show up too. With failResets at 2, two
    // calls fail and the third succeeds; a failed one leaves the back buffer, states and scene as
    // they were.
    resets.push_back(params);
    if (failResets > 0) {
        --failResets;
        return false;
    }
    // The same Tex object is resized, so pointers to the back buffer stay valid across a reset.
    // The size must change before ResetStates, which derives the viewport from it.
    backBuffer_->width = params.width;
    backBuffer_->height = params.height;
    backBuffer_->pixels.assign(size_t(params.width) * size_t(params.height), 0);
    for (Buffer* b : ownBuffers_) b->locked = false;
    inScene_ = false;
    ResetStates();
    return true;
}

bool RecordingDevice::BeginScene()
{
    // Counts attempts, including a rejected Begin inside an open scene. EndScene counts in the
    // same way.
    ++beginScenes;
    if (inScene_) return false;
    inScene_ = true;
    return true;
}

bool RecordingDevice::EndScene()
{
    ++endScenes;
    if (!inScene_) return false;
    inScene_ = false;
    return true;
}

bool RecordingDevice::Present()
{
    ++presents;
    return true;
}

void RecordingDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    // The record is made for every clear, but only kGpuClearTarget goes on to touch pixels; depth
    // and stencil values are merely noted.
    clears.push_back({flags, argb, z, stencil, viewport_, targets_[0]});
    if (!(flags & kGpuClearTarget)) return;
    for (int i = 0; i < kGpuMaxRenderTargets; ++i) {
        auto* t = reinterpret_cast<Tex*>(targets_[i]);
        if (!t) continue;
        // The viewport is clipped to each bound target on its own, as their sizes may differ. With
        // x = -10 and width 50 on a target 32 wide, columns 0 to 31 are filled; an empty overlap
        // fills nothing.
        const int x0 = std::max(0, viewport_.x), y0 = std::max(0, viewport_.y);
        const int x1 = std::min(t->width, viewport_.x + viewport_.width);
        const int y1 = std::min(t->height, viewport_.y + viewport_.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) t->pixels[size_t(y) * size_t(t->width) + size_t(x)] = argb;
    }
}

void RecordingDevice::SetRenderState(GpuRenderState state, uint32_t value)
{
    if (state >= GpuRenderState::Count) return;
    // Setting a state to the value it already has is recorded as well, so redundant calls can be
    // counted. Out-of-range states leave no trace.
    renderStateCalls.push_back({state, value});
    rs_[int(state)] = value;
}

void RecordingDevice::SetSamplerState(int stage, GpuSamplerState state, uint32_t value)
{
    if (stage < 0 || stage >= kGpuSamplerStages || state >= GpuSamplerState::Count) return;
    samplerCalls.push_back({stage, state, value});
    ss_[stage][int(state)] = value;
}

void RecordingDevice::SetTextureStageOp(int stage, GpuTextureOp colourOp, GpuTextureOp alphaOp)
{
    // Only the first stage's operations are kept; calls for other stages are ignored.
    if (stage != 0) return;
    colourOp_ = colourOp;
    alphaOp_ = alphaOp;
}

void RecordingDevice::SetTexture(int stage, GpuTexture* texture)
{
    if (stage >= 0 && stage < kGpuSamplerStages) textures_[stage] = texture;
}

void RecordingDevice::SetTransform(GpuTransform which, const float m[16])
{
    float* dst = which == GpuTransform::World ? world_ : which == GpuTransform::View ? view_ : projection_;
    std::memcpy(dst, m, 16 * sizeof(float));
}

GpuVertexBuffer* RecordingDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage)
{
    // A request for zero bytes fails first and uses up no planned failure. After that
    // failBufferCreations counts down per call, while failBufferUsage is a mask that keeps
    // refusing matching usages until it is changed.
    if (bytes == 0) return nullptr;
    if (failBufferCreations > 0) {
        --failBufferCreations;
        return nullptr;
    }
    if (failBufferUsage && (usage & failBufferUsage)) return nullptr;
    auto* b = new Buffer{std::vector<uint8_t>(bytes, 0), false};
    ownBuffers_.push_back(b);
    ++vertexBuffersCreated;
    return reinterpret_cast<GpuVertexBuffer*>(b);
}

void RecordingDevice::ReleaseVertexBuffer(GpuVertexBuffer* vb)
{
    auto* b = reinterpret_cast<Buffer*>(vb);
    auto it = std::find(ownBuffers_.begin(), ownBuffers_.end(), b);
    if (it == ownBuffers_.end()) return;
    ownBuffers_.erase(it);
    // Unbinding makes a later DrawPrimitive return false instead of reading freed memory.
    if (stream_ == b) stream_ = nullptr;
    delete b;
    ++vertexBuffersReleased;
}

void* RecordingDevice::LockVertexBuffer(GpuVertexBuffer* vb, uint32_t offset, uint32_t bytes, uint32_t lockFlags)
{
    auto* b = reinterpret_cast<Buffer*>(vb);
    // Null is returned for an unknown buffer, one already locked, or an offset at or past the end;
    // such attempts are not recorded.
    if (!Owns(ownBuffers_, b) || b->locked || offset >= b->bytes.size()) return nullptr;
    locks.push_back({offset, bytes, lockFlags});
    b->locked = true;
    return b->bytes.data() + offset;
}

bool RecordingDevice::UnlockVertexBuffer(GpuVertexBuffer* vb)
{
    auto* b = reinterpret_cast<Buffer*>(vb);
    if (!Owns(ownBuffers_, b) || !b->locked) return false;
    b->locked = false;
    return true;
}

void RecordingDevice::SetStreamSource(GpuVertexBuffer* vb, uint32_t offset, uint32_t stride)
{
    stream_ = reinterpret_cast<Buffer*>(vb);
    streamOffset_ = offset;
    streamStride_ = stride;
}

// Copies everything by value, so later state changes or buffer writes don't alter the record.
// Textures, program and declaration are kept as bare pointers, which may have been released by the
// time the record is read. The caller must have checked the vertex range.
void RecordingDevice::Record(GpuPrimitive type, uint32_t primitiveCount, const uint8_t* vertices, uint32_t stride,
                             bool fromBuffer, uint32_t startVertex)
{
    RecordedDraw d{};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.fvf = fvf_;
    d.stride = stride;
    d.fromBuffer = fromBuffer;
    d.startVertex = startVertex;
    // Two triangles as a list with a stride of 36 copy 6 * 36 = 216 bytes.
    d.vertices.assign(vertices, vertices + size_t(VertexCount(type, primitiveCount)) * stride);
    d.texture0 = textures_[0];
    std::memcpy(d.textures, textures_, sizeof textures_);
    d.program = program_;
    d.declaration = declaration_;
    std::memcpy(d.renderStates, rs_, sizeof rs_);
    std::memcpy(d.samplerStates, ss_, sizeof ss_);
    d.colourOp = colourOp_;
    d.alphaOp = alphaOp_;
    std::memcpy(d.world, world_, sizeof world_);
    std::memcpy(d.view, view_, sizeof view_);
    std::memcpy(d.projection, projection_, sizeof projection_);
    d.viewport = viewport_;
    d.target0 = targets_[0];
    draws.push_back(std::move(d));
}

bool RecordingDevice::DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    const int stride = declaration_ ? int(Of(declaration_)->stride) : GpuFvf_Stride(fvf_);
    if (!stream_ || stream_->locked || primitiveCount == 0 || stride == 0) return false;
    // End of the range in bytes, checked because Record copies without looking. With offset 72,
    // start vertex 6, two listed triangles and stride 36 it is 72 + 12 * 36 = 504, so a buffer of
    // 504 bytes just passes.
    const uint64_t end = streamOffset_ + uint64_t(startVertex + VertexCount(type, primitiveCount)) * streamStride_;
    if (end > stream_->bytes.size()) return false;
    Record(type, primitiveCount, stream_->bytes.data() + streamOffset_ + size_t(startVertex) * streamStride_,
           streamStride_, true, startVertex);
    return true;
}

bool RecordingDevice::DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices,
                                      uint32_t stride)
{
    // Drawing from user memory unbinds the stream, as Direct3D 9 does, even when the call then
    // fails. SetStreamSource is needed before the next DrawPrimitive.
    stream_ = nullptr;
    if (!vertices || primitiveCount == 0 || (!declaration_ && GpuFvf_Stride(fvf_) == 0)) return false;
    Record(type, primitiveCount, static_cast<const uint8_t*>(vertices), stride, false, 0);
    return true;
}

GpuTexture* RecordingDevice::CreateTexture(int width, int height, bool renderTarget, GpuTextureFormat format)
{
    if (format == GpuTextureFormat::Dxt5 && !caps_.compressedTextures) return nullptr;
    // Sizes from 1 up to the caps' maximum are accepted, both ends included.
    if (width < 1 || height < 1 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return nullptr;
    auto* t = new Tex{width, height, renderTarget, std::vector<uint32_t>(size_t(width) * size_t(height), 0), format};
    ownTextures_.push_back(t);
    return reinterpret_cast<GpuTexture*>(t);
}

void RecordingDevice::ReleaseTexture(GpuTexture* gt)
{
    auto* t = reinterpret_cast<Tex*>(gt);
    auto it = std::find(ownTextures_.begin(), ownTextures_.end(), t);
    if (it == ownTextures_.end()) return;
    ownTextures_.erase(it);
    // The texture may be bound at several stages and targets at once, so all of them are searched.
    // Target 0 may never be empty and falls back to the back buffer; the others become null.
    for (auto& s : textures_)
        if (s == gt) s = nullptr;
    for (int i = 0; i < kGpuMaxRenderTargets; ++i)
        if (targets_[i] == gt) targets_[i] = i == 0 ? reinterpret_cast<GpuTexture*>(backBuffer_) : nullptr;
    delete t;
}

// A null texture reports 0 x 0.
void RecordingDevice::GetTextureSize(const GpuTexture* gt, int* width, int* height) const
{
    const auto* t = reinterpret_cast<const Tex*>(gt);
    *width = t ? t->width : 0;
    *height = t ? t->height : 0;
}

bool RecordingDevice::UpdateTexture(GpuTexture* gt, int x, int y, int width, int height, const void* pixels,
                                    int pitch)
{
    auto* t = reinterpret_cast<Tex*>(gt);
    // Bytes per input pixel: two for Argb4, four for the other formats.
    const int bytes = t && t->format == GpuTextureFormat::Argb4 ? 2 : 4;
    // The rectangle must lie wholly inside the texture; nothing is clipped, and a refused update
    // changes no pixel. The pitch may exceed the row's bytes, which allows padded rows.
    if (!t || !pixels || x < 0 || y < 0 || width < 1 || height < 1 || x + width > t->width ||
        y + height > t->height || pitch < width * bytes)
        return false;
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = static_cast<const uint8_t*>(pixels) + size_t(row) * size_t(pitch);
        uint32_t* out = &t->pixels[size_t(y + row) * size_t(t->width) + size_t(x)];
        if (bytes == 4) {
            std::memcpy(out, in, size_t(width) * 4);
            continue;
        }
        // Kept as 32-bit: each 4-bit field widened to 8 bits.
        for (int i = 0; i < width; ++i) {
            // The two bytes are joined low byte first, whatever the byte order of the machine.
            const uint32_t w = uint32_t(in[2 * i]) | uint32_t(in[2 * i + 1]) << 8;
            uint32_t c = 0;
            // Multiplying by 0x11 repeats the digit, so 0 stays 0 and 0xF becomes 0xFF. The word
            // 0xF80C gives 0xFF8800CC.
            for (int f = 0; f < 4; ++f) c |= ((w >> (4 * f)) & 0xF) * 0x11u << (8 * f);
            out[i] = c;
        }
    }
    return true;
}

bool RecordingDevice::CopyRect(GpuTexture* source, int sx, int sy, int width, int height, GpuTexture* target, int dx,
                               int dy)
{
    // Null means the back buffer, for source and target alike. Copying within one surface is
    // refused, which also keeps the row-wise memcpy from overlapping.
    const Tex* s = source ? reinterpret_cast<Tex*>(source) : backBuffer_;
    Tex* t = target ? reinterpret_cast<Tex*>(target) : backBuffer_;
    if (s == t || width < 1 || height < 1 || sx < 0 || sy < 0 || dx < 0 || dy < 0 || sx + width > s->width ||
        sy + height > s->height || dx + width > t->width || dy + height > t->height)
        return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(&t->pixels[size_t(dy + row) * size_t(t->width) + size_t(dx)],
                    &s->pixels[size_t(sy + row) * size_t(s->width) + size_t(sx)], size_t(width) * 4);
    // Counts completed copies only, unlike the scene counters.
    ++copies;
    return true;
}

bool RecordingDevice::ReadPixels(GpuTexture* source, int x, int y, int width, int height, void* pixels, int pitch)
{
    const Tex* t = source ? reinterpret_cast<Tex*>(source) : backBuffer_;
    if (!pixels || x < 0 || y < 0 || width < 1 || height < 1 || x + width > t->width || y + height > t->height ||
        pitch < width * 4)
        return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(pixels) + size_t(row) * size_t(pitch),
                    &t->pixels[size_t(y + row) * size_t(t->width) + size_t(x)], size_t(width) * 4);
    return true;
}

GpuDepthBuffer* RecordingDevice::CreateDepthBuffer(int width, int height)
{
    // The size is checked but not kept.
    if (width < 1 || height < 1) return nullptr;
    auto* d = reinterpret_cast<GpuDepthBuffer*>(new int(0));
    ownDepths_.push_back(d);
    return d;
}

void RecordingDevice::ReleaseDepthBuffer(GpuDepthBuffer* d)
{
    auto it = std::find(ownDepths_.begin(), ownDepths_.end(), d);
    if (it == ownDepths_.end()) return;
    ownDepths_.erase(it);
    // The back buffer's depth buffer is not put in its place; none is bound until one is set or
    // the states are reset.
    if (depth_ == d) depth_ = nullptr;
    delete reinterpret_cast<int*>(d);
}

GpuTexture* RecordingDevice::BackBuffer() { return reinterpret_cast<GpuTexture*>(backBuffer_); }
GpuDepthBuffer* RecordingDevice::BackBufferDepth() { return backDepth_; }

bool RecordingDevice::SetRenderTarget(int index, GpuTexture* target)
{
    if (index < 0 || index >= kGpuMaxRenderTargets) return false;
    auto* t = reinterpret_cast<Tex*>(target);
    if (t && !t->renderTarget) return false;
    if (index == 0) {
        // Target 0 can't be cleared, whereas null unbinds any other index.
        if (!t) return false;
        // Binding target 0 resets the viewport to the whole target, so a caller's own viewport has
        // to be set afterwards. The other indices leave it alone.
        viewport_ = {0, 0, t->width, t->height, 0.0f, 1.0f};
    }
    targets_[index] = target;
    return true;
}

GpuTexture* RecordingDevice::GetRenderTarget(int index)
{
    return (index >= 0 && index < kGpuMaxRenderTargets) ? targets_[index] : nullptr;
}

GpuDevice* RecordingInterface::CreateDevice(const GpuPresentParams& params, bool softwareVertexProcessing)
{
    // Parameters and the processing flag are recorded for failed attempts too, keeping both lists
    // in step. After a failure, last still points to the device made before.
    creations.push_back(params);
    creationSoftware.push_back(softwareVertexProcessing);
    if (failCreations > 0) {
        --failCreations;
        return nullptr;
    }
    last = new RecordingDevice(params);
    return last;
}

GpuVertexDeclaration* RecordingDevice::CreateVertexDeclaration(const GpuVertexElement* elements, int count,
                                                               uint32_t stride)
{
    if (!elements || count < 1) return nullptr;
    // A single element without a location or with an unknown size refuses the whole layout, before
    // anything is counted or allocated.
    for (int i = 0; i < count; ++i)
        if (GpuVertexElement_Location(elements[i].usage, elements[i].index) < 0 ||
            GpuVertexElement_Size(elements[i].type) == 0)
            return nullptr;
    ++declarationsLive;
    // The elements are copied, so the caller's array need not outlive the call.
    ownDeclarations_.push_back(new RecDeclaration{std::vector<GpuVertexElement>(elements, elements + count), stride});
    return reinterpret_cast<GpuVertexDeclaration*>(ownDeclarations_.back());
}

void RecordingDevice::ReleaseVertexDeclaration(GpuVertexDeclaration* d)
{
    auto it = std::find(ownDeclarations_.begin(), ownDeclarations_.end(), Of(d));
    if (it == ownDeclarations_.end()) return;
    ownDeclarations_.erase(it);
    if (declaration_ == d) declaration_ = nullptr;
    --declarationsLive;
    delete Of(d);
}

namespace {

// Fills in the shape of a GLSL type from an exact name match. A matrix counts as several vectors:
// mat3 is 3 vectors of 3 components, 9 values in all. For an unknown type d is left untouched and
// the result is false.
bool RecordedType(const std::string& t, GpuUniformDesc* d)
{
    struct Known {
        const char* name;
        GpuUniformBase base;
        int components, vectors;
    };
    static const Known kKnown[] = {
        {"float", GpuUniformBase::Float, 1, 1}, {"vec2", GpuUniformBase::Float, 2, 1},
        {"vec3", GpuUniformBase::Float, 3, 1},  {"vec4", GpuUniformBase::Float, 4, 1},
        {"int", GpuUniformBase::Int, 1, 1},     {"ivec2", GpuUniformBase::Int, 2, 1},
        {"ivec3", GpuUniformBase::Int, 3, 1},   {"ivec4", GpuUniformBase::Int, 4, 1},
        {"bool", GpuUniformBase::Bool, 1, 1},   {"mat2", GpuUniformBase::Float, 2, 2},
        {"mat3", GpuUniformBase::Float, 3, 3},  {"mat4", GpuUniformBase::Float, 4, 4},
        {"sampler2D", GpuUniformBase::Sampler, 1, 1},
    };
    for (const Known& k : kKnown)
        if (t == k.name) {
            d->base = k.base;
            d->components = k.components;
            d->vectors = k.vectors;
            return true;
        }
    return false;
}

// Finds uniforms by plain text search, one name per declaration. "uniform vec4 lights[8];" is cut
// to "vec4 lights[8]" and gives type vec4, name lights and 8 elements. Unknown types are skipped.
// It runs once for each stage on the same program, so the lists accumulate.
template <class P>
void ReadUniforms(const char* source, P* p)
{
    if (!source) return;
    const std::string s = source;
    size_t at = 0;
    while ((at = s.find("uniform ", at)) != std::string::npos) {
        const size_t end = s.find(';', at);
        if (end == std::string::npos) break;
        const std::string decl = s.substr(at + 8, end - at - 8);
        at = end;
        const size_t space = decl.find(' ');
        if (space == std::string::npos) continue;
        GpuUniformDesc d{};
        if (!RecordedType(decl.substr(0, space), &d)) continue;
        std::string name = decl.substr(space + 1);
        d.elements = 1;
        if (const size_t bracket = name.find('['); bracket != std::string::npos) {
            d.elements = std::atoi(name.c_str() + bracket + 1);
            name.resize(bracket);
        }
        // A uniform declared in both stages gets one entry, the one read first.
        if (std::find(p->names.begin(), p->names.end(), name) != p->names.end()) continue;
        // Locations are simply positions in the list, so they depend on the order of declaration,
        // vertex stage first.
        d.location = int(p->uniforms.size());
        // Stays -1 for anything but a sampler; CreateProgram hands out the units.
        d.unit = -1;
        p->names.push_back(name);
        p->uniforms.push_back(d);
    }
}

}  // namespace

GpuProgram* RecordingDevice::CreateProgram(const char* vertexSource, const char* fragmentSource, GpuProgramLog* log)
{
    // Sources are kept even when the program is then refused, with null stored as empty text.
    programSources.push_back({vertexSource ? vertexSource : "", fragmentSource ? fragmentSource : ""});
    *log = GpuProgramLog{};
    // The log receives a pointer into this member, so the text remains readable after the call
    // returns.
    log_ = "recorded failure";
    // Source text containing #error stands for a compile failure. If both stages have it, only the
    // vertex stage is reported.
    const bool vertexFails = vertexSource && std::strstr(vertexSource, "#error");
    const bool fragmentFails = fragmentSource && std::strstr(fragmentSource, "#error");
    if (vertexFails || fragmentFails) {
        log->failedStage = vertexFails ? 0 : 1;
        (vertexFails ? log->vertex : log->fragment) = log_.c_str();
        return nullptr;
    }
    auto* p = new RecProgram;
    ReadUniforms(vertexSource, p);
    ReadUniforms(fragmentSource, p);
    std::vector<size_t> samplers;
    int next = 0;
    for (size_t i = 0; i < p->uniforms.size(); ++i) {
        if (p->uniforms[i].base != GpuUniformBase::Sampler) continue;
        // This sampler gets unit 0 wherever it is declared, and the others then start at 1.
        // Without it they start at 0.
        if (p->names[i] == "zk_BaseTexture") {
            p->uniforms[i].unit = 0;
            next = 1;
        } else {
            samplers.push_back(i);
        }
    }
    // Units follow the names, not the declaration order. Given zk_BaseTexture, b and a[3], a takes
    // units 1 to 3 and b takes 4.
    std::sort(samplers.begin(), samplers.end(), [p](size_t a, size_t b) { return p->names[a] < p->names[b]; });
    for (size_t i : samplers) {
        p->uniforms[i].unit = next;
        next += p->uniforms[i].elements;
    }
    // Done after both stages are read, when names no longer grows and the pointers stay valid
    // until the program is released.
    for (size_t i = 0; i < p->uniforms.size(); ++i) p->uniforms[i].name = p->names[i].c_str();
    ++programsLive;
    ownPrograms_.push_back(p);
    return reinterpret_cast<GpuProgram*>(p);
}

void RecordingDevice::ReleaseProgram(GpuProgram* p)
{
    auto it = std::find(ownPrograms_.begin(), ownPrograms_.end(), Of(p));
    if (it == ownPrograms_.end()) return;
    ownPrograms_.erase(it);
    // Later draws then record no program rather than a dangling pointer.
    if (program_ == p) program_ = nullptr;
    --programsLive;
    delete Of(p);
}

int RecordingDevice::ProgramUniformCount(const GpuProgram* p) const { return p ? int(Of(p)->uniforms.size()) : 0; }

// Null for an index outside the list, which SetProgramUniform relies on to ignore such calls. The
// result points into the program and ends with it.
const GpuUniformDesc* RecordingDevice::ProgramUniform(const GpuProgram* p, int index) const
{
    const RecProgram* q = Of(p);
    return (q && index >= 0 && index < int(q->uniforms.size())) ? &q->uniforms[size_t(index)] : nullptr;
}

void RecordingDevice::SetProgramUniform(GpuProgram* p, int index, const float* values)
{
    const GpuUniformDesc* d = ProgramUniform(p, index);
    if (!d) return;
    // The caller must supply this many values: a mat4 array of 2 reads 4 * 4 * 2 = 32 floats.
    const size_t n = size_t(d->components * d->vectors * d->elements);
    uniformCalls.push_back({p, index, false, std::vector<float>(values, values + n)});
}

void RecordingDevice::SetProgramUniform(GpuProgram* p, int index, const int32_t* values)
{
    const GpuUniformDesc* d = ProgramUniform(p, index);
    if (!d) return;
    const size_t n = size_t(d->components * d->vectors * d->elements);
    RecordedUniformCall c{p, index, true, {}};
    // Integers share the float list of the records, and the true flag tells them apart. Values
    // beyond 24 bits may be rounded.
    for (size_t i = 0; i < n; ++i) c.values.push_back(float(values[i]));
    uniformCalls.push_back(std::move(c));
}

const std::vector<GpuVertexElement>* RecordingDevice::DeclarationElements(GpuVertexDeclaration* d) const
{
    // Searched for in the owner list instead of being read directly, so a released or unknown
    // declaration gives null.
    auto it = std::find(ownDeclarations_.begin(), ownDeclarations_.end(), Of(d));
    return it == ownDeclarations_.end() ? nullptr : &(*it)->elements;
}

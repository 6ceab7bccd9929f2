// The graphics device over OpenGL 3.3 core, on SDL's GL context, with
// functions through libepoxy.
//
// Every target (the back buffer included) is an off-screen framebuffer whose
// memory row 0 is the top row: geometry is turned upside down in the vertex
// stage, so GL's window y equals the device's y (down) and viewports,
// scissors, uploads and read-backs need no flipping. Only presenting turns the
// picture the right way up for the window.
#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/device.h"
#include "platform/gl/display.h"
#include "platform/gl/gl_shaders.h"
#include "platform/window_sdl_internal.h"

GpuCounters g_GpuCounters;
uint32_t g_GpuSavings = kGpuSaveAll;

// Pixels [x0, x1) x [y0, y1).
struct GlPixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool contains(const GlPixelRect& r) const
    {
        return r.empty() || (r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1);
    }
    // The smallest rectangle holding both.
    GlPixelRect bound(const GlPixelRect& r) const
    {
        if (empty()) return r;
        if (r.empty()) return *this;
        return {std::min(x0, r.x0), std::min(y0, r.y0), std::max(x1, r.x1), std::max(y1, r.y1)};
    }
    GlPixelRect cut(const GlPixelRect& r) const
    {
        return {std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1), std::min(y1, r.y1)};
    }
    // A rectangle within both: their union when that is one, else the larger.
    GlPixelRect join(const GlPixelRect& r) const
    {
        if (contains(r)) return *this;
        if (r.contains(*this)) return r;
        if (y0 == r.y0 && y1 == r.y1 && x1 >= r.x0 && r.x1 >= x0)
            return {std::min(x0, r.x0), y0, std::max(x1, r.x1), y1};
        if (x0 == r.x0 && x1 == r.x1 && y1 >= r.y0 && r.y1 >= y0)
            return {x0, std::min(y0, r.y0), x1, std::max(y1, r.y1)};
        return area() >= r.area() ? *this : r;
    }
    // The largest part of this rectangle outside r.
    GlPixelRect without(const GlPixelRect& r) const
    {
        const GlPixelRect i = cut(r);
        if (i.empty()) return *this;
        const GlPixelRect parts[4] = {
            {x0, y0, i.x0, y1}, {i.x1, y0, x1, y1}, {x0, y0, x1, i.y0}, {x0, i.y1, x1, y1}};
        GlPixelRect best{};
        for (const GlPixelRect& p : parts)
            if (p.area() > best.area()) best = p;
        return best;
    }
};

struct GpuTexture {
    GLuint texture = 0;       // single-sampled colour
    GLuint renderbuffer = 0;  // multisampled colour (the back buffer, render targets of a multisampled device)
    int width = 0, height = 0;
    int samples = 0;
    bool renderTarget = false;
    bool stale = false;  // the multisampled colour is newer than the texture
    GpuTextureFormat format = GpuTextureFormat::Argb8;
    // Where alpha is known to be full, for the savings: a bit per texel of
    // what was uploaded to a texture, and a rectangle of a render target.
    std::vector<uint64_t> fullAlpha;
    GlPixelRect opaque;
    // A render target is transparent black outside this.
    GlPixelRect content;
    // Where a render target's alpha is known to be zero.
    GlPixelRect alphaZero;
    // Where a render target's alpha is zero although the texture does not
    // hold it yet: colours were copied there with their alphas over alphas
    // not to be written. The zeros are put back before anything reads them.
    GlPixelRect owedAlpha;
    bool white = false;  // one texel, opaque white
    // The device's wait round in which it was last drawn into: its drawing is
    // unfinished while that round lasts.
    uint64_t drawnInRound = 0;
};

struct GpuDepthBuffer {
    GLuint renderbuffer = 0;
    int width = 0, height = 0;
    int samples = 0;
    // A clear not done yet (GL's depth and stencil bits, 0 for none) of the
    // pixels [x0, x1) x [y0, y1): done when a draw next uses the surface.
    GLbitfield pendingBits = 0;
    float pendingZ = 1;
    int pendingStencil = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

namespace {

// Adds the wall time of its scope to a counter.
class WaitTimer {
public:
    explicit WaitTimer(uint64_t* ns) : ns_(ns) {}
    ~WaitTimer()
    {
        *ns_ += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
                             .count());
    }
    WaitTimer(const WaitTimer&) = delete;
    WaitTimer& operator=(const WaitTimer&) = delete;

private:
    uint64_t* ns_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

// Vertices on their way to GL, written into one buffer mapped for the
// device's life. Uploading from our memory would make a driver that runs GL
// on a thread of its own wait for that thread at every draw; from here it
// only queues. Space is reused once a fence says the draws that read it are
// done. The buffer starts small (a device that draws little, as most in the
// tests, does not pay for a large one) and grows between frames to four
// times what a frame sends (sixteen with kGpuSaveRareFences), up to
// kGpuStreamBytes.
class GlStreamRing {
public:
    static constexpr uint32_t kFirstSize = 1u << 20;

    bool Init(uint32_t size = kFirstSize)
    {
        if (epoxy_gl_version() < 44 && !epoxy_has_gl_extension("GL_ARB_buffer_storage")) return false;
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        glBufferStorage(GL_COPY_WRITE_BUFFER, size, nullptr, flags);
        map_ = static_cast<uint8_t*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, size, flags));
        if (!map_) {
            glDeleteBuffers(1, &buffer_);
            buffer_ = 0;
            // Draws go to GL directly then; later calls must not see this error as theirs.
            while (glGetError() != GL_NO_ERROR) {
            }
        }
        size_ = map_ ? size : 0;
        head_ = start_ = 0;
        return map_ != nullptr;
    }
    // GL keeps the storage until the draws reading it are done.
    void Free()
    {
        for (const Segment& s : segments_) glDeleteSync(s.fence);
        segments_.clear();
        if (buffer_) {
            glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
            glUnmapBuffer(GL_COPY_WRITE_BUFFER);
            glDeleteBuffers(1, &buffer_);
        }
        buffer_ = 0;
        map_ = nullptr;
        size_ = 0;
    }
    GLuint buffer() const { return buffer_; }

    // Takes room for the bytes and returns where it is (*to to write them
    // there), or -1 when they do not fit or there is no ring.
    int64_t Reserve(uint32_t bytes, uint8_t** to)
    {
        frameBytes_ += bytes;
        if (!map_ || bytes > size_ / 4) return -1;
        uint32_t at = (head_ + 15) & ~15u;
        if (at + bytes > size_) {
            Close();
            at = start_ = 0;
        }
        WaitFor(at, at + bytes);
        *to = map_ + at;
        head_ = at + bytes;
        return at;
    }
    int64_t Put(const void* data, uint32_t bytes)
    {
        uint8_t* to = nullptr;
        const int64_t at = Reserve(bytes, &to);
        if (at >= 0) std::memcpy(to, data, bytes);
        return at;
    }
    // At the end of a frame: what it wrote is fenced, and the space the next
    // frame will likely take is made free now, when a wait (which makes a
    // threaded driver catch up) costs least.
    void EndFrame()
    {
        // A fence or a wait makes a threaded driver catch up, and with it the
        // rasteriser it feeds: done every frame, the next frame cannot start
        // while this one is drawn. With the saving a quarter of the ring is
        // fenced at a time, and space is waited for only when it is needed.
        const bool rare = (g_GpuSavings & kGpuSaveRareFences) != 0;
        if (!rare || head_ - start_ >= size_ / 4) Close();
        const uint64_t sent = frameBytes_;
        frameBytes_ = 0;
        const uint32_t frames = rare ? 16 : 4;
        if (map_ && sent > size_ / frames && size_ < kGpuStreamBytes) {
            uint32_t size = size_;
            while (size < kGpuStreamBytes && size / frames < sent) size *= 2;
            Free();
            Init(size);
            return;
        }
        if (rare) {
            // Twice what this frame sent is made free now, and the ring turned
            // if it would not hold it: a turn or a wait within the next frame
            // would stop it in the middle.
            const uint64_t next = 2 * sent;
            if (!map_ || next > size_ / 4) return;
            if (head_ + next > size_) {
                Close();
                head_ = start_ = 0;
            }
            WaitFor(head_, head_ + uint32_t(next));
            return;
        }
        const uint32_t reserve = size_ / 4;
        if (head_ + reserve > size_) head_ = start_ = 0;
        WaitFor(head_, head_ + reserve);
    }

private:
    struct Segment {
        GLsync fence;
        uint32_t begin, end;
    };
    void Close()
    {
        if (head_ > start_) {
            ++g_GpuCounters.ringFences;
            const WaitTimer timer(&g_GpuCounters.ringWaitNs);
            if (GLsync f = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) segments_.push_back({f, start_, head_});
            else glFinish();
        }
        start_ = head_;
    }
    void WaitFor(uint32_t begin, uint32_t end)
    {
        size_t last = segments_.size();
        for (size_t i = 0; i < segments_.size(); ++i)
            if (segments_[i].begin < end && segments_[i].end > begin) last = i;
        if (last == segments_.size()) return;
        // Fences pass in order: waiting for the newest in the way waits for all before it.
        ++g_GpuCounters.ringWaits;
        const WaitTimer timer(&g_GpuCounters.ringWaitNs);
        while (glClientWaitSync(segments_[last].fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
        }
        for (size_t i = 0; i <= last; ++i) glDeleteSync(segments_[i].fence);
        segments_.erase(segments_.begin(), segments_.begin() + ptrdiff_t(last) + 1);
    }

    GLuint buffer_ = 0;
    uint8_t* map_ = nullptr;
    uint32_t size_ = 0;
    uint32_t head_ = 0, start_ = 0;  // the next free byte; where the open segment began
    uint64_t frameBytes_ = 0;        // what this frame sent, in the ring or not
    std::vector<Segment> segments_;  // written and fenced, oldest first
};

// Writes go through a copy of the buffer's contents kept here, so that the
// device can look at what it draws. What was written reaches GL when a draw
// reads it: a lock usually reserves far more than is written before the
// draw, and sending the whole of it would cost more than the drawing.
struct GpuVertexBuffer {
    GLuint buffer = 0;
    uint32_t size = 0;
    bool mapped = false;  // locked
    uint32_t lockOffset = 0, lockBytes = 0;
    std::vector<uint8_t> contents;
    // Bytes written under locks that GL does not have yet, and whether
    // sending them must wait for the draws that read the bytes before (a lock
    // that neither discarded nor promised not to overwrite).
    uint32_t owedBegin = 0, owedEnd = 0;
    bool owedWaits = false;
    // Owed bytes drawn from the stream ring since they were written, which a
    // draw that reads them again takes from the storage; and whether the
    // storage holds bytes that draws may still read.
    uint32_t ringBegin = 0, ringEnd = 0;
    bool stored = false;
};

struct GpuVertexDeclaration {
    std::vector<GpuVertexElement> elements;
    uint32_t stride = 0;
};

struct GpuProgram {
    GLuint id = 0;
    GLint viewport = -1, alphaFunc = -1, alphaRef = -1;
    std::vector<std::string> names;
    std::vector<GpuUniformDesc> uniforms;
};

int GpuVertexElement_Location(int usage, int index)
{
    if (index < 0) return -1;
    switch (usage) {
    case 1: return index == 0 ? 0 : -1;
    case 2: return index == 0 ? 1 : index == 1 ? 11 : -1;
    case 3: return index == 0 ? 3 : -1;
    case 4: return index == 0 ? 2 : index <= 7 ? 3 + index : -1;
    case 5: return index == 0 ? 12 : -1;
    case 6: return index == 0 ? 13 : -1;
    case 8: return index == 0 ? 14 : -1;
    case 9: return index == 0 ? 15 : -1;
    default: return -1;
    }
}

int GpuVertexElement_Size(int type)
{
    switch (type) {
    case 1: return 4;
    case 2: return 8;
    case 3: return 12;
    case 4: return 16;
    case 5:
    case 6: return 4;
    default: return 0;
    }
}

int GpuFvf_Stride(uint32_t fvf)
{
    int n = 0;
    if (fvf & kGpuFvfXyz) n += 12;
    else if (fvf & kGpuFvfXyzRhw) n += 16;
    else return 0;
    if (fvf & kGpuFvfNormal) n += 12;
    if (fvf & kGpuFvfDiffuse) n += 4;
    if (fvf & kGpuFvfTex1) n += 8;
    return n;
}

namespace {

constexpr int kRsCount = int(GpuRenderState::Count);
constexpr int kSsCount = int(GpuSamplerState::Count);

// The states every new or reset device starts with.
constexpr uint32_t kDefaultRenderStates[kRsCount] = {
    1,           // ZEnable
    3,           // FillMode solid
    2,           // ShadeMode smooth
    1,           // ZWriteEnable
    0,           // AlphaTestEnable
    2,           // SrcBlend one
    1,           // DestBlend zero
    3,           // CullMode counter-clockwise
    4,           // ZFunc less-equal
    0,           // AlphaRef
    8,           // AlphaFunc always
    0,           // AlphaBlendEnable
    0,           // FogEnable
    0,           // FogColor
    0,           // FogTableMode
    0,           // FogStart 0.0f
    0x3f800000,  // FogEnd 1.0f
    0,           // RangeFogEnable
    0,           // Lighting: the runner switches it on only for lit 3-D drawing
    0,           // FogVertexMode
    15,          // ColorWriteEnable
    0,           // StencilEnable
    1, 1, 1,     // stencil operations keep
    8,           // StencilFunc always
    0,           // StencilRef
    0xffffffff,  // StencilMask
    0xffffffff,  // StencilWriteMask
    0,           // Ambient
};
constexpr uint32_t kDefaultSamplerStates[kSsCount] = {1, 1, 1, 1};

GLenum GlCompare(uint32_t v)
{
    static const GLenum m[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return (v >= 1 && v <= 8) ? m[v - 1] : GL_ALWAYS;
}

GLenum GlStencilOp(uint32_t v)
{
    static const GLenum m[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return (v >= 1 && v <= 8) ? m[v - 1] : GL_KEEP;
}

GLenum GlBlend(uint32_t v)
{
    switch (v) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ZERO;
    }
}

GLenum GlAddress(uint32_t v)
{
    switch (v) {
    case 1: return GL_REPEAT;
    case 2: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
    }
}

GLenum GlPrimitive(GpuPrimitive t)
{
    switch (t) {
    case GpuPrimitive::PointList: return GL_POINTS;
    case GpuPrimitive::LineList: return GL_LINES;
    case GpuPrimitive::LineStrip: return GL_LINE_STRIP;
    case GpuPrimitive::TriangleList: return GL_TRIANGLES;
    case GpuPrimitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case GpuPrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

uint32_t VertexCount(GpuPrimitive t, uint32_t primitives)
{
    switch (t) {
    case GpuPrimitive::PointList: return primitives;
    case GpuPrimitive::LineList: return primitives * 2;
    case GpuPrimitive::LineStrip: return primitives + 1;
    case GpuPrimitive::TriangleList: return primitives * 3;
    case GpuPrimitive::TriangleStrip:
    case GpuPrimitive::TriangleFan: return primitives + 2;
    }
    return 0;
}

float BitsToFloat(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// out = a x b for row-order matrices.
void Multiply(float* out, const float* a, const float* b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GLuint CompileShader(GLenum kind, const std::string& defines, const char* source)
{
    const char* parts[3] = {defines.c_str(),
                            kind == GL_VERTEX_SHADER ? kGlDeviceClipFunction : kGlAlphaTestFunction, source};
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// One variant of the fixed-function stand-in. Uniforms a variant leaves out
// have location -1, which GL ignores.
struct Program {
    GLuint id = 0;
    bool failed = false;  // did not compile or link: never tried again
    GLint worldViewProj, worldView, viewport;
    GLint texture0, alphaFunc, alphaRef;
    GLint fogColour, fogStart, fogEnd;
    GLint world, lightColour, lightDirection, lightPosRange, lightAttenuation, ambientLight;

    bool Build(uint32_t key)
    {
        const std::string defines = GlShaderDefines(key);
        GLuint vs = CompileShader(GL_VERTEX_SHADER, defines, kGlFixedVertexShader);
        GLuint fs = CompileShader(GL_FRAGMENT_SHADER, defines, kGlFixedFragmentShader);
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            failed = true;
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(id);
            id = 0;
            failed = true;
            return false;
        }
        worldViewProj = glGetUniformLocation(id, "uWorldViewProj");
        worldView = glGetUniformLocation(id, "uWorldView");
        viewport = glGetUniformLocation(id, "uViewport");
        texture0 = glGetUniformLocation(id, "uTexture0");
        alphaFunc = glGetUniformLocation(id, "uAlphaFunc");
        alphaRef = glGetUniformLocation(id, "uAlphaRef");
        fogColour = glGetUniformLocation(id, "uFogColour");
        fogStart = glGetUniformLocation(id, "uFogStart");
        fogEnd = glGetUniformLocation(id, "uFogEnd");
        world = glGetUniformLocation(id, "uWorld");
        lightColour = glGetUniformLocation(id, "uLightColour");
        lightDirection = glGetUniformLocation(id, "uLightDirection");
        lightPosRange = glGetUniformLocation(id, "uLightPosRange");
        lightAttenuation = glGetUniformLocation(id, "uLightAttenuation");
        ambientLight = glGetUniformLocation(id, "uAmbientLight");
        glUseProgram(id);
        glUniform1i(texture0, 0);
        return true;
    }
};

namespace {

// A vertex of the fixed layout with one texture (position, colour, texture
// coordinates).
struct TexVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(TexVertex) == 24);

// Where a quad shows its texture: the pixels [x0, x1) x [y0, y1) of the
// target and the texel (sx, sy) at its top-left pixel.
struct QuadTexels {
    int x0, y0, x1, y1, sx, sy;
    GlPixelRect to() const { return {x0, y0, x1, y1}; }
    GlPixelRect from() const { return {sx, sy, sx + (x1 - x0), sy + (y1 - y0)}; }
};

// Whether six vertices, two triangles (a, b, c) (b, d, c) or (a, b, c)
// (c, d, a) that share a diagonal, drawn under the row-order matrix m into
// the viewport, make a rectangle that shows a w x h texture one texel a
// pixel, neither flipped nor turned, with every corner within slack of a
// pixel corner and of a texel corner; the second layout only when
// eitherLayout.
bool OneTexelAPixel(const TexVertex v[6], const float m[16], const GpuViewport& vp, int w, int h, float slack,
                    bool eitherLayout, QuadTexels* out)
{
    auto same = [v](int i, int j) { return std::memcmp(&v[i], &v[j], sizeof(TexVertex)) == 0; };
    // The diagonal's ends first, then the other two corners.
    const TexVertex* corners[4];
    if (same(3, 1) && same(5, 2)) {
        corners[0] = &v[1], corners[1] = &v[2], corners[2] = &v[0], corners[3] = &v[4];
    } else if (eitherLayout && same(3, 2) && same(5, 0)) {
        corners[0] = &v[0], corners[1] = &v[2], corners[2] = &v[1], corners[3] = &v[4];
    } else {
        return false;
    }
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return false;
    // Corners in target pixels (pixel x spans [x, x + 1)) and in texels.
    const float vw = float(vp.width), vh = float(vp.height);
    int px[4], py[4], tx[4], ty[4];
    auto whole = [slack](float f, int* at) {
        const float r = std::round(f);
        *at = int(r);
        return std::fabs(f - r) < slack && std::fabs(r) < 1e6f;
    };
    for (int k = 0; k < 4; ++k) {
        const TexVertex& c = *corners[k];
        const float cx = c.x * m[0] + c.y * m[4] + c.z * m[8] + m[12];
        const float cy = c.x * m[1] + c.y * m[5] + c.z * m[9] + m[13];
        const float cz = c.x * m[2] + c.y * m[6] + c.z * m[10] + m[14];
        if (!(cz >= 0 && cz <= 1)) return false;
        if (!whole((cx + 1) * vw / 2 + 0.5f + float(vp.x), &px[k]) ||
            !whole((1 - cy) * vh / 2 + 0.5f + float(vp.y), &py[k]) || !whole(c.u * float(w), &tx[k]) ||
            !whole(c.v * float(h), &ty[k]))
            return false;
        // One texel a pixel, neither flipped nor turned.
        if (tx[k] - px[k] != tx[0] - px[0] || ty[k] - py[k] != ty[0] - py[0]) return false;
    }
    // The diagonal's ends opposite, the other two on the other corners.
    if (px[0] == px[1] || py[0] == py[1]) return false;
    out->x0 = std::min(px[0], px[1]);
    out->x1 = std::max(px[0], px[1]);
    out->y0 = std::min(py[0], py[1]);
    out->y1 = std::max(py[0], py[1]);
    for (int k : {2, 3})
        if (!((px[k] == px[0] && py[k] == py[1]) || (px[k] == px[1] && py[k] == py[0]))) return false;
    if (px[2] == px[3]) return false;
    out->sx = out->x0 + tx[0] - px[0];
    out->sy = out->y0 + ty[0] - py[0];
    return true;
}

}  // namespace

// What the device made of a draw's vertices before drawing them.
struct DrawFacts {
    bool pointSample = false;  // stage 0's linear filtering falls on texel centres
    bool whiteTexture = false; // stage 0 reads opaque white wherever it reads
    bool whiteVertices = false; // every vertex colour is opaque white
    bool oneColour = false;    // every vertex has the same colour
    bool opaque = false;       // every pixel it shades has full alpha before blending
    GlPixelRect bounds;        // in target pixels: the pixels it can reach
    bool unclipped = false;    // every vertex lies within the view volume: GL clips nothing
    bool split = false;        // drawn in runs, as splitRuns_ holds
    bool skip = false;         // it changes no pixel
    bool scissored = false;    // only the pixels within scissor can change
    GlPixelRect scissor;
};

// Blend factors under which a source of full alpha is written as it is, its
// alpha included.
bool BlendWritesOpaqueSource(uint32_t src, uint32_t dst)
{
    return src == 12 || ((src == 2 || src == 5) && (dst == 1 || dst == 6));
}

class GlDevice final : public GpuDevice {
public:
    GlDevice(SDL_Window* window, SDL_GLContext context, bool presents)
        : window_(window), context_(context), presents_(presents)
    {
    }
    ~GlDevice() override;

    bool Init(const GpuPresentParams& params);

    const GpuCaps& Caps() const override { return caps_; }
    GpuDeviceStatus TestCooperativeLevel() override { return GpuDeviceStatus::Ok; }
    bool Reset(const GpuPresentParams& params) override;
    bool BeginScene() override;
    bool EndScene() override;
    bool Present() override;
    bool GetRasterStatus(bool* inVBlank) override
    {
        *inVBlank = false;
        return false;
    }

    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void SetViewport(const GpuViewport& vp) override;
    GpuViewport GetViewport() const override { return viewport_; }
    void SetRenderState(GpuRenderState state, uint32_t value) override;
    void SetSamplerState(int stage, GpuSamplerState state, uint32_t value) override;
    void SetTextureStageOp(int stage, GpuTextureOp colourOp, GpuTextureOp alphaOp) override;
    void SetTexture(int stage, GpuTexture* texture) override;
    void SetTransform(GpuTransform which, const float m[16]) override;
    void SetLight(int index, const GpuLight& light) override
    {
        if (index < 0 || index >= kGpuMaxLights) return;
        lights_[index] = light;
        dirty_ |= kDirtyUniforms;
    }
    void LightEnable(int index, bool enable) override
    {
        if (index < 0 || index >= kGpuMaxLights) return;
        lightOn_[index] = enable;
        dirty_ |= kDirtyUniforms;
    }
    void SetMaterial(const GpuMaterial& material) override
    {
        material_ = material;
        dirty_ |= kDirtyUniforms;
    }
    void SetVertexFormat(uint32_t fvf) override
    {
        if ((fvf & kGpuFvfXyz) != (fvf_ & kGpuFvfXyz) || declaration_) dirty_ |= kDirtyUniforms;
        fvf_ = fvf;
        declaration_ = nullptr;
    }
    GpuVertexDeclaration* CreateVertexDeclaration(const GpuVertexElement* elements, int count,
                                                  uint32_t stride) override;
    void ReleaseVertexDeclaration(GpuVertexDeclaration* d) override;
    void SetVertexDeclaration(GpuVertexDeclaration* d) override
    {
        if (d != declaration_) dirty_ |= kDirtyUniforms;
        declaration_ = d;
    }

    GpuProgram* CreateProgram(const char* vertexSource, const char* fragmentSource, GpuProgramLog* log) override;
    void ReleaseProgram(GpuProgram* p) override;
    int ProgramUniformCount(const GpuProgram* p) const override { return p ? int(p->uniforms.size()) : 0; }
    const GpuUniformDesc* ProgramUniform(const GpuProgram* p, int index) const override
    {
        return (p && index >= 0 && index < int(p->uniforms.size())) ? &p->uniforms[size_t(index)] : nullptr;
    }
    void SetProgram(GpuProgram* p) override
    {
        if (p == gameProgram_) return;
        gameProgram_ = p;
        currentProgram_ = -1;
        dirty_ |= kDirtyUniforms;
    }
    void SetProgramUniform(GpuProgram* p, int index, const float* values) override;
    void SetProgramUniform(GpuProgram* p, int index, const int32_t* values) override;

    GpuVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage) override;
    void ReleaseVertexBuffer(GpuVertexBuffer* vb) override;
    void* LockVertexBuffer(GpuVertexBuffer* vb, uint32_t offset, uint32_t bytes, uint32_t lockFlags) override;
    bool UnlockVertexBuffer(GpuVertexBuffer* vb) override;
    void SetStreamSource(GpuVertexBuffer* vb, uint32_t offset, uint32_t stride) override;
    bool DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;

    GpuTexture* CreateTexture(int width, int height, bool renderTarget, GpuTextureFormat format) override;
    void ReleaseTexture(GpuTexture* t) override;
    void GetTextureSize(const GpuTexture* t, int* width, int* height) const override;
    bool UpdateTexture(GpuTexture* t, int x, int y, int width, int height, const void* pixels, int pitch) override;
    bool ReadPixels(GpuTexture* source, int x, int y, int width, int height, void* pixels, int pitch) override;
    bool CopyRect(GpuTexture* source, int sx, int sy, int width, int height, GpuTexture* target, int dx,
                  int dy) override;
    GpuDepthBuffer* CreateDepthBuffer(int width, int height) override;
    void ReleaseDepthBuffer(GpuDepthBuffer* d) override;

    GpuTexture* BackBuffer() override { return &backBuffer_; }
    GpuDepthBuffer* BackBufferDepth() override { return &backDepth_; }
    bool SetRenderTarget(int index, GpuTexture* target) override;
    GpuTexture* GetRenderTarget(int index) override
    {
        return (index >= 0 && index < kGpuMaxRenderTargets) ? targets_[index] : nullptr;
    }
    void SetDepthBuffer(GpuDepthBuffer* depth) override
    {
        depth_ = depth;
        framebufferDirty_ = true;
    }
    GpuDepthBuffer* GetDepthBuffer() override { return depth_; }

private:
    enum : uint32_t {
        kDirtyBlend = 1,
        kDirtyDepth = 2,
        kDirtyStencil = 4,
        kDirtyRaster = 8,
        kDirtyColourMask = 16,
        kDirtyUniforms = 32,
        kDirtyTransforms = 64,
        kDirtyAll = 127
    };

    bool MakeBackBuffer(const GpuPresentParams& params);
    void FreeBackBuffer();
    void ResetStates();
    void UploadLights(const Program& p);
    // The variant of the fixed-function program the current states need.
    uint32_t VariantKey(const DrawFacts& facts) const;
    // Makes the variant current, building it on first use.
    bool UseProgram(uint32_t key);
    // False when the program the states need cannot be built.
    bool ApplyStates(const DrawFacts& facts);
    // Binds the targets, with the depth-stencil surface when depthUsed or
    // when that saving is off.
    bool BindFramebuffer(bool depthUsed);
    // Attaches the targets and the depth-stencil surface (or none) to drawFbo_.
    void Attach(GpuDepthBuffer* depth);
    bool DepthUsed() const
    {
        return rs_[int(GpuRenderState::ZEnable)] != 0 || rs_[int(GpuRenderState::StencilEnable)] != 0;
    }
    // Whether a clear of the depth-stencil surface's rectangle can wait: it
    // becomes or joins the surface's pending clear.
    static bool DeferClear(GpuDepthBuffer* d, GLbitfield bits, float z, int stencil, int x0, int y0, int x1, int y1);
    void BindVertexLayout(GLuint buffer, uintptr_t offset, uint32_t stride);
    void BindDeclaration(GLuint buffer, uintptr_t offset, uint32_t stride);
    // The bytes a vertex of the current layout needs.
    int LayoutStride() const { return declaration_ ? int(declaration_->stride) : GpuFvf_Stride(fvf_); }
    // Makes a program current for setting its uniforms.
    void UseForUniforms(GpuProgram* p);
    // What the vertices of a draw allow (the layout's own vertices only).
    DrawFacts Examine(GpuPrimitive type, const void* vertices, uint32_t count, uint32_t stride) const;
    // Whether every texel stage 0 reads for the vertices has full alpha.
    bool TexelsOpaque(GpuPrimitive type, const uint8_t* vertices, uint32_t count, uint32_t stride,
                      bool pointSample) const;
    // Records which uploaded texels have full alpha.
    static void NoteUploaded(GpuTexture* t, int x, int y, int width, int height, const uint8_t* pixels, int pitch);
    // Whether every texel of the rectangle (within the texture) has full alpha.
    static bool Opaque(const GpuTexture* t, const GlPixelRect& r);
    // Records that the rectangle of a texture now has full alpha, or not.
    static void SetOpaque(GpuTexture* t, const GlPixelRect& r, bool full);
    GlPixelRect ViewportRect(const GpuTexture* t) const
    {
        return GlPixelRect{viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height}.cut(
            {0, 0, t->width, t->height});
    }
    // Whether the alpha of every bound target is full within the viewport.
    bool TargetsOpaque() const;
    // After a draw: what it did to the targets' known alpha and contents.
    void NoteDrawn(const DrawFacts& facts);
    // Whether a texel of transparent black changes no pixel under the states.
    bool BlackAddsNothing() const;
    // Where the vertices can reach in target pixels, and (with the empty
    // areas saving) which of them the contents of a render target drawn from
    // can change.
    void Reach(GpuPrimitive type, const uint8_t* vertices, uint32_t count, uint32_t stride, DrawFacts* f) const;
    bool PrepareDraw(const DrawFacts& facts);
    // Quads of six vertices each of which would shade each pixel with one
    // texel of texture stage 0, unchanged, are done as copies of those
    // texels, in order: the same pixels for a fraction of the work. False,
    // with nothing done, when any is not such a quad.
    bool CopyInsteadOfDrawing(const void* vertices, uint32_t stride, uint32_t quads);
    bool CopyIfSame(GpuPrimitive type, uint32_t primitives, const void* vertices, uint32_t stride)
    {
        const bool several = (g_GpuSavings & kGpuSaveCopyQuads) && primitives % 2 == 0;
        return type == GpuPrimitive::TriangleList && (primitives == 2 || several) && vertices &&
               CopyInsteadOfDrawing(vertices, stride, primitives / 2);
    }
    // Copies of s's rectangles (sx, sy) .. to t's (x0, y0) .. (x1, y1), one
    // after another; the rectangles are within both.
    bool CopyRects(GpuTexture* s, GpuTexture* t, const QuadTexels* rects, size_t count);
    // Whether a draw of these vertices with texture stage 0 filtered
    // linearly shades the pixels that point sampling does: every quad shows
    // the texture one texel a pixel, so each pixel centre falls on a texel
    // centre and the filter weighs no neighbour.
    bool SamplesTexelCentres(GpuPrimitive type, const void* vertices, uint32_t count, uint32_t stride) const;
    // Puts a draw's vertices into the ring and returns where they are, or -1:
    // of a list drawn in runs only the runs, one after another, those GL
    // clips alike joined (splitRuns_ then counts from the first); *bytes
    // tells how many went in.
    int64_t PutDrawn(const uint8_t* vertices, uint32_t count, uint32_t stride, const DrawFacts& facts,
                     uint32_t* bytes = nullptr);
    // Draws, point sampling stage 0 when that shades the same pixels.
    void DrawArrays(GpuPrimitive type, GLint first, uint32_t count, const DrawFacts& facts);
    // Copies a multisampled render target's colour into its texture.
    void Resolve(GpuTexture* t);
    void MarkTargetsDrawn();
    // Whether t has been drawn into since the driver last waited for all the
    // drawing sent (as a copy, a read or a texture drawn from with drawing
    // of its own unfinished make it do). Only the choice between copying and
    // drawing rests on it, never what the pixels become.
    bool Unfinished(const GpuTexture* t) const { return t->drawnInRound == waitRound_; }
    void MarkUnfinished(GpuTexture* t) { t->drawnInRound = waitRound_; }
    void MarkTargetsUnfinished()
    {
        for (GpuTexture* t : targets_)
            if (t) MarkUnfinished(t);
    }
    void NoteWaitForAll() { ++waitRound_; }
    // Binds the colour of t for reading, resolving a multisampled one first.
    bool BindForRead(GpuTexture* t, bool alphaRead = true);
    void SettleAlpha(GpuTexture* t);
    void BeforeWriting(GpuTexture* t, const GlPixelRect& r);
    void MarkRenderState(GpuRenderState s);
    // Sends GL the owed bytes of the buffer in [begin, end).
    void SendOwed(GpuVertexBuffer* vb, uint32_t begin, uint32_t end);
    // Draws the stream's bytes [first, end) from the ring when none of them
    // is in the buffer's storage yet and none was drawn from the ring before.
    bool DrawOwedFromRing(GpuPrimitive type, uint32_t first, uint32_t end, const DrawFacts& facts);
    // Counts the samples of what is drawn next in the pass now named.
    void CountSamples();
    // Ends the counting query, before a copy or the present.
    void EndSampleQuery();
    void Swap(bool late);
    void SwapOwed()
    {
        if (swapOwed_) Swap(true);
    }
    // Drawing of the next frame that can reach these pixels: past half the
    // back buffer, the owed swap is made.
    void NoteReach(uint64_t pixels);

    SDL_Window* window_;
    SDL_GLContext context_;
    bool presents_;  // false on a hidden window of our own: nobody sees it
    // The last present's swap, not yet made (kGpuSaveLateSwap), and the
    // pixels the drawing since then could reach.
    bool swapOwed_ = false;
    uint64_t reachedSincePresent_ = 0;
    uint64_t waitRound_ = 1;  // rounds of drawing, each ended by a wait for all of it
    uint32_t verticesSinceFlush_ = 0;  // drawn since GL was last handed them (kGpuSaveEarlyFlush)
    bool windowAlpha_ = false;  // the window's pixels have an alpha channel
    GpuCaps caps_{};
    GpuPresentParams params_{};
    std::vector<Program> programs_ = std::vector<Program>(kGlVariantCount);  // by variant key
    GLuint vao_ = 0;
    GLuint drawFbo_ = 0, readFbo_ = 0, resolveFbo_ = 0, resolveTexture_ = 0, copyFbo_ = 0;
    std::vector<QuadTexels> copies_;  // a draw's quads to copy
    int resolveWidth_ = 0, resolveHeight_ = 0;
    GLuint upBuffer_ = 0;  // for what the ring cannot take
    uint32_t upBufferSize_ = 0;
    GlStreamRing ring_;
    // Whether framebuffers with these images attached are complete: asking GL
    // makes a threaded driver catch up, and only deleting an image (whose name
    // may then come back as another) changes the answer. Colours first (a
    // renderbuffer's name with the top bit set), then the depth surface's.
    using AttachmentKey = std::array<uint32_t, kGpuMaxRenderTargets + 1>;
    std::vector<std::pair<AttachmentKey, bool>> completeness_;
    bool Complete(GLenum target, const AttachmentKey& key);
    static uint32_t ImageKey(const GpuTexture* t)
    {
        return !t ? 0 : t->samples ? t->renderbuffer | 1u << 31 : t->texture;
    }
    GLuint samplers_[kGpuSamplerStages] = {};
    GLuint pointSampler_ = 0;  // stage 0's wrapping with point filters

    GpuTexture backBuffer_;
    GpuDepthBuffer backDepth_;
    GpuTexture* targets_[kGpuMaxRenderTargets] = {};
    GpuDepthBuffer* depth_ = nullptr;
    bool framebufferDirty_ = true;
    bool framebufferComplete_ = false;
    GpuDepthBuffer* attachedDepth_ = nullptr;  // on drawFbo_

    uint32_t rs_[kRsCount] = {};
    uint32_t ss_[kGpuSamplerStages][kSsCount] = {};
    uint32_t samplerDirty_ = 0xff;
    uint32_t dirty_ = kDirtyAll;
    bool blendOn_ = false;      // as last given to GL
    uint32_t colourMask_ = 15;  // likewise
    GpuTextureOp colourOp_ = GpuTextureOp::Modulate, alphaOp_ = GpuTextureOp::SelectTexture;
    GpuTexture* textures_[kGpuSamplerStages] = {};
    uint32_t textureDirty_ = 0xff;
    float world_[16], view_[16], projection_[16];
    float worldView_[16], worldViewProj_[16];  // their products
    bool wIsOne_ = true;                       // every vertex's clip w is 1
    void NoteTransforms();
    GpuLight lights_[kGpuMaxLights];
    bool lightOn_[kGpuMaxLights] = {};
    GpuMaterial material_;
    GpuViewport viewport_{};
    // The runs of a split draw, as (begin, end) in its vertices.
    mutable std::vector<uint32_t> splitRuns_;
    mutable std::vector<uint8_t> splitClipped_;  // of each run, whether GL clips its triangles
    uint32_t fvf_ = 0;
    GpuVertexBuffer* stream_ = nullptr;
    uint32_t streamOffset_ = 0, streamStride_ = 0;
    int currentProgram_ = -1;  // the fixed variant in use, -1 for none
    GLuint usedProgram_ = 0;   // what glUseProgram last made current
    GpuProgram* gameProgram_ = nullptr;
    GpuVertexDeclaration* declaration_ = nullptr;
    GLint enabledAttributes_ = 0;  // bits of the attribute arrays a declaration enabled
    bool inScene_ = false;
    // Sample queries of the frame: the one counting now and its pass, those
    // ended and waiting for the present, and spares.
    GLuint sampleQuery_ = 0;
    int sampleQueryPass_ = 0;
    std::vector<std::pair<GLuint, int>> endedQueries_;
    std::vector<GLuint> spareQueries_;
    std::string logs_[3];
    std::vector<GpuProgram*> programs_owned_;
    std::vector<GpuVertexDeclaration*> declarations_owned_;

    std::vector<GpuTexture*> textures_owned_;
    std::vector<GpuDepthBuffer*> depths_owned_;
    std::vector<GpuVertexBuffer*> buffers_owned_;
};

GlDevice::~GlDevice()
{
    SDL_GL_MakeCurrent(window_, context_);
    SwapOwed();
    for (GpuVertexBuffer* vb : buffers_owned_) {
        glDeleteBuffers(1, &vb->buffer);
        delete vb;
    }
    for (GpuTexture* t : textures_owned_) {
        glDeleteTextures(1, &t->texture);
        if (t->renderbuffer) glDeleteRenderbuffers(1, &t->renderbuffer);
        delete t;
    }
    for (GpuDepthBuffer* d : depths_owned_) {
        glDeleteRenderbuffers(1, &d->renderbuffer);
        delete d;
    }
    FreeBackBuffer();
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    for (GpuProgram* p : programs_owned_) {
        glDeleteProgram(p->id);
        delete p;
    }
    for (GpuVertexDeclaration* d : declarations_owned_) delete d;
    glDeleteSamplers(kGpuSamplerStages, samplers_);
    glDeleteSamplers(1, &pointSampler_);
    if (upBuffer_) glDeleteBuffers(1, &upBuffer_);
    ring_.Free();
    if (resolveTexture_) glDeleteTextures(1, &resolveTexture_);
    GLuint fbos[] = {drawFbo_, readFbo_, resolveFbo_, copyFbo_};
    glDeleteFramebuffers(4, fbos);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    EndSampleQuery();
    for (const auto& [query, pass] : endedQueries_) spareQueries_.push_back(query);
    if (!spareQueries_.empty()) glDeleteQueries(GLsizei(spareQueries_.size()), spareQueries_.data());
}

bool GlDevice::Init(const GpuPresentParams& params)
{
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenFramebuffers(1, &drawFbo_);
    glGenFramebuffers(1, &readFbo_);
    glGenFramebuffers(1, &resolveFbo_);
    glGenFramebuffers(1, &copyFbo_);
    glGenBuffers(1, &upBuffer_);
    ring_.Init();
    glGenSamplers(kGpuSamplerStages, samplers_);
    glGenSamplers(1, &pointSampler_);
    glSamplerParameteri(pointSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(pointSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBlendColor(1, 1, 1, 1);

    GLint v = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &v);
    GLint attachments = 0;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    caps_.simultaneousRenderTargets = std::max(1, std::min<int>(std::min(v, attachments), kGpuMaxRenderTargets));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    caps_.maxTextureWidth = caps_.maxTextureHeight = v;
    caps_.vertexShaderVersion = 0xfffe0300;
    caps_.pixelShaderVersion = 0xffff0300;
    caps_.rasterCaps = kGpuRasterFogVertex | kGpuRasterFogTable;
    caps_.compressedTextures = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");

    if (presents_) {
        GLint bits = 0;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                              &bits);
        windowAlpha_ = bits > 0;
    }
    if (!MakeBackBuffer(params)) return false;
    ResetStates();
    // The variants of plain 2-D drawing, with and without a texture, are
    // built now, so the first frames do not wait for them (and a device that
    // cannot build them is refused); the others when first needed.
    for (uint32_t key : {GlVariant_Key(0, 0, 0), GlVariant_Key(kGlVariantTexture, 0, 0)})
        if (!UseProgram(key)) return false;
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::MakeBackBuffer(const GpuPresentParams& params)
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = params.multisample > 1 ? params.multisample : 0;
    if (samples > maxSamples || params.width < 1 || params.height < 1 || params.width > caps_.maxTextureWidth ||
        params.height > caps_.maxTextureHeight)
        return false;
    while (glGetError() != GL_NO_ERROR) {}

    backBuffer_.width = backDepth_.width = params.width;
    backBuffer_.height = backDepth_.height = params.height;
    backBuffer_.samples = backDepth_.samples = samples;
    backBuffer_.renderTarget = true;
    backBuffer_.opaque = backBuffer_.content = backBuffer_.alphaZero = backBuffer_.owedAlpha = {};
    if (samples) {
        glGenRenderbuffers(1, &backBuffer_.renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, backBuffer_.renderbuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, params.width, params.height);
    } else {
        glGenTextures(1, &backBuffer_.texture);
        glBindTexture(GL_TEXTURE_2D, backBuffer_.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, params.width, params.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        textureDirty_ = 0xff;
    }
    backDepth_.pendingBits = 0;
    glGenRenderbuffers(1, &backDepth_.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, backDepth_.renderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, params.depth16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                                     params.width, params.height);
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    if (glGetError() != GL_NO_ERROR) {
        FreeBackBuffer();
        return false;
    }
    params_ = params;

    // A new back buffer starts black, as the window shows before any frame.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    if (samples) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer_.renderbuffer);
    else glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_.texture, 0);
    for (int i = 1; i < kGpuMaxRenderTargets; ++i)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, params.depth16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, backDepth_.renderbuffer);
    const GLenum buf = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &buf);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    framebufferDirty_ = true;
    dirty_ = kDirtyAll;
    return true;
}

void GlDevice::FreeBackBuffer()
{
    if (backBuffer_.texture) glDeleteTextures(1, &backBuffer_.texture);
    if (backBuffer_.renderbuffer) glDeleteRenderbuffers(1, &backBuffer_.renderbuffer);
    if (backDepth_.renderbuffer) glDeleteRenderbuffers(1, &backDepth_.renderbuffer);
    backBuffer_.texture = backBuffer_.renderbuffer = backDepth_.renderbuffer = 0;
    completeness_.clear();
}

void GlDevice::ResetStates()
{
    std::memcpy(rs_, kDefaultRenderStates, sizeof rs_);
    for (auto& s : ss_) std::memcpy(s, kDefaultSamplerStates, sizeof s);
    samplerDirty_ = 0xff;
    dirty_ = kDirtyAll;
    colourOp_ = GpuTextureOp::Modulate;
    alphaOp_ = GpuTextureOp::SelectTexture;
    for (auto& t : textures_) t = nullptr;
    textureDirty_ = 0xff;
    std::memcpy(world_, kIdentity, sizeof world_);
    std::memcpy(view_, kIdentity, sizeof view_);
    std::memcpy(projection_, kIdentity, sizeof projection_);
    NoteTransforms();
    targets_[0] = &backBuffer_;
    for (int i = 1; i < kGpuMaxRenderTargets; ++i) targets_[i] = nullptr;
    depth_ = &backDepth_;
    framebufferDirty_ = true;
    viewport_ = {0, 0, backBuffer_.width, backBuffer_.height, 0.0f, 1.0f};
    fvf_ = 0;
    declaration_ = nullptr;
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
}

bool GlDevice::Reset(const GpuPresentParams& params)
{
    SDL_GL_MakeCurrent(window_, context_);
    SwapOwed();
    for (GpuVertexBuffer* vb : buffers_owned_)
        if (vb->mapped) UnlockVertexBuffer(vb);
    FreeBackBuffer();
    inScene_ = false;
    const GpuPresentParams old = params_;
    if (!MakeBackBuffer(params)) {
        // Keep a usable back buffer of the old size so the device stays whole.
        MakeBackBuffer(old);
        ResetStates();
        return false;
    }
    ResetStates();
    return true;
}

bool GlDevice::BeginScene()
{
    if (inScene_) return false;
    inScene_ = true;
    return true;
}

bool GlDevice::EndScene()
{
    if (!inScene_) return false;
    inScene_ = false;
    return true;
}

bool GlDevice::BindForRead(GpuTexture* t, bool alphaRead)
{
    if (alphaRead) SettleAlpha(t);
    if (t->samples) {
        EndSampleQuery();
        if (resolveWidth_ != t->width || resolveHeight_ != t->height || !resolveTexture_) {
            if (!resolveTexture_) glGenTextures(1, &resolveTexture_);
            glBindTexture(GL_TEXTURE_2D, resolveTexture_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            textureDirty_ = 0xff;
            resolveWidth_ = t->width;
            resolveHeight_ = t->height;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->renderbuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        dirty_ |= kDirtyColourMask;
        glBlitFramebuffer(0, 0, t->width, t->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    framebufferDirty_ = true;
    return Complete(GL_READ_FRAMEBUFFER, {t->samples ? resolveTexture_ : t->texture});
}

void GlDevice::SettleAlpha(GpuTexture* t)
{
    if (t->owedAlpha.empty()) return;
    const GlPixelRect r = t->owedAlpha;
    t->owedAlpha = {};
    EndSampleQuery();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    dirty_ |= kDirtyColourMask;
    framebufferDirty_ = true;
    MarkUnfinished(t);
    ++g_GpuCounters.alphaSettles;
}

void GlDevice::BeforeWriting(GpuTexture* t, const GlPixelRect& r)
{
    // Alphas written over all that is owed end the debt; over a part, the
    // rest is settled first.
    if (r.contains(t->owedAlpha)) t->owedAlpha = {};
    else if (!t->owedAlpha.cut(r).empty()) SettleAlpha(t);
    t->alphaZero = t->alphaZero.without(r);
}

bool GlDevice::Present()
{
    ++g_GpuCounters.presents;
    g_GpuCounters.presentedPixels += uint64_t(backBuffer_.width) * uint64_t(backBuffer_.height);
    EndSampleQuery();
    for (const auto& [query, pass] : endedQueries_) {
        GLuint64 n = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
        if (g_GpuCounters.sampleCounting) {
            g_GpuCounters.samples += n;
            g_GpuCounters.passSamples[pass] += n;
        }
        spareQueries_.push_back(query);
    }
    endedQueries_.clear();
    if (!presents_) {
        if (g_GpuCounters.finishFrames) {
            glFinish();
            NoteWaitForAll();
        }
        ring_.EndFrame();
        return true;
    }
    // The window's back buffer still holds the last frame until it is swapped.
    SwapOwed();
    if (!BindForRead(&backBuffer_, windowAlpha_)) return false;
    if (Unfinished(&backBuffer_)) NoteWaitForAll();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    dirty_ |= kDirtyColourMask;
    const bool same = w == backBuffer_.width && h == backBuffer_.height;
    // The window's row 0 is its bottom row.
    glBlitFramebuffer(0, 0, backBuffer_.width, backBuffer_.height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    framebufferDirty_ = true;
    if ((g_GpuSavings & kGpuSaveLateSwap) && !g_GpuCounters.finishFrames) {
        // Started now, the frame's drawing goes on while the game steps.
        {
            const WaitTimer timer(&g_GpuCounters.flushWaitNs);
            glFlush();
        }
        verticesSinceFlush_ = 0;
        swapOwed_ = true;
        reachedSincePresent_ = 0;
        return true;
    }
    Swap(false);
    if (g_GpuCounters.finishFrames) {
        glFinish();
        NoteWaitForAll();
    }
    return true;
}

void GlDevice::Swap(bool late)
{
    swapOwed_ = false;
    {
        const WaitTimer timer(&g_GpuCounters.swapWaitNs);
        SDL_GL_SwapWindow(window_);
    }
    ++g_GpuCounters.swaps;
    g_GpuCounters.swapsLate += late;
    // A software driver's swap has made its GL thread catch up: the ring's
    // fence and wait cost least now.
    ring_.EndFrame();
}

void GlDevice::NoteReach(uint64_t pixels)
{
    if (!swapOwed_) return;
    reachedSincePresent_ += pixels;
    if (reachedSincePresent_ * 2 >= uint64_t(backBuffer_.width) * uint64_t(backBuffer_.height)) Swap(true);
}

void GlDevice::CountSamples()
{
    const int pass = std::clamp(g_GpuCounters.pass, 0, kGpuPasses - 1);
    if (sampleQuery_ && sampleQueryPass_ == pass) return;
    EndSampleQuery();
    if (spareQueries_.empty()) {
        GLuint q = 0;
        glGenQueries(1, &q);
        spareQueries_.push_back(q);
    }
    sampleQuery_ = spareQueries_.back();
    spareQueries_.pop_back();
    sampleQueryPass_ = pass;
    glBeginQuery(GL_SAMPLES_PASSED, sampleQuery_);
}

void GlDevice::EndSampleQuery()
{
    if (!sampleQuery_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    endedQueries_.emplace_back(sampleQuery_, sampleQueryPass_);
    sampleQuery_ = 0;
}

void GlDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    GLbitfield bits = 0;
    if (flags & kGpuClearTarget) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & kGpuClearZ) bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & kGpuClearStencil) bits |= GL_STENCIL_BUFFER_BIT;
    const GLbitfield depthBits = bits & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (depthBits && depth_ && (g_GpuSavings & kGpuSaveDepthOnlyWhenUsed)) {
        // What a clear reaches: the viewport within every surface bound.
        const GpuTexture* t = targets_[0];
        const int x0 = std::max(viewport_.x, 0), y0 = std::max(viewport_.y, 0);
        const int x1 = std::min({viewport_.x + viewport_.width, t->width, depth_->width});
        const int y1 = std::min({viewport_.y + viewport_.height, t->height, depth_->height});
        if (DeferClear(depth_, depthBits, std::clamp(z, 0.0f, 1.0f), int(stencil & 0xff), x0, y0, x1, y1)) {
            bits &= ~depthBits;
            ++g_GpuCounters.depthClearsDeferred;
        }
    }
    if ((bits & GL_COLOR_BUFFER_BIT) && argb == 0 && (g_GpuSavings & kGpuSaveEmptyAreas)) {
        // Transparent black there already.
        bool black = true;
        for (const GpuTexture* t : targets_)
            if (t && (t->samples || !t->content.cut(ViewportRect(t)).empty())) black = false;
        if (black) {
            bits &= ~GLbitfield(GL_COLOR_BUFFER_BIT);
            ++g_GpuCounters.clearsSkipped;
        }
    }
    if (bits & GL_COLOR_BUFFER_BIT)
        for (GpuTexture* t : targets_)
            if (t) BeforeWriting(t, ViewportRect(t));
    if (!bits || !BindFramebuffer((bits & depthBits) != 0)) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f, float(argb & 0xff) / 255.0f,
                 float(argb >> 24) / 255.0f);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(int(stencil & 0xff));
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    dirty_ |= kDirtyColourMask | kDirtyDepth | kDirtyStencil;
    if (bits & GL_COLOR_BUFFER_BIT) {
        MarkTargetsDrawn();
        MarkTargetsUnfinished();
        const uint64_t cleared = uint64_t(ViewportRect(targets_[0]).area());
        g_GpuCounters.clearedPixels += cleared;
        NoteReach(cleared);
        for (GpuTexture* t : targets_) {
            if (!t) continue;
            const GlPixelRect r = ViewportRect(t);
            SetOpaque(t, r, (argb >> 24) == 0xff);
            if ((argb >> 24) == 0 && t->renderTarget && !t->samples) t->alphaZero = t->alphaZero.join(r);
            if (argb != 0) t->content = t->content.bound(r);
            else if (r.contains(t->content)) t->content = {};
        }
    }
}

void GlDevice::SetViewport(const GpuViewport& vp)
{
    viewport_ = vp;
    dirty_ |= kDirtyRaster | kDirtyUniforms;
}

void GlDevice::MarkRenderState(GpuRenderState s)
{
    switch (s) {
    case GpuRenderState::ZEnable:
    case GpuRenderState::ZWriteEnable:
    case GpuRenderState::ZFunc: dirty_ |= kDirtyDepth; break;
    case GpuRenderState::FillMode:
    case GpuRenderState::CullMode: dirty_ |= kDirtyRaster; break;
    case GpuRenderState::ShadeMode:
    case GpuRenderState::AlphaTestEnable:
    case GpuRenderState::AlphaRef:
    case GpuRenderState::AlphaFunc:
    case GpuRenderState::FogEnable:
    case GpuRenderState::FogColor:
    case GpuRenderState::FogTableMode:
    case GpuRenderState::FogStart:
    case GpuRenderState::FogEnd:
    case GpuRenderState::RangeFogEnable:
    case GpuRenderState::FogVertexMode: dirty_ |= kDirtyUniforms; break;
    case GpuRenderState::SrcBlend:
    case GpuRenderState::DestBlend:
    case GpuRenderState::AlphaBlendEnable: dirty_ |= kDirtyBlend; break;
    case GpuRenderState::ColorWriteEnable: dirty_ |= kDirtyColourMask; break;
    case GpuRenderState::StencilEnable:
    case GpuRenderState::StencilFail:
    case GpuRenderState::StencilZFail:
    case GpuRenderState::StencilPass:
    case GpuRenderState::StencilFunc:
    case GpuRenderState::StencilRef:
    case GpuRenderState::StencilMask:
    case GpuRenderState::StencilWriteMask: dirty_ |= kDirtyStencil; break;
    case GpuRenderState::Lighting:
    case GpuRenderState::Ambient: dirty_ |= kDirtyUniforms; break;
    case GpuRenderState::Count: break;
    }
}

void GlDevice::SetRenderState(GpuRenderState state, uint32_t value)
{
    if (state >= GpuRenderState::Count || rs_[int(state)] == value) return;
    rs_[int(state)] = value;
    MarkRenderState(state);
}

void GlDevice::SetSamplerState(int stage, GpuSamplerState state, uint32_t value)
{
    if (stage < 0 || stage >= kGpuSamplerStages || state >= GpuSamplerState::Count) return;
    if (ss_[stage][int(state)] == value) return;
    ss_[stage][int(state)] = value;
    samplerDirty_ |= 1u << stage;
}

void GlDevice::SetTextureStageOp(int stage, GpuTextureOp colourOp, GpuTextureOp alphaOp)
{
    if (stage != 0) return;
    colourOp_ = colourOp;
    alphaOp_ = alphaOp;
    dirty_ |= kDirtyUniforms;
}

void GlDevice::SetTexture(int stage, GpuTexture* texture)
{
    if (stage < 0 || stage >= kGpuSamplerStages || textures_[stage] == texture) return;
    textures_[stage] = texture;
    textureDirty_ |= 1u << stage;
    if (stage == 0) dirty_ |= kDirtyUniforms;
}

void GlDevice::SetTransform(GpuTransform which, const float m[16])
{
    float* dst = which == GpuTransform::World ? world_ : which == GpuTransform::View ? view_ : projection_;
    std::memcpy(dst, m, 16 * sizeof(float));
    dirty_ |= kDirtyTransforms | kDirtyUniforms;
    NoteTransforms();
}

void GlDevice::NoteTransforms()
{
    Multiply(worldView_, world_, view_);
    Multiply(worldViewProj_, worldView_, projection_);
    // w = x m3 + y m7 + z m11 + m15
    const float* m = worldViewProj_;
    wIsOne_ = m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

GpuVertexBuffer* GlDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage)
{
    if (bytes == 0) return nullptr;
    while (glGetError() != GL_NO_ERROR) {}
    auto* vb = new GpuVertexBuffer;
    glGenBuffers(1, &vb->buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vb->buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, (usage & kGpuBufferDynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &vb->buffer);
        delete vb;
        return nullptr;
    }
    vb->size = bytes;
    buffers_owned_.push_back(vb);
    return vb;
}

void GlDevice::ReleaseVertexBuffer(GpuVertexBuffer* vb)
{
    if (!vb) return;
    auto it = std::find(buffers_owned_.begin(), buffers_owned_.end(), vb);
    if (it == buffers_owned_.end()) return;
    buffers_owned_.erase(it);
    if (stream_ == vb) stream_ = nullptr;
    glDeleteBuffers(1, &vb->buffer);
    delete vb;
}

void* GlDevice::LockVertexBuffer(GpuVertexBuffer* vb, uint32_t offset, uint32_t bytes, uint32_t lockFlags)
{
    if (!vb || vb->mapped || offset >= vb->size) return nullptr;
    if (bytes == 0 || bytes > vb->size - offset) bytes = vb->size - offset;
    if (vb->contents.size() != vb->size) vb->contents.resize(vb->size);
    const uint32_t end = offset + bytes;
    if (lockFlags & kGpuLockDiscard) {
        // Fresh storage: the draws still reading the old contents keep
        // theirs, and the rest of the buffer holds nothing to send. Storage
        // that no draw has read from has nothing to keep.
        if (vb->stored) {
            glBindBuffer(GL_ARRAY_BUFFER, vb->buffer);
            glBufferData(GL_ARRAY_BUFFER, vb->size, nullptr, GL_STREAM_DRAW);
            vb->stored = false;
        }
        vb->owedBegin = offset;
        vb->owedEnd = end;
        vb->owedWaits = false;
        vb->ringBegin = vb->ringEnd = 0;
    } else {
        if (vb->owedBegin == vb->owedEnd) {
            vb->owedBegin = offset;
            vb->owedEnd = end;
            vb->owedWaits = false;
        } else {
            vb->owedBegin = std::min(vb->owedBegin, offset);
            vb->owedEnd = std::max(vb->owedEnd, end);
        }
        if (!(lockFlags & kGpuLockNoOverwrite)) vb->owedWaits = true;
    }
    vb->mapped = true;
    vb->lockOffset = offset;
    vb->lockBytes = bytes;
    return vb->contents.data() + offset;
}

bool GlDevice::UnlockVertexBuffer(GpuVertexBuffer* vb)
{
    if (!vb || !vb->mapped) return false;
    vb->mapped = false;
    if (!(g_GpuSavings & kGpuSaveLazyVertexCopy)) SendOwed(vb, vb->owedBegin, vb->owedEnd);
    return true;
}

void GlDevice::SendOwed(GpuVertexBuffer* vb, uint32_t begin, uint32_t end)
{
    begin = std::max(begin, vb->owedBegin);
    end = std::min(end, vb->owedEnd);
    if (begin >= end) return;
    // One range is kept: what is sent from the middle sends all of it.
    if (begin > vb->owedBegin && end < vb->owedEnd) begin = vb->owedBegin, end = vb->owedEnd;
    // GL orders the copy after the draws that read the bytes before.
    if (const int64_t at = ring_.Put(vb->contents.data() + begin, end - begin); at >= 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, ring_.buffer());
        glBindBuffer(GL_COPY_WRITE_BUFFER, vb->buffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, at, begin, end - begin);
        g_GpuCounters.vertexBytesSent += end - begin;
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, vb->buffer);
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        if (!vb->owedWaits) access |= GL_MAP_UNSYNCHRONIZED_BIT;
        if (void* p = glMapBufferRange(GL_ARRAY_BUFFER, begin, end - begin, access)) {
            std::memcpy(p, vb->contents.data() + begin, end - begin);
            g_GpuCounters.vertexBytesSent += end - begin;
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
    }
    vb->stored = true;
    if (begin == vb->owedBegin) vb->owedBegin = end;
    else vb->owedEnd = begin;
    if (vb->owedBegin >= vb->owedEnd) vb->owedBegin = vb->owedEnd = 0, vb->owedWaits = false;
}

void GlDevice::SetStreamSource(GpuVertexBuffer* vb, uint32_t offset, uint32_t stride)
{
    stream_ = vb;
    streamOffset_ = offset;
    streamStride_ = stride;
}

bool GlDevice::BindFramebuffer(bool depthUsed)
{
    GpuDepthBuffer* depth = depthUsed || !(g_GpuSavings & kGpuSaveDepthOnlyWhenUsed) ? depth_ : nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    if (framebufferDirty_ || depth != attachedDepth_) Attach(depth);
    // A clear that waited is done before anything else reaches the surface.
    if (framebufferComplete_ && depth && depth->pendingBits) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(depth->x0, depth->y0, depth->x1 - depth->x0, depth->y1 - depth->y0);
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        glClearDepth(depth->pendingZ);
        glClearStencil(depth->pendingStencil);
        glClear(depth->pendingBits);
        glDisable(GL_SCISSOR_TEST);
        depth->pendingBits = 0;
        dirty_ |= kDirtyDepth | kDirtyStencil;
    }
    return framebufferComplete_;
}

void GlDevice::Attach(GpuDepthBuffer* depth)
{
    framebufferDirty_ = false;
    GLenum buffers[kGpuMaxRenderTargets];
    int count = 0;
    for (int i = 0; i < kGpuMaxRenderTargets; ++i) {
        GpuTexture* t = i < caps_.simultaneousRenderTargets ? targets_[i] : nullptr;
        const GLenum at = GL_COLOR_ATTACHMENT0 + i;
        if (t && t->samples) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, at, GL_TEXTURE_2D, 0, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, at, GL_RENDERBUFFER, t->renderbuffer);
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, at, GL_RENDERBUFFER, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, at, GL_TEXTURE_2D, t ? t->texture : 0, 0);
        }
        buffers[i] = t ? at : GL_NONE;
        if (t) count = i + 1;
    }
    glDrawBuffers(std::max(count, 1), buffers);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth) {
        const bool stencil = !(depth == &backDepth_ && params_.depth16);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth->renderbuffer);
    }
    attachedDepth_ = depth;
    AttachmentKey key{};
    for (int i = 0; i < count; ++i) key[size_t(i)] = ImageKey(targets_[i]);
    if (depth)
        key[kGpuMaxRenderTargets] = depth->renderbuffer | (depth == &backDepth_ && params_.depth16 ? 1u << 31 : 0);
    framebufferComplete_ = Complete(GL_FRAMEBUFFER, key);
    dirty_ |= kDirtyRaster;
}

bool GlDevice::Complete(GLenum target, const AttachmentKey& key)
{
    for (const auto& [k, complete] : completeness_)
        if (k == key) return complete;
    const bool complete = glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
    completeness_.emplace_back(key, complete);
    return complete;
}

bool GlDevice::DeferClear(GpuDepthBuffer* d, GLbitfield bits, float z, int stencil, int x0, int y0, int x1, int y1)
{
    if (x0 >= x1 || y0 >= y1) return true;
    if (d->pendingBits) {
        const bool covers = x0 <= d->x0 && y0 <= d->y0 && x1 >= d->x1 && y1 >= d->y1;
        const bool inside = x0 >= d->x0 && y0 >= d->y0 && x1 <= d->x1 && y1 <= d->y1;
        const bool sameValues = (!(bits & GL_DEPTH_BUFFER_BIT) || z == d->pendingZ) &&
                                (!(bits & GL_STENCIL_BUFFER_BIT) || stencil == d->pendingStencil);
        // What the pending clear already does.
        if (inside && (bits & ~d->pendingBits) == 0 && sameValues) return true;
        if (!covers || (d->pendingBits & ~bits) != 0) return false;
    }
    d->pendingBits = bits;
    d->pendingZ = z;
    d->pendingStencil = stencil;
    d->x0 = x0, d->y0 = y0, d->x1 = x1, d->y1 = y1;
    return true;
}

uint32_t GlDevice::VariantKey(const DrawFacts& facts) const
{
    auto rs = [this](GpuRenderState s) { return rs_[int(s)]; };
    uint32_t flags = 0;
    if (rs(GpuRenderState::ShadeMode) == 1) flags |= kGlVariantFlat;
    if (!declaration_ && !(fvf_ & kGpuFvfXyz)) flags |= kGlVariantPretransformed;
    if (textures_[0] && !facts.whiteTexture) flags |= kGlVariantTexture;
    if (colourOp_ == GpuTextureOp::SelectTexture) flags |= kGlVariantColourSelect;
    if (alphaOp_ == GpuTextureOp::SelectTexture) flags |= kGlVariantAlphaSelect;
    if (rs(GpuRenderState::AlphaTestEnable)) flags |= kGlVariantAlphaTest;
    if (rs(GpuRenderState::Lighting) && !(flags & kGlVariantPretransformed)) flags |= kGlVariantLighting;
    if (facts.whiteVertices && !(flags & kGlVariantLighting)) flags |= kGlVariantWhiteVertices;
    // Where GL clips, it takes screen-space attributes of the new vertices
    // from positions other than those of the vertices given.
    if ((g_GpuSavings & kGpuSaveAffine) && wIsOne_ && facts.unclipped && !(flags & kGlVariantPretransformed))
        flags |= kGlVariantAffine;
    // Interpolated in screen space, one colour gives itself exactly, as the
    // provoking vertex does.
    if ((g_GpuSavings & kGpuSaveOneColour) && facts.oneColour && (flags & kGlVariantAffine) &&
        !(flags & (kGlVariantFlat | kGlVariantWhiteVertices | kGlVariantLighting)))
        flags |= kGlVariantFlat;
    int mode = 0, source = 0;
    if (rs(GpuRenderState::FogEnable)) {
        const uint32_t table = rs(GpuRenderState::FogTableMode);
        const uint32_t vertex = rs(GpuRenderState::FogVertexMode);
        if (table >= 1 && table <= 3) {
            mode = int(table);
            // Depth fog follows w only under a projection that produces w.
            source = projection_[11] != 0.0f ? 1 : 0;
        } else if (vertex >= 1 && vertex <= 3) {
            mode = int(vertex);
            source = rs(GpuRenderState::RangeFogEnable) ? 3 : 2;
        }
    }
    return GlVariant_Key(flags, mode, source);
}

bool GlDevice::UseProgram(uint32_t key)
{
    Program& p = programs_[key];
    if (!p.id && (p.failed || !p.Build(key))) return false;
    if (currentProgram_ != int(key) || usedProgram_ != p.id) {
        glUseProgram(p.id);
        usedProgram_ = p.id;
        currentProgram_ = int(key);
        dirty_ |= kDirtyUniforms | kDirtyTransforms;
    }
    return true;
}

bool GlDevice::ApplyStates(const DrawFacts& facts)
{
    const uint32_t* r = rs_;
    auto rs = [r](GpuRenderState s) { return r[int(s)]; };
    static const Program kNoFixedProgram = [] {
        Program none;
        none.worldViewProj = none.worldView = none.viewport = none.texture0 = -1;
        none.alphaFunc = none.alphaRef = none.fogColour = none.fogStart = none.fogEnd = -1;
        none.world = none.lightColour = none.lightDirection = none.lightPosRange = none.lightAttenuation = -1;
        none.ambientLight = -1;
        return none;
    }();
    const GLuint programBefore = usedProgram_;
    if (gameProgram_) {
        if (usedProgram_ != gameProgram_->id) {
            glUseProgram(gameProgram_->id);
            usedProgram_ = gameProgram_->id;
            dirty_ |= kDirtyUniforms;
        }
        if (dirty_ & kDirtyUniforms) {
            glUniform4f(gameProgram_->viewport, float(viewport_.x), float(viewport_.y),
                        float(std::max(viewport_.width, 1)), float(std::max(viewport_.height, 1)));
            glUniform1i(gameProgram_->alphaFunc,
                        rs(GpuRenderState::AlphaTestEnable) ? int(rs(GpuRenderState::AlphaFunc)) : 8);
            glUniform1f(gameProgram_->alphaRef, float(rs(GpuRenderState::AlphaRef) & 0xff));
        }
        // The fixed program's uniforms are all set again when it is next used.
        dirty_ &= ~uint32_t(kDirtyUniforms | kDirtyTransforms);
    } else if (!UseProgram(VariantKey(facts))) {
        return false;
    }

    const Program& p = gameProgram_ ? kNoFixedProgram : programs_[currentProgram_];
    g_GpuCounters.stateChanges += uint64_t(std::popcount(dirty_) + std::popcount(samplerDirty_) +
                                           std::popcount(textureDirty_) + (usedProgram_ != programBefore));
    const uint32_t srcBlend = rs(GpuRenderState::SrcBlend), dstBlend = rs(GpuRenderState::DestBlend);
    const bool saveOpaque = (g_GpuSavings & kGpuSaveOpaqueUnblended) != 0 && facts.opaque;
    // Blending a source of full alpha over anything gives the source.
    const bool blendOn = rs(GpuRenderState::AlphaBlendEnable) && !(saveOpaque && BlendWritesOpaqueSource(srcBlend, dstBlend));
    if (dirty_ & kDirtyBlend) {
        GLenum s = GlBlend(srcBlend), d = GlBlend(dstBlend);
        if (srcBlend == 12) s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
        else if (srcBlend == 13) s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
        glBlendFunc(s, d);
    }
    if ((dirty_ & kDirtyBlend) || blendOn != blendOn_) {
        if (blendOn) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        if (blendOn != bool(rs(GpuRenderState::AlphaBlendEnable))) ++g_GpuCounters.drawsUnblended;
        blendOn_ = blendOn;
    } else if (blendOn != bool(rs(GpuRenderState::AlphaBlendEnable))) {
        ++g_GpuCounters.drawsUnblended;
    }
    if (dirty_ & kDirtyDepth) {
        if (rs(GpuRenderState::ZEnable)) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glDepthMask(rs(GpuRenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
        glDepthFunc(GlCompare(rs(GpuRenderState::ZFunc)));
    }
    if (dirty_ & kDirtyStencil) {
        if (rs(GpuRenderState::StencilEnable)) glEnable(GL_STENCIL_TEST);
        else glDisable(GL_STENCIL_TEST);
        glStencilFunc(GlCompare(rs(GpuRenderState::StencilFunc)), int(rs(GpuRenderState::StencilRef) & 0xff),
                      rs(GpuRenderState::StencilMask));
        glStencilOp(GlStencilOp(rs(GpuRenderState::StencilFail)), GlStencilOp(rs(GpuRenderState::StencilZFail)),
                    GlStencilOp(rs(GpuRenderState::StencilPass)));
        glStencilMask(rs(GpuRenderState::StencilWriteMask));
    }
    uint32_t mask = rs(GpuRenderState::ColorWriteEnable) & 15;
    // Writing a full alpha where alpha is full already writes nothing new,
    // and a target written whole draws faster.
    if (mask == 7 && !blendOn && saveOpaque && TargetsOpaque()) {
        mask = 15;
        ++g_GpuCounters.drawsAlphaWritten;
    }
    if ((dirty_ & kDirtyColourMask) || mask != colourMask_) {
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        colourMask_ = mask;
    }
    if (dirty_ & kDirtyRaster) {
        // Geometry is drawn upside down, so what looks clockwise on the
        // target winds counter-clockwise for GL.
        switch (rs(GpuRenderState::CullMode)) {
        case 2:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glCullFace(GL_BACK);
            break;
        case 3:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_BACK);
            break;
        default: glDisable(GL_CULL_FACE); break;
        }
        const uint32_t fill = rs(GpuRenderState::FillMode);
        glPolygonMode(GL_FRONT_AND_BACK, fill == 1 ? GL_POINT : fill == 2 ? GL_LINE : GL_FILL);
        glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
        glDepthRange(viewport_.minZ, viewport_.maxZ);
    }

    if (dirty_ & kDirtyTransforms) {
        // Row-order matrices with row vectors read as GL's column-major
        // matrices times column vectors.
        glUniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, worldViewProj_);
        glUniformMatrix4fv(p.worldView, 1, GL_FALSE, worldView_);
        glUniformMatrix4fv(p.world, 1, GL_FALSE, world_);
    }
    if ((dirty_ & kDirtyUniforms) && p.lightColour >= 0) UploadLights(p);
    if (dirty_ & kDirtyUniforms) {
        glUniform4f(p.viewport, float(viewport_.x), float(viewport_.y), float(std::max(viewport_.width, 1)),
                    float(std::max(viewport_.height, 1)));
        glUniform1i(p.alphaFunc, int(rs(GpuRenderState::AlphaFunc)));
        glUniform1f(p.alphaRef, float(rs(GpuRenderState::AlphaRef) & 0xff));
        const uint32_t fc = rs(GpuRenderState::FogColor);
        glUniform3f(p.fogColour, float((fc >> 16) & 0xff) / 255.0f, float((fc >> 8) & 0xff) / 255.0f,
                    float(fc & 0xff) / 255.0f);
        glUniform1f(p.fogStart, BitsToFloat(rs(GpuRenderState::FogStart)));
        glUniform1f(p.fogEnd, BitsToFloat(rs(GpuRenderState::FogEnd)));
    }
    dirty_ = 0;

    for (int i = 0; i < kGpuSamplerStages; ++i) {
        if (samplerDirty_ & (1u << i)) {
            const uint32_t* s = ss_[i];
            glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, s[0] == 2 ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, s[1] == 2 ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GlAddress(s[2]));
            glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GlAddress(s[3]));
            glBindSampler(i, samplers_[i]);
        }
        if (textureDirty_ & (1u << i)) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, textures_[i] ? textures_[i]->texture : 0);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    samplerDirty_ = textureDirty_ = 0;
    return true;
}

void GlDevice::UploadLights(const Program& p)
{
    float colour[kGpuMaxLights * 4] = {}, direction[kGpuMaxLights * 4] = {}, posRange[kGpuMaxLights * 4] = {};
    float attenuation[kGpuMaxLights * 2] = {};
    for (int i = 0; i < kGpuMaxLights; ++i) {
        const GpuLight& l = lights_[i];
        if (!lightOn_[i] || (l.type != 1 && l.type != 3)) continue;
        std::memcpy(&colour[i * 4], l.diffuse, sizeof l.diffuse);
        if (l.type == 3) {
            const float len = std::sqrt(l.direction[0] * l.direction[0] + l.direction[1] * l.direction[1] +
                                        l.direction[2] * l.direction[2]);
            for (int k = 0; k < 3; ++k) direction[i * 4 + k] = len > 0 ? -l.direction[k] / len : 0.0f;
            direction[i * 4 + 3] = 1;
        } else {
            std::memcpy(&posRange[i * 4], l.position, sizeof l.position);
            posRange[i * 4 + 3] = l.range;
            attenuation[i * 2] = l.attenuation0;
            attenuation[i * 2 + 1] = l.attenuation1;
            direction[i * 4 + 3] = 2;
        }
    }
    const uint32_t a = rs_[int(GpuRenderState::Ambient)];
    glUniform4fv(p.lightColour, kGpuMaxLights, colour);
    glUniform4fv(p.lightDirection, kGpuMaxLights, direction);
    glUniform4fv(p.lightPosRange, kGpuMaxLights, posRange);
    glUniform2fv(p.lightAttenuation, kGpuMaxLights, attenuation);
    glUniform3f(p.ambientLight, float((a >> 16) & 0xff) / 255.0f * material_.ambient[0],
                float((a >> 8) & 0xff) / 255.0f * material_.ambient[1], float(a & 0xff) / 255.0f * material_.ambient[2]);
}

void GlDevice::Resolve(GpuTexture* t)
{
    EndSampleQuery();
    if (Unfinished(t)) NoteWaitForAll();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->renderbuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    dirty_ |= kDirtyColourMask;
    glBlitFramebuffer(0, 0, t->width, t->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    framebufferDirty_ = true;
    t->stale = false;
}

void GlDevice::MarkTargetsDrawn()
{
    for (GpuTexture* t : targets_)
        if (t && t->samples && t != &backBuffer_) t->stale = true;
}

DrawFacts GlDevice::Examine(GpuPrimitive type, const void* vertices, uint32_t count, uint32_t stride) const
{
    DrawFacts f;
    f.bounds = ViewportRect(targets_[0]);
    if (!vertices || count == 0 || gameProgram_ || declaration_) return f;
    f.pointSample = SamplesTexelCentres(type, vertices, count, stride);
    // However it is filtered, a texture of one white texel gives white.
    f.whiteTexture = textures_[0] && textures_[0]->white && (g_GpuSavings & kGpuSaveWhiteTexel);
    Reach(type, static_cast<const uint8_t*>(vertices), count, stride, &f);
    if (f.skip || rs_[int(GpuRenderState::Lighting)]) return f;
    // Vertices without colours are white.
    const uint32_t at = ((fvf_ & kGpuFvfXyz) ? 12 : 16) + ((fvf_ & kGpuFvfNormal) ? 12 : 0);
    const auto* bytes = static_cast<const uint8_t*>(vertices) + at;
    f.oneColour = true;
    uint32_t first = 0xffffffffu;
    if (fvf_ & kGpuFvfDiffuse) {
        std::memcpy(&first, bytes, 4);
        for (uint32_t k = 1; k < count && f.oneColour; ++k) {
            uint32_t colour;
            std::memcpy(&colour, bytes + size_t(k) * stride, 4);
            f.oneColour = colour == first;
        }
    }
    f.whiteVertices = (g_GpuSavings & kGpuSaveWhiteVertices) && f.oneColour && first == 0xffffffffu;
    bool alphaFull = true;
    if ((fvf_ & kGpuFvfDiffuse) && alphaOp_ != GpuTextureOp::SelectTexture) {
        for (uint32_t k = 0; k < count && alphaFull; ++k) alphaFull = bytes[size_t(k) * stride + 3] == 0xff;
    }
    // Known only where a saving can use it: blending that a full alpha makes
    // a copy of the source, or an alpha that is not written.
    const uint32_t mask = rs_[int(GpuRenderState::ColorWriteEnable)] & 15;
    const bool blend = rs_[int(GpuRenderState::AlphaBlendEnable)] != 0;
    const bool wanted =
        (blend && BlendWritesOpaqueSource(rs_[int(GpuRenderState::SrcBlend)], rs_[int(GpuRenderState::DestBlend)])) ||
        (!blend && mask == 7);
    if ((g_GpuSavings & kGpuSaveOpaqueUnblended) && wanted && alphaFull)
        f.opaque = !textures_[0] || TexelsOpaque(type, static_cast<const uint8_t*>(vertices), count, stride, f.pointSample);
    return f;
}

bool GlDevice::BlackAddsNothing() const
{
    auto rs = [this](GpuRenderState s) { return rs_[int(s)]; };
    if (gameProgram_ || !rs(GpuRenderState::AlphaBlendEnable) || rs(GpuRenderState::FogEnable) ||
        rs(GpuRenderState::StencilEnable) || (rs(GpuRenderState::ZEnable) && rs(GpuRenderState::ZWriteEnable)))
        return false;
    // Any factor times the source's zero is zero; the destination must be
    // taken whole.
    const uint32_t src = rs(GpuRenderState::SrcBlend), dst = rs(GpuRenderState::DestBlend);
    if (src == 12 || src == 13) return src == 12;
    return dst == 2 || dst == 4 || dst == 6;
}

void GlDevice::Reach(GpuPrimitive type, const uint8_t* vertices, uint32_t count, uint32_t stride, DrawFacts* f) const
{
    // Vertices in target pixels (pixel x spans [x, x + 1)), under an affine
    // transform only.
    const bool pretransformed = !(fvf_ & kGpuFvfXyz);
    if (!pretransformed && !wIsOne_) return;
    // Held in locals: the loops below write through pointers the compiler
    // cannot tell apart from the members, and would reload them every vertex.
    const float* m = worldViewProj_;
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    const float vx = float(viewport_.x), vy = float(viewport_.y);
    const float vw = float(viewport_.width), vh = float(viewport_.height);
    // No turn, and no depth in x or y, nor x or y in the depth.
    const bool aligned = !pretransformed && m1 == 0 && m2 == 0 && m4 == 0 && m6 == 0 && m8 == 0 && m9 == 0;
    // A clip x or y in target pixels.
    auto pixelX = [=](float cx) { return (cx + 1) * vw / 2 + 0.5f + vx; };
    auto pixelY = [=](float cy) { return (1 - cy) * vh / 2 + 0.5f + vy; };
    // Also the depth before the depth range, where pz is given.
    auto place = [=](const uint8_t* v, float* px, float* py, float* pz = nullptr) {
        float p[4];
        std::memcpy(p, v, pretransformed ? 16 : 12);
        if (pretransformed) {
            *px = p[0] + 0.5f, *py = p[1] + 0.5f;
            return p[3] == 1.0f;
        }
        const float cx = p[0] * m0 + p[1] * m4 + p[2] * m8 + m12;
        const float cy = p[0] * m1 + p[1] * m5 + p[2] * m9 + m13;
        *px = pixelX(cx);
        *py = pixelY(cy);
        if (pz) *pz = p[0] * m2 + p[1] * m6 + p[2] * m10 + m14;
        return true;
    };
    auto pixels = [](float x0, float y0, float x1, float y1) {
        if (!(std::fabs(x0) < 1e6f && std::fabs(y0) < 1e6f && std::fabs(x1) < 1e6f && std::fabs(y1) < 1e6f))
            return GlPixelRect{-1000000, -1000000, 1000000, 1000000};
        return GlPixelRect{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1,
                           int(std::ceil(y1)) + 1};
    };
    bool flat = true;  // every 1/w is 1: texture coordinates run linearly across the target
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Clear of the view volume's faces by more than the rounding of our sums
    // and GL's.
    const float slack = 1.0f / 64, left = vx + slack, right = vx + vw - slack;
    const float top = vy + slack, bottom = vy + vh - slack;
    auto inside = [&](float px, float py, float pz) {
        return px > left && px < right && py > top && py < bottom && pz > 1e-6f && pz < 1 - 1e-6f;
    };
    // Triangles GL clips are drawn apart from runs of those it need not: a
    // software rasteriser clips whole groups of vertices at a time, and then
    // takes a slower path for every triangle in them.
    const bool list = !pretransformed && type == GpuPrimitive::TriangleList;
    const bool splits = list && (g_GpuSavings & kGpuSaveSplitClipped);
    // A triangle whose bounds hold no pixel centre of the viewport (by more
    // than GL's snapping of vertices) shades nothing: filled, one sample.
    const bool drops = list && (g_GpuSavings & kGpuSaveMissedTriangles) && rs_[int(GpuRenderState::FillMode)] == 3 &&
                       !(targets_[0] && targets_[0]->samples);
    // Centres lie at from + 0.5 .. to - 0.5; bounds a pixel across or more
    // hold one wherever they are.
    auto holdsCentre = [&](float a, float b, float from, float to) {
        if (!(a > -1e6f && b < 1e6f)) return true;
        const float lo = std::max(a - slack, from), hi = std::min(b + slack, to);
        if (hi - lo >= 1) return true;
        // The first centre from lo; above -1, truncating takes the ceiling
        // more cheaply.
        const float edge = lo - 0.5f, cut = float(int(edge));
        const float c = edge > -1 ? cut + (cut < edge ? 1.0f : 0.0f) : std::ceil(edge);
        return c + 0.5f <= hi;
    };
    splitRuns_.clear();
    splitClipped_.clear();
    bool all = !pretransformed;
    enum Kind { kMissed, kInside, kClipped } last = kMissed;
    // Missed triangles GL need not clip, few between kept ones, stay in the
    // run (they shade nothing): a draw call for each run costs more.
    constexpr uint32_t kFewMissed = 8;
    uint32_t missedInRun = 0;  // at the end of the run
    uint64_t leftOut = 0;
    uint32_t k = 0;
    // A list a triangle at a time; its vertices after the last whole one,
    // and those of other primitives, one by one below.
    for (; list && k + 3 <= count; k += 3) {
        bool in3 = true;  // a triangle is clipped where any of its corners is outside
        float t0 = 0, t1 = 0, u0 = 0, u1 = 0;  // its bounds
        float c[3][3];
        bool finite = aligned;
        for (uint32_t i = 0; i < 3; ++i) {
            std::memcpy(c[i], vertices + size_t(k + i) * stride, sizeof c[i]);
            // Tested without a branch; a NaN fails the comparison.
            for (const float v : c[i]) finite &= std::fabs(v) <= FLT_MAX;
        }
        if (finite) {
            // Each of x, y and depth follows one coordinate, always the same
            // way, and rounding keeps that order: the corners' extremes give
            // the triangle's bounds.
            float lo[3], hi[3];
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(std::min(c[0][a], c[1][a]), c[2][a]);
                hi[a] = std::max(std::max(c[0][a], c[1][a]), c[2][a]);
            }
            auto clipX = [=](float x) { return x * m0 + m12; };
            auto clipY = [=](float y) { return y * m5 + m13; };
            auto depth = [=](float z) { return z * m10 + m14; };
            t0 = pixelX(clipX(m0 >= 0 ? lo[0] : hi[0])), t1 = pixelX(clipX(m0 >= 0 ? hi[0] : lo[0]));
            u0 = pixelY(clipY(m5 >= 0 ? hi[1] : lo[1])), u1 = pixelY(clipY(m5 >= 0 ? lo[1] : hi[1]));
            const float z0 = depth(m10 >= 0 ? lo[2] : hi[2]), z1 = depth(m10 >= 0 ? hi[2] : lo[2]);
            x0 = std::min(x0, t0), x1 = std::max(x1, t1), y0 = std::min(y0, u0), y1 = std::max(y1, u1);
            in3 = inside(t0, u0, z0) && inside(t1, u1, z1);
        } else {
            for (uint32_t i = 0; i < 3; ++i) {
                float px, py, pz = 0;
                place(vertices + size_t(k + i) * stride, &px, &py, &pz);
                x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
                in3 = in3 && inside(px, py, pz);
                if (i == 0) t0 = t1 = px, u0 = u1 = py;
                t0 = std::min(t0, px), t1 = std::max(t1, px), u0 = std::min(u0, py), u1 = std::max(u1, py);
            }
        }
        const bool missed = drops && !(holdsCentre(t0, t1, vx, vx + vw) && holdsCentre(u0, u1, vy, vy + vh));
        all = all && (in3 || missed);
        if (missed && last == kInside && (in3 || !splits)) {
            if (++missedInRun < kFewMissed) continue;
            // Too many: the run ends before them, and they are left out.
            splitRuns_.push_back(k + 3 - 3 * missedInRun);
            leftOut += missedInRun;
            missedInRun = 0;
            last = kMissed;
            continue;
        }
        leftOut += missed;
        missedInRun = 0;
        const Kind kind = missed ? kMissed : in3 || !splits ? kInside : kClipped;
        if (kind != last) {
            if (last != kMissed) splitRuns_.push_back(k);
            if (kind != kMissed) {
                splitRuns_.push_back(k);
                splitClipped_.push_back(kind == kClipped);
            }
        }
        last = kind;
    }
    for (; k < count; ++k) {
        float px, py, pz = 0;
        flat = place(vertices + size_t(k) * stride, &px, &py, &pz) && flat;
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        if (!pretransformed) all = all && inside(px, py, pz);
    }
    // A run's last missed triangles are left out.
    if (last != kMissed) splitRuns_.push_back(count - count % 3 - 3 * missedInRun);
    g_GpuCounters.trianglesLeftOut += leftOut + missedInRun;
    f->unclipped = all;
    f->bounds = f->bounds.cut(pixels(x0, y0, x1, y1));
    // Every triangle kept is in a run.
    if (list && count >= 3 && splitRuns_.empty()) {
        f->skip = true;
        return;
    }
    // Drawn whole when its one run is all of it.
    f->split = list && !(splitRuns_.size() == 2 && splitRuns_[0] == 0 && splitRuns_[1] == count - count % 3);

    // Of a render target drawn from, only texels within its contents can
    // change a pixel.
    const GpuTexture* t = textures_[0];
    if (!(g_GpuSavings & kGpuSaveEmptyAreas) || !t || !t->renderTarget || t->samples || !(fvf_ & kGpuFvfTex1) ||
        !BlackAddsNothing())
        return;
    if (t->content.empty()) {
        f->skip = true;
        return;
    }
    const uint32_t uv = (pretransformed ? 16 : 12) + ((fvf_ & kGpuFvfNormal) ? 12 : 0) + ((fvf_ & kGpuFvfDiffuse) ? 4 : 0);
    const bool nearest = f->pointSample || (ss_[0][int(GpuSamplerState::MagFilter)] != 2 &&
                                            ss_[0][int(GpuSamplerState::MinFilter)] != 2);
    const bool wrapU = ss_[0][int(GpuSamplerState::AddressU)] != 3, wrapV = ss_[0][int(GpuSamplerState::AddressV)] != 3;
    // The texels whose filtering can reach the contents, generously.
    const float margin = nearest ? 1.0f : 2.0f;
    const float w = float(t->width), h = float(t->height);
    GlPixelRect reach;
    const uint32_t group = type == GpuPrimitive::TriangleList ? 3 : count;
    for (uint32_t k = 0; k + group <= count; k += group) {
        float sx[3] = {}, sy[3] = {}, ts[3] = {}, tt[3] = {};
        float s0 = INFINITY, t0 = INFINITY, s1 = -INFINITY, t1 = -INFINITY;
        float p0 = INFINITY, q0 = INFINITY, p1 = -INFINITY, q1 = -INFINITY;
        for (uint32_t i = 0; i < group; ++i) {
            const uint8_t* v = vertices + size_t(k + i) * stride;
            float px, py, c[2];
            place(v, &px, &py);
            std::memcpy(c, v + uv, sizeof c);
            const float s = c[0] * w, tv = c[1] * h;
            if (i < 3) sx[i] = px, sy[i] = py, ts[i] = s, tt[i] = tv;
            s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, tv), t1 = std::max(t1, tv);
            p0 = std::min(p0, px), p1 = std::max(p1, px), q0 = std::min(q0, py), q1 = std::max(q1, py);
        }
        if (!(std::isfinite(s0) && std::isfinite(s1) && std::isfinite(t0) && std::isfinite(t1))) return;
        const GlPixelRect whole = pixels(p0, q0, p1, q1);
        float c0 = float(t->content.x0) - margin, c1 = float(t->content.x1) + margin;
        float d0 = float(t->content.y0) - margin, d1 = float(t->content.y1) + margin;
        bool all = false;  // the triangle may reach the contents anywhere
        // Leaving the texture: wrapping repeats the contents, clamping
        // stretches its edges.
        if (s0 < 0 || s1 > w) {
            all = all || wrapU;
            if (t->content.x0 == 0) c0 = -INFINITY;
            if (t->content.x1 == t->width) c1 = INFINITY;
        }
        if (t0 < 0 || t1 > h) {
            all = all || wrapV;
            if (t->content.y0 == 0) d0 = -INFINITY;
            if (t->content.y1 == t->height) d1 = INFINITY;
        }
        const float r0 = std::max(c0, s0), r1 = std::min(c1, s1), e0 = std::max(d0, t0), e1 = std::min(d1, t1);
        if (!all && (r0 > r1 || e0 > e1)) continue;
        // Where the texels of the contents fall in a triangle of a list: the
        // corners of their rectangle taken through the triangle's map from
        // texels to pixels.
        const float ds1 = ts[1] - ts[0], dt1 = tt[1] - tt[0], ds2 = ts[2] - ts[0], dt2 = tt[2] - tt[0];
        const float det = ds1 * dt2 - ds2 * dt1;
        if (all || !flat || group != 3 || std::fabs(det) < 1e-6f) {
            reach = reach.bound(whole);
            continue;
        }
        const float dx1 = sx[1] - sx[0], dx2 = sx[2] - sx[0], dy1 = sy[1] - sy[0], dy2 = sy[2] - sy[0];
        const float a = (dx1 * dt2 - dx2 * dt1) / det, b = (dx2 * ds1 - dx1 * ds2) / det;
        const float c = (dy1 * dt2 - dy2 * dt1) / det, d = (dy2 * ds1 - dy1 * ds2) / det;
        float m0 = INFINITY, n0 = INFINITY, m1 = -INFINITY, n1 = -INFINITY;
        for (const float s : {r0, r1})
            for (const float tv : {e0, e1}) {
                const float px = sx[0] + a * (s - ts[0]) + b * (tv - tt[0]);
                const float py = sy[0] + c * (s - ts[0]) + d * (tv - tt[0]);
                m0 = std::min(m0, px), m1 = std::max(m1, px), n0 = std::min(n0, py), n1 = std::max(n1, py);
            }
        reach = reach.bound(pixels(m0, n0, m1, n1).cut(whole));
    }
    reach = reach.cut(f->bounds);
    if (reach.empty()) {
        f->skip = true;
    } else if (!f->bounds.contains(reach) || reach.area() < f->bounds.area()) {
        f->scissored = true;
        f->scissor = reach;
    }
}

bool GlDevice::TexelsOpaque(GpuPrimitive type, const uint8_t* vertices, uint32_t count, uint32_t stride,
                            bool pointSample) const
{
    const GpuTexture* t = textures_[0];
    if (!(fvf_ & kGpuFvfTex1) || t->samples || t->format == GpuTextureFormat::Dxt5) return false;
    const uint32_t uv = ((fvf_ & kGpuFvfXyz) ? 12 : 16) + ((fvf_ & kGpuFvfNormal) ? 12 : 0) +
                        ((fvf_ & kGpuFvfDiffuse) ? 4 : 0);
    const bool nearest = pointSample || (ss_[0][int(GpuSamplerState::MagFilter)] != 2 &&
                                         ss_[0][int(GpuSamplerState::MinFilter)] != 2);
    const bool wrapU = ss_[0][int(GpuSamplerState::AddressU)] != 3, wrapV = ss_[0][int(GpuSamplerState::AddressV)] != 3;
    // The texels a span of texture coordinates reads: those its pixel
    // centres fall in, with their neighbours when filtering linearly; all
    // of them when it leaves the texture and wraps, the edge when it clamps.
    constexpr float kSlack = 1.0f / 256;
    auto span = [nearest](float lo, float hi, int size, bool wrap, int* a, int* b) {
        const float s0 = lo * float(size), s1 = hi * float(size);
        if (!std::isfinite(s0) || !std::isfinite(s1) || std::fabs(s0) > 1e6f || std::fabs(s1) > 1e6f) return false;
        if (nearest) {
            *a = int(std::floor(s0 + kSlack));
            *b = std::max(*a + 1, int(std::ceil(s1 - kSlack)));
        } else {
            *a = int(std::floor(s0 - 0.5f - kSlack));
            *b = int(std::floor(s1 - 0.5f + kSlack)) + 2;
        }
        if (*a < 0 || *b > size) {
            if (wrap) *a = 0, *b = size;
            *a = std::clamp(*a, 0, size - 1);
            *b = std::clamp(*b, *a + 1, size);
        }
        return true;
    };
    // Triangle by triangle in a list, the whole draw otherwise.
    const uint32_t group = type == GpuPrimitive::TriangleList ? 3 : count;
    // Both triangles of a quad, and the quads of one frame of a sprite, read
    // the same texels: those found opaque last are not looked at again.
    GlPixelRect known{};
    for (uint32_t k = 0; k + group <= count; k += group) {
        float u0 = INFINITY, v0 = INFINITY, u1 = -INFINITY, v1 = -INFINITY;
        for (uint32_t i = k; i < k + group; ++i) {
            float c[2];
            std::memcpy(c, vertices + size_t(i) * stride + uv, sizeof c);
            u0 = std::min(u0, c[0]), u1 = std::max(u1, c[0]);
            v0 = std::min(v0, c[1]), v1 = std::max(v1, c[1]);
        }
        GlPixelRect r;
        if (!span(u0, u1, t->width, wrapU, &r.x0, &r.x1) || !span(v0, v1, t->height, wrapV, &r.y0, &r.y1))
            return false;
        if (known.contains(r)) continue;
        if (!Opaque(t, r)) return false;
        known = r;
    }
    return true;
}

bool GlDevice::Opaque(const GpuTexture* t, const GlPixelRect& r)
{
    if (r.empty()) return true;
    if (t->samples || t->format == GpuTextureFormat::Dxt5) return false;
    if (t->renderTarget) return t->opaque.contains(r);
    const size_t words = size_t(t->width + 63) / 64;
    if (t->fullAlpha.size() != words * size_t(t->height)) return false;
    const int w0 = r.x0 / 64, w1 = (r.x1 - 1) / 64;
    const uint64_t first = ~uint64_t(0) << (r.x0 % 64);
    const uint64_t last = ~uint64_t(0) >> (63 - (r.x1 - 1) % 64);
    for (int y = r.y0; y < r.y1; ++y) {
        const uint64_t* row = t->fullAlpha.data() + size_t(y) * words;
        for (int w = w0; w <= w1; ++w) {
            uint64_t want = ~uint64_t(0);
            if (w == w0) want &= first;
            if (w == w1) want &= last;
            if ((row[w] & want) != want) return false;
        }
    }
    return true;
}

void GlDevice::SetOpaque(GpuTexture* t, const GlPixelRect& r, bool full)
{
    if (r.empty() || t->samples) return;
    if (t->renderTarget) {
        t->opaque = full ? t->opaque.join(r) : t->opaque.without(r);
        return;
    }
    const size_t words = size_t(t->width + 63) / 64;
    if (t->fullAlpha.size() != words * size_t(t->height)) t->fullAlpha.assign(words * size_t(t->height), 0);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            uint64_t& word = t->fullAlpha[size_t(y) * words + size_t(x) / 64];
            const uint64_t bit = uint64_t(1) << (x % 64);
            word = full ? word | bit : word & ~bit;
        }
}

void GlDevice::NoteUploaded(GpuTexture* t, int x, int y, int width, int height, const uint8_t* pixels, int pitch)
{
    t->white = false;
    if (t->format == GpuTextureFormat::Dxt5 || t->samples) return;
    const bool wide = t->format == GpuTextureFormat::Argb8;
    if (wide && !t->renderTarget && t->width == 1 && t->height == 1) {
        uint32_t texel;
        std::memcpy(&texel, pixels, 4);
        t->white = texel == 0xffffffffu;
    }
    auto full = [&](int px, int py) {
        const uint8_t* p = pixels + size_t(py) * size_t(pitch) + size_t(px) * (wide ? 4 : 2);
        return wide ? p[3] == 0xff : (p[1] & 0xf0) == 0xf0;
    };
    if (t->renderTarget) {
        bool all = true;
        for (int py = 0; py < height && all; ++py)
            for (int px = 0; px < width && all; ++px) all = full(px, py);
        SetOpaque(t, {x, y, x + width, y + height}, all);
        return;
    }
    const size_t words = size_t(t->width + 63) / 64;
    if (t->fullAlpha.size() != words * size_t(t->height)) t->fullAlpha.assign(words * size_t(t->height), 0);
    for (int py = 0; py < height; ++py) {
        uint64_t* row = t->fullAlpha.data() + size_t(y + py) * words;
        for (int px = 0; px < width; ++px) {
            const int tx = x + px;
            const uint64_t bit = uint64_t(1) << (tx % 64);
            if (full(px, py)) row[tx / 64] |= bit;
            else row[tx / 64] &= ~bit;
        }
    }
}

bool GlDevice::TargetsOpaque() const
{
    for (const GpuTexture* t : targets_)
        if (t && (!t->renderTarget || t->samples || !t->opaque.contains(ViewportRect(t)))) return false;
    return true;
}

void GlDevice::NoteDrawn(const DrawFacts& facts)
{
    const GlPixelRect reached = facts.scissored ? facts.scissor : facts.bounds;
    for (GpuTexture* t : targets_)
        if (t) t->content = t->content.bound(reached.cut({0, 0, t->width, t->height}));
    if (!(colourMask_ & 8)) return;
    for (GpuTexture* t : targets_)
        if (t) t->alphaZero = t->alphaZero.without(reached);
    const uint32_t src = rs_[int(GpuRenderState::SrcBlend)], dst = rs_[int(GpuRenderState::DestBlend)];
    // A full source alpha stays full, and so does a full alpha added to.
    const bool full = (facts.opaque && (!blendOn_ || src == 2 || src == 5 || src == 12)) ||
                      (blendOn_ && dst == 2 && src != 12 && src != 13);
    if (full) return;
    for (GpuTexture* t : targets_)
        if (t) SetOpaque(t, ViewportRect(t), false);
}

bool GlDevice::PrepareDraw(const DrawFacts& facts)
{
    // Sampled render targets show what was drawn into them.
    for (GpuTexture* t : textures_) {
        if (!t) continue;
        SettleAlpha(t);
        if (t->stale) Resolve(t);
    }
    // A draw that writes alpha, or blends with the alpha there, needs what
    // is owed first.
    const uint32_t src = rs_[int(GpuRenderState::SrcBlend)], dst = rs_[int(GpuRenderState::DestBlend)];
    auto readsAlpha = [](uint32_t f) { return f == 7 || f == 8 || f == 11; };
    if ((rs_[int(GpuRenderState::ColorWriteEnable)] & 8) ||
        (rs_[int(GpuRenderState::AlphaBlendEnable)] && (readsAlpha(src) || readsAlpha(dst))))
        for (GpuTexture* t : targets_)
            if (t && !t->owedAlpha.cut(facts.bounds).empty()) SettleAlpha(t);
    if (!BindFramebuffer(DepthUsed()) || !ApplyStates(facts)) return false;
    if (depth_ && !attachedDepth_) ++g_GpuCounters.drawsWithoutDepth;
    if (facts.whiteTexture && !gameProgram_) ++g_GpuCounters.drawsUntextured;
    if (!gameProgram_ && currentProgram_ >= 0 && (uint32_t(currentProgram_) & kGlVariantWhiteVertices))
        ++g_GpuCounters.drawsWhiteVertices;
    if (!gameProgram_ && currentProgram_ >= 0 && (uint32_t(currentProgram_) & kGlVariantAffine))
        ++g_GpuCounters.drawsAffine;
    if (!gameProgram_ && currentProgram_ >= 0 && (uint32_t(currentProgram_) & kGlVariantFlat) &&
        rs_[int(GpuRenderState::ShadeMode)] != 1)
        ++g_GpuCounters.drawsOneColour;

    for (const GpuTexture* t : textures_)
        if (t && Unfinished(t)) NoteWaitForAll();
    MarkTargetsDrawn();
    MarkTargetsUnfinished();
    if (g_GpuCounters.sampleCounting) CountSamples();
    return true;
}

void GlDevice::BindVertexLayout(GLuint buffer, uintptr_t offset, uint32_t stride)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    uintptr_t at = offset;
    if (fvf_ & kGpuFvfXyz) {
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(at));
        at += 12;
    } else {
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(at));
        at += 16;
    }
    glEnableVertexAttribArray(0);
    for (int i = 4; i < 16; ++i)
        if (enabledAttributes_ & (1 << i)) glDisableVertexAttribArray(GLuint(i));
    enabledAttributes_ = 0;
    if (fvf_ & kGpuFvfNormal) {
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(at));
        glEnableVertexAttribArray(3);
        at += 12;
    } else {
        glDisableVertexAttribArray(3);
        glVertexAttrib3f(3, 0, 0, 0);
    }
    if (fvf_ & kGpuFvfDiffuse) {
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), reinterpret_cast<void*>(at));
        glEnableVertexAttribArray(1);
        at += 4;
    } else {
        glDisableVertexAttribArray(1);
        // Lit geometry without colours takes the material's.
        if (rs_[int(GpuRenderState::Lighting)])
            glVertexAttrib4fv(1, material_.diffuse);
        else
            glVertexAttrib4f(1, 1, 1, 1, 1);
    }
    if (fvf_ & kGpuFvfTex1) {
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(at));
        glEnableVertexAttribArray(2);
    } else {
        glDisableVertexAttribArray(2);
        glVertexAttrib2f(2, 0, 0);
    }
}

void GlDevice::BindDeclaration(GLuint buffer, uintptr_t offset, uint32_t stride)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint used = 0;
    for (const GpuVertexElement& e : declaration_->elements) {
        const int at = GpuVertexElement_Location(e.usage, e.index);
        void* p = reinterpret_cast<void*>(offset + e.offset);
        const auto s = GLsizei(stride);
        switch (e.type) {
        case 5: glVertexAttribPointer(GLuint(at), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, p); break;
        case 6: glVertexAttribPointer(GLuint(at), 4, GL_UNSIGNED_BYTE, GL_FALSE, s, p); break;
        default: glVertexAttribPointer(GLuint(at), GLint(e.type), GL_FLOAT, GL_FALSE, s, p); break;
        }
        glEnableVertexAttribArray(GLuint(at));
        used |= 1 << at;
    }
    // What the layout leaves out reads as the fixed layouts' defaults.
    for (int i = 0; i < 16; ++i) {
        if (used & (1 << i)) continue;
        if (i < 4 || (enabledAttributes_ & (1 << i))) glDisableVertexAttribArray(GLuint(i));
        if (i == 1) glVertexAttrib4f(1, 1, 1, 1, 1);
        else if (i < 4) glVertexAttrib4f(GLuint(i), 0, 0, 0, 1);
    }
    enabledAttributes_ = used;
}

bool GlDevice::DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    const int stride = LayoutStride();
    if (!stream_ || stream_->mapped || primitiveCount == 0 || stride == 0 || streamStride_ < uint32_t(stride))
        return false;
    const uint32_t vertices = VertexCount(type, primitiveCount);
    if (streamOffset_ + uint64_t(startVertex + vertices) * streamStride_ > stream_->size) return false;
    ++g_GpuCounters.draws;
    g_GpuCounters.vertices += vertices;
    const uint8_t* data = stream_->contents.size() == stream_->size
                              ? stream_->contents.data() + streamOffset_ + uint64_t(startVertex) * streamStride_
                              : nullptr;
    if ((g_GpuSavings & kGpuSaveCopyMore) && CopyIfSame(type, primitiveCount, data, streamStride_)) return true;
    const DrawFacts facts = Examine(type, data, vertices, streamStride_);
    if (facts.skip) {
        ++g_GpuCounters.drawsSkipped;
        return true;
    }
    if (!PrepareDraw(facts)) return false;
    const uint32_t first = uint32_t(streamOffset_ + uint64_t(startVertex) * streamStride_);
    const uint32_t end = first + vertices * streamStride_;
    if (DrawOwedFromRing(type, first, end, facts)) return true;
    SendOwed(stream_, first, end);
    if (declaration_) BindDeclaration(stream_->buffer, streamOffset_, streamStride_);
    else BindVertexLayout(stream_->buffer, streamOffset_, streamStride_);
    DrawArrays(type, GLint(startVertex), vertices, facts);
    return true;
}

bool GlDevice::DrawOwedFromRing(GpuPrimitive type, uint32_t first, uint32_t end, const DrawFacts& facts)
{
    GpuVertexBuffer* vb = stream_;
    if (!(g_GpuSavings & kGpuSaveRingDraws) || first < vb->owedBegin || end > vb->owedEnd ||
        (first < vb->ringEnd && end > vb->ringBegin))
        return false;
    uint32_t sent = 0;
    const int64_t at =
        PutDrawn(vb->contents.data() + first, (end - first) / streamStride_, streamStride_, facts, &sent);
    if (at < 0) return false;
    if (vb->ringBegin == vb->ringEnd) vb->ringBegin = first, vb->ringEnd = end;
    else vb->ringBegin = std::min(vb->ringBegin, first), vb->ringEnd = std::max(vb->ringEnd, end);
    g_GpuCounters.vertexBytesSent += sent;
    ++g_GpuCounters.drawsFromRing;
    if (declaration_) BindDeclaration(ring_.buffer(), uintptr_t(at), streamStride_);
    else BindVertexLayout(ring_.buffer(), uintptr_t(at), streamStride_);
    DrawArrays(type, 0, (end - first) / streamStride_, facts);
    return true;
}

bool GlDevice::DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    stream_ = nullptr;
    const int need = LayoutStride();
    if (!vertices || primitiveCount == 0 || need == 0 || stride < uint32_t(need)) return false;
    ++g_GpuCounters.draws;
    g_GpuCounters.vertices += VertexCount(type, primitiveCount);
    if (CopyIfSame(type, primitiveCount, vertices, stride)) return true;
    const uint32_t count = VertexCount(type, primitiveCount);
    const DrawFacts facts = Examine(type, vertices, count, stride);
    if (facts.skip) {
        ++g_GpuCounters.drawsSkipped;
        return true;
    }
    if (!PrepareDraw(facts)) return false;
    const uint32_t bytes = count * stride;
    GLuint buffer = ring_.buffer();
    int64_t at = PutDrawn(static_cast<const uint8_t*>(vertices), count, stride, facts);
    if (at < 0) {
        buffer = upBuffer_;
        at = 0;
        glBindBuffer(GL_ARRAY_BUFFER, upBuffer_);
        upBufferSize_ = std::max(bytes, upBufferSize_);
        glBufferData(GL_ARRAY_BUFFER, upBufferSize_, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    }
    if (declaration_) BindDeclaration(buffer, uintptr_t(at), stride);
    else BindVertexLayout(buffer, uintptr_t(at), stride);
    DrawArrays(type, 0, count, facts);
    return true;
}

bool GlDevice::SamplesTexelCentres(GpuPrimitive type, const void* vertices, uint32_t count, uint32_t stride) const
{
    const GpuTexture* t = textures_[0];
    if (!(g_GpuSavings & kGpuSavePointSampling) || !vertices || !t || gameProgram_ || declaration_ ||
        fvf_ != (kGpuFvfXyz | kGpuFvfDiffuse | kGpuFvfTex1) || stride != sizeof(TexVertex) ||
        type != GpuPrimitive::TriangleList || count == 0 || count % 6 != 0 ||
        (ss_[0][int(GpuSamplerState::MagFilter)] != 2 && ss_[0][int(GpuSamplerState::MinFilter)] != 2))
        return false;
    const float* m = worldViewProj_;
    // Corners are held to a small part of the rasteriser's and the filter's
    // steps, so that no neighbour gets a weight that shows.
    constexpr float kSlack = 1.0f / 1024;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    for (uint32_t k = 0; k < count; k += 6) {
        TexVertex v[6];
        std::memcpy(v, bytes + size_t(k) * stride, sizeof v);
        QuadTexels q;
        if (!OneTexelAPixel(v, m, viewport_, t->width, t->height, kSlack, true, &q)) return false;
    }
    return true;
}

int64_t GlDevice::PutDrawn(const uint8_t* vertices, uint32_t count, uint32_t stride, const DrawFacts& facts,
                           uint32_t* bytes)
{
    uint32_t kept = count;
    if (facts.split && (g_GpuSavings & kGpuSaveMissedTriangles)) {
        kept = 0;
        for (size_t i = 0; i + 1 < splitRuns_.size(); i += 2) kept += splitRuns_[i + 1] - splitRuns_[i];
    }
    uint8_t* to = nullptr;
    const int64_t at = ring_.Reserve(kept * stride, &to);
    if (at < 0) return at;
    g_GpuCounters.ringBytes += uint64_t(kept) * stride;
    if (bytes) *bytes = kept * stride;
    if (kept == count) {
        std::memcpy(to, vertices, size_t(count) * stride);
        return at;
    }
    // Triangles left out between the runs are not sent, and runs that GL
    // clips alike, side by side then, are drawn as one.
    uint32_t next = 0;
    size_t out = 0;
    for (size_t i = 0; i + 1 < splitRuns_.size(); i += 2) {
        const uint32_t n = splitRuns_[i + 1] - splitRuns_[i];
        const uint8_t clipped = splitClipped_[i / 2];
        std::memcpy(to + size_t(next) * stride, vertices + size_t(splitRuns_[i]) * stride, size_t(n) * stride);
        if (out > 0 && splitClipped_[out / 2 - 1] == clipped) {
            splitRuns_[out - 1] = next + n;
        } else {
            splitRuns_[out] = next;
            splitRuns_[out + 1] = next + n;
            splitClipped_[out / 2] = clipped;
            out += 2;
        }
        next += n;
    }
    splitRuns_.resize(out);
    splitClipped_.resize(out / 2);
    return at;
}

void GlDevice::DrawArrays(GpuPrimitive type, GLint first, uint32_t count, const DrawFacts& facts)
{
    if (facts.scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(facts.scissor.x0, facts.scissor.y0, facts.scissor.x1 - facts.scissor.x0,
                  facts.scissor.y1 - facts.scissor.y0);
        ++g_GpuCounters.drawsScissored;
    }
    const bool point = facts.pointSample;
    if (point) {
        glSamplerParameteri(pointSampler_, GL_TEXTURE_WRAP_S, GlAddress(ss_[0][int(GpuSamplerState::AddressU)]));
        glSamplerParameteri(pointSampler_, GL_TEXTURE_WRAP_T, GlAddress(ss_[0][int(GpuSamplerState::AddressV)]));
        glBindSampler(0, pointSampler_);
    }
    if (facts.split) {
        for (size_t i = 0; i + 1 < splitRuns_.size(); i += 2)
            glDrawArrays(GlPrimitive(type), first + GLint(splitRuns_[i]), GLsizei(splitRuns_[i + 1] - splitRuns_[i]));
        g_GpuCounters.splitRuns += splitRuns_.size() / 2;
    } else {
        glDrawArrays(GlPrimitive(type), first, GLsizei(count));
    }
    if (point) {
        glBindSampler(0, samplers_[0]);
        ++g_GpuCounters.drawsPointSampled;
    }
    if (facts.scissored) glDisable(GL_SCISSOR_TEST);
    NoteDrawn(facts);
    if (g_GpuSavings & kGpuSaveEarlyFlush) {
        verticesSinceFlush_ += count;
        if (verticesSinceFlush_ >= kGpuFlushVertices) {
            const WaitTimer timer(&g_GpuCounters.flushWaitNs);
            glFlush();
            ++g_GpuCounters.flushes;
            verticesSinceFlush_ = 0;
        }
    }
    NoteReach(uint64_t(facts.bounds.area()));
}

bool GlDevice::CopyInsteadOfDrawing(const void* vertices, uint32_t stride, uint32_t quads)
{
    GpuTexture* source = textures_[0];
    GpuTexture* target = targets_[0];
    auto rs = [this](GpuRenderState s) { return rs_[int(s)]; };
    if (quads == 0 || gameProgram_ || declaration_ || fvf_ != (kGpuFvfXyz | kGpuFvfDiffuse | kGpuFvfTex1) ||
        stride != 24 || !source || !target || source == target || source->format != GpuTextureFormat::Argb8 ||
        target->format != GpuTextureFormat::Argb8)
        return false;
    for (int i = 1; i < kGpuMaxRenderTargets; ++i)
        if (targets_[i]) return false;
    // With kGpuSaveCopyMore also: no culling given as an unknown mode;
    // linear filtering, which falls on texel centres in a quad that passes;
    // blending and an alpha not written, when the source's alpha and the
    // target's there are full.
    const bool more = (g_GpuSavings & kGpuSaveCopyMore) != 0;
    const uint32_t cull = rs(GpuRenderState::CullMode), mask = rs(GpuRenderState::ColorWriteEnable) & 0xf;
    const bool linear = ss_[0][int(GpuSamplerState::MagFilter)] != 1 || ss_[0][int(GpuSamplerState::MinFilter)] != 1;
    const bool blend = rs(GpuRenderState::AlphaBlendEnable) != 0;
    if (rs(GpuRenderState::AlphaTestEnable) || rs(GpuRenderState::FogEnable) || rs(GpuRenderState::ZEnable) ||
        rs(GpuRenderState::StencilEnable) || rs(GpuRenderState::Lighting) || rs(GpuRenderState::FillMode) != 3 ||
        cull == 2 || cull == 3 || (cull != 1 && !more) || (linear && !more) ||
        (blend && !(more && BlendWritesOpaqueSource(rs(GpuRenderState::SrcBlend), rs(GpuRenderState::DestBlend)))) ||
        (mask != 0xf && !(more && mask == 7)))
        return false;

    const float* m = worldViewProj_;
    const bool plain = target->renderTarget && !target->samples;
    // Within the viewport and the target, where GL clips a quad.
    const int vx0 = std::max(viewport_.x, 0), vy0 = std::max(viewport_.y, 0);
    const int vx1 = std::min(viewport_.x + viewport_.width, target->width);
    const int vy1 = std::min(viewport_.y + viewport_.height, target->height);
    bool owe = false;
    copies_.clear();
    for (uint32_t k = 0; k < quads; ++k) {
        TexVertex v[6];
        std::memcpy(v, static_cast<const uint8_t*>(vertices) + size_t(k) * sizeof v, sizeof v);
        for (const TexVertex& c : v)
            if (c.colour != 0xffffffffu) return false;
        QuadTexels q;
        if (!OneTexelAPixel(v, m, viewport_, source->width, source->height, linear ? 1.0f / 1024 : 1.0f / 64,
                            (g_GpuSavings & kGpuSaveCopyEitherLayout) != 0, &q))
            return false;
        // Cut to where GL clips it, its texels within the picture.
        if (q.x0 < vx0 || q.y0 < vy0 || q.x1 > vx1 || q.y1 > vy1) {
            if (!(g_GpuSavings & kGpuSaveCopyQuads)) return false;
            const QuadTexels cut{std::max(q.x0, vx0), std::max(q.y0, vy0), std::min(q.x1, vx1), std::min(q.y1, vy1),
                                 q.sx + std::max(vx0 - q.x0, 0), q.sy + std::max(vy0 - q.y0, 0)};
            if (cut.x0 >= cut.x1 || cut.y0 >= cut.y1) continue;
            q = cut;
        }
        const GlPixelRect from = q.from(), to = q.to();
        if (from.x0 < 0 || from.y0 < 0 || from.x1 > source->width || from.y1 > source->height) return false;
        if ((blend || mask != 0xf) && !Opaque(source, from)) return false;
        // Where the alpha not written is full, the copy writes the same;
        // where it is zero, the zeros are owed, for one quad alone.
        owe = mask != 0xf && !(plain && target->opaque.contains(to));
        if (owe && !(quads == 1 && plain && (g_GpuSavings & kGpuSaveOwedAlpha) && target->alphaZero.contains(to)))
            return false;
        copies_.push_back(q);
    }
    // Copied, a quad over drawing unfinished would wait for all of it; drawn,
    // it joins that drawing. Where the source's drawing is unfinished, both
    // ways wait.
    if ((g_GpuSavings & kGpuSaveDrawRatherThanWait) && Unfinished(target) && !Unfinished(source)) return false;
    if (copies_.empty()) {
        ++g_GpuCounters.drawsSkipped;
        return true;
    }
    const GlPixelRect opaque = target->opaque, zero = target->alphaZero;
    if (!CopyRects(source, target, copies_.data(), copies_.size())) return false;
    if (owe) {
        target->opaque = opaque;
        target->alphaZero = zero;
        target->owedAlpha = copies_[0].to();
    }
    MarkTargetsDrawn();
    ++g_GpuCounters.drawsCopied;
    return true;
}

GpuTexture* GlDevice::CreateTexture(int width, int height, bool renderTarget, GpuTextureFormat format)
{
    if (width < 1 || height < 1 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return nullptr;
    if (format == GpuTextureFormat::Dxt5 && (renderTarget || !caps_.compressedTextures)) return nullptr;
    while (glGetError() != GL_NO_ERROR) {}
    auto* t = new GpuTexture;
    t->width = width;
    t->height = height;
    t->renderTarget = renderTarget;
    t->format = format;
    glGenTextures(1, &t->texture);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    const GLenum internal = format == GpuTextureFormat::Argb4  ? GL_RGBA4
                            : format == GpuTextureFormat::Dxt5 ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
                                                                : GL_RGBA8;
    if (format == GpuTextureFormat::Dxt5) {
        // Not renderable: cleared by an upload of zeros instead.
        std::vector<uint32_t> zeros(size_t(width) * size_t(height), 0);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, zeros.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    textureDirty_ |= 1;
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t->texture);
        delete t;
        return nullptr;
    }
    if (format != GpuTextureFormat::Dxt5) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
        const GLenum buf = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &buf);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        dirty_ |= kDirtyColourMask;
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        // On a multisampled device render targets draw into samples of their own,
        // resolved into the texture before it is sampled or read.
        if (renderTarget && backBuffer_.samples) {
            glGenRenderbuffers(1, &t->renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, t->renderbuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, backBuffer_.samples, internal, width, height);
            if (glGetError() == GL_NO_ERROR) {
                t->samples = backBuffer_.samples;
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->renderbuffer);
                glClear(GL_COLOR_BUFFER_BIT);
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
            } else {
                glDeleteRenderbuffers(1, &t->renderbuffer);
                t->renderbuffer = 0;
            }
        }
        framebufferDirty_ = true;
    }
    textures_owned_.push_back(t);
    return t;
}

void GlDevice::ReleaseTexture(GpuTexture* t)
{
    if (!t || t == &backBuffer_) return;
    auto it = std::find(textures_owned_.begin(), textures_owned_.end(), t);
    if (it == textures_owned_.end()) return;
    textures_owned_.erase(it);
    for (int i = 0; i < kGpuSamplerStages; ++i)
        if (textures_[i] == t) SetTexture(i, nullptr);
    for (int i = 0; i < kGpuMaxRenderTargets; ++i)
        if (targets_[i] == t) {
            targets_[i] = i == 0 ? &backBuffer_ : nullptr;
            framebufferDirty_ = true;
        }
    glDeleteTextures(1, &t->texture);
    if (t->renderbuffer) glDeleteRenderbuffers(1, &t->renderbuffer);
    delete t;
    completeness_.clear();
}

void GlDevice::GetTextureSize(const GpuTexture* t, int* width, int* height) const
{
    *width = t ? t->width : 0;
    *height = t ? t->height : 0;
}

bool GlDevice::UpdateTexture(GpuTexture* t, int x, int y, int width, int height, const void* pixels, int pitch)
{
    const int bytes = t && t->format == GpuTextureFormat::Argb4 ? 2 : 4;
    if (!t || (t->samples && t == &backBuffer_) || !pixels || x < 0 || y < 0 || width < 1 || height < 1 ||
        x + width > t->width || y + height > t->height || pitch < width * bytes || pitch % bytes)
        return false;
    BeforeWriting(t, {x, y, x + width, y + height});
    if (Unfinished(t)) NoteWaitForAll();
    glBindTexture(GL_TEXTURE_2D, t->texture);
    textureDirty_ |= 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, bytes);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bytes);
    if (bytes == 2)
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, pixels);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    NoteUploaded(t, x, y, width, height, static_cast<const uint8_t*>(pixels), pitch);
    t->content = t->content.bound({x, y, x + width, y + height});
    if (t->samples) {
        // The samples take the written rectangle too.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->renderbuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        dirty_ |= kDirtyColourMask;
        glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        framebufferDirty_ = true;
    }
    return true;
}

bool GlDevice::ReadPixels(GpuTexture* source, int x, int y, int width, int height, void* pixels, int pitch)
{
    GpuTexture* t = source ? source : &backBuffer_;
    if (!pixels || x < 0 || y < 0 || width < 1 || height < 1 || x + width > t->width || y + height > t->height ||
        pitch < width * 4 || pitch % 4)
        return false;
    if (!BindForRead(t)) return false;
    if (Unfinished(t)) NoteWaitForAll();
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::CopyRect(GpuTexture* source, int sx, int sy, int width, int height, GpuTexture* target, int dx,
                        int dy)
{
    GpuTexture* s = source ? source : &backBuffer_;
    GpuTexture* t = target ? target : &backBuffer_;
    if (s == t || width < 1 || height < 1 || sx < 0 || sy < 0 || dx < 0 || dy < 0 || sx + width > s->width ||
        sy + height > s->height || dx + width > t->width || dy + height > t->height)
        return false;
    const QuadTexels rect{dx, dy, dx + width, dy + height, sx, sy};
    return CopyRects(s, t, &rect, 1);
}

bool GlDevice::CopyRects(GpuTexture* s, GpuTexture* t, const QuadTexels* rects, size_t count)
{
    EndSampleQuery();
    for (size_t k = 0; k < count; ++k) {
        BeforeWriting(t, rects[k].to());
        g_GpuCounters.copiedPixels += uint64_t(rects[k].to().area());
    }
    if (!BindForRead(s)) return false;
    if (Unfinished(s) || Unfinished(t)) NoteWaitForAll();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    if (t->samples) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->renderbuffer);
    } else {
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    const bool complete = Complete(GL_DRAW_FRAMEBUFFER, {ImageKey(t)});
    if (complete) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        dirty_ |= kDirtyColourMask;
        for (size_t k = 0; k < count; ++k) {
            const GlPixelRect from = rects[k].from(), to = rects[k].to();
            // Same size both sides: nearest and linear filtering agree.
            glBlitFramebuffer(from.x0, from.y0, from.x1, from.y1, to.x0, to.y0, to.x1, to.y1, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            SetOpaque(t, to, Opaque(s, from));
            t->content = t->content.bound(to);
        }
        if (t->samples && t != &backBuffer_) t->stale = true;
        t->white = false;
    }
    framebufferDirty_ = true;
    // Rectangles checked above copy without error between single-sampled
    // images; a multisampled side needs the same rectangle on both.
    return complete && ((!s->samples && !t->samples) || glGetError() == GL_NO_ERROR);
}

GpuDepthBuffer* GlDevice::CreateDepthBuffer(int width, int height)
{
    if (width < 1 || height < 1 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return nullptr;
    while (glGetError() != GL_NO_ERROR) {}
    auto* d = new GpuDepthBuffer;
    d->width = width;
    d->height = height;
    glGenRenderbuffers(1, &d->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, d->renderbuffer);
    // Matching the render targets' samples.
    d->samples = backBuffer_.samples;
    if (d->samples) glRenderbufferStorageMultisample(GL_RENDERBUFFER, d->samples, GL_DEPTH24_STENCIL8, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &d->renderbuffer);
        delete d;
        return nullptr;
    }
    depths_owned_.push_back(d);
    return d;
}

void GlDevice::ReleaseDepthBuffer(GpuDepthBuffer* d)
{
    if (!d || d == &backDepth_) return;
    auto it = std::find(depths_owned_.begin(), depths_owned_.end(), d);
    if (it == depths_owned_.end()) return;
    depths_owned_.erase(it);
    if (attachedDepth_ == d) {
        attachedDepth_ = nullptr;
        framebufferDirty_ = true;
    }
    if (depth_ == d) {
        depth_ = nullptr;
        framebufferDirty_ = true;
    }
    glDeleteRenderbuffers(1, &d->renderbuffer);
    delete d;
    completeness_.clear();
}

bool GlDevice::SetRenderTarget(int index, GpuTexture* target)
{
    if (index < 0 || index >= caps_.simultaneousRenderTargets) return false;
    if (target && !target->renderTarget) return false;
    if (index == 0) {
        if (!target) return false;
        viewport_ = {0, 0, target->width, target->height, 0.0f, 1.0f};
        dirty_ |= kDirtyRaster | kDirtyUniforms;
    }
    targets_[index] = target;
    framebufferDirty_ = true;
    return true;
}

GpuVertexDeclaration* GlDevice::CreateVertexDeclaration(const GpuVertexElement* elements, int count, uint32_t stride)
{
    if (!elements || count < 1 || stride == 0) return nullptr;
    GLint used = 0;
    for (int i = 0; i < count; ++i) {
        const GpuVertexElement& e = elements[i];
        const int at = GpuVertexElement_Location(e.usage, e.index);
        const int size = GpuVertexElement_Size(e.type);
        if (at < 0 || size == 0 || (used & (1 << at)) || e.offset + uint32_t(size) > stride) return nullptr;
        used |= 1 << at;
    }
    auto* d = new GpuVertexDeclaration;
    d->elements.assign(elements, elements + count);
    d->stride = stride;
    declarations_owned_.push_back(d);
    return d;
}

void GlDevice::ReleaseVertexDeclaration(GpuVertexDeclaration* d)
{
    auto it = std::find(declarations_owned_.begin(), declarations_owned_.end(), d);
    if (it == declarations_owned_.end()) return;
    declarations_owned_.erase(it);
    if (declaration_ == d) declaration_ = nullptr;
    delete d;
}

namespace {

std::string ShaderLog(GLuint s)
{
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    std::string text(size_t(std::max(n, 0)), '\0');
    if (n > 0) glGetShaderInfoLog(s, n, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string ProgramLinkLog(GLuint p)
{
    GLint n = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
    std::string text(size_t(std::max(n, 0)), '\0');
    if (n > 0) glGetProgramInfoLog(p, n, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

GLuint CompileGameStage(GLenum kind, const std::string& source, std::string* log)
{
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    *log = ShaderLog(s);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Describe(GLenum type, GpuUniformDesc* d)
{
    auto set = [d](GpuUniformBase base, int components, int vectors) {
        d->base = base;
        d->components = components;
        d->vectors = vectors;
        return true;
    };
    switch (type) {
    case GL_FLOAT: return set(GpuUniformBase::Float, 1, 1);
    case GL_FLOAT_VEC2: return set(GpuUniformBase::Float, 2, 1);
    case GL_FLOAT_VEC3: return set(GpuUniformBase::Float, 3, 1);
    case GL_FLOAT_VEC4: return set(GpuUniformBase::Float, 4, 1);
    case GL_INT: return set(GpuUniformBase::Int, 1, 1);
    case GL_INT_VEC2: return set(GpuUniformBase::Int, 2, 1);
    case GL_INT_VEC3: return set(GpuUniformBase::Int, 3, 1);
    case GL_INT_VEC4: return set(GpuUniformBase::Int, 4, 1);
    case GL_BOOL: return set(GpuUniformBase::Bool, 1, 1);
    case GL_BOOL_VEC2: return set(GpuUniformBase::Bool, 2, 1);
    case GL_BOOL_VEC3: return set(GpuUniformBase::Bool, 3, 1);
    case GL_BOOL_VEC4: return set(GpuUniformBase::Bool, 4, 1);
    case GL_FLOAT_MAT2: return set(GpuUniformBase::Float, 2, 2);
    case GL_FLOAT_MAT3: return set(GpuUniformBase::Float, 3, 3);
    case GL_FLOAT_MAT4: return set(GpuUniformBase::Float, 4, 4);
    case GL_FLOAT_MAT2x3: return set(GpuUniformBase::Float, 3, 2);
    case GL_FLOAT_MAT2x4: return set(GpuUniformBase::Float, 4, 2);
    case GL_FLOAT_MAT3x2: return set(GpuUniformBase::Float, 2, 3);
    case GL_FLOAT_MAT3x4: return set(GpuUniformBase::Float, 4, 3);
    case GL_FLOAT_MAT4x2: return set(GpuUniformBase::Float, 2, 4);
    case GL_FLOAT_MAT4x3: return set(GpuUniformBase::Float, 3, 4);
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_3D: return set(GpuUniformBase::Sampler, 1, 1);
    default: return false;
    }
}

}  // namespace

GpuProgram* GlDevice::CreateProgram(const char* vertexSource, const char* fragmentSource, GpuProgramLog* log)
{
    GpuProgramLog local;
    if (!log) log = &local;
    for (std::string& l : logs_) l.clear();
    *log = GpuProgramLog{};
    auto finish = [&](int failed) {
        log->failedStage = failed;
        log->vertex = logs_[0].c_str();
        log->fragment = logs_[1].c_str();
        log->link = logs_[2].c_str();
    };
    SDL_GL_MakeCurrent(window_, context_);
    GLuint vs = CompileGameStage(GL_VERTEX_SHADER, GlGameVertexSource(vertexSource ? vertexSource : ""), &logs_[0]);
    if (!vs) {
        finish(0);
        return nullptr;
    }
    GLuint fs =
        CompileGameStage(GL_FRAGMENT_SHADER, GlGameFragmentSource(fragmentSource ? fragmentSource : ""), &logs_[1]);
    if (!fs) {
        glDeleteShader(vs);
        finish(1);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    logs_[2] = ProgramLinkLog(id);
    if (!ok) {
        glDeleteProgram(id);
        finish(1);
        return nullptr;
    }
    auto* p = new GpuProgram;
    p->id = id;
    p->viewport = glGetUniformLocation(id, "zkdev_Viewport");
    p->alphaFunc = glGetUniformLocation(id, "zkdev_AlphaFunc");
    p->alphaRef = glGetUniformLocation(id, "zkdev_AlphaRef");

    GLint count = 0, longest = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name(size_t(std::max(longest, 1)) + 1);
    const size_t prefix = std::strlen(kGlDeviceUniformPrefix);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, GLuint(i), GLsizei(name.size()), nullptr, &size, &type, name.data());
        std::string n = name.data();
        if (n.compare(0, prefix, kGlDeviceUniformPrefix) == 0 || n.find('.') != std::string::npos) continue;
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        GpuUniformDesc d{};
        if (!Describe(type, &d)) continue;
        d.elements = std::max(size, 1);
        d.location = glGetUniformLocation(id, n.c_str());
        d.unit = -1;
        p->names.push_back(n);
        p->uniforms.push_back(d);
    }
    // Samplers get their units now: the base texture unit 0, the others the
    // lowest free ones in the order of their names.
    glUseProgram(id);
    usedProgram_ = id;
    currentProgram_ = -1;
    std::vector<size_t> samplers;
    bool taken[kGpuSamplerStages] = {};
    for (size_t i = 0; i < p->uniforms.size(); ++i) {
        if (p->uniforms[i].base != GpuUniformBase::Sampler) continue;
        if (p->names[i] == "zk_BaseTexture") {
            p->uniforms[i].unit = 0;
            taken[0] = true;
        } else {
            samplers.push_back(i);
        }
    }
    std::sort(samplers.begin(), samplers.end(), [p](size_t a, size_t b) { return p->names[a] < p->names[b]; });
    for (size_t i : samplers) {
        GpuUniformDesc& d = p->uniforms[i];
        int first = 0;
        while (first < kGpuSamplerStages) {
            bool free = first + d.elements <= kGpuSamplerStages;
            for (int k = 0; free && k < d.elements; ++k) free = !taken[first + k];
            if (free) break;
            ++first;
        }
        if (first + d.elements > kGpuSamplerStages) continue;
        d.unit = first;
        for (int k = 0; k < d.elements; ++k) taken[first + k] = true;
    }
    for (size_t i = 0; i < p->uniforms.size(); ++i) {
        const GpuUniformDesc& d = p->uniforms[i];
        if (d.base != GpuUniformBase::Sampler || d.unit < 0) continue;
        std::vector<GLint> units(size_t(d.elements));
        for (int k = 0; k < d.elements; ++k) units[size_t(k)] = d.unit + k;
        glUniform1iv(d.location, d.elements, units.data());
    }
    for (size_t i = 0; i < p->uniforms.size(); ++i) p->uniforms[i].name = p->names[i].c_str();
    programs_owned_.push_back(p);
    finish(-1);
    return p;
}

void GlDevice::ReleaseProgram(GpuProgram* p)
{
    auto it = std::find(programs_owned_.begin(), programs_owned_.end(), p);
    if (it == programs_owned_.end()) return;
    programs_owned_.erase(it);
    if (gameProgram_ == p) SetProgram(nullptr);
    if (usedProgram_ == p->id) {
        glUseProgram(0);
        usedProgram_ = 0;
        currentProgram_ = -1;
    }
    glDeleteProgram(p->id);
    delete p;
}

void GlDevice::UseForUniforms(GpuProgram* p)
{
    if (usedProgram_ == p->id) return;
    glUseProgram(p->id);
    usedProgram_ = p->id;
    currentProgram_ = -1;
}

void GlDevice::SetProgramUniform(GpuProgram* p, int index, const float* values)
{
    const GpuUniformDesc* d = ProgramUniform(p, index);
    if (!d || !values || d->base == GpuUniformBase::Sampler) return;
    const int n = d->components * d->vectors * d->elements;
    if (d->base != GpuUniformBase::Float) {
        std::vector<int32_t> ints(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) ints[size_t(i)] = int32_t(values[i]);
        SetProgramUniform(p, index, ints.data());
        return;
    }
    UseForUniforms(p);
    const GLint at = d->location;
    const GLsizei count = d->elements;
    if (d->vectors == 1) {
        switch (d->components) {
        case 1: glUniform1fv(at, count, values); break;
        case 2: glUniform2fv(at, count, values); break;
        case 3: glUniform3fv(at, count, values); break;
        default: glUniform4fv(at, count, values); break;
        }
        return;
    }
    // Matrices take the values column after column, as given.
    switch (d->vectors * 10 + d->components) {
    case 22: glUniformMatrix2fv(at, count, GL_FALSE, values); break;
    case 33: glUniformMatrix3fv(at, count, GL_FALSE, values); break;
    case 44: glUniformMatrix4fv(at, count, GL_FALSE, values); break;
    case 23: glUniformMatrix2x3fv(at, count, GL_FALSE, values); break;
    case 24: glUniformMatrix2x4fv(at, count, GL_FALSE, values); break;
    case 32: glUniformMatrix3x2fv(at, count, GL_FALSE, values); break;
    case 34: glUniformMatrix3x4fv(at, count, GL_FALSE, values); break;
    case 42: glUniformMatrix4x2fv(at, count, GL_FALSE, values); break;
    case 43: glUniformMatrix4x3fv(at, count, GL_FALSE, values); break;
    default: break;
    }
}

void GlDevice::SetProgramUniform(GpuProgram* p, int index, const int32_t* values)
{
    const GpuUniformDesc* d = ProgramUniform(p, index);
    if (!d || !values || d->base == GpuUniformBase::Sampler) return;
    const int n = d->components * d->vectors * d->elements;
    if (d->base == GpuUniformBase::Float) {
        std::vector<float> floats(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) floats[size_t(i)] = float(values[i]);
        SetProgramUniform(p, index, floats.data());
        return;
    }
    UseForUniforms(p);
    switch (d->components) {
    case 1: glUniform1iv(d->location, d->elements, values); break;
    case 2: glUniform2iv(d->location, d->elements, values); break;
    case 3: glUniform3iv(d->location, d->elements, values); break;
    default: glUniform4iv(d->location, d->elements, values); break;
    }
}

class GlInterface final : public GpuInterface {
public:
    ~GlInterface() override
    {
        if (context_) SDL_GL_DeleteContext(context_);
        if (ownWindow_) SDL_DestroyWindow(window_);
        if (ownVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init(PlatformWindow* window, const char** error)
    {
        if (window) {
            window_ = Platform_SdlWindow(window);
        } else {
            if (!SDL_WasInit(SDL_INIT_VIDEO)) {
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
                ownVideo_ = true;
            }
            Platform_SdlBeforeGlWindow();
            window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!window_) return Fail(error);
            ownWindow_ = true;
        }
        if (!window_) return Fail(error);
        KeepDriverMemory();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return Fail(error);
        SDL_GL_MakeCurrent(window_, context_);
        if (epoxy_gl_version() < 33) {
            if (error) *error = "OpenGL 3.3 is not available";
            return false;
        }
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        description_ = r ? r : "";
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
        return true;
    }

    const char* AdapterDescription() override { return description_.c_str(); }
    bool CheckMultisample(int samples) override { return samples <= 1 || samples <= maxSamples_; }
    bool GetAdapterDisplayMode(int* width, int* height, int* bitsPerPixel) override
    {
        PlatformDisplayMode m;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (!PlatformDisplay_GetDesktopMode(display < 0 ? 0 : display, &m)) return false;
        *width = m.width;
        *height = m.height;
        *bitsPerPixel = m.bitsPerPixel;
        return true;
    }

    GpuDevice* CreateDevice(const GpuPresentParams& params, bool) override
    {
        SDL_GL_MakeCurrent(window_, context_);
        auto* d = new GlDevice(window_, context_, !ownWindow_);
        if (!d->Init(params)) {
            delete d;
            return nullptr;
        }
        return d;
    }

private:
    // A software driver allocates and frees tens of megabytes of vertex and
    // bin memory every frame. With the allocator's defaults that memory goes
    // back to the kernel at every free and comes back one page fault at a
    // time, a quarter of a frame's time; kept, it is reused warm.
    static void KeepDriverMemory()
    {
        static const bool once = [] {
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
            mallopt(M_TRIM_THRESHOLD, 128 << 20);
            return true;
        }();
        (void)once;
    }

    bool Fail(const char** error)
    {
        if (error) *error = SDL_GetError();
        return false;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ownWindow_ = false;
    bool ownVideo_ = false;
    std::string description_;
    GLint maxSamples_ = 0;
};

}  // namespace

GpuInterface* GpuInterface_CreateGL(PlatformWindow* window, const char** error)
{
    static const bool asked = [] {
        if (const char* mask = std::getenv("SHMUP_GPU_SAVINGS"); mask && *mask)
            g_GpuSavings = uint32_t(std::strtoul(mask, nullptr, 0));
        return true;
    }();
    (void)asked;
    auto* i = new GlInterface;
    if (!i->Init(window, error)) {
        delete i;
        return nullptr;
    }
    return i;
}

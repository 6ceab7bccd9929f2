/*
 * Builds 3-D primitives and shapes, and keeps models as lists of commands that can be saved as
 * text, loaded and drawn. The vertex functions fill one shared builder between D3D_PrimitiveBegin
 * and D3D_PrimitiveEnd, and the end sends the vertices to the batch or, while a recording is set,
 * into that recording. Drawing a model replays its commands through these same functions once per
 * texture value; later draws reuse the recorded vertex buffers. A recording is rebuilt when the
 * texture behind its value changes, recoloured when the draw colour changes, and freed when the
 * model is cleared or destroyed.
 */
#include "runner/graphics/model3d.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/loadsave.h"
#include "runner/core/game_options.h"

// ---------------------------------------------------------------------------
// The recorder

namespace {

// Indexes GraphicsRecording::lists, and must stay in step with kTypes in Recorder_Draw.
enum RecordedList { kTriangles = 0, kLines = 1, kPoints = 2 };

// The vertices remain after the buffer is made, so a recolouring can edit them and have a new
// buffer built from them.
struct VertexList {
    std::vector<Vertex3D> vertices;
    CPlatformVertexBuffer* buffer = nullptr;
};

}  // namespace

// One model's geometry expanded for one texture value. Strips and fans are broken up into plain
// lists, so a whole model needs at most three submissions.
struct GraphicsRecording {
    GraphicsRecording* next = nullptr;
    GraphicsRecording* prev = nullptr;
    uint32_t colour = 1;  // the draw colour recorded with bit 0 clear; 1: no draw-colour vertex
    // The script value that FindRecording looks up; the platform texture beside it shows whether
    // that value still means the same texture.
    intptr_t textureValue = -1;
    PlatformTexture* texture = nullptr;
    VertexList lists[3];
};

namespace {

// Leaves the vertices in place and sets the pointers to null, which makes the next Recorder_Draw
// build new buffers.
void Recorder_ReleaseBuffers(GraphicsRecording* r)
{
    for (VertexList& l : r->lists)
        if (l.buffer) {
            l.buffer->Release();
            delete l.buffer;
            l.buffer = nullptr;
        }
}

void Recorder_Destroy(GraphicsRecording* r)
{
    Recorder_ReleaseBuffers(r);
    delete r;
}

void Append(VertexList& l, const Vertex3D* v, std::initializer_list<int> at)
{
    for (int i : at) l.vertices.push_back(v[i]);
}

// Turns each primitive into separate points, lines or triangles and appends them, so primitives of
// different kinds can share one buffer.
void Recorder_AddPrimitive(GraphicsRecording* r, int type, int count, const Vertex3D* v)
{
    VertexList& tris = r->lists[kTriangles];
    VertexList& lines = r->lists[kLines];
    switch (type) {
    case kPrPointList: r->lists[kPoints].vertices.insert(r->lists[kPoints].vertices.end(), v, v + count); break;
    // An odd last vertex is dropped: 5 vertices give 2 lines. Without this, later lines in the
    // shared list would pair up wrongly.
    case kPrLineList: lines.vertices.insert(lines.vertices.end(), v, v + (count & ~1)); break;
    // Keeps whole triangles only, so 7 vertices add 6 and the next primitive starts on a triangle
    // boundary.
    case kPrTriangleList: tris.vertices.insert(tris.vertices.end(), v, v + count / 3 * 3); break;
    case kPrLineStrip:
        for (int k = 0; k + 1 < count; ++k) Append(lines, v, {k, k + 1});
        break;
    case kPrTriangleStrip:
        for (int k = 0; k + 2 < count; ++k) {
            // Every second triangle of a strip winds the other way, so it is written backwards to
            // keep one facing. Four vertices give (0, 1, 2) and (3, 2, 1).
            if (k % 2 == 0) Append(tris, v, {k, k + 1, k + 2});
            else Append(tris, v, {k + 2, k + 1, k});
        }
        break;
    case kPrTriangleFan:
        // Vertex 0 is the hub of each triangle: 5 vertices give (0, 1, 2), (0, 2, 3) and (0, 3,
        // 4).
        for (int k = 1; k + 1 < count; ++k) Append(tris, v, {0, k, k + 1});
        break;
    default: break;
    }
}

// Finds the vertices to change by comparing them with the colour the recording was made with, then
// remembers the new colour for the next comparison.
void Recorder_Recolour(GraphicsRecording* r, uint32_t drawColour)
{
    // An odd value marks a recording that has no vertex in the draw colour.
    if (r->colour & 1) return;
    const uint32_t now = drawColour & ~1u;
    for (VertexList& l : r->lists)
        for (Vertex3D& v : l.vertices)
            if (v.colour == r->colour) v.colour = now;
    // The buffers still hold the old colours, so they go and the next draw uploads the edited
    // vertices.
    Recorder_ReleaseBuffers(r);
    r->colour = now;
}

void Recorder_Draw(GraphicsRecording* r, float x, float y, float z)
{
    Batch_Flush();
    float world[16], moved[16], translation[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Matrix_BuildIdentity(translation);
    translation[12] = x;
    translation[13] = y;
    translation[14] = z;
    // Translation on the left, so the offset is applied before the world matrix. Under a world
    // scaling of 2, an x offset of 10 moves the model by 20.
    Matrix_Multiply(moved, translation, world);
    Graphics_SetMatrix(kMatrixWorld, moved);
    Graphics_InvalidateCullRect();
    const bool repeat = Graphics_GetTextureRepeat();
    Graphics_SetTextureRepeat(true);
    static constexpr int kTypes[3] = {kPrTriangleList, kPrLineList, kPrPointList};
    for (int i = 0; i < 3; ++i) {
        VertexList& l = r->lists[i];
        if (l.vertices.empty()) continue;
        // Filled on the first draw and after each recolouring; otherwise the existing buffer is
        // used again.
        if (!l.buffer) {
            l.vertices.shrink_to_fit();
            auto* b = new CPlatformVertexBuffer{};
            b->Init(kFormatNormalColourTexture, int32_t(l.vertices.size()), 0);
            // If no buffer could be made, this list is skipped for now and tried again on the next
            // draw.
            if (!b->buffer) {
                delete b;
                continue;
            }
            b->Update(l.vertices.data(), int32_t(l.vertices.size() * sizeof(Vertex3D)));
            l.buffer = b;
        }
        Batch_SubmitBuffer(kTypes[i], int(l.vertices.size()), 0, kFormatNormalColourTexture, r->texture, l.buffer);
    }
    // Puts back the caller's repeat setting and, below, the world matrix, so drawing a model
    // leaves neither changed.
    Graphics_SetTextureRepeat(repeat);
    Graphics_SetMatrix(kMatrixWorld, world);
    Graphics_InvalidateCullRect();
}

// ---------------------------------------------------------------------------
// The primitive builder

constexpr int kBuilderVertices = 1001;

// State of the primitive being built. There is only one, shared by direct drawing, shapes and
// model replay, so primitives cannot be nested.
struct Builder {
    int kind = 0;
    int texture = -1;
    const TPageEntry* entry = nullptr;
    float textureWidth = 1, textureHeight = 1;
    Vertex3D vertices[kBuilderVertices];
    int count = 0;
    // Vertex count at which the primitive is split; D3D_PrimitiveBegin sets it by kind.
    int limit = 0;
    // Where finished primitives go; null means the batch. Model_Draw sets it only while it replays
    // commands.
    GraphicsRecording* recording = nullptr;
    bool tookDrawColour = false;  // since the recording began
};
Builder g_Builder;

// The texture id a script value names (page entries give their page's), and
// the entry when it was one; an invalid value is no texture.
int ResolveTexture(intptr_t value, const TPageEntry** entry)
{
    bool isEntry = false;
    // The handle is mapped to a texture id first, and only an id that exists gets its page entry
    // looked up.
    const int id = TPage_TextureIdOfHandle(value, &isEntry);
    *entry = isEntry && Texture_Exists(id) ? TPage_EntryFromHandle(value) : nullptr;
    return Texture_Exists(id) ? id : -1;
}

PlatformTexture* PlatformOf(int id) { return id >= 0 && Texture_Exists(id) ? Texture_GetPlatformTexture(id) : nullptr; }

// Below this number nothing can be drawn, so D3D_PrimitiveEnd drops the primitive. It also drops
// the few vertices Continue carries over in a strip or fan when no more follow.
int MinimumVertices(int kind)
{
    switch (kind) {
    case kPrPointList: return 1;
    case kPrLineList:
    case kPrLineStrip: return 2;
    default: return 3;
    }
}

// Splits a primitive that has reached its limit: emits what is there, then carries over the
// vertices the next part needs to join on. It can read them after the end because D3D_PrimitiveEnd
// leaves the array and the count alone.
void Continue()
{
    Builder& b = g_Builder;
    D3D_PrimitiveEnd();
    Vertex3D* v = b.vertices;
    const int n = b.count;
    switch (b.kind) {
    case kPrLineStrip:
        // The next line starts where the last one ended.
        v[0] = v[n - 1];
        b.count = 1;
        break;
    case kPrTriangleStrip:
        // After an even count the next triangle has the strip's starting facing, so the last two
        // vertices are a correct new start.
        if (n % 2 == 0) {
            v[0] = v[n - 2];
            v[1] = v[n - 1];
            b.count = 2;
        } else {
            // After an odd count the next triangle would face the other way. Doubling the first
            // vertex adds one triangle without area and shifts the order by one, which keeps the
            // facing right.
            const Vertex3D a = v[n - 2], c = v[n - 1];
            v[0] = a;
            v[1] = a;
            v[2] = c;
            b.count = 3;
        }
        break;
    case kPrTriangleFan:
        // The hub is still in slot 0, so only the last rim vertex has to be moved beside it.
        v[1] = v[n - 1];
        b.count = 2;
        break;
    default: b.count = 0; break;
    }
}

// Asks Add for the current draw colour. The functions that take a colour mask it to 24 bits, so no
// colour from a caller can equal this value.
constexpr uint32_t kTakeDrawColour = 0xFFFFFFFFu;

// All the vertex functions and shapes end up here. It makes room if needed, stores the vertex,
// then settles its colour and its texture coordinates.
void Add(float x, float y, float z, float nx, float ny, float nz, float u, float v, uint32_t colour, float alpha)
{
    Builder& b = g_Builder;
    if (b.count >= b.limit) Continue();
    if (b.count >= kBuilderVertices) return;
    Vertex3D& out = b.vertices[b.count++];
    out = {x, y, z, nx, ny, nz, 0, u, v};
    if (colour == kTakeDrawColour) {
        // Bit 0 is cleared here just as in GraphicsRecording::colour, so that Recorder_Recolour
        // can find this vertex by an equal value.
        out.colour = Draw_Colour & ~1u;
        // Tells Model_Draw that the recording depends on the draw colour.
        b.tookDrawColour = true;
    } else {
        // Clamped so that the scaled value fits one byte: 0.5 gives 127, and 3 counts as 1 and
        // gives 255.
        const float a = std::clamp(alpha, 0.0f, 1.0f);
        out.colour = ((colour | 1u) & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF) |
                     uint32_t(a * 255.0f) << 24;
    }
    // On a texture page, 0..1 has to cover the entry's rectangle instead of the whole page. With x
    // = 64 and a target width of 32 on a page 256 wide, u = 0.5 becomes (16 + 64) / 256 = 0.3125.
    if (b.entry) {
        const TextureEntry* t = Texture_GetEntry(b.texture);
        // A missing texture or a zero size divides by 1 instead of 0.
        const float tw = t && t->width ? float(t->width) : 1.0f, th = t && t->height ? float(t->height) : 1.0f;
        out.u = (float(b.entry->targetWidth) * u + float(b.entry->x)) / tw;
        out.v = (float(b.entry->targetHeight) * v + float(b.entry->y)) / th;
    }
}

}  // namespace

// Starts over and drops any vertices not yet ended. The texture is resolved here once, and its
// page entry then applies to all the vertices that follow.
void D3D_PrimitiveBegin(int kind, intptr_t texture)
{
    Builder& b = g_Builder;
    b.count = 0;
    b.kind = kind;
    b.texture = ResolveTexture(texture, &b.entry);
    // 999 is a multiple of 3 and 1000 is even, so a split never cuts a triangle or line in a list.
    // An unknown kind gets 0, and D3D_PrimitiveEnd draws nothing for it.
    b.limit = kind == kPrTriangleList ? 999 : (kind >= kPrPointList && kind <= kPrTriangleFan ? 1000 : 0);
}

void D3D_AddVertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, 0, 0, kTakeDrawColour, 0); }
void D3D_AddVertexColour(float x, float y, float z, uint32_t colour, float alpha)
{
    Add(x, y, z, 0, 0, 0, 0, 0, colour & 0xFFFFFF, alpha);
}
void D3D_AddVertexTexture(float x, float y, float z, float u, float v) { Add(x, y, z, 0, 0, 0, u, v, kTakeDrawColour, 0); }
void D3D_AddVertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha)
{
    Add(x, y, z, 0, 0, 0, u, v, colour & 0xFFFFFF, alpha);
}
void D3D_AddVertexNormal(float x, float y, float z, float nx, float ny, float nz)
{
    Add(x, y, z, nx, ny, nz, 0, 0, kTakeDrawColour, 0);
}
void D3D_AddVertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha)
{
    Add(x, y, z, nx, ny, nz, 0, 0, colour & 0xFFFFFF, alpha);
}
void D3D_AddVertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(x, y, z, nx, ny, nz, u, v, kTakeDrawColour, 0);
}
void D3D_AddVertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, float alpha)
{
    Add(x, y, z, nx, ny, nz, u, v, colour & 0xFFFFFF, alpha);
}

// Hands over the vertices but does not reset the count. Continue relies on that, and a second call
// without a new begin would emit the same vertices again.
void D3D_PrimitiveEnd()
{
    Builder& b = g_Builder;
    if (b.kind < kPrPointList || b.kind > kPrTriangleFan || b.count < MinimumVertices(b.kind)) return;
    // While recording, nothing reaches the batch; Recorder_Draw submits the geometry later.
    if (b.recording) {
        Recorder_AddPrimitive(b.recording, b.kind, b.count, b.vertices);
        return;
    }
    void* p = Batch_Alloc(b.kind, PlatformOf(b.texture), 36, b.count);
    // If the batch has no room to offer, the primitive is skipped.
    if (p) std::memcpy(p, b.vertices, sizeof(Vertex3D) * size_t(b.count));
}

// ---------------------------------------------------------------------------
// Shapes

namespace {

// Shapes are drawn on their own, with texture repeat on.
class ShapeScope {
public:
    ShapeScope() : repeat_(Graphics_GetTextureRepeat())
    {
        // Flushes before the setting changes, so what was queued earlier is still drawn with its
        // own repeat mode.
        Batch_Flush();
        Graphics_SetTextureRepeat(true);
    }
    ~ShapeScope()
    {
        // Flushes again while repeat is still on; restoring first would draw the shape with the
        // caller's setting.
        Batch_Flush();
        Graphics_SetTextureRepeat(repeat_);
    }
    // A copy would flush and restore the setting a second time.
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

private:
    bool repeat_;
};

void V(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(x, y, z, nx, ny, nz, u, v, kTakeDrawColour, 0);
}

// Points of a unit circle, steps + 1 of them: the last repeats the first angle, so strips and fans
// close without special handling. With 4 steps the cosines are 1, 0, -1, 0, 1.
struct Circle {
    std::vector<float> c, s;
    explicit Circle(int steps)
    {
        for (int i = 0; i <= steps; ++i) {
            const double a = 2.0 * M_PI * i / steps;
            c.push_back(float(std::cos(a)));
            s.push_back(float(std::sin(a)));
        }
    }
};

// At least 3 steps for a closed outline, which also rules out a division by 0. At most 128, so a
// side strip has 2 * 129 = 258 vertices and stays below the builder's limit.
int ClampSteps(int steps) { return std::clamp(steps, 3, 128); }

// Runs round the circle backwards, so this cap faces down while the top cap, built forwards, faces
// up.
void BottomFan(const Circle& k, int steps, float cx, float cy, float rx, float ry, float z1, intptr_t texture)
{
    D3D_PrimitiveBegin(kPrTriangleFan, texture);
    V(cx, cy, z1, 0, 0, -1, 0, 0);
    for (int i = steps; i >= 0; --i) V(k.c[i] * rx + cx, k.s[i] * ry + cy, z1, 0, 0, -1, 0, 0);
    D3D_PrimitiveEnd();
}

}  // namespace

// Sends six faces as one list of 36 vertices. Corner order matters: when the first corner has the
// smaller coordinates, each face winds the same way about its outward normal.
void D3D_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr)
{
    ShapeScope scope;
    D3D_PrimitiveBegin(kPrTriangleList, texture);
    struct Face {
        float n[3];
        int axis;  // 0: z face (x, y vary), 1: y face (x, z vary), 2: x face (y, z vary)
        float fixed;
        float a[4][2];  // the quad's corners in the varying axes: (0,0) (0,vr) (hr,vr) (hr,0)
    };
    const Face faces[6] = {
        {{0, 0, -1}, 0, z1, {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}},
        {{0, 0, 1}, 0, z2, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}},
        {{0, 1, 0}, 1, y2, {{x1, z1}, {x1, z2}, {x2, z2}, {x2, z1}}},
        {{1, 0, 0}, 2, x2, {{y2, z1}, {y2, z2}, {y1, z2}, {y1, z1}}},
        {{0, -1, 0}, 1, y1, {{x2, z1}, {x2, z2}, {x1, z2}, {x1, z1}}},
        {{-1, 0, 0}, 2, x1, {{y1, z1}, {y1, z2}, {y2, z2}, {y2, z1}}},
    };
    // The second face runs its corners the other way round, with matching texture corners.
    for (int f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        float uv[4][2] = {{0, 0}, {0, vr}, {hr, vr}, {hr, 0}};
        if (f == 1) {
            const float other[4][2] = {{0, 0}, {hr, 0}, {hr, vr}, {0, vr}};
            std::memcpy(uv, other, sizeof uv);
        }
        // Splits the quad into two triangles that share the diagonal from corner 0 to corner 2.
        for (int corner : {0, 1, 2, 2, 3, 0}) {
            const float p = face.a[corner][0], q = face.a[corner][1];
            float x, y, z;
            if (face.axis == 0) x = p, y = q, z = face.fixed;
            else if (face.axis == 1) x = p, y = face.fixed, z = q;
            else x = face.fixed, y = p, z = q;
            V(x, y, z, face.n[0], face.n[1], face.n[2], uv[corner][0], uv[corner][1]);
        }
    }
    D3D_PrimitiveEnd();
}

void D3D_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr,
                      float vr, bool closed, int steps)
{
    ShapeScope scope;
    steps = ClampSteps(steps);
    const Circle k(steps);
    // The corners may come in either order, but swapping the two x or the two y values gives a
    // negative radius and so reverses the winding.
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (closed) {
        D3D_PrimitiveBegin(kPrTriangleFan, texture);
        V(cx, cy, z2, 0, 0, 1, 0, vr);
        for (int i = 0; i <= steps; ++i) V(k.c[i] * rx + cx, k.s[i] * ry + cy, z2, 0, 0, 1, 0, vr);
        D3D_PrimitiveEnd();
    }
    D3D_PrimitiveBegin(kPrTriangleStrip, texture);
    for (int i = 0; i <= steps; ++i) {
        // The texture goes hr times round the side: with hr = 2 and 8 steps, step 4 is at u = 1.
        const float u = float(i) * hr / float(steps), px = k.c[i] * rx + cx, py = k.s[i] * ry + cy;
        V(px, py, z2, k.c[i], k.s[i], 0, u, vr);
        V(px, py, z1, k.c[i], k.s[i], 0, u, 0);
    }
    D3D_PrimitiveEnd();
    if (closed) BottomFan(k, steps, cx, cy, rx, ry, z1, texture);
}

void D3D_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr,
                  bool closed, int steps)
{
    ShapeScope scope;
    steps = ClampSteps(steps);
    const Circle k(steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    D3D_PrimitiveBegin(kPrTriangleStrip, texture);
    for (int i = 0; i <= steps; ++i) {
        const float u = float(i) * hr / float(steps);
        // The tip is repeated for every step so that each copy can carry its own u.
        V(cx, cy, z2, 0, 0, 1, u, vr);
        V(k.c[i] * rx + cx, k.s[i] * ry + cy, z1, k.c[i], k.s[i], 0, u, 0);
    }
    D3D_PrimitiveEnd();
    if (closed) BottomFan(k, steps, cx, cy, rx, ry, z1, texture);
}

void D3D_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr,
                       float vr, int steps)
{
    ShapeScope scope;
    steps = ClampSteps(steps);
    const Circle k(steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    // Half as many rings as steps, rounded up, since the rings cover half a turn and the steps a
    // full one: 8 steps give 4 rings and 5 give 3.
    const int rings = (steps + 1) / 2;
    for (int j = 0; j < rings; ++j) {
        D3D_PrimitiveBegin(kPrTriangleStrip, texture);
        for (int i = 0; i <= steps; ++i) {
            const float u = float(i) * hr / float(steps);
            for (int r : {j, j + 1}) {
                // The angle runs from 0 at the z2 pole to pi at the z1 pole. Neighbouring strips
                // compute their shared ring from the same r, so the edges meet without gaps.
                const float a = float(r * M_PI / rings), sa = std::sin(a), ca = std::cos(a);
                V(k.c[i] * sa * rx + cx, k.s[i] * sa * ry + cy, ca * rz + cz, k.c[i] * sa, k.s[i] * sa, ca, u,
                  float(r) * vr / float(rings));
            }
        }
        D3D_PrimitiveEnd();
    }
}

void D3D_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr)
{
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A wall without length has no normal. Returning before the scope is made also avoids a
    // needless flush.
    if (length == 0) return;
    ShapeScope scope;
    // The horizontal direction turned by a quarter: a wall from (0, 0) to (10, 0) gets the normal
    // (0, -1).
    const float nx = (y2 - y1) / length, ny = -(x2 - x1) / length;
    D3D_PrimitiveBegin(kPrTriangleFan, texture);
    V(x1, y1, z1, nx, ny, 0, 0, 0);
    V(x2, y2, z1, nx, ny, 0, hr, 0);
    V(x2, y2, z2, nx, ny, 0, hr, vr);
    V(x1, y1, z2, nx, ny, 0, 0, vr);
    D3D_PrimitiveEnd();
}

void D3D_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr)
{
    // The floor may slope from z1 at x1 to z2 at x2, so its length is measured in x and z. For a
    // level floor with x2 above x1, the normal is (0, 0, 1).
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    if (length == 0) return;
    ShapeScope scope;
    const float nx = -(z2 - z1) / length, nz = (x2 - x1) / length;
    D3D_PrimitiveBegin(kPrTriangleFan, texture);
    V(x1, y1, z1, nx, 0, nz, 0, 0);
    V(x1, y2, z1, nx, 0, nz, 0, vr);
    V(x2, y2, z2, nx, 0, nz, hr, vr);
    V(x2, y1, z2, nx, 0, nz, hr, 0);
    D3D_PrimitiveEnd();
}

// ---------------------------------------------------------------------------
// Models

namespace {

// IsIntegerField decides which member is in use. Reading the other one would reinterpret the bits.
union CommandValue {
    float f;
    int32_t i;
};

struct ModelCommand {
    int32_t kind;
    CommandValue values[10];
};

struct Model3D {
    std::vector<ModelCommand> commands;
    GraphicsRecording* recordings = nullptr;  // first of a doubly linked list
};

// A model's index is its position here. Destroyed models leave a null slot, so the other indices
// stay valid.
std::vector<Model3D*> g_Models;

Model3D* Find(int index) { return index >= 0 && index < int(g_Models.size()) ? g_Models[size_t(index)] : nullptr; }

// Names the fields for colours, the closed flag and step counts. Model_AddCommand and ValueOf both
// ask it, and the f and n choices in Replay have to match it as well.
bool IsIntegerField(int kind, int field)
{
    switch (kind) {
    case kModelVertexColour: return field == 3;
    case kModelVertexTextureColour: return field == 5;
    case kModelVertexNormalColour: return field == 6;
    case kModelVertexNormalTextureColour: return field == 8;
    case kModelCylinder:
    case kModelCone: return field == 8 || field == 9;
    case kModelEllipsoid: return field == 8;
    default: return false;
    }
}

double ValueOf(const ModelCommand& c, int field)
{
    return IsIntegerField(c.kind, field) ? double(c.values[field].i) : double(c.values[field].f);
}

void DestroyRecordings(Model3D* m)
{
    for (GraphicsRecording* r = m->recordings; r;) {
        // Read before the recording is deleted, since the link goes with it.
        GraphicsRecording* next = r->next;
        Recorder_Destroy(r);
        r = next;
    }
    m->recordings = nullptr;
}

// Only takes the recording out of the list; the caller still has to destroy it.
void Unlink(Model3D* m, GraphicsRecording* r)
{
    if (r->prev) r->prev->next = r->next;
    else m->recordings = r->next;
    if (r->next) r->next->prev = r->prev;
}

// Replays a command into the builder.
void Replay(const ModelCommand& c, intptr_t texture)
{
    // Accessors for the two union members; each case must use n exactly where IsIntegerField says
    // so.
    auto f = [&](int i) { return c.values[i].f; };
    auto n = [&](int i) { return c.values[i].i; };
    switch (c.kind) {
    // The primitive kind is stored as a float, so it is rounded to the nearest integer.
    case kModelBegin: D3D_PrimitiveBegin(int(std::lround(f(0))), texture); return;
    case kModelEnd: D3D_PrimitiveEnd(); return;
    case kModelVertex: D3D_AddVertex(f(0), f(1), f(2)); return;
    case kModelVertexColour: D3D_AddVertexColour(f(0), f(1), f(2), uint32_t(n(3)), f(4)); return;
    case kModelVertexTexture: D3D_AddVertexTexture(f(0), f(1), f(2), f(3), f(4)); return;
    case kModelVertexTextureColour:
        D3D_AddVertexTextureColour(f(0), f(1), f(2), f(3), f(4), uint32_t(n(5)), f(6));
        return;
    case kModelVertexNormal: D3D_AddVertexNormal(f(0), f(1), f(2), f(3), f(4), f(5)); return;
    case kModelVertexNormalColour:
        D3D_AddVertexNormalColour(f(0), f(1), f(2), f(3), f(4), f(5), uint32_t(n(6)), f(7));
        return;
    case kModelVertexNormalTexture: D3D_AddVertexNormalTexture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)); return;
    case kModelVertexNormalTextureColour:
        D3D_AddVertexNormalTextureColour(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), uint32_t(n(8)), f(9));
        return;
    case kModelBlock: D3D_DrawBlock(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); return;
    case kModelCylinder:
        D3D_DrawCylinder(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), n(8) != 0, n(9));
        return;
    case kModelCone: D3D_DrawCone(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), n(8) != 0, n(9)); return;
    case kModelEllipsoid: D3D_DrawEllipsoid(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), n(8)); return;
    case kModelWall: D3D_DrawWall(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); return;
    case kModelFloor: D3D_DrawFloor(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); return;
    default: return;
    }
}

// Searches by the script value, not by the platform texture, so Model_Draw can notice that a known
// value now leads to another texture.
GraphicsRecording* FindRecording(Model3D* m, intptr_t texture)
{
    for (GraphicsRecording* r = m->recordings; r; r = r->next)
        if (r->textureValue == texture) return r;
    return nullptr;
}

void AppendNumber(std::string* out, double v, bool padded)
{
    // Long enough for the largest float: a sign, 39 digits, the point and 4 decimals make 45
    // characters.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4);
    if (ec != std::errc()) end = text;
    const size_t n = size_t(end - text);
    // Pads on the left to a width of 10, so 1.5 becomes four blanks and 1.5000. Longer numbers are
    // written in full.
    if (padded && n < 10) out->append(10 - n, ' ');
    out->append(text, n);
}

// The next line of text (CR, LF and zero bytes end lines); false at the end.
bool NextLine(const char*& at, const char* end, const char** lineStart, const char** lineEnd)
{
    while (at < end && (*at == '\r' || *at == '\n' || *at == 0)) ++at;
    // Runs of line ends are skipped as one, so empty lines are never returned and CR LF counts
    // once.
    if (at >= end) return false;
    *lineStart = at;
    while (at < end && *at != '\r' && *at != '\n' && *at != 0) ++at;
    *lineEnd = at;
    return true;
}

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

// Reads what "%d %f ..." reads of a command line; fields not there are 0.
void ParseCommand(const char* p, const char* end, int* kind, double values[10])
{
    *kind = 0;
    // Cleared first, so stopping at a short or unreadable line leaves the remaining fields 0.
    std::fill(values, values + 10, 0.0);
    p = SkipBlanks(p, end);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand.
    if (p < end && *p == '+') ++p;
    auto r = std::from_chars(p, end, *kind);
    if (r.ec != std::errc()) return;
    p = r.ptr;
    for (int i = 0; i < 10; ++i) {
        p = SkipBlanks(p, end);
        if (p < end && *p == '+') ++p;
        float v = 0;
        auto rv = std::from_chars(p, end, v);
        if (rv.ec != std::errc()) return;
        values[i] = v;
        p = rv.ptr;
    }
}

}  // namespace

// Takes the lowest free slot before it grows the list, so the index of a destroyed model can be
// handed out again.
int Model_Create()
{
    for (size_t i = 0; i < g_Models.size(); ++i)
        if (!g_Models[i]) {
            g_Models[i] = new Model3D;
            return int(i);
        }
    g_Models.push_back(new Model3D);
    return int(g_Models.size() - 1);
}

// Recordings have to go with the commands, or Model_Draw would go on drawing the old geometry.
void Model_Clear(int index)
{
    Model3D* m = Find(index);
    if (!m) return;
    m->commands.clear();
    DestroyRecordings(m);
}

void Model_Destroy(int index)
{
    Model3D* m = Find(index);
    if (!m) return;
    DestroyRecordings(m);
    delete m;
    g_Models[size_t(index)] = nullptr;
}

// Emptying the list as well makes new indices start at 0 again.
void Model_FreeAll()
{
    for (size_t i = 0; i < g_Models.size(); ++i) Model_Destroy(int(i));
    g_Models.clear();
}

void Model_AddCommand(int index, int kind, const double values[10])
{
    Model3D* m = Find(index);
    if (!m) return;
    ModelCommand c{};
    c.kind = kind;
    for (int i = 0; i < 10; ++i) {
        // Infinity and NaN have no integer value and become 0. Going through 64 bits lets an
        // unsigned value such as 4294967295 keep its bits and be stored as -1.
        if (IsIntegerField(kind, i)) c.values[i].i = std::isfinite(values[i]) ? int32_t(int64_t(values[i])) : 0;
        else c.values[i].f = float(values[i]);
    }
    m->commands.push_back(c);
}

int Model_CommandCount(int index)
{
    const Model3D* m = Find(index);
    return m ? int(m->commands.size()) : 0;
}

// On failure neither kind nor values is written.
bool Model_GetCommand(int index, int command, int* kind, double values[10])
{
    const Model3D* m = Find(index);
    if (!m || command < 0 || command >= int(m->commands.size())) return false;
    const ModelCommand& c = m->commands[size_t(command)];
    *kind = c.kind;
    for (int i = 0; i < 10; ++i) values[i] = ValueOf(c, i);
    return true;
}

std::string Model_ToText(int index, bool padded)
{
    const Model3D* m = Find(index);
    if (!m) return {};
    std::string out = "100\n" + std::to_string(m->commands.size()) + "\n";
    for (const ModelCommand& c : m->commands) {
        out += std::to_string(c.kind);
        for (int i = 0; i < 10; ++i) {
            out += ' ';
            AppendNumber(&out, ValueOf(c, i), padded);
        }
        out += '\n';
    }
    return out;
}

bool Model_FromText(int index, const char* text, size_t size)
{
    Model3D* m = Find(index);
    if (!m) return false;
    // Cleared before any check of the text, so a failed load leaves an empty model, not the
    // previous one.
    Model_Clear(index);
    if (!text) return false;
    const char *at = text, *end = text + size, *ls, *le;
    if (!NextLine(at, end, &ls, &le) || std::string(ls, le) != "100") return false;
    if (!NextLine(at, end, &ls, &le)) return false;
    int count = 0;
    const char* p = SkipBlanks(ls, le);
    if (p < le && *p == '+') ++p;
    // Only the start of the line has to be a number. A count of 0 is valid and gives an empty
    // model.
    if (std::from_chars(p, le, count).ec != std::errc() || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        if (!NextLine(at, end, &ls, &le)) {
            // Fewer commands than announced: nothing half-loaded is kept.
            g_DebugConsole->Output("d3d_model_load - file holds %d of %d commands\n", i, count);
            Model_Clear(index);
            return false;
        }
        int kind;
        double values[10];
        ParseCommand(ls, le, &kind, values);
        Model_AddCommand(index, kind, values);
    }
    return true;
}

bool Model_Save(int index, const char* name)
{
    if (!Find(index) || !name) return false;
    const std::string text = Model_ToText(index, true);
    return LoadSave_WriteFile(name, text.data(), text.size());
}

bool Model_Load(int index, const char* name)
{
    if (!Find(index)) return false;
    size_t size = 0;
    // A missing name is treated like a file that cannot be read: the model is emptied and the load
    // fails.
    unsigned char* data = name ? LoadSave_ReadSaveOrGameFile(name, &size) : nullptr;
    if (!data) {
        Model_Clear(index);
        return false;
    }
    const bool ok = Model_FromText(index, reinterpret_cast<const char*>(data), size);
    // The data belongs to this function; the parsed commands hold no pointers into it.
    MEM_FREE(data);
    return ok;
}

bool Model_SaveBuffer(int index, int buffer)
{
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (!Find(index) || !b) return false;
    const std::string text = Model_ToText(index, false);
    size_t start = 0;
    while (start < text.size()) {
        // The text from Model_ToText ends with a line feed, so one is found on every pass.
        const size_t lf = text.find('\n', start);
        b->WriteString(text.substr(start, lf + 1 - start).c_str());
        start = lf + 1;
    }
    // Writing begins at the buffer's current position, but afterwards the position is set to the
    // very start.
    b->Seek(kSeekStart, 0);
    return true;
}

bool Model_LoadBuffer(int index, int buffer)
{
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (!Find(index)) return false;
    if (!b || !b->data) {
        Model_Clear(index);
        return false;
    }
    // Parses the data from its beginning, whatever the current position is. A negative size counts
    // as empty and makes the load fail.
    return Model_FromText(index, reinterpret_cast<const char*>(b->data), size_t(std::max(b->size, 0)));
}

// Finds or makes the recording for this texture value, brings its colour up to date and draws it.
// Recording goes through g_Builder, so a first draw must not fall between a caller's
// D3D_PrimitiveBegin and D3D_PrimitiveEnd.
void Model_Draw(int index, float x, float y, float z, intptr_t texture)
{
    Model3D* m = Find(index);
    if (!m) return;
    const TPageEntry* entry = nullptr;
    PlatformTexture* platform = PlatformOf(ResolveTexture(texture, &entry));
    GraphicsRecording* r = FindRecording(m, texture);
    if (r && r->texture != platform) {
        // The texture behind the value changed: record again.
        Unlink(m, r);
        Recorder_Destroy(r);
        r = nullptr;
    }
    const uint32_t drawColour = Draw_Colour & ~1u;
    // A colour of 1 means that no vertex follows the draw colour, so there is nothing to update.
    if (r && r->colour != 1 && r->colour != drawColour) Recorder_Recolour(r, drawColour);
    if (!r) {
        r = new GraphicsRecording;
        r->colour = drawColour;
        r->textureValue = texture;
        r->texture = platform;
        // Walks to the end through the address of each link, so an empty list needs no case of its
        // own.
        GraphicsRecording** tail = &m->recordings;
        GraphicsRecording* last = nullptr;
        while (*tail) {
            last = *tail;
            tail = &(*tail)->next;
        }
        *tail = r;
        r->prev = last;
        // Restored after the replay; otherwise later primitives would still go into this recording
        // and not to the batch.
        GraphicsRecording* saved = g_Builder.recording;
        g_Builder.recording = r;
        g_Builder.tookDrawColour = false;
        for (const ModelCommand& c : m->commands) Replay(c, texture);
        // Known only after the replay: if no vertex took the draw colour, later colour changes can
        // leave this recording alone.
        if (!g_Builder.tookDrawColour) r->colour = 1;
        g_Builder.recording = saved;
    }
    Recorder_Draw(r, x, y, z);
}

int Model_RecordingCount(int index)
{
    const Model3D* m = Find(index);
    int n = 0;
    for (const GraphicsRecording* r = m ? m->recordings : nullptr; r; r = r->next) ++n;
    return n;
}

// Returns a pointer into the recording itself, so use it before the model is next drawn, cleared
// or destroyed. The list index follows RecordedList, and null with a count of 0 means there is no
// such recording.
const Vertex3D* Model_RecordedVertices(int index, intptr_t texture, int list, int* count)
{
    *count = 0;
    Model3D* m = Find(index);
    GraphicsRecording* r = m && list >= 0 && list < 3 ? FindRecording(m, texture) : nullptr;
    if (!r) return nullptr;
    *count = int(r->lists[list].vertices.size());
    return r->lists[list].vertices.data();
}

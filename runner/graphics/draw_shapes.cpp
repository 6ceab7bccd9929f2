// The draw colour and alpha, and the 2-D primitives written straight into
// the batch.
#include "runner/graphics/draw_shapes.h"

#include <algorithm>
#include <cmath>

#include "runner/code/error_hooks.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/core/game_options.h"

// The same value sits in the top byte of Draw_Colour, so whoever changes one must change the
// other. Draws with explicit colours read this one through Merged, the rest read Draw_Colour.
uint32_t Draw_Alpha = 255;
// Added to the coordinates of the ready-made shapes, though filled rectangles and coloured
// rectangles shift only one corner. Vertices of the script-built primitive do not get it.
float Primitive_OffsetX = 1.0f, Primitive_OffsetY = 1.0f;

uint32_t Colour_MakeARGB(uint32_t scriptColour, float alpha)
{
    return Colour_ToARGB(scriptColour, Alpha_ToByte(alpha));
}

uint32_t Colour_MakeARGBRounded(uint32_t scriptColour, float alpha)
{
    // The clamp comes before the byte cast because casting a double above 255 would be undefined,
    // and a NaN fails the comparison and gives 0. An alpha of 0.5 makes 127.5, which the default
    // rounding mode takes to 128, where truncation gives 127.
    const double a = alpha > 0 ? std::nearbyint(std::fmin(double(alpha) * 255.0, 255.0)) : 0.0;
    return Colour_ToARGB(scriptColour, uint8_t(a));
}

namespace {

constexpr float kPi = 3.1415927410125732f;

// The vertex for shapes with no texture coordinates. Its size is handed to the batch as the
// stride, so the layout has to stay packed at 16 bytes.
struct V16 {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(V16) == 16);

// Segments in a full turn, kept a multiple of 4 from 4 to 64. The tables have 65 places because
// entry g_Precision is filled too, repeating the angle of entry 0.
int32_t g_Precision = 24;
float g_Cos[65], g_Sin[65];

// A script colour with the current draw alpha, as a vertex colour.
uint32_t Merged(uint32_t scriptColour) { return Colour_ToARGB(scriptColour, uint8_t(Draw_Alpha)); }

PlatformTexture* White() { return g_Display.whitePlatformTexture; }

float Depth() { return g_DrawState.depth; }

// Both allocators bind the white texture, leaving the vertex colour to decide what is seen. They
// can return null, in which case the callers drop the shape.
V16* Alloc16(int type, int count) { return static_cast<V16*>(Batch_Alloc(type, White(), sizeof(V16), count)); }
BatchVertex* Alloc24(int type, int count) { return static_cast<BatchVertex*>(Batch_Alloc(type, White(), sizeof(BatchVertex), count)); }

BatchVertex Vertex24(float x, float y, uint32_t colour) { return {x, y, Depth(), colour, 0, 0}; }

// A whole number gets a hundredth more, so that the edge pixel is covered.
float Nudged(float v) { return v == std::trunc(v) ? v + 0.01f : v; }

// Vertices are gathered here first because Batch_Alloc wants the final count, which is known only
// when the script ends the primitive. A texture of -1 means white. The entry is set only for a
// page-entry handle, and only then are the texture sizes read.
struct ScriptPrimitive {
    int32_t kind = 0;
    BatchVertex vertices[kPrimitiveMaxVertices];
    int32_t count = 0;
    int32_t texture = -1;
    TPageEntry* entry = nullptr;
    float textureWidth = 1, textureHeight = 1;
};
// There is one shared instance, so a new begin discards whatever an unfinished primitive had
// gathered.
ScriptPrimitive g_Primitive;

}  // namespace

// ---- colours ----

int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b)
{
    // The sums are unsigned so that large inputs wrap instead of overflowing. Components are not
    // masked: a green of 256 carries over and gives 65536, which is a blue of 1.
    return int32_t((uint32_t(b) * 256u + uint32_t(g)) * 256u + uint32_t(r));
}

int32_t Colour_MakeRGBBytes(uint8_t r, uint8_t g, uint8_t b) { return r + g * 256 + b * 65536; }
int32_t Colour_GetRed(int32_t c) { return c % 256; }
int32_t Colour_GetGreen(int32_t c) { return (c / 256) % 256; }
// The last remainder drops what lies above bit 23, so a non-negative value with bits up there
// still yields 0 to 255.
int32_t Colour_GetBlue(int32_t c) { return (c / 65536) % 256; }

// ---- the draw state ----

void Graphics_SetColour(uint32_t colour) { Draw_Colour = Colour_ToARGB(colour, uint8_t(Draw_Alpha)); }

void Graphics_SetAlpha(float alpha)
{
    // Draw_Alpha must be set before the next line, which copies it into the top byte and leaves
    // the colour bits as they were.
    Draw_Alpha = Alpha_ToByte(alpha);
    Draw_Colour = (Draw_Colour & 0x00FFFFFFu) | Draw_Alpha << 24;
}

uint32_t Graphics_GetColour()
{
    // Swaps red and blue back to the script order and keeps the alpha on top: 0xFF112233 comes
    // back as 0xFF332211.
    const uint32_t c = Draw_Colour;
    return (c & 0xFF00FF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16;
}

// The alpha is held as a byte, so the value read back is a multiple of 1/255 and may differ
// slightly from the one that was set.
float Graphics_GetAlpha() { return float(Draw_Alpha) / 255.0f; }

void Graphics_Clear(uint32_t colour)
{
    // Shapes still waiting in the batch must reach the target before the clear, or they would
    // appear on top of it.
    Batch_Flush();
    Graphics_ClearBuffers(colour, 1.0f, 0, 7);
}

void Graphics_ClearAlpha(uint32_t colour, float alpha)
{
    Graphics_Clear((colour & 0x00FFFFFFu) | uint32_t(Alpha_ToByte(alpha)) << 24);
}

void Graphics_SetCirclePrecision(int32_t n)
{
    // The lower bound keeps the divisor below from being zero and the upper one keeps the loop
    // inside the 65-entry tables.
    n = std::clamp(n, 4, 64);
    // Rounds down to a multiple of 4, so 30 becomes 28. The round rectangle cuts the circle into
    // four equal quarters and relies on this.
    g_Precision = (n / 4) * 4;
    // The end is inclusive: the extra entry lets a rim close by reading i + 1 without wrapping the
    // index.
    for (int32_t i = 0; i <= g_Precision; ++i) {
        const float a = float(i) * 2.0f * kPi / float(g_Precision);
        g_Cos[i] = std::cos(a);
        g_Sin[i] = std::sin(a);
    }
}

int32_t Graphics_GetCirclePrecision() { return g_Precision; }

namespace {
// The tables hold the start precision before the runner's set-up runs.
const bool g_TablesBuilt = (Graphics_SetCirclePrecision(24), true);
}  // namespace

void Graphics_InitCirclePrecision() { Graphics_SetCirclePrecision(24); }

// ---- points and lines ----

void Graphics_DrawPointColour(float x, float y, uint32_t colour)
{
    if (V16* v = Alloc16(kPrPointList, 1)) v[0] = {x + Primitive_OffsetX, y + Primitive_OffsetY, Depth(), Merged(colour)};
}

void Graphics_DrawPoint(float x, float y)
{
    if (V16* v = Alloc16(kPrPointList, 1)) v[0] = {x + Primitive_OffsetX, y + Primitive_OffsetY, Depth(), Draw_Colour};
}

namespace {

void Line(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2)
{
    V16* v = Alloc16(kPrLineList, 2);
    if (!v) return;
    v[0] = {x1 + Primitive_OffsetX, y1 + Primitive_OffsetY, Depth(), c1};
    v[1] = {x2 + Primitive_OffsetX, y2 + Primitive_OffsetY, Depth(), c2};
}

// Draws the line as a quad, pushing each end sideways by half the width along the normal. With
// zero offsets, (0,0) to (10,0) at width 4 gives dx = 2 and dy = 0, so the corners are (0,2),
// (10,2), (10,-2) and (0,-2).
void ThickLine(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2)
{
    x1 += Primitive_OffsetX, y1 += Primitive_OffsetY, x2 += Primitive_OffsetX, y2 += Primitive_OffsetY;
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A line of no length has no direction and would divide by zero below. Leaving before the
    // allocation also avoids reserving vertices that are never filled.
    if (length == 0) return;
    const float h = width / 2;
    const float dx = (x2 - x1) * h / length, dy = (y2 - y1) * h / length;
    V16* v = Alloc16(kPrTriangleFan, 4);
    if (!v) return;
    v[0] = {x1 - dy, y1 + dx, Depth(), c1};
    v[1] = {x2 - dy, y2 + dx, Depth(), c2};
    v[2] = {x2 + dy, y2 - dx, Depth(), c2};
    v[3] = {x1 + dy, y1 - dx, Depth(), c1};
}

}  // namespace

void Graphics_DrawLine(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, Draw_Colour, Draw_Colour); }

void Graphics_DrawLineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2)
{
    Line(x1, y1, x2, y2, Merged(c1), Merged(c2));
}

void Graphics_DrawLineWidth(float x1, float y1, float x2, float y2, float width)
{
    ThickLine(x1, y1, x2, y2, width, Draw_Colour, Draw_Colour);
}

void Graphics_DrawLineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2)
{
    ThickLine(x1, y1, x2, y2, width, Merged(c1), Merged(c2));
}

// ---- triangles and rectangles ----

namespace {

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
              bool outline)
{
    const float ox = Primitive_OffsetX, oy = Primitive_OffsetY;
    BatchVertex* v = Alloc24(outline ? kPrLineStrip : kPrTriangleList, outline ? 4 : 3);
    if (!v) return;
    v[0] = Vertex24(x1 + ox, y1 + oy, c1);
    v[1] = Vertex24(x2 + ox, y2 + oy, c2);
    v[2] = Vertex24(x3 + ox, y3 + oy, c3);
    // A line strip does not close itself, so the first corner is repeated as a fourth vertex.
    if (outline) v[3] = v[0];
}

}  // namespace

void Graphics_DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    Triangle(x1, y1, x2, y2, x3, y3, Draw_Colour, Draw_Colour, Draw_Colour, outline);
}

void Graphics_DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                                 uint32_t c3, bool outline)
{
    Triangle(x1, y1, x2, y2, x3, y3, Merged(c1), Merged(c2), Merged(c3), outline);
}

void Graphics_DrawRectangle(float x1, float y1, float x2, float y2, bool outline)
{
    // The corners are sorted first because the filled branch adds the offset to the right and
    // bottom edges only. With an offset of 1, a fill from 10 to 19 spans 10 to 20, ten pixels
    // wide.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const float ox = Primitive_OffsetX, oy = Primitive_OffsetY;
    const uint32_t c = Draw_Colour;
    if (!outline) {
        BatchVertex* v = Alloc24(kPrTriangleList, 6);
        if (!v) return;
        // The left and top edges stay put, so both corner pixels are covered.
        v[0] = Vertex24(x1, y1, c);
        v[1] = Vertex24(x2 + ox, y1, c);
        v[2] = Vertex24(x2 + ox, y2 + oy, c);
        // The second triangle shares the diagonal from the top left to the bottom right corner, so
        // two of its vertices are copies.
        v[3] = v[2];
        v[4] = Vertex24(x1, y2 + oy, c);
        v[5] = v[0];
        return;
    }
    BatchVertex* v = Alloc24(kPrLineStrip, 5);
    if (!v) return;
    v[0] = Vertex24(x1 + ox, y1 + oy, c);
    v[1] = Vertex24(x2 + ox, y1 + oy, c);
    v[2] = Vertex24(x2 + ox, y2 + oy, c);
    v[3] = Vertex24(x1 + ox, y2 + oy, c);
    v[4] = v[0];
    // Line strips may leave the last pixel out: light every corner.
    BatchVertex* p = Alloc24(kPrPointList, 4);
    if (!p) return;
    for (int k = 0; k < 4; ++k) p[k] = Vertex24(v[k].x, v[k].y, c);
}

void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, bool outline)
{
    // The offset goes to the second corner as passed, before sorting, and the larger edges are
    // nudged last. With an offset of 1, 10 to 19 becomes 10 to 20.01.
    x2 += Primitive_OffsetX, y2 += Primitive_OffsetY;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    x2 = Nudged(x2), y2 = Nudged(y2);
    BatchVertex* v = Alloc24(outline ? kPrLineStrip : kPrTriangleFan, 5);
    if (!v) return;
    // The colours belong to the sorted corners, clockwise from the top left, so swapped input
    // coordinates do not move them.
    v[0] = Vertex24(x1, y1, Merged(c1));
    v[1] = Vertex24(x2, y1, Merged(c2));
    v[2] = Vertex24(x2, y2, Merged(c3));
    v[3] = Vertex24(x1, y2, Merged(c4));
    // The fifth vertex closes the outline. In the fan it only adds a triangle with no area, which
    // lets both forms share one layout.
    v[4] = v[0];
}

// ---- round rectangles, ellipses and circles ----

void Graphics_DrawRoundRectCore(float x1, float y1, float x2, float y2, float cw, float ch, uint32_t centre,
                                uint32_t edge, bool outline)
{
    x1 += Primitive_OffsetX, y1 += Primitive_OffsetY, x2 += Primitive_OffsetX, y2 += Primitive_OffsetY;
    const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // A corner ellipse wider or taller than the box is cut to the box, which keeps hx and hy from
    // going negative.
    cw = std::min(cw, w);
    ch = std::min(ch, h);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // How far each corner's centre lies from the middle. For a width of 100 and cw of 20, hx is
    // 40, and the corner radius of 10 brings the rim out to 50.
    const float hx = w / 2 - cw / 2, hy = h / 2 - ch / 2;
    const int32_t n = g_Precision, q = n / 4;
    // One leading vertex, four quarters of n / 4 + 1 points and one closing vertex make n + 6; for
    // 24 segments that is 1 + 28 + 1 = 30.
    BatchVertex* v = Alloc24(outline ? kPrLineStrip : kPrTriangleFan, n + 6);
    if (!v) return;
    // Slot 0 is kept for the fan centre and filled last.
    int k = 1;
    auto rim = [&](int32_t from, int32_t to, float sx, float sy) {
        for (int32_t i = from; i <= to; ++i)
            v[k++] = Vertex24(g_Cos[i] * cw / 2 + cx + sx, g_Sin[i] * ch / 2 + cy + sy, edge);
    };
    // Each quarter includes both its end angles, so neighbouring quarters repeat an angle with a
    // different shift. The jump between those two points is the straight side.
    rim(0, q, hx, hy);
    rim(q, n / 2, -hx, hy);
    rim(n / 2, 3 * q, -hx, -hy);
    rim(3 * q, n, hx, -hy);
    v[k] = v[1];
    // An outline has no centre, so its first vertex doubles the first rim point and adds a segment
    // of no length.
    v[0] = outline ? v[1] : Vertex24(cx, cy, centre);
}

namespace {

void RoundRect(float x1, float y1, float x2, float y2, float cw, float ch, uint32_t centre, uint32_t edge, bool outline)
{
    // Sorting comes before the nudge so that the hundredth goes to the right and bottom edges.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    Graphics_DrawRoundRectCore(x1, y1, Nudged(x2), Nudged(y2), cw, ch, centre, edge, outline);
}

}  // namespace

void Graphics_DrawRoundRect(float x1, float y1, float x2, float y2, float cw, float ch, bool outline)
{
    RoundRect(x1, y1, x2, y2, cw, ch, Draw_Colour, Draw_Colour, outline);
}

void Graphics_DrawRoundRectColour(float x1, float y1, float x2, float y2, float cw, float ch, uint32_t centre,
                                  uint32_t edge, bool outline)
{
    RoundRect(x1, y1, x2, y2, cw, ch, Merged(centre), Merged(edge), outline);
}

void Graphics_DrawEllipseCore(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline)
{
    x1 += Primitive_OffsetX, y1 += Primitive_OffsetY, x2 += Primitive_OffsetX, y2 += Primitive_OffsetY;
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const float rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
    const int32_t n = g_Precision;
    // Takes any index from 0 to n, where n is the repeated start angle.
    auto at = [&](int32_t i, uint32_t c) { return V16{g_Cos[i] * rx + cx, g_Sin[i] * ry + cy, Depth(), c}; };
    if (outline) {
        V16* v = Alloc16(kPrLineStrip, n + 1);
        if (!v) return;
        for (int32_t i = 0; i <= n; ++i) v[i] = at(i, edge);
        return;
    }
    // A list has no shared vertices, so every segment carries its own copy of the centre: 72
    // vertices at 24 segments. The colour blends from the centre to the edge.
    V16* v = Alloc16(kPrTriangleList, 3 * n);
    if (!v) return;
    for (int32_t i = 0; i < n; ++i) {
        v[3 * i] = {cx, cy, Depth(), centre};
        v[3 * i + 1] = at(i, edge);
        v[3 * i + 2] = at(i + 1, edge);
    }
}

void Graphics_DrawEllipse(float x1, float y1, float x2, float y2, bool outline)
{
    Graphics_DrawEllipseCore(x1, y1, x2, y2, Draw_Colour, Draw_Colour, outline);
}

void Graphics_DrawEllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline)
{
    Graphics_DrawEllipseCore(x1, y1, x2, y2, Merged(centre), Merged(edge), outline);
}

void Graphics_DrawCircle(float x, float y, float r, bool outline)
{
    // The offset is later added to both corners of this box, so it moves the circle without
    // changing its size: x = 50 with r = 10 runs from 41 to 61 at an offset of 1.
    Graphics_DrawEllipse(x - r, y - r, x + r, y + r, outline);
}

void Graphics_DrawCircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline)
{
    Graphics_DrawEllipseColour(x - r, y - r, x + r, y + r, centre, edge, outline);
}

// ---- arrows, buttons, health bars ----

void Graphics_DrawArrow(float x1, float y1, float x2, float y2, float size)
{
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (length == 0) return;
    // The head may not be longer than the arrow itself, or its base would fall behind the start
    // point.
    size = std::min(size, length);
    const float ux = size * (x2 - x1) / length, uy = size * (y2 - y1) / length;
    // The middle of the head's base, which spreads a third of the size to each side. An arrow from
    // (0,0) to (30,0) with size 9 has base corners (21,3) and (21,-3) before the offset.
    const float bx = x2 - ux, by = y2 - uy;
    const float ox = Primitive_OffsetX, oy = Primitive_OffsetY;
    // Line adds the offset itself, so it gets the plain coordinates, while the head's vertices add
    // it below.
    Line(x1, y1, x2, y2, Draw_Colour, Draw_Colour);
    BatchVertex* v = Alloc24(kPrTriangleList, 3);
    if (!v) return;
    v[0] = Vertex24(bx - uy / 3 + ox, by + ux / 3 + oy, Draw_Colour);
    v[1] = Vertex24(x2 + ox, y2 + oy, Draw_Colour);
    v[2] = Vertex24(bx + uy / 3 + ox, by - ux / 3 + oy, Draw_Colour);
}

void Graphics_DrawButton(float x1, float y1, float x2, float y2, bool up)
{
    // The upper left and lower right halves trade shades when the button is down, which makes it
    // look pressed in.
    const uint32_t light = up ? 0xFFFFFF : 0x808080, dark = up ? 0x808080 : 0xFFFFFF;
    Graphics_DrawTriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
    Graphics_DrawTriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    // The face is drawn last, in the current draw colour, and covers all but a thin rim of the two
    // triangles.
    Graphics_DrawRectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void Graphics_DrawHealthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t low,
                            uint32_t middle, uint32_t high, int32_t direction, bool showBack, bool showBorder)
{
    // The helper below changes Draw_Colour on each call, so the caller's colour is put back at the
    // end. Draw_Alpha is not touched and applies to every part of the bar.
    const uint32_t saved = Draw_Colour;
    auto rectangle = [](float a, float b, float c, float d, uint32_t colour, bool outline) {
        Graphics_SetColour(colour);
        Graphics_DrawRectangle(a, b, c, d, outline);
    };
    if (showBack) {
        rectangle(x1, y1, x2, y2, back, false);
        if (showBorder) rectangle(x1, y1, x2, y2, 0, true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    // At zero no bar is drawn, not even its border; only the background can show.
    if (amount > 0) {
        float bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
        // The direction picks the edge that stays fixed: 1 the right, 2 the top, 3 the bottom, and
        // any other value the left. From 0 to 200 at an amount of 25, the default bar ends at 50.
        if (direction == 1) {
            bx1 = x2 - (x2 - x1) * amount / 100;
        } else if (direction == 2) {
            by2 = y1 + (y2 - y1) * amount / 100;
        } else if (direction == 3) {
            by1 = y2 - (y2 - y1) * amount / 100;
        } else {
            bx2 = x1 + (x2 - x1) * amount / 100;
        }
        // Two blends meet at 50: an amount of 25 is halfway from low to middle, and 75 is halfway
        // from middle to high.
        const uint32_t colour = amount <= 50 ? Colour_MergeFloat(low, middle, amount / 50)
                                             : Colour_MergeFloat(middle, high, (amount - 50) / 50);
        rectangle(bx1, by1, bx2, by2, colour, false);
        if (showBorder) rectangle(bx1, by1, bx2, by2, 0, true);
    }
    Draw_Colour = saved;
}

// ---- the script-built primitive ----

bool Graphics_PrimitiveBegin(int32_t kind, intptr_t texture)
{
    ScriptPrimitive& p = g_Primitive;
    // The state is reset before the texture is checked, so a refused texture leaves an empty,
    // untextured primitive behind.
    p.count = 0;
    p.kind = kind;
    p.entry = nullptr;
    p.texture = -1;
    if (texture == -1) return true;
    // A plain texture id leaves the entry null, so the script's texture coordinates are used as
    // they are.
    if (TPage_HandleIsId(texture) && texture >= 0 && Texture_Exists(int(texture))) {
        p.texture = int32_t(texture);
        return true;
    }
    // An id that failed the test above must not be read as an entry handle; it becomes null and
    // ends in the error.
    TPageEntry* entry = TPage_HandleIsId(texture) ? nullptr : TPage_EntryFromHandle(texture);
    const TextureEntry* t = entry ? Texture_GetEntry(entry->texture) : nullptr;
    if (!t) {
        VM_Error("Illegal texture supplied.");
        return false;
    }
    p.entry = entry;
    p.texture = entry->texture;
    p.textureWidth = float(t->width);
    p.textureHeight = float(t->height);
    return true;
}

namespace {

void Add(float x, float y, uint32_t colour, float u, float v)
{
    ScriptPrimitive& p = g_Primitive;
    // Vertices past the limit are dropped without an error, and the count stays at the limit.
    if (p.count >= kPrimitiveMaxVertices) return;
    // The depth is taken as each vertex is added, so a later depth change does not affect vertices
    // already gathered.
    p.vertices[p.count++] = {x, y, Depth(), colour, u, v};
}

uint32_t WithAlpha(uint32_t colour, float alpha) { return Colour_ToARGB(colour, Alpha_ToByte(alpha)); }

void AddTextured(float x, float y, float u, float v, uint32_t colour)
{
    const ScriptPrimitive& p = g_Primitive;
    if (p.entry) {
        // Maps 0..1 across the entry onto the whole texture page. With x = 64, a target width of
        // 32 and a page width of 256, u = 0.5 becomes (16 + 64) / 256 = 0.3125.
        u = (float(p.entry->targetWidth) * u + float(p.entry->x)) / p.textureWidth;
        v = (float(p.entry->targetHeight) * v + float(p.entry->y)) / p.textureHeight;
    }
    Add(x, y, colour, u, v);
}

}  // namespace

void Graphics_AddVertex(float x, float y) { Add(x, y, Draw_Colour, 0, 0); }

void Graphics_AddVertexColour(float x, float y, uint32_t colour, float alpha) { Add(x, y, WithAlpha(colour, alpha), 0, 0); }

void Graphics_AddVertexTexture(float x, float y, float u, float v) { AddTextured(x, y, u, v, Draw_Colour); }

void Graphics_AddVertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha)
{
    AddTextured(x, y, u, v, WithAlpha(colour, alpha));
}

void Graphics_PrimitiveEnd()
{
    const ScriptPrimitive& p = g_Primitive;
    // Used only to refuse a primitive with too few vertices; the batch gets the vertex count. It
    // can go negative, as an empty triangle strip gives -2, hence the test for zero or less.
    int32_t primitives = 0;
    switch (p.kind) {
    case kPrPointList: primitives = p.count; break;
    case kPrLineList: primitives = p.count / 2; break;
    case kPrLineStrip: primitives = p.count - 1; break;
    case kPrTriangleList: primitives = p.count / 3; break;
    case kPrTriangleStrip:
    case kPrTriangleFan: primitives = p.count - 2; break;
    default: return;
    }
    if (primitives <= 0) return;
    // The texture may have gone since the begin call, so its existence is checked again and white
    // stands in for it.
    PlatformTexture* texture = p.texture >= 0 && Texture_Exists(p.texture) ? Texture_GetPlatformTexture(p.texture)
                                                                            : White();
    BatchVertex* v = static_cast<BatchVertex*>(Batch_Alloc(p.kind, texture, sizeof(BatchVertex), p.count));
    if (!v) return;
    std::copy(p.vertices, p.vertices + p.count, v);
}

// Ending the primitive does not reset this count; it holds until the next begin.
int32_t Graphics_PrimitiveVertexCount() { return g_Primitive.count; }

/*
 * Splits UTF-8 text into UTF-16 lines, then measures or draws them with the current font. The
 * drawing calls take the font, alignment, colour and alpha held in shared state, resolve a font,
 * split the text into a list and hand the non-empty lines to a font-level function. That function
 * looks up a record per character and emits a sprite image or a textured quad, moving a pen by the
 * glyph's shift. Plain, transformed and gradient drawing share the two line walkers and differ in
 * the callback they pass. Font selection falls back to the built-in default font, so an unusable
 * font id still gives text a font.
 */
#include "runner/text/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/frame_timer.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/core/utf8.h"
#include "runner/core/game_options.h"
#include "runner/sprite/sprite.h"
#include "runner/text/default_font.h"
#include "runner/text/font.h"

namespace {

// Selection shared by measuring and drawing. Alignments are 0, 1 or 2, meaning left/top,
// centre/middle and right/bottom; font -1 means no font is selected.
struct TextState {
    int32_t font = -1;
    int32_t halign = 0;
    int32_t valign = 0;
};
TextState g_Text;

constexpr uint16_t kCR = 13, kLF = 10, kSpace = 32;

// True when c completes a two-character break begun by ended. Two equal characters are not a pair,
// so LF LF makes two breaks.
bool IsPair(uint16_t ended, uint16_t c) { return (ended == kLF && c == kCR) || (ended == kCR && c == kLF); }

// Cuts the buffer in place at CR, LF or a mixed pair of them. Text that ends in a break gets no
// extra empty line: "A" LF gives one line, while LF "A" gives an empty line and then "A".
void SplitUnwrapped(TStringList* list, int32_t n)
{
    uint16_t* b = list->buffer.data();
    int32_t p = 0, s = 0;
    uint16_t ended = 0;
    while (s < n) {
        while (p < n && b[p] != kCR && b[p] != kLF) ++p;
        // Swallows the second half of a pair. In "A" CR LF "B" the CR ends the line at index 0,
        // the LF is then found at p == s == 2 and skipped, and "B" starts at 3.
        if (p == s && p < n && IsPair(ended, b[p])) {
            s = ++p;
            continue;
        }
        ended = b[p];
        // For the last line p equals n, so this writes to the extra slot past the text; the buffer
        // must hold n + 1 units.
        b[p] = 0;
        list->starts.push_back(s);
        s = ++p;
    }
}

// Greedy wrap at spaces, with CR as the forced break. With every shift 8 and w 30, "aa bb" reaches
// 32 at the first b, steps back to it, then back to the space at index 2, giving "aa" and "bb".
// Leading spaces are skipped before measuring, so they do not count towards the width even though
// the line still starts at s.
void SplitWrapped(TStringList* list, int32_t n, int32_t w, CFontZK* font)
{
    uint16_t* b = list->buffer.data();
    int32_t p = 0, s = 0;
    while (s < n) {
        while (p < n && b[p] == kSpace) ++p;
        int32_t width = 0;
        while (p < n && width < w && b[p] != kCR) width += CFontZK_GetShift(font, b[p++]);
        // The loop stops after adding the character that reaches or passes w. Reaching w exactly
        // still fits; passing it gives that character back to the next line.
        if (width > w) --p;
        // Tested before the fitting logic so that a CR yields a line even when nothing precedes
        // it, which keeps blank lines. Reading b[p] at p == n is valid and finds the closing 0.
        if (b[p] == kCR) {
            b[p] = 0;
            list->starts.push_back(s);
            s = ++p;
            continue;
        }
        if (p == s) break;  // the first character alone is wider than the line
        // The line ended inside a word, so p moves back to the space before it. If there is none,
        // p moves forward to the end of the word instead.
        if (p != n && b[p] != kSpace) {
            while (p > s && b[p] != kSpace) --p;
            if (p == s)  // a word longer than the line stays whole
                while (p < n && b[p] != kSpace) ++p;
        }
        while (p > s && b[p - 1] == kSpace) --p;
        // A stretch that trims down to nothing but spaces adds no line; s still moves on by one,
        // so the loop advances.
        if (p != s) {
            b[p] = 0;
            list->starts.push_back(s);
        }
        s = ++p;
    }
}

// Draw colour as a script colour (0x00BBGGRR) and the draw alpha as 0..1.
uint32_t DrawScriptColour()
{
    // Swaps red and blue and drops the top byte: 0xFF112233 becomes 0x00332211.
    return (Draw_Colour & 0xFF) << 16 | (Draw_Colour & 0xFF00) | (Draw_Colour >> 16 & 0xFF);
}
float DrawAlpha() { return float(Draw_Alpha) / 255.0f; }

// Where glyph images come from during one line: the texture, the factors that turn texels into
// 0..1 coordinates, and the offset of the font's area within the texture.
struct GlyphSource {
    PlatformTexture* texture = nullptr;
    float invWidth = 0, invHeight = 0;
    float ex = 0, ey = 0;  // the page entry's corner, 0 for the runtime texture
    bool page = false;
};

// Fills src from the font's page entry, or from its runtime texture when it has no page entry.
// Returns false when there is no usable platform texture, and the caller then draws nothing.
bool SourceOf(CFontZK* f, GlyphSource* src)
{
    const int id = f->pageEntry ? f->pageEntry->texture : f->runtimeTexture;
    const TextureEntry* e = id >= 0 ? Texture_GetEntry(id) : nullptr;
    if (!e || !e->platformTexture) return false;
    src->texture = e->platformTexture;
    src->invWidth = e->invWidth;
    src->invHeight = e->invHeight;
    src->page = f->pageEntry != nullptr;
    if (src->page) {
        src->ex = f->pageEntry->x;
        src->ey = f->pageEntry->y;
    }
    return true;
}

// One glyph quad from four corners (top-left, top-right, bottom-right,
// bottom-left as x, y pairs).
void GlyphQuad(const GlyphSource& src, const GlyphRecord* g, float b, const float corners[8], uint32_t argb)
{
    // Only page glyphs sample the border texels around their cell; with the runtime texture the
    // sampled area stays exactly the glyph. For a page glyph at x 10, width 8, entry corner 100
    // and border 1, the sampled span is 109 to 119.
    const float pb = src.page ? b : 0;
    const float uL = (src.ex + g->x - pb) * src.invWidth, uR = (src.ex + g->x + g->width + pb) * src.invWidth;
    const float vT = (src.ey + g->y - pb) * src.invHeight, vB = (src.ey + g->y + g->height + pb) * src.invHeight;
    const uint32_t colours[4] = {argb, argb, argb, argb};
    TPage_DrawQuad(src.texture, corners, uL, vT, uR, vB, colours);
}

// Resolves the font, splits the text and calls draw once with the whole list, not once per line.
// The list lives only for that call, so draw must not keep line pointers. A negative separation
// selects the font's line height; 0 is kept and stacks the lines.
template <typename Line>
void EachLine(const char* text, int32_t separation, int32_t wrapWidth, Line&& draw)
{
    CFontZK* font = Text_ResolveFont();
    TStringList list;
    Text_SplitLines(text, wrapWidth, &list, font);
    draw(font, list, separation < 0 ? CFontZK_GetLineHeight(font) : separation);
}

// Horizontal shift in whole units, so centring keeps an integral x integral: a width of 15 gives
// -7 centred and -15 right-aligned.
int32_t AlignOffset(CFontZK* f, const uint16_t* line)
{
    const int32_t width = CFontZK_StringWidth(f, line);
    return g_Text.halign == 1 ? -(width / 2) : g_Text.halign == 2 ? -width : 0;
}

// Draws unrotated lines downwards from y. The callback is a plain function pointer, so whatever it
// needs travels through context, which must outlive the call.
void DrawLines(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
               void (*line)(CFontZK*, float, float, const uint16_t*, const void*), const void* context)
{
    EachLine(text, separation, wrapWidth, [&](CFontZK* font, const TStringList& list, int32_t sep) {
        const int32_t k = list.Count();
        // The block counts as k * sep high, halved in integers: 3 lines at 15 move up 22 when
        // centred and 45 when bottom-aligned.
        if (g_Text.valign == 1) y -= float((k * sep) / 2);
        if (g_Text.valign == 2) y -= float(k * sep);
        for (int32_t i = 0; i < k; ++i) {
            const uint16_t* l = list.Line(i);
            // An empty line draws nothing but still takes its separation below.
            if (*l) line(font, x + float(AlignOffset(font, l)), y, l, context);
            y += float(sep);
        }
    });
}

// As DrawLines, but the line step and the alignment shift follow the rotated axes. The callback
// receives a start point that is already aligned and rotates only its own glyphs.
void DrawLinesTransformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xs,
                          float ys, float angle,
                          void (*line)(CFontZK*, float, float, const uint16_t*, const void*), const void* context)
{
    EachLine(text, separation, wrapWidth, [&](CFontZK* font, const TStringList& list, int32_t sep) {
        const float a = angle * 3.1415927410125732f / 180.0f;
        const float s = std::sin(a), c = std::cos(a);
        // The step points down the rotated text. Angles turn counter-clockwise on a y-down screen,
        // so at 90 degrees it is (ys * sep, 0) and further lines go to the right.
        const float stepX = s * ys * float(sep), stepY = c * ys * float(sep);
        const int32_t k = list.Count();
        // Number of line steps to move back before the first line; a centred block of 3 lines goes
        // back 1.5 steps.
        const float back = g_Text.valign == 1 ? float(k) / 2 : g_Text.valign == 2 ? float(k) : 0;
        x -= stepX * back;
        y -= stepY * back;
        for (int32_t i = 0; i < k; ++i) {
            const uint16_t* l = list.Line(i);
            if (*l) {
                const float width = float(CFontZK_StringWidth(font, l));
                // The offset is scaled by xs because it is measured along the drawn baseline, and
                // then applied in the direction (c, -s).
                const float offset = g_Text.halign == 1 ? -(width * xs * 0.5f) : g_Text.halign == 2 ? -(width * xs) : 0;
                line(font, x + offset * c, y - offset * s, l, context);
            }
            x += stepX;
            y += stepY;
        }
    });
}

// Context handed through the line walkers to the capture-free callbacks. The single-colour calls
// fill all four colours alike and read only c1.
struct Gradient {
    uint32_t c1, c2, c3, c4;
    float alpha;
    float xs, ys, angle;
};

// Position in a line as a fraction; a line of zero width gives 0 instead of a division by zero.
float Amount(int32_t t, int32_t total) { return total == 0 ? 0.0f : float(t) / float(total); }

}  // namespace

void TStringList_Clear(TStringList* list)
{
    list->buffer.clear();
    list->starts.clear();
}

// Counts 16-bit units up to the terminating 0; null counts as empty.
int32_t UTF16_Length(const uint16_t* text)
{
    int32_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

// Also resets the draw colour to opaque black and the alpha to full, not just the text settings.
void Text_Init()
{
    g_Text = TextState{};
    Draw_Colour = 0xFF000000;
    Draw_Alpha = 255;
}

void Text_Shutdown()
{
    DefaultFont_Destroy();
    Text_Init();
}

// An id without a font selects -1, and the default font is prepared at once.
void Text_SetFont(int32_t font)
{
    if (Font_Exists(font)) {
        g_Text.font = font;
        return;
    }
    DefaultFont_Ensure();
    g_Text.font = -1;
}

// Values outside 0..2 fall back to 0, so the drawing code needs no further range check.
void Text_SetHAlign(int32_t align) { g_Text.halign = align >= 0 && align <= 2 ? align : 0; }
void Text_SetVAlign(int32_t align) { g_Text.valign = align >= 0 && align <= 2 ? align : 0; }
int32_t Text_GetFont() { return g_Text.font; }
int32_t Text_GetHAlign() { return g_Text.halign; }
int32_t Text_GetVAlign() { return g_Text.valign; }

// Looked up again on each use, so when the selected font has no data any more, text moves to the
// default font without the stored id changing.
CFontZK* Text_ResolveFont()
{
    if (CFontZK* f = Font_Data(g_Text.font)) return f;
    return DefaultFont_Ensure();
}

// Replaces the list's contents; null or empty text leaves it without lines. Any negative wrap
// width means no wrapping.
void Text_SplitLines(const char* text, int32_t wrapWidth, TStringList* list, CFontZK* font)
{
    TStringList_Clear(list);
    if (!text) return;
    if (wrapWidth < 0) wrapWidth = kNoWrap;
    // The hash rule works on a copy: the caller's text may be shared.
    std::string copy(text);
    const int32_t n = Text_HashToNewline(copy.data());
    // The buffer is zero-filled with one unit more than the text, which gives the last line its
    // terminator and lets the splitters read index n.
    list->buffer.assign(size_t(n) + 1, 0);
    const char* r = copy.c_str();
    for (int32_t i = 0; i < n; ++i) list->buffer[size_t(i)] = UTF8_Decode(&r);
    if (wrapWidth == kNoWrap)
        SplitUnwrapped(list, n);
    else
        SplitWrapped(list, n, wrapWidth, font);
}

// Widest line in the font's own units. The separation has no influence and is left unnamed.
int32_t Text_Width(const char* text, int32_t, int32_t wrapWidth)
{
    CFontZK* font = Text_ResolveFont();
    TStringList list;
    Text_SplitLines(text, wrapWidth, &list, font);
    int32_t widest = 0;
    for (int32_t i = 0; i < list.Count(); ++i) widest = std::max(widest, CFontZK_StringWidth(font, list.Line(i)));
    return widest;
}

// The last line counts with its full line height and the ones before it with the separation: 3
// lines of height 20 at separation 15 give 20 + 2 * 15 = 50. Text without lines is 0 high.
int32_t Text_Height(const char* text, int32_t separation, int32_t wrapWidth)
{
    CFontZK* font = Text_ResolveFont();
    TStringList list;
    Text_SplitLines(text, wrapWidth, &list, font);
    if (list.Count() == 0) return 0;
    const int32_t lineHeight = CFontZK_GetLineHeight(font);
    return lineHeight + (list.Count() - 1) * (separation < 0 ? lineHeight : separation);
}

// Uses the current draw colour and alpha. The 1, 1, 0 in the context are not read here, because
// CFontZK_DrawString applies the font's own scale.
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t wrapWidth)
{
    FrameTimerSpan span(kSpanText, "Text");
    const uint32_t colour = DrawScriptColour();
    const float alpha = DrawAlpha();
    const Gradient g{colour, colour, colour, colour, alpha, 1, 1, 0};
    DrawLines(
        x, y, text, separation, wrapWidth,
        [](CFontZK* f, float lx, float ly, const uint16_t* l, const void* c) {
            const auto* gr = static_cast<const Gradient*>(c);
            CFontZK_DrawString(f, lx, ly, l, gr->c1, gr->alpha);
        },
        &g);
}

// The alpha is the argument alone; the current draw alpha is not mixed in. The gradient starts
// afresh on each line.
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    const Gradient g{c1, c2, c3, c4, alpha, 1, 1, 0};
    DrawLines(
        x, y, text, separation, wrapWidth,
        [](CFontZK* f, float lx, float ly, const uint16_t* l, const void* c) {
            const auto* gr = static_cast<const Gradient*>(c);
            CFontZK_DrawStringColour(f, lx, ly, l, gr->c1, gr->c2, gr->c3, gr->c4, gr->alpha);
        },
        &g);
}

// The caller's scale is used in place of the font's own xScale and yScale, not multiplied with
// them.
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                          float yscale, float angle)
{
    FrameTimerSpan span(kSpanText, "Text");
    const uint32_t colour = DrawScriptColour();
    const Gradient g{colour, colour, colour, colour, DrawAlpha(), xscale, yscale, angle};
    DrawLinesTransformed(
        x, y, text, separation, wrapWidth, xscale, yscale, angle,
        [](CFontZK* f, float lx, float ly, const uint16_t* l, const void* c) {
            const auto* gr = static_cast<const Gradient*>(c);
            CFontZK_DrawStringTransformed(f, lx, ly, l, gr->xs, gr->ys, gr->angle, gr->c1, gr->alpha);
        },
        &g);
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha)
{
    const Gradient g{c1, c2, c3, c4, alpha, xscale, yscale, angle};
    DrawLinesTransformed(
        x, y, text, separation, wrapWidth, xscale, yscale, angle,
        [](CFontZK* f, float lx, float ly, const uint16_t* l, const void* c) {
            const auto* gr = static_cast<const Gradient*>(c);
            CFontZK_DrawStringTransformedColour(f, lx, ly, l, gr->xs, gr->ys, gr->angle, gr->c1, gr->c2, gr->c3,
                                                gr->c4, gr->alpha);
        },
        &g);
}

void CFontZK_DrawString(CFontZK* f, float x, float y, const uint16_t* line, uint32_t colour, float alpha)
{
    CFontZK_DrawStringTransformed(f, x, y, line, f->xScale, f->yScale, 0, colour, alpha);
}

// Draws one line from the pen position (x, y), which advances along the rotated baseline. A
// character without a record is skipped and takes no space.
void CFontZK_DrawStringTransformed(CFontZK* f, float x, float y, const uint16_t* line, float xs, float ys,
                                   float angle, uint32_t colour, float alpha)
{
    // Very small angles use exact 0 and 1 for sine and cosine, so ordinary text keeps axis-aligned
    // quads.
    const bool rotated = std::fabs(angle) >= 0.001f;
    const float a = angle * 0.01745329238474369f;
    const float s = rotated ? std::sin(a) : 0.0f, c = rotated ? std::cos(a) : 1.0f;
    if (f->sprite >= 0) {
        CSprite* spr = Sprite_Data(f->sprite);
        if (!spr) return;
        float px = x, py = y;
        for (; *line; ++line) {
            const GlyphRecord* g = CFontZK_FindGlyph(f, *line);
            if (!g) continue;
            // For a sprite font the record's width holds the sprite's image number, not a size. A
            // space draws no image but still advances the pen.
            if (g->character != kSpace)
                CSprite_Draw(spr, g->width, px + c * xs * float(g->offset), py - s * xs * float(g->offset), xs, ys,
                             rotated ? angle : 0.0f, colour, alpha);
            px += c * xs * float(g->shift);
            py -= s * xs * float(g->shift);
        }
        return;
    }
    GlyphSource src;
    if (!SourceOf(f, &src)) return;
    const uint32_t argb = Colour_MakeARGB(colour, alpha);
    const float b = f->border;
    float px = x, py = y;
    for (; *line; ++line) {
        const GlyphRecord* g = CFontZK_FindGlyph(f, *line);
        if (!g) continue;
        // (ox, oy) is the glyph's top-left corner, (wx, wy) the vector along its top edge and (hx,
        // hy) the one down its side. At 90 degrees they become (0, -width * xs) and (height * ys,
        // 0).
        const float ox = px + c * xs * float(g->offset), oy = py - s * xs * float(g->offset);
        const float wx = c * float(g->width) * xs, wy = -s * float(g->width) * xs;
        const float hx = s * float(g->height) * ys, hy = c * float(g->height) * ys;
        // Unrotated quads grow outwards on every side; rotated ones by screen axes.
        const float rb = rotated ? -b : b;
        const float corners[8] = {ox - b,           oy - b,           ox + wx + rb,     oy + wy - b,
                                  ox + wx + hx + b, oy + wy + hy + b, ox + hx - rb,     oy + hy + b};
        GlyphQuad(src, g, b, corners, argb);
        px += c * xs * float(g->shift);
        py -= s * xs * float(g->shift);
    }
}

namespace {
// Draws one line with the four colours spread over its whole width, in the order top-left,
// top-right, bottom-right, bottom-left. Each glyph gets the slice of the gradient it covers.
void DrawGradientLine(CFontZK* f, float x, float y, const uint16_t* line, float xs, float ys, float angle,
                      bool rotated, const uint32_t in[4], float alpha)
{
    const float a = angle * 0.01745329238474369f;
    const float s = rotated ? std::sin(a) : 0.0f, c = rotated ? std::cos(a) : 1.0f;
    CSprite* spr = f->sprite >= 0 ? Sprite_Data(f->sprite) : nullptr;
    if (f->sprite >= 0 && !spr) return;
    const int32_t total = CFontZK_StringWidth(f, line);
    const int id = f->pageEntry ? -1 : f->runtimeTexture;
    int32_t t = 0;
    float px = x, py = y;
    for (; *line; ++line) {
        const GlyphRecord* g = CFontZK_FindGlyph(f, *line);
        if (!g) continue;
        // With a total of 40 and shifts of 10, 10 and 20, the second glyph runs from 0.25 to 0.5.
        // Its right-hand colours equal the next glyph's left-hand ones, so no seam shows. Shifts
        // and total are both unscaled, so the scale cancels out.
        const float from = Amount(t, total), to = Amount(t + g->shift, total);
        const uint32_t tl = Colour_Merge(in[0], in[1], from), tr = Colour_Merge(in[0], in[1], to);
        const uint32_t br = Colour_Merge(in[3], in[2], to), bl = Colour_Merge(in[3], in[2], from);
        const float ox = px + c * xs * float(g->offset), oy = py - s * xs * float(g->offset);
        // The sprite call takes the angle in degrees, while the page and texture calls below take
        // radians.
        if (spr) {
            if (g->character != kSpace)
                CSprite_DrawGeneral(spr, g->width, 0, 0, float(spr->width), float(spr->height), ox, oy, xs, ys,
                                    rotated ? angle : 0.0f, tl, tr, br, bl, alpha);
        } else if (f->pageEntry) {
            TPage_DrawGeneral(f->pageEntry, g->x, g->y, g->width, g->height, ox, oy, xs, ys, rotated ? a : 0.0f, tl,
                              tr, br, bl, alpha);
        } else if (id >= 0) {
            Texture_DrawGeneral(id, g->x, g->y, g->width, g->height, ox, oy, xs, ys, rotated ? a : 0.0f, tl, tr, br,
                                bl, alpha);
        }
        px += c * xs * float(g->shift);
        py -= s * xs * float(g->shift);
        // t moves by the plain shift, unlike the pen, because it is compared with the unscaled
        // total.
        t += g->shift;
    }
}
}  // namespace

void CFontZK_DrawStringColour(CFontZK* f, float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2,
                              uint32_t c3, uint32_t c4, float alpha)
{
    const uint32_t in[4] = {c1, c2, c3, c4};
    DrawGradientLine(f, x, y, line, f->xScale, f->yScale, 0, false, in, alpha);
}

void CFontZK_DrawStringTransformedColour(CFontZK* f, float x, float y, const uint16_t* line, float xs, float ys,
                                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                         float alpha)
{
    const uint32_t in[4] = {c1, c2, c3, c4};
    DrawGradientLine(f, x, y, line, xs, ys, angle, true, in, alpha);
}

// Drawing the timing display, the debug menu and the audio display over the
// finished frame, in the built-in font.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/debug/debug_menu.h"
#include "runner/object/game_object.h"
#include "runner/debug/overlay_timing.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/overlay.h"
#include "runner/graphics/texture.h"
#include "runner/core/game_file.h"
#include "runner/core/options.h"
#include "runner/core/runstate.h"
#include "runner/sound/audio.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/debug_overlay.h"
#include "runner/text/default_font.h"

// A reference, not a copy: a change made through this name or through g_Options is seen by both.
uint32_t& DebugOverlay_Flags = g_Options.debugOverlayFlags;
// A starting value, replaced from the font's '@' glyph once Overlay_DrawDisplays draws something.
float DebugOverlay_LineHeight = 16.0f;

namespace {

// The bars' full width: four frames at 60 Hz.
constexpr double kBarScale = 66666.664;
// Pixel size of the font image, used to turn glyph positions into texture coordinates from 0 to 1.
constexpr int kFontWidth = 256, kFontHeight = 128;
// Size that Format assumes for its output, so each buffer passed to it must hold this many bytes.
// Text is cut at 2047 characters plus the terminator.
constexpr size_t kFormatted = 2048;

// 0xAABBGGRR as the vertices want it, 0xAARRGGBB.
uint32_t Vertex(uint32_t colour)
{
    // Swaps the lowest and third bytes and keeps alpha and green: 0xFF112233 becomes 0xFF332211.
    // Colours with equal red and blue, such as white and black, come out unchanged.
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

PlatformTexture* White() { return g_Display.whitePlatformTexture; }

const uint8_t* Glyph(unsigned char c)
{
    // Characters outside the font have no glyph, and callers must check for null. The table holds
    // four bytes per character, read by the text code as x, y, width and height in the font image.
    if (c < kDefaultFontFirst || c > kDefaultFontLast) return nullptr;
    return DefaultFont_GlyphTable() + size_t(c - kDefaultFontFirst) * 4;
}

int Format(char* out, const char* format, va_list args)
{
    if (!format) {
        out[0] = 0;
        return 0;
    }
    std::vsnprintf(out, kFormatted, format, args);
    // Measured from the buffer, because vsnprintf returns the length the full text would have had,
    // which can exceed what was stored.
    return int(std::strlen(out));
}

void Bars(float width)
{
    const int64_t frameStart = FrameTimer_FrameStart();
    for (int32_t i = 0; i < FrameTimer_Count(); ++i) {
        const FrameTimerMarker* m = FrameTimer_Marker(i);
        // Positions are relative to the frame's start, with the full width standing for four 60 Hz
        // frames. At a width of 1280, a marker starting one such frame in, about 16667 units,
        // begins at x = 320.
        const float x0 = float(double(width) * double(m->start - frameStart) / kBarScale);
        const float x1 = float(double(width) * double(m->end - frameStart) / kBarScale);
        auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, White(), sizeof(BatchVertex), 6));
        if (!v) return;
        const uint32_t c = Vertex(m->colour);
        // Two triangles that share the diagonal from top left to bottom right, between y = 10 and
        // y = 20.
        const float xs[6] = {x0, x1, x1, x1, x0, x0}, ys[6] = {10, 10, 20, 20, 20, 10};
        for (int k = 0; k < 6; ++k) v[k] = {xs[k], ys[k], 0.5f, c, 0, 0};
    }
    auto* t = static_cast<BatchVertex*>(Batch_Alloc(kPrLineList, White(), sizeof(BatchVertex), 10));
    if (!t) return;
    // Five ticks cut the width into four quarters, one 60 Hz frame each. Integer division drops
    // the remainder: a width of 1366 gives a step of 341 and a last tick at 1364.
    const int q = int(std::lround(width)) / 4;
    for (int k = 0; k < 5; ++k) {
        t[2 * k] = {float(k * q), 8, 0.4f, 0xFFFFFFFFu, 0, 0};
        t[2 * k + 1] = {float(k * q), 20, 0.4f, 0xFFFFFFFFu, 0, 0};
    }
}

void Menu(float width)
{
    auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleStrip, White(), sizeof(BatchVertex), 4));
    if (v) {
        // Black at alpha 0xC0, about three quarters opaque, so the game still shows through behind
        // the menu text.
        const uint32_t c = Vertex(0xC0000000u);
        v[0] = {0, 100, 0, c, 0, 0};
        v[1] = {0, 0, 0, c, 0, 0};
        v[2] = {width, 100, 0, c, 0, 0};
        v[3] = {width, 0, 0, c, 0, 0};
    }
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    DebugDraw_CentredText(40, width, kWhite, "Vornworks Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908",
                          Object_DataFlag ? '*' : ' ');
    if (!Game_Header.gameName.empty())
        DebugDraw_CentredText(54, width, kWhite, "Game : %s v%d.%d", Game_Header.gameName.c_str(),
                              int(Game_Header.majorVersion), 0);
    DebugDraw_Text(width - 80, 80, kWhite, "CLOSE");
    // The switch labels appear only in the active state; the title lines and CLOSE are drawn
    // whenever the menu is shown.
    if (DebugOverlay_Flags & kOverlayMenuActive) {
        DebugDraw_Text(10, 10, kWhite, (DebugOverlay_Flags & kOverlayTiming) ? "FPS : ON" : "FPS : OFF");
        DebugDraw_Text(10, 30, kWhite, (DebugOverlay_Flags & kOverlayAudio) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

}  // namespace

void Overlay_DrawDisplays(int32_t fps)
{
    const uint32_t flags = DebugOverlay_Flags;
    // Leaves before the pixel drawing state is opened, so the begin and end calls below stay
    // paired.
    if (!(flags & (kOverlayMenuShown | kOverlayTiming | kOverlayAudio | kOverlaySyncGroups)) || !g_Display.device)
        return;
    // Done ahead of the drawing so that code using the line height sees the font's own value: the
    // height of '@' plus two pixels.
    if (const uint8_t* at = Glyph('@')) DebugOverlay_LineHeight = float(at[3] + 2);
    Overlay_BeginPixelDraw(Graphics_GetBackbufferWidth(), Graphics_GetBackbufferHeight());
    const float width = float(Graphics_GetBackbufferWidth());
    if (flags & kOverlayTiming) {
        // A game the debugger holds has no frame to time.
        if (!Run_Paused) Bars(width);
        DebugDraw_OutlinedText(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", fps, Texture_StageChanges,
                               g_Batch.drawCalls);
    }
    if (flags & kOverlayMenuShown) Menu(width);
    if (flags & kOverlayAudio) AL_DrawSourceDebug();
    if (flags & kOverlaySyncGroups) Audio_DrawSyncGroupDebug();
    Overlay_EndScreenDraw();
}

// Takes the colour as 0xAABBGGRR, like the text functions, and converts it. If the batch gives no
// room, nothing is drawn.
void DebugDraw_FilledRect(float x, float y, float width, float height, uint32_t colour)
{
    auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleStrip, White(), sizeof(BatchVertex), 4));
    if (!v) return;
    const uint32_t c = Vertex(colour);
    v[0] = {x, y + height, 0, c, 0, 0};
    v[1] = {x, y, 0, c, 0, 0};
    v[2] = {x + width, y + height, 0, c, 0, 0};
    v[3] = {x + width, y, 0, c, 0, 0};
}

// Draws one line of text and returns the distance advanced in pixels. A missing font image or a
// failed allocation stops the drawing but not the measuring, so the result stays usable for
// layout.
float DebugDraw_TextCore(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int maxChars)
{
    if (!text || maxChars <= 0) return 0;
    // Starting on whole pixels keeps unscaled glyphs aligned with the pixels of the font image.
    const float startX = std::nearbyint(x);
    float cx = startX;
    const float cy = std::nearbyint(y);
    PlatformTexture* font = DefaultFont_Image();
    const int n = int(strnlen(text, size_t(maxChars)));
    // Reserves six vertices per character for the worst case, in which all of them are visible;
    // the surplus is handed back after the loop.
    auto* v = font && n > 0 ? static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, font, sizeof(BatchVertex), n * 6)) : nullptr;
    const uint32_t c = Vertex(colour);
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\t') {
            // Tab stops lie at multiples of 64 on the screen, not relative to the text's start.
            // From 10 the pen moves to 64; at exactly 64 it stays there.
            cx = float(int((cx + 63) / 64) * 64);
            continue;
        }
        const uint8_t* g = Glyph(ch);
        if (!g) continue;
        const float w = float(g[2]) * xscale;
        // A space moves the pen without taking vertices.
        if (ch != ' ' && v) {
            const float l = cx, r = cx + w, t = cy, b = cy + float(g[3]) * yscale;
            const float u0 = float(g[0]) / kFontWidth, v0 = float(g[1]) / kFontHeight;
            const float u1 = float(g[0] + g[2]) / kFontWidth, v1 = float(g[1] + g[3]) / kFontHeight;
            BatchVertex* q = v + used;
            q[0] = {l, t, 0.7f, c, u0, v0};
            q[1] = {r, t, 0.7f, c, u1, v0};
            q[2] = {r, b, 0.7f, c, u1, v1};
            q[3] = {r, b, 0.7f, c, u1, v1};
            q[4] = {l, b, 0.7f, c, u0, v1};
            q[5] = {l, t, 0.7f, c, u0, v0};
            used += 6;
        }
        cx += w;
    }
    // Spaces, tabs and characters without a glyph leave part of the reservation unused. "a b"
    // reserves 18 vertices, fills 12 and returns 6, so no unfilled vertices are left to draw.
    if (v && used < n * 6) Batch_Unreserve(n * 6 - used);
    return std::nearbyint(cx - startX);
}

float DebugDraw_Text(float x, float y, uint32_t colour, const char* format, ...)
{
    char text[kFormatted];
    va_list args;
    va_start(args, format);
    const int n = Format(text, format, args);
    va_end(args);
    return DebugDraw_TextCore(x, y, 1, 1, colour, text, n);
}

float DebugDraw_OutlinedText(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format, ...)
{
    char text[kFormatted];
    va_list args;
    va_start(args, format);
    const int n = Format(text, format, args);
    va_end(args);
    // Format has already made the text empty for a null format; returning here keeps the outline's
    // extra two pixels out of the result.
    if (!format) return 0;
    // Four copies shifted one pixel diagonally make the outline. The text itself goes last, in its
    // own colour, and the added 2 covers one pixel of outline on each side.
    DebugDraw_TextCore(x - 1, y - 1, 1, 1, outlineColour, text, n);
    DebugDraw_TextCore(x + 1, y - 1, 1, 1, outlineColour, text, n);
    DebugDraw_TextCore(x - 1, y + 1, 1, 1, outlineColour, text, n);
    DebugDraw_TextCore(x + 1, y + 1, 1, 1, outlineColour, text, n);
    return DebugDraw_TextCore(x, y, 1, 1, textColour, text, n) + 2;
}

void DebugDraw_CentredText(float y, float width, uint32_t colour, const char* format, ...)
{
    char text[kFormatted];
    va_list args;
    va_start(args, format);
    const int n = Format(text, format, args);
    va_end(args);
    const float measured = float(DebugDraw_TextWidth(text, n));
    // For a width of 640 and a text of 101 pixels the start is 270. Halves can occur and are
    // rounded in DebugDraw_TextCore.
    DebugDraw_TextCore((width + 1 - measured) * 0.5f, y, 1, 1, colour, text, n);
}

// Sums unscaled glyph widths, which matches text drawn at scale 1. Tab stops are not applied here,
// so text containing tabs can measure differently from what DebugDraw_TextCore returns.
int DebugDraw_TextWidth(const char* text, int maxChars)
{
    if (!text) return 0;
    int width = 0;
    for (int i = 0; i < maxChars && text[i]; ++i)
        if (const uint8_t* g = Glyph(static_cast<unsigned char>(text[i]))) width += g[2];
    return width;
}

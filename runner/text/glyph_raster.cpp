/*
 * Turns glyphs loaded by FreeType into whole-pixel boxes and 32-bit pixels. Glyph_Measure reads
 * the face's current glyph slot, while Glyph_Render loads its own glyph and so replaces what the
 * slot held. Both place a glyph by the face's ascender, so boxes and pixels agree.
 */
#include "runner/text/glyph_raster.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

uint8_t Coverage(const FT_Bitmap& b, const uint8_t* row, unsigned k)
{
    switch (b.pixel_mode) {
    // Bits run from the high end: pixel 10 is bit 0x20 of byte 1.
    case FT_PIXEL_MODE_MONO: return (row[k >> 3] & (0x80 >> (k & 7))) ? 255 : 0;
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V: return row[k];
    case FT_PIXEL_MODE_GRAY2: return uint8_t(((row[k >> 2] >> (6 - 2 * (k & 3))) & 3) * 63);
    case FT_PIXEL_MODE_GRAY4: return uint8_t(((row[k >> 1] >> (4 - 4 * (k & 1))) & 15) * 7);
    default: return 0;
    }
}

bool Known(unsigned char mode)
{
    switch (mode) {
    case FT_PIXEL_MODE_MONO:
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_GRAY2:
    case FT_PIXEL_MODE_GRAY4:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V: return true;
    default: return false;
    }
}

}  // namespace

GlyphBox Glyph_Measure(FT_Face face)
{
    const FT_Glyph_Metrics& gm = face->glyph->metrics;
    GlyphBox box;
    box.width = Glyph_Ceil(gm.width);
    // In 64ths, an ascender of 832, bearing of 640 and height of 700 give 892, rounded up to 14
    // pixels.
    box.height = Glyph_Ceil(face->size->metrics.ascender - gm.horiBearingY + gm.height);
    box.shift = Glyph_Ceil(face->glyph->advance.x);
    box.offset = Glyph_Ceil(gm.horiBearingX);
    return box;
}

bool Glyph_Render(FT_Face face, unsigned index, bool antialias, uint32_t* pixels, size_t stride, int32_t x,
                  int32_t y, int32_t w, int32_t h)
{
    if (FT_Load_Glyph(face, index, 0) != 0 ||
        FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    // A glyph with no bitmap, such as a space, is a success with nothing to write.
    if (!pixels || !Known(b.pixel_mode) || b.rows == 0 || b.width == 0) return true;
    const int32_t top = std::max(0, Glyph_Ceil(face->size->metrics.ascender - face->glyph->metrics.horiBearingY));
    // This can be zero or negative when the glyph starts below the rectangle, and then the loop
    // does not run.
    const int32_t rows = std::min(int32_t(b.rows), h - top);
    const int32_t columns = std::min(int32_t(b.width), w);
    // A negative pitch stores the rows bottom up: the top row is the last.
    const uint8_t* first = b.pitch < 0 ? b.buffer - ptrdiff_t(b.rows - 1) * b.pitch : b.buffer;
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* src = first + ptrdiff_t(row) * b.pitch;
        uint32_t* dst = pixels + size_t(y + top + row) * stride + size_t(x);
        // A coverage of 128 becomes 0x80FFFFFF.
        for (int32_t k = 0; k < columns; ++k) dst[k] = uint32_t(Coverage(b, src, unsigned(k))) << 24 | 0xFFFFFFu;
    }
    return true;
}

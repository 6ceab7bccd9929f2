// How a FreeType glyph becomes a glyph record and pixels: the metric rules
// shared by fonts rasterised at run time and by the data-file builder, so a
// font drawn from either source lines up the same way.
#pragma once
#include <cstddef>
#include <cstdint>

typedef struct FT_FaceRec_* FT_Face;

// A glyph's rectangle size, advance and left offset in whole pixels. The
// height runs from the top of the line to the glyph's bottom.
struct GlyphBox {
    int32_t width = 0, height = 0, shift = 0, offset = 0;
};

// A 26.6 value rounded up to whole pixels.
inline int32_t Glyph_Ceil(long v) { return int32_t((v + 63) >> 6); }

// The box of the glyph loaded in the face's slot.
GlyphBox Glyph_Measure(FT_Face face);

// Renders glyph `index` of the face and writes it as white pixels whose alpha
// is the coverage into the rectangle (x, y, w, h) of `pixels` (rows of
// `stride` pixels, alpha in the top byte), its top `ascender - bearing y`
// rows below the rectangle's; nothing is written outside the rectangle.
// False on a FreeType error, leaving the rectangle as it was.
bool Glyph_Render(FT_Face face, unsigned index, bool antialias, uint32_t* pixels, size_t stride, int32_t x,
                  int32_t y, int32_t w, int32_t h);

// White with alpha 0: what a glyph's empty pixels hold.
constexpr uint32_t kGlyphClear = 0x00FFFFFFu;

// The built-in font: drawn when no font is set, from built-in image 15 and
// the glyph table made with it.
#pragma once
#include <cstdint>

class CFontZK;
struct PlatformTexture;

constexpr int kDefaultFontImage = 15;
constexpr int32_t kDefaultFontFirst = 32, kDefaultFontLast = 136;
constexpr int32_t kDefaultFontGlyphs = kDefaultFontLast - kDefaultFontFirst + 1;

// Loads the image at display start; the font is made from it on first use.
void DefaultFont_LoadImage();
// The font's image, or null before it is loaded; the glyph table beside it
// holds {u, v, width, height} bytes per character from 32 to 136.
PlatformTexture* DefaultFont_Image();
const uint8_t* DefaultFont_GlyphTable();
// The default font, made once.
CFontZK* DefaultFont_Ensure();
// Destroys the font and forgets the image.
void DefaultFont_Destroy();

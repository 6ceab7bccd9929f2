/*
 * Turns a built-in image and its byte table into one shared CFontZK, made on first request and
 * kept until DefaultFont_Destroy. DefaultFont_Ensure loads the image, builds glyph records from
 * the table and registers the image as the font's texture. The pointers g_Image and g_Font hold
 * the state between calls, so after a destroy the next request starts afresh.
 */
#include "runner/text/default_font.h"

#include <algorithm>
#include <cstring>

#include "runner/graphics/display.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/run/splash.h"
#include "runner/text/font.h"

// Rows of {x, y, width, height}, one byte each, beside the built-in images.
extern "C" const uint8_t Runner_DefaultFontGlyphs[];

namespace {

constexpr int kImageWidth = 256, kImageHeight = 128;

// pageEntry points at the entry inside this same object, so a copy would still refer to the first
// one.
struct DefaultFont : CFontZK {
    TPageEntry entry{};
};

PlatformTexture* g_Image = nullptr;
DefaultFont* g_Font = nullptr;

}  // namespace

void DefaultFont_LoadImage()
{
    if (g_Image) return;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    // Text can be measured before the display registers the built-in images.
    if (!EmbeddedImages_Get(kDefaultFontImage, &bytes, &size)) BuiltinImages_Register();
    g_Image = Graphics_LoadEmbeddedTexture(kDefaultFontImage);
}

PlatformTexture* DefaultFont_Image() { return g_Image; }
const uint8_t* DefaultFont_GlyphTable() { return Runner_DefaultFontGlyphs; }

CFontZK* DefaultFont_Ensure()
{
    if (g_Font) return g_Font;
    DefaultFont_LoadImage();
    DefaultFont* f = new DefaultFont();
    const char face[] = "debug";
    f->faceName = new char[sizeof face];
    std::memcpy(f->faceName, face, sizeof face);
    f->size = 10;
    f->antialias = 3;
    // The constructor runs CFontZK_Clear, which leaves the border at 0, so it must be set here.
    f->border = 0.5f;
    f->first = kDefaultFontFirst;
    f->last = kDefaultFontLast;
    // Sized before the loop because glyphs keeps pointers into this vector.
    f->ownedGlyphs.resize(kDefaultFontGlyphs);
    for (int32_t k = 0; k < kDefaultFontGlyphs; ++k) {
        // 'A' is 65, so k is 33 and its row starts at byte 132. Going up by character keeps glyphs
        // sorted.
        const uint8_t* row = Runner_DefaultFontGlyphs + size_t(k) * 4;
        f->ownedGlyphs[size_t(k)] =
            GlyphRecord{uint16_t(kDefaultFontFirst + k), row[0], row[1], row[2], int16_t(row[3]), int16_t(row[2]), 0, 0};
        f->glyphs.push_back(&f->ownedGlyphs[size_t(k)]);
        f->lineHeight = std::max(f->lineHeight, int32_t(row[3]));
    }
    // Without an image the records still allow measuring.
    if (g_Image) {
        f->runtimeTexture = Texture_RegisterPlatform(g_Image, kImageWidth, kImageHeight);
        f->entry = TPageEntry{0, 0, kImageWidth, kImageHeight, 0, 0, kImageWidth, kImageHeight,
                              kImageWidth, kImageHeight, int16_t(f->runtimeTexture)};
        f->pageEntry = &f->entry;
        f->textureWidth = kImageWidth;
        f->textureHeight = kImageHeight;
    }
    g_Font = f;
    return f;
}

void DefaultFont_Destroy()
{
    // The font's texture owns the image once registered.
    if (g_Image && (!g_Font || g_Font->runtimeTexture < 0)) Texture_FreePlatform(g_Image);
    // The destructor frees a registered texture, so the ownership test above must come first.
    delete g_Font;
    g_Font = nullptr;
    g_Image = nullptr;
}

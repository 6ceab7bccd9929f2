// The font table and its fonts: data-file fonts, whose glyph records stay in
// the data file, and sprite fonts, whose glyphs are sprite frames. Lookups are
// binary searches over each font's glyph pointers, kept sorted by character.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct TPageEntry;
struct RuntimeFace;

// 16 bytes, then `kerningCount` pairs of {u16 character, i16 amount}. Packed
// because data-file records are used in place at any byte offset.
struct __attribute__((packed)) GlyphRecord {
    uint16_t character;
    uint16_t x, y;
    uint16_t width;  // the frame index of a sprite-font glyph
    int16_t height;
    int16_t shift;
    int16_t offset;
    uint16_t kerningCount;
};
static_assert(sizeof(GlyphRecord) == 16);

constexpr uint16_t kMissingGlyph = 0x25AF;

class CFontZK {
public:
    CFontZK();
    virtual ~CFontZK();

    char* faceName = nullptr;
    int32_t size = 12;
    uint8_t bold = 0, italic = 0;
    int32_t characterSet = 0;
    int32_t antialias = 0;
    int32_t first = 32, last = 128;
    int32_t sprite = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t lineHeight = 0;
    int32_t runtimeTexture = -1;
    TPageEntry* pageEntry = nullptr;
    std::vector<GlyphRecord*> glyphs;  // sorted by character
    float xScale = 1.0f, yScale = 1.0f;
    float border = 0.5f;
    // Sprite, run-time and built-in fonts own their records.
    std::vector<GlyphRecord> ownedGlyphs;
    RuntimeFace* runtime = nullptr;  // run-time fonts: face, file and glyph cache
};

void CFontZK_Clear(CFontZK* f);
// The entry at `offset` of a data file of `dataSize` bytes. Glyphs whose
// record or kerning pairs do not lie in the file are left out.
void CFontZK_LoadFromChunk(CFontZK* f, const uint8_t* data, size_t dataSize, uint32_t offset);
const GlyphRecord* CFontZK_FindGlyph(CFontZK* f, uint16_t c);
int32_t CFontZK_GetShift(CFontZK* f, uint16_t c);
int32_t CFontZK_StringWidth(CFontZK* f, const uint16_t* text);
inline int32_t CFontZK_GetLineHeight(const CFontZK* f) { return f->lineHeight; }
void CFontZK_FreeTexture(CFontZK* f);
// A texture handle: the page entry when the font has one, else the runtime
// texture id (-1 for none).
intptr_t CFontZK_GetTexture(const CFontZK* f);

// A sprite font over `sprite` with the characters of a UTF-8 text, one per
// frame; empty when the sprite does not exist.
CFontZK* CFontZK_CreateSprite(int32_t sprite, const char* characters, bool proportional, int32_t separation);

void Font_Init();
bool Font_LoadFONT(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize);
int32_t Font_Count();
bool Font_Exists(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_Find(const char* name);
CFontZK* Font_Data(int32_t index);
// A font rasterised from a font file; the index even when the file fails.
int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation);
bool Font_Delete(int32_t index);
void Font_InitTextures();
void Font_FreeTextures();
void Font_Free();

// font_get_texture and font_get_uvs.
void Font_RegisterTextureFunctions();

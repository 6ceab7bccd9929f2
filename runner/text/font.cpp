/*
 * Keeps the table of fonts by index and builds the fonts that come from the data file or from
 * sprite frames, leaving rasterised ones to the RuntimeFont functions. Font_LoadFONT empties and
 * refills the table, while the add functions append to it and the replace functions swap a font in
 * place. Whatever the source, a font ends as a vector of glyph pointers sorted by character, which
 * CFontZK_FindGlyph searches. Measuring goes through that same search, and for run-time fonts the
 * search also brings the glyph into the texture.
 */
#include "runner/text/font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "runner/core/console.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/core/utf8.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/sprite/sprite.h"
#include "runner/text/runtime_font.h"

namespace {

// The vectors run in parallel, with entry i of both describing one font, so they must change size
// together. A null font marks an empty slot.
struct FontTable {
    std::vector<CFontZK*> fonts;
    std::vector<char*> names;
};
FontTable g_Fonts;

using namespace datafile::font;

bool ByCharacter(const GlyphRecord* a, const GlyphRecord* b) { return a->character < b->character; }

char* CopyOf(std::string_view text)
{
    char* out = new char[text.size() + 1];
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return out;
}

// Empties the slot without removing it, so the indices of later fonts stay valid. Append adds at
// the end and does not fill such gaps.
void FreeSlot(size_t i)
{
    delete g_Fonts.fonts[i];
    delete[] g_Fonts.names[i];
    g_Fonts.fonts[i] = nullptr;
    g_Fonts.names[i] = nullptr;
}

// Takes ownership of the font and returns its index. With 12 slots in the table, the new font gets
// index 12 and the name "__newfont12".
int32_t Append(CFontZK* font)
{
    const int32_t index = int32_t(g_Fonts.fonts.size());
    if (g_Fonts.fonts.size() == g_Fonts.fonts.capacity()) {
        g_Fonts.fonts.reserve(g_Fonts.fonts.size() + 5);
        g_Fonts.names.reserve(g_Fonts.names.size() + 5);
    }
    char name[32];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    g_Fonts.fonts.push_back(font);
    g_Fonts.names.push_back(CopyOf(name));
    return index;
}

// Values wrap at 16 bits, and a count of zero or less gives an empty list.
std::vector<uint16_t> Characters(int32_t first, int32_t count)
{
    std::vector<uint16_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(uint16_t(first + i));
    return out;
}

std::vector<uint16_t> Characters(const char* text)
{
    std::vector<uint16_t> out;
    if (!text) return out;
    while (*text) out.push_back(UTF8_Decode(&text));
    return out;
}

// Builds a font with one glyph per character, where character i is drawn by frame i. The caller
// owns the result, which has no glyphs when the sprite does not exist.
CFontZK* SpriteFont(int32_t sprite, std::vector<uint16_t> chars, bool proportional, int32_t separation)
{
    CFontZK* f = new CFontZK();
    CSprite* s = Sprite_Data(sprite);
    if (!s) return f;
    f->sprite = sprite;
    // Characters beyond the last frame have nothing to draw them, so they are dropped.
    if (chars.size() > size_t(std::max(s->frameCount, 0))) chars.resize(size_t(std::max(s->frameCount, 0)));
    // A space is added when the text has none. This also means there is at least one glyph, which
    // the front() call below relies on.
    const bool added = std::find(chars.begin(), chars.end(), uint16_t(' ')) == chars.end();
    if (added) chars.push_back(' ');
    f->ownedGlyphs.resize(chars.size());
    int32_t widest = -999;
    for (size_t i = 0; i < chars.size(); ++i) {
        // A fixed-width glyph keeps these bounds and spans the whole sprite.
        int32_t left = 0, right = s->width;
        if (int32_t(i) < s->frameCount && proportional) {
            const TPageEntry* e = i < s->pages.size() ? s->pages[i] : nullptr;
            // The page entry already holds the trimmed bounds of the frame. Vector sprites and
            // frames without an entry ask for the frame's box instead.
            if (e && s->kind != kSpriteVector) {
                left = e->xOffset;
                right = e->xOffset + e->targetWidth;
            } else {
                int32_t box[4];
                CSprite_GetFrameBox(s, int32_t(i), box);
                left = box[0];
                right = box[2];
            }
        }
        GlyphRecord& g = f->ownedGlyphs[i];
        // With left 3, right 11 and separation 2 the shift is 10 and the offset -3, which cancels
        // the blank columns left of the glyph.
        g = GlyphRecord{chars[i], 0, 0, uint16_t(i), int16_t(s->height), int16_t(right - left + separation),
                        int16_t(-left), 0};
        f->lineHeight = std::max(f->lineHeight, s->height);
        // The added space is kept out of the maximum, since its own shift is about to be replaced
        // by it.
        if (!(added && i + 1 == chars.size())) widest = std::max(widest, int32_t(g.shift));
    }
    // With shifts of 7, 9 and 4 for the given characters, the added space advances 9.
    if (added) f->ownedGlyphs.back().shift = int16_t(widest);
    // Pointers are taken only now that ownedGlyphs has its final size. Growing it later could
    // leave them dangling.
    for (GlyphRecord& g : f->ownedGlyphs) f->glyphs.push_back(&g);
    // Only the pointers are sorted, so each record keeps its frame index. Being stable, the sort
    // leaves a repeated character's first frame in front, and that is the one a lookup finds.
    std::stable_sort(f->glyphs.begin(), f->glyphs.end(), ByCharacter);
    f->first = f->glyphs.front()->character;
    f->last = f->first + int32_t(f->glyphs.size());
    return f;
}

}  // namespace

// The member initialisers run first, so the clear finds null pointers and a texture id of -1. It
// then overrides some of them, such as the border, which becomes 0.
CFontZK::CFontZK() { CFontZK_Clear(this); }

CFontZK::~CFontZK() { CFontZK_Clear(this); }

// Frees what the font owns and restores defaults, so a font can be loaded again. glyphs is emptied
// along with ownedGlyphs because it may point into it.
void CFontZK_Clear(CFontZK* f)
{
    delete[] f->faceName;
    f->faceName = nullptr;
    f->size = 12;
    f->bold = f->italic = 0;
    f->first = 32;
    f->last = 128;
    f->border = 0;
    f->sprite = -1;
    f->xScale = f->yScale = 1.0f;
    RuntimeFont_Destroy(f->runtime);
    f->runtime = nullptr;
    f->glyphs.clear();
    f->ownedGlyphs.clear();
    CFontZK_FreeTexture(f);
    f->lineHeight = 0;
}

// Resetting the id to -1 makes a second call harmless.
void CFontZK_FreeTexture(CFontZK* f)
{
    if (f->runtimeTexture >= 0) Texture_Free(f->runtimeTexture);
    f->runtimeTexture = -1;
}

// Glyph records and the page entry are used in place, so the data must outlive the font. The face
// name is copied.
void CFontZK_LoadFromChunk(CFontZK* f, const uint8_t* data, size_t dataSize, uint32_t offset)
{
    CFontZK_Clear(f);
    const datafile::Reader file(data, dataSize);
    uint32_t page = 0, bold = 0, italic = 0, range = 0, glyphCount = 0, face = 0;
    int32_t size = f->size, last = f->last;
    file.U32(offset + kPage, &page);
    // The entry is read through a typed pointer, so its offset must be aligned. The test covers
    // the offset alone, which means data itself must be aligned too.
    if (page != 0 && page % alignof(TPageEntry) == 0 && file.Contains(page, sizeof(TPageEntry)))
        f->pageEntry = reinterpret_cast<TPageEntry*>(const_cast<uint8_t*>(data) + page);
    else
        f->pageEntry = nullptr;
    file.I32(offset + kSize, &size);
    file.U32(offset + kBold, &bold);
    file.U32(offset + kItalic, &italic);
    file.U32(offset + kRange, &range);
    file.I32(offset + kLast, &last);
    f->size = size;
    f->bold = bold != 0;
    f->italic = italic != 0;
    // The range word packs three values. 0x04010020 gives first 32, character set 1 and antialias
    // 3, as the top byte is stored one higher. A zero in either upper byte leaves that field as it
    // was.
    if ((range >> 16 & 0xFF) != 0) f->characterSet = int32_t(range >> 16 & 0xFF);
    if ((range >> 24) != 0) f->antialias = int32_t(range >> 24) - 1;
    f->first = int32_t(range & 0xFFFF);
    f->last = last;
    f->textureWidth = f->pageEntry ? f->pageEntry->width : 0;
    f->textureHeight = f->pageEntry ? f->pageEntry->height : 0;
    file.F32(offset + kXScale, &f->xScale);
    file.F32(offset + kYScale, &f->yScale);
    file.U32(offset + kGlyphCount, &glyphCount);
    // The count is widened before the multiplication and checked before the loop, so a wrong count
    // cannot cause a long run of reads past the file.
    if (!file.Contains(size_t(offset) + kGlyphs, size_t(glyphCount) * 4)) {
        g_DebugConsole->Output("Font at %u: %u glyphs do not fit the file\n", offset, glyphCount);
        glyphCount = 0;
    }
    bool damaged = false;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint32_t at = 0;
        file.U32(size_t(offset) + kGlyphs + size_t(i) * 4, &at);
        uint16_t pairs = 0;
        if (at == 0) continue;
        // The pair count has to be read first because it decides the record's full length: 3 pairs
        // add 12 bytes to kGlyphSize.
        if (!file.U16(size_t(at) + kGlyphKerningCount, &pairs) || !file.Contains(at, kGlyphSize + size_t(pairs) * 4)) {
            damaged = true;
            continue;
        }
        // No alignment check is needed here because GlyphRecord is packed.
        GlyphRecord* g = reinterpret_cast<GlyphRecord*>(const_cast<uint8_t*>(data) + at);
        f->glyphs.push_back(g);
        f->lineHeight = std::max(f->lineHeight, int32_t(g->height));
    }
    if (damaged) g_DebugConsole->Output("Font at %u: glyphs outside the file were left out\n", offset);
    // The binary search in CFontZK_FindGlyph needs this order, whatever order the file has.
    std::stable_sort(f->glyphs.begin(), f->glyphs.end(), ByCharacter);
    std::string_view text;
    if (file.U32(offset + kFace, &face) && file.Text(face, &text)) f->faceName = CopyOf(text);
}

intptr_t CFontZK_GetTexture(const CFontZK* f)
{
    return f->pageEntry ? reinterpret_cast<intptr_t>(f->pageEntry) : intptr_t(f->runtimeTexture);
}

// A character the font lacks is looked up once more as kMissingGlyph. The result is null only when
// that is absent too, and the test on c ends the recursion.
const GlyphRecord* CFontZK_FindGlyph(CFontZK* f, uint16_t c)
{
    const auto it = std::lower_bound(f->glyphs.begin(), f->glyphs.end(), c,
                                     [](const GlyphRecord* g, uint16_t ch) { return g->character < ch; });
    if (it != f->glyphs.end() && (*it)->character == c) {
        // The glyph may not be in the texture yet, or may have lost its cell, so each successful
        // lookup reports the use. This can change the record's x and y.
        if (f->runtime) RuntimeFont_Touch(f, *it);
        return *it;
    }
    return c == kMissingGlyph ? nullptr : CFontZK_FindGlyph(f, kMissingGlyph);
}

// Uses the same fallback as drawing, so a missing character is as wide as the glyph shown for it.
int32_t CFontZK_GetShift(CFontZK* f, uint16_t c)
{
    const GlyphRecord* g = CFontZK_FindGlyph(f, c);
    return g ? g->shift : 0;
}

// Adds up shifts until the zero terminator. Kerning pairs are not counted, and null text has width
// 0.
int32_t CFontZK_StringWidth(CFontZK* f, const uint16_t* text)
{
    int32_t width = 0;
    if (text)
        for (; *text; ++text) width += CFontZK_GetShift(f, *text);
    return width;
}

CFontZK* CFontZK_CreateSprite(int32_t sprite, const char* characters, bool proportional, int32_t separation)
{
    return SpriteFont(sprite, Characters(characters), proportional, separation);
}

// Deletes all fonts, so pointers from Font_Data are invalid afterwards.
void Font_Init()
{
    RuntimeFont_InitLibrary();
    for (size_t i = 0; i < g_Fonts.fonts.size(); ++i) FreeSlot(i);
    g_Fonts.fonts = {};
    g_Fonts.names = {};
}

// body must point into data, because offsets in the chunk count from the start of data. An entry
// list that does not fit is reported and gives an empty table, still with a true result.
bool Font_LoadFONT(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize)
{
    const size_t base = size_t(body - data);
    // This reader ends with the chunk and guards the entry list. The second one below spans the
    // whole file, where the entries and names are looked up.
    const datafile::Reader chunk(data, base + length);
    uint32_t count = 0;
    chunk.U32(base, &count);
    if (!chunk.Contains(base + 4, size_t(count) * 4)) {
        g_DebugConsole->Output("FONT: %u entries do not fit the chunk\n", count);
        count = 0;
    }
    Font_Init();
    g_Fonts.fonts.assign(count, nullptr);
    g_Fonts.names.assign(count, nullptr);
    const datafile::Reader file(data, dataSize);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0, nameRef = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &offset);
        // The slot stays null, so later fonts keep the index they have in the file.
        if (offset == 0) continue;
        CFontZK* f = new CFontZK();
        CFontZK_LoadFromChunk(f, data, dataSize, offset);
        std::string_view name;
        if (!file.U32(offset + kName, &nameRef) || !file.Text(nameRef, &name)) name = {};
        g_Fonts.fonts[i] = f;
        g_Fonts.names[i] = CopyOf(name);
    }
    return true;
}

bool Font_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return Font_LoadFONT(body, length, data, GameData_FileSize(body, length, data));
}

int32_t Font_Count() { return int32_t(g_Fonts.fonts.size()); }

CFontZK* Font_Data(int32_t index)
{
    if (index < 0 || size_t(index) >= g_Fonts.fonts.size()) return nullptr;
    return g_Fonts.fonts[size_t(index)];
}

bool Font_Exists(int32_t index) { return Font_Data(index) != nullptr; }

// Does not return null, so callers can print the result directly.
const char* Font_GetName(int32_t index)
{
    if (!Font_Exists(index) || !g_Fonts.names[size_t(index)]) return "<undefined>";
    return g_Fonts.names[size_t(index)];
}

int32_t Font_Find(const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < g_Fonts.fonts.size(); ++i)
        if (g_Fonts.fonts[i] && g_Fonts.names[i] && std::strcmp(g_Fonts.names[i], name) == 0) return int32_t(i);
    return -1;
}

int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last)
{
    CFontZK* f = new CFontZK();
    RuntimeFont_Load(f, file, size, bold, italic, first, last);
    return Append(f);
}

// Characters run upwards from first, one per frame: 26 frames from 65 cover 'A' to 'Z'.
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    const CSprite* s = Sprite_Data(sprite);
    return Append(SpriteFont(sprite, Characters(first, s ? s->frameCount : 0), proportional, separation));
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation)
{
    return Append(CFontZK_CreateSprite(sprite, characters, proportional, separation));
}

namespace {
// Takes ownership of f in either case, deleting it when the index is out of range. The slot's name
// is left alone, so a replaced font is still found under it.
bool Replace(int32_t index, CFontZK* f)
{
    if (index < 0 || size_t(index) >= g_Fonts.fonts.size()) {
        delete f;
        return false;
    }
    delete g_Fonts.fonts[size_t(index)];
    g_Fonts.fonts[size_t(index)] = f;
    return true;
}
}  // namespace

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    // Checked before the font is built, to avoid measuring every frame for nothing.
    if (index < 0 || size_t(index) >= g_Fonts.fonts.size()) return false;
    const CSprite* s = Sprite_Data(sprite);
    return Replace(index, SpriteFont(sprite, Characters(first, s ? s->frameCount : 0), proportional, separation));
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation)
{
    if (index < 0 || size_t(index) >= g_Fonts.fonts.size()) return false;
    return Replace(index, CFontZK_CreateSprite(sprite, characters, proportional, separation));
}

bool Font_Delete(int32_t index)
{
    if (!Font_Exists(index)) return false;
    FreeSlot(size_t(index));
    return true;
}

void Font_InitTextures()
{
    for (CFontZK* f : g_Fonts.fonts)
        if (f) CFontZK_FreeTexture(f);
}

void Font_FreeTextures() { Font_InitTextures(); }

void Font_Free()
{
    Font_FreeTextures();
    Font_Init();
}

/*
 * Loads a font file through FreeType and rasterises its glyphs on demand into a texture divided
 * into equal cells. RuntimeFont_Load makes a record for each mapped character up to 0xFFFF but
 * draws none of them. CFontZK_FindGlyph then calls RuntimeFont_Touch, which gives an uncached
 * glyph a cell, taking back the one filled longest ago when none is free. A record's x and y, its
 * entry in cellOf and the cell's glyph pointer describe the same link and must change together.
 */
#include "runner/text/runtime_font.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/frame_timer.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/text/font.h"
#include "runner/text/glyph_raster.h"

// One place in the texture, with its top left corner and the glyph now in it, or null while
// unused. lastUsed is the frame counter at the latest lookup.
struct GlyphCell {
    GlyphRecord* glyph = nullptr;
    int32_t x = 0, y = 0;
    uint32_t lastUsed = 0;
};

struct RuntimeFace {
    // FreeType reads from this buffer without copying it, so it must stay unchanged for as long as
    // the face is open.
    std::vector<uint8_t> file;
    FT_Face face = nullptr;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t edge = 0;
    // Borrowed: the font's runtimeTexture id owns it, and CFontZK_FreeTexture releases it.
    PlatformTexture* texture = nullptr;
    std::vector<GlyphCell> cells;
    std::list<int32_t> order;  // newest filled first
    std::vector<int32_t> cellOf;  // per glyph record, -1 when not cached
};

namespace {

FT_Library g_Library = nullptr;
int32_t g_TextureSize = 1024;
bool g_Antialias = true;
// Blank pixels kept between cells, so that filtered sampling at a glyph's edge does not pick up
// its neighbour.
constexpr int32_t kPad = 2;

bool ReadFontFile(const char* name, std::vector<uint8_t>* out)
{
    size_t size = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(name, &size);
    if (!bytes) return false;
    out->assign(bytes, bytes + size);
    MEM_FREE(bytes);
    return true;
}

// Clipped to the texture, and does nothing when the texture keeps no pixels in memory.
void ClearCell(RuntimeFace* r, const GlyphCell& c)
{
    if (!r->texture || !r->texture->pixels) return;
    const int32_t w = r->texture->width, h = r->texture->height;
    for (int32_t y = std::max(c.y, 0); y < std::min(c.y + r->cellHeight, h); ++y)
        for (int32_t x = std::max(c.x, 0); x < std::min(c.x + r->cellWidth, w); ++x)
            r->texture->pixels[size_t(y) * size_t(w) + size_t(x)] = kGlyphClear;
}

// Trims the cell to the texture before drawing. With no pixels or no room it passes null, and
// Glyph_Render then writes nothing.
void Rasterise(RuntimeFace* r, const GlyphCell& c, uint16_t character, bool antialias)
{
    PlatformTexture* t = r->texture;
    const bool pixels = t && t->pixels;
    const int32_t w = pixels ? std::min(r->cellWidth, t->width - c.x) : 0;
    const int32_t h = pixels ? std::min(r->cellHeight, t->height - c.y) : 0;
    Glyph_Render(r->face, FT_Get_Char_Index(r->face, character), antialias, w > 0 && h > 0 ? t->pixels : nullptr,
                 pixels ? size_t(t->width) : 0, c.x, c.y, std::max(w, 0), std::max(h, 0));
}

}  // namespace

// Takes effect for fonts loaded afterwards. A size below 1 is refused and the old one kept.
bool RuntimeFont_SetTextureSize(int32_t size)
{
    if (size < 1) return false;
    g_TextureSize = size;
    return true;
}
int32_t RuntimeFont_GetTextureSize() { return g_TextureSize; }
// Fonts already loaded keep their mode, since RuntimeFont_Load stores it in the font.
void RuntimeFont_SetAntialias(bool on) { g_Antialias = on; }
bool RuntimeFont_GetAntialias() { return g_Antialias; }

void RuntimeFont_InitLibrary()
{
    if (g_Library) return;
    if (const FT_Error e = FT_Init_FreeType(&g_Library)) {
        g_DebugConsole->Output("Error while initialising FreeType %d\n", int(e));
        g_Library = nullptr;
    }
}

// Expects a freshly cleared font, as faceName is overwritten without being freed. Any failure
// leaves a usable font without glyphs. Once the face is open it stays attached even if a later
// step fails, and RuntimeFont_Touch then finds no cells and returns.
void RuntimeFont_Load(CFontZK* f, const char* file, int32_t size, bool bold, bool italic, int32_t first,
                      int32_t last)
{
    const char* name = file ? file : "";
    f->faceName = new char[std::strlen(name) + 1];
    std::strcpy(f->faceName, name);
    f->size = size;
    f->bold = bold;
    f->italic = italic;
    // The range only helps to decide how many cells the cache gets. Characters outside it still
    // have records.
    f->first = std::max(first, 0);
    f->last = std::min(last, 255);
    f->characterSet = 0;
    f->antialias = g_Antialias ? 3 : 0;
    f->border = 0;
    RuntimeFont_InitLibrary();
    auto* r = new RuntimeFace();
    if (!ReadFontFile(name, &r->file)) {
        g_DebugConsole->Output("FreeType :: unable to find font file %s\n", name);
        delete r;
        return;
    }
    FT_Error e = g_Library ? FT_New_Memory_Face(g_Library, r->file.data(), FT_Long(r->file.size()), 0, &r->face) : 1;
    if (e) {
        g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", e, e, name);
        delete r;
        return;
    }
    f->runtime = r;
    // The size is in points at 96 dots per inch, so 12 becomes 16 pixels.
    if ((e = FT_Set_Char_Size(r->face, 0, FT_F26Dot6(size) * 64, 96, 96))) {
        g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", e, e);
        return;
    }
    if ((e = FT_Select_Charmap(r->face, FT_ENCODING_UNICODE))) {
        g_DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", e,
                               e);
        return;
    }
    std::vector<std::pair<FT_ULong, FT_UInt>> map;
    FT_UInt index = 0;
    // The end of the map is signalled by a glyph index of 0, not by a character code.
    for (FT_ULong c = FT_Get_First_Char(r->face, &index); index != 0; c = FT_Get_Next_Char(r->face, c, &index))
        if (c <= 0xFFFF) map.emplace_back(c, index);  // records hold 16-bit characters
    f->ownedGlyphs.resize(map.size() + 1);
    int16_t spaceShift = 0;
    if (FT_Load_Glyph(r->face, FT_Get_Char_Index(r->face, ' '), 0) == 0)
        spaceShift = int16_t(Glyph_Ceil(r->face->glyph->advance.x));
    // This extra space comes first, so the stable sort keeps it ahead of the face's own and
    // lookups return it.
    f->ownedGlyphs[0] = GlyphRecord{' ', 0, 0, 0, 0, spaceShift, 0, 0};
    const FT_Size_Metrics& m = r->face->size->metrics;
    for (size_t i = 0; i < map.size(); ++i) {
        GlyphRecord& g = f->ownedGlyphs[i + 1];
        g = GlyphRecord{uint16_t(map[i].first), kNotCached, kNotCached, 0, 0, 0, 0, 0};
        // The record stays with zero sizes, so the character is still found but takes up no room.
        if (FT_Load_Glyph(r->face, map[i].second, 0) != 0) continue;
        const GlyphBox box = Glyph_Measure(r->face);
        g.width = uint16_t(box.width);
        g.height = int16_t(box.height);
        g.shift = int16_t(box.shift);
        g.offset = int16_t(box.offset);
    }
    for (GlyphRecord& g : f->ownedGlyphs) f->glyphs.push_back(&g);
    std::stable_sort(f->glyphs.begin(), f->glyphs.end(),
                     [](const GlyphRecord* a, const GlyphRecord* b) { return a->character < b->character; });
    f->lineHeight = Glyph_Ceil(m.height);
    r->cellWidth = std::max(Glyph_Ceil(m.max_advance), 1);
    r->cellHeight = std::max(Glyph_Ceil(m.height), 1);
    const int64_t cellArea = int64_t(r->cellWidth + 2 * kPad) * int64_t(r->cellHeight + 2 * kPad);
    int64_t wanted = int64_t(f->glyphs.size());
    if (f->last - f->first >= 1 && wanted > f->last - f->first + 1) wanted = f->last - f->first + 1;
    // Halves the edge while the texture would hold over four times the wanted cells. For 16 by 20
    // cells and 96 wanted, a padded cell is 480 pixels: 1024 holds 2184 and 512 holds 546, both
    // above 384, so it stops at 256, which holds 136.
    int64_t edge = g_TextureSize;
    while (edge > 1 && edge * edge / cellArea > 4 * wanted) edge /= 2;
    // A cell and its padding always fit.
    while (edge < r->cellWidth + 2 * kPad || edge < r->cellHeight + 2 * kPad) edge *= 2;
    r->edge = int32_t(edge);
    int64_t count = int64_t((edge - 4) / (r->cellHeight + 2)) * int64_t((edge - 4) / (r->cellWidth + 2));
    // At least one cell is needed, because RuntimeFont_Touch takes the back of order. In the
    // example above the grid has 11 rows of 14, cut from 154 to the 96 wanted.
    count = std::max<int64_t>(1, std::min(count, wanted));
    f->runtimeTexture = Texture_CreateRenderTarget(r->edge, r->edge, false, false, 4);
    r->texture = Texture_GetPlatformTexture(f->runtimeTexture);
    if (r->texture && r->texture->pixels)
        std::fill_n(r->texture->pixels, size_t(r->texture->width) * size_t(r->texture->height), kGlyphClear);
    int32_t x = kPad, y = kPad;
    for (int64_t i = 0; i < count; ++i) {
        r->cells.push_back(GlyphCell{nullptr, x, y, 0});
        r->order.push_back(int32_t(i));
        x += r->cellWidth + kPad;
        if (x > r->edge - r->cellWidth) {
            x = kPad;
            y += r->cellHeight + kPad;
        }
    }
    r->cellOf.assign(f->ownedGlyphs.size(), -1);
}

void RuntimeFont_Touch(CFontZK* f, GlyphRecord* g)
{
    RuntimeFace* r = f->runtime;
    if (!r || r->cells.empty()) return;
    // The slot is the record's position in ownedGlyphs, so g must point into that vector.
    const size_t slot = size_t(g - f->ownedGlyphs.data());
    if (slot >= r->cellOf.size()) return;
    if (g->x != kNotCached || g->y != kNotCached) {
        // A repeated use only stamps the frame and does not move the cell in order. Cells are
        // reused by age of filling, not by last use.
        if (r->cellOf[slot] >= 0) r->cells[size_t(r->cellOf[slot])].lastUsed = DebugOverlay_FrameCounter;
        return;
    }
    // Filled cells move to the front, so all unused ones are taken before any glyph is evicted.
    const int32_t index = r->order.back();
    r->order.pop_back();
    r->order.push_front(index);
    GlyphCell& c = r->cells[size_t(index)];
    if (c.glyph) {
        // Vertices queued this frame still sample the old glyph.
        if (c.lastUsed == DebugOverlay_FrameCounter) Batch_Flush();
        // The evicted glyph is marked uncached, so its next lookup rasterises it again instead of
        // using the new glyph's pixels.
        c.glyph->x = c.glyph->y = kNotCached;
        r->cellOf[size_t(c.glyph - f->ownedGlyphs.data())] = -1;
    }
    g->x = uint16_t(c.x);
    g->y = uint16_t(c.y);
    c.glyph = g;
    c.lastUsed = DebugOverlay_FrameCounter;
    r->cellOf[slot] = index;
    // Glyph_Render writes only the new bitmap's area, so a smaller glyph would leave parts of the
    // old one showing.
    ClearCell(r, c);
    Rasterise(r, c, g->character, f->antialias != 0);
    if (r->texture) {
        const int32_t w = std::min(r->cellWidth, r->texture->width - c.x);
        const int32_t h = std::min(r->cellHeight, r->texture->height - c.y);
        // The whole cell is uploaded, not just the glyph, so that the cleared pixels reach the
        // texture too.
        if (w > 0 && h > 0) Texture_UploadRect(r->texture, c.x, c.y, w, h);
    }
}

void RuntimeFont_Destroy(RuntimeFace* r)
{
    if (!r) return;
    // The face must be closed before the delete, which releases the file bytes it reads from.
    if (r->face) FT_Done_Face(r->face);
    delete r;
}

int32_t RuntimeFont_CellCount(const CFontZK* f) { return f->runtime ? int32_t(f->runtime->cells.size()) : 0; }
int32_t RuntimeFont_TextureEdge(const CFontZK* f) { return f->runtime ? f->runtime->edge : 0; }

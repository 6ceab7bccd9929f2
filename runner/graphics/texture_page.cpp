/*
 * Reads the chunks of page entries, texture pages and named images, and draws entries or whole
 * textures as batched triangles. TPage_LoadTPAG and Texture_LoadTXTR may run in either order; the
 * second to finish lets FixUpEntries turn the page numbers inside the entries into texture ids.
 * Entries are used where they lie in the data file's memory, which must stay writable and alive as
 * long as they do. A draw checks its texture, works out corners and texture coordinates, and
 * writes vertices into room from Batch_Alloc. TPage_Reset clears the tables and the once-only flag
 * before chunks are loaded anew.
 */
#include "runner/graphics/texture_page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/texture.h"
#include "runner/core/game_file.h"
#include "runner/core/runstate.h"

// When set, the entry draws give up two bits of each vertex colour to carry a corner number; see
// MarkCorners.
bool Shader_CornerIdEnabled = false;

namespace {

// ---- chunks ----

std::vector<TPageEntry*> g_PageEntries;  // TPAG entries in chunk order
std::vector<int> g_PageTextures;         // texture id per page
bool g_TpagRead = false, g_TxtrRead = false, g_FixedUp = false;
// Addresses that may be used as handles: entries from either chunk, and those added through
// TPage_AddKnownEntry. A handle is looked up here before it is followed as a pointer.
std::unordered_set<const TPageEntry*> g_Known;
std::vector<EmbeddedImagePair> g_Embedded;

// Reads four bytes at any alignment. The first test keeps limit - at from wrapping. On failure out
// is left alone, so callers set it to zero beforehand and may skip the result where zero is
// already handled.
bool ReadU32(const uint8_t* data, size_t limit, size_t at, uint32_t* out)
{
    if (at > limit || limit - at < 4) return false;
    std::memcpy(out, data + at, 4);
    return true;
}

// An entry address inside the file, or null with a debug line.
TPageEntry* EntryAt(const uint8_t* data, size_t fileSize, uint32_t offset)
{
    // The whole entry has to fit in the file: comparing the room left with the entry's size avoids
    // adding to offset, which could wrap. The offset must also be even, as the entry is used in
    // place.
    if (offset == 0 || offset % 2 != 0 || offset > fileSize || fileSize - offset < sizeof(TPageEntry)) {
        g_DebugConsole->Output("Texture page entry at %u is not in the data file\n", offset);
        return nullptr;
    }
    return reinterpret_cast<TPageEntry*>(const_cast<uint8_t*>(data) + offset);
}

// Page indices become texture ids once pages and entries are both known.
void FixUpEntries()
{
    if (!g_TpagRead || !g_TxtrRead || g_FixedUp) return;
    // Once only: afterwards the fields hold texture ids.
    g_FixedUp = true;
    for (TPageEntry* e : g_PageEntries) {
        // Also catches negative page numbers; such an entry is left unchanged.
        if (e->texture < 0 || size_t(e->texture) >= g_PageTextures.size()) {
            g_DebugConsole->Output("what!!!!\n");
            continue;
        }
        // If page 2 was given texture id 17, an entry holding 2 now holds 17. A second pass would
        // take that 17 for a page number, hence the flag. A page that could not be loaded puts -1
        // here, which the draws refuse.
        e->texture = int16_t(g_PageTextures[size_t(e->texture)]);
    }
}

}  // namespace

// Forgets the tables only. Textures made from the pages stay in the registry and are freed through
// it.
void TPage_Reset()
{
    g_PageEntries.clear();
    g_PageTextures.clear();
    g_TpagRead = g_TxtrRead = g_FixedUp = false;
    g_Known.clear();
    g_Embedded.clear();
}

bool TPage_LoadTPAG(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t fileSize = GameData_FileSize(body, length, data);
    const size_t base = size_t(body - data);
    uint32_t count = 0;
    // The chunk is a count followed by that many 4-byte offsets. The read succeeding proves length
    // is at least 4, so the subtraction is sound, and the 64-bit product keeps a huge count from
    // wrapping to a small one.
    if (!ReadU32(data, base + length, base, &count) || uint64_t(count) * 4 > length - 4) return false;
    g_PageEntries.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        ReadU32(data, base + length, base + 4 + size_t(i) * 4, &offset);
        // A bad offset is skipped, so later entries move down in g_PageEntries; a position there
        // is not always the entry's number in the chunk.
        if (TPageEntry* e = EntryAt(data, fileSize, offset)) {
            g_PageEntries.push_back(e);
            g_Known.insert(e);
        }
    }
    g_TpagRead = true;
    FixUpEntries();
    return true;
}

bool Texture_LoadTXTR(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t fileSize = GameData_FileSize(body, length, data);
    const size_t base = size_t(body - data), end = base + length;
    uint32_t pages = 0;
    if (!ReadU32(data, end, base, &pages) || uint64_t(pages) * 4 > length - 4) return false;
    // Filled with -1 first, so a page skipped below still keeps its place and the pages after it
    // keep their numbers.
    g_PageTextures.assign(pages, -1);
    // A record is flags and image offset, or flags, mip count and image offset when
    // Run_LayeredRooms is set. The image offset is the last word either way: at record + 4 or
    // record + 8.
    const size_t recordWords = Run_LayeredRooms ? 3 : 2;
    for (uint32_t i = 0; i < pages; ++i) {
        uint32_t record = 0, flags = 0, mips = 0, image = 0;
        ReadU32(data, end, base + 4 + size_t(i) * 4, &record);
        if (record == 0 || !ReadU32(data, fileSize, record, &flags) ||
            !ReadU32(data, fileSize, record + 4 * (recordWords - 1), &image)) {
            g_DebugConsole->Output("Texture page %u has no record in the data file\n", i);
            continue;
        }
        if (recordWords == 3) ReadU32(data, fileSize, record + 4, &mips);
        // The image reader may go no further than the chunk's end.
        if (image < base || image >= end) {
            g_DebugConsole->Output("Texture page %u has no image in its chunk\n", i);
            continue;
        }
        const int id = Texture_CreateFromPageImage(data + image, end - image);
        g_PageTextures[i] = id;
        PlatformTexture* t = Texture_GetPlatformTexture(id);
        // The count from the file is only noted in the record, with a flag to say where it came
        // from; the texture has been made by now.
        if (t && mips != 0) {
            t->mipLevels = int(mips);
            t->flags |= kTexMipsFromData;
        }
    }
    g_TxtrRead = true;
    FixUpEntries();
    return true;
}

bool Image_LoadEMBI(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t fileSize = GameData_FileSize(body, length, data);
    const size_t base = size_t(body - data), end = base + length;
    uint32_t version = 0, count = 0;
    g_Embedded.clear();
    // After the version and the count come pairs of 4-byte offsets, name and entry, 8 bytes each.
    // Both header reads must succeed before length - 8 is worked out, or it could wrap.
    if (!ReadU32(data, end, base, &version) || version != 1 || !ReadU32(data, end, base + 4, &count) ||
        uint64_t(count) * 8 > length - 8)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameAt = 0, entryAt = 0;
        ReadU32(data, end, base + 8 + size_t(i) * 8, &nameAt);
        ReadU32(data, end, base + 12 + size_t(i) * 8, &entryAt);
        EmbeddedImagePair pair{nullptr, nullptr};
        // The name is used in place as a C string, so its closing zero must lie inside the file.
        if (nameAt != 0 && nameAt < fileSize && std::memchr(data + nameAt, 0, fileSize - nameAt))
            pair.name = reinterpret_cast<const char*>(data + nameAt);
        if (entryAt != 0 && (pair.entry = EntryAt(data, fileSize, entryAt))) g_Known.insert(pair.entry);
        // Stored even if the name or entry was bad, with null in that half, so a caller of
        // Image_FindEMBI must still check the entry.
        g_Embedded.push_back(pair);
    }
    return true;
}

bool EmbeddedImage_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return Image_LoadEMBI(body, length, data);
}

// The first match in chunk order wins. With contains, name may be any part of the stored name;
// otherwise the two must be equal. The returned pointer goes stale when the chunk is loaded again
// or the tables are reset.
const EmbeddedImagePair* Image_FindEMBI(const char* name, bool contains)
{
    if (!name) return nullptr;
    for (const EmbeddedImagePair& p : g_Embedded) {
        if (!p.name) continue;
        if (contains ? std::strstr(p.name, name) != nullptr : std::strcmp(p.name, name) == 0) return &p;
    }
    return nullptr;
}

// For entries that do not come from the data file. Take them out with TPage_RemoveKnownEntry
// before their memory is freed, or a stale handle would still be followed.
void TPage_AddKnownEntry(TPageEntry* entry)
{
    if (entry) g_Known.insert(entry);
}

void TPage_RemoveKnownEntry(TPageEntry* entry) { g_Known.erase(entry); }

// Handles share one number range: values up to the registry's slot count are read as texture ids,
// larger ones as entry addresses. Negative values fall on the id side and are refused later.
bool TPage_HandleIsId(intptr_t handle) { return handle <= intptr_t(Texture_Count()); }

TPageEntry* TPage_EntryFromHandle(intptr_t handle)
{
    if (TPage_HandleIsId(handle)) return nullptr;
    auto* e = reinterpret_cast<TPageEntry*>(handle);
    return g_Known.count(e) ? e : nullptr;
}

// Accepts either kind of handle: an entry gives the texture it lies on, an id gives itself, and a
// negative or unknown handle gives -1. An id is not checked against the registry here.
int TPage_TextureIdOfHandle(intptr_t handle, bool* entry)
{
    const TPageEntry* e = TPage_EntryFromHandle(handle);
    if (entry) *entry = e != nullptr;
    if (e) return e->texture;
    return (TPage_HandleIsId(handle) && handle >= 0 && handle <= INT32_MAX) ? int(handle) : -1;
}

// ---- drawing ----

namespace {

// What a draw needs of its texture; valid only after UsableId or Usable has returned true.
struct Page {
    TextureEntry* entry;
    PlatformTexture* texture;
};

// A texture the device has, or can make at first use.
bool UsableId(int id, Page* p)
{
    p->entry = Texture_GetEntry(id);
    p->texture = p->entry ? p->entry->platformTexture : nullptr;
    return p->texture && (p->texture->texture || Texture_CreateOnDemand);
}

// Also raises a zero target size to 1, in the entry itself, because TPage_DrawPartExt divides by
// it.
bool Usable(TPageEntry* e, Page* p)
{
    if (!e || !UsableId(e->texture, p)) return false;
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    return true;
}

// Room for count vertices in the current batch, or null, which callers must test before writing.
BatchVertex* Quad(PlatformTexture* t, int count = 6)
{
    return static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, t, 24, count));
}

void Put(BatchVertex* v, float x, float y, uint32_t colour, float u, float vv)
{
    *v = {x, y, g_DrawState.depth, colour, u, vv};
}

// Corner numbers by position in a six-vertex group, in bits 0 and 16.
void MarkCorners(BatchVertex* v)
{
    // Bit 0 takes the low bit of the corner number and bit 16 the high one, so blue and red change
    // by at most one step. Corner 2 turns 0xFFFFFFFF into 0xFFFFFFFE: both bits are cleared, then
    // bit 16 is set again.
    static const uint32_t kIds[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        v[i].colour = (v[i].colour & ~0x10001u) | (kIds[i] & 1) | (kIds[i] >> 1) << 16;
}

// Corners of a rectangle of offsets from (x, y), rotated by angle about it.
struct Corners {
    float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// Angles are in radians and turn anticlockwise on a screen whose y grows downwards: at a quarter
// turn, an offset of (10, 0) lands 10 pixels above (x, y). Angles smaller than threshold skip the
// trigonometry, so unrotated images keep exact positions; passing angle 0 with threshold 1 always
// takes that path.
Corners Place(float x, float y, float left, float top, float right, float bottom, float angle, float threshold)
{
    Corners c;
    const float dx[4] = {left, right, right, left}, dy[4] = {top, top, bottom, bottom};
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i) {
            c.x[i] = x + dx[i];
            c.y[i] = y + dy[i];
        }
        return c;
    }
    const float co = float(std::cos(double(angle))), si = float(std::sin(double(angle)));
    for (int i = 0; i < 4; ++i) {
        c.x[i] = x + co * dx[i] + si * dy[i];
        c.y[i] = y - si * dx[i] + co * dy[i];
    }
    return c;
}

// Six vertices top-left, top-right, bottom-right, bottom-right, bottom-left,
// top-left.
bool QuadOf(PlatformTexture* t, const Corners& c, float uL, float vT, float uR, float vB, const uint32_t colours[4],
            bool marks)
{
    BatchVertex* v = Quad(t);
    if (!v) return false;
    Put(v + 0, c.x[0], c.y[0], colours[0], uL, vT);
    Put(v + 1, c.x[1], c.y[1], colours[1], uR, vT);
    Put(v + 2, c.x[2], c.y[2], colours[2], uR, vB);
    Put(v + 3, c.x[2], c.y[2], colours[2], uR, vB);
    Put(v + 4, c.x[3], c.y[3], colours[3], uL, vB);
    Put(v + 5, c.x[0], c.y[0], colours[0], uL, vT);
    if (marks) MarkCorners(v);
    return true;
}

bool Emit(PlatformTexture* t, const Corners& c, float uL, float vT, float uR, float vB, uint32_t colour, bool marks)
{
    const uint32_t colours[4] = {colour, colour, colour, colour};
    return QuadOf(t, c, uL, vT, uR, vB, colours, marks);
}

// Page pixels times the reciprocals of the page size: an entry at x = 64, 32 wide, on a 256-pixel
// page spans 0.25 to 0.375.
void SourceUVs(const TPageEntry* e, const Page& p, float* uL, float* vT, float* uR, float* vB)
{
    *uL = float(e->x) * p.entry->invWidth;
    *vT = float(e->y) * p.entry->invHeight;
    *uR = float(e->x + e->width) * p.entry->invWidth;
    *vB = float(e->y + e->height) * p.entry->invHeight;
}

// Trims a part rectangle (untrimmed image pixels) against the entry's left
// and top offsets, shifting the placement by whole pixels.
void TrimPart(const TPageEntry* e, float left, float top, float* w, float* h, float* x, float* y, float xs, float ys,
              float angle, float* sx, float* sy)
{
    const float c = float(std::cos(double(angle))), s = float(std::sin(double(angle)));
    // The part begins in the trimmed-off margin, which has no pixels, so it is shortened and moved
    // along the rotated x axis. With an offset of 5, left = 2, a scale of 2 and no rotation, w
    // loses 3, x gains 6 and sx is 0. With left = 8 nothing moves and sx is 3.
    if (float(e->xOffset) > left) {
        const float d = float(e->xOffset) - left;
        *x += std::trunc(d * c * xs);
        *y -= std::trunc(d * s * ys);
        *w -= d;
        *sx = 0;
    } else {
        *sx = left - float(e->xOffset);
    }
    // The same for the top edge, moving along the rotated y axis, which is why sine and cosine
    // change places.
    if (float(e->yOffset) > top) {
        const float d = float(e->yOffset) - top;
        *x += std::trunc(d * s * xs);
        *y += std::trunc(d * c * ys);
        *h -= d;
        *sy = 0;
    } else {
        *sy = top - float(e->yOffset);
    }
}

}  // namespace

bool TPage_Draw(TPageEntry* e, float x, float y)
{
    Page p;
    if (!Usable(e, &p)) return false;
    const uint32_t colour = Draw_Alpha << 24 | 0xFFFFFF;
    const float left = x + float(e->xOffset), top = y + float(e->yOffset);
    // The corners are already absolute positions, so the pivot is (0, 0) and no rotation is asked
    // for.
    const Corners c = Place(0, 0, left, top, left + float(e->targetWidth), top + float(e->targetHeight), 0, 1);
    float uL, vT, uR, vB;
    SourceUVs(e, p, &uL, &vT, &uR, &vB);
    return Emit(p.texture, c, uL, vT, uR, vB, colour, Shader_CornerIdEnabled);
}

bool TPage_DrawExt(TPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle,
                   uint32_t colour, float alpha)
{
    Page p;
    if (!Usable(e, &p)) return false;
    // The origin is subtracted before scaling, so (x, y) is both where the origin lands and the
    // pivot of the rotation. An offset of 4 with an origin of 16 and a scale of 2 puts the left
    // edge at x - 24.
    const float left = (float(e->xOffset) - xo) * xs, top = (float(e->yOffset) - yo) * ys;
    const Corners c = Place(x, y, left, top, left + float(e->targetWidth) * xs, top + float(e->targetHeight) * ys,
                            angle, 0.001f);
    float uL, vT, uR, vB;
    SourceUVs(e, p, &uL, &vT, &uR, &vB);
    return Emit(p.texture, c, uL, vT, uR, vB, Colour_MakeARGB(colour, alpha), Shader_CornerIdEnabled);
}

bool TPage_DrawPartExt(TPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys,
                       float angle, uint32_t colour, float alpha)
{
    Page p;
    if (!Usable(e, &p)) return false;
    float sx, sy;
    TrimPart(e, left, top, &w, &h, &x, &y, xs, ys, angle, &sx, &sy);
    // sx and sy now count from the first stored pixel, so the part ends at the target size at the
    // latest.
    if (sx + w > float(e->targetWidth)) w = float(e->targetWidth) - sx;
    if (sy + h > float(e->targetHeight)) h = float(e->targetHeight) - sy;
    // A part lying wholly in the trimmed margin draws nothing, which still counts as success.
    if (w <= 0 || h <= 0) return true;
    const Corners c = Place(x, y, 0, 0, w * xs, h * ys, angle, 0.001f);
    // The image may be stored on the page at another size than it is drawn. If 100 target pixels
    // are stored as 50, rx is 0.5 and a part 40 wide reads 20 page pixels.
    const float rx = float(e->width) / float(e->targetWidth), ry = float(e->height) / float(e->targetHeight);
    const float uL = (float(e->x) + rx * sx) * p.entry->invWidth;
    const float vT = (float(e->y) + ry * sy) * p.entry->invHeight;
    const float uR = (float(e->x) + rx * sx + rx * w) * p.entry->invWidth;
    const float vB = (float(e->y) + ry * sy + ry * h) * p.entry->invHeight;
    BatchVertex* v = Quad(p.texture);
    if (!v) return false;
    const uint32_t argb = Colour_MakeARGB(colour, alpha);
    Put(v + 0, c.x[0], c.y[0], argb, uL, vT);
    Put(v + 1, c.x[1], c.y[1], argb, uR, vT);
    // This quad is split from top-right to bottom-left, while QuadOf splits from top-left to
    // bottom-right. Index 3 of Corners is the bottom-left one.
    Put(v + 2, c.x[3], c.y[3], argb, uL, vB);
    Put(v + 3, c.x[1], c.y[1], argb, uR, vT);
    Put(v + 4, c.x[2], c.y[2], argb, uR, vB);
    Put(v + 5, c.x[3], c.y[3], argb, uL, vB);
    if (Shader_CornerIdEnabled) MarkCorners(v);
    return true;
}

void TPage_DrawQuad(PlatformTexture* t, const float corners[8], float uL, float vT, float uR, float vB,
                    const uint32_t colours[4])
{
    // corners holds x, y pairs in the order top-left, top-right, bottom-right, bottom-left;
    // colours follows the same order.
    const Corners c{{corners[0], corners[2], corners[4], corners[6]}, {corners[1], corners[3], corners[5], corners[7]}};
    QuadOf(t, c, uL, vT, uR, vB, colours, Shader_CornerIdEnabled);
}

bool TPage_DrawGeneral(TPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys,
                       float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    Page p;
    if (!Usable(e, &p)) return false;
    float sx, sy;
    TrimPart(e, left, top, &w, &h, &x, &y, xs, ys, angle, &sx, &sy);
    if (w > float(e->targetWidth)) w = float(e->targetWidth);
    if (h > float(e->targetHeight)) h = float(e->targetHeight);
    const Corners c = Place(x, y, 0, 0, w * xs, h * ys, angle, 0.0001f);
    const float uL = (float(e->x) + sx) * p.entry->invWidth, vT = (float(e->y) + sy) * p.entry->invHeight;
    const float uR = (float(e->x) + sx + w) * p.entry->invWidth, vB = (float(e->y) + sy + h) * p.entry->invHeight;
    // c1 to c4 belong to the corners clockwise from the top-left, as QuadOf expects them.
    const uint32_t colours[4] = {Colour_MakeARGBRounded(c1, alpha), Colour_MakeARGBRounded(c2, alpha),
                                 Colour_MakeARGBRounded(c3, alpha), Colour_MakeARGBRounded(c4, alpha)};
    QuadOf(p.texture, c, uL, vT, uR, vB, colours, Shader_CornerIdEnabled);
    return true;
}

bool TPage_DrawPos(TPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   uint32_t colour, float alpha)
{
    Page p;
    if (!Usable(e, &p)) return false;
    // The four points are used as given, clockwise from the top-left; the entry's trim offsets are
    // not applied, so the stored pixels fill the whole shape.
    const Corners c{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    float uL, vT, uR, vB;
    SourceUVs(e, p, &uL, &vT, &uR, &vB);
    return Emit(p.texture, c, uL, vT, uR, vB, Colour_MakeARGB(colour, alpha), Shader_CornerIdEnabled);
}

// Covers the view with copies of the entry along the tiled axes. The step is the full untrimmed
// size, so the margins trimmed from the image reappear as gaps between tiles. With neither axis
// tiled it is one plain draw.
bool TPage_DrawTiled(TPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htiled,
                     bool vtiled, float, float, float, float, uint32_t colour, float alpha)
{
    Page p;
    if (!e || xs < 0.0001f || ys < 0.0001f || !Usable(e, &p)) return false;
    if (!htiled && !vtiled) return TPage_DrawExt(e, xo, yo, x, y, xs, ys, 0, colour, alpha);
    const float tileW = float(e->fullWidth) * xs, tileH = float(e->fullHeight) * ys;
    // Written as a negated test so that a NaN size is refused as well.
    if (!(tileW > 0) || !(tileH > 0)) return false;
    const int32_t* r = g_DrawState.viewRect;
    int columns = 1, rows = 1;
    if (htiled) {
        // Enough tiles to cover the view, plus two for the shifted start: a view of 640 and tiles
        // of 100 give 7 + 2, so 9 columns.
        const float span = float(int64_t((float(r[2] - r[0]) + (tileW - 1)) / tileW) + 2) * tileW;
        // Wraps x to a start left of the view that stays in step with the asked position: with the
        // view at 0 and tiles of 100, 250 becomes -50 and -30 becomes -130. fmod keeps the sign of
        // its input, so the start lies less than two tiles outside, which the extra columns make
        // up for.
        x = std::fmod(x - float(r[0]), tileW) + float(r[0]) - tileW;
        columns = int(span / tileW);
    }
    if (vtiled) {
        const float span = float(int64_t((float(r[3] - r[1]) + (tileH - 1)) / tileH) + 2) * tileH;
        y = std::fmod(y - float(r[1]), tileH) + float(r[1]) - tileH;
        rows = int(span / tileH);
    }
    if (columns < 1 || rows < 1) return true;
    const uint32_t argb = Colour_MakeARGB(colour, alpha);
    float uL, vT, uR, vB;
    SourceUVs(e, p, &uL, &vT, &uR, &vB);
    int64_t remaining = int64_t(rows) * columns * 6;
    int64_t left = 0;
    BatchVertex* v = nullptr;
    float rowTop = y + float(e->yOffset) * ys;
    for (int row = 0; row < rows; ++row, rowTop += float(e->fullHeight) * ys) {
        float tileLeft = x + float(e->xOffset) * xs;
        for (int col = 0; col < columns; ++col, tileLeft += float(e->fullWidth) * xs) {
            if (left == 0) {
                // Tiles are written in blocks as large as one batch allows, cut to whole quads.
                // With a limit of 1000 vertices a block takes 996, so 500 tiles, or 3000 vertices,
                // go out as 996, 996, 996 and 12.
                int64_t n = std::min<int64_t>(Batch_MaxVertices(), remaining);
                if (n > 6) n -= n % 6;
                remaining -= n;
                left = n;
                v = Quad(p.texture, int(n));
                if (!v) return false;
            }
            const float right = tileLeft + float(e->targetWidth) * xs, bottom = rowTop + float(e->targetHeight) * ys;
            Put(v + 0, tileLeft, bottom, argb, uL, vB);
            Put(v + 1, tileLeft, rowTop, argb, uL, vT);
            Put(v + 2, right, rowTop, argb, uR, vT);
            Put(v + 3, right, rowTop, argb, uR, vT);
            Put(v + 4, right, bottom, argb, uR, vB);
            Put(v + 5, tileLeft, bottom, argb, uL, vB);
            if (Shader_CornerIdEnabled) MarkCorners(v);
            v += 6;
            left -= 6;
        }
    }
    return true;
}

// ---- id draws ----

bool Texture_Draw(int id, float x, float y)
{
    Page p;
    if (!UsableId(id, &p)) return false;
    const float w = float(p.entry->width), h = float(p.entry->height);
    const Corners c = Place(x, y, 0, 0, w, h, 0, 1);
    // The coordinates stop at the image's own edge, which lies inside the texture where its size
    // was rounded up.
    return Emit(p.texture, c, 0, 0, w * p.entry->invWidth, h * p.entry->invHeight, Draw_Alpha << 24 | 0xFFFFFF,
                Shader_CornerIdEnabled);
}

bool Texture_DrawExt(int id, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour,
                     float alpha)
{
    Page p;
    if (!UsableId(id, &p)) return false;
    // An entry without a size is given 8 x 8, with reciprocals that map it to the whole texture (8
    // * 0.125 = 1). This stays in the registry and affects later draws of the id.
    if (p.entry->width == 0 || p.entry->height == 0) {
        p.entry->width = p.entry->height = 8;
        p.entry->invWidth = p.entry->invHeight = 0.125f;
    }
    const float w = float(p.entry->width), h = float(p.entry->height);
    const float left = -xo * xs, top = -yo * ys;
    const Corners c = Place(x, y, left, top, left + w * xs, top + h * ys, angle, 0.001f);
    return Emit(p.texture, c, 0, 0, w * p.entry->invWidth, h * p.entry->invHeight, Colour_MakeARGB(colour, alpha),
                false);
}

bool Texture_DrawPartExt(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                         float angle, uint32_t colour, float alpha)
{
    Page p;
    if (!UsableId(id, &p)) return false;
    const Corners c = Place(x, y, 0, 0, w * xs, h * ys, angle, 0.001f);
    // The part is taken as given: unlike the entry draws, nothing is trimmed or limited to the
    // image's size.
    return Emit(p.texture, c, left * p.entry->invWidth, top * p.entry->invHeight, (left + w) * p.entry->invWidth,
                (top + h) * p.entry->invHeight, Colour_MakeARGB(colour, alpha), false);
}

bool Texture_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    Page p;
    if (!UsableId(id, &p)) return false;
    const Corners c = Place(x, y, 0, 0, w * xs, h * ys, angle, 0.0001f);
    const uint32_t colours[4] = {Colour_MakeARGB(c1, alpha), Colour_MakeARGB(c2, alpha), Colour_MakeARGB(c3, alpha),
                                 Colour_MakeARGB(c4, alpha)};
    // The id draws leave the colours unmarked.
    QuadOf(p.texture, c, left * p.entry->invWidth, top * p.entry->invHeight, (left + w) * p.entry->invWidth,
           (top + h) * p.entry->invHeight, colours, false);
    return true;
}

bool Texture_DrawTiled(int id, float xo, float yo, float x, float y, float xs, float ys, bool htiled, bool vtiled,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha)
{
    Page p;
    if (!UsableId(id, &p)) return false;
    const float w = float(p.entry->width), h = float(p.entry->height);
    // Tiles advance by whole pixels, while each quad keeps its unrounded size. The check on the
    // next line comes before the casts to int because a NaN or oversized value could not be
    // converted.
    const double tw = std::trunc(double(w) * xs), th = std::trunc(double(h) * ys);
    if (!(tw >= 1) || !(th >= 1) || tw > INT_MAX || th > INT_MAX) return false;
    const int tileW = int(tw), tileH = int(th);
    const float left = -xo * xs, right = left + w * xs, top = -yo * ys, bottom = top + h * ys;
    const float uR = w * p.entry->invWidth, vB = h * p.entry->invHeight;
    const uint32_t argb = Colour_MakeARGBRounded(colour, alpha);
    // Finds the first tile that reaches the area. With tiles of 64, a position of 130 wraps to 2
    // and steps back to -62; for an area starting at 0 that is kept, while for one starting at 100
    // it moves on to 66, whose tile covers 100. An untiled axis just rounds the position.
    auto start = [](float pos, bool tiled, int tile, float areaStart) {
        int64_t s = int64_t(std::lround(double(pos)));
        if (tiled) {
            s %= tile;
            if (s > 0) s -= tile;
            while (double(areaStart) > double(s + tile)) s += tile;
        }
        return s;
    };
    int64_t sx = start(x, htiled, tileW, areaLeft);
    // The area ends before the first column, so there is nothing to draw; the negated test catches
    // NaN too.
    if (!(double(areaLeft) + areaWidth > double(sx))) return true;
    for (;;) {
        // Worked out again for each column, because the inner loop moves sy down to the area's
        // bottom.
        int64_t sy = start(y, vtiled, tileH, areaTop);
        while (double(areaTop) + areaHeight > double(sy)) {
            auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleFan, p.texture, 24, 4));
            if (!v) return false;
            const float fx = float(sx), fy = float(sy);
            Put(v + 0, fx + left, fy + top, argb, 0, 0);
            Put(v + 1, fx + right, fy + top, argb, uR, 0);
            Put(v + 2, fx + right, fy + bottom, argb, uR, vB);
            Put(v + 3, fx + left, fy + bottom, argb, 0, vB);
            if (!vtiled) break;
            sy += tileH;
        }
        // Tests where the next column would start, so the loop ends without an empty pass.
        if (!htiled || !(double(areaLeft) + areaWidth > double(sx + tileW))) break;
        sx += tileW;
    }
    return true;
}

void TPage_GetUVs(intptr_t handle, double out[8])
{
    static const double kWhole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    // The whole-texture answer is filled in first and stays for plain texture ids, unknown handles
    // and entries whose texture is gone.
    std::copy(kWhole, kWhole + 8, out);
    const TPageEntry* e = TPage_EntryFromHandle(handle);
    PlatformTexture* t = e ? Texture_GetPlatformTexture(e->texture) : nullptr;
    if (!t || t->width < 1 || t->height < 1) return;
    const double tw = t->width, th = t->height;
    // Slots 0 to 3 are left, top, right and bottom as shares of the device texture's size; 4 and 5
    // are the trim offsets in pixels.
    out[0] = e->x / tw;
    out[1] = e->y / th;
    out[2] = (e->x + e->targetWidth) / tw;
    out[3] = (e->y + e->targetHeight) / th;
    out[4] = e->xOffset;
    out[5] = e->yOffset;
    // The share of the untrimmed image that is stored: 48 of 64 pixels give 0.75. A zero full size
    // gives 0 instead of dividing by it.
    out[6] = e->fullWidth ? double(e->width) / e->fullWidth : 0.0;
    out[7] = e->fullHeight ? double(e->height) / e->fullHeight : 0.0;
}

// Backgrounds: one background, the table, loading from files and URLs.
#include "runner/background/background.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/io/http.h"
#include "runner/io/loadsave.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/core/runstate.h"

namespace {

// Holds the background images in a table addressed by index, and loads, copies, replaces and frees
// them. A background loaded from game data borrows its page entry from that data, while one made
// at run time goes from pixels to a bitmap, then to a texture, then to a page entry it owns. The
// flag ownsEntry tells the two kinds apart and decides what may be freed. URL loads give out an
// index first and fill in the image when the download arrives.
struct BackgroundTable {
    // A slot is null when its background was deleted or the game data listed none there. Slots are
    // not erased one by one, because that would shift the indices after them.
    std::vector<CBackground*> backgrounds;
    // Runs parallel to backgrounds, so both vectors must grow and shrink together. Each name is a
    // new[] copy from CopyText, or null.
    std::vector<char*> names;
};
BackgroundTable g_Table;

char* CopyText(const char* text)
{
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Frees the entry only if this background made it, and takes it off the known list before the
// delete so that the list keeps no dangling pointer. A borrowed entry is left in b->entry, so
// callers that want it gone must null the pointer themselves.
void FreeOwnEntry(CBackground* b)
{
    if (b->ownsEntry && b->entry) {
        TPage_RemoveKnownEntry(b->entry);
        delete b->entry;
    }
    if (b->ownsEntry) b->entry = nullptr;
    b->ownsEntry = 0;
}

void FreeTexture(CBackground* b)
{
    if (b->texture >= 0) Texture_Free(b->texture);
    b->texture = -1;
}

// A new runtime texture of the bitmap and an own entry over it.
void RemakeTexture(CBackground* b)
{
    // The texture comes first because CBackground_EnsurePageEntry copies its number into the new
    // entry.
    CBackground_InitTexture(b);
    FreeOwnEntry(b);
    // Drops a borrowed entry too; otherwise CBackground_EnsurePageEntry would return it and the
    // new texture would go unused.
    b->entry = nullptr;
    CBackground_EnsurePageEntry(b);
}

// The smaller of the two device limits, so that one number serves for both width and height.
// Before there is a device, the codecs' own limit applies.
int MaxTextureSide()
{
    const GpuDevice* d = g_Display.device;
    return d ? std::min(d->Caps().maxTextureWidth, d->Caps().maxTextureHeight) : kImageMaxSide;
}

bool IsUrl(const char* name)
{
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

// The index a run-time background is appended at, with its generated name.
int32_t AppendSlot(CBackground* b)
{
    // Taken before the push, so it is the new slot's index: with 12 slots present, the new one is
    // 12 and is named __newbackground12.
    const int32_t index = int32_t(g_Table.backgrounds.size());
    char name[48];
    std::snprintf(name, sizeof name, "__newbackground%d", index);
    g_Table.backgrounds.push_back(b);
    g_Table.names.push_back(CopyText(name));
    return index;
}

// ---- loading from a URL ----

enum UrlFlags : uint32_t { kUrlRemoveBack = 1, kUrlSmooth = 2, kUrlPreload = 4 };
struct UrlRequest {
    // An index and not a pointer, since the background may be deleted while the download runs;
    // UrlLoaded looks it up again.
    int32_t index;
    uint32_t flags;
};

// Reports the result in a new map and decodes the image if there is one. The map's status depends
// on the byte count alone, so a 404 that came with a body gives status 0 and http_status 404, yet
// only a 200 reaches the decoder.
int32_t UrlLoaded(HTTP_REQ_CONTEXT* r, void* userData, int32_t* mapIndex)
{
    const auto* request = static_cast<const UrlRequest*>(userData);
    const int32_t received = std::max(0, r->received.load());
    const int32_t status = r->httpStatus.load();
    *mapIndex = DsMap_CreateFromPairs({
        {"filename", 0, r->url ? r->url : ""},
        {"id", double(request ? request->index : -1), nullptr},
        {"http_status", double(status), nullptr},
        {"status", received > 0 ? 0.0 : -1.0, nullptr},
    });
    if (request && status == 200 && received > 0 && r->buffer) {
        if (CBackground* b = Background_Data(request->index)) {
            const uint32_t f = request->flags;
            // Alpha is kept exactly when the background colour is not removed, the same pairing
            // Background_Add uses for files. If decoding fails, the background stays as it was.
            CBackground_DecodeImage(b, r->url ? r->url : "", r->buffer, size_t(received), (f & kUrlRemoveBack) != 0,
                                    (f & kUrlSmooth) != 0, (f & kUrlPreload) != 0, (f & kUrlRemoveBack) == 0);
        }
    }
    return 60;
}

void UrlCleanup(HTTP_REQ_CONTEXT* r)
{
    delete static_cast<UrlRequest*>(r->userData);
    r->userData = nullptr;
}

void StartUrlLoad(const char* url, int32_t index, bool removeBack, bool smooth, bool preload)
{
    HttpUsedFlag = true;
    auto* request = new UrlRequest{index, (removeBack ? kUrlRemoveBack : 0u) | (smooth ? kUrlSmooth : 0u) |
                                              (preload ? kUrlPreload : 0u)};
    // Once the download has started, UrlCleanup deletes the request; if it could not start, it
    // must be deleted here.
    if (!LoadSave_HttpGet(url, UrlLoaded, UrlCleanup, request)) delete request;
}

// Loads a new image into an existing slot, also an emptied one, but never past the end of the
// table. For a URL it returns false even though the download has begun, since nothing is replaced
// yet: the old image stays until UrlLoaded decodes the new one.
bool ReplaceFrom(int32_t index, const char* file, bool transparent, bool smooth, bool preload, bool keepAlpha,
                 bool urlAllowed)
{
    if (index < 0 || size_t(index) >= g_Table.backgrounds.size() || !file) return false;
    const bool url = urlAllowed && IsUrl(file);
    if (!url && !LoadSave_FileExistsForWrite(file) && !LoadSave_FileExistsForRead(file)) return false;
    // A reference to the slot itself, so that the background created below lands in the table.
    CBackground*& b = g_Table.backgrounds[size_t(index)];
    if (!b) {
        b = new CBackground();
        if (!g_Table.names[size_t(index)]) {
            char name[48];
            std::snprintf(name, sizeof name, "__newbackground%d", index);
            g_Table.names[size_t(index)] = CopyText(name);
        }
    }
    if (url) {
        StartUrlLoad(file, index, transparent, smooth, preload);
        return false;
    }
    CBackground_LoadFromFile(b, file, transparent, smooth, preload, keepAlpha);
    return true;
}

// Appends a background and returns its index, or -1 if the file is missing. A URL gets its index
// at once, with an empty background until the data arrives. A file that exists but cannot be
// decoded also keeps its slot, left empty.
int32_t AddFrom(const char* file, bool transparent, bool smooth, bool preload, bool keepAlpha, bool urlAllowed)
{
    if (!file) return -1;
    if (urlAllowed && IsUrl(file)) {
        const int32_t index = AppendSlot(new CBackground());
        StartUrlLoad(file, index, transparent, smooth, preload);
        return index;
    }
    if (!LoadSave_FileExistsForWrite(file) && !LoadSave_FileExistsForRead(file)) return -1;
    CBackground* b = new CBackground();
    const int32_t index = AppendSlot(b);
    CBackground_LoadFromFile(b, file, transparent, smooth, preload, keepAlpha);
    return index;
}

}  // namespace

// ---------------------------------------------------------------------------
// One background

CBackground::CBackground() { CBackground_Clear(this); }

CBackground::~CBackground() { CBackground_Clear(this); }

// Brings a background back to empty and frees what it owns. The borrowed entry and tileIds point
// into the game data, so they are only forgotten, not freed.
void CBackground_Clear(CBackground* b)
{
    delete b->bitmap;
    b->bitmap = nullptr;
    b->transparent = b->smooth = b->preload = 0;
    FreeOwnEntry(b);
    b->entry = nullptr;
    FreeTexture(b);
    b->width = b->height = 0;
    b->tileWidth = b->tileHeight = b->borderX = b->borderY = b->columns = b->framesPerTile = b->tileCount = 0;
    b->frameTime = 0;
    b->tileIds = nullptr;
}

// Reads one background at offset entry. The page entry and tile ids are used in place, so data
// must outlive the background. When it returns false, the background has been left cleared.
bool CBackground_LoadFromChunk(CBackground* b, const uint8_t* data, size_t size, uint32_t entry, bool layerFormat)
{
    CBackground_Clear(b);
    const datafile::Reader r(data, size);
    namespace f = datafile::bgnd;
    // Covers the whole fixed part, which is why the results of the reads below go unchecked.
    if (!r.Contains(entry, f::kEntrySize)) return false;
    uint32_t transparent = 0, smooth = 0, preload = 0, page = 0;
    int32_t version = 0;
    r.U32(entry + f::kTransparent, &transparent);
    r.U32(entry + f::kSmooth, &smooth);
    r.U32(entry + f::kPreload, &preload);
    r.U32(entry + f::kPageEntry, &page);
    r.I32(entry + f::kVersion, &version);
    b->transparent = transparent != 0;
    b->smooth = smooth != 0;
    b->preload = preload != 0;
    if (page != 0) {
        // The entry is used through a cast pointer, so its offset must be aligned as well as
        // inside the data.
        if (!r.Contains(page, sizeof(TPageEntry)) || page % alignof(TPageEntry) != 0) {
            CBackground_Clear(b);
            return false;
        }
        b->entry = reinterpret_cast<TPageEntry*>(const_cast<uint8_t*>(data) + page);
        b->width = b->entry->fullWidth;
        b->height = b->entry->fullHeight;
    }
    // Only the layered format from version 2 on carries the tile set fields after the fixed part.
    if (!layerFormat || version < 2) return true;
    int32_t t[10] = {};
    const size_t tail = size_t(entry) + f::kEntrySize;
    if (!r.Contains(tail, sizeof t)) {
        CBackground_Clear(b);
        return false;
    }
    for (size_t k = 0; k < 10; ++k) r.I32(tail + 4 * k, &t[k]);
    // Ids are counted as tiles times frames per tile: 100 tiles of 4 frames make 400 ids, or 1600
    // bytes. The 64-bit product cannot overflow, and comparing it with size / 4 keeps the later
    // multiplication by 4 in range.
    const uint64_t ids = uint64_t(std::max(t[6], 0)) * uint64_t(std::max(t[5], 0));
    const size_t table = tail + sizeof t;
    if (t[5] < 0 || t[6] < 0 || ids > size / 4 || !r.Contains(table, size_t(ids) * 4) || table % 4 != 0) {
        CBackground_Clear(b);
        return false;
    }
    b->tileWidth = t[0];
    b->tileHeight = t[1];
    b->borderX = t[2];
    b->borderY = t[3];
    b->columns = t[4];
    b->framesPerTile = t[5];
    b->tileCount = t[6];
    // Two 32-bit halves, low one first: t[8] = 5 and t[9] = 1 give 4294967301. The casts to
    // unsigned stop a negative low half from spreading its sign over the high one.
    b->frameTime = uint64_t(uint32_t(t[8])) | uint64_t(uint32_t(t[9])) << 32;
    b->tileIds = reinterpret_cast<const uint32_t*>(data + table);
    return true;
}

// Replaces the texture with one made from the bitmap. Without a bitmap the result is -1, as for
// backgrounds that draw from a shared texture page.
void CBackground_InitTexture(CBackground* b)
{
    FreeTexture(b);
    b->texture = b->bitmap ? Texture_CreateFromBitmap(b->bitmap) : -1;
    if (b->preload && b->texture >= 0) Texture_Preload(b->texture);
}

// Returns a borrowed entry unchanged. Otherwise it builds a new entry over the whole bitmap on
// each call and frees the old one, so an entry pointer kept from an earlier call is no longer
// valid. With no bitmap the entry has zero size.
TPageEntry* CBackground_EnsurePageEntry(CBackground* b)
{
    if (b->entry && !b->ownsEntry) return b->entry;
    FreeOwnEntry(b);
    auto* e = new TPageEntry{};
    const int16_t w = int16_t(b->bitmap ? b->bitmap->GetWidth() : 0);
    const int16_t h = int16_t(b->bitmap ? b->bitmap->GetHeight() : 0);
    e->width = e->targetWidth = e->fullWidth = w;
    e->height = e->targetHeight = e->fullHeight = h;
    e->texture = int16_t(b->texture);
    b->entry = e;
    b->ownsEntry = 1;
    TPage_AddKnownEntry(e);
    return e;
}

// The handle takes two forms: the address of a borrowed page entry, or the texture number, which
// is -1 when there is none.
intptr_t CBackground_GetTexture(const CBackground* b)
{
    if (b->entry && !b->ownsEntry) return reinterpret_cast<intptr_t>(b->entry);
    return b->texture;
}

void CBackground_Assign(CBackground* b, const CBackground* source)
{
    // Clearing would wipe the source before anything was copied from it.
    if (b == source) return;
    CBackground_Clear(b);
    b->width = source->width;
    b->height = source->height;
    b->transparent = source->transparent;
    b->smooth = source->smooth;
    b->preload = source->preload;
    // A borrowed entry can be shared by both backgrounds. An owned one must not be, or both would
    // delete it, so the copy gets its own below.
    const bool shared = source->entry && !source->ownsEntry;
    if (shared) b->entry = source->entry;
    if (source->bitmap) b->bitmap = new CBitmap32(*source->bitmap);
    CBackground_InitTexture(b);
    if (!shared) CBackground_EnsurePageEntry(b);
}

// Turns a background that draws from a shared page into one with its own bitmap, by reading the
// pixels back. It returns false and changes nothing if there is already a bitmap or the pixels
// cannot be had.
bool CBackground_MakeOwnBitmap(CBackground* b)
{
    TPageEntry* e = b->entry;
    if (!e || b->bitmap) return false;
    // An empty entry has no pixels to read back.
    if (e->width <= 0 || e->height <= 0 || e->targetWidth <= 0 || e->fullWidth <= 0 || e->fullHeight <= 0)
        return false;
    // How many times smaller the image is stored on the page than it is drawn. With width 100,
    // targetWidth 200 and fullWidth 400 the factor is 2, the bitmap is 200 wide, and the new
    // entry's target width is scaled back to 400.
    const int factor = std::max(1, e->targetWidth / e->width);
    PlatformTexture* page = Texture_GetPlatformTexture(e->texture);
    if (!page) return false;
    uint32_t* read = Graphics_ReadSurfacePixels(page, e->x, e->y, e->width, e->height);
    if (!read) return false;
    const int w = std::max(1, e->fullWidth / factor), h = std::max(1, e->fullHeight / factor);
    auto* image = new CBitmap32();
    image->Allocate(w, h);
    if (!image->valid) {
        delete[] read;
        delete image;
        return false;
    }
    // The page holds just the entry's rectangle, so the margin around it has to start out as zero
    // pixels.
    std::fill(image->pixels, image->pixels + size_t(w) * size_t(h), 0u);
    const int ox = e->xOffset / factor, oy = e->yOffset / factor;
    for (int y = 0; y < e->height; ++y)
        for (int x = 0; x < e->width; ++x) {
            const int tx = ox + x, ty = oy + y;
            // Skips pixels that the offset puts outside the bitmap, which would otherwise be
            // written out of bounds.
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            image->pixels[size_t(ty) * size_t(w) + size_t(tx)] = read[size_t(y) * size_t(e->width) + size_t(x)];
        }
    delete[] read;
    b->bitmap = image;
    b->entry = nullptr;  // the shared entry is dropped
    b->ownsEntry = 0;
    CBackground_InitTexture(b);
    TPageEntry* own = CBackground_EnsurePageEntry(b);
    own->targetWidth = int16_t(own->targetWidth * factor);
    own->targetHeight = int16_t(own->targetHeight * factor);
    // The margins are now part of the bitmap, so the target covers the full size.
    own->fullWidth = own->targetWidth;
    own->fullHeight = own->targetHeight;
    return true;
}

void CBackground_CreateFromBitmap(CBackground* b, const uint32_t* pixels, int width, int height, bool transparent,
                                  bool smooth, bool preload, bool keepAlpha)
{
    CBackground_Clear(b);
    b->transparent = transparent;
    b->smooth = smooth;
    b->preload = preload;
    // Declared out here because pixels may point into it until the loader has run.
    std::vector<uint32_t> red;
    const int limit = MaxTextureSide();
    if (width > limit || height > limit) {
        g_DebugConsole->Output(
            "Error creating background: image width or height exceeds maximum texture size of %d\n", limit);
        // An image that is too large becomes a single-colour one cut to the limit: with a limit of
        // 4096, 5000 by 300 becomes 4096 by 300.
        width = std::min(width, limit);
        height = std::min(height, limit);
        red.assign(size_t(width) * size_t(height), 0xFFFF0000u);
        pixels = red.data();
    }
    // The background is already cleared at this point, so it stays empty with just its flags set.
    if (!pixels || width <= 0 || height <= 0) return;
    BitmapLoader* loader = BitmapLoader_Create(pixels, width, height);
    TBitmap* image = loader ? loader->GetImage(0) : nullptr;
    b->bitmap = keepAlpha ? CBitmap32_FromBitmap(image, transparent, smooth, true)
                          : CBitmap32_FromBitmapOpaque(image, transparent, smooth);
    delete image;
    delete loader;
    if (b->bitmap && !b->bitmap->valid) {
        delete b->bitmap;
        b->bitmap = nullptr;
        return;
    }
    b->width = b->bitmap ? b->bitmap->GetWidth() : 0;
    b->height = b->bitmap ? b->bitmap->GetHeight() : 0;
    RemakeTexture(b);
}

namespace {
// Takes ownership of the bitmap, deleting it if it is invalid. It must not be the background's own
// bitmap, because the clear deletes that first. The transparent and smooth flags end up off.
void FromMadeBitmap(CBackground* b, CBitmap32* bitmap, bool preload)
{
    CBackground_Clear(b);
    b->preload = preload;
    if (!bitmap || !bitmap->valid) {
        delete bitmap;
        return;
    }
    b->bitmap = bitmap;
    b->width = bitmap->GetWidth();
    b->height = bitmap->GetHeight();
    RemakeTexture(b);
}
}  // namespace

void CBackground_CreateFromColour(CBackground* b, int width, int height, uint32_t colour, bool preload)
{
    FromMadeBitmap(b, new CBitmap32(width, height, colour), preload);
}

void CBackground_CreateGradient(CBackground* b, int width, int height, uint32_t colour1, uint32_t colour2, int kind,
                                bool preload)
{
    FromMadeBitmap(b, CBitmap32_CreateGradient(width, height, colour1, colour2, kind), preload);
}

void CBackground_SetAlphaFrom(CBackground* b, const CBackground* other)
{
    // A background that draws from a shared page has no bitmap until it is duplicated.
    if (!b->bitmap || !other || !other->bitmap) {
        g_DebugConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    b->bitmap->SetAlphaFrom(*other->bitmap);
    // The texture still holds the old alpha, so it is made again from the changed bitmap.
    RemakeTexture(b);
}

// Returns 1 even when reading or decoding fails. A failed read goes on as null with size 0, and
// the decoder then logs the failure.
int CBackground_LoadFromFile(CBackground* b, const char* path, bool transparent, bool smooth, bool preload,
                             bool keepAlpha)
{
    size_t size = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(path, &size);
    FreeTexture(b);
    CBackground_DecodeImage(b, path, bytes, bytes ? size : 0, transparent, smooth, preload, keepAlpha);
    if (bytes) MEM_FREE(bytes);
    return 1;
}

// Picks the decoder by the first bytes of the data, not by the file extension; name serves only
// the message. The background is not touched until decoding has succeeded.
bool CBackground_DecodeImage(CBackground* b, const char* name, const uint8_t* data, size_t size, bool transparent,
                             bool smooth, bool preload, bool keepAlpha)
{
    static const struct {
        uint8_t signature[4];
        size_t length;
        uint32_t* (*decode)(const uint8_t*, size_t, int*, int*);
    } kDecoders[] = {
        {{0xFF, 0xD8, 0xFF, 0}, 3, JPEG_Decode},
        {{0x47, 0x49, 0x46, 0x38}, 4, GIF_Decode},
        {{0x89, 0x50, 0x4E, 0x47}, 4, [](const uint8_t* d, size_t n, int* w, int* h) { return PNG_Decode(d, n, w, h, false); }},
    };
    for (const auto& k : kDecoders) {
        if (!data || size < k.length || std::memcmp(data, k.signature, k.length) != 0) continue;
        int w = 0, h = 0;
        uint32_t* pixels = k.decode(data, size, &w, &h);
        if (!pixels) continue;
        CBackground_CreateFromBitmap(b, pixels, w, h, transparent, smooth, preload, keepAlpha);
        Image_Free(pixels);
        return true;
    }
    g_DebugConsole->Output("Failed to decode background data in %s\n", name ? name : "");
    return false;
}

int32_t CBackground_GetWidth(const CBackground* b) { return b ? b->width : 0; }
int32_t CBackground_GetHeight(const CBackground* b) { return b ? b->height : 0; }
bool CBackground_GetTransparent(const CBackground* b) { return b && b->transparent; }
bool CBackground_GetSmooth(const CBackground* b) { return b && b->smooth; }
bool CBackground_GetPreload(const CBackground* b) { return b && b->preload; }

// ---------------------------------------------------------------------------
// The table

bool Background_LoadBGND(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize)
{
    // Offsets in the chunk count from the start of the file, so both readers start at data. The
    // chunk reader stops at the chunk's end, while the file reader also reaches entries and names
    // stored elsewhere.
    const size_t base = size_t(body - data);
    const datafile::Reader chunk(data, base + length);
    const datafile::Reader file(data, dataSize);
    uint32_t count = 0;
    chunk.U32(base, &count);
    if (!chunk.Contains(base + 4, size_t(count) * 4)) {
        g_DebugConsole->Output("BGND: %u entries do not fit the chunk\n", count);
        count = 0;
    }
    Background_FreeAll();
    g_Table.backgrounds.assign(count, nullptr);
    g_Table.names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &offset);
        // The slot stays null, so that later backgrounds keep their numbers.
        if (offset == 0) continue;
        auto* b = new CBackground();
        uint32_t nameRef = 0;
        std::string_view text;
        std::string name;
        if (file.U32(offset, &nameRef) && file.Text(nameRef, &text)) name.assign(text);
        // A damaged background still enters the table, empty but with its name, so
        // Background_Exists is true for it.
        if (!CBackground_LoadFromChunk(b, data, dataSize, offset, Run_LayeredRooms))
            g_DebugConsole->Output("Background %u (%s) is damaged: loaded without its image\n", i, name.c_str());
        g_Table.backgrounds[i] = b;
        g_Table.names[i] = CopyText(name.c_str());
    }
    return true;
}

bool Background_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return Background_LoadBGND(body, length, data, GameData_FileSize(body, length, data));
}

void Background_InitTextures()
{
    for (CBackground* b : g_Table.backgrounds)
        if (b) {
            // Backgrounds with a borrowed entry have no bitmap here unless one was made, so they
            // keep that entry; those without one get an owned entry.
            CBackground_InitTexture(b);
            CBackground_EnsurePageEntry(b);
        }
}

void Background_CheckPageEntries()
{
    for (size_t i = 0; i < g_Table.backgrounds.size(); ++i) {
        CBackground* b = g_Table.backgrounds[i];
        if (!b || !b->entry || b->ownsEntry) continue;
        // A borrowed entry is valid only if the texture pages resolve its address to that same
        // entry. Otherwise it is dropped and the background stays in the table with zero size.
        if (TPage_EntryFromHandle(reinterpret_cast<intptr_t>(b->entry)) == b->entry) continue;
        g_DebugConsole->Output("Background %zu (%s) names no texture-page entry\n", i,
                               g_Table.names[i] ? g_Table.names[i] : "");
        b->entry = nullptr;
        b->width = b->height = 0;
    }
}

// Null means either out of range or an empty slot, so callers need just this one check.
CBackground* Background_Data(int32_t index)
{
    if (index < 0 || size_t(index) >= g_Table.backgrounds.size()) return nullptr;
    return g_Table.backgrounds[size_t(index)];
}

bool Background_Exists(int32_t index) { return Background_Data(index) != nullptr; }

const char* Background_GetName(int32_t index)
{
    if (!Background_Data(index) || !g_Table.names[size_t(index)]) return "<undefined>";
    return g_Table.names[size_t(index)];
}

// Compares case-sensitively and returns the first match, skipping empty slots.
int32_t Background_Find(const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < g_Table.names.size(); ++i)
        if (g_Table.backgrounds[i] && g_Table.names[i] && std::strcmp(g_Table.names[i], name) == 0)
            return int32_t(i);
    return -1;
}

// Counts empty slots too, so a loop up to this number must still check each index.
int32_t Background_Count() { return int32_t(g_Table.backgrounds.size()); }

int32_t Background_AddEmpty() { return AppendSlot(new CBackground()); }

int32_t Background_Add(const char* file, bool removeBack, bool smooth, bool preload)
{
    return AddFrom(file, removeBack, smooth, preload, !removeBack, true);
}

// Asks for transparency and keeps the file's alpha, a pairing Background_Add cannot give, and
// accepts no URLs.
int32_t Background_AddAlpha(const char* file, bool preload) { return AddFrom(file, true, false, preload, true, false); }

bool Background_Replace(int32_t index, const char* file, bool removeBack, bool smooth, bool preload)
{
    return ReplaceFrom(index, file, removeBack, smooth, preload, !removeBack, true);
}

bool Background_ReplaceAlpha(int32_t index, const char* file, bool preload)
{
    return ReplaceFrom(index, file, true, false, preload, true, false);
}

// The action's form keeps the background's own flags.
bool Background_Replace(int32_t index, const char* file)
{
    const CBackground* b = Background_Data(index);
    if (!b) return false;
    // The flags are passed by value, so they survive the clear that loading does.
    return Background_Replace(index, file, b->transparent, b->smooth, b->preload);
}

// Empties the slot without removing it: after deleting 3 out of 0 to 5, indices 4 and 5 still hold
// and the count stays 6.
bool Background_Delete(int32_t index)
{
    CBackground* b = Background_Data(index);
    if (!b) return false;
    delete b;
    g_Table.backgrounds[size_t(index)] = nullptr;
    delete[] g_Table.names[size_t(index)];
    g_Table.names[size_t(index)] = nullptr;
    return true;
}

int32_t Background_Duplicate(int32_t index)
{
    const CBackground* source = Background_Data(index);
    if (!source) return -1;
    auto* b = new CBackground();
    const int32_t copy = AppendSlot(b);
    CBackground_Assign(b, source);
    // Does nothing if the source had a bitmap, since the assignment already copied it. Otherwise
    // it gives the copy its own pixels in place of the shared page.
    CBackground_MakeOwnBitmap(b);
    return copy;
}

bool Background_Assign(int32_t destination, int32_t source)
{
    const CBackground* from = Background_Data(source);
    if (!from || destination < 0 || size_t(destination) >= g_Table.backgrounds.size()) return false;
    CBackground*& to = g_Table.backgrounds[size_t(destination)];
    if (!to) {
        to = new CBackground();
        if (!g_Table.names[size_t(destination)]) {
            char name[48];
            std::snprintf(name, sizeof name, "__newbackground%d", destination);
            g_Table.names[size_t(destination)] = CopyText(name);
        }
    }
    // Unlike Background_Duplicate, this leaves a borrowed page entry shared between the two.
    CBackground_Assign(to, from);
    return true;
}

void Background_FreeAll()
{
    for (CBackground* b : g_Table.backgrounds) delete b;
    for (char* n : g_Table.names) delete[] n;
    g_Table.backgrounds.clear();
    g_Table.names.clear();
}

void Background_Shutdown()
{
    for (char*& n : g_Table.names) {
        delete[] n;
        // Nulled because Background_FreeAll runs delete[] over the names again.
        n = nullptr;
    }
    for (CBackground* b : g_Table.backgrounds)
        if (b) FreeTexture(b);
    Background_FreeAll();
}

// The index forms the actions and builtin variables use.
int32_t CBackground_GetWidth(int32_t index) { return CBackground_GetWidth(Background_Data(index)); }
int32_t CBackground_GetHeight(int32_t index) { return CBackground_GetHeight(Background_Data(index)); }
void CBackground_DrawTiled(int32_t index, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float left, float top, float width, float height, uint32_t colour, float alpha)
{
    if (CBackground* b = Background_Data(index))
        CBackground_DrawTiled(b, x, y, xscale, yscale, htiled, vtiled, left, top, width, height, colour, alpha);
}

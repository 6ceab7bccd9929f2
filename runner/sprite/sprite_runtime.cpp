// Sprites made and changed at run time.
#include "runner/sprite/sprite_runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <vector>

#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "platform/gl/device.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/io/http.h"
#include "runner/io/loadsave.h"
#include "runner/object/action_services.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"

namespace {

bool IsUrl(const char* name) { return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0; }

// The extension is taken from the last dot and compared without regard to case, with the dot as
// part of ext: "hero.v2.JSON" matches ".json". A name without a dot matches nothing.
bool ExtensionIs(const char* name, const char* ext)
{
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot, ext) == 0;
}

bool LocalFileExists(const char* name) { return LoadSave_FileExistsForWrite(name) || LoadSave_FileExistsForRead(name); }

// The length is tested first, so a file shorter than the signature is rejected before std::equal
// could read past its end.
bool HasSignature(const uint8_t* data, size_t size, std::initializer_list<uint8_t> sig)
{
    return size >= sig.size() && std::equal(sig.begin(), sig.end(), data);
}

// File bytes by their signature: JPEG, GIF, and PNG when neither decodes.
uint32_t* DecodeBySignature(const uint8_t* data, size_t size, int* w, int* h)
{
    // A file with a JPEG or GIF signature whose decoder fails still goes to the PNG decoder. The
    // caller owns the returned pixels and gives them back with Image_Free.
    uint32_t* px = nullptr;
    if (HasSignature(data, size, {0xFF, 0xD8, 0xFF})) px = JPEG_Decode(data, size, w, h);
    else if (HasSignature(data, size, {0x47, 0x49, 0x46, 0x38})) px = GIF_Decode(data, size, w, h);
    return px ? px : PNG_Decode(data, size, w, h, false);
}

bool HasBitmaps(const CSprite* s) { return !s->bitmaps.empty(); }

// True while the sprite draws from page entries it does not own. Such a sprite must not have
// frames added or its alpha changed, and CSprite_Assign shares its entries instead of rebuilding
// them.
bool DataFileForm(const CSprite* s) { return !s->pages.empty() && !s->ownsPageEntries; }

// Derives everything that depends on the frames. Callers set the bitmaps, size, precise flag and
// bboxMode first. CSprite_Assign skips this because it copies the bounds from its source.
void RebuildAll(CSprite* s)
{
    CSprite_CreateTextures(s);
    CSprite_BuildPageEntries(s);
    Sprite_ComputeBounds(s);
    CSprite_BuildMasks(s);
}

void ScriptError(const char* text) { Error_Report(text, false); }

// Adds a slot that has a name but no sprite yet; the caller must follow with Sprite_SetSlot. The
// longest possible name takes 11 characters of prefix, 11 of number and the terminator, 23 of the
// 32 bytes.
int32_t NewNamedSlot()
{
    const int32_t index = Sprite_GrowTable();
    char name[32];
    std::snprintf(name, sizeof name, "__newsprite%d", index);
    Sprite_SetSlotName(index, name, false);
    return index;
}

// A copy of a bitmap as a frame: with its alpha, or opaque with the corner
// colour removed when transparent.
CBitmap32* FrameFromBitmap(const CBitmap32* bitmap, bool transparent, bool smooth, bool keepAlpha)
{
    auto* b = new CBitmap32(*bitmap);
    // With keepAlpha the transparent and smooth arguments have no effect. An invalid copy is
    // returned too, so the caller gets a bitmap to own in either case.
    if (!b->valid || keepAlpha) return b;
    // Alpha is made opaque before the background is removed; in the other order the removed pixels
    // would become solid again.
    Bitmap_SetOpaque(b->pixels, b->width, b->height);
    if (transparent) {
        b->RemoveBackground();
        if (smooth) b->SmoothEdges();
    }
    return b;
}

// ---- URL loads ----

enum UrlFlags : uint32_t { kUrlPrecise = 1, kUrlTransparent = 2, kUrlSmooth = 4, kUrlPreload = 8 };

// What a download needs to remember until it ends. It holds the sprite's index and not a pointer,
// because the sprite may be deleted or replaced while the request runs.
struct UrlRequest {
    int32_t index;
    int32_t frames;
    int32_t xorigin, yorigin;
    uint32_t flags;
};

constexpr int32_t kEventImageLoaded = 60;

// Builds the result map first, so the event has its data whether or not the image can be used. The
// map's status is 0 as soon as any bytes arrived: a 404 with an error page gives status 0 and
// http_status 404, and the sprite is left alone.
int32_t UrlCompletion(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex)
{
    const auto* r = static_cast<const UrlRequest*>(userData);
    // Both counters are read once, so the map and the test below work from the same values.
    const int32_t received = request->received.load();
    const int32_t status = request->httpStatus.load();
    *mapIndex = DsMap_CreateFromPairs({{"filename", 0, request->url},
                                       {"id", double(r->index), nullptr},
                                       {"http_status", double(status), nullptr},
                                       {"status", received > 0 ? 0.0 : -1.0, nullptr}});
    // Looked up only now; a sprite deleted during the download gives null and the decoding is
    // skipped.
    CSprite* s = Sprite_Data(r->index);
    if (status == 200 && received > 0 && request->buffer && s) {
        const auto* data = request->buffer;
        // Never reads beyond the buffer: 5000 bytes received with a bufferSize of 4096 gives 4096.
        // The test for received > 0 comes first, so the cast cannot turn a negative count into a
        // huge size.
        const size_t size = size_t(std::min(received, request->bufferSize));
        const bool transparent = (r->flags & kUrlTransparent) != 0;
        bool ok = false;
        // Decodes, loads the result into the sprite and frees the pixels. ok stays false both when
        // decoding fails and when CSprite_LoadFromImage refuses the image.
        auto tryDecode = [&](uint32_t* (*decode)(const uint8_t*, size_t, int*, int*)) {
            int w = 0, h = 0;
            uint32_t* px = decode(data, size, &w, &h);
            if (px)
                ok = CSprite_LoadFromImage(s, px, w, h, r->frames, (r->flags & kUrlPrecise) != 0, transparent,
                                           (r->flags & kUrlSmooth) != 0, r->xorigin, r->yorigin, !transparent);
            Image_Free(px);
        };
        // Unlike DecodeBySignature, PNG needs its own signature here. The three signatures differ
        // in their first byte, so at most one decoder runs, and unrecognised data ends in the
        // console message.
        if (HasSignature(data, size, {0xFF, 0xD8, 0xFF})) tryDecode(JPEG_Decode);
        if (!ok && HasSignature(data, size, {0x47, 0x49, 0x46, 0x38})) tryDecode(GIF_Decode);
        if (!ok && HasSignature(data, size, {0x89, 0x50, 0x4E, 0x47}))
            tryDecode([](const uint8_t* d, size_t n, int* w, int* h) { return PNG_Decode(d, n, w, h, false); });
        if (!ok) g_MainConsole->Output("Failed to decode data in Sprite_Add %s\n", request->url);
    }
    Sprite_StoreIndexAndName(r->index);
    // The new image may differ in size or origin from what the instances were using.
    Sprite_RefreshInstanceBBoxes(r->index);
    return kEventImageLoaded;
}

// Frees the request data that UrlCompletion only borrows. The pointer is set to null, so a
// repeated call would delete nothing.
void UrlCleanup(HTTP_REQ_CONTEXT* request)
{
    delete static_cast<UrlRequest*>(request->userData);
    request->userData = nullptr;
}

void StartUrlLoad(const char* url, int32_t index, int32_t frames, bool precise, bool transparent, bool smooth,
                  bool preload, int32_t xorigin, int32_t yorigin)
{
    // From here the request owns this block, and UrlCleanup deletes it. The switches are packed
    // into bits: precise and smooth together give 1 | 4 = 5.
    auto* r = new UrlRequest{index, frames, xorigin, yorigin,
                             (precise ? kUrlPrecise : 0u) | (transparent ? kUrlTransparent : 0u) |
                                 (smooth ? kUrlSmooth : 0u) | (preload ? kUrlPreload : 0u)};
    HttpUsedFlag = true;
    LoadSave_HttpGet(url, UrlCompletion, UrlCleanup, r);
}

}  // namespace

// ---- one sprite ----

void CSprite_Assign(CSprite* s, const CSprite* src)
{
    // Assigning a sprite to itself has to stop here, since the clear below would destroy the
    // frames about to be copied. A source of another kind leaves the destination untouched.
    if (!src || src == s || src->kind != kSpriteBitmap) return;
    CSprite_Clear(s);
    s->width = src->width;
    s->height = src->height;
    s->bboxLeft = src->bboxLeft;
    s->bboxTop = src->bboxTop;
    s->bboxRight = src->bboxRight;
    s->bboxBottom = src->bboxBottom;
    s->transparent = src->transparent;
    s->smooth = src->smooth;
    s->preload = src->preload;
    s->bboxMode = src->bboxMode;
    s->precise = src->precise;
    s->xorigin = src->xorigin;
    s->yorigin = src->yorigin;
    s->frameCount = src->frameCount;
    s->cullRadius = src->cullRadius;
    // Entries that the source does not own are shared by pointer. Entries it does own are not
    // taken over; the copy builds its own from the copied bitmaps below.
    if (DataFileForm(src)) s->pages = src->pages;
    // Frames are deep copies, and a null frame stays null so that the frame numbers still line up.
    for (const CBitmap32* b : src->bitmaps) s->bitmaps.push_back(b ? new CBitmap32(*b) : nullptr);
    CSprite_CreateTextures(s);
    CSprite_BuildPageEntries(s);
    CSprite_BuildMasks(s);
}

bool CSprite_LoadFromFile(CSprite* s, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                          bool preload, int32_t xorigin, int32_t yorigin, bool keepAlpha)
{
    (void)preload;  // sprites loaded from files always preload
    // The skeleton is loaded on its own, and the sprite is cleared only once it has proved valid.
    // A .json that fails is released and then tried as an ordinary image file.
    if (ExtensionIs(name, ".json")) {
        auto* skeleton = new SkeletonSprite;
        if (SkeletonSprite_LoadFromFile(skeleton, name) && SkeletonSprite_IsValid(skeleton)) {
            CSprite_Clear(s);
            s->skeleton = skeleton;
            s->kind = kSpriteSkeleton;
            // The largest int32_t, in place of a count of bitmaps, which a skeleton does not have.
            s->frameCount = 2147483647;
            return true;
        }
        SkeletonSprite_Release(skeleton);
        delete skeleton;
    }
    size_t size = 0;
    unsigned char* data = LoadSave_ReadSaveOrGameFile(name, &size);
    if (!data) return false;
    const bool ok =
        CSprite_LoadFromBytes(s, data, size, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    MEM_FREE(data);
    return ok;
}

bool CSprite_LoadFromBytes(CSprite* s, const uint8_t* data, size_t size, int32_t frames, bool precise,
                           bool transparent, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha)
{
    int w = 0, h = 0;
    uint32_t* px = DecodeBySignature(data, size, &w, &h);
    if (!px) return false;
    // The pixels belong to this function and are freed whether or not the sprite accepts them.
    const bool ok = CSprite_LoadFromImage(s, px, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    Image_Free(px);
    return ok;
}

bool CSprite_LoadFromImage(CSprite* s, const uint32_t* pixels, int width, int height, int32_t frames, bool precise,
                           bool transparent, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha)
{
    // Tested before anything is cleared, so a refused image leaves the sprite as it was. The whole
    // strip must fit, not just one frame: 8 frames of 1024 pixels make 8192 and are refused where
    // the limit is 4096. With no device there is no limit to test.
    if (const GpuDevice* d = g_Display.device;
        d && (width > d->Caps().maxTextureWidth || height > d->Caps().maxTextureHeight)) {
        g_MainConsole->Output("Sprite image of %d x %d refused: larger than the largest texture\n", width, height);
        return false;
    }
    BitmapLoader* loader = BitmapLoader_Create(pixels, width, height);
    bool ok = false;
    // An image file holding several images supplies its own frames, and then frames and keepAlpha
    // are ignored. A null loader takes the other branch, where CSprite_LoadStrip reports it.
    if (loader && loader->GetImageCount() > 1) {
        CSprite_LoadFrames(s, loader, transparent, smooth);
        ok = s->frameCount > 0;
    } else {
        ok = CSprite_LoadStrip(s, loader, transparent, smooth, frames, keepAlpha);
    }
    delete loader;
    if (!ok) return false;
    // These are set after the load because both load functions begin by clearing the sprite.
    s->xorigin = xorigin;
    s->yorigin = yorigin;
    s->bboxMode = 0;
    s->preload = true;
    s->precise = precise;
    RebuildAll(s);
    return true;
}

void CSprite_LoadFrames(CSprite* s, const BitmapLoader* loader, bool transparent, bool smooth)
{
    // Each image from the loader is owned here and deleted after conversion. A null loader leaves
    // a cleared sprite with no frames, which the caller treats as failure.
    CSprite_Clear(s);
    s->transparent = transparent;
    s->smooth = smooth;
    const int count = loader ? loader->GetImageCount() : 0;
    for (int i = 0; i < count; ++i) {
        TBitmap* image = loader->GetImage(i);
        CBitmap32* b = CBitmap32_FromBitmapOpaque(image, transparent, smooth);
        delete image;
        // The first image sets the sprite's size; later images are stored at the size they have.
        if (i == 0) s->width = b->width, s->height = b->height;
        s->bitmaps.push_back(b);
    }
    s->frameCount = int32_t(s->bitmaps.size());
}

bool CSprite_LoadStrip(CSprite* s, const BitmapLoader* loader, bool transparent, bool smooth, int32_t frames,
                       bool keepAlpha)
{
    TBitmap* image = loader ? loader->GetImage(0) : nullptr;
    // Cleared before the image is checked, so after a failure return below the sprite has no
    // frames.
    CSprite_Clear(s);
    s->transparent = transparent;
    s->smooth = smooth;
    if (!image) {
        g_MainConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    if (frames <= 0) frames = 1;
    // Integer division drops leftover columns: a strip 100 wide with 3 frames gives frames 33
    // wide, starting at 0, 33 and 66, and column 99 is unused.
    const int frameWidth = image->GetWidth() / frames, frameHeight = image->GetHeight();
    // Keeping the file's alpha overrides colour removal and smoothing, even though the sprite's
    // own flags were set from the arguments above.
    CBitmap32* whole = keepAlpha ? CBitmap32_FromBitmap(image, false, false, true)
                                 : CBitmap32_FromBitmap(image, transparent, smooth, false);
    delete image;
    // More frames than columns leaves nothing to cut.
    if (!whole->valid || frameWidth < 1) {
        delete whole;
        return false;
    }
    s->width = frameWidth;
    s->height = frameHeight;
    s->frameCount = frames;
    for (int32_t i = 0; i < frames; ++i) s->bitmaps.push_back(CBitmap32_FromRect(*whole, i * frameWidth, 0, frameWidth, frameHeight));
    delete whole;
    return true;
}

// Rebuilds bitmaps for a sprite whose frames exist only on texture pages, by reading each page
// area back and placing it inside the frame's full size. It appends to bitmaps, so the caller must
// start with none.
bool CSprite_ReadBackFrames(CSprite* s)
{
    if (s->kind != kSpriteBitmap) return false;
    for (int32_t f = 0; f < s->frameCount; ++f) {
        const TPageEntry* e = size_t(f) < s->pages.size() ? s->pages[size_t(f)] : nullptr;
        if (!e || e->width < 1 || e->height < 1) return false;
        uint32_t* px = Graphics_ReadSurfacePixels(Texture_GetPlatformTexture(e->texture), e->x, e->y, e->width,
                                                  e->height);
        if (!px) return false;
        // A page entry may claim a target narrower than its stored size.
        const int k = std::max(1, e->targetWidth / e->width);
        auto* b = new CBitmap32();
        b->Allocate(std::max(1, e->fullWidth / k), std::max(1, e->fullHeight / k));
        if (b->valid) {
            const int x0 = e->xOffset / k, y0 = e->yOffset / k;
            for (int row = 0; row < e->height; ++row) {
                const int y = y0 + row;
                if (y < 0 || y >= b->height) continue;
                // Clips the row to the bitmap. With x0 = -3 the copy starts at source column 3;
                // with x0 = 2, an entry 10 wide and a bitmap 8 wide, it stops before column 6.
                const int from = std::max(0, -x0), to = std::min<int>(e->width, b->width - x0);
                if (to > from)
                    std::memcpy(b->pixels + size_t(y) * b->width + x0 + from, px + size_t(row) * e->width + from,
                                size_t(to - from) * 4);
            }
        }
        delete[] px;
        s->bitmaps.push_back(b);
    }
    return true;
}

void CSprite_CreateFromBitmap(CSprite* s, const CBitmap32* bitmap, bool precise, bool transparent, bool smooth,
                              bool preload, int32_t xorigin, int32_t yorigin, bool keepAlpha)
{
    // Name and index are carried over the clear, so the sprite keeps its identity in the table.
    // With a null or invalid bitmap it ends up empty but still named.
    const char* name = s->name;
    const int32_t index = s->index;
    CSprite_Clear(s);
    s->name = name;
    s->index = index;
    if (!bitmap || !bitmap->valid) return;
    s->width = bitmap->width;
    s->height = bitmap->height;
    s->frameCount = 1;
    s->precise = precise;
    s->transparent = transparent;
    s->smooth = smooth;
    s->preload = preload;
    s->xorigin = xorigin;
    s->yorigin = yorigin;
    s->bboxMode = 0;
    s->bitmaps.push_back(FrameFromBitmap(bitmap, transparent, smooth, keepAlpha));
    RebuildAll(s);
}

void CSprite_AddFrameFromBitmap(CSprite* s, const CBitmap32* bitmap, bool transparent, bool smooth, bool keepAlpha)
{
    // Sprites of another kind, and those drawing from entries they do not own, are skipped without
    // an error.
    if (!bitmap || !bitmap->valid || s->kind != kSpriteBitmap || DataFileForm(s)) return;
    // The first frame sets the sprite's size, and later ones are resized to it.
    if (s->frameCount <= 0) s->width = bitmap->width, s->height = bitmap->height;
    CBitmap32* b = FrameFromBitmap(bitmap, transparent, smooth, keepAlpha);
    b->Resize(s->width, s->height);
    // Brings the list to exactly frameCount entries, so the new frame gets the next number: with 3
    // frames it becomes frame 3 and the count 4.
    s->bitmaps.resize(size_t(std::max(s->frameCount, 0)), nullptr);
    s->bitmaps.push_back(b);
    s->frameCount = int32_t(s->bitmaps.size());
    RebuildAll(s);
}

void CSprite_Merge(CSprite* s, const CSprite* src)
{
    if (s->frameCount <= 0) s->width = src->width, s->height = src->height;
    if (!HasBitmaps(s)) return ScriptError("sprite_merge() requires the destination sprite to have been duplicated");
    if (!HasBitmaps(src)) return ScriptError("sprite_merge() requires the source sprite to have been duplicated");
    // Copied first: the source may be the destination itself.
    std::vector<CBitmap32*> copies;
    for (const CBitmap32* b : src->bitmaps) {
        // A null source frame becomes an empty bitmap, so the merged sprite gains as many frames
        // as the source has entries.
        auto* c = b ? new CBitmap32(*b) : new CBitmap32();
        c->Resize(s->width, s->height);
        copies.push_back(c);
    }
    s->bitmaps.resize(size_t(std::max(s->frameCount, 0)), nullptr);
    s->bitmaps.insert(s->bitmaps.end(), copies.begin(), copies.end());
    s->frameCount = int32_t(s->bitmaps.size());
    RebuildAll(s);
}

void CSprite_SetAlphaFromSprite(CSprite* s, const CSprite* src)
{
    if (src->frameCount <= 0) return;
    if (DataFileForm(s) || !HasBitmaps(s))
        return ScriptError("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
    if (DataFileForm(src) || !HasBitmaps(src))
        return ScriptError("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
    for (size_t i = 0; i < s->bitmaps.size(); ++i) {
        // Source frames repeat when there are fewer of them: 5 destination frames and 2 source
        // frames use 0, 1, 0, 1, 0. The checks above rule out an empty source, which would mean
        // dividing by zero.
        const CBitmap32* from = src->bitmaps[i % src->bitmaps.size()];
        if (s->bitmaps[i] && from) s->bitmaps[i]->SetAlphaFrom(*from);
    }
    // Only what is drawn is rebuilt; bounds and masks keep their earlier values.
    CSprite_CreateTextures(s);
    CSprite_BuildPageEntries(s);
}

// ---- the table ----

int32_t Sprite_AddEmpty()
{
    const int32_t index = NewNamedSlot();
    Sprite_SetSlot(index, new CSprite());
    Sprite_SetSlotName(index, Sprite_SlotName(index), true);
    return index;
}

int32_t Sprite_AddFromFile(const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                           bool preload, int32_t xorigin, int32_t yorigin)
{
    if (!name) return -1;
    const int32_t index = NewNamedSlot();
    auto* s = new CSprite();
    Sprite_SetSlot(index, s);
    // The index is returned at once with an empty sprite behind it. UrlCompletion fills that
    // sprite when the data arrives.
    if (IsUrl(name)) {
        StartUrlLoad(name, index, frames, precise, transparent, smooth, preload, xorigin, yorigin);
        Sprite_SetSlotName(index, Sprite_SlotName(index), true);
        return index;
    }
    bool ok = false;
    if (LocalFileExists(name))
        ok = ExtensionIs(name, ".qxs") ? CSprite_LoadVectorFile(s, name, xorigin, yorigin)
                                       : CSprite_LoadFromFile(s, name, frames, precise, transparent, smooth, preload,
                                                              xorigin, yorigin, !transparent);
    // Takes back the slot added above, so a failed load does not leave an unused entry in the
    // table.
    if (!ok) {
        Sprite_ShrinkTable();
        return -1;
    }
    Sprite_SetSlotName(index, Sprite_SlotName(index), true);
    return index;
}

int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xorigin,
                        int32_t yorigin)
{
    // The file is checked before a slot is made. URLs get no special handling here and are treated
    // as file names.
    if (!name || !LocalFileExists(name)) return -1;
    const int32_t index = NewNamedSlot();
    auto* s = new CSprite();
    Sprite_SetSlot(index, s);
    Sprite_SetSlotName(index, Sprite_SlotName(index), true);
    // Passing true for both transparent and keepAlpha marks the sprite as transparent while a
    // single-image file keeps its own alpha, with no corner colour removed.
    if (!CSprite_LoadFromFile(s, name, frames, precise, true, false, preload, xorigin, yorigin, true)) {
        Sprite_ShrinkTable();
        return -1;
    }
    Sprite_StoreIndexAndName(index);
    return index;
}

namespace {
// Loads into a scratch sprite first, so a file that cannot be read or decoded
// leaves the old sprite as it was.
bool ReplaceFromFile(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                     bool preload, int32_t xorigin, int32_t yorigin, bool keepAlpha)
{
    size_t size = 0;
    unsigned char* data = LoadSave_ReadSaveOrGameFile(name, &size);
    if (!data) return false;
    int w = 0, h = 0;
    // Decoding comes before the sprite is touched or an empty slot is filled. Files go straight to
    // the image decoders, so .json and .qxs get no special treatment.
    uint32_t* px = DecodeBySignature(data, size, &w, &h);
    MEM_FREE(data);
    if (!px) return false;
    CSprite* s = Sprite_Data(index);
    if (!s) Sprite_SetSlot(index, s = new CSprite());
    const bool ok = CSprite_LoadFromImage(s, px, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    Image_Free(px);
    // Stored again because loading clears the sprite.
    Sprite_StoreIndexAndName(index);
    return ok;
}
}  // namespace

bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xorigin, int32_t yorigin)
{
    if (!name || index < 0 || index >= Sprite_Count()) return false;
    if (IsUrl(name)) {
        // An empty slot needs a sprite now, because UrlCompletion drops the image when it finds
        // none.
        if (!Sprite_Data(index)) Sprite_SetSlot(index, new CSprite());
        StartUrlLoad(name, index, frames, precise, transparent, smooth, preload, xorigin, yorigin);
        // False here means not replaced yet; the download has been started and its outcome arrives
        // with the event.
        return false;
    }
    if (!LocalFileExists(name)) return false;
    const bool ok = ReplaceFromFile(index, name, frames, precise, transparent, smooth, preload, xorigin, yorigin,
                                    !transparent);
    if (const char* slotName = Sprite_SlotName(index)) Sprite_SetSlotName(index, slotName, true);
    Sprite_RefreshInstanceBBoxes(index);
    return ok;
}

bool Sprite_Replace(int32_t index, const char* name, int32_t frames)
{
    const CSprite* s = Sprite_Data(index);
    if (!s) return false;
    // The settings are passed by value, so they survive the clearing of this same sprite during
    // the load.
    return Sprite_Replace(index, name, frames, s->precise, s->transparent, s->smooth, s->preload, s->xorigin,
                          s->yorigin);
}

bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload,
                         int32_t xorigin, int32_t yorigin)
{
    if (!name || index < 0 || index >= Sprite_Count() || !LocalFileExists(name)) return false;
    return ReplaceFromFile(index, name, frames, precise, true, false, preload, xorigin, yorigin, true);
}

bool Sprite_Assign(int32_t destination, int32_t source)
{
    const CSprite* src = Sprite_Data(source);
    if (!src || destination < 0 || destination >= Sprite_Count()) return false;
    CSprite* dst = Sprite_Data(destination);
    if (!dst) Sprite_SetSlot(destination, dst = new CSprite());
    CSprite_Assign(dst, src);
    Sprite_StoreIndexAndName(destination);
    return true;
}

int32_t Sprite_Duplicate(int32_t index)
{
    const CSprite* src = Sprite_Data(index);
    if (!src) return -1;
    const int32_t copyIndex = NewNamedSlot();
    Sprite_SetSlotName(copyIndex, Sprite_SlotName(copyIndex), true);
    auto* copy = new CSprite();
    Sprite_SetSlot(copyIndex, copy);
    CSprite_Assign(copy, src);
    // A copy without bitmaps still shares its source's page entries. Reading the pixels back gives
    // it frames of its own, which merging and alpha changes require. If that fails, the copy goes
    // on using the shared entries.
    if (copy->bitmaps.empty() && copy->frameCount > 0 && CSprite_ReadBackFrames(copy)) {
        // Saved by value, since the sizes are needed after the copy's page list has been rebuilt.
        std::vector<TPageEntry> saved;
        for (const TPageEntry* e : copy->pages) saved.push_back(*e);
        // Drops just the shared pointers; the source keeps its entries. With the list empty, the
        // copy is rebuilt from its own bitmaps.
        copy->pages.clear();
        copy->ownsPageEntries = false;
        CSprite_CreateTextures(copy);
        CSprite_BuildPageEntries(copy);
        for (size_t f = 0; f < copy->ownPages.size() && f < saved.size(); ++f) {
            // Restores the drawn size that CSprite_ReadBackFrames divided out. A saved entry of
            // width 32 and targetWidth 64 gives k = 2, so a bitmap 64 wide is drawn 128 wide, as
            // in the source.
            const int k = std::max(1, saved[f].targetWidth / std::max<int>(1, saved[f].width));
            TPageEntry& e = copy->ownPages[f];
            const CBitmap32* b = copy->bitmaps[f];
            e.targetWidth = e.fullWidth = int16_t(b->width * k);
            e.targetHeight = e.fullHeight = int16_t(b->height * k);
        }
        // Built again because CSprite_Assign made the masks before the copy had any bitmaps. The
        // bounds were copied and stay valid.
        CSprite_BuildMasks(copy);
    }
    Sprite_StoreIndexAndName(copyIndex);
    return copyIndex;
}

bool Sprite_Delete(int32_t index)
{
    CSprite* s = Sprite_Data(index);
    if (!s) return false;
    CSprite_Clear(s);
    Sprite_ClearSlotName(index);
    // The slot stays in the table without a sprite, so the other sprites keep their indexes.
    Sprite_SetSlot(index, nullptr);
    return true;
}

void Sprite_RefreshInstanceBBoxes(int32_t index)
{
    // Deactivated instances too: they come back with the sprite as it is now.
    for (RoomList* list : {Room_ActiveInstances(), Room_DeactivatedInstances()}) {
        if (!list) continue;
        for (CInstance* i = list->head; i; i = i->next) {
            // An instance is affected if it uses the sprite either as its image or as its mask.
            if (i->sprite_index != index && i->mask_index != index) continue;
            // The box is only marked here, not recomputed, and the instance's place in the spatial
            // lookup is marked along with it.
            i->bbox_dirty = 1;
            CInstance_MarkSpatialDirty(i);
        }
    }
}

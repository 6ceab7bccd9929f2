/*
 * Keeps images in two layers: numbered registry slots with the image's size and reciprocals, and
 * platform records on a linked list with the device objects and a shadow copy in memory. Creation
 * builds a record first, then AddEntry gives it a slot; drawing goes from id to record to
 * Texture_SetStage. With Texture_CreateOnDemand set, a record made from encoded bytes holds only a
 * pointer to them until SetupD3DTexture decodes them at first use, and a flush may drop the device
 * texture because the next bind makes it again. Without a device, records still work as plain
 * memory, and uploads into the shadow copy count as successful.
 */
#include "runner/graphics/texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl/device.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/image_codecs.h"

// Read at creation, upload, bind and flush alike, not just when a record is made, so changing it
// in mid-run alters how existing records behave.
bool Texture_CreateOnDemand = false;
bool Texture_Compress = false;
// DecodeScaled halves an image until this has been divided down to 1, so it has to be a power of
// two; change it through Texture_SetGlobalScale, which checks that.
int Texture_GlobalScale = 1;
int Texture_StageChanges = 0;

namespace {

// Never destroyed: a run may end with exit() while textures are still held.
std::vector<TextureEntry*>& g_Entries = *new std::vector<TextureEntry*>();
// Head of the list of all live records. NewRecord adds at the front and Unlink takes out;
// Texture_FlushAll walks it, so it also reaches records that have no registry id.
PlatformTexture* g_PlatformList = nullptr;
// Compared by address only, to count stage-0 changes. Flushing or freeing a record clears it, so a
// later record at the same address is still counted as a change.
PlatformTexture* g_BoundStage0 = nullptr;

constexpr uint8_t kPngSignature[4] = {0x89, 'P', 'N', 'G'};
// The result code logged when the device refuses to make a texture (it gives
// none of its own): "invalid call".
constexpr uint32_t kCreateFailedCode = 0x8876086c;

GpuDevice* Device() { return g_Display.device; }

// The largest square side the device takes, since both sides of a texture are held to the smaller
// cap. If either cap is zero, the limit is 8192.
int MaxSize()
{
    const int w = g_Display.caps.maxTextureWidth, h = g_Display.caps.maxTextureHeight;
    return (w == 0 || h == 0) ? 8192 : std::min(w, h);
}

// The smallest power of two not below side, but at most MaxSize(): 300 gives 512, and with a limit
// of 8192 a side of 9000 gives 8192. Returning at the limit also keeps the doubling from
// overflowing.
int PowerOfTwo(int side)
{
    const int max = MaxSize();
    int p = 1;
    while (p < side) {
        p *= 2;
        if (p >= max) return max;
    }
    return p;
}

uint32_t PoolFlags() { return g_Display.managedPool ? kTexPoolManaged : kTexPoolDefault; }

// DXT5 counts as 4 here because its shadow copy holds plain 32-bit pixels; only the device's
// storage is compressed.
int BytesPerPixel(int format) { return format == kTexFormatArgb4 ? 2 : 4; }

// The device's storage for a format code; false for codes it has none for.
bool DeviceFormat(int format, GpuTextureFormat* out)
{
    switch (format) {
    case kTexFormatArgb8: *out = GpuTextureFormat::Argb8; return true;
    case kTexFormatArgb4: *out = GpuTextureFormat::Argb4; return true;
    // Without compressed textures on the device the storage falls back to 32-bit, while the
    // record's own format code stays DXT5. Both cases take the same 32-bit shadow pixels.
    case kTexFormatDxt5:
        if (Device() && Device()->Caps().compressedTextures) {
            *out = GpuTextureFormat::Dxt5;
            return true;
        }
        *out = GpuTextureFormat::Argb8;
        return true;
    default: return false;
    }
}

// The record is zeroed, so its pointers start null, and it is on the list from here on. A failure
// path must therefore unlink it before deleting it, which Texture_FreePlatform does.
PlatformTexture* NewRecord(int width, int height, int format)
{
    auto* t = new PlatformTexture{};
    t->format = format;
    t->width = width;
    t->height = height;
    t->mipLevels = 1;
    t->next = g_PlatformList;
    g_PlatformList = t;
    return t;
}

// Walks the links rather than the records, so the head needs no case of its own. A record that is
// not on the list changes nothing.
void Unlink(PlatformTexture* t)
{
    for (PlatformTexture** p = &g_PlatformList; *p; p = &(*p)->next)
        if (*p == t) {
            *p = t->next;
            return;
        }
}

// Allocates 4 bytes a pixel whatever the format, zeroed, so any part an upload does not cover
// stays transparent black. The size comes from the record, so width and height must be set before
// the call.
bool AllocShadow(PlatformTexture* t)
{
    const size_t bytes = size_t(t->width) * size_t(t->height) * 4 + 16;
    t->pixelBlock = std::calloc(1, bytes);
    if (!t->pixelBlock) return false;
    // Rounds up to the next multiple of 16: a block at 0x1008 gives pixels at 0x1010. The 16 spare
    // bytes cover the skipped ones. Only pixelBlock may be passed to free().
    const uintptr_t a = (reinterpret_cast<uintptr_t>(t->pixelBlock) + 15) & ~uintptr_t(15);
    t->pixels = reinterpret_cast<uint32_t*>(a);
    return true;
}

// Makes the device objects of a record from its size and format.
bool MakeDeviceObjects(PlatformTexture* t)
{
    GpuDevice* d = Device();
    if (!d) return false;
    GpuTextureFormat f;
    if (!DeviceFormat(t->format, &f)) {
        g_DebugConsole->Output("CreateTexture failed - %08x\n", uint32_t(t->format));
        return false;
    }
    // Render targets are stored as 32-bit ARGB whatever format was asked for; only sampled
    // textures use the translated format.
    t->texture = d->CreateTexture(t->width, t->height, t->renderTarget, t->renderTarget ? GpuTextureFormat::Argb8 : f);
    if (t->texture && t->renderTarget) {
        t->depthSurface = d->CreateDepthBuffer(t->width, t->height);
        // A target without its depth buffer is given up whole, so a caller sees either both
        // objects or neither.
        if (!t->depthSurface) {
            d->ReleaseTexture(t->texture);
            t->texture = nullptr;
        }
    }
    if (!t->texture) {
        g_DebugConsole->Output("CreateTexture failed - %08x\n", kCreateFailedCode);
        return false;
    }
    // A second name for the same texture, not a second object: release it once, through texture,
    // and clear both.
    t->renderSurface = t->texture;
    return true;
}

// Sends the shadow copy to the device texture.
bool SendShadow(PlatformTexture* t)
{
    if (!t->texture || !t->pixels || !Device()) return false;
    // The row pitch follows the format, so 16-bit rows lie packed at width * 2 bytes in the
    // shadow, although the block has room for 4 bytes a pixel.
    return Device()->UpdateTexture(t->texture, 0, 0, t->width, t->height, t->pixels,
                                   t->width * BytesPerPixel(t->format));
}

// A "RAW " blob: {magic, width, height, kind} then pixels, turned to the
// device's order in place. False when the blob is malformed.
bool ReadRawHeader(const uint8_t* data, size_t size, int* width, int* height, int* format)
{
    if (size < 16 || std::memcmp(data, "RAW ", 4) != 0) return false;
    uint32_t w, h, kind;
    std::memcpy(&w, data + 4, 4);
    std::memcpy(&h, data + 8, 4);
    std::memcpy(&kind, data + 12, 4);
    if (kind > 1 || w < 1 || h < 1 || w > uint32_t(kImageMaxSide) || h > uint32_t(kImageMaxSide)) return false;
    // Worked out in 64 bits, so large sides cannot wrap. A 2 x 2 image of kind 1 needs 8 bytes, so
    // its blob must be at least 24 long. The size test above keeps size - 16 from going below
    // zero.
    const uint64_t need = uint64_t(w) * h * (kind == 0 ? 4 : 2);
    if (need > size - 16) return false;
    *width = int(w);
    *height = int(h);
    *format = kind == 0 ? kTexFormatArgb8 : kTexFormatArgb4;
    return true;
}

// Works in place and is its own inverse, so it must run exactly once on a fresh copy of the file's
// pixels; a second run would undo the first.
void ConvertRawPixels(uint8_t* pixels, int width, int height, int format)
{
    const size_t n = size_t(width) * size_t(height);
    if (format == kTexFormatArgb8) {
        for (size_t i = 0; i < n; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        uint16_t v;
        std::memcpy(&v, pixels + i * 2, 2);
        // Reverses the order of the four 4-bit channels: 0x1234 becomes 0x4321.
        v = uint16_t((v & 0xF) << 12 | (v & 0xF0) << 4 | (v & 0xF00) >> 4 | (v & 0xF000) >> 12);
        std::memcpy(pixels + i * 2, &v, 2);
    }
}

bool IsRaw(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "RAW ", 4) == 0; }

// Decodes encoded bytes, shrunk by the global texture scale when asked.
uint32_t* DecodeScaled(const uint8_t* data, size_t size, int* w, int* h, bool scale)
{
    // The PNG decoder is handed the scale flag and does its own shrinking, so the loop below is
    // for the other formats only.
    if (size >= 4 && std::memcmp(data, kPngSignature, 4) == 0) return PNG_Decode(data, size, w, h, scale);
    uint32_t* px = Image_Decode(data, size, w, h);
    // Each round halves both sides within the same buffer. With a scale of 4, a 100 x 60 image
    // goes to 50 x 30 and then 25 x 15. It stops early once a side is below 2, so the result may
    // be larger than the scale asks for.
    for (int s = scale ? Texture_GlobalScale : 1; px && s > 1 && *w >= 2 && *h >= 2; s /= 2) {
        Image_HalveBox(*w / 2, *h / 2, px, *w, *h, px);
        *w /= 2;
        *h /= 2;
    }
    return px;
}

// Takes the lowest free slot before growing the list, which is how ids come to be reused. A null t
// still gets an id, so a caller always has a slot to refer to, though it cannot be drawn.
int AddEntry(PlatformTexture* t, int width, int height, float invW, float invH)
{
    TextureEntry* e = nullptr;
    int id = -1;
    for (size_t i = 0; i < g_Entries.size(); ++i)
        if (!g_Entries[i]->inUse) {
            e = g_Entries[i];
            id = int(i);
            break;
        }
    if (!e) {
        e = new TextureEntry{};
        g_Entries.push_back(e);
        id = int(g_Entries.size() - 1);
    }
    e->platformTexture = t;
    e->width = uint16_t(width);
    e->height = uint16_t(height);
    e->invWidth = invW;
    e->invHeight = invH;
    e->inUse = 1;
    return id;
}

float Inverse(int side) { return side > 0 ? 1.0f / float(side) : 1.0f; }

}  // namespace

// ---- registry ----

int Texture_Count() { return int(g_Entries.size()); }

// The gate for ids from outside: negative, too large and freed ones all give null. The sign is
// tested first because a negative id would turn into a huge size_t.
TextureEntry* Texture_GetEntry(int id)
{
    if (id < 0 || size_t(id) >= g_Entries.size() || !g_Entries[id]->inUse) return nullptr;
    return g_Entries[id];
}

bool Texture_Exists(int id) { return Texture_GetEntry(id) != nullptr; }

PlatformTexture* Texture_GetPlatformTexture(int id)
{
    TextureEntry* e = Texture_GetEntry(id);
    return e ? e->platformTexture : nullptr;
}

int Texture_CreateFromData(int width, int height, const void* data, int size)
{
    TextureImageInfo info{};
    PlatformTexture* t;
    // The byte count decides how data is read: exactly width * height * 4 means plain pixels,
    // anything else an encoded image. For 16 x 16, only 1024 bytes count as pixels. The 64-bit
    // product cannot overflow.
    if (width > 0 && height > 0 && int64_t(size) == int64_t(width) * height * 4)
        t = Texture_CreatePlatformFromPixels(static_cast<const uint32_t*>(data), width, height, &info);
    else
        t = Texture_CreatePlatformFromData(static_cast<const uint8_t*>(data), size_t(std::max(size, 0)), &info,
                                           kTexFormatArgb8);
    // The reciprocals are those of the device texture, which may have been rounded up, while the
    // entry keeps the image's size. A 300-pixel image in a 512-wide texture stores 1/512.
    return AddEntry(t, width, height, t ? Inverse(t->width) : 1.0f, t ? Inverse(t->height) : 1.0f);
}

int Texture_CreateFromBitmap(const CBitmap32* bitmap)
{
    if (!bitmap) return -1;
    return Texture_CreateFromData(bitmap->width, bitmap->height, bitmap->pixels, bitmap->width * bitmap->height * 4);
}

int Texture_CreateFromPageImage(const uint8_t* data, size_t size)
{
    TextureImageInfo info{};
    PlatformTexture* t = Texture_CreatePlatformFromData(data, size, &info, kTexFormatArgb8);
    // An image that cannot be decoded still takes an id, of size zero and without a record, so the
    // caller gets a valid number that draws nothing.
    if (!t) return AddEntry(nullptr, 0, 0, 1.0f, 1.0f);
    return AddEntry(t, info.width, info.height, Inverse(info.width), Inverse(info.height));
}

int Texture_CreateRenderTarget(int width, int height, bool renderTarget, bool second, int kind)
{
    const uint32_t flags = (renderTarget ? 2u : 0u) | (second ? 8u : 0u) | 4u;
    const int format = kind == 1 ? 12 : kind == 2 ? 13 : kTexFormatArgb8;
    PlatformTexture* t = Texture_CreatePlatform(width, height, flags, format);
    return AddEntry(t, width, height, t ? Inverse(t->width) : 1.0f, t ? Inverse(t->height) : 1.0f);
}

int Texture_RegisterPlatform(PlatformTexture* texture, int width, int height)
{
    return AddEntry(texture, width, height, Inverse(width), Inverse(height));
}

int Texture_CreateAlpha8(int width, int height, const uint8_t* mask)
{
    if (width < 1 || height < 1 || !mask) return -1;
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    // White in the colour channels with the mask as alpha: a mask byte of 0x80 becomes 0x80FFFFFF.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint32_t(mask[i]) << 24 | 0xFFFFFFu;
    PlatformTexture* t = Texture_CreatePlatform(width, height, 0, kTexFormatArgb8);
    // The entry is made before the upload so that one Texture_Free undoes the record and the slot
    // together; it also copes with a null t.
    const int id = AddEntry(t, width, height, t ? Inverse(t->width) : 1.0f, t ? Inverse(t->height) : 1.0f);
    if (!t || !Texture_Upload(t, 0, width, height, px.data())) {
        Texture_Free(id);
        return -1;
    }
    return id;
}

// The slot stays in the list, marked unused, and AddEntry may hand the same id to another image
// later. An id kept after this call can then name the wrong texture.
void Texture_Free(int id)
{
    TextureEntry* e = Texture_GetEntry(id);
    if (!e) return;
    Texture_FreePlatform(e->platformTexture);
    e->platformTexture = nullptr;
    e->inUse = 0;
}

// The share of the device texture that the image covers: 300 pixels in a 512-wide texture give
// about 0.586. Unknown ids give 1.
float Texture_GetUVWidth(int id)
{
    TextureEntry* e = Texture_GetEntry(id);
    return e ? e->invWidth * float(e->width) : 1.0f;
}

float Texture_GetUVHeight(int id)
{
    TextureEntry* e = Texture_GetEntry(id);
    return e ? e->invHeight * float(e->height) : 1.0f;
}

// Residency and priority are the driver's own business here; a texture made
// on demand is made now.
void Texture_Preload(int id)
{
    if (PlatformTexture* t = Texture_GetPlatformTexture(id)) Texture_Prefetch(t);
}

void Texture_SetPriority(int, int) {}

void Texture_FlushAll(bool)
{
    for (PlatformTexture* t = g_PlatformList; t; t = t->next) Texture_FlushPlatform(t);
}

// Deletes the slots only. Platform records stay alive on their own list, so Texture_FreeAll
// releases those of used entries before calling this. Afterwards ids start from 0 again.
void Texture_ClearRegistry()
{
    for (TextureEntry* e : g_Entries) delete e;
    g_Entries.clear();
}

void Texture_FreeAll()
{
    for (TextureEntry* e : g_Entries)
        if (e->inUse) Texture_FreePlatform(e->platformTexture);
    Texture_ClearRegistry();
}

bool Texture_SetGlobalScale(int scale)
{
    // A power of two shares no bit with the number below it: 4 & 3 is 0, while 6 & 5 is 4 and is
    // refused.
    if (scale < 1 || (scale & (scale - 1)) != 0) return false;
    Texture_GlobalScale = scale;
    return true;
}

// ---- platform textures ----

PlatformTexture* Texture_CreatePlatform(int width, int height, uint32_t flags, int format)
{
    if (width < 1 || height < 1) return nullptr;
    const bool target = (flags & 2) != 0;
    // Only sampled textures made at once are rounded up; render targets and textures made on
    // demand keep the exact size.
    if (!target && !Texture_CreateOnDemand) {
        width = PowerOfTwo(width);
        height = PowerOfTwo(height);
    }
    PlatformTexture* t = NewRecord(width, height, format);
    t->renderTarget = target;
    // A render target made on demand gets no shadow copy; every other record needs one before
    // anything can be uploaded.
    if (!(target && Texture_CreateOnDemand) && !AllocShadow(t)) {
        Texture_FreePlatform(t);
        return nullptr;
    }
    // With no device yet, the record is returned with its shadow copy alone. With a device,
    // failing to make the texture fails the whole call, and Texture_FreePlatform clears up
    // whatever was built.
    if (!Texture_CreateOnDemand && Device() && !MakeDeviceObjects(t)) {
        Texture_FreePlatform(t);
        return nullptr;
    }
    t->flags = target ? uint32_t(kTexPoolDefault) : PoolFlags();
    return t;
}

PlatformTexture* Texture_CreatePlatformFromPixels(const uint32_t* pixels, int width, int height,
                                                 TextureImageInfo* info)
{
    PlatformTexture* t = Texture_CreatePlatform(width, height, 0, kTexFormatArgb8);
    if (!t) return nullptr;
    *info = {t->width, t->height, 32, 0, kTexFormatArgb8, -1, kTexFormatArgb8};
    // The pixels land in the top-left corner, and the border left by rounding stays zero. info
    // above reports the rounded size, not the one passed in.
    Texture_Upload(t, 0, width, height, pixels);
    return t;
}

PlatformTexture* Texture_CreatePlatformFromData(const uint8_t* data, size_t size, TextureImageInfo* info, int format)
{
    *info = {};
    if (!data || size == 0) return nullptr;
    if (IsRaw(data, size)) {
        int w, h, code;
        if (!ReadRawHeader(data, size, &w, &h, &code)) return nullptr;
        *info = {w, h, code == kTexFormatArgb8 ? 32 : 16, 0, code, -1, code};
        // Nothing is copied: the record points at the caller's bytes, which must outlive it.
        // Converting the pixels waits for SetupD3DTexture.
        if (Texture_CreateOnDemand) {
            PlatformTexture* t = NewRecord(w, h, code);
            t->sourceData = data;
            t->sourceSize = size;
            t->flags = PoolFlags();
            return t;
        }
        // The conversion works in place and the caller's bytes are const, so it runs on a copy.
        std::vector<uint8_t> pixels(data + 16, data + 16 + size_t(w) * h * (code == kTexFormatArgb8 ? 4 : 2));
        ConvertRawPixels(pixels.data(), w, h, code);
        PlatformTexture* t = Texture_CreatePlatform(w, h, 0, code);
        if (t) Texture_Upload(t, 0, w, h, pixels.data());
        return t;
    }
    const int code = Texture_Compress ? kTexFormatDxt5 : format;
    if (!Texture_CreateOnDemand) {
        // Made at the image's own size; the entry's reciprocals follow it.
        int w = 0, h = 0;
        uint32_t* px = Image_Decode(data, size, &w, &h);
        if (!px) return nullptr;
        PlatformTexture* t = NewRecord(w, h, code);
        t->flags = PoolFlags();
        // Without a device the shadow copy alone is enough. SendShadow below then does nothing,
        // since there is no texture to fill.
        const bool made = AllocShadow(t) && (!Device() || MakeDeviceObjects(t));
        if (made) {
            std::memcpy(t->pixels, px, size_t(w) * size_t(h) * 4);
            SendShadow(t);
        }
        Image_Free(px);
        if (!made) {
            Texture_FreePlatform(t);
            return nullptr;
        }
        *info = {w, h, 32, 1, code, 3, 0};
        return t;
    }
    // The 1 x 1 size is a placeholder until the image's real size is known.
    PlatformTexture* t = NewRecord(1, 1, code);
    t->sourceData = data;
    t->sourceSize = size;
    t->flags = PoolFlags();
    if (size >= 4 && std::memcmp(data, kPngSignature, 4) == 0) {
        int w, h;
        // Only the size is read here; decoding waits for first use. If it cannot be read, the
        // record keeps its 1 x 1 size, which SetupD3DTexture replaces when the image does decode.
        if (PNG_ReadSize(data, size, &w, &h, true)) {
            t->width = w;
            t->height = h;
            t->format = kTexFormatArgb8;
        } else {
            g_DebugConsole->Output("an error occured");
        }
        *info = {t->width, t->height, t->format == kTexFormatArgb8 ? 32 : 16, 0, t->format, 3, 3};
        return t;
    }
    int w, h;
    // Other formats are decoded in full just to learn their scaled size, and the pixels are then
    // dropped. Bad data therefore fails here rather than at first use.
    uint32_t* px = DecodeScaled(data, size, &w, &h, true);
    if (!px) {
        // No shadow copy or device object exists yet, so unlinking and deleting is all the cleanup
        // needed.
        Unlink(t);
        delete t;
        return nullptr;
    }
    Image_Free(px);
    t->width = w;
    t->height = h;
    *info = {w, h, 32, 1, code, 3, 0};
    return t;
}

PlatformTexture* Texture_CreatePlatformNow(const uint8_t* data, size_t size)
{
    TextureImageInfo info{};
    const bool onDemand = Texture_CreateOnDemand;
    // Switched off only for the one call, so the decoding finishes before the caller may free its
    // bytes. The old value must be put back on every way out, so keep a single return.
    Texture_CreateOnDemand = false;
    PlatformTexture* t = Texture_CreatePlatformFromData(data, size, &info, kTexFormatArgb8);
    Texture_CreateOnDemand = onDemand;
    return t;
}

// Makes the device texture of a record that has none, first filling the shadow copy from the
// encoded bytes if it keeps any. It does nothing when the texture exists, so it can be called
// before each use. On failure texture stays null, and the next use tries again.
void SetupD3DTexture(PlatformTexture* t)
{
    if (!t || t->texture || !Device()) return;
    if (t->sourceData) {
        if (IsRaw(t->sourceData, t->sourceSize)) {
            int w, h, code;
            if (!ReadRawHeader(t->sourceData, t->sourceSize, &w, &h, &code)) return;
            const size_t bytes = size_t(w) * h * BytesPerPixel(code);
            if (!t->pixels && !AllocShadow(t)) return;
            std::memcpy(t->pixels, t->sourceData + 16, bytes);
            ConvertRawPixels(reinterpret_cast<uint8_t*>(t->pixels), w, h, code);
        } else {
            int w, h;
            uint32_t* px = DecodeScaled(t->sourceData, t->sourceSize, &w, &h, true);
            if (!px) {
                g_DebugConsole->Output("SetupD3DTexture failed - %08x\n", kCreateFailedCode);
                return;
            }
            // The shadow copy of an earlier build is reused if the size still matches. It differs
            // when the record held its placeholder size, or when the global scale has changed
            // since; the new size is then set before AllocShadow, which reads it.
            if (!t->pixels || w != t->width || h != t->height) {
                std::free(t->pixelBlock);
                t->pixelBlock = nullptr;
                t->pixels = nullptr;
                t->width = w;
                t->height = h;
                if (!AllocShadow(t)) {
                    Image_Free(px);
                    return;
                }
            }
            std::memcpy(t->pixels, px, size_t(w) * size_t(h) * 4);
            Image_Free(px);
        }
    }
    if (!MakeDeviceObjects(t)) {
        g_DebugConsole->Output("SetupD3DTexture failed - %08x\n", kCreateFailedCode);
        return;
    }
    if (t->pixels && !t->renderTarget) SendShadow(t);
}

// Copies the pixels into the top-left of the shadow copy, then sends the whole shadow to the
// device. Only level 0 is taken. Source rows are width pixels apart and must match the record's
// format: 2 bytes a pixel for ARGB4, otherwise 4.
bool Texture_Upload(PlatformTexture* t, int level, int width, int height, const void* pixels)
{
    if (!t || !pixels || level != 0) return false;
    if (!t->pixels && !AllocShadow(t)) return false;
    if (t->format == kTexFormatArgb4) {
        const int w = std::min(width, t->width), h = std::min(height, t->height);
        for (int y = 0; y < h; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(t->pixels) + size_t(y) * t->width * 2,
                        static_cast<const uint8_t*>(pixels) + size_t(y) * width * 2, size_t(w) * 2);
    } else {
        // Whatever exceeds the texture is cut off. For a 300 x 200 image in a 512 x 256 texture,
        // each row copies 300 pixels, then moves 300 on in the source and 512 in the shadow.
        const int w = std::min(width, t->width), h = std::min(height, t->height);
        for (int y = 0; y < h; ++y)
            std::memcpy(t->pixels + size_t(y) * t->width, static_cast<const uint32_t*>(pixels) + size_t(y) * width,
                        size_t(w) * 4);
    }
    // SetupD3DTexture sends the shadow itself, so returning here avoids sending it twice.
    if (Texture_CreateOnDemand && !t->texture) {
        SetupD3DTexture(t);
        return t->texture != nullptr || !Device();
    }
    if (!t->texture) return !Device();
    return SendShadow(t);
}

// Sends part of the shadow copy, so the caller writes its changes into t->pixels first. An empty
// or fully outside rectangle counts as success.
bool Texture_UploadRect(PlatformTexture* t, int x, int y, int width, int height)
{
    if (!t || !t->pixels) return false;
    // Nothing to update yet: the whole shadow goes up when the texture is made.
    if (!t->texture) return true;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // With x = -4 and width = 10, columns 0 to 5 are sent: the part left of the texture is
    // dropped, not shifted in.
    const int x1 = std::min(x + width, t->width), y1 = std::min(y + height, t->height);
    if (x0 >= x1 || y0 >= y1) return true;
    const int bpp = BytesPerPixel(t->format);
    const auto* base = reinterpret_cast<const uint8_t*>(t->pixels) + (size_t(y0) * t->width + x0) * bpp;
    return Device() && Device()->UpdateTexture(t->texture, x0, y0, x1 - x0, y1 - y0, base, t->width * bpp);
}

void Texture_Prefetch(PlatformTexture* t)
{
    if (t && Texture_CreateOnDemand && !t->texture) SetupD3DTexture(t);
}

// Drops the device objects but keeps the record, its shadow copy and its encoded bytes. It acts
// only when textures are made on demand, because only then does Texture_SetStage build the texture
// again.
void Texture_FlushPlatform(PlatformTexture* t)
{
    if (!t || !Texture_CreateOnDemand) return;
    // Vertices already queued with this texture must be drawn while it still exists.
    if (g_Batch.texture == t) Batch_Flush();
    if (g_BoundStage0 == t) g_BoundStage0 = nullptr;
    if (!t->texture || !Device()) return;
    if (t->depthSurface) Device()->ReleaseDepthBuffer(t->depthSurface);
    Device()->ReleaseTexture(t->texture);
    t->texture = t->renderSurface = nullptr;
    t->depthSurface = nullptr;
}

void Texture_SetStage(int stage, PlatformTexture* t)
{
    GpuDevice* d = Device();
    if (stage < 0 || stage >= 9 || !d) return;
    if (t) {
        if (Texture_CreateOnDemand && !t->texture) SetupD3DTexture(t);
        // Drawing went straight into the texture: nothing to copy.
        t->flags &= ~uint32_t(kTexResolvePending);
    }
    // Stages from here up to 8 are accepted but not bound on the device; the texture has still
    // been made and its pending flag cleared.
    if (stage >= kGpuSamplerStages) return;
    // A record whose texture could not be made unbinds the stage, like a null t.
    d->SetTexture(stage, t ? t->texture : nullptr);
    if (stage == 0 && t != g_BoundStage0) {
        g_BoundStage0 = t;
        ++Texture_StageChanges;
    }
}

void Texture_FreePlatform(PlatformTexture* t)
{
    if (!t) return;
    // The batch may still refer to this record, so it is drawn before anything is released. The
    // record leaves the list last, just before it is deleted.
    if (g_Batch.texture == t) Batch_Flush();
    if (g_BoundStage0 == t) g_BoundStage0 = nullptr;
    if (GpuDevice* d = Device()) {
        if (t->depthSurface) d->ReleaseDepthBuffer(t->depthSurface);
        if (t->texture) d->ReleaseTexture(t->texture);
    }
    // Encoded bytes stay: they live in the data file or the built-in image
    // table, which own them.
    std::free(t->pixelBlock);
    Unlink(t);
    delete t;
}

PlatformTexture* Graphics_LoadEmbeddedTexture(int n)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    EmbeddedImages_Get(n, &data, &size);
    TextureImageInfo info{};
    // If the table has no such image, data stays null and the result is null.
    return Texture_CreatePlatformFromData(data, size, &info, kTexFormatArgb8);
}

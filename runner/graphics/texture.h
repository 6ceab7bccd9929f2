// The texture registry: every image the renderer samples, addressed by its
// texture id (a small integer, reused after a free), and the platform
// textures behind the entries: the device texture, a shadow copy of its
// pixels and, when textures are made on demand, the encoded bytes to make it
// from at first use. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct GpuTexture;
struct GpuDepthBuffer;
class CBitmap32;

// Format codes of platform textures.
enum TextureFormat : int32_t {
    kTexFormatNone = 0,
    kTexFormatDxt1 = 1,
    kTexFormatDxt5 = 5,
    kTexFormatArgb8 = 6,
    kTexFormatD32 = 7,
    kTexFormatD24S8 = 8,
    kTexFormatR16F = 9,
    kTexFormatR32F = 10,
    kTexFormatArgb4 = 11,
};

enum PlatformTextureFlags : uint32_t {
    kTexResolvePending = 0x1,
    kTexMipsFromData = 0x10,
    kTexPoolDefault = 0x10000,
    kTexPoolManaged = 0x20000,
};

struct PlatformTexture {
    int32_t format;
    int32_t width, height;  // of the device texture (power-of-two rounded where that applies)
    int32_t mipLevels;
    uint32_t flags;
    GpuTexture* texture;         // null while not made
    GpuTexture* renderSurface;   // what drawing goes to: the texture itself here
    GpuDepthBuffer* depthSurface;  // render targets only
    bool renderTarget;
    void* pixelBlock;  // the shadow copy's allocation
    uint32_t* pixels;  // the shadow copy, 16-byte aligned inside pixelBlock
    const uint8_t* sourceData;  // encoded bytes kept for creation on demand
    size_t sourceSize;
    PlatformTexture* next;
};

struct TextureEntry {
    PlatformTexture* platformTexture;
    uint16_t width, height;  // the image's own size
    float invWidth, invHeight;
    uint8_t inUse;
};

// What a creation from bytes learnt of the image.
struct TextureImageInfo {
    int width, height, bits, mipLevels, format, resourceType, fileFormat;
};

// Settings: "CreateTexturesOnDemand", "-compresstextures", texture_global_scale.
extern bool Texture_CreateOnDemand;
extern bool Texture_Compress;
extern int Texture_GlobalScale;
// Stage-0 texture changes since the overlay last reset the count.
extern int Texture_StageChanges;

// ---- registry ----
int Texture_CreateFromData(int width, int height, const void* data, int size);
int Texture_CreateFromBitmap(const CBitmap32* bitmap);
int Texture_CreateFromPageImage(const uint8_t* data, size_t size);
int Texture_CreateRenderTarget(int width, int height, bool renderTarget, bool second, int kind);
int Texture_RegisterPlatform(PlatformTexture* texture, int width, int height);
int Texture_CreateAlpha8(int width, int height, const uint8_t* mask);
void Texture_Free(int id);
bool Texture_Exists(int id);
PlatformTexture* Texture_GetPlatformTexture(int id);
// The entry of an in-use id, else null.
TextureEntry* Texture_GetEntry(int id);
// Slots in the registry, used or not.
int Texture_Count();
float Texture_GetUVWidth(int id);
float Texture_GetUVHeight(int id);
void Texture_Preload(int id);
void Texture_SetPriority(int id, int priority);
void Texture_FlushAll(bool force);
void Texture_ClearRegistry();
void Texture_FreeAll();
// False (the old scale kept) unless scale is a positive power of two.
bool Texture_SetGlobalScale(int scale);

// ---- platform textures ----
// flags: 2 makes a render target.
PlatformTexture* Texture_CreatePlatform(int width, int height, uint32_t flags, int format);
PlatformTexture* Texture_CreatePlatformFromPixels(const uint32_t* pixels, int width, int height, TextureImageInfo* info);
PlatformTexture* Texture_CreatePlatformFromData(const uint8_t* data, size_t size, TextureImageInfo* info, int format);
// Made at once, even when textures are made on demand: the bytes need not
// outlive the call.
PlatformTexture* Texture_CreatePlatformNow(const uint8_t* data, size_t size);
bool Texture_Upload(PlatformTexture* t, int level, int width, int height, const void* pixels);
bool Texture_UploadRect(PlatformTexture* t, int x, int y, int width, int height);
void SetupD3DTexture(PlatformTexture* t);
void Texture_Prefetch(PlatformTexture* t);
void Texture_FlushPlatform(PlatformTexture* t);
// Binds a platform texture (null: none) to a sampler stage of the device.
void Texture_SetStage(int stage, PlatformTexture* t);
void Texture_FreePlatform(PlatformTexture* t);
// The built-in image table's image as a platform texture (no bytes when n is
// not below the table's count).
PlatformTexture* Graphics_LoadEmbeddedTexture(int n);

void Texture_RegisterFunctions();

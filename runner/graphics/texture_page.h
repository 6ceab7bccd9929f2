// Texture pages: the data file's TPAG entries (where each packed image lies
// on which page and how it was trimmed), the TXTR page images, the EMBI named
// images, and the draws that turn an entry or a texture id and a placement
// into textured quads. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlatformTexture;

// Eleven signed 16-bit fields, used and patched in place in the data file.
struct TPageEntry {
    int16_t x, y, width, height;
    int16_t xOffset, yOffset;
    int16_t targetWidth, targetHeight;
    int16_t fullWidth, fullHeight;
    int16_t texture;  // page index in the file, texture id once loaded
};
static_assert(sizeof(TPageEntry) == 22);

struct EmbeddedImagePair {
    const char* name;
    TPageEntry* entry;
};

// Chunk readers (body, length, data file). The entries' page indices become
// texture ids once both chunks are read, in either order.
bool TPage_LoadTPAG(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Texture_LoadTXTR(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Image_LoadEMBI(const uint8_t* body, uint32_t length, const uint8_t* data);
bool EmbeddedImage_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
const EmbeddedImagePair* Image_FindEMBI(const char* name, bool contains);
// Forgets the chunks of the last data file (the textures stay with the registry).
void TPage_Reset();

// Entries that resources own outside the data file join the known entries,
// which are the only addresses a script handle may name.
void TPage_AddKnownEntry(TPageEntry* entry);
void TPage_RemoveKnownEntry(TPageEntry* entry);
// A handle is a texture id when it is not above the registry's slot count,
// or -1; otherwise it must be a known entry.
bool TPage_HandleIsId(intptr_t handle);
TPageEntry* TPage_EntryFromHandle(intptr_t handle);
// The texture id a handle names: a known entry's page, or the id itself; -1
// for anything else. *entry tells whether it was an entry.
int TPage_TextureIdOfHandle(intptr_t handle, bool* entry);

// Page draws: false when the entry is null or its texture unusable.
bool TPage_Draw(TPageEntry* e, float x, float y);
bool TPage_DrawExt(TPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle,
                   uint32_t colour, float alpha);
bool TPage_DrawPartExt(TPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys,
                       float angle, uint32_t colour, float alpha);
bool TPage_DrawGeneral(TPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys,
                       float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool TPage_DrawTiled(TPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htiled,
                     bool vtiled, float, float, float, float, uint32_t colour, float alpha);
bool TPage_DrawPos(TPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   uint32_t colour, float alpha);
// One quad, corners top-left, top-right, bottom-right, bottom-left; colours
// are vertex colours.
void TPage_DrawQuad(PlatformTexture* t, const float corners[8], float uL, float vT, float uR, float vB,
                    const uint32_t colours[4]);

// Id draws: false when the id is invalid or not in use.
bool Texture_Draw(int id, float x, float y);
bool Texture_DrawExt(int id, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour,
                     float alpha);
bool Texture_DrawPartExt(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                         float angle, uint32_t colour, float alpha);
bool Texture_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Texture_DrawTiled(int id, float xo, float yo, float x, float y, float xs, float ys, bool htiled, bool vtiled,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

// The eight texture coordinates and trim values of a handle (see texture_get_uvs).
void TPage_GetUVs(intptr_t handle, double out[8]);

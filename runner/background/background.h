// Backgrounds: the BGND chunk's images and those made at run time (from
// files, colours, gradients and copies), the background table with its
// names, their drawing and the draw_background builtins. A background draws
// through a texture-page entry: the data file's, or one of its own over its
// runtime texture. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct TPageEntry;
class CBitmap32;

struct CBackground {
    CBackground();
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    int32_t width = 0, height = 0;
    uint8_t transparent = 0, smooth = 0, preload = 0;
    int32_t texture = -1;  // runtime texture id
    CBitmap32* bitmap = nullptr;
    TPageEntry* entry = nullptr;
    uint8_t ownsEntry = 0;
    // Tile-set fields, from layer-format data only.
    int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0, framesPerTile = 0,
            tileCount = 0;
    uint64_t frameTime = 0;
    const uint32_t* tileIds = nullptr;  // inside the data file
};

// ---- one background ----
void CBackground_Clear(CBackground* b);
// Fills b from the entry at `entry` of a data file of `size` bytes; false
// (b left cleared) when the entry does not lie in the file.
bool CBackground_LoadFromChunk(CBackground* b, const uint8_t* data, size_t size, uint32_t entry, bool layerFormat);
void CBackground_InitTexture(CBackground* b);
TPageEntry* CBackground_EnsurePageEntry(CBackground* b);
void CBackground_Assign(CBackground* b, const CBackground* source);
// The handle scripts see: the data file's page entry when the background
// draws from one, else its runtime texture id (-1 for none).
intptr_t CBackground_GetTexture(const CBackground* b);
bool CBackground_MakeOwnBitmap(CBackground* b);
// pixels are 0xAARRGGBB, rows top to bottom; the background copies them.
void CBackground_CreateFromBitmap(CBackground* b, const uint32_t* pixels, int width, int height, bool transparent,
                                  bool smooth, bool preload, bool keepAlpha);
void CBackground_CreateFromColour(CBackground* b, int width, int height, uint32_t colour, bool preload);
void CBackground_CreateGradient(CBackground* b, int width, int height, uint32_t colour1, uint32_t colour2, int kind,
                                bool preload);
void CBackground_SetAlphaFrom(CBackground* b, const CBackground* other);
// Reads the file from the save area, else through the read path; 1 always.
int CBackground_LoadFromFile(CBackground* b, const char* path, bool transparent, bool smooth, bool preload,
                             bool keepAlpha);
bool CBackground_DecodeImage(CBackground* b, const char* name, const uint8_t* data, size_t size, bool transparent,
                             bool smooth, bool preload, bool keepAlpha);

void CBackground_Draw(CBackground* b, float x, float y);
void CBackground_DrawExt(CBackground* b, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha);
void CBackground_DrawStretched(CBackground* b, float x, float y, float width, float height, uint32_t colour,
                               float alpha);
void CBackground_DrawPart(CBackground* b, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, uint32_t colour, float alpha);
void CBackground_DrawGeneral(CBackground* b, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha);
void CBackground_DrawTiled(CBackground* b, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float left, float top, float width, float height, uint32_t colour, float alpha);

int32_t CBackground_GetWidth(const CBackground* b);
int32_t CBackground_GetHeight(const CBackground* b);
bool CBackground_GetTransparent(const CBackground* b);
bool CBackground_GetSmooth(const CBackground* b);
bool CBackground_GetPreload(const CBackground* b);

// ---- the table ----
bool Background_LoadBGND(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize);
void Background_InitTextures();
// After the chunks: a data-file background whose page word names no entry of
// the TPAG chunk loses it (and its size).
void Background_CheckPageEntries();
bool Background_Exists(int32_t index);
CBackground* Background_Data(int32_t index);
// "<undefined>" for an index that holds no background.
const char* Background_GetName(int32_t index);
// The lowest index with exactly that name; -1 when none.
int32_t Background_Find(const char* name);
int32_t Background_Count();
int32_t Background_AddEmpty();
int32_t Background_Add(const char* file, bool removeBack, bool smooth, bool preload);
int32_t Background_AddAlpha(const char* file, bool preload);
bool Background_Replace(int32_t index, const char* file, bool removeBack, bool smooth, bool preload);
bool Background_ReplaceAlpha(int32_t index, const char* file, bool preload);
bool Background_Delete(int32_t index);
int32_t Background_Duplicate(int32_t index);
bool Background_Assign(int32_t destination, int32_t source);
void Background_FreeAll();
void Background_Shutdown();

// The index forms of the actions and builtin variables; the action's
// replace keeps the background's own flags.
int32_t CBackground_GetWidth(int32_t index);
int32_t CBackground_GetHeight(int32_t index);
void CBackground_DrawTiled(int32_t index, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float left, float top, float width, float height, uint32_t colour, float alpha);
bool Background_Replace(int32_t index, const char* file);

// The draw_background builtins, in registration order.
void Background_RegisterDrawFunctions();
// background_get_texture and background_get_uvs.
void Background_RegisterTextureFunctions();

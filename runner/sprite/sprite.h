// Sprites: the sprite table and its name lookup, the SPRT chunk reader, the
// frames of a sprite (texture-page entries of the data file, or bitmaps with
// textures of their own), their collision masks and pixel tests, and every
// draw of a sprite frame. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/graphics/texture_page.h"
#include "runner/object/world.h"

class CBitmap32;
struct VectorData;
struct SkeletonSprite;

enum SpriteKind : int32_t { kSpriteBitmap = 0, kSpriteVector = 1, kSpriteSkeleton = 2 };

struct CSprite {
    CSprite();
    ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    int32_t bboxMode = 0;  // 0 automatic, 1 full image, 2 manual
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive
    int32_t frameCount = 0;
    int32_t width = 1, height = 1;
    int32_t xorigin = 0, yorigin = 0;
    int32_t cullRadius = 0;
    bool precise = true;
    bool rotatedRect = false;
    bool masksReady = false;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool masksPerFrame = true;
    bool ownsPageEntries = false;

    // One byte per pixel, 1 solid; frame k uses mask k mod the count.
    std::vector<std::vector<uint8_t>> masks;
    std::vector<CBitmap32*> bitmaps;  // run-time form
    std::vector<int32_t> textures;    // registry ids, -1 none
    std::vector<TPageEntry*> pages;   // one per frame; null for none
    std::vector<TPageEntry> ownPages;

    const char* name = nullptr;  // the table's name text
    int32_t index = 0;
    int32_t packedMaskCount = 0;
    const uint8_t* packedMasks = nullptr;  // inside the data file
    float playbackSpeed = 30;
    int32_t speedType = 0;
    int32_t kind = kSpriteBitmap;
    bool vectorFromData = false;
    VectorData* vector = nullptr;  // kind 1 only
    SkeletonSprite* skeleton = nullptr;  // kind 2 only
};

void CSprite_Clear(CSprite* s);
// Fills the sprite from the entry at `entry` of a data file of `size` bytes;
// false when the entry was damaged (it then has no masks and null frames).
bool CSprite_LoadFromChunk(CSprite* s, const uint8_t* data, size_t size, uint32_t entry);
void CSprite_CreateTextures(CSprite* s);
void CSprite_FreeTextures(CSprite* s);
void CSprite_BuildPageEntries(CSprite* s);
// The frame number wrapped into 0..frame count - 1 (0 without frames).
int32_t CSprite_WrapFrame(const CSprite* s, int64_t frame);
// The frame's page entry, else null.
TPageEntry* CSprite_GetPage(const CSprite* s, int32_t frame);
// The frame's texture handle: its page entry's address in data-file form,
// else its registry texture id; -1 for a vector sprite or one without frames.
intptr_t CSprite_GetTexture(const CSprite* s, int32_t frame);
// {left, top, right, bottom} of the frame: the entry's placement in data-file
// form, the opaque pixels of the bitmap otherwise; zeros for a frame out of range.
void CSprite_GetFrameBox(const CSprite* s, int32_t frame, int32_t box[4]);
// A new TBitmap of the frame's bitmap (the caller's), or null.
class TBitmap;
TBitmap* CSprite_GetFrameTBitmap(const CSprite* s, int32_t frame);
// A cull radius too large for int32_t: the sprite is never culled.
inline constexpr int32_t kSpriteNeverCulled = INT32_MAX;
// The distance from the origin to the farthest frame corner, rounded up;
// kSpriteNeverCulled when it does not fit.
int32_t Sprite_CullRadius(int32_t width, int32_t height, int32_t xorigin, int32_t yorigin);
// A distance as a cull radius: whole pixels toward zero, kSpriteNeverCulled
// when it is NaN or does not fit.
int32_t Sprite_CullRadiusOf(float distance);
void CSprite_SetBBoxMode(CSprite* s, int32_t mode);
void CSprite_SetPrecise(CSprite* s, bool precise);

// ---- masks and pixel tests ----
void CSprite_UnpackMasks(CSprite* s);
void CSprite_FreeMasks(CSprite* s);
void CSprite_BuildMasks(CSprite* s);
void CSprite_CollisionMask(CSprite* s, bool separate, int32_t bboxMode, const int32_t box[4], int32_t kind,
                           uint32_t tolerance);
void CSprite_SetMasksFromRuns(CSprite* s, const uint8_t* const* runs, const int32_t* runCounts, int32_t count);
void Sprite_ComputeBounds(CSprite* s);
bool CSprite_CollisionPoint(CSprite* s, int32_t frame, int32_t x, int32_t y, float xscale, float yscale, float angle,
                            int32_t px, int32_t py);
bool CSprite_CollisionRectangle(CSprite* s, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                                float yscale, float angle, const IntRect& rect);
bool CSprite_CollisionEllipse(CSprite* s, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                              float yscale, float angle, const IntRect& rect);
bool CSprite_CollisionLine(CSprite* s, int32_t frame, const IntRect& box, int32_t x, int32_t y, float xscale,
                           float yscale, float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool CSprite_PreciseCollision(CSprite* s1, int32_t frame1, const IntRect& box1, int32_t x1, int32_t y1, float xscale1,
                              float yscale1, float angle1, CSprite* s2, int32_t frame2, const IntRect& box2,
                              int32_t x2, int32_t y2, float xscale2, float yscale2, float angle2);

// ---- the table ----
void Sprite_Init();
bool Sprite_LoadSPRT(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize);
void Sprite_InitTextures();
int32_t Sprite_Count();
bool Sprite_Exists(int32_t index);
CSprite* Sprite_Data(int32_t index);
const char* Sprite_GetName(int32_t index);
int32_t Sprite_Find(const char* name);
void Sprite_FreeAll();
// Places a sprite the caller built at the end of the table under its name;
// the table owns it (null leaves the slot empty). The index.
int32_t Sprite_Append(CSprite* sprite, const char* name);
// Slot primitives of the run-time table operations. A grown slot is empty
// and unnamed; shrinking drops the last slot with its sprite and name.
int32_t Sprite_GrowTable();
void Sprite_ShrinkTable();
// The table takes the sprite (the slot's old one is deleted); null empties it.
void Sprite_SetSlot(int32_t index, CSprite* sprite);
// Names a slot (a copy), inserting the name into the map when asked.
void Sprite_SetSlotName(int32_t index, const char* name, bool addToMap);
// Takes the slot's name out of the map and frees it.
void Sprite_ClearSlotName(int32_t index);
const char* Sprite_SlotName(int32_t index);
// The slot's sprite learns its index and the slot's name again.
void Sprite_StoreIndexAndName(int32_t index);

// ---- drawing ----
void CSprite_Draw(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                  uint32_t colour, float alpha);
void CSprite_DrawSimple(CSprite* s, int32_t frame, float x, float y);
void CSprite_DrawPart(CSprite* s, int32_t frame, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, uint32_t colour, float alpha);
void CSprite_DrawGeneral(CSprite* s, int32_t frame, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
void CSprite_DrawStretched(CSprite* s, int32_t frame, float x, float y, float w, float h, uint32_t colour,
                           float alpha);
void CSprite_DrawTiled(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, bool htiled,
                       bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha);
void CSprite_DrawPos(CSprite* s, int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4, uint32_t colour, float alpha);
// Whether a draw of centre (cx, cy) and reach r falls outside the culling
// rectangle (and culling applies).
bool Sprite_Culled(float cx, float cy, float r);

// Entry points for compiled code: a negative subimage takes the instance's
// image_index truncated; a missing sprite draws nothing.
void Graphics_DrawSprite(CInstance* self, int32_t sprite, int32_t subimage, float x, float y);
void Graphics_DrawSpriteExt(CInstance* self, int32_t sprite, int32_t subimage, float x, float y, float xscale,
                            float yscale, float angle, uint32_t colour, float alpha);
void Graphics_DrawSpritePart(CInstance* self, int32_t sprite, int32_t subimage, float left, float top, float width,
                             float height, float x, float y);
// The instance's own sprite with its image fields; "Trying to draw
// non-existing sprite." when it has none.
void Graphics_DrawSelf(CInstance* self);

// The instance being drawn (null outside draws); the collision code reads it.
extern CInstance* Draw_CurrentInstance;
struct Value;
// The sprite and subimage arguments of the sprite builtins; a negative
// subimage takes floor(image_index). False (after the script error) when the
// sprite does not exist.
bool Graphics_GetSpriteArgs(CInstance* self, Value* args, CSprite** sprite, int32_t* subimage);

// The sprite-drawing builtins, in registration order.
void Sprite_RegisterDrawFunctions();
// sprite_get_texture and sprite_get_uvs.
void Sprite_RegisterTextureFunctions();

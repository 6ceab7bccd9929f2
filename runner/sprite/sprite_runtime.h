// Sprites made and changed while the game runs: images loaded from files and
// URLs, copies, merges, alpha taken from another sprite, sprites from grabbed
// bitmaps, and deletion. Everything runs on the main thread; a URL load
// finishes in the asynchronous pass.
#pragma once
#include <cstddef>
#include <cstdint>

struct CSprite;
class CBitmap32;
class BitmapLoader;

// ---- the table ----
// Appends an empty sprite named "__newsprite<index>"; the index.
int32_t Sprite_AddEmpty();
// -1 when the name is null, the file is missing or it cannot be decoded (the
// table is then as before). A URL gives the index at once; the sprite stays
// empty until the image-loaded event.
int32_t Sprite_AddFromFile(const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                           bool preload, int32_t xorigin, int32_t yorigin);
int32_t Sprite_AddAlpha(const char* name, int32_t frames, bool precise, bool preload, int32_t xorigin,
                        int32_t yorigin);
// A URL starts the download and gives false.
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xorigin, int32_t yorigin);
bool Sprite_ReplaceAlpha(int32_t index, const char* name, int32_t frames, bool precise, bool preload,
                         int32_t xorigin, int32_t yorigin);
bool Sprite_Assign(int32_t destination, int32_t source);
int32_t Sprite_Duplicate(int32_t index);
bool Sprite_Delete(int32_t index);
// Marks the bounding boxes of the current room's instances that use the
// sprite (as sprite or mask) for recomputation.
void Sprite_RefreshInstanceBBoxes(int32_t index);

// ---- one sprite ----
void CSprite_Assign(CSprite* s, const CSprite* source);
bool CSprite_LoadFromFile(CSprite* s, const char* name, int32_t frames, bool precise, bool transparent, bool smooth,
                          bool preload, int32_t xorigin, int32_t yorigin, bool keepAlpha);
// Decodes image bytes by their signature (JPEG, GIF, else PNG) into the sprite.
bool CSprite_LoadFromBytes(CSprite* s, const uint8_t* data, size_t size, int32_t frames, bool precise,
                           bool transparent, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha);
bool CSprite_LoadFromImage(CSprite* s, const uint32_t* pixels, int width, int height, int32_t frames, bool precise,
                           bool transparent, bool smooth, int32_t xorigin, int32_t yorigin, bool keepAlpha);
void CSprite_LoadFrames(CSprite* s, const BitmapLoader* loader, bool transparent, bool smooth);
// False when no frame could be cut (the sprite is then cleared).
bool CSprite_LoadStrip(CSprite* s, const BitmapLoader* loader, bool transparent, bool smooth, int32_t frames,
                       bool keepAlpha);
// The frames of a data-file sprite read back from their pages into bitmaps.
bool CSprite_ReadBackFrames(CSprite* s);
void CSprite_CreateFromBitmap(CSprite* s, const CBitmap32* bitmap, bool precise, bool transparent, bool smooth,
                              bool preload, int32_t xorigin, int32_t yorigin, bool keepAlpha);
void CSprite_AddFrameFromBitmap(CSprite* s, const CBitmap32* bitmap, bool transparent, bool smooth, bool keepAlpha);
// Script errors (and nothing merged) when either sprite is in data-file form.
void CSprite_Merge(CSprite* s, const CSprite* source);
void CSprite_SetAlphaFromSprite(CSprite* s, const CSprite* source);

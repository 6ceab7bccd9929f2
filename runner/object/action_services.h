// What the action library, the game commands and the builtin variables ask of
// drawing, text, sound, CD audio, dialogs, video and resource replacement.
#pragma once
#include <cstdint>

#include "runner/graphics/draw_shapes.h"
#include "runner/object/world.h"

bool Sprite_Exists(int32_t sprite);

// ---- drawing and text ----
void DrawRoom();
// Draws nothing for a sprite index that holds no sprite.
void SpriteDraw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                uint32_t colour, float alpha);
bool Background_Exists(int32_t background);
int32_t CBackground_GetWidth(int32_t background);
int32_t CBackground_GetHeight(int32_t background);
// Repeated over the area (left, top, width, height) in the tiled directions.
void CBackground_DrawTiled(int32_t background, float x, float y, float xscale, float yscale, bool htiled,
                           bool vtiled, float left, float top, float width, float height, uint32_t colour,
                           float alpha);
void draw_highscore(float x1, float y1, float x2, float y2);

// ---- resources ----
bool Sprite_Replace(int32_t sprite, const char* file, int32_t frames);
bool Background_Replace(int32_t background, const char* file);
bool Sound_Exists(int32_t sound);
bool Sound_Replace(int32_t sound, const char* file);

// ---- sound and CD audio (the legacy sound layer and the CD player) ----
void LegacySound_Play(int32_t sound, bool loop);
void LegacySound_Stop(int32_t sound);
bool LegacySound_IsPlaying(int32_t sound);
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
bool CD_Present();
bool CD_IsPlaying();

// ---- video ----
// False when the video cannot be shown.
bool Media_ShowVideo(const char* file, bool loop);

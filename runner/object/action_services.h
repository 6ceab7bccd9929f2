// What the action library, the game commands and the builtin variables ask of
// drawing, text, particles, effects, sound, CD audio, dialogs, video
// and resource replacement. Subsystems that
// are not there yet answer from action_services_standin.cpp: nothing drawn,
// nothing played, the start value read.
#pragma once
#include <cstdint>

#include "runner/graphics/draw_shapes.h"
#include "runner/input/dialogs.h"
#include "runner/object/world.h"
#include "runner/text/text.h"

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
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
void draw_highscore(float x1, float y1, float x2, float y2);

// ---- resources ----
bool Sprite_Replace(int32_t sprite, const char* file, int32_t frames);
bool Background_Replace(int32_t background, const char* file);
bool Sound_Exists(int32_t sound);
bool Sound_Replace(int32_t sound, const char* file);

// ---- particles: indices of the particle layer, -1 for none ----
// The depths at which particle systems draw, highest first; -1e9 for none.
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepthBelow(float depth);
void ParticleSystem_DrawAtDepth(float depth);
int32_t ParticleSystem_Create(int32_t layer, int32_t flag);
void ParticleSystem_Reset(int32_t system);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_Destroy(int32_t system);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleType_Create();
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animated, bool stretched, bool random);
void ParticleType_SetSize(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetColour2(int32_t type, uint32_t colour1, uint32_t colour2);
void ParticleType_SetColourMix(int32_t type, uint32_t colour1, uint32_t colour2);
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2);
void ParticleType_SetLife(int32_t type, int32_t minimum, int32_t maximum);
void ParticleType_SetSpeed(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetDirection(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetStep(int32_t type, int32_t count, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t count, int32_t deathType);
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t count);
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t count);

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

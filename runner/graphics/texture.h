// The texture registry: images addressed by texture id, each with its device
// texture (the platform texture).
#pragma once
#include <cstdint>

struct GpuTexture;

struct PlatformTexture {
    GpuTexture* texture;  // null when the device could not make it
    int width, height;
};

void Texture_Init();
// A texture from 0xAARRGGBB pixels (width x height x 4 bytes); its id, or -1.
int Texture_CreateFromData(int width, int height, const void* pixels, int bytes);
PlatformTexture* Texture_GetPlatform(int id);
void Texture_Free(int id);
void Texture_FreeAll();
// Binds a platform texture (null: none) to a sampler stage of the device.
void Texture_SetStage(int stage, PlatformTexture* texture);
// Stage changes since the overlay last reset the count.
extern int Texture_StageChanges;

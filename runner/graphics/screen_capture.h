// Reading pixels back from the device: the current target of stage 0 (the
// back buffer or the surface being drawn into) and surfaces. Buffers hold
// 0xAARRGGBB pixels, rows top to bottom, and are freed with delete[].
#pragma once
#include <cstdint>

struct PlatformTexture;

// The window image as screen saves take it (the rectangle the application
// surface is drawn in); null when nothing can be read back.
uint32_t* Graphics_ReadScreen(int32_t* width, int32_t* height);
// A rectangle of the current stage-0 target, cut to limitW x limitH from the
// origin and to the target; the final size is written back.
uint32_t* Graphics_ReadScreenPixels(int limitW, int limitH, int x, int y, int* width, int* height);
// A width x height buffer, zero where the rectangle leaves the texture.
uint32_t* Graphics_ReadSurfacePixels(PlatformTexture* texture, int x, int y, int width, int height);

void Graphics_RegisterScreenSaveFunctions();

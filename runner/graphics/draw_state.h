// The draw state kept beside the render-state cache, and the named state
// operations over the cache that display start and device resets use.
#pragma once
#include <cstdint>

struct DrawState {
    bool mode3d = false;
    bool perspective = true;
    bool hidden = true;
    float depth = 0.0f;
    bool fogOn = false;
    uint32_t fogColour = 0;  // 0xAARRGGBB
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    bool interpolation[8] = {true, true, true, true, true, true, true, true};
    bool repeat[8] = {};
    int viewport[4] = {};  // x, y, width, height last given to the device
    float viewArea[5] = {};  // x, y, width, height, angle
};
extern DrawState g_DrawState;

// What the render-state cache's construction puts back.
void DrawState_ResetWithCache();

void Graphics_SetViewport(int x, int y, int width, int height);
void Graphics_SetHidden(bool on);
// colour is a script colour (0x00BBGGRR); start and end are 16-bit integers.
void Graphics_SetFog(bool on, uint32_t colour, int start, int end);
void Graphics_UpdateFogRange();
void Graphics_SetInterpolation(bool on);
void Graphics_SetTextureRepeat(bool on);
void Graphics_SetTextureBlending(bool on);

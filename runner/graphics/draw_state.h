// The draw state kept beside the render-state cache: named operations over
// the cache (blending, masks, depth, fog, filtering), 3-D mode, the depth of
// 2-D primitives, the viewport, the current view area and the culling
// rectangles that sprite drawing uses to skip what cannot be seen.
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
    int32_t viewRect[4] = {};   // left, top, right, bottom in room coordinates
    int32_t localRect[4] = {};  // the same under the inverse world transform
    bool localRectStale = true;
};
extern DrawState g_DrawState;

// What the render-state cache's construction puts back.
void DrawState_ResetWithCache();

// Blend modes 0..3 (bm_normal, bm_add, bm_max, bm_subtract); others act as 0.
void Graphics_SetBlendMode(int mode);
// Factors in the device numbering (bm_zero 1 .. bm_src_alpha_sat 11).
void Graphics_SetBlendFactors(int source, int destination);
void Graphics_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void Graphics_SetCulling(bool on);
void Graphics_Set3DMode(bool on);
void Graphics_SetPerspective(bool on);
void Graphics_SetHidden(bool on);
void Graphics_SetLighting(bool on);
void Graphics_SetShading(bool smooth);
void Graphics_SetZWriteEnable(bool on);
void Graphics_SetAlphaTest(bool on);
bool Graphics_GetAlphaTest();
void Graphics_SetAlphaTestRef(uint32_t value);
uint32_t Graphics_GetAlphaTestRef();
// colour is a script colour (0x00BBGGRR); start and end are 16-bit integers.
void Graphics_SetFog(bool on, uint32_t colour, int start, int end);
void Graphics_UpdateFogRange();
void Graphics_SetDepth(float depth);
void Graphics_SetInterpolation(bool on);
void Graphics_SetInterpolationExt(int stage, bool on);
bool Graphics_GetInterpolation();
void Graphics_SetTextureRepeat(bool on);
void Graphics_SetTextureRepeatExt(int stage, bool on);
bool Graphics_GetTextureRepeat();
void Graphics_SetTextureBlending(bool on);
void Graphics_SetViewport(int x, int y, int width, int height);

// The view-area rectangle around a view (angle in degrees).
void Graphics_SetCullRect(float x, float y, float width, float height, float angle);
void Graphics_InvalidateCullRect();
// Recomputes the local rectangle when it is out of date.
void Graphics_UpdateCullRect();

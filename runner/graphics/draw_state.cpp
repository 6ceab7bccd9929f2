/*
 * Keeps the shared g_DrawState and the setters that change it. Many setters record a choice there
 * and also write it to g_RenderStateCache, while the viewport and texture blending go straight to
 * the device and so flush the batch first. Culling works in two stages: Graphics_SetCullRect
 * stores the view's bounds in room coordinates, and Graphics_UpdateCullRect later carries them
 * through the inverse world matrix, but only while localRectStale is set. Setting the view
 * rectangle does not raise that flag, so Graphics_InvalidateCullRect has to be called before a new
 * view or world matrix shows in localRect.
 */
#include "runner/graphics/draw_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/saturate.h"
#include "runner/core/runstate.h"

DrawState g_DrawState;

// Writes only the record and sends nothing to the cache. The 3-D flag, depth, viewport and
// rectangles keep their values.
void DrawState_ResetWithCache()
{
    g_DrawState.fogEnd = 1.0f;
    g_DrawState.fogStart = 0.0f;
    g_DrawState.fogOn = false;
    g_DrawState.fogColour = 0;
    g_DrawState.hidden = true;
    g_DrawState.perspective = true;
    for (int i = 0; i < 8; ++i) {
        g_DrawState.interpolation[i] = true;
        g_DrawState.repeat[i] = false;
    }
}

// ---- blending and masks ----

void Graphics_SetBlendFactors(int source, int destination)
{
    // The same pair serves colour and alpha, so destination alpha is blended by the same rule as
    // the colours.
    g_RenderStateCache.SetRenderState(kRsSrcBlend, uint32_t(source));
    g_RenderStateCache.SetRenderState(kRsDestBlend, uint32_t(destination));
    g_RenderStateCache.SetRenderState(kRsAlphaSrcBlend, uint32_t(source));
    g_RenderStateCache.SetRenderState(kRsAlphaDestBlend, uint32_t(destination));
}

void Graphics_SetBlendMode(int mode)
{
    enum { kZero = 1, kOne = 2, kInvSrcColour = 4, kSrcAlpha = 5, kInvSrcAlpha = 6 };
    switch (mode) {
    // With source alpha 0.25, mode 0 gives a quarter of the source plus three quarters of the
    // destination, while mode 1 keeps the whole destination and adds the quarter. Mode 3 ignores
    // the source as a term and only darkens the destination by it.
    case 1: Graphics_SetBlendFactors(kSrcAlpha, kOne); break;
    case 2: Graphics_SetBlendFactors(kSrcAlpha, kInvSrcColour); break;
    case 3: Graphics_SetBlendFactors(kZero, kInvSrcColour); break;
    default: Graphics_SetBlendFactors(kSrcAlpha, kInvSrcAlpha); break;
    }
}

void Graphics_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha)
{
    // One bit per channel: red, green and blue without alpha give 1 + 2 + 4 = 7.
    const uint32_t mask = (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u);
    g_RenderStateCache.SetRenderState(kRsColourWriteEnable, mask);
}

void Graphics_SetCulling(bool on) { g_RenderStateCache.SetRenderState(kRsCullMode, on ? 2 : 0); }

// ---- depth, lighting, shading, alpha test ----

void Graphics_Set3DMode(bool on)
{
    // A repeated call must change nothing, or it would overwrite perspective and hidden values set
    // separately since the switch.
    if (g_DrawState.mode3d == on) return;
    Batch_Flush();
    // Set before Graphics_SetHidden, which reads mode3d to decide whether depth testing goes on.
    g_DrawState.mode3d = on;
    g_DrawState.perspective = on;
    Graphics_SetHidden(on);
}

void Graphics_SetPerspective(bool on) { g_DrawState.perspective = on; }

void Graphics_SetHidden(bool on)
{
    g_DrawState.hidden = on;
    // Depth testing needs both flags. In 2-D the request is recorded but the state written is 0.
    g_RenderStateCache.SetRenderState(kRsZEnable, (g_DrawState.mode3d && on) ? 1 : 0);
}

void Graphics_SetLighting(bool on) { g_RenderStateCache.SetRenderState(kRsLighting, on ? 1 : 0); }

void Graphics_SetShading(bool smooth) { g_RenderStateCache.SetRenderState(kRsShadeMode, smooth ? 2 : 1); }

void Graphics_SetZWriteEnable(bool on) { g_RenderStateCache.SetRenderState(kRsZWriteEnable, on ? 1 : 0); }

void Graphics_SetAlphaTest(bool on)
{
    // Without a device the request is dropped, not kept for later.
    if (g_Display.device) g_RenderStateCache.SetRenderState(kRsAlphaTestEnable, on ? 1 : 0);
}

bool Graphics_GetAlphaTest() { return g_RenderStateCache.GetRenderState(kRsAlphaTestEnable) != 0; }

void Graphics_SetAlphaTestRef(uint32_t value) { g_RenderStateCache.SetRenderState(kRsAlphaRef, value); }

uint32_t Graphics_GetAlphaTestRef() { return g_RenderStateCache.GetRenderState(kRsAlphaRef); }

void Graphics_SetDepth(float depth)
{
    // Outside layered rooms and 3-D mode the requested depth is ignored and primitives stay at 0.
    // Otherwise it is limited, so 20000 becomes 16000.
    if (!Run_LayeredRooms && !g_DrawState.mode3d) {
        g_DrawState.depth = 0.0f;
        return;
    }
    // NaN fails both comparisons of clamp and would pass through.
    g_DrawState.depth = std::isnan(depth) ? 0.0f : std::clamp(depth, -16000.0f, 16000.0f);
}

// ---- fog ----

static uint32_t FloatBits(float f)
{
    uint32_t v;
    // The cache takes 32-bit integers, so the float's bit pattern is copied: 1.0f becomes
    // 0x3f800000, where a numeric cast would give 1.
    std::memcpy(&v, &f, 4);
    return v;
}

void Graphics_UpdateFogRange()
{
    float start = g_DrawState.fogStart, end = g_DrawState.fogEnd;
    // An orthographic projection needs the range as a fraction of the span between the planes:
    // with near 0 and far 1000, a start of 250 becomes 0.25. The planes must differ. The result
    // depends on the current projection, so a new projection needs another call.
    if (g_Projection.orthographic) {
        const float n = g_Projection.nearPlane, f = g_Projection.farPlane;
        start = (start - n) / (f - n);
        end = (end - n) / (f - n);
    }
    g_RenderStateCache.SetRenderState(kRsFogStart, FloatBits(start));
    g_RenderStateCache.SetRenderState(kRsFogEnd, FloatBits(end));
}

void Graphics_SetFog(bool on, uint32_t colour, int start, int end)
{
    g_DrawState.fogOn = on;
    // Swaps red and blue and forces full alpha: 0x00112233 becomes 0xff332211.
    g_DrawState.fogColour = 0xff000000u | ((colour & 0xff) << 16) | (colour & 0xff00) | ((colour >> 16) & 0xff);
    // Narrowing to 16 bits wraps larger values: 40000 becomes -25536.
    g_DrawState.fogStart = float(int16_t(start));
    g_DrawState.fogEnd = float(int16_t(end));
    // Switching off still records the colour and range above, but only the enable state reaches
    // the cache.
    if (!on) {
        g_RenderStateCache.SetRenderState(kRsFogEnable, 0);
        return;
    }
    // Kind 1 uses table fog; kind 2 uses vertex fog and also turns on range fog.
    switch (Display_GetFogSupport()) {
    case 1:
        g_RenderStateCache.SetRenderState(kRsFogEnable, 1);
        g_RenderStateCache.SetRenderState(kRsFogTableMode, 3);
        g_RenderStateCache.SetRenderState(kRsFogColour, g_DrawState.fogColour);
        Graphics_UpdateFogRange();
        break;
    case 2:
        g_RenderStateCache.SetRenderState(kRsFogEnable, 1);
        g_RenderStateCache.SetRenderState(kRsFogVertexMode, 3);
        g_RenderStateCache.SetRenderState(kRsRangeFogEnable, 1);
        g_RenderStateCache.SetRenderState(kRsFogColour, g_DrawState.fogColour);
        Graphics_UpdateFogRange();
        break;
    default:
        // Takes back the flag set at the top, so fogOn does not claim fog that the display cannot
        // give.
        g_DrawState.fogOn = false;
        g_RenderStateCache.SetRenderState(kRsFogEnable, 0);
        break;
    }
}

// ---- sampler stages ----

static void SetStageInterpolation(int stage, bool on)
{
    // The stage is not checked here; callers keep it in range, and kSamplerStages must not exceed
    // the eight entries of the record's arrays.
    g_DrawState.interpolation[stage] = on;
    g_RenderStateCache.SetSamplerState(stage, kSsMagFilter, on ? 1 : 0);
    g_RenderStateCache.SetSamplerState(stage, kSsMinFilter, on ? 1 : 0);
}

static void SetStageRepeat(int stage, bool on)
{
    g_DrawState.repeat[stage] = on;
    // The address value runs opposite to the flag: 0 when repeating, 1 when not.
    g_RenderStateCache.SetSamplerState(stage, kSsAddressU, on ? 0 : 1);
    g_RenderStateCache.SetSamplerState(stage, kSsAddressV, on ? 0 : 1);
}

void Graphics_SetInterpolation(bool on)
{
    for (int stage = 0; stage < kSamplerStages; ++stage) SetStageInterpolation(stage, on);
}

void Graphics_SetInterpolationExt(int stage, bool on)
{
    // A stage out of range is ignored without any error.
    if (stage >= 0 && stage < kSamplerStages) SetStageInterpolation(stage, on);
}

// Stage 0 answers for all, so a change made to another stage through the Ext setter does not show
// here.
bool Graphics_GetInterpolation() { return g_DrawState.interpolation[0]; }

void Graphics_SetTextureRepeat(bool on)
{
    for (int stage = 0; stage < kSamplerStages; ++stage) SetStageRepeat(stage, on);
}

void Graphics_SetTextureRepeatExt(int stage, bool on)
{
    if (stage >= 0 && stage < kSamplerStages) SetStageRepeat(stage, on);
}

bool Graphics_GetTextureRepeat() { return g_DrawState.repeat[0]; }

void Graphics_SetTextureBlending(bool on)
{
    // This setting bypasses the cache, so queued vertices must be drawn before it changes.
    Batch_Flush();
    if (!g_Display.device) return;
    const GpuTextureOp op = on ? GpuTextureOp::Modulate : GpuTextureOp::SelectTexture;
    g_Display.device->SetTextureStageOp(0, op, op);
}

// ---- viewport and culling ----

void Graphics_SetViewport(int x, int y, int width, int height)
{
    // Without a device even the record stays as it was, so it always holds the last viewport the
    // device was given.
    if (!g_Display.device) return;
    Batch_Flush();
    g_DrawState.viewport[0] = x;
    g_DrawState.viewport[1] = y;
    g_DrawState.viewport[2] = width;
    g_DrawState.viewport[3] = height;
    g_Display.device->SetViewport({x, y, width, height, 0.0f, 1.0f});
}

void Graphics_SetCullRect(float x, float y, float width, float height, float angle)
{
    double l, t, r, b;
    // A turned view is replaced by the upright box that encloses it, around the same centre. An
    // 800 by 600 view at 0,0 turned by 90 degrees gives about 600 by 800, running from 100,-100 to
    // 700,700. The absolute sine and cosine keep the sizes positive in every quadrant.
    if (std::fabs(angle) >= 0.001f) {
        const float a = float(double(angle) * M_PI / 180.0);
        const float s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
        const float w = c * width + s * height;
        const float h = s * width + c * height;
        l = (width - w) / 2 + x;
        t = (height - h) / 2 + y;
        r = (w + width) / 2 + x;
        b = (h + height) / 2 + y;
    } else {
        // An unturned view is widened by just under one unit on each side, in double so that large
        // coordinates do not swallow the margin.
        const double margin = double(0.999f);
        l = double(x) - margin;
        t = double(y) - margin;
        r = double(x) + double(width) + margin;
        b = double(y) + double(height) + margin;
    }
    g_DrawState.viewRect[0] = Saturate_ToInt32(l);
    g_DrawState.viewRect[1] = Saturate_ToInt32(t);
    g_DrawState.viewRect[2] = Saturate_ToInt32(r);
    g_DrawState.viewRect[3] = Saturate_ToInt32(b);
}

void Graphics_InvalidateCullRect() { g_DrawState.localRectStale = true; }

void Graphics_UpdateCullRect()
{
    if (!g_DrawState.localRectStale) return;
    float m[16];
    Graphics_GetMatrix(kMatrixWorld, m);
    // A singular world matrix is used as it is.
    Matrix_Invert(m);
    const int32_t* v = g_DrawState.viewRect;
    const int32_t corners[4][2] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    int32_t l = 0, t = 0, r = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = float(corners[i][0]), y = float(corners[i][1]);
        // Points are row vectors with z taken as 0, and m[12] and m[13] hold the translation. A
        // world matrix that only moves by 100 in x turns a view from 0 to 800 into -100 to 700.
        const int32_t px = Saturate_ToInt32(x * m[0] + y * m[4] + m[12]);
        const int32_t py = Saturate_ToInt32(x * m[1] + y * m[5] + m[13]);
        // The first corner seeds all four bounds. Every corner is then compared, because rotation
        // or mirroring can make any of them the extreme one.
        if (i == 0 || px < l) l = px;
        if (i == 0 || px > r) r = px;
        if (i == 0 || py < t) t = py;
        if (i == 0 || py > b) b = py;
    }
    g_DrawState.localRect[0] = l;
    g_DrawState.localRect[1] = t;
    g_DrawState.localRect[2] = r;
    g_DrawState.localRect[3] = b;
    g_DrawState.localRectStale = false;
}

// The part of the draw state that display start and device resets need,
// until the draw-state operations are built in full.
#include <cstring>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"

// draw_state.cpp defines this same object and the same functions, so a program can link only one
// of the two files.
DrawState g_DrawState;

// Restores the recorded defaults without writing to the cache; mode3d, depth and the viewport are
// left alone.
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

void Graphics_SetViewport(int x, int y, int width, int height)
{
    // Returning before the record is touched keeps it equal to what the device last received.
    if (!g_Display.device) return;
    // Queued geometry belongs to the old viewport and has to be drawn before the switch.
    Batch_Flush();
    g_DrawState.viewport[0] = x;
    g_DrawState.viewport[1] = y;
    g_DrawState.viewport[2] = width;
    g_DrawState.viewport[3] = height;
    g_Display.device->SetViewport({x, y, width, height, 0.0f, 1.0f});
}

void Graphics_SetHidden(bool on)
{
    g_DrawState.hidden = on;
    // Nothing in this file changes mode3d, so while it is false this writes 0 whatever the
    // argument.
    g_RenderStateCache.SetRenderState(kRsZEnable, (g_DrawState.mode3d && on) ? 1 : 0);
}

static uint32_t FloatBits(float f)
{
    uint32_t v;
    // Copies the bits, not the number, since the cache stores floats as integers: 0.5f becomes
    // 0x3f000000.
    std::memcpy(&v, &f, 4);
    return v;
}

void Graphics_UpdateFogRange()
{
    float start = g_DrawState.fogStart, end = g_DrawState.fogEnd;
    // Room distances become fractions between the planes: near 100, far 1100 and an end of 600
    // give 0.5. The planes must not be equal.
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
    // Script red sits in the low byte and moves to bits 16 to 23: 0x000000ff becomes 0xffff0000.
    g_DrawState.fogColour = 0xff000000u | ((colour & 0xff) << 16) | (colour & 0xff00) | ((colour >> 16) & 0xff);
    // Only the low 16 bits count, read as signed, so 32768 becomes -32768.
    g_DrawState.fogStart = float(int16_t(start));
    g_DrawState.fogEnd = float(int16_t(end));
    if (!on) {
        g_RenderStateCache.SetRenderState(kRsFogEnable, 0);
        return;
    }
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
        // With no fog support the record is corrected to off, while the colour and range stay
        // stored.
        g_DrawState.fogOn = false;
        g_RenderStateCache.SetRenderState(kRsFogEnable, 0);
        break;
    }
}

void Graphics_SetInterpolation(bool on)
{
    // Each stage is recorded and written in the same pass, so the record and the cache agree.
    for (int stage = 0; stage < kSamplerStages; ++stage) {
        g_DrawState.interpolation[stage] = on;
        g_RenderStateCache.SetSamplerState(stage, kSsMagFilter, on ? 1 : 0);
        g_RenderStateCache.SetSamplerState(stage, kSsMinFilter, on ? 1 : 0);
    }
}

void Graphics_SetTextureRepeat(bool on)
{
    for (int stage = 0; stage < kSamplerStages; ++stage) {
        g_DrawState.repeat[stage] = on;
        // Repeat writes 0 to both axes; without it both get 1.
        g_RenderStateCache.SetSamplerState(stage, kSsAddressU, on ? 0 : 1);
        g_RenderStateCache.SetSamplerState(stage, kSsAddressV, on ? 0 : 1);
    }
}

void Graphics_SetTextureBlending(bool on)
{
    // The flush comes before the device check, so the batch is flushed even when there is no
    // device to change.
    Batch_Flush();
    if (!g_Display.device) return;
    const GpuTextureOp op = on ? GpuTextureOp::Modulate : GpuTextureOp::SelectTexture;
    g_Display.device->SetTextureStageOp(0, op, op);
}

/*
 * Switches drawing to window pixels and back again. Begin flushes the batch, copies the matrices,
 * viewport and projection state into one static slot and pushes the render states; End flushes and
 * restores them. There is a single slot, so each Begin needs its End before the next Begin.
 */
#include "runner/graphics/overlay.h"

#include <cstring>

#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/window.h"

namespace {

struct Saved {
    float view[16], projection[16], world[16];
    int viewport[4];
    ProjectionState projectionState;
};
Saved g_Saved;

}  // namespace

void Overlay_BeginScreenDraw() { Overlay_BeginPixelDraw(Window_GetClientWidth(), Window_GetClientHeight()); }

void Overlay_BeginPixelDraw(int w, int h)
{
    // Geometry batched so far belongs to the old matrices and states, so it has to go out before
    // they change.
    Batch_Flush();
    Graphics_GetMatrix(kMatrixView, g_Saved.view);
    Graphics_GetMatrix(kMatrixProjection, g_Saved.projection);
    Graphics_GetMatrix(kMatrixWorld, g_Saved.world);
    std::memcpy(g_Saved.viewport, g_DrawState.viewport, sizeof g_Saved.viewport);
    g_Saved.projectionState = g_Projection;
    g_RenderStateCache.PushState();
    g_RenderStateCache.SetRenderState(kRsZEnable, 0);
    g_RenderStateCache.SetRenderState(kRsCullMode, 0);  // no culling
    Graphics_SetViewport(0, 0, w, h);
    float identity[16];
    Matrix_BuildIdentity(identity);
    Graphics_SetMatrix(kMatrixWorld, identity);
    Graphics_SetProjectionOrtho(0, 0, float(w), float(h), 0);
}

void Overlay_EndScreenDraw()
{
    // The overlay's own batched geometry must be drawn while the pixel projection and its states
    // still hold.
    Batch_Flush();
    g_RenderStateCache.PopState();
    Graphics_SetMatrix(kMatrixView, g_Saved.view);
    Graphics_SetMatrix(kMatrixProjection, g_Saved.projection);
    Graphics_SetMatrix(kMatrixWorld, g_Saved.world);
    g_Projection = g_Saved.projectionState;
    Graphics_SetViewport(g_Saved.viewport[0], g_Saved.viewport[1], g_Saved.viewport[2], g_Saved.viewport[3]);
}

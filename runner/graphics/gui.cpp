/*
 * Sets up the coordinates in which the GUI is drawn over the window's client area. GUI_Begin sets
 * the viewport and an orthographic projection of that size, then calls GUI_UpdateTransform, which
 * sets the view matrix and the visible rectangle from what GUI_ComputeTransform works out.
 */
#include "runner/graphics/gui.h"

#include <cmath>

#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"

AppSurfaceSettings g_AppSurfaceSettings;
bool DrawRoom_InGuiPass = false;
GuiState g_Gui;

void GUI_ComputeTransform(float view[16], float inverse[16], float* scaleX, float* scaleY, float* offsetX,
                          float* offsetY)
{
    const float ww = float(Window_GetClientWidth()), wh = float(Window_GetClientHeight());
    float gw = g_Gui.width, gh = g_Gui.height;
    // A negative size means none was set; the application surface's size is used, or the client
    // area's without one.
    if (gw < 0 || gh < 0) {
        const bool app = Surface_AppSurfaceId >= 0 && Surface_Exists(Surface_AppSurfaceId);
        gw = app ? float(Surface_GetWidth(Surface_AppSurfaceId)) : ww;
        gh = app ? float(Surface_GetHeight(Surface_AppSurfaceId)) : wh;
    }
    int l = 0, t = 0, r = 0, b = 0;
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    // Offsets count from the centre of the window. Without maximise, a 640 wide GUI in a 1280 wide
    // rectangle gets scale 2 and offset -640.
    if (g_Gui.maximise) {
        *scaleX = g_Gui.maximiseScaleX;
        *scaleY = g_Gui.maximiseScaleY;
        *offsetX = float((g_Gui.maximiseOffsetX != kGuiOffsetUnset ? g_Gui.maximiseOffsetX : 0) - std::floor(ww / 2));
        *offsetY = float((g_Gui.maximiseOffsetY != kGuiOffsetUnset ? g_Gui.maximiseOffsetY : 0) - std::floor(wh / 2));
    } else {
        *scaleX = gw > 0 ? float(r - l) / gw : 1;
        *scaleY = gh > 0 ? float(b - t) / gh : 1;
        *offsetX = -std::floor(float(r - l) / 2);
        *offsetY = -std::floor(float(b - t) / 2);
    }
    Matrix_BuildIdentity(view);
    view[0] = *scaleX, view[5] = *scaleY;
    view[12] = *offsetX, view[13] = *offsetY, view[14] = 1;
    Matrix_BuildIdentity(inverse);
    inverse[0] = 1 / *scaleX, inverse[5] = 1 / *scaleY;
    // Leads from window pixels back to GUI units: in that example, pixel 640 becomes 320.
    inverse[12] = -(ww / 2 + *offsetX) / *scaleX;
    inverse[13] = -(wh / 2 + *offsetY) / *scaleY;
    inverse[14] = -1;
}

void GUI_UpdateTransform()
{
    float sx, sy, ox, oy;
    GUI_ComputeTransform(g_Gui.view, g_Gui.inverse, &sx, &sy, &ox, &oy);
    const float ww = float(Window_GetClientWidth()), wh = float(Window_GetClientHeight());
    Graphics_SetMatrix(kMatrixView, g_Gui.view);
    int32_t* r = g_DrawState.viewRect;
    // Rounded outward, so partly visible units at the edges stay inside.
    r[0] = int32_t(std::floor((-ww / 2 - ox) / sx));
    r[2] = int32_t(std::ceil((ww / 2 - ox) / sx));
    r[1] = int32_t(std::floor((-wh / 2 - oy) / sy));
    r[3] = int32_t(std::ceil((wh / 2 - oy) / sy));
    // The cull rectangle depends on the view just changed.
    Graphics_InvalidateCullRect();
}

void GUI_Begin()
{
    const int ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
    Graphics_SetViewport(0, 0, ww, wh);
    float projection[16];
    // The negative height flips the y axis.
    Matrix_BuildOrtho(projection, float(ww), -float(wh), 1.0f, 32000.0f);
    g_Projection.orthographic = true;
    g_Projection.nearPlane = 1.0f;
    g_Projection.farPlane = 32000.0f;
    Graphics_SetMatrix(kMatrixProjection, projection);
    GUI_UpdateTransform();
}

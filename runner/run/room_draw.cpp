// One frame of the running room.
#include "runner/run/room_draw.h"

#include <algorithm>
#include <cmath>

#include "runner/code/errors.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/object/action_services.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/run/game_variables.h"
#include "runner/run/rooms.h"
#include "runner/sprite/sprite.h"

// EnsureAppSurface settles the size and the inUse flag near the start of a frame; the rest of
// DrawRoom reads them.
AppSurfaceSettings g_AppSurfaceSettings;
bool DrawRoom_InGuiPass = false;

namespace {

constexpr int kSubDrawType = 8, kSubDraw = 0, kSubGui = 64, kSubDrawBegin = 72, kSubDrawEnd = 73, kSubGuiBegin = 74,
              kSubGuiEnd = 75, kSubPreDraw = 76, kSubPostDraw = 77;

bool Drawable(const CInstance* i) { return Instance_IsActive(i) && i->visible && i->object; }

// Highest depth first: the list keeps ascending depth, equal depths in the
// order they arrived, so equal depths are walked newest first.
template <typename Visit>
void WalkByDepth(Visit visit)
{
    if (!Run_CurrentRoom) return;
    for (CInstance* i = Run_CurrentRoom->activeInstances.tail; i;) {
        // Read before the visit, which may run game code, so the walk does not need i to be linked
        // afterwards.
        CInstance* previous = i->previous;
        if (Drawable(i)) visit(i);
        i = previous;
    }
}

void SetArea(int w, int h, float vw, float vh)
{
    Graphics_SetViewport(0, 0, w, h);
    Graphics_SetViewArea(0, 0, vw, vh, 0);
}

// Brings the application surface in line with the settings: creates, resizes or frees it, then
// copies the outcome to g_AppSurface. On entry a.inUse still describes the previous frame, which
// is how a switch on or off is noticed.
void EnsureAppSurface()
{
    AppSurfaceSettings& a = g_AppSurfaceSettings;
    const int ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
    if (a.wanted) {
        // Switching back on restores the size saved when the surface was switched off; a size that
        // is still missing becomes the window's.
        if (!a.inUse && a.savedWidth > 0) a.width = a.savedWidth, a.height = a.savedHeight;
        if (a.width <= 0 || a.height <= 0) a.width = ww, a.height = wh;
        if (Surface_AppSurfaceId < 0 || !Surface_Exists(Surface_AppSurfaceId)) {
            Surface_AppSurfaceId = Surface_Create(a.width, a.height, -1);
            if (Surface_AppSurfaceId >= 0) Surface_AppSurfaceId = Surface_Create(a.width, a.height, Surface_AppSurfaceId);
        }
        // A requested resize waits until a surface exists, then is taken once.
        if (Surface_AppResize.pending && Surface_AppSurfaceId >= 0) {
            Surface_AppResize.pending = false;
            a.width = Surface_AppResize.width;
            a.height = Surface_AppResize.height;
            Surface_Resize(Surface_AppSurfaceId, a.width, a.height);
        }
    } else {
        if (a.inUse) a.savedWidth = a.width, a.savedHeight = a.height;
        a.width = ww;
        a.height = wh;
        if (Surface_AppSurfaceId >= 0 && Surface_Exists(Surface_AppSurfaceId)) Surface_Free(Surface_AppSurfaceId, true);
        Surface_AppSurfaceId = kNoAppSurface;
    }
    // A failed creation counts as not in use, so DrawRoom then draws straight to the window.
    a.inUse = a.wanted && Surface_AppSurfaceId >= 0;
    g_AppSurface.inUse = a.inUse;
    g_AppSurface.width = a.width;
    g_AppSurface.height = a.height;
}

// The pre-draw walk: clears just before the first instance that has the
// event when asked; whether it cleared.
bool PreDrawPass(bool clearFirst)
{
    bool cleared = false;
    WalkByDepth([&](CInstance* i) {
        if (!Object_HasEvent(i->object, kSubDrawType, kSubPreDraw)) return;
        if (clearFirst && !cleared) {
            Graphics_Clear(Window_GetColour());
            cleared = true;
        }
        PerformInstanceEvent(i, i, kSubDrawType, kSubPreDraw);
    });
    return cleared;
}

}  // namespace

void DrawRoom_EventPass(int32_t type, int32_t number)
{
    WalkByDepth([&](CInstance* i) {
        if (Object_HasEvent(i->object, type, number)) PerformInstanceEvent(i, i, type, number);
    });
}

// Draws the room's contents for the view area already set; DrawRoom calls it once per visible
// view, or once when views are off. Instances and particle systems are merged in one walk from
// high depth to low.
void DrawTheRoom()
{
    Graphics_InvalidateCullRect();
    const CGameRoom* room = Run_CurrentRoom;
    if (room && room->showColour) {
        Graphics_ClearBuffers(0xFF000000u | (room->colour & 0xFFFFFFu), 1.0f, 0, 1 | 2 | 4);
    }
    DrawRoom_EventPass(kSubDrawType, kSubDrawBegin);
    // Particle systems go before every instance of a lower depth, after those of an equal one.
    float particles = ParticleSystem_MaxDepth();
    // particles holds the highest depth not drawn yet, and -1e8 or less means none is left. With
    // systems at 50 and 10 and an instance at 10, the 50 goes before the instance and the 10 after
    // it.
    auto drawParticlesAbove = [&particles](float depth, bool any) {
        while (particles > -1e8f && (any || particles > depth)) {
            const float drawn = particles;
            // Only the stored drawing depth is capped at 11000; the particle call gets the real
            // depth.
            g_DrawState.depth = std::min(drawn, 11000.0f);
            ParticleSystem_DrawAtDepth(drawn);
            // Depths that close were drawn with it; drawing them again would double them.
            do particles = ParticleSystem_NextDepthBelow(particles);
            while (particles > -1e8f && std::fabs(particles - drawn) < 0.01f);
        }
    };
    WalkByDepth([&](CInstance* i) {
        drawParticlesAbove(i->depth, false);
        g_DrawState.depth = std::min(i->depth, 11000.0f);
        // A draw event replaces the default drawing: an instance that has one shows its sprite
        // only if the event draws it.
        if (Object_HasEvent(i->object, kSubDrawType, kSubDraw)) PerformInstanceEvent(i, i, kSubDrawType, kSubDraw);
        else if (Sprite_Exists(i->sprite_index)) Graphics_DrawSelf(i);
    });
    // Draws the systems still left after the last instance; the depth argument is ignored when any
    // is set.
    drawParticlesAbove(0, true);
    Batch_Flush();
    DrawRoom_EventPass(kSubDrawType, kSubDrawEnd);
}

// Draws the surface over the given area, centred with bars when the aspect is kept. A 640 by 480
// surface on 1280 by 720 has aspect 4/3, so full width would need 960 rows; it is drawn 960 wide
// at x 160 instead.
void AppSurface_Present(int surface, float x, float y, float width, float height, bool keepAspect,
                        bool resetStates)
{
    Batch_Flush();
    if (!Surface_GetPlatformTexture(surface)) return;
    const float sw = float(Surface_GetWidth(surface)), sh = float(Surface_GetHeight(surface));
    if (resetStates) g_RenderStateCache.DirtyAll();
    float dx = 0, dy = 0, dw = width, dh = height;
    if (keepAspect && sw > 0 && sh > 0) {
        const float aspect = sw / sh;
        if (height > width / aspect) {
            dh = sh / sw * width;
            dy = (height - dh) / 2;
        } else if (width / aspect > height) {
            dw = height * aspect;
            dx = (width - dw) / 2;
        }
    }
    Surface_DrawStretched(surface, x + dx, y + dy, dw, dh, 0xFFFFFF, 1.0f);
    Batch_Flush();
    if (resetStates) g_RenderStateCache.DirtyAll();
}

// Runs one frame in order: settle the surface, draw the room or its views into it, run post-draw,
// present it to the window, then run the GUI events in window coordinates.
void DrawRoom()
{
    if (!g_Display.device) return;
    EnsureAppSurface();
    const AppSurfaceSettings& a = g_AppSurfaceSettings;
    const int ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
    SetArea(ww, wh, float(ww), float(wh));
    Window_PortScaleX = Window_PortScaleY = 1.0f;

    const bool clearFirst = Run_CurrentRoom && Run_CurrentRoom->clearDisplay && a.inUse;
    // Stays true when a clear was wanted but no instance's pre-draw event caused it; the clear is
    // then made just before post-draw.
    const bool clearPending = clearFirst && !PreDrawPass(clearFirst);

    if (a.inUse) Surface_SetTarget(0, Surface_AppSurfaceId);
    const CGameRoom* room = Run_CurrentRoom;
    if (room && room->viewsEnabled) {
        if (room->clearViewBackground) Graphics_Clear(Window_GetColour());
        // The smallest box around the visible ports is stretched over the surface. Ports covering
        // 640 by 480 on a 1280 by 960 surface give a scale of 2 both ways.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            left = std::min(left, float(v.portX));
            top = std::min(top, float(v.portY));
            right = std::max(right, float(v.portX + v.portWidth));
            bottom = std::max(bottom, float(v.portY + v.portHeight));
        }
        // With no visible view the box stays inverted and the scale is 1.
        const double scaleX = right > left ? double(a.width) / double(right - left) : 1.0;
        const double scaleY = bottom > top ? double(a.height) / double(bottom - top) : 1.0;
        for (int n = 0; n < kRoomViewCount; ++n) {
            const RoomView& v = room->views[n];
            Run_ViewCurrent = n;
            const bool own = v.surface != -1 && Surface_Exists(v.surface);
            // The mouse maps through the views drawn to the screen.
            if (v.visible && !own)
                ViewPortTable_Set(n, v.x, v.y, v.width, v.height, float(v.portX * scaleX), float(v.portY * scaleY),
                                  float(v.portWidth * scaleX), float(v.portHeight * scaleY), v.angle, -1);
            else
                ViewPortTable_Clear(n);
            if (!v.visible) continue;
            // A view with its own surface fills that surface whole, so its port neither places nor
            // scales it. Queued drawing must go out before the target changes.
            if (own) {
                Batch_Flush();
                Surface_SetTarget(0, v.surface);
                Graphics_SetViewport(0, 0, Surface_GetWidth(v.surface), Surface_GetHeight(v.surface));
            } else {
                Graphics_SetViewport(int(double(v.portX) * scaleX), int(double(v.portY) * scaleY),
                                     int(double(v.portWidth) * scaleX), int(double(v.portHeight) * scaleY));
            }
            Window_PortScaleX = float(scaleX);
            Window_PortScaleY = float(scaleY);
            Graphics_SetViewArea(v.x, v.y, v.width, v.height, v.angle);
            DrawTheRoom();
            if (own) Surface_ResetTarget();
            Window_PortScaleX = Window_PortScaleY = 1.0f;
        }
        Batch_Flush();
    } else {
        // Without views the whole room is fitted to the surface, and the port table is emptied so
        // it holds nothing from earlier views.
        for (int n = 0; n < kRoomViewCount; ++n) ViewPortTable_Clear(n);
        Run_ViewCurrent = 0;
        Batch_Flush();
        SetArea(a.width, a.height, room ? float(room->width) : float(a.width),
                room ? float(room->height) : float(a.height));
        DrawTheRoom();
    }
    if (a.inUse) Surface_ResetTarget();

    SetArea(ww, wh, float(ww), float(wh));
    if (clearPending) Graphics_Clear(Window_GetColour());
    DrawRoom_EventPass(kSubDrawType, kSubPostDraw);
    // A surface left set would misdirect the drawing below, so the frame ends here without
    // presenting or GUI events.
    if (Surface_StackWords() != 0) {
        Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        Run_ViewCurrent = 0;
        return;
    }
    if (a.present && a.inUse)
        AppSurface_Present(Surface_AppSurfaceId, 0, 0, float(ww), float(wh), g_Display.keepAspect, true);
    g_DrawState.depth = 0;

    DrawRoom_InGuiPass = true;
    SetArea(ww, wh, float(ww), float(wh));
    DrawRoom_EventPass(kSubDrawType, kSubGuiBegin);
    DrawRoom_EventPass(kSubDrawType, kSubGui);
    DrawRoom_EventPass(kSubDrawType, kSubGuiEnd);
    DrawRoom_InGuiPass = false;
    Run_ViewCurrent = 0;
}

// One frame of the running room.
#include "runner/app/room_draw.h"

#include <algorithm>
#include <cmath>

#include "runner/core/profiler.h"
#include "runner/background/background.h"
#include "runner/code/errors.h"
#include "runner/graphics/batch.h"
#include "runner/run/camera.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/object/action_services.h"
#include "runner/particle/particle.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/library/game_variables.h"
#include "runner/object/object_table.h"
#include "runner/graphics/bitmap.h"
#include "runner/core/io.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/core/runstate.h"
#include "runner/run/rooms.h"
#include "runner/sprite/sprite.h"


namespace {

// Only kSubDrawType is an event type; the others are the event numbers passed along with it.
constexpr int kSubDrawType = 8, kSubDraw = 0, kSubGui = 64, kSubDrawBegin = 72, kSubDrawEnd = 73, kSubGuiBegin = 74,
              kSubGuiEnd = 75, kSubPreDraw = 76, kSubPostDraw = 77;

// Highest depth first: the list keeps ascending depth, equal depths in the
// order they arrived, so equal depths are walked newest first.
template <typename Visit>
void WalkByDepth(Visit visit)
{
    if (!Run_CurrentRoom) return;
    for (CInstance* i = Run_CurrentRoom->activeInstances.tail; i;) {
        // Taken before the visit, so the walk does not depend on what the visited event does to
        // the instance.
        CInstance* previous = i->previous;
        if (Instance_Drawable(i)) visit(i);
        i = previous;
    }
}

// In layer-format data the room's areas go through the default camera.
void SetArea(int w, int h, float vw, float vh, bool throughCamera = false)
{
    Graphics_SetViewport(0, 0, w, h);
    if (throughCamera && Run_LayeredRooms) Camera_SetViewArea(0, 0, vw, vh, 0);
    else Graphics_SetViewArea(0, 0, vw, vh, 0);
}

// Brings the application surface in line with the settings before anything is drawn: created,
// resized or freed, with its size then copied to g_AppSurface. When it is not wanted, the size
// follows the window's client area.
void EnsureAppSurface()
{
    AppSurfaceSettings& a = g_AppSurfaceSettings;
    const int ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
    if (a.wanted) {
        // Switching the surface back on restores the size it had when it was switched off. Only
        // without a usable size does it take the window's.
        if (!a.inUse && a.savedWidth > 0) a.width = a.savedWidth, a.height = a.savedHeight;
        if (a.width <= 0 || a.height <= 0) a.width = ww, a.height = wh;
        if (Surface_AppSurfaceId < 0 || !Surface_Exists(Surface_AppSurfaceId)) {
            Surface_AppSurfaceId = Surface_Create(a.width, a.height, -1);
            if (Surface_AppSurfaceId >= 0) Surface_AppSurfaceId = Surface_Create(a.width, a.height, Surface_AppSurfaceId);
        }
        // The request stays pending while there is no surface, and is applied in the first frame
        // that has one.
        if (Surface_AppResize.pending && Surface_AppSurfaceId >= 0) {
            Surface_AppResize.pending = false;
            a.width = Surface_AppResize.width;
            a.height = Surface_AppResize.height;
            Surface_Resize(Surface_AppSurfaceId, a.width, a.height);
        }
    } else {
        // Saved only in the frame that switches the surface off. With a 640x360 surface in a
        // 1280x720 window, that frame saves 640x360; in the next, inUse is already false, so the
        // window size now in width and height does not replace it.
        if (a.inUse) a.savedWidth = a.width, a.savedHeight = a.height;
        a.width = ww;
        a.height = wh;
        if (Surface_AppSurfaceId >= 0 && Surface_Exists(Surface_AppSurfaceId)) Surface_Free(Surface_AppSurfaceId, true);
        Surface_AppSurfaceId = kNoAppSurface;
    }
    // A surface that could not be created counts as not in use, and DrawRoom then draws straight
    // to the window.
    a.inUse = a.wanted && Surface_AppSurfaceId >= 0;
    g_AppSurface.inUse = a.inUse;
    g_AppSurface.width = a.width;
    g_AppSurface.height = a.height;
}

}  // namespace

namespace {

void RunDrawEvent(CInstance* i, int32_t type, int32_t number)
{
    // Tested again for each event, because an earlier event in the same pass may have made the
    // instance undrawable.
    if (Instance_Drawable(i) && Object_HasEvent(i->object, type, number)) PerformInstanceEvent(i, i, type, number);
}

// A room whose layer list is empty counts as having none and is drawn by depth.
bool RoomHasLayers(const CGameRoom* room) { return room && room->layers && room->layers->first; }

// The pre-draw pass clears once, just before the first event it runs.
bool g_PreDrawClear = false, g_PreDrawCleared = false;

void RunPreDrawEvent(CInstance* i, int32_t type, int32_t number)
{
    // An instance without the event returns before the clear, so a pass that runs no event leaves
    // the screen as it was.
    if (!Instance_Drawable(i) || !Object_HasEvent(i->object, type, number)) return;
    if (g_PreDrawClear && !g_PreDrawCleared) {
        Graphics_Clear(Window_GetColour());
        g_PreDrawCleared = true;
    }
    PerformInstanceEvent(i, i, type, number);
}

}  // namespace

// Runs one event for the drawable instances, through the layers if the room has them and otherwise
// from highest depth to lowest. For draw events the depth walk is skipped when no object has the
// event.
void DrawRoom_EventPass(int32_t type, int32_t number)
{
    if (RoomHasLayers(Run_CurrentRoom)) {
        Layer_EventPass(type, number, RunDrawEvent, true);
        return;
    }
    if (type == kSubDrawType && DrawEvent_NoObjectHas(number)) return;
    WalkByDepth([&](CInstance* i) { RunDrawEvent(i, type, number); });
}

// Returns whether the clear took place. With false the caller still owes it, as happens when no
// drawable instance has a pre-draw event.
bool DrawRoom_PreDrawPass(bool clearFirst)
{
    g_PreDrawClear = clearFirst;
    g_PreDrawCleared = false;
    if (RoomHasLayers(Run_CurrentRoom)) Layer_EventPass(kSubDrawType, kSubPreDraw, RunPreDrawEvent, false);
    else if (!DrawEvent_NoObjectHas(kSubPreDraw))
        WalkByDepth([&](CInstance* i) { RunPreDrawEvent(i, kSubDrawType, kSubPreDraw); });
    g_PreDrawClear = false;
    return g_PreDrawCleared;
}

// Merges three sequences, each running from high to low depth: instances from the list's tail,
// tiles as Room_SortTiles left them, and particle depths. Each turn draws the deepest of the
// three. On equal depth the instance goes first, then particles, then the tile: with all three at
// 100, neither particles nor tile is greater than the instance, and afterwards particles win by
// the >= test.
void Room_DrawByDepth()
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    // Left, top, right and bottom of the visible area, in that order.
    const int32_t* rect = g_DrawState.viewRect;
    CInstance* inst = room->activeInstances.tail;
    auto nextInstance = [&]() {
        while (inst && !Instance_Drawable(inst)) inst = inst->previous;
    };
    size_t tile = 0;
    auto nextTile = [&]() {
        while (tile < room->tiles.size() && !room->tiles[tile].visible) ++tile;
    };
    float particles = ParticleSystem_MaxDepth();
    nextInstance();
    nextTile();
    for (;;) {
        const bool haveTile = tile < room->tiles.size();
        // Values down at -1e8 and below stand for no particles left.
        const bool haveParticles = particles > -1e8f;
        if (!inst && !haveTile && !haveParticles) break;
        if (haveParticles && (!inst || particles > inst->depth) &&
            (!haveTile || particles >= room->tiles[tile].depth)) {
            const float drawn = particles;
            // Capped at 11000, so an instance, tile or particle at depth 15000 still lies in front
            // of the backgrounds, which DrawTheRoom puts at 12000.
            Graphics_SetDepth(std::min(drawn, 11000.0f));
            ParticleSystem_DrawAtDepth(drawn);
            // Depths that close were drawn with it; drawing them again would double them.
            do particles = ParticleSystem_NextDepthBelow(particles);
            while (particles > -1e8f && std::fabs(particles - drawn) < 0.01f);
        } else if (haveTile && (!inst || room->tiles[tile].depth > inst->depth)) {
            const RoomTile& t = room->tiles[tile];
            CBackground* b = Background_Data(t.background);
            float l = t.x, r = t.x + float(t.width) * t.scaleX, top = t.y, bottom = t.y + float(t.height) * t.scaleY;
            // A negative scale turns the edges round: x 100, width 32 and scale -1 give 100 to 68,
            // which is swapped to 68 to 100 so the overlap test holds. Tiles that only touch the
            // visible area are drawn too.
            if (l > r) std::swap(l, r);
            if (top > bottom) std::swap(top, bottom);
            if (b && r >= float(rect[0]) && l <= float(rect[2]) && bottom >= float(rect[1]) && top <= float(rect[3])) {
                Graphics_SetDepth(std::min(t.depth, 11000.0f));
                CBackground_DrawPart(b, float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y,
                                     t.scaleX, t.scaleY, uint32_t(t.blend), t.alpha);
            }
            // Moves on even if the tile was outside the view or has no background; otherwise the
            // loop would never end.
            ++tile;
            nextTile();
        } else {
            Graphics_SetDepth(std::min(inst->depth, 11000.0f));
            CInstance* previous = inst->previous;
            LayerElement_DrawInstance(inst);
            // A draw event may destroy or deactivate what comes next; the list
            // itself changes only outside the walk.
            inst = previous;
            nextInstance();
        }
    }
    Batch_Flush();
}

namespace {

// The visible backgrounds or foregrounds, tiled over the culling rectangle.
void DrawBackgrounds(const CGameRoom* room, bool foregrounds)
{
    // Left, top, right and bottom; the call below wants a width and height, hence the differences.
    const int32_t* r = g_DrawState.viewRect;
    for (const RoomBackground& bg : room->backgrounds) {
        if (!bg.visible || (bg.foreground != 0) != foregrounds) continue;
        CBackground* b = Background_Data(bg.index);
        if (!b) continue;
        CBackground_DrawTiled(b, bg.x, bg.y, bg.scaleX, bg.scaleY, bg.tileX, bg.tileY, float(r[0]), float(r[1]),
                              float(r[2] - r[0]), float(r[3] - r[1]), uint32_t(bg.blend), bg.alpha);
    }
}

}  // namespace

// Draws the room's contents once for the view and target already set. DrawRoom calls it once per
// visible view, or once for the whole room, so the draw begin and draw end events run as often.
void DrawTheRoom()
{
    ProfileSectionScope section(kSectionDrawTheRoom);
    Graphics_InvalidateCullRect();
    const CGameRoom* room = Run_CurrentRoom;
    uint32_t flags = (g_DrawState.mode3d || Run_LayeredRooms) ? 2 : 0;
    if (room && room->showColour) flags |= 1;
    // Bit 1 is set only if the room shows its colour. Once any bit is set, 2 and 4 go along; with
    // no colour, 3-D or layer-format data, nothing is cleared. The colour's top byte is forced to
    // full.
    if (flags) Graphics_ClearBuffers(0xFF000000u | (room ? room->colour & 0xFFFFFFu : 0u), 1.0f, 0, flags | 2 | 4);
    DrawRoom_EventPass(kSubDrawType, kSubDrawBegin);
    if (room && room->layers && room->layers->first) {
        Layer_DrawAll(g_DrawState.viewRect);
    } else if (room) {
        Graphics_SetDepth(12000.0f);
        // Backgrounds come before the depth walk and foregrounds after it, so the drawing order
        // agrees with the depths set here.
        DrawBackgrounds(room, false);
        Room_DrawByDepth();
        Graphics_SetDepth(-12000.0f);
        DrawBackgrounds(room, true);
        Graphics_SetDepth(-13000.0f);
    }
    Batch_Flush();
    DrawRoom_EventPass(kSubDrawType, kSubDrawEnd);
}

// Stretches a surface into the given rectangle, on request keeping its aspect and centring it. A
// surface without a platform texture draws nothing.
void AppSurface_Present(int surface, float x, float y, float width, float height, bool keepAspect,
                        bool resetStates)
{
    Batch_Flush();
    if (!Surface_GetPlatformTexture(surface)) return;
    const float sw = float(Surface_GetWidth(surface)), sh = float(Surface_GetHeight(surface));
    if (resetStates) {
        // Straight to the device (the flush above sent what the cache held
        // back): the cache keeps the game's states and sends them afterwards.
        for (int slot : {kRsCullMode, kRsZEnable, kRsLighting, kRsFogEnable, kRsAlphaBlendEnable, kRsAlphaTestEnable,
                         kRsStencilEnable})
            Device_SetRenderState(slot, 0);
    }
    float dx = 0, dy = 0, dw = width, dh = height;
    if (keepAspect && sw > 0 && sh > 0) {
        const float aspect = sw / sh;
        // With a 320x180 surface in 800x600, the full width needs a height of 450, so the picture
        // is 800x450 with 75 free above and below. In 1000x450 the second case gives 800x450 with
        // 100 free on each side.
        if (height > width / aspect) {
            dh = sh / sw * width;
            dy = (height - dh) / 2;
        } else if (width / aspect > height) {
            dw = height * aspect;
            dx = (width - dw) / 2;
        }
    }
    // Drawn from memory, where the device can see that a present of the
    // surface's own size is a copy of its pixels.
    const int method = Batch_GetMethod();
    Batch_SetMethod(kBatchMemory);
    Surface_DrawStretched(surface, x + dx, y + dy, dw, dh, 0xFFFFFF, 1.0f);
    Batch_SetMethod(method);
    // The device states were changed behind the cache's back, so the cache must take none of its
    // entries as already sent.
    if (resetStates) g_RenderStateCache.DirtyAll();
}

// Draws a whole frame: the room into the application surface or the window, then post-draw, the
// present, the GUI events and the cursor over it. The 3-D flag and perspective are put aside on
// the way and restored at the end, since the later passes are flat.
void DrawRoom()
{
    if (!g_Display.device) return;
    EnsureAppSurface();
    const AppSurfaceSettings& a = g_AppSurfaceSettings;
    const int ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
    // Layer-format data draws its pre-draw pass flat; the raw flag changes, not the states.
    const bool mode3d = g_DrawState.mode3d;
    if (Run_LayeredRooms) g_DrawState.mode3d = false;
    SetArea(ww, wh, float(ww), float(wh), true);
    Window_PortScaleX = Window_PortScaleY = 1.0f;

    const bool clearFirst = Run_CurrentRoom && Run_CurrentRoom->clearDisplay && a.inUse;
    const bool clearPending = clearFirst && !DrawRoom_PreDrawPass(clearFirst);
    if (Run_LayeredRooms) g_DrawState.mode3d = mode3d;

    // Paired with the reset after the room is drawn. The stack check further down relies on the
    // two balancing.
    if (a.inUse) Surface_SetTarget(0, Surface_AppSurfaceId);
    // Room_DrawByDepth walks the tiles in list order and relies on this sort.
    if (Run_CurrentRoom) Room_SortTiles(Run_CurrentRoom);
    double scaleX = 1.0, scaleY = 1.0;
    // Also yields the factors that turn view ports into target pixels: at a scale of 2, a 320x180
    // port at 10,10 becomes 640x360 at 20,20.
    Camera_UpdateAll(a.width, a.height, &scaleX, &scaleY);
    const CGameRoom* room = Run_CurrentRoom;
    if (room && room->viewsEnabled) {
        if (room->clearViewBackground) Graphics_Clear(Window_GetColour());
        for (int n = 0; n < kRoomViewCount; ++n) {
            const RoomView& v = room->views[n];
            // Set for invisible views as well, so events that run after the loop see the last
            // index until the frame's end sets it to 0.
            Run_ViewCurrent = n;
            const bool own = v.surface != -1 && Surface_Exists(v.surface);
            if (!v.visible) continue;
            if (own) {
                // Sends what is batched for the previous target before the target changes.
                Batch_Flush();
                Surface_SetTarget(0, v.surface);
                // A view with its own surface fills it completely; its port position and the scale
                // factors do not apply.
                Graphics_SetViewport(0, 0, Surface_GetWidth(v.surface), Surface_GetHeight(v.surface));
            } else {
                Graphics_SetViewport(int(double(v.portX) * scaleX), int(double(v.portY) * scaleY),
                                     int(double(v.portWidth) * scaleX), int(double(v.portHeight) * scaleY));
            }
            Window_PortScaleX = float(scaleX);
            Window_PortScaleY = float(scaleY);
            CCamera* camera = nullptr;
            if (Run_LayeredRooms) {
                Camera_SetActive(v.camera);
                camera = Camera_GetActive();
                if (camera) {
                    // Runs before the camera is applied, so what the script changes counts in this
                    // very view. The end script runs after drawing, while the camera is still the
                    // active one.
                    CCamera_RunBeginScript(camera);
                    CCamera_Apply(camera);
                }
            } else {
                Graphics_SetViewArea(v.x, v.y, v.width, v.height, v.angle);
            }
            DrawTheRoom();
            if (own) Surface_ResetTarget();
            Window_PortScaleX = Window_PortScaleY = 1.0f;
            if (camera) CCamera_RunEndScript(camera);
            if (Run_LayeredRooms) Camera_SetActive(-1);
        }
        Batch_Flush();
    } else {
        Run_ViewCurrent = 0;
        Batch_Flush();
        // Without views the whole room is stretched over the target, whatever its size; without a
        // room the area matches the target's pixels.
        SetArea(a.width, a.height, room ? float(room->width) : float(a.width),
                room ? float(room->height) : float(a.height), true);
        DrawTheRoom();
    }
    if (a.inUse) Surface_ResetTarget();

    // Read again here because draw events may have switched 3-D mode. This later value is the one
    // restored at the end of the frame.
    const bool mode3dAfter = g_DrawState.mode3d;
    g_DrawState.mode3d = false;
    SetArea(ww, wh, float(ww), float(wh));
    // Reached with true only if a clear was wanted and no pre-draw event had made it.
    if (clearPending) Graphics_Clear(Window_GetColour());
    DrawRoom_EventPass(kSubDrawType, kSubPostDraw);
    // The surface set above has been reset, so anything still on the stack was set by the game and
    // never taken off.
    if (Surface_StackWords() != 0) {
        // No present, GUI or cursor this frame; 3-D stays off.
        Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        Run_ViewCurrent = 0;
        return;
    }
    // Layer-format data resets the depth before the present; other data keeps it through the
    // present and resets it afterwards.
    if (Run_LayeredRooms) g_DrawState.depth = 0;
    // With present off, the surface is not copied to the window here, and showing it is left to
    // the game's own events.
    if (a.present && a.inUse)
        AppSurface_Present(Surface_AppSurfaceId, 0, 0, float(ww), float(wh), g_Display.keepAspect, true);

    // The game's real mode goes back into the flag first, so that Graphics_Set3DMode starts from
    // it and not from the raw false set for post-draw.
    g_DrawState.mode3d = mode3dAfter;
    const bool perspective = g_DrawState.perspective;
    Graphics_Set3DMode(false);
    if (!Run_LayeredRooms) g_DrawState.depth = 0;
    // True only while the three GUI events run, so code called from them can tell the GUI pass
    // from the room's.
    DrawRoom_InGuiPass = true;
    GUI_Begin();
    DrawRoom_EventPass(kSubDrawType, kSubGuiBegin);
    DrawRoom_EventPass(kSubDrawType, kSubGui);
    DrawRoom_EventPass(kSubDrawType, kSubGuiEnd);
    DrawRoom_InGuiPass = false;

    if (Sprite_Exists(Run_CursorSprite)) {
        float view[16];
        Matrix_BuildIdentity(view);
        // Moves the origin to the window's centre: in a window 800 wide, a cursor at x 400 ends up
        // at 0.
        view[12] = -float(ww) / 2, view[13] = -float(wh) / 2, view[14] = 16000;
        Graphics_SetMatrix(kMatrixView, view);
        // The cursor is never culled.
        const bool ortho2d = g_Projection.ortho2d;
        g_Projection.ortho2d = true;
        SpriteDraw(Run_CursorSprite, Run_FrameCount, float(IO_State[0].x), float(IO_State[0].y), 1, 1, 0, 0xFFFFFF,
                   1);
        // Sent while the cursor's own matrix and projection flag are still in force.
        Batch_Flush();
        g_Projection.ortho2d = ortho2d;
    }
    Graphics_Set3DMode(mode3dAfter);
    // Follows the mode switch, so the saved perspective has the last word.
    Graphics_SetPerspective(perspective);
    Run_ViewCurrent = 0;
}


// Sizes the screen to the room, or with views enabled to the smallest area from 0,0 that holds
// every visible port. Ports of 640x480 at 0,0 and 320x480 at 640,0 give 960x480. If no view is
// visible, the starting value of 8x8 remains.
void Room_ResizeWindowToViews()
{
    const CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    int w = room->width, h = room->height;
    if (room->viewsEnabled) {
        w = h = 8;
        for (const RoomView& v : room->views) {
            if (!v.visible) continue;
            w = std::max(w, v.portX + v.portWidth);
            h = std::max(h, v.portY + v.portHeight);
        }
    }
    // The screen size is capped at the display's and changes only when it differs.
    Graphics_SetScreenSize(w, h);
}

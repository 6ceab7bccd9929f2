/*
 * Keeps the window's caption, cursor, colour and size limits, passes changes on to the platform
 * window, and converts points between window pixels, application-surface pixels and room
 * coordinates. A mouse point goes through Window_ToRoomCoords, which tries the views from the
 * highest index down. Each try removes the bars around the drawn surface, scales to surface pixels
 * and then maps the view's port to its room area. The mapping reads the snapshots stored by
 * ViewPortTable_Set and the surface size in g_AppSurface. Size and fullscreen changes are not made
 * here: they are left in g_Display together with a reset countdown.
 */
#include "runner/input/dialogs.h"
#include "runner/graphics/window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gl/display.h"
#include "platform/window.h"
#include "runner/core/console.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/saturate.h"
#include "runner/core/io.h"
#include "runner/core/game_file.h"
#include "runner/core/game_options.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"

AppSurfaceState g_AppSurface;
ViewSnapshot g_ViewSnapshots[kViewSnapshots];
float Window_PortScaleX = 1.0f, Window_PortScaleY = 1.0f;
// While this is null, layered rooms have no camera mapping: Window_ToViewCoords then gives surface
// pixels counted from the port's corner, and Window_FromRoomCoords gives the rounded room point.
bool (*Window_CameraMatrix)(int32_t camera, bool inverse, float out[16]) = nullptr;

bool Window_Active = true;
bool Window_Visible = false;
int Window_MouseCaptureCount = 0;

namespace {
PlatformWindow* g_Window = nullptr;

// The stored side of the window, which lets the getters answer without a platform window. limits
// is indexed by WindowLimit.
struct WindowState {
    std::string caption;
    uint32_t colour = 0xFFFFFFFFu;
    // The constant as the script gave it. It can disagree with cursorShape, which changes only
    // when a known shape is really shown.
    int cursor = 0;
    int cursorShape = 0;  // the shape shown: the platform's table index, -1 none
    int limits[4] = {};
};
WindowState g_State;

PlatformWindow* MainWindow() { return g_Window; }

// The surface size the mapping divides by: the client area itself while the
// room is drawn straight to the window.
void SurfaceSize(double* w, double* h)
{
    if (g_AppSurface.inUse) {
        *w = g_AppSurface.width;
        *h = g_AppSurface.height;
    } else {
        *w = Window_GetClientWidth();
        *h = Window_GetClientHeight();
    }
}

// Application-surface pixels per window pixel; false when the window is
// minimised or the surface is empty, where nothing can map.
bool SurfaceScale(int left, int top, double* sx, double* sy)
{
    // Shared by both directions of the bar and scale arithmetic; left and top must come from
    // Window_GetAppSurfaceRect, or the scale will not fit the drawn area.
    double sw, sh;
    SurfaceSize(&sw, &sh);
    // The bars on opposite sides are equal, so twice the left margin is taken off: a client width
    // of 1000 with left 100 draws 800 pixels, and a surface 400 wide then scales by 0.5.
    const double cw = double(Window_GetClientWidth()) - 2.0 * left;
    const double ch = double(Window_GetClientHeight()) - 2.0 * top;
    if (cw <= 0 || ch <= 0 || sw <= 0 || sh <= 0) return false;
    *sx = sw / cw / double(Window_PortScaleX);
    *sy = sh / ch / double(Window_PortScaleY);
    // A port scale of zero makes the quotient infinite or not a number, which would spoil every
    // later sum.
    return std::isfinite(*sx) && std::isfinite(*sy);
}

// The port sizes must not be zero because Window_ToViewCoords divides by them.
bool SnapshotMaps(int i)
{
    return i >= 0 && i < kViewSnapshots && g_ViewSnapshots[i].active && g_ViewSnapshots[i].portWidth != 0 &&
           g_ViewSnapshots[i].portHeight != 0;
}

// Views that take part in the window-to-room mapping: drawn by the camera
// update to the screen.
bool TakesPart(int i)
{
    // ViewsAtPoint counts by kViewSnapshots, so the index is also held to the room's own number of
    // views before its array is read.
    if (i < 0 || i >= kRoomViewCount || !Run_CurrentRoom || !g_ViewSnapshots[i].active) return false;
    const RoomView& v = Run_CurrentRoom->views[i];
    return v.visible && v.surface == -1;
}

// Takes the point in both forms: wx, wy in window pixels and px, py already converted to room
// coordinates. Without layers the room point is tested against the view's area, with layers the
// scaled window point against the port. Lower edges belong to the view and upper ones do not, so
// two views side by side never share a point.
bool ContainsPoint(int i, int wx, int wy, int px, int py)
{
    const ViewSnapshot& s = g_ViewSnapshots[i];
    if (!Run_LayeredRooms)
        return s.viewX <= float(px) && float(px) < s.viewX + s.viewWidth && s.viewY <= float(py) &&
               float(py) < s.viewY + s.viewHeight;
    int left, top, right, bottom;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    double sx, sy;
    if (!SurfaceScale(left, top, &sx, &sy)) return false;
    const double x = double(Saturate_ToInt32(sx * wx)), y = double(Saturate_ToInt32(sy * wy));
    return s.portX <= x && x < s.portX + s.portWidth && s.portY <= y && y < s.portY + s.portHeight;
}

// Tries the views that take part from the highest index down: the index of
// the first that holds the point (-1 when none does), its room point in x, y;
// last is the lowest index tried, -1 when none took part.
int ViewsAtPoint(int wx, int wy, int* x, int* y, int* last)
{
    *last = -1;
    // Where views overlap the higher index wins, since the first hit ends the search.
    for (int i = kViewSnapshots - 1; i >= 0; --i) {
        if (!TakesPart(i)) continue;
        *x = wx;
        *y = wy;
        // The conversion may leave its outputs alone, so they were set to the window point first
        // and never hold the result of the previous view.
        Window_ToViewCoords(i, wx, wy, x, y);
        *last = i;
        if (ContainsPoint(i, wx, wy, *x, *y)) return i;
    }
    // x and y still hold the conversion for the view in last, which Window_ToRoomCoords uses as
    // its fallback.
    return -1;
}

}  // namespace

PlatformWindow* Window_Handle() { return g_Window; }
void Window_SetHandle(PlatformWindow* window) { g_Window = window; }
void Window_BringToFront() { Platform_WindowRaise(g_Window); }

void Window_Init(int width, int height, const char* caption)
{
    g_AppSurface.inUse = true;
    g_AppSurface.width = width;
    g_AppSurface.height = height;
    // Clearing the flag is enough: the mapping tests active before it uses the other fields.
    for (ViewSnapshot& s : g_ViewSnapshots) s.active = 0;
    Window_PortScaleX = Window_PortScaleY = 1.0f;
    g_State.caption = caption ? caption : "";
    // The dialogs keep a copy of their own for their title bars, so both have to be set here and
    // in Window_SetCaption.
    Dialog_SetCaption(caption);
    // The window is made with the arrow only when the game shows a cursor.
    const bool shown = (Game_Header.infoFlags & kInfoShowCursor) && g_GameOptions.showCursor;
    g_State.cursor = g_State.cursorShape = shown ? 0 : -1;
}

void Window_Shutdown()
{
    // The window handle and g_AppSurface are not reset here.
    g_State = WindowState{};
    for (ViewSnapshot& s : g_ViewSnapshots) s = ViewSnapshot{};
}

// ---- fullscreen, caption, position and size ----

void Window_SetFullscreen(bool on)
{
    // Setting the present mode again must not start another device reset.
    if (on == g_Display.fullscreen) return;
    // The window size is saved only on the way into fullscreen; on the way out the saved size
    // stays as it was.
    if (!g_Display.fullscreen) {
        g_Display.savedWidth = g_Display.windowWidth;
        g_Display.savedHeight = g_Display.windowHeight;
    }
    g_Display.fullscreen = on;
    // The lowest countdown this code sets. Window_SetSize leaves a value of 1 alone, so a resize
    // cannot put off the switch.
    Graphics_DeviceResetCountdown = 1;
}

bool Window_GetFullscreen() { return g_Display.fullscreen; }

void Window_SetCaption(const char* text)
{
    Dialog_SetCaption(text);
    g_State.caption = text ? text : "";
    Platform_WindowSetTitle(MainWindow(), g_State.caption.c_str());
}

const char* Window_GetCaption() { return g_State.caption.c_str(); }

void Window_Center() { Platform_WindowCenter(MainWindow()); }

void Window_SetPosition(int x, int y) { Platform_WindowSetPosition(MainWindow(), x, y); }

void Window_SetSize(int width, int height)
{
    // A refused size leaves any earlier pending size in place.
    if (width <= 0 || height <= 0) return;
    // Stored even when the client area already has this size, so that it replaces an earlier
    // request that has not been carried out.
    g_Display.pendingWidth = width;
    g_Display.pendingHeight = height;
    if (width == Window_GetClientWidth() && height == Window_GetClientHeight()) return;
    // Repeated calls set the countdown back to 10, so a value of 4 becomes 10 again, while 1 and
    // values above 10 stay. In fullscreen only the pending size is kept.
    if (!g_Display.fullscreen && Graphics_DeviceResetCountdown != 1 && Graphics_DeviceResetCountdown <= 10)
        Graphics_DeviceResetCountdown = 10;
}

void Window_SetRectangle(int x, int y, int width, int height)
{
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    // Set even when Window_SetSize refused the size, as the position has been passed on by then.
    g_Display.windowPlaced = true;
}

int Window_GetX()
{
    // Both start at 0, which is the answer when the platform writes nothing.
    int x = 0, y = 0;
    PlatformDisplay_GetClientPosition(MainWindow(), &x, &y);
    return x;
}

int Window_GetY()
{
    int x = 0, y = 0;
    PlatformDisplay_GetClientPosition(MainWindow(), &x, &y);
    return y;
}

int Window_GetClientWidth()
{
    int w = 0, h = 0;
    // Without a client size from the platform the recorded window width is used, and the screen
    // width when that is not positive.
    if (PlatformDisplay_GetClientSize(MainWindow(), &w, &h)) return w;
    return g_Display.windowWidth > 0 ? g_Display.windowWidth : g_Display.screenWidth;
}

int Window_GetClientHeight()
{
    int w = 0, h = 0;
    if (PlatformDisplay_GetClientSize(MainWindow(), &w, &h)) return h;
    return g_Display.windowHeight > 0 ? g_Display.windowHeight : g_Display.screenHeight;
}

int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out)
{
    // The cap keeps the writes inside the caller's array: display i fills out[i * 8] to out[i * 8
    // + 7], so the sixteenth ends at 127.
    const int count = std::min(g_Display.adapterCount, kMaxVisibleRects);
    for (int i = 0; i < count; ++i) {
        int ax = 0, ay = 0, aw = 0, ah = 0;
        // The adapter's full desktop area stands in when the platform cannot tell the usable one.
        if (!Platform_DisplayUsableBounds(i, &ax, &ay, &aw, &ah)) {
            const AdapterRecord& a = g_Display.adapters[i];
            ax = int(a.desktopX);
            ay = int(a.desktopY);
            aw = int(a.desktopWidth);
            ah = int(a.desktopHeight);
        }
        // The right and bottom edges are summed as doubles, so large positions cannot overflow an
        // int.
        VisibleRect_Overlap(x1, y1, x2, y2, ax, ay, double(ax) + aw, double(ay) + ah, out + i * 8);
    }
    return count;
}

void VisibleRect_Overlap(double x1, double y1, double x2, double y2, double left, double top, double right,
                         double bottom, double* out)
{
    // Rectangles that only touch do not overlap. For example (50, 50, 300, 200) on a display of
    // (0, 0, 200, 100) gives 50, 50, 200, 100, while a rectangle ending at x 100 gives zeros on a
    // display that starts there.
    if (x1 < right && x2 > left && y1 < bottom && y2 > top) {
        out[0] = std::max(x1, left);
        out[1] = std::max(y1, top);
        out[2] = std::min(x2, right);
        out[3] = std::min(y2, bottom);
    } else {
        out[0] = out[1] = out[2] = out[3] = 0;
    }
    out[4] = left;
    out[5] = top;
    out[6] = right;
    out[7] = bottom;
}

void Window_SetMouse(int x, int y)
{
    // The pointer is left alone while the window lacks the focus, so a game in the background
    // cannot move it.
    if (Window_Active) Platform_WindowWarpMouse(MainWindow(), x, y);
}

// ---- cursor, colour, limits ----

int Window_CursorShape(int constant)
{
    // Two negative results differ: -1 is a real choice that shows no cursor, -2 means the constant
    // has no shape and nothing should change. Several constants share a shape, as -12 and -21 both
    // give 10.
    switch (constant) {
    case 0: case -2: return 0;
    case -1: case -5: return -1;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12: case -21: return 10;
    case -13: case -14: case -15: case -16: case -17: case -18: return 11;
    case -19: return 12;
    case -20: return 13;
    case -22: return 14;
    default: return -2;
    }
}

void Window_SetCursor(int constant)
{
    // Stored before the checks, so Window_GetCursor returns even a constant without a shape: after
    // -99 it gives -99 while the former shape stays on screen.
    g_State.cursor = constant;
    const int shape = Window_CursorShape(constant);
    if (shape == -2 || !(Game_Header.infoFlags & kInfoShowCursor)) return;
    g_State.cursorShape = shape;
    Platform_WindowSetCursor(MainWindow(), shape);
}

int Window_GetCursor() { return g_State.cursor; }

int Window_GetCursorShape() { return g_State.cursorShape; }

// The alpha is forced here and removed again by the getter: 0x00FF00 is kept as 0xFF00FF00 and
// read back as 0x00FF00.
void Window_SetColour(uint32_t colour) { g_State.colour = colour | 0xFF000000u; }

uint32_t Window_GetColour() { return g_State.colour & 0xFFFFFFu; }

void Window_SetSizeLimit(WindowLimit which, int value)
{
    // The index is not checked, so which must be one of the four limits. All four are sent each
    // time, both minimums before both maximums, which is not the order of the enum.
    g_State.limits[which] = value;
    Platform_WindowSetSizeLimits(MainWindow(), g_State.limits[kLimitMinWidth], g_State.limits[kLimitMinHeight],
                                 g_State.limits[kLimitMaxWidth], g_State.limits[kLimitMaxHeight]);
}

int Window_GetSizeLimit(WindowLimit which) { return g_State.limits[which]; }

// ---- window and room coordinates ----

void Window_GetAppSurfaceRect(int* left, int* top, int* right, int* bottom)
{
    // The whole client area is the answer unless the aspect is kept and every size is positive.
    const int w = Window_GetClientWidth(), h = Window_GetClientHeight();
    *left = *top = 0;
    *right = w;
    *bottom = h;
    double sw, sh;
    SurfaceSize(&sw, &sh);
    if (!g_Display.keepAspect || sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    const double a = sw / sh;
    // The window is wider than the surface's shape, so the height is filled and bars stand left
    // and right. A 400 x 300 surface in a 1000 x 600 window is drawn 800 wide, from 100 to 900.
    if (double(h) <= double(w) / a) {
        const double drawn = double(h) * a;
        *left = Saturate_ToInt32((double(w) - drawn) / 2);
        *right = Saturate_ToInt32(*left + drawn);
    } else {
        // Otherwise the width is filled and the bars lie above and below: the same surface in an
        // 800 x 800 window is drawn 600 high, from 100 to 700.
        const double drawn = sh / sw * double(w);
        *top = Saturate_ToInt32((double(h) - drawn) / 2);
        *bottom = Saturate_ToInt32(*top + drawn);
    }
}

void Window_ToViewCoords(int view, int wx, int wy, int* x, int* y)
{
    if (!SnapshotMaps(view)) return;
    const ViewSnapshot& s = g_ViewSnapshots[view];
    int left, top, right, bottom;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    double sx, sy;
    if (!SurfaceScale(left, top, &sx, &sy)) return;
    // The point in surface pixels from the port's corner. With left 100, a scale of 0.5 and a port
    // at 0, window x 500 becomes 200.
    const double ax = double(Saturate_ToInt32(sx * (wx - left))) - double(Saturate_ToInt32(s.portX));
    const double ay = double(Saturate_ToInt32(sy * (wy - top))) - double(Saturate_ToInt32(s.portY));
    if (Run_LayeredRooms) {
        float m[16];
        // Without a matrix the port-relative pixels are the result.
        if (!Window_CameraMatrix || !Window_CameraMatrix(s.camera, true, m)) {
            *x = Saturate_ToInt32(ax);
            *y = Saturate_ToInt32(ay);
            return;
        }
        // The port is stretched to -1..1, the range the inverse matrix starts from: 200 in a port
        // 400 wide gives 0, its middle.
        const double nx = ax / s.portWidth * 2 - 1, ny = ay / s.portHeight * 2 - 1;
        *x = Saturate_ToInt32(nx * m[0] + ny * m[4] + m[12]);
        *y = Saturate_ToInt32(nx * m[1] + ny * m[5] + m[13]);
        return;
    }
    // From port to view size: 200 in a port 400 wide showing a view 800 wide becomes 400, to which
    // the view's corner is added.
    const double fx = ax * s.viewWidth / s.portWidth, fy = ay * s.viewHeight / s.portHeight;
    if (std::fabs(s.angle) < 0.0001f) {
        *x = Saturate_RoundToInt32(s.viewX + fx);
        *y = Saturate_RoundToInt32(s.viewY + fy);
        return;
    }
    // A turned view is rotated about its centre, so the offset is taken from there and the centre
    // added back. The angle is negated here and not in Window_FromRoomCoords, which turns the
    // other way.
    const double dx = fx - s.viewWidth / 2.0, dy = fy - s.viewHeight / 2.0;
    const double b = -double(s.angle) * M_PI / 180.0;
    *x = Saturate_RoundToInt32(s.viewX + s.viewWidth / 2.0 + std::cos(b) * dx + std::sin(b) * dy);
    *y = Saturate_RoundToInt32(s.viewY + s.viewHeight / 2.0 - std::sin(b) * dx + std::cos(b) * dy);
}

void Window_FromRoomCoords(int view, float rx, float ry, int* x, int* y)
{
    *x = Saturate_RoundToInt32(rx);
    *y = Saturate_RoundToInt32(ry);
    // The outputs already hold the rounded room point, which stays the answer whenever the view
    // cannot map.
    if (view < 0 || view >= kViewSnapshots) return;
    const ViewSnapshot& s = g_ViewSnapshots[view];
    // The view sizes are divisors below. The port sizes are only factors and may be zero.
    if (!s.active || s.viewWidth == 0 || s.viewHeight == 0) return;
    if (Run_LayeredRooms) {
        float m[16];
        if (!Window_CameraMatrix || !Window_CameraMatrix(s.camera, false, m)) return;
        // The matrix result is divided by W and brought from -1..1 into the port: 0 lands in the
        // middle of the port, 1 on its far edge.
        const double X = double(rx) * m[0] + double(ry) * m[4] + m[12];
        const double Y = double(rx) * m[1] + double(ry) * m[5] + m[13];
        const double W = double(rx) * m[3] + double(ry) * m[7] + m[15];
        *x = Saturate_ToInt32((X / W * 0.5 + 0.5) * s.portWidth + s.portX);
        *y = Saturate_ToInt32((Y / W * 0.5 + 0.5) * s.portHeight + s.portY);
        return;
    }
    // The reverse scale of Window_ToViewCoords: room x 400 in a view 800 wide starting at 0
    // becomes 200 in a port 400 wide. The result is in the pixels of the port, without the
    // window's bars or scale.
    const double fx = (double(rx) - s.viewX) * s.portWidth / s.viewWidth;
    const double fy = (double(ry) - s.viewY) * s.portHeight / s.viewHeight;
    if (std::fabs(s.angle) < 0.01f) {
        *x = Saturate_RoundToInt32(s.portX + fx);
        *y = Saturate_RoundToInt32(s.portY + fy);
        return;
    }
    const double dx = fx - s.portWidth / 2.0, dy = fy - s.portHeight / 2.0;
    const double b = double(s.angle) * M_PI / 180.0;
    *x = Saturate_RoundToInt32(s.portX + s.portWidth / 2.0 + std::cos(b) * dx + std::sin(b) * dy);
    *y = Saturate_RoundToInt32(s.portY + s.portHeight / 2.0 - std::sin(b) * dx + std::cos(b) * dy);
}

int Window_FindViewAtPoint(int wx, int wy)
{
    // Only the index is wanted here; the converted point and the fallback view are dropped.
    if (!Run_CurrentRoom) return -1;
    int x, y, last;
    return ViewsAtPoint(wx, wy, &x, &y, &last);
}

void Window_ToRoomCoords(int wx, int wy, int* x, int* y)
{
    int last = -1;
    if (Run_CurrentRoom) {
        int vx = wx, vy = wy;
        const int found = ViewsAtPoint(wx, wy, &vx, &vy, &last);
        if (found >= 0 || last >= 0) {
            // None holding the point leaves the conversion of the lowest index.
            *x = vx;
            *y = vy;
            return;
        }
    }
    // No view took part, so the drawn area as a whole stands for the whole room.
    int left, top, right, bottom;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    double sx = 1, sy = 1;
    if (Run_CurrentRoom) {
        // The early return below leaves the outputs untouched, so a caller has to set them first,
        // as MouseRoom does. A room 1600 wide over 800 drawn pixels scales by 2: with left 100,
        // window x 500 becomes 800. Without a room the scale stays 1 and only the bars are taken
        // off.
        const double cw = double(Window_GetClientWidth()) - 2.0 * left;
        const double ch = double(Window_GetClientHeight()) - 2.0 * top;
        // A minimised window maps nothing.
        if (cw <= 0 || ch <= 0) return;
        sx = Run_CurrentRoom->width / cw;
        sy = Run_CurrentRoom->height / ch;
    }
    *x = Saturate_ToInt32((wx - left) * sx);
    *y = Saturate_ToInt32((wy - top) * sy);
}

void Window_GetMouseWindow(int device, int* x, int* y)
{
    *x = IO_MouseRawX(device);
    *y = IO_MouseRawY(device);
}

static void MouseRoom(int device, int* x, int* y)
{
    *x = *y = 0;
    // A device outside 0..9 reads as 0, 0 and never reaches the input code.
    if (device < 0 || device > 9) return;
    int wx, wy;
    Window_GetMouseWindow(device, &wx, &wy);
    // With no room the raw window position is given, bars included.
    if (!Run_CurrentRoom) {
        *x = wx;
        *y = wy;
        return;
    }
    Window_ToRoomCoords(wx, wy, x, y);
}

int Window_GetMouseRoomX(int device)
{
    // Both axes are converted together because a turned view mixes them; the other one is dropped.
    int x, y;
    MouseRoom(device, &x, &y);
    return x;
}

int Window_GetMouseRoomY(int device)
{
    int x, y;
    MouseRoom(device, &x, &y);
    return y;
}

void ViewPortTable_Set(int index, float viewX, float viewY, float viewWidth, float viewHeight, float portX,
                       float portY, float portWidth, float portHeight, float angle, int32_t camera)
{
    // An index out of range is ignored. The list below is in the field order of ViewSnapshot, its
    // leading 1 being active, so a field added there must be added here in the same place.
    if (index < 0 || index >= kViewSnapshots) return;
    g_ViewSnapshots[index] = {1, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, angle,
                              camera};
}

void ViewPortTable_Clear(int index)
{
    // The remaining fields keep their old values until the next ViewPortTable_Set.
    if (index >= 0 && index < kViewSnapshots) g_ViewSnapshots[index].active = 0;
}

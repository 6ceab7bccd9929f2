// The renderer's side of the main window: caption, position, size, colour,
// cursor and size limits, the fullscreen switch, the displays' visible areas,
// and the mapping of window (mouse) coordinates to room coordinates through
// the application surface and the views. Headless (no window) the client
// size is the display's window size, positions are 0 and changes are only
// stored.
#pragma once
#include <cstdint>

struct PlatformWindow;

// Header info flags the window reads.
enum WindowInfoFlags : unsigned {
    kInfoStartFullscreen = 0x1,
    kInfoKeepAspect = 0x10,
    kInfoShowCursor = 0x20,
    kInfoSizeable = 0x40,
    kInfoBorderless = 0x4000,
};

// The main window, null while there is none (headless); the entry creates it.
PlatformWindow* Window_Handle();
void Window_SetHandle(PlatformWindow* window);
void Window_BringToFront();
// Whether the window has the focus.
extern bool Window_Active;
// Set while the main window exists; the mouse pass runs only then.
extern bool Window_Visible;
extern int Window_MouseCaptureCount;

// The application surface as the mapping reads it (the room drawing owns it).
struct AppSurfaceState {
    bool inUse = true;
    int32_t width = 0, height = 0;
};
extern AppSurfaceState g_AppSurface;

// What the camera update records of each view it draws.
struct ViewSnapshot {
    uint8_t active;
    float viewX, viewY, viewWidth, viewHeight;  // room coordinates
    float portX, portY, portWidth, portHeight;  // application-surface pixels
    float angle;                                // degrees
    int32_t camera;                             // layer-format data
};
constexpr int kViewSnapshots = 32;
extern ViewSnapshot g_ViewSnapshots[kViewSnapshots];
// Application-surface pixels per view-port pixel; 1 outside the view loop.
extern float Window_PortScaleX, Window_PortScaleY;

// A camera's view-projection matrix or its inverse, for layer-format rooms;
// false when there is no such camera (null: no cameras at all).
extern bool (*Window_CameraMatrix)(int32_t camera, bool inverse, float out[16]);

// Start-up: the application surface in use at the game's window size, every
// view snapshot inactive, the caption, and the cursor the window was made
// with (the arrow, or none when the game shows no cursor).
void Window_Init(int width, int height, const char* caption);
void Window_Shutdown();

void Window_SetFullscreen(bool on);
bool Window_GetFullscreen();
void Window_SetCaption(const char* text);
const char* Window_GetCaption();
void Window_Center();
void Window_SetPosition(int x, int y);
void Window_SetSize(int width, int height);
void Window_SetRectangle(int x, int y, int width, int height);
int Window_GetX();
int Window_GetY();
int Window_GetClientWidth();
int Window_GetClientHeight();
// Per display 8 numbers: the overlap of the rectangle with its usable area
// (zeros when none), then that area's left, top, right, bottom. Gives the
// display count; out holds room for 8 x 16 numbers.
constexpr int kMaxVisibleRects = 16;
int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out);
// The 8 numbers of one display whose usable area is (left, top, right, bottom).
void VisibleRect_Overlap(double x1, double y1, double x2, double y2, double left, double top, double right,
                         double bottom, double* out);
void Window_SetMouse(int x, int y);
void Window_SetCursor(int constant);
int Window_GetCursor();
// The shape last shown (see Window_CursorShape).
int Window_GetCursorShape();
// Script colour; kept with an alpha of 0xFF.
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
// Size limits of the client area (0 or less: none).
enum WindowLimit { kLimitMinWidth, kLimitMaxWidth, kLimitMinHeight, kLimitMaxHeight };
void Window_SetSizeLimit(WindowLimit which, int value);
int Window_GetSizeLimit(WindowLimit which);

void Window_GetAppSurfaceRect(int* left, int* top, int* right, int* bottom);
// Outputs are left as they are when the view cannot map.
void Window_ToViewCoords(int view, int wx, int wy, int* x, int* y);
void Window_FromRoomCoords(int view, float rx, float ry, int* x, int* y);
int Window_FindViewAtPoint(int wx, int wy);
void Window_ToRoomCoords(int wx, int wy, int* x, int* y);
// The mouse of a device (0..9) in window pixels and in room coordinates.
void Window_GetMouseWindow(int device, int* x, int* y);
int Window_GetMouseRoomX(int device);
int Window_GetMouseRoomY(int device);

void ViewPortTable_Set(int index, float viewX, float viewY, float viewWidth, float viewHeight, float portX,
                       float portY, float portWidth, float portHeight, float angle, int32_t camera);
void ViewPortTable_Clear(int index);

// Cursor constants (0 .. -22) to the platform's cursor shapes; -1 for none.
int Window_CursorShape(int constant);

// The runner's one top-level window and what its messages become.
#pragma once

struct PlatformWindow;
struct PlatformEvent;

// Header info flags the window reads.
enum WindowInfoFlags : unsigned {
    kInfoStartFullscreen = 0x1,
    kInfoKeepAspect = 0x10,
    kInfoShowCursor = 0x20,
    kInfoSizeable = 0x40,
    kInfoBorderless = 0x4000,
};

// Creates the main window with a client area of the given size, fitted to
// the desktop; null (with its main-console line) when it cannot.
PlatformWindow* Window_Create(int width, int height, unsigned infoFlags, const char* caption, bool showCursorOption);
void Window_Destroy();
PlatformWindow* Window_Handle();
void Window_BringToFront();
// Handles one window message.
void Window_Proc(const PlatformEvent& e);
// The client size a window of this size gets on a desktop of this size.
void Window_FitToDesktop(int* width, int* height, int desktopWidth, int desktopHeight, int border, bool keepAspect);

extern bool Window_Active;
// Set while the main window exists; the mouse pass runs only then.
extern bool Window_Visible;
extern int Window_MouseCaptureCount;

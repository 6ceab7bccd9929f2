// The desktop's displays and the window operations the display code needs,
// over SDL. Without the video layer started, queries fail and changes do
// nothing.
#pragma once

struct PlatformWindow;

struct PlatformDisplayMode {
    int width, height;
    int bitsPerPixel;  // 16 or 32 for the usual modes (padded pixels count whole)
    int frequency;     // Hz; 0 when unknown
};

int PlatformDisplay_Count();
// The display's name; "" when it has none.
const char* PlatformDisplay_Name(int display);
bool PlatformDisplay_GetDesktopMode(int display, PlatformDisplayMode* out);
int PlatformDisplay_ModeCount(int display);
bool PlatformDisplay_GetMode(int display, int index, PlatformDisplayMode* out);
// The pointer in desktop coordinates.
bool PlatformDisplay_GetMouse(int* x, int* y);
void PlatformDisplay_SetMouse(int x, int y);

// The window's client area.
bool PlatformDisplay_GetClientSize(PlatformWindow* w, int* width, int* height);
bool PlatformDisplay_GetClientPosition(PlatformWindow* w, int* x, int* y);
void PlatformDisplay_PlaceWindow(PlatformWindow* w, int x, int y, int width, int height);
void PlatformDisplay_SetFullscreen(PlatformWindow* w, bool fullscreen);
void PlatformDisplay_ShowWindow(PlatformWindow* w);
// The window has the keyboard focus.
bool PlatformDisplay_WindowActive(PlatformWindow* w);

// Desktop modes of the output the game's window is on, through the X
// server's RandR. Fields of 0 or less are free. All false without a window on
// an X server that has RandR 1.2.
// Whether the output offers such a mode; changes nothing.
bool PlatformDisplay_OffersMode(const PlatformDisplayMode& wanted);
// Switches the output to such a mode (free width and height keep the
// present size; a free frequency prefers the present one); true when the
// server took it.
bool PlatformDisplay_SwitchMode(const PlatformDisplayMode& wanted);
// Puts every output changed by PlatformDisplay_SwitchMode back to the mode
// it had before; also run at process exit should the runner not get to it.
void PlatformDisplay_RestoreModes();

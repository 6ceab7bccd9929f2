// For platform files only: the X server the game's window is on.
#pragma once

typedef struct _XDisplay Display;

struct PlatformX11Window {
    Display* display;      // SDL's own connection: use it on the game's thread only
    unsigned long window;  // the X window id
};

// The X connection and window of the game's main window; false when there is
// no such window or it is not on an X server (offscreen, Wayland, no video).
bool Platform_X11MainWindow(PlatformX11Window* out);

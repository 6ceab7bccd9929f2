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

// Catches the X errors of the requests made while it lives: Xlib would hand
// them to SDL's handler, which ends the process.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* d);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    // Waits until the server has handled the requests so far; true when one
    // of them failed.
    bool Failed();

private:
    Display* display_;
    void (*previous_)();  // the handler before, kept as a plain function pointer
};

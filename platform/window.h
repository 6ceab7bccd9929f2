// The main window and its message queue, over SDL2.
#pragma once
#include <cstdint>

// Starts the video and event layers; false (with a reason in *error) when no
// display can be used.
bool Platform_VideoInit(const char** error);
void Platform_VideoQuit();
// The video driver in use; "" before the video layer starts.
const char* Platform_VideoDriverName();
// The user named a video driver (SDL_VIDEODRIVER).
bool Platform_VideoDriverAskedFor();
// A driver of that name shows nothing on any screen (SDL's offscreen and dummy
// drivers): its windows exist only in memory.
bool Platform_VideoDriverShowsNothing(const char* driver);

struct PlatformWindow;
enum PlatformWindowFlags : unsigned {
    kWindowBorderless = 1,
    kWindowResizable = 2,
};
// A window whose client area has the given size, centred on the desktop.
PlatformWindow* Platform_WindowCreate(const char* title, int width, int height, unsigned flags = 0);
// The desktop's size; false when unknown.
bool Platform_DesktopSize(int* width, int* height);
void Platform_WindowClientSize(PlatformWindow* w, int* width, int* height);
// Cursor shapes in the runner's table order (0 arrow ... 15 size all); -1 hides it.
void Platform_WindowSetCursor(PlatformWindow* w, int shape);
// Keeps mouse events coming while a button is held outside the window.
void Platform_CaptureMouse(bool on);
void Platform_WindowRaise(PlatformWindow* w);
void Platform_WindowDestroy(PlatformWindow* w);
void Platform_WindowSetTitle(PlatformWindow* w, const char* title);
// "" without a window.
const char* Platform_WindowGetTitle(PlatformWindow* w);
// The window covers the desktop.
bool Platform_WindowIsFullscreen(PlatformWindow* w);
void Platform_WindowFocus(PlatformWindow* w);
// Places the client area's top-left corner at a desktop position.
void Platform_WindowSetPosition(PlatformWindow* w, int x, int y);
// Centres the window on the first display, keeping its size.
void Platform_WindowCenter(PlatformWindow* w);
// Client sizes the user may resize to; 0 or less: no limit.
void Platform_WindowSetSizeLimits(PlatformWindow* w, int minWidth, int minHeight, int maxWidth, int maxHeight);
// Moves the pointer to a client position.
void Platform_WindowWarpMouse(PlatformWindow* w, int x, int y);
// The display's area without task bars and docks; false when unknown.
bool Platform_DisplayUsableBounds(int display, int* x, int* y, int* width, int* height);
// The window system's own handle of the window: the X window id on an X
// server, the surface on Wayland; null where the system gives none (SDL's
// offscreen driver).
void* Platform_WindowSystemHandle(PlatformWindow* w);

// The desktop clipboard (empty and unchanged without a display).
bool Platform_ClipboardHasText();
// The clipboard's text as UTF-8; empty when there is none. Free with
// Platform_ClipboardFree.
char* Platform_ClipboardGetText();
void Platform_ClipboardFree(char* text);
void Platform_ClipboardSetText(const char* text);

enum class PlatformEventKind {
    Quit,
    Close,         // the user asked the window to close
    Resized,       // width, height: the new client size
    FocusGained,
    FocusLost,
    KeyDown,       // key, extended, repeat, modifiers
    KeyUp,         // key, extended, modifiers
    Text,          // text, textLength: UTF-16 units; also the control characters
                   // of Backspace, Tab, Enter, Escape and Ctrl with a letter
    MouseMove,     // x, y
    MouseDown,     // button, x, y
    MouseUp,       // button, x, y
    MouseWheel,    // wheel (> 0 up), x, y, modifiers
    DeviceChange,  // a game controller came or went
    Other,
};

// Modifier bits as the input layer reads them.
enum PlatformModifiers { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

struct PlatformEvent {
    PlatformEventKind kind;
    int key;        // Windows virtual-key code; either Shift, Ctrl or Alt is 16, 17 or 18
    bool extended;  // right-hand Ctrl and Alt, keypad Enter and the navigation block
    bool repeat;
    int modifiers;
    int x, y;
    int button;  // 1 left, 2 right, 3 middle
    int wheel;
    int width, height;
    char16_t text[32];
    int textLength;
};

// Whether the left (or right) Shift key is down now, as the system sees it.
bool Platform_ShiftDown(bool right);
// The cursor's position on the screen.
void Platform_CursorScreenPosition(int* x, int* y);
// Whether a key (a Windows virtual-key code; 160 to 165 the left or right
// Shift, Ctrl and Alt) is down now, whichever window has the focus where the
// system can tell; and whether num lock is on (and its key not held).
bool Platform_KeyDownNow(int virtualKey);
bool Platform_NumLockOn();
// A key event into the system's input stream, which gives it to the focused
// window, another program's too; where the system takes none, it is queued for
// the game's own window behind what is already queued.
void Platform_PushKey(int virtualKey, bool down);
void Platform_ToggleNumLock();

// Takes the next queued event; false when the queue is empty.
bool Platform_PollEvent(PlatformEvent* out);
// Queues the quit message behind what is already queued.
void Platform_PostQuit();
// A quit waits to be taken, or a stop signal has come: a dialog open now is
// answered as its close button would answer it, and the quit stays queued.
bool Platform_QuitComing();
// Drops the quit messages and window events left queued by a window that is
// gone; a stop signal is kept.
void Platform_DropQueuedQuits();

enum PlatformMessageBoxButtons { kMessageBoxOk = 0, kMessageBoxAbortIgnore = 1 };
// A modal message box; gives the index of the pressed button (0 first), -1
// when none could be shown.
int Platform_MessageBox(const char* title, const char* text, int buttons);

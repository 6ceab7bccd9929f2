/*
 * Wraps an SDL2 window, its event queue, the cursor and message boxes behind types free of SDL.
 * Events flow through Platform_PollEvent, which hands out a stop signal's quit first, then a
 * control character left by the last key-down, then SDL's queue translated into PlatformEvent.
 * Quits can be posted, looked for and dropped in that same queue, while stop signals are kept
 * apart from it. Functions that need the video layer check that it runs, and the event functions
 * can work without a window.
 */
#include "platform/window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/keymap_sdl.h"
#include "platform/os.h"
#include "platform/stop_signals.h"
#include "platform/window_sdl_internal.h"

struct PlatformWindow {
    SDL_Window* window;
};

SDL_Window* Platform_SdlWindow(PlatformWindow* w) { return w ? w->window : nullptr; }

// The game has one window; what asks for "the" window without naming one
// (the system keyboard, the window system's handle) means the latest made.
static SDL_Window* g_mainWindow = nullptr;

SDL_Window* Platform_SdlMainWindow() { return g_mainWindow; }

// Starts the event layer on demand, so that posting and polling work even when the video layer was
// never started.
bool Platform_SdlEventsReady()
{
    if (SDL_WasInit(SDL_INIT_EVENTS)) return true;
    return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

bool Platform_VideoInit(const char** error)
{
    // A repeated call returns here and adds nothing to SDL's count of starts for the video layer.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The text belongs to SDL and a later SDL error may overwrite it, so a caller that keeps
        // it must copy it.
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

void Platform_VideoQuit()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* Platform_VideoDriverName()
{
    const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

bool Platform_VideoDriverAskedFor()
{
    // SDL ignores an empty value and picks a driver itself.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

bool Platform_VideoDriverShowsNothing(const char* driver)
{
    if (!driver) return false;
    // "evdev" is the dummy driver with keyboard input from the console.
    for (const char* none : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, none) == 0) return true;
    return false;
}

// The last argument 0 keeps a value the user has already set. The variable has to be in place
// before the OpenGL driver reads it, so window creation calls this first.
void Platform_SdlBeforeGlWindow() { setenv("mesa_glthread", "true", 0); }

PlatformWindow* Platform_WindowCreate(const char* title, int width, int height, unsigned flags)
{
    Platform_SdlBeforeGlWindow();
    Uint32 sdlFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
    if (flags & kWindowBorderless) sdlFlags |= SDL_WINDOW_BORDERLESS;
    if (flags & kWindowResizable) sdlFlags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, sdlFlags);
    if (!w) return nullptr;
    // A later window takes over this role even while an earlier one still exists.
    g_mainWindow = w;
    return new PlatformWindow{w};
}

bool Platform_DesktopSize(int* width, int* height)
{
    SDL_DisplayMode m;
    // On failure the outputs are left as they were; the size is that of display 0.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
    *width = m.w;
    *height = m.h;
    return true;
}

void Platform_WindowClientSize(PlatformWindow* w, int* width, int* height)
{
    *width = *height = 0;
    if (w) SDL_GetWindowSize(w->window, width, height);
}

void Platform_WindowSetCursor(PlatformWindow*, int shape)
{
    static const SDL_SystemCursor kTable[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,   SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL};
    // Each system cursor is made on its first use and kept for later calls. A failed creation
    // leaves null here, so the next call for that shape tries again.
    static SDL_Cursor* made[sizeof kTable / sizeof kTable[0]] = {};
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Shape 1 of the table is the empty cursor.
    if (shape < 0 || shape == 1 || shape >= int(sizeof kTable / sizeof kTable[0])) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (!made[shape]) made[shape] = SDL_CreateSystemCursor(kTable[shape]);
    if (made[shape]) SDL_SetCursor(made[shape]);
    SDL_ShowCursor(SDL_ENABLE);
}

void Platform_CaptureMouse(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void Platform_WindowRaise(PlatformWindow* w)
{
    if (!w) return;
    // Restored first, so a minimised window is back on the desktop when it is raised;
    // Platform_WindowFocus only raises.
    SDL_RestoreWindow(w->window);
    SDL_RaiseWindow(w->window);
}

void Platform_WindowDestroy(PlatformWindow* w)
{
    if (!w) return;
    // Cleared before the window dies, so Platform_SdlMainWindow never hands out a destroyed one.
    // Destroying an older window leaves the latest in place.
    if (g_mainWindow == w->window) g_mainWindow = nullptr;
    SDL_DestroyWindow(w->window);
    delete w;
}

void Platform_WindowSetTitle(PlatformWindow* w, const char* title)
{
    if (w) SDL_SetWindowTitle(w->window, title);
}

void Platform_WindowFocus(PlatformWindow* w)
{
    if (w) SDL_RaiseWindow(w->window);
}

// Folds SDL's left and right variants into one bit each: right Shift with left Ctrl gives 1 | 4 =
// 5.
static int Modifiers(Uint16 mod)
{
    int m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_ALT) m |= kModAlt;
    if (mod & KMOD_CTRL) m |= kModCtrl;
    return m;
}

// 0 stands for a button without a number here, such as a side button; Platform_PollEvent then
// reports the event as Other.
static int MouseButton(Uint8 b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

// SDL's text input carries no control characters, but the keyboard string
// needs them (Backspace edits it): they follow their key-down as text.
static char16_t g_PendingControl = 0;

// Gives one event a call. True means that something was taken, even if its kind is Other, so a
// caller draining the queue goes on until false.
bool Platform_PollEvent(PlatformEvent* out)
{
    // Before the queue: a run without a window ends on a stop signal too.
    if (Platform_TakeStopQuit()) {
        *out = PlatformEvent{};
        out->kind = PlatformEventKind::Quit;
        return true;
    }
    if (!Platform_SdlEventsReady()) return false;
    // Comes before SDL's queue so that the character directly follows its key-down: Backspace
    // gives KeyDown on one call and Text on the next, ahead of events queued meanwhile. Cleared
    // when taken, so it is given once.
    if (g_PendingControl) {
        *out = PlatformEvent{};
        out->kind = PlatformEventKind::Text;
        out->text[0] = g_PendingControl;
        out->textLength = 1;
        g_PendingControl = 0;
        return true;
    }
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    *out = PlatformEvent{};
    // Whatever the switch does not translate keeps this kind, with the other fields zero.
    out->kind = PlatformEventKind::Other;
    switch (e.type) {
    case SDL_QUIT:
        out->kind = PlatformEventKind::Quit;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out->kind = PlatformEventKind::Close; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out->kind = PlatformEventKind::Resized;
            out->width = e.window.data1;
            out->height = e.window.data2;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = PlatformEventKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = PlatformEventKind::FocusLost; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->kind = e.type == SDL_KEYDOWN ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
        out->key = Platform_VirtualKeyFromSdl(e.key.keysym.scancode, &out->extended);
        out->repeat = e.key.repeat != 0;
        out->modifiers = Modifiers(e.key.keysym.mod);
        // A key without a virtual-key code is reported as Other and leaves no control character.
        // For a key-down, held-key repeats included, the character is stored for the next call; 0
        // means that no text follows from here. A key-up leaves the stored value alone.
        if (out->key == 0) out->kind = PlatformEventKind::Other;
        else if (e.type == SDL_KEYDOWN) g_PendingControl = char16_t(Platform_ControlCharacter(out->key, out->modifiers));
        break;
    case SDL_TEXTINPUT:
        out->kind = PlatformEventKind::Text;
        out->textLength = Platform_Utf8ToUtf16(e.text.text, out->text, 32);
        break;
    case SDL_MOUSEMOTION:
        out->kind = PlatformEventKind::MouseMove;
        out->x = e.motion.x;
        out->y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out->button = MouseButton(e.button.button);
        if (out->button == 0) break;
        out->kind = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventKind::MouseDown : PlatformEventKind::MouseUp;
        out->x = e.button.x;
        out->y = e.button.y;
        break;
    case SDL_MOUSEWHEEL:
        // A purely sideways scroll has no vertical step and stays Other.
        if (e.wheel.y == 0) break;
        out->kind = PlatformEventKind::MouseWheel;
        // With a flipped direction SDL's sign is reversed, so -1 becomes 1 and above zero still
        // means up.
        out->wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // The position and modifiers are those of the moment of polling, not stored with the wheel
        // event.
        SDL_GetMouseState(&out->x, &out->y);
        out->modifiers = Modifiers(SDL_GetModState());
        break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        out->kind = PlatformEventKind::DeviceChange;
        break;
    default:
        break;
    }
    return true;
}

void Platform_CursorScreenPosition(int* x, int* y)
{
    *x = *y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(x, y);
}

// Only looks and takes nothing, so the quit or close is still there for Platform_PollEvent.
bool Platform_QuitComing()
{
    if (Platform_StopRequested()) return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    // Looking at the queue does not collect new input by itself; without the pump a quit that has
    // just arrived would be missed.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    SDL_Event events[64];
    // Copies up to 64 window events and leaves them queued. SDL's error value is negative, which
    // skips the loop.
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
}

// Removes all queued window events, resizes and focus changes included. The stop signal's flags
// live outside SDL's queue, so that quit survives.
void Platform_DropQueuedQuits()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // Brings in what the system still holds, so that it is flushed too instead of turning up after
    // the drop.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_QUIT);
    // The window they were for is gone.
    SDL_FlushEvent(SDL_WINDOWEVENT);
}

void Platform_PostQuit()
{
    // A quit can be posted before any window exists, so the event layer is started here if needed.
    if (!Platform_SdlEventsReady()) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// The button ids 0 and 1 are the indices returned. With two buttons Return gives 0 (Abort) and
// Escape gives 1 (Ignore); any other value of buttons shows OK alone.
int Platform_SdlMessageBox(const char* title, const char* text, int buttons)
{
    static const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    static const SDL_MessageBoxButtonData abortIgnore[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Abort"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Ignore"}};
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = title;
    data.message = text;
    if (buttons == kMessageBoxAbortIgnore) {
        data.numbuttons = 2;
        data.buttons = abortIgnore;
    } else {
        data.numbuttons = 1;
        data.buttons = ok;
    }
    // Stays -1 when the box closes without a button being chosen.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    return pressed;
}

void Platform_WindowSetPosition(PlatformWindow* w, int x, int y)
{
    if (w) SDL_SetWindowPosition(w->window, x, y);
}

void Platform_WindowCenter(PlatformWindow* w)
{
    if (w) SDL_SetWindowPosition(w->window, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0));
}

void Platform_WindowSetSizeLimits(PlatformWindow* w, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    if (!w) return;
    // SDL takes no "no limit": the smallest and the largest size it accepts.
    constexpr int kNoMaximum = 16384;
    // Each limit falls back on its own: a minimum width of 0 with a maximum of 800 allows 1 to
    // 800.
    SDL_SetWindowMinimumSize(w->window, minWidth > 0 ? minWidth : 1, minHeight > 0 ? minHeight : 1);
    SDL_SetWindowMaximumSize(w->window, maxWidth > 0 ? maxWidth : kNoMaximum, maxHeight > 0 ? maxHeight : kNoMaximum);
}

void Platform_WindowWarpMouse(PlatformWindow* w, int x, int y)
{
    if (w) SDL_WarpMouseInWindow(w->window, x, y);
}

bool Platform_DisplayUsableBounds(int display, int* x, int* y, int* width, int* height)
{
    SDL_Rect r;
    // On failure none of the four outputs is written.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    *x = r.x;
    *y = r.y;
    *width = r.w;
    *height = r.h;
    return true;
}

const char* Platform_WindowGetTitle(PlatformWindow* w) { return w ? SDL_GetWindowTitle(w->window) : ""; }

bool Platform_WindowIsFullscreen(PlatformWindow* w)
{
    // The desktop flag contains the plain fullscreen bit, so the whole mask is compared; a test
    // for nonzero would also accept a window that switched the display mode.
    return w && (SDL_GetWindowFlags(w->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}


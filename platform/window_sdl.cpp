#include "platform/window.h"

#include <SDL.h>

#include "platform/os.h"
#include "platform/window_sdl_internal.h"

struct PlatformWindow {
    SDL_Window* window;
};

SDL_Window* Platform_SdlWindow(PlatformWindow* w) { return w ? w->window : nullptr; }

static bool EventsReady()
{
    if (SDL_WasInit(SDL_INIT_EVENTS)) return true;
    return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

bool Platform_VideoInit(const char** error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

void Platform_VideoQuit()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PlatformWindow* Platform_WindowCreate(const char* title, int width, int height)
{
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
    if (!w) return nullptr;
    return new PlatformWindow{w};
}

void Platform_WindowDestroy(PlatformWindow* w)
{
    if (!w) return;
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

bool Platform_PollEvent(PlatformEvent* out)
{
    if (!EventsReady()) return false;
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    out->kind = e.type == SDL_QUIT ? PlatformEventKind::Quit : PlatformEventKind::Other;
    return true;
}

void Platform_PostQuit()
{
    if (!EventsReady()) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

int Platform_MessageBox(const char* title, const char* text, int buttons)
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
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    return pressed;
}

static float DisplayDpi(bool horizontal)
{
    float h = 0, v = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayDPI(0, nullptr, &h, &v) != 0) return 96;
    const float d = horizontal ? h : v;
    return d > 0 ? d : 96;
}

float Platform_DisplayDpiX() { return DisplayDpi(true); }
float Platform_DisplayDpiY() { return DisplayDpi(false); }

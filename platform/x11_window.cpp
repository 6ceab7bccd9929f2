#include "platform/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window_sdl_internal.h"

bool Platform_X11MainWindow(PlatformX11Window* out)
{
    SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? Platform_SdlMainWindow() : nullptr;
    if (!w) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out->display = info.info.x11.display;
    out->window = info.info.x11.window;
    return out->display != nullptr;
}

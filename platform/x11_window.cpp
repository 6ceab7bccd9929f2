/*
 * Finds the native window behind an SDL window, and counts X errors without ending the process.
 * Both lookups share one helper that fills SDL's window info. The trap puts its counting handler
 * between two syncs, and its count is one global that each new trap sets back to zero.
 */
#include "platform/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/window.h"
#include "platform/window_sdl_internal.h"

namespace {
int g_TrappedErrors = 0;

int CountError(Display*, XErrorEvent*)
{
    ++g_TrappedErrors;
    return 0;
}

bool WindowInfo(SDL_Window* w, SDL_SysWMinfo* info)
{
    if (!w || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // SDL reads this version to learn which struct layout it may fill; without it the call fails.
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(w, info) == SDL_TRUE;
}
}  // namespace

bool Platform_X11MainWindow(PlatformX11Window* out)
{
    SDL_SysWMinfo info;
    if (!WindowInfo(SDL_WasInit(SDL_INIT_VIDEO) ? Platform_SdlMainWindow() : nullptr, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    out->display = info.info.x11.display;
    out->window = info.info.x11.window;
    return out->display != nullptr;
}

void* Platform_WindowSystemHandle(PlatformWindow* w)
{
    SDL_SysWMinfo info;
    if (!w || !WindowInfo(Platform_SdlWindow(w), &info)) return nullptr;
    switch (info.subsystem) {
    case SDL_SYSWM_X11:
        return reinterpret_cast<void*>(uintptr_t(info.info.x11.window));
    case SDL_SYSWM_WAYLAND:
        return info.info.wl.surface;
    default:
        return nullptr;
    }
}

X11ErrorTrap::X11ErrorTrap(Display* d) : display_(d)
{
    // Errors of requests made before still go to their own handler.
    XSync(display_, False);
    g_TrappedErrors = 0;
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(CountError));
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Errors still on their way must reach the counter before the old handler is back.
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

bool X11ErrorTrap::Failed()
{
    XSync(display_, False);
    return g_TrappedErrors != 0;
}

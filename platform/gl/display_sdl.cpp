/*
 * Answers display, pointer and window requests by passing them to SDL. Display and pointer calls
 * first check that SDL's video subsystem is running, while window calls turn the PlatformWindow
 * into its SDL_Window and give up when that is null. No state is kept here, so each answer is
 * SDL's at the moment of the call.
 */
#include <SDL.h>

#include "platform/gl/display.h"
#include "platform/window_sdl_internal.h"

namespace {
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void ToMode(const SDL_DisplayMode& m, PlatformDisplayMode* out)
{
    out->width = m.w;
    out->height = m.h;
    // Counts storage bytes rather than colour bits: a 15-bit 555 format takes 2 bytes and gives
    // 16, and 24-bit colour padded to 4 bytes gives 32.
    out->bitsPerPixel = int(SDL_BYTESPERPIXEL(m.format)) * 8;
    out->frequency = m.refresh_rate;
}
}  // namespace

int PlatformDisplay_Count()
{
    if (!VideoUp()) return 0;
    const int n = SDL_GetNumVideoDisplays();
    // SDL reports failure as a negative number; it becomes 0 so that a loop over the displays
    // simply does not run.
    return n > 0 ? n : 0;
}

const char* PlatformDisplay_Name(int display)
{
    const char* n = VideoUp() ? SDL_GetDisplayName(display) : nullptr;
    return n ? n : "";
}

bool PlatformDisplay_GetDesktopMode(int display, PlatformDisplayMode* out)
{
    SDL_DisplayMode m;
    // A failure returns before ToMode, so *out keeps what the caller had in it.
    if (!VideoUp() || SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
    ToMode(m, out);
    return true;
}

int PlatformDisplay_ModeCount(int display)
{
    if (!VideoUp()) return 0;
    const int n = SDL_GetNumDisplayModes(display);
    return n > 0 ? n : 0;
}

bool PlatformDisplay_GetMode(int display, int index, PlatformDisplayMode* out)
{
    SDL_DisplayMode m;
    if (!VideoUp() || SDL_GetDisplayMode(display, index, &m) != 0) return false;
    ToMode(m, out);
    return true;
}

bool PlatformDisplay_GetMouse(int* x, int* y)
{
    if (!VideoUp()) return false;
    SDL_GetGlobalMouseState(x, y);
    return true;
}

void PlatformDisplay_SetMouse(int x, int y)
{
    if (VideoUp()) SDL_WarpMouseGlobal(x, y);
}

bool PlatformDisplay_GetClientSize(PlatformWindow* w, int* width, int* height)
{
    SDL_Window* s = Platform_SdlWindow(w);
    if (!s) return false;
    SDL_GetWindowSize(s, width, height);
    return true;
}

bool PlatformDisplay_GetClientPosition(PlatformWindow* w, int* x, int* y)
{
    SDL_Window* s = Platform_SdlWindow(w);
    if (!s) return false;
    SDL_GetWindowPosition(s, x, y);
    return true;
}

void PlatformDisplay_PlaceWindow(PlatformWindow* w, int x, int y, int width, int height)
{
    SDL_Window* s = Platform_SdlWindow(w);
    // A width or height below 1 drops the whole request, the move included.
    if (!s || width < 1 || height < 1) return;
    SDL_SetWindowSize(s, width, height);
    SDL_SetWindowPosition(s, x, y);
}

void PlatformDisplay_SetFullscreen(PlatformWindow* w, bool fullscreen)
{
    // Desktop fullscreen covers the display at its present mode and does not switch modes; flag 0
    // goes back to a window.
    if (SDL_Window* s = Platform_SdlWindow(w)) SDL_SetWindowFullscreen(s, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void PlatformDisplay_ShowWindow(PlatformWindow* w)
{
    if (SDL_Window* s = Platform_SdlWindow(w)) SDL_ShowWindow(s);
}

bool PlatformDisplay_WindowActive(PlatformWindow* w)
{
    SDL_Window* s = Platform_SdlWindow(w);
    // A null window counts as not active, and the test of s must come before its flags are read.
    return s && (SDL_GetWindowFlags(s) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

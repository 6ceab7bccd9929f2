// The window's icon: every size of it where the desktop takes them, else
// SDL's one picture.
#include <SDL.h>

#include "platform/window_icon_internal.h"
#include "platform/window_sdl_internal.h"

bool Platform_WindowSetIcon(PlatformWindow* w, const PlatformIconImage* images, int count)
{
    SDL_Window* window = w ? Platform_SdlWindow(w) : nullptr;
    if (!window || count <= 0) return false;
    if (Platform_X11SetIconSizes(window, images, count)) return true;
    // Fallback for one picture: the largest by area wins, so 48x48 (2304) beats 16x16 (256), and
    // the earlier one stays on a tie.
    const PlatformIconImage* largest = &images[0];
    for (int i = 1; i < count; ++i)
        if (images[i].width * images[i].height > largest->width * largest->height) largest = &images[i];
    // The surface borrows the caller's pixels, with rows of width * 4 bytes; SDL keeps its own
    // copy for the window, so the surface can be freed right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(largest->pixels), largest->width,
                                                              largest->height, 32, largest->width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}

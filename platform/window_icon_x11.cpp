// Every size of the window's icon on an X server: SDL hands the desktop one
// picture only, which it then scales. Written once, never first as that one
// picture: a panel that reads the first change keeps what it read.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "platform/window_icon_internal.h"

bool Platform_X11SetIconSizes(SDL_Window* window, const PlatformIconImage* images, int count)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    // _NET_WM_ICON: width, height and the pixels of each size, one long a value.
    std::vector<unsigned long> data;
    for (int i = 0; i < count; ++i) {
        const PlatformIconImage& im = images[i];
        data.push_back(static_cast<unsigned long>(im.width));
        data.push_back(static_cast<unsigned long>(im.height));
        data.insert(data.end(), im.pixels, im.pixels + size_t(im.width) * size_t(im.height));
    }
    Display* display = info.info.x11.display;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XFlush(display);
    return true;
}

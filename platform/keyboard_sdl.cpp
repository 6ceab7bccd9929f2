// The system keyboard as SDL sees it: the window's own key state and event
// queue.
#include "platform/window.h"

#include <SDL.h>

#include "platform/keymap_sdl.h"
#include "platform/window_sdl_internal.h"

bool Platform_ShiftDown(bool right)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys && keys[right ? SDL_SCANCODE_RSHIFT : SDL_SCANCODE_LSHIFT];
}

bool Platform_KeyDownNow(int virtualKey)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || virtualKey <= 0 || virtualKey > 255) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) return false;
    if (virtualKey >= 160 && virtualKey <= 165) {
        const SDL_Scancode sc = SDL_Scancode(Platform_SdlScancodeFromVirtualKey(virtualKey));
        return sc < count && keys[sc];
    }
    // Either of a pair (both Shifts are 16) counts.
    for (int sc = 0; sc < count; ++sc) {
        bool extended;
        if (keys[sc] && Platform_VirtualKeyFromSdl(sc, &extended) == virtualKey) return true;
    }
    return false;
}

bool Platform_NumLockOn() { return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_NUM) != 0; }

void Platform_PushKey(int virtualKey, bool down)
{
    const SDL_Scancode sc = SDL_Scancode(Platform_SdlScancodeFromVirtualKey(virtualKey));
    if (sc == SDL_SCANCODE_UNKNOWN) return;
    if (!Platform_SdlEventsReady()) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = Uint16(SDL_GetModState());
    SDL_PushEvent(&e);
}

void Platform_ToggleNumLock()
{
    Platform_PushKey(0x90, true);
    Platform_PushKey(0x90, false);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetModState(SDL_Keymod(SDL_GetModState() ^ KMOD_NUM));
}

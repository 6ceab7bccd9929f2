// The system keyboard: the X server's when the window is on one
// (keyboard_x11.cpp), otherwise as SDL sees it: the window's own key state and
// event queue.
#include "platform/window.h"

#include <SDL.h>

#include "platform/keyboard_x11.h"
#include "platform/keymap_sdl.h"
#include "platform/window_sdl_internal.h"

namespace {

bool SdlKeyDown(int virtualKey)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) return false;
    int scancodes[8];
    const int n = Platform_SdlScancodesOfVirtualKey(virtualKey, scancodes, 8);
    for (int i = 0; i < n; ++i)
        if (scancodes[i] > 0 && scancodes[i] < count && keys[scancodes[i]]) return true;
    return false;
}

void SdlPushKey(int virtualKey, bool down)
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

bool NumLockLit()
{
    bool on = false;
    if (Platform_X11NumLockLit(&on)) return on;
    return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_NUM) != 0;
}

}  // namespace

bool Platform_ShiftDown(bool right) { return Platform_KeyDownNow(right ? 161 : 160); }

bool Platform_KeyDownNow(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255) return false;
    bool down = false;
    if (Platform_X11KeyDown(virtualKey, &down)) return down;
    return SdlKeyDown(virtualKey);
}

// On while the lock is on and the key is not held down at this moment.
bool Platform_NumLockOn() { return NumLockLit() && !Platform_KeyDownNow(0x90); }

void Platform_PushKey(int virtualKey, bool down)
{
    if (!Platform_X11SendKey(virtualKey, down)) SdlPushKey(virtualKey, down);
}

void Platform_ToggleNumLock()
{
    if (Platform_X11SendKey(0x90, true)) {
        Platform_X11SendKey(0x90, false);
        return;
    }
    SdlPushKey(0x90, true);
    SdlPushKey(0x90, false);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetModState(SDL_Keymod(SDL_GetModState() ^ KMOD_NUM));
}

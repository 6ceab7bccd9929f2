// The system keyboard over the X server the game's window is on: the state of
// the whole keyboard and its lock indicators, and keys sent into the server's
// input stream through XTEST. Through SDL's own connection, so on the game's
// thread only.
#include "platform/keyboard_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

#include "platform/keymap_sdl.h"
#include "platform/x11_window.h"

namespace {

Display* MainDisplay()
{
    PlatformX11Window w;
    return Platform_X11MainWindow(&w) ? w.display : nullptr;
}

// The server's keycodes of a virtual key, in the order of the key table (the
// first is the key sent for it); gives the number written.
int Keycodes(Display* d, int virtualKey, KeyCode* out, int capacity)
{
    int scancodes[8];
    const int n = Platform_SdlScancodesOfVirtualKey(virtualKey, scancodes, 8);
    int count = 0;
    for (int i = 0; i < n && count < capacity; ++i) {
        const KeySym sym = Platform_X11KeysymFromSdl(scancodes[i]);
        const KeyCode code = sym ? XKeysymToKeycode(d, sym) : 0;
        if (code) out[count++] = code;
    }
    return count;
}

// Asked once per connection: the display's name tells a new server from the
// last one when a connection comes back at the same address.
bool HasXtest(Display* d)
{
    static Display* asked = nullptr;
    static std::string name;
    static bool present = false;
    if (d != asked || name != DisplayString(d)) {
        int event, error, major, minor;
        X11ErrorTrap trap(d);
        present = XTestQueryExtension(d, &event, &error, &major, &minor) && !trap.Failed();
        asked = d;
        name = DisplayString(d);
    }
    return present;
}

}  // namespace

bool Platform_X11KeyDown(int virtualKey, bool* down)
{
    Display* d = MainDisplay();
    if (!d) return false;
    *down = false;
    KeyCode codes[8];
    const int n = Keycodes(d, virtualKey, codes, 8);
    if (n == 0) return true;
    // One bit per keycode; the request takes no argument that can be refused.
    char keys[32] = {};
    XQueryKeymap(d, keys);
    for (int i = 0; i < n; ++i)
        if (keys[codes[i] / 8] & (1 << (codes[i] % 8))) *down = true;
    return true;
}

bool Platform_X11NumLockLit(bool* on)
{
    Display* d = MainDisplay();
    if (!d) return false;
    // The server's own lock state, which lights the indicator. Without the
    // keyboard extension the call says so instead of sending a request.
    XkbStateRec state{};
    const unsigned mask = XkbKeysymToModifiers(d, XK_Num_Lock);
    *on = mask != 0 && XkbGetState(d, XkbUseCoreKbd, &state) == Success && (state.locked_mods & mask) != 0;
    return true;
}

bool Platform_X11SendKey(int virtualKey, bool down)
{
    Display* d = MainDisplay();
    if (!d || !HasXtest(d)) return false;
    KeyCode code;
    if (Keycodes(d, virtualKey, &code, 1) == 0) return false;
    X11ErrorTrap trap(d);
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    // Handled by the server before the caller looks at the keyboard again.
    return !trap.Failed();
}

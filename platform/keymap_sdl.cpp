// SDL keys to the Windows virtual-key codes that scripts and saved inputs use.
#include <SDL.h>

#include "platform/keymap_sdl.h"
#include "platform/window.h"

int Platform_VirtualKeyFromSdl(int scancode, bool* extended)
{
    *extended = false;
    const SDL_Scancode sc = static_cast<SDL_Scancode>(scancode);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 0x7C + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    struct Row {
        SDL_Scancode sc;
        int vk;
        bool extended;
    };
    static const Row rows[] = {
        {SDL_SCANCODE_0, '0', false},
        {SDL_SCANCODE_RETURN, 0x0D, false},
        {SDL_SCANCODE_KP_ENTER, 0x0D, true},
        {SDL_SCANCODE_ESCAPE, 0x1B, false},
        {SDL_SCANCODE_BACKSPACE, 0x08, false},
        {SDL_SCANCODE_TAB, 0x09, false},
        {SDL_SCANCODE_SPACE, 0x20, false},
        {SDL_SCANCODE_LSHIFT, 0x10, false},
        {SDL_SCANCODE_RSHIFT, 0x10, false},
        {SDL_SCANCODE_LCTRL, 0x11, false},
        {SDL_SCANCODE_RCTRL, 0x11, true},
        {SDL_SCANCODE_LALT, 0x12, false},
        {SDL_SCANCODE_RALT, 0x12, true},
        {SDL_SCANCODE_PAUSE, 0x13, false},
        {SDL_SCANCODE_CAPSLOCK, 0x14, false},
        {SDL_SCANCODE_PAGEUP, 0x21, true},
        {SDL_SCANCODE_PAGEDOWN, 0x22, true},
        {SDL_SCANCODE_END, 0x23, true},
        {SDL_SCANCODE_HOME, 0x24, true},
        {SDL_SCANCODE_LEFT, 0x25, true},
        {SDL_SCANCODE_UP, 0x26, true},
        {SDL_SCANCODE_RIGHT, 0x27, true},
        {SDL_SCANCODE_DOWN, 0x28, true},
        {SDL_SCANCODE_PRINTSCREEN, 0x2C, true},
        {SDL_SCANCODE_INSERT, 0x2D, true},
        {SDL_SCANCODE_DELETE, 0x2E, true},
        {SDL_SCANCODE_LGUI, 0x5B, true},
        {SDL_SCANCODE_RGUI, 0x5C, true},
        {SDL_SCANCODE_APPLICATION, 0x5D, true},
        {SDL_SCANCODE_KP_0, 0x60, false},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A, false},
        {SDL_SCANCODE_KP_PLUS, 0x6B, false},
        {SDL_SCANCODE_KP_MINUS, 0x6D, false},
        {SDL_SCANCODE_KP_PERIOD, 0x6E, false},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F, true},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, true},
        {SDL_SCANCODE_SCROLLLOCK, 0x91, false},
        {SDL_SCANCODE_SEMICOLON, 0xBA, false},
        {SDL_SCANCODE_EQUALS, 0xBB, false},
        {SDL_SCANCODE_COMMA, 0xBC, false},
        {SDL_SCANCODE_MINUS, 0xBD, false},
        {SDL_SCANCODE_PERIOD, 0xBE, false},
        {SDL_SCANCODE_SLASH, 0xBF, false},
        {SDL_SCANCODE_GRAVE, 0xC0, false},
        {SDL_SCANCODE_LEFTBRACKET, 0xDB, false},
        {SDL_SCANCODE_BACKSLASH, 0xDC, false},
        {SDL_SCANCODE_RIGHTBRACKET, 0xDD, false},
        {SDL_SCANCODE_APOSTROPHE, 0xDE, false},
        {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, false},
    };
    for (const Row& r : rows)
        if (r.sc == sc) {
            *extended = r.extended;
            return r.vk;
        }
    return 0;
}

int Platform_SdlScancodeFromVirtualKey(int virtualKey)
{
    switch (virtualKey) {
    case 160: return SDL_SCANCODE_LSHIFT;
    case 161: return SDL_SCANCODE_RSHIFT;
    case 162: return SDL_SCANCODE_LCTRL;
    case 163: return SDL_SCANCODE_RCTRL;
    case 164: return SDL_SCANCODE_LALT;
    case 165: return SDL_SCANCODE_RALT;
    default: break;
    }
    if (virtualKey <= 0) return SDL_SCANCODE_UNKNOWN;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        bool extended;
        if (Platform_VirtualKeyFromSdl(sc, &extended) == virtualKey) return sc;
    }
    return SDL_SCANCODE_UNKNOWN;
}

int Platform_Utf8ToUtf16(const char* utf8, char16_t* out, int capacity)
{
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p && n < capacity;) {
        uint32_t cp;
        int len;
        if (*p < 0x80) { cp = *p; len = 1; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; len = 2; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; len = 3; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; len = 4; }
        else { ++p; continue; }
        int i = 1;
        for (; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80) break;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        p += i;
        if (i < len) continue;  // a broken sequence is dropped
        if (cp >= 0x10000) {
            if (n + 2 > capacity) break;
            cp -= 0x10000;
            out[n++] = char16_t(0xD800 + (cp >> 10));
            out[n++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = char16_t(cp);
        }
    }
    return n;
}

int Platform_ControlCharacter(int virtualKey, int modifiers)
{
    if (modifiers & kModAlt) return 0;
    switch (virtualKey) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B: return virtualKey;
    default: break;
    }
    if ((modifiers & kModCtrl) && virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
    return 0;
}

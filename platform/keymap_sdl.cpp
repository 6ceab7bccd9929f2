// SDL keys to the Windows virtual-key codes that scripts and saved inputs use.
#include <SDL.h>
#include <X11/keysym.h>

#include "platform/keymap_sdl.h"
#include "platform/window.h"

namespace {

// The keys outside the runs of letters, digits, function keys and keypad
// digits: their virtual key, whether Windows calls them extended, and the X
// key symbol of the same key.
struct Row {
    // The key's position as SDL numbers it. RowOf searches on this field, and each scancode has
    // one row.
    SDL_Scancode sc;
    // Not unique in the table: Return and keypad Enter are both 0x0D, and only the extended field
    // tells them apart.
    int vk;
    bool extended;
    // The unshifted symbol, which the X side turns into a keycode of the server.
    unsigned long keysym;
};
// Both zeros need rows of their own because SDL numbers 0 after 9, while the virtual keys and key
// symbols put it before 1. The runs that start at 1 therefore cannot reach it by adding an offset.
const Row kRows[] = {
    {SDL_SCANCODE_0, '0', false, XK_0},
    {SDL_SCANCODE_RETURN, 0x0D, false, XK_Return},
    {SDL_SCANCODE_KP_ENTER, 0x0D, true, XK_KP_Enter},
    {SDL_SCANCODE_ESCAPE, 0x1B, false, XK_Escape},
    {SDL_SCANCODE_BACKSPACE, 0x08, false, XK_BackSpace},
    {SDL_SCANCODE_TAB, 0x09, false, XK_Tab},
    {SDL_SCANCODE_SPACE, 0x20, false, XK_space},
    {SDL_SCANCODE_LSHIFT, 0x10, false, XK_Shift_L},
    {SDL_SCANCODE_RSHIFT, 0x10, false, XK_Shift_R},
    {SDL_SCANCODE_LCTRL, 0x11, false, XK_Control_L},
    {SDL_SCANCODE_RCTRL, 0x11, true, XK_Control_R},
    {SDL_SCANCODE_LALT, 0x12, false, XK_Alt_L},
    {SDL_SCANCODE_RALT, 0x12, true, XK_Alt_R},
    {SDL_SCANCODE_PAUSE, 0x13, false, XK_Pause},
    {SDL_SCANCODE_CAPSLOCK, 0x14, false, XK_Caps_Lock},
    {SDL_SCANCODE_PAGEUP, 0x21, true, XK_Prior},
    {SDL_SCANCODE_PAGEDOWN, 0x22, true, XK_Next},
    {SDL_SCANCODE_END, 0x23, true, XK_End},
    {SDL_SCANCODE_HOME, 0x24, true, XK_Home},
    {SDL_SCANCODE_LEFT, 0x25, true, XK_Left},
    {SDL_SCANCODE_UP, 0x26, true, XK_Up},
    {SDL_SCANCODE_RIGHT, 0x27, true, XK_Right},
    {SDL_SCANCODE_DOWN, 0x28, true, XK_Down},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, true, XK_Print},
    {SDL_SCANCODE_INSERT, 0x2D, true, XK_Insert},
    {SDL_SCANCODE_DELETE, 0x2E, true, XK_Delete},
    {SDL_SCANCODE_LGUI, 0x5B, true, XK_Super_L},
    {SDL_SCANCODE_RGUI, 0x5C, true, XK_Super_R},
    {SDL_SCANCODE_APPLICATION, 0x5D, true, XK_Menu},
    {SDL_SCANCODE_KP_0, 0x60, false, XK_KP_0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, false, XK_KP_Multiply},
    {SDL_SCANCODE_KP_PLUS, 0x6B, false, XK_KP_Add},
    {SDL_SCANCODE_KP_MINUS, 0x6D, false, XK_KP_Subtract},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, false, XK_KP_Decimal},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, true, XK_KP_Divide},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, true, XK_Num_Lock},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, false, XK_Scroll_Lock},
    {SDL_SCANCODE_SEMICOLON, 0xBA, false, XK_semicolon},
    {SDL_SCANCODE_EQUALS, 0xBB, false, XK_equal},
    {SDL_SCANCODE_COMMA, 0xBC, false, XK_comma},
    {SDL_SCANCODE_MINUS, 0xBD, false, XK_minus},
    {SDL_SCANCODE_PERIOD, 0xBE, false, XK_period},
    {SDL_SCANCODE_SLASH, 0xBF, false, XK_slash},
    {SDL_SCANCODE_GRAVE, 0xC0, false, XK_grave},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, false, XK_bracketleft},
    {SDL_SCANCODE_BACKSLASH, 0xDC, false, XK_backslash},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, false, XK_bracketright},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, false, XK_apostrophe},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, false, XK_less},
};

// Linear search; null means that the scancode has no row, which both callers turn into 0.
const Row* RowOf(SDL_Scancode sc)
{
    for (const Row& r : kRows)
        if (r.sc == sc) return &r;
    return nullptr;
}

}  // namespace

int Platform_VirtualKeyFromSdl(int scancode, bool* extended)
{
    *extended = false;
    const SDL_Scancode sc = static_cast<SDL_Scancode>(scancode);
    // The runs rely on SDL numbering these keys consecutively: the scancode of C is two past that
    // of A, so it gives 'A' + 2 = 67. They leave *extended false.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
    // F13 to F24 are a separate run because SDL does not number F13 right after F12, although the
    // virtual keys do continue: 0x7B for F12, 0x7C for F13.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 0x7C + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    const Row* r = RowOf(sc);
    if (!r) return 0;
    *extended = r->extended;
    return r->vk;
}

unsigned long Platform_X11KeysymFromSdl(int scancode)
{
    const SDL_Scancode sc = static_cast<SDL_Scancode>(scancode);
    // Starts at the lower-case symbol because that is what the key gives without Shift.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return XK_a + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return XK_1 + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return XK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return XK_F13 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return XK_KP_1 + (sc - SDL_SCANCODE_KP_1);
    const Row* r = RowOf(sc);
    // 0 is X's NoSymbol, so a caller can test it before asking for a keycode.
    return r ? r->keysym : 0;
}

// Finds the keys by running the forward mapping over every scancode, so the two directions cannot
// disagree and a new row in the table is found here too.
int Platform_SdlScancodesOfVirtualKey(int virtualKey, int* out, int capacity)
{
    // The cases below write out[0] without a check of their own.
    if (capacity < 1) return 0;
    switch (virtualKey) {
    // The forward mapping never yields 160 to 165, since it gives both sides of a pair the same
    // code, so the search below would find nothing for them.
    case 160: out[0] = SDL_SCANCODE_LSHIFT; return 1;
    case 161: out[0] = SDL_SCANCODE_RSHIFT; return 1;
    case 162: out[0] = SDL_SCANCODE_LCTRL; return 1;
    case 163: out[0] = SDL_SCANCODE_RCTRL; return 1;
    case 164: out[0] = SDL_SCANCODE_LALT; return 1;
    case 165: out[0] = SDL_SCANCODE_RALT; return 1;
    default: break;
    }
    // 0 is the forward mapping's answer for a key without a code; searching for it would match
    // every unmapped scancode.
    if (virtualKey <= 0) return 0;
    // Either of a pair (both Shifts are 16) counts.
    int n = 0;
    // Results come in ascending scancode order, not in table order: 13 gives Return and then
    // keypad Enter. A full buffer ends the search early.
    for (int sc = 0; sc < SDL_NUM_SCANCODES && n < capacity; ++sc) {
        bool extended;
        if (Platform_VirtualKeyFromSdl(sc, &extended) == virtualKey) out[n++] = sc;
    }
    return n;
}

int Platform_SdlScancodeFromVirtualKey(int virtualKey)
{
    int sc = SDL_SCANCODE_UNKNOWN;
    // A capacity of 1 stops the search at the lowest scancode, so 13 gives Return and never keypad
    // Enter.
    return Platform_SdlScancodesOfVirtualKey(virtualKey, &sc, 1) == 1 ? sc : SDL_SCANCODE_UNKNOWN;
}

// Writes no terminating zero; the caller has to use the returned count.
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
            // The terminating zero is no continuation byte either, so a sequence cut short by the
            // end of the text stops here and nothing past the terminator is read.
            if ((p[i] & 0xC0) != 0x80) break;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // Skips only the bytes accepted so far. The byte that broke the sequence is looked at
        // again as a possible start: E2 41 drops E2 and still gives 'A'.
        p += i;
        if (i < len) continue;  // a broken sequence is dropped
        if (cp >= 0x10000) {
            // A surrogate pair is written whole or not at all, so the output can end one unit
            // short of capacity.
            if (n + 2 > capacity) break;
            // For example 0x1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200
            // give the pair D83D DE00.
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
    // Comes first so that Alt also silences the four keys below.
    if (modifiers & kModAlt) return 0;
    switch (virtualKey) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B: return virtualKey;
    default: break;
    }
    // Ctrl+C gives 67 - 65 + 1 = 3.
    if ((modifiers & kModCtrl) && virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
    return 0;
}

/*
 * Shows an error report in an SDL message box and moves text to and from the system clipboard. The
 * dialog shortens the report for display but hands the full text to the clipboard function when
 * Copy is pressed. Both clipboard functions start SDL's video subsystem on demand and fail when it
 * will not start.
 */
#include "platform/error_dialog.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

enum ButtonId { kAbort = 1, kIgnore = 0, kCopy = 2 };

// A message box does not scroll: a long report would push the buttons off
// the screen, so the box shows the head and Copy gives the whole text.
constexpr int kShownLines = 40;

std::string ShownText(const char* text)
{
    std::string out;
    int lines = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') continue;
        if (*p == '\n' && ++lines == kShownLines) {
            out += "\n...";
            break;
        }
        out += *p;
    }
    return out;
}

bool VideoReady()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool Platform_SetClipboardText(const char* text)
{
    if (!VideoReady()) return false;
    return SDL_SetClipboardText(text ? text : "") == 0;
}

char* Platform_GetClipboardText()
{
    if (!VideoReady()) return nullptr;
    char* sdl = SDL_GetClipboardText();
    if (!sdl) return nullptr;
    const size_t n = SDL_strlen(sdl);
    // The copy lets the caller release the text with free(), since SDL's own buffer has to go back
    // through SDL_free.
    char* out = static_cast<char*>(std::malloc(n + 1));
    if (out) SDL_memcpy(out, sdl, n + 1);
    SDL_free(sdl);
    return out;
}

int Platform_ErrorDialog(const char* title, const char* text, bool allowIgnore)
{
    const int fallback = allowIgnore ? kIgnore : kAbort;
    if (!text) text = "";
    const std::string shown = ShownText(text);
    SDL_MessageBoxButtonData buttons[3];
    int count = 0;
    buttons[count++] = {allowIgnore ? 0u : Uint32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT), kAbort, "Abort"};
    // Escape picks Ignore when it is offered and Abort otherwise, the same answer as fallback.
    if (allowIgnore) buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIgnore, "Ignore"};
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kCopy, "Copy"};

    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = title ? title : "";
    data.message = shown.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    for (;;) {
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) return fallback;
        if (pressed == kCopy) {
            // The full text is copied, not the shortened one, and the box opens again, so kCopy is
            // never returned.
            Platform_SetClipboardText(text);
            continue;
        }
        if (pressed == kAbort || pressed == kIgnore) return pressed;
        return fallback;  // closed without a button
    }
}

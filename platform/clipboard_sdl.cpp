// The desktop clipboard through SDL.
#include "platform/window.h"

#include <SDL.h>

bool Platform_ClipboardHasText()
{
    // SDL's clipboard belongs to its video subsystem, so without video there is no text.
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText() == SDL_TRUE;
}

char* Platform_ClipboardGetText()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    // SDL allocates this string; the caller returns it through Platform_ClipboardFree.
    return SDL_GetClipboardText();
}

void Platform_ClipboardFree(char* text) { SDL_free(text); }

void Platform_ClipboardSetText(const char* text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text ? text : "");
}

// For platform files only: the icon's sizes as the X server takes them.
#pragma once
#include "platform/window_icon.h"

struct SDL_Window;

// Puts every size on the window in one change, for the desktop to choose
// from; false when the window is not on an X server.
bool Platform_X11SetIconSizes(SDL_Window* window, const PlatformIconImage* images, int count);

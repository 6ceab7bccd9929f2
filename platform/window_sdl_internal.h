// For platform files only: the SDL window behind a PlatformWindow.
#pragma once

struct SDL_Window;
struct PlatformWindow;
SDL_Window* Platform_SdlWindow(PlatformWindow* w);

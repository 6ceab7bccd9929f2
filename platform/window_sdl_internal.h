// For platform files only: the SDL window behind a PlatformWindow.
#pragma once

struct SDL_Window;
struct PlatformWindow;
SDL_Window* Platform_SdlWindow(PlatformWindow* w);
// The window the game made last and has not destroyed; null when none.
SDL_Window* Platform_SdlMainWindow();
// Starts SDL's event layer when nothing has yet; false when it cannot.
bool Platform_SdlEventsReady();

// Called before a window that OpenGL draws into is made: a driver that can
// run the GL calls on a thread of its own is asked to (a player's own choice
// in the environment stands), so that the game thread only queues them while
// the driver processes vertices and bins triangles beside it.
void Platform_SdlBeforeGlWindow();

// The message box of Platform_MessageBox where GTK cannot start.
int Platform_SdlMessageBox(const char* title, const char* text, int buttons);

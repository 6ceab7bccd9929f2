// The runner's one top-level window and what its messages become. Its flags
// and handle, which the layers below read, are in runner/graphics/window.h.
#pragma once
#include "runner/graphics/window.h"

struct PlatformWindow;
struct PlatformEvent;

// Creates the main window with a client area of the given size, fitted to
// the desktop; null (with its main-console line) when it cannot.
PlatformWindow* Window_Create(int width, int height, unsigned infoFlags, const char* caption, bool showCursorOption);
void Window_Destroy();
// Handles one window message.
void Window_Proc(const PlatformEvent& e);
// The client size a window of this size gets on a desktop of this size.
void Window_FitToDesktop(int* width, int* height, int desktopWidth, int desktopHeight, int border, bool keepAspect);

// The main window's icon.
#pragma once
#include <cstdint>

struct PlatformWindow;

// One size of the icon: pixels 0xAARRGGBB, rows top to bottom.
struct PlatformIconImage {
    int width, height;
    const uint32_t* pixels;
};

// Gives the window every size of its icon, so the desktop shows the one it
// wants; false when the window can take none.
bool Platform_WindowSetIcon(PlatformWindow* w, const PlatformIconImage* images, int count);

// Drawing over the finished frame in window pixels (on-screen buttons and
// overlays): Begin keeps the matrices, viewport and render states it changes,
// End puts them back.
#pragma once

void Overlay_BeginScreenDraw();
// The same over an area of w x h pixels from the top-left corner.
void Overlay_BeginPixelDraw(int w, int h);
void Overlay_EndScreenDraw();

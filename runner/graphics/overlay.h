// Drawing over the finished frame in window pixels (on-screen buttons and
// overlays): Begin keeps the matrices, viewport and render states it changes,
// End puts them back.
#pragma once

void Overlay_BeginScreenDraw();
void Overlay_EndScreenDraw();

// What the renderer needs of the debug overlay and of script error reports.
#pragma once
#include <cstdint>

void DebugOverlay_Init();
// Frame-start stamps.
void DebugOverlay_BeginFrame();
// Draws the overlay after the frame's last flush and advances the frame counter.
void DebugOverlay_Draw();
// Frames drawn since start; the glyph and camera caches stamp with it.
extern uint32_t DebugOverlay_FrameCounter;

// A script error raised by the renderer: fatal ones end the run.
void Renderer_ScriptError(bool fatal, const char* format, ...) __attribute__((format(printf, 2, 3)));

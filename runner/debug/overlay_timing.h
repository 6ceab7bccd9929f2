// The frame-rate figures the overlay, fps_real and the exit statistics read,
// from the frame's timing spans (runner/core/frame_timer.h).
#pragma once
#include <cstdint>

#include "runner/core/frame_timer.h"

// Display start-up: the overlay's font and scale.
void Overlay_Init();
// The device's end of every drawn frame: closes "Total", computes the
// figures and counts the frame; pacingPresent is what the previous frame
// spent pacing and presenting.
void Overlay_Draw(int64_t pacingPresent);

// The displays the overlay flags ask for, over the finished frame.
void Overlay_DrawDisplays(int32_t fps);

struct OverlayFigures {
    int32_t fps;
    float fpsReal;
    int32_t minimum;
    int32_t maximum;
    int32_t average;
    uint32_t frames;
};
const OverlayFigures& Overlay_Figures();
// Statistics back to their start values (tests and a new run).
void Overlay_ResetFigures();
// The exit statistics on the debug console.
void FPS_DumpStats();

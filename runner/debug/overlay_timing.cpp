/*
 * Turns the timing span of each drawn frame into frame rates and running statistics, and steps the
 * debug menu and displays along with it. Overlay_Draw closes the frame's span, updates g_Figures,
 * draws, and last finishes the timer's frame. Overlay_Figures and FPS_DumpStats read that same
 * g_Figures, which Overlay_ResetFigures puts back to its start values.
 */
#include "runner/debug/overlay_timing.h"

#include <climits>

#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/debug/debug_menu.h"
#include "runner/text/default_font.h"

namespace {

// Statistics start once this many frames have been counted.
constexpr uint32_t kWarmUpFrames = 100;

// Minimum and maximum start at the opposite extremes, so the first sample replaces both; the
// average starts from 30.
constexpr OverlayFigures kFreshFigures = {0, 0.0f, INT32_MAX, INT32_MIN, 30, 0};
OverlayFigures g_Figures = kFreshFigures;

}  // namespace

void Overlay_Init()
{
    FrameTimer_DropOpen();
    FrameTimer_FinishFrame();
    DefaultFont_LoadImage();
}

void Overlay_Draw(int64_t pacingPresent)
{
    if (!FrameTimer_Started()) FrameTimer_Reset();
    FrameTimer_End();
    const FrameTimerMarker& total = *FrameTimer_Marker(0);
    // A zero span would make both rates infinite: count it as 1 microsecond.
    int64_t span = total.end - total.start;
    if (span < 1) span = 1;
    // With a span of 16000 and 4000 of pacing, fps is 50, while fpsReal, from the span alone, is
    // 62.5.
    const int64_t withPacing = span + (pacingPresent > 0 ? pacingPresent : 0);
    g_Figures.fps = int32_t(float(1000000.0 / double(withPacing)));
    g_Figures.fpsReal = float(1000000.0 / double(span));
    FrameTimer_DropOpen();
    // The count goes up after this test, so from a fresh start the 102nd call is the first to feed
    // the statistics.
    if (g_Figures.frames > kWarmUpFrames) {
        if (g_Figures.fps < g_Figures.minimum) g_Figures.minimum = g_Figures.fps;
        if (g_Figures.fps > g_Figures.maximum) g_Figures.maximum = g_Figures.fps;
        // Moves halfway to each new rate: from 30, two frames at 60 give 45, then 52.
        g_Figures.average = int32_t((int64_t(g_Figures.average) + g_Figures.fps) / 2);
    }
    ++g_Figures.frames;
    DebugMenuInput input;
    if (DebugMenu_ReadInput(&input)) DebugMenu_Step(input);
    Overlay_DrawDisplays(g_Figures.fps);
    FrameTimer_FinishFrame();
    ++DebugOverlay_FrameCounter;
}

const OverlayFigures& Overlay_Figures() { return g_Figures; }
void Overlay_ResetFigures() { g_Figures = kFreshFigures; }

void FPS_DumpStats()
{
    const int32_t average = g_Figures.average;
    // A run too short for statistics still holds the start extremes; the average is printed in
    // their place.
    const int32_t minimum = g_Figures.minimum == INT32_MAX ? average : g_Figures.minimum;
    const int32_t maximum = g_Figures.maximum == INT32_MIN ? average : g_Figures.maximum;
    g_DebugConsole->Output("---------------------------------------------------------------\n");
    g_DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    g_DebugConsole->Output("%d, %d, %d\n", minimum, maximum, average);
    g_DebugConsole->Output("---------------------------------------------------------------\n");
}

#include "runner/debug/overlay_timing.h"

#include <climits>

#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/debug/debug_menu.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/texture.h"
#include "runner/text/default_font.h"

uint32_t DebugOverlay_FrameCounter = 0;

namespace {

constexpr uint32_t kTotalColour = 0xFF000080;
// Statistics start once this many frames have been counted.
constexpr uint32_t kWarmUpFrames = 100;

struct FrameTimers {
    FrameTimerMarker markers[kFrameTimerMarkers];
    int32_t count;
    int32_t open[kFrameTimerDepth];
    int32_t depth;
    bool started;
    int64_t frameStart;
};
FrameTimers g_Timers = {};

constexpr OverlayFigures kFreshFigures = {0, 0.0f, INT32_MAX, INT32_MIN, 30, 0};
OverlayFigures g_Figures = kFreshFigures;

}  // namespace

void FrameTimer_Begin(uint32_t colour, const char* name)
{
    if (!g_Timers.started) FrameTimer_Reset();
    if (g_Timers.count >= kFrameTimerMarkers) return;
    const int32_t index = g_Timers.count++;
    g_Timers.markers[index] = {Clock_Microseconds(), 0, colour, name};
    // The open stack holds 20; deeper spans are timed but close with their parent.
    if (g_Timers.depth < kFrameTimerDepth) g_Timers.open[g_Timers.depth++] = index;
}

void FrameTimer_End()
{
    if (g_Timers.depth <= 0) return;
    g_Timers.markers[g_Timers.open[--g_Timers.depth]].end = Clock_Microseconds();
}

void FrameTimer_Reset()
{
    g_Timers.depth = 0;
    g_Timers.started = true;
    g_Timers.frameStart = Clock_Microseconds();
    g_Timers.count = 0;
    Texture_StageChanges = 0;
    g_Batch.drawCalls = 0;
    FrameTimer_Begin(kTotalColour, "Total");
}

int32_t FrameTimer_Count() { return g_Timers.count; }
const FrameTimerMarker* FrameTimer_Marker(int32_t index)
{
    return index >= 0 && index < g_Timers.count ? &g_Timers.markers[index] : nullptr;
}
int64_t FrameTimer_FrameStart() { return g_Timers.frameStart; }

void Overlay_Init()
{
    g_Timers.depth = 0;
    g_Timers.started = false;
    DefaultFont_LoadImage();
}

void Overlay_Draw(int64_t pacingPresent)
{
    if (!g_Timers.started) FrameTimer_Reset();
    FrameTimer_End();
    const FrameTimerMarker& total = g_Timers.markers[0];
    // A zero span would make both rates infinite: count it as 1 microsecond.
    int64_t span = total.end - total.start;
    if (span < 1) span = 1;
    const int64_t withPacing = span + (pacingPresent > 0 ? pacingPresent : 0);
    g_Figures.fps = int32_t(float(1000000.0 / double(withPacing)));
    g_Figures.fpsReal = float(1000000.0 / double(span));
    g_Timers.depth = 0;
    if (g_Figures.frames > kWarmUpFrames) {
        if (g_Figures.fps < g_Figures.minimum) g_Figures.minimum = g_Figures.fps;
        if (g_Figures.fps > g_Figures.maximum) g_Figures.maximum = g_Figures.fps;
        g_Figures.average = int32_t((int64_t(g_Figures.average) + g_Figures.fps) / 2);
    }
    ++g_Figures.frames;
    DebugMenuInput input;
    if (DebugMenu_ReadInput(&input)) DebugMenu_Step(input);
    Overlay_DrawDisplays(g_Figures.fps);
    g_Timers.started = false;
    ++DebugOverlay_FrameCounter;
}

const OverlayFigures& Overlay_Figures() { return g_Figures; }
void Overlay_ResetFigures() { g_Figures = kFreshFigures; }

void FPS_DumpStats()
{
    const int32_t average = g_Figures.average;
    const int32_t minimum = g_Figures.minimum == INT32_MAX ? average : g_Figures.minimum;
    const int32_t maximum = g_Figures.maximum == INT32_MIN ? average : g_Figures.maximum;
    g_DebugConsole->Output("---------------------------------------------------------------\n");
    g_DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    g_DebugConsole->Output("%d, %d, %d\n", minimum, maximum, average);
    g_DebugConsole->Output("---------------------------------------------------------------\n");
}

/*
 * Records a frame's timing spans in a fixed array, with a stack of indices for those still open.
 * Beginning a span appends a marker and pushes its index; ending one pops the top index and stamps
 * that marker's end time. Finishing a frame only clears the started flag, so its markers stay
 * readable until the next begin or reset.
 */
#include "runner/core/frame_timer.h"

#include "runner/core/thread.h"

uint32_t DebugOverlay_FrameCounter = 0;
void (*FrameTimer_OnReset)() = nullptr;

namespace {

constexpr uint32_t kTotalColour = 0xFF000080;

struct FrameTimers {
    FrameTimerMarker markers[kFrameTimerMarkers];
    int32_t count;
    int32_t open[kFrameTimerDepth];
    int32_t depth;
    bool started;
    int64_t frameStart;
};
FrameTimers g_Timers = {};

}  // namespace

void FrameTimer_Begin(uint32_t colour, const char* name)
{
    if (!g_Timers.started) FrameTimer_Reset();
    if (g_Timers.count >= kFrameTimerMarkers) return;
    const int32_t index = g_Timers.count++;
    // The end time stays 0 until the span is closed.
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
    // Set before the hook and "Total" below: FrameTimer_Begin would otherwise call back into this
    // reset without end.
    g_Timers.started = true;
    g_Timers.frameStart = Clock_Microseconds();
    g_Timers.count = 0;
    if (FrameTimer_OnReset) FrameTimer_OnReset();
    FrameTimer_Begin(kTotalColour, "Total");
}

int32_t FrameTimer_Count() { return g_Timers.count; }
const FrameTimerMarker* FrameTimer_Marker(int32_t index)
{
    return index >= 0 && index < g_Timers.count ? &g_Timers.markers[index] : nullptr;
}
int64_t FrameTimer_FrameStart() { return g_Timers.frameStart; }

bool FrameTimer_Started() { return g_Timers.started; }
void FrameTimer_DropOpen() { g_Timers.depth = 0; }
void FrameTimer_FinishFrame() { g_Timers.started = false; }

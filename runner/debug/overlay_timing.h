// The frame's timing spans and the frame-rate figures the overlay, fps_real
// and the exit statistics read. Times are microseconds of Clock_Microseconds.
#pragma once
#include <cstdint>

// A span of the frame, innermost last; colours are 0xAABBGGRR.
struct FrameTimerMarker {
    int64_t start;
    int64_t end;
    uint32_t colour;
    const char* name;
};
constexpr int32_t kFrameTimerMarkers = 1024;
constexpr int32_t kFrameTimerDepth = 20;

// Opens a span, resetting the timers first when this frame has none yet;
// spans beyond the 1024th are not kept.
void FrameTimer_Begin(uint32_t colour, const char* name);
// Closes the innermost open span; nothing when none is open.
void FrameTimer_End();
// The device's frame start: clears the spans and the per-frame renderer
// counters and opens "Total".
void FrameTimer_Reset();
// Opens a span for the scope's lifetime, closed on every way out.
class FrameTimerSpan {
public:
    FrameTimerSpan(uint32_t colour, const char* name) { FrameTimer_Begin(colour, name); }
    ~FrameTimerSpan() { FrameTimer_End(); }
    FrameTimerSpan(const FrameTimerSpan&) = delete;
    FrameTimerSpan& operator=(const FrameTimerSpan&) = delete;
};
// The runner's spans and their colours.
constexpr uint32_t kSpanTimingWait = 0xFF804040;
constexpr uint32_t kSpanGarbage = 0xFF808080;
constexpr uint32_t kSpanInput = 0xFF00FF00;
constexpr uint32_t kSpanUpdate = 0xFF0000FF;
constexpr uint32_t kSpanDraw = 0xFF00FFFF;
constexpr uint32_t kSpanScroll = 0xFF008080;
constexpr uint32_t kSpanText = 0x00FFFF00;

int32_t FrameTimer_Count();
const FrameTimerMarker* FrameTimer_Marker(int32_t index);
int64_t FrameTimer_FrameStart();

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

// Frames drawn since start; the glyph and camera caches stamp with it.
extern uint32_t DebugOverlay_FrameCounter;

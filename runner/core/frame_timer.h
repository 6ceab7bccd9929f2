// The frame's timing spans, which the overlay draws as bars. Times are
// microseconds of Clock_Microseconds.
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
// The device's frame start: clears the spans, runs FrameTimer_OnReset and
// opens "Total".
void FrameTimer_Reset();
// What else a frame start clears: the renderer's per-frame counters, put
// here by the renderer when it is in the program.
extern void (*FrameTimer_OnReset)();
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
// Whether this frame's spans have begun (the first span or the frame start).
bool FrameTimer_Started();
// Forgets the spans still open; later ends close nothing.
void FrameTimer_DropOpen();
// The frame's spans are done: the next span begins a new frame.
void FrameTimer_FinishFrame();

// Frames drawn since start; the glyph and camera caches stamp with it.
extern uint32_t DebugOverlay_FrameCounter;

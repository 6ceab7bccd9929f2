// The hidden debug menu: traced open with the mouse, it switches the timing
// display and the audio display. Its state lives in the overlay flags word.
#pragma once
#include <cstdint>

// Bits of the overlay flags word (g_Options.debugOverlayFlags).
constexpr uint32_t kOverlayMenuShown = 0x1;
constexpr uint32_t kOverlayTiming = 0x2;
constexpr uint32_t kOverlayMenuActive = 0x8;
constexpr uint32_t kOverlayAudio = 0x10;
constexpr uint32_t kOverlaySyncGroups = 0x20;

// One frame of pointer input, the pointer already in back-buffer pixels.
struct DebugMenuInput {
    int32_t x, y;
    bool held;  // the left button is down
    int32_t width, height;  // the back buffer
};
// Advances the tap sequences or handles the open menu's boxes.
void DebugMenu_Step(const DebugMenuInput& input);
// Back to no progress through either sequence.
void DebugMenu_Reset();
// The pointer from the window's mouse, scaled to the first visible view's port
// (views on), else the room, else the window; false with no window size.
bool DebugMenu_ReadInput(DebugMenuInput* input);

// A sequence entry: the cell of a 10 x 10 grid over the back buffer and how
// far off it the pointer may be.
struct TapCell {
    uint8_t column, row, tolerance;
};
constexpr int32_t kUnlockLength = 7;
constexpr int32_t kMenuLength = 8;
extern const TapCell kUnlockSequence[kUnlockLength];
extern const TapCell kMenuSequence[kMenuLength];

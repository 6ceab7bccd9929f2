// The input state blocks the main loop keeps.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kInputStateBytes = 2560;
extern uint8_t IO_State[kInputStateBytes];
extern uint8_t IO_PrevState[kInputStateBytes];

// Keeps this frame's state as the previous frame's.
void IO_CopyToPrevious();
void IO_Clear();

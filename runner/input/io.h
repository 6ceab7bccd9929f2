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

// What the main window hands to the input layer.
void IO_OnKeyDown(int key, int modifiers, bool repeat);
void IO_OnKeyUp(int key, int modifiers);
void IO_OnChar(char16_t unit);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
// Wheel up (up true) or down with the button and modifier state; whether it
// was handled.
bool IO_OnWheel(bool up, int state, int x, int y);
void IO_OnMouseMove(int x, int y);
// The main window lost the focus to another program's window.
void IO_FocusLost();

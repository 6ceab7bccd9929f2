// The record of a stage's input: one character per frame whose code point is
// the frame's input bits, so every frame is three bytes of UTF-8 and frame n
// starts at byte 3 (n - 1).
#pragma once
#include <cstdint>

struct Value;

// Bits 1 to 512 are the held inputs up, right, down, left, shot, bomb, slow,
// accept, cancel, menu.
constexpr int kFrameSlow = 1024;    // the frame ran while the game was slow
constexpr int kFrameAlways = 2048;  // keeps every code three bytes long

// Text made only of frame characters (the empty text included).
bool InputRecord_IsValid(const Value* record);
// How many whole frames the record holds; 0 for anything but a text.
int32_t InputRecord_Frames(const Value* record);
// The code of frame n (from 1); past the end, a frame with nothing held.
int InputRecord_Frame(const Value* record, int32_t n);
// Adds one frame to the record, in place when only the record holds its text.
void InputRecord_Append(Value* record, int code);

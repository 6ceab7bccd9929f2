// The window's input handlers until the input layer exists: key states in
// the state block, nothing else.
#include "runner/input/io.h"

void IO_OnKeyDown(int key, int, bool)
{
    if (key >= 0 && key < 256) IO_State[key] = 1;
}

void IO_OnKeyUp(int key, int)
{
    if (key >= 0 && key < 256) IO_State[key] = 0;
}

void IO_OnChar(char16_t) {}
void IO_OnMouseDown(int, int, int) {}
void IO_OnMouseUp(int, int, int) {}
bool IO_OnWheel(bool, int, int, int) { return false; }
void IO_OnMouseMove(int, int) {}
void IO_FocusLost() {}

/*
 * Keeps two state blocks of equal size, so the previous frame survives while the current one
 * changes.
 */
#include "runner/input/io.h"

#include <cstring>

uint8_t IO_State[kInputStateBytes];
uint8_t IO_PrevState[kInputStateBytes];

void IO_CopyToPrevious() { std::memcpy(IO_PrevState, IO_State, kInputStateBytes); }

void IO_Clear()
{
    std::memset(IO_State, 0, kInputStateBytes);
    std::memset(IO_PrevState, 0, kInputStateBytes);
}

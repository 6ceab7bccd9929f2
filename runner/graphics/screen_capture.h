// Reading the window's image back.
#pragma once
#include <cstdint>

// The window image in a new buffer of width * height 32-bit pixels (freed
// with delete[]); null when nothing can be read back.
uint32_t* Graphics_ReadScreen(int32_t* width, int32_t* height);

// Reading the window's image back and writing pixels as a PNG file.
#pragma once
#include <cstdint>

// The window image in a new buffer of width * height 32-bit pixels (freed
// with delete[]); null when nothing can be read back.
uint32_t* Graphics_ReadScreen(int32_t* width, int32_t* height);
// False when the file cannot be written.
bool Graphics_WritePNG(const char* file, const uint32_t* pixels, int32_t width, int32_t height);
// Exchanges the red and blue bytes of every pixel.
void Bitmap_SwapRedBlueInPlace(uint32_t* pixels, int64_t count);

// Drawing plain shapes in the current batch.
#pragma once
#include <cstdint>

// A filled (or outlined) rectangle with a script colour (0x00BBGGRR) per
// corner: top-left, top-right, bottom-right, bottom-left.
void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, bool outline);

// Shapes draw nothing until the drawing builtins exist.
#include "runner/graphics/draw_shapes.h"

void Graphics_DrawRectangleColour(float, float, float, float, uint32_t, uint32_t, uint32_t, uint32_t, bool) {}

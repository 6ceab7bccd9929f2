// The current draw alpha, the vertex colour rule that the
// textured draws share, and the corner-id switch they honour.
#pragma once
#include <cstdint>

// The draw alpha, 0..255 (the draw colour beside it is Draw_Colour).
extern uint32_t Draw_Alpha;
// Set while a shader wants each quad's corners marked in the lowest bits of
// the vertex colours.
extern bool Shader_CornerIdEnabled;

// Red and blue of the script colour swapped into 0xAARRGGBB; the alpha byte
// is alpha x 255 truncated toward zero, clamped to 0..255.
uint32_t Colour_MakeARGB(uint32_t scriptColour, float alpha);
// The same with alpha x 255 rounded to the nearest byte.
uint32_t Colour_MakeARGBRounded(uint32_t scriptColour, float alpha);

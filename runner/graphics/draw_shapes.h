// The draw colour and alpha, the colour helpers, and the 2-D primitives that
// untextured drawing, text and the drawing builtins share. Colours given to
// these operations are script colours (0x00BBGGRR) unless named vertex
// colours (0xAARRGGBB). Main thread only.
#pragma once
#include <cstdint>

// ---- colours ----
int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b);
int32_t Colour_MakeRGBBytes(uint8_t r, uint8_t g, uint8_t b);
int32_t Colour_GetRed(int32_t c);
int32_t Colour_GetGreen(int32_t c);
int32_t Colour_GetBlue(int32_t c);

// ---- the draw state ----
void Graphics_SetColour(uint32_t colour);
void Graphics_SetAlpha(float alpha);
// The draw colour with red and blue back in script order, alpha on top.
uint32_t Graphics_GetColour();
float Graphics_GetAlpha();
void Graphics_Clear(uint32_t colour);
void Graphics_ClearAlpha(uint32_t colour, float alpha);
// Clamped to 4..64 and rounded down to a multiple of 4.
void Graphics_SetCirclePrecision(int32_t n);
int32_t Graphics_GetCirclePrecision();
void Graphics_InitCirclePrecision();
// Added to the primitives' vertices; the half-pixel projection sets both to 1.
extern float Primitive_OffsetX, Primitive_OffsetY;

// ---- primitives ----
void Graphics_DrawPoint(float x, float y);
void Graphics_DrawPointColour(float x, float y, uint32_t colour);
void Graphics_DrawLine(float x1, float y1, float x2, float y2);
void Graphics_DrawLineWidth(float x1, float y1, float x2, float y2, float width);
void Graphics_DrawLineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void Graphics_DrawLineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2);
void Graphics_DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Graphics_DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                                 uint32_t c3, bool outline);
void Graphics_DrawRectangle(float x1, float y1, float x2, float y2, bool outline);
// A colour per corner: top-left, top-right, bottom-right, bottom-left.
void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, bool outline);
void Graphics_DrawRoundRect(float x1, float y1, float x2, float y2, float cw, float ch, bool outline);
void Graphics_DrawRoundRectColour(float x1, float y1, float x2, float y2, float cw, float ch, uint32_t centre,
                                  uint32_t edge, bool outline);
void Graphics_DrawRoundRectCore(float x1, float y1, float x2, float y2, float cw, float ch, uint32_t centreVertex,
                                uint32_t edgeVertex, bool outline);
void Graphics_DrawEllipse(float x1, float y1, float x2, float y2, bool outline);
void Graphics_DrawEllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void Graphics_DrawEllipseCore(float x1, float y1, float x2, float y2, uint32_t centreVertex, uint32_t edgeVertex,
                              bool outline);
void Graphics_DrawCircle(float x, float y, float r, bool outline);
void Graphics_DrawCircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline);
void Graphics_DrawArrow(float x1, float y1, float x2, float y2, float size);
void Graphics_DrawButton(float x1, float y1, float x2, float y2, bool up);
// amount is clamped to 0..100; direction 0 right, 1 left, 2 down, 3 up.
void Graphics_DrawHealthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t low,
                            uint32_t middle, uint32_t high, int32_t direction, bool showBack, bool showBorder);

// ---- the script-built primitive (at most 1001 vertices) ----
constexpr int32_t kPrimitiveMaxVertices = 1001;
// False (after "Illegal texture supplied.") for a texture value that is
// neither -1, a texture in use nor a page entry.
bool Graphics_PrimitiveBegin(int32_t kind, intptr_t texture);
void Graphics_AddVertex(float x, float y);
void Graphics_AddVertexColour(float x, float y, uint32_t colour, float alpha);
void Graphics_AddVertexTexture(float x, float y, float u, float v);
void Graphics_AddVertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void Graphics_PrimitiveEnd();
int32_t Graphics_PrimitiveVertexCount();

// The colour and primitive builtins, in registration order.
void Graphics_RegisterPrimitiveFunctions();

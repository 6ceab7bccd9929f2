// Copies between surfaces, pixels written into a surface, surfaces and the
// screen grabbed into bitmaps, and the surface services that buffers use.
#pragma once
#include <cstdint>

struct PlatformTexture;
class TBitmap;

// Copies w x h pixels of source at (sx, sy) to (dx, dy) of destination,
// clipped to both; false when nothing was copied.
bool Surface_CopyRect(PlatformTexture* destination, int dx, int dy, PlatformTexture* source, int sx, int sy, int w,
                      int h);
// The same by surface id, with the destination set as target meanwhile.
bool Surface_Copy(int destination, int x, int y, int source, int left, int top, int width, int height);
// Writes w x h pixels (0xAARRGGBB, rows w apart) at (x, y), cut to the texture.
void Graphics_WriteSurfacePixels(PlatformTexture* texture, const uint32_t* pixels, int x, int y, int w, int h);
// A new 32-bit bitmap of the rectangle; what lies outside the surface is zero.
TBitmap* Surface_GrabToBitmap(int id, int x, int y, int w, int h);
// A new 32-bit bitmap of a rectangle of the current target, cut to the view area.
TBitmap* Graphics_GrabScreenToBitmap(int x, int y, int w, int h);
// Buffers reach surfaces through these from display start on.
void Surface_InstallBufferServices();

void Surface_RegisterCopyFunctions();

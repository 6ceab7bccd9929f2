// Read-back of the screen and of surfaces, the saves built on it and the
// single-pixel reads.
#include "runner/graphics/screen_capture.h"

#include <algorithm>
#include <cstring>

#include "platform/gl/device.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/display.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/window.h"
#include "runner/code/builtin_result.h"
#include "runner/core/runstate.h"

namespace {

// Sizes the device could never hold are refused before any allocation.
bool TooLarge(GpuDevice* d, int w, int h)
{
    if (w <= d->Caps().maxTextureWidth && h <= d->Caps().maxTextureHeight) return false;
    g_DebugConsole->Output("Read-back of %d x %d refused: larger than the largest texture\n", w, h);
    return true;
}

// Both readers call Texture_Prefetch before this, so the pointers are looked up only after it has
// run.
GpuTexture* DeviceSurface(PlatformTexture* t) { return t->renderSurface ? t->renderSurface : t->texture; }

}  // namespace

uint32_t* Graphics_ReadScreenPixels(int limitW, int limitH, int x, int y, int* width, int* height)
{
    GpuDevice* d = g_Display.device;
    if (!d) return nullptr;
    // Draws still waiting in the batch have not reached the device; without the flush the read
    // would miss them.
    Batch_Flush();
    x = std::max(x, 0);
    y = std::max(y, 0);
    // The origin was moved to 0 without shortening the size, so a caller that wants a rectangle
    // cut at the left or top shortens it first, as F_ScreenSavePart does.
    int w = std::min(*width, limitW - x), h = std::min(*height, limitH - y);
    if (w <= 0 || h <= 0) return nullptr;
    GpuTexture* source = nullptr;
    int sw = 0, sh = 0;
    // With no surface bound as target 0, source stays null, which makes ReadPixels read the back
    // buffer measured below.
    if (PlatformTexture* t = Surface_GetPlatformTexture(Surface_CurrentTarget(0))) {
        Texture_Prefetch(t);
        source = DeviceSurface(t);
        d->GetTextureSize(source, &sw, &sh);
    } else {
        d->GetTextureSize(d->BackBuffer(), &sw, &sh);
    }
    // The second cut is to the real target. With a limit of 800, x 700 and a width of 200, the
    // first cut leaves 100; a target 640 wide then gives 640 - 700 = -60, and the read returns
    // null.
    w = std::min(w, sw - x);
    h = std::min(h, sh - y);
    if (w <= 0 || h <= 0 || TooLarge(d, w, h)) return nullptr;
    auto* pixels = new uint32_t[size_t(w) * size_t(h)];
    if (!d->ReadPixels(source, x, y, w, h, pixels, w * 4)) {
        delete[] pixels;
        return nullptr;
    }
    *width = w;
    *height = h;
    return pixels;
}

uint32_t* Graphics_ReadSurfacePixels(PlatformTexture* t, int x, int y, int w, int h)
{
    GpuDevice* d = g_Display.device;
    if (!d || !t) return nullptr;
    Batch_Flush();
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (w < 1 || h < 1 || TooLarge(d, w, h)) return nullptr;
    Texture_Prefetch(t);
    GpuTexture* source = DeviceSurface(t);
    if (!source) return nullptr;
    int tw = 0, th = 0;
    d->GetTextureSize(source, &tw, &th);
    const int cw = std::min(w, tw - x), ch = std::min(h, th - y);
    if (cw <= 0 || ch <= 0) return nullptr;
    // The buffer keeps the size asked for and starts zeroed, while the stride stays w * 4. A 64 x
    // 64 request at x 40 of a texture 50 wide fills 10 pixels of each row and leaves 54 zero.
    auto* pixels = new uint32_t[size_t(w) * size_t(h)]();
    if (!d->ReadPixels(source, x, y, cw, ch, pixels, w * 4)) {
        delete[] pixels;
        return nullptr;
    }
    return pixels;
}

uint32_t* Graphics_ReadScreen(int32_t* width, int32_t* height)
{
    int l = 0, t = 0, r = 0, b = 0;
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    int w = r - l, h = b - t;
    uint32_t* pixels = Graphics_ReadScreenPixels(Window_GetClientWidth(), Window_GetClientHeight(), l, t, &w, &h);
    *width = pixels ? w : 0;
    *height = pixels ? h : 0;
    return pixels;
}

namespace {

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

void SaveScreenRect(const char* file, int x, int y, int w, int h)
{
    // The read cuts w and h in place, so the steps below must use them as they stand after the
    // call: they describe the buffer.
    uint32_t* pixels =
        Graphics_ReadScreenPixels(Window_GetClientWidth(), Window_GetClientHeight(), x, y, &w, &h);
    if (!pixels) return;
    Bitmap_SwapRedBlueInPlace(pixels, w, h);
    // A screen picture must not turn out see-through because of the alpha the target holds.
    Bitmap_SetOpaque(pixels, w, h);
    Graphics_WritePNG(file, pixels, w, h);
    delete[] pixels;
}

BUILTIN(F_ScreenSave)
{
    int l = 0, t = 0, r = 0, b = 0;
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    SaveScreenRect(Arg_GetString(args, 0), l, t, r - l, b - t);
}

BUILTIN(F_ScreenSavePart)
{
    int x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
    // A start left of the window costs that much width: x -10 with w 100 becomes x 0 with w 90.
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    w = std::min(w, Window_GetClientWidth() - x);
    h = std::min(h, Window_GetClientHeight() - y);
    if (w >= 1 && h >= 1) SaveScreenRect(Arg_GetString(args, 0), x, y, w, h);
}

uint32_t ScreenPixel(const Value* args)
{
    int x = 0, y = 0;
    Window_FromRoomCoords(Run_ViewCurrent, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), &x, &y);
    return Graphics_ReadPixel(x, y);
}

// The mask drops the top byte, the alpha; the ext form keeps all 32 bits.
BUILTIN(F_DrawGetPixel) { Result_SetReal(result, ScreenPixel(args) & 0xFFFFFFu); }
BUILTIN(F_DrawGetPixelExt) { Result_SetReal(result, ScreenPixel(args)); }

// Null (with the script error) for a missing surface.
PlatformTexture* ExistingSurface(const Value* args)
{
    if (Surface_Exists(Arg_GetInt32(args, 0))) return Surface_GetPlatformTexture(Arg_GetInt32(args, 0));
    VM_Error("Trying to use non-existing surface.");
    return nullptr;
}

// Unlike the screen saves, the alpha is kept, so transparent parts of a surface stay transparent
// in the picture.
void SaveSurfaceRect(PlatformTexture* t, const char* file, int x, int y, int w, int h)
{
    uint32_t* pixels = Graphics_ReadSurfacePixels(t, x, y, w, h);
    if (!pixels) return;
    Bitmap_SwapRedBlueInPlace(pixels, w, h);
    Graphics_WritePNG(file, pixels, w, h);
    delete[] pixels;
}

BUILTIN(F_SurfaceSave)
{
    const int id = Arg_GetInt32(args, 0);
    if (PlatformTexture* t = ExistingSurface(args))
        SaveSurfaceRect(t, Arg_GetString(args, 1), 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}

BUILTIN(F_SurfaceSavePart)
{
    // The rectangle is not cut to the surface first: one running past the right or bottom edge
    // still gives a picture of the full size, padded with zero pixels.
    if (PlatformTexture* t = ExistingSurface(args))
        SaveSurfaceRect(t, Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                        Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
}

uint32_t SurfacePixel(const Value* args)
{
    PlatformTexture* t = ExistingSurface(args);
    if (!t) return 0;
    // A position past the right or bottom edge reads nothing and gives 0, the same as a missing
    // surface.
    uint32_t* p = Graphics_ReadSurfacePixels(t, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 1, 1);
    if (!p) return 0;
    // The buffer is 0xAARRGGBB but scripts get red lowest: 0xFF112233 becomes 0xFF332211.
    const uint32_t v = Colour_SwapRedBlue(*p);
    delete[] p;
    return v;
}

BUILTIN(F_SurfaceGetPixel) { Result_SetReal(result, SurfacePixel(args) & 0xFFFFFFu); }
BUILTIN(F_SurfaceGetPixelExt) { Result_SetReal(result, SurfacePixel(args)); }

}  // namespace

// The first number is the argument count, one more than the highest index the function reads:
// surface_save_part reads 0 to 5 and so takes 6.
void Graphics_RegisterScreenSaveFunctions()
{
    Builtin_Register("screen_save", F_ScreenSave, 1, 0);
    Builtin_Register("screen_save_part", F_ScreenSavePart, 5, 0);
    Builtin_Register("draw_getpixel", F_DrawGetPixel, 2, 0);
    Builtin_Register("draw_getpixel_ext", F_DrawGetPixelExt, 2, 0);
    Builtin_Register("surface_save", F_SurfaceSave, 2, 0);
    Builtin_Register("surface_save_part", F_SurfaceSavePart, 6, 0);
    Builtin_Register("surface_getpixel", F_SurfaceGetPixel, 3, 0);
    Builtin_Register("surface_getpixel_ext", F_SurfaceGetPixelExt, 3, 0);
}

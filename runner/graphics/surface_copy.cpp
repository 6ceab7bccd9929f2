// Copies between surfaces, pixels written into a surface, surfaces and the
// screen grabbed into bitmaps, and the surface services of buffers.
#include "runner/graphics/surface_copy.h"

#include <algorithm>
#include <cstring>

#include "platform/gl/device.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/io/buffer.h"
#include "runner/code/builtin_result.h"

namespace {

// Picks the texture that drawing goes to: the separate render surface if there is one, otherwise
// the texture itself. RenderTarget_Set makes the same choice, so copies and writes reach the
// pixels that draws produce.
GpuTexture* DeviceSurface(PlatformTexture* t) { return t->renderSurface ? t->renderSurface : t->texture; }

// A 32-bit bitmap of w x h pixels copied row by row from the buffer.
TBitmap* BitmapOf(const uint32_t* pixels, int w, int h)
{
    TBitmap* b = TBitmap_Create();
    b->SetFormat(kBmp32);
    b->SetWidth(w);
    b->SetHeight(h);
    uint8_t* row = nullptr;
    int stride = 0;
    uint8_t* base = b->Lock(0, &row, &stride);
    if (!base) {
        delete b;
        return nullptr;
    }
    // Rows are placed by the bitmap's stride, which need not be w * 4, while the source rows are
    // packed.
    for (int y = 0; y < h; ++y) std::memcpy(base + size_t(y) * size_t(stride), pixels + size_t(y) * size_t(w), size_t(w) * 4);
    b->Unlock();
    return b;
}

}  // namespace

// Trims the rectangle to both textures and copies what is left. False when nothing overlaps.
bool Surface_CopyRect(PlatformTexture* destination, int dx, int dy, PlatformTexture* source, int sx, int sy, int w,
                      int h)
{
    GpuDevice* d = g_Display.device;
    if (!d || !destination || !source) return false;
    Texture_Prefetch(destination);
    Texture_Prefetch(source);
    // Draws queued earlier may still change either texture, so they must be carried out before the
    // copy.
    Batch_Flush();
    // A negative source edge moves the destination by the same amount, to keep pixels lined up: sx
    // -5, dx 10, w 20 becomes sx 0, dx 15, w 15. The lines for dx and dy do the reverse, and since
    // they can only raise sx and sy, the first trim stays valid.
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    if (dx < 0) sx -= dx, w += dx, dx = 0;
    if (dy < 0) sy -= dy, h += dy, dy = 0;
    GpuTexture* from = DeviceSurface(source);
    GpuTexture* to = DeviceSurface(destination);
    if (!from || !to) return false;
    int fw = 0, fh = 0, tw = 0, th = 0;
    d->GetTextureSize(from, &fw, &fh);
    d->GetTextureSize(to, &tw, &th);
    // Limits the size by the room left in each texture. With w 50, a destination 64 wide at dx 30
    // and a source 40 wide at sx 0, the width becomes 34. It goes below 1 when a start lies past
    // an edge.
    w = std::min({w, tw - dx, fw - sx});
    h = std::min({h, th - dy, fh - sy});
    if (w < 1 || h < 1) return false;
    const bool ok = d->CopyRect(from, sx, sy, w, h, to, dx, dy);
    destination->flags |= kTexResolvePending;
    return ok;
}

// Makes the destination the target for the length of the copy. The reset follows whether or not
// the copy worked, so the script's target stack returns to its former depth.
bool Surface_Copy(int destination, int x, int y, int source, int left, int top, int width, int height)
{
    if (!Surface_Exists(destination) || !Surface_Exists(source)) return false;
    if (!Surface_SetTarget(0, destination)) return false;
    const bool ok = Surface_CopyRect(Surface_GetPlatformTexture(destination), x, y, Surface_GetPlatformTexture(source),
                                     left, top, width, height);
    Surface_ResetTarget();
    return ok;
}

void Graphics_WriteSurfacePixels(PlatformTexture* t, const uint32_t* pixels, int x, int y, int w, int h)
{
    GpuDevice* d = g_Display.device;
    if (!d || !t || !pixels) return;
    // Keeps the order of drawing: what was queued before this call must not land on top of the new
    // pixels.
    Batch_Flush();
    x = std::max(x, 0);
    y = std::max(y, 0);
    Texture_Prefetch(t);
    GpuTexture* target = DeviceSurface(t);
    if (!target || w < 1 || h < 1) return;
    int tw = 0, th = 0;
    d->GetTextureSize(target, &tw, &th);
    const int cw = std::min(w, tw - x), ch = std::min(h, th - y);
    if (cw < 1 || ch < 1) return;
    // Rows keep the caller's width apart.
    d->UpdateTexture(target, x, y, cw, ch, pixels, w * 4);
    t->flags |= kTexResolvePending;
}

// Returns a bitmap of the full w x h even if the area hangs over an edge; the part outside stays
// zero. The caller owns the bitmap.
TBitmap* Surface_GrabToBitmap(int id, int x, int y, int w, int h)
{
    PlatformTexture* t = Surface_GetPlatformTexture(id);
    GpuDevice* d = g_Display.device;
    if (!d || !t || w < 1 || h < 1) return nullptr;
    // Sizes no texture could have are refused before any allocation.
    if (w > d->Caps().maxTextureWidth || h > d->Caps().maxTextureHeight) {
        g_DebugConsole->Output("Grab of %d x %d refused: larger than the largest texture\n", w, h);
        return nullptr;
    }
    Batch_Flush();
    uint32_t* pixels = nullptr;
    if (x < 0 || y < 0 || x + w > t->width || y + h > t->height) {
        g_DebugConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x,
                               y, w, h);
        // The trailing brackets clear the block. Pixels outside the surface are never written
        // afterwards, and a failed read leaves the whole picture at zero.
        pixels = new uint32_t[size_t(w) * size_t(h)]();
        // ox and oy are where the readable part starts in the result, cx and cy where it starts in
        // the surface. For x -2 and w 10 on a surface 6 wide, ox is 2, cx 0 and cw the smaller of
        // 8 and 6, so columns 2 to 7 are filled.
        const int ox = std::max(0, -x), oy = std::max(0, -y);
        const int cx = std::max(x, 0), cy = std::max(y, 0);
        const int cw = std::min(w - ox, t->width - cx), ch = std::min(h - oy, t->height - cy);
        if (cw > 0 && ch > 0) {
            if (uint32_t* part = Graphics_ReadSurfacePixels(t, cx, cy, cw, ch)) {
                for (int row = 0; row < ch; ++row)
                    std::memcpy(pixels + size_t(oy + row) * size_t(w) + size_t(ox), part + size_t(row) * size_t(cw),
                                size_t(cw) * 4);
                delete[] part;
            }
        }
    } else {
        pixels = Graphics_ReadSurfacePixels(t, x, y, w, h);
        if (!pixels) return nullptr;
    }
    TBitmap* b = BitmapOf(pixels, w, h);
    delete[] pixels;
    return b;
}

// Trims the area to the view rectangle, whose edges are stored as left, top, right and bottom. A
// negative x or y is moved to 0 without making w or h smaller.
TBitmap* Graphics_GrabScreenToBitmap(int x, int y, int w, int h)
{
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int32_t* r = g_DrawState.viewRect;
    w = std::min(w, (r[2] - r[0]) - x);
    h = std::min(h, (r[3] - r[1]) - y);
    if (w < 1 || h < 1) return nullptr;
    int rw = w, rh = h;
    uint32_t* pixels = Graphics_ReadScreenPixels(w + x, h + y, x, y, &rw, &rh);
    if (!pixels) return nullptr;
    // Uses rw and rh rather than w and h, because the read takes their addresses and may hand back
    // another size.
    TBitmap* b = BitmapOf(pixels, rw, rh);
    delete[] pixels;
    return b;
}

// ---------------------------------------------------------------------------
// Buffers

namespace {

bool BufferSurfaceExists(int32_t s) { return Surface_Exists(s); }

bool BufferSurfaceSize(int32_t s, int32_t* w, int32_t* h)
{
    if (!Surface_Exists(s)) return false;
    *w = Surface_GetWidth(s);
    *h = Surface_GetHeight(s);
    return true;
}

// The pixels arrive in new[] memory but are handed on in a MEM_ALLOC_NOCLEAR block, so each must
// be released in its own way. The copy overwrites the whole block, which is why it need not be
// cleared first.
uint32_t* BufferReadPixels(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h)
{
    uint32_t* read = Graphics_ReadSurfacePixels(Surface_GetPlatformTexture(s), x, y, w, h);
    if (!read) return nullptr;
    auto* block = static_cast<uint32_t*>(MEM_ALLOC_NOCLEAR(size_t(w) * size_t(h) * 4));
    std::memcpy(block, read, size_t(w) * size_t(h) * 4);
    delete[] read;
    return block;
}

void BufferWritePixels(const uint32_t* pixels, int32_t s, int32_t x, int32_t y, int32_t w, int32_t h)
{
    Graphics_WriteSurfacePixels(Surface_GetPlatformTexture(s), pixels, x, y, w, h);
}

}  // namespace

// Gives the buffer code its four surface functions through a table. The order of the entries must
// match the fields of g_BufferSurfaces.
void Surface_InstallBufferServices()
{
    g_BufferSurfaces = {BufferSurfaceExists, BufferSurfaceSize, BufferReadPixels, BufferWritePixels};
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

void Copy(Value* result, Value* args, int left, int top, int width, int height)
{
    // Set first, so the script gets 0 even when the error path returns early.
    Result_SetReal(result, 0);
    const int destination = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 3);
    if (!Surface_Exists(destination) || !Surface_Exists(source)) {
        VM_Error("Trying to use non-existing surface.");
        return;
    }
    Surface_Copy(destination, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), source, left, top, width, height);
}

void F_SurfaceCopy(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A missing source gives sizes of -1 here. That does no harm, as Copy checks both ids before
    // it uses the sizes.
    const int source = Arg_GetInt32(args, 3);
    Copy(result, args, 0, 0, Surface_GetWidth(source), Surface_GetHeight(source));
}

// Arguments 0 to 3 are shared with surface_copy and read in Copy; the source rectangle follows in
// 4 to 7.
void F_SurfaceCopyPart(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Copy(result, args, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

}  // namespace

void Surface_RegisterCopyFunctions()
{
    Builtin_Register("surface_copy", F_SurfaceCopy, 4, 0);
    Builtin_Register("surface_copy_part", F_SurfaceCopyPart, 8, 0);
}

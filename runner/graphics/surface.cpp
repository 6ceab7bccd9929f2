// Surfaces and the two target stacks: the script-visible surface stack (14
// words per entry: viewport, view area, 2-D orthographic flag, four target
// ids) and the device stack, which saves only when the target changes.
#include "runner/graphics/surface.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gl/device.h"
#include "runner/core/console.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/gui.h"
#include "runner/core/runstate.h"

// Keeps a record per surface id and moves drawing between surfaces and the screen. Setting a
// target on stage 0 pushes the current view state and target ids on the script stack; the device's
// own targets are saved separately, and only if the id differs. Resetting compares the saved ids
// with the current ones to decide whether the device must follow. Queued batches are flushed
// before a target changes, so they land where they were issued. Freeing a surface that the device
// stack still refers to parks its texture until the last reference has gone.
int32_t Surface_AppSurfaceId = kNoAppSurface;
SurfaceDeferredResize Surface_AppResize;
bool Surface_DepthWanted = true;

void (*Surface_CameraViewArea)(float x, float y, float width, float height, float angle) = nullptr;

namespace {

constexpr int kStages = 4;
constexpr int kDeviceStackSize = 8;
constexpr int kWordsPerEntry = 14;
// Tested before a push, not after it. At 490 words (35 entries) one more push is let in and brings
// the stack to 504; at 504 the next is refused. The array's extra 14 words leave room for that
// last entry.
constexpr int kStackWordLimit = 497;

std::map<int32_t, SurfaceEntry> g_Surfaces;
// Where the search for a free id starts. It moves past each id given out, so a freed id does not
// come back until Surface_ResetTable sets it to 0.
int32_t g_NextId = 0;
int32_t g_AppWidth = 1, g_AppHeight = 1;
int32_t g_Targets[kStages] = {-1, -1, -1, -1};
uint32_t g_Stack[kStackWordLimit + kWordsPerEntry];
int g_StackWords = 0;

struct SavedTargets {
    GpuTexture* targets[kStages];
    PlatformTexture* platform[kStages];
    GpuDepthBuffer* depth;
};
SavedTargets g_DeviceStack[kDeviceStackSize];
int g_DeviceDepth = 0;
// The texture bound to each stage now, null for the back buffer. It is kept beside the device's
// own state because RenderTarget_Push saves it and the orphan check reads it.
PlatformTexture* g_CurrentPlatform[kStages] = {};
// Textures of freed surfaces the device stack still held: freed once nothing
// refers to them any more.
std::vector<PlatformTexture*> g_Orphans;

GpuDevice* Device() { return g_Display.device; }

// Layer-format data sets its areas through the default camera.
void SetViewArea(float x, float y, float w, float h, float angle)
{
    if (Run_LayeredRooms && Surface_CameraViewArea) Surface_CameraViewArea(x, y, w, h, angle);
    else Graphics_SetViewArea(x, y, w, h, angle);
}
// The clamp keeps stage 0 usable when the display reports 0 targets, and keeps loops inside the
// four-element arrays when it reports more.
int StageCount() { return std::clamp(g_Display.renderTargetCount, 1, kStages); }

// Copies the bits unchanged, so a fractional view area survives the trip through the integer
// stack: 1.0f is stored as 0x3F800000 and Float gives back 1.0f. A plain cast would drop the
// fraction.
uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
float Float(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Counts the textures bound now as well as the saved ones. Orphans must pass this wider test
// before they are freed.
bool HeldByDevice(const PlatformTexture* t)
{
    for (int i = 0; i < kStages; ++i)
        if (g_CurrentPlatform[i] == t) return true;
    for (int d = 0; d < g_DeviceDepth; ++d)
        for (int i = 0; i < kStages; ++i)
            if (g_DeviceStack[d].platform[i] == t) return true;
    return false;
}

// Looks at the saved sets only. A texture that is merely bound now does not count, since
// FreeTexture can clear that reference itself.
bool HeldByStack(const PlatformTexture* t)
{
    for (int d = 0; d < g_DeviceDepth; ++d)
        for (int i = 0; i < kStages; ++i)
            if (g_DeviceStack[d].platform[i] == t) return true;
    return false;
}

// The index moves on only when an orphan is kept; after an erase the next one has slid into the
// same place. Call it once the bindings or the stack have changed, as it judges by their present
// contents.
void FreeLooseOrphans()
{
    for (size_t i = 0; i < g_Orphans.size();) {
        if (HeldByDevice(g_Orphans[i])) {
            ++i;
            continue;
        }
        Texture_FreePlatform(g_Orphans[i]);
        g_Orphans.erase(g_Orphans.begin() + std::ptrdiff_t(i));
    }
}

// The registry entry goes; the device texture waits while the device stack
// would put it back as a target.
void FreeTexture(int textureId)
{
    TextureEntry* e = Texture_GetEntry(textureId);
    if (!e) return;
    PlatformTexture* t = e->platformTexture;
    if (t && HeldByStack(t)) {
        g_DebugConsole->Output("Cannot free this surface - call surface_reset_target before calling surface_free\n");
        // The entry lets go of the pointer before the slot is marked unused, which leaves
        // g_Orphans as the one to free the texture later.
        e->platformTexture = nullptr;
        e->inUse = 0;
        g_Orphans.push_back(t);
        return;
    }
    // Drops the binding record first, so that a later RenderTarget_Push cannot save a pointer to a
    // freed texture.
    for (int i = 0; i < kStages; ++i)
        if (g_CurrentPlatform[i] == t) g_CurrentPlatform[i] = nullptr;
    Texture_Free(textureId);
}

void SetAppSize(int id, int w, int h)
{
    if (id != Surface_AppSurfaceId) return;
    g_AppWidth = w;
    g_AppHeight = h;
}

// Zero passes here, and without a device so does any size that is not negative.
bool SizeFits(int width, int height)
{
    if (width < 0 || height < 0) return false;
    const GpuDevice* d = Device();
    return !d || (width <= d->Caps().maxTextureWidth && height <= d->Caps().maxTextureHeight);
}

// Makes a record for a negative id, or fills an existing one. A failure to get a texture erases
// the record in both cases, so a failed remake loses the surface as well. An existing record's old
// texture is not released here; Surface_Resize does that before it calls.
int CreateWith(int width, int height, int id, bool second, int kind)
{
    if (!SizeFits(width, height)) {
        if (id >= 0 && Surface_Get(id)) {
            SetAppSize(id, 1, 1);
            g_Surfaces.erase(id);
        }
        return -1;
    }
    SurfaceEntry* s;
    if (id < 0) {
        // Skips ids still in the table: with g_NextId at 3 and surfaces 3 and 4 present, the new
        // one gets 5 and the next search starts at 6.
        int32_t n = g_NextId;
        while (g_Surfaces.count(n)) ++n;
        g_NextId = n + 1;
        s = &g_Surfaces[n];
        *s = SurfaceEntry{n, -1, 0, 0};
    } else {
        s = Surface_Get(id);
        if (!s) return -1;
    }
    const int texture = Texture_CreateRenderTarget(width, height, true, second, kind);
    if (texture < 0) {
        SetAppSize(s->id, 1, 1);
        g_Surfaces.erase(s->id);
        return -1;
    }
    s->texture = texture;
    s->width = width;
    s->height = height;
    SetAppSize(s->id, width, height);
    return s->id;
}

// Words 0 to 3 hold the viewport, 4 to 8 the view area as float bits, 9 the flag and 10 to 13 the
// target ids. Surface_ResetTarget reads the same offsets, so change both together. The caller has
// checked for room.
void PushEntry()
{
    uint32_t* w = g_Stack + g_StackWords;
    for (int i = 0; i < 4; ++i) w[i] = uint32_t(g_DrawState.viewport[i]);
    for (int i = 0; i < 5; ++i) w[4 + i] = Word(g_DrawState.viewArea[i]);
    w[9] = g_Projection.ortho2d ? 1u : 0u;
    for (int i = 0; i < kStages; ++i) w[10 + i] = uint32_t(g_Targets[i]);
    g_StackWords += kWordsPerEntry;
}

}  // namespace

int Surface_Create(int width, int height, int id) { return CreateWith(width, height, id, false, 0); }
int Surface_CreateSpecial(int width, int height, int id, int kind) { return CreateWith(width, height, id, true, kind); }

SurfaceEntry* Surface_Get(int id)
{
    auto it = g_Surfaces.find(id);
    return it == g_Surfaces.end() ? nullptr : &it->second;
}

bool Surface_Exists(int id) { return Surface_Get(id) != nullptr; }

// Searches by value, so a loop may free the surface it has just been given and go on from its id.
// Start with -1 to get the lowest id.
int32_t Surface_NextId(int32_t after)
{
    const auto it = g_Surfaces.upper_bound(after);
    return it == g_Surfaces.end() ? -1 : it->first;
}

int Surface_GetWidth(int id)
{
    // The application surface answers from its own pair of sizes, which gives 1 rather than -1
    // when its record has been lost.
    if (id == Surface_AppSurfaceId) return g_AppWidth;
    const SurfaceEntry* s = Surface_Get(id);
    return s ? s->width : -1;
}

int Surface_GetHeight(int id)
{
    if (id == Surface_AppSurfaceId) return g_AppHeight;
    const SurfaceEntry* s = Surface_Get(id);
    return s ? s->height : -1;
}

int Surface_GetTexture(int id)
{
    const SurfaceEntry* s = Surface_Get(id);
    return s ? s->texture : -1;
}

PlatformTexture* Surface_GetPlatformTexture(int id)
{
    const SurfaceEntry* s = Surface_Get(id);
    return s && s->texture >= 0 ? Texture_GetPlatformTexture(s->texture) : nullptr;
}

namespace {
// Takes the texture from a record but leaves the record in the table, for Surface_Free to erase or
// Surface_Resize to refill. If the surface is a current target, one level is reset first, so
// drawing does not go on into a freed texture. Null means there was no such id.
SurfaceEntry* ReleaseTexture(int id)
{
    SurfaceEntry* s = Surface_Get(id);
    if (!s) return nullptr;
    for (int i = 0; i < kStages; ++i)
        if (g_Targets[i] == id) {
            Surface_ResetTarget();
            break;
        }
    if (s->texture >= 0) FreeTexture(s->texture);
    s->texture = -1;
    return s;
}
}  // namespace

void Surface_Free(int id, bool force)
{
    if (id == Surface_AppSurfaceId && !force) return;
    // Draws still queued may use this texture, so they go out before it is released.
    Batch_Flush();
    if (!ReleaseTexture(id)) return;
    g_Surfaces.erase(id);
    FreeLooseOrphans();
}

// The contents are not carried over: the texture is released and a new one made under the same id.
// If that fails the id no longer exists.
bool Surface_Resize(int id, int width, int height)
{
    Batch_Flush();
    SurfaceEntry* s = ReleaseTexture(id);
    if (!s) return false;
    s->width = s->height = 0;
    SetAppSize(id, 1, 1);
    return Surface_Create(width, height, id) >= 0;
}

// Only stage 0 pushes an entry. Stages 1 to 3 are changed in place, and the next
// Surface_ResetTarget puts them back, since each entry holds all four ids.
bool Surface_SetTarget(int stage, int id)
{
    if (stage < 0 || stage >= kStages) return false;
    const bool changed = id != g_Targets[stage];
    if (changed) {
        if (!Device()) return false;
        Batch_Flush();
    }
    const SurfaceEntry* s = Surface_Get(id);
    PlatformTexture* t = Surface_GetPlatformTexture(id);
    if (!s || !t || g_StackWords >= kStackWordLimit) return false;
    if (stage == 0) {
        // Pushed even when the surface is already the target, so that each set can be matched by
        // one reset.
        PushEntry();
        if (!changed) return true;
        // Must come before RenderTarget_Set, which overwrites the bindings saved here.
        if (!RenderTarget_Push()) {
            Error_Show(
                "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                false);
            return false;
        }
        if (!RenderTarget_Set(0, t)) return false;
        Graphics_SetViewport(0, 0, s->width, s->height);
        SetViewArea(0, 0, float(s->width), float(s->height), 0);
        g_Targets[0] = id;
        Graphics_InvalidateCullRect();
        return true;
    }
    if (changed) {
        g_Targets[stage] = id;
        RenderTarget_Set(stage, t);
    }
    return true;
}

bool Graphics_SurfaceSetTarget(int id) { return Surface_SetTarget(0, id); }

// Pops one entry. If the four saved ids equal the current ones, the device, viewport and view area
// are left alone and only the ids, the flag and the depth are taken back.
bool Surface_ResetTarget()
{
    if (g_StackWords == 0) {
        g_Targets[0] = -1;
        return false;
    }
    const uint32_t* w = g_Stack + g_StackWords - kWordsPerEntry;
    bool changed = false;
    // An id of -1 was stored as 0xFFFFFFFF and the cast turns it back into -1, so no target
    // compares equal to no target.
    for (int i = 0; i < kStages; ++i) changed |= g_Targets[i] != int32_t(w[10 + i]);
    if (changed) {
        if (!Device()) return false;
        Batch_Flush();
        if (!RenderTarget_Pop()) return false;
    }
    for (int i = 0; i < kStages; ++i) g_Targets[i] = int32_t(w[10 + i]);
    g_Projection.ortho2d = w[9] != 0;
    g_StackWords -= kWordsPerEntry;
    // Back to the screen during the GUI pass: the GUI transform again.
    if (DrawRoom_InGuiPass && g_StackWords == 0) {
        GUI_Begin();
        if (changed) Graphics_InvalidateCullRect();
        return true;
    }
    if (changed) {
        Graphics_SetViewport(int32_t(w[0]), int32_t(w[1]), int32_t(w[2]), int32_t(w[3]));
        SetViewArea(Float(w[4]), Float(w[5]), Float(w[6]), Float(w[7]), Float(w[8]));
        Graphics_InvalidateCullRect();
    }
    return true;
}

int Surface_CurrentTarget(int stage) { return stage >= 0 && stage < kStages ? g_Targets[stage] : -1; }
int Surface_StackWords() { return g_StackWords; }

// The device stack is emptied before any texture is freed, so none is still bound or saved when it
// goes. That is also why Texture_Free is called directly, and why the orphans can all be released
// at the end.
void Surface_ReleaseAll()
{
    Batch_Flush();
    RenderTarget_PopAll();
    g_StackWords = 0;
    std::fill(g_Targets, g_Targets + kStages, -1);
    std::fill(g_CurrentPlatform, g_CurrentPlatform + kStages, nullptr);
    for (auto& [id, s] : g_Surfaces)
        if (s.texture >= 0) Texture_Free(s.texture);
    g_Surfaces.clear();
    FreeLooseOrphans();
    Surface_AppSurfaceId = kNoAppSurface;
    g_AppWidth = g_AppHeight = 1;
}

void Surface_FreeAll() { Surface_ReleaseAll(); }

void Surface_ResetTable()
{
    Surface_ReleaseAll();
    // Numbering starts at 0 again, which Surface_ReleaseAll alone does not do.
    g_NextId = 0;
    Surface_AppResize = {};
    Surface_DepthWanted = true;
}

// ---- draws ----

bool Surface_Draw(int id, float x, float y)
{
    const SurfaceEntry* s = Surface_Get(id);
    return s && Texture_Draw(s->texture, x, y);
}

constexpr float kDegToRad = 0.01745329238474369f;

bool Surface_DrawExt(int id, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha)
{
    const SurfaceEntry* s = Surface_Get(id);
    return s && Texture_DrawExt(s->texture, 0, 0, x, y, xs, ys, angle * kDegToRad, colour, alpha);
}

bool Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    const SurfaceEntry* s = Surface_Get(id);
    // Rejects empty sizes before the division below. A surface 100 wide drawn 250 wide gets a
    // scale of 2.5.
    if (!s || w <= 0 || h <= 0 || s->width < 1 || s->height < 1) return false;
    return Texture_DrawExt(s->texture, 0, 0, x, y, w / float(s->width), h / float(s->height), 0, colour, alpha);
}

bool Surface_DrawPart(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                      uint32_t colour, float alpha)
{
    const SurfaceEntry* s = Surface_Get(id);
    // Unlike the other draws by id, a missing surface is reported as a script error here.
    if (!s) {
        VM_Error("Trying to use non-existing surface.");
        return false;
    }
    Texture_DrawPartExt(s->texture, left, top, w, h, x, y, xs, ys, 0, colour, alpha);
    return true;
}

bool Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    const SurfaceEntry* s = Surface_Get(id);
    return s && Texture_DrawGeneral(s->texture, left, top, w, h, x, y, xs, ys, angle * kDegToRad, c1, c2, c3, c4,
                                    alpha);
}

bool Surface_DrawTiled(int id, float x, float y, float xs, float ys, bool htiled, bool vtiled, float areaLeft,
                       float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha)
{
    const SurfaceEntry* s = Surface_Get(id);
    return s && Texture_DrawTiled(s->texture, 0, 0, x, y, xs, ys, htiled, vtiled, areaLeft, areaTop, areaWidth,
                                  areaHeight, colour, alpha);
}

// ---- the device stack ----

bool RenderTarget_Push()
{
    GpuDevice* d = Device();
    if (!d || g_DeviceDepth >= kDeviceStackSize) return false;
    SavedTargets& s = g_DeviceStack[g_DeviceDepth];
    for (int i = 0; i < kStages; ++i) {
        s.targets[i] = i < StageCount() ? d->GetRenderTarget(i) : nullptr;
        s.platform[i] = g_CurrentPlatform[i];
    }
    s.depth = d->GetDepthBuffer();
    ++g_DeviceDepth;
    return true;
}

// A stage that fails to bind makes the result false, but the remaining stages and the depth buffer
// are still restored.
bool RenderTarget_Pop()
{
    GpuDevice* d = Device();
    if (!d || g_DeviceDepth == 0) return false;
    Batch_Flush();
    --g_DeviceDepth;
    const SavedTargets& s = g_DeviceStack[g_DeviceDepth];
    bool ok = true;
    for (int i = 0; i < StageCount(); ++i) {
        GpuTexture* t = s.targets[i];
        // Null means unbound on the higher stages, but stage 0 needs something to draw to, so it
        // becomes the back buffer.
        if (i == 0 && !t) t = d->BackBuffer();
        if (!d->SetRenderTarget(i, t)) ok = false;
        g_CurrentPlatform[i] = s.platform[i];
        if (PlatformTexture* p = s.platform[i]) {
            Texture_Prefetch(p);
            p->flags |= kTexResolvePending;
        }
    }
    d->SetDepthBuffer(s.depth);
    FreeLooseOrphans();
    return ok;
}

void RenderTarget_PopAll()
{
    while (g_DeviceDepth > 0 && Device()) RenderTarget_Pop();
    // Without a device the loop above does not run, and the saved sets are simply dropped.
    g_DeviceDepth = 0;
}

bool RenderTarget_Set(int stage, PlatformTexture* t)
{
    GpuDevice* d = Device();
    if (!d || !t) return false;
    Batch_Flush();
    Texture_Prefetch(t);
    if (stage < 0 || stage >= StageCount()) return false;
    const bool ok = d->SetRenderTarget(stage, t->renderSurface ? t->renderSurface : t->texture);
    // The depth buffer follows stage 0 alone; binding a higher stage leaves it as it was.
    if (stage == 0) d->SetDepthBuffer(t->depthSurface);
    g_CurrentPlatform[stage] = t;
    t->flags |= kTexResolvePending;
    // Runs after the new binding is recorded, so an orphan that this call has just replaced can go
    // now.
    FreeLooseOrphans();
    return ok;
}

int RenderTarget_Depth() { return g_DeviceDepth; }

void RenderTarget_ClearStack()
{
    g_DeviceDepth = 0;
    std::fill(g_CurrentPlatform, g_CurrentPlatform + kStages, nullptr);
}

PlatformTexture* RenderTarget_Current(int stage) { return stage >= 0 && stage < kStages ? g_CurrentPlatform[stage] : nullptr; }

// The render-target stack over the device, until surfaces are built in full:
// there are no surfaces yet, so nothing is freed.
#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/surface.h"

namespace {
// One saved level of the stack: target pointers for each slot plus the depth buffer. Nothing here
// takes ownership of them.
struct SavedTargets {
    GpuTexture* targets[kGpuMaxRenderTargets];
    GpuDepthBuffer* depth;
};
constexpr int kStackSize = 8;
SavedTargets g_Stack[kStackSize];
int g_Depth = 0;
}  // namespace

bool RenderTarget_Push()
{
    GpuDevice* d = g_Display.device;
    // A refused push leaves the depth as it was, so a caller must pop only after a push that
    // returned true.
    if (!d || g_Depth >= kStackSize) return false;
    SavedTargets& s = g_Stack[g_Depth];
    for (int i = 0; i < kGpuMaxRenderTargets; ++i)
        s.targets[i] = i < g_Display.renderTargetCount ? d->GetRenderTarget(i) : nullptr;
    s.depth = d->GetDepthBuffer();
    ++g_Depth;
    return true;
}

bool RenderTarget_Pop()
{
    GpuDevice* d = g_Display.device;
    if (!d || g_Depth == 0) return false;
    // Queued vertices belong to the targets still bound, so they are drawn before those are
    // replaced.
    Batch_Flush();
    --g_Depth;
    const SavedTargets& s = g_Stack[g_Depth];
    bool ok = true;
    for (int i = 0; i < g_Display.renderTargetCount && i < kGpuMaxRenderTargets; ++i) {
        GpuTexture* t = s.targets[i];
        // Slot 0 never goes back to null: a null saved there means the back buffer.
        if (i == 0 && !t) t = d->BackBuffer();
        if (!d->SetRenderTarget(i, t)) ok = false;
    }
    d->SetDepthBuffer(s.depth);
    return ok;
}

void RenderTarget_PopAll()
{
    while (g_Depth > 0 && g_Display.device) RenderTarget_Pop();
    g_Depth = 0;
}

int RenderTarget_Depth() { return g_Depth; }
void RenderTarget_ClearStack() { g_Depth = 0; }
void Surface_FreeAll() {}

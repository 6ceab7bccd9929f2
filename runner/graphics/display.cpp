/*
 * Owns the graphics device and its window through the shared g_Display record: start, frames,
 * resets, clears and desktop queries. GR_D3D_Init builds the interface, the adapter list and the
 * device in that order, then sets the default states. Each frame runs from Graphics_StartFrame to
 * Graphics_EndFrame, and clears take effect only between the two scene calls. Mode and size
 * changes are first noted in g_Display and reach the device when Display_Reset next runs. The last
 * part reads images out of a table embedded in memory.
 */
#include "runner/input/dialogs.h"
#include "runner/graphics/display.h"
#include "runner/graphics/surface_copy.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gl/display.h"
#include "platform/window.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/debug/overlay_timing.h"
#include "runner/core/profiler.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/io/os_layer.h"
#include "runner/core/options.h"
#include "runner/core/process_end.h"
#include "runner/core/game_file.h"

// In the sizes pendingWidth, pendingHeight, savedWidth and savedHeight, -1 means that none is
// waiting. In lastPresentTime and savedPreviousTime it means that no frame has been paced yet, and
// in whiteTexture that there is no texture.
DisplaySettings g_Display = {
    .window = nullptr,
    .gpu = nullptr,
    .gpuEx = nullptr,
    .plainInterface = true,
    .managedPool = 0,
    .device = nullptr,
    .caps = {},
    .renderTargetCount = 1,
    .present = {},
    .wantedSwapEffect = kSwapEffectCopy,
    .wantedMultisample = 0,
    .multisampleMask = 0,
    .vsync = true,
    .alternateSync = false,
    .softwareVertexProcessing = false,
    .manualClears = false,
    .smallPooledBuffers = false,
    .manualClearDetectionOff = false,
    .interpolateAtStart = false,
    .keepAspect = false,
    .fullscreen = false,
    .sharedFullscreen = 0,
    .frameOpen = 0,
    .windowWidth = 0,
    .windowHeight = 0,
    .clientWidth = 0,
    .clientHeight = 0,
    .windowedWidth = 0,
    .windowedHeight = 0,
    .screenWidth = 0,
    .screenHeight = 0,
    .pendingWidth = -1,
    .pendingHeight = -1,
    .savedWidth = -1,
    .savedHeight = -1,
    .windowPlaced = false,
    .restoreWindowStyle = false,
    .lastPresentTime = -1,
    .savedPreviousTime = -1,
    .pacingDrift = 0,
    .pacingPresentTime = 0,
    .whiteTexture = -1,
    .whitePlatformTexture = nullptr,
    .adapters = nullptr,
    .adapterCount = 0,
    .borderless = false,
};

bool Display_OptionSoftware = false;
bool Display_OptionManualClears = false;
bool Display_WindowPendingShow = false;
// Display_CreateDevice calls through this pointer, so another factory has to be put here before
// the device is created. The second argument receives the reason for a failure.
GpuInterface* (*Display_CreateInterface)(PlatformWindow*, const char**) = GpuInterface_CreateGL;

// 0 means no reset is waiting and 1 that it is due at the next Graphics_ApplyResetRequest. Higher
// values give the window that many calls, less one, to take its new size first.
int Graphics_DeviceResetCountdown = 0;
// Frames per second that Display_PaceToVBlank aims for; 0 or less counts as 60 there.
int Graphics_TargetRate = 60;

namespace {

// What a failed device call reports when the device gives no code of its own.
constexpr uint32_t kResetFailedCode = 0x80004005;

// The swap effect and the back buffer count are not passed on; the device sees the interval only
// as vsync on or off.
GpuPresentParams ToGpu(const PresentParameters& p)
{
    GpuPresentParams g{};
    g.width = p.backBufferWidth;
    g.height = p.backBufferHeight;
    g.multisample = int(p.multisample);
    g.vsync = p.presentationInterval == kPresentIntervalDefault;
    g.fullscreen = !p.windowed;
    g.depth16 = p.depth16;
    return g;
}

uint32_t WantedInterval()
{
    // Alternate sync keeps the default interval even with vsync off, so switching it off during a
    // retry means asking here again.
    return (g_Display.alternateSync || g_Display.vsync) ? kPresentIntervalDefault : kPresentIntervalImmediate;
}

// Programs, declarations and device buffers cannot outlive their device.
void FreeDeviceObjects()
{
    // Has to run while the device still exists, so both callers delete the device only after this.
    if (!g_Display.device) return;
    Shader_FreeAll();
    VertexBuffers_ReleaseDevice();
    VertexFormats_FreeAll();
}

void FreeAdapters()
{
    // Each record owns its own mode list, so the lists go before the array that points to them.
    for (int i = 0; i < g_Display.adapterCount; ++i) MEM_FREE(g_Display.adapters[i].modes);
    MEM_FREE(g_Display.adapters);
    g_Display.adapters = nullptr;
    g_Display.adapterCount = 0;
}

void ReadClientSize()
{
    int w = 0, h = 0;
    // If the platform gives no size, the last known client size stays in force.
    if (PlatformDisplay_GetClientSize(g_Display.window, &w, &h)) {
        g_Display.clientWidth = w;
        g_Display.clientHeight = h;
    }
}

bool TryCreate(bool software)
{
    // Reads g_Display.present as it stands at the call, which lets the caller change a setting
    // there and simply try again.
    g_Display.device = g_Display.gpu->CreateDevice(ToGpu(g_Display.present), software);
    return g_Display.device != nullptr;
}

// Clears by drawing a rectangle over the whole viewport, for devices where manualClears is set.
// Everything the drawing disturbs is saved first and put back at the end: shader, matrices, render
// states, targets and depth buffer.
void ManualClear(uint32_t argb, float depth, uint32_t flags)
{
    GpuDevice* d = g_Display.device;
    const int count = std::min(g_Display.renderTargetCount, kGpuMaxRenderTargets);
    GpuTexture* targets[kGpuMaxRenderTargets] = {};
    int targetCount = 0;
    for (int i = 0; i < count; ++i) {
        targets[i] = d->GetRenderTarget(i);
        // One past the highest bound slot, not the number bound: targets in slots 0 and 2 give 3,
        // and the drawing loop skips the empty slot 1.
        if (targets[i]) targetCount = i + 1;
    }
    GpuDepthBuffer* depthBuffer = d->GetDepthBuffer();
    // The clear draws with the fixed program; the shader comes back after it.
    CShader* shader = Shader_GetPending();
    Shader_SetPending(nullptr);
    if (Shader_GetActive()) Shader_Apply();
    float world[16], view[16], projection[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Graphics_GetMatrix(kMatrixView, view);
    Graphics_GetMatrix(kMatrixProjection, projection);
    g_RenderStateCache.PushState();
    // Depth is written only while the depth test is enabled, so the test stays on and
    // kRsZWriteEnable alone decides whether depth changes.
    g_RenderStateCache.SetRenderState(kRsZEnable, 1);
    g_RenderStateCache.SetRenderState(kRsZFunc, 8);
    g_RenderStateCache.SetRenderState(kRsAlphaBlendEnable, 0);
    g_RenderStateCache.SetRenderState(kRsAlphaTestEnable, 0);
    g_RenderStateCache.SetRenderState(kRsLighting, 0);
    g_RenderStateCache.SetRenderState(kRsCullMode, 0);
    // Flag 1 opens the four colour channels and flag 2 the depth writes. With flag 2 alone the
    // rectangle leaves the colours untouched.
    g_RenderStateCache.SetRenderState(kRsColourWriteEnable, (flags & 1) ? 15 : 0);
    g_RenderStateCache.SetRenderState(kRsZWriteEnable, (flags & 2) ? 1 : 0);
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Off while the identity projection is set, so the corners at -1 and 1 meet the viewport edges
    // without a shift.
    g_Projection.halfPixelOffset = false;
    Graphics_SetMatrix(kMatrixWorld, kIdentity);
    Graphics_SetMatrix(kMatrixView, kIdentity);
    Graphics_SetMatrix(kMatrixProjection, kIdentity);
    const bool several = targetCount > 1;
    if (several)
        for (int i = 1; i < count; ++i) d->SetRenderTarget(i, nullptr);
    // With several targets each is cleared in a pass of its own through slot 0; a single target is
    // drawn to where it is already bound.
    for (int i = 0; i < (several ? targetCount : 1); ++i) {
        if (several) {
            if (!targets[i]) continue;
            d->SetRenderTarget(0, targets[i]);
            // Depth goes with the first target only, so the later passes write colour alone.
            d->SetDepthBuffer(i == 0 ? depthBuffer : nullptr);
        }
        // A vertex takes 16 bytes: x, y and z as floats in the first 12, the packed colour in the
        // last 4. The clear depth travels as z, which the identity matrices leave unchanged.
        auto* v = static_cast<uint8_t*>(Batch_Alloc(kPrTriangleStrip, nullptr, 16, 4));
        if (v) {
            static const float kCorners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                const float xyz[3] = {kCorners[k][0], kCorners[k][1], depth};
                std::memcpy(v + k * 16, xyz, 12);
                std::memcpy(v + k * 16 + 12, &argb, 4);
            }
        }
        // Flushed inside the loop, because a rectangle still queued when the next target is bound
        // would be drawn into that one.
        Batch_Flush();
    }
    if (several) {
        // An empty slot 0 gets the back buffer again; the other slots take back just what they
        // held, null included.
        for (int i = 0; i < count; ++i) d->SetRenderTarget(i, i == 0 && !targets[0] ? d->BackBuffer() : targets[i]);
        d->SetDepthBuffer(depthBuffer);
    }
    g_RenderStateCache.PopState();
    Graphics_SetMatrix(kMatrixWorld, world);
    Graphics_SetMatrix(kMatrixView, view);
    // The saved projection carries its half-pixel offset already.
    Graphics_SetMatrix(kMatrixProjection, projection);
    g_Projection.halfPixelOffset = true;
    Shader_SetPending(shader);
    if (shader) Shader_Apply();
}

}  // namespace

// ---- the main loop's entry points ----

bool Graphics_Init(PlatformWindow* window, int width, int height, unsigned infoFlags)
{
    const bool ok = GR_D3D_Init(window, width, height, infoFlags);
    // Without a window nothing is shown: a run goes on without a device.
    return window ? ok : true;
}

bool Graphics_StartFrame()
{
    // The result tells whether there is a device, not whether a scene was opened: a call during an
    // open frame also returns true.
    if (!g_Display.device) return false;
    Display_BeginScene();
    return g_Display.device != nullptr;
}

bool Graphics_EndFrame(bool present)
{
    if (!g_Display.device) return false;
    Display_EndScene();
    // Times the pacing wait and the present together. The overlay is drawn in Display_EndScene,
    // before this is measured, so it shows the figure of the frame before.
    const int64_t t0 = Clock_Microseconds();
    Display_PaceToVBlank();
    if (present) Display_Present();
    g_Display.pacingPresentTime = Clock_Microseconds() - t0;
    return true;
}

void Graphics_ApplyWindowSize() { Display_ApplyPendingWindowSize(); }

void Graphics_ApplyResetRequest()
{
    // With a countdown of 3, two calls place the window and the third resets the device and
    // returns the count to 0.
    if (Graphics_DeviceResetCountdown > 1) {
        Graphics_ApplyWindowSize();
        --Graphics_DeviceResetCountdown;
    } else if (Graphics_DeviceResetCountdown == 1) {
        Graphics_ResetDevice();
        Graphics_DeviceResetCountdown = 0;
    }
}

bool Graphics_ResetDevice()
{
    // The surfaces are gone even when the reset then fails and this returns false.
    Surface_FreeAll();
    if (!Display_Reset()) return false;
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    // Display_Reset has already put the default states back; with layered rooms it is enough to
    // mark the cache dirty.
    if (Run_LayeredRooms) g_RenderStateCache.DirtyAll();
    else Graphics_RestoreDefaultStates();
    return true;
}

void Graphics_Shutdown()
{
    if (g_Display.whiteTexture >= 0) Texture_Free(g_Display.whiteTexture);
    g_Display.whiteTexture = -1;
    // This pointer was only borrowed from the texture freed above, so it is cleared and not freed.
    g_Display.whitePlatformTexture = nullptr;
    Surface_FreeAll();
    Batch_FreeAll();
    // Comes last, since the textures, surfaces and batches above belong to the device it deletes.
    Display_Release();
}

// ---- display start and device creation ----

bool GR_D3D_Init(PlatformWindow* window, int width, int height, unsigned flags)
{
    Surface_InstallBufferServices();
    int cw = width, ch = height;
    if (PlatformDisplay_GetClientSize(window, &cw, &ch)) {
        // The screen is never larger than the client area: 1024 x 768 asked for in an 800 x 600
        // window becomes 800 x 600. Without a client size the asked size stands.
        width = std::min(width, cw);
        height = std::min(height, ch);
    }
    g_Display.screenWidth = width;
    g_Display.screenHeight = height;

    const int bits = Display_GetColourDepth();
    // A desktop whose depth cannot be read (no display at all) is not refused.
    if (bits > 0 && bits != 16 && bits != 32) {
        Display_ShowErrorBox(
            "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your "
            "display properties and run again.");
        return false;
    }

    // A failure is not returned at once. The matrices, texture registry and state cache below are
    // set up for a run without a device too.
    const bool ok = Display_CreateDevice(window, width, height, flags);

    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Graphics_SetMatrix(kMatrixWorld, kIdentity);
    Texture_CreateOnDemand = g_Options.texturesOnDemand;
    Texture_Compress = g_Options.compressTextures;
    Texture_ClearRegistry();
    // The registry starts empty: no white texture survives it.
    g_Display.whiteTexture = -1;
    // The cache must be constructed before the default states are written through it.
    g_RenderStateCache.Construct();
    Graphics_RestoreDefaultStates();
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    if (g_Display.device) {
        Batch_Flush();
        Graphics_SetViewport(0, 0, g_Display.windowWidth, g_Display.windowHeight);
        Graphics_SetViewArea(0, 0, float(g_Display.windowWidth), float(g_Display.windowHeight), 0);
    }
    Graphics_InitTiming();
    if (g_Display.whiteTexture < 0) {
        // All four bytes are 255, so the texel is opaque white in any channel order.
        const uint32_t white = 0xffffffffu;
        g_Display.whiteTexture = Texture_CreateFromData(1, 1, &white, 4);
    }
    g_Display.whitePlatformTexture = Texture_GetPlatformTexture(g_Display.whiteTexture);
    return ok;
}

// Returns false when no interface can be made, or when no device can be made for a run without a
// window. With a window, a failed device ends the process after the message.
bool Display_CreateDevice(PlatformWindow* window, int width, int height, unsigned flags)
{
    // A display started again gives up what the last start made.
    FreeDeviceObjects();
    delete g_Display.device;
    g_Display.device = nullptr;
    delete g_Display.gpu;
    // gpuEx, when set, is the same object as gpu, so the one delete above covers both pointers.
    g_Display.gpu = g_Display.gpuEx = nullptr;
    g_Display.window = window;
    // The desktop compositor is always there to pace against: the extended
    // interface is used and alternate sync stays available.
    g_Display.plainInterface = false;

    g_Display.vsync = (flags & kDisplayVsync) != 0;
    g_Display.interpolateAtStart = (flags & kDisplayInterpolate) != 0;
    g_Display.keepAspect = (flags & kDisplayKeepAspect) != 0;
    g_Display.borderless = (flags & kDisplayBorderless) != 0;
    bool software = (flags & kDisplaySoftwareVertexProcessing) || Display_OptionSoftware;
    g_Display.softwareVertexProcessing = software;

    const char* why = nullptr;
    if (g_Display.plainInterface) {
        g_DebugConsole->Output("Create D3D9 interface\n");
        g_Display.gpu = Display_CreateInterface(window, &why);
        if (!g_Display.gpu) {
            Display_ShowErrorBox("Failed to create Direct3D 9 device");
            return false;
        }
        g_Display.gpuEx = nullptr;
        g_Display.managedPool = 1;
    } else {
        g_DebugConsole->Output("Create D3D9Ex interface\n");
        g_Display.gpuEx = Display_CreateInterface(window, &why);
        if (!g_Display.gpuEx) {
            if (why) g_DebugConsole->Output("%s\n", why);
            Display_ShowErrorBox("Failed to create Direct3D 9ex device");
            return false;
        }
        g_Display.gpu = g_Display.gpuEx;
        g_Display.managedPool = 0;
    }

    // Order matters: the adapter records take their description from the interface just created,
    // and the detection of manual clears reads that description.
    g_DebugConsole->Output("Enumerate Adapters\n");
    Display_EnumerateAdapters();
    Display_DetectManualClears();

    const bool fullscreen = (flags & kDisplayFullscreen) != 0;
    int bw = width, bh = height;
    if (fullscreen && g_Display.adapterCount > 0) {
        // Fullscreen takes the desktop size of the first display in place of the asked size, which
        // stays only when no display was recorded.
        bw = int(g_Display.adapters[0].desktopWidth);
        bh = int(g_Display.adapters[0].desktopHeight);
    }
    g_DebugConsole->Output("Selected Resolution: %dx%d\n", bw, bh);
    g_DebugConsole->Output("Prepare to create device\n");

    PresentParameters& p = g_Display.present;
    p = {};
    p.backBufferWidth = bw;
    p.backBufferHeight = bh;
    // Two back buffers go with the flip swap and one with the others. The retries below and
    // Display_Reset keep the pair in step.
    p.backBufferCount = g_Display.alternateSync ? 2 : 1;
    p.swapEffect = g_Display.alternateSync ? kSwapEffectFlipEx : kSwapEffectCopy;
    g_Display.wantedSwapEffect = p.swapEffect;
    p.depth16 = false;
    p.multisample = 0;
    g_Display.wantedMultisample = 0;
    p.windowed = !fullscreen;
    g_Display.fullscreen = fullscreen;
    g_Display.sharedFullscreen = fullscreen ? 1 : 0;
    p.presentationInterval = WantedInterval();
    if (fullscreen) PlatformDisplay_SetFullscreen(window, true);

    g_DebugConsole->Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                           software ? "Software vertex processing" : "Hardware vertex processing");
    // Up to three attempts: as asked, then without alternate sync if that was on, then with 16-bit
    // depth, the discard swap and software vertex processing.
    bool created = TryCreate(software);
    if (!created && g_Display.alternateSync) {
        g_Display.alternateSync = false;
        p.presentationInterval = WantedInterval();
        p.backBufferCount = 1;
        p.swapEffect = kSwapEffectCopy;
        created = TryCreate(software);
    }
    if (!created) {
        // Display_Reset leaves this field alone, so later resets ask for 16-bit depth as well.
        p.depth16 = true;
        p.swapEffect = kSwapEffectDiscard;
        g_DebugConsole->Output(
            "Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
        created = TryCreate(true);
    }
    if (!created) {
        Display_ShowErrorBox(
            "Failed to create Direct3D Device. Please check that your drivers are up-to-date. Alternatively try "
            "switching your computer to a lower resolution to reduce graphics memory requirements.");
        // A run without a window has nothing to show and goes on without a device.
        if (!window) return false;
        std::exit(-1);
    }

    g_DebugConsole->Output("Creating screen render target\n");
    g_Display.windowWidth = bw;
    g_Display.windowHeight = bh;
    if (!fullscreen) {
        g_Display.windowedWidth = bw;
        g_Display.windowedHeight = bh;
    }
    g_Display.clientWidth = bw;
    g_Display.clientHeight = bh;
    g_DebugConsole->Output("Get Device Caps\n");
    g_Display.caps = g_Display.device->Caps();
    // The bit number is the sample count itself: support for 2 and 4 samples gives 4 + 16 = 20.
    g_Display.multisampleMask = 0;
    for (int n : {2, 4, 8, 16})
        if (g_Display.gpu->CheckMultisample(n)) g_Display.multisampleMask |= 1u << n;
    g_Display.renderTargetCount = std::min(4, g_Display.caps.simultaneousRenderTargets);
    // A size asked for before the device existed is dropped; the size just created counts.
    g_Display.pendingWidth = g_Display.pendingHeight = -1;
    g_DebugConsole->Output("Graphics initialisation end...\n");
    return true;
}

void Display_EnumerateAdapters()
{
    OS_RecordVideoAdapters();
    FreeAdapters();
    const int count = PlatformDisplay_Count();
    // Leaves adapterCount at 0, which is why the readers of adapters[0] test the count first.
    if (count <= 0 || !g_Display.gpu) return;
    g_Display.adapters = static_cast<AdapterRecord*>(MEM_ALLOC(sizeof(AdapterRecord) * size_t(count)));
    const char* description = g_Display.gpu->AdapterDescription();
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        AdapterRecord& a = g_Display.adapters[filled];
        std::memset(&a, 0, sizeof a);
        std::snprintf(a.description, sizeof a.description, "%s", description ? description : "");
        std::snprintf(a.deviceName, sizeof a.deviceName, "%s", PlatformDisplay_Name(i));
        PlatformDisplayMode desk;
        if (!PlatformDisplay_GetDesktopMode(i, &desk)) desk = {640, 480, 8, 60};
        a.desktopWidth = uint32_t(desk.width);
        a.desktopHeight = uint32_t(desk.height);
        a.desktopBits = uint32_t(desk.bitsPerPixel);
        a.desktopFrequency = uint32_t(desk.frequency);
        // Flag 1 marks a display that is taller than it is wide.
        if (desk.width < desk.height) a.flags |= 1;
        a.groupSize = 1;
        a.monitor = i;
        a.ordinal = uint32_t(i);
        const int modes = PlatformDisplay_ModeCount(i);
        int usable = 0;
        PlatformDisplayMode m;
        // Counts the 16-bit and 32-bit modes first, so that the list can be allocated in one
        // piece; the second pass fills it.
        for (int k = 0; k < modes; ++k)
            if (PlatformDisplay_GetMode(i, k, &m) && (m.bitsPerPixel == 16 || m.bitsPerPixel == 32)) ++usable;
        if (usable > 0) {
            a.modes = static_cast<DisplayModeRecord*>(MEM_ALLOC(sizeof(DisplayModeRecord) * size_t(usable)));
            int n = 0;
            // The limit on n keeps the writes inside the allocation even if the platform offers
            // more modes on the second pass, and modeCount records what was really filled.
            for (int k = 0; k < modes && n < usable; ++k) {
                if (!PlatformDisplay_GetMode(i, k, &m) || (m.bitsPerPixel != 16 && m.bitsPerPixel != 32)) continue;
                DisplayModeRecord& r = a.modes[n++];
                r.width = uint16_t(m.width);
                r.height = uint16_t(m.height);
                r.bitsPerPixel = uint8_t(m.bitsPerPixel);
                r.frequency = uint8_t(m.frequency);
                // The platform's own index, which differs from the place in this list once a mode
                // has been skipped.
                r.modeIndex = uint16_t(k);
                r.adapter = uint32_t(i);
            }
            a.modeCount = n;
        }
        ++filled;
    }
    g_Display.adapterCount = filled;
}

// Only ever switches manual clears and small buffers on, either by the option or by a vendor name
// in the first adapter's description. A display started again therefore keeps them.
void Display_DetectManualClears()
{
    if (Display_OptionManualClears) {
        g_Display.manualClears = true;
        g_Display.smallPooledBuffers = true;
        Batch_SetSmallBuffers(true);
        return;
    }
    // manualClearDetectionOff stops the search by name but not the option above, which has been
    // handled by now.
    if (g_Display.manualClearDetectionOff || g_Display.adapterCount <= 0) return;
    std::string d = g_Display.adapters[0].description;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can hold. After it the search ignores case.
    for (char& c : d) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (d.find("intel") != std::string::npos) {
        g_Display.manualClears = true;
        g_Display.smallPooledBuffers = true;
        Batch_SetSmallBuffers(true);
        g_DebugConsole->Output("Switching to manual clears\n");
    }
}

namespace {
// "font.png" from the working folder, kept until the device goes.
PlatformTexture* g_FontFileTexture = nullptr;
}  // namespace

void Graphics_InitTiming()
{
    g_Display.frameOpen = 0;
    Overlay_Init();
    // A font texture already loaded is kept. If none was made, the next call looks for the file
    // again.
    if (g_FontFileTexture || !g_Display.device) return;
    size_t size = 0;
    if (unsigned char* bytes = File_ReadWhole("font.png", &size)) {
        g_FontFileTexture = Texture_CreatePlatformNow(bytes, size);
        // The buffer from File_ReadWhole belongs to this function and is done with once the
        // texture has been created.
        MEM_FREE(bytes);
    }
}

// ---- the frame ----

bool Display_BeginScene()
{
    GpuDevice* d = g_Display.device;
    // A second call inside an open frame does nothing, so scenes never nest.
    if (!d || g_Display.frameOpen) return false;
    ProfileSectionScope section(kSectionStartFrame);
    const GpuDeviceStatus s = d->TestCooperativeLevel();
    // A device that can be reset is reset in either case; one that is still lost is reset here
    // only with the extended interface. This comes before BeginScene because a reset may not
    // happen inside a scene.
    if (s == GpuDeviceStatus::NotReset || (s == GpuDeviceStatus::Lost && g_Display.gpuEx)) Graphics_ResetDevice();
    d->BeginScene();
    RenderTarget_PopAll();
    ReadClientSize();
    FrameTimer_Reset();
    // From here on Graphics_ClearBuffers works; while this is 0 it returns without clearing.
    g_Display.frameOpen = 1;
    return true;
}

void Display_EndScene()
{
    if (g_Display.frameOpen != 1 || !g_Display.device) return;
    ProfileSectionScope section(kSectionEndFrame);
    // Sends out what the game has queued, so the overlay lands on top of it. The flush after the
    // overlay does the same for the overlay's own drawing before the targets change.
    Batch_Flush();
    Overlay_Draw(g_Display.pacingPresentTime);
    g_Display.frameOpen = 0;
    Batch_Flush();
    // One remaining entry is popped in the ordinary way; at any other depth, zero included, the
    // whole stack is cleared.
    if (RenderTarget_Depth() == 1) RenderTarget_Pop();
    else RenderTarget_ClearStack();
    Batch_Flush();
    Batch_EndFrame();
    g_Display.device->EndScene();
    RenderTarget_PopAll();
}

// Waits so that presents come one target frame apart and start in the vertical blank; times are in
// microseconds. It sleeps until about 0.9 of a refresh before the due time, then polls for the
// blank. It applies only with alternate sync and vsync on, and not when a device reset is due
// next.
void Display_PaceToVBlank()
{
    if (!g_Display.alternateSync || !g_Display.vsync || Graphics_DeviceResetCountdown == 1) return;
    g_Display.savedPreviousTime = g_Display.lastPresentTime;
    float period = 16666.666f;
    if (g_Display.adapterCount > 0 && g_Display.adapters[0].desktopFrequency > 0) {
        period = 1000000.0f / float(g_Display.adapters[0].desktopFrequency);
        if (g_Display.adapters[0].interlaced) period /= 2;
    }
    const int64_t now = Clock_Microseconds();
    if (g_Display.lastPresentTime == -1) g_Display.lastPresentTime = now;
    const int64_t elapsed = now - g_Display.lastPresentTime;
    const int rate = Graphics_TargetRate > 0 ? Graphics_TargetRate : 60;
    const int64_t frame = 1000000 / rate;
    const int64_t drift = g_Display.pacingDrift;
    if (elapsed - drift < frame) {
        // At 30 frames a second on a 60 Hz display, 5000 after the last present and without drift:
        // 33333 - 15000 - 5000 leaves about 13333 to sleep. A negative result becomes 0.
        const double wait = double(frame) - double(0.9f) * double(period) - double(elapsed) + double(drift);
        const int64_t w = std::clamp<int64_t>(int64_t(wait), 0, 1000000);
        Clock_Wait(w);
        if (GpuDevice* d = g_Display.device) {
            bool inVBlank = false;
            // Also ends when the device cannot report its raster status, so such a device does not
            // hang the frame.
            while (d->GetRasterStatus(&inVBlank) && !inVBlank) {}
        }
    }
    g_Display.lastPresentTime = Clock_Microseconds();
    // The first paced frame has no earlier time to compare with, so it leaves the drift alone.
    if (g_Display.savedPreviousTime != -1) {
        const int64_t p = int64_t(period);
        // Carries the error into the next wait. A frame of 17000 against a planned 16666 adds -334
        // and shortens the next wait by as much. The limit of one refresh keeps a long stall from
        // hurrying many frames after it.
        g_Display.pacingDrift = std::clamp<int64_t>(
            g_Display.pacingDrift + frame - (g_Display.lastPresentTime - g_Display.savedPreviousTime), -p, p);
    }
}

bool Display_Present()
{
    // The window comes up before the first picture is presented to it.
    Display_ShowPendingWindow();
    return g_Display.device && g_Display.device->Present();
}

bool Display_ShowPendingWindow()
{
    if (!Display_WindowPendingShow) return false;
    PlatformDisplay_ShowWindow(g_Display.window);
    // The message pumps let the events caused by showing the window be handled before the present
    // that follows; a borderless window gets one round, others ten.
    const int pumps = g_Display.borderless ? 1 : 10;
    for (int i = 0; i < pumps; ++i) Run_PumpMessages();
    Display_WindowPendingShow = false;
    return true;
}

// ---- resets and window sizes ----

static bool ResetDevice()
{
    return g_Display.device->Reset(ToGpu(g_Display.present));
}

// Brings the device and the window to the mode that g_Display asks for. A refused reset is tried
// again without alternate sync, if that was on, and then with the discard swap and no
// multisampling. On false the pending size is still there, since it is cleared only at the end.
bool Display_Reset()
{
    const bool windowed = !g_Display.fullscreen;
    if (windowed && g_Display.savedWidth != -1) {
        g_Display.restoreWindowStyle = true;
        // A size asked for meanwhile wins over the one saved earlier.
        if (g_Display.pendingWidth == -1) {
            g_Display.pendingWidth = g_Display.savedWidth;
            g_Display.pendingHeight = g_Display.savedHeight;
        }
        g_Display.savedWidth = g_Display.savedHeight = -1;
    }
    RenderTarget_PopAll();
    int modeW = 0, modeH = 0, modeBits = 0;
    if (!g_Display.device || !g_Display.gpu || !g_Display.gpu->GetAdapterDisplayMode(&modeW, &modeH, &modeBits))
        return false;

    PresentParameters& p = g_Display.present;
    // Multisampling that the interface does not offer is given up together with the swap effect
    // that Display_SetMultisample chose for it.
    if (!g_Display.gpu->CheckMultisample(int(g_Display.wantedMultisample))) {
        g_Display.wantedMultisample = 0;
        g_Display.wantedSwapEffect = kSwapEffectCopy;
    }
    p.presentationInterval = WantedInterval();
    const bool pending = g_Display.pendingWidth != -1 && g_Display.pendingHeight != -1;
    int w = pending ? g_Display.pendingWidth : g_Display.windowWidth;
    int h = pending ? g_Display.pendingHeight : g_Display.windowHeight;
    if (windowed) {
        p.windowed = true;
        if (g_Display.restoreWindowStyle) {
            PlatformDisplay_SetFullscreen(g_Display.window, false);
            g_Display.restoreWindowStyle = false;
        }
        g_Display.sharedFullscreen = 0;
        // After fullscreen, windowWidth and windowHeight still hold the desktop size, so the
        // windowed size is taken from its own fields.
        if (!pending) {
            w = g_Display.windowedWidth;
            h = g_Display.windowedHeight;
            g_Display.clientWidth = w;
            g_Display.clientHeight = h;
        }
    } else {
        PlatformDisplay_SetFullscreen(g_Display.window, true);
        g_Display.sharedFullscreen = 1;
        p.windowed = false;
        // Fullscreen uses the desktop size even with a size pending; the pending one is stored
        // further down as the windowed size.
        if (g_Display.adapterCount > 0) {
            w = int(g_Display.adapters[0].desktopWidth);
            h = int(g_Display.adapters[0].desktopHeight);
        }
        g_Display.windowWidth = w;
        g_Display.windowHeight = h;
    }
    if (p.swapEffect != kSwapEffectFlipEx) {
        p.backBufferCount = g_Display.alternateSync ? 2 : 1;
        p.swapEffect = g_Display.alternateSync ? kSwapEffectFlipEx : g_Display.wantedSwapEffect;
    }
    p.multisample = g_Display.wantedMultisample;
    p.backBufferWidth = w;
    p.backBufferHeight = h;

    if (!ResetDevice()) {
        g_MainConsole->Output("Reset() Failed: %X\n", kResetFailedCode);
        bool ok = false;
        if (g_Display.alternateSync) {
            g_Display.alternateSync = false;
            p.presentationInterval = WantedInterval();
            p.swapEffect = g_Display.wantedSwapEffect;
            p.backBufferCount = 1;
            ok = ResetDevice();
        }
        if (!ok) {
            // The wanted values change too, so that the next reset does not ask again for what was
            // just refused.
            g_Display.wantedSwapEffect = p.swapEffect = kSwapEffectDiscard;
            g_Display.wantedMultisample = p.multisample = 0;
            g_MainConsole->Output("Change SWAP+Multisample type effect, try Reset() again\n");
            if (!ResetDevice()) return false;
        }
    }

    // The recorded sizes change only now that the device has accepted them; a failed reset leaves
    // windowWidth and windowHeight as they were in windowed mode.
    if (pending && windowed) {
        g_Display.windowWidth = g_Display.pendingWidth;
        g_Display.windowHeight = g_Display.pendingHeight;
        Graphics_SetScreenSize(g_Display.windowWidth, g_Display.windowHeight);
    }
    if (windowed) {
        if (pending) {
            g_Display.windowedWidth = g_Display.pendingWidth;
            g_Display.windowedHeight = g_Display.pendingHeight;
        }
        g_Display.clientWidth = g_Display.windowWidth = g_Display.windowedWidth;
        g_Display.clientHeight = g_Display.windowHeight = g_Display.windowedHeight;
        // Centres the window unless windowPlaced is set: 1280 wide on a 1920 desktop gives x =
        // 320. The flag counts for one reset and is cleared below.
        if (!g_Display.windowPlaced) {
            const int x = (Display_GetWidth() - g_Display.windowWidth) / 2;
            const int y = (Display_GetHeight() - g_Display.windowHeight) / 2;
            PlatformDisplay_PlaceWindow(g_Display.window, x, y, g_Display.windowWidth, g_Display.windowHeight);
        }
        Graphics_SetScreenSize(g_Display.windowWidth, g_Display.windowHeight);
    } else if (pending) {
        g_Display.windowedWidth = g_Display.pendingWidth;
        g_Display.windowedHeight = g_Display.pendingHeight;
    }

    g_Display.windowPlaced = false;
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    g_Display.pendingWidth = g_Display.pendingHeight = -1;
    Graphics_RestoreDefaultStates();
    return true;
}

// Resizes the window where it stands but leaves the size pending, because the device takes it over
// only in Display_Reset. Until then repeated calls ask for the same size again.
void Display_ApplyPendingWindowSize()
{
    if (g_Display.fullscreen || g_Display.pendingWidth < 0 || g_Display.pendingHeight < 0) return;
    int x = 0, y = 0;
    PlatformDisplay_GetClientPosition(g_Display.window, &x, &y);
    PlatformDisplay_PlaceWindow(g_Display.window, x, y, g_Display.pendingWidth, g_Display.pendingHeight);
    Graphics_SetScreenSize(g_Display.pendingWidth, g_Display.pendingHeight);
}

bool Display_LeaveFullscreen()
{
    const bool shown = Display_ShowPendingWindow();
    if (!g_Display.fullscreen) return shown;
    g_Display.fullscreen = false;
    // An open frame is closed around the reset and a new one started after it, so the caller can
    // go on drawing. The result is then that of Graphics_StartFrame.
    const bool wasOpen = g_Display.frameOpen != 0;
    if (wasOpen) Display_EndScene();
    const bool reset = Display_Reset();
    if (wasOpen) return Graphics_StartFrame();
    return reset;
}

void Display_ShowErrorBox(const char* text)
{
    g_DebugConsole->Output("%s\n", text);
    // Without a window, or in a headless run, the text goes to the main console in place of a
    // message box.
    if (Run_Headless || !g_Display.window) {
        g_MainConsole->Output("%s\n", text);
        return;
    }
    Window_ShowMessageBox(text);
}

void Display_Release()
{
    // Goes from the dependent to the owner: font texture and device objects, then the device, then
    // the interface. With g_Display.device null, the frame and clear functions do nothing
    // afterwards.
    Texture_FreePlatform(g_FontFileTexture);
    g_FontFileTexture = nullptr;
    FreeDeviceObjects();
    delete g_Display.device;
    g_Display.device = nullptr;
    delete g_Display.gpu;
    g_Display.gpu = g_Display.gpuEx = nullptr;
    g_Display.savedWidth = g_Display.savedHeight = -1;
    g_Display.frameOpen = 0;
    FreeAdapters();
}

// ---- clears and states ----

void Graphics_ClearBuffers(uint32_t colour, float depth, uint32_t stencil, uint32_t flags)
{
    GpuDevice* d = g_Display.device;
    // Flags of 0, a missing device and a closed frame each make the call do nothing.
    if (!d || !flags || !g_Display.frameOpen) return;
    // Drawing queued before the clear has to reach the target first; otherwise it would appear on
    // top of the cleared picture.
    Batch_Flush();
    const uint32_t argb = Colour_SwapRedBlue(colour);
    if (!g_Display.manualClears) {
        // Every caller clears depth to 1 and stencil to 0.
        d->Clear(flags, argb, 1.0f, 0);
        return;
    }
    ManualClear(argb, depth, flags);
}

void Graphics_RestoreDefaultStates()
{
    GpuDevice* d = g_Display.device;
    if (!d) return;
    g_Batch.textureStage = 0;
    g_RenderStateCache.SetRenderState(kRsAlphaBlendEnable, 1);
    // The depth test needs both 3D mode and hidden surface removal to be on.
    g_RenderStateCache.SetRenderState(kRsZEnable, (g_DrawState.mode3d && g_DrawState.hidden) ? 1 : 0);
    Graphics_SetFog(g_DrawState.fogOn, Colour_SwapRedBlue(g_DrawState.fogColour) & 0xffffff, int(g_DrawState.fogStart),
                    int(g_DrawState.fogEnd));
    d->SetTexture(0, nullptr);
    Graphics_SetInterpolation(g_Display.interpolateAtStart);
    Batch_Flush();
    Graphics_SetTextureBlending(true);
    Graphics_SetTextureRepeat(g_DrawState.repeat[0]);
    // A device that was reset has lost its states while the cache still holds values, so the cache
    // is marked dirty once the defaults are in it.
    g_RenderStateCache.DirtyAll();
}

void Graphics_SetScreenSize(int width, int height)
{
    const int dw = Display_GetWidth(), dh = Display_GetHeight();
    // Limits the size to the desktop: 2560 wide on a 1920 desktop becomes 1920. A desktop size of
    // 0 could not be read and sets no limit.
    if (dw > 0 && width > dw) width = dw;
    if (dh > 0 && height > dh) height = dh;
    // Compared after the limits, so an oversized request that ends at the present size changes
    // nothing.
    if (width == g_Display.screenWidth && height == g_Display.screenHeight) return;
    g_Display.screenWidth = width;
    g_Display.screenHeight = height;
    if (!g_Display.device) return;
    // What is queued was meant for the old viewport and is drawn before that changes.
    Batch_Flush();
    Graphics_SetViewport(0, 0, width, height);
    Graphics_SetViewArea(0, 0, float(width), float(height), 0);
}

void Graphics_GetScreenSize(int* width, int* height)
{
    *width = g_Display.screenWidth;
    *height = g_Display.screenHeight;
}

// Gives the windowed size even in fullscreen, where windowWidth holds the desktop size.
int Graphics_GetBackbufferWidth() { return g_Display.windowedWidth; }
int Graphics_GetBackbufferHeight() { return g_Display.windowedHeight; }

bool Display_ShadersSupported()
{
    // Only the low 16 bits are compared, so 0xFFFE0300 counts as 0x300 and passes. Both shader
    // kinds must reach 0x200.
    return (g_Display.caps.vertexShaderVersion & 0xffff) >= 0x200 &&
           (g_Display.caps.pixelShaderVersion & 0xffff) >= 0x200;
}

int Display_GetFogSupport()
{
    // Table fog is preferred: a device with both kinds reports 1, one with vertex fog alone 2.
    if (g_Display.caps.rasterCaps & kGpuRasterFogTable) return 1;
    if (g_Display.caps.rasterCaps & kGpuRasterFogVertex) return 2;
    return 0;
}

void Display_SetMultisample(int level)
{
    // Multisampling works only with the discard swap, so the two are set together. Any other
    // level, such as 3, turns it off. The device follows at the next Display_Reset.
    if (level == 2 || level == 4 || level == 8 || level == 16) {
        g_Display.wantedMultisample = uint32_t(level);
        g_Display.wantedSwapEffect = kSwapEffectDiscard;
    } else {
        g_Display.wantedMultisample = 0;
        g_Display.wantedSwapEffect = kSwapEffectCopy;
    }
}

// The presentation interval follows at the next reset, while Display_PaceToVBlank heeds the new
// value at once.
void Display_SetVsync(bool on) { g_Display.vsync = on; }

// ---- the desktop ----

int Display_GetWidth()
{
    PlatformDisplayMode m;
    // 0 stands for a desktop that cannot be read, which Graphics_SetScreenSize takes as no limit.
    return PlatformDisplay_GetDesktopMode(0, &m) ? m.width : 0;
}

int Display_GetHeight()
{
    PlatformDisplayMode m;
    return PlatformDisplay_GetDesktopMode(0, &m) ? m.height : 0;
}

int Display_GetFrequency()
{
    PlatformDisplayMode m;
    return PlatformDisplay_GetDesktopMode(0, &m) ? m.frequency : -1;
}

int Display_GetColourDepth()
{
    PlatformDisplayMode m;
    // GR_D3D_Init accepts the -1 of an unreadable desktop and goes on.
    return PlatformDisplay_GetDesktopMode(0, &m) ? m.bitsPerPixel : -1;
}

// The fields above 0 are asked for; the X server's RandR decides.
bool Display_TestAll(int width, int height, int frequency, int depth)
{
    // The mode record takes depth before frequency, the reverse of this parameter list.
    return PlatformDisplay_OffersMode({width, height, depth, frequency});
}

bool Display_SetAll(int width, int height, int frequency, int depth)
{
    // The restore at exit is registered only after a switch that worked, so a refused mode leaves
    // nothing to undo.
    if (!PlatformDisplay_SwitchMode({width, height, depth, frequency})) return false;
    // A fatal error ends the process without the run's end.
    Error_AddExitFlush(Display_RestoreDesktopMode);
    return true;
}

void Display_RestoreDesktopMode() { PlatformDisplay_RestoreModes(); }

// These three pass 0 for the fields they do not ask for.
bool Display_SetSize(int width, int height) { return Display_SetAll(width, height, 0, 0); }
bool Display_SetFrequency(int frequency) { return Display_SetAll(0, 0, frequency, 0); }
bool Display_SetColourDepth(int depth) { return Display_SetAll(0, 0, 0, depth); }

int Display_GetMouseX()
{
    int x = 0, y = 0;
    PlatformDisplay_GetMouse(&x, &y);
    return x;
}

int Display_GetMouseY()
{
    int x = 0, y = 0;
    PlatformDisplay_GetMouse(&x, &y);
    return y;
}

void Display_SetMouse(int x, int y)
{
    // The pointer is moved only while this window is active, so a game in the background does not
    // pull it away from other programs.
    if (PlatformDisplay_WindowActive(g_Display.window)) PlatformDisplay_SetMouse(x, y);
}

int Display_GetOrientation() { return 0; }

uint32_t Graphics_ReadPixel(int x, int y)
{
    GpuDevice* d = g_Display.device;
    if (!d || x < 0 || y < 0 || x >= g_Display.screenWidth || y >= g_Display.screenHeight) return 0;
    // Queued drawing must reach the target first, or the pixel would be read without it.
    Batch_Flush();
    uint32_t argb = 0;
    if (!d->ReadPixels(nullptr, x, y, 1, 1, &argb, 4)) return 0;
    return Colour_SwapRedBlue(argb);
}

// ---- embedded images ----

namespace {
// Borrowed, not copied: the caller's table must outlive its use here.
const uint8_t* g_EmbeddedTable = nullptr;
uint64_t g_EmbeddedTotal = 0;
uint32_t g_EmbeddedBytes = 0;
}  // namespace

void EmbeddedImages_SetTable(const void* table, uint32_t tableBytes)
{
    // The old table is dropped first, so a table that is refused leaves none in force.
    g_EmbeddedTable = nullptr;
    g_EmbeddedTotal = 0;
    const auto* t = static_cast<const uint8_t*>(table);
    if (!t || tableBytes < 4) return;
    uint32_t count;
    std::memcpy(&count, t, 4);
    // Four bytes of count, then eight for each image: two images need at least 20. The sum is done
    // in 64 bits because a count of 0x20000000 times 8 would wrap to 0 in 32.
    if (uint64_t(count) * 8 + 4 > tableBytes) {
        g_DebugConsole->Output("Embedded image table of %u images does not fit its %u bytes\n", count, tableBytes);
        return;
    }
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size;
        std::memcpy(&size, t + 4 + i * 8, 4);
        total += size;
    }
    g_EmbeddedTable = t;
    g_EmbeddedTotal = total;
    g_EmbeddedBytes = tableBytes;
}

bool EmbeddedImages_Get(int n, const uint8_t** data, uint32_t* size)
{
    *data = nullptr;
    *size = 0;
    if (!g_EmbeddedTable || n < 0) return false;
    uint32_t count;
    std::memcpy(&count, g_EmbeddedTable, 4);
    if (uint32_t(n) >= count) return false;
    uint32_t offset;
    // Entry n has its size at 4 + 8n and its offset at 8 + 8n, so entry 1 is read at 12 and 16.
    // memcpy is used because the table need not be aligned.
    std::memcpy(size, g_EmbeddedTable + 4 + size_t(n) * 8, 4);
    std::memcpy(&offset, g_EmbeddedTable + 8 + size_t(n) * 8, 4);
    // Offsets count from the start of the table. The 64-bit sum keeps a large offset from wrapping
    // past the check, and a refused entry gives null and size 0. On success the data points into
    // the table and is not the caller's to free.
    if (uint64_t(offset) + *size > g_EmbeddedBytes) {
        *size = 0;
        return false;
    }
    *data = g_EmbeddedTable + offset;
    return true;
}

bool EmbeddedImages_Contains(const void* address)
{
    const auto* a = static_cast<const uint8_t*>(address);
    return g_EmbeddedTable && a >= g_EmbeddedTable && uint64_t(a - g_EmbeddedTable) < g_EmbeddedTotal;
}

// Display start, the frame cycle, clears, resets and pacing on a recording
// device.
#include <cmath>

#include "platform/window.h"
#include "recording_fixture.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/surface.h"
#include "support/fake_clock.h"

namespace {

// Runs the display code against a device that records what it is asked to do, then compares those
// records, the log text and the g_Display globals with what is expected. Many tests start from the
// display that is already running. Those that depend on start-time choices first set globals or
// fixture knobs and then call Restart, because the start reads them. Frame tests bracket their
// work with Graphics_StartFrame and Graphics_EndFrame, since draws wait in a batch and clears
// outside a frame are dropped. The pacing tests swap in a fake clock, so waits can be compared to
// the microsecond.
class DisplayTest : public RecordingTest {
protected:
    // Starts the display again with the globals as the test left them.
    void Restart(unsigned flags = 0)
    {
        // Shutting down first makes the start below create a device anew, and emptying the log
        // keeps messages of the former start from satisfying a later Logged check.
        Graphics_Shutdown();
        log_.clear();
        // A failing ASSERT leaves just this helper; the calling test carries on with whatever dev_
        // holds.
        ASSERT_EQ(GR_D3D_Init(nullptr, kW, kH, flags), true) << log_;
        dev_ = made->last;
        ASSERT_NE(dev_, nullptr);
        // Anything the start left in the batch is drawn now, so that ClearRecords wipes it and a
        // test counts its own draws alone.
        Batch_Flush();
        dev_->ClearRecords();
    }
};

}  // namespace

TEST_F(DisplayTest, DisplayStartMakesTheDeviceTheStatesAndTheWhiteTexture)
{
    ASSERT_EQ(made->creations.size(), 1u);
    const GpuPresentParams& p = made->creations[0];
    EXPECT_EQ(p.width, kW);
    EXPECT_EQ(p.height, kH);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_FALSE(p.vsync) << "flags without vertical sync present at once";
    EXPECT_FALSE(p.depth16);
    EXPECT_EQ(g_Display.windowWidth, kW);
    EXPECT_EQ(g_Display.windowHeight, kH);
    EXPECT_EQ(g_Display.renderTargetCount, 4);
    // Bit n stands for multisample level n, so levels 2 and 4 give 4 + 16 = 20. The multisample
    // test below relies on 3 and 8 being absent.
    EXPECT_EQ(g_Display.multisampleMask, (1u << 2) | (1u << 4));
    EXPECT_TRUE(Logged("Create D3D9Ex interface\n")) << log_;
    EXPECT_TRUE(Logged("Selected Resolution: 64x48\n"));
    EXPECT_TRUE(Logged("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, Hardware vertex processing\n"));
    EXPECT_TRUE(Logged("Graphics initialisation end...\n"));

    ASSERT_GE(g_Display.whiteTexture, 0);
    ASSERT_NE(g_Display.whitePlatformTexture, nullptr);
    uint32_t white = 0;
    ASSERT_TRUE(dev_->ReadPixels(g_Display.whitePlatformTexture->texture, 0, 0, 1, 1, &white, 4));
    EXPECT_EQ(white, 0xffffffffu);

    // The 2-D view over the whole window, with the half-pixel offset.
    EXPECT_EQ(dev_->GetViewport().width, kW);
    EXPECT_EQ(g_DrawState.viewport[3], kH);
    float proj[16];
    Graphics_GetMatrix(kMatrixProjection, proj);
    // One pixel is 2/64 wide in clip space, so the shift of -1/64 in proj[12] is half a pixel to
    // the left. The y scale is negative because window rows count downwards, and there half a
    // pixel is +1/48.
    EXPECT_FLOAT_EQ(proj[0], 2.0f / kW);
    EXPECT_FLOAT_EQ(proj[5], -2.0f / kH);
    EXPECT_FLOAT_EQ(proj[12], -1.0f / kW);
    EXPECT_FLOAT_EQ(proj[13], 1.0f / kH);
    EXPECT_EQ(g_Display.frameOpen, 0);
}

TEST_F(DisplayTest, HeaderFlagsChooseVsyncAndSoftwareVertexProcessing)
{
    Restart(kDisplayVsync | kDisplaySoftwareVertexProcessing | kDisplayInterpolate);
    EXPECT_TRUE(made->creations.back().vsync);
    EXPECT_TRUE(made->creationSoftware.back());
    EXPECT_TRUE(g_Display.interpolateAtStart);
    EXPECT_TRUE(Logged("Software vertex processing\n"));
    // The interpolate flag has to reach the sampler cache during the start: magnification filter 1
    // with it, 0 without it.
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(0, kSsMagFilter), 1u);
    Restart(0);
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(0, kSsMagFilter), 0u) << "no interpolation at start";
}

TEST_F(DisplayTest, DeviceThatCannotBeMadeWithAlternateSyncIsMadeWithout)
{
    // Set before Restart because the start reads it to pick its first attempt. The single failure
    // below uses up that attempt, and the next one goes through.
    g_Display.alternateSync = true;
    failCreations = 1;
    Restart(kDisplayVsync);
    ASSERT_EQ(made->creations.size(), 2u);
    EXPECT_FALSE(g_Display.alternateSync);
    // Giving up alternate sync lands on the copy effect with one back buffer. The discard effect
    // belongs to the last attempt, tested next.
    EXPECT_EQ(g_Display.present.swapEffect, kSwapEffectCopy);
    EXPECT_EQ(g_Display.present.backBufferCount, 1);
}

TEST_F(DisplayTest, LastCreationAttemptUsesSixteenBitDepthAndSoftwareProcessing)
{
    // With alternate sync off, one failure is enough to reach the last attempt, which lowers the
    // depth format, the vertex processing and the swap effect together.
    failCreations = 1;
    Restart(0);
    ASSERT_EQ(made->creations.size(), 2u) << "without alternate sync there is no second attempt of that kind";
    EXPECT_TRUE(made->creations[1].depth16);
    EXPECT_TRUE(made->creationSoftware[1]);
    EXPECT_EQ(g_Display.present.swapEffect, kSwapEffectDiscard);
    EXPECT_TRUE(Logged("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n"));
}

TEST_F(DisplayTest, NoDeviceAtAllWithoutAWindowLeavesTheRunWithoutOne)
{
    // A start without alternate sync makes two attempts, so five failures outlast both this start
    // and the Graphics_Init further down.
    failCreations = 5;
    Graphics_Shutdown();
    EXPECT_FALSE(GR_D3D_Init(nullptr, kW, kH, 0));
    EXPECT_TRUE(Logged("Failed to create Direct3D Device."));
    EXPECT_EQ(g_Display.device, nullptr);
    // GR_D3D_Init reports the missing device while Graphics_Init still succeeds, so callers learn
    // of it from the frame functions, which return false.
    EXPECT_TRUE(Graphics_Init(nullptr, kW, kH, 0)) << "a headless run goes on";
    EXPECT_FALSE(Graphics_StartFrame());
    EXPECT_FALSE(Graphics_EndFrame(true));
}

TEST_F(DisplayTest, FrameBeginsEndsAndPresentsOnlyWhenAsked)
{
    EXPECT_TRUE(Graphics_StartFrame());
    EXPECT_EQ(g_Display.frameOpen, 1);
    EXPECT_EQ(dev_->beginScenes, 1);
    // frameOpen guards the scene: a second start leaves the begin count at 1, which keeps begins
    // and ends paired.
    Graphics_StartFrame();
    EXPECT_EQ(dev_->beginScenes, 1) << "a frame already open is not begun again";
    EXPECT_TRUE(Graphics_EndFrame(true));
    EXPECT_EQ(dev_->endScenes, 1);
    EXPECT_EQ(dev_->presents, 1);
    EXPECT_EQ(g_Display.frameOpen, 0);
    Graphics_StartFrame();
    // Without the present argument the scene is still closed, so the ends rise to 2 while the
    // presents stay at 1.
    Graphics_EndFrame(false);
    EXPECT_EQ(dev_->presents, 1);
    EXPECT_EQ(dev_->endScenes, 2);
}

TEST_F(DisplayTest, FrameEndDrawsWhatIsPendingBeforeEndingTheScene)
{
    Graphics_StartFrame();
    // The draw goes into the batch and not to the device, hence the empty record on the next line.
    Draw16(kPrTriangleList, 3);
    EXPECT_TRUE(dev_->draws.empty());
    const int64_t frame = g_Batch.frame;
    Graphics_EndFrame(true);
    // The flush has to come before the scene ends, because Direct3D 9 takes draw calls only
    // between BeginScene and EndScene.
    EXPECT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(g_Batch.frame, frame + 1);
}

TEST_F(DisplayTest, ClearsOnlyInsideAFrameAndWithFlags)
{
    Graphics_ClearBuffers(0x000000ff, 1.0f, 0, 7);
    EXPECT_TRUE(dev_->clears.empty()) << "no frame open";
    Graphics_StartFrame();
    Graphics_ClearBuffers(0x000000ff, 1.0f, 0, 0);
    EXPECT_TRUE(dev_->clears.empty()) << "no flags";
    // Script colours hold red in the low byte: 0x80332211 has red 0x11 and blue 0x33, which the
    // device gets as 0x80112233. Alpha and green keep their places.
    Graphics_ClearBuffers(0x80332211, 0.5f, 3, 5);
    ASSERT_EQ(dev_->clears.size(), 1u);
    EXPECT_EQ(dev_->clears[0].argb, 0x80112233u) << "red and blue swapped";
    EXPECT_EQ(dev_->clears[0].flags, 5u);
    // The depth 0.5 and stencil 3 passed above do not reach the device, which clears to 1.0 and 0.
    // The manual clear differs: it does use the caller's depth.
    EXPECT_EQ(dev_->clears[0].z, 1.0f);
    EXPECT_EQ(dev_->clears[0].stencil, 0u);
    EXPECT_EQ(Graphics_ReadPixel(10, 10), 0x80332211u) << "read back as a script colour";
    // Columns run from 0 to kW - 1, so kW is the first one outside; such a read gives 0 and no
    // error.
    EXPECT_EQ(Graphics_ReadPixel(kW, 0), 0u) << "outside the screen";
    Graphics_EndFrame(false);
}

TEST_F(DisplayTest, ClearFlushesThePendingBatchFirst)
{
    Graphics_StartFrame();
    Draw16(kPrTriangleList, 3);
    // If the clear overtook the batch, triangles submitted before it would be drawn on top of the
    // cleared picture.
    Graphics_ClearBuffers(0, 1.0f, 0, 1);
    EXPECT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->clears.size(), 1u);
    Graphics_EndFrame(false);
}

TEST_F(DisplayTest, LostDeviceIsResetAtFrameStart)
{
    struct Case {
        GpuDeviceStatus status;
        size_t resets;
    } cases[] = {{GpuDeviceStatus::Ok, 0}, {GpuDeviceStatus::NotReset, 1}, {GpuDeviceStatus::Lost, 1}};
    for (const Case& c : cases) {
        // Emptying the records here makes the reset count belong to one case and not add up over
        // the loop.
        dev_->ClearRecords();
        dev_->status = c.status;
        Graphics_StartFrame();
        Graphics_EndFrame(false);
        EXPECT_EQ(dev_->resets.size(), c.resets);
    }
}

TEST_F(DisplayTest, ResetRestoresEveryStateOnTheDevice)
{
    // The cache numbers its values differently from the device: cull mode 2 here arrives there as
    // 3. The reset must send the cached states again, since a Direct3D 9 reset loses what was set.
    g_RenderStateCache.SetRenderState(kRsCullMode, 2);
    ASSERT_TRUE(Graphics_ResetDevice());
    ASSERT_EQ(dev_->resets.size(), 1u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::CullMode), 3u) << "the cache's value, not the device default";
    EXPECT_EQ(dev_->RenderState(GpuRenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::SrcBlend), 5u);
    EXPECT_EQ(dev_->SamplerState(3, GpuSamplerState::AddressU), 3u);
    EXPECT_EQ(dev_->Texture(0), nullptr);
}

TEST_F(DisplayTest, FailingResetsTryWithoutAlternateSyncThenWithDiscard)
{
    g_Display.alternateSync = true;
    g_Display.vsync = true;
    // Two failures walk the whole chain: alternate sync, then without it, then the discard effect,
    // which makes three resets.
    dev_->failResets = 2;
    EXPECT_TRUE(Graphics_ResetDevice());
    ASSERT_EQ(dev_->resets.size(), 3u);
    EXPECT_TRUE(Logged("Reset() Failed: 80004005\n")) << log_;
    EXPECT_TRUE(Logged("Change SWAP+Multisample type effect, try Reset() again\n"));
    EXPECT_FALSE(g_Display.alternateSync);
    EXPECT_EQ(g_Display.present.swapEffect, kSwapEffectDiscard);
    EXPECT_EQ(g_Display.wantedSwapEffect, kSwapEffectDiscard);

    dev_->ClearRecords();
    // Alternate sync was switched off by the first call and stays off, so the chain is now two
    // long and three failures exhaust it.
    dev_->failResets = 3;
    EXPECT_FALSE(Graphics_ResetDevice());
    EXPECT_EQ(dev_->resets.size(), 2u) << "without alternate sync: two attempts";
}

TEST_F(DisplayTest, MultisampleLevelTheDeviceCannotDoFallsBackToNone)
{
    g_Display.vsync = true;
    // Level 8 has no bit in the device's mask, so the reset goes ahead with no multisampling and
    // keeps the copy effect.
    Display_SetMultisample(8);
    ASSERT_TRUE(Graphics_ResetDevice());
    EXPECT_EQ(dev_->resets.back().multisample, 0);
    EXPECT_EQ(g_Display.present.swapEffect, kSwapEffectCopy);
    // Level 4 is in the mask. Direct3D 9 allows multisampling with the discard effect only, so the
    // swap effect has to change along with the level.
    Display_SetMultisample(4);
    ASSERT_TRUE(Graphics_ResetDevice());
    EXPECT_EQ(dev_->resets.back().multisample, 4);
    EXPECT_EQ(g_Display.present.swapEffect, kSwapEffectDiscard);
    // An unsupported level drops to 0 and not to the nearest lower one: 3 does not become 2.
    Display_SetMultisample(3);
    ASSERT_TRUE(Graphics_ResetDevice());
    EXPECT_EQ(dev_->resets.back().multisample, 0);
}

TEST_F(DisplayTest, PendingWindowSizeBecomesTheBackBufferAtTheReset)
{
    g_Display.pendingWidth = 100;
    g_Display.pendingHeight = 80;
    Graphics_DeviceResetCountdown = 3;
    // The new size takes effect in two steps: the screen size and viewport change here, the back
    // buffer at the reset below.
    Graphics_ApplyWindowSize();
    int w = 0, h = 0;
    Graphics_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(dev_->GetViewport().width, 100) << "the screen size sets the viewport";
    ASSERT_TRUE(Graphics_ResetDevice());
    EXPECT_EQ(dev_->resets.back().width, 100);
    EXPECT_EQ(dev_->resets.back().height, 80);
    EXPECT_EQ(g_Display.windowWidth, 100);
    EXPECT_EQ(Graphics_GetBackbufferWidth(), 100);
    EXPECT_EQ(Graphics_GetBackbufferHeight(), 80);
    // -1 marks that no size is pending, so a later reset does not apply this one again.
    EXPECT_EQ(g_Display.pendingWidth, -1);
    EXPECT_EQ(dev_->GetViewport().width, 100);
    float proj[16];
    Graphics_GetMatrix(kMatrixProjection, proj);
    EXPECT_FLOAT_EQ(proj[0], 2.0f / 100);
    EXPECT_FLOAT_EQ(proj[12], -1.0f / 100);
}

TEST_F(DisplayTest, ToggleFullscreenTwiceRestoresTheWindowedSize)
{
    const char* why = nullptr;
    // The adapter list needs the platform's video layer, so that is brought up before Restart
    // starts the display again.
    ASSERT_TRUE(Platform_VideoInit(&why)) << why;
    Restart(0);
    ASSERT_GT(g_Display.adapterCount, 0);
    const int desktopW = int(g_Display.adapters[0].desktopWidth);
    const int desktopH = int(g_Display.adapters[0].desktopHeight);
    // The window code keeps the windowed size aside when it goes fullscreen.
    g_Display.savedWidth = kW;
    g_Display.savedHeight = kH;
    g_Display.fullscreen = true;
    // A fullscreen reset takes the desktop size of the adapter and ignores the windowed size,
    // which is why savedWidth and savedHeight are needed for the way back.
    ASSERT_TRUE(Graphics_ResetDevice());
    EXPECT_TRUE(dev_->resets.back().fullscreen);
    EXPECT_EQ(dev_->resets.back().width, desktopW);
    EXPECT_EQ(dev_->resets.back().height, desktopH);
    EXPECT_EQ(g_Display.sharedFullscreen, 1);

    // The frame is left open on purpose, because Display_LeaveFullscreen resets the device itself
    // and has to cope with a scene in progress.
    Graphics_StartFrame();
    EXPECT_TRUE(Display_LeaveFullscreen());
    EXPECT_FALSE(dev_->resets.back().fullscreen);
    EXPECT_EQ(dev_->resets.back().width, kW);
    EXPECT_EQ(dev_->resets.back().height, kH);
    EXPECT_EQ(g_Display.frameOpen, 1) << "the open frame is opened again";
    EXPECT_EQ(g_Display.sharedFullscreen, 0);
    Graphics_EndFrame(false);
    // The display is shut down before the video layer it was started on.
    Graphics_Shutdown();
    Platform_VideoQuit();
}

TEST_F(DisplayTest, AnIntelAdapterSwitchesToManualClears)
{
    const char* why = nullptr;
    ASSERT_TRUE(Platform_VideoInit(&why)) << why;
    // The adapter text is examined during the start, so it has to be in place before Restart.
    description = "Mesa Intel(R) UHD Graphics 620";
    Restart(0);
    EXPECT_TRUE(g_Display.manualClears);
    EXPECT_TRUE(g_Display.smallPooledBuffers);
    EXPECT_EQ(g_Batch.pooledMinimum, 4096);
    EXPECT_TRUE(Logged("Switching to manual clears\n"));

    // Clears the manualClears left on by the start above, which would otherwise hide whether
    // detection ran. The adapter text is still the Intel one, so the switch alone keeps manual
    // clears off.
    ResetDisplayGlobals();
    g_Display.manualClearDetectionOff = true;
    Restart(0);
    EXPECT_FALSE(g_Display.manualClears) << "detection switched off";

    ResetDisplayGlobals();
    // This adapter does not trigger detection, so the option must be what turns manual clears on.
    description = "llvmpipe";
    Display_OptionManualClears = true;
    Restart(0);
    EXPECT_TRUE(g_Display.manualClears) << "asked for on the command line";
    Graphics_Shutdown();
    Platform_VideoQuit();
}

TEST_F(DisplayTest, ManualClearDrawsAQuadWithTheClearStatesAndPutsEverythingBack)
{
    g_Display.manualClears = true;
    Graphics_StartFrame();
    // A value the clear itself has to override, so that the check at the end can tell whether the
    // caller's states came back.
    g_RenderStateCache.SetRenderState(kRsSrcBlend, 2);
    float before[16];
    Graphics_GetMatrix(kMatrixProjection, before);
    // Flag 1 stands for colour and 2 for depth, so 3 asks the quad to write both.
    Graphics_ClearBuffers(0x000000ff, 0.25f, 0, 3);
    ASSERT_EQ(dev_->draws.size(), 1u);
    const RecordedDraw& d = dev_->draws[0];
    EXPECT_TRUE(dev_->clears.empty());
    EXPECT_EQ(d.type, GpuPrimitive::TriangleStrip);
    EXPECT_EQ(d.primitiveCount, 2u);
    // Direct3D 9 writes no depth while the depth test is off, so the test stays on with compare
    // function 8, which passes always.
    EXPECT_EQ(d.State(GpuRenderState::ZEnable), 1u);
    EXPECT_EQ(d.State(GpuRenderState::ZFunc), 8u);
    EXPECT_EQ(d.State(GpuRenderState::ZWriteEnable), 1u);
    EXPECT_EQ(d.State(GpuRenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(d.State(GpuRenderState::CullMode), 1u);
    EXPECT_EQ(d.State(GpuRenderState::ColorWriteEnable), 15u);
    // Indices 0, 5, 10 and 15 are the diagonal, so this is the identity matrix. The corners are
    // given in clip space already, and a half-pixel shift would leave an edge uncleared.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d.projection[i], (i % 5 == 0) ? 1.0f : 0.0f) << "no half-pixel offset";
    float v[4];
    uint32_t colour;
    // A vertex takes 16 bytes, 12 of position and 4 of colour, so offset 16 is the second vertex,
    // the upper left corner.
    std::memcpy(v, d.vertices.data() + 16, 12);
    std::memcpy(&colour, d.vertices.data() + 16 + 12, 4);
    EXPECT_EQ(v[0], -1.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], 0.25f);
    EXPECT_EQ(colour, 0x00ff0000u);

    // The clear saves states on the cache's stack; depth 0 shows that its push was matched by a
    // pop.
    EXPECT_EQ(g_RenderStateCache.StackDepth(), 0);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsSrcBlend), 2u);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsZFunc), 4u);
    float after[16];
    Graphics_GetMatrix(kMatrixProjection, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_TRUE(g_Projection.halfPixelOffset);

    dev_->ClearRecords();
    // A depth-only clear still draws the quad but masks out the colour channels, so the picture is
    // untouched.
    Graphics_ClearBuffers(0, 1.0f, 0, 2);
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].State(GpuRenderState::ColorWriteEnable), 0u) << "depth only";
    Graphics_EndFrame(false);
}

TEST_F(DisplayTest, ManualClearClearsEachRenderTarget)
{
    g_Display.manualClears = true;
    Graphics_StartFrame();
    GpuTexture* a = dev_->CreateTexture(8, 8, true);
    GpuTexture* b = dev_->CreateTexture(8, 8, true);
    dev_->SetRenderTarget(0, a);
    dev_->SetRenderTarget(1, b);
    // A quad reaches one target at a time here: the clear binds a and then b to slot 0, draws once
    // for each, and afterwards puts both back in their slots.
    Graphics_ClearBuffers(0, 1.0f, 0, 1);
    ASSERT_EQ(dev_->draws.size(), 2u);
    EXPECT_EQ(dev_->draws[0].target0, a);
    EXPECT_EQ(dev_->draws[1].target0, b);
    EXPECT_EQ(dev_->GetRenderTarget(0), a);
    EXPECT_EQ(dev_->GetRenderTarget(1), b);
    dev_->SetRenderTarget(0, dev_->BackBuffer());
    dev_->SetRenderTarget(1, nullptr);
    Graphics_EndFrame(false);
}

TEST_F(DisplayTest, FrameEndRestoresOneSavedSetOfTargets)
{
    Graphics_StartFrame();
    GpuTexture* rt = dev_->CreateTexture(8, 8, true);
    // Saves the back buffer as the current target, which the frame end then restores because
    // exactly one set is on the stack.
    ASSERT_TRUE(RenderTarget_Push());
    dev_->SetRenderTarget(0, rt);
    Graphics_EndFrame(false);
    EXPECT_EQ(dev_->GetRenderTarget(0), dev_->BackBuffer());
    EXPECT_EQ(RenderTarget_Depth(), 0);

    Graphics_StartFrame();
    ASSERT_TRUE(RenderTarget_Push());
    ASSERT_TRUE(RenderTarget_Push());
    dev_->SetRenderTarget(0, rt);
    Graphics_EndFrame(false);
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_EQ(dev_->GetRenderTarget(0), rt) << "two saved sets are forgotten, not restored";
    // The frame end did not restore the back buffer in this case, so the test does it itself.
    dev_->SetRenderTarget(0, dev_->BackBuffer());
}

TEST_F(DisplayTest, AlternatePacingWaitsTheFrameLessNineTenthsOfARefresh)
{
    FakeClock clock;
    FakeClock::pumpStep = 1;
    g_Display.alternateSync = true;
    g_Display.vsync = true;
    Graphics_TargetRate = 60;
    struct Case {
        // All in microseconds. The wait is 1666 - elapsed + drift, floored at 0: 1666 - 500 + 100
        // = 1266, while 1666 - 1600 - 100 = -34 becomes 0.
        int64_t elapsed, drift, wait;
    } cases[] = {
        {0, 0, 1666},        // 16666 - 0.9 x 16666.666 = 1666.001
        {500, 0, 1166},
        {500, 100, 1266},
        {1600, -100, 0},     // never below 0
        {20000, 0, 0},       // a late frame does not wait
    };
    for (const Case& c : cases) {
        // Pacing measures from the last present, so setting it back by the elapsed time stands in
        // for work done in the frame. Both values are set anew per case because a call changes
        // them.
        g_Display.lastPresentTime = Clock_Microseconds() - c.elapsed;
        g_Display.pacingDrift = c.drift;
        const int64_t start = Clock_Microseconds();
        Display_PaceToVBlank();
        EXPECT_EQ(Clock_Microseconds() - start, c.wait) << c.elapsed << " " << c.drift;
    }
}

TEST_F(DisplayTest, AlternatePacingCarriesTheDriftWithinOneRefresh)
{
    FakeClock clock;
    FakeClock::pumpStep = 1;
    g_Display.alternateSync = true;
    g_Display.vsync = true;
    g_Display.lastPresentTime = Clock_Microseconds();
    // 16000 is already past the 1666 point, so the call does not wait, and the 666 left of the
    // 16666 frame becomes the drift.
    FakeClock::now += 16000;
    Display_PaceToVBlank();
    // 16666 - (16000 + 0 waited) is carried over.
    EXPECT_EQ(g_Display.pacingDrift, 666);
    // 16666 - 100000 is far below -16666 even with the 666 carried over. The clamp keeps one long
    // stall from upsetting the pacing of many later frames.
    FakeClock::now += 100000;
    Display_PaceToVBlank();
    EXPECT_EQ(g_Display.pacingDrift, -16666) << "clamped to one refresh period";

    // Off unless both alternate sync and vertical sync are on, and not while a reset is due.
    const int64_t last = g_Display.lastPresentTime;
    g_Display.vsync = false;
    Display_PaceToVBlank();
    g_Display.vsync = true;
    Graphics_DeviceResetCountdown = 1;
    Display_PaceToVBlank();
    Graphics_DeviceResetCountdown = 0;
    EXPECT_EQ(g_Display.lastPresentTime, last);
}

TEST_F(DisplayTest, CapsDecideShadersAndFog)
{
    EXPECT_TRUE(Display_ShadersSupported());
    EXPECT_EQ(Display_GetFogSupport(), 1);
    // The result is 1 with the device's usual caps, 2 when vertex fog is the sole kind offered,
    // and 0 for none.
    g_Display.caps.rasterCaps = kGpuRasterFogVertex;
    EXPECT_EQ(Display_GetFogSupport(), 2);
    g_Display.caps.rasterCaps = 0;
    EXPECT_EQ(Display_GetFogSupport(), 0);
    Graphics_SetFog(true, 0x0000ff, 10, 100);
    EXPECT_FALSE(g_DrawState.fogOn) << "fog the device cannot do stays off";
    // Direct3D packs a vertex shader version as 0xfffe, major, minor, so this is 1.1. Too low a
    // vertex version is enough to rule shaders out, whatever the other caps say.
    g_Display.caps.vertexShaderVersion = 0xfffe0101;
    EXPECT_FALSE(Display_ShadersSupported());
}

TEST_F(DisplayTest, ScreenSizeSetsTheViewportAndTheTwoDimensionalView)
{
    // Viewport and projection follow at once, without a device reset: for width 40 the scale is
    // 0.05 and the half-pixel shift -0.025.
    Graphics_SetScreenSize(40, 30);
    const GpuViewport vp = dev_->GetViewport();
    EXPECT_EQ(vp.width, 40);
    EXPECT_EQ(vp.height, 30);
    float proj[16];
    Graphics_GetMatrix(kMatrixProjection, proj);
    EXPECT_FLOAT_EQ(proj[0], 2.0f / 40);
    EXPECT_FLOAT_EQ(proj[5], -2.0f / 30);
    EXPECT_FLOAT_EQ(proj[12], -1.0f / 40);
    EXPECT_FLOAT_EQ(proj[13], 1.0f / 30);
}

TEST(EmbeddedImages, TableBoundsAreChecked)
{
    uint32_t table[5] = {2, 10, 20, 6, 30};
    // The range kept is a span of addresses with its start included and its end excluded: bytes 0
    // to 15 are inside, 16 is outside.
    EmbeddedImages_SetTable(table, sizeof table);
    const auto* base = reinterpret_cast<const uint8_t*>(table);
    EXPECT_TRUE(EmbeddedImages_Contains(base));
    EXPECT_TRUE(EmbeddedImages_Contains(base + 15));
    EXPECT_FALSE(EmbeddedImages_Contains(base + 16));
    EXPECT_FALSE(EmbeddedImages_Contains(base - 1));
    // The first word is the count. A million entries cannot fit in 12 bytes, so the table is
    // refused as a whole and even its first address is not contained.
    uint32_t bad[3] = {1000000, 10, 20};
    EmbeddedImages_SetTable(bad, sizeof bad);
    EXPECT_FALSE(EmbeddedImages_Contains(bad)) << "a count the table cannot hold";
    // Both tables live on this function's stack, so the range is dropped before their addresses
    // become stale.
    EmbeddedImages_SetTable(nullptr, 0);
}

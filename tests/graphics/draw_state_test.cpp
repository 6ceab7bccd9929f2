// Named draw-state operations over the render-state cache, 3-D mode, the
// depth of 2-D primitives and the culling rectangles, on a recording device.
#include <cmath>
#include <limits>

#include "recording_fixture.h"
#include "runner/graphics/matrices.h"
#include "runner/app/run.h"

namespace {

// Each test calls a draw-state operation and compares what it left behind: slots in
// g_RenderStateCache, fields of g_DrawState, or the draws and viewport the recording device kept.
// Triangles queued with Draw16 reach the device only at a flush, so tests use a pending draw to
// see whether an operation flushes. The operations work on globals that outlive a test, so
// TearDown puts 3-D mode, the layered-rooms flag and the world transform back before the base
// class cleans up.
class DrawStateTest : public RecordingTest {
protected:
    void TearDown() override
    {
        Run_LayeredRooms = false;
        Graphics_Set3DMode(false);
        Transform_SetIdentity();
        RecordingTest::TearDown();
    }
    uint32_t Slot(int slot) const { return g_RenderStateCache.GetRenderState(slot); }
};

}  // namespace

TEST_F(DrawStateTest, BlendModesSetBothColourAndAlphaFactors)
{
    struct Case {
        int mode;
        uint32_t source, destination;
    };
    // Each pair is expected in the colour slots and again in the alpha slots. Modes outside the
    // known ones, such as 7 and -1, fall back to the normal pair 5 and 6.
    const Case cases[] = {
        {1, 5, 2},   // add
        {0, 5, 6},   // normal
        {2, 5, 4},   // max
        {3, 1, 4},   // subtract
        {7, 5, 6},   // unknown: normal
        {-1, 5, 6},
    };
    for (const Case& c : cases) {
        Graphics_SetBlendMode(c.mode);
        EXPECT_EQ(Slot(kRsSrcBlend), c.source) << "mode " << c.mode;
        EXPECT_EQ(Slot(kRsDestBlend), c.destination) << "mode " << c.mode;
        EXPECT_EQ(Slot(kRsAlphaSrcBlend), c.source) << "mode " << c.mode;
        EXPECT_EQ(Slot(kRsAlphaDestBlend), c.destination) << "mode " << c.mode;
    }
}

TEST_F(DrawStateTest, BlendFactorsReachTheDeviceWithTheNextBatch)
{
    Graphics_SetBlendFactors(9, 7);  // dest colour, dest alpha
    Draw16(kPrTriangleList, 3);
    // The triangle stays queued until this flush. The ASSERT on the count then stops the test
    // before draws[0] is read from an empty list.
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].State(GpuRenderState::SrcBlend), 9u);
    EXPECT_EQ(dev_->draws[0].State(GpuRenderState::DestBlend), 7u);
    EXPECT_EQ(Slot(kRsAlphaSrcBlend), 9u);
    EXPECT_EQ(Slot(kRsAlphaDestBlend), 7u);
}

TEST_F(DrawStateTest, ColourMaskHasOneBitPerChannel)
{
    struct Case {
        bool r, g, b, a;
        uint32_t mask;
    };
    // Red adds 1, green 2, blue 4 and alpha 8, so red with blue gives 1 + 4 = 5.
    const Case cases[] = {
        {true, true, true, true, 15}, {false, false, false, false, 0}, {true, false, false, false, 1},
        {false, true, false, false, 2}, {false, false, true, false, 4}, {false, false, false, true, 8},
        {true, false, true, false, 5},
    };
    for (const Case& c : cases) {
        Graphics_SetColourWriteEnable(c.r, c.g, c.b, c.a);
        EXPECT_EQ(Slot(kRsColourWriteEnable), c.mask);
    }
}

TEST_F(DrawStateTest, SimpleSwitchesSetTheirSlots)
{
    // Culling and shading are switched both ways, so a slot that merely held the expected value
    // beforehand cannot pass both checks.
    Graphics_SetCulling(true);
    EXPECT_EQ(Slot(kRsCullMode), 2u);
    Graphics_SetCulling(false);
    EXPECT_EQ(Slot(kRsCullMode), 0u);
    Graphics_SetShading(false);
    EXPECT_EQ(Slot(kRsShadeMode), 1u);
    Graphics_SetShading(true);
    EXPECT_EQ(Slot(kRsShadeMode), 2u);
    Graphics_SetLighting(true);
    EXPECT_EQ(Slot(kRsLighting), 1u);
    Graphics_SetZWriteEnable(false);
    EXPECT_EQ(Slot(kRsZWriteEnable), 0u);
    Graphics_SetAlphaTest(true);
    EXPECT_TRUE(Graphics_GetAlphaTest());
    Graphics_SetAlphaTestRef(200);
    EXPECT_EQ(Graphics_GetAlphaTestRef(), 200u);
    EXPECT_EQ(Slot(kRsAlphaRef), 200u);
}

TEST_F(DrawStateTest, AlphaTestIsOnlySetWithADevice)
{
    // The known value is stored while the device is present; the attempt without a device must
    // leave it alone.
    Graphics_SetAlphaTest(false);
    GpuDevice* d = g_Display.device;
    g_Display.device = nullptr;
    Graphics_SetAlphaTest(true);
    // The pointer goes back before the expectation and before TearDown, which both run with the
    // fixture's device in place.
    g_Display.device = d;
    EXPECT_FALSE(Graphics_GetAlphaTest());
}

TEST_F(DrawStateTest, ThreeDModeSwitchesHiddenAndTheZTest)
{
    EXPECT_EQ(Slot(kRsZEnable), 0u) << "2-D start: no z-test";
    // The z-test needs the hidden flag and 3-D mode together, so either one alone leaves the slot
    // at 0.
    Graphics_SetHidden(true);
    EXPECT_EQ(Slot(kRsZEnable), 0u) << "hidden alone does not test z outside 3-D mode";

    // This draw is left pending so that the mode switch has something to flush.
    Draw16(kPrTriangleList, 3);
    Graphics_Set3DMode(true);
    EXPECT_EQ(dev_->draws.size(), 1u) << "switching flushes what was drawn before";
    EXPECT_TRUE(g_DrawState.mode3d);
    EXPECT_TRUE(g_DrawState.perspective);
    EXPECT_TRUE(g_DrawState.hidden);
    EXPECT_EQ(Slot(kRsZEnable), 1u);

    Graphics_SetHidden(false);
    EXPECT_EQ(Slot(kRsZEnable), 0u);
    Graphics_SetHidden(true);
    EXPECT_EQ(Slot(kRsZEnable), 1u);

    Graphics_Set3DMode(false);
    EXPECT_FALSE(g_DrawState.hidden) << "leaving 3-D mode clears the hidden flag";
    EXPECT_FALSE(g_DrawState.perspective);
    EXPECT_EQ(Slot(kRsZEnable), 0u);

    // Unchanged: nothing happens, the hidden flag stays as it is.
    Graphics_SetHidden(true);
    // The mode is already off, so this call returns without the clearing that a real switch out of
    // 3-D mode does.
    Graphics_Set3DMode(false);
    EXPECT_TRUE(g_DrawState.hidden);
}

TEST_F(DrawStateTest, DrawDepthIsClampedIn3DModeAndZeroOutside)
{
    struct Case {
        bool mode3d, layered;
        float z, expected;
    };
    // The limits are -16000 and 16000, and they apply when either 3-D mode or layered rooms is on.
    // With both off any depth becomes 0, and NaN becomes 0 even in 3-D mode.
    const Case cases[] = {
        {true, false, 20000, 16000},   {true, false, -20000, -16000}, {true, false, 123.5f, 123.5f},
        {false, false, 20000, 0},      {false, false, -5, 0},         {false, true, 20000, 16000},
        {false, true, 42, 42},         {true, false, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        Graphics_Set3DMode(c.mode3d);
        Run_LayeredRooms = c.layered;
        // No case expects 7, so a call that left the old depth in place would fail.
        g_DrawState.depth = 7;
        Graphics_SetDepth(c.z);
        EXPECT_EQ(g_DrawState.depth, c.expected) << c.z << " 3d " << c.mode3d << " layered " << c.layered;
    }
}

TEST_F(DrawStateTest, FogFollowsTheDevicesSupport)
{
    // Table fog.
    Graphics_SetFog(true, 0x0000FF, 10, 300);
    EXPECT_TRUE(g_DrawState.fogOn);
    EXPECT_EQ(Slot(kRsFogEnable), 1u);
    EXPECT_EQ(Slot(kRsFogTableMode), 3u);
    EXPECT_EQ(Slot(kRsFogColour), 0xFFFF0000u) << "script red becomes device red with full alpha";

    // Vertex fog only.
    g_Display.caps.rasterCaps = kGpuRasterFogVertex;
    Graphics_SetFog(true, 0x00FF00, 10, 300);
    EXPECT_EQ(Slot(kRsFogVertexMode), 3u);
    EXPECT_EQ(Slot(kRsRangeFogEnable), 1u);

    // No fog at all: switched off.
    g_Display.caps.rasterCaps = 0;
    // Fog is still on from the call before, so this shows that asking for it without support turns
    // it off rather than leaving it as it was.
    Graphics_SetFog(true, 0x00FF00, 10, 300);
    EXPECT_FALSE(g_DrawState.fogOn);
    EXPECT_EQ(Slot(kRsFogEnable), 0u);
}

TEST_F(DrawStateTest, StageBeyondTheEighthIsIgnored)
{
    // Both calls are expected to reach all eight stages, which gives the loop below a known
    // starting point.
    Graphics_SetInterpolation(false);
    Graphics_SetTextureRepeat(false);
    // Valid stages are 0 to 7: 8 is the first one past the end, -1 lies below the range and 100
    // far above it.
    for (int stage : {8, -1, 100}) {
        Graphics_SetInterpolationExt(stage, true);
        Graphics_SetTextureRepeatExt(stage, true);
    }
    for (int s = 0; s < 8; ++s) {
        EXPECT_FALSE(g_DrawState.interpolation[s]);
        EXPECT_FALSE(g_DrawState.repeat[s]);
        // With interpolation off the filter slot holds 0, and with repeat off the address slot
        // holds 1; switching them on gives 1 and 0.
        EXPECT_EQ(g_RenderStateCache.GetSamplerState(s, kSsMagFilter), 0u);
        EXPECT_EQ(g_RenderStateCache.GetSamplerState(s, kSsAddressU), 1u);
    }
    Graphics_SetInterpolationExt(3, true);
    Graphics_SetTextureRepeatExt(3, true);
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(3, kSsMinFilter), 1u);
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(3, kSsAddressV), 0u);
    EXPECT_FALSE(Graphics_GetInterpolation()) << "the getters read stage 0";
    EXPECT_FALSE(Graphics_GetTextureRepeat());
    Graphics_SetInterpolationExt(0, true);
    Graphics_SetTextureRepeatExt(0, true);
    EXPECT_TRUE(Graphics_GetInterpolation());
    EXPECT_TRUE(Graphics_GetTextureRepeat());
}

TEST_F(DrawStateTest, ViewAreaRectangleWidensByAlmostOnePixel)
{
    struct Case {
        float angle;
        int32_t l, t, r, b;
    };
    // Left and top come out one lower, 10 to 9 and 20 to 19, while right and bottom are 10 + 100
    // and 20 + 50. The two tiny angles must give the same rectangle as 0.
    const Case cases[] = {{0, 9, 19, 110, 70}, {0.0005f, 9, 19, 110, 70}, {-0.0009f, 9, 19, 110, 70}};
    for (const Case& c : cases) {
        Graphics_SetCullRect(10, 20, 100, 50, c.angle);
        const int32_t* v = g_DrawState.viewRect;
        EXPECT_EQ(v[0], c.l);
        EXPECT_EQ(v[1], c.t);
        EXPECT_EQ(v[2], c.r);
        EXPECT_EQ(v[3], c.b);
    }
}

TEST_F(DrawStateTest, RotatedViewAreaGivesItsBoundingBox)
{
    // 30 degrees: W = 100 c + 50 s = 111.60, H = 100 s + 50 c = 93.30 around
    // the centre (60, 45); truncation goes toward zero.
    Graphics_SetCullRect(10, 20, 100, 50, 30);
    EXPECT_EQ(g_DrawState.viewRect[0], 4);    // 4.199
    EXPECT_EQ(g_DrawState.viewRect[1], -1);   // -1.651
    EXPECT_EQ(g_DrawState.viewRect[2], 115);  // 115.801
    EXPECT_EQ(g_DrawState.viewRect[3], 91);   // 91.651
    // Only the sizes of the sine and cosine may count. With a signed sine W would be 86.60 - 25 =
    // 61.60 and the left edge 60 - 30.80, which truncates to 29.
    Graphics_SetCullRect(10, 20, 100, 50, -30);
    EXPECT_EQ(g_DrawState.viewRect[0], 4) << "the extent ignores the sign of the angle";
    // 45 degrees: both sides span (100 + 50) / sqrt 2 = 106.07.
    Graphics_SetCullRect(0, 0, 100, 50, 45);
    EXPECT_EQ(g_DrawState.viewRect[0], -3);   // (100 - 106.07) / 2
    EXPECT_EQ(g_DrawState.viewRect[1], -28);  // (50 - 106.07) / 2
    EXPECT_EQ(g_DrawState.viewRect[2], 103);
    EXPECT_EQ(g_DrawState.viewRect[3], 78);
}

TEST_F(DrawStateTest, LocalCullingRectangleFollowsTheWorldTransform)
{
    Graphics_SetCullRect(10, 20, 100, 50, 0);  // (9, 19, 110, 70)
    Graphics_InvalidateCullRect();
    Graphics_UpdateCullRect();
    EXPECT_EQ(g_DrawState.localRect[0], 9);
    EXPECT_EQ(g_DrawState.localRect[3], 70);

    // Drawing moved by (100, 5): what is seen lies 100 and 5 lower in local
    // coordinates.
    Transform_SetTranslation(100, 5, 0);
    EXPECT_TRUE(g_DrawState.localRectStale);
    Graphics_UpdateCullRect();
    EXPECT_FALSE(g_DrawState.localRectStale);
    EXPECT_EQ(g_DrawState.localRect[0], -91);
    EXPECT_EQ(g_DrawState.localRect[1], 14);
    EXPECT_EQ(g_DrawState.localRect[2], 10);
    EXPECT_EQ(g_DrawState.localRect[3], 65);

    // Not recomputed while up to date.
    g_DrawState.localRect[0] = 12345;
    Graphics_UpdateCullRect();
    EXPECT_EQ(g_DrawState.localRect[0], 12345);

    // Scaled by 2: the local rectangle halves.
    Transform_SetScaling(2, 2, 1);
    Graphics_UpdateCullRect();
    EXPECT_EQ(g_DrawState.localRect[0], 4);
    EXPECT_EQ(g_DrawState.localRect[2], 55);
}

TEST_F(DrawStateTest, SingularWorldMatrixIsUsedAsItIs)
{
    Graphics_SetCullRect(10, 20, 100, 50, 0);
    // With no inverse to apply, the view rectangle goes through the world matrix itself: 19 * 3 =
    // 57 and 70 * 3 = 210.
    Transform_SetScaling(0, 3, 1);  // no inverse
    float before[16];
    Graphics_GetMatrix(kMatrixWorld, before);
    Graphics_UpdateCullRect();
    float after[16];
    Graphics_GetMatrix(kMatrixWorld, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << "the world matrix itself is not changed";
    // x collapses to 0, y is tripled.
    EXPECT_EQ(g_DrawState.localRect[0], 0);
    EXPECT_EQ(g_DrawState.localRect[2], 0);
    EXPECT_EQ(g_DrawState.localRect[1], 57);
    EXPECT_EQ(g_DrawState.localRect[3], 210);
}

TEST_F(DrawStateTest, HugeTransformsSaturateInsteadOfOverflowing)
{
    Graphics_SetCullRect(10, 20, 100, 50, 0);
    // The edges 9 and 110 become about 9e10 and 1.1e12, both beyond int32_t, so each stops at the
    // maximum.
    Transform_SetScaling(1e-10f, 1e-10f, 1);  // the inverse scales by 1e10
    Graphics_UpdateCullRect();
    EXPECT_EQ(g_DrawState.localRect[0], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(g_DrawState.localRect[2], std::numeric_limits<int32_t>::max());
    Graphics_SetCullRect(-1e20f, 0, 1, 1, 0);
    EXPECT_EQ(g_DrawState.viewRect[0], std::numeric_limits<int32_t>::min());
    // NaN has no nearest integer and becomes 0.
    Graphics_SetCullRect(std::numeric_limits<float>::quiet_NaN(), 0, 1, 1, 0);
    EXPECT_EQ(g_DrawState.viewRect[0], 0);
}

TEST_F(DrawStateTest, ViewportFlushesAndReachesTheDevice)
{
    Draw16(kPrTriangleList, 3);
    // The queued triangle must go out before the viewport changes, or it would be drawn with the
    // new one.
    Graphics_SetViewport(5, 6, 70, 80);
    EXPECT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->GetViewport().x, 5);
    EXPECT_EQ(dev_->GetViewport().height, 80);
    EXPECT_EQ(dev_->GetViewport().maxZ, 1.0f);
    EXPECT_EQ(g_DrawState.viewport[2], 70);
}

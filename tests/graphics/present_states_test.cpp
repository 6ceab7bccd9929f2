// The application surface reaches the back buffer unblended, untested and
// unculled whatever the game's states, which come back for what is drawn
// after it.
#include "recording_fixture.h"
#include "runner/graphics/surface.h"
#include "runner/app/room_draw.h"

namespace {

using RS = GpuRenderState;

// Presents the application surface on a recording device and checks which render states that draw
// was made with. The tests start with culling, depth, lighting, fog, blending, alpha test and
// stencil turned on and already sent to the device. They then call AppSurface_Present with its
// last argument true, which turns those states off for the present, or false, which leaves them
// alone. The render-state cache is a global shared by the fixture, the draws and the present, so
// what is pending in it matters as much as what the device holds.
class PresentStates : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Surface_ResetTable();
        ASSERT_TRUE(Display_BeginScene());
        surface_ = Surface_Create(16, 12, -1);
        ASSERT_GE(surface_, 0);
        // A game that draws with everything on.
        g_RenderStateCache.SetRenderState(kRsCullMode, 1);
        g_RenderStateCache.SetRenderState(kRsZEnable, 1);
        g_RenderStateCache.SetRenderState(kRsLighting, 1);
        g_RenderStateCache.SetRenderState(kRsFogEnable, 1);
        g_RenderStateCache.SetRenderState(kRsAlphaBlendEnable, 1);
        g_RenderStateCache.SetRenderState(kRsAlphaTestEnable, 1);
        g_RenderStateCache.SetRenderState(kRsStencilEnable, 1);
        // Setting a state only changes the cache; a flushed draw carries it to the device.
        // Clearing the records afterwards leaves the tests with their own draws alone.
        Draw16(kPrTriangleList, 3);
        Batch_Flush();
        dev_->ClearRecords();
    }
    void TearDown() override
    {
        Display_EndScene();
        Surface_ResetTable();
        // The cache outlives the fixture, so it is built anew here instead of keeping the states
        // that SetUp turned on.
        g_RenderStateCache.Construct();
        RecordingTest::TearDown();
    }
    static bool AllOn(const RecordedDraw& d)
    {
        // Cull mode is compared with 2 because the engine's value 1 is sent to the device as 2;
        // the on/off states go through as 1.
        return d.State(RS::CullMode) == 2 && d.State(RS::ZEnable) == 1 && d.State(RS::Lighting) == 1 &&
               d.State(RS::FogEnable) == 1 && d.State(RS::AlphaBlendEnable) == 1 &&
               d.State(RS::AlphaTestEnable) == 1 && d.State(RS::StencilEnable) == 1;
    }
    int surface_ = -1;
};

TEST_F(PresentStates, ThePresentIsDrawnWithTheGamesStatesOffAndTheyComeBackAfter)
{
    AppSurface_Present(surface_, 0, 0, 16, 12, false, true);
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    const auto& draws = dev_->draws;
    ASSERT_EQ(draws.size(), 2u);
    const RecordedDraw& present = draws[0];
    EXPECT_EQ(present.texture0, Surface_GetPlatformTexture(surface_)->renderSurface);
    EXPECT_EQ(present.State(RS::CullMode), 1u) << "culling off";
    EXPECT_EQ(present.State(RS::ZEnable), 0u);
    EXPECT_EQ(present.State(RS::Lighting), 0u);
    EXPECT_EQ(present.State(RS::FogEnable), 0u);
    EXPECT_EQ(present.State(RS::AlphaBlendEnable), 0u);
    EXPECT_EQ(present.State(RS::AlphaTestEnable), 0u);
    EXPECT_EQ(present.State(RS::StencilEnable), 0u);
    EXPECT_TRUE(AllOn(draws[1])) << "the game's states again";
}

TEST_F(PresentStates, StatesChangedJustBeforeThePresentDoNotReachIt)
{
    // Off on the device, then on again in the cache but not yet sent: the
    // present must not pick them up.
    g_RenderStateCache.SetRenderState(kRsAlphaBlendEnable, 0);
    g_RenderStateCache.SetRenderState(kRsFogEnable, 0);
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    dev_->ClearRecords();
    g_RenderStateCache.SetRenderState(kRsAlphaBlendEnable, 1);
    g_RenderStateCache.SetRenderState(kRsFogEnable, 1);
    // No flush follows: the present's draw is already recorded when the call returns.
    AppSurface_Present(surface_, 0, 0, 16, 12, false, true);
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].State(RS::AlphaBlendEnable), 0u);
    EXPECT_EQ(dev_->draws[0].State(RS::FogEnable), 0u);
}

TEST_F(PresentStates, WithoutTheResetThePresentKeepsTheGamesStates)
{
    AppSurface_Present(surface_, 0, 0, 16, 12, false, false);
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_TRUE(AllOn(dev_->draws[0]));
}

}  // namespace

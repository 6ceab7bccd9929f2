// The whole frame on the OpenGL device: display start without a window, the
// renderer's own 2-D view, batched drawing, clears and read-back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/texture.h"

namespace {

// Starts the display on the GL device at this small size, draws quads through the batch and
// compares the pixels read back with masks of the expected shape. Every test runs once per batch
// method, and SetUp leaves a frame open for it. Clears take colours in script order, with red in
// the low byte, while vertices and read-back pixels have red in bits 16 to 23.
constexpr int kW = 48, kH = 32;

class GlFrameTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // g_Display and g_DrawState outlive a test, and the resize test leaves a pending size
        // behind, so they are reset before each start.
        g_Display.manualClears = false;
        g_Display.alternateSync = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        Display_OptionManualClears = false;
        g_DrawState = DrawState{};
        // Set before GR_D3D_Init so that the start-up uses the GL interface.
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_NE(g_Display.device, nullptr);
        // The detection may have switched them on for an adapter of that make.
        g_Display.manualClears = false;
        Batch_SetMethod(GetParam());
        ASSERT_TRUE(Graphics_StartFrame());
    }
    void TearDown() override
    {
        Graphics_EndFrame(false);
        Graphics_Shutdown();
        // The batch settings are global too, so later tests get the shared buffer again.
        Batch_SetMethod(kBatchSharedBuffer);
        g_Batch.smallBuffers = false;
        g_Batch.pooledMinimum = 16384;
    }

    std::vector<uint32_t> ReadScreen()
    {
        // Queued quads are not on the screen until flushed. The read uses EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }

    // A sprite-like quad: two triangles of 24-byte vertices with the white texture.
    void Quad(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        auto* v = static_cast<V24*>(Batch_Alloc(kPrTriangleList, g_Display.whitePlatformTexture, 24, 6));
        ASSERT_NE(v, nullptr);
        // The far edges are exclusive: x from 3 to 9 covers pixels 3 to 8.
        v[0] = {x0, y0, 0, colour, 0, 0};
        v[1] = {x1, y0, 0, colour, 1, 0};
        v[2] = {x0, y1, 0, colour, 0, 1};
        v[3] = {x1, y0, 0, colour, 1, 0};
        v[4] = {x1, y1, 0, colour, 1, 1};
        v[5] = {x0, y1, 0, colour, 0, 1};
    }
};

}  // namespace

TEST_P(GlFrameTest, ClearFillsTheScreenWithTheColour)
{
    Graphics_ClearBuffers(0xff0000ff, 1.0f, 0, 7);  // script red, opaque
    const auto px = ReadScreen();
    EXPECT_EQ(Mask(px, kW, kH, 0xffff0000), RectMask(kW, kH, 0, 0, kW, kH));
    EXPECT_EQ(Graphics_ReadPixel(kW - 1, kH - 1), 0xff0000ffu);
}

TEST_P(GlFrameTest, SpritesInRoomCoordinatesLandOnTheirPixels)
{
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    Quad(3, 2, 9, 6, 0xff00ff00);
    Quad(20, 10, 21, 11, 0xff00ff00);  // a single pixel
    // Taken while both quads are still queued, so the difference counts what the flush in
    // ReadScreen draws.
    const int before = g_Batch.drawCalls;
    const auto px = ReadScreen();
    EXPECT_EQ(g_Batch.drawCalls - before, 1) << "both quads are one draw";
    std::string want = RectMask(kW, kH, 3, 2, 9, 6);
    // A mask row is kW characters and a line break, so pixel (20, 10) is at 10 * 49 + 20 = 510.
    want[size_t(10 * (kW + 1) + 20)] = '#';
    EXPECT_EQ(Mask(px, kW, kH, 0xff00ff00), want);
}

TEST_P(GlFrameTest, BlendModeChangeSplitsTheBatchAndEachPartUsesItsOwn)
{
    Graphics_ClearBuffers(0xffff0000, 1.0f, 0, 7);  // script blue
    Quad(0, 0, 4, 4, 0x80ff0000);                    // half red, normal blending
    // The first quad is still queued here and must be drawn with the old factor. That leaves blue
    // at 255 * 127 / 255 = 127, while factor 2 keeps all 255.
    g_RenderStateCache.SetRenderState(kRsDestBlend, 2);  // additive from here on
    Quad(8, 0, 12, 4, 0x80ff0000);
    const auto px = ReadScreen();
    const uint32_t normal = px[1 * kW + 1], added = px[1 * kW + 9];
    EXPECT_NEAR(int((normal >> 16) & 0xff), 128, 1);
    EXPECT_NEAR(int(normal & 0xff), 127, 1);
    EXPECT_NEAR(int((added >> 16) & 0xff), 128, 1);
    EXPECT_EQ(added & 0xff, 0xffu) << "the blue underneath is kept whole";
    g_RenderStateCache.SetRenderState(kRsDestBlend, 6);
}

TEST_P(GlFrameTest, ManualClearCoversEveryPixelAndDrawingStaysExact)
{
    g_Display.manualClears = true;
    Graphics_ClearBuffers(0xff00ff00, 1.0f, 0, 7);  // script green
    Quad(5, 5, 7, 8, 0xffff0000);
    const auto px = ReadScreen();
    std::string green = RectMask(kW, kH, 0, 0, kW, kH);
    for (int y = 5; y < 8; ++y)
        for (int x = 5; x < 7; ++x) green[size_t(y * (kW + 1) + x)] = '.';
    EXPECT_EQ(Mask(px, kW, kH, 0xff00ff00), green);
    EXPECT_EQ(Mask(px, kW, kH, 0xffff0000), RectMask(kW, kH, 5, 5, 7, 8));
    g_Display.manualClears = false;
}

TEST_P(GlFrameTest, ResetToANewSizeKeepsDrawingExact)
{
    // The open frame is ended before the reset and a new one started after it, which TearDown then
    // ends.
    Graphics_EndFrame(false);
    g_Display.pendingWidth = 40;
    g_Display.pendingHeight = 20;
    ASSERT_TRUE(Graphics_ResetDevice());
    ASSERT_TRUE(Graphics_StartFrame());
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    Quad(0, 0, 40, 1, 0xffffffff);
    // Column 39 is the last one of the new width. A view still 48 wide would put it near 39 * 40 /
    // 48 = 32.5.
    Quad(39, 0, 40, 20, 0xffffffff);
    Batch_Flush();
    std::vector<uint32_t> px(40 * 20);
    // ReadScreen is fixed to kW by kH, so the new size is read directly, with 40 * 4 = 160 bytes a
    // row.
    ASSERT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, 40, 20, px.data(), 160));
    std::string want = RectMask(40, 20, 0, 0, 40, 1);
    for (int y = 0; y < 20; ++y) want[size_t(y * 41 + 39)] = '#';
    EXPECT_EQ(Mask(px, 40, 20, 0xffffffff), want);
}

INSTANTIATE_TEST_SUITE_P(Methods, GlFrameTest,
                         ::testing::Values(kBatchSharedBuffer, kBatchPooledBuffers, kBatchMemory));

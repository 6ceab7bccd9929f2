// Rectangles read back from the OpenGL device: the corner pixels they cover.
#include "gl_fixture.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"

namespace {

// Draws filled and outlined rectangles on a 32 x 24 OpenGL target and checks which pixels turn
// red. SetUp opens a cleared frame and sets opaque red as the current colour; Red() flushes the
// batch and turns the screen into a text mask for comparison. Both corners given to a rectangle
// belong to it, while RectMask takes an end one past the last pixel.
constexpr int kW = 32, kH = 24;
constexpr uint32_t kRed = 0xFFFF0000u;

class PrimitivesGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Display.manualClears = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_NE(g_Display.device, nullptr);
        g_Display.manualClears = false;
        ASSERT_TRUE(Graphics_StartFrame());
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        Graphics_SetAlpha(1);
        Graphics_SetColour(0x0000FF);  // script red
    }
    void TearDown() override
    {
        Graphics_EndFrame(false);
        Graphics_Shutdown();
    }
    std::string Red()
    {
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return Mask(px, kW, kH, kRed);
    }
};

TEST_F(PrimitivesGlTest, FilledRectangleCoversBothCornerPixels)
{
    // Equal corners still cover one pixel, (5, 6), so the mask ends at (6, 7).
    Graphics_DrawRectangle(5, 6, 5, 6, false);
    EXPECT_EQ(Red(), RectMask(kW, kH, 5, 6, 6, 7));
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    // The corners come in reverse order and are sorted: x 3 to 12 and y 4 to 10, both ends
    // included.
    Graphics_DrawRectangle(12, 10, 3, 4, false);
    EXPECT_EQ(Red(), RectMask(kW, kH, 3, 4, 13, 11));
}

TEST_F(PrimitivesGlTest, OutlineLightsItsCorners)
{
    Graphics_DrawRectangle(5, 6, 5, 6, true);
    EXPECT_EQ(Red(), RectMask(kW, kH, 5, 6, 6, 7));
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    Graphics_DrawRectangle(2, 3, 9, 8, true);
    // A mask row takes kW + 1 characters, one more than its pixels, so pixel (x, y) is at y * (kW
    // + 1) + x.
    const std::string red = Red();
    for (auto [x, y] : {std::pair{2, 3}, {9, 3}, {9, 8}, {2, 8}})
        EXPECT_EQ(red[size_t(y) * (kW + 1) + size_t(x)], '#') << x << "," << y;
    EXPECT_EQ(red[size_t(5) * (kW + 1) + 5], '.') << "the inside stays clear";
}

}  // namespace

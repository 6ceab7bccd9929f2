// The timing display on the real OpenGL device, read back in pixels.
#include <gtest/gtest.h>

#include <vector>

#include "runner/debug/debug_menu.h"
#include "runner/debug/overlay_timing.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/core/options.h"
#include "runner/text/default_font.h"
#include "tests/support/fake_clock.h"

namespace {

constexpr int kW = 128, kH = 40;

class OverlayGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_Options.debugOverlayFlags;
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_NE(g_Display.device, nullptr);
    }
    void TearDown() override
    {
        Graphics_EndFrame(false);
        // The font's image belongs to this device.
        DefaultFont_Destroy();
        Graphics_Shutdown();
        g_Options.debugOverlayFlags = saved_;
    }
    // A frame of 66.666 ms with a "Draw" span over its third quarter, drawn
    // over black; the pixels as 0xAARRGGBB.
    std::vector<uint32_t> Frame()
    {
        EXPECT_TRUE(Graphics_StartFrame());
        Graphics_ClearBuffers(0xFF000000, 1.0f, 0, 7);
        FakeClock::now += 33333;
        FrameTimer_Begin(kSpanDraw, "Draw");
        FakeClock::now += 16667;
        FrameTimer_End();
        FakeClock::now += 16666;
        Batch_Flush();
        Overlay_Draw(0);
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kW + size_t(x)] | 0xFF000000u; }
    FakeClock clock_;
    uint32_t saved_ = 0;
};

TEST_F(OverlayGl, BarsFillRowsTenToTwentyInTheirColours)
{
    g_Options.debugOverlayFlags = kOverlayTiming;
    const std::vector<uint32_t> px = Frame();
    // Where the rate's text does not reach the bars stand alone: Total in
    // dark red, the draw span in yellow over it, between the ticks. (The
    // text's second tab stays at 64, so its counts cover the span's top.)
    for (int y = 10; y < 20; ++y) {
        EXPECT_EQ(At(px, 50, y), 0xFF800000u) << "row " << y;
        EXPECT_EQ(At(px, 110, y), 0xFF800000u) << "row " << y;
    }
    for (int y = 16; y < 20; ++y) EXPECT_EQ(At(px, 80, y), 0xFFFFFF00u) << "row " << y;
    EXPECT_EQ(At(px, 80, 9), 0xFF000000u);
    EXPECT_EQ(At(px, 80, 20), 0xFF000000u);
    EXPECT_EQ(At(px, 80, 30), 0xFF000000u);
    // The ticks rise two rows above the bars at each quarter.
    int ticks = 0;
    for (int x = 40; x < kW; ++x) ticks += At(px, x, 9) == 0xFFFFFFFFu;
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 6);
    // The rate's text: white glyphs and black outline near the top-left corner.
    int white = 0, black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            white += At(px, x, y) == 0xFFFFFFFFu;
            black += At(px, x, y) == 0xFF000000u;
        }
    EXPECT_GT(white, 10);
    EXPECT_GT(black, 10);
}

TEST_F(OverlayGl, NothingWithTheTimingBitClear)
{
    g_Options.debugOverlayFlags = kOverlaySyncGroups;
    const std::vector<uint32_t> px = Frame();
    for (uint32_t p : px) ASSERT_EQ(p | 0xFF000000u, 0xFF000000u);
}

}  // namespace

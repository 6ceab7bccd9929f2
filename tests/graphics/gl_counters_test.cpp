// The device counts what it is asked to draw, and with sample counting on
// the pixels its drawing wrote in each frame up to the present.
#include "gl_fixture.h"

namespace {

class GlCounters : public GlDeviceTest {
protected:
    void TearDown() override
    {
        g_GpuCounters = GpuCounters{};
        GlDeviceTest::TearDown();
    }
};

TEST_F(GlCounters, DrawsVerticesAndPixelsOfAFrame)
{
    const struct {
        const char* what;
        bool counting;
        uint64_t samples;
    } cases[] = {{"counting samples", true, 10 * 6 + 4 * 4}, {"not counting them", false, 0}};
    for (const auto& c : cases) {
        g_GpuCounters = GpuCounters{};
        g_GpuCounters.sampleCounting = c.counting;
        dev_->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        Rect16(2, 3, 12, 9, 0xffff0000);
        // Overdraw counts again.
        Rect16(4, 4, 8, 8, 0xff00ff00);
        EXPECT_TRUE(dev_->Present());
        EXPECT_EQ(g_GpuCounters.draws, 2u) << c.what;
        EXPECT_EQ(g_GpuCounters.vertices, 12u) << c.what;
        EXPECT_GT(g_GpuCounters.stateChanges, 0u) << c.what;
        EXPECT_EQ(g_GpuCounters.presents, 1u) << c.what;
        EXPECT_EQ(g_GpuCounters.presentedPixels, uint64_t(kW) * kH) << c.what;
        EXPECT_EQ(g_GpuCounters.samples, c.samples) << c.what;
    }
    // A frame of nothing drawn counts no pixels.
    g_GpuCounters = GpuCounters{};
    g_GpuCounters.sampleCounting = true;
    EXPECT_TRUE(dev_->Present());
    EXPECT_EQ(g_GpuCounters.samples, 0u);
    EXPECT_EQ(g_GpuCounters.draws, 0u);
}

// The fragments of each pass the drawing layer names are counted apart;
// clears and copies count the pixels they reach.
TEST_F(GlCounters, PassesClearsAndCopies)
{
    GpuTexture* copy = dev_->CreateTexture(8, 8, true);
    ASSERT_NE(copy, nullptr);
    g_GpuCounters = GpuCounters{};
    g_GpuCounters.sampleCounting = true;
    dev_->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
    g_GpuCounters.pass = 2;
    Rect16(2, 3, 12, 9, 0xffff0000);
    g_GpuCounters.pass = 5;
    Rect16(4, 4, 8, 8, 0xff00ff00);
    g_GpuCounters.pass = 2;
    Rect16(0, 0, 1, 1, 0xff0000ff);
    EXPECT_TRUE(dev_->CopyRect(nullptr, 0, 0, 8, 4, copy, 0, 0));
    dev_->SetViewport({0, 0, 5, 5, 0, 1});
    dev_->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
    EXPECT_TRUE(dev_->Present());
    for (int p = 0; p < kGpuPasses; ++p)
        EXPECT_EQ(g_GpuCounters.passSamples[p], p == 2 ? 61u : p == 5 ? 16u : 0u) << "pass " << p;
    EXPECT_EQ(g_GpuCounters.samples, 77u);
    EXPECT_EQ(g_GpuCounters.clearedPixels, uint64_t(kW) * kH + 25);
    EXPECT_EQ(g_GpuCounters.copiedPixels, 32u);
    dev_->ReleaseTexture(copy);
}

}  // namespace

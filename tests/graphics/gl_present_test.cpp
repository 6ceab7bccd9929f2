// When a frame reaches the window and GL: the swap of a present made late,
// before the next frame's drawing can cost (or the next present), and what
// is drawn handed on every so many vertices. Neither may change a pixel.
#include <string>

#include "gl_scene_fixture.h"
#include "platform/window.h"

namespace {

// A device on a window of the game's own kind, whose presents swap.
class GlLateSwap : public ::testing::Test {
protected:
    static constexpr int kW = 32, kH = 24;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* why = nullptr;
        ASSERT_TRUE(Platform_VideoInit(&why)) << (why ? why : "");
        window_ = Platform_WindowCreate("", kW, kH);
        ASSERT_NE(window_, nullptr);
        gpu_ = GpuInterface_CreateGL(window_, &why);
        ASSERT_NE(gpu_, nullptr) << (why ? why : "");
        GpuPresentParams p{};
        p.width = kW;
        p.height = kH;
        dev_ = gpu_->CreateDevice(p, false);
        ASSERT_NE(dev_, nullptr);
        float view[16], proj[16];
        View2D(view, kW, kH);
        Projection2D(proj, kW, kH);
        dev_->SetTransform(GpuTransform::View, view);
        dev_->SetTransform(GpuTransform::Projection, proj);
        dev_->SetRenderState(GpuRenderState::ZEnable, 0);
        dev_->SetRenderState(GpuRenderState::CullMode, 1);
        dev_->SetRenderState(GpuRenderState::Lighting, 0);
        dev_->SetVertexFormat(0x42);
        g_GpuCounters = GpuCounters{};
    }
    void TearDown() override
    {
        delete dev_;
        delete gpu_;
        if (window_) Platform_WindowDestroy(window_);
        g_GpuSavings = kGpuSaveAll;
        g_GpuCounters = GpuCounters{};
    }

    void Rect(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        const V16 v[6] = {{x0, y0, 0, colour}, {x1, y0, 0, colour}, {x0, y1, 0, colour},
                          {x1, y0, 0, colour}, {x1, y1, 0, colour}, {x0, y1, 0, colour}};
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, v, sizeof(V16)));
    }

    PlatformWindow* window_ = nullptr;
    GpuInterface* gpu_ = nullptr;
    GpuDevice* dev_ = nullptr;
};

// What happens after a present, and the swaps counted after each step.
enum class Next { SmallDraws, WholeDraw, WholeClear, Present };
struct SwapCase {
    const char* what;
    uint32_t savings;
    bool finishFrames;
    Next next;
    int swapsAtPresent, swapsAfterNext, lateAfterNext;
    bool owedAtEnd;  // a swap is still owed when the next frame is presented
};

TEST_F(GlLateSwap, TheSwapWaitsForTheNextFramesDrawingOrPresent)
{
    const uint32_t early = kGpuSaveAll & ~kGpuSaveLateSwap;
    const SwapCase cases[] = {
        // Half of the 32 x 24 back buffer is 384 pixels; three 8 x 8 draws reach 192.
        {"small draws after it", kGpuSaveAll, false, Next::SmallDraws, 0, 0, 0, true},
        {"a draw of the whole target after it", kGpuSaveAll, false, Next::WholeDraw, 0, 1, 1, false},
        {"a clear of the whole target after it", kGpuSaveAll, false, Next::WholeClear, 0, 1, 1, false},
        // The owed swap first, and the new one owed.
        {"another present", kGpuSaveAll, false, Next::Present, 0, 1, 1, true},
        {"without the saving", early, false, Next::WholeDraw, 1, 1, 0, false},
        {"with each present waiting for its frame", kGpuSaveAll, true, Next::SmallDraws, 1, 1, 0, false},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_GpuSavings = c.savings;
        g_GpuCounters = GpuCounters{};
        g_GpuCounters.finishFrames = c.finishFrames;
        ASSERT_TRUE(dev_->BeginScene());
        dev_->Clear(kGpuClearTarget, 0xff204060, 1, 0);
        Rect(2, 2, 10, 10, 0xffff0000);
        ASSERT_TRUE(dev_->EndScene());
        EXPECT_EQ(g_GpuCounters.swaps, 0u);
        ASSERT_TRUE(dev_->Present());
        EXPECT_EQ(g_GpuCounters.swaps, uint64_t(c.swapsAtPresent));
        switch (c.next) {
        case Next::SmallDraws:
            for (int k = 0; k < 3; ++k) Rect(float(8 * k), 0, float(8 * k + 8), 8, 0xff00ff00);
            break;
        case Next::WholeDraw: Rect(0, 0, kW, kH, 0xff00ff00); break;
        case Next::WholeClear: dev_->Clear(kGpuClearTarget, 0xff00ff00, 1, 0); break;
        case Next::Present: ASSERT_TRUE(dev_->Present()); break;
        }
        EXPECT_EQ(g_GpuCounters.swaps, uint64_t(c.swapsAfterNext));
        EXPECT_EQ(g_GpuCounters.swapsLate, uint64_t(c.lateAfterNext));
        // Whatever is owed goes before the next frame reaches the window.
        g_GpuSavings = early;
        g_GpuCounters.finishFrames = false;
        const uint64_t before = g_GpuCounters.swaps;
        ASSERT_TRUE(dev_->Present());
        EXPECT_EQ(g_GpuCounters.swaps - before, c.owedAtEnd ? 2u : 1u);
    }
}

class GlEarlyFlush : public GlSceneTest {};

// Eight draws of 1,800 vertices each, every quad on pixels of its own
// colour, blended over the backdrop; handed on after the fourth and the
// eighth (7,200 vertices each time).
TEST_F(GlEarlyFlush, DrawsAreHandedOnEverySoManyVerticesAndDrawTheSame)
{
    static_assert(kGpuFlushVertices == 6000, "the draws below are sized for it");
    constexpr int kDraws = 8, kQuads = 300;
    std::vector<uint32_t> pixels[2];
    for (int on = 0; on < 2; ++on) {
        const Stage st = SetStage(false, 0, 7, on ? kGpuSaveAll : kGpuSaveAll & ~kGpuSaveEarlyFlush);
        dev_->SetRenderState(GpuRenderState::AlphaBlendEnable, 1);
        dev_->SetRenderState(GpuRenderState::SrcBlend, 5);
        dev_->SetRenderState(GpuRenderState::DestBlend, 6);
        for (int d = 0; d < kDraws; ++d) {
            std::vector<V16> v;
            for (int q = 0; q < kQuads; ++q) {
                const int at = (d * kQuads + q) % (kW * kH);
                const float x0 = float(at % kW), y0 = float(at / kW), x1 = x0 + 1, y1 = y0 + 1;
                const uint32_t c = 0x40000000u | uint32_t(d * 0x1f0000 + q * 0x0307);
                for (const V16& p : {V16{x0, y0, 0, c}, V16{x1, y0, 0, c}, V16{x0, y1, 0, c}, V16{x1, y0, 0, c},
                                     V16{x1, y1, 0, c}, V16{x0, y1, 0, c}})
                    v.push_back(p);
            }
            ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, uint32_t(v.size() / 3), v.data(),
                                              sizeof(V16)));
        }
        EXPECT_EQ(g_GpuCounters.flushes, on ? 2u : 0u);
        pixels[on] = Result(st).pixels;
        EXPECT_NE(pixels[on], st.backdrop);
    }
    EXPECT_EQ(pixels[0], pixels[1]);
}

}  // namespace

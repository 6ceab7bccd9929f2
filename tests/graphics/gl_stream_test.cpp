// Draws from memory and vertex buffers' writes reach GL through a buffer the
// device reuses as the draws that read it finish, and grows between frames;
// with a driver that runs GL on a thread of its own, those draws are done
// long after the calls return. Every draw must still find its own vertices:
// within a frame that sends more than the buffer holds, over frames while it
// grows and once it is at its largest, and when bytes a draw has read are
// written again.
#include "gl_fixture.h"

namespace {

class GlStream : public GlDeviceTest {
protected:
    void TearDown() override
    {
        if (buffer_) dev_->ReleaseVertexBuffer(buffer_);
        GlDeviceTest::TearDown();
    }

    // A draw of `bytes` of V16 vertices: the quad that covers the pixel
    // (x, y) in `colour`, over and over. Every triangle covers the pixel's
    // centre, so the device sends them all.
    static std::vector<V16> PixelDraw(uint32_t bytes, int x, int y, uint32_t colour)
    {
        const float x0 = float(x), x1 = x0 + 1, y0 = float(y), y1 = y0 + 1;
        const V16 quad[6] = {{x0, y0, 0, colour}, {x1, y0, 0, colour}, {x0, y1, 0, colour},
                             {x1, y0, 0, colour}, {x1, y1, 0, colour}, {x0, y1, 0, colour}};
        std::vector<V16> v(bytes / sizeof(V16) / 6 * 6);
        for (size_t k = 0; k < v.size(); ++k) v[k] = quad[k % 6];
        return v;
    }
    static uint32_t ColourOf(int frame, int draw)
    {
        return 0xff000000u | uint32_t(frame * 0x400000 + draw * 0x1234 + 1);
    }

    GpuVertexBuffer* buffer_ = nullptr;
};

struct StreamCase {
    const char* what;
    std::vector<uint32_t> draws;  // bytes of each draw of a frame
};

TEST_F(GlStream, EveryDrawKeepsItsVerticesAsFramesSendMoreThanTheBufferHolds)
{
    const uint32_t big = kGpuStreamBytes / 4 - 4096;
    const StreamCase cases[] = {
        // Over the first buffer in the first frame, which it then outgrows.
        {"small draws", std::vector<uint32_t>(300, 6144)},
        // Each just under a quarter of the largest buffer, over one and a
        // half times all of it a frame; the last larger than a quarter, which
        // goes to GL another way.
        {"draws near the largest", {big, big, big, big, big, big, kGpuStreamBytes / 4 + 4096}},
    };
    dev_->SetVertexFormat(0x42);
    for (const StreamCase& c : cases) {
        ASSERT_LE(c.draws.size(), size_t(kW * kH));
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(dev_->BeginScene());
            dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
            for (size_t k = 0; k < c.draws.size(); ++k) {
                const std::vector<V16> v = PixelDraw(c.draws[k], int(k) % kW, int(k) / kW, ColourOf(frame, int(k)));
                ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, uint32_t(v.size() / 3), v.data(),
                                                  sizeof(V16)));
            }
            ASSERT_TRUE(dev_->EndScene());
            const std::vector<uint32_t> px = Read();
            for (size_t k = 0; k < c.draws.size(); ++k)
                EXPECT_EQ(px[k], ColourOf(frame, int(k))) << c.what << ", frame " << frame << ", draw " << k;
            for (size_t k = c.draws.size(); k < px.size(); ++k)
                EXPECT_EQ(px[k], 0xff000000u) << c.what << ", frame " << frame << ", pixel " << k;
            ASSERT_TRUE(dev_->Present());
        }
    }
}

// Frames follow one another with nothing read back between them, as the
// game runs, so that GL may draw a frame after its calls returned: each
// frame's draws, at pixels of their own that no later frame clears, keep
// their vertices as the frames after go twice round the buffer (at its
// largest after the first frame). Fenced every frame, the buffer makes a
// threaded driver catch up at every frame's end; with kGpuSaveRareFences a
// quarter of it is fenced at a time, and waited for only when taken again.
TEST_F(GlStream, FramesNotWaitedForKeepTheirVerticesRoundTheBuffer)
{
    constexpr int kFrames = 44, kDraws = 16;
    static_assert(kFrames * kDraws <= kW * kH);
    const uint32_t bytes = kGpuStreamBytes / 20 / kDraws;  // two and a fifth times round
    dev_->SetVertexFormat(0x42);
    for (const bool rare : {true, false}) {
        g_GpuSavings = rare ? kGpuSaveAll : kGpuSaveAll & ~kGpuSaveRareFences;
        dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
        const GpuCounters before = g_GpuCounters;
        // Fences and waits while a frame draws, after the first (which the
        // buffer outgrows).
        uint64_t withinFrames = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_TRUE(dev_->BeginScene());
            const uint64_t start = g_GpuCounters.ringFences + g_GpuCounters.ringWaits;
            for (int k = 0; k < kDraws; ++k) {
                const int at = frame * kDraws + k;
                const std::vector<V16> v = PixelDraw(bytes, at % kW, at / kW, ColourOf(frame, k));
                ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, uint32_t(v.size() / 3), v.data(),
                                                  sizeof(V16)));
            }
            if (frame > 0) withinFrames += g_GpuCounters.ringFences + g_GpuCounters.ringWaits - start;
            ASSERT_TRUE(dev_->EndScene());
            ASSERT_TRUE(dev_->Present());
        }
        const uint64_t fences = g_GpuCounters.ringFences - before.ringFences;
        const uint64_t waits = g_GpuCounters.ringWaits - before.ringWaits;
        const std::vector<uint32_t> px = Read();
        for (int at = 0; at < kFrames * kDraws; ++at)
            EXPECT_EQ(px[size_t(at)], ColourOf(at / kDraws, at % kDraws))
                << (rare ? "rare fences" : "fences every frame") << ", frame " << at / kDraws << ", draw " << at % kDraws;
        for (size_t at = kFrames * kDraws; at < px.size(); ++at) EXPECT_EQ(px[at], 0xff000000u) << "pixel " << at;
        if (rare) {
            // A quarter of the buffer is five frames: nine fences and one
            // at each of two turns, and a wait at most for each quarter
            // taken again.
            EXPECT_LE(fences, 12u);
            EXPECT_GE(fences, 9u);
            EXPECT_LE(waits, 9u);
            // The turns are taken at frames' ends.
            EXPECT_EQ(withinFrames, 0u);
        } else {
            EXPECT_GE(fences, uint64_t(kFrames));
            EXPECT_GE(waits, uint64_t(kFrames / 2));
        }
    }
    g_GpuSavings = kGpuSaveAll;
}

// A lock that neither discards nor promises not to overwrite, over bytes a
// draw has just read: the draw made before keeps the old vertices, the one
// after takes the new, though neither may have been done when the lock came.
TEST_F(GlStream, BytesWrittenAgainAfterADrawReachOnlyTheDrawsAfter)
{
    constexpr uint32_t kQuadBytes = 6 * sizeof(V16);
    buffer_ = dev_->CreateVertexBuffer(4 * kQuadBytes, kGpuBufferDynamic | kGpuBufferWriteOnly);
    ASSERT_NE(buffer_, nullptr);
    dev_->SetVertexFormat(0x42);
    dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
    const uint32_t colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff};
    for (int k = 0; k < 3; ++k) {
        void* p = dev_->LockVertexBuffer(buffer_, 0, kQuadBytes, k == 0 ? uint32_t(kGpuLockDiscard) : 0u);
        ASSERT_NE(p, nullptr);
        const float x0 = float(2 + 3 * k), x1 = x0 + 1, y1 = float(kH);
        const V16 column[6] = {{x0, 0, 0, colours[k]}, {x1, 0, 0, colours[k]}, {x0, y1, 0, colours[k]},
                               {x1, 0, 0, colours[k]}, {x1, y1, 0, colours[k]}, {x0, y1, 0, colours[k]}};
        std::memcpy(p, column, kQuadBytes);
        ASSERT_TRUE(dev_->UnlockVertexBuffer(buffer_));
        dev_->SetStreamSource(buffer_, 0, sizeof(V16));
        ASSERT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 2));
    }
    const std::vector<uint32_t> px = Read();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Mask(px, kW, kH, colours[k]), RectMask(kW, kH, 2 + 3 * k, 0, 3 + 3 * k, kH)) << "draw " << k;
}

}  // namespace

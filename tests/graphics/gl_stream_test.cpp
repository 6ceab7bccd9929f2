// Draws from memory and vertex buffers' writes reach GL through a buffer the
// device reuses as the draws that read it finish; with a driver that runs GL
// on a thread of its own, those draws are done long after the calls return.
// Every draw must still find its own vertices: within a frame that sends
// several times what the device keeps in flight, over frames, and when bytes
// a draw has read are written again.
#include "gl_fixture.h"

namespace {

class GlStream : public GlDeviceTest {
protected:
    void TearDown() override
    {
        if (buffer_) dev_->ReleaseVertexBuffer(buffer_);
        GlDeviceTest::TearDown();
    }

    // A draw of `bytes` of V16 vertices: all on one point but for the last
    // quad, which covers column `column` in `colour`.
    static std::vector<V16> ColumnDraw(uint32_t bytes, int column, uint32_t colour)
    {
        std::vector<V16> v(bytes / sizeof(V16) / 6 * 6, V16{float(column), 0, 0, colour});
        const float x0 = float(column), x1 = x0 + 1, y1 = float(kH);
        const V16 quad[6] = {{x0, 0, 0, colour}, {x1, 0, 0, colour}, {x0, y1, 0, colour},
                             {x1, 0, 0, colour}, {x1, y1, 0, colour}, {x0, y1, 0, colour}};
        std::copy(quad, quad + 6, v.end() - 6);
        return v;
    }
    static uint32_t ColourOf(int frame, int column) { return 0xff000000u | uint32_t(frame * 0x400000 + column * 0x1234 + 1); }

    GpuVertexBuffer* buffer_ = nullptr;
};

TEST_F(GlStream, EveryDrawKeepsItsVerticesWhenFramesSendMoreThanIsKeptInFlight)
{
    // Columns 0..5 take draws just under a quarter of what is kept in flight
    // (together over one and a half times all of it); column 6 one larger
    // than a quarter, which goes to GL another way.
    const uint32_t kSizes[] = {kGpuStreamBytes / 4 - 4096, kGpuStreamBytes / 4 - 4096, kGpuStreamBytes / 4 - 4096,
                               kGpuStreamBytes / 4 - 4096, kGpuStreamBytes / 4 - 4096, kGpuStreamBytes / 4 - 4096,
                               kGpuStreamBytes / 4 + 4096};
    constexpr int kColumns = 7;
    dev_->SetVertexFormat(0x42);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(dev_->BeginScene());
        dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
        for (int c = 0; c < kColumns; ++c) {
            const std::vector<V16> v = ColumnDraw(kSizes[c], c, ColourOf(frame, c));
            ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, uint32_t(v.size() / 3), v.data(),
                                              sizeof(V16)));
        }
        ASSERT_TRUE(dev_->EndScene());
        const std::vector<uint32_t> px = Read();
        for (int c = 0; c < kColumns; ++c)
            EXPECT_EQ(Mask(px, kW, kH, ColourOf(frame, c)), RectMask(kW, kH, c, 0, c + 1, kH))
                << "frame " << frame << ", column " << c;
        ASSERT_TRUE(dev_->Present());
    }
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
        const std::vector<V16> v = ColumnDraw(kQuadBytes, 2 + 3 * k, colours[k]);
        std::memcpy(p, v.data(), kQuadBytes);
        ASSERT_TRUE(dev_->UnlockVertexBuffer(buffer_));
        dev_->SetStreamSource(buffer_, 0, sizeof(V16));
        ASSERT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 2));
    }
    const std::vector<uint32_t> px = Read();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Mask(px, kW, kH, colours[k]), RectMask(kW, kH, 2 + 3 * k, 0, 3 + 3 * k, kH)) << "draw " << k;
}

}  // namespace

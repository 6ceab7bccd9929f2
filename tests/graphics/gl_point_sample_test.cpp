// Linear filtering whose pixel centres fall on texel centres may be done as
// point sampling, and a quad laid out (a, b, c) (c, d, a) may be copied like
// one laid out (a, b, c) (b, d, c): with the device's savings on or off the
// target holds the same pixels, whatever the quads.
#include <string>

#include "gl_fixture.h"

namespace {

constexpr uint32_t kGrey = 0xff404040, kWhite = 0xffffffff;
constexpr int kTexW = 16, kTexH = 12;

// Every texel different, alphas from 0 to 255: any weight on a neighbour
// shows.
std::vector<uint32_t> Picture()
{
    std::vector<uint32_t> px(size_t(kTexW) * kTexH);
    uint32_t seed = 11;
    for (uint32_t& p : px) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    return px;
}

enum class Layout { SharedBC, SharedCA };

struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;  // in texels
    uint32_t colour = kWhite;
    Layout layout = Layout::SharedCA;
};

void Vertices(const Quad& q, V24 out[6])
{
    const float u0 = q.u0 / kTexW, u1 = q.u1 / kTexW, v0 = q.v0 / kTexH, v1 = q.v1 / kTexH;
    const V24 a{q.x0, q.y0, 0, q.colour, u0, v0}, b{q.x1, q.y0, 0, q.colour, u1, v0};
    const V24 c{q.x1, q.y1, 0, q.colour, u1, v1}, d{q.x0, q.y1, 0, q.colour, u0, v1};
    if (q.layout == Layout::SharedCA) {
        const V24 v[6] = {a, b, c, c, d, a};
        std::memcpy(out, v, sizeof v);
    } else {
        // (top-left, top-right, bottom-left) (top-right, bottom-right, bottom-left)
        const V24 v[6] = {a, b, d, b, c, d};
        std::memcpy(out, v, sizeof v);
    }
}

class GlPointSample : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        texture_ = dev_->CreateTexture(kTexW, kTexH, true);
        ASSERT_NE(texture_, nullptr);
        const auto px = Picture();
        ASSERT_TRUE(dev_->UpdateTexture(texture_, 0, 0, kTexW, kTexH, px.data(), kTexW * 4));
        dev_->SetVertexFormat(0x142);
        dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 2);
        dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 2);
    }
    void TearDown() override
    {
        g_GpuSavings = kGpuSaveAll;
        dev_->SetTexture(0, nullptr);
        dev_->ReleaseTexture(texture_);
        if (buffer_) dev_->ReleaseVertexBuffer(buffer_);
        GlDeviceTest::TearDown();
    }

    // The target after drawing the quads over grey in one draw, from memory
    // or from a vertex buffer.
    std::vector<uint32_t> Draw(const std::vector<Quad>& quads, bool fromBuffer)
    {
        std::vector<V24> v(quads.size() * 6);
        for (size_t k = 0; k < quads.size(); ++k) Vertices(quads[k], &v[k * 6]);
        dev_->Clear(kGpuClearTarget, kGrey, 1.0f, 0);
        dev_->SetTexture(0, texture_);
        const auto triangles = uint32_t(quads.size() * 2);
        if (fromBuffer) {
            const auto bytes = uint32_t(v.size() * sizeof(V24));
            if (!buffer_) buffer_ = dev_->CreateVertexBuffer(4096, kGpuBufferDynamic | kGpuBufferWriteOnly);
            EXPECT_NE(buffer_, nullptr);
            // Something else first, so that the draw reads from an offset.
            void* p = buffer_ ? dev_->LockVertexBuffer(buffer_, 0, bytes + 48, kGpuLockDiscard) : nullptr;
            EXPECT_NE(p, nullptr);
            if (p) {
                std::memset(p, 0x7f, 48);
                std::memcpy(static_cast<uint8_t*>(p) + 48, v.data(), bytes);
                EXPECT_TRUE(dev_->UnlockVertexBuffer(buffer_));
                dev_->SetStreamSource(buffer_, 48, sizeof(V24));
                EXPECT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, triangles));
            }
        } else {
            EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, triangles, v.data(), sizeof(V24)));
        }
        dev_->SetTexture(0, nullptr);
        return Read();
    }

    // The same pixels with the savings on and off, both ways of drawing;
    // the counters of the draws with the savings off and with them on. Each
    // draw follows a clear: the quads these tests see copied are drawn over
    // one with every saving on.
    std::pair<GpuCounters, GpuCounters> ExpectSameEitherWay(const std::vector<Quad>& quads, const std::string& what)
    {
        GpuCounters off, on;
        for (bool fromBuffer : {false, true}) {
            g_GpuSavings = 0;
            g_GpuCounters = GpuCounters{};
            const auto plain = Draw(quads, fromBuffer);
            off.drawsPointSampled += g_GpuCounters.drawsPointSampled;
            off.drawsCopied += g_GpuCounters.drawsCopied;
            g_GpuSavings = kGpuSaveAllCopying;
            g_GpuCounters = GpuCounters{};
            const auto saved = Draw(quads, fromBuffer);
            on.drawsPointSampled += g_GpuCounters.drawsPointSampled;
            on.drawsCopied += g_GpuCounters.drawsCopied;
            EXPECT_EQ(saved, plain) << what << (fromBuffer ? " from a vertex buffer" : " from memory");
        }
        return {off, on};
    }

    GpuTexture* texture_ = nullptr;
    GpuVertexBuffer* buffer_ = nullptr;
};

TEST_F(GlPointSample, QuadsOneTexelAPixelShowTheSamePixels)
{
    const float tiny = 1.0f / 4096;
    const struct {
        const char* what;
        std::vector<Quad> quads;
    } cases[] = {
        {"the whole picture", {{3, 4, 3 + kTexW, 4 + kTexH, 0, 0, kTexW, kTexH}}},
        {"laid out the other way", {{3, 4, 3 + kTexW, 4 + kTexH, 0, 0, kTexW, kTexH, kWhite, Layout::SharedBC}}},
        {"parts of it, tinted and half transparent",
         {{0, 0, 5, 4, 7, 6, 12, 10, 0xff80ff40}, {20, 10, 30, 20, 2, 1, 12, 11, 0x80ffffff}}},
        {"reaching past the picture", {{2, 2, 2 + kTexW + 4, 2 + kTexH, 0, 0, kTexW + 4, kTexH}}},
        {"partly off the target", {{26, 18, 26 + kTexW, 18 + kTexH, 0, 0, kTexW, kTexH}}},
        {"a hair off whole pixels and texels", {{3 + tiny, 4 - tiny, 3 + kTexW + tiny, 4 + kTexH - tiny, tiny, 0,
                                                 kTexW + tiny, kTexH}}},
    };
    // Both ways of drawing point sample (or copy) every quad.
    auto expectSaved = [](const std::pair<GpuCounters, GpuCounters>& counts, const std::string& what) {
        EXPECT_EQ(counts.first.drawsPointSampled + counts.first.drawsCopied, 0u) << what;
        EXPECT_EQ(counts.second.drawsPointSampled + counts.second.drawsCopied, 2u) << what;
    };
    for (const auto& c : cases) expectSaved(ExpectSameEitherWay(c.quads, c.what), c.what);

    dev_->SetRenderState(GpuRenderState::AlphaBlendEnable, 1);
    dev_->SetRenderState(GpuRenderState::SrcBlend, 5);
    dev_->SetRenderState(GpuRenderState::DestBlend, 6);
    for (const auto& c : cases) {
        const std::string what = std::string(c.what) + ", blended";
        expectSaved(ExpectSameEitherWay(c.quads, what), what);
    }
}

// Any of these puts pixel centres between texels (or a quad among them does),
// so that linear filtering mixes neighbours: drawn as given, never point
// sampled.
TEST_F(GlPointSample, QuadsBetweenTexelsKeepTheirFilter)
{
    const Quad plain{4, 4, 4 + kTexW, 4 + kTexH, 0, 0, kTexW, kTexH};
    const struct {
        const char* what;
        std::vector<Quad> quads;
    } cases[] = {
        {"half a texel along", {{4, 4, 4 + kTexW, 4 + kTexH, 0.5f, 0, kTexW + 0.5f, kTexH}}},
        {"three tenths of a pixel down", {{4, 4.3f, 4 + kTexW, 4.3f + kTexH, 0, 0, kTexW, kTexH}}},
        {"scaled twice", {{0, 0, 2 * kTexW, 2 * kTexH, 0, 0, kTexW, kTexH}}},
        {"one of two quads off", {plain, {20, 2, 26, 8, 0.5f, 0.5f, 6.5f, 6.5f}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpectSameEitherWay(c.quads, c.what).second.drawsPointSampled, 0u) << c.what;
        // The filter shows: point sampling would give other pixels.
        g_GpuSavings = 0;
        const auto linear = Draw(c.quads, false);
        dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 1);
        dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 1);
        EXPECT_NE(Draw(c.quads, false), linear) << c.what;
        dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 2);
        dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 2);
    }
}

// With point filters a quad in either layout is copied; both show the
// texels exactly.
TEST_F(GlPointSample, QuadsInEitherLayoutCopyTheTexels)
{
    dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 1);
    dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 1);
    const auto picture = Picture();
    for (Layout layout : {Layout::SharedBC, Layout::SharedCA}) {
        const Quad q{5, 3, 5 + 10, 3 + 8, 4, 2, 14, 10, kWhite, layout};
        const auto [off, on] = ExpectSameEitherWay({q}, "a plain quad");
        // Without the savings only from memory in the layout the copy path
        // first took; with them in either layout, from a vertex buffer too.
        EXPECT_EQ(off.drawsCopied, layout == Layout::SharedBC ? 1u : 0u);
        EXPECT_EQ(on.drawsCopied, 2u);
        const auto px = Draw({q}, false);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= 5 && x < 15 && y >= 3 && y < 11;
                const uint32_t want = inside ? picture[size_t(y - 3 + 2) * kTexW + size_t(x - 5 + 4)] : kGrey;
                ASSERT_EQ(px[size_t(y) * kW + size_t(x)], want) << x << ", " << y;
            }
    }
}

}  // namespace

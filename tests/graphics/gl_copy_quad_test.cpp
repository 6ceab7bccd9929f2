// A quad that shows a texture one texel a pixel may be copied rather than
// shaded: whichever way the device takes, the pixels are those of the same
// two triangles drawn one by one.
#include <string>

#include "gl_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xffffffff, kGrey = 0xff404040;
constexpr int kTexW = 12, kTexH = 10;

// Every texel different, alphas from 0 to 255.
std::vector<uint32_t> Picture()
{
    std::vector<uint32_t> px(size_t(kTexW) * kTexH);
    uint32_t seed = 7;
    for (uint32_t& p : px) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    px[0] = 0x00ffffff;
    px[1] = 0x80102030;
    return px;
}

// The batcher's six vertices of the quad [x0, x1) x [y0, y1) showing texture
// coordinates [u0, u1) x [v0, v1): (a, b, c) (b, d, c).
struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    uint32_t colour = kWhite;
};

void Vertices(const Quad& q, V24 out[6])
{
    const V24 a{q.x0, q.y0, 0, q.colour, q.u0, q.v0}, b{q.x1, q.y0, 0, q.colour, q.u1, q.v0};
    const V24 c{q.x0, q.y1, 0, q.colour, q.u0, q.v1}, d{q.x1, q.y1, 0, q.colour, q.u1, q.v1};
    const V24 v[6] = {a, b, c, b, d, c};
    std::memcpy(out, v, sizeof v);
}

float U(int texel) { return float(texel) / kTexW; }
float V(int texel) { return float(texel) / kTexH; }

class GlCopyQuad : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        texture_ = dev_->CreateTexture(kTexW, kTexH, true);
        ASSERT_NE(texture_, nullptr);
        const auto px = Picture();
        ASSERT_TRUE(dev_->UpdateTexture(texture_, 0, 0, kTexW, kTexH, px.data(), kTexW * 4));
        dev_->SetVertexFormat(0x142);
    }
    void TearDown() override
    {
        dev_->SetTexture(0, nullptr);
        dev_->ReleaseTexture(texture_);
        GlDeviceTest::TearDown();
    }

    // The target's pixels after drawing the quad over grey, as one list of
    // two triangles (whole) or as two draws of one triangle.
    std::vector<uint32_t> Draw(const V24 v[6], bool whole, GpuTexture* target = nullptr)
    {
        // The whole target grey, whatever the viewport.
        const GpuViewport viewport = dev_->GetViewport();
        int w = kW, h = kH;
        if (target) dev_->GetTextureSize(target, &w, &h);
        dev_->SetViewport({0, 0, w, h, 0.0f, 1.0f});
        dev_->Clear(kGpuClearTarget, kGrey, 1.0f, 0);
        dev_->SetViewport(viewport);
        dev_->SetTexture(0, texture_);
        if (whole) {
            EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, v, sizeof(V24)));
        } else {
            EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 1, v, sizeof(V24)));
            EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 1, v + 3, sizeof(V24)));
        }
        dev_->SetTexture(0, nullptr);
        return Read(target);
    }

    void ExpectSameAsTriangles(const V24 v[6], const std::string& what, GpuTexture* target = nullptr)
    {
        const auto quad = Draw(v, true, target);
        const auto triangles = Draw(v, false, target);
        EXPECT_EQ(quad, triangles) << what;
    }

    GpuTexture* texture_ = nullptr;
};

TEST_F(GlCopyQuad, OneTexelAPixelShowsTheTexelsExactly)
{
    const auto picture = Picture();
    const struct {
        const char* what;
        Quad q;
        int sx, sy;
    } cases[] = {
        {"the whole picture", {3, 5, 3 + kTexW, 5 + kTexH, 0, 0, 1, 1}, 0, 0},
        {"a part of it", {20, 2, 26, 6, U(4), V(3), U(10), V(7)}, 4, 3},
        {"at the target's corner", {0, 0, 5, 4, U(7), V(6), U(12), V(10)}, 7, 6},
    };
    for (const auto& c : cases) {
        V24 v[6];
        Vertices(c.q, v);
        const auto px = Draw(v, true);
        const int w = int(c.q.x1 - c.q.x0), h = int(c.q.y1 - c.q.y0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= int(c.q.x0) && x < int(c.q.x0) + w && y >= int(c.q.y0) && y < int(c.q.y0) + h;
                const uint32_t want = inside ? picture[size_t(c.sy + y - int(c.q.y0)) * kTexW + size_t(c.sx + x - int(c.q.x0))]
                                             : kGrey;
                ASSERT_EQ(px[size_t(y) * kW + size_t(x)], want) << c.what << " at " << x << ", " << y;
            }
        ExpectSameAsTriangles(v, c.what);
    }
}

// Each of these must not be taken for a copy: the quad is scaled, flipped,
// tinted, blended, tested, masked, filtered, moved by a fraction, clipped or
// leaves the picture.
TEST_F(GlCopyQuad, QuadsThatAreNotCopiesAreShadedAsTheirTriangles)
{
    const Quad plain{4, 4, 4 + kTexW, 4 + kTexH, 0, 0, 1, 1};
    const struct {
        const char* what;
        Quad q;
        GpuRenderState state;
        uint32_t value;
    } cases[] = {
        {"scaled twice", {2, 2, 2 + 2 * kTexW, 2 + 2 * kTexH, 0, 0, 1, 1}, GpuRenderState::Count, 0},
        {"flipped across", {4, 4, 4 + kTexW, 4 + kTexH, 1, 0, 0, 1}, GpuRenderState::Count, 0},
        {"flipped upside down", {4, 4, 4 + kTexW, 4 + kTexH, 0, 1, 1, 0}, GpuRenderState::Count, 0},
        {"tinted", {4, 4, 4 + kTexW, 4 + kTexH, 0, 0, 1, 1, 0xff80ff40}, GpuRenderState::Count, 0},
        // Alpha from the vertex too (the stage modulates alpha below).
        {"half transparent", {4, 4, 4 + kTexW, 4 + kTexH, 0, 0, 1, 1, 0x80ffffff}, GpuRenderState::Count, 0},
        {"six tenths of a pixel along", {4.6f, 4, 4.6f + kTexW, 4 + kTexH, 0, 0, 1, 1}, GpuRenderState::Count, 0},
        {"half a texel along", {4, 4, 4 + kTexW, 4 + kTexH, 0.5f / kTexW, 0, 1 + 0.5f / kTexW, 1},
         GpuRenderState::Count, 0},
        {"partly off the target", {26, 18, 26 + kTexW, 18 + kTexH, 0, 0, 1, 1}, GpuRenderState::Count, 0},
        {"reaching past the picture", {4, 4, 4 + kTexW + 3, 4 + kTexH, 0, 0, U(kTexW + 3), 1},
         GpuRenderState::Count, 0},
        {"blended", plain, GpuRenderState::AlphaBlendEnable, 1},
        {"alpha tested", plain, GpuRenderState::AlphaTestEnable, 1},
        {"colour masked", plain, GpuRenderState::ColorWriteEnable, 0x5},
    };
    dev_->SetRenderState(GpuRenderState::SrcBlend, 5);
    dev_->SetRenderState(GpuRenderState::DestBlend, 6);
    dev_->SetRenderState(GpuRenderState::AlphaFunc, 7);
    dev_->SetRenderState(GpuRenderState::AlphaRef, 0x80);
    const auto copied = [&] {
        V24 v[6];
        Vertices(plain, v);
        return Draw(v, true);
    }();
    for (const auto& c : cases) {
        if (c.state != GpuRenderState::Count) dev_->SetRenderState(c.state, c.value);
        dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
        V24 v[6];
        Vertices(c.q, v);
        ExpectSameAsTriangles(v, c.what);
        EXPECT_NE(Draw(v, true), copied) << c.what << " looks like the plain quad";
        dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::SelectTexture);
        if (c.state == GpuRenderState::ColorWriteEnable) dev_->SetRenderState(c.state, 0xf);
        else if (c.state != GpuRenderState::Count) dev_->SetRenderState(c.state, 0);
    }

    // Linear filtering at texel centres, and a viewport that cuts the quad.
    dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 2);
    dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 2);
    V24 v[6];
    Vertices(plain, v);
    ExpectSameAsTriangles(v, "linear filtering");
    dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 1);
    dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 1);
    dev_->SetViewport({0, 0, 10, 10, 0.0f, 1.0f});
    Use2D(10, 10);
    ExpectSameAsTriangles(v, "cut by the viewport");
}

TEST_F(GlCopyQuad, AQuadWhoseSecondTriangleIsNotTheOtherHalfIsDrawnAsTriangles)
{
    V24 v[6];
    Vertices({4, 4, 4 + kTexW, 4 + kTexH, 0, 0, 1, 1}, v);
    // (a, b, c) (b, d, c) with d moved: a kite, not a rectangle.
    v[4].x += 3;
    ExpectSameAsTriangles(v, "a kite");
    // The rectangle's corners, but the triangles share a side, not the
    // diagonal: they overlap and leave a quarter of it empty.
    const V24 a{4, 4, 0, kWhite, 0, 0}, b{16, 4, 0, kWhite, 1, 0};
    const V24 c{16, 14, 0, kWhite, 1, 1}, d{4, 14, 0, kWhite, 0, 1};
    const V24 overlapping[6] = {a, b, c, b, d, c};
    ExpectSameAsTriangles(overlapping, "triangles sharing a side");
    // Split along the other diagonal they do cover it.
    Vertices({4, 4, 4 + kTexW, 4 + kTexH, 0, 0, 1, 1}, v);
    std::swap(v[0], v[4]);
    ExpectSameAsTriangles(v, "the other corners first");
}

TEST_F(GlCopyQuad, ViewportsAndRenderTargetsPlaceTheCopyLikeTheDrawing)
{
    V24 v[6];
    Vertices({2, 1, 2 + 6, 1 + 5, U(3), V(2), U(9), V(7)}, v);
    dev_->SetViewport({8, 4, 16, 12, 0.0f, 1.0f});
    Use2D(16, 12);
    ExpectSameAsTriangles(v, "in a moved viewport");

    GpuTexture* rt = dev_->CreateTexture(20, 16, true);
    ASSERT_TRUE(dev_->SetRenderTarget(0, rt));
    Use2D(20, 16);
    ExpectSameAsTriangles(v, "into a render target", rt);
    ASSERT_TRUE(dev_->SetRenderTarget(0, dev_->BackBuffer()));
    dev_->ReleaseTexture(rt);
}

TEST_F(GlCopyQuad, AMultisampledTargetGetsTheSamePixels)
{
    if (!gpu_->CheckMultisample(4)) GTEST_SKIP() << "no 4-sample buffers here";
    GpuPresentParams p{};
    p.width = kW;
    p.height = kH;
    p.multisample = 4;
    ASSERT_TRUE(dev_->Reset(p));
    Use2D(kW, kH);
    dev_->SetRenderState(GpuRenderState::ZEnable, 0);
    dev_->SetRenderState(GpuRenderState::CullMode, 1);
    dev_->SetRenderState(GpuRenderState::Lighting, 0);
    dev_->SetVertexFormat(0x142);
    V24 v[6];
    Vertices({5, 3, 5 + kTexW, 3 + kTexH, 0, 0, 1, 1}, v);
    ExpectSameAsTriangles(v, "multisampled back buffer");
}

}  // namespace

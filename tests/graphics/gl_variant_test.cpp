// The device picks a program for each combination of the states that change
// what is computed per vertex and per pixel; every combination must compute
// what the states say, and a state set while another program is current must
// reach the program that uses it.
#include <cmath>

#include "gl_fixture.h"

namespace {

constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct FogCase {
    const char* name;
    uint32_t tableMode, vertexMode;
    bool range;        // vertex fog by distance from the eye
    bool perspective;  // a projection that produces w = z
    float z;           // of the quad, whose corners are at x, y = +-z or +-1
    float end;         // fog end; start is 0
    double factor;     // how much of the vertex colour is left
};

class GlFogVariantTest : public GlDeviceTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(GlFogVariantTest, FogFactorFollowsItsModeAndSource)
{
    const FogCase& c = GetParam();
    dev_->SetTransform(GpuTransform::View, kIdentity);
    float corner = 1;
    if (c.perspective) {
        // w = z, depth = z / 2 / w: corners at +-z cover the target.
        const float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0};
        dev_->SetTransform(GpuTransform::Projection, p);
        corner = c.z;
    } else {
        dev_->SetTransform(GpuTransform::Projection, kIdentity);
    }
    dev_->SetRenderState(GpuRenderState::FogEnable, 1);
    dev_->SetRenderState(GpuRenderState::FogTableMode, c.tableMode);
    dev_->SetRenderState(GpuRenderState::FogVertexMode, c.vertexMode);
    dev_->SetRenderState(GpuRenderState::RangeFogEnable, c.range ? 1 : 0);
    dev_->SetRenderState(GpuRenderState::FogColor, kGreen);
    dev_->SetRenderState(GpuRenderState::FogStart, Bits(0.0f));
    dev_->SetRenderState(GpuRenderState::FogEnd, Bits(c.end));
    const float k = corner, z = c.z;
    const V16 v[4] = {{-k, -k, z, kRed}, {-k, k, z, kRed}, {k, -k, z, kRed}, {k, k, z, kRed}};
    dev_->SetVertexFormat(0x42);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V16)));
    const uint32_t p = Read()[(kH / 2) * kW + kW / 2];
    EXPECT_NEAR(int((p >> 16) & 0xff), int(std::lround(255 * c.factor)), 1) << c.name;
    EXPECT_NEAR(int((p >> 8) & 0xff), int(std::lround(255 * (1 - c.factor))), 1) << c.name;
    EXPECT_EQ(p & 0xff, 0u) << c.name;
}

// Depth 0.5 and w 2 under the perspective projection; eye z 0.5 and eye
// distance sqrt(1 + 1 + 0.25) = 1.5 at every corner of the flat quad.
INSTANTIATE_TEST_SUITE_P(
    ModesAndSources, GlFogVariantTest,
    ::testing::Values(FogCase{"table exp by depth", 1, 0, false, false, 0.75f, 1, std::exp(-0.75)},
                      FogCase{"table exp2 by depth", 2, 0, false, false, 0.75f, 1, std::exp(-0.5625)},
                      FogCase{"table linear by w", 3, 0, false, true, 2.0f, 4, 0.5},
                      FogCase{"table exp by w", 1, 0, false, true, 2.0f, 4, std::exp(-2.0)},
                      FogCase{"vertex linear by eye z", 0, 3, false, false, 0.5f, 2, 0.75},
                      FogCase{"vertex linear by distance", 0, 3, true, false, 0.5f, 2, 0.25},
                      FogCase{"vertex exp2 by distance", 0, 2, true, false, 0.5f, 2, std::exp(-2.25)}),
    [](const ::testing::TestParamInfo<FogCase>& i) {
        std::string s = i.param.name;
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

TEST_F(GlDeviceTest, StatesSetUnderOneProgramReachTheProgramThatUsesThem)
{
    // Alpha reference, fog colour and range set while plain drawing is
    // current, then used by later draws.
    dev_->SetRenderState(GpuRenderState::AlphaRef, 0x80);
    dev_->SetRenderState(GpuRenderState::AlphaFunc, 5);  // greater
    dev_->SetRenderState(GpuRenderState::FogColor, kBlue);
    dev_->SetRenderState(GpuRenderState::FogStart, Bits(0.0f));
    dev_->SetRenderState(GpuRenderState::FogEnd, Bits(1.0f));
    dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
    Rect16(0, 0, 4, 4, 0x80ff0000);
    dev_->SetRenderState(GpuRenderState::AlphaTestEnable, 1);
    Rect16(4, 0, 8, 4, 0x80ff0000);  // refused by the test
    Rect16(8, 0, 12, 4, 0x81ff0000);
    dev_->SetRenderState(GpuRenderState::AlphaTestEnable, 0);
    dev_->SetTransform(GpuTransform::View, kIdentity);
    dev_->SetTransform(GpuTransform::Projection, kIdentity);
    dev_->SetRenderState(GpuRenderState::FogEnable, 1);
    dev_->SetRenderState(GpuRenderState::FogTableMode, 3);
    const V16 v[4] = {{-1, 0, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {1, 0, 0.5f, kRed}, {1, -1, 0.5f, kRed}};
    dev_->SetVertexFormat(0x42);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V16)));
    const auto px = Read();
    EXPECT_EQ(px[kW + 1], 0x80ff0000u);
    EXPECT_EQ(px[kW + 5], 0u);
    EXPECT_EQ(px[kW + 9], 0x81ff0000u);
    const uint32_t fogged = px[(kH - 2) * kW + 2];  // half red, half blue
    EXPECT_NEAR(int((fogged >> 16) & 0xff), 128, 1);
    EXPECT_NEAR(int(fogged & 0xff), 128, 1);
    EXPECT_EQ((fogged >> 8) & 0xff, 0u);
}

TEST_F(GlDeviceTest, TexturedAndPlainDrawsAlternateInOneFrame)
{
    const uint32_t grey = 0xff808080;
    GpuTexture* t = dev_->CreateTexture(1, 1, false);
    dev_->UpdateTexture(t, 0, 0, 1, 1, &grey, 4);
    const V24 q[4] = {{0, 0, 0, kRed, 0, 0}, {4, 0, 0, kRed, 1, 0}, {0, 4, 0, kRed, 0, 1}, {4, 4, 0, kRed, 1, 1}};
    for (int k = 0; k < 3; ++k) {
        // Each move is set while the plain program is current; the textured
        // one must draw with it too.
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(k * 8), 0, 0, 1};
        dev_->SetTransform(GpuTransform::World, world);
        Rect16(4, 0, 8, 4, kGreen);
        dev_->SetTexture(0, t);
        dev_->SetVertexFormat(0x142);
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, q, sizeof(V24)));
        dev_->SetTexture(0, nullptr);
    }
    const auto px = Read();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(px[size_t(kW + k * 8 + 1)], 0xff800000u) << k;  // grey modulated by red
        EXPECT_EQ(px[size_t(kW + k * 8 + 5)], kGreen) << k;
    }
    dev_->ReleaseTexture(t);
}

}  // namespace

// Draws whose every vertex has one colour: opaque white ones take the texels
// as they are (the white vertices saving), others interpolated in screen
// space take the colour as flat shading does (the one colour saving). Every
// scene is drawn with both savings off and on and reads back the same, alpha
// included, and each saving is taken exactly where every vertex of a draw
// has its colour.
#include <string>

#include "gl_scene_fixture.h"

namespace {

struct V20 {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(V20) == 20);

struct Case {
    const char* name;
    bool textured;
    bool colours;       // the layout has vertex colours (else they are white)
    uint32_t colour;    // of every vertex
    uint32_t odd;       // a colour for one vertex of one quad, or 0 for none
    bool surface;       // drawn to a render target rather than the back buffer
    uint32_t dstBlend;  // 0 unblended, else the destination factor with the source alpha
    bool alphaTest;
    bool fog;
    bool flat;
    bool colourSelect;  // stage 0 takes the texture's colour
};

constexpr uint32_t kWhite = 0xffffffffu, kGlow = 0x80ffffffu, kTint = 0xc04080ffu;

const Case kCases[] = {
    {"white, textured, normal blend, surface", true, true, kWhite, 0, true, 6, false, false, false, false},
    {"white, textured, additive, back buffer", true, true, kWhite, 0, false, 2, false, false, false, false},
    {"white, textured, unblended, surface", true, true, kWhite, 0, true, 0, false, false, false, false},
    {"white, textured, alpha test, surface", true, true, kWhite, 0, true, 6, true, false, false, false},
    {"white, textured, fog, back buffer", true, true, kWhite, 0, false, 6, false, true, false, false},
    {"white, textured, flat, surface", true, true, kWhite, 0, true, 6, false, false, true, false},
    {"white, colour from the texture, surface", true, true, kWhite, 0, true, 6, false, false, false, true},
    {"no colours in the layout, surface", true, false, kWhite, 0, true, 6, false, false, false, false},
    {"white, untextured, surface", false, true, kWhite, 0, true, 6, false, false, false, false},
    {"one vertex nearly white, surface", true, true, kWhite, 0xfeffffff, true, 6, false, false, false, false},
    {"one vertex tinted, back buffer", true, true, kWhite, 0xffffff00, false, 2, false, false, false, false},
    {"half alpha, textured, additive, back buffer", true, true, kGlow, 0, false, 2, false, false, false, false},
    {"tinted, textured, normal blend, surface", true, true, kTint, 0, true, 6, false, false, false, false},
    {"tinted, textured, unblended, surface", true, true, kTint, 0, true, 0, false, false, false, false},
    {"tinted, textured, alpha test, surface", true, true, kTint, 0, true, 6, true, false, false, false},
    {"tinted, textured, fog, back buffer", true, true, kTint, 0, false, 6, false, true, false, false},
    {"tinted, flat already, surface", true, true, kTint, 0, true, 6, false, false, true, false},
    {"tinted, colour from the texture, surface", true, true, kTint, 0, true, 6, false, false, false, true},
    {"tinted, untextured, surface", false, true, kTint, 0, true, 6, false, false, false, false},
    {"tinted, one vertex off by one, surface", true, true, kTint, 0xc04080feu, true, 6, false, false, false, false},
};

class GlVertexColour : public GlSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kSide = 40, kQuads = 6;

    void Blend(uint32_t dst)
    {
        dev_->SetRenderState(GpuRenderState::AlphaBlendEnable, dst != 0);
        dev_->SetRenderState(GpuRenderState::SrcBlend, 5);
        dev_->SetRenderState(GpuRenderState::DestBlend, dst ? dst : 6);
    }

    SceneResult Draw(const Case& c, uint32_t savings)
    {
        SceneResult r;
        const Stage st = SetStage(c.surface, kSide, 11, savings);
        r.backdrop = st.backdrop;
        dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 2);
        dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 2);
        dev_->SetTexture(0, c.textured ? st.picture : nullptr);
        if (c.colourSelect) dev_->SetTextureStageOp(0, GpuTextureOp::SelectTexture, GpuTextureOp::Modulate);
        Blend(c.dstBlend);
        if (c.alphaTest) {
            dev_->SetRenderState(GpuRenderState::AlphaTestEnable, 1);
            dev_->SetRenderState(GpuRenderState::AlphaFunc, 5);  // greater
            dev_->SetRenderState(GpuRenderState::AlphaRef, 0x60);
        }
        if (c.fog) LinearFog();
        if (c.flat) dev_->SetRenderState(GpuRenderState::ShadeMode, 1);
        for (int k = 0; k < kQuads; ++k) {
            float xy[4][2];
            TurnedQuadCorners(k, st.w, st.h, false, xy);
            const int order[6] = {0, 1, 2, 2, 3, 0};
            const float z = c.fog ? 0.25f * float(k % 4) : 0;
            if (c.colours) {
                V24 v[6];
                for (int i = 0; i < 6; ++i) {
                    const int j = order[i];
                    const uint32_t colour = (c.odd && k == 2 && j == 1) ? c.odd : c.colour;
                    v[i] = V24{xy[j][0], xy[j][1], z, colour, kQuadU[j], kQuadV[j]};
                }
                dev_->SetVertexFormat(0x142);
                EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, v, sizeof(V24)));
            } else {
                V20 v[6];
                for (int i = 0; i < 6; ++i) {
                    const int j = order[i];
                    v[i] = V20{xy[j][0], xy[j][1], z, kQuadU[j], kQuadV[j]};
                }
                dev_->SetVertexFormat(0x102);
                EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, v, sizeof(V20)));
            }
        }
        dev_->SetRenderState(GpuRenderState::AlphaTestEnable, 0);
        dev_->SetRenderState(GpuRenderState::FogEnable, 0);
        dev_->SetRenderState(GpuRenderState::ShadeMode, 2);
        dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
        r.pixels = Read(st.target);
        r.counters = g_GpuCounters;
        dev_->SetRenderTarget(0, dev_->BackBuffer());
        dev_->SetTexture(0, nullptr);
        g_GpuSavings = kGpuSaveAll;
        return r;
    }
};

TEST_P(GlVertexColour, SamePixelsAsWithTheirColours)
{
    const Case& c = GetParam();
    const SceneResult off = Draw(c, kGpuSaveAll & ~(kGpuSaveWhiteVertices | kGpuSaveOneColour));
    const SceneResult on = Draw(c, kGpuSaveAll);
    ExpectSamePixels(on.pixels, off.pixels, on.backdrop, c.name);
    EXPECT_EQ(off.counters.drawsWhiteVertices, 0u);
    EXPECT_EQ(off.counters.drawsOneColour, 0u);
    // Every quad but one with a vertex of another colour.
    const uint64_t same = c.odd ? kQuads - 1 : kQuads;
    const bool white = !c.colours || c.colour == kWhite;
    EXPECT_EQ(on.counters.drawsWhiteVertices, white ? same : 0u) << c.name;
    // Flat shading takes one colour already.
    EXPECT_EQ(on.counters.drawsOneColour, white || c.flat ? 0u : same) << c.name;
    EXPECT_EQ(on.counters.draws, off.counters.draws);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlVertexColour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace

// Where every vertex's clip w is 1 and GL clips nothing the device
// interpolates in screen space, and takes one colour shared by every vertex
// as it is: every scene is drawn with that saving off and on and reads back
// the same, alpha included, and the savings are taken exactly where the
// transforms leave w at 1 and the quads stay inside the target.
#include <string>

#include "gl_scene_fixture.h"

namespace {

enum class Transform {
    Flat2D,       // the renderer's 2-D view and projection
    TurnedWorld,  // a world that turns and moves: w stays 1
    Perspective,  // a world that makes w = z + 1, the vertices placed to match
    DoubledW,     // a projection that gives every vertex w = 2
};

struct Case {
    const char* name;
    Transform transform;
    bool textured;
    bool surface;  // drawn to a render target rather than the back buffer
    bool flat;
    bool fog;
    bool fromBuffer;  // the quads come from a vertex buffer rather than memory
    bool affine;      // the saving applies
    bool oneColour;   // every vertex has the same colour (else each corner its own)
    bool crossing;    // the quads reach past the target's edges, where GL clips
};

const Case kCases[] = {
    {"2-D, textured, surface", Transform::Flat2D, true, true, false, false, false, true, false, false},
    {"2-D, textured, back buffer, from a vertex buffer", Transform::Flat2D, true, false, false, false, true, true, false, false},
    {"2-D, untextured, surface", Transform::Flat2D, false, true, false, false, false, true, false, false},
    {"2-D, flat, surface", Transform::Flat2D, true, true, true, false, false, true, false, false},
    {"2-D, fog, back buffer", Transform::Flat2D, true, false, false, true, false, true, false, false},
    {"turned world, textured, surface", Transform::TurnedWorld, true, true, false, false, false, true, false, false},
    {"perspective, textured, surface", Transform::Perspective, true, true, false, false, false, false, false, false},
    {"perspective, untextured, back buffer", Transform::Perspective, false, false, false, false, true, false, false, false},
    {"w of 2, textured, surface", Transform::DoubledW, true, true, false, false, false, false, false, false},
    {"2-D, one colour, textured, surface", Transform::Flat2D, true, true, false, false, false, true, true, false},
    {"2-D, one colour, fog, back buffer, from a vertex buffer", Transform::Flat2D, true, false, false, true, true, true, true, false},
    {"2-D, one colour, flat, surface", Transform::Flat2D, true, true, true, false, false, true, true, false},
    {"turned world, one colour, untextured, surface", Transform::TurnedWorld, false, true, false, false, false, true, true, false},
    {"perspective, one colour, textured, surface", Transform::Perspective, true, true, false, false, false, false, true, false},
    {"w of 2, one colour, untextured, back buffer", Transform::DoubledW, false, false, false, false, false, false, true, false},
    {"2-D, across the edges, textured, surface", Transform::Flat2D, true, true, false, false, false, true, false, true},
    {"2-D, one colour, across the edges, back buffer", Transform::Flat2D, true, false, false, false, false, true, true, true},
    {"turned world, across the edges, untextured, surface", Transform::TurnedWorld, false, true, false, false, false, true, false, true},
};

class GlAffine : public GlSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kSide = 40, kQuads = 6;

    void SetTransforms(Transform t, int w, int h)
    {
        Use2D(w, h);
        float world[16];
        std::memcpy(world, kIdentity, sizeof world);
        if (t == Transform::TurnedWorld) {
            // Half a turn about the target's centre, which a turned room
            // position undoes.
            const float m[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, float(w), float(h), 0, 1};
            std::memcpy(world, m, sizeof m);
        }
        if (t == Transform::Perspective) world[11] = 1;  // w = z + 1
        dev_->SetTransform(GpuTransform::World, world);
        if (t == Transform::DoubledW) {
            float proj[16];
            Projection2D(proj, w, h);
            for (float& e : proj) e *= 2;
            dev_->SetTransform(GpuTransform::Projection, proj);
        }
    }

    // The room position that lands on target pixel (x, y) at depth z.
    static void Place(Transform t, int w, int h, float x, float y, float z, float* px, float* py)
    {
        *px = x, *py = y;
        if (t == Transform::TurnedWorld) *px = float(w) - x, *py = float(h) - y;
        if (t == Transform::Perspective) *px = x * (z + 1), *py = y * (z + 1);
    }

    SceneResult Draw(const Case& c, uint32_t savings)
    {
        SceneResult r;
        const Stage st = SetStage(c.surface, kSide, 5, savings);
        r.backdrop = st.backdrop;
        SetTransforms(c.transform, st.w, st.h);
        Paint(st, c.textured, c.fog, c.flat);
        std::vector<V24> all;
        for (int k = 0; k < kQuads; ++k) {
            float xy[4][2];
            TurnedQuadCorners(k, st.w, st.h, c.crossing, xy);
            const int order[6] = {0, 1, 2, 2, 3, 0};
            for (int j : order) {
                const float z = 0.2f * float((k + j) % 4);
                V24 v{0, 0, z, c.oneColour ? kCornerColours[1] : kCornerColours[(j + k) % 4], kQuadU[j], kQuadV[j]};
                Place(c.transform, st.w, st.h, xy[j][0], xy[j][1], z, &v.x, &v.y);
                all.push_back(v);
            }
        }
        DrawLists(all, 6, c.fromBuffer);
        r.counters = g_GpuCounters;
        dev_->SetRenderState(GpuRenderState::FogEnable, 0);
        dev_->SetRenderState(GpuRenderState::ShadeMode, 2);
        dev_->SetTransform(GpuTransform::World, kIdentity);
        r.pixels = Read(st.target);
        dev_->SetRenderTarget(0, dev_->BackBuffer());
        dev_->SetTexture(0, nullptr);
        g_GpuSavings = kGpuSaveAll;
        return r;
    }
};

TEST_P(GlAffine, SamePixelsAsInterpolatedWithW)
{
    const Case& c = GetParam();
    const SceneResult off = Draw(c, kGpuSaveAll & ~kGpuSaveAffine);
    const SceneResult on = Draw(c, kGpuSaveAll);
    ExpectSamePixels(on.pixels, off.pixels, on.backdrop, c.name);
    EXPECT_EQ(off.counters.drawsAffine, 0u) << c.name;
    // Where GL clips, the saving is not taken: the screen-space attributes of
    // the vertices it makes would differ.
    const bool affine = c.affine && !c.crossing;
    EXPECT_EQ(on.counters.drawsAffine, affine ? uint64_t(kQuads) : 0u) << c.name;
    // One colour is taken as it is only where it is interpolated in screen
    // space: under perspective a constant need not come back exactly.
    EXPECT_EQ(on.counters.drawsOneColour, affine && c.oneColour && !c.flat ? uint64_t(kQuads) : 0u) << c.name;
    EXPECT_EQ(on.counters.draws, uint64_t(kQuads)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlAffine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace

// A list of triangles some of which GL clips is drawn as runs of clipped and
// unclipped ones, in order: every scene mixes quads inside the viewport with
// quads across its edges, corners or the depth range in one draw, and is
// drawn with the saving off and on; both read back the same, alpha included,
// and the draw is split only where clipped and unclipped triangles meet.
// Quads across an edge are interpolated with w as they are: the screen-space
// saving is taken only where nothing is clipped.
#include <cmath>
#include <string>

#include "gl_scene_fixture.h"

namespace {

enum class Mix {
    Mixed,      // crossing and inside quads in turn
    Inside,     // every quad inside: one run
    Crossing,   // every quad across an edge: one run
    DeepZ,      // inside the viewport, some beyond the depth range
};

struct Case {
    const char* name;
    Mix mix;
    bool surface;  // drawn to a render target rather than the back buffer
    int x, y, w, h;  // the viewport; a width of 0 for all of the target
    bool textured;
    bool flat;
    bool fog;
    bool fromBuffer;  // the quads come from a vertex buffer rather than memory
};

const Case kCases[] = {
    {"mixed, all of a surface, textured", Mix::Mixed, true, 0, 0, 0, 0, true, false, false, false},
    {"mixed, all of the back buffer, untextured", Mix::Mixed, false, 0, 0, 0, 0, false, false, false, false},
    {"mixed, part of a surface, textured", Mix::Mixed, true, 6, 4, 30, 30, true, false, false, false},
    {"mixed, part of the back buffer, fog", Mix::Mixed, false, 3, 2, 26, 20, true, false, true, false},
    {"mixed, part of a surface, flat", Mix::Mixed, true, 2, 5, 34, 31, true, true, false, false},
    {"mixed, from a vertex buffer", Mix::Mixed, true, 0, 0, 0, 0, true, false, false, true},
    {"beyond the depth range", Mix::DeepZ, true, 0, 0, 0, 0, true, false, false, false},
    {"every quad inside", Mix::Inside, true, 0, 0, 0, 0, true, false, false, false},
    {"every quad across an edge", Mix::Crossing, true, 0, 0, 0, 0, true, false, false, false},
};

class GlSplitClipped : public GlSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kSide = 40, kQuads = 8;

    // Whether quad k is across an edge of the viewport, or of the depth range.
    static bool AtEdge(const Case& c, int k) { return c.mix == Mix::Crossing || (c.mix == Mix::Mixed && k % 3 != 1); }
    static bool PastFar(const Case& c, int k) { return c.mix == Mix::DeepZ && k % 3 != 1; }

    // Quad k's corners in viewport pixels: across an edge or a corner of a
    // w x h viewport, or well inside it; turned.
    static void Corners(const Case& c, int k, int w, int h, float xy[4][2])
    {
        const float ex[kQuads] = {0, float(w), float(w) / 2, float(w), 0, float(w) / 3, float(w) / 2, 0};
        const float ey[kQuads] = {0, float(h) / 2, float(h), float(h), float(h), 0, 0, float(h) / 3};
        const bool crosses = AtEdge(c, k);
        const float cx = crosses ? ex[k] : float(w) * (0.22f + 0.08f * float(k)),
                    cy = crosses ? ey[k] : float(h) * (0.25f + 0.07f * float(k));
        const float half = crosses ? 9 + float(k % 3) * 2.5f : float(std::min(w, h)) / 8 + float(k % 2);
        const float angle = float(k * 37 % 90) * 3.14159265f / 180, co = std::cos(angle), si = std::sin(angle);
        const float dx[4] = {-half, half, half, -half}, dy[4] = {-half, -half, half, half};
        for (int i = 0; i < 4; ++i) {
            xy[i][0] = cx + dx[i] * co - dy[i] * si + 0.3f;
            xy[i][1] = cy + dx[i] * si + dy[i] * co + 0.2f;
        }
    }

    SceneResult Draw(const Case& c, uint32_t savings)
    {
        const Stage st = SetStage(c.surface, kSide, 3, savings);
        const int vw = c.w ? c.w : st.w, vh = c.w ? c.h : st.h;
        dev_->SetViewport({c.x, c.y, vw, vh, 0.0f, 1.0f});
        Use2D(vw, vh);
        Paint(st, c.textured, c.fog, c.flat);
        const int order[6] = {0, 1, 2, 2, 3, 0};
        std::vector<V24> all;
        for (int k = 0; k < kQuads; ++k) {
            float xy[4][2];
            Corners(c, k, vw, vh, xy);
            for (int j : order) {
                // Room depth 31999 / 2 is the far end of the depth range.
                const float z = PastFar(c, k) ? 17000.0f * float(j % 2) : 0.2f * float((k + j) % 4);
                all.push_back(V24{xy[j][0], xy[j][1], z, kCornerColours[(j + k) % 4], kQuadU[j], kQuadV[j]});
            }
        }
        DrawLists(all, all.size(), c.fromBuffer);
        dev_->SetRenderState(GpuRenderState::FogEnable, 0);
        dev_->SetRenderState(GpuRenderState::ShadeMode, 2);
        return Result(st);
    }
};

TEST_P(GlSplitClipped, SamePixelsAsOneDraw)
{
    const Case& c = GetParam();
    const SceneResult off = Draw(c, kGpuSaveAll & ~kGpuSaveSplitClipped);
    const SceneResult on = Draw(c, kGpuSaveAll);
    // Small quads inside, and quads cut by the far plane, cover less.
    ExpectSamePixels(on.pixels, off.pixels, on.backdrop, c.name, c.mix == Mix::Inside || c.mix == Mix::DeepZ ? 8 : 3);
    EXPECT_EQ(off.counters.splitRuns, 0u) << c.name;
    if (c.mix == Mix::Inside || c.mix == Mix::Crossing) {
        EXPECT_EQ(on.counters.splitRuns, 0u) << c.name;
    } else {
        // Quad 0 across, 1 inside, 2 and 3 across, 4 inside, 5 and 6 across,
        // 7 inside: a run at least for each, split where they meet.
        EXPECT_GE(on.counters.splitRuns, 5u) << c.name;
    }
    EXPECT_EQ(on.counters.draws, 1u) << c.name;
    EXPECT_EQ(on.counters.drawsAffine, c.mix == Mix::Inside ? 1u : 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlSplitClipped, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace

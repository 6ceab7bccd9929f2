// Triangles of a list that cover no pixel centre of the viewport are left
// out: every scene is drawn with the saving off and on and both read back
// the same, alpha included. The scenes are a room drawn into a viewport of a
// pixel or a few, and quads smaller than a pixel between and on the pixel
// centres of a whole target, some with edges exactly on a centre.
#include <cmath>
#include <string>

#include "gl_scene_fixture.h"

namespace {

// The world turned or mirrored about the room's centre: the device places a
// triangle's corners one by one under a turn, from its bounds otherwise.
enum class World { Plain, Turned, Mirrored };

enum class Scene {
    Room,       // a room of quads drawn small, with a backdrop quad of all of it
    RoomBare,   // the same without the backdrop: only a quad at the room's corner
    Specks,     // quads of under a pixel, on and between centres, and some on edges
    AllMissed,  // quads between centres only: nothing is drawn
};

struct Case {
    const char* name;
    Scene scene;
    bool surface;
    int x, y, w, h;       // the viewport; a width of 0 for all of the target
    int roomW, roomH;     // the room shown in it
    uint32_t fill;        // 3 solid, 2 lines, 1 points
    bool fromBuffer;
    bool leavesOut;       // the saving leaves triangles out
    World world = World::Plain;
};

const Case kCases[] = {
    {"a room in one pixel of a surface", Scene::Room, true, 0, 0, 1, 1, 440, 512, 3, false, true},
    {"a room in one pixel inside a surface", Scene::RoomBare, true, 17, 9, 1, 1, 480, 512, 3, false, true},
    {"a room in one pixel, from a vertex buffer", Scene::Room, true, 0, 0, 1, 1, 440, 512, 3, true, true},
    {"a room in 3 x 2 pixels of the back buffer", Scene::Room, false, 5, 7, 3, 2, 96, 64, 3, false, true},
    {"specks on all of a surface", Scene::Specks, true, 0, 0, 0, 0, 40, 40, 3, false, true},
    {"specks on part of the back buffer", Scene::Specks, false, 3, 2, 20, 16, 20, 16, 3, false, true},
    {"specks between centres only", Scene::AllMissed, true, 0, 0, 0, 0, 40, 40, 3, false, true},
    {"specks drawn as lines", Scene::Specks, true, 0, 0, 0, 0, 40, 40, 2, false, false},
    {"specks drawn as points", Scene::Specks, true, 0, 0, 0, 0, 40, 40, 1, false, false},
    {"a room in 3 x 2 pixels, turned", Scene::Room, false, 5, 7, 3, 2, 96, 64, 3, false, true, World::Turned},
    {"a room in 3 x 2 pixels, mirrored", Scene::Room, false, 5, 7, 3, 2, 96, 64, 3, false, true, World::Mirrored},
    {"specks on all of a surface, turned", Scene::Specks, true, 0, 0, 0, 0, 40, 40, 3, false, true, World::Turned},
    {"specks on all of a surface, mirrored", Scene::Specks, true, 0, 0, 0, 0, 40, 40, 3, false, true, World::Mirrored},
};

class GlMissedTriangles : public GlSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kSide = 40;

    // A quad of its own corners, turned by angle degrees about its centre.
    static void AddQuad(std::vector<V24>* out, float cx, float cy, float half, int angle, int k)
    {
        const float a = float(angle) * 3.14159265f / 180, co = std::cos(a), si = std::sin(a);
        const float dx[4] = {-half, half, half, -half}, dy[4] = {-half, -half, half, half};
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int j : order)
            out->push_back(V24{cx + dx[j] * co - dy[j] * si, cy + dx[j] * si + dy[j] * co, 0.1f * float(k % 5),
                               kCornerColours[(j + k) % 4], kQuadU[j], kQuadV[j]});
    }
    // An axis-aligned quad [x0, x1) x [y0, y1).
    static void AddRect(std::vector<V24>* out, float x0, float y0, float x1, float y1, int k)
    {
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int j : order)
            out->push_back(V24{xs[j], ys[j], 0.0f, kCornerColours[(j + k) % 4], kQuadU[j], kQuadV[j]});
    }

    // The scene's quads in room units.
    static std::vector<V24> Quads(const Case& c)
    {
        std::vector<V24> all;
        uint32_t seed = 7;
        auto next = [&seed](float range) {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24) * range;
        };
        const float w = float(c.roomW), h = float(c.roomH);
        if (c.scene == Scene::Room || c.scene == Scene::RoomBare) {
            if (c.scene == Scene::Room) AddRect(&all, 0, 0, w, h, 0);
            // One quad over the room's corner, where a pixel of the view
            // falls; the others anywhere, some past the room's edges.
            AddQuad(&all, 2, 3, 12, 20, 1);
            for (int k = 2; k < 160; ++k)
                AddQuad(&all, next(w * 1.4f) - w * 0.2f, next(h * 1.4f) - h * 0.2f, 3 + next(14), k * 17 % 90, k);
            return all;
        }
        // Specks under a pixel: anywhere, or (AllMissed) wholly within
        // [i + 0.55, i + 1.45) x [j + 0.55, j + 1.45), which holds no centre.
        for (int k = 0; k < 900; ++k) {
            if (c.scene == Scene::AllMissed) {
                const float x = std::floor(next(w)) + 0.55f, y = std::floor(next(h)) + 0.55f;
                AddRect(&all, x + next(0.4f), y + next(0.4f), x + 0.45f + next(0.4f), y + 0.45f + next(0.4f), k);
            } else {
                AddQuad(&all, next(w + 2) - 1, next(h + 2) - 1, 0.1f + next(0.35f), k * 23 % 90, k);
            }
        }
        if (c.scene == Scene::Specks) {
            // Edges on centres: the left and top edges of a pixel-wide quad
            // through centres, the right and bottom ones, and slivers
            // narrower than GL's snapping around a centre and just beside it.
            AddRect(&all, 4.5f, 6.5f, 5.0f, 7.0f, 1);
            AddRect(&all, 8.0f, 9.0f, 8.5f, 9.5f, 2);
            AddRect(&all, 11.499f, 3.2f, 11.501f, 3.8f, 3);
            AddRect(&all, 12.51f, 5.2f, 12.52f, 5.8f, 4);
            AddRect(&all, 2.1f, 13.49f, 2.9f, 13.5f, 5);
        }
        return all;
    }

    SceneResult Draw(const Case& c, uint32_t savings)
    {
        const Stage st = SetStage(c.surface, kSide, 5, savings);
        const int vw = c.w ? c.w : st.w, vh = c.w ? c.h : st.h;
        dev_->SetViewport({c.x, c.y, vw, vh, 0.0f, 1.0f});
        Use2D(c.roomW, c.roomH);
        // Row vectors: a turn of 30 degrees, or x and y flipped, about the centre.
        const float cx = float(c.roomW) / 2, cy = float(c.roomH) / 2, co = 0.8660254f, si = 0.5f;
        const float turned[16] = {co, si, 0, 0, -si, co, 0, 0, 0, 0, 1, 0,
                                  cx - co * cx + si * cy, cy - si * cx - co * cy, 0, 1};
        const float mirrored[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 2 * cx, 2 * cy, 0, 1};
        const float plain[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        dev_->SetTransform(GpuTransform::World,
                           c.world == World::Turned ? turned : c.world == World::Mirrored ? mirrored : plain);
        Paint(st, true, false, false);
        dev_->SetRenderState(GpuRenderState::FillMode, c.fill);
        const std::vector<V24> all = Quads(c);
        // A buffer of its own for each side, whose new bytes are drawn from
        // the ring as the other side's were.
        if (buffer_) dev_->ReleaseVertexBuffer(buffer_);
        buffer_ = nullptr;
        DrawLists(all, all.size(), c.fromBuffer);
        dev_->SetRenderState(GpuRenderState::FillMode, 3);
        dev_->SetTransform(GpuTransform::World, plain);
        return Result(st);
    }
};

TEST_P(GlMissedTriangles, SamePixelsAsTheWholeList)
{
    const Case& c = GetParam();
    const SceneResult off = Draw(c, kGpuSaveAll & ~kGpuSaveMissedTriangles);
    const SceneResult on = Draw(c, kGpuSaveAll);
    ASSERT_EQ(on.pixels.size(), off.pixels.size());
    size_t differ = 0, changed = 0;
    for (size_t k = 0; k < on.pixels.size(); ++k) {
        differ += on.pixels[k] != off.pixels[k];
        changed += off.pixels[k] != on.backdrop[k];
    }
    EXPECT_EQ(differ, 0u) << c.name;
    EXPECT_EQ(on.pixels, off.pixels) << c.name;
    // Something was drawn to compare: every pixel of a small viewport, many
    // of a large one.
    const size_t area = size_t(c.w ? c.w * c.h : c.surface ? kSide * kSide : kW * kH);
    if (c.scene == Scene::AllMissed) {
        EXPECT_EQ(changed, 0u) << c.name;
    } else if (c.w && c.w * c.h <= 6) {
        EXPECT_EQ(changed, area) << c.name;
    } else {
        EXPECT_GT(changed, area / 8) << c.name;
    }
    EXPECT_EQ(off.counters.trianglesLeftOut, 0u) << c.name;
    EXPECT_EQ(off.counters.draws, 1u) << c.name;
    // The vertices of triangles left out are not sent.
    EXPECT_GE(off.counters.ringBytes, off.counters.vertices * sizeof(V24)) << c.name;
    EXPECT_EQ(on.counters.ringBytes, off.counters.ringBytes - 3 * on.counters.trianglesLeftOut * sizeof(V24))
        << c.name;
    if (!c.leavesOut) {
        EXPECT_EQ(on.counters.trianglesLeftOut, 0u) << c.name;
        return;
    }
    // Most triangles of a room in a few pixels cover no centre; of specks,
    // those in runs of several that miss are left out, and a few missing
    // between kept ones stay in the draw.
    const uint64_t triangles = off.counters.vertices / 3;
    EXPECT_GT(on.counters.trianglesLeftOut, c.scene == Scene::Specks ? triangles / 8 : triangles / 2) << c.name;
    EXPECT_LT(on.counters.trianglesLeftOut, triangles + (c.scene == Scene::AllMissed)) << c.name;
    EXPECT_EQ(on.counters.drawsSkipped - off.counters.drawsSkipped, c.scene == Scene::AllMissed ? 1u : 0u) << c.name;
}

// Missed triangles GL need not clip stay in the draw when fewer than eight
// come between kept ones; more, or any GL would clip, are left out, and the
// runs around them, sent one after the other, are drawn as one.
TEST_F(GlMissedTriangles, FewMissedBetweenKeptStayInTheDraw)
{
    struct Gap {
        const char* what;
        int specks;     // quads of two triangles between pixel centres
        bool offTarget;  // past the target's right edge instead
        bool across;     // the last quad reaches past that edge: GL clips it
        uint64_t leftOut, runs;
    };
    const Gap gaps[] = {
        {"three quads between", 3, false, false, 0, 0},
        {"four quads between", 4, false, false, 8, 1},
        {"six quads between", 6, false, false, 12, 1},
        {"one quad off the target", 1, true, false, 2, 1},
        {"four quads before one GL clips", 4, false, true, 8, 2},
    };
    for (const Gap& g : gaps) {
        SceneResult r[2];
        for (const bool on : {false, true}) {
            const Stage st = SetStage(true, kSide, 9, on ? kGpuSaveAll : kGpuSaveAll & ~kGpuSaveMissedTriangles);
            Use2D(st.w, st.h);
            Paint(st, true, false, false);
            std::vector<V24> all;
            AddRect(&all, 2, 2, 20, 38, 0);
            for (int k = 0; k < g.specks; ++k) {
                const float x = g.offTarget ? 45.0f : 22.6f + float(k), y = 10.6f + float(k);
                AddRect(&all, x, y, x + 0.8f, y + 0.8f, k + 1);
            }
            AddRect(&all, 21, 3, g.across ? 45.0f : 38.0f, 37, 3);
            DrawLists(all, all.size(), false);
            r[on] = Result(st);
        }
        EXPECT_EQ(r[1].pixels, r[0].pixels) << g.what;
        EXPECT_EQ(r[1].counters.trianglesLeftOut, g.leftOut) << g.what;
        EXPECT_EQ(r[0].counters.ringBytes - r[1].counters.ringBytes, 3 * g.leftOut * sizeof(V24)) << g.what;
        EXPECT_EQ(r[1].counters.splitRuns, g.runs) << g.what;
        EXPECT_EQ(r[1].counters.draws, 1u) << g.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlMissedTriangles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace

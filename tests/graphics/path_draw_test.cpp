// A path drawn as a line strip of points four pixels apart.
#include <cstring>

#include "recording_fixture.h"
#include "runner/graphics/draw_state.h"
#include "runner/object/path.h"
#include "runner/core/game_options.h"

namespace {

using PathDrawTest = RecordingTest;

float At(const RecordedDraw& d, int vertex, int field)
{
    float v;
    std::memcpy(&v, d.vertices.data() + size_t(vertex) * d.stride + size_t(field) * 4, 4);
    return v;
}

TEST_F(PathDrawTest, AClosedSquareIsOneStripWithAVertexMoreThanItsQuarterLength)
{
    CGamePath square;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}, {0.0f, 100.0f}})
        square.points.push_back({x, y, 100});
    CGamePath_Recompute(&square);
    const uint32_t colour = Draw_Colour;
    Draw_Colour = 0xff112233;
    g_DrawState.depth = 5;
    CGamePath_Draw(&square, 10, 20, false);  // relative: the start moves to (10, 20)
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 1u);
    const RecordedDraw& d = dev_->draws[0];
    EXPECT_EQ(d.type, GpuPrimitive::LineStrip);
    EXPECT_EQ(d.primitiveCount, 100u);  // 101 vertices
    EXPECT_EQ(d.stride, 16u);
    EXPECT_FLOAT_EQ(At(d, 0, 0), 10);
    EXPECT_FLOAT_EQ(At(d, 0, 1), 20);
    EXPECT_FLOAT_EQ(At(d, 0, 2), 5);
    EXPECT_NEAR(At(d, 1, 0), 10 + 400.0 / 101, 1e-3);  // t grows by 1 / 101 a vertex
    uint32_t c;
    std::memcpy(&c, d.vertices.data() + 12, 4);
    EXPECT_EQ(c, 0xff112233u);
    // Absolute: the offset is the position itself; a path shorter than 2 pixels draws nothing.
    dev_->ClearRecords();
    CGamePath_Draw(&square, 0, 0, true);
    CGamePath tiny;
    tiny.closed = false;
    tiny.points = {{0, 0, 100}, {1, 0, 100}};
    CGamePath_Recompute(&tiny);
    CGamePath_Draw(&tiny, 0, 0, true);
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_FLOAT_EQ(At(dev_->draws[0], 0, 0), 0);
    Draw_Colour = colour;
    g_DrawState.depth = 0;
}

}  // namespace

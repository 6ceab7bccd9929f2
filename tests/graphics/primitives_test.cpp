// The draw colour and alpha, the 2-D primitives and the script-built
// primitive, as vertices reaching a recording device.
#include <cstring>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/object/path.h"
#include "runner/core/game_options.h"
#include "tests/support/builtin_index.h"

namespace {

// Calls the 2-D drawing functions and reads back the vertices that reach a recording device, so
// positions, colours, primitive kinds and vertex counts can be checked without a GPU. A test
// draws, calls Take to flush the batch and collect the recorded draws, then decodes them with the
// static helpers. Alpha, colour, circle precision and depth are globals, which SetUp puts back to
// known values before each test. The last two tests go through the table of script functions
// instead, which they fill and empty themselves.
class Primitives : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Graphics_SetAlpha(1);
        Graphics_SetColour(0);
        Graphics_SetCirclePrecision(24);
        g_DrawState.depth = 0;
    }
    // The flush has to come first, since vertices wait in the batch until then. The draws are
    // copied before the records are cleared, so each call returns only what was drawn since the
    // one before.
    std::vector<RecordedDraw> Take()
    {
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    static float X(const RecordedDraw& d, int v) { return Field(d, v, 0); }
    static float Y(const RecordedDraw& d, int v) { return Field(d, v, 1); }
    // Reads the f-th 4-byte float of vertex v, stepping by the draw's own stride because the
    // vertex size differs between primitives. Fields 0 and 1 are x and y. The bytes are copied out
    // because the buffer is plain bytes with no promise of float alignment.
    static float Field(const RecordedDraw& d, int v, int f)
    {
        float r;
        std::memcpy(&r, d.vertices.data() + size_t(v) * d.stride + size_t(f) * 4, 4);
        return r;
    }
    static uint32_t Colour(const RecordedDraw& d, int v)
    {
        uint32_t c;
        // The colour follows the three position floats, hence byte 12.
        std::memcpy(&c, d.vertices.data() + size_t(v) * d.stride + 12, 4);
        return c;
    }
    static int Count(const RecordedDraw& d) { return int(d.vertices.size() / d.stride); }
};

// Precision is rounded down to a multiple of four and held within 4 to 64: 30 gives 28, 63 gives
// 60, 2 and -5 give 4, and 100 gives 64.
TEST_F(Primitives, CirclePrecisionIsAMultipleOfFourFrom4To64)
{
    const struct {
        int32_t asked, got;
    } cases[] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {-5, 4}, {63, 60}};
    for (const auto& c : cases) {
        Graphics_SetCirclePrecision(c.asked);
        EXPECT_EQ(Graphics_GetCirclePrecision(), c.got) << c.asked;
        Graphics_DrawCircle(0, 0, 10, true);
        const auto draws = Take();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(Count(draws[0]), c.got + 1) << c.asked;  // the outline closes on its first point
    }
}

TEST_F(Primitives, FilledPointRectangleSpansOnePixelAndItsOutlineLightsTheCorner)
{
    Graphics_DrawRectangle(0, 0, 0, 0, false);
    auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::TriangleList);
    EXPECT_EQ(Count(draws[0]), 6);
    // The starting bounds lie outside the expected 0 to 1 on the wrong side, so the first vertex
    // replaces them.
    float minX = 9, maxX = -9, minY = 9, maxY = -9;
    for (int v = 0; v < 6; ++v) {
        minX = std::min(minX, X(draws[0], v)), maxX = std::max(maxX, X(draws[0], v));
        minY = std::min(minY, Y(draws[0], v)), maxY = std::max(maxY, Y(draws[0], v));
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 1);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 1);

    Graphics_DrawRectangle(0, 0, 0, 0, true);
    draws = Take();
    // The outline comes as two draws: a closed strip of five vertices, then four points for the
    // corners. With both corners at (0, 0), the first point lands on (1, 1).
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::LineStrip);
    EXPECT_EQ(Count(draws[0]), 5);
    EXPECT_EQ(draws[1].type, GpuPrimitive::PointList);
    ASSERT_EQ(Count(draws[1]), 4);
    EXPECT_EQ(X(draws[1], 0), 1);
    EXPECT_EQ(Y(draws[1], 0), 1);
}

TEST_F(Primitives, RectangleCornersInEitherOrderDrawTheSame)
{
    Graphics_DrawRectangle(10, 10, 0, 0, false);
    Graphics_DrawRectangle(0, 0, 10, 10, false);
    const auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);  // one batch
    ASSERT_EQ(Count(draws[0]), 12);
    // Each filled rectangle is six vertices of 24 bytes, so the second one starts at byte 144.
    // Comparing the bytes covers the order of the vertices as well as their positions and colours.
    EXPECT_EQ(std::memcmp(draws[0].vertices.data(), draws[0].vertices.data() + 6 * 24, 6 * 24), 0);
}

TEST_F(Primitives, AlphaIsClampedAndTruncated)
{
    // The alpha is clamped to 0..1 before it is scaled, and the fraction is dropped: 0.5 * 255 =
    // 127.5 becomes 127.
    const struct {
        float alpha;
        uint32_t byte;
    } cases[] = {{1.5f, 255}, {-1, 0}, {0.5f, 127}, {1, 255}};
    for (const auto& c : cases) {
        Graphics_SetColour(0x0000FF);
        Graphics_SetAlpha(c.alpha);
        EXPECT_EQ(Draw_Alpha, c.byte) << c.alpha;
        EXPECT_EQ(Draw_Colour >> 24, c.byte) << "the draw colour carries the alpha";
        Graphics_DrawPoint(0, 0);
        const auto draws = Take();
        ASSERT_EQ(draws.size(), 1u);
        // Script colours hold red in the low byte while vertex colours hold it in bits 16 to 23,
        // so 0x0000FF at alpha 127 arrives as 0x7FFF0000.
        EXPECT_EQ(Colour(draws[0], 0), c.byte << 24 | 0xFF0000) << "red moves to the top byte pair";
    }
}

TEST_F(Primitives, ColourReadsBackWhateverTheAlpha)
{
    for (uint32_t c : {0u, 0x0000FFu, 0x123456u, 0xFFFFFFu, 0xABCDEFu, 0x808080u}) {
        for (float a : {0.0f, 0.3f, 1.0f}) {
            // Alpha is set before the colour, so the colour is stored while the alpha is already 0
            // or partial and must still read back whole.
            Graphics_SetAlpha(a);
            Graphics_SetColour(c);
            EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, c) << std::hex << c << " " << a;
        }
    }
}

TEST_F(Primitives, ColourParts)
{
    // Red is the low byte, green the next and blue the third, so a blue of 255 is 255 * 65536 =
    // 16711680. Parts are not masked: a red of 256 sets the lowest bit of green, and the red of -1
    // stays -1 instead of becoming 255.
    EXPECT_EQ(Colour_MakeRGB(255, 0, 0), 255);
    EXPECT_EQ(Colour_MakeRGB(0, 0, 255), 16711680);
    EXPECT_EQ(Colour_MakeRGB(256, 0, 0), 256) << "out-of-range parts spill over";
    EXPECT_EQ(Colour_GetRed(-1), -1);
    EXPECT_EQ(Colour_GetGreen(0x123456), 0x34);
    EXPECT_EQ(Colour_GetBlue(0x123456), 0x12);
}

TEST_F(Primitives, ArrowHeadNeverLongerThanTheArrow)
{
    // The requested head of 50 is cut to the arrow's length of 10. Uncut, its base would lie 40
    // pixels behind the start.
    Graphics_DrawArrow(0, 0, 10, 0, 50);
    auto draws = Take();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::LineList);
    ASSERT_EQ(draws[1].type, GpuPrimitive::TriangleList);
    // The head's base lies at the start: x = 0 (+1 offset), spread 10 / 3 each way.
    EXPECT_FLOAT_EQ(X(draws[1], 0), 1);
    EXPECT_FLOAT_EQ(Y(draws[1], 0), 1 + 10.0f / 3);
    EXPECT_FLOAT_EQ(X(draws[1], 1), 11);
    Graphics_DrawArrow(5, 5, 5, 5, 10);
    EXPECT_TRUE(Take().empty()) << "an arrow of no length draws nothing";
}

TEST_F(Primitives, HealthBarUpwardsFillsTheBottomAndBlendsTheColours)
{
    // Direction 3 fills upwards: 25 of 100 puts the top edge at 100 - 25 = 75 and the bottom at
    // 100 + 1. The colour runs from the first to the second over the lower half of the range, so
    // 25 is halfway between them, and 75 is halfway between the second and the third.
    Graphics_DrawHealthbar(0, 0, 10, 100, 25, 0, 0x0000FF, 0x00FF00, 0xFF0000, 3, false, false);
    auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Y(draws[0], 0), 75);
    EXPECT_EQ(Y(draws[0], 2), 101);
    EXPECT_EQ(Colour(draws[0], 0), Colour_ToARGB(Colour_MergeFloat(0x0000FF, 0x00FF00, 0.5f), 255));
    Graphics_DrawHealthbar(0, 0, 10, 100, 75, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0, false, false);
    draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Colour(draws[0], 0), Colour_ToARGB(Colour_MergeFloat(0x00FF00, 0xFF0000, 0.5f), 255));
    // Direction 0 fills from the left: 75 percent of a width of 10 is 7.5, plus the one-pixel
    // offset.
    EXPECT_EQ(X(draws[0], 2), 7.5f + 1);
    Graphics_DrawHealthbar(0, 0, 10, 100, 0, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0, false, true);
    EXPECT_TRUE(Take().empty()) << "nothing at 0 without a back";
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, 0u) << "the draw colour is kept";
}

TEST_F(Primitives, RoundRectOutlineHasPrecisionPlusSixVerticesFirstTwoEqual)
{
    Graphics_DrawRoundRect(0, 0, 40, 20, 10, 10, true);
    auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::LineStrip);
    // Precision 24 plus 6 makes 30 vertices. The first is stored twice, so the strip closes by
    // ending at the x of vertex 1.
    ASSERT_EQ(Count(draws[0]), 30);
    EXPECT_EQ(std::memcmp(draws[0].vertices.data(), draws[0].vertices.data() + 24, 24), 0);
    EXPECT_EQ(X(draws[0], 29), X(draws[0], 1));
    Graphics_DrawRoundRect(0, 0, 40, 20, 10, 10, false);
    draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::TriangleFan);
    EXPECT_FLOAT_EQ(X(draws[0], 0), (1 + 41.01f) / 2) << "the fan starts at the centre";
}

TEST_F(Primitives, ThickLineOfNoLengthDrawsNothing)
{
    Graphics_DrawLineWidth(3, 3, 3, 3, 5);
    EXPECT_TRUE(Take().empty());
    Graphics_DrawLineWidth(0, 0, 10, 0, 4);
    const auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    // A width of 4 reaches 2 pixels to each side of the line, whose centre sits at y = 1 after the
    // offset: 3 and -1.
    EXPECT_EQ(Y(draws[0], 0), 3);
    EXPECT_EQ(Y(draws[0], 2), -1);
}

TEST_F(Primitives, ScriptPrimitiveKeepsAtMost1001Vertices)
{
    ASSERT_TRUE(Graphics_PrimitiveBegin(kPrPointList, -1));
    // The last 99 of these are dropped and the first 1001 kept, so vertex 1000 still has x = 1000.
    for (int k = 0; k < 1100; ++k) Graphics_AddVertex(float(k), 0);
    EXPECT_EQ(Graphics_PrimitiveVertexCount(), kPrimitiveMaxVertices);
    Graphics_PrimitiveEnd();
    auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Count(draws[0]), 1001);
    EXPECT_EQ(X(draws[0], 1000), 1000) << "positions are not offset";
    // Ended again, the same vertices draw once more.
    Graphics_PrimitiveEnd();
    EXPECT_EQ(Take().size(), 1u);
    // Too few vertices for the kind, or an unknown kind: nothing.
    Graphics_PrimitiveBegin(kPrTriangleList, -1);
    Graphics_AddVertex(0, 0);
    Graphics_AddVertex(1, 0);
    Graphics_PrimitiveEnd();
    Graphics_PrimitiveBegin(9, -1);
    Graphics_AddVertex(0, 0);
    Graphics_PrimitiveEnd();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Primitives, GarbageTextureIsRefused)
{
    // With catching on, the error is kept as text that can be read back below; it is switched off
    // again because the flag is global.
    Error_Catching = true;
    VM_ClearLastError();
    EXPECT_FALSE(Graphics_PrimitiveBegin(kPrTriangleList, intptr_t(0x7fff1234)));
    EXPECT_STREQ(VM_LastErrorText(), "Illegal texture supplied.");
    Error_Catching = false;
    // The primitive stays untextured and still draws.
    for (int k = 0; k < 3; ++k) Graphics_AddVertex(float(k), float(k * k));
    Graphics_PrimitiveEnd();
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(Primitives, PathBuiltinDrawsRelativeOrWhereThePointsLie)
{
    Builtin_FreeAll();
    Graphics_RegisterPrimitiveFunctions();
    BuiltinFn drawPath = nullptr;
    Builtin_GetEntry(Test_BuiltinIndex("draw_path"), nullptr, &drawPath, nullptr, nullptr);
    Path_InitTable();
    // The table has just been set up, so this path is expected at index 0, the index the calls
    // below pass.
    CGamePath* p = Path_Get(Path_Add());
    ASSERT_NE(p, nullptr);
    p->closed = false;
    CGamePath_AddPoint(p, 100, 10, 100);
    CGamePath_AddPoint(p, 140, 10, 100);
    auto call = [&](double index, double x, double y, double absolute) {
        Value args[4];
        for (Value& v : args) v.kind = KIND_NUMBER;
        args[0].real = index, args[1].real = x, args[2].real = y, args[3].real = absolute;
        Value result;
        Value_SetUndefined(&result);
        drawPath(&result, nullptr, nullptr, 4, args);
    };
    // A relative draw moves the path's first point from (100, 10) to (20, 30). The absolute draw
    // below ignores those coordinates.
    call(0, 20, 30, 0);
    auto draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(X(draws[0], 0), 20);
    EXPECT_EQ(Y(draws[0], 0), 30);
    call(0, 20, 30, 1);
    draws = Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(X(draws[0], 0), 100);
    EXPECT_EQ(Y(draws[0], 0), 10);
    Error_Catching = true;
    Error_Occurred = false;
    // No path has index 5, so the call must draw nothing; catching is on for the error it may
    // raise.
    call(5, 0, 0, 0);
    EXPECT_TRUE(Take().empty());
    Error_Catching = false;
    Path_FreeAll();
    Builtin_FreeAll();
}

TEST_F(Primitives, FamilyInRegistrationOrder)
{
    Builtin_FreeAll();
    Graphics_RegisterPrimitiveFunctions();
    const char* const first[] = {"draw_set_color", "draw_set_colour", "draw_set_alpha", "draw_get_color",
                                 "draw_get_colour", "draw_get_alpha", "make_color"};
    const char* const last[] = {"draw_primitive_end", "draw_vertex", "draw_vertex_color", "draw_vertex_colour",
                                "draw_vertex_texture", "draw_vertex_texture_color", "draw_vertex_texture_colour"};
    ASSERT_EQ(Builtin_Count(), 77);
    for (int i = 0; i < 7; ++i) {
        BuiltinFunction* a = nullptr;
        BuiltinFunction* b = nullptr;
        Builtin_GetEntry(i, &a, nullptr, nullptr, nullptr);
        // There are 77 entries, so 70 to 76 are the last seven.
        Builtin_GetEntry(70 + i, &b, nullptr, nullptr, nullptr);
        EXPECT_STREQ(a->name, first[i]);
        EXPECT_STREQ(b->name, last[i]);
    }
    // The round rectangles take every argument they read.
    const struct {
        const char* name;
        int32_t count;
    } counts[] = {{"draw_roundrect_ext", 7}, {"draw_roundrect_color_ext", 9}, {"draw_roundrect_colour_ext", 9},
                  {"draw_healthbar", 11}, {"draw_path", 4}, {"draw_roundrect", 5}};
    for (const auto& c : counts) {
        // The start value matches none of the expected counts, so a lookup that wrote nothing
        // would fail the check.
        int32_t n = -2;
        Builtin_GetEntry(Test_BuiltinIndex(c.name), nullptr, nullptr, &n, nullptr);
        EXPECT_EQ(n, c.count) << c.name;
    }
    Builtin_FreeAll();
}

}  // namespace

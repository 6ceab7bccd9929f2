// 3-D primitives through the builder, the shapes, models with their text
// form, and recordings drawn from device buffers on the GL device.
#include <unistd.h>

#include <cstring>
#include <string>

#include "runner/graphics/light_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/model3d.h"
#include "runner/graphics/texture_page.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/loadsave.h"
#include "runner/core/game_options.h"
#include "runner/app/register_builtins.h"
#include "shader_fixture.h"

namespace {

// Builds models command by command and checks them in three ways: as text or buffer bytes loaded
// back, as vertices recorded by drawing, and as pixels on the GL device. Add writes commands and
// Commands reads them all back for comparison; a recording appears only once Model_Draw has run,
// so tests draw before they ask for vertices. Each test starts with a new empty model_ and a white
// draw colour, and TearDown frees all models and deletes the file a save may have left.
class ModelTest : public ShaderGlTest {
protected:
    void SetUp() override
    {
        ShaderGlTest::SetUp();
        D3D_RegisterFunctions();
        Graphics_SetColour(0xFFFFFF);
        model_ = Model_Create();
    }
    void TearDown() override
    {
        Model_FreeAll();
        LoadSave_DeleteFile(FileName().c_str());
        ShaderGlTest::TearDown();
    }
    // The process id keeps test processes that run side by side from sharing a file.
    static std::string FileName() { return "model_" + std::to_string(getpid()) + ".txt"; }

    // A command has ten value slots, and those not given are zero. The list must hold at most ten
    // values, since the loop does not check.
    static void Add(int model, int kind, std::initializer_list<double> values)
    {
        double v[10] = {};
        int i = 0;
        for (double d : values) v[i++] = d;
        Model_AddCommand(model, kind, v);
    }
    // Each row is the kind followed by all ten values, unused zeros included, so two models can be
    // compared with a single ==.
    static std::vector<std::vector<double>> Commands(int model)
    {
        std::vector<std::vector<double>> out;
        for (int i = 0; i < Model_CommandCount(model); ++i) {
            int kind;
            double v[10];
            EXPECT_TRUE(Model_GetCommand(model, i, &kind, v));
            std::vector<double> row{double(kind)};
            row.insert(row.end(), v, v + 10);
            out.push_back(row);
        }
        return out;
    }
    // The 0 asks for the triangle vertices; 1 gives lines and 2 points. A texture of -1 means the
    // recording drawn without one.
    int Triangles(intptr_t texture = -1)
    {
        int n = 0;
        Model_RecordedVertices(model_, texture, 0, &n);
        return n / 3;
    }

    int model_ = -1;
};

TEST_F(ModelTest, EveryCommandKindSavesAndLoadsBack)
{
    Add(model_, kModelBegin, {5});
    Add(model_, kModelVertex, {1, 2, 3});
    Add(model_, kModelVertexColour, {1, 2, 3, 255, 0.5});
    Add(model_, kModelVertexTexture, {1, 2, 3, 0.25, 0.75});
    Add(model_, kModelVertexTextureColour, {1, 2, 3, 0.25, 0.75, 65280, 1});
    Add(model_, kModelVertexNormal, {1, 2, 3, 0, 0, -1});
    Add(model_, kModelVertexNormalColour, {1, 2, 3, 0, 1, 0, 16711680, 0.125});
    Add(model_, kModelVertexNormalTexture, {1, 2, 3, 1, 0, 0, 0.5, 0.5});
    Add(model_, kModelVertexNormalTextureColour, {-1.5, 2, 3, 1, 0, 0, 0.5, 0.5, 12345, 0.75});
    Add(model_, kModelEnd, {});
    Add(model_, kModelBlock, {0, 0, 0, 10, 10, 10, 1, 2});
    Add(model_, kModelCylinder, {0, 0, 0, 10, 10, 10, 1, 1, 1, 24});
    Add(model_, kModelCone, {0, 0, 0, 10, 10, 10, 1, 1, 0, 7});
    Add(model_, kModelEllipsoid, {0, 0, 0, 10, 10, 10, 1, 1, 24});
    Add(model_, kModelWall, {0, 0, 0, 10, 0, 10, 1, 1});
    Add(model_, kModelFloor, {0, 0, 0, 10, 10, 0, 1, 1});
    // Every value used has at most four decimals, which is what the text form writes, so the
    // reloaded commands can be compared exactly.
    const std::vector<std::vector<double>> before = Commands(model_);

    const std::string text = Model_ToText(model_, true);
    // The text opens with the version, 100, and then the number of commands, here the 16 added
    // above.
    EXPECT_EQ(text.substr(0, 7), "100\n16\n");
    EXPECT_NE(text.find("3     1.0000     2.0000     3.0000   255.0000     0.5000"), std::string::npos) << text;
    EXPECT_NE(text.find("11     0.0000     0.0000     0.0000    10.0000    10.0000    10.0000     1.0000     "
                        "1.0000     1.0000    24.0000\n"),
              std::string::npos);

    ASSERT_TRUE(Model_Save(model_, FileName().c_str()));
    const int loaded = Model_Create();
    EXPECT_EQ(Real("d3d_model_load", {Num(loaded), Text(FileName().c_str())}), 1);
    EXPECT_EQ(Commands(loaded), before);
    int kind;
    double v[10];
    // Index 11 is the cylinder: a begin, eight vertices, an end and the block come before it.
    ASSERT_TRUE(Model_GetCommand(loaded, 11, &kind, v));
    EXPECT_EQ(kind, kModelCylinder);
    EXPECT_EQ(v[8], 1) << "closed";
    EXPECT_EQ(v[9], 24) << "steps";

    // Through a buffer: the unpadded lines, each ended by a zero byte.
    const int32_t buffer = Buffer_Create(64, 1, 1);
    // Sixteen lines need far more than the 64 bytes the buffer was created with, so it has to grow
    // during the save.
    ASSERT_TRUE(Model_SaveBuffer(model_, buffer));
    IBuffer* b = Buffer_GetByIndex(buffer);
    // Without a length the string stops at the first zero byte, so this reads the first line
    // alone.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->data)), "100\n");
    // With the size given, the zero bytes between the lines are kept and can be searched for.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(b->data), size_t(b->size))
                  .find(std::string("3 1.0000 2.0000 3.0000 255.0000 0.5000 0.0000 0.0000 0.0000 0.0000 0.0000\n") +
                        '\0'),
              std::string::npos);
    const int fromBuffer = Model_Create();
    ASSERT_TRUE(Model_LoadBuffer(fromBuffer, buffer));
    EXPECT_EQ(Commands(fromBuffer), before);
    Buffer_DeleteByIndex(buffer);
}

TEST_F(ModelTest, TheTextFormIsReadWithoutTrustingIt)
{
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int commands;
    };
    const Case cases[] = {
        {"no last line feed", "100\n2\n2 1 2 3 0 0 0 0 0 0 0\r\n2 4 5 6 0 0 0 0 0 0 0", true, 2},
        {"empty lines and CR", "100\r\n\r\n1\r\n\r\n2 1 2 3 0 0 0 0 0 0 0\r\n", true, 1},
        {"version 101", "101\n1\n2 1 2 3 0 0 0 0 0 0 0\n", false, 0},
        {"fewer commands than counted", "100\n3\n2 1 2 3 0 0 0 0 0 0 0\n", false, 0},
        {"a huge count", "100\n2000000000\n2 1 2 3 0 0 0 0 0 0 0\n", false, 0},
        {"no count", "100\n", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a command in the model first. A failed read must leave 0 commands and a good one
        // just its own, so both outcomes show that the old content is gone.
        Add(model_, kModelVertex, {9, 9, 9});
        EXPECT_EQ(Model_FromText(model_, c.text.data(), c.text.size()), c.ok);
        EXPECT_EQ(Model_CommandCount(model_), c.commands);
    }
    // The line gives only five values after the kind: the rest read as 0, and the colour 255.9
    // becomes 255.
    const std::string text = "100\n1\n3 1 2 3 255.9 1\n";
    ASSERT_TRUE(Model_FromText(model_, text.data(), text.size()));
    EXPECT_EQ(Commands(model_)[0], (std::vector<double>{3, 1, 2, 3, 255, 1, 0, 0, 0, 0, 0})) << "colour truncated";

    // Cleared so that the message found below can come only from this load.
    console().clear();
    EXPECT_EQ(Real("d3d_model_load", {Num(model_), Text("no_such_model_file.txt")}), 0);
    EXPECT_NE(console().find("d3d_model_load - unable to find file no_such_model_file.txt"), std::string::npos);
}

// The step count is held between 3 and 128: 2 steps give 4 * 3 = 12 triangles and 500 give 4 * 128
// = 512. An ellipsoid of 24 steps has 12 rings of 48 triangles, and a closed cone of 5 has 10 on
// its side and 5 in its base.
TEST_F(ModelTest, CurvedShapesClampTheirStepsAndEllipsoidsUseHalfAsManyRings)
{
    struct Case {
        int kind;
        int steps;
        int triangles;
    };
    // A closed cylinder: two caps of steps triangles and a side of 2 x steps.
    const Case cases[] = {{kModelCylinder, 2, 4 * 3},     {kModelCylinder, 500, 4 * 128}, {kModelCylinder, 24, 4 * 24},
                          {kModelEllipsoid, 24, 12 * 48}, {kModelCone, 5, 2 * 5 + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " steps " + std::to_string(c.steps));
        // Empties the model so the count covers this shape alone.
        Model_Clear(model_);
        // The ellipsoid has no value for closed ends, so its step count is the ninth value; for
        // the other two shapes it is the tenth.
        if (c.kind == kModelEllipsoid)
            Add(model_, c.kind, {0, 0, 0, 8, 8, 8, 1, 1, double(c.steps)});
        else
            Add(model_, c.kind, {0, 0, 0, 8, 8, 8, 1, 1, 1, double(c.steps)});
        Model_Draw(model_, 0, 0, 0, -1);
        EXPECT_EQ(Triangles(), c.triangles);
    }
}

TEST_F(ModelTest, ALongStripDrawsTheSamePixelsAsOneStrip)
{
    constexpr int kN = 2500;
    // Vertices come in pairs, one at y = 1 and one at y = 11, with x running from 0 to 16: the
    // last pair has i / 2 = 1249, which is also the divisor. Colours change from vertex to vertex,
    // so a dropped or misplaced one would tend to show. The constant 0x400000 keeps every vertex
    // from being black.
    auto at = [](int i) {
        const float x = float(i / 2) * 16.0f / float(kN / 2 - 1);
        const float y = (i % 2) ? 11.0f : 1.0f;
        const uint32_t c = uint32_t(i * 37 % 256) | uint32_t(i * 11 % 256) << 8 | 0x400000;
        return std::tuple<float, float, uint32_t>(x, y, c);
    };
    D3D_PrimitiveBegin(kPrTriangleStrip, -1);
    for (int i = 0; i < kN; ++i) {
        auto [x, y, c] = at(i);
        D3D_AddVertexColour(x, y, 0, c, 1);
    }
    D3D_PrimitiveEnd();
    const std::vector<uint32_t> built = Pixels();

    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    // The reference picture skips the builder and writes the same 2500 vertices into one batch as
    // a single strip.
    auto* v = static_cast<Vertex3D*>(Batch_Alloc(kPrTriangleStrip, nullptr, 36, kN));
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < kN; ++i) {
        auto [x, y, c] = at(i);
        // Swaps red and blue and sets the lowest red bit, the tag of a vertex with a colour of its
        // own. Vertex 0 goes from 0x400000 to 0xFF010040. Without the tag the two pictures could
        // differ by one level of red.
        const uint32_t argb = 0xFF000000u | ((c | 1) & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        v[i] = {x, y, 0, 0, 0, 0, argb, 0, 0};
    }
    const std::vector<uint32_t> whole = Pixels();
    EXPECT_EQ(built, whole);
    // Counts the lit pixels, since two black pictures would also be equal.
    int lit = 0;
    for (uint32_t p : whole) lit += (p & 0xFFFFFF) != 0;
    EXPECT_GT(lit, kW * kH * 3 / 4) << "the strip covers the target";
}

// Two vertices make no triangle and one makes no line. A fan of five makes 5 - 2 = 3 triangles,
// which must be all that the recording holds.
TEST_F(ModelTest, TooShortPrimitivesAddNothingToARecording)
{
    Add(model_, kModelBegin, {kPrTriangleList});
    Add(model_, kModelVertex, {0, 0, 0});
    Add(model_, kModelVertex, {1, 0, 0});
    Add(model_, kModelEnd, {});
    Add(model_, kModelBegin, {kPrLineStrip});
    Add(model_, kModelVertex, {0, 0, 0});
    Add(model_, kModelEnd, {});
    Add(model_, kModelBegin, {kPrTriangleFan});
    for (int i = 0; i < 5; ++i) Add(model_, kModelVertex, {double(i), double(i * i), 0});
    Add(model_, kModelEnd, {});
    Model_Draw(model_, 0, 0, 0, -1);
    // Starts at -1, so the 0 expected below must have been written by the call.
    int lines = -1;
    Model_RecordedVertices(model_, -1, 1, &lines);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(Triangles(), 3) << "only the fan's three triangles";
}

TEST_F(ModelTest, RecordingsArePerTextureAndRecolourOnlyDrawColourVertices)
{
    const int texture = Texture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    Add(model_, kModelBegin, {kPrTriangleList});
    Add(model_, kModelVertex, {0, 0, 0});
    Add(model_, kModelVertexColour, {16, 0, 0, 0x0000FF, 1});
    Add(model_, kModelVertex, {0, 12, 0});
    Add(model_, kModelEnd, {});
    Graphics_SetColour(0x00FF00);  // script green
    Model_Draw(model_, 0, 0, 0, -1);
    Model_Draw(model_, 0, 0, 0, texture);
    Model_Draw(model_, 0, 0, 0, -1);
    // The third draw uses the same texture value as the first and reuses its recording, so three
    // draws make two recordings.
    EXPECT_EQ(Model_RecordingCount(model_), 2);

    int n = 0;
    const Vertex3D* v = Model_RecordedVertices(model_, -1, 0, &n);
    ASSERT_EQ(n, 3);
    // Vertices that take the draw colour have the lowest blue bit cleared. Green has no blue, so
    // nothing changes here; with blue below, 0xFF becomes 0xFE.
    EXPECT_EQ(v[0].colour, 0xFF00FF00u & ~1u);
    EXPECT_EQ(v[1].colour, 0xFFFF0000u | 0x10000u) << "its own red, tagged";
    Graphics_SetColour(0xFF0000);  // script blue
    Model_Draw(model_, 0, 0, 0, -1);
    // Fetched again after the draw, which recoloured the existing recording: the count of
    // recordings stays at 2.
    v = Model_RecordedVertices(model_, -1, 0, &n);
    EXPECT_EQ(v[0].colour, 0xFF0000FEu);
    EXPECT_EQ(v[2].colour, 0xFF0000FEu);
    EXPECT_EQ(v[1].colour, 0xFFFF0000u | 0x10000u) << "a vertex with its own colour keeps it";
    EXPECT_EQ(Model_RecordingCount(model_), 2);
    Texture_Free(texture);
}

TEST_F(ModelTest, AModelDrawsInAtMostThreeCallsAndTranslatesByItsPosition)
{
    Add(model_, kModelBegin, {kPrTriangleList});
    Add(model_, kModelVertex, {0, 0, 0});
    Add(model_, kModelVertex, {4, 0, 0});
    Add(model_, kModelVertex, {0, 4, 0});
    Add(model_, kModelEnd, {});
    Add(model_, kModelBegin, {kPrLineList});
    Add(model_, kModelVertex, {0, 10, 0});
    Add(model_, kModelVertex, {15, 10, 0});
    Add(model_, kModelEnd, {});
    Add(model_, kModelBegin, {kPrPointList});
    Add(model_, kModelVertex, {14, 2, 0});
    Add(model_, kModelEnd, {});
    Add(model_, kModelBlock, {0, 0, 0, 1, 1, 1, 1, 1});
    // Draws anything still waiting, so that it is not counted as part of the model.
    Batch_Flush();
    const int before = g_Batch.drawCalls;
    Model_Draw(model_, 8, 0, 0, -1);
    // The block's triangles go out together with the listed triangle, so four shapes need one call
    // each for triangles, lines and points.
    EXPECT_EQ(g_Batch.drawCalls - before, 3);
    EXPECT_NE(Pixel(9, 1) & 0xFFFFFF, 0u) << "the triangle moved right by 8";
    // This pixel would lie inside the triangle if the model had stayed at its own origin.
    EXPECT_EQ(Pixel(1, 1) & 0xFFFFFF, 0u);
    float world[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    EXPECT_EQ(world[12], 0.0f) << "the world matrix is put back";
}

}  // namespace

namespace {

TEST_F(ModelTest, PageEntriesMapTextureCoordinatesAndInvalidValuesAreNoTexture)
{
    const int texture = Texture(8, 4, std::vector<uint32_t>(32, 0xFFFFFFFF));
    TPageEntry entry{};
    // A 4 by 2 area at (2, 1) of an 8 by 4 texture: u runs from 2 / 8 to (2 + 4) / 8 and v from 1
    // / 4 to (1 + 2) / 4.
    entry.x = 2;
    entry.y = 1;
    entry.width = entry.targetWidth = 4;
    entry.height = entry.targetHeight = 2;
    entry.texture = int16_t(texture);
    // A texture value may be the address of a page entry, and the entry is registered here so that
    // its address is recognised as one.
    TPage_AddKnownEntry(&entry);
    const intptr_t handle = reinterpret_cast<intptr_t>(&entry);
    const intptr_t invalid = 0x7FFF0000;
    Add(model_, kModelBegin, {kPrPointList});
    Add(model_, kModelVertexTexture, {1, 1, 0, 0, 0});
    Add(model_, kModelVertexTexture, {1, 1, 0, 1, 1});
    Add(model_, kModelEnd, {});
    // Each of the three values gets its own recording of the same two points. Only the page entry
    // rescales the coordinates; the plain texture and the invalid value keep 0 and 1.
    Model_Draw(model_, 0, 0, 0, handle);
    Model_Draw(model_, 0, 0, 0, texture);
    Model_Draw(model_, 0, 0, 0, invalid);
    struct Case {
        intptr_t value;
        float u0, v0, u1, v1;
    };
    const Case cases[] = {{handle, 2 / 8.0f, 1 / 4.0f, 6 / 8.0f, 3 / 4.0f}, {texture, 0, 0, 1, 1}, {invalid, 0, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int n = 0;
        const Vertex3D* v = Model_RecordedVertices(model_, c.value, 2, &n);
        ASSERT_EQ(n, 2);
        // Exact comparison works because quarters and eighths have exact float values.
        EXPECT_EQ(v[0].u, c.u0);
        EXPECT_EQ(v[0].v, c.v0);
        EXPECT_EQ(v[1].u, c.u1);
        EXPECT_EQ(v[1].v, c.v1);
    }
    EXPECT_EQ(Model_RecordingCount(model_), 3);
    // The entry is a local variable, so its address must leave the table before the function
    // returns. The models go before the texture their recordings were made with.
    TPage_RemoveKnownEntry(&entry);
    Model_FreeAll();
    Texture_Free(texture);
}

}  // namespace

// Vector sprites on a recording device: reading (and refusing damaged
// blocks), gradients, frame draws with clip layers and fringes, and the shape
// hit test.
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "tests/support/builtin_index.h"
#include "runner/graphics/function_display.h"
#include "runner/io/loadsave.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"
#include "sprite/vector_block.h"

namespace {

using namespace vectorblock;

// Drives the vector sprite code from blocks built in memory and compares what reaches a recording
// device. A test fills a Block, Load writes it to bytes and reads them into a sprite the fixture
// owns, and after a draw call Drawn hands over the recorded draws for Vertices and ColourAt to
// take apart. Tests that need the sprite table release the sprite into it. The smoothing settings
// and the table are global, so TearDown restores both before the base fixture goes.
class VectorSprites : public RecordingTest {
protected:
    void TearDown() override
    {
        // These settings outlive a test; left on, fringe quads would add vertices to the counts of
        // the next one.
        VectorSprite_AAEnabled = false;
        VectorSprite_AALevel = 1;
        sprite_.reset();
        Sprite_FreeAll();
        RecordingTest::TearDown();
    }
    // Returns a pointer the fixture still owns: the next Load destroys the sprite, so earlier
    // pointers must not be used after it. A failed read is reported but does not stop the test.
    CSprite* Load(const Block& b, int32_t xo = 0, int32_t yo = 0)
    {
        bytes_ = Write(b);
        sprite_ = std::make_unique<CSprite>();
        EXPECT_TRUE(CSprite_LoadVector(sprite_.get(), bytes_.data(), bytes_.size(), xo, yo));
        sprite_->kind = kSpriteVector;
        return sprite_.get();
    }
    // The vertices that reached the device, per draw call.
    std::vector<RecordedDraw> Drawn()
    {
        // Quads still waiting in the batch would be missing from the records without the flush.
        // Clearing afterwards limits the next call to newer draws.
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    static size_t Vertices(const std::vector<RecordedDraw>& draws)
    {
        size_t n = 0;
        for (const RecordedDraw& d : draws) n += d.vertices.size() / d.stride;
        return n;
    }
    static uint32_t ColourAt(const RecordedDraw& d, size_t vertex)
    {
        uint32_t c;
        // The colour lies 12 bytes into the vertex, with alpha in its top byte. Copying it avoids
        // a misaligned read.
        std::memcpy(&c, d.vertices.data() + vertex * d.stride + 12, 4);
        return c;
    }

    std::vector<uint8_t> bytes_;
    std::unique_ptr<CSprite> sprite_;
};

TEST_F(VectorSprites, SizeBoundsAndFramesComeFromTheTimeline)
{
    Block b;
    b.shapes.push_back({});
    // Three frames of one default object each. The bounds are in twips, 20 to the pixel: 400 / 20
    // = 20 wide and 200 / 20 = 10 high.
    b.frames = {{{}}, {{}}, {{}}};
    b.right = 400, b.bottom = 200;
    const CSprite* s = Load(b, 3, 4);
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->height, 10);
    EXPECT_EQ(s->bboxRight, 20);
    EXPECT_EQ(s->bboxBottom, 10);
    EXPECT_EQ(s->xorigin, 3);
    EXPECT_FALSE(s->precise);
    // Farthest corner (20, 10) from (3, 4): sqrt(289 + 36) = 18.03, truncated.
    EXPECT_EQ(s->cullRadius, 18);
    ASSERT_NE(CSprite_FindVectorShape(s, 1), nullptr);
    EXPECT_EQ(CSprite_FindVectorShape(s, 2), nullptr);
}

// Bounds past int32_t saturate; a radius that does not fit is never culled.
TEST_F(VectorSprites, BoundsPastTheIntegerRangeSaturate)
{
    // An origin of INT32_MIN leaves the size alone but puts the corner more than 2^31 away, which
    // no int32_t radius can hold. Negative bounds are kept: 400 by -200 gives the corner (20,
    // -10), and sqrt(400 + 100) = 22.36 truncates to 22. An infinite right edge read as 0 leaves
    // the corner (0, 10) and the radius 10.
    const struct {
        float right, bottom;
        int32_t originX, width, height, radius;
    } cases[] = {{400, 200, INT32_MIN, 20, 10, kSpriteNeverCulled},
                 {1e30f, 200, 0, INT32_MAX, 10, kSpriteNeverCulled},
                 {3e38f, -3e38f, 0, INT32_MAX, INT32_MIN, kSpriteNeverCulled},
                 {400, -200, 0, 20, -10, 22},
                 // the reader takes what is not finite as 0
                 {INFINITY, 200, 0, 0, 10, 10},
                 {NAN, 200, 0, 0, 10, 10}};
    for (const auto& c : cases) {
        Block b;
        b.shapes.push_back({});
        b.frames = {{{}}};
        b.right = c.right, b.bottom = c.bottom;
        const CSprite* s = Load(b, c.originX, 0);
        EXPECT_EQ(s->width, c.width) << c.right;
        EXPECT_EQ(s->height, c.height) << c.bottom;
        EXPECT_EQ(s->bboxRight, c.width) << c.right;
        EXPECT_EQ(s->cullRadius, c.radius) << c.right << "," << c.originX;
    }
}

TEST_F(VectorSprites, EveryTruncatedBlockIsRefusedWhole)
{
    Block b;
    b.bitmaps.push_back({9, 2, 2, std::vector<uint8_t>(16, 0x80)});
    b.shapes.push_back({});
    // Bitmaps are written before shapes, so character 0 is the bitmap and 1 the shape.
    b.frames = {{{1, 1, 0}}};
    const std::vector<uint8_t> whole = Write(b);
    // Each length short of the whole is tried, byte by byte, so cuts inside a word or inside the
    // bitmap data are covered too. A refusal must leave the sprite with no vector data and no
    // frames.
    for (size_t n = 0; n < whole.size(); ++n) {
        CSprite s;
        ASSERT_FALSE(CSprite_LoadVector(&s, whole.data(), n, 0, 0)) << n;
        EXPECT_EQ(s.vector, nullptr);
        EXPECT_EQ(s.frameCount, 0);
    }
    CSprite s;
    EXPECT_TRUE(CSprite_LoadVector(&s, whole.data(), whole.size(), 0, 0));
}

TEST_F(VectorSprites, DamagedCountsAndIndicesAreRefused)
{
    Block badTriangle;
    badTriangle.shapes.push_back({});
    badTriangle.shapes[0].badTriangleIndex = 4;  // four vertices
    badTriangle.frames = {{{}}};
    Block badCharacter;
    badCharacter.shapes.push_back({});
    badCharacter.frames = {{{5}}};
    Block hugeCount;
    hugeCount.shapes.push_back({});
    hugeCount.frames = {{{}}};
    std::vector<uint8_t> huge = Write(hugeCount);
    // The count is the third word, after the flag word and the version. Little-endian, these bytes
    // make 0x7FFFFFFF, still positive as a signed number, so a test for negative counts would not
    // catch it.
    huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0x7F;  // character count
    for (const std::vector<uint8_t>& data : {Write(badTriangle), Write(badCharacter), huge}) {
        CSprite s;
        EXPECT_FALSE(CSprite_LoadVector(&s, data.data(), data.size(), 0, 0));
        EXPECT_EQ(s.vector, nullptr);
    }
}

TEST_F(VectorSprites, GradientLookups)
{
    VectorGradient g;
    // Two stops share ratio 100, which leaves a span of zero width between them; the lookup of 100
    // has to settle on the first of the pair.
    g.ratios = {0, 100, 100, 255};
    g.colours = {0xFF000000u, 0xFF808080u, 0xFF0000FFu, 0xFFFFFFFFu};
    EXPECT_EQ(Gradient_Lookup(g, 0), 0xFF000000u);
    EXPECT_EQ(Gradient_Lookup(g, 100), 0xFF808080u);  // an inner stop's own ratio
    // Past the last stop its colour holds, and below the first stop the first colour does, as the
    // lookup of 10 against 50 shows. No stops at all give 0.
    EXPECT_EQ(Gradient_Lookup(g, 300), 0xFFFFFFFFu);
    VectorGradient bw;
    bw.ratios = {0, 255};
    bw.colours = {0xFF000000u, 0xFFFFFFFFu};
    // w = 128: each channel 255 * 128 / 256 = 127; alpha 127 + 127 = 254.
    EXPECT_EQ(Gradient_Lookup(bw, 128), 0xFE7F7F7Fu);
    VectorGradient late;
    late.ratios = {50};
    late.colours = {0xFF112233u};
    EXPECT_EQ(Gradient_Lookup(late, 10), 0xFF112233u);
    EXPECT_EQ(Gradient_Lookup(VectorGradient{}, 10), 0u);
}

TEST_F(VectorSprites, RadialTexelsRunFromTheCentre)
{
    VectorGradient g;
    g.kind = 1;
    g.ratios = {0, 255};
    g.colours = {0xFF000000u, 0xFFFFFFFFu};
    int w = 0, h = 0;
    const std::vector<uint32_t> t = Gradient_Texels(g, &w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 64);
    // Texels are indexed as row * 64 + column. Row 31, column 31 is the centre with ratio 0, and
    // 31 columns further right the ratio has reached 255.
    EXPECT_EQ(t[31 * 64 + 31], Gradient_Lookup(g, 0));
    EXPECT_EQ(t[31 * 64 + 62], Gradient_Lookup(g, 255));
    g.kind = 0;
    EXPECT_EQ(Gradient_Texels(g, &w, &h).size(), 256u);
    g.kind = 7;
    EXPECT_TRUE(Gradient_Texels(g, &w, &h).empty());
}

TEST_F(VectorSprites, FrameMinusOneIsTheLastAndFringesFollowTheSetting)
{
    Block b;
    b.shapes.push_back({});
    b.frames = {{{0, 1}}, {{0, 1}, {0, 2, 0, 400}}};
    CSprite* s = Load(b);
    CSprite_DrawVector(s, -1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Vertices(Drawn()), 12u);  // two squares of two triangles
    CSprite_DrawVector(s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Vertices(Drawn()), 6u);
    VectorSprite_AAEnabled = true;
    CSprite_DrawVector(s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto drawn = Drawn();
    // A square has four outline edges, and each adds a quad of 6 vertices to the 6 of the fill: 30
    // in all.
    ASSERT_EQ(Vertices(drawn), 6u + 4 * 6);  // four fringe quads
    // The fringe's outer vertices are clear.
    EXPECT_EQ(ColourAt(drawn.back(), drawn.back().vertices.size() / drawn.back().stride - 1) >> 24, 0u);
}

TEST_F(VectorSprites, ClipDepthFiveMasksUpToDepthFive)
{
    Block b;
    b.shapes.push_back({});
    // The clip layer, an object inside it, one past its depth.
    b.frames = {{{0, 1, 5}, {0, 3, 0, 100}, {0, 6, 0, 2000}}};
    CSprite* s = Load(b);
    CSprite_DrawVector(s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto drawn = Drawn();
    std::vector<const RecordedDraw*> visible, stencilOnly;
    for (const RecordedDraw& d : drawn)
        (d.State(GpuRenderState::ColorWriteEnable) ? visible : stencilOnly).push_back(&d);
    // The mask shape is drawn twice, with colour writes off: once to raise the stencil and once to
    // lower it again. The object at depth 3 needs a stencil value equal to 1, as one clip layer is
    // open, and the one at depth 6 is drawn without the test.
    ASSERT_EQ(stencilOnly.size(), 2u);
    EXPECT_EQ(stencilOnly[0]->State(GpuRenderState::StencilPass), 7u);  // increment
    EXPECT_EQ(stencilOnly[1]->State(GpuRenderState::StencilPass), 8u);  // decrement
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0]->State(GpuRenderState::StencilEnable), 1u);
    EXPECT_EQ(visible[0]->State(GpuRenderState::StencilFunc), 3u);  // equal
    EXPECT_EQ(visible[0]->State(GpuRenderState::StencilRef), 1u);
    EXPECT_EQ(visible[1]->State(GpuRenderState::StencilEnable), 0u);
    // Depth 6 is the one placed at x = 100 pixels.
    float x = 0;
    std::memcpy(&x, visible[1]->vertices.data(), 4);
    EXPECT_FLOAT_EQ(x, 100.0f);
}

TEST_F(VectorSprites, SolidFillColoursCombineStyleDrawMultiplyAndAdd)
{
    Block b;
    b.shapes.push_back({});  // red, opaque
    b.frames = {{{0, 1, 0, 0, 0, 256, 0}, {0, 2, 0, 0, 0, 256, 10}}};
    CSprite* s = Load(b);
    CSprite_DrawVector(s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto drawn = Drawn();
    // Both squares share one batch, so vertex 6 is the first of the second square. There red and
    // alpha go from 253 to 263 and clamp to 255, while green and blue rise from 0 to 10.
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(Vertices(drawn), 12u);
    // 255 * 255 >> 8 = 254, then 255 * 254 >> 8 = 253; the add lifts every channel.
    EXPECT_EQ(ColourAt(drawn[0], 0), 0xFDFD0000u);
    EXPECT_EQ(ColourAt(drawn[0], 6), 0xFFFF0A0Au);
}

TEST_F(VectorSprites, BitmapFillsDrawWithTheBitmapTexture)
{
    Block b;
    b.bitmaps.push_back({9, 2, 2, std::vector<uint8_t>(16, 0xFF)});
    Shape sq;
    sq.fill.type = 3;
    sq.fill.bitmapId = 9;
    b.shapes.push_back(sq);
    b.frames = {{{1, 1}}};
    CSprite* s = Load(b);
    ASSERT_GE(s->vector->characters[0].texture, 0);
    CSprite_DrawVector(s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].texture0, nullptr);
    // No style colour takes part in a bitmap fill, so white is scaled once: 255 * 255 >> 8 = 254.
    EXPECT_EQ(ColourAt(drawn[0], 0), 0xFEFEFEFEu);
    // A fill naming a bitmap that is not there draws nothing.
    Block missing = b;
    missing.shapes[0].fill.bitmapId = 4;
    CSprite_DrawVector(Load(missing), 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Vertices(Drawn()), 0u);
}

TEST_F(VectorSprites, CollisionShapeTestsTheFillTriangles)
{
    Block b;
    b.shapes.push_back({});  // 10 x 10 pixels
    b.frames = {{{}}};
    const CSprite* s = Load(b);
    // The shape sits at (100, 50) and covers x from 100 to 110, so 105 hits while 99 and 111 miss.
    // An xscale of 2 stretches it to 120, which brings 115 inside. Id 7 is not in the block and
    // hits nothing.
    const struct {
        uint32_t id;
        float xscale, px, py;
        bool hit;
    } cases[] = {
        {1, 1, 105, 55, true}, {1, 1, 111, 55, false}, {1, 2, 115, 55, true}, {1, 1, 99, 55, false},
        {7, 1, 105, 55, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSprite_CollisionShape(s, c.id, 100, 50, 0, c.xscale, 1, c.px, c.py), c.hit)
            << c.id << " " << c.xscale << " " << c.px;
}

TEST_F(VectorSprites, DrawShapeColoursABitmapFillFromColourSecondColourAndAlpha)
{
    Block b;
    b.bitmaps.push_back({9, 2, 2, std::vector<uint8_t>(16, 0xFF)});
    Shape sq;
    // Differs from the shape's character index, which is 1, so a lookup by position would not find
    // it.
    sq.id = 4;
    sq.fill.type = 3;
    sq.fill.bitmapId = 9;
    b.shapes.push_back(sq);
    b.frames = {{{1, 1}}};
    CSprite* s = Load(b);
    // 0.5 * 255 = 127.5 truncates to the alpha byte 127. The second colour is 0, so the colour
    // channels stay at 254.
    CSprite_DrawShape(s, 4, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 0.5f);
    const auto drawn = Drawn();
    ASSERT_EQ(Vertices(drawn), 6u);
    // Alpha byte 127: 127 * 255 >> 8 = 126, plus the add's 127.
    EXPECT_EQ(ColourAt(drawn[0], 0), 0xFDFEFEFEu);
}

TEST_F(VectorSprites, DrawShapeKeepsClipLayersAcrossCallsUntilTheEnd)
{
    Block b;
    b.shapes.push_back({});
    b.frames = {{{}}};
    CSprite* s = Load(b);
    // The end call finds its clip layers' sprites in the table.
    Sprite_Append(sprite_.release(), "shapes");
    // Id -1 opens a sequence of shape calls and -2 closes it; clip layers set in between stay in
    // force from call to call.
    CSprite_DrawShape(s, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    CSprite_DrawShape(s, 1, 1, 5, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);   // clip layer
    CSprite_DrawShape(s, 1, 4, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);   // masked
    CSprite_DrawShape(s, 99, 4, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);  // unknown: nothing
    CSprite_DrawShape(s, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const auto drawn = Drawn();
    // The mask going in, the masked shape, and the mask coming out, which the end call draws
    // itself. Id 99 adds no draw.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].State(GpuRenderState::StencilPass), 7u);
    EXPECT_EQ(drawn[0].State(GpuRenderState::ColorWriteEnable), 0u);
    EXPECT_NE(drawn[1].State(GpuRenderState::ColorWriteEnable), 0u);
    EXPECT_EQ(drawn[1].State(GpuRenderState::StencilEnable), 1u);
    EXPECT_EQ(drawn[1].State(GpuRenderState::StencilFunc), 3u);
    EXPECT_EQ(drawn[2].State(GpuRenderState::StencilPass), 8u);
    // The end call puts the saved states back.
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsStencilEnable), 0u);
    EXPECT_NE(g_RenderStateCache.GetRenderState(kRsColourWriteEnable), 0u);
}

// Registered with eleven arguments: the eleventh is the alpha and the second
// colour is 0; with twelve they are the second colour and the alpha.
TEST_F(VectorSprites, TheDrawShapeBuiltinReadsOnlyWhatItIsGiven)
{
    Block b;
    b.bitmaps.push_back({9, 2, 2, std::vector<uint8_t>(16, 0xFF)});
    Shape sq;
    sq.id = 4;
    sq.fill.type = 3;
    sq.fill.bitmapId = 9;
    b.shapes.push_back(sq);
    b.frames = {{{1, 1}}};
    Load(b);
    const int32_t index = Sprite_Append(sprite_.release(), "shapes");
    Builtin_FreeAll();
    VectorSprite_RegisterFunctions();
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(Test_BuiltinIndex("draw_shape"), nullptr, &fn, nullptr, nullptr);
    auto call = [&](std::vector<double> a) {
        // The argument count passed on is the length of this list, and it is what tells the two
        // forms apart.
        std::vector<Value> args(a.size());
        for (size_t k = 0; k < a.size(); ++k) args[k].kind = KIND_NUMBER, args[k].real = a[k];
        Value result;
        Value_SetUndefined(&result);
        fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
    };
    call({double(index), 4, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.5});
    auto drawn = Drawn();
    ASSERT_EQ(Vertices(drawn), 6u);
    EXPECT_EQ(ColourAt(drawn[0], 0), 0xFDFEFEFEu);
    // A second colour of blue lifts the blue channel to its limit.
    call({double(index), 4, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFF0000, 0.5});
    drawn = Drawn();
    ASSERT_EQ(Vertices(drawn), 6u);
    // Blue is the high byte of the colour argument but the low byte of a vertex colour. 254 + 255
    // clamps to 255, and the other channels match the first call.
    EXPECT_EQ(ColourAt(drawn[0], 0), 0xFDFEFEFFu);
    Builtin_FreeAll();
}

TEST_F(VectorSprites, TheFuzzSeedIsAValidBlock)
{
    size_t size = 0;
    unsigned char* data = File_ReadWhole(std::string(SHMUP_SOURCE_DIR) + "/fuzz/seeds/vector/square.qxs", &size);
    ASSERT_NE(data, nullptr);
    CSprite s;
    EXPECT_TRUE(CSprite_LoadVector(&s, data, size, 0, 0));
    // Freed before the assertion below, which could leave the test early and leak the buffer.
    MEM_FREE(data);
    ASSERT_NE(s.vector, nullptr);
    EXPECT_EQ(s.vector->characters.size(), 2u);
    EXPECT_EQ(s.vector->frames[0].objects.size(), 2u);
}

}  // namespace

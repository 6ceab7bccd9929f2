/*
 * Checks text drawing by the vertices that reach the device, not by pixels. The fixture loads a
 * small font whose page borrows the built-in font's texture, and a test then sets alignment or
 * colour, draws, and compares the recorded quads with positions worked out from the glyph metrics.
 * Reading the vertices empties the recorder but adds their colours to a list that keeps growing
 * through the test. Fonts, text settings and the version number are global, so they are set up
 * before each test and torn down after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/core/runstate.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/text/font.h"
#include "runner/text/text.h"
#include "support/draw_recorder.h"
#include "text/font_fixture.h"

namespace {

using R = DrawRecorder;

// Quads reach the device as TL, TR, BR, BR, BL, TL.
constexpr int kTL = 0, kTR = 1, kBR = 2;
// Indices into the floats of one vertex: position first, then the texture coordinates, with the
// packed colour lying between them.
constexpr int kX = 0, kY = 1, kU = 4, kV = 5;

class TextDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept for TearDown(), as the version is global and would otherwise carry over into later
        // tests.
        saved_ = Game_MajorVersion;
        Game_MajorVersion = 1;
        Font_Init();
        Text_Init();
        recorder_ = std::make_unique<DrawRecorder>();
        // No font has been selected yet, so this resolves to the built-in one. Its texture must
        // exist, because the test font's page entry names it below.
        CFontZK* builtIn = Text_ResolveFont();
        ASSERT_GE(builtIn->runtimeTexture, 0) << "the built-in image is a texture";
        FontSpec font;
        font.texture = int16_t(builtIn->runtimeTexture);
        // Simple metrics for sums by hand: all are 12 high, b is drawn 2 to the right of its
        // origin, the space has no width but advances 5, and z is 4 wide but advances 0.
        font.glyphs = {{'a', 10, 20, 9, 12, 9, 0}, {'b', 30, 40, 9, 12, 9, 2}, {' ', 0, 0, 0, 12, 5, 0},
                       {'z', 50, 60, 4, 12, 0, 0}};
        file_ = std::make_unique<FontFile>(std::vector<FontSpec>{font});
        ASSERT_TRUE(file_->Load());
        Text_SetFont(0);
        ASSERT_EQ(Text_GetFont(), 0);
        // Drops whatever was recorded during set-up, so a test's first Vertices() call holds only
        // its own draws.
        recorder_->Take();
    }
    void TearDown() override
    {
        Text_Shutdown();
        Font_Init();
        recorder_.reset();
        Game_MajorVersion = saved_;
    }
    // Every vertex drawn since the last call, in order.
    std::vector<std::vector<float>> Vertices()
    {
        std::vector<std::vector<float>> out;
        for (const RecordedDraw& d : recorder_->Take())
            for (size_t v = 0; v < R::Count(d); ++v) {
                std::vector<float> f;
                for (int k = 0; k < 6; ++k) f.push_back(R::Float(d, int(v), k));
                uint32_t c;
                // The colour is four packed bytes at offset 12, so it is copied whole as an
                // integer instead of being read as a float.
                std::memcpy(&c, d.vertices.data() + v * d.stride + 12, 4);
                // Not cleared between calls: a test that draws twice and looks at the second
                // colours must clear the list itself.
                colours_.push_back(c);
                out.push_back(f);
            }
        return out;
    }

    int saved_ = 0;
    std::unique_ptr<DrawRecorder> recorder_;
    std::unique_ptr<FontFile> file_;
    std::vector<uint32_t> colours_;
};

TEST_F(TextDraw, HorizontalAlignmentShiftsByTheLineWidth)
{
    // An a is 9 wide: centring moves it by the whole part of 9 / 2, to 96, and right alignment to
    // 91. The pair ab is 18 wide, so centring gives 91 too. An unknown value such as 7 acts as
    // left.
    struct Case {
        int32_t align;
        const char* text;
        float left;
    } cases[] = {
        {0, "a", 100}, {1, "a", 96}, {2, "a", 91}, {1, "ab", 91}, {7, "a", 100},
    };
    for (const Case& c : cases) {
        Text_SetHAlign(c.align);
        Text_Draw(100, 50, c.text, -1, -1);
        const auto v = Vertices();
        ASSERT_GE(v.size(), 6u) << c.align << " " << c.text;
        EXPECT_EQ(v[kTL][kX], c.left) << c.align << " " << c.text;
        EXPECT_EQ(v[kTL][kY], 50);
        EXPECT_EQ(v[kBR][kX], c.left + 9);
        EXPECT_EQ(v[kBR][kY], 62);
    }
}

TEST_F(TextDraw, GlyphsAdvanceByTheirShiftAndSampleTheirRectangle)
{
    Text_Draw(10, 5, "a b", -1, -1);
    const auto v = Vertices();
    // The space has a glyph and so makes a quad as well, of width 0; b is the third quad and
    // starts at vertex 12.
    ASSERT_EQ(v.size(), 18u);
    // Texture coordinates are the glyph's pixels over the 256 x 128 page: a covers x 10 to 19 and
    // y 20 to 32.
    EXPECT_FLOAT_EQ(v[kTL][kU], 10.0f / 256);
    EXPECT_FLOAT_EQ(v[kTL][kV], 20.0f / 128);
    EXPECT_FLOAT_EQ(v[kBR][kU], 19.0f / 256);
    EXPECT_FLOAT_EQ(v[kBR][kV], 32.0f / 128);
    EXPECT_EQ(v[12 + kTL][kX], 10 + 9 + 5 + 2) << "after a and the space, with b's offset";
    EXPECT_FLOAT_EQ(v[12 + kTL][kU], 30.0f / 256);
    // The literal is split because a hex escape takes every hex digit that follows, and the last a
    // is one.
    Text_Draw(0, 0, "a\xE2\x96\xAA" "a", -1, -1);
    const auto w = Vertices();
    ASSERT_EQ(w.size(), 12u) << "a character without glyph draws nothing";
    EXPECT_EQ(w[6 + kTL][kX], 9) << "and does not advance";
}

TEST_F(TextDraw, VerticalAlignmentMovesTheBlock)
{
    struct Case {
        int32_t align;
        float top;
    } cases[] = {{0, 100}, {1, 70}, {2, 40}};
    for (const Case& c : cases) {
        Text_SetVAlign(c.align);
        Text_Draw(0, 100, "a#a#a", 20, -1);
        const auto v = Vertices();
        ASSERT_EQ(v.size(), 18u);
        EXPECT_EQ(v[kTL][kY], c.top) << c.align;
        EXPECT_EQ(v[12 + kTL][kY], c.top + 40) << c.align;
    }
}

TEST_F(TextDraw, DrawColourAndAlphaColourTheVertices)
{
    Graphics_SetColour(0x0000FF);
    Draw_Alpha = 128;
    Text_Draw(0, 0, "a", -1, -1);
    // Called only to fill the colour list; the check after it keeps the loop from passing on an
    // empty one.
    Vertices();
    ASSERT_FALSE(colours_.empty());
    // Draw colours hold red in the low byte, vertices hold alpha, red, green, blue from the top:
    // 0x0000FF with alpha 128 becomes 0x80FF0000.
    for (uint32_t c : colours_) EXPECT_EQ(c, 0x80FF0000u);
}

TEST_F(TextDraw, TransformedTextRotatesAndScales)
{
    // At 90 degrees the text runs upwards. The 9-wide glyph scaled by 2 reaches 18 up, its
    // unscaled height of 12 goes right to 112, and b's offset of 2 is scaled to 4. The rotation
    // works in fractions, hence the tolerance.
    Text_DrawTransformed(100, 50, "ab", -1, -1, 2, 1, 90);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(v[kTL][kX], 100, 1e-3);
    EXPECT_NEAR(v[kTL][kY], 50, 1e-3);
    EXPECT_NEAR(v[kTR][kX], 100, 1e-3) << "the glyph's width runs up the screen";
    EXPECT_NEAR(v[kTR][kY], 50 - 18, 1e-3);
    EXPECT_NEAR(v[kBR][kX], 112, 1e-3);
    EXPECT_NEAR(v[6 + kTL][kY], 50 - 18 - 4, 1e-3) << "b starts one scaled advance on, plus its offset";
    Text_DrawTransformed(100, 50, "a", -1, -1, 2, 3, 0);
    const auto w = Vertices();
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[kBR][kX], 118);
    EXPECT_EQ(w[kBR][kY], 86);
}

TEST_F(TextDraw, GradientsRunAcrossTheLine)
{
    const uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
    // The line is 18 wide, so a's right edge lies halfway and gets the even mix of red and blue,
    // while b's right edge gets full blue.
    Text_DrawColour(0, 0, "ab", -1, -1, red, blue, green, green, 1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(colours_[kTL], Colour_MakeARGBRounded(red, 1));
    EXPECT_EQ(colours_[kTR], Colour_MakeARGBRounded(Colour_Merge(red, blue, 0.5f), 1));
    EXPECT_EQ(colours_[6 + kTR], Colour_MakeARGBRounded(blue, 1));
    EXPECT_EQ(colours_[kBR], Colour_MakeARGBRounded(green, 1));
    EXPECT_EQ(v[6 + kTL][kX], 11) << "b's origin: one advance plus its offset";
    colours_.clear();
    // z advances 0, so the line's width is 0 and there is no fraction of it to mix by.
    Text_DrawColour(0, 0, "z", -1, -1, red, blue, green, green, 1);
    Vertices();
    ASSERT_EQ(colours_.size(), 6u);
    EXPECT_EQ(colours_[kTR], Colour_MakeARGBRounded(red, 1)) << "a line of width 0 takes the start colours";
}

TEST_F(TextDraw, TextWithoutAFontDrawsFromTheBuiltInImage)
{
    Text_SetFont(-1);
    CFontZK* builtIn = Text_ResolveFont();
    const GlyphRecord* a = CFontZK_FindGlyph(builtIn, 'A');
    ASSERT_NE(a, nullptr);
    Text_Draw(20, 30, "A", -1, -1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Both the quad and its texture rectangle reach half a pixel further out, so the left edge is
    // 20 - 0.5 and the texture's left is moved by the same amount.
    EXPECT_EQ(v[kTL][kX], 19.5f) << "grown by half a pixel";
    EXPECT_EQ(v[kBR][kY], 30 + a->height + 0.5f);
    EXPECT_FLOAT_EQ(v[kTL][kU], (a->x - 0.5f) / 256);
}

}  // namespace

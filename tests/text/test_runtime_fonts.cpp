/*
 * Checks fonts rasterised from a TrueType file while the program runs. Font_Add records the
 * metrics, and glyph pixels go into cells of a cache texture when a character is looked up or
 * drawn. Some tests shrink that texture to force cells to be reused, then count pixels through
 * Inked to see that the glyph is there. The texture size is global, so the fixture saves and
 * restores it.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/text/font.h"
#include "runner/text/runtime_font.h"
#include "runner/text/text.h"
#include "support/draw_recorder.h"

namespace {

constexpr char kFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RuntimeFonts : public ::testing::Test {
protected:
    // Test processes run side by side in one folder: each copies the face
    // under a name of its own.
    static const char* Face()
    {
        // Static, so the pointer handed out stays valid and later calls in this process give the
        // same name.
        static const std::string name = "face_" + std::to_string(getpid()) + ".ttf";
        return name.c_str();
    }
    void SetUp() override
    {
        std::ifstream in(kFace, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration. If the face is absent the vector stays empty, which the next line catches.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(LoadSave_WriteFile(Face(), bytes.data(), bytes.size()));
        Font_Init();
        Text_Init();
        saved_ = RuntimeFont_GetTextureSize();
    }
    void TearDown() override
    {
        RuntimeFont_SetTextureSize(saved_);
        Text_Shutdown();
        Font_Init();
        LoadSave_DeleteFile(Face());
    }
    // Opaque pixels in a glyph's rectangle of the cache's shadow copy.
    static int Inked(CFontZK* f, const GlyphRecord* g)
    {
        const PlatformTexture* t = Texture_GetPlatformTexture(f->runtimeTexture);
        // The -1 makes a check such as "> 10" fail for a glyph that is not cached, too. Callers
        // pass a glyph fresh from CFontZK_FindGlyph, which puts it into the cache.
        if (!t || !t->pixels || g->x == kNotCached) return -1;
        int n = 0;
        for (int y = g->y; y < g->y + g->height && y < t->height; ++y)
            for (int x = g->x; x < g->x + g->width && x < t->width; ++x)
                n += (t->pixels[size_t(y) * size_t(t->width) + size_t(x)] >> 24) > 128;
        return n;
    }
    int32_t saved_ = 0;
};

TEST_F(RuntimeFonts, MetricsComeFromTheFace)
{
    const int32_t index = Font_Add(Face(), 12, true, false, 32, 128);
    CFontZK* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(Font_GetName(index), ("__newfont" + std::to_string(index)).c_str());
    EXPECT_STREQ(f->faceName, Face());
    EXPECT_EQ(f->bold, 1);
    EXPECT_EQ(f->antialias, 3);
    // The range asked for, 32 to 128, holds only 97 characters, yet there are records far beyond
    // it: the range sizes the cache and does not limit the glyphs.
    EXPECT_GT(f->glyphs.size(), 1000u) << "every character of the map";
    // 12 points at 96 dpi are 16 pixels: the line is a little taller.
    EXPECT_GE(f->lineHeight, 16);
    EXPECT_LE(f->lineHeight, 24);
    EXPECT_LT(CFontZK_GetShift(f, 'i'), CFontZK_GetShift(f, 'W'));
    EXPECT_GT(CFontZK_GetShift(f, ' '), 0);
    const GlyphRecord* space = f->glyphs.front();
    EXPECT_EQ(space->character, ' ');
    EXPECT_EQ(space->x, 0);
    const GlyphRecord* a = CFontZK_FindGlyph(f, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->x, kNotCached) << "looked up, so cached";
    EXPECT_GT(Inked(f, a), 10) << "rasterised into the cache";
    const GlyphRecord* box = CFontZK_FindGlyph(f, 0x25AF);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CFontZK_FindGlyph(f, 0xE123), box) << "a missing character shows the box glyph";
}

TEST_F(RuntimeFonts, TheCharacterRangeSizesTheCache)
{
    CFontZK* capped = Font_Data(Font_Add(Face(), 12, false, false, 32, 300));
    CFontZK* exact = Font_Data(Font_Add(Face(), 12, false, false, 32, 255));
    CFontZK* whole = Font_Data(Font_Add(Face(), 12, false, false, 40, 40));
    ASSERT_TRUE(capped && exact && whole);
    EXPECT_EQ(capped->last, 255);
    EXPECT_EQ(RuntimeFont_TextureEdge(capped), RuntimeFont_TextureEdge(exact));
    // One cell for each character of the range: 255 - 32 + 1 = 224. A last of 300 is cut to 255
    // and so gives the same edge.
    EXPECT_EQ(RuntimeFont_CellCount(exact), 224);
    EXPECT_LT(RuntimeFont_TextureEdge(exact), RuntimeFont_TextureEdge(whole)) << "last <= first: the whole map";
    EXPECT_LE(RuntimeFont_TextureEdge(whole), 1024);
}

TEST_F(RuntimeFonts, MoreCharactersThanCellsInOneFrameStillDraw)
{
    DrawRecorder recorder;
    ASSERT_TRUE(RuntimeFont_SetTextureSize(64));
    const int32_t index = Font_Add(Face(), 12, false, false, 65, 70);
    CFontZK* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    const int32_t cells = RuntimeFont_CellCount(f);
    ASSERT_GT(cells, 0);
    // With 12 cells or more nothing would need refilling, and the test would prove nothing.
    ASSERT_LT(cells, 12);
    Text_SetFont(index);
    recorder.Take();
    Text_Draw(0, 0, "ABCDEFGHIJKL", -1, -1);
    const auto draws = recorder.Take();
    size_t vertices = 0;
    for (const auto& d : draws) vertices += DrawRecorder::Count(d);
    // A glyph is two triangles of three vertices, so 12 letters give 72 and none is lost when the
    // cells run out.
    EXPECT_EQ(vertices, 12u * 6u);
    EXPECT_GE(draws.size(), 2u) << "the batch is flushed before a cell of this frame is refilled";
    // The last glyphs drawn are the ones in the cache now.
    EXPECT_GT(Inked(f, CFontZK_FindGlyph(f, 'L')), 10);
}

TEST_F(RuntimeFonts, ALargeFontInATinyCacheFitsOneCell)
{
    DrawRecorder recorder;
    EXPECT_FALSE(RuntimeFont_SetTextureSize(0));
    EXPECT_FALSE(RuntimeFont_SetTextureSize(-5));
    // 40 points at 96 dpi are about 53 pixels, far more than 16, so the edge has to grow beyond
    // the size set here for one cell to fit.
    ASSERT_TRUE(RuntimeFont_SetTextureSize(16));
    const int32_t index = Font_Add(Face(), 40, false, false, 32, 128);
    CFontZK* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(RuntimeFont_TextureEdge(f), f->lineHeight + 4);
    EXPECT_GE(RuntimeFont_CellCount(f), 1);
    Text_SetFont(index);
    Text_Draw(0, 0, "Wide glyphs", -1, -1);
    EXPECT_FALSE(recorder.Take().empty());
    EXPECT_GT(Inked(f, CFontZK_FindGlyph(f, 's')), 10);
}

TEST_F(RuntimeFonts, AMissingFileLeavesAnEmptyFont)
{
    const int32_t index = Font_Add("nothing-here.ttf", 12, false, false, 32, 128);
    ASSERT_TRUE(Font_Exists(index));
    EXPECT_TRUE(Font_Data(index)->glyphs.empty());
    Text_SetFont(index);
    // The font exists, so the built-in one does not step in as it does for a deleted font, and
    // without glyphs the width is 0.
    EXPECT_EQ(Text_Width("abc", -1, -1), 0);
}

}  // namespace

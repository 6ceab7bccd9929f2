/*
 * Checks how a font chunk becomes the global font table, and how characters are then looked up.
 * The tests build files in memory with the fixture's writer, load them, and read the table back by
 * index or name. Damage is made either through the writer or in a copy of its bytes, and loading
 * is expected to succeed with less in the table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runner/text/font.h"
#include "text/font_fixture.h"

namespace {

class FontTable : public ::testing::Test {
protected:
    // The table is global, so it is reset before and after each test; otherwise fonts would leak
    // into the next one.
    void SetUp() override { Font_Init(); }
    void TearDown() override { Font_Init(); }
};

TEST_F(FontTable, LoadsEntriesNamesAndEmptySlots)
{
    FontSpec a;
    a.name = "title";
    a.face = "Serif Face";
    a.size = 18;
    // Read back below as first character 32, character set 1 and antialias 2: the stored 3 comes
    // out one lower.
    a.range = 32u | 1u << 16 | 3u << 24;
    a.last = 300;
    a.xScale = 2;
    a.glyphs = {{'b', 1, 2, 3, 20, 4, -1}, {'a', 5, 6, 7, 12, 8, 1}};
    FontSpec gap;
    gap.present = false;
    FontSpec b;
    b.name = "title";
    b.range = 65;
    b.pageEntry = false;
    const FontFile file({a, gap, b});
    ASSERT_TRUE(file.Load());
    ASSERT_EQ(Font_Count(), 3);
    CFontZK* f = Font_Data(0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->faceName, "Serif Face");
    EXPECT_EQ(f->size, 18);
    EXPECT_EQ(f->first, 32);
    EXPECT_EQ(f->characterSet, 1);
    EXPECT_EQ(f->antialias, 2);
    EXPECT_EQ(f->last, 300);
    EXPECT_EQ(f->xScale, 2.0f);
    EXPECT_EQ(f->textureWidth, 256);
    EXPECT_EQ(f->lineHeight, 20) << "the tallest glyph";
    EXPECT_EQ(CFontZK_GetShift(f, 'a'), 8) << "records out of order are sorted for the lookup";
    EXPECT_EQ(CFontZK_GetShift(f, 'b'), 4);
    EXPECT_EQ(CFontZK_FindGlyph(f, 'c'), nullptr);
    const uint16_t ab[] = {'a', 'b', 'q', 0};
    // a advances 8 and b 4; q has no glyph and there is no box glyph to stand in, so it adds
    // nothing.
    EXPECT_EQ(CFontZK_StringWidth(f, ab), 12);

    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_Data(1), nullptr);
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    EXPECT_STREQ(Font_GetName(9), "<undefined>");
    EXPECT_EQ(Font_Data(-1), nullptr);
    EXPECT_STREQ(Font_GetName(2), "title");
    EXPECT_EQ(Font_Find("title"), 0) << "the lower of two equal names";
    EXPECT_EQ(Font_Find("Title"), -1);
    EXPECT_EQ(Font_Data(2)->first, 65);
    EXPECT_EQ(Font_Data(2)->characterSet, 0) << "0 keeps the default";
    EXPECT_EQ(Font_Data(2)->pageEntry, nullptr);

    // Deleting empties the slot without moving the others, so index 2 stays valid and the name
    // search goes on to it. An empty slot, whether deleted or never filled, can't be deleted.
    EXPECT_TRUE(Font_Delete(0));
    EXPECT_FALSE(Font_Delete(0));
    EXPECT_FALSE(Font_Delete(1));
    EXPECT_EQ(Font_Find("title"), 2);
    EXPECT_EQ(Font_Count(), 3) << "a deleted slot stays";
}

TEST_F(FontTable, MissingCharactersFallBackToTheBoxGlyph)
{
    FontSpec with;
    // 0x25AF is the box character: its advance of 9 is what z gets, while a font without it finds
    // no glyph.
    with.glyphs = {{'a', 0, 0, 5, 10, 6, 0}, {0x25AF, 0, 0, 5, 10, 9, 0}};
    FontSpec without;
    without.glyphs = {{'a', 0, 0, 5, 10, 6, 0}};
    const FontFile file({with, without});
    ASSERT_TRUE(file.Load());
    EXPECT_EQ(CFontZK_GetShift(Font_Data(0), 'z'), 9);
    EXPECT_EQ(CFontZK_FindGlyph(Font_Data(1), 'z'), nullptr);
}

TEST_F(FontTable, DamagedGlyphsAreLeftOutAndTheRestKept)
{
    FontSpec font;
    // The glyph to be broken is the tallest, so a line height of 10 afterwards shows that its 30
    // was not counted.
    font.glyphs = {{'a', 0, 0, 5, 10, 6, 0}, {'b', 0, 0, 5, 30, 7, 0}, {'c', 0, 0, 5, 10, 8, 0}};
    FontFile file({font});
    file.BreakGlyph(1);
    ASSERT_TRUE(file.Load());
    CFontZK* f = Font_Data(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->glyphs.size(), 2u);
    EXPECT_EQ(CFontZK_GetShift(f, 'a'), 6);
    EXPECT_EQ(CFontZK_FindGlyph(f, 'b'), nullptr);
    EXPECT_EQ(CFontZK_GetShift(f, 'c'), 8);
    EXPECT_EQ(f->lineHeight, 10);
}

TEST_F(FontTable, EntryTableLargerThanTheChunkLoadsNothing)
{
    FontSpec font;
    const FontFile file({font});
    std::vector<uint8_t> bytes(file.Data(), file.Data() + file.Size());
    // Overwrites the font count at the start of the body. At 4 bytes a slot the table would need
    // 0x40000000 bytes, far past the chunk; the load still returns true, with no fonts.
    const uint32_t huge = 0x10000000u;
    std::memcpy(bytes.data() + 8, &huge, 4);
    ASSERT_TRUE(Font_LoadFONT(bytes.data() + 8, file.BodyLength(), bytes.data(), bytes.size()));
    EXPECT_EQ(Font_Count(), 0);
}

}  // namespace

/*
 * Checks fonts whose glyphs are the frames of a sprite. Characters are matched to frames in order,
 * a space is added where the given text lacks one, and the advance comes from the sprite width or,
 * for proportional fonts, from each frame's box. The tests share one sprite of two frames, so only
 * two characters can be mapped.
 */
#include <gtest/gtest.h>

#include "runner/sprite/sprite.h"
#include "runner/text/font.h"
#include "sprite/sprite_fixture.h"

namespace {

class SpriteFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        Font_Init();
        Sprite_Init();
        // Frame 0 is two pixels wide, frame 1 four; the sprite six.
        sprite_ = Sprite_Append(MakeSprite({{"..##..", "..##.."}, {".####.", ".####."}}), "glyphs");
    }
    void TearDown() override
    {
        Font_Init();
        Sprite_Init();
    }
    int32_t sprite_ = -1;
};

TEST_F(SpriteFonts, CharactersBeyondTheFramesAreCutAndASpaceIsAdded)
{
    const int32_t index = Font_AddSpriteExt(sprite_, "ABC", false, 1);
    EXPECT_STREQ(Font_GetName(index), ("__newfont" + std::to_string(index)).c_str());
    CFontZK* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    // The two frames serve 'A' and 'B', 'C' is cut, and the added space makes three. Each advance
    // is 6 + 1 = 7.
    ASSERT_EQ(f->glyphs.size(), 3u);
    EXPECT_EQ(CFontZK_FindGlyph(f, 'C'), nullptr);
    EXPECT_EQ(CFontZK_GetShift(f, 'A'), 7) << "sprite width + separation";
    EXPECT_EQ(CFontZK_GetShift(f, 'B'), 7);
    EXPECT_EQ(CFontZK_GetShift(f, ' '), 7);
    EXPECT_EQ(CFontZK_FindGlyph(f, 'B')->width, 1) << "the frame index";
    EXPECT_EQ(f->lineHeight, 2);
    EXPECT_EQ(f->first, ' ');
}

TEST_F(SpriteFonts, ProportionalFontsUseEachFramesBox)
{
    CFontZK* f = Font_Data(Font_AddSpriteExt(sprite_, "AB", true, 1));
    ASSERT_NE(f, nullptr);
    const CSprite* s = Sprite_Data(sprite_);
    int32_t a[4], b[4];
    CSprite_GetFrameBox(s, 0, a);
    CSprite_GetFrameBox(s, 1, b);
    EXPECT_EQ(CFontZK_GetShift(f, 'A'), a[2] - a[0] + 1);
    // Minus the left edge of the box cancels the clear columns before the frame's art, so the
    // glyph starts at the pen.
    EXPECT_EQ(CFontZK_FindGlyph(f, 'A')->offset, -a[0]);
    EXPECT_EQ(CFontZK_GetShift(f, 'B'), b[2] - b[0] + 1);
    EXPECT_LT(CFontZK_GetShift(f, 'A'), CFontZK_GetShift(f, 'B')) << "the narrow frame advances less";
    EXPECT_EQ(CFontZK_GetShift(f, ' '), CFontZK_GetShift(f, 'B')) << "the added space takes the widest advance";
}

TEST_F(SpriteFonts, EmptyCharacterTextGivesOnlyTheSpace)
{
    CFontZK* f = Font_Data(Font_AddSpriteExt(sprite_, "", false, 0));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->glyphs.size(), 1u);
    // With no mapped character there is no widest advance for the space to take; it does not fall
    // back to the sprite width, which would give 6.
    EXPECT_EQ(CFontZK_GetShift(f, ' '), -999);
}

TEST_F(SpriteFonts, FirstCharacterFormAndReplacement)
{
    const int32_t index = Font_AddSprite(sprite_, 'x', false, 0);
    CFontZK* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(CFontZK_FindGlyph(f, 'x'), nullptr);
    EXPECT_NE(CFontZK_FindGlyph(f, 'y'), nullptr);
    // 'x' and 'y' take the two frames, so 'z' has none.
    EXPECT_EQ(CFontZK_FindGlyph(f, 'z'), nullptr);
    EXPECT_TRUE(Font_ReplaceSpriteExt(index, sprite_, "Q", false, 0));
    EXPECT_STREQ(Font_GetName(index), ("__newfont" + std::to_string(index)).c_str()) << "the name is kept";
    EXPECT_NE(CFontZK_FindGlyph(Font_Data(index), 'Q'), nullptr);
    EXPECT_FALSE(Font_ReplaceSprite(index + 5, sprite_, 'a', false, 0));
    const int32_t none = Font_AddSpriteExt(sprite_ + 10, "A", false, 0);
    ASSERT_NE(Font_Data(none), nullptr) << "a missing sprite gives an empty font";
    // Unlike an empty character text, a missing sprite does not even give the space.
    EXPECT_TRUE(Font_Data(none)->glyphs.empty());
}

}  // namespace

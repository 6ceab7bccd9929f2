/*
 * Checks how text is cut into lines and measured: breaks, wrapping, width, height, alignment
 * values, and the font used when the selected one is gone. Each test gets a font built from
 * LayoutGlyphs() and loaded as index 0. Split hands that font straight to Text_SplitLines, while
 * the drawing and measuring tests go through the global text state and so call Text_SetFont first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/runstate.h"
#include "runner/text/font.h"
#include "runner/text/text.h"
#include "text/font_fixture.h"

namespace {

// Stops at the zero that ends the line and keeps only the low byte of each unit, so it suits the
// ASCII expectations here but not wider characters.
std::string Narrow(const uint16_t* line)
{
    std::string out;
    for (; *line; ++line) out.push_back(char(*line));
    return out;
}

class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Game_MajorVersion;
        // Under version 1 a '#' breaks a line; LayerFormatKeepsHashSigns switches to 2, where it
        // stays. This is a global, so TearDown puts the old value back.
        Game_MajorVersion = 1;
        Font_Init();
        Text_Init();
        FontSpec font;
        font.glyphs = LayoutGlyphs();
        file_ = std::make_unique<FontFile>(std::vector<FontSpec>{font});
        ASSERT_TRUE(file_->Load());
        font_ = Font_Data(0);
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override
    {
        Text_Shutdown();
        Font_Init();
        Game_MajorVersion = saved_;
    }
    std::vector<std::string> Split(const char* text, int32_t wrap)
    {
        TStringList list;
        Text_SplitLines(text, wrap, &list, font_);
        std::vector<std::string> lines;
        for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(Narrow(list.Line(i)));
        return lines;
    }

    int saved_ = 0;
    std::unique_ptr<FontFile> file_;
    CFontZK* font_ = nullptr;
};

struct SplitCase {
    const char* what;
    const char* text;
    int32_t wrap;
    std::vector<std::string> lines;
};

TEST_F(Layout, SplitsLinesByBreaksAndWrapping)
{
    // The expectations fit letters 10 wide and a space of 5. For "ab cd" at 25, "ab" and the space
    // reach 25 and c would make 35, so the line breaks at the space, which is dropped. A wrap of
    // -1 turns wrapping off.
    const SplitCase cases[] = {
        {"hash breaks", "a#b", -1, {"a", "b"}},
        {"escaped hash stays", "a\\#b", -1, {"a#b"}},
        {"CR LF", "a\r\nb", -1, {"a", "b"}},
        {"LF CR", "a\n\rb", -1, {"a", "b"}},
        {"CR CR", "a\r\rb", -1, {"a", "", "b"}},
        {"CR LF LF", "a\r\n\nb", -1, {"a", "b"}},
        {"LF LF", "a\n\nb", -1, {"a", "", "b"}},
        {"a lone break", "\n", -1, {""}},
        {"empty", "", -1, {}},
        {"a line feed does not break a wrapped line", "ab\ncd", 1000, {"ab\ncd"}},
        {"a carriage return breaks a wrapped line", "ab\rcd", 1000, {"ab", "cd"}},
        {"wrap at a space", "ab cd", 25, {"ab", "cd"}},
        {"wrap width 0", "ab cd", 0, {}},
        {"wrap width 0 keeps leading returns", "  \r  x", 0, {"  "}},
        {"wrap width 0, return first", "\rx", 0, {""}},
        {"a long word stands alone", "ab abcdefgh ab", 35, {"ab", "abcdefgh", "ab"}},
        {"a first character too wide drops the rest", "ab W cd", 25, {"ab"}},
        {"a run of spaces moves to the next line", "ab   cd", 25, {"ab", "  cd"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(Split(c.text, c.wrap), c.lines) << c.what;
}

TEST_F(Layout, LayerFormatKeepsHashSigns)
{
    Game_MajorVersion = 2;
    EXPECT_EQ(Split("a#b", -1), (std::vector<std::string>{"a#b"}));
}

TEST_F(Layout, DrawingLeavesTheCallersTextAlone)
{
    // A writable array, so that an edit made in place while handling the escape would show up in
    // the final comparison.
    char text[] = "a\\#b#c";
    Text_SetFont(0);
    Text_Draw(0, 0, text, -1, -1);
    EXPECT_EQ(Text_Width(text, -1, -1), 30);
    EXPECT_STREQ(text, "a\\#b#c");
}

TEST_F(Layout, WidthIsTheWidestLineAndHeightCountsSeparations)
{
    Text_SetFont(0);
    EXPECT_EQ(Text_Width("ab#abc#a", -1, -1), 30);
    EXPECT_EQ(Text_Width("a b", 7, -1), 25) << "the separation does not change a width";
    EXPECT_EQ(Text_Width(nullptr, -1, -1), 0);
    EXPECT_EQ(Text_Width("a\xE2\x96\xAA", -1, -1), 10) << "a character without glyph adds nothing";
    EXPECT_EQ(Text_Height("abc", 40, -1), 16) << "one line is the line height whatever the separation";
    EXPECT_EQ(Text_Height("a#b#c", 20, -1), 16 + 40);
    // With a separation of -1 the line height takes its place: 3 * 16 = 48.
    EXPECT_EQ(Text_Height("a#b#c", -1, -1), 48);
    EXPECT_EQ(Text_Height("", -1, -1), 0);
    EXPECT_EQ(Text_Height("ab cd", 20, 25), 36) << "wrapped lines count";
}

TEST_F(Layout, DeletedOrUnknownFontsMeasureWithTheBuiltInFont)
{
    Text_SetFont(0);
    const int32_t own = Text_Width("abc", -1, -1);
    ASSERT_TRUE(Font_Delete(0));
    // Font 0 is still selected though deleted, so this measures with the fallback; selecting it
    // again below stores -1.
    const int32_t builtIn = Text_Width("abc", -1, -1);
    EXPECT_NE(builtIn, own);
    Text_SetFont(0);
    EXPECT_EQ(Text_GetFont(), -1);
    CFontZK* fallback = Text_ResolveFont();
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->faceName, "debug");
    EXPECT_EQ(fallback->glyphs.size(), 105u);
    EXPECT_EQ(builtIn, 3 * CFontZK_GetShift(fallback, 'a'));
    EXPECT_GT(CFontZK_GetShift(fallback, 'a'), 0);
}

TEST_F(Layout, AlignmentsOutsideTheRangeAreLeftOrTop)
{
    // 7 reads back as 0 although 2 is accepted, so a value past the end is not clamped to the
    // nearest valid one.
    Text_SetHAlign(7);
    EXPECT_EQ(Text_GetHAlign(), 0);
    Text_SetHAlign(2);
    EXPECT_EQ(Text_GetHAlign(), 2);
    Text_SetVAlign(-1);
    EXPECT_EQ(Text_GetVAlign(), 0);
    Text_SetVAlign(1);
    EXPECT_EQ(Text_GetVAlign(), 1);
}

}  // namespace

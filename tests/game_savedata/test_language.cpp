// The language switch, language fonts, ini texts and the text alignment.
#include "runner/text/font.h"
#include "runner/text/text.h"
#include "tests/game_savedata/save_fixture.h"

namespace {

// Checks the script that switches the language, together with the ini text reader and the
// alignment reset. A small language list and one real font file are written into the test's own
// save area, and each switch reads its section from there, sets the folder global and picks a
// font. The font global links one switch to the next, because the font added earlier may be
// deleted by the later one. Every added index is noted so that teardown can remove what is left.
class Language : public StartedGame {
protected:
    void SetUp() override
    {
        StartedGame::SetUp();
        if (HasFatalFailure()) return;
        // The sections cover the three ways a font can turn out: a file that exists (0 and 2), the
        // word default (1), and a file that is not there (3). Language 9, used below, has no
        // section at all.
        WriteSaved("language/language_list",
                   "[lang_0]\r\nfolder=\"eng\"\r\nfont=\"face.ttf\"\r\nlanguage=\"English\"\r\n"
                   "[lang_1]\r\nfolder=\"jpn\"\r\nfont=\"default\"\r\n"
                   "[lang_2]\r\nfolder=\"second\"\r\nfont=\"face.ttf\"\r\n"
                   "[lang_3]\r\nfolder=\"lost\"\r\nfont=\"no_such_face.ttf\"\r\n"
                   "[setting]\r\nnumber=\"4\"\r\n");
        fs::create_directories(SavePath("language/font"));
        fs::copy_file(std::string(PICTURE_FACES) + "/DejaVuSans.ttf", SavePath("language/font/face.ttf"));
        // As the start-up object leaves them.
        SetGlobal(gvar::lang_folder, "jpn");
        SetGlobal(gvar::font, 0);
        // The base size from which the added font's size is derived: 24 * 3 / 4 = 18.
        SetGlobal(gvar::font_size, 24);
    }
    void TearDown() override
    {
        // Done before the base teardown, while the game is still loaded. The existence check is
        // needed because a switch may already have deleted a noted font.
        for (int32_t f : added_)
            if (Font_Exists(f)) Font_Delete(f);
        SaveGame::TearDown();
    }
    // Index 0 is the built-in font, which must not be deleted, so only indices above 0 are noted.
    Val Switch(int language)
    {
        Val r = Run(tsl_Script_lang_font_setting, self_, language);
        const Val font = Global(gvar::font);
        if (font.real() > 0) added_.push_back(font.i32());
        return r;
    }
    // The text pointer may be null when the global holds no string, and building a std::string
    // from null is undefined, so "?" stands in and the comparison simply fails.
    std::string Folder() { return Global(gvar::lang_folder).text() ? Global(gvar::lang_folder).text() : "?"; }
    int32_t FontIndex() { return Global(gvar::font).i32(); }

    std::vector<int32_t> added_;
};

TEST_F(Language, ALanguageWithAFontFileAddsItsFont)
{
    EXPECT_EQ(Switch(0).real(), 0);
    EXPECT_EQ(Folder(), "language/eng/");
    const int32_t font = FontIndex();
    ASSERT_GT(font, 0);
    ASSERT_TRUE(Font_Exists(font));
    const CFontZK* data = Font_Data(font);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->size, 18) << "three quarters of the base size";
    EXPECT_EQ(data->bold, 0);
    EXPECT_EQ(data->italic, 0);
    EXPECT_EQ(data->first, 32);
    EXPECT_STREQ(data->faceName, "language/font/face.ttf");
    ExpectNoError();
}

// Going to the default font sets the index to 0 but does not delete the added font, unlike a
// switch to a language that names a font file.
TEST_F(Language, ADefaultLanguageUsesTheBuiltInFontAndKeepsTheAddedOne)
{
    Switch(0);
    const int32_t added = FontIndex();
    Switch(1);
    EXPECT_EQ(Folder(), "language/jpn/");
    EXPECT_EQ(FontIndex(), 0);
    EXPECT_TRUE(Font_Exists(added));
    ExpectNoError();
}

TEST_F(Language, TwoFontLanguagesDeleteTheFirstFont)
{
    Switch(0);
    const int32_t first = FontIndex();
    Switch(2);
    EXPECT_EQ(Folder(), "language/second/");
    const int32_t second = FontIndex();
    EXPECT_GT(second, first) << "indices are not reused";
    EXPECT_FALSE(Font_Exists(first));
    EXPECT_TRUE(Font_Exists(second));
    ExpectNoError();
}

// The old font is deleted before the new file turns out to be absent, so the switch cannot fall
// back to it and ends on index 0.
TEST_F(Language, AMissingFontFileFallsBackToTheBuiltInFont)
{
    Switch(0);
    const int32_t first = FontIndex();
    Switch(3);
    EXPECT_EQ(Folder(), "language/lost/");
    EXPECT_EQ(FontIndex(), 0);
    EXPECT_FALSE(Font_Exists(first)) << "the earlier font goes first";
    ExpectNoError();
}

TEST_F(Language, ALanguageWithoutASectionReadsJapaneseWithTheBuiltInFont)
{
    Switch(9);
    EXPECT_EQ(Folder(), "language/jpn/");
    EXPECT_EQ(FontIndex(), 0);
    ExpectNoError();
}

// The switch closes even an ini file that its caller had open, so callers must open theirs again
// afterwards. The empty error text is checked first to show that the later message comes from the
// read and not from the switch.
TEST_F(Language, TheSwitchLeavesNoIniFileOpen)
{
    Call("ini_open", "language/other.ini");
    Switch(1);
    EXPECT_EQ(LastKept(), "");
    Call("ini_read_string", "a", "b", "c");
    EXPECT_NE(LastKept().find("Trying to read from undefined INI file"), std::string::npos) << LastKept();
}

TEST_F(Language, IniTextsTurnTheirMarksIntoLineBreaks)
{
    // The doubled backslashes put a backslash and a letter into the file, not a control character.
    // The script turns \n and # into line breaks and drops \r, so a\r\nb#c is read as three lines.
    // A key that is absent gives the text error.
    WriteSaved("language/eng/system",
               "[title]\r\nbreak=\"one\\ntwo\"\r\nreturn=\"left\\rright\"\r\nhash=\"up#down\"\r\n"
               "all=\"a\\r\\nb#c\"\r\n");
    Call("ini_open", "language/eng/system");
    struct Case {
        const char* key;
        const char* text;
    } const cases[] = {
        {"break", "one\ntwo"},
        {"return", "leftright"},
        {"hash", "up\ndown"},
        {"all", "a\nb\nc"},
        {"missing", "error"},
    };
    for (const Case& c : cases) {
        const Val text = Run(tsl_Script_ini_read_string_return, self_, "title", c.key);
        ASSERT_TRUE(text.is_string()) << c.key;
        EXPECT_STREQ(text.text(), c.text) << c.key;
    }
    Call("ini_close");
    ExpectNoError();
}

TEST_F(Language, AlignResetPutsTextBackToLeftAndTop)
{
    // Both alignments are moved off 0 first, so the zeros below can only come from the reset.
    Call("draw_set_halign", 1);
    Call("draw_set_valign", 2);
    EXPECT_EQ(Run(tsl_Script_align_reset, self_).real(), 0);
    EXPECT_EQ(Text_GetHAlign(), 0);
    EXPECT_EQ(Text_GetVAlign(), 0);
}

}  // namespace

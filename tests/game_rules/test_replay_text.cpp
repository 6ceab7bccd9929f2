// The replay screens' lines for a replay file, and their padding scripts.
#include "tests/game_rules/rules_fixture.h"

namespace {

// Compares the text lines of the replay screens character by character, since their columns line
// up only through padding. Small replay files are written first, then the line script reads them
// back with a layout and a slot number. Layout 0 gives two lines that begin with the slot, and
// layouts 1 and 2 give a single line without it. The padding and mode scripts are also tested
// alone.
class ReplayText : public RulesGame {
protected:
    std::string Line(const char* file, int layout, int slot) const
    {
        const Val text = Script_(tsl_Script_replay_file_data_text, file, layout, slot);
        // A std::string must not be made from a null pointer, so a result that is no text becomes
        // a readable marker in the failure message.
        return text.text() ? text.text() : "<not a text>";
    }
    // Score and rate are passed as Val so that a test can store texts in them instead of numbers.
    void WriteExample(const char* file, const Val& hiscore, const Val& fpsp) const
    {
        WriteReplay(self_, file,
                    {{"name", "ABCDEFGH"}, {"mode", 0}, {"def", 2}, {"chara", 0}, {"clear_flag", 1},
                     {"stage_end", 6}, {"year", 2016}, {"month", 3}, {"day", 5}, {"hiscore", hiscore},
                     {"ver", "1.0.2"}, {"fpsp", fpsp}});
    }
};

TEST_F(ReplayText, Padding)
{
    // A value that already fills the width comes back whole, never cut: ten letters stay ten at
    // width 8. Width counts characters, not bytes: the accented word has 3 characters in 5 bytes
    // and gets one space at width 4.
    struct Case {
        bool at_end;
        Val value;
        int width;
        const char* text;
    } const cases[] = {
        {false, 7, 3, "  7"},          {false, "ABCDEFGHIJ", 8, "ABCDEFGHIJ"}, {true, "AB", 8, "AB      "},
        {false, "\xC3\xA9t\xC3\xA9", 4, " \xC3\xA9t\xC3\xA9"}, {true, 12, 2, "12"},
    };
    for (const Case& c : cases) {
        const Val got = Script_(c.at_end ? tsl_Script_string_space_format_end : tsl_Script_string_space_format,
                                c.value, c.width);
        EXPECT_STREQ(got.text(), c.text);
    }
    ExpectNoError();
}

TEST_F(ReplayText, ModeTexts)
{
    // Both inputs are Val because a text "0" must not pass for the number 0. Names are padded on
    // the left to six characters, mode 3 gives its name even for def 9, and a pair without a name
    // gives an empty text.
    struct Case {
        Val mode, def;
        const char* text;
    } const cases[] = {
        {0, 0, "  Easy"}, {0, 1, "Normal"}, {1, 4, " Extra"}, {0, 3, "  Luna"}, {2, 0, "Prac_E"}, {2, 3, "Prac_L"},
        {2, 4, ""},       {4, 0, ""},       {3, 9, "LChall"}, {"0", 0, ""}, {0, 5, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(Script_(tsl_Script_get_replay_mode_text, c.mode, c.def).text(), c.text);
    ExpectNoError();
}

TEST_F(ReplayText, GoldenLines)
{
    WriteExample("ex.rpy", 123456789, 998);
    // Traced from the file: def 2 gives Hard, chara 0 gives El, a set clear_flag gives All in
    // place of the stage, and 998 is shown in tenths as 99.8%.
    EXPECT_EQ(Line("ex.rpy", 0, 5), "05 ABCDEFGH   Hard El All 2016/03/05\r\n   v1.0.2 fps 99.8%      123,456,789");
    EXPECT_EQ(Line("ex.rpy", 1, 5), "ABCDEFGH    123,456,789   Hard El All 2016/03/05  99.8% v1.0.2");
    EXPECT_EQ(Line("ex.rpy", 2, 0), "ABCDEFGH    123,456,789   Hard El All 2016/03/05  99.8% v1.0.2");
    // A slot of two digits gets no leading zero, unlike 05 above.
    EXPECT_EQ(Line("ex.rpy", 0, 12).substr(0, 3), "12 ");
    EXPECT_EQ(Line("ex.rpy", 3, 5), "");
    ExpectNoError();
}

TEST_F(ReplayText, FieldsOfOtherRuns)
{
    WriteReplay(self_, "st.rpy",
                {{"name", "AB"}, {"mode", 0}, {"def", 1}, {"chara", 2}, {"clear_flag", 0}, {"stage_end", 4},
                 {"year", 2016}, {"month", 12}, {"day", 25}, {"hiscore", 0}, {"ver", "2"}, {"fpsp", 1000}});
    // Without a clear the column shows stage_end, here 4. A rate of 1000 fills the column as
    // 100.0%.
    EXPECT_EQ(Line("st.rpy", 1, 0), "AB                    0 Normal An   4 2016/12/25 100.0% v2");
    // Saved before a clear, a main-game file holds no clear flag at all.
    WriteReplay(self_, "mid.rpy",
                {{"name", "AB"}, {"mode", 0}, {"def", 1}, {"chara", 2}, {"stage_end", 2}, {"year", 2016},
                 {"month", 12}, {"day", 25}, {"hiscore", 0}, {"ver", "2"}, {"fpsp", 1000}});
    EXPECT_EQ(Line("mid.rpy", 1, 0), "AB                    0 Normal An   2 2016/12/25 100.0% v2");
    WriteReplay(self_, "ch.rpy",
                {{"name", "CHALLENGER"}, {"mode", 3}, {"def", 0}, {"chara", 1}, {"challenge_id", 17},
                 {"stage_end", 1}, {"year", 2017}, {"month", 1}, {"day", 9}, {"hiscore", 5000}, {"ver", "2"},
                 {"fpsp", 990}});
    // A challenge shows its challenge_id, 17, where other runs show the stage. The name has ten
    // letters in a column of eight, so the rest of the line moves two places to the right.
    EXPECT_EQ(Line("ch.rpy", 1, 0), "CHALLENGER          5,000 LChall Di  17 2017/01/09  99.0% v2");
    ExpectNoError();
}

TEST_F(ReplayText, PlaceholdersForMissingAndDamagedFilesAndTextScores)
{
    const std::string placeholder0 = "07 -------- ------ -- --- ----/--/--\r\n   v-.-.- fps---.-%        -,---,---";
    const std::string placeholder1 = "--------      -,---,--- ------ -- --- ----/--/-- ---.-% v-.-.-";
    EXPECT_EQ(Line("missing.rpy", 0, 7), placeholder0);
    EXPECT_EQ(Line("missing.rpy", 1, 7), placeholder1);
    WriteSaved("damaged.rpy", "this is no map file");
    EXPECT_EQ(Line("damaged.rpy", 0, 7), placeholder0);
    // Layout 2 shares the placeholder of layout 1, just as it shares its line.
    EXPECT_EQ(Line("damaged.rpy", 2, 7), placeholder1);
    ExpectNoError();

    // Texts under the score and the rate keep those fields' placeholders.
    WriteExample("text.rpy", "lots", "fast");
    // Only the two unusable fields fall back; the name, date and version still come from the file.
    EXPECT_EQ(Line("text.rpy", 1, 0), "ABCDEFGH      -,---,---   Hard El All 2016/03/05 ---.-% v1.0.2");
    ExpectNoError();
}

}  // namespace

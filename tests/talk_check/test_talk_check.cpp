// The checker passes the language pack and catches each broken rule.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tools/talk_check/talk_check.h"

namespace {

// Gives an empty string for an empty list, so a test can stream it into its failure message
// whether or not problems were found.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The game's text font as the data file's font table names it: font 0.
TalkCheck_Measure GameFont()
{
    // A file that can't be read leaves the text empty; the search below then fails and the caller
    // gets an empty measure, which the tests catch with ASSERT_TRUE.
    std::stringstream json;
    json << std::ifstream(std::string(SHMUP_SOURCE_DIR) + "/game/assets/fonts.json").rdbuf();
    // The match refers to characters inside this string, so it must be a named value that lives
    // until both groups have been read.
    const std::string text = json.str();
    std::smatch m;
    // The [^}]* keeps the search inside one entry's braces, so the file and size of a later font
    // can't be taken for font 0. The size must directly follow the file name, with the spacing
    // written here.
    static const std::regex first("\\{ *\"index\": 0,[^}]*\"file\": \"([^\"]+)\", \"size\": (\\d+)");
    if (!std::regex_search(text, m, first)) return {};
    return TalkCheck_FontMeasure("/usr/share/fonts/truetype/" + m[1].str(), std::stoi(m[2].str()));
}

TEST(TalkCheck, TheShippedScriptsHoldEveryRule)
{
    // Asserted before the folder is checked, so a machine without the font fails with that reason
    // instead of a list of script problems.
    const TalkCheck_Measure font = GameFont();
    ASSERT_TRUE(font) << "the game's text font is installed";
    const auto problems = TalkCheck_Folder(std::string(SHMUP_SOURCE_DIR) + "/game/assets/language/jpn", font);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(TalkCheck, ALineMustFitItsBalloonAtTheGameFont)
{
    const TalkCheck_Measure font = GameFont();
    ASSERT_TRUE(font);
    // The cases below need this sentence to measure between the two limits: too wide for talk_02b
    // at 320, yet narrow enough for talk_ed. Another font or size may move it out of that range,
    // and these two checks then say so.
    const int w = font("A line of some forty letters is too wide here.");
    EXPECT_GT(w, 320);
    EXPECT_LT(w, 480);
    // A line's width is the plain sum of its letters' advances, with no kerning between pairs.
    EXPECT_EQ(font("ab") , font("a") + font("b"));
    EXPECT_GT(font("\xe2\x80\xa6"), 0) << "UTF-8 is read as characters";
    // A # splits the message, and each part is measured alone. In <a:b> only the text before the
    // colon counts towards the width: the long text after the colon in the last case still fits,
    // while the same kind of text before it in the fifth does not.
    const struct {
        const char* name;
        const char* message;
        bool fits;
    } cases[] = {
        {"talk_02b", "A line of some forty letters is too wide here.", false},
        {"talk_ed", "A line of some forty letters is too wide here.", true},
        {"talk_02b", "A line of some forty#letters is too wide here.", true},
        {"talk_02b", "<A:b> line of some forty letters is too wide here.", false},
        {"talk_02b", "<A line of some forty:b> letters is too wide here.", false},
        {"talk_02b", "A line of some <x:forty letters is too wide here>.", true},
    };
    for (const auto& c : cases) {
        // The second line supplies the required <end>, so the width is the only rule a case can
        // break.
        const std::string text =
            std::string("[chara0_0]\nmessage=\"") + c.message + "\"\n[chara0_1]\ntag=<end>\n";
        const auto problems = TalkCheck_Text(c.name, text, font);
        if (c.fits) {
            EXPECT_TRUE(problems.empty()) << c.name << " " << c.message << "\n" << Joined(problems);
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.message << Joined(problems);
            EXPECT_NE(problems[0].find("pixels wide, past 320"), std::string::npos) << problems[0];
        }
    }
    // An unreadable font gives an empty measure, which is what the ASSERT_TRUE checks on
    // GameFont() rely on.
    EXPECT_FALSE(TalkCheck_FontMeasure("/nonexistent.ttf", 12));
}

TEST(TalkCheck, AMissingScriptIsAProblem)
{
    // Points the checker at a folder meant for other data: scripts that are absent must be
    // reported, 16 problems in all, and not passed over.
    const auto problems = TalkCheck_Folder(std::string(SHMUP_SOURCE_DIR) + "/game/assets/objects");
    EXPECT_EQ(problems.size(), 16u);
}

// A script that keeps the rules for talk_01a: it shows, appears and starts, closes its <b:c>
// markup, has the section that <name_0> refers to, and ends on its last line.
const char* kGood = "[chara0_0]\ntag=<show_p><show_e><appear><name_0><start>\nmessage=\"a <b:c> d\"\n"
                    "[chara0_1]\ntag=<end>\n[name_0]\nname=X\n";

TEST(TalkCheck, EachBrokenRuleIsFound)
{
    // A failing row breaks one rule only, so that exactly one problem comes back. The null rows
    // sit just inside a limit: face 11 passes where 12 fails, and in talk_ed still 6 passes where
    // 7 fails. The script's name selects the rules: talk_07b must have <start>, while talk_07a
    // does without it. An <appear> on a line after <end> counts as missing.
    const struct {
        const char* name;
        std::string text;
        const char* found;  // part of the one problem reported; null: none
    } cases[] = {
        {"talk_01a", kGood, nullptr},
        {"talk_01b", "[chara0_0]\ntag=<talker_p>\nmessage=a\n[chara0_1]\ntag=<end>\n", nullptr},
        {"talk_01b", "[chara0_0]\nmessage=a\n[chara0_1]\ntag=<talker_p>\n", "no \"<end>\""},
        {"talk_01b", "[chara0_0]\nmessage=a\n[chara0_1]\ntag=<end>\n[chara0_3]\nmessage=b\n", "follows a gap"},
        {"talk_01b", "[chara2_0]\ntag=<end>\n", "no common line 0"},
        {"talk_01a", "[chara0_0]\ntag=<show_p><start>\n[chara0_1]\ntag=<end>\n[chara0_2]\ntag=<appear>\n",
         "no \"<appear>\""},
        {"talk_01a", "[chara0_0]\ntag=<show_p><start>\n[chara0_1]\ntag=<end><appear>\n", nullptr},  // acts first
        {"talk_01a", "[chara0_0]\ntag=<appear><start>\n[chara0_1]\ntag=<end>\n", "no \"<show_p>\""},
        {"talk_07b", "[chara0_0]\ntag=<show_p><appear>\n[chara0_1]\ntag=<end>\n", "no \"<start>\""},
        {"talk_07a", "[chara0_0]\ntag=<show_p><appear>\n[chara0_1]\ntag=<end>\n", nullptr},
        {"talk_07a", "[chara0_0]\ntag=<show_p><appear><start>\n[chara0_1]\ntag=<end>\n", "no music"},
        {"talk_02b", "[chara0_0]\ntag=<name_1>\n[chara0_1]\ntag=<end>\n[name_0]\nname=X\n", "lacks"},
        {"talk_02b", "[chara0_0]\ntag=<face_p12>\n[chara0_1]\ntag=<end>\n", "face 12"},
        {"talk_02b", "[chara0_0]\ntag=<face_e11>\n[chara0_1]\ntag=<end>\n", nullptr},
        {"talk_02b", "[chara0_0]\ntag=<still_1>\n[chara0_1]\ntag=<end>\n", "still 1"},
        {"talk_ed", "[chara0_0]\ntag=<still_6>\n[chara0_1]\ntag=<end>\n", nullptr},
        {"talk_ed", "[chara0_0]\ntag=<still_7>\n[chara0_1]\ntag=<end>\n", "still 7"},
        {"talk_02b", "[chara0_0]\nmessage=\"a < b\"\n[chara0_1]\ntag=<end>\n", "not closed"},
        {"talk_02b", "[chara0_0]\nmessage=\"a <b> c\"\n[chara0_1]\ntag=<end>\n", "not closed"},
        {"talk_02b", "[chara0_0]\ntag=<end>\n[chara1_0]\nmessage=a\n", "version 1: the last line"},
    };
    for (const auto& c : cases) {
        const auto problems = TalkCheck_Text(c.name, c.text);
        if (!c.found) {
            EXPECT_TRUE(problems.empty()) << c.text << Joined(problems);
            continue;
        }
        // Must stop the test on a wrong count, since the next line reads the first problem.
        ASSERT_EQ(problems.size(), 1u) << c.text << Joined(problems);
        EXPECT_NE(problems[0].find(c.found), std::string::npos) << problems[0];
    }
}

}  // namespace

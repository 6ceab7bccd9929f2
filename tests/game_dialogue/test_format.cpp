// Reading a conversation: which version plays, where the lines end, how a
// value is cleaned, and what a script without an end does.
#include "tests/game_dialogue/dialogue_fixture.h"

namespace {

// Checks how a script file becomes a conversation, mostly by reading the instance's variables
// straight after Talk has loaded it, and by stepping frames where a later line or the balloon's
// width matters. Sections are named by version and line number, and Lines builds such a run with
// the end tag on its last section: Lines(2, 4) writes chara2_0 to chara2_3. Each script must be
// written before the Talk that reads it.
std::string Lines(int version, int count, const std::string& extra = "")
{
    std::string out;
    for (int n = 0; n < count; ++n)
        out += "[chara" + std::to_string(version) + "_" + std::to_string(n) + "]\ntag=" +
               (n == count - 1 ? "<end>" : "") + extra + "\nmessage=v" + std::to_string(version) + " line " +
               std::to_string(n) + "\n";
    return out;
}

class Format : public DialogueRoom {};

TEST_F(Format, TheCharactersVersionPlaysWhereTheFileHasOne)
{
    WriteScript("t_versions", Lines(0, 6) + Lines(2, 4));
    // Character and version numbers differ: character 1 plays version 2, while character 2 finds
    // no version of its own here and falls back to version 0. The unequal lengths, 6 and 4, tell
    // the two apart.
    const struct {
        int chara;
        double lines;
        const char* first;
    } cases[] = {{0, 6, "v0 line 0"}, {1, 4, "v2 line 0"}, {2, 6, "v0 line 0"}};
    for (const auto& c : cases) {
        // Must come before Talk, because the version is chosen while loading.
        SetGlobal(gvar::chara, c.chara);
        CInstance* talk = Talk("t_versions");
        EXPECT_EQ(Number(talk, var::num), c.lines) << c.chara;
        EXPECT_EQ(Text(talk, var::text), c.first) << c.chara;
        Set(talk, var::end_flag, 1);
        Frames(1);
        EXPECT_FALSE(Alive(talk));
    }
    ExpectNoError();
}

TEST_F(Format, AGapEndsTheLines)
{
    // Section 2 is absent, so counting stops at 2 and section 3 is not reached, although it holds
    // the end.
    WriteScript("t_gap", "[chara0_0]\nmessage=a\n[chara0_1]\nmessage=b\n[chara0_3]\ntag=<end>\nmessage=c\n");
    CInstance* talk = Talk("t_gap");
    EXPECT_EQ(Number(talk, var::num), 2);
    ExpectNoError();
}

TEST_F(Format, MessagesAreCleaned)
{
    // The bare word error counts as no message, just like an absent key, but inside a longer
    // message it is kept. The doubled backslashes put a backslash and a letter in the file: the n
    // pair becomes a line break and the r pair is dropped.
    const struct {
        const char* written;  // as in the file; absent when null
        const char* shown;
    } cases[] = {
        {"error", ""},
        {nullptr, ""},
        {"an error here", "an error here"},
        {"\"two#words\"", "two\nwords"},  // a quoted value keeps its "#"
        {"two\\nwords", "two\nwords"},
        {"no\\rbreak", "nobreak"},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "t_clean" + std::to_string(k++);
        WriteScript(name, std::string("[chara0_0]\ntag=<talker_l>\n") +
                              (c.written ? std::string("message=") + c.written + "\n" : "") +
                              "[chara0_1]\ntag=<end>\n");
        CInstance* talk = Talk(name);
        EXPECT_EQ(Text(talk, var::text), c.shown) << name;
    }
    ExpectNoError();
}

TEST_F(Format, FaceTenIsNotFaceOne)
{
    WriteScript("t_face", "[chara0_0]\ntag=<show_p><face_p10>\nmessage=x\n[chara0_1]\ntag=<face_p3><face_p10>\n"
                          "message=y\n[chara0_2]\ntag=<face_p1>\nmessage=z\n[chara0_3]\ntag=<end>\n");
    CInstance* talk = Talk("t_face");
    auto boards = All(obj::stand_board);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(Number(boards[0], var::face_image_index), 10);
    Set(talk, var::auto_frame, 1);
    Frames(1);
    EXPECT_EQ(Number(boards[0], var::face_image_index), 10);
    Frames(1);
    EXPECT_EQ(Number(boards[0], var::face_image_index), 1);
    ExpectNoError();
}

TEST_F(Format, RubyIsMeasuredByItsBaseText)
{
    WriteScript("t_ruby", "[chara0_0]\nmessage=a <moon:tsuki> rises\n[chara0_1]\nmessage=a moon rises\n"
                          "[chara0_2]\ntag=<end>\n");
    CInstance* talk = Talk("t_ruby");
    Frames(10);
    const double ruby = Number(talk, var::talk_width);
    Set(talk, var::count, 399);  // the next step advances by time
    // The first of these steps changes the line and ten remain, giving the second balloon the same
    // ten opening steps as the first.
    Frames(11);
    const double plain = Number(talk, var::talk_width);
    EXPECT_EQ(Line(talk), 2);
    // Two balloons that never opened would also be equal in width.
    EXPECT_GT(plain, 0);
    EXPECT_EQ(ruby, plain);
    ExpectNoError();
}

// A missing file and a script without an end both end the conversation in
// its first step, with one console line; the end hook still runs.
TEST_F(Format, AMissingEndEndsTheConversation)
{
    WriteScript("t_noend", "[chara0_0]\nmessage=only\n");
    // The missing file ends in step 1. The other script first plays its only line for 400 steps
    // and ends in step 401.
    const struct {
        const char* name;
        int advance;  // steps to the line past the end
    } cases[] = {{"t_missing", 0}, {"t_noend", 400}};
    for (const auto& c : cases) {
        // Cleared before loading, so a console line written while loading would count too.
        GameCalls().clear();
        CInstance* talk = Talk(c.name);
        Frames(c.advance + 1);
        EXPECT_FALSE(Alive(talk)) << c.name;
        EXPECT_EQ(CallsNamed("show_debug_message").size(), 1u) << c.name;
    }
    ExpectNoError();
}

TEST_F(Format, AnUnclosedBracketShowsAsText)
{
    WriteScript("t_open", "[chara0_0]\nmessage=a < b\n[chara0_1]\ntag=<end>\n");
    CInstance* talk = Talk("t_open");
    Frames(8);
    EXPECT_GT(Number(talk, var::talk_width), 0);
    GameCalls().clear();
    Draw(talk);
    bool shown = false;
    // The message may be drawn in several pieces, so the bracket is looked for in every text of
    // every recorded call.
    for (const CallLine& c : GameCalls())
        for (const std::string& t : c.texts) shown = shown || t.find('<') != std::string::npos;
    EXPECT_TRUE(shown);
    ExpectNoError();
}

}  // namespace

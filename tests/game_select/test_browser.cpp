// The replay browser: the slot page and the user pages it lists, the cursor
// and pages, the rows it refuses, the replays it plays at once, and the
// stage window a main-game replay opens.
#include <cmath>

#include "tests/game_select/select_play.h"

namespace {
using namespace select_test;

// These tests put replay files into the save folder, play the game from the title into the replay
// browser with scripted keys, and check the trace of its steps. Files have to be written before
// RunIn, as the whole run happens inside that call. Steps are counted from the browser's first
// one, and a key pressed in step n is checked in step n itself through sounds, watched variables
// and new instances. The table's rows are rebuilt from the draw calls, so they are compared as the
// player sees them.
const std::string kPlaceholder =
    "--------      -,---,--- ------ -- --- ----/--/-- ---.-% v-.-.-";

// A replay as the pause menu saves it, with what a test gives.
std::string Replay(const std::string& fields)
{
    // The given fields come last, after a comma, so they must not be empty. A test may repeat a
    // key such as def or name; the later value is the one expected to count. In the table fpsp 998
    // reads 99.8%, and stage_end 3 reads 3 unless clear_flag is 1, which reads All.
    return "{ \"name\": \"PILOT\", \"hiscore\": 1234567, \"def\": 1, \"chara\": 1, \"year\": 2026, \"month\": 3, "
           "\"day\": 9, \"fpsp\": 998, \"ver\": \"1.0.2\", \"stage_end\": 3, \"clear_flag\": 0, " +
           fields + " }";
}

// The rows of the table as drawn in a step: the texts at the table's left
// edge below the heading, file names left out.
struct Drawn {
    // rows and colours run in step, one entry for each row. names has entries only for rows that
    // show a file, so its indexes do not match theirs.
    std::vector<std::string> rows;
    std::vector<std::string> names;
    std::vector<double> colours;
};
Drawn Table(const Step& s)
{
    Drawn d;
    // NAN equals nothing, not even itself, so until the heading has set the left edge each text is
    // passed over.
    double colour = NAN, font = NAN, left = NAN;
    for (const Call& c : s.calls) {
        if (c.Is("draw_set_colour")) colour = c.num(0);
        if (c.Is("draw_set_font")) font = c.num(0);
        if (!c.Is("draw_text") || c.args.size() < 3) continue;
        // Traced strings keep their quotes, so a text that begins with Name has it at index 1. The
        // heading must be drawn before the rows for this to work.
        if (c.args[2].find("Name") == 1) {
            left = c.num(0);
            continue;
        }
        if (c.num(0) != left) continue;
        const std::string text = c.args[2].substr(1, c.args[2].size() - 2);
        // File names share the rows' left edge; only the small font tells them apart.
        if (font == fnt::font_s) {
            d.names.push_back(text);
        } else {
            d.rows.push_back(text);
            d.colours.push_back(colour);
        }
    }
    return d;
}

class Browser : public SelectPlay {
protected:
    void WriteReplay(const std::string& name, const std::string& json) const
    {
        // A replay on disk is the Base64 form of its JSON text, so tests for damaged files use
        // WriteSaved directly.
        WriteSaved("replay/" + name, Base64(json));
    }
    // The number has two digits, so slot 2 is sk01_02.rpy.
    static std::string Slot(int i) { return std::string("sk01_") + (i < 10 ? "0" : "") + std::to_string(i) + ".rpy"; }
};

TEST_F(Browser, TheSlotPageShowsEachSlotOrItsPlaceholder)
{
    WriteReplay(Slot(0), Replay("\"mode\": 0"));
    WriteReplay(Slot(2), Replay("\"mode\": 1, \"def\": 4, \"clear_flag\": 1, \"name\": \"LONGNAMEX\""));
    WriteSaved("replay/" + Slot(3), "not a replay at all");
    // This file can be read, but its name consists of dashes only. The names check below expects
    // it to be no choosable row.
    WriteReplay(Slot(4), Replay("\"mode\": 0, \"name\": \"--------------\""));
    const Trace t = RunIn(Way::Replay, 22, {{12, {vk_down}}, {16, {vk_z}}, {20, {vk_down}}},
                          {"-calls", "draw_text,draw_set_colour,draw_set_font,audio_play_sound", "-watch",
                           "replay_select.page_num", "-watch", "replay_select.active", "-watch", "replay_select.now"});
    ASSERT_EQ(t.exitCode, 0);
    const Drawn d = Table(In(t, 11));  // the names show once the rows have opened
    ASSERT_EQ(d.rows.size(), 15u);
    EXPECT_EQ(d.rows[0], "PILOT         1,234,567 Normal Di   3 2026/03/09  99.8% v1.0.2");
    EXPECT_EQ(d.rows[2], "LONGNAMEX      1,234,567  Extra Di All 2026/03/09  99.8% v1.0.2");
    for (int i : {1, 3, 5, 14}) {
        EXPECT_EQ(d.rows[size_t(i)], kPlaceholder) << i;
        // The row was just compared with kPlaceholder; the count of 41 dashes guards the constant
        // itself against a slip in editing.
        EXPECT_EQ(std::count(d.rows[size_t(i)].begin(), d.rows[size_t(i)].end(), '-'), 41);
    }
    // Only the choosable rows name their file; the cursor's row is white.
    EXPECT_EQ(d.names, (std::vector<std::string>{Slot(0), Slot(2)}));
    EXPECT_EQ(d.colours[0], 16777215);
    EXPECT_EQ(d.colours[2], 8421504);
    EXPECT_EQ(In(t, 11).Watched("replay_select.page_num"), 1);

    // A placeholder row refuses; the list goes on taking input.
    EXPECT_EQ(In(t, 16).Watched("replay_select.now"), 1);
    EXPECT_EQ(In(t, 16).Sounds(), std::vector<int>{snd::se_cancel});
    EXPECT_EQ(In(t, 16).Watched("replay_select.active"), 1);
    EXPECT_EQ(In(t, 20).Watched("replay_select.now"), 2);
}

// One case of the paging test: how many user files exist, how many pages that makes with the slot
// page counted in, and the page expected after each key.
struct Pages {
    const char* name;
    int files;
    double pages;
    std::vector<std::pair<int, double>> presses;  // key, the page after it
    int lastPageFiles;  // files on the page shown after the presses
};
// GoogleTest prints a parameter with this operator when a case fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const Pages& p) { return out << p.name; }

class BrowserPages : public Browser, public ::testing::WithParamInterface<Pages> {};

TEST_P(BrowserPages, HoldTheUserFilesFifteenAPage)
{
    const Pages& p = GetParam();
    for (int i = 0; i < p.files; ++i) {
        char name[32];
        // Three digits keep the files in number order when sorted by name, and the longest name
        // used here fits the buffer easily.
        std::snprintf(name, sizeof name, "user/run%03d.rpy", i);
        WriteReplay(name, Replay("\"mode\": 1, \"def\": 4"));
    }
    std::map<long, std::vector<int>> keys;
    // The first key falls in step 6 and the next ones every four steps, so two presses end at step
    // 10. The same counting is repeated below and must stay equal to this one.
    long step = 2;
    for (const auto& [key, page] : p.presses) keys[(step += 4)] = {key};
    const Trace t = RunIn(Way::Replay, step + 14, keys,
                          {"-calls", "draw_text,draw_set_colour,draw_set_font,audio_play_sound", "-watch",
                           "replay_select.page_num", "-watch", "replay_select.now_page", "-watch",
                           "replay_select.interval"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, 2).Watched("replay_select.page_num"), p.pages);
    step = 2;
    for (const auto& [key, page] : p.presses) {
        step += 4;
        EXPECT_EQ(In(t, step).Watched("replay_select.now_page"), page) << step;
        EXPECT_EQ(In(t, step).Sounds(), std::vector<int>{snd::se_cursor}) << step;
        // A page opens out from the heading again.
        EXPECT_NEAR(In(t, step).Watched("replay_select.interval"), 0, 1e-9) << step;
    }
    // Fourteen steps after the last key the rows have opened out and the file names are drawn, so
    // they can be counted.
    const Drawn d = Table(In(t, step + 14));
    ASSERT_EQ(d.rows.size(), 15u);
    int files = 0;
    for (const std::string& r : d.rows) files += r == kPlaceholder ? 0 : 1;
    EXPECT_EQ(files, p.lastPageFiles);
    EXPECT_EQ(int(d.names.size()), p.lastPageFiles);
    // now_page counts from 0 and the text from 1: page index 2 of 3 reads "<  Page 3/ 3  >", with
    // the trace's quotes around it.
    const std::string line = "\"<  Page " + std::to_string(int(In(t, step).Watched("replay_select.now_page")) + 1) +
                             "/ " + std::to_string(int(p.pages)) + "  >\"";
    std::vector<std::string> pageLines;
    for (const Call& c : In(t, step).Named("draw_text"))
        if (c.num(0) == 540 && c.num(1) == 520) pageLines.push_back(c.args[2]);
    EXPECT_EQ(pageLines, std::vector<std::string>{line});
}

// Sixteen files fill one user page of 15 and leave one file on the next, which with the slot page
// makes 3. Of 130 files 120 count, giving 8 full user pages and 9 in all. Left from page 0 wraps
// to the last page, and with a single page either key stays on 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, BrowserPages,
    ::testing::Values(Pages{"NoUserFiles", 0, 1, {{vk_left, 0}, {vk_right, 0}}, 0},
                      Pages{"Sixteen", 16, 3, {{vk_right, 1}, {vk_right, 2}}, 1},
                      Pages{"SixteenWrapping", 16, 3, {{vk_left, 2}, {vk_left, 1}, {vk_left, 0}, {vk_left, 2}}, 1},
                      Pages{"OnlyTheFirstHundredAndTwenty", 130, 9, {{vk_left, 8}}, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Browser, RowsWrapAndCancelWinsOverAccept)
{
    WriteReplay(Slot(0), Replay("\"mode\": 1, \"def\": 4"));
    // Up from row 0 wraps to 14 and down from there returns to 0. Step 20 holds accept and cancel
    // together on a row that could be played, so the missing replay_manager shows that cancel won.
    // The title follows 30 steps later, in the run's last step.
    const Trace t = RunIn(Way::Replay, 50, {{4, {vk_up}}, {8, {vk_down}}, {12, {vk_down}}, {16, {vk_up}}, {20, {vk_z, vk_x}}},
                          {"-calls", "audio_play_sound", "-watch", "replay_select.now", "-watch",
                           "replay_select.active"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, 4).Watched("replay_select.now"), 14);
    EXPECT_EQ(In(t, 8).Watched("replay_select.now"), 0);
    EXPECT_EQ(In(t, 12).Watched("replay_select.now"), 1);
    EXPECT_EQ(In(t, 16).Watched("replay_select.now"), 0);
    EXPECT_EQ(In(t, 20).Sounds(), std::vector<int>{snd::se_cancel});
    EXPECT_EQ(In(t, 20).Watched("replay_select.active"), 0);
    EXPECT_EQ(FirstIn(t, "rm_title"), 50);
    EXPECT_TRUE(MadeIn(t, "replay_manager").empty());
}

// One user file that the browser lists but must not play.
struct Refused {
    const char* name;
    std::string bytes;  // the user file as written
};
std::ostream& operator<<(std::ostream& out, const Refused& r) { return out << r.name; }

class BrowserRefuses : public Browser, public ::testing::WithParamInterface<Refused> {};

TEST_P(BrowserRefuses, AndTakesInputAgain)
{
    const Refused& r = GetParam();
    // As the only user file it is the first row of page 1, which the key in step 4 opens; the good
    // replay in slot 0 serves to show that the browser still works afterwards.
    WriteSaved("replay/user/bad.rpy", r.bytes);
    WriteReplay(Slot(0), Replay("\"mode\": 1, \"def\": 4"));
    const Trace t = RunIn(Way::Replay, 40, {{4, {vk_right}}, {8, {vk_z}}, {12, {vk_left}}, {16, {vk_z}}},
                          {"-calls", "audio_play_sound", "-watch", "replay_select.active", "-watch",
                           "replay_select.now_page"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, 8).Watched("replay_select.now_page"), 1);
    // Both sounds fall in the same step: the press is accepted first and the replay is then turned
    // down, with active back at 1 by the end of the step.
    EXPECT_EQ(In(t, 8).Sounds(), (std::vector<int>{snd::se_accept, snd::se_cancel}));
    EXPECT_EQ(In(t, 8).Watched("replay_select.active"), 1);
    EXPECT_TRUE(In(t, 8).Made("replay_select_stage").empty());
    // The slot page's replay still plays after.
    EXPECT_EQ(In(t, 12).Watched("replay_select.now_page"), 0);
    EXPECT_EQ(In(t, 16).Watched("replay_select.active"), 2);
    EXPECT_EQ(MadeIn(t, "replay_manager"), std::vector<long>{16});
}

// The first file cannot be decoded. The other two decode to a complete replay, but one has a mode
// the game does not know and the other a practice stage it does not have.
INSTANTIATE_TEST_SUITE_P(Files, BrowserRefuses,
                         ::testing::Values(Refused{"Damaged", "@@@@ not base 64 @@@@"},
                                           Refused{"UnknownMode", Base64(Replay("\"mode\": 9"))},
                                           Refused{"PracticeOfNoStage", Base64(Replay("\"mode\": 2, \"stage\": 9"))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Browser, AReplayOfAnotherModePlaysAtOnce)
{
    // Practice holds a single stage, so no stage window is needed: replay_manager is made in the
    // step of the key, and stage 4 is entered 60 steps later.
    WriteReplay(Slot(0), Replay("\"mode\": 2, \"def\": 2, \"stage\": 4"));
    const Trace t = RunIn(Way::Replay, 70, {{4, {vk_z}}},
                          {"-calls", "audio_play_sound", "-watch", "global.replay", "-watch", "global.mode",
                           "-watch", "global.back_room"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, 4).Sounds(), std::vector<int>{snd::se_accept});
    EXPECT_TRUE(MadeIn(t, "replay_select_stage").empty());
    EXPECT_EQ(MadeIn(t, "replay_manager"), std::vector<long>{4});
    EXPECT_EQ(In(t, 4).Watched("global.replay"), 1);
    EXPECT_EQ(In(t, 4).Watched("global.mode"), 2);
    EXPECT_EQ(In(t, 4).Watched("global.back_room"), rm::rm_replay);
    EXPECT_EQ(FirstIn(t, "rm_stage_4"), 4 + 60);
}

TEST_F(Browser, AMainGameReplayOffersTheStagesItHolds)
{
    // Scores are given for three stages only. The window still lists six, and those without a
    // score read 0.
    WriteReplay(Slot(0), Replay("\"mode\": 0, \"hiscore1\": 120000, \"hiscore2\": 1234567, \"hiscore3\": 4500000, "
                                "\"stage\": 3"));
    // Down three times to stage 4, refused; up and up wraps to 6, 5 ...;
    // cancel with accept closes the window, and the browser takes input.
    const Trace t = RunIn(Way::Replay, 102,
                          {{4, {vk_z}},
                           {8, {vk_down}},
                           {12, {vk_down}},
                           {16, {vk_down}},
                           {20, {vk_z}},
                           {24, {vk_up}},
                           {28, {vk_z, vk_x}},
                           {32, {vk_z}},
                           {36, {vk_down}},
                           {40, {vk_z}}},
                          {"-calls", "audio_play_sound,draw_text,draw_sprite", "-watch", "replay_select_stage.now",
                           "-watch", "replay_select.active", "-watch", "replay_select_stage.active", "-watch",
                           "replay_select_stage.now_x", "-watch", "global.replay", "-watch", "global.mode"});
    ASSERT_EQ(t.exitCode, 0);
    // The window is made in the step of the accept key, once at 4 and again at 32 after it was
    // cancelled.
    ASSERT_EQ(MadeIn(t, "replay_select_stage"), (std::vector<long>{4, 32}));
    EXPECT_EQ(In(t, 4).Watched("replay_select.active"), 2);
    // The rows: the stage and its score right-aligned in 15 characters.
    std::vector<std::string> rows;
    for (const Call& c : In(t, 6).Named("draw_text"))
        if (c.num(0) == 480) rows.push_back(c.args[2]);
    EXPECT_EQ(rows, (std::vector<std::string>{"\"Stage1         120,000\"", "\"Stage2       1,234,567\"",
                                              "\"Stage3       4,500,000\"", "\"Stage4               0\"",
                                              "\"Stage5               0\"", "\"Stage6               0\""}));
    // The row counts from 0, so 3 is Stage4, which lies past what the replay holds: accepting it
    // only gives the cancel sound, and the window stays open.
    EXPECT_EQ(In(t, 16).Watched("replay_select_stage.now"), 3);
    EXPECT_EQ(In(t, 20).Sounds(), std::vector<int>{snd::se_cancel});
    EXPECT_EQ(In(t, 20).Watched("replay_select_stage.active"), 1);
    EXPECT_EQ(In(t, 24).Watched("replay_select_stage.now"), 2);
    EXPECT_EQ(In(t, 28).Sounds(), std::vector<int>{snd::se_cancel});
    // Cancel removes the window within the same step and hands input back to the browser, whose
    // active goes from 2 to 1.
    EXPECT_EQ(In(t, 28).Count("replay_select_stage"), 0);
    EXPECT_EQ(In(t, 28).Watched("replay_select.active"), 1);
    // Opened again, on stage 1; stage 2 chosen.
    EXPECT_EQ(In(t, 36).Watched("replay_select_stage.now"), 1);
    EXPECT_EQ(MadeIn(t, "replay_manager"), std::vector<long>{40});
    EXPECT_EQ(In(t, 40).Watched("replay_select_stage.active"), 2);
    // The playback starts on the chosen stage.
    EXPECT_EQ(In(t, 40).Watched("global.replay"), 1);
    EXPECT_EQ(In(t, 40).Watched("global.mode"), 0);
    // The run lasts 102 steps, just long enough to see the room entered at step 100.
    EXPECT_EQ(FirstIn(t, "rm_stage_2"), 40 + 60);
    EXPECT_EQ(FirstIn(t, "rm_stage_1"), -1);
    // The hand points 16 pixels left of the centred rows, swaying 3 pixels.
    const Step& open = In(t, 20);
    // The hand is placed from this half width of the rows. Expecting more than 50 makes sure it
    // was measured, so the position check below does not pass on an unset width.
    const double halfRow = open.Watched("replay_select_stage.now_x");
    EXPECT_GT(halfRow, 50);
    std::vector<Call> hands;
    for (const Call& c : open.Named("draw_sprite"))
        if (c.num(0) == spr::s_yubi) hands.push_back(c);
    ASSERT_EQ(hands.size(), 2u) << "the browser's and the window's";
    // The browser draws its hand first, so the second is the window's. The tolerance of 3.5 covers
    // the sway of 3 pixels with a little room for rounding.
    EXPECT_NEAR(hands[1].num(2), 480 - halfRow - 16, 3.5);
}

}  // namespace

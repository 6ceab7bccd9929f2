// The two endings: which one a cleared run reaches, its script and music,
// the closing fade to white and the room after it, the window's fade-in and
// its pause during a timed wait, and what the saved frames show.
#include <algorithm>

#include "game_names.h"
#include "tests/game_endings/endings_play.h"

using namespace endings_test;

namespace {

const std::string kThreeLines =
    "[chara0_0]\r\ntag=<align_l>\r\nmessage=\"An even line on the left\"\r\n\r\n"
    "[chara0_1]\r\ntag=<align_c>\r\nmessage=\"An odd line\"\r\n\r\n"
    "[chara0_2]\r\ntag=<align_c><end>\r\nmessage=\"The last line\"\r\n";

// Z tapped every 20 steps: each line has been up for its 15 steps by then.
const std::string kTaps = Presses({"20:90:2", "40:90:2", "60:90:2", "80:90:2"});

struct Ending {
    double def, continues;
    std::string object, room, script, music, next;
};

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << "def " << e.def << ", continues " << e.continues << ": " << e.room << " to " << e.next;
}

class Endings : public ::testing::TestWithParam<Ending> {};

TEST_P(Endings, PlaysItsScriptAndMusicThenFadesIntoTheNextRoom)
{
    const Ending& e = GetParam();
    const std::string count = e.object + ".end_count";
    const Played r = Play(400,
                       {"go=clear", "def=" + std::to_string(int(e.def)), "continue=" + std::to_string(int(e.continues)),
                        "--press", kTaps, "-watch", count, "-watch", e.object + ".end_alpha", "-calls",
                        "audio_,room_goto,ini_open"},
                       {{"language/jpn/talk_ed", kThreeLines}, {"language/jpn/talk_bad", kThreeLines}});
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(r.trace.room.at(1), e.room);
    EXPECT_EQ(r.FramesCalling("ini_open \"language/jpn/" + e.script + "\"").size(), 1u);
    EXPECT_EQ(r.FramesSounding(e.music), (std::vector<long>{30})) << "the music starts 30 steps in";

    const long end = r.FirstWith(count, "1");
    ASSERT_EQ(end, 40) << "the second tap reaches the line with the end tag";
    EXPECT_EQ(r.FramesCalling("audio_group_set_gain 1 0 3000"), (std::vector<long>{end}));
    // The start room's clear routine made the first room change (frame 0).
    EXPECT_EQ(r.FramesCalling("room_goto"), (std::vector<long>{0, end + 239}));
    EXPECT_EQ(r.trace.room.at(end + 238), e.room);
    EXPECT_EQ(r.trace.room.at(end + 239), e.next) << "the room changes after the 240th step";
    EXPECT_NEAR(r.Number(end + 119, e.object + ".end_alpha"), 0.5, 1e-9);
    // The engine raises the end hook in every one of these steps; the ending
    // stays, and so does its still board.
    for (long f = end; f <= end + 238; ++f) {
        ASSERT_EQ(r.trace.Count(f, e.object), 1) << "step " << f;
        ASSERT_EQ(r.trace.Count(f, "still_board"), 1) << "step " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByDifficultyAndContinue, Endings,
    ::testing::Values(Ending{1, 0, "ed_normal", "rm_ed", "talk_ed", "bgm_ed", "rm_staff"},
                      Ending{0, 0, "ed_bad", "rm_ed_bad", "talk_bad", "bgm_over", "rm_clear_rep"},
                      Ending{2, 1, "ed_bad", "rm_ed_bad", "talk_bad", "bgm_over", "rm_title"}),
    [](const ::testing::TestParamInfo<Ending>& info) {
        return "Def" + std::to_string(int(info.param.def)) + "Continue" + std::to_string(int(info.param.continues));
    });

TEST(EndingWindow, FadesInAStepAtATimeAndPausesHiddenDuringATimedWait)
{
    const std::string script = "[chara0_0]\r\ntag=<align_l>\r\nmessage=\"Before\"\r\n\r\n"
                               "[chara0_1]\r\ntag=<wait200>\r\nmessage=\"\"\r\n\r\n"
                               "[chara0_2]\r\ntag=<align_l>\r\nmessage=\"After\"\r\n";
    const Played r = Play(260, {"go=ed", "--press", "30:90:2", "-watch", "ed_normal.ed_win_alpha", "-watch",
                             "ed_normal.text", "-calls", "draw_sprite_stretched"},
                       {{"language/jpn/talk_ed", script}});
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    for (long f : {1L, 10L, 29L}) EXPECT_NEAR(r.Number(f, "ed_normal.ed_win_alpha"), 0.01 * f, 1e-9) << f;
    EXPECT_FALSE(r.trace.CallsNamed(29, "draw_sprite_stretched").empty());
    // Tapped in step 30: the wait's alarm rings 200 steps later, in step 230,
    // and reads 0 for the rest of that step; the window is back in step 231.
    for (long f = 30; f <= 230; ++f) {
        ASSERT_NEAR(r.Number(f, "ed_normal.ed_win_alpha"), 0.29, 1e-9) << f;
        ASSERT_TRUE(r.trace.CallsNamed(f, "draw_sprite_stretched").empty()) << "the window is hidden in " << f;
    }
    // The next line begins as the wait ends; the fade goes on from where it paused.
    EXPECT_EQ(r.trace.Watched(230, "ed_normal.text"), "After");
    EXPECT_NEAR(r.Number(231, "ed_normal.ed_win_alpha"), 0.30, 1e-9);
    EXPECT_NEAR(r.Number(241, "ed_normal.ed_win_alpha"), 0.40, 1e-9);
    EXPECT_FALSE(r.trace.CallsNamed(231, "draw_sprite_stretched").empty());
}

TEST(EndingWindow, AFolderWithoutTheScriptEndsAtOnceAndStillReachesTheStaffRoll)
{
    const Played r = Play(260, {"go=ed", "lang=none", "-watch", "ed_normal.end_count"});
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(r.Number(1, "ed_normal.end_count"), 1);
    EXPECT_EQ(r.trace.room.at(239), "rm_ed");
    EXPECT_EQ(r.trace.room.at(240), "rm_staff") << "the end's own step counts as the first of 240";
}

// The leftmost and rightmost columns of the row band with a bright pixel.
std::pair<int, int> BrightSpan(const Picture& p, int top, int bottom, int left, int right, int level)
{
    int first = -1, last = -1;
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (p.Brightness(x, y) > level) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(EndingFrames, TheWindowSpansItsBoxAndItsLinesSitLeftOrCentred)
{
    const std::map<std::string, std::string> files{{"language/jpn/talk_ed", kThreeLines}};
    // The backdrop stands still: what differs from the first frame is the window.
    const Played bare = Play(1, {"go=ed"}, files, 1);
    const Played even = Play(120, {"go=ed"}, files, 120);
    const Played odd = Play(160, {"go=ed", "--press", "20:90:2"}, files, 160);
    const Picture& a = bare.shots.at(1);
    const Picture& b = even.shots.at(120);
    ASSERT_EQ(a.width, 960);
    ASSERT_EQ(b.width, 960);
    int left = 960, top = 540, right = -1, bottom = -1;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The inner area of 496 x 136 from (232, 378), framed by 8-pixel cells.
    EXPECT_EQ(left, 232 - 8);
    EXPECT_EQ(top, 378 - 8);
    EXPECT_EQ(right, 232 + 496 + 8 - 1);
    EXPECT_EQ(bottom, 378 + 136 + 8 - 1);

    // Text runs from y 386; an even line starts 8 pixels inside the area.
    const auto [evenFrom, evenTo] = BrightSpan(b, 386, 410, 232, 728, 150);
    EXPECT_GE(evenFrom, 240);
    EXPECT_LE(evenFrom, 243);
    EXPECT_GT(evenTo, 400);
    EXPECT_LT(BrightSpan(b, 370, 385, 232, 728, 150).first, 0) << "nothing bright above the text";
    const Picture& c = odd.shots.at(160);
    const auto [oddFrom, oddTo] = BrightSpan(c, 386, 410, 232, 728, 150);
    ASSERT_GE(oddFrom, 0);
    EXPECT_NEAR((oddFrom + oddTo) / 2.0, 480, 3);
    EXPECT_GT(oddFrom, 300) << "a short centred line does not start at the left";
}

TEST(EndingFrames, TheLastLineStaysOnScreenWhileTheFrameWhitens)
{
    const std::map<std::string, std::string> files{{"language/jpn/talk_ed", kThreeLines}};
    // The end tag comes with the tap in step 40: step 159 is its 120th.
    const Played r = Play(159, {"go=ed", "--press", Presses({"20:90:2", "40:90:2"}), "-watch", "ed_normal.end_alpha",
                             "-watch", "ed_normal.text"},
                       files, 159);
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_NEAR(r.Number(159, "ed_normal.end_alpha"), 0.5, 1e-9);
    EXPECT_EQ(r.trace.Watched(159, "ed_normal.text"), "The");  // the watch keeps the first word
    const Picture& p = r.shots.at(159);
    ASSERT_EQ(p.width, 960);
    // Half white over everything: no pixel is darker than the cover...
    int darkest = 255;
    for (int y = 0; y < 540; y += 7)
        for (int x = 0; x < 960; x += 7) darkest = std::min(darkest, p.Brightness(x, y));
    EXPECT_GE(darkest, 120);
    // ...and the line still stands out in the window, centred.
    const auto [from, to] = BrightSpan(p, 386, 410, 232, 728, 245);
    ASSERT_GE(from, 0) << "the text's white shows through";
    EXPECT_NEAR((from + to) / 2.0, 480, 4);
}

// The rows: the endings draw at -2510, in front of the still (-2500), as
// every conversation does, and have no sprite; the lettering lies at -1000
// over the staff roll's background.
TEST(EndingRows, TheEndingsAndTheStaffRollStandOnTheirRows)
{
    const Played rows = Play(1, {"go=rows"});
    ASSERT_EQ(rows.trace.status, 0) << rows.trace.errors;
    const std::string back = std::to_string(spr::s_ed_back);
    EXPECT_EQ(rows.Notes("row "), (std::vector<std::string>{
                                      "row talk_ed_base talk_base -1 -2510 1 0 0",
                                      "row ed_normal talk_ed_base -1 -2510 1 0 0",
                                      "row ed_bad talk_ed_base -1 -2510 1 0 0",
                                      "row ed_back - " + back + " 0 1 0 0",
                                      "row ed_staff - -1 0 1 0 0",
                                      "row ed_text_create - -1 0 1 0 0",
                                      "row staff_char - -1 -1000 1 0 0",
                                  }));
    // As the rooms make them: each ending is a conversation of the ending kind.
    for (const char* go : {"go=ed", "go=bad"}) {
        SCOPED_TRACE(go);
        const Played r = Play(1, {go, "-watch-each", "talk_ed_base.depth", "-watch-each", "talk_base.sprite_index"});
        ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
        const std::map<int, std::string> depths = r.trace.EachOf(1, "talk_ed_base.depth");
        ASSERT_EQ(depths.size(), 1u);
        EXPECT_EQ(depths.begin()->second, "-2510");
        EXPECT_EQ(r.trace.EachOf(1, "talk_base.sprite_index"), (std::map<int, std::string>{{depths.begin()->first, "-1"}}));
        const std::vector<Made> made = r.trace.MadeOf(std::string(go) == "go=ed" ? "ed_normal" : "ed_bad");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].id, depths.begin()->first);
    }
}

}  // namespace

// The play-data screen as a player sees it: the fade-in, the two pages read
// from the score map, the values sliding in after each page turn, and the
// way back to the title.
#include <cmath>

#include "tests/game_records/records_play.h"

namespace {
using namespace records_test;

// Indexed by the second digit of the score keys. These are the first page's labels; the second
// page shortens two of them to "Norm" and "Luna" and has its own list.
const char* const kLabels[] = {"Easy", "Normal", "Hard", "Lunatic", "Extra"};

// Best scores of every character and difficulty, all different.
std::vector<std::string> Scores()
{
    // Keys are score, then character, then difficulty, so score13 holds 203007. A swapped row or
    // column therefore shows up as a wrong number.
    std::vector<std::string> args{"room=rm_playdata"};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            args.push_back("save=score" + std::to_string(i) + std::to_string(j) + ":" +
                           std::to_string(100000 * (i + 1) + 1000 * j + 7));
    return args;
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
{
    // The first list is taken by value, so the caller's copy stays as it was. Appending in order
    // keeps each option next to its value.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The slide-in factor n steps after it was last 0, as the screen eases it.
double Eased(int n) { return 1 - std::pow(0.7, n); }

// The draw_text calls at x `x` in drawing order.
std::vector<Call> AtX(const HarnessTrace& t, long frame, double x)
{
    std::vector<Call> out;
    // The comparison is exact, which suits columns drawn at whole-number positions that do not
    // move with the fade.
    for (const Call& c : CallsOf(t, frame, "draw_text"))
        if (c.num(0) == x) out.push_back(c);
    return out;
}

TEST(PlayData, FadesInWithTheIndicatorAlreadyOpaque)
{
    // The fade gains 0.03 a frame, so it reaches 0.99 at frame 33 and is capped at 34. The two
    // frames after that show that it stays there.
    const HarnessTrace t = PlayRecords(36, With(Scores(), {"-watch-each", "play_data.state", "-watch-each",
                                                           "play_data.interval", "-calls", "draw_"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_NEAR(Number(t, 1, "play_data.state"), 0.03, 1e-12);
    // Repeated adding of 0.03 gathers rounding error, hence the tolerance. From frame 34 the cap
    // gives exactly 1.
    EXPECT_NEAR(Number(t, 33, "play_data.state"), 0.99, 1e-9);
    EXPECT_EQ(Number(t, 34, "play_data.state"), 1);
    EXPECT_EQ(Number(t, 36, "play_data.state"), 1);
    for (long n = 1; n <= 36; ++n) EXPECT_LE(Number(t, n, "play_data.interval"), 1) << n;

    // The backdrop: 720 wide, 100 * state * 4 pixels tall, at 0.75 of the fade.
    for (long n : {1L, 20L, 34L}) {
        // Mirrors the cap: frame 20 gives 0.6, and frame 34 would give 1.02 without it.
        const double state = std::min(1.0, 0.03 * double(n));
        bool found = false;
        for (const Call& c : CallsOf(t, n, "draw_sprite_ext")) {
            // Other sprites may go through the same call. The flag makes the test fail if the
            // backdrop is never drawn, when the checks below would not run at all.
            if (int(c.num(0)) != spr::s_defback) continue;
            found = true;
            EXPECT_EQ(c.num(2), 480);
            EXPECT_EQ(c.num(3), 318);
            EXPECT_EQ(c.num(4), 15);
            // Argument 5 is the vertical scale of a sprite 4 pixels high. At frame 20 the scale is
            // 60 and the height 240, with an alpha of 0.45.
            EXPECT_NEAR(c.num(5) * 4, 400 * state, 1e-9) << n;
            EXPECT_NEAR(c.num(8), 0.75 * state, 1e-9) << n;
        }
        EXPECT_TRUE(found) << n;
        const std::vector<Call> heading = CallsOf(t, n, "draw_text_transformed_colour");
        ASSERT_EQ(heading.size(), 1u);
        EXPECT_EQ(Text(heading[0], 2), "PLAY DATA");
        EXPECT_NEAR(heading[0].num(10), state, 1e-9);
    }
    // Drawn at full strength whatever the fade: alpha 1 is set just before it.
    const std::vector<Call> indicator = TextsNamed(t, 1, "<  Page 1/ 2  >");
    ASSERT_EQ(indicator.size(), 1u);
    EXPECT_EQ(indicator[0].num(0), 540);
    EXPECT_EQ(indicator[0].num(1), 520);
    // NaN equals nothing, so the check fails if alpha is never set. The loop keeps the last value
    // of frame 1, when the fade is only 0.03 and could not supply the 1.
    double alpha = NAN;
    for (const Call& c : CallsOf(t, 1, "draw_set_alpha")) alpha = c.num(0);
    EXPECT_EQ(alpha, 1);
}

TEST(PlayData, TheFirstPageShowsEveryScoreSlidingToItsRow)
{
    const HarnessTrace t = PlayRecords(30, With(Scores(), {"-calls", "draw_text,draw_set_halign"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    // Names, labels and scores are right-aligned at their x.
    double align = NAN;
    // Walks the frame's calls in their recorded order, because the alignment in force is whatever
    // the latest draw_set_halign left. The y range leaves out the heading at 128 and the page
    // indicator at 520.
    for (const std::string& text : t.calls.at(5)) {
        const Call c = title_test::ParseCall(text);
        if (c.name == "draw_set_halign") align = c.num(0);
        if (c.name == "draw_text" && c.num(1) >= 176 && c.num(1) < 500) {
            EXPECT_EQ(align, 2) << text;
        }
    }
    for (long n : {1L, 2L, 5L, 30L}) {
        // The three columns are told apart by x alone. Names and labels stand on their final rows
        // from frame 1; only the scores slide.
        const std::vector<Call> names = AtX(t, n, 330), labels = AtX(t, n, 450), scores = AtX(t, n, 600);
        ASSERT_EQ(names.size(), 3u) << n;
        ASSERT_EQ(labels.size(), 15u) << n;
        ASSERT_EQ(scores.size(), 15u) << n;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(names[size_t(i)].num(1), 176 + 100 * i);
            for (int j = 0; j < 5; ++j) {
                // Drawing order runs through the difficulties of one character before the next, so
                // character 2, difficulty 1 is entry 11.
                const Call& label = labels[size_t(i * 5 + j)];
                const Call& score = scores[size_t(i * 5 + j)];
                EXPECT_EQ(Text(label, 2), kLabels[j]);
                EXPECT_EQ(label.num(1), 176 + 100 * i + 16 * j);
                EXPECT_EQ(Text(score, 2), std::to_string(100000 * (i + 1) + 1000 * j + 7));
                // All scores start from y 176 and spread out to their rows. Character 1,
                // difficulty 2 is 132 below at rest, so at frame 1 it has moved 39.6 and is drawn
                // at 216. By frame 30 the remainder is far under half a pixel and rounds away.
                EXPECT_EQ(score.num(1), std::round(176 + (100 * i + 16 * j) * Eased(int(n)))) << n << " " << i << j;
            }
        }
        // Not opened: the third name is hidden, its scores are not.
        EXPECT_EQ(Text(names[2], 2), "??????");
        EXPECT_NE(Text(names[0], 2), "??????");
    }
    const std::vector<Call> heading = TextsNamed(t, 1, "High Score");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].num(0), 240);
    EXPECT_EQ(heading[0].num(1), 128);
}

TEST(PlayData, AnOpenedThirdCharacterIsNamed)
{
    const HarnessTrace t = PlayRecords(2, With(Scores(), {"save=chara_open_flag:1", "-calls", "draw_text"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Call> names = AtX(t, 2, 330);
    ASSERT_EQ(names.size(), 3u);
    for (const Call& name : names) {
        EXPECT_NE(Text(name, 2), "??????");
        EXPECT_NE(Text(name, 2), "");
    }
    // Differing from both other names rules out a third row that merely repeats one of them.
    EXPECT_NE(Text(names[2], 2), Text(names[0], 2));
    EXPECT_NE(Text(names[2], 2), Text(names[1], 2));
}

TEST(PlayData, TheSecondPageShowsTimesAndCountsAfterATurn)
{
    // The saved time counts microseconds: 3723 seconds is 1:02:03. No other time is saved, so the
    // play time must read 0:00:00.
    std::vector<std::string> args{"room=rm_playdata", "save=run_time:3723000000", "-calls", "draw_text"};
    // Key chara_count13 is left out on purpose, and its cell is expected to draw "0" below. The
    // others hold 1 to 25 without repeats, for example 25 for character 2, difficulty 4.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            if (i != 1 || j != 3) args.push_back("save=chara_count" + std::to_string(i) + std::to_string(j) + ":" +
                                                 std::to_string(10 * i + j + 1));
    args.insert(args.end(), {"-watch-each", "play_data.now_page"});
    args = With(args, Presses({{10, vk_right}, {40, vk_left}, {50, vk_left}}));
    const HarnessTrace t = PlayRecords(52, args);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 9, "play_data.now_page"), 0);
    EXPECT_EQ(Number(t, 10, "play_data.now_page"), 1);
    EXPECT_EQ(SoundCount(t, 10, "se_cursor"), 1);
    EXPECT_EQ(TextsNamed(t, 10, "<  Page 2/ 2  >").size(), 1u);

    for (long n : {10L, 11L, 13L, 39L}) {
        // The turn restarts the slide at 0 on the same frame, so frame 10 is drawn with no
        // progress and frame 11 with one step of 0.3.
        const int since = int(n - 10);
        const std::vector<Call> running = TextsNamed(t, n, "Running"), played = TextsNamed(t, n, "Played");
        ASSERT_EQ(running.size(), 1u);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(running[0].num(0), 280);
        EXPECT_EQ(played[0].num(0), 480);
        EXPECT_EQ(running[0].num(1), 208);
        // The times stay on their row while the counts slide.
        const std::vector<Call> runTime = TextsNamed(t, n, "1:02:03"), playTime = TextsNamed(t, n, "0:00:00");
        ASSERT_EQ(runTime.size(), 1u);
        ASSERT_EQ(playTime.size(), 1u);
        EXPECT_EQ(runTime[0].num(0), 380);
        EXPECT_EQ(runTime[0].num(1), 208);
        EXPECT_EQ(playTime[0].num(0), 580);
        EXPECT_EQ(playTime[0].num(1), 208);
        const char* columns[] = {"Easy", "Norm", "Hard", "Luna", "Extra"};
        for (int j = 0; j < 5; ++j) {
            const std::vector<Call> column = TextsNamed(t, n, columns[j]);
            ASSERT_EQ(column.size(), 1u) << columns[j];
            EXPECT_EQ(column[0].num(0), 360 + 80 * j);
            EXPECT_EQ(column[0].num(1), 304);
        }
        for (int i = 0; i < 3; ++i) {
            std::vector<Call> row;
            // The names are found by position instead of text, so this holds for a hidden name
            // too.
            for (const Call& c : CallsOf(t, n, "draw_text"))
                if (c.num(0) == 280 && c.num(1) == 336 + 32 * i) row.push_back(c);
            ASSERT_EQ(row.size(), 1u) << "name of " << i;
        }
        // The counts follow the names in drawing order, character by character.
        std::vector<Call> counts;
        // On the turn frame all three rows of counts lie on top of each other at y 336, so
        // position cannot tell them apart and drawing order must. Collecting starts after the last
        // column label; the ranges leave out the names at x 280 and the indicator at y 520.
        bool afterColumns = false;
        for (const Call& c : CallsOf(t, n, "draw_text")) {
            if (Text(c, 2) == "Extra" && c.num(1) == 304) afterColumns = true;
            else if (afterColumns && c.num(0) >= 360 && c.num(0) <= 680 && c.num(1) >= 336 && c.num(1) < 520)
                counts.push_back(c);
        }
        ASSERT_EQ(counts.size(), 15u) << n;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 5; ++j) {
                const Call& c = counts[size_t(i * 5 + j)];
                EXPECT_EQ(c.num(0), 360 + 80 * j);
                // Only the row offset is eased. Row 2 is drawn at 336 on the turn frame, at 355
                // one step later (64 * 0.3 = 19.2) and at 400 once settled.
                EXPECT_EQ(c.num(1), std::round(336 + 32 * i * Eased(since))) << n << " " << i << j;
                EXPECT_EQ(Text(c, 2), i == 1 && j == 3 ? "0" : std::to_string(10 * i + j + 1));
            }
    }
    const std::vector<Call> heading = TextsNamed(t, 11, "Total Time"), counting = TextsNamed(t, 11, "Play Count");
    ASSERT_EQ(heading.size(), 1u);
    ASSERT_EQ(counting.size(), 1u);
    EXPECT_EQ(heading[0].num(0), 240);
    EXPECT_EQ(heading[0].num(1), 160);
    EXPECT_EQ(counting[0].num(1), 256);

    // Left wraps both ways with two pages.
    EXPECT_EQ(Number(t, 40, "play_data.now_page"), 0);
    // Left from page 0 lands on page 1, the last one; the press at frame 40 was the plain step
    // back from 1 to 0.
    EXPECT_EQ(Number(t, 50, "play_data.now_page"), 1);
    EXPECT_EQ(SoundCount(t, 40, "se_cursor"), 1);
}

TEST(PlayData, LeftAndRightTogetherKeepThePageAndSlideAgain)
{
    std::vector<std::string> args = With(Scores(), {"-watch-each", "play_data.now_page", "-watch-each",
                                                    "play_data.interval", "-calls", "20-20", "draw_text,ds_map_exists"});
    args.push_back("both=20");
    const HarnessTrace t = PlayRecords(21, args);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 20, "play_data.now_page"), 0);
    // The two moves cancel out, yet the slide still restarts from 0 and takes its first step of
    // 0.3 on the next frame.
    EXPECT_EQ(Number(t, 20, "play_data.interval"), 0);
    EXPECT_GT(Number(t, 21, "play_data.interval"), 0.29);
    EXPECT_EQ(SoundCount(t, 20, "se_cursor"), 1);
    // Two requests for the cursor sound; the second is held back.
    int requests = 0;
    // A request shows as a lookup of the sound's index in a map, so lookups are counted here and
    // sounds actually played above.
    for (const Call& c : CallsOf(t, 20, "ds_map_exists")) requests += int(c.num(1)) == snd::se_cursor;
    EXPECT_EQ(requests, 2);
    // With the slide factor at 0 every score sits on the starting row.
    for (const Call& c : AtX(t, 20, 600)) EXPECT_EQ(c.num(1), 176);
}

TEST(PlayData, CancelBeatsADirectionAndLeavesForTheTitle)
{
    std::vector<std::string> args = With(Scores(), {"-watch-each", "play_data.now_page", "-watch-each",
                                                    "play_data.active"});
    // Key 88 is X, which cancels; 39 is right and 37 is left. Frame 10 presses cancel and right
    // together. The later presses arrive while the screen is leaving and must neither turn the
    // page, play a sound nor start a second fade.
    args = With(args, {"--press", "10:88:1,10:39:1,15:39:1,20:88:1,25:37:1"});
    const HarnessTrace t = PlayRecords(45, args);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(SoundCount(t, 10, "se_cancel"), 1);
    EXPECT_EQ(SoundCount(t, 10, "se_cursor"), 0);
    EXPECT_EQ(Number(t, 10, "play_data.active"), 0);
    EXPECT_EQ(t.MadeOf("fade_out").size(), 1u);
    for (long n = 10; n <= 39; ++n) {
        EXPECT_EQ(t.room.at(n), "rm_playdata") << n;
        // The page is read only while the room is still the play-data one, since the object
        // belongs to that room.
        if (t.room.at(n) == "rm_playdata") {
            EXPECT_EQ(Number(t, n, "play_data.now_page"), 0) << n;
        }
    }
    EXPECT_EQ(SoundsIn(t, 11, 39), 0);
    // The title follows 30 frames after the cancel at frame 10.
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 40);
}

TEST(PlayData, MissingKeysAndTextsDrawTheirDefaults)
{
    // Nothing is saved, and the system text holds only a title section, so scores, times, counts
    // and help text all have to come from defaults. The press at frame 20 turns to the second
    // page, which frame 25 then shows.
    const HarnessTrace t =
        PlayRecords(30, {"room=rm_playdata", "-calls", "draw_text", "--press", "20:39:1"},
                    {{"system", "[title]\r\nmusic=\"x\"\r\n"}});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Call> scores = AtX(t, 19, 600);
    ASSERT_EQ(scores.size(), 15u);
    for (const Call& c : scores) EXPECT_EQ(Text(c, 2), "0");
    EXPECT_EQ(TextsNamed(t, 25, "0:00:00").size(), 2u);
    EXPECT_EQ(TextsNamed(t, 25, "0").size(), 15u);
    // The help line falls back to "error".
    bool help = false;
    // Searches the raw call text, quotes included, so the match is on a whole string argument
    // wherever it is drawn.
    for (const auto& text : t.calls.at(5)) help |= text.find("\"error\"") != std::string::npos;
    EXPECT_TRUE(help);
}

}  // namespace

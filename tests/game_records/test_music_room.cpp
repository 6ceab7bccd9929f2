// The music room's list and player: the tracks of the language's list up to
// its first gap, locked ones hidden, the cursor and its memory, playing a
// track and stopping it, and leaving; a damaged list leaves a room that
// only lets the player out.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/game_records/records_play.h"

namespace {
using namespace records_test;

// Tracks 1 to 3 and 5: the second without a title, the third without a tempo.
const char* const kGappedList =
    "[bgm_1]\ntitle=Alpha\nbpm=120\n[bgm_2]\nbpm=240\n[bgm_3]\ntitle=Gamma\n[bgm_5]\ntitle=Epsilon\nbpm=90\n";

// Puts the room first and the taps last, so a test lists just its own arguments. A tap {5, vk_up}
// becomes "5:38:1" after "--press"; without taps the option is left out altogether.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::pair<long, int>>& taps = {})
{
    args.insert(args.begin(), "room=rm_music");
    if (!taps.empty()) {
        const std::vector<std::string> p = Presses(taps);
        args.insert(args.end(), p.begin(), p.end());
    }
    return args;
}

// The final, coloured copy of each title drawn in a frame (the one whose
// lower colours are the grey of the gradient), in drawing order.
std::vector<Call> Titles(const HarnessTrace& t, long frame)
{
    std::vector<Call> out;
    // The row titles stand at x 504. The title of a playing track, at 554, would pass this test
    // too, so the callers look at frames in which nothing plays.
    for (const Call& c : CallsOf(t, frame, "draw_text_ext_transformed_colour"))
        if (c.num(10) == 4210752 && c.num(0) >= 500) out.push_back(c);
    return out;
}

// The colour set last before each draw_text of a track number.
std::vector<double> NumberColours(const HarnessTrace& t, long frame)
{
    std::vector<double> out;
    // The colour is drawing state, so the calls are replayed in their logged order; picking them
    // by name would lose which colour came before which text. It starts as NAN, which equals no
    // expected colour, so a number drawn before any colour is set fails the comparison.
    double colour = NAN;
    const auto f = t.calls.find(frame);
    if (f == t.calls.end()) return out;
    for (const std::string& text : f->second) {
        const Call c = title_test::ParseCall(text);
        if (c.name == "draw_set_colour") colour = c.num(0);
        // The "Now Playing:" label shares x 456 with the numbers and is kept out by its y of 492.
        if (c.name == "draw_text" && c.num(0) == 456 && c.num(1) < 492) out.push_back(colour);
    }
    return out;
}

// A file for the main console's lines, removed with the test.
class ConsoleFile {
public:
    ConsoleFile()
    {
        // mkstemp writes the chosen name over the X's, so this has to be a writable array. The
        // descriptor is closed at once, as the console is handed the path.
        char name[] = "/tmp/records_consoleXXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path_ = name;
    }
    // The object must outlive both the run and the reading of its text, so the tests declare it
    // ahead of the trace.
    ~ConsoleFile() { std::remove(path_.c_str()); }
    std::vector<std::string> Args() const { return {"-output", path_}; }
    std::string Text() const
    {
        // Reads the file afresh at each call; a file that is missing or empty gives an empty
        // string.
        std::stringstream s;
        s << std::ifstream(path_).rdbuf();
        return s.str();
    }

private:
    std::string path_;
};

// The first list is taken by value, so the caller's own stays unchanged.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MusicRoom, TheListEndsAtItsFirstGapWithTheDefaultsOfMissingKeys)
{
    // bgm_open is a bit mask with track 1 in the lowest bit, so 3 unlocks tracks 1 and 2. Track 2
    // has no title and shows "error"; track 3 has one, but is locked and shows question marks,
    // while its missing tempo still reads as 120. Track 5 lies behind the gap and is not counted,
    // leaving three rows.
    const HarnessTrace t = PlayRecords(
        12,
        Args({"bgm=5", "save=bgm_open:3", "-watch-each", "music_select.num", "-watch-each", "music_select.title_list[0]",
              "-watch-each", "music_select.title_list[1]", "-watch-each", "music_select.title_list[2]", "-watch-each",
              "music_select.bpm_list[0]", "-watch-each", "music_select.bpm_list[1]", "-watch-each",
              "music_select.bpm_list[2]", "-watch-each", "global.playing_bgm", "-calls", "audio_,draw_"}),
        {{"bgm_list", kGappedList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 1, "music_select.num"), 3);
    EXPECT_EQ(Word(t, 1, "music_select.title_list[0]"), "Alpha");
    EXPECT_EQ(Word(t, 1, "music_select.title_list[1]"), "error");
    EXPECT_EQ(Word(t, 1, "music_select.title_list[2]"), "??????????");
    EXPECT_EQ(Number(t, 1, "music_select.bpm_list[0]"), 120);
    EXPECT_EQ(Number(t, 1, "music_select.bpm_list[1]"), 240);
    EXPECT_EQ(Number(t, 1, "music_select.bpm_list[2]"), 120);

    // The music that played when the room was entered stops with it.
    ASSERT_TRUE(t.sounds.count(0));
    EXPECT_EQ(Number(t, 0, "global.playing_bgm"), -4);
    int stops = 0;
    // Counts the stops of group 1 alone. Others may happen in the same frame, so at least one is
    // asked for.
    for (const Call& c : CallsOf(t, 0, "audio_group_stop_all")) stops += c.num(0) == 1;
    EXPECT_GE(stops, 1);
    for (long n = 1; n <= 12; ++n) EXPECT_EQ(t.sounds.count(n), 0u) << n;

    // The panel: 504 by 3 rows of 20 and 12, at half black from the first
    // frame, while the rows after it fade in with the menu (0.03 in frame 1).
    for (long n : {1L, 12L}) {
        const std::vector<Call> panel = CallsOf(t, n, "draw_rectangle");
        ASSERT_EQ(panel.size(), 1u) << n;
        EXPECT_EQ((std::vector<double>{panel[0].num(0), panel[0].num(1), panel[0].num(2), panel[0].num(3)}),
                  (std::vector<double>{448, 32, 952, 104}));
        EXPECT_EQ(panel[0].num(4), 0) << "filled";
        // The alpha and colour in effect for the panel and for the first row's number.
        double alpha = NAN, colour = NAN, panel_alpha = NAN, panel_colour = NAN, row_alpha = NAN;
        // Alpha and colour hold until they are set again, so the frame's calls are replayed in
        // order and the values sampled at the panel and at the first number.
        for (const std::string& text : t.calls.at(n)) {
            const Call c = title_test::ParseCall(text);
            if (c.name == "draw_set_alpha") alpha = c.num(0);
            if (c.name == "draw_set_colour") colour = c.num(0);
            if (c.name == "draw_rectangle") panel_alpha = alpha, panel_colour = colour;
            // The isnan test keeps the first row's alpha from being overwritten by the rows after
            // it.
            if (c.name == "draw_text" && c.num(0) == 456 && c.num(1) < 492 && std::isnan(row_alpha)) row_alpha = alpha;
        }
        EXPECT_EQ(panel_alpha, 0.5) << n;
        EXPECT_EQ(panel_colour, 0) << n;
        if (n == 1) {
            EXPECT_NEAR(row_alpha, 0.03, 1e-9) << "the rows fade in; the panel does not";
        }
    }
    // The rows spread from one another; the numbers in two characters, the
    // current one white and the others grey; the titles beside them.
    for (long n : {1L, 2L, 12L}) {
        // The gap between rows closes 30 percent of what is left to 20 in each frame: 6 in frame
        // 1, 10.2 in frame 2 and about 19.7 in frame 12. The rows therefore stand at 40, 46, 52 at
        // first and at 40, 60, 79 in frame 12.
        const double interval = 20 * (1 - std::pow(0.7, double(n)));
        std::vector<Call> numbers;
        for (const Call& c : CallsOf(t, n, "draw_text"))
            if (c.num(0) == 456 && c.num(1) < 492) numbers.push_back(c);
        ASSERT_EQ(numbers.size(), 3u) << n;
        const std::vector<Call> titles = Titles(t, n);
        ASSERT_EQ(titles.size(), 3u) << n;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(numbers[size_t(i)], 2), " " + std::to_string(i + 1));
            EXPECT_EQ(numbers[size_t(i)].num(1), std::round(40 + i * interval)) << n << " " << i;
            EXPECT_EQ(titles[size_t(i)].num(0), 504);
            EXPECT_EQ(titles[size_t(i)].num(1), std::round(40 + i * interval));
        }
        EXPECT_EQ(Text(titles[0], 2), "Alpha");
        EXPECT_EQ(Text(titles[2], 2), "??????????");
        EXPECT_EQ(NumberColours(t, n), (std::vector<double>{kWhite, kGray, kGray}));
        // The finger sways about x 440 beside the current row.
        const std::vector<Call> finger = CallsOf(t, n, "draw_sprite");
        ASSERT_EQ(finger.size(), 1u);
        EXPECT_EQ(int(finger[0].num(0)), spr::s_yubi);
        // The sway turns by 4 degrees a frame: in frame 12 it is at 48 degrees, 3 x sin 48 is
        // about 2.2, and the finger stands at 438.
        EXPECT_EQ(finger[0].num(2), std::round(440 - 3 * std::sin(double(n) * 4 * M_PI / 180)));
        EXPECT_EQ(finger[0].num(3), 48);
        const std::vector<Call> label = TextsNamed(t, n, "Now Playing:");
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label[0].num(0), 456);
        EXPECT_EQ(label[0].num(1), 492);
    }
}

TEST(MusicRoom, WithNothingHeardEveryTrackIsHiddenAndRefuses)
{
    // No tracks are unlocked and no list is given, so the game's own list of 22 is shown with all
    // its titles hidden.
    const HarnessTrace t = PlayRecords(
        27,
        Args({"-watch-each", "music_select.now", "-watch-each", "music_select.playing_flag", "-watch-each",
              "music_girl.mode", "-calls", "draw_text_ext,audio_play_sound"},
             {{5, vk_up}, {10, vk_down}, {15, vk_right}, {20, vk_left}, {25, vk_z}}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Call> titles = Titles(t, 4);
    ASSERT_EQ(titles.size(), 22u);
    for (const Call& c : titles) EXPECT_EQ(Text(c, 2), "??????????");
    // The cursor wraps at both ends: up from row 0 goes to 21 and down from there to 0. Right and
    // left move by one row like down and up. Accept on the locked row 0 leaves the cursor where it
    // is and sounds the refusal.
    const struct {
        long frame;
        double now;
        const char* sound;
    } steps[] = {{5, 21, "se_cursor"}, {10, 0, "se_cursor"}, {15, 1, "se_cursor"}, {20, 0, "se_cursor"}, {25, 0, "se_ng"}};
    for (const auto& s : steps) {
        EXPECT_EQ(Number(t, s.frame, "music_select.now"), s.now) << s.frame;
        ASSERT_TRUE(t.sounds.count(s.frame)) << s.frame;
        // Compares the whole list of the frame, so a second sound beside the expected one fails as
        // well.
        EXPECT_EQ(t.sounds.at(s.frame), std::vector<std::string>{s.sound}) << s.frame;
    }
    EXPECT_EQ(Number(t, 27, "music_select.playing_flag"), 0);
    EXPECT_EQ(Number(t, 27, "music_girl.mode"), 0);
    EXPECT_EQ(SoundsIn(t, 26, 27), 0);
}

TEST(MusicRoom, AcceptPlaysTheTrackFromItsStartAndSetsTheFigureDancing)
{
    // The remembered row 1 is track 2, unlocked by the mask 3, so accept plays it without any move
    // of the cursor. The second accept, in step 10, comes while it plays and must start it over.
    const HarnessTrace t = PlayRecords(
        14,
        Args({"save=bgm_open:3", "cursor=music_cur:1", "-watch-each", "music_select.now", "-watch-each",
              "music_select.playing_flag", "-watch-each", "music_select.play_no", "-watch-each", "music_girl.mode",
              "-watch-each", "music_girl.now_bpm", "-watch-each", "music_girl.count", "-calls",
              "audio_,draw_text_ext"},
             {{5, vk_z}, {10, vk_z}}),
        {{"bgm_list", kGappedList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 1, "music_select.now"), 1);
    EXPECT_EQ(Number(t, 4, "music_select.playing_flag"), 0);
    for (long n : {5L, 10L}) {
        ASSERT_TRUE(t.sounds.count(n)) << n;
        EXPECT_EQ(t.sounds.at(n), std::vector<std::string>{"bgm_select"}) << n;
        // Stopped, rewound, then played.
        std::vector<std::string> order;
        for (const std::string& text : t.calls.at(n)) {
            const Call c = title_test::ParseCall(text);
            // audio_play_sound is taken with a priority of 100 alone, which the music uses here,
            // so that another sound in the frame does not enter the order.
            if (c.name == "audio_group_stop_all" || c.name == "audio_sound_set_track_position" ||
                (c.name == "audio_play_sound" && c.num(1) == 100))
                order.push_back(c.name);
            if (c.name == "audio_sound_set_track_position") {
                EXPECT_EQ(int(c.num(0)), snd::bgm_select);
                EXPECT_EQ(c.num(1), 0);
            }
        }
        // Playing the music stops the music group once more on its own.
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(order.end() - 4, order.end()),
                  (std::vector<std::string>{"audio_group_stop_all", "audio_sound_set_track_position",
                                            "audio_group_stop_all", "audio_play_sound"}));
    }
    EXPECT_EQ(Number(t, 5, "music_select.playing_flag"), 1);
    EXPECT_EQ(Number(t, 5, "music_select.play_no"), 1);
    EXPECT_EQ(Number(t, 5, "music_girl.mode"), 1);
    EXPECT_EQ(Number(t, 5, "music_girl.now_bpm"), 240);
    // The figure's own step follows in the same frame: one step of 240 / 40.
    EXPECT_EQ(Number(t, 5, "music_girl.count"), 6);
    // Had the count run on from step 5 it would be 36 by now, six steps of 6; 6 shows that the
    // second accept set it back to zero.
    EXPECT_EQ(Number(t, 10, "music_girl.count"), 6);
    // The playing title after "Now Playing:".
    bool playing = false;
    // The title is drawn in several copies, so one at the expected place is enough. The text is
    // "error" because track 2 has no title in this list.
    for (const Call& c : CallsOf(t, 6, "draw_text_ext_transformed_colour"))
        playing |= c.num(0) == 554 && c.num(1) == 508 && Text(c, 2) == "error";
    EXPECT_TRUE(playing);
}

// Accept on an unlocked row writes the row into the cursor memory at once,
// before any leaving; accept on a locked one writes nothing.
TEST(MusicRoom, AcceptOnAnUnlockedRowRemembersIt)
{
    // Tracks 1 and 3 heard: row 1 is locked, row 2 plays.
    const HarnessTrace t = PlayRecords(
        20,
        Args({"save=bgm_open:5", "-watch", "cursor_memory.map", "-watch-each", "music_select.now", "-calls",
              "ds_map_set"},
             {{5, vk_down}, {8, vk_z}, {11, vk_down}, {14, vk_z}}),
        {{"bgm_list", kGappedList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    // The map's handle is known only at run time, so it is read from the trace and put into the
    // prefix that the logged ds_map_set calls are matched against.
    const std::string memory = t.Watched(1, "cursor_memory.map");
    ASSERT_FALSE(memory.empty());
    std::vector<std::pair<long, std::string>> remembered;
    for (const auto& [frame, calls] : t.calls)
        for (const std::string& c : calls)
            if (c.rfind("ds_map_set " + memory + " \"music_cur\" ", 0) == 0)
                remembered.emplace_back(frame, c.substr(c.rfind(' ') + 1));
    // The writes of all frames are gathered, so this one entry also proves that neither the moves
    // nor the refused accept in step 8 touched the memory.
    EXPECT_EQ(remembered, (std::vector<std::pair<long, std::string>>{{14, "2"}}));
    EXPECT_EQ(Number(t, 8, "music_select.now"), 1);
    ASSERT_TRUE(t.sounds.count(8));
    EXPECT_EQ(t.sounds.at(8), std::vector<std::string>{"se_ng"});
    EXPECT_EQ(Number(t, 14, "music_select.now"), 2);
    ASSERT_TRUE(t.sounds.count(14));
    EXPECT_EQ(t.sounds.at(14).size(), 1u) << "the track, nothing else";
    EXPECT_NE(t.sounds.at(14)[0], "se_ng");
    // The room stays the same throughout, so the write in step 14 cannot have come from leaving.
    for (long n = 0; n <= 20; ++n) EXPECT_EQ(t.room.at(n), "rm_music") << n;
}

TEST(MusicRoom, CancelBeatsAcceptAndLeavesForTheTitle)
{
    // Accept and cancel go down together in step 5, and cancel alone is heard. The presses in 10
    // and 15 fall after active has dropped to 0 and must do nothing: no sound follows, and the
    // title comes at 35, 30 steps after the first cancel, not the second.
    const HarnessTrace t = PlayRecords(
        40, Args({"save=bgm_open:3", "-watch-each", "music_select.active", "--press", "5:90:1,5:88:1,10:90:1,15:88:1"}),
        {{"bgm_list", kGappedList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_TRUE(t.sounds.count(5));
    EXPECT_EQ(t.sounds.at(5), std::vector<std::string>{"se_cancel"});
    EXPECT_EQ(Number(t, 5, "music_select.active"), 0);
    EXPECT_EQ(SoundsIn(t, 6, 34), 0);
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 35);
}

TEST(MusicRoom, CancelStopsTheTrackAndAnotherLeaves)
{
    // The first cancel comes during play and may only stop the track; the second finds nothing
    // playing and leaves.
    const HarnessTrace t = PlayRecords(
        72,
        Args({"save=bgm_open:1", "-watch-each", "music_select.playing_flag", "-watch-each", "music_girl.mode",
              "-watch-each", "music_girl.count", "-watch-each", "music_girl.now_bpm", "-watch-each",
              "global.playing_bgm", "-calls", "audio_group_stop_all"},
             {{5, vk_z}, {30, vk_x}, {40, vk_x}}),
        {{"bgm_list", kGappedList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 29, "music_girl.mode"), 1);
    ASSERT_TRUE(t.sounds.count(30));
    EXPECT_EQ(t.sounds.at(30), std::vector<std::string>{"se_cancel"});
    EXPECT_FALSE(CallsOf(t, 30, "audio_group_stop_all").empty());
    EXPECT_EQ(Number(t, 30, "global.playing_bgm"), -4);
    EXPECT_EQ(Number(t, 30, "music_select.playing_flag"), 0);
    EXPECT_EQ(Number(t, 30, "music_girl.mode"), 0);
    // 138 is the tempo of the idle sway. The count rises by a fortieth of the tempo in each step,
    // and 138 / 40 is the 3.45 seen below.
    EXPECT_EQ(Number(t, 30, "music_girl.now_bpm"), 138);
    // Reset before the figure's step of the same frame, which sways at 138.
    EXPECT_NEAR(Number(t, 30, "music_girl.count"), 3.45, 1e-9);
    EXPECT_NEAR(Number(t, 31, "music_girl.count"), 6.9, 1e-9);
    // The room is checked up to the second cancel, since a first one that also started the leaving
    // would bring the title at 60.
    for (long n = 30; n <= 39; ++n) EXPECT_EQ(t.room.at(n), "rm_music");
    ASSERT_TRUE(t.sounds.count(40));
    EXPECT_EQ(t.sounds.at(40), std::vector<std::string>{"se_cancel"});
    // The change takes 30 steps from the cancel that leaves, 40 + 30.
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 70);
}

TEST(MusicRoom, TheNextVisitStartsOnTheRememberedRow)
{
    // A remembered row past the end wraps round: 4 in a list of three gives 1, where clamping
    // would give 2. No track is accepted in this run, so the row found on the second visit was
    // remembered by leaving.
    const HarnessTrace t = PlayRecords(
        60,
        Args({"cursor=music_cur:4", "again=1", "-watch-each", "music_select.now"}, {{10, vk_down}, {20, vk_x}}),
        {{"bgm_list", kGappedList}});
    ASSERT_EQ(t.status, 0) << t.errors;
    // Row 4 of a three-row list.
    EXPECT_EQ(Number(t, 1, "music_select.now"), 1);
    EXPECT_EQ(Number(t, 10, "music_select.now"), 2);
    const long title = t.FirstFrameIn("rm_title");
    ASSERT_EQ(title, 50);
    // FirstFrameIn would give the first visit, so the rooms are walked for the first music frame
    // after the title.
    long back = -1;
    for (const auto& [frame, room] : t.room)
        if (frame > title && room == "rm_music") {
            back = frame;
            break;
        }
    ASSERT_GT(back, title);
    // Read one frame after the room appears, as the first visit is read in frame 1.
    EXPECT_EQ(Number(t, back + 1, "music_select.now"), 2);
}

TEST(MusicRoom, AListWithoutItsFirstTrackOnlyLetsThePlayerOut)
{
    const ConsoleFile console;
    // The list begins at track 2, so its gap comes before the first row and no rows are left. The
    // mask 7 and the remembered row 2 would otherwise give something to play and somewhere to
    // stand; here the cursor must stay at 0, with no row to wrap to.
    const HarnessTrace t = PlayRecords(
        52,
        Plus(Args({"save=bgm_open:7", "cursor=music_cur:2", "-watch-each", "music_select.num", "-watch-each",
                   "music_select.now", "-calls", "draw_rectangle"},
                  {{5, vk_z}, {10, vk_down}, {15, vk_left}, {20, vk_x}}),
             console.Args()),
        {{"bgm_list", "[bgm_2]\ntitle=Beta\n"}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 1, "music_select.num"), 0);
    EXPECT_EQ(Number(t, 1, "music_select.now"), 0);
    EXPECT_EQ(Number(t, 19, "music_select.now"), 0);
    const std::vector<Call> panel = CallsOf(t, 3, "draw_rectangle");
    ASSERT_EQ(panel.size(), 1u);
    // With no rows the panel keeps just its margin of 12, from 32 to 44.
    EXPECT_EQ(panel[0].num(3), 44);
    // Accept, down and left are all silent: even the refusal sound needs a row.
    EXPECT_EQ(SoundsIn(t, 1, 19), 0);
    ASSERT_TRUE(t.sounds.count(20));
    EXPECT_EQ(t.sounds.at(20), std::vector<std::string>{"se_cancel"});
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 50);
    const std::string text = console.Text();
    // The player sees just an empty room, so the console has to name the list that could not be
    // used.
    EXPECT_NE(text.find("language/jpn/bgm_list"), std::string::npos) << text;
}

TEST(MusicRoom, ATempoBelowOneBeatIsReadAsTheDefault)
{
    const ConsoleFile console;
    // A negative tempo would run the count backwards; the list reads it as 120 instead, the same
    // value as for a missing key.
    const HarnessTrace t = PlayRecords(
        12,
        Plus(Args({"save=bgm_open:1", "-watch-each", "music_select.bpm_list[0]", "-watch-each", "music_girl.now_bpm",
                   "-watch-each", "music_girl.count"},
                  {{5, vk_z}}),
             console.Args()),
        {{"bgm_list", "[bgm_1]\ntitle=Backwards\nbpm=-60\n"}});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 1, "music_select.bpm_list[0]"), 120);
    EXPECT_EQ(Number(t, 6, "music_girl.now_bpm"), 120);
    // 120 / 40 is 3 a step, so the figure dances forwards at the default tempo.
    EXPECT_EQ(Number(t, 12, "music_girl.count") - Number(t, 11, "music_girl.count"), 3);
    // At 120 the first fan comes 30 steps after the start, in frame 35, so a note within these 12
    // frames would mean the beat was counted wrongly.
    EXPECT_EQ(t.MadeOf("music_note").size(), 0u);
    const std::string text = console.Text();
    // The console names the section at fault, so a bad entry can be found in a long list.
    EXPECT_NE(text.find("[bgm_1]"), std::string::npos) << text;
}

TEST(MusicRoom, ATrackBeyondTheGamesMusicNeverPlays)
{
    std::string list;
    // One track more than the 22 of the game's own list, and without a gap, so the last one does
    // become a row.
    for (int n = 1; n <= 23; ++n) list += "[bgm_" + std::to_string(n) + "]\ntitle=T" + std::to_string(n) + "\n";
    const HarnessTrace t = PlayRecords(
        10,
        Args({"save=bgm_open:4194304", "cursor=music_cur:22", "-watch-each", "music_select.playing_flag", "-calls",
              "audio_play_sound"},
             {{5, vk_z}}),
        {{"bgm_list", list}});
    ASSERT_EQ(t.status, 0) << t.errors;
    // Accept makes no sound at all here, not even the refusal of a locked row.
    EXPECT_EQ(SoundsIn(t, 1, 10), 0);
    EXPECT_TRUE(CallsOf(t, 5, "audio_play_sound").empty());
    EXPECT_EQ(Number(t, 10, "music_select.playing_flag"), 0);
}

}  // namespace

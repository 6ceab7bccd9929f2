// The main menu and its sub-menus as a player drives them: the cursor, the
// sub-menus opening beneath their entries, the ways out of the title, and
// what each step draws.
#include <cmath>

#include "tests/game_title/title_play.h"

namespace {
using namespace title_test;

const char* const kMainLabels[] = {"Game Start", "Record", "Tutorial", "Music", "Setting", "Exit"};
constexpr double kWhite = 16777215, kGray = 8421504, kLightBlue = 16773300, kDullRed = 5921480;

// The colour a label was drawn in: the colour set last before its text.
double LabelColour(const Step& s, const std::string& label)
{
    double colour = NAN;
    for (const Call& c : s.calls) {
        if (c.Is("draw_set_colour")) colour = c.num(0);
        if (c.Is("draw_text") && c.args.size() == 3 && c.args[2] == "\"" + label + "\"") return colour;
    }
    return NAN;
}

// The help text drawn in a step: the last, coloured, copy of the text.
std::string HelpText(const Step& s)
{
    std::string text;
    for (const Call& c : s.Named("draw_text_ext_transformed_colour"))
        if (c.args.size() > 2 && c.num(0) == 15 && c.num(1) == 506) text = c.args[2];
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
}

class Menu : public TitlePlay {
protected:
    // Help texts of known widths: one too wide for the line, one empty.
    void WriteLanguage()
    {
        std::string text = "[title]\r\ngame_start=\"" + std::string(200, 'W') + "\"\r\nrecord=\"\"\r\n";
        for (const char* key : {"tutorial", "music", "setting", "exit", "main_game", "challenge_mode", "practice",
                                "replay", "play_data"})
            text += std::string(key) + "=\"Help for " + key + "\"\r\n";
        text += "extra_game=\"Help for extra_game\"\r\ndisable=\" [locked]\"\r\n";
        WriteSaved("language/jpn/system", text);
    }
};

// Presses 4 steps apart, so that no sound is held back by the one before.
// Up and down held together cancel in the input object and move nothing.
TEST_F(Menu, TheCursorWrapsAndTheGameStartSubMenuTakesTheInput)
{
    WriteLanguage();
    struct Press {
        long step;
        std::vector<int> keys;
        double mainNow, subNow;  // NAN: no sub-menu
        std::vector<int> sounds;
    };
    const double none = NAN;
    const Press presses[] = {
        {30, {vk_up}, 5, none, {snd::se_cursor}},
        {34, {vk_down}, 0, none, {snd::se_cursor}},
        {38, {vk_up, vk_down}, 0, none, {}},
        {42, {vk_x}, 5, none, {snd::se_cancel}},
        {46, {vk_down}, 0, none, {snd::se_cursor}},
        {50, {vk_z, vk_x}, 0, 0, {snd::se_cursor}},
        {54, {vk_down}, 0, 1, {}},
        {58, {vk_z}, 0, 1, {snd::se_ng}},
        {62, {vk_up}, 0, 0, {}},
        {66, {vk_up}, 0, 3, {}},
        {70, {vk_down}, 0, 0, {}},
        {74, {vk_x}, 0, none, {snd::se_cancel}},
        {78, {vk_down}, 1, none, {snd::se_cursor}},
    };
    std::map<long, std::vector<int>> keys;
    for (const Press& p : presses) keys[p.step] = p.keys;
    const Trace t = Run(80, keys,
                        {"-calls", "draw_,audio_play_sound,action_sound", "-watch", "title_menu.now", "-watch",
                         "title_menu_sub_a.now", "-watch", "title_menu.space_list[0]", "-watch", "title_menu.count",
                         "-watch", "title_menu.draw_cursor_y", "-watch", "title_menu_sub_a.state", "-watch",
                         "title_menu_sub_a.move_flag"});
    ASSERT_EQ(t.exitCode, 0);
    for (const Press& p : presses) {
        const Step& s = t.Title(p.step);
        EXPECT_EQ(s.Watched("title_menu.now"), p.mainNow) << "step " << p.step;
        if (std::isnan(p.subNow)) EXPECT_EQ(s.Count("title_menu_sub_a"), 0) << "step " << p.step;
        else EXPECT_EQ(s.Watched("title_menu_sub_a.now"), p.subNow) << "step " << p.step;
        EXPECT_EQ(s.Sounds(), p.sounds) << "step " << p.step;
        // The sub-menu moves its cursor with the engine's sound action.
        const bool subMove = !std::isnan(p.subNow) && p.step != 50 && p.keys != std::vector<int>{vk_z};
        EXPECT_EQ(s.Named("action_sound").size(), subMove ? 1u : 0u) << "step " << p.step;
        if (subMove) EXPECT_EQ(int(s.Named("action_sound")[0].num(0)), snd::se_cursor);
    }

    // Opened under "Game Start" at the menu's fade level, still browsing
    // after the locked entry refused.
    const std::vector<Created> sub = t.Title(50).Made("title_menu_sub_a");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].x, 160);
    EXPECT_EQ(sub[0].y, 216);
    EXPECT_EQ(t.Title(50).Watched("title_menu_sub_a.state"), 1);
    EXPECT_EQ(t.Title(60).Watched("title_menu_sub_a.move_flag"), 0);
    EXPECT_EQ(t.Title(73).Count("title_menu_sub_a"), 1);

    // The gap under "Game Start" opens by a tenth a step towards 4 x 32 + 32
    // while the sub-menu is there, and closes the same way after.
    double gap = t.Title(50).Watched("title_menu.space_list[0]");
    EXPECT_NEAR(gap, 32, 0.5);
    for (long n = 51; n <= 80; ++n) {
        const double target = n <= 74 ? 160 : 32;
        gap += (target - gap) * 0.1;
        EXPECT_NEAR(t.Title(n).Watched("title_menu.space_list[0]"), gap, 0.02) << "step " << n;
    }

    // Browsing: the entry under the cursor white, the rest grey; the
    // bobbing cursor and the help line.
    const Step& browsing = t.Title(30);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(LabelColour(browsing, kMainLabels[i]), i == 5 ? kWhite : kGray) << i;
    for (long n : {30L, 31L, 45L, 78L}) {
        const Step& s = t.Title(n);
        const std::vector<Call> hand = s.Named("draw_sprite");
        ASSERT_EQ(hand.size(), 1u) << n;
        EXPECT_EQ(int(hand[0].num(0)), spr::s_yubi);
        const double count = s.Watched("title_menu.count");
        EXPECT_EQ(count, n - 1);
        EXPECT_EQ(hand[0].num(2), std::round(48 - 3 * std::sin(count * 4 * M_PI / 180))) << n;
        EXPECT_NEAR(hand[0].num(3), s.Watched("title_menu.draw_cursor_y"), 0.51) << n;
        EXPECT_EQ(s.Named("draw_roundrect_ext").size(), 1u) << n;
    }

    // A sub-menu open: its entry light blue in the main menu, the locked
    // entry dull red under the sub-menu's cursor, one cursor and one help
    // line, the sub-menu's, with the locked text.
    const Step& open = t.Title(56);
    EXPECT_EQ(LabelColour(open, "Game Start"), kLightBlue);
    EXPECT_EQ(LabelColour(open, "Record"), kGray);
    EXPECT_EQ(LabelColour(open, "Extra Game"), kDullRed);
    EXPECT_EQ(LabelColour(open, "Main Game"), kGray);
    EXPECT_EQ(open.Named("draw_sprite").size(), 1u);
    EXPECT_EQ(open.Named("draw_roundrect_ext").size(), 1u);
    EXPECT_EQ(HelpText(open), "Help for extra_game [locked]");
    EXPECT_EQ(HelpText(t.Title(64)), "Help for main_game");
    EXPECT_EQ(LabelColour(t.Title(64), "Main Game"), kWhite);
}

TEST_F(Menu, TheHelpBoxFitsItsTextWithinTheLine)
{
    WriteLanguage();
    const Trace t = Run(34, {{30, {vk_down}}}, {"-calls", "draw_roundrect_ext,draw_set_alpha"});
    ASSERT_EQ(t.exitCode, 0);
    for (long n = 1; n <= 34; ++n) {
        const Step& s = t.Title(n);
        const std::vector<Call> boxes = s.Named("draw_roundrect_ext");
        ASSERT_EQ(boxes.size(), 1u) << n;
        const double right = n < 30 ? 740 : 20;  // too wide a text, then an empty one
        EXPECT_EQ(boxes[0].args, (std::vector<std::string>{"-16", "504", n < 30 ? "740" : "20", "524", "6", "6", "0"}))
            << n << " right " << right;
        // The alpha set just before the box: half the fade level.
        double alpha = NAN;
        for (const Call& c : s.calls) {
            if (c.Is("draw_set_alpha")) alpha = c.num(0);
            if (c.Is("draw_roundrect_ext")) break;
        }
        EXPECT_NEAR(alpha, 0.5 * std::min(1.0, 0.05 * (n - 1)), 1e-9) << n;
    }
}

// A way out of the title: the keys that take it, the room it reaches and
// when, and what it leaves behind.
struct Leave {
    const char* name;
    std::vector<std::pair<long, int>> presses;
    long confirm;  // the step of the confirming press
    const char* scores;
    const char* room;
    long fade;
    double mode;  // NAN: left as it was
};

std::ostream& operator<<(std::ostream& out, const Leave& l) { return out << l.name; }

class MenuLeaves : public TitlePlay, public ::testing::WithParamInterface<Leave> {};

TEST_P(MenuLeaves, FadeToTheirRoom)
{
    const Leave& l = GetParam();
    WriteScores(l.scores);
    std::map<long, std::vector<int>> keys;
    for (const auto& [step, key] : l.presses) keys[step] = {key};
    // Cancel after a confirmation changes nothing.
    keys[l.confirm + 4] = {vk_x};
    const long frames = l.confirm + l.fade + 3;
    const Trace t = Run(frames, keys,
                        {"-calls", "audio_play_sound,room_goto,draw_set_colour,draw_text", "-watch", "global.mode",
                         "-watch", "global.demo"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Title(l.confirm).Sounds(), std::vector<int>{snd::se_accept});
    ASSERT_EQ(t.Title(l.confirm).Made("fade_out").size(), 1u);
    EXPECT_EQ(t.FirstIn(l.room), l.confirm + l.fade) << l.name;
    EXPECT_TRUE(t.Title(l.confirm + 4).Sounds().empty());
    const double mode = t.Title(l.confirm).Watched("global.mode");
    if (std::isnan(l.mode)) EXPECT_EQ(mode, t.Title(l.confirm - 1).Watched("global.mode"));
    else EXPECT_EQ(mode, l.mode);

    // The confirmed entry blinks grey three steps, its colour three steps.
    std::string label;
    double colour = NAN;
    for (const Call& c : t.Title(l.confirm - 1).calls) {
        if (c.Is("draw_set_colour")) colour = c.num(0);
        if (c.Is("draw_text") && c.args.size() == 3 && colour == kWhite) label = c.args[2];
    }
    ASSERT_FALSE(label.empty());
    std::vector<bool> grey;
    for (long n = l.confirm + 1; n < l.confirm + 25; ++n) {
        double colour = NAN;
        for (const Call& c : t.Title(n).calls) {
            if (c.Is("draw_set_colour")) colour = c.num(0);
            if (c.Is("draw_text") && c.args.size() == 3 && c.args[2] == label) break;
        }
        grey.push_back(colour == kGray);
    }
    size_t run = 1, changes = 0;
    for (size_t i = 1; i < grey.size(); ++i) {
        if (grey[i] == grey[i - 1]) {
            ++run;
            continue;
        }
        if (changes > 0) EXPECT_EQ(run, 3u) << "blink of " << label;
        ++changes;
        run = 1;
    }
    EXPECT_GE(changes, 6u) << label;
}

const double kUnchanged = NAN;
INSTANTIATE_TEST_SUITE_P(
    Title, MenuLeaves,
    ::testing::Values(
        Leave{"Music", {{30, vk_down}, {34, vk_down}, {38, vk_down}, {42, vk_z}}, 42, "{ }", "rm_music", 30, kUnchanged},
        Leave{"Setting", {{30, vk_up}, {34, vk_up}, {38, vk_z}}, 38, "{ }", "rm_setting", 30, kUnchanged},
        Leave{"MainGame", {{30, vk_z}, {34, vk_z}}, 34, "{ }", "rm_select", 30, 0},
        Leave{"ExtraGame", {{30, vk_z}, {34, vk_down}, {38, vk_z}}, 38, "{ \"extra_flag\": 1 }", "rm_select", 30, 1},
        Leave{"ChallengeMode", {{30, vk_z}, {34, vk_down}, {38, vk_down}, {42, vk_z}}, 42,
              "{ \"challenge_flag\": 1 }", "rm_challenge", 30, 3},
        Leave{"Practice", {{30, vk_z}, {34, vk_up}, {38, vk_z}}, 38, "{ }", "rm_select", 30, 2},
        Leave{"Replay", {{30, vk_down}, {34, vk_z}, {38, vk_z}}, 38, "{ }", "rm_replay", 30, kUnchanged},
        Leave{"PlayData", {{30, vk_down}, {34, vk_z}, {38, vk_up}, {42, vk_z}}, 42, "{ }", "rm_playdata", 30,
              kUnchanged}),
    [](const ::testing::TestParamInfo<Leave>& info) { return std::string(info.param.name); });

TEST_F(Menu, ExitEndsTheGame)
{
    const Trace t = Run(80, {{30, {vk_up}}, {34, {vk_z}}}, {"-calls", "audio_play_sound,room_goto"});
    EXPECT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Title(34).Sounds(), std::vector<int>{snd::se_accept});
    EXPECT_EQ(t.FirstIn("rm_end"), 64);
    EXPECT_TRUE(t.exited);
    EXPECT_EQ(t.exitValue, 0);
    EXPECT_LT(t.steps.rbegin()->first, t.titleStart + 80) << "the game ended before its frames ran out";
}

// The shipped demo lies beside the program; a damaged copy in the save area
// shadows it.
TEST_F(Menu, TheTutorialWithADamagedRecordingIsRefused)
{
    WriteSaved("tutorial.demo", "not a replay");
    const Trace t = Run(60, {{30, {vk_down}}, {34, {vk_down}}, {38, {vk_z}}, {42, {vk_up}}},
                        {"-calls", "audio_play_sound", "-watch", "title_menu.move_flag", "-watch", "title_menu.now"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Title(38).Sounds(), std::vector<int>{snd::se_ng});
    EXPECT_EQ(t.Title(38).Made("fade_out").size(), 0u);
    EXPECT_EQ(t.Title(40).Watched("title_menu.move_flag"), 0);
    EXPECT_EQ(t.Title(42).Watched("title_menu.now"), 1) << "still browsing";
    EXPECT_EQ(t.FirstIn("rm_title"), 1);
    EXPECT_EQ(t.Title(60).room, "rm_title");
}

TEST_F(Menu, TheTutorialPlaysItsRecordingAsADemo)
{
    WriteSaved("tutorial.demo", Base64("{ \"mode\": 4, \"def\": 0, \"chara\": 0, \"stage\": 1 }"));
    const Trace t = Run(100, {{30, {vk_down}}, {34, {vk_down}}, {38, {vk_z}}},
                        {"-calls", "audio_play_sound", "-watch", "global.demo", "-watch", "global.mode", "-watch",
                         "title_menu.move_flag"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Title(37).Watched("global.demo"), 0);
    EXPECT_EQ(t.Title(38).Sounds(), std::vector<int>{snd::se_accept});
    EXPECT_EQ(t.Title(38).Watched("global.demo"), 1);
    EXPECT_EQ(t.Title(38).Watched("global.mode"), 4);
    EXPECT_EQ(t.Title(38).Watched("title_menu.move_flag"), 1);
    EXPECT_EQ(t.FirstIn("rm_stage_tutorial"), 38 + 60);
}

}  // namespace

namespace {
using namespace title_test;

class RecordsMenu : public TitlePlay {};

TEST_F(RecordsMenu, WrapsBothWaysAndCancelGivesTheCursorBack)
{
    struct Press {
        long step;
        int key;
        double subNow;  // NAN: no sub-menu
        double mainNow;
    };
    const double none = NAN;
    const Press presses[] = {{30, vk_down, none, 1}, {34, vk_z, 0, 1},    {38, vk_down, 1, 1},
                             {42, vk_down, 0, 1},    {46, vk_up, 1, 1},    {50, vk_x, none, 1}};
    std::map<long, std::vector<int>> keys;
    for (const Press& p : presses) keys[p.step] = {p.key};
    const Trace t = Run(60, keys,
                        {"-watch", "title_menu_sub_b.now", "-watch", "title_menu.now", "-watch",
                         "title_menu.space_list[1]", "-watch", "title_menu_sub_b.y", "-watch",
                         "title_menu.space_list[0]"});
    ASSERT_EQ(t.exitCode, 0);
    const std::vector<Created> sub = t.Title(34).Made("title_menu_sub_b");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].x, 160);
    EXPECT_EQ(sub[0].y, 184 + 32 + 32) << "under its entry";
    for (const Press& p : presses) {
        const Step& s = t.Title(p.step);
        EXPECT_EQ(s.Watched("title_menu.now"), p.mainNow) << p.step;
        if (std::isnan(p.subNow)) EXPECT_EQ(s.Count("title_menu_sub_b"), 0) << p.step;
        else EXPECT_EQ(s.Watched("title_menu_sub_b.now"), p.subNow) << p.step;
    }
    // The gap under "Record" opens towards 2 x 32 + 32 and closes after.
    double gap = t.Title(34).Watched("title_menu.space_list[1]");
    for (long n = 35; n <= 60; ++n) {
        gap += ((n <= 50 ? 96 : 32) - gap) * 0.1;
        EXPECT_NEAR(t.Title(n).Watched("title_menu.space_list[1]"), gap, 0.02) << n;
    }
    // The sub-menu hangs under its entry as the entries above it settle.
    for (long n = 35; n < 50; ++n)
        EXPECT_NEAR(t.Title(n).Watched("title_menu_sub_b.y"), 184 + 32 + t.Title(n).Watched("title_menu.space_list[0]"),
                    0.011)
            << n;
}

}  // namespace

// The difficulty strip: the entries of each play mode, the cursor, backing
// out to the title and the choice that shows its banner and opens the
// character selection.
#include <cmath>

#include "tests/game_select/select_play.h"

namespace {
using namespace select_test;

struct Label {
    // Keeps the quotation marks the trace puts round a string argument.
    std::string text;
    double x, scale;
};

// The labels of the strip as drawn in a step: each draw_text_transformed_colour
// at the strip's height.
std::vector<Label> StripLabels(const Step& s)
{
    std::vector<Label> out;
    // The height leaves out the heading, which is drawn by the same function at 32. Calls are kept
    // in drawing order, so label i is entry i of the strip.
    for (const Call& c : s.Named("draw_text_transformed_colour"))
        if (c.num(1) == 220 && c.args.size() > 3) out.push_back({c.args[2], c.num(0), c.num(3)});
    return out;
}

struct Entries {
    const char* name;
    Way way;
    const char* scores;
    std::vector<std::string> labels;
    // Both the cursor's expected index and the entry from which the labels' places are worked out.
    double now;
};
std::ostream& operator<<(std::ostream& out, const Entries& e) { return out << e.name; }

class DifficultyEntries : public SelectPlay, public ::testing::WithParamInterface<Entries> {};

TEST_P(DifficultyEntries, AreOfferedWithTheCursorOnTheMiddleOne)
{
    const Entries& e = GetParam();
    WriteScores(e.scores);
    const Trace t = RunIn(e.way, 2, {},
                          {"-calls", "draw_text_transformed_colour", "-watch", "def_select.now", "-watch",
                           "def_select.def_num", "-watch", "global.demo"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& first = In(t, 1);
    EXPECT_EQ(first.Watched("def_select.now"), e.now);
    EXPECT_EQ(first.Watched("def_select.def_num"), double(e.labels.size()));
    EXPECT_EQ(first.Watched("global.demo"), 0);
    const std::vector<Label> drawn = StripLabels(first);
    ASSERT_EQ(drawn.size(), e.labels.size());
    // With the cursor on 1 of four entries the labels lie at 240, 480, 720 and 960; the extra
    // game's one entry, with the cursor on 0, lies at 480.
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].text, "\"" + e.labels[i] + "\"");
        // The selected entry rests at the centre at full size, the others a
        // strip's step apart at half size.
        EXPECT_EQ(drawn[i].x, 480 + 240 * (double(i) - e.now)) << i;
        EXPECT_EQ(drawn[i].scale, double(i) == e.now ? 1 : 0.5) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DifficultyEntries,
    ::testing::Values(Entries{"MainGame", Way::MainGame, "{ }", {"EASY", "NORMAL", "HARD", "LUNATIC"}, 1},
                      Entries{"Practice", Way::Practice, "{ }", {"EASY", "NORMAL", "HARD", "LUNATIC"}, 1},
                      Entries{"ExtraGame", Way::ExtraGame, "{ \"extra_flag\": 1 }", {"EXTRA"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class Difficulty : public SelectPlay {};

// Presses four steps apart, so that each cursor sound is heard.
TEST_F(Difficulty, TheCursorWrapsAtBothEnds)
{
    struct Press {
        long step;
        std::vector<int> keys;
        double now;
    };
    // The cursor starts on 1. Left from 0 wraps to 3 and down from 3 wraps to 0. The press in step
    // 25 leaves three steps before the next one, in which the easing below is measured.
    const Press presses[] = {
        {5, {vk_up}, 0},  {9, {vk_left}, 3},  {13, {vk_down}, 0},       {17, {vk_right}, 1},
        {25, {vk_down}, 2}, {29, {vk_down}, 3},
    };
    std::map<long, std::vector<int>> keys;
    for (const Press& p : presses) keys[p.step] = p.keys;
    const Trace t = RunIn(Way::MainGame, 30, keys,
                          {"-calls", "audio_play_sound", "-watch", "def_select.now", "-watch", "def_select.now_x"});
    ASSERT_EQ(t.exitCode, 0);
    double before = 1;
    for (const Press& p : presses) {
        // Reading the step before as well shows that the cursor moves in the very step of the
        // press.
        EXPECT_EQ(In(t, p.step - 1).Watched("def_select.now"), before) << p.step;
        EXPECT_EQ(In(t, p.step).Watched("def_select.now"), p.now) << p.step;
        EXPECT_EQ(In(t, p.step).Sounds(), std::vector<int>{snd::se_cursor}) << p.step;
        before = p.now;
    }
    // The strip eases three tenths of the way each step.
    double x = In(t, 25).Watched("def_select.now_x");
    // The target is entry 2 at 240 apart, 480, which holds from step 25 until the press in 29
    // moves it to 720; the loop has to stop short of that.
    for (long n = 26; n <= 28; ++n) {
        x += (2 * 240 - x) * 0.3;
        EXPECT_NEAR(In(t, n).Watched("def_select.now_x"), x, 0.01) << n;  // the trace keeps two places
    }
}

TEST_F(Difficulty, InTheExtraGameTheCursorStaysOnItsOneEntry)
{
    WriteScores("{ \"extra_flag\": 1 }");
    const Trace t = RunIn(Way::ExtraGame, 6, {{3, {vk_up}}, {6, {vk_down}}},
                          {"-calls", "audio_play_sound", "-watch", "def_select.now"});
    ASSERT_EQ(t.exitCode, 0);
    // Wrapping within one entry ends where it began, but the press is still answered with the
    // cursor sound.
    for (long n : {3L, 6L}) {
        EXPECT_EQ(In(t, n).Watched("def_select.now"), 0);
        EXPECT_EQ(In(t, n).Sounds(), std::vector<int>{snd::se_cursor});
    }
}

TEST_F(Difficulty, CancelWithAcceptOnlyBacksOut)
{
    // Thirty-four steps is just enough to reach the title, expected 30 steps after the cancel in
    // step 4.
    const Trace t = RunIn(Way::MainGame, 34, {{4, {vk_z, vk_x}}, {8, {vk_z}}},
                          {"-calls", "audio_play_sound", "-watch", "def_select.active", "-watch", "def_select.state",
                           "-watch", "global.def"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, 4).Sounds(), std::vector<int>{snd::se_cancel});
    EXPECT_EQ(In(t, 4).Watched("def_select.active"), 0);
    EXPECT_EQ(In(t, 4).Made("fade_out").size(), 1u);
    EXPECT_TRUE(MadeIn(t, "def_flash").empty());
    EXPECT_TRUE(In(t, 8).Sounds().empty()) << "no input once backing out";
    EXPECT_EQ(In(t, 20).watch.at("global.def"), In(t, 1).watch.at("global.def"));
    // It fades from the level it reached, a twentieth a step.
    EXPECT_NEAR(In(t, 4).Watched("def_select.state"), 4 * 0.03, 1e-9);
    // The level goes 0.12, 0.07, 0.02 and then 0, as it stops there instead of falling to -0.03.
    EXPECT_NEAR(In(t, 5).Watched("def_select.state"), 4 * 0.03 - 0.05, 1e-9);
    EXPECT_NEAR(In(t, 6).Watched("def_select.state"), 0.02, 1e-9);
    EXPECT_EQ(In(t, 7).Watched("def_select.state"), 0);
    EXPECT_EQ(FirstIn(t, "rm_title"), 4 + 30);
}

struct Choice {
    const char* name;
    Way way;
    // In step order, with the accept last: the test takes the last entry's step as the accept, so
    // the list cannot be empty.
    std::vector<std::pair<long, int>> presses;
    double def;
    const char* label;
    int32_t strip;
};
std::ostream& operator<<(std::ostream& out, const Choice& c) { return out << c.name; }

class DifficultyChoice : public SelectPlay, public ::testing::WithParamInterface<Choice> {};

TEST_P(DifficultyChoice, StoresTheIndexShowsTheBannerAndOpensCharacters)
{
    const Choice& c = GetParam();
    // The flag is needed by the extra game's case alone; the others run with it too and expect the
    // ordinary entries.
    WriteScores("{ \"extra_flag\": 1 }");
    std::map<long, std::vector<int>> keys;
    for (const auto& [step, key] : c.presses) keys[step] = {key};
    const long accept = c.presses.back().first;
    keys[accept + 4] = {vk_z};  // taken by nobody: the strip has passed the focus on
    const Trace t = RunIn(c.way, accept + 22, keys,
                          {"-calls", "audio_play_sound", "-watch", "global.def", "-watch", "def_flash.draw_tex",
                           "-watch", "def_flash.color_s", "-watch", "def_select.active", "-watch", "def_select.state"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& chosen = In(t, accept);
    EXPECT_EQ(chosen.Sounds(), std::vector<int>{snd::se_accept});
    EXPECT_EQ(chosen.Watched("global.def"), c.def);
    const std::vector<Created> flash = chosen.Made("def_flash");
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].x, 480);
    EXPECT_EQ(flash[0].y, 220);
    // Compared as text, since Watched gives a number. A watched string comes without the quotation
    // marks that draw arguments carry.
    EXPECT_EQ(chosen.watch.at("def_flash.draw_tex"), c.label);
    EXPECT_EQ(chosen.Watched("def_flash.color_s"), c.strip);
    // The strip still rose in the step of the choice, and falls after it.
    EXPECT_NEAR(chosen.Watched("def_select.state"), accept * 0.03, 1e-9);
    // An accept in step 2 gives 0.06 and then 0.01, one in step 10 gives 0.3 and then 0.25. An
    // accept in step 1 would not fit the formula: 0.03 less 0.05 lies below the floor of 0.
    EXPECT_NEAR(In(t, accept + 1).Watched("def_select.state"), accept * 0.03 - 0.05, 1e-9);
    EXPECT_TRUE(In(t, accept + 4).Sounds().empty());
    // The list covers the whole run, so this also rules out a second character row.
    EXPECT_EQ(MadeIn(t, "chara_select"), std::vector<long>{accept + 20});
    EXPECT_EQ(In(t, accept + 21).Count("def_select"), 1) << "the strip stays, idle";
}

// Normal accepts the entry the strip starts on; Lunatic goes from 1 by 2 to 3. Extra stores 0 just
// as Easy does, so the label and gradient cannot follow from the index alone but depend on the
// mode.
INSTANTIATE_TEST_SUITE_P(
    Entries, DifficultyChoice,
    ::testing::Values(Choice{"Normal", Way::MainGame, {{2, vk_z}}, 1, "NORMAL", spr::s_grad_byellow},
                      Choice{"Easy", Way::MainGame, {{2, vk_up}, {6, vk_z}}, 0, "EASY", spr::s_grad_bgreen},
                      Choice{"Lunatic", Way::Practice, {{2, vk_down}, {6, vk_down}, {10, vk_z}}, 3, "LUNATIC",
                             spr::s_grad_bpurple},
                      Choice{"Extra", Way::ExtraGame, {{3, vk_z}}, 0, "EXTRA", spr::s_grad_bholy}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

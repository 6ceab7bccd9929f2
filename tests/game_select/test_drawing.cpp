// What the three selection screens draw: the strip and its band, the
// portrait row and its panels, the confirmation's choices, each at rest and
// while fading in.
#include <cmath>

#include "tests/game_select/select_play.h"

namespace {
using namespace select_test;

// Greys with equal channels, 128 and 127 in each, so the byte order of the colour does not matter.
// They are one apart and not interchangeable: the strip's labels use the first, the portraits the
// second.
constexpr double kWhite = 16777215, kHalfGrey = 8421504, kGrey127 = 8355711;

// The gradient strip in force at each call: the sprite whose texture the
// last gradient script bound.
struct Drawing {
    std::vector<Call> calls;
    // Runs parallel to calls. NAN marks a call made with no gradient bound; as NAN equals nothing,
    // comparing it with an expected strip fails.
    std::vector<double> strips;
};
Drawing Drawn(const Step& s, const std::string& name)
{
    Drawing d;
    double strip = NAN;
    // The calls are replayed in their recorded order: asking for a sprite's texture puts its
    // gradient in force and resetting the shader ends it. The step must have been traced with
    // kCalls, or the strips stay NAN.
    for (const Call& c : s.calls) {
        if (c.Is("sprite_get_texture")) strip = c.num(0);
        if (c.Is("shader_reset")) strip = NAN;
        if (c.Is(name)) {
            d.calls.push_back(c);
            d.strips.push_back(strip);
        }
    }
    return d;
}

// Gives the first call whose text matches, or null, in which case at is left as it was. The
// pointer leads into d.calls, so the Drawing must outlive it.
const Call* Find(const Drawing& d, const std::string& text, size_t* at = nullptr)
{
    for (size_t i = 0; i < d.calls.size(); ++i)
        if (d.calls[i].args.size() > 2 && d.calls[i].args[2] == "\"" + text + "\"") {
            if (at) *at = i;
            return &d.calls[i];
        }
    return nullptr;
}

// The prefix draw_ takes in the sprite, text and rectangle calls read below; the other two are
// there for Drawn to follow the gradient.
const char* const kCalls = "draw_,sprite_get_texture,shader_reset";

class Drawing_ : public SelectPlay {};

TEST_F(Drawing_, TheDifficultyStripAtRestAndFadingIn)
{
    // At 0.03 a step the fade reaches 1 in step 34, so step 38 is well at rest.
    const Trace t = RunIn(Way::MainGame, 40, {}, {"-calls", kCalls, "-watch", "def_select.state"});
    ASSERT_EQ(t.exitCode, 0);
    // At rest: the band full, the labels a strip's step apart.
    const Step& rest = In(t, 38);
    ASSERT_EQ(rest.Watched("def_select.state"), 1);
    std::vector<Call> band;
    for (const Call& c : rest.Named("draw_sprite_ext"))
        if (c.num(0) == spr::s_defback) band.push_back(c);
    ASSERT_EQ(band.size(), 1u);
    // Arguments are compared as the trace's text: sprite, frame, x, y, the two scales, angle,
    // colour and opacity.
    EXPECT_EQ(band[0].args, (std::vector<std::string>{std::to_string(spr::s_defback), "0", "480", "220", "20",
                                                             "20", "0", "0", "0.75"}));
    const Drawing labels = Drawn(rest, "draw_text_transformed_colour");
    struct Expect {
        const char* text;
        double x, scale, colour;
        int32_t strip;
    };
    const Expect expect[] = {{"EASY", 240, 0.5, kHalfGrey, spr::s_grad_bgreen},
                             {"NORMAL", 480, 1, kWhite, spr::s_grad_byellow},
                             {"HARD", 720, 0.5, kHalfGrey, spr::s_grad_borange},
                             {"LUNATIC", 960, 0.5, kHalfGrey, spr::s_grad_bpurple}};
    for (const Expect& e : expect) {
        size_t at = 0;
        // at ties the call to its gradient: the same index is used in strips further down.
        const Call* c = Find(labels, e.text, &at);
        ASSERT_NE(c, nullptr) << e.text;
        // Argument 2 is the text, 3 and 4 are the scales, 6 the first of four corner colours and
        // 10 the opacity.
        EXPECT_EQ(c->num(0), e.x) << e.text;
        EXPECT_EQ(c->num(1), 220) << e.text;
        EXPECT_EQ(c->num(3), e.scale) << e.text;
        EXPECT_EQ(c->num(4), e.scale) << e.text;
        EXPECT_EQ(c->num(6), e.colour) << e.text;
        EXPECT_EQ(c->num(10), 1) << e.text;
        EXPECT_EQ(labels.strips[at], e.strip) << e.text;
    }
    size_t at = 0;
    const Call* heading = Find(labels, "MODE SELECT", &at);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->num(0), 480);
    EXPECT_EQ(heading->num(1), 32);
    EXPECT_EQ(heading->num(3), 0.75);
    EXPECT_EQ(labels.strips[at], spr::s_grad_copper);
    const std::vector<Call> box = rest.Named("draw_roundrect_ext");
    ASSERT_EQ(box.size(), 1u);
    // The box reaches 300 to each side of 480 with a margin of 10, hence 170 and 790.
    EXPECT_EQ(box[0].args, (std::vector<std::string>{"170", "310", "790", "402", "8", "8", "0"}));

    // The first drawn step: everything at the fade's first level, the band
    // and box barely open.
    const Step& first = In(t, 1);
    const double state = first.Watched("def_select.state");
    EXPECT_NEAR(state, 0.03, 1e-9);
    std::vector<Call> opening;
    for (const Call& c : first.Named("draw_sprite_ext"))
        if (c.num(0) == spr::s_defback) opening.push_back(c);
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_NEAR(opening[0].num(5), 20 * state, 1e-9);
    EXPECT_NEAR(opening[0].num(8), 0.75 * state, 1e-9);
    const std::vector<Call> narrow = first.Named("draw_roundrect_ext");
    ASSERT_EQ(narrow.size(), 1u);
    // At 0.03 the half width is 9, so the box runs from 461 to 499: the margin is there from the
    // start and does not scale.
    EXPECT_NEAR(narrow[0].num(0), 480 - 300 * state - 10, 1e-9);
    EXPECT_NEAR(narrow[0].num(2), 480 + 300 * state + 10, 1e-9);
    const Drawing fading = Drawn(first, "draw_text_transformed_colour");
    const Call* normal = Find(fading, "NORMAL");
    ASSERT_NE(normal, nullptr);
    EXPECT_NEAR(normal->num(10), state, 1e-9);
}

TEST_F(Drawing_, ThePortraitRowAtRest)
{
    WriteScores("{ \"chara_open_flag\": 1 }");
    // NORMAL chosen in step 2: the row is made in step 22 and is fully in
    // 34 steps later.
    const Trace t = RunIn(Way::MainGame, 60, {{2, {vk_z}}}, {"-calls", kCalls, "-watch", "chara_select.state"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& rest = In(t, 58);
    ASSERT_EQ(rest.Watched("chara_select.state"), 1);
    // Filled in drawing order, so the comparisons below check the order as well as the arguments.
    std::vector<std::vector<std::string>> portraits, panels;
    for (const Call& c : rest.Named("draw_sprite_ext")) {
        if (c.num(0) == spr::s_saintgraph) portraits.push_back(c.args);
        if (c.num(0) == spr::s_defback) panels.push_back(c.args);
    }
    const std::string saint = std::to_string(spr::s_saintgraph), back = std::to_string(spr::s_defback);
    // The grey goes through long because to_string of a double would add decimals, which the
    // trace's text does not have.
    const std::string white = "16777215", grey = std::to_string(long(kGrey127));
    EXPECT_EQ(portraits, (std::vector<std::vector<std::string>>{{saint, "0", "480", "320", "1", "1", "0", white, "1"},
                                                                 {saint, "1", "720", "320", "0.5", "0.5", "0", grey, "1"},
                                                                 {saint, "2", "960", "320", "0.5", "0.5", "0", grey, "1"}}));
    // The first three belong to the row. The strip remains after its choice and still draws its
    // band, so a fourth is expected with height and opacity 0.
    EXPECT_EQ(panels, (std::vector<std::vector<std::string>>{{back, "0", "480", "320", "20", "60", "0", "0", "0.75"},
                                                              {back, "0", "0", "490", "12", "24", "0", "0", "0.75"},
                                                              {back, "0", "960", "490", "12", "24", "0", "0", "0.75"},
                                                              // the strip's, closed
                                                              {back, "0", "480", "220", "20", "0", "0", "0", "0"}}));
    std::vector<std::string> labels;
    // The x of 625 picks the panel's two captions out of the other text; each is joined with its
    // y.
    for (const Call& c : rest.Named("draw_text"))
        if (c.num(0) == 625) labels.push_back(c.args[2] + "@" + c.args[1]);
    EXPECT_EQ(labels, (std::vector<std::string>{"\"Shot\"@442", "\"Buster\"@490"}));
    const Drawing texts = Drawn(rest, "draw_text_transformed_colour");
    size_t at = 0;
    ASSERT_NE(Find(texts, "CHARACTER SELECT", &at), nullptr);
    EXPECT_EQ(texts.strips[at], spr::s_grad_copper);
}

struct Choices {
    const char* name;
    Way way;
    const char* scores;
    const char* heading;
    int32_t headingStrip;
    const char* difficulty;
    int32_t difficultyStrip;
};
std::ostream& operator<<(std::ostream& out, const Choices& c) { return out << c.name; }

class ConfirmationDrawing : public SelectPlay, public ::testing::WithParamInterface<Choices> {};

// HARD and diana chosen (the extra game's row holds diana alone).
TEST_P(ConfirmationDrawing, ShowsTheChoicesBesideThePortrait)
{
    const Choices& c = GetParam();
    WriteScores(c.scores);
    // HARD is accepted in step 6, so the row is made in 26, where down moves to slot 1; the accept
    // in 36 makes the confirmation in 56, which is fully in by 89. In the extra game both downs
    // leave the cursor on the only entry, so the same presses serve.
    const Trace t = RunIn(c.way, 95, {{2, {vk_down}}, {6, {vk_z}}, {32, {vk_down}}, {36, {vk_z}}},
                          {"-calls", kCalls, "-watch", "select_check.state"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& rest = In(t, 92);
    ASSERT_EQ(rest.Watched("select_check.state"), 1);
    // The difficulty label is drawn without colour arguments, the headings with them, so two
    // function names are needed.
    const Drawing texts = Drawn(rest, "draw_text_transformed");
    size_t at = 0;
    const Call* label = Find(texts, c.difficulty, &at);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->num(0), 880);
    EXPECT_EQ(label->num(1), 200);
    EXPECT_EQ(label->num(3), 0.666);
    EXPECT_EQ(texts.strips[at], c.difficultyStrip);
    for (const char* word : {"Mode", "Character"}) EXPECT_NE(Find(texts, word), nullptr) << word;
    const Drawing headings = Drawn(rest, "draw_text_transformed_colour");
    // Find overwrites at, which from here on refers to headings.
    ASSERT_NE(Find(headings, c.heading, &at), nullptr);
    EXPECT_EQ(headings.strips[at], c.headingStrip);
    // The confirmation's portrait is the one in white: the row's, hidden
    // behind it, is drawn in black.
    auto portraitOf = [](const Step& s) {
        std::vector<Call> out;
        for (const Call& p : s.Named("draw_sprite_ext"))
            if (p.num(0) == spr::s_saintgraph && p.num(7) == 16777215) out.push_back(p);
        return out;
    };
    const std::vector<Call> shown = portraitOf(rest);
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<std::string> portrait = shown[0].args;
    EXPECT_EQ(portrait, (std::vector<std::string>{std::to_string(spr::s_saintgraph), "1", "240", "320", "1", "1", "0",
                                                   "16777215", "1"}));
    // While fading in, the portrait slides from the middle and widens.
    const Step& first = In(t, 56);
    const double state = first.Watched("select_check.state");
    EXPECT_NEAR(state, 0.03, 1e-9);
    const std::vector<Call> sliding = portraitOf(first);
    ASSERT_EQ(sliding.size(), 1u);
    // The x is rounded to a whole pixel: at 0.03 it is 480 - 7.2 = 472.8, drawn at 473.
    EXPECT_EQ(sliding[0].num(2), std::round(480 - 240 * state));
    EXPECT_NEAR(sliding[0].num(4), state, 1e-9);
    EXPECT_NEAR(sliding[0].num(8), state, 1e-9);
}

// Practice differs in its heading and the heading's gradient; the extra game keeps the main
// heading but shows EXTRA, although down was pressed before the accept.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConfirmationDrawing,
    ::testing::Values(Choices{"MainGame", Way::MainGame, "{ }", "GAMES YOU CHOSE", spr::s_grad_gray, "HARD",
                              spr::s_grad_borange},
                      Choices{"ExtraGame", Way::ExtraGame, "{ \"extra_flag\": 1, \"clear_count12\": 1 }",
                              "GAMES YOU CHOSE", spr::s_grad_gray, "EXTRA", spr::s_grad_bholy},
                      Choices{"Practice", Way::Practice, "{ }", "CHOOSE STAGE", spr::s_grad_copper, "HARD",
                              spr::s_grad_borange}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

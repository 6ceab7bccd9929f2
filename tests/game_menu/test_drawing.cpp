// The drawing scripts, called once each by the fixture's painter in its
// Draw, seen as the builtin calls they make.
#include <cmath>

#include "tests/game_menu/play_trace.h"

namespace {

// Sprite indices the game's manifest fixes.
constexpr const char* kSysWin = "22";
// The indices are kept as text because WithSprite splices them into expected trace lines, which
// are compared as strings.
constexpr const char* kBalloon = "1";
constexpr const char* kSmallBalloon = "2";

// Plays the drawing room once for the whole suite and lets the tests read the one shared trace.
// Each test picks out the calls of a named case, so the tests do not depend on each other's order.
// If the run could not start, exitCode keeps its -1 and SetUp fails every test.
class MenuDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One frame is enough, since the painter calls each script once. The builtins the tests
        // look for all begin with one of these four prefixes.
        trace_ = new PlayTrace(Play(1, "rm_menu_draw", {"-calls", "draw_,shader_,texture_,sprite_get_"}));
    }
    // Checked in every test: a failure in the suite's set-up would only skip them.
    void SetUp() override { ASSERT_EQ(trace_->exitCode, 0); }
    static void TearDownTestSuite()
    {
        // The folder's path lives in the trace, so the folder has to go before the trace is
        // deleted.
        RemoveFolder(*trace_);
        delete trace_;
        trace_ = nullptr;
    }
    static std::vector<std::string> Calls(const std::string& name) { return trace_->Calls(name); }
    static PlayTrace* trace_;
};
PlayTrace* MenuDrawing::trace_ = nullptr;

// Puts a sprite index in place of the letter S, so that one expected list can serve any sprite:
// with "22", "draw_sprite S 0 10 21" becomes "draw_sprite 22 0 10 21". The first " S" of a line is
// replaced, and a line without one stays as it is.
std::vector<std::string> WithSprite(const char* sprite, std::vector<std::string> calls)
{
    for (std::string& c : calls) {
        const size_t at = c.find(" S");
        if (at != std::string::npos) c.replace(at + 1, 1, sprite);
    }
    return calls;
}

// A strip: the vertex calls between one begin and its end.
std::vector<std::vector<std::string>> Strips(const std::vector<std::string>& calls)
{
    std::vector<std::vector<std::string>> strips;
    bool open = false;
    for (const std::string& c : calls) {
        // Matching by prefix also accepts the longer names of the begin and vertex calls, such as
        // draw_vertex_colour. A begin without vertices still adds an empty strip, so an empty
        // result means that no primitive was begun.
        if (c.rfind("draw_primitive_begin", 0) == 0) {
            strips.emplace_back();
            open = true;
        } else if (c == "draw_primitive_end") {
            open = false;
        } else if (open && c.rfind("draw_vertex", 0) == 0) {
            strips.back().push_back(c);
        }
    }
    return strips;
}

TEST_F(MenuDrawing, WindowFillsItsRoundedRectangle)
{
    // The nine frames go row by row. The corners measure 54 by 32 and keep their size, while the
    // rest stretches to fill 200 by 100: the middle is 200 - 2 * 54 = 92 wide and 100 - 2 * 32 =
    // 36 high.
    EXPECT_EQ(Calls("window"), WithSprite(kSysWin, {"sprite_get_width S", "sprite_get_height S",
                                                    "draw_sprite S 0 10 21",
                                                    "draw_sprite_stretched S 1 64 21 92 32",
                                                    "draw_sprite S 2 156 21",
                                                    "draw_sprite_stretched S 3 10 53 54 36",
                                                    "draw_sprite_stretched S 4 64 53 92 36",
                                                    "draw_sprite_stretched S 5 156 53 54 36",
                                                    "draw_sprite S 6 10 89",
                                                    "draw_sprite_stretched S 7 64 89 92 32",
                                                    "draw_sprite S 8 156 89"}));
}

TEST_F(MenuDrawing, BalloonTailsSitAQuarterOfTheSpareHeightDown)
{
    // The top row is the same in every case. It is 16 high and ends at y = 100, where the middle
    // part begins; the columns are 40, 80 and 40 wide.
    const std::vector<std::string> top = {"sprite_get_width S", "sprite_get_height S", "draw_sprite S 0 60 84",
                                          "draw_sprite_stretched S 1 100 84 80 16", "draw_sprite S 2 180 84"};
    auto with = [&](std::vector<std::string> middle, std::vector<std::string> bottom) {
        std::vector<std::string> all = top;
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), bottom.begin(), bottom.end());
        return all;
    };
    // The bottom row starts right under a middle part of 48, at 100 + 48 = 148.
    const std::vector<std::string> bottom48 = {"draw_sprite S 6 60 148", "draw_sprite_stretched S 7 100 148 80 16",
                                               "draw_sprite S 8 180 148"};
    // The tail, frame 9, is 16 high and leaves 48 - 16 = 32 spare. A quarter of that, 8, goes
    // above it and 24 below, so the left side becomes three pieces: 8, 16 and 24.
    EXPECT_EQ(Calls("balloon 48 left"),
              WithSprite(kBalloon, with({"draw_sprite_stretched S 3 60 100 40 8", "draw_sprite_stretched S 9 60 108 40 16",
                                         "draw_sprite_stretched S 3 60 124 40 24",
                                         "draw_sprite_stretched S 4 100 100 80 48",
                                         "draw_sprite_stretched S 5 180 100 40 48"},
                                        bottom48)));
    EXPECT_EQ(trace_->Noted("toge_h"), "8 number");
    // A height of 16 is just the tail's own, so nothing is spare. The side pieces above and below
    // it are still drawn, with height 0.
    EXPECT_EQ(Calls("balloon 16 left"),
              WithSprite(kBalloon, with({"draw_sprite_stretched S 3 60 100 40 0", "draw_sprite_stretched S 9 60 100 40 16",
                                         "draw_sprite_stretched S 3 60 116 40 0",
                                         "draw_sprite_stretched S 4 100 100 80 16",
                                         "draw_sprite_stretched S 5 180 100 40 16"},
                                        {"draw_sprite S 6 60 116", "draw_sprite_stretched S 7 100 116 80 16",
                                         "draw_sprite S 8 180 116"})));
    // Without a tail, the left side is one piece of frame 3 over the full 48.
    EXPECT_EQ(Calls("balloon text side"),
              WithSprite(kBalloon, with({"draw_sprite_stretched S 3 60 100 40 48",
                                         "draw_sprite_stretched S 4 100 100 80 48",
                                         "draw_sprite_stretched S 5 180 100 40 48"},
                                        bottom48)));
    // On the right the split is the same 8, 16 and 24, but made of frames 5 and 10, while the left
    // side stays whole.
    EXPECT_EQ(Calls("balloon right other sprite"),
              WithSprite(kSmallBalloon,
                         with({"draw_sprite_stretched S 3 60 100 40 48", "draw_sprite_stretched S 4 100 100 80 48",
                               "draw_sprite_stretched S 5 180 100 40 8", "draw_sprite_stretched S 10 180 108 40 16",
                               "draw_sprite_stretched S 5 180 124 40 24"},
                              bottom48)));
}

// The eight black copies round a centre at a radius, then the text.
void ExpectRim(const std::vector<std::string>& texts, double cx, double cy, double radius, double alpha)
{
    // Nine calls are needed because the eight copies and the text after them are read by index.
    ASSERT_GE(texts.size(), 9u);
    for (int k = 0; k < 8; ++k) {
        const double a = k * 45 * M_PI / 180;
        const std::string& c = texts[size_t(k)];
        EXPECT_NEAR(Arg(c, 0), cx + radius * std::cos(a), 1e-5) << c;
        // The sine is subtracted because y grows downwards on the screen. A negative radius starts
        // the circle on the opposite side, so the order of the copies is checked too.
        EXPECT_NEAR(Arg(c, 1), cy - radius * std::sin(a), 1e-5) << c;
        // Arguments 8 to 11 are the four corner colours and 12 is the alpha.
        for (size_t colour = 8; colour < 12; ++colour) EXPECT_EQ(Arg(c, colour), 0) << c;
        EXPECT_EQ(Arg(c, 12), alpha) << c;
        EXPECT_EQ(Arg(c, 4), -1) << "no wrapping";
    }
    const std::vector<std::string> text = Words(texts[8]);
    // Fourteen words are the name and thirteen arguments. The text itself is expected at 100, 200
    // whatever centre was passed, since a shadow's centre is shifted away from it.
    ASSERT_EQ(text.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(text.begin() + 1, text.begin() + 3), (std::vector<std::string>{"100", "200"}));
    EXPECT_EQ(text[3], "\"abcd\\ngh\"") << "tags collapsed to their words";
    // The two upper corners are white and the two lower ones dark grey, 4210752 being 0x404040.
    // The last word, the alpha, is left out of the comparison.
    EXPECT_EQ(std::vector<std::string>(text.begin() + 9, text.end() - 1),
              (std::vector<std::string>{"16777215", "16777215", "4210752", "4210752"}));
}

TEST_F(MenuDrawing, GradientStringShadowTextAndReading)
{
    const std::vector<std::string> calls = Calls("grad shadow");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "draw_set_font 0");
    EXPECT_EQ(calls[1], "draw_set_halign 0");
    EXPECT_EQ(calls.back(), "draw_set_halign 0") << "left alignment is left behind, though the caller had centre";
    const std::vector<std::string> texts = Named(calls, "draw_text_ext_transformed_colour");
    ASSERT_EQ(texts.size(), 11u) << "eight shadow copies, the text, a reading and its black copy";
    // rim -2: a soft shadow round the point one pixel right and down.
    ExpectRim(texts, 101, 201, -1, 0.75);
    EXPECT_EQ(Arg(texts[8], 3), 12) << "line separation: spacing times font size";
    // The black copy comes before the reading, so the reading is drawn over it and the copy shows
    // one pixel to the right and below.
    const std::string& black = texts[9];
    const std::string& reading = texts[10];
    EXPECT_EQ(Words(reading)[3], "\"ef\"");
    EXPECT_EQ(Arg(black, 0), Arg(reading, 0) + 1);
    EXPECT_EQ(Arg(black, 1), Arg(reading, 1) + 1);
    EXPECT_EQ(Arg(reading, 1), 200 - 6) << "half a font size above its line";
    EXPECT_GT(Arg(reading, 0), 100) << "above the word, to the right of the line start";
    EXPECT_EQ(Arg(reading, 5), 0.5);
    EXPECT_EQ(Arg(reading, 6), 0.5);
    EXPECT_EQ(Arg(reading, 8), 16777215);
    EXPECT_EQ(Arg(reading, 10), 4210752);
    EXPECT_EQ(Arg(black, 8), 0);
}

TEST_F(MenuDrawing, GradientStringRims)
{
    const std::vector<std::string> rim = Named(Calls("grad rim"), "draw_text_ext_transformed_colour");
    ASSERT_EQ(rim.size(), 11u);
    // A positive rim is used directly as the radius, centred on the text's own point and fully
    // opaque, unlike the shifted shadow at 0.75.
    ExpectRim(rim, 100, 200, 2, 1);
    const std::vector<std::string> small = Named(Calls("grad small rim"), "draw_text_ext_transformed_colour");
    ASSERT_EQ(small.size(), 10u) << "a rim of 0.5, but no black copy of the reading";
    ExpectRim(small, 100, 200, 0.5, 1);
    EXPECT_EQ(Named(Calls("grad halign 0"), "draw_text_ext_transformed_colour").size(), 2u) << "rim 0: text and reading";
}

TEST_F(MenuDrawing, GradientStringAlignmentAndSqueeze)
{
    const std::vector<std::string> five = Calls("grad halign 5");
    ASSERT_FALSE(five.empty());
    EXPECT_EQ(five[1], "draw_set_halign 5");
    const std::vector<std::string> left = Named(Calls("grad halign 0"), "draw_text_ext_transformed_colour");
    // The unusual value 5 reaches draw_set_halign unchanged, yet every text call has to equal
    // those of the left-aligned case, positions included.
    EXPECT_EQ(Named(five, "draw_text_ext_transformed_colour"), left) << "readings placed as for left";

    const std::vector<std::string> free = Named(Calls("grad no limit"), "draw_text_ext_transformed_colour");
    const std::vector<std::string> squeezed = Named(Calls("grad squeezed"), "draw_text_ext_transformed_colour");
    const std::vector<std::string> zero = Named(Calls("grad zero width"), "draw_text_ext_transformed_colour");
    ASSERT_EQ(free.size(), 2u);
    ASSERT_EQ(squeezed.size(), 2u);
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_EQ(Arg(free[0], 3), 18) << "spacing 1.5 of a font size of 12";
    EXPECT_EQ(Arg(free[0], 5), 2);
    EXPECT_EQ(Arg(free[0], 6), 2);
    EXPECT_GT(Arg(squeezed[0], 5), 0);
    EXPECT_LT(Arg(squeezed[0], 5), 2) << "squeezed horizontally";
    EXPECT_EQ(Arg(squeezed[0], 6), 2) << "never vertically";
    // The reading keeps half of the text's horizontal scale after the squeeze as well, so it
    // narrows along with its word.
    EXPECT_DOUBLE_EQ(Arg(squeezed[1], 5), Arg(squeezed[0], 5) / 2);
    EXPECT_EQ(Arg(zero[0], 5), 0);
    // Right-aligned: the reading sits left of the anchor, and at it when squeezed to nothing.
    EXPECT_LT(Arg(free[1], 0), 100);
    // The reading's distance from the anchor shrinks with the horizontal scale: furthest left
    // without a limit, nearer when squeezed, and exactly at 100 for a scale of 0.
    EXPECT_GT(Arg(squeezed[1], 0), Arg(free[1], 0));
    EXPECT_EQ(Arg(zero[1], 0), 100);
    EXPECT_EQ(Arg(free[1], 1), 200 - 12) << "half a font size at scale 2";

    const std::vector<std::string> malformed = Calls("grad malformed");
    ASSERT_EQ(Named(malformed, "draw_text_ext_transformed_colour").size(), 1u);
    // Brackets in the wrong order are not taken for a tag: the text is drawn as it stands, in a
    // single call without a reading.
    EXPECT_EQ(Words(Named(malformed, "draw_text_ext_transformed_colour")[0])[3], "\"x>y<z\"");
}

TEST_F(MenuDrawing, ShaderScriptsSetUpTheirShaders)
{
    // The exact order is checked here: the shader is set first, then the gradient's texture goes
    // to its sampler stage, and then the frame's place on its texture page goes to the uniform.
    // Pointers stand in the trace as "ptr", so their values are not compared.
    const std::vector<std::string> pre = Calls("gmap pos pre");
    ASSERT_EQ(pre.size(), 8u);
    EXPECT_EQ(pre[0], "shader_set 2");
    EXPECT_EQ(pre[1], "shader_get_sampler_index 2 \"tex_grad\"");
    EXPECT_EQ(pre[2], "sprite_get_texture 179 0");
    EXPECT_EQ(pre[3], "texture_set_stage 1 ptr");
    EXPECT_EQ(pre[4], "shader_get_uniform 2 \"uni_uvs\"");
    EXPECT_EQ(pre[5], "sprite_get_uvs 179 0");
    EXPECT_EQ(Words(pre[6])[0], "shader_set_uniform_f_array");
    // Ten words are the name, the uniform handle and the eight numbers.
    EXPECT_EQ(Words(pre[6]).size(), 10u) << "the eight numbers of the frame";
    EXPECT_EQ(pre[7], "texture_set_interpolation_ext 2 0");

    const std::vector<std::string> blur = Calls("blur -3");
    ASSERT_EQ(blur.size(), 6u);
    EXPECT_EQ(blur[0], "shader_set 5");
    EXPECT_EQ(blur[1], "shader_get_uniform 5 \"blur_size\"");
    // Argument 0 is the uniform's handle, so the size is argument 1.
    EXPECT_EQ(Arg(blur[2], 1), 0) << "a negative size counts as 0";
    EXPECT_EQ(blur[3], "texture_set_interpolation_ext 5 1");
    EXPECT_EQ(blur[4], "shader_get_sampler_index 5 \"zk_BaseTexture\"");
    EXPECT_EQ(Words(blur[5])[0], "texture_set_repeat_ext");
    EXPECT_EQ(Arg(blur[5], 1), 0);
    EXPECT_EQ(Calls("reset"), (std::vector<std::string>{"shader_reset"}));

    const std::vector<std::string> variants = Calls("gmap variants");
    // Each family of calls is compared in its own order; how the families interleave is left
    // unchecked.
    EXPECT_EQ(Named(variants, "shader_set"),
              (std::vector<std::string>{"shader_set 0", "shader_set 1", "shader_set 3", "shader_set 4", "shader_set 8"}));
    EXPECT_EQ(Named(variants, "texture_set_interpolation_ext"),
              (std::vector<std::string>{"texture_set_interpolation_ext 1 0", "texture_set_interpolation_ext 3 0",
                                        "texture_set_interpolation_ext 2 0"}));
    EXPECT_EQ(Named(variants, "texture_set_stage"),
              (std::vector<std::string>{"texture_set_stage 1 ptr", "texture_set_stage 1 ptr",
                                        "texture_set_stage 0 ptr", "texture_set_stage 1 ptr"}));
    EXPECT_EQ(variants.back(), "shader_reset");
    EXPECT_TRUE(Calls("shaders off").empty()) << "with shaders off no script makes a call";
}

// Checks a textured vertex, whose arguments are x, y and the two texture coordinates. Positions
// come from sines and cosines and get a wider tolerance than the coordinates, which are plain
// fractions.
void ExpectVertex(const std::string& v, double x, double y, double tu, double tv)
{
    EXPECT_NEAR(Arg(v, 0), x, 1e-4) << v;
    EXPECT_NEAR(Arg(v, 1), y, 1e-4) << v;
    EXPECT_NEAR(Arg(v, 2), tu, 1e-12) << v;
    EXPECT_NEAR(Arg(v, 3), tv, 1e-12) << v;
}

TEST_F(MenuDrawing, TexturedRings)
{
    const auto seven = Strips(Calls("ring 7 arguments"));
    ASSERT_EQ(seven.size(), 1u);
    // Vertices come in pairs, inner before outer, and a strip has one pair more than it has
    // segments, so that it closes: 16 segments make 17 pairs, or 34 vertices. Vertex 8 opens the
    // fifth pair, 4 / 16 of the way round.
    ASSERT_EQ(seven[0].size(), 34u);
    // Half the sprite's height (20) either side of radius 50.
    ExpectVertex(seven[0][0], 240, 200, 0, 1);
    ExpectVertex(seven[0][1], 260, 200, 0, 0);
    ExpectVertex(seven[0][8], 200, 240, 0.25, 1);  // a quarter turn towards decreasing angles
    ExpectVertex(seven[0][33], 260, 200, 1, 0);
    EXPECT_EQ(Named(Calls("ring 7 arguments"), "sprite_get_texture").size(), 1u);

    const auto nine = Strips(Calls("ring 9 arguments"));
    // The texture repeats four times, one strip to a quarter turn. Each strip has 8 segments and
    // so 18 vertices, and runs from 0 to 1 across the texture; strip j starts at -90 * j degrees.
    ASSERT_EQ(nine.size(), 4u);
    for (size_t j = 0; j < 4; ++j) {
        ASSERT_EQ(nine[j].size(), 18u) << j;
        const double d = -90.0 * double(j) * M_PI / 180;
        ExpectVertex(nine[j][0], 200 + 40 * std::cos(d), 200 - 40 * std::sin(d), 0, 1);
        ExpectVertex(nine[j][17], 200 + 60 * std::cos(d - M_PI / 2), 200 - 60 * std::sin(d - M_PI / 2), 1, 0);
    }
    EXPECT_EQ(Named(Calls("ring 9 arguments"), "sprite_get_texture").size(), 4u) << "looked up for every repeat";
    // The sprite's height is not looked up in this form, although the radii are again 40 and 60.
    EXPECT_TRUE(Named(Calls("ring 9 arguments"), "sprite_get_height").empty());

    const auto half = Strips(Calls("ring half width 0"));
    ASSERT_EQ(half.size(), 1u);
    ASSERT_EQ(half[0].size(), 18u);
    // A half width of 0 gives the same radii, 40 and 60, as the form with seven arguments.
    ExpectVertex(half[0][0], 240, 200, 0, 1);
    ExpectVertex(half[0][1], 260, 200, 0, 0);
    EXPECT_TRUE(Strips(Calls("ring no segments")).empty());
}

// The inner and outer radius of a strip's first pair, which lies at direction 0.
std::pair<double, double> Radii(const std::vector<std::string>& strip)
{
    return {Arg(strip[0], 0) - 200, Arg(strip[1], 0) - 200};
}

TEST_F(MenuDrawing, RadialFans)
{
    const auto plain = Strips(Calls("radial defaults"));
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(plain[0].size(), 34u);
    ExpectVertex(plain[0][0], 200, 200, 0, 1);
    ExpectVertex(plain[0][1], 260, 200, 0, 0);
    // Vertex 3 is the outer one of the second pair, a sixteenth of a turn or 22.5 degrees on,
    // which is the pi / 8 used here.
    ExpectVertex(plain[0][3], 200 + 60 * std::cos(-M_PI / 8), 200 - 60 * std::sin(-M_PI / 8), 1.0 / 16, 0);

    // Only the fraction of the offset counts: 2.25 acts as 0.25 and cuts the radius of 60 at 15.
    // The texture wraps at the cut, so the centre and the outer edge both carry 0.25.
    const auto quarter = Strips(Calls("radial offset 2.25"));
    ASSERT_EQ(quarter.size(), 2u);
    EXPECT_EQ(Radii(quarter[0]), std::make_pair(0.0, 15.0));
    EXPECT_EQ(Arg(quarter[0][0], 3), 0.25);
    EXPECT_EQ(Radii(quarter[1]), std::make_pair(15.0, 60.0));
    EXPECT_EQ(Arg(quarter[1][1], 3), 0.25);
    // A negative offset wraps upwards: -0.25 becomes 0.75, and the cut lies at 45.
    const auto threeQuarters = Strips(Calls("radial offset -0.25"));
    ASSERT_EQ(threeQuarters.size(), 2u);
    EXPECT_EQ(Radii(threeQuarters[0]), std::make_pair(0.0, 45.0));
    EXPECT_EQ(Arg(threeQuarters[0][0], 3), 0.75);

    // Three bands over 60 pixels are 20 wide each. Shifted by half a band, they leave a 10 pixel
    // piece at the centre and another at the edge, which makes four strips.
    const auto bands = Strips(Calls("radial 3 bands"));
    ASSERT_EQ(bands.size(), 4u);
    const std::pair<double, double> expected[] = {{0, 10}, {10, 30}, {30, 50}, {50, 60}};
    for (size_t b = 0; b < 4; ++b) {
        EXPECT_EQ(bands[b].size(), 34u);
        const auto [inner, outer] = Radii(bands[b]);
        EXPECT_NEAR(inner, expected[b].first, 1e-4) << b;
        EXPECT_NEAR(outer, expected[b].second, 1e-4) << b;
    }
    EXPECT_TRUE(Strips(Calls("radial no bands")).empty());
    EXPECT_TRUE(Strips(Calls("radial one segment")).empty());
}

TEST_F(MenuDrawing, ColouredRings)
{
    const auto disc = Strips(Calls("ring colour disc"));
    ASSERT_EQ(disc.size(), 1u);
    // 74 vertices are 37 pairs, or 36 segments of 10 degrees, so the pair at 90 degrees is
    // vertices 18 and 19.
    ASSERT_EQ(disc[0].size(), 74u);
    EXPECT_EQ(disc[0][0], "draw_vertex_colour 300 300 255 1") << "a width over the radius leaves no hole";
    EXPECT_EQ(trace_->Noted("inr"), "0 number");
    EXPECT_TRUE(Calls("ring colour radius 0").empty());
    EXPECT_EQ(trace_->Case("ring colour radius 0").size(), 1u);
    // The note is read from its own case because Noted returns the first "inr" in the trace, which
    // is the disc's. Only the start is compared, as the harness appends an object and an id.
    EXPECT_EQ(trace_->Case("ring colour radius 0")[0].rfind("  note inr = 77 number", 0), 0u) << "inr untouched";

    const auto ring = Strips(Calls("ring colour"));
    ASSERT_EQ(ring.size(), 1u);
    ASSERT_EQ(ring[0].size(), 74u);
    EXPECT_EQ(ring[0][0], "draw_vertex_colour 330 300 65280 1");
    EXPECT_EQ(ring[0][1], "draw_vertex_colour 340 300 255 1");
    // At 90 degrees, the vertical scale halves the offsets.
    EXPECT_NEAR(Arg(ring[0][18], 0), 300, 1e-4);
    // The inner and outer edge shrink alike: 30 and 40 pixels at direction 0 become 7.5 and 10
    // here.
    EXPECT_NEAR(Arg(ring[0][18], 1), 292.5, 1e-4);
    EXPECT_NEAR(Arg(ring[0][19], 0), 300, 1e-4);
    EXPECT_NEAR(Arg(ring[0][19], 1), 290, 1e-4);
}

TEST_F(MenuDrawing, SimpleScripts)
{
    const std::vector<std::string> pos = Named(Calls("scale rotate"), "draw_sprite_pos");
    ASSERT_EQ(pos.size(), 1u);
    // The corners run clockwise from the top left and span 64 by 32 around 400, 300.
    const double corners[] = {368, 284, 432, 284, 432, 316, 368, 316};
    for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(Arg(pos[0], 2 + k), corners[k], 1e-4) << pos[0];
    EXPECT_EQ(Arg(pos[0], 10), 0.5);

    const std::string before = trace_->Noted("alpha before");
    ASSERT_FALSE(before.empty());
    // A note reads "VALUE KIND", so the value is cut off at the space and can be spliced into the
    // expected calls as the alpha that has to be restored.
    const std::string alpha = before.substr(0, before.find(' '));
    EXPECT_EQ(Calls("rect alpha"),
              (std::vector<std::string>{"draw_get_alpha", "draw_get_colour", "draw_set_alpha 0.25",
                                        "draw_set_colour 65280", "draw_rectangle 10 10 30 40 0",
                                        "draw_set_alpha " + alpha, "draw_set_colour 255"}));
    const std::vector<std::string> four = Calls("box 4");
    ASSERT_GE(four.size(), 3u);
    // The last five calls are the drawing and the restoring. Without a colour and an alpha of its
    // own, the box uses the ones in force.
    EXPECT_EQ(std::vector<std::string>(four.end() - 5, four.end()),
              (std::vector<std::string>{"draw_set_colour 255", "draw_set_alpha " + alpha, "draw_rectangle 1 2 3 4 0",
                                        "draw_set_colour 255", "draw_set_alpha " + alpha}));
    // With six arguments the box sets its own colour and alpha, and both have to be back at their
    // old values afterwards.
    const std::vector<std::string> six = Calls("box 6");
    EXPECT_EQ(std::vector<std::string>(six.end() - 5, six.end()),
              (std::vector<std::string>{"draw_set_colour 16711680", "draw_set_alpha 0.125", "draw_rectangle 1 2 3 4 0",
                                        "draw_set_colour 255", "draw_set_alpha " + alpha}));
    EXPECT_EQ(trace_->Noted("colour"), "255 number");
    EXPECT_EQ(trace_->Noted("alpha"), before);

    EXPECT_EQ(Calls("mono 1"), (std::vector<std::string>{"draw_set_colour 16777215"}));
    EXPECT_EQ(Calls("mono text"), (std::vector<std::string>{"draw_set_colour 8421504"}));
    EXPECT_EQ(Named(Calls("white and grey"), "draw_set_colour")[0], "draw_set_colour 16777215");
    EXPECT_EQ(Named(Calls("white and grey"), "draw_set_colour")[1], "draw_set_colour 8421504");
}

}  // namespace

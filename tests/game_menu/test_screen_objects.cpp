// The fade-out and the stage rooms' drawers, played in fixture rooms.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/game_menu/play_trace.h"

namespace {

// The number of the first frame block whose room is `room`; -1 if none.
long FirstFrameIn(const PlayTrace& t, const std::string& room)
{
    // The size test comes first because the subtraction below it would wrap for a shorter line.
    // Matching the blank plus the name at the line's end keeps rooms apart whose names begin
    // alike: "frame 1 room rm_menu_stage" gives 1 for rm_menu_stage, while a line ending in
    // rm_menu_stage2 does not match.
    for (const std::string& l : t.lines)
        if (l.rfind("frame ", 0) == 0 && l.size() > room.size() && l.substr(l.size() - room.size() - 1) == " " + room)
            return std::strtol(l.c_str() + 6, nullptr, 10);
    return -1;
}

// The step in which a line beginning with `prefix` was written; -1 if none.
long StepOf(const PlayTrace& t, const std::string& prefix)
{
    // Stays 0 until a step header is read, so a line written before the first step yields 0.
    // Callers that assert a result above 0 reject both that and the -1 of a missing line.
    long step = 0;
    for (const std::string& l : t.lines) {
        if (l.rfind("step ", 0) == 0) step = std::strtol(l.c_str() + 5, nullptr, 10);
        if (l.rfind(prefix, 0) == 0) return step;
    }
    return -1;
}

// The alphas a fade sets, in trace order. Lines setting exactly 1 are left out, so the indices
// count only the partial alphas. Cutting 7 characters removes "  call " and leaves the function's
// name first, as Arg is given it.
std::vector<double> FadeAlphas(const PlayTrace& t)
{
    std::vector<double> alphas;
    for (const std::string& l : t.lines)
        if (l.rfind("  call draw_set_alpha ", 0) == 0 && l != "  call draw_set_alpha 1") alphas.push_back(Arg(l.substr(7), 0));
    return alphas;
}

struct FadeCase {
    const char* room;
    int frames;           // the fade's length
    const char* reaches;  // the room it goes to
};

TEST(FadeOut, DarkensOverItsFramesThenChangesRoom)
{
    // The third room names no length or target in its case beyond what is expected of it: 30
    // frames, ending in rm_error.
    for (const FadeCase& c : {FadeCase{"rm_menu_fade30", 30, "rm_menu_after"}, FadeCase{"rm_menu_fade60", 60, "rm_menu_after"},
                              FadeCase{"rm_menu_fade_unset", 30, "rm_error"}}) {
        // Six steps more than the fade's length leave frames after the room change for
        // FirstFrameIn to find.
        PlayTrace t = Play(c.frames + 6, c.room, {"-calls", "draw_set_alpha,room_goto"});
        ASSERT_GE(t.exitCode, 0) << c.room;
        EXPECT_EQ(t.exitCode, 0) << c.room;
        const long made = StepOf(t, "  note fade made");
        ASSERT_GT(made, 0) << c.room;
        // The step that makes the fade counts as its first. Made in step 1 with 30 frames, it must
        // show the new room first in frame 30.
        EXPECT_EQ(FirstFrameIn(t, c.reaches), made + c.frames - 1)
            << c.room << ": the room changes at the end of step " << c.frames << ", counting the one it was made in";
        const std::vector<double> alphas = FadeAlphas(t);
        ASSERT_EQ(alphas.size(), size_t(c.frames - 1)) << c.room << ": full black is never drawn";
        // Alpha rises by equal parts: over 30 frames the values are 1/30, 2/30 and so on to 29/30,
        // which makes the 29 values asserted above.
        for (size_t i = 0; i < alphas.size(); ++i) EXPECT_DOUBLE_EQ(alphas[i], double(i + 1) / c.frames) << c.room;
        RemoveFolder(t);
    }
}

// With no frames to count, the new room must already show in the frame numbered like the step that
// made the fade, not one earlier as made + frames - 1 would give.
TEST(FadeOut, ZeroFramesLeavesAtTheFirstStep)
{
    PlayTrace t = Play(6, "rm_menu_fade0", {"-calls", "draw_set_alpha,room_goto"});
    ASSERT_GE(t.exitCode, 0);
    const long made = StepOf(t, "  note fade made");
    ASSERT_GT(made, 0);
    EXPECT_EQ(FirstFrameIn(t, "rm_menu_after"), made);
    // The list may be empty, and then nothing is checked. Otherwise the range test catches a
    // division by the zero length, since infinity and NaN both fail it.
    for (double a : FadeAlphas(t)) EXPECT_TRUE(a >= 0 && a <= 1) << a;
    RemoveFolder(t);
}

// The calls and notes of one step, without the harness's leading blanks.
std::vector<std::string> StepLines(const PlayTrace& t, long step)
{
    std::vector<std::string> out;
    // True only between the wanted step's header and the next step or frame header, so lines
    // belonging to a frame are not taken for the step's own.
    bool in = false;
    for (const std::string& l : t.lines) {
        if (l.rfind("step ", 0) == 0) in = std::strtol(l.c_str() + 5, nullptr, 10) == step;
        else if (l.rfind("frame ", 0) == 0) in = false;
        else if (in && (l.rfind("  call ", 0) == 0 || l.rfind("  note ", 0) == 0)) out.push_back(l.substr(2));
    }
    return out;
}

// A missing line gives lines.size(), not -1, so results can be compared as positions: a chain of
// "less than" asserts ending at the size proves that each line was found and that they came in
// order.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return lines.size();
}

// One run of the game serves all tests of this suite, which only read its trace; each picks its
// own step or frame out of it.
class StageDrawers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The watches' order matters: WatchesReadTheFirstInstance compares a frame's watch lines
        // as a list in this same order. The last two are there to come out undefined.
        trace_ = new PlayTrace(Play(6, "rm_menu_stage",
                                    {"-calls", "draw_,surface_", "-watch", "global.laser_surface", "-watch",
                                     "menu_bullet.draw_x", "-watch", "menu_bullet.effect_xrate", "-watch",
                                     "menu_bullet.alarm[1]", "-watch", "tama_base.draw_y", "-watch",
                                     "global.no_such_variable", "-watch", "menu_probe.x"}));
    }
    // Checked in every test: a failure in the suite's set-up would only skip them.
    void SetUp() override { ASSERT_EQ(trace_->exitCode, 0); }
    static void TearDownTestSuite()
    {
        // The folder goes before the trace is deleted, because RemoveFolder is given the trace.
        RemoveFolder(*trace_);
        delete trace_;
        trace_ = nullptr;
    }
    static PlayTrace* trace_;
};
PlayTrace* StageDrawers::trace_ = nullptr;

// The draw_sprite_ext calls of a step, as their words after the name.
std::vector<std::vector<std::string>> SpriteDraws(const std::vector<std::string>& lines, size_t from, size_t to)
{
    std::vector<std::vector<std::string>> out;
    // The range is half open and also stops at the end of the list, so a `to` that IndexOf did not
    // find means "to the end".
    for (size_t i = from; i < to && i < lines.size(); ++i)
        if (lines[i].rfind("call draw_sprite_ext ", 0) == 0) {
            std::vector<std::string> w = Words(lines[i].substr(5));
            out.emplace_back(w.begin() + 1, w.end());
        }
    return out;
}

TEST_F(StageDrawers, BulletGlowsAndBackings)
{
    const std::vector<std::string> step = StepLines(*trace_, 1);
    const size_t add = IndexOf(step, "call draw_set_blend_mode 1");
    // Searching from `add` skips any earlier return to mode 0. If `add` was not found, this is the
    // list's size too, and the first assert below fails.
    const size_t normal = IndexOf(step, "call draw_set_blend_mode 0", add);
    const size_t surface = IndexOf(step, "call surface_set_target");
    ASSERT_LT(add, normal);
    ASSERT_LT(normal, surface);
    using W = std::vector<std::string>;
    // Sprite 304, frame 0; drawn at draw_x, draw_y with the glow scales and angle.
    std::vector<W> glows = SpriteDraws(step, add, normal);
    // Sorted as text, so the test does not depend on the order in which the bullets are visited.
    std::sort(glows.begin(), glows.end());
    // The words follow draw_sprite_ext's arguments: sprite, frame, x, y, the two scales, angle,
    // colour and alpha. 16777215 is white; 255 is the type 3 bullet's own colour.
    EXPECT_EQ(glows, (std::vector<W>{{"304", "0", "101", "102", "1.5", "2.5", "30", "255", "0.25"},
                                     {"304", "0", "121", "102", "1.5", "2.5", "30", "16777215", "0.5"},
                                     {"304", "0", "161", "102", "1.5", "2.5", "30", "16777215", "0.5"}}))
        << "type 3 glows in its colour, others white; a bullet in a special mode gets nothing";
    // The backing belongs to the bullet at 161, which also glows above. It has to come after the
    // return to normal blending, because black adds nothing in additive mode.
    EXPECT_EQ(SpriteDraws(step, normal, surface),
              (std::vector<W>{{"304", "0", "161", "102", "2", "3", "30", "0", "1"}}))
        << "a shining bullet's black backing, with its own scales";
}

TEST_F(StageDrawers, LasersDrawThroughTheirSurface)
{
    const std::vector<std::string> step = StepLines(*trace_, 1);
    const size_t target = IndexOf(step, "call surface_set_target");
    const size_t reset = IndexOf(step, "call surface_reset_target");
    const size_t drawn = IndexOf(step, "call draw_surface ");
    ASSERT_LT(target, reset);
    ASSERT_LT(reset, drawn);
    // Together with the two asserts before it, this proves that all three calls were found.
    ASSERT_LT(drawn, step.size());
    EXPECT_EQ(step[target + 1], "call draw_clear_alpha 0 0");
    EXPECT_EQ(step[target + 2], "call draw_set_colour_write_enable 1 1 1 1");
    EXPECT_EQ(step[target + 3], "call draw_set_blend_mode 1");
    // Only the beginning is compared, as the rest of the note may differ between the two lasers.
    EXPECT_EQ(step[target + 4].rfind("note laser body menu_laser", 0), 0u);
    EXPECT_EQ(step[target + 5].rfind("note laser body menu_laser", 0), 0u);
    EXPECT_EQ(step[target + 6], "call draw_set_blend_mode 0");
    EXPECT_EQ(target + 7, reset);
    // The last argument turns alpha writing off again, so that drawing to the screen leaves its
    // alpha channel alone.
    EXPECT_EQ(step[reset + 1], "call draw_set_colour_write_enable 1 1 1 0");
    // The surface drawn must be the very one that was set as target, whatever its number; it goes
    // to the screen's corner at 0, 0.
    EXPECT_EQ(Words(step[drawn].substr(5)), (std::vector<std::string>{"draw_surface", Words(step[target].substr(5))[1], "0", "0"}));
    EXPECT_EQ(step[drawn + 1], "call draw_set_blend_mode 1");
    EXPECT_EQ(step[drawn + 2].rfind("note laser end sprites menu_laser", 0), 0u);
    EXPECT_EQ(step[drawn + 3].rfind("note laser end sprites menu_laser", 0), 0u);
    EXPECT_EQ(step[drawn + 4], "call draw_set_blend_mode 0");
}

TEST_F(StageDrawers, OneLaserSurfaceServesEveryStageRoom)
{
    int made = 0;
    // Each comparison adds 0 or 1, so this counts the exact line over the whole run, both stage
    // rooms included.
    for (const std::string& l : trace_->lines) made += l == "  call surface_create 512 512";
    EXPECT_EQ(made, 1);
    ASSERT_GT(FirstFrameIn(*trace_, "rm_menu_stage2"), 0) << "the fixture moved on to a second stage room";
    std::vector<std::string> watched;
    for (const std::string& l : trace_->lines)
        if (l.rfind("  watch global.laser_surface ", 0) == 0) watched.push_back(l);
    // Six steps give seven values, because the trace also has a frame 0.
    ASSERT_EQ(watched.size(), 7u);
    EXPECT_NE(watched[0], "  watch global.laser_surface -4");
    EXPECT_EQ(std::count(watched.begin(), watched.end(), watched[0]), 7);
    // The second room's drawer found it and drew through it.
    const std::vector<std::string> later = StepLines(*trace_, 5);
    // 29 is the length of "  watch global.laser_surface ", so what remains is the surface's
    // number.
    EXPECT_LT(IndexOf(later, "call surface_set_target " + watched[0].substr(29)), later.size());
}

TEST_F(StageDrawers, FireShadowsTakeTheEffectsLook)
{
    const std::vector<std::string> step = StepLines(*trace_, 1);
    // The first switch to additive blending marks where the bullets' drawer starts; everything
    // before it belongs to the shadows.
    const size_t add = IndexOf(step, "call draw_set_blend_mode 1");
    // Drawn before the bullets' drawer, just behind the effects; the flag 0 and the text "1" get none.
    EXPECT_EQ(SpriteDraws(step, 0, add),
              (std::vector<std::vector<std::string>>{{"304", "2", "300", "300", "2", "0.5", "45", "0", "0.5"}}));
}

// The harness's watches: a game variable or a builtin one of the first
// active instance (of the object or a child), undefined where there is none.
TEST_F(StageDrawers, WatchesReadTheFirstInstance)
{
    std::vector<std::string> frame1;
    bool in = false;
    for (const std::string& l : trace_->lines) {
        // Comparing the whole header line checks the room along with the frame number, and any
        // other frame's header ends the collecting.
        if (l.rfind("frame ", 0) == 0) in = l == "frame 1 room rm_menu_stage";
        else if (in && l.rfind("  watch ", 0) == 0) frame1.push_back(l.substr(8));
    }
    EXPECT_EQ(frame1, (std::vector<std::string>{"global.laser_surface 0", "menu_bullet.draw_x 101",
                                                "menu_bullet.effect_xrate 1.50", "menu_bullet.alarm[1] -1",
                                                "tama_base.draw_y 102", "global.no_such_variable undefined",
                                                "menu_probe.x undefined"}));
}

TEST(PlayHarness, RefusesMalformedWatchesAndCalls)
{
    // In turn: a watch without a dot, an index that is not a number, an empty name between commas,
    // and an option without its value. Each must end the run with exit code 2.
    for (std::vector<std::string> args : {std::vector<std::string>{"-watch", "nodot"}, {"-watch", "global.a[x]"},
                                          {"-calls", "draw_,,shader_"}, {"-watch"}}) {
        PlayTrace t = Play(1, "rm_menu_plain", args);
        ASSERT_GE(t.exitCode, 0) << args[0];
        EXPECT_EQ(t.exitCode, 2) << args.back();
        RemoveFolder(t);
    }
}

// A file that cannot be opened gives an empty string, which is why the caller asserts that the
// bytes are not empty before comparing.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StageDrawersPicture, ARoomWithoutBulletsLooksTheSameWithTheDrawers)
{
    PlayTrace with = Play(3, "rm_menu_empty_stage", {"--shot", "3"});
    PlayTrace without = Play(3, "rm_menu_plain", {"--shot", "3"});
    // Both runs must start in the room asked for; otherwise two pictures of some other room could
    // match.
    ASSERT_EQ(FirstFrameIn(with, "rm_menu_empty_stage"), 0);
    ASSERT_EQ(FirstFrameIn(without, "rm_menu_plain"), 0);
    const std::string a = FileBytes(with.folder + "/frame3.png");
    const std::string b = FileBytes(without.folder + "/frame3.png");
    ASSERT_FALSE(a.empty());
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two pictures.
    EXPECT_TRUE(a == b) << "the cleared laser surface leaves the screen unchanged";
    RemoveFolder(with);
    RemoveFolder(without);
}

}  // namespace

// The stage screen manager: its begin step (score roll-up, shake, slide-in,
// blink), the capture and presentation of the field and the order of what
// one frame draws.
#include <cmath>

#include "tests/game_screen/screen_fixture.h"

namespace {

// Drives the stage screen manager one event at a time and compares its variables and the logged
// drawing calls with exact values. SetUp enters the first stage, so manager_ is live before a test
// starts. BeginStep fires just the manager's begin step, while DrawOf empties the log, fires a
// draw event and returns what was called. Since these bypass the rest of a frame, a check sees the
// effect of one event and of nothing else in the room.
class Manager : public ScreenRun {
protected:
    void SetUp() override
    {
        ScreenRun::SetUp();
        if (HasFatalFailure()) return;
        InStage();
    }
    void BeginStep() { PerformInstanceEvent(manager_, manager_, kEventStep, 1); }
    double My(Var v) const { return VarOf(manager_, v).real(); }
};

// shown is the panel's score before the step, score the run's real one, and next what the panel
// must show after a single begin step.
struct RollCase {
    double shown, score, next;
};

// The climb in one step is floor(gap / 100) * 10. A gap of 10000 gives 1000, so 123450 becomes
// 124450; a gap of 201 gives 20. The gap of 200 and the drop from 5000 to 1200 skip this and land
// on the score directly.
TEST_F(Manager, ScoreRollsUpByATenthInWholeTensAndFallsAtOnce)
{
    const RollCase cases[] = {
        {0, 200, 200},             // a gap of 200 shows at once
        {0, 201, 20},              // 201 closes by floor(2.01) tens
        {0, 1000000, 100000},      // a tenth of a million
        {5000, 1200, 1200},        // a fall shows at once
        {1000, 1000, 1000},        // nothing to roll
        {123450, 133450, 124450},  // 10000 behind: 1000 more
    };
    for (const RollCase& c : cases) {
        SetVar(manager_, var::dr_score, c.shown);
        SetGlobal(gvar::now_score, c.score);
        BeginStep();
        EXPECT_EQ(My(var::dr_score), c.next) << c.shown << " -> " << c.score;
    }
}

TEST_F(Manager, StageStartShowsTheCarriedScoreAtOnce)
{
    // The stage base's create set it from the run's score before any step.
    EXPECT_EQ(My(var::dr_score), G(gvar::now_score));
}

TEST_F(Manager, ShakeSetGivesSixShakenStepsAndSmallerRequestsChangeNothing)
{
    Run(tsl_Script_shake_set, manager_, 3);
    EXPECT_EQ(My(var::gap), 3);
    Run(tsl_Script_shake_set, manager_, 1);
    EXPECT_EQ(My(var::gap), 3) << "a weaker shake does not replace a stronger one";

    // A step shakes with the gap it finds and then lowers it by 0.5, so a request of 3 lasts six
    // steps.
    const double amplitudes[] = {3, 2.5, 2, 1.5, 1, 0.5};
    for (double a : amplitudes) {
        BeginStep();
        const double dx = My(var::draw_x), dy = My(var::draw_y);
        // Rounding moves a component by at most 0.5 and so the length by at most about 0.71, which
        // the margin of 1 below covers.
        EXPECT_EQ(dx, std::round(dx));
        EXPECT_EQ(dy, std::round(dy));
        // Rounded components of a vector of length a.
        EXPECT_LE(std::hypot(dx, dy), a + 1) << a;
        EXPECT_EQ(My(var::gap), a - 0.5);
    }
    // The gap is 0 after the sixth step, but the offsets still belong to that step's shake; the
    // seventh has to clear them.
    BeginStep();
    EXPECT_EQ(My(var::gap), 0);
    EXPECT_EQ(My(var::draw_x), 0);
    EXPECT_EQ(My(var::draw_y), 0);
}

TEST_F(Manager, RowsSlideInOneByOneAndThenShrinkByAFifthOfATenth)
{
    // Run start values [240, 252, 264, 276].
    for (int step = 1; step <= 12; ++step) BeginStep();
    // A row must come down to 240 before it shrinks by a twentieth per step. Element 0 starts
    // there, so it has shrunk twelve times. Element 1 starts at 252 and has just arrived; its
    // first shrink is the thirteenth step, 240 * 0.95 = 228. Element 3 is still on its way: 276 -
    // 12 = 264.
    EXPECT_NEAR(Element(gvar::panel_anim, 1), 240, 1e-9);
    EXPECT_NEAR(Element(gvar::panel_anim, 0), 240 * std::pow(0.95, 12), 1e-9);
    EXPECT_NEAR(Element(gvar::panel_anim, 3), 264, 1e-9);
    BeginStep();
    EXPECT_NEAR(Element(gvar::panel_anim, 1), 228, 1e-9);
    EXPECT_EQ(G(gvar::panel_count), 13);
    EXPECT_EQ(My(var::count), 13);
}

TEST_F(Manager, TheRankBlinkCountsDownToZeroAndStays)
{
    // From 100, the 99 steps below leave 1. The step after 0 is reached shows that the count stops
    // there and does not go negative.
    ASSERT_EQ(G(gvar::panel_flash), 100);
    for (int step = 0; step < 99; ++step) BeginStep();
    EXPECT_EQ(G(gvar::panel_flash), 1);
    BeginStep();
    EXPECT_EQ(G(gvar::panel_flash), 0);
    BeginStep();
    EXPECT_EQ(G(gvar::panel_flash), 0);
}

TEST_F(Manager, OneFrameDrawsItsSectionsInOrder)
{
    // Positions in the call log stand for drawing order. The gauge and hearts need a live player,
    // and slow_flag brings out the "Slow!!" text that must come last.
    ASSERT_NE(First(obj::player), nullptr);
    SetGlobal(gvar::rest, 3);
    SetGlobal(gvar::slow_flag, 1);
    const std::vector<Drawn> calls = DrawOf(manager_);
    ExpectNoError();

    const int gauge = IndexOf(calls, "draw_sprite");
    ASSERT_GE(gauge, 0);
    EXPECT_EQ(calls[gauge].args[0], double(spr::s_bgauge_e));
    const int capture = IndexOf(calls, "surface_copy_part");
    ASSERT_GT(capture, gauge) << "the overlays go into the field before it is captured";
    // The hearts are drawn before the capture too.
    int hearts = 0;
    for (int k = 0; k < capture; ++k)
        if (calls[k].name == "draw_sprite" && calls[k].args[0] == spr::s_miniheart) ++hearts;
    EXPECT_EQ(hearts, 3);

    const int panel = IndexOf(calls, "draw_sprite_tiled");
    ASSERT_GT(panel, capture);
    // The search starts at the panel's index, so a rectangle drawn earlier in the event cannot be
    // taken for the frame.
    const int black = IndexOf(calls, "draw_rectangle", panel);
    ASSERT_GT(black, panel);
    EXPECT_EQ(calls[black].args, (std::vector<double>{240, 14, 721, 527, 1}));
    const int red = IndexOf(calls, "draw_rectangle", black + 1);
    EXPECT_EQ(calls[red].args, (std::vector<double>{239, 13, 720, 526, 1}));
    EXPECT_EQ(calls[red - 1].args[0], 0x76769C) << "the frame's colour is set just before it";
    const int field = IndexOf(calls, "draw_surface_part", red);
    ASSERT_GT(field, red);
    EXPECT_EQ(calls[field].args, (std::vector<double>{G(gvar::game_surface), 0, 0, 480, 512, 240, 14}));

    ASSERT_FALSE(TextsOf(calls, "HiScore").empty());
    // Gives the log index of the first text drawn with these words, or -1. TextsOf returns copies
    // without their positions, so it cannot serve for comparing order.
    auto at = [&](const std::string& text) {
        for (size_t k = 0; k < calls.size(); ++k)
            if ((calls[k].name == "draw_text" || calls[k].name == "draw_text_color") && !calls[k].texts.empty() &&
                calls[k].texts[0] == text)
                return int(k);
        return -1;
    };
    EXPECT_GT(at("HiScore"), field);
    EXPECT_GT(at("Rank"), at("FPS")) << "the left column follows the right";
    EXPECT_GT(at("Slow!!"), at("Mode"));
    EXPECT_EQ(AllTexts(calls).back(), "Slow!!");
    // The event ends in white, aligned left.
    EXPECT_EQ(Named(calls, "draw_set_colour").back().args[0], 0xFFFFFF);
    EXPECT_EQ(Named(calls, "draw_set_halign").back().args[0], 0);
}

TEST_F(Manager, CaptureCopiesTheFieldAndItsLastColumns)
{
    const std::vector<Drawn> calls = DrawOf(manager_);
    const std::vector<Drawn> copies = Named(calls, "surface_copy_part");
    ASSERT_EQ(copies.size(), 2u);
    const double surface = G(gvar::game_surface);
    // The arguments are destination, x, y, source, then the source's x, y, width and height. The
    // first copy puts source columns 476 to 479 at x 480, just right of the 480 columns of the
    // field; the second copy takes the whole field.
    EXPECT_EQ(copies[0].args[0], surface);
    EXPECT_EQ(std::vector<double>(copies[0].args.begin() + 1, copies[0].args.begin() + 3),
              (std::vector<double>{480, 0}));
    EXPECT_EQ(std::vector<double>(copies[0].args.begin() + 4, copies[0].args.end()),
              (std::vector<double>{476, 0, 4, 512}));
    EXPECT_EQ(std::vector<double>(copies[1].args.begin() + 4, copies[1].args.end()),
              (std::vector<double>{0, 0, 480, 512}));
    // Alpha is written for the copy only.
    const std::vector<Drawn> writes = Named(calls, "draw_set_colour_write_enable");
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].args, (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(writes[1].args, (std::vector<double>{1, 1, 1, 0}));
    EXPECT_TRUE(Call("surface_exists", surface).real());
}

TEST_F(Manager, AShakenFieldStaysInsideItsRectangle)
{
    DrawOf(manager_);  // makes the surface
    Run(tsl_Script_shake_set, manager_, 3);
    for (int step = 0; step < 6; ++step) {
        BeginStep();
        const double dx = My(var::draw_x), dy = My(var::draw_y);
        const std::vector<Drawn> parts = Named(DrawOf(manager_), "draw_surface_part");
        ASSERT_EQ(parts.size(), 1u);
        // The arguments are surface, source x, y, width and height, then the place on screen. With
        // dx = 2, 478 columns are drawn from source column 0 and must start between 240 and 242 to
        // end by 719. With dx = -2 the first two source columns are skipped instead, so nothing
        // sticks out on the left.
        const std::vector<double>& a = parts[0].args;
        EXPECT_EQ(a[1], std::max(0.0, -dx));
        EXPECT_EQ(a[2], std::max(0.0, -dy));
        EXPECT_GE(a[5], 240);
        EXPECT_GE(a[6], 14);
        EXPECT_LE(a[5] + a[3] - 1, 719) << dx;
        EXPECT_LE(a[6] + a[4] - 1, 525) << dy;
        EXPECT_EQ(a[3], 480 - std::fabs(dx));
        EXPECT_EQ(a[4], 512 - std::fabs(dy));
    }
}

TEST_F(Manager, AFreedSurfaceIsMadeAgainByTheCapture)
{
    DrawOf(manager_);
    const Val first = Global(gvar::game_surface);
    Call("surface_free", first);
    const std::vector<Drawn> calls = DrawOf(manager_);
    // Exactly one creation is allowed, and the global must then hold the id of a live surface.
    EXPECT_EQ(Named(calls, "surface_create").size(), 1u);
    EXPECT_TRUE(Call("surface_exists", Global(gvar::game_surface)).real());
    ExpectNoError();
}

// A surface that cannot be made is only drawn while it exists: the field
// stays black and no script error ends the game.
TEST_F(Manager, AFieldWithoutItsSurfaceIsBlackAndRaisesNoError)
{
    DrawOf(manager_);
    Call("surface_free", Global(gvar::game_surface));
    ClearCalls();
    // This event presents the field without the capture that the draw event runs first. Going
    // through DrawOf would make the surface again and the case could not arise.
    PerformInstanceEvent(manager_, manager_, kEventOther, 11);
    const std::vector<Drawn> calls = ScreenCalls();
    ExpectNoError();
    EXPECT_TRUE(Named(calls, "draw_surface_part").empty());
    const std::vector<Drawn> fills = Named(calls, "draw_rectangle");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::vector<double>{240, 14, 719, 525, 0}));
    EXPECT_EQ(Named(calls, "draw_set_colour")[0].args[0], 0);
}

TEST_F(Manager, WithoutAPlayerNoGaugeOrHeartIsDrawnButTheFieldIs)
{
    Call("instance_destroy", obj::player);
    // The frame lets the destroyed player leave the room before the drawing is looked at.
    Frame();
    ASSERT_EQ(First(obj::player), nullptr);
    const std::vector<Drawn> calls = DrawOf(manager_);
    for (const Drawn& d : Named(calls, "draw_sprite")) {
        EXPECT_NE(d.args[0], spr::s_bgauge_e);
        EXPECT_NE(d.args[0], spr::s_bgauge_c);
        EXPECT_NE(d.args[0], spr::s_miniheart);
    }
    EXPECT_EQ(Named(calls, "surface_copy_part").size(), 2u);
    EXPECT_EQ(Named(calls, "draw_surface_part").size(), 1u);
}

}  // namespace

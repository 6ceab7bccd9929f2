// The fairy base: its four-state turn, driven by its own motion, and its
// wings and body drawn per state.
#include <cmath>

#include "tests/game_enemies/kind_fixture.h"

namespace {

// Drives a fairy through its four states by moving it and checks the wings and body drawn in each.
// State 0 faces the viewer, 2 turns sideways, 1 is sideways and 3 turns back; the turns last one
// animation cycle, and left_flag follows the direction of motion apart from the state. The helpers
// bring a fairy to a known state through real frames, because a turn starts on the frame after the
// motion is set. The drawing tests then write the state and image index directly, since drawing
// can be checked without stepping.
class Fairy : public KindRoom {
protected:
    // A fairy that has stood still for a frame, in state 0; at x 0 a motion
    // of 0.02 is not enlarged by the single-precision position.
    static CInstance* Still(int32_t object = obj::fairy_base, double x = 200)
    {
        CInstance* f = Make(object, x, 200);
        Frames(1);
        return f;
    }
    static double Mode(CInstance* f) { return Number(f, var::anim_mode); }
    // A fairy that turned left and is sideways now.
    static CInstance* Sideways()
    {
        CInstance* f = Still();
        Move(f, -1, 0);
        // One frame starts the turn and thirty play it out, which leaves the fairy in state 1.
        Frames(1 + 30);
        return f;
    }
};

TEST_F(Fairy, CreateKeepsTheBodyAndCollidesThroughTheDummy)
{
    CInstance* f = Make(obj::fairy_test_red_wing, 100, 100);
    EXPECT_EQ(Number(f, var::orig_sprite), spr::s_fairy_blue);
    // Collision uses the dummy sprite, so the box below is 24 by 24 whatever body is drawn. The 1
    // is added because the box's edges are inclusive.
    EXPECT_EQ(f->sprite_index, spr::s_fairy_dummy);
    EXPECT_EQ(Number(f, var::wing_sprite), spr::s_fairy_wing_d_red);
    EXPECT_EQ(Number(f, var::break_ef_obj), obj::enemy_break_fairy);
    EXPECT_FLOAT_EQ(f->image_speed, 0.133333333333333f);
    CInstance* base = Make(obj::fairy_base, 100, 100);
    EXPECT_EQ(Number(base, var::orig_sprite), spr::s_fairy_red);
    EXPECT_EQ(Number(base, var::wing_sprite), spr::s_fairy_wing_l_yellow);
    Inst b(base);
    EXPECT_EQ(b.bbox_right() - b.bbox_left() + 1, 24);
    EXPECT_EQ(b.bbox_bottom() - b.bbox_top() + 1, 24);
    EXPECT_EQ(b.bbox_left(), 100 - 12);
    ExpectNoError();
}

TEST_F(Fairy, MotionFromTheFrontStartsATurnOnlyWhenSideways)
{
    // A turn needs the sideways speed to exceed a fifth of the vertical one: (1, 5) is exactly a
    // fifth and stays, (1.1, 5) turns. It must also pass a small threshold between 0.02 and 0.03.
    // The left flag is set by the sign alone, so -0.02 and (-1, -5) change it without any turn.
    const struct {
        double hspeed, vspeed;
        int mode, left;
    } cases[] = {
        {0, 0, 0, 0},     {0, 3, 0, 0},   {0, -3, 0, 0},  {-1, 0, 2, 1},  {1, 0, 2, 0},  {0.02, 0, 0, 0},
        {-0.02, 0, 0, 1}, {0.03, 0, 2, 0}, {1, 5, 0, 0},   {1.1, 5, 2, 0}, {-1, -5, 0, 1}, {-1.1, -5, 2, 1},
    };
    for (const auto& c : cases) {
        CInstance* f = Still(obj::fairy_base, 0);
        Move(f, c.hspeed, c.vspeed);
        Frames(1);
        EXPECT_EQ(Mode(f), c.mode) << c.hspeed << ", " << c.vspeed;
        EXPECT_EQ(Number(f, var::left_flag), c.left) << c.hspeed << ", " << c.vspeed;
        // A turn must begin at image 0, as its length is measured by the animation running through
        // once.
        if (c.mode == 2) EXPECT_EQ(f->image_index, 0) << c.hspeed << ", " << c.vspeed;
        Instance_Destroy(f);
    }
    ExpectNoError();
}

TEST_F(Fairy, ATurnLastsExactlyThirtySteps)
{
    CInstance* f = Still();
    Move(f, -1, 0);
    Frames(1);
    ASSERT_EQ(Mode(f), 2);
    // Four images at 2/15 of an image a step take 4 / (2/15) = 30 steps. After 29 the turn is
    // still on, and the 30th wraps the animation and ends it.
    Frames(29);
    EXPECT_EQ(Mode(f), 2);
    Frames(1);
    EXPECT_EQ(Mode(f), 1);
    // The index wraps round at the end of the turn, so a small remainder is allowed here instead
    // of an exact 0.
    EXPECT_LT(f->image_index, 0.2);
    // Sideways the four frames loop without ending the state.
    Frames(60);
    EXPECT_EQ(Mode(f), 1);
    ExpectNoError();
}

TEST_F(Fairy, SidewaysTurnsBackWhenTheMotionStopsBeingSideways)
{
    // The same fifth decides the way back, but at equality the fairy keeps its state: (1, 5) stays
    // sideways here and stays facing in the test above. (1, 5.5) falls below a fifth and turns
    // back, as does standing still.
    const struct {
        double hspeed, vspeed;
        int mode;
    } cases[] = {
        {-1, 0, 1}, {1, 5, 1}, {-1, -5, 1}, {1, 5.5, 3}, {0, 0, 3}, {0, 2, 3}, {1, 0, 1},
    };
    for (const auto& c : cases) {
        CInstance* f = Sideways();
        ASSERT_EQ(Mode(f), 1);
        Move(f, c.hspeed, c.vspeed);
        Frames(1);
        EXPECT_EQ(Mode(f), c.mode) << c.hspeed << ", " << c.vspeed;
        if (c.mode == 3) {
            EXPECT_EQ(f->image_index, 0);
            // Turning back takes the same 30 steps, counted from the frame that reset the image.
            Frames(29);
            EXPECT_EQ(Mode(f), 3) << "turning back for a whole cycle";
            Move(f, 0, 0);
            Frames(1);
            EXPECT_EQ(Mode(f), 0) << c.hspeed << ", " << c.vspeed;
        }
        Instance_Destroy(f);
    }
    ExpectNoError();
}

TEST_F(Fairy, ReversingMidTurnFacesTheViewerAtOnce)
{
    CInstance* f = Still();
    Move(f, 1, 0);
    Frames(1);
    ASSERT_EQ(Mode(f), 2);
    ASSERT_EQ(Number(f, var::left_flag), 0);
    Move(f, -1, 0);
    // A reversal during state 2 gives the turn up instead of mirroring it, so the fairy passes
    // through state 0 for one frame before the new turn begins.
    Frames(1);
    EXPECT_EQ(Mode(f), 0);
    // This is one step of image_speed past the 0 that the turn began with.
    EXPECT_FLOAT_EQ(f->image_index, 0.133333333333333f) << "kept, not reset";
    EXPECT_EQ(Number(f, var::left_flag), 1);
    Frames(1);
    EXPECT_EQ(Mode(f), 2) << "a new turn toward the left";
    EXPECT_EQ(f->image_index, 0);
    ExpectNoError();
}

TEST_F(Fairy, ReversingSidewaysOnlyMirrorsTheBody)
{
    CInstance* f = Sideways();
    // The body is drawn last, after both wings, so back() is the body.
    EXPECT_EQ(Drawn(f).back().xscale, -1) << "facing left: mirrored";
    Move(f, 1, 0);
    Frames(1);
    EXPECT_EQ(Mode(f), 1);
    EXPECT_EQ(Number(f, var::left_flag), 0);
    EXPECT_EQ(Drawn(f).back().xscale, 1) << "facing right: the frames as drawn";
    ExpectNoError();
}

TEST_F(Fairy, WingsAndBodyFollowTheStateTable)
{
    CInstance* f = Still();
    Inst(f).set_image_xscale(1);
    struct Expect {
        double a_scale, a_angle, b_scale, b_angle, body_frame, body_scale;
    };
    const auto check = [&](const Expect& e, const char* what) {
        const auto parts = Drawn(f);
        ASSERT_EQ(parts.size(), 3u) << what;
        EXPECT_EQ(parts[0].sprite, spr::s_fairy_wing_l_yellow) << what;
        EXPECT_EQ(parts[1].sprite, spr::s_fairy_wing_l_yellow) << what;
        EXPECT_EQ(parts[2].sprite, spr::s_fairy_red) << what;
        EXPECT_NEAR(parts[0].xscale, e.a_scale, 1e-9) << what;
        EXPECT_NEAR(parts[0].rotation, e.a_angle, 1e-9) << what;
        EXPECT_NEAR(parts[1].xscale, e.b_scale, 1e-9) << what;
        EXPECT_NEAR(parts[1].rotation, e.b_angle, 1e-9) << what;
        EXPECT_NEAR(parts[2].frame, e.body_frame, 1e-6) << what;
        EXPECT_EQ(parts[2].xscale, e.body_scale) << what;
        EXPECT_EQ(parts[2].rotation, 0) << what;
        // Wings and body share one drawing point; only scale, angle and frame tell them apart.
        for (const Part& p : parts) {
            EXPECT_EQ(p.x, Number(f, var::draw_x)) << what;
            EXPECT_EQ(p.y, Number(f, var::draw_y)) << what;
        }
    };
    // Facing the viewer, over the four frames: flaps 0, -8, 0, +8.
    const double flap[] = {0, -8, 0, 8};
    for (int k = 0; k < 4; ++k) {
        Inst(f).set_image_index(k + 0.5);
        check({0.85, flap[k], -0.85, -flap[k], k + 0.5, 1}, "facing");
    }
    // Turning left at k 3: the wide wing grows, the narrow one shrinks.
    Move(f, -1, 0);
    Frames(1);
    // The motion is cleared and no further frame is run, so the turn stays in state 2 while its
    // image is set by hand.
    Move(f, 0, 0);
    ASSERT_EQ(Mode(f), 2);
    Inst(f).set_image_index(3);
    // Per image the wide wing gains 0.0375 and the narrow one loses 0.0875, so at image 3 they are
    // 0.85 + 0.1125 = 0.9625 and 0.85 - 0.2625 = 0.5875. The body's frame is four times the state
    // plus the image, 2 * 4 + 3 = 11.
    check({0.9625, 8, -0.5875, -8, 11, -1}, "turning left");
    Inst(f).set_image_index(0);
    check({0.85, 0, -0.85, 0, 8, -1}, "turning left");
    Set(f, var::anim_mode, 1);
    Inst(f).set_image_index(1);
    check({1, -8, -0.5, 8, 5, -1}, "sideways left");
    Set(f, var::left_flag, 0);
    // Facing right swaps the signs of both scales and both angles, and the wing that was wide
    // stays wide on the other side.
    check({-1, 8, 0.5, -8, 5, 1}, "sideways right");
    Set(f, var::anim_mode, 3);
    Inst(f).set_image_index(2);
    // Turning back runs the growth in reverse from the sideways scales 1 and 0.5. Image 2 gives
    // 0.925 and 0.675, the same widths as image 2 of the turn outward.
    check({-(1 - 0.075), 0, 0.5 + 0.175, 0, 14, 1}, "turning back");
    Set(f, var::anim_mode, 4);
    EXPECT_TRUE(Drawn(f).empty()) << "no such state";
    ExpectNoError();
}

TEST_F(Fairy, AChildsOwnWingGetsTheSameScales)
{
    CInstance* f = Still(obj::fairy_test_red_wing);
    Inst(f).set_image_xscale(2);
    Inst(f).set_image_index(1);
    const auto parts = Drawn(f);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].sprite, spr::s_fairy_wing_d_red);
    EXPECT_EQ(parts[1].sprite, spr::s_fairy_wing_d_red);
    EXPECT_EQ(parts[2].sprite, spr::s_fairy_blue);
    // The wing scale is multiplied by the instance's own, 2 * 0.85 = 1.7, while the flap angle of
    // -8 is left as it is. Unlike the crawler and the flower, the fairy's body is drawn at the
    // full 2.
    EXPECT_NEAR(parts[0].xscale, 1.7, 1e-9);
    EXPECT_NEAR(parts[1].xscale, -1.7, 1e-9);
    EXPECT_NEAR(parts[0].rotation, -8, 1e-9);
    EXPECT_EQ(parts[2].xscale, 2);
    ExpectNoError();
}

}  // namespace

// The legged crawler turning toward the player and drawn from its parts,
// and the flower of mirrored layers. The room has no shaders to set: the
// binary alpha of the enlarged kinds is seen in the harness's saved frames.
#include <string>

#include "tests/game_enemies/kind_fixture.h"

namespace {

// Checks two enemies that are assembled from many sprite calls at draw time while their own sprite
// is a dummy. The tests place an instance, set its angle, scale or age, and read the parts back in
// drawing order through Drawn, so indexes such as 8 for the crawler's body depend on that order.
// Order looks at the same drawing as a list of call names, to show whether the shader was touched.
// Turning, ageing and leaving the view need stepped frames, whereas the drawing tests mostly set
// the state by hand and step nothing.
class CrawlerAndFlower : public KindRoom {
protected:
    // The sprite and shader calls of one Draw, in order, sprites as "sprite".
    static std::vector<std::string> Order(CInstance* i)
    {
        // The call log is shared and keeps growing, so it is emptied first to hold this one Draw.
        GameCalls().clear();
        Draw(i);
        std::vector<std::string> out;
        for (const CallLine& c : GameCalls()) {
            if (c.name == "draw_sprite_ext") out.push_back("sprite");
            else if (c.name.rfind("shader_", 0) == 0) out.push_back(c.name);
        }
        return out;
    }
};

TEST_F(CrawlerAndFlower, TheCrawlerStartsFacingDownTheScreen)
{
    CInstance* c = Make(obj::sanigo_base, 200, 200);
    // Angles run counterclockwise from the right, so 270 points down the screen.
    EXPECT_EQ(c->image_angle, 270);
    EXPECT_EQ(c->sprite_index, spr::s_40_dummy);
    EXPECT_EQ(Number(c, var::break_ef_obj), obj::enemy_break_midboss);
    EXPECT_EQ(Number(c, var::sprite_body), spr::s_sanigo_body_c);
    EXPECT_EQ(Number(c, var::sprite_ago), spr::s_sanigo_ago_c);
    EXPECT_EQ(Number(c, var::sprite_foot), spr::s_sanigo_foot_c);
    const auto parts = Drawn(c);
    // Eight legs come first, then the body at index 8, then the two mandibles.
    ASSERT_EQ(parts.size(), 11u);
    EXPECT_EQ(parts[8].sprite, spr::s_sanigo_body_c);
    EXPECT_EQ(parts[8].rotation, 270);
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheCrawlerTurnsThreeDegreesAFrameAndSnaps)
{
    CInstance* c = Make(obj::sanigo_base, 200, 200);
    Frames(3);
    EXPECT_EQ(c->image_angle, 270) << "no player: no turn";
    EXPECT_EQ(Number(c, var::anim_count), 6) << "the legs move on, two a frame";
    // The player stands level and to the right, so the wanted angle is 0, reached upward through
    // 360 as the shorter way from 270.
    Player(400, 200);
    Frames(1);
    EXPECT_FLOAT_EQ(c->image_angle, 273);
    // 29 turning frames in all give 270 + 29 * 3 = 357, exactly 3 short of the goal.
    Frames(28);
    EXPECT_FLOAT_EQ(c->image_angle, 357);
    Frames(1);
    // The remainder is compared because 0 and 360 are the same heading and either may be stored.
    EXPECT_NEAR(std::fmod(c->image_angle, 360), 0, 1e-4) << "within 3 degrees it snaps";
    Frames(5);
    EXPECT_NEAR(std::fmod(c->image_angle, 360), 0, 1e-4);

    // A gap of 3 or less closes in one frame, while 4 leaves 1. From 180 both ways are equally
    // long and the turn goes upward, to 183.
    const struct {
        double from, to;
    } cases[] = {{3, 0}, {-3, 0}, {4, 1}, {-4, -1}, {180, 183}, {90, 87}};
    for (const auto& k : cases) {
        Inst(c).set_image_angle(k.from);
        Frames(1);
        EXPECT_NEAR(c->image_angle, k.to, 1e-4) << k.from;
    }
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheCrawlerIsDrawnInStepsOfTenDegrees)
{
    // The drawn angle is rounded to the nearest ten: 263 gives 260, 266 gives 270. The body, part
    // 8, is read because no swing is added to it.
    const struct {
        double angle, drawn;
    } cases[] = {{263, 260}, {266, 270}, {270, 270}, {4, 0}, {5.5, 10}};
    CInstance* c = Make(obj::sanigo_base, 200, 200);
    for (const auto& k : cases) {
        Inst(c).set_image_angle(k.angle);
        EXPECT_EQ(Drawn(c)[8].rotation, k.drawn) << k.angle;
    }
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, LegsUnderTheBodySwingInMirrorPairs)
{
    CInstance* c = Make(obj::sanigo_base, 200, 200);
    // With no turn, the root offsets add straight onto (200, 200), so the positions below can be
    // read off as sums.
    Inst(c).set_image_angle(0);
    const auto parts = Drawn(c);
    ASSERT_EQ(parts.size(), 11u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(parts[k].sprite, spr::s_sanigo_foot_c) << k;
    EXPECT_EQ(parts[9].sprite, spr::s_sanigo_ago_c);
    EXPECT_EQ(parts[10].sprite, spr::s_sanigo_ago_c);
    // The back pair at a = 0 swings by lengthdir_y(25, 70), about -23.5.
    EXPECT_NEAR(parts[0].rotation, 23.49, 0.01);
    // The other leg of a pair is flipped by a yscale of -1 and turned by the opposite angle, which
    // makes it the mirror image across the body's axis.
    EXPECT_NEAR(parts[1].rotation, -23.49, 0.01);
    EXPECT_EQ(parts[0].yscale, 1);
    EXPECT_EQ(parts[1].yscale, -1);
    // Its roots at (-32, -15) and (-32, 15) of the unturned body.
    EXPECT_EQ(parts[0].x, 168);
    EXPECT_EQ(parts[0].y, 185);
    EXPECT_EQ(parts[1].x, 168);
    EXPECT_EQ(parts[1].y, 215);
    // The front pair's roots at (2, -13) and (2, 13); the mandibles' at (8, -16), (8, 16).
    EXPECT_EQ(parts[6].x, 202);
    EXPECT_EQ(parts[6].y, 187);
    EXPECT_EQ(parts[9].x, 208);
    EXPECT_EQ(parts[9].y, 184);
    EXPECT_EQ(parts[10].y, 216);
    // The mandibles swing by lengthdir_y(10, 0) = 0 at a = 0.
    EXPECT_NEAR(parts[9].rotation, 0, 1e-9);
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheCrawlerEnlargedGrowsEveryPartAndItsRoots)
{
    CInstance* c = Make(obj::sanigo_base, 200, 200);
    Inst(c).set_image_angle(0);
    // Shaders are switched on only for the unscaled drawing, which must not call them. They go off
    // again before enlarging, since that path would set one and this room has none.
    SetGlobal(gvar::shader_enabled, 1);
    EXPECT_EQ(Order(c), std::vector<std::string>(11, "sprite")) << "scale 1: the shader state untouched";
    SetGlobal(gvar::shader_enabled, 0);
    Inst(c).set_image_xscale(2);
    const auto parts = Drawn(c);
    ASSERT_EQ(parts.size(), 11u);
    for (const Part& p : parts) {
        // An image_xscale of 2 is drawn at 1.5, not at 2. The sign is dropped because mirrored
        // parts carry a negative scale.
        EXPECT_EQ(std::abs(p.xscale), 1.5);
        EXPECT_EQ(std::abs(p.yscale), 1.5);
    }
    // The root at -32 moves out to -32 * 1.5 = -48; without this the legs would grow while their
    // joints stayed inside the body.
    EXPECT_EQ(parts[0].x, 200 - 48) << "the roots 1.5 times farther out";
    EXPECT_EQ(parts[8].x, 200) << "the body at the position itself";
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheFlowerKeepsItsPictureAndCountsTwiceAFrame)
{
    CInstance* f = Make(obj::flower_base, 200, 200);
    // The picture to draw is kept in orig_sprite, because sprite_index is given over to the dummy.
    EXPECT_EQ(Number(f, var::orig_sprite), spr::s_flower_pink);
    EXPECT_EQ(f->sprite_index, spr::s_52_dummy);
    EXPECT_EQ(Number(f, var::break_ef_obj), obj::enemy_break_midboss);
    EXPECT_EQ(Number(f, var::depth_base), -2000);
    Frames(5);
    EXPECT_EQ(Number(f, var::anim_count), 10);
    EXPECT_EQ(Number(Make(obj::flower_st5_a, 200, 200), var::orig_sprite), spr::s_flower_pink);
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheFlowerLeavesTheViewAfterFifteenFrames)
{
    CInstance* f = Make(obj::flower_base, -200, 200);
    // Fifteen frames at two counts each make a count of 30, so the flower goes after half the
    // frames that the plain enemy of the death tests is allowed.
    Frames(15);
    EXPECT_TRUE(Alive(f));
    Frames(1);
    EXPECT_FALSE(Alive(f));
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheFlowersLayersBobAndSwingInMirroredPairs)
{
    CInstance* f = Make(obj::flower_base, 200, 200);
    const auto parts = Drawn(f);
    ASSERT_EQ(parts.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(parts[k].sprite, spr::s_flower_pink);
        // Eight layers are drawn twice in a row, so parts 2n and 2n + 1 both show frame n, the odd
        // one mirrored.
        EXPECT_EQ(parts[k].frame, k / 2);
        EXPECT_EQ(parts[k].xscale, k % 2 ? -1 : 1) << k;
        EXPECT_EQ(parts[k].yscale, 1);
    }
    // Frame 0 by about 2.12 down the axis, frame 1 by 6.
    EXPECT_EQ(parts[0].y, 202);
    EXPECT_EQ(parts[1].y, 202);
    EXPECT_EQ(parts[2].y, 206);
    EXPECT_EQ(parts[0].x, 200);
    // Frames 2 to 4 swing by -7.07, -15 and -8.49 degrees.
    EXPECT_NEAR(parts[4].rotation, 7.0711, 1e-3);
    // The mirrored copy turns the opposite way to its partner, so the two halves of a layer stay
    // symmetric as they swing.
    EXPECT_NEAR(parts[5].rotation, -7.0711, 1e-3);
    EXPECT_NEAR(parts[6].rotation, 15, 1e-9);
    EXPECT_NEAR(parts[9].rotation, -8.4853, 1e-3);
    // Turned a quarter, the bobbing layers move along the screen's x axis.
    Inst(f).set_image_angle(90);
    const auto turned = Drawn(f);
    // The offset of 6 down the axis turns with the flower: (0, 6) becomes (6, 0) after a quarter
    // turn counterclockwise.
    EXPECT_EQ(turned[2].x, 206);
    EXPECT_EQ(turned[2].y, 200);
    EXPECT_EQ(turned[2].rotation, 90);
    Inst(f).set_image_angle(12.6);
    // The flower's angle is rounded to whole degrees, 12.6 to 13, not to tens as the crawler's is.
    EXPECT_EQ(Drawn(f)[0].rotation, 13);
    ExpectNoError();
}

TEST_F(CrawlerAndFlower, TheFlowerEnlargedGrowsEveryLayer)
{
    CInstance* f = Make(obj::flower_base, 200, 200);
    SetGlobal(gvar::shader_enabled, 1);
    EXPECT_EQ(Order(f), std::vector<std::string>(16, "sprite")) << "scale 1: the shader state untouched";
    SetGlobal(gvar::shader_enabled, 0);
    Inst(f).set_image_xscale(2);
    const auto parts = Drawn(f);
    ASSERT_EQ(parts.size(), 16u);
    // As with the crawler, a scale of 2 is drawn at 1.5, and the mirrored copy keeps its minus
    // sign.
    EXPECT_EQ(parts[0].xscale, 1.5);
    EXPECT_EQ(parts[1].xscale, -1.5);
    EXPECT_EQ(parts[2].y, 209) << "6 pixels times 1.5 down the axis";
    EXPECT_NEAR(parts[4].rotation, 7.0711, 1e-3) << "the swings are angles, not scaled";
    ExpectNoError();
}

}  // namespace

// The pumpkins: the gloves steered toward the player, the lean, the face,
// and the parts drawn in front of or behind the body.
#include <cmath>

#include "tests/game_enemies/kind_fixture.h"

namespace {

// Checks the small and the large pumpkin, whose parts are placed and ordered from a few variables:
// hand_dir, cap_index, hand_flag, anim_count and the horizontal speed. Most tests set one of these
// and call Drawn at once, with no frame between, since a step would move the gloves on. Only the
// steering test runs frames, because hand_dir changes in the step. Where no player exists the
// gloves start at 270, which gives the drawing tests a known pose. A player must be in the room
// before a pumpkin is made if its starting hand_dir is to aim at it.
class Pumpkin : public KindRoom {};

TEST_F(Pumpkin, CreateKeepsTheBodyAndAimsTheGlovesAtThePlayer)
{
    CInstance* p = Make(obj::kabo_base, 200, 200);
    EXPECT_EQ(Number(p, var::orig_sprite), spr::s_kabo_n);
    // The visible body is kept in orig_sprite, while sprite_index holds the plain square instead.
    EXPECT_EQ(p->sprite_index, spr::s_32_dummy);
    EXPECT_EQ(Number(p, var::hand_dir), 270);
    EXPECT_EQ(Number(p, var::hand_target), -1);
    EXPECT_EQ(Number(p, var::hand_flag), 1);
    EXPECT_EQ(Number(p, var::cap_index), 0);
    EXPECT_EQ(Number(p, var::break_ef_obj), obj::enemy_break_fairy);
    EXPECT_EQ(p->image_speed, 0);
    CInstance* big = Make(obj::kabobig_base, 200, 200);
    EXPECT_EQ(big->sprite_index, spr::s_40_dummy);
    EXPECT_EQ(Number(big, var::sprite_cap), spr::s_kabobig_cap_n);
    // Made before the next two pumpkins, because their hand_dir is taken at creation; the earlier
    // ones keep what they had.
    Player(300, 200);
    EXPECT_NEAR(Number(Make(obj::kabo_base, 200, 200), var::hand_dir), 0, 1e-9) << "the player to the right";
    // From (200, 300) the player is 100 right and 100 up, which is 45 degrees.
    EXPECT_NEAR(Number(Make(obj::kabobig_base, 200, 300), var::hand_dir), 45, 1e-4);
    ExpectNoError();
}

TEST_F(Pumpkin, TheGlovesCloseAFifthOfTheAngleTheShortWayRound)
{
    // A target of -1 means none is set and is not used as an angle: heading for 359 from 270 would
    // give 287.8, not 288. A set target takes a fifth of the shorter difference, so 350 toward 10
    // moves 20 / 5 = 4 on to 354, and 2 toward 300 moves -62 / 5 = -12.4.
    const struct {
        double from, target, to;
    } cases[] = {
        {270, -1, 288},  // no player: toward 0
        {350, 10, 354},
        {355, 40, 4},     // 364 wraps
        {2, 300, 349.6},  // -10.4 wraps
        {90, 90, 90},
    };
    for (const auto& c : cases) {
        CInstance* p = Make(obj::kabo_base, 200, 200);
        Set(p, var::hand_dir, c.from);
        Set(p, var::hand_target, c.target);
        Frames(1);
        EXPECT_NEAR(Number(p, var::hand_dir), c.to, 1e-4) << c.from << " toward " << c.target;
        Instance_Destroy(p);
    }
    // The player straight below pulls them back toward 270.
    CInstance* p = Make(obj::kabobig_base, 200, 200);
    Set(p, var::hand_dir, 0);
    // With hand_target still at -1 the gloves follow the player. Its direction is 270, a
    // difference of -90 from 0, so one step gives -18, which wraps to 342.
    Player(200, 300);
    Frames(1);
    EXPECT_NEAR(Number(p, var::hand_dir), 342, 1e-4);
    ExpectNoError();
}

TEST_F(Pumpkin, TheBodyLeansIntoItsSidewaysMotion)
{
    // Up to 0.25 either way the body stays upright. Beyond that the lean is at least 25 degrees
    // against the sign of the speed, and it grows when fast. The two sides differ slightly: 10
    // gives -39 but -10 gives 41.
    const struct {
        double hspeed, lean;
    } cases[] = {{0, 0}, {0.25, 0}, {-0.25, 0}, {1, -25}, {-1, 25}, {6.5, -25}, {10, -39}, {-10, 41}};
    CInstance* p = Make(obj::kabo_base, 200, 200);
    for (const auto& c : cases) {
        Inst(p).set_hspeed(c.hspeed);
        const auto parts = Drawn(p);
        ASSERT_EQ(parts.size(), 4u);
        EXPECT_EQ(parts[0].sprite, spr::s_kabo_n);
        EXPECT_NEAR(parts[0].rotation, c.lean, 1e-9) << c.hspeed;
        for (size_t k = 1; k < parts.size(); ++k) EXPECT_EQ(parts[k].rotation, 0) << "hat and gloves stay upright";
    }
    ExpectNoError();
}

TEST_F(Pumpkin, TheFaceTurnsTowardThePlayer)
{
    CInstance* p = Make(obj::kabo_base, 200, 200);
    CInstance* big = Make(obj::kabobig_base, 200, 200);
    EXPECT_EQ(Drawn(p)[0].frame, 9) << "no player: facing the viewer";
    EXPECT_EQ(Drawn(big)[0].frame, 6);
    CInstance* player = Player(200, 300);
    EXPECT_EQ(Drawn(p)[0].frame, 9);
    EXPECT_EQ(Drawn(big)[0].frame, 6);
    // Adding to y moves the player below the pumpkin, so this is direction 350. At 30 degrees a
    // face that is 11.67, rounded to 12; at the large one's 45 degrees it is 7.78, rounded to 8.
    Inst(player).set_position(200 + 100 * std::cos(10 * M_PI / 180), 200 + 100 * std::sin(10 * M_PI / 180));
    const Part face = Drawn(p)[0];
    EXPECT_EQ(face.frame, 12);
    // Shown gives the picture that really appears once the frame number has wrapped round the
    // sprite, so 12 may stand as it is in the drawing call.
    EXPECT_EQ(Shown(face), 0) << "face 12 is frame 0";
    EXPECT_EQ(Drawn(big)[0].frame, 8);
    ExpectNoError();
}

TEST_F(Pumpkin, GlovesInTheLowerHalfAreDrawnInFrontOfTheBody)
{
    // The left glove sits 45 degrees beyond hand_dir and the right one 45 degrees short of it. At
    // 135 they are at 180 and 90, so the left is in front and the right behind; 180 itself counts
    // as the lower half. Gloves behind come before the body, gloves in front come after the hat,
    // and the left precedes the right in either group.
    const struct {
        double hand_dir;
        int order[4];  // sprites in drawing order
    } cases[] = {
        {270, {spr::s_kabo_n, spr::s_kabo_cap, spr::s_kabohand_l, spr::s_kabohand_r}},
        {225, {spr::s_kabo_n, spr::s_kabo_cap, spr::s_kabohand_l, spr::s_kabohand_r}},  // right glove at 180
        {135, {spr::s_kabohand_r, spr::s_kabo_n, spr::s_kabo_cap, spr::s_kabohand_l}},  // left glove at 180
        {90, {spr::s_kabohand_l, spr::s_kabohand_r, spr::s_kabo_n, spr::s_kabo_cap}},
    };
    CInstance* p = Make(obj::kabo_base, 200, 200);
    for (const auto& c : cases) {
        Set(p, var::hand_dir, c.hand_dir);
        const auto parts = Drawn(p);
        ASSERT_EQ(parts.size(), 4u) << c.hand_dir;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(parts[k].sprite, c.order[k]) << c.hand_dir << " part " << k;
    }
    ExpectNoError();
}

TEST_F(Pumpkin, HatAndGlovesFollowTheChildsSettings)
{
    CInstance* p = Make(obj::kabo_base, 200, 200);
    Set(p, var::cap_index, -1);
    auto parts = Drawn(p);
    ASSERT_EQ(parts.size(), 3u);
    for (const Part& part : parts) EXPECT_NE(part.sprite, spr::s_kabo_cap) << "no hat";
    // An index past the end of the hat sprite is allowed and wraps, so 106 and 107 show frames 1
    // and 2. Only the negative one tested above removes the hat.
    Set(p, var::cap_index, 106);
    parts = Drawn(p);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1].sprite, spr::s_kabo_cap);
    EXPECT_EQ(Shown(parts[1]), 1) << "106 shows the brown hat";
    Set(p, var::cap_index, 107);
    EXPECT_EQ(Shown(Drawn(p)[1]), 2);
    CInstance* big = Make(obj::kabobig_base, 200, 200);
    Set(big, var::cap_index, 111);
    EXPECT_EQ(Drawn(big)[1].sprite, spr::s_kabobig_cap_n);
    EXPECT_EQ(Shown(Drawn(big)[1]), 1);

    // Dropping the gloves leaves the hat at its place in the order, since the two settings are
    // independent.
    Set(p, var::hand_flag, 0);
    parts = Drawn(p);
    ASSERT_EQ(parts.size(), 2u) << "body and hat only";
    EXPECT_EQ(parts[0].sprite, spr::s_kabo_n);
    EXPECT_EQ(parts[1].sprite, spr::s_kabo_cap);
    ExpectNoError();
}

TEST_F(Pumpkin, GloveFramesWrapThroughTheirEightSectors)
{
    // The gloves do not change frames together: the left one runs ahead. At 318 it has already
    // passed sector 7 and wrapped to 0 while the right still shows 7, and at 10 it is on 1 while
    // the right is on 0.
    const struct {
        double hand_dir;
        int left, right;  // frames of s_kabohand_l and s_kabohand_r
    } cases[] = {
        {270, 6, 6}, {316, 7, 7}, {314, 7, 7}, {318, 0, 7}, {0, 0, 0}, {90, 2, 2}, {10, 1, 0},
    };
    CInstance* p = Make(obj::kabo_base, 200, 200);
    for (const auto& c : cases) {
        Set(p, var::hand_dir, c.hand_dir);
        for (const Part& part : Drawn(p)) {
            if (part.sprite == spr::s_kabohand_l) EXPECT_EQ(Shown(part), c.left) << c.hand_dir;
            if (part.sprite == spr::s_kabohand_r) EXPECT_EQ(Shown(part), c.right) << c.hand_dir;
            // Tests the frame number before wrapping, which must not go negative even when
            // hand_dir is near 0.
            EXPECT_GE(part.frame, 0) << c.hand_dir;
        }
    }
    ExpectNoError();
}

TEST_F(Pumpkin, TheLargePumpkinIsTheSmallOneAtTwiceTheSize)
{
    // At anim_count 22.5 no bob sits on a whole number.
    const struct {
        int32_t object;
        int body, hat;
        int body_y, hat_y;
        int glove_l, glove_r;
        double lx, ly, rx, ry;
        int frame;
    } cases[] = {
        {obj::kabo_base, spr::s_kabo_n, spr::s_kabo_cap, 197, 202, spr::s_kabohand_l, spr::s_kabohand_r, 217, 216,
         183, 214, 6},
        {obj::kabobig_base, spr::s_kabobig_n, spr::s_kabobig_cap_n, 195, 205, spr::s_kabohandbig_l,
         spr::s_kabohandbig_r, 234, 233, 166, 229, 6},
    };
    for (const auto& c : cases) {
        CInstance* p = Make(c.object, 200, 200);
        Set(p, var::anim_count, 22.5);
        const auto parts = Drawn(p);
        ASSERT_EQ(parts.size(), 4u);
        EXPECT_EQ(parts[0].sprite, c.body);
        EXPECT_EQ(parts[0].x, 200);
        EXPECT_EQ(parts[0].y, c.body_y);
        EXPECT_EQ(parts[1].sprite, c.hat);
        EXPECT_EQ(parts[1].y, c.hat_y);
        EXPECT_EQ(parts[2].sprite, c.glove_l);
        EXPECT_EQ(parts[2].x, c.lx);
        EXPECT_EQ(parts[2].y, c.ly);
        EXPECT_EQ(parts[2].frame, c.frame);
        EXPECT_EQ(parts[3].sprite, c.glove_r);
        EXPECT_EQ(parts[3].x, c.rx);
        EXPECT_EQ(parts[3].y, c.ry);
        EXPECT_EQ(parts[3].frame, c.frame);
        for (const Part& part : parts) {
            // The large pumpkin has its own larger sprites, so neither size is drawn scaled.
            EXPECT_EQ(part.xscale, 1);
            EXPECT_EQ(part.yscale, 1);
            EXPECT_EQ(part.colour, 16777215);
        }
    }
    ExpectNoError();
}

}  // namespace

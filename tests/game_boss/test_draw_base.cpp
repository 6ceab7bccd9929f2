// The drawing base: the standing bob, the threshold of a move, the mirrored
// stop of a boss moving left, and the attack pose that shows only standing.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Sets speeds, counters and the attack flag on a boss, steps it, and reads back the mode, sprite
// and frame that the step chose. In these tests anim_mode is 0 while standing, 1 in a move, 3
// while a move plays backwards to a stop, 4 in the attack pose and 5 when that pose is held. Drawn
// reads the recorded drawing call, because the frame and height on screen can differ from
// image_index and y.
class DrawBase : public BossRoom {
protected:
    // The subimage and y of the boss's own drawing this frame.
    static std::pair<double, double> Drawn(CInstance* boss)
    {
        // Earlier drawing calls would be counted too, so the record is emptied first.
        GameCalls().clear();
        Draw(boss);
        const auto calls = CallsNamed("draw_sprite_ext");
        // Anything but exactly one call gives a pair that matches none of the expected frames or
        // heights.
        if (calls.size() != 1u) return {-1, -1};
        return {calls[0].args[1], calls[0].args[3]};
    }
};

// The drawing code must cope with a boss without a sprite, whose sprite_index is -1. The collision
// box comes from the separate mask, so it exists all the same.
TEST_F(DrawBase, TheBaseAloneDrawsNothingAndHitsOnA32Square)
{
    CInstance* bare = Make(obj::boss_draw_base, 200, 200);
    EXPECT_EQ(bare->sprite_index, -1);
    EXPECT_EQ(bare->mask_index, spr::s_boss_dummy);
    GameCalls().clear();
    Draw(bare);
    EXPECT_TRUE(CallsNamed("draw_sprite_ext").empty());
    // The box edges are both inside the box, so a difference of 31 means 32 pixels across.
    EXPECT_EQ(Inst(bare).bbox_right() - Inst(bare).bbox_left(), 31);
    ExpectNoError();
}

TEST_F(DrawBase, AStandingBossBobsTwoPixelsEitherWay)
{
    CInstance* boss = Phase({.time = 60}, 200, 200);
    // A full bob takes 120 steps: up to 2 at 30, back through 0 at 60, down to -2 at 90.
    const struct {
        double y_count, y_move;
    } cases[] = {{0, 0}, {30, 2}, {60, 0}, {90, -2}, {120, 0}};
    for (const auto& c : cases) {
        // One less than wanted, because the step itself adds one before the offset is worked out.
        Set(boss, var::y_count, c.y_count - 1);
        Frames(1);
        EXPECT_EQ(Number(boss, var::y_count), c.y_count);
        EXPECT_NEAR(Number(boss, var::y_move), c.y_move, 1e-5) << c.y_count;
        EXPECT_EQ(Number(boss, var::anim_mode), 0);
        EXPECT_EQ(Drawn(boss).second, 200 + c.y_move) << c.y_count;
    }
    ExpectNoError();
}

// The limit itself still counts as standing, so 0.02 keeps the idle sprite and 0.021 starts the
// move. The sign only chooses the facing.
TEST_F(DrawBase, AMoveStartsAbove0Point02PixelsAStep)
{
    const struct {
        double hspeed;
        double mode;
        int32_t sprite;
        double xscale;
    } cases[] = {{0.02, 0, spr::s_boss1_wait, 1}, {-0.02, 0, spr::s_boss1_wait, 1},
                 {0.021, 1, spr::s_boss1_move, 1}, {-0.021, 1, spr::s_boss1_move, -1}};
    for (const auto& c : cases) {
        CInstance* boss = Phase({.time = 60}, 0, 200);
        Inst(boss).set_hspeed(c.hspeed);
        Frames(1);
        EXPECT_EQ(Number(boss, var::anim_mode), c.mode) << c.hspeed;
        EXPECT_EQ(boss->sprite_index, c.sprite) << c.hspeed;
        EXPECT_EQ(boss->image_xscale, c.xscale) << c.hspeed;
        Instance_Destroy(boss);
    }
    ExpectNoError();
}

TEST_F(DrawBase, ABossMovingLeftStopsMirroredBackwardsAndStandsFacingRight)
{
    CInstance* boss = Phase({.time = 60}, 300, 200);
    Inst(boss).set_hspeed(-2);
    // The first step switches to the move sprite at frame 0, and the other 16 advance it by 0.125
    // each, to 2.
    Frames(17);
    EXPECT_EQ(Number(boss, var::anim_mode), 1);
    EXPECT_EQ(Number(boss, var::left_flag), 1);
    EXPECT_EQ(boss->sprite_index, spr::s_boss1_move);
    EXPECT_EQ(boss->image_xscale, -1) << "the right sprite mirrored";
    EXPECT_EQ(Drawn(boss).first, 2) << "16 frames at 0.125";

    Inst(boss).set_hspeed(0);
    Frames(1);  // the frame advances to 2.125, then the stop
    EXPECT_EQ(Number(boss, var::anim_mode), 3);
    EXPECT_EQ(boss->sprite_index, spr::s_boss1_move);
    EXPECT_EQ(boss->image_xscale, -1);
    // The stop counts upwards from the mirrored frame, 1.8749 here, while the drawing subtracts it
    // from 4 again. That shows 4 - 1.8749, about 2.125, so the picture does not jump when the stop
    // begins.
    EXPECT_NEAR(boss->image_index, 4 - 2.125 - 0.0001, 1e-6);
    EXPECT_EQ(Drawn(boss).first, 2) << "the frame on screen, played backwards from here";
    EXPECT_EQ(Drawn(boss).second, 200) << "no bob while stopping";

    // The afterimages copy the backward frame on screen, mirrored and larger.
    NewOf(obj::boss_aura);
    // An afterimage comes every second step, so eight steps must give four.
    int copies = 0;
    for (int k = 0; k < 8; ++k) {
        Frames(1);
        for (CInstance* aura : NewOf(obj::boss_aura)) {
            ++copies;
            // The copy holds the frame as drawn, not the boss's own image_index, which runs the
            // other way during a stop.
            EXPECT_NEAR(aura->image_index, 4 - 0.00001 - boss->image_index, 1e-5);
            EXPECT_FLOAT_EQ(aura->image_xscale, -1.2f);
        }
    }
    EXPECT_EQ(copies, 4);
    EXPECT_EQ(Drawn(boss).first, 1);
    // The stop is now 17 steps old: 1.8749 + 17 * 0.125 = 3.9999, still just under 4. The small
    // 0.0001 taken off at the start gives frame 0 this last step before the stop ends.
    Frames(9);
    EXPECT_EQ(Number(boss, var::anim_mode), 3);
    EXPECT_EQ(Drawn(boss).first, 0);
    Frames(1);  // the stop ends
    EXPECT_EQ(Number(boss, var::anim_mode), 0);
    EXPECT_EQ(boss->sprite_index, spr::s_boss1_wait);
    EXPECT_EQ(boss->image_xscale, 1);
    EXPECT_EQ(Number(boss, var::y_count), 1) << "the bob starts again";
    ExpectNoError();
}

TEST_F(DrawBase, AHandOverCarriesNoFacingSoAMovingBossStopsUnmirrored)
{
    // 0.3 at 60 steps a second is 18 steps. With next_boss at -4 the waiting body has no successor
    // of its own.
    CInstance* phase = Phase({.time = 0.3, .next_instance = obj::boss_fx_wait_s, .next_boss = -4}, 300, 200);
    Inst(phase).set_hspeed(-2);
    Frames(17);
    EXPECT_EQ(Number(phase, var::anim_mode), 1);
    EXPECT_EQ(phase->image_xscale, -1);
    Frames(1);  // times out in step 18
    ASSERT_FALSE(Alive(phase));
    const auto waits = All(obj::boss_fx_wait_s);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0]->sprite_index, spr::s_boss1_move);
    // The sprite is handed over but the facing and left_flag are not, unlike the stop within one
    // boss, which stays mirrored.
    EXPECT_EQ(waits[0]->image_xscale, 1);
    EXPECT_EQ(Number(waits[0], var::left_flag), 0);
    // The new body does not take over the speed, so its first step finds a move sprite on a
    // standing boss and starts the stop.
    Frames(1);
    EXPECT_EQ(Number(waits[0], var::anim_mode), 3) << "standing still, it stops";
    EXPECT_EQ(waits[0]->image_xscale, 1);
    ExpectNoError();
}

TEST_F(DrawBase, TheAttackPoseShowsOnlyWhileStanding)
{
    // Standing: the pose at the next end step.
    CInstance* standing = Phase({.time = 60}, 100, 200);
    Run(tsl_Script_attack_set, standing);
    Frames(1);
    EXPECT_EQ(Number(standing, var::anim_mode), 4);
    EXPECT_EQ(standing->sprite_index, spr::s_boss1_attack);

    // Moving: nothing shows, and the end of the stop clears the flag.
    CInstance* moving = Phase({.time = 60}, 300, 300);
    Inst(moving).set_hspeed(2);
    Frames(2);
    // The request arrives in the middle of a move, where the sprite must not change.
    Run(tsl_Script_attack_set, moving);
    Frames(1);
    EXPECT_EQ(Number(moving, var::anim_mode), 1);
    EXPECT_EQ(moving->sprite_index, spr::s_boss1_move);
    Inst(moving).set_hspeed(0);
    // The limit of 60 steps keeps a stop that never ends from hanging the test; the check below
    // then fails instead.
    for (int k = 0; k < 60 && Number(moving, var::anim_mode) != 0; ++k) Frames(1);
    EXPECT_EQ(Number(moving, var::anim_mode), 0);
    EXPECT_EQ(Number(moving, var::attack_flag), 0);
    // A flag left over from the move would show the pose within these steps.
    Frames(2);
    EXPECT_EQ(moving->sprite_index, spr::s_boss1_wait) << "no late pose";

    // The standing pose holds its last frame, then a move clears it.
    Frames(40);
    EXPECT_EQ(Number(standing, var::anim_mode), 5);
    EXPECT_EQ(standing->image_index, 3);
    EXPECT_EQ(standing->image_speed, 0);
    // Leaving the held pose needs no stop of its own: one step of movement goes from mode 5 to 1
    // and drops the request.
    Inst(standing).set_hspeed(1);
    Frames(1);
    EXPECT_EQ(Number(standing, var::anim_mode), 1);
    EXPECT_EQ(Number(standing, var::attack_flag), 0);
    ExpectNoError();
}

// The afterimage depends on y_count being even, so a fresh boss leaves none in its first step and
// one in its second.
TEST_F(DrawBase, EverySecondStepLeavesATintedAfterimageBehindTheBoss)
{
    CInstance* boss = Phase({.time = 60}, 200, 200);
    Frames(1);
    EXPECT_TRUE(All(obj::boss_aura).empty()) << "y_count 1";
    Frames(1);
    const auto auras = All(obj::boss_aura);
    ASSERT_EQ(auras.size(), 1u);
    EXPECT_EQ(auras[0]->sprite_index, spr::s_boss1_wait);
    // The starting place is compared, which stays the same even if the afterimage moves.
    EXPECT_EQ(auras[0]->xstart, 200);
    EXPECT_EQ(auras[0]->ystart, 200);
    EXPECT_FLOAT_EQ(auras[0]->image_xscale, 1.2f);
    EXPECT_EQ(auras[0]->image_speed, 0);
    // A greater depth is drawn earlier, which puts the afterimage behind the boss. The cast
    // matches the precision of the stored depth.
    EXPECT_FLOAT_EQ(auras[0]->depth, float(boss->depth + 0.1));
    // Colours hold red in the lowest byte and blue in the third, so this is red 64, green 0, blue
    // 127.
    EXPECT_EQ(Inst(auras[0]).image_blend(), 64 + 127 * 65536);
    ExpectNoError();
}

}  // namespace

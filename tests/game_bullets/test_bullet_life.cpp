// A bullet's life: flash, program, hiding, leaving the view, grazes and
// cancelling, played frame by frame.
#include <cmath>
#include <set>

#include "tests/game_bullets/bullet_fixture.h"

namespace {

using BulletLife = BulletRoom;

TEST_F(BulletLife, FlashesAtHalfSpeedForEightFramesThenFlies)
{
    // No flash length is passed, so the default of eight frames applies, at half of speed 4. Seven
    // steps of 2 and five of 4 move the bullet 34 pixels in all.
    CInstance* b = Fire(obj::tama_m_ao, 100, 200, 0, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Number(b, var::mf_mode), 1);
    EXPECT_EQ(b->alarm[11], 8);
    EXPECT_DOUBLE_EQ(Number(b, var::mf_scale), 4);
    EXPECT_DOUBLE_EQ(Number(b, var::mf_alpha), 1.0 / 8);
    EXPECT_DOUBLE_EQ(Number(b, var::mf_min), 1.0 / 7);
    std::vector<double> steps;
    double last = b->x;
    for (int f = 0; f < 12; ++f) {
        Frames(1);
        steps.push_back(b->x - last);
        last = b->x;
    }
    for (int f = 0; f < 7; ++f) EXPECT_FLOAT_EQ(steps[f], 2) << "flash frame " << f;
    // Alarm 11 falls due in the eighth frame, before the motion.
    for (int f = 7; f < 12; ++f) EXPECT_FLOAT_EQ(steps[f], 4) << "frame " << f;
    EXPECT_EQ(Number(b, var::mf_mode), 0);
    // Active in frames 8..12: the count is 0 in its first active step.
    EXPECT_EQ(Number(b, var::bullet_count), 5);
    ExpectNoError();
}

TEST_F(BulletLife, TimedSpeedChangeLosesAFifthPerStepAndSoundsOnce)
{
    // -4 over 20 steps is -0.2 a step, starting at step 10: the speed is 5.8 after step 10, 2
    // after step 29, and then stays. The sound belongs to the first changed step and must not
    // repeat.
    Run(tsl_Script_bullet_set_add_speed, keeper_, -4, 20, 10, snd::se_break_fairy);
    CInstance* b = Fire(obj::tama_m_ao, 100, 200, 270, 6, 0);
    ASSERT_EQ(Number(b, var::mf_mode), 0);
    std::vector<double> speeds;
    std::vector<size_t> soundsAt;
    for (int step = 0; step < 32; ++step) {
        const size_t before = PlayedSounds().size();
        Frames(1);
        speeds.push_back(b->speed);
        if (PlayedSounds().size() != before) soundsAt.push_back(step);
    }
    for (int step = 0; step < 10; ++step) EXPECT_FLOAT_EQ(speeds[step], 6) << step;
    for (int step = 10; step < 30; ++step) EXPECT_NEAR(speeds[step], 6 - 0.2 * (step - 9), 1e-4) << step;
    EXPECT_NEAR(speeds[31], 2, 1e-4);
    EXPECT_EQ(soundsAt, std::vector<size_t>{10});
    ExpectNoError();
}

TEST_F(BulletLife, ZeroFrameChangeIsNeverApplied)
{
    Run(tsl_Script_bullet_set_add_speed, keeper_, 3, 0);
    CInstance* b = Fire(obj::tama_m_ao, 100, 200, 270, 2, 0);
    // 3 / 0 gives an infinite change per step, which would ruin the speed if it were added even
    // once; the speed of 2 afterwards shows that it is not.
    EXPECT_TRUE(std::isinf(Number(b, var::cache_speed_add)));
    Frames(5);
    EXPECT_FLOAT_EQ(b->speed, 2);
    ExpectNoError();
}

TEST_F(BulletLife, PushChangeCurvesTheBullet)
{
    // A push of 2 along 90 on top of a motion of 2 along 0 sums to about 2.83 at 45 degrees,
    // inside the wide bounds below. Adding 2 to the speed without turning would reach 4 at 0
    // degrees.
    Run(tsl_Script_bullet_set_add_dir_speed, keeper_, 2, 90, 10);
    CInstance* b = Fire(obj::tama_m_ao, 100, 300, 0, 2, 0);
    Frames(10);
    EXPECT_GT(b->direction, 20);
    EXPECT_LT(b->direction, 90);
    EXPECT_LT(b->speed, 4);
    EXPECT_GT(b->speed, 2);
}

TEST_F(BulletLife, EasedTurnAddsThirtySixDegrees)
{
    // Ten full steps of 3 make 30, then the turn fades through 3, 2 and 1 for 6 more. The
    // near-zero speed keeps the bullet in place meanwhile.
    Run(tsl_Script_bullet_set_add_dir, keeper_, 3, 10, 3, 0);
    CInstance* b = Fire(obj::tama_m_ao, 240, 256, 0, 0.001, 0);
    std::vector<double> directions{b->direction};
    for (int step = 0; step < 16; ++step) {
        Frames(1);
        directions.push_back(b->direction);
    }
    for (int step = 0; step < 10; ++step) EXPECT_NEAR(directions[step + 1] - directions[step], 3, 1e-4) << step;
    EXPECT_NEAR(directions[11] - directions[10], 3, 1e-4);
    EXPECT_NEAR(directions[12] - directions[11], 2, 1e-4);
    EXPECT_NEAR(directions[13] - directions[12], 1, 1e-4);
    EXPECT_NEAR(directions[16], 36, 1e-3);
    EXPECT_NEAR(Number(b, var::bullet_add_dir), 0, 1e-9);
}

TEST_F(BulletLife, DeletionSpreadFallsInSixToThirteen)
{
    std::set<int> frames;
    for (int k = 0; k < 300; ++k) {
        // The frame is 10 + floor(r - 4) for r from 0 up to 8, so it reaches 4 down but only 3 up.
        // With 300 samples, missing one of the eight values is practically impossible.
        Run(tsl_Script_bullet_set_delete, keeper_, 10, 4);
        CInstance* b = Instance_Create(obj::tama_m_ao, 100, 100);
        frames.insert(int(Number(b, var::bullet_delete_frame)));
        Call("instance_destroy", b->id);
    }
    EXPECT_EQ(*frames.begin(), 6);
    EXPECT_EQ(*frames.rbegin(), 13);
    EXPECT_EQ(frames.size(), 8u);
}

TEST_F(BulletLife, DeletionFrameCancelsWithABurst)
{
    Run(tsl_Script_bullet_set_delete, keeper_, 3);
    CInstance* b = Fire(obj::tama_m_ao, 100, 100, 0, 3, 0);
    const int32_t id = b->id;
    // The count is 0 in the first active step, so it reaches 3 in the fourth.
    Frames(3);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(First(obj::ef_bullet_break2), nullptr);
    Frames(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_NE(First(obj::ef_bullet_break2), nullptr);
}

TEST_F(BulletLife, HiddenBulletWaitsStillThenFlashes)
{
    CInstance* owner = Fire(obj::tama_m_ao, 50, 50, 0, 1, 0);
    Run(tsl_Script_bullet_set_hiding, owner, 30, -4, 1);
    CInstance* b = Fire(obj::tama_m_ao, 200, 200, 0, 4);
    ASSERT_EQ(Number(b, var::mf_mode), 4);
    EXPECT_EQ(b->alarm[10], 30);
    // Alarm 11 covers the 30 hidden frames plus the 8 of the flash.
    EXPECT_EQ(b->alarm[11], 38);
    Frames(5);
    // Its own speed is 0 while hidden, so the 5 pixels come from the owner moving 1 a frame.
    EXPECT_FLOAT_EQ(b->speed, 0);
    EXPECT_NEAR(b->x, 205, 1e-3) << "moves with its owner";
    EXPECT_NEAR(b->y, 200, 1e-3);
    Frames(24);
    EXPECT_EQ(Number(b, var::mf_mode), 4);
    Frames(1);
    EXPECT_EQ(Number(b, var::mf_mode), 1);
    Frames(8);
    EXPECT_EQ(Number(b, var::mf_mode), 0);
    EXPECT_FLOAT_EQ(b->speed, 4);
}

TEST_F(BulletLife, HiddenBulletCancelledLeavesNoBurst)
{
    Run(tsl_Script_bullet_set_hiding, keeper_, 30);
    CInstance* b = Fire(obj::tama_m_ao, 200, 200, 0, 4);
    const int32_t id = b->id;
    Event_PerformUser(b, b, 11);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(First(obj::ef_bullet_break2), nullptr);
}

TEST_F(BulletLife, BurstTakesColourSizeAndAThirdOfTheSpeed)
{
    CInstance* b = Fire(obj::tama_m_ao, 200, 200, 90, 6, 0);
    Math_SetSeed(11);
    Event_PerformUser(b, b, 11);
    CInstance* e = First(obj::ef_bullet_break2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sprite_index, spr::s_fire_blue);
    EXPECT_FLOAT_EQ(e->image_xscale, 1);
    EXPECT_FLOAT_EQ(e->image_yscale, 1);
    // Undo the push with the same two draws, angle first, after the flame's
    // own turn drawn in its Create.
    Math_SetSeed(11);
    // This draw is thrown away to stay in step with the generator; without it the angle and push
    // would come from the wrong draws.
    Call("random", 360);
    const double angle = Call("random", 360).real();
    const double push = Call("random", 2).real();
    const double hs = e->hspeed - push * std::cos(angle * M_PI / 180);
    // y grows downwards, so the push went into vspeed with a minus and is undone with a plus. What
    // is left is 6 / 3 = 2 straight up, hence -2.
    const double vs = e->vspeed + push * std::sin(angle * M_PI / 180);
    EXPECT_NEAR(hs, 0, 1e-3);
    EXPECT_NEAR(vs, -2, 1e-3);
}

TEST_F(BulletLife, LeavesOnlyPastItsSizeAndMargin)
{
    // 20 x 20 sprite, margin 8: gone once x > 480 + 28.
    CInstance* b = Fire(obj::tama_m_ao, 500, 100, 0, 1, 0);
    const int32_t id = b->id;
    // Eight frames reach x = 508, which is not yet past the limit; the ninth reaches 509.
    Frames(8);
    EXPECT_TRUE(Alive(id)) << b->x;
    Frames(1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(BulletLife, OutsideCountKeepsABulletUntilReached)
{
    Run(tsl_Script_bullet_set_outside_count, keeper_, 5);
    // x = 560 is beyond the limit of 508 from the start and speed 0 keeps it there, so each frame
    // counts as outside.
    CInstance* b = Fire(obj::tama_m_ao, 560, 100, 0, 0, 0);
    const int32_t id = b->id;
    Frames(4);
    EXPECT_TRUE(Alive(id));
    Frames(1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(BulletLife, GrazeShakesForTwentyEndSteps)
{
    CInstance* b = Fire(obj::tama_m_ao, 100.4, 100.4, 0, 0, 0);
    Frames(1);
    EXPECT_EQ(Number(b, var::draw_x), 100);
    Inst(b).my(var::graze_gap) = 4;
    int shaken = 0;
    for (int f = 0; f < 25; ++f) {
        Frames(1);
        // 4 spread over 20 falls is 0.2 each, and rounding can leave a tiny remainder instead of
        // 0, which the 1e-9 keeps out of the count.
        if (Number(b, var::graze_gap) > 1e-9) ++shaken;
    }
    EXPECT_EQ(shaken, 19) << "positive after 19 of the 20 falls";
    EXPECT_EQ(Number(b, var::draw_x), 100);
}

}  // namespace

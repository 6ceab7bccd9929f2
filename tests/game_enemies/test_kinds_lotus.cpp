// The lotus: closed and unhurt until it blooms far enough down, opening with
// a ring of sparks, leaving only below the screen, withering when it dies.
#include <algorithm>

#include "tests/game_enemies/kind_fixture.h"

namespace {

// Follows a lotus from closed bud through its bloom to its death or exit. Most tests place one
// above or below its waking line, run an exact number of frames and compare state with what that
// many steps must produce. The bloom is recognised by its sparks, and the later timings (damage
// ramp, opening animation, attack alarm) are counted from that frame. A lotus made at y 200 or
// lower with the default line blooms in its first frame, which gives those tests a fixed start.
class Lotus : public KindRoom {
protected:
    // The frame of the bloom, counted from now.
    static int BloomFrom()
    {
        // Runs one frame at a time and stops on the frame where sparks first exist, so the caller
        // can inspect the room at that moment. Sparks left from an earlier bloom would make it
        // return 1 at once; -1 means no bloom within 100 frames.
        for (int frame = 1; frame <= 100; ++frame) {
            Frames(1);
            if (!All(obj::ef_diana_buster).empty()) return frame;
        }
        return -1;
    }
};

TEST_F(Lotus, ShotsPassAboveTheScreen)
{
    // The edge is strict: at -32 shots still pass, at -31 they hit.
    const struct {
        double y;
        int hit;
    } cases[] = {{-100, 0}, {-32, 0}, {-31, 1}, {100, 1}};
    for (const auto& c : cases) {
        CInstance* l = Make(obj::lotus_base, 200, c.y);
        // The flag is 0 straight after creation even on the screen; it takes a step to raise it.
        EXPECT_EQ(Number(l, var::shot_hit_flag), 0);
        Frames(1);
        EXPECT_EQ(Number(l, var::shot_hit_flag), c.hit) << c.y;
        Instance_Destroy(l);
    }
    // Closed on the screen it is hit and scores, but takes no damage.
    CInstance* l = Make(obj::lotus_base, 200, 100);
    Frames(1);
    CInstance* shot = Shot(l, 2);
    Frames(20);
    EXPECT_EQ(Number(l, var::hp), 50);
    EXPECT_GT(Global(gvar::now_score).real(), 0);
    // The rate is still 0 before the bloom, which goes with hp staying at 50 although the hit
    // scored.
    EXPECT_EQ(Number(l, var::time_rate), 0);
    // The shot has to go before the next part, or its further hits could add to the score that is
    // reset below.
    Instance_Destroy(shot);
    // Above the screen it is not even hit.
    CInstance* high = Make(obj::lotus_base, 300, -100);
    // The closed lotus has already scored, so only a score reset to 0 can show that the high one
    // was not hit.
    SetGlobal(gvar::now_score, 0);
    Shot(high, 2);
    Frames(3);
    EXPECT_EQ(Global(gvar::now_score).real(), 0);
    ExpectNoError();
}

TEST_F(Lotus, ItBloomsPastItsWakingLineWithARingOfSparks)
{
    CInstance* l = Make(obj::lotus_base, 200, 150);
    // From 150 at 4 a frame the lotus reaches 154, 158 and then 162, so the default waking line
    // lies beyond 158 and no further than 162.
    Move(l, 0, 4);
    EXPECT_EQ(BloomFrom(), 3) << "at y 162";
    Move(l, 0, 0);
    EXPECT_EQ(Number(l, var::wakeup_flag), 1);
    const auto sparks = All(obj::ef_diana_buster);
    ASSERT_EQ(sparks.size(), 24u);
    std::vector<double> directions;
    for (CInstance* s : sparks) {
        // The sparks have their speed but have not moved yet in the frame that makes them, so they
        // still share the lotus's position.
        EXPECT_EQ(s->x, l->x);
        EXPECT_EQ(s->y, l->y);
        EXPECT_FLOAT_EQ(s->speed, 3);
        directions.push_back(s->direction);
    }
    // Sorting makes the check independent of the order in which the sparks were created; the ring
    // is then 0, 15, 30 up to 345.
    std::sort(directions.begin(), directions.end());
    for (int k = 0; k < 24; ++k) EXPECT_NEAR(directions[k], 15 * k, 1e-4);
    EXPECT_EQ(Sounds(snd::se_flowering), 1);
    EXPECT_FLOAT_EQ(l->image_speed, 0.075f);
    Frames(3);
    EXPECT_EQ(All(obj::ef_diana_buster).size(), 24u) << "it blooms once";
    EXPECT_EQ(Sounds(snd::se_flowering), 1);

    // A kind that wakes lower down.
    CInstance* late = Make(obj::lotus_base, 300, 250);
    // The line is changed after creation and still counts, because it is compared while the lotus
    // runs.
    Set(late, var::wakeup_y, 300);
    Move(late, 0, 4);
    // Clears the recorded calls, or the first lotus's flowering sound would be counted again
    // below.
    GameCalls().clear();
    Frames(4);
    EXPECT_EQ(Number(late, var::wakeup_flag), 0) << "at y 266";
    // Thirteen frames in all: 250 + 13 * 4 = 302, while the frame before was at 298, still short
    // of 300.
    Frames(9);
    EXPECT_EQ(Number(late, var::wakeup_flag), 1) << "at y 302";
    EXPECT_EQ(Sounds(snd::se_flowering), 1);
    ExpectNoError();
}

TEST_F(Lotus, TheDamageRampsUpOverTwoHundredFrames)
{
    CInstance* l = Make(obj::lotus_base, 200, 200);
    Frames(1);
    ASSERT_EQ(All(obj::ef_diana_buster).size(), 24u);
    EXPECT_EQ(Number(l, var::time_rate), 0);
    Frames(100);
    // Each frame adds 1/200, so 100 frames give 0.5. The sums carry rounding error, but the capped
    // value further down is compared exactly.
    EXPECT_NEAR(Number(l, var::time_rate), 0.5, 1e-9);
    Frames(100);
    EXPECT_NEAR(Number(l, var::time_rate), 1, 1e-9);
    Frames(10);
    EXPECT_EQ(Number(l, var::time_rate), 1);
    ExpectNoError();
}

TEST_F(Lotus, TheKindsAttackStartsThirtyFramesAfterTheFlowerIsOpen)
{
    CInstance* l = Make(obj::lotus_test_kind, 200, 200);
    // Cleared by hand, so that the 1 seen later can only have come from the alarm.
    Set(l, var::attack_flag, 0);
    Frames(1);
    ASSERT_EQ(All(obj::ef_diana_buster).size(), 24u);
    // Opening starts the frame after the bloom: 53 steps of 0.075 make 3.975, and the 54th makes
    // 4.05, which ends the animation and holds it on index 3.
    Frames(53);
    EXPECT_GT(l->image_speed, 0) << "still opening";
    EXPECT_EQ(Drawn(l)[0].sprite, spr::s_lotus_pink);
    Frames(1);
    EXPECT_EQ(l->image_speed, 0) << "open 54 steps after the bloom";
    EXPECT_EQ(l->image_index, 3);
    // Set before that frame's alarm pass, the alarm has already ticked once:
    // it fires on its 30th pass, 29 frames on.
    EXPECT_EQ(l->alarm[0], 29);
    Frames(28);
    EXPECT_EQ(Number(l, var::attack_flag), 0);
    Frames(1);
    EXPECT_EQ(Number(l, var::attack_flag), 1);
    Frames(60);
    EXPECT_EQ(Number(l, var::attack_flag), 1) << "the kind re-arms it, not the base";
    EXPECT_EQ(l->image_index, 3);
    ExpectNoError();
}

TEST_F(Lotus, ItIsDrawnClosedUntilItBlooms)
{
    CInstance* bud = Make(obj::lotus_base, 200, 100);
    Frames(1);
    auto parts = Drawn(bud);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].sprite, spr::s_lotus_tubo);
    EXPECT_EQ(parts[0].x, 200);
    EXPECT_EQ(parts[0].y, 100);
    CInstance* open = Make(obj::lotus_base, 300, 300);
    Frames(10);
    parts = Drawn(open);
    EXPECT_EQ(parts[0].sprite, spr::s_lotus_pink);
    EXPECT_NEAR(parts[0].frame, 9 * 0.075, 1e-6) << "opening since the frame after the bloom";
    // Hit, it is tinted but not shaken.
    Shot(open, 2);
    Frames(2);
    // Without a tint in place, the colour check below would prove nothing.
    ASSERT_NE(Inst(open).image_blend(), 16777215);
    parts = Drawn(open);
    EXPECT_EQ(parts[0].x, 300);
    EXPECT_EQ(parts[0].y, 300);
    EXPECT_EQ(parts[0].colour, Inst(open).image_blend());
    ExpectNoError();
}

TEST_F(Lotus, OnlyALotusBelowTheScreenLeavesIt)
{
    // Only the height decides: 541 is gone, but 530 stays even with x at 600, and neither far left
    // nor far above removes it.
    const struct {
        double x, y;
        bool stays;
    } cases[] = {{200, -200, true}, {-100, 300, true}, {600, 530, true}, {-100, 541, false}, {200, 600, false}};
    for (const auto& c : cases) {
        CInstance* l = Make(obj::lotus_base, c.x, c.y);
        // A waking line this far down keeps the lotuses closed, so no bloom mixes into the test.
        Set(l, var::wakeup_y, 10000);
        Frames(40);
        EXPECT_EQ(Alive(l), c.stays) << c.x << ", " << c.y;
        if (Alive(l)) Instance_Destroy(l);
    }
    EXPECT_TRUE(All(obj::item_de).empty()) << "no items for leaving";
    EXPECT_TRUE(All(obj::enemy_break_fairy).empty());
    ExpectNoError();
}

TEST_F(Lotus, ItsDeathLeavesAWitheredLotus)
{
    CInstance* l = Make(obj::lotus_base, 200, 100);
    Frames(1);
    // Setting hp to 0 is enough; the next frame finds it and runs the whole death.
    Set(l, var::hp, 0);
    Frames(1);
    EXPECT_FALSE(Alive(l));
    const auto leaves = All(obj::map_lotus_leaf);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->x, 200);
    EXPECT_EQ(leaves[0]->y, 100);
    EXPECT_EQ(All(obj::enemy_break_fairy).size(), 1u) << "the break sequence in the same frame";
    EXPECT_EQ(All(obj::item_de).size(), 1u);
    ExpectNoError();
}

}  // namespace

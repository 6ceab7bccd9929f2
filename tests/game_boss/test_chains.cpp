// The entrances, interludes and escapes of the first stages' bosses: when
// the next phase comes and with what, the gauge's empty subtitle, no
// damage, a wait for nothing, and the midboss flying out.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Runs interlude bodies up to the step before their end, checks that nothing has happened yet,
// then takes the one step that matters. Hit keeps damage coming during the wait, and Clear empties
// the room between table rows, so that each row can count the objects it finds.
class Chains : public BossRoom {
protected:
    static void Clear()
    {
        // Spares the save data and the sound manager, which the following rows go on using.
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager) Instance_Destroy(i);
    }
    // Hits of both kinds, every step.
    static void Hit(CInstance* i, int steps)
    {
        // Both values are written again before each step, so the body meets fresh damage every
        // time and not just once.
        for (int k = 0; k < steps; ++k) {
            Set(i, var::now_frame_damage, 2);
            Set(i, var::straight_damage, 50);
            Frames(1);
        }
    }
};

// One row for each interlude object: the idle picture it shows, the steps until the next phase,
// and whether making it empties the gauge's subtitle.
struct WaitCase {
    int32_t object, sprite;
    int pause;
    bool clears_subtitle;
};
// Three groups of four: the entrances wait 120 steps and leave the subtitle alone, the plain waits
// take 120 and empty it, and the _s kinds take 30 and empty it.
const WaitCase kWaits[] = {
    {obj::boss_st1_appear, spr::s_boss1_wait, 120, false},   {obj::boss_st2_appear, spr::s_boss2_wait, 120, false},
    {obj::boss_st3_appear, spr::s_boss3_wait, 120, false},   {obj::boss_st4m_appear, spr::s_boss4m_wait, 120, false},
    {obj::boss_st1_wait, spr::s_boss1_wait, 120, true},      {obj::boss_st2_wait, spr::s_boss2_wait, 120, true},
    {obj::boss_st3_wait, spr::s_boss3_wait, 120, true},      {obj::boss_st4m_wait, spr::s_boss4m_wait, 120, true},
    {obj::boss_st1_wait_s, spr::s_boss1_wait, 30, true},     {obj::boss_st2_wait_s, spr::s_boss2_wait, 30, true},
    {obj::boss_st3_wait_s, spr::s_boss3_wait, 30, true},     {obj::boss_st4m_wait_s, spr::s_boss4m_wait, 30, true},
};

TEST_F(Chains, TheNextPhaseComesAfterThePauseWhereTheBodyStandsWithItsPicture)
{
    for (const WaitCase& c : kWaits) {
        CInstance* gauge = Gauge("Heron", {{1, 1, 2, 1}});
        // Set before the body is made, since the check below looks for what the body's creation
        // does to the text.
        Run(tsl_Script_gauge_set_sub_name, keeper_, "Seven Lanterns Adrift");
        CInstance* wait = Make(c.object, 200, 150);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->depth, 2000) << c.object;
        EXPECT_EQ(Text(gauge, var::boss_subname), c.clears_subtitle ? "" : "Seven Lanterns Adrift") << c.object;
        EXPECT_EQ(wait->alarm[0], c.pause) << c.object;
        // Without this next_boss stays -4 and nothing would follow, as the next test shows.
        Set(wait, var::next_boss, obj::boss_fx_phase);
        Configure({.time = 30});

        // With the single step after it this makes pause - 1 steps: 118 + 1 = 119 for a pause of
        // 120.
        Hit(wait, c.pause - 2);
        EXPECT_EQ(Number(wait, var::hp), 65536) << c.object << ": no damage of either kind";
        Frames(1);
        EXPECT_TRUE(All(obj::boss_fx_phase).empty()) << c.object << ": not before step " << c.pause;

        // The place and the picture now differ from those the body was made with, so the successor
        // can only have them from the body's last state.
        Inst(wait).set_position(310, 220);
        // With the animation halted, frame 2 is still 2 after the coming step.
        Inst(wait).set_image_speed(0);
        Inst(wait).set_image_index(2);
        // The odd values make a hand-over recognisable. Both counters gain one during the last
        // step, 777 to 778 and 500 to 501, while the mode passes unchanged.
        Set(wait, var::anim_count, 777);
        Set(wait, var::y_count, 500);
        Set(wait, var::anim_mode, 6);
        Frames(1);
        EXPECT_FALSE(Alive(wait)) << c.object;
        const auto next = All(obj::boss_fx_phase);
        ASSERT_EQ(next.size(), 1u) << c.object;
        EXPECT_EQ(next[0]->x, 310);
        EXPECT_EQ(next[0]->y, 220);
        EXPECT_EQ(next[0]->sprite_index, c.sprite) << c.object << ": the body's picture over the phase's own";
        EXPECT_EQ(next[0]->image_index, 2);
        EXPECT_EQ(Number(next[0], var::anim_count), 778);
        EXPECT_EQ(Number(next[0], var::y_count), 501);
        EXPECT_EQ(Number(next[0], var::anim_mode), 6);
        ExpectNoError();
        Clear();
        Frames(1);
    }
}

TEST_F(Chains, WithoutANextPhaseTheBodyStaysForGood)
{
    for (const WaitCase& c : kWaits) {
        CInstance* wait = Make(c.object, 200, 150);
        // 400 steps are more than three times the longest pause, so a late end would show as well.
        Hit(wait, 400);
        EXPECT_TRUE(Alive(wait)) << c.object;
        EXPECT_EQ(Number(wait, var::next_boss), -4);
        EXPECT_EQ(Number(wait, var::hp), 65536);
        EXPECT_EQ(wait->x, 200);
        EXPECT_EQ(wait->sprite_index, c.sprite) << "the idle body";
        // Counts every descendant of boss_base; exactly one means the body itself and no
        // successor.
        int bosses = 0;
        for (CInstance* i : Instances())
            if (Call("object_is_ancestor", i->object_index, obj::boss_base).real() > 0.5) ++bosses;
        EXPECT_EQ(bosses, 1) << c.object;
        ExpectNoError();
        Clear();
        Frames(1);
    }
}

// Neither row calls Clear, because the escape removes itself and the final check finds no boss
// left for the next row.
TEST_F(Chains, TheEscapeFliesBeyondTheTopLeftAndIsGoneAtStep130)
{
    for (int32_t object : {obj::boss_st1_escape, obj::boss_st4m_escape}) {
        CInstance* escape = Make(object, 240, 160);
        EXPECT_EQ(escape->depth, 2000);
        // From (240, 160) to (-16, -32) is 256 left and 192 up, 320 pixels in all, and the place
        // is reached within these 122 steps. The 7 and 1 that follow make 129 and 130.
        Hit(escape, 122);
        EXPECT_NEAR(escape->x, -16, 1e-3) << object;
        EXPECT_NEAR(escape->y, -32, 1e-3) << object;
        EXPECT_EQ(Number(escape, var::hp), 65536);
        Frames(7);
        EXPECT_TRUE(Alive(escape)) << object << ": still there at step 129";
        Frames(1);
        EXPECT_FALSE(Alive(escape)) << object << ": gone at step 130";
        EXPECT_TRUE(Call("instance_exists", obj::boss_base).real() < 0.5) << "nothing follows";
        ExpectNoError();
    }
}

// The short interlude after a phase: 30 steps, though its parent's Create
// asks for 120; the next phase keeps the running move and its frame, and,
// standing still, plays the move back from that frame.
TEST_F(Chains, AMovingInterludeHandsTheMoveToTheNextPhase)
{
    Configure({.time = 30});
    CInstance* wait = Make(obj::boss_st1_wait_s, 200, 160);
    Set(wait, var::next_boss, obj::boss_fx_phase);
    // Leftward speed, so the body shows the move sprite mirrored.
    Inst(wait).set_hspeed(-2);
    Frames(29);
    EXPECT_EQ(wait->sprite_index, spr::s_boss1_move);
    EXPECT_EQ(wait->image_xscale, -1);
    EXPECT_EQ(Number(wait, var::anim_mode), 1);
    // Kept now, because the body is gone after the next step.
    const double frame = wait->image_index;
    Frames(1);
    const auto phases = All(obj::boss_fx_phase);
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0]->sprite_index, spr::s_boss1_move) << "the Create's idle sprite is overwritten";
    EXPECT_EQ(Number(phases[0], var::anim_mode), 3) << "a move handed over, ending where it stands";
    // The body advances once more by 0.125 before the hand-over, and the result is turned round
    // over the move's 4 frames. A frame of 3.5, for instance, would start the stop at 4 - 3.625 -
    // 0.0001 = 0.3749.
    EXPECT_NEAR(phases[0]->image_index, 4 - (frame + 0.125) - 0.0001, 1e-5) << "from the handed frame";
    ExpectNoError();
}

}  // namespace

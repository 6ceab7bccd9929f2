// The interludes between phases: the pause, the place and the picture handed
// to the next phase, no damage, no spell name, and an interlude that waits
// for nothing.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Runs the waiting objects that stand between two phases, some reached through a phase that times
// out and others made directly. The step count matters: the pause is run to one step before its
// end, the next phase must still be missing, and one more step must bring it. Values written on
// the waiting object just before that step are then looked for on the new phase. What the event
// order adds to them shows when the hand-over happens.
class Interludes : public BossRoom {};

TEST_F(Interludes, TheNextPhaseComesAfterThePauseWhereTheInterludeStandsWithItsPicture)
{
    const struct {
        int32_t interlude;
        int pause;
    } cases[] = {{obj::boss_fx_wait, 120}, {obj::boss_fx_wait_s, 30}};
    for (const auto& c : cases) {
        CInstance* gauge = Gauge("Heron", {{1, 1, 2, 1}});
        Run(tsl_Script_gauge_set_sub_name, keeper_, "Seven Lanterns Adrift");
        CInstance* phase = Phase({.time = 0.01, .next_instance = c.interlude, .next_boss = obj::boss_fx_phase});
        // The interlude is made in this step's end step, so its pause starts with the following
        // one. A pause of 120 therefore brings the next phase in step 121 of the count.
        Frames(1);  // times out in its end step
        const auto waits = All(c.interlude);
        ASSERT_EQ(waits.size(), 1u);
        CInstance* wait = waits[0];
        EXPECT_FALSE(Alive(phase));
        EXPECT_EQ(Text(gauge, var::boss_subname), "") << "no spell name during the pause";

        // Shots take nothing from it.
        CInstance* shot = Make(obj::boss_fx_shot, wait->x, wait->y);
        Set(shot, var::damage, 50);
        Frames(c.pause - 2);
        Instance_Destroy(shot);
        EXPECT_GT(Number(wait, var::debug_total_damage), 0) << "the shots hit";
        EXPECT_EQ(Number(wait, var::hp), 65536) << "and take nothing";

        // The interlude creates the next phase by itself, so the values for that phase have to be
        // ready before the last step.
        Configure({.time = 30});
        Frames(1);
        EXPECT_TRUE(All(obj::boss_fx_phase).empty()) << "not before step " << c.pause + 1;

        // Its picture, as the next phase must take it over.
        Inst(wait).set_position(310, 220);
        Inst(wait).set_sprite_index(spr::s_boss1_attack);
        Inst(wait).set_image_speed(0);
        Inst(wait).set_image_index(2);
        Set(wait, var::anim_count, 777);
        Set(wait, var::y_count, 500);
        Set(wait, var::anim_mode, 6);
        Frames(1);
        EXPECT_FALSE(Alive(wait));
        const auto next = All(obj::boss_fx_phase);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0]->x, 310);
        EXPECT_EQ(next[0]->y, 220);
        EXPECT_EQ(next[0]->sprite_index, spr::s_boss1_attack);
        EXPECT_EQ(next[0]->image_index, 2);
        EXPECT_EQ(next[0]->image_speed, 0);
        // The new phase appears between the begin step and the end step: too late for its own
        // begin step to count, so 777 grows once, but in time for its end step to raise y_count.
        EXPECT_EQ(Number(next[0], var::anim_count), 778) << "counted in the interlude's last begin step";
        EXPECT_EQ(Number(next[0], var::y_count), 501) << "handed 500, then its own end step";
        EXPECT_EQ(Number(next[0], var::anim_mode), 6);
        EXPECT_EQ(Number(gauge, var::boss_obj), next[0]->id);
        ExpectNoError();
        // The next case counts waits and phases again and would find these.
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager) Instance_Destroy(i);
        Frames(1);
    }
}

TEST_F(Interludes, AnInterludeWithoutANextPhaseStaysAndCreatesNothing)
{
    CInstance* wait = Make(obj::boss_fx_wait, 200, 200);
    // More than twice the longer pause, so a hand-over that was merely late would still show.
    Frames(300);
    EXPECT_TRUE(Alive(wait));
    EXPECT_TRUE(All(obj::boss_fx_phase).empty());
    EXPECT_TRUE(Call("instance_exists", obj::boss_base).real() > 0.5) << "a boss stays on the field";
    ExpectNoError();
}

TEST_F(Interludes, ThePlainWaitsPassOnWhatTheyHold)
{
    const struct {
        int32_t object;
        int pause;
    } cases[] = {{obj::boss_wait, 120}, {obj::boss_wait_s, 30}};
    for (const auto& c : cases) {
        Configure({.time = 30});
        CInstance* wait = Make(c.object, 150, 180);
        Set(wait, var::next_boss, obj::boss_fx_phase);
        // Made directly between two steps, this object counts its first step in full, and the
        // phase comes in step 120 or 30 itself.
        Frames(c.pause - 1);
        EXPECT_TRUE(All(obj::boss_fx_phase).empty());
        Frames(1);
        EXPECT_FALSE(Alive(wait));
        const auto next = All(obj::boss_fx_phase);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0]->sprite_index, spr::s_boss1_wait);
        EXPECT_EQ(Number(next[0], var::anim_count), 0) << "unset, passed as 0";
        EXPECT_EQ(Number(next[0], var::anim_mode), 0);
        ExpectNoError();
        Instance_Destroy(next[0]);
        Frames(1);
    }
}

}  // namespace

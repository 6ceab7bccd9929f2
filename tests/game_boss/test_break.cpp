// The boss breaks: the spiral of flames, the bursts, the explosion and the
// object that follows; and the emitter deleter's three steps.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Plays breaks step by step and records what appears in each step, then compares the record with
// fixed schedules. Play fills the four lists and the test reads them afterwards; the lists only
// grow, so a test that plays more than one break has to empty them in between. The other tests
// step the objects directly and look only at what is alive.
class Breaks : public BossRoom {
protected:
    // The values are copied in the step that made the flame, before later movement or its removal
    // can change them.
    struct Flame {
        int step;
        double scale, direction, speed, image_speed;
    };
    // Plays a break to its end, noting its flames, bursts and sounds by step.
    void Play(CInstance* breaker, int steps)
    {
        // Counting from 1 makes the recorded numbers match the steps of the breaker's life.
        for (int step = 1; step <= steps; ++step) {
            // The counts before the step; a higher count after it dates the sound to this step.
            const int fairy = Sounds(snd::se_break_fairy), ng = Sounds(snd::se_ng);
            Frames(1);
            for (CInstance* f : NewOf(obj::ef_enemy_break_b))
                flames_.push_back({step, f->image_xscale, f->direction, f->speed, f->image_speed});
            if (Sounds(snd::se_break_fairy) > fairy) bursts_.push_back(step);
            if (Sounds(snd::se_ng) > ng) sighs_.push_back(step);
            if (!NewOf(obj::enemy_break_boss_big).empty()) explosions_.push_back(step);
            // Together with the caller's check after Play, this pins the end to exactly the last
            // step: for 150 steps, alive after 149 and gone after 150.
            if (step == steps - 1) EXPECT_TRUE(Alive(breaker)) << "still there in step " << step;
        }
    }
    std::vector<Flame> flames_;
    std::vector<int> bursts_, sighs_, explosions_;
};

TEST_F(Breaks, TheBreakSpiralsBurstsExplodesAndCreatesWhatFollows)
{
    // The two kinds differ at step 90: boss_break explodes there and lives on to 150, while
    // boss_break_s plays se_ng and ends.
    const struct {
        int32_t object;
        int end;
        std::vector<int> explosions, sighs;
    } cases[] = {{obj::boss_break, 150, {90}, {}}, {obj::boss_break_s, 90, {}, {90}}};
    for (const auto& c : cases) {
        flames_.clear();
        bursts_.clear();
        sighs_.clear();
        explosions_.clear();
        CInstance* breaker = Make(c.object, 200, 100);
        // Set after creation and read only when the break ends, which is when the object must
        // appear at the breaker's place.
        Set(breaker, var::next_boss, obj::challenge_end);
        Play(breaker, c.end);
        EXPECT_FALSE(Alive(breaker));
        const auto next = All(obj::challenge_end);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0]->x, 200);
        EXPECT_EQ(next[0]->y, 100);
        EXPECT_EQ(bursts_, (std::vector<int>{30, 45, 60, 75, 90}));
        EXPECT_EQ(explosions_, c.explosions);
        EXPECT_EQ(sighs_, c.sighs);

        // The explosion throws flames of its own: those of the break are
        // told apart up to it.
        const int last = c.explosions.empty() ? c.end : c.explosions[0] - 1;
        std::vector<int> spiral_steps;
        int burst_flames = 0;
        for (const Flame& f : flames_) {
            // With the explosion in step 90, last is 89, so the burst of step 90 is left out as
            // well.
            if (f.step > last) continue;
            // The scale tells the two kinds apart: 3 for a burst flame, 1.75 for one of the
            // spiral.
            if (f.scale == 3) {
                ++burst_flames;
                const double dir = 4 * (f.step - 1);  // the burst comes before the step turns the spiral
                // Burst flames lie 120 degrees apart, starting from the spiral's angle. In step 45
                // dir is 176, and a flame at 56 gives 56 - 176 + 360 = 240, remainder 0. dir is at
                // most 4 * 89 = 356, so adding 360 keeps the value positive.
                const double a = std::fmod(f.direction - dir + 360, 120);
                // Rounding can leave the remainder just under 120 instead of just over 0, so the
                // nearer end counts.
                EXPECT_NEAR(std::min(a, 120 - a), 0, 1e-3) << f.step;
                EXPECT_GE(f.speed, 1);
                EXPECT_LT(f.speed, 4);
                EXPECT_GE(f.image_speed, 0.25);
                EXPECT_LT(f.image_speed, 0.5) << "halved";
            } else {
                spiral_steps.push_back(f.step);
                EXPECT_FLOAT_EQ(f.scale, 1.75f);
                // The last spiral flame comes in step 87 at 348 degrees, so the angle never wraps
                // past 360.
                EXPECT_FLOAT_EQ(f.direction, float(4 * f.step)) << f.step;
                EXPECT_GE(f.speed, 3.5);
                EXPECT_LT(f.speed, 5);
            }
        }
        // Three flames a burst: five bursts give 15, and four give 12 where step 90 is left out.
        EXPECT_EQ(burst_flames, c.explosions.empty() ? 15 : 12);
        std::vector<int> every_third;
        for (int s = 3; s <= 87; s += 3) every_third.push_back(s);
        EXPECT_EQ(spiral_steps, every_third);
        ExpectNoError();
        // The challenge_end of this case must go, or the next case would find two. The save data
        // and the sound manager stay for the next case.
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager) Instance_Destroy(i);
        Frames(1);
    }
}

TEST_F(Breaks, ABossBreakBeforeTheStageClearMakesItWhereTheBossFell)
{
    SetGlobal(gvar::stage, 1);  // what the tally reads
    SetGlobal(gvar::chara, 0);
    SetGlobal(gvar::def, 1);
    CInstance* breaker = Make(obj::boss_break, 200, 100);
    Set(breaker, var::next_boss, obj::stage_clear);
    Frames(149);
    EXPECT_TRUE(All(obj::stage_clear).empty());
    Frames(1);
    EXPECT_FALSE(Alive(breaker));
    const auto clear = All(obj::stage_clear);
    ASSERT_EQ(clear.size(), 1u);
    EXPECT_EQ(clear[0]->x, 200);
    EXPECT_EQ(clear[0]->y, 100);
    ExpectNoError();
}

// A case gives the number of steps between the phase's end and the making of the emitter, and the
// step after that decides. One made after two steps still meets the third and last removing step;
// one made after three steps is too late for it.
TEST_F(Breaks, EmittersAreRemovedForThreeStepsAfterAPhaseEnds)
{
    const struct {
        int made_after;  // steps after the phase's end; -1 before it
        bool survives;
    } cases[] = {{-1, false}, {0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        // This emitter has to exist before the phase does, so it is made here and not below.
        CInstance* before = c.made_after < 0 ? Make(obj::boss_fx_emitter, 10, 10) : nullptr;
        // At 60 steps a second 0.01 is less than one step, so the first step ends the phase.
        Phase({.time = 0.01});
        Frames(1);  // the phase times out in its end step
        for (int k = 0; k < c.made_after; ++k) Frames(1);
        CInstance* emitter = before ? before : Make(obj::boss_fx_emitter, 10, 10);
        Frames(1);
        EXPECT_EQ(Alive(emitter), c.survives) << c.made_after;
        // Six more steps show that a survivor is not merely removed later.
        Frames(6);
        EXPECT_EQ(Alive(emitter), c.survives) << c.made_after;
        EXPECT_TRUE(All(obj::tamade_deleater).empty());
        if (Alive(emitter)) Instance_Destroy(emitter);
        Frames(1);
    }
    ExpectNoError();
}

}  // namespace

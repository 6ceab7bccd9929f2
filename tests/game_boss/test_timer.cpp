// The phase timer: the countdown ticks of the last ten seconds, the step of
// the time-out, and a phase that starts with little time.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Runs phases step by step and finds each tick by comparing the running sound counts before and
// after a step, since those counts carry on across steps and cases.
class Timer : public BossRoom {};

TEST_F(Timer, MakingTheGaugeSoundsIt)
{
    Gauge("Heron", {{1, 1}});
    EXPECT_EQ(Sounds(snd::se_gauge), 1);
    ExpectNoError();
}

TEST_F(Timer, AThirtySecondPhaseTicksItsLastTenSecondsAndEndsInItsStep1800)
{
    // A step takes 0.0166667 s, slightly over a sixtieth, so after 1200 steps 9.99996 s remain and
    // the whole second drops to 9, the first tick. Seconds 9 to 3 use the low sound, 2 to 0 the
    // high one.
    CInstance* phase = Phase({.time = 30, .next_instance = -4});
    std::vector<int> low, high;
    for (int step = 1; step <= 1800; ++step) {
        const int before_low = Sounds(snd::se_alarm), before_high = Sounds(snd::se_alarm_hi);
        Frames(1);
        if (Sounds(snd::se_alarm) > before_low) low.push_back(step);
        if (Sounds(snd::se_alarm_hi) > before_high) high.push_back(step);
        if (step == 1799) {
            ASSERT_TRUE(Alive(phase)) << "still running in step 1799";
        }
    }
    EXPECT_EQ(low, (std::vector<int>{1200, 1260, 1320, 1380, 1440, 1500, 1560}));
    EXPECT_EQ(high, (std::vector<int>{1620, 1680, 1740}));
    EXPECT_FALSE(Alive(phase)) << "timed out in step 1800";
    ExpectNoError();
}

TEST_F(Timer, APhaseStartingUnderTenSecondsTicksInItsFirstStep)
{
    // One step turns 9.5 into 9.48, whole second 9, a low tick; 2.5 becomes 2.48, second 2, a high
    // one. At 12 nothing ticks and pre_sec stays 9999.
    const struct {
        double time;
        int low, high;
    } cases[] = {{9.5, 1, 0}, {5, 1, 0}, {2.5, 0, 1}, {12, 0, 0}};
    for (const auto& c : cases) {
        CInstance* phase = Phase({.time = c.time});
        const int low = Sounds(snd::se_alarm), high = Sounds(snd::se_alarm_hi);
        Frames(1);
        EXPECT_EQ(Sounds(snd::se_alarm) - low, c.low) << c.time;
        EXPECT_EQ(Sounds(snd::se_alarm_hi) - high, c.high) << c.time;
        EXPECT_EQ(Number(phase, var::pre_sec), c.time < 10 ? std::floor(c.time - 0.0166667) : 9999) << c.time;
        Instance_Destroy(phase);
        Frames(3);  // past the sound's repeat guard
    }
    ExpectNoError();
}

}  // namespace

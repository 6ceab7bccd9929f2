/*
 * Checks frame pacing twice: first the pure wait calculation, then the main loop body running on a
 * fake clock. MainLoopTest hooks in a frame step that moves the clock on by a set cost, so a test
 * decides how long a frame takes and reads the outcome from the fake clock's time, pumps and
 * sleeps. Loop state lives in globals, which SetUp puts in a known condition before
 * Run_EnterMainLoop and TearDown restores.
 */
#include <gtest/gtest.h>

#include "platform/window.h"
#include "runner/core/thread.h"
#include "runner/run/room.h"
#include "runner/app/run.h"
#include "support/fake_clock.h"

namespace {

// Times are in microseconds. The wait is 1000000 / rate less the time already used, cut to whole
// microseconds and held between 0 and 1000000: at rate 30 with 1 used, 33333.33 - 1 gives 33332.
TEST(FramePacing, WaitIsTheRestOfTheSlotNeverNegativeNorAboveOneSecond)
{
    struct Case {
        int rate;
        int64_t elapsed;
        int64_t wait;
    };
    const Case cases[] = {
        {60, 0, 16666},        // 16666.67 truncated
        {60, 5000, 11666},     // a 5 ms frame step
        {60, 16666, 0},
        {60, 40000, 0},        // an overrun: no catching up
        {1, 0, 1000000},       // room speed stored back as 1
        {1, -5000000, 1000000},  // a clock that went back still waits at most a second
        {30, 1, 33332},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacing_ComputeWait(c.rate, c.elapsed), c.wait) << c.rate << " " << c.elapsed;
}

// Drives the main loop body on the fake clock with a frame step that takes
// a set time.
class MainLoopTest : public ::testing::Test {
protected:
    // Static because the hook is a plain function pointer and cannot carry the fixture object. The
    // values therefore outlive a test, and SetUp has to reset them.
    static inline int steps = 0;
    static inline int64_t stepCost = 0;
    static inline void (*duringStep)() = nullptr;
    static void Step()
    {
        ++steps;
        FakeClock::now += stepCost;
        if (duringStep) duringStep();
    }
    void SetUp() override
    {
        steps = 0;
        stepCost = 5000;
        duringStep = nullptr;
        Run_FrameStepHook = Step;
        Run_PendingRoom = kPendingNone;
        Run_NextGame.clear();
        Run_Running = 1;
        Run_Paused = 0;
        FramePacing_Enabled = 1;
        Run_ManualVSync = 0;
        savedMargin_ = Clock_SleepMargin;
        Clock_SleepMargin = 10;
        // Comes last, after the settings above are in place. The fake clock is a member, so it was
        // already installed when the fixture was constructed.
        Run_EnterMainLoop();
    }
    void TearDown() override
    {
        Run_FrameStepHook = nullptr;
        Run_PendingRoom = kPendingNone;
        Run_NextGame.clear();
        Run_Running = 0;
        Clock_SleepMargin = savedMargin_;
    }
    int savedMargin_ = 10;
    FakeClock clock_;
};

TEST_F(MainLoopTest, FramesStartOneSlotApartAndFpsCountsAWholeSecond)
{
    std::vector<int64_t> starts;
    // 130 frames of about 16.7 ms cover some 2.2 seconds, enough for at least one full second to
    // be counted.
    for (int i = 0; i < 130; ++i) {
        Run_MainLoopBody();
        starts.push_back(Run_FrameStart);
    }
    EXPECT_EQ(steps, 130);
    // Begins with the gap between the second and third frames, leaving out the one after the very
    // first frame.
    for (size_t i = 2; i < starts.size(); ++i) {
        const int64_t gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 16666) << i;
        EXPECT_LE(gap, 16666 + FakeClock::pumpStep) << i;
    }
    EXPECT_GE(Run_Fps, 59);
    EXPECT_LE(Run_Fps, 61);
    // With the default margin, about 1 ms of each 11.7 ms wait is slept.
    ASSERT_FALSE(FakeClock::sleeps.empty());
    // A wait of 11.7 ms less the margin of 10 leaves 1.7, of which only the whole millisecond is
    // slept; the rest is spent pumping.
    EXPECT_EQ(FakeClock::sleeps.back(), 1);
}

TEST_F(MainLoopTest, AnOverrunFrameWaitsNothing)
{
    Run_MainLoopBody();
    stepCost = 40000;
    Run_MainLoopBody();  // the slow frame
    const int pumpsBefore = FakeClock::pumps;
    const int64_t before = FakeClock::now;
    // With a free frame step the clock can move only by waiting, so an unchanged time proves there
    // was no wait.
    stepCost = 0;
    Run_MainLoopBody();
    EXPECT_EQ(FakeClock::pumps, pumpsBefore) << "no wait after an overrun";
    EXPECT_EQ(FakeClock::now, before);
}

TEST_F(MainLoopTest, ManualVSyncAndPacingOffNeverWait)
{
    Run_ManualVSync = 1;
    Run_MainLoopBody();
    Run_MainLoopBody();
    EXPECT_EQ(FakeClock::pumps, 0);
    Run_ManualVSync = 0;
    FramePacing_Enabled = 0;
    Run_MainLoopBody();
    EXPECT_EQ(FakeClock::pumps, 0);
    EXPECT_EQ(steps, 3);
}

TEST_F(MainLoopTest, QuitDuringTheWaitSkipsTheFrame)
{
    Run_MainLoopBody();
    // The second frame's wait pumps messages and so runs this. The loop has to look at Run_Running
    // again after the wait, or the step count would reach 2.
    FakeClock::onPump = [] { Run_Running = 0; };  // the window closed while waiting
    Run_MainLoopBody();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Run_Running, 0);
}

TEST_F(MainLoopTest, PausedRunsNoFrameStep)
{
    Run_Paused = 1;
    Run_MainLoopBody();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(Run_Running, 1);
}

TEST_F(MainLoopTest, PendingEndsAndGameChangeStopTheLoopAfterTheFrame)
{
    struct Case {
        int pending;
        bool gameChange;
    };
    for (const Case c : {Case{kPendingEndGame, false}, Case{kPendingEndNoRoom, false}, Case{kPendingNone, true}}) {
        Run_Running = 1;
        steps = 0;
        // The lambda below must convert to a plain function pointer and so cannot capture; statics
        // hand it the values of the case.
        static int pending;
        static bool change;
        pending = c.pending;
        change = c.gameChange;
        duringStep = [] {
            Run_PendingRoom = pending;
            if (change) Run_NextGame = "next.dat";
        };
        Run_MainLoopBody();
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(Run_Running, 0) << c.pending;
        if (c.gameChange) {
            // The step set no pending room here; the loop itself turned the game change into this
            // ending.
            EXPECT_EQ(Run_PendingRoom, kPendingEndNoRoom);
        }
        Run_NextGame.clear();
        Run_PendingRoom = kPendingNone;
    }
}

TEST_F(MainLoopTest, ClockGoingBackMovesFrameAndSecondStartWithIt)
{
    Run_MainLoopBody();
    FakeClock::now -= 10000000;
    Run_MainLoopBody();
    EXPECT_LE(Run_SecondStart, Run_FrameStart);
    const int64_t before = FakeClock::now;
    Run_MainLoopBody();
    // At most one second of wait, the 5000 of the frame step and one pump of overshoot, even
    // though the clock jumped back ten seconds.
    EXPECT_LE(FakeClock::now - before, 1000000 + 5000 + FakeClock::pumpStep);
}

}  // namespace

/*
 * Checks waiting, frame timing, worker threads and the recursive mutex. The wait and timing tests
 * run on FakeClock, whose static time, sleep record and pump count let them compare exact
 * microseconds without real delays. The thread tests start real threads and depend on CThread_Stop
 * joining before results are read. Clock_SleepMargin is a global shared between tests, so those
 * that change it restore it through a guard.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "support/fake_clock.h"
#include "runner/core/thread.h"

namespace {

// Saves the margin when constructed and puts it back on scope exit, so it has to be declared
// before the margin is written.
struct MarginGuard {
    int saved = Clock_SleepMargin;
    ~MarginGuard() { Clock_SleepMargin = saved; }
};

TEST(ClockWait, SleepsAllButTheMarginThenSpinsToTheEnd)
{
    // margin and sleeps are in milliseconds, wait in microseconds. For 11667 the whole
    // milliseconds are 11, so margin 10 leaves a sleep of 1 and margin 1 a sleep of 10. 5000000 is
    // first cut to 3000000, giving 3000 - 10 = 2990.
    struct Case {
        int margin;
        int64_t wait;
        std::vector<int64_t> sleeps;
    };
    const Case cases[] = {
        {10, 11667, {1}},        // the main loop's default margin
        {1, 11667, {10}},        // this game's margin
        {10, 9000, {}},          // shorter than the margin: spin only
        {10, 0, {}},             // nothing to wait
        {10, 5000000, {2990}},   // capped at three seconds
    };
    for (const Case& c : cases) {
        MarginGuard g;
        FakeClock clock;
        Clock_SleepMargin = c.margin;
        const int64_t start = Clock_Microseconds();
        Clock_WaitMicroseconds(c.wait);
        const int64_t lasted = Clock_Microseconds() - start;
        EXPECT_EQ(FakeClock::sleeps, c.sleeps) << "wait " << c.wait << " margin " << c.margin;
        const int64_t expected = c.wait > 3000000 ? 3000000 : c.wait;
        EXPECT_GE(lasted, expected) << c.wait;
        // The spin advances time in pump steps, so it may overshoot the end by up to one step.
        EXPECT_LT(lasted, expected + FakeClock::pumpStep + 1) << c.wait;
        if (c.wait == 0) {
            EXPECT_EQ(FakeClock::pumps, 0);
        }
    }
}

TEST(ClockWait, ClockGoingBackEndsTheSpin)
{
    MarginGuard g;
    FakeClock clock;
    // A wait of 5 ms is below the 10 ms margin, so it is spent spinning, which is where the hook
    // acts.
    Clock_SleepMargin = 10;
    FakeClock::onPump = [] {
        // On the third pump time falls back a whole second. A loop that watched only for the end
        // time would go on pumping well past three.
        if (FakeClock::pumps == 3) FakeClock::now -= 1000000;
    };
    Clock_WaitMicroseconds(5000);
    EXPECT_EQ(FakeClock::pumps, 3);
}

TEST(TimingSource, FixedRateTicksExactlyOneFrameWhateverTheRealTime)
{
    FakeClock clock;
    TimingSource t{};
    TimingSource_SetRate(&t, 60);
    for (int i = 0; i < 3; ++i) {
        FakeClock::now += 123456;  // real time is ignored
        TimingSource_Tick(&t);
    }
    // 1000000 / 60 is 16666.67, cut to 16666 whole microseconds.
    EXPECT_EQ(t.lastDelta, 16666);
    EXPECT_EQ(t.accumulated, 3 * 16666);
    EXPECT_EQ(TimingSource_GetRate(&t), 60);

    t.paused = 1;
    TimingSource_Tick(&t);
    EXPECT_EQ(t.accumulated, 3 * 16666) << "a paused source does not accumulate";
}

TEST(TimingSource, RealClockRateFollowsTheLastDelta)
{
    FakeClock clock;
    TimingSource t{};
    // Rate 0 selects the real clock. The first tick sets the reference time, and the second
    // measures 20000 microseconds, which is 1000000 / 20000 = 50 per second.
    TimingSource_SetRate(&t, 0);
    EXPECT_EQ(TimingSource_GetRate(&t), 30) << "before two ticks";
    TimingSource_Tick(&t);
    FakeClock::now += 20000;
    TimingSource_Tick(&t);
    EXPECT_EQ(t.lastDelta, 20000);
    EXPECT_DOUBLE_EQ(TimingSource_GetRate(&t), 50);
}

// Atomic because the worker increments it while the main thread polls it.
std::atomic<int> g_BodyRuns{0};

uint32_t CountingBody(CThread* self)
{
    ++g_BodyRuns;
    while (!CThread_StopRequested(self)) Thread_Sleep(1);
    return 7;
}

TEST(Threads, StartRunsTheBodyAtAnyPriorityAndStopJoins)
{
    for (int priority : {0, 1, 2, 7}) {
        // Reset before the start, or the count left by the previous priority would end the wait
        // below before this body had run.
        g_BodyRuns = 0;
        CThread t;
        CThread_Construct(&t);
        ASSERT_TRUE(CThread_Start(&t, CountingBody, nullptr, priority)) << priority;
        EXPECT_EQ(t.running, 1);
        while (g_BodyRuns == 0) Thread_Sleep(1);
        CThread_Stop(&t);
        EXPECT_EQ(t.running, 0) << "cleared when the body returned";
        EXPECT_EQ(t.termMutex, nullptr);
    }
}

uint32_t WorkerFlagBody(CThread* self)
{
    *static_cast<bool*>(self->argument) = Thread_IsWorker();
    return 0;
}

TEST(Threads, WorkerThreadsAreToldApartFromTheMainThread)
{
    bool worker = false;
    CThread t;
    CThread_Construct(&t);
    ASSERT_TRUE(CThread_Start(&t, WorkerFlagBody, &worker, 1));
    // The join orders the worker's write to the local flag before the read below, and keeps the
    // flag alive for as long as the thread can use it.
    CThread_Stop(&t);
    EXPECT_TRUE(worker);
    EXPECT_FALSE(Thread_IsWorker());
}

TEST(Threads, MutexIsRecursiveForItsOwner)
{
    Mutex m;
    Mutex_Init(&m, "TestMutex");
    Mutex_Enter(&m);
    Mutex_Enter(&m);  // would deadlock if not recursive
    Mutex_Leave(&m);
    Mutex_Leave(&m);
    Mutex_Destroy(&m);
    EXPECT_EQ(m.section, nullptr);
}

}  // namespace

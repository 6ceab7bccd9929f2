/*
 * Checks the frame timer's span bookkeeping and the rates and statistics the overlay derives from
 * it, with time moved by hand. A frame begins with a reset, or with the first span opened after a
 * drawn frame; either opens Total as marker 0. Spans then nest like a stack while their markers
 * stay in the order opened, and Overlay_Draw closes Total and updates the figures. Those figures
 * carry over from frame to frame, so the fixture resets them before and after each test.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "runner/core/console.h"
#include "runner/debug/overlay_timing.h"
#include "tests/support/fake_clock.h"
#include "tests/support/console_capture.h"

namespace {

// The debug console is swapped for a capturing one, since FPS_DumpStats prints there, and the old
// pointer is put back in TearDown before console_ is destroyed.
class OverlayTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        Overlay_ResetFigures();
        saved_ = g_DebugConsole;
        g_DebugConsole = &console_;
    }
    void TearDown() override
    {
        g_DebugConsole = saved_;
        Overlay_ResetFigures();
    }
    // One drawn frame whose "Total" lasts total microseconds.
    void Frame(int64_t total, int64_t pacing)
    {
        // Total opens at the reset and is closed by the draw, so the clock step between them is
        // its exact length.
        FrameTimer_Reset();
        FakeClock::now += total;
        Overlay_Draw(pacing);
    }
    FakeClock clock_;
    CapturedConsole console_;
    tagIConsole* saved_ = nullptr;
};

TEST_F(OverlayTiming, SpansNestInTheOrderOpened)
{
    FrameTimer_Reset();
    const int64_t start = Clock_Microseconds();
    FakeClock::now += 100;
    FrameTimer_Begin(kSpanUpdate, "Update");
    FakeClock::now += 50;
    {
        // The scope object closes its span at the brace below, 7 us later and before Update ends.
        FrameTimerSpan text(kSpanText, "Text");
        FakeClock::now += 7;
    }
    FakeClock::now += 3;
    FrameTimer_End();
    ASSERT_EQ(FrameTimer_Count(), 3);
    EXPECT_EQ(FrameTimer_FrameStart(), start);
    const FrameTimerMarker* total = FrameTimer_Marker(0);
    const FrameTimerMarker* update = FrameTimer_Marker(1);
    const FrameTimerMarker* text = FrameTimer_Marker(2);
    EXPECT_STREQ(total->name, "Total");
    EXPECT_EQ(total->colour, 0xFF000080u);
    EXPECT_EQ(total->start, start);
    EXPECT_STREQ(update->name, "Update");
    EXPECT_EQ(update->start, start + 100);
    // 100 + 50 + 7 + 3 = 160: a parent's time includes its child's.
    EXPECT_EQ(update->end, start + 160);
    EXPECT_STREQ(text->name, "Text");
    EXPECT_EQ(text->colour, 0x00FFFF00u);
    EXPECT_EQ(text->end - text->start, 7);
    EXPECT_EQ(FrameTimer_Marker(3), nullptr);

    // Total is still open: the overlay closes it.
    FakeClock::now += 40;
    Overlay_Draw(0);
    EXPECT_EQ(FrameTimer_Marker(0)->end, start + 200);
    // Total lasted 160 + 40 = 200 us, and 1000000 / 200 = 5000.
    EXPECT_EQ(Overlay_Figures().fps, 5000);
}

TEST_F(OverlayTiming, RatesFromTheTotalSpanAndThePacing)
{
    // fps divides by total plus pacing, fpsReal by total alone. In the first row 1000000 / 16666
    // gives 60 and 1000000 / 16000 gives 62.5. In the last row the zero span counts as 1, so fps
    // is 1000000 / (1 + 1).
    const struct {
        int64_t total, pacing;
        int32_t fps;
        float fpsReal;
    } cases[] = {
        {16000, 666, 60, 62.5f},
        {10000, 0, 100, 100.0f},
        {3, 0, 333333, float(1000000.0 / 3.0)},
        // A zero span counts as one microsecond instead of dividing by zero.
        {0, 0, 1000000, 1000000.0f},
        {0, 1, 500000, 1000000.0f},
    };
    for (const auto& c : cases) {
        Frame(c.total, c.pacing);
        EXPECT_EQ(Overlay_Figures().fps, c.fps) << c.total << " + " << c.pacing;
        EXPECT_EQ(Overlay_Figures().fpsReal, c.fpsReal) << c.total;
    }
}

TEST_F(OverlayTiming, StatisticsSkipTheFirstHundredAndOneFrames)
{
    // Widely different rates, so a skipped frame that leaked into the statistics would show up.
    for (int i = 0; i < 101; ++i) Frame(i % 2 ? 5000 : 40000, 0);  // 200 and 25 fps
    EXPECT_EQ(Overlay_Figures().frames, 101u);
    // Minimum and maximum start at opposite extremes, so the first counted frame replaces both.
    // The average stays at 30 until then.
    EXPECT_EQ(Overlay_Figures().minimum, INT32_MAX);
    EXPECT_EQ(Overlay_Figures().maximum, INT32_MIN);
    EXPECT_EQ(Overlay_Figures().average, 30);
    FPS_DumpStats();
    const std::string rule = "---------------------------------------------------------------\n";
    // With no frame counted yet the dump prints 30 for all three figures, not the integer limits.
    EXPECT_EQ(console_.text, rule + "minFPS, maxFPS, avgFPS\n30, 30, 30\n" + rule);

    Frame(20000, 0);  // 50
    Frame(12500, 0);  // 80
    Frame(25000, 0);  // 40
    EXPECT_EQ(Overlay_Figures().minimum, 40);
    EXPECT_EQ(Overlay_Figures().maximum, 80);
    // (30 + 50) / 2 = 40, (40 + 80) / 2 = 60, (60 + 40) / 2 = 50
    EXPECT_EQ(Overlay_Figures().average, 50);
    console_.text.clear();
    FPS_DumpStats();
    EXPECT_EQ(console_.text, rule + "minFPS, maxFPS, avgFPS\n40, 80, 50\n" + rule);
}

TEST_F(OverlayTiming, AtMostOneThousandAndTwentyFourSpans)
{
    FrameTimer_Reset();
    // Total already takes one marker, so 1023 more fill the table exactly.
    for (int i = 0; i < 1023; ++i) {
        FrameTimer_Begin(kSpanDraw, "Draw");
        FrameTimer_End();
    }
    EXPECT_EQ(FrameTimer_Count(), kFrameTimerMarkers);
    EXPECT_EQ(FrameTimer_Marker(0)->end, 0) << "Total still open";
    // One more is not kept, and its end closes the innermost open span.
    FakeClock::now += 10;
    const int64_t closed = Clock_Microseconds();
    // The table is full, so this begin stores nothing and the end below pops Total instead.
    FrameTimer_Begin(kSpanDraw, "Draw");
    FrameTimer_End();
    EXPECT_EQ(FrameTimer_Count(), kFrameTimerMarkers);
    EXPECT_EQ(FrameTimer_Marker(0)->end, closed);
    // Nothing is left open to close.
    FakeClock::now += 10;
    FrameTimer_End();
    EXPECT_EQ(FrameTimer_Marker(0)->end, closed);
}

TEST_F(OverlayTiming, FirstSpanOfAFrameResetsTheTimers)
{
    Frame(1000, 0);
    const uint32_t counter = DebugOverlay_FrameCounter;
    FakeClock::now += 500;
    const int64_t at = Clock_Microseconds();
    // No reset is called here: the previous frame was drawn, so this begin starts a new one and
    // opens Total at the same instant.
    FrameTimer_Begin(kSpanTimingWait, "TimingWait");
    ASSERT_EQ(FrameTimer_Count(), 2);
    EXPECT_STREQ(FrameTimer_Marker(0)->name, "Total");
    EXPECT_EQ(FrameTimer_Marker(0)->start, at);
    EXPECT_STREQ(FrameTimer_Marker(1)->name, "TimingWait");
    FrameTimer_End();
    FakeClock::now += 250;
    Overlay_Draw(0);
    // TimingWait took no time, so Total is the 250 us after it: 1000000 / 250.
    EXPECT_EQ(Overlay_Figures().fps, 4000);
    EXPECT_EQ(DebugOverlay_FrameCounter, counter + 1);
}

}  // namespace

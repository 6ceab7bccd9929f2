#include <gtest/gtest.h>

#include "runner/debug/debug_menu.h"
#include "runner/core/options.h"

namespace {

constexpr int32_t kW = 960, kH = 540;

class DebugMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_Options.debugOverlayFlags;
        g_Options.debugOverlayFlags = 0;
        DebugMenu_Reset();
    }
    void TearDown() override { g_Options.debugOverlayFlags = saved_; }
    static void Frame(int32_t x, int32_t y, bool held = true) { DebugMenu_Step({x, y, held, kW, kH}); }
    // The pointer at the middle of a grid cell, one frame per entry.
    template <int N>
    static void Trace(const TapCell (&sequence)[N])
    {
        for (const TapCell& c : sequence) Frame(c.column * kW / 10 + kW / 20, c.row * kH / 10 + kH / 20);
    }
    static uint32_t Flags() { return g_Options.debugOverlayFlags; }
    uint32_t saved_ = 0;
};

TEST_F(DebugMenu, TracingBothSequencesShowsThenActivatesTheMenu)
{
    g_Options.debugOverlayFlags = kOverlayAudio;
    Trace(kUnlockSequence);
    EXPECT_EQ(Flags(), kOverlayMenuShown | kOverlayAudio);
    Trace(kMenuSequence);
    EXPECT_EQ(Flags(), kOverlayMenuShown | kOverlayMenuActive | kOverlayAudio);

    // Each held frame over a toggle flips it once.
    Frame(40, 18);
    EXPECT_TRUE(Flags() & kOverlayTiming);
    Frame(40, 18);
    EXPECT_FALSE(Flags() & kOverlayTiming);
    Frame(40, 18, false);
    EXPECT_FALSE(Flags() & kOverlayTiming) << "not held";
    Frame(40, 38);
    EXPECT_FALSE(Flags() & kOverlayAudio);
    Frame(10, 38);
    EXPECT_FALSE(Flags() & kOverlayAudio) << "x 10 is outside the audio box";

    // The close box clears shown and active, nothing else.
    Frame(40, 18);
    Frame(kW - 50, 90);
    EXPECT_EQ(Flags(), kOverlayTiming);
}

TEST_F(DebugMenu, TheSequencesMustBeTracedInOrderWhileHeld)
{
    // Skipping an entry starts over.
    for (int i = 0; i < kUnlockLength; ++i) {
        if (i == 3) continue;
        const TapCell& c = kUnlockSequence[i];
        Frame(c.column * kW / 10 + kW / 20, c.row * kH / 10 + kH / 20);
    }
    EXPECT_EQ(Flags(), 0u);
    // Released frames do not advance it; holding again goes on from there.
    DebugMenu_Reset();
    for (int i = 0; i < kUnlockLength; ++i) {
        const TapCell& c = kUnlockSequence[i];
        const int32_t x = c.column * kW / 10 + kW / 20, y = c.row * kH / 10 + kH / 20;
        Frame(x, y, false);
        Frame(x, y, true);
    }
    EXPECT_EQ(Flags(), kOverlayMenuShown);
    // A pointer off the back buffer leaves the progress where it was.
    Frame(kW / 20, kH / 20);
    Frame(-200, 20);
    Frame(kW + 10, 20);
    for (int i = 1; i < kMenuLength; ++i) {
        const TapCell& c = kMenuSequence[i];
        Frame(c.column * kW / 10 + kW / 20, c.row * kH / 10 + kH / 20);
    }
    EXPECT_EQ(Flags(), kOverlayMenuShown | kOverlayMenuActive);
}

TEST_F(DebugMenu, HiddenMenuIgnoresItsBoxes)
{
    Frame(40, 18);
    Frame(kW - 50, 90);
    Frame(40, 38);
    EXPECT_EQ(Flags(), 0u);
    // Shown but not active: toggles do nothing, the close box still closes.
    g_Options.debugOverlayFlags = kOverlayMenuShown;
    Frame(40, 18);
    EXPECT_EQ(Flags(), kOverlayMenuShown);
    Frame(kW - 17, 95);
    EXPECT_EQ(Flags(), 0u);
}

}  // namespace

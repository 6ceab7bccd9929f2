// A game whose header asks for full screen starts windowed, switches at its
// first frame and keeps its windowed size to come back to.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "runner/graphics/window.h"
#include "runner/app/main_window.h"
#include "runner/run/room.h"
#include "runner/app/run.h"

namespace {

// Filled in by the frame hook while the game runs and checked after WinMain has returned. It is
// global because the hook takes no arguments.
struct Seen {
    int frames = 0;
    bool fullscreenFlag = false;
    bool platformFullscreen = false;
    bool platformWindowedAgain = false;
    int widthAgain = 0, heightAgain = 0;
};
Seen g_Seen;

// Works as a small script with one step per frame: note the full screen state and ask for a
// window, then note the result one frame later and end the game.
void Observe()
{
    ++g_Seen.frames;
    PlatformWindow* w = Window_Handle();
    switch (g_Seen.frames) {
    case 1:
        g_Seen.fullscreenFlag = Window_GetFullscreen();
        g_Seen.platformFullscreen = Platform_WindowIsFullscreen(w);
        // Comes after both readings, which would otherwise describe the window and not the full
        // screen start.
        Window_SetFullscreen(false);
        break;
    case 2:
        g_Seen.platformWindowedAgain = !Platform_WindowIsFullscreen(w);
        g_Seen.widthAgain = Window_GetClientWidth();
        g_Seen.heightAgain = Window_GetClientHeight();
        Run_PendingRoom = kPendingEndGame;
        break;
    default:
        // Ends the game again if it runs past the second frame, so WinMain can return.
        Run_PendingRoom = kPendingEndGame;
        break;
    }
}

}  // namespace

TEST(FullscreenStart, SwitchesAtTheFirstFrameAndBackToItsWindowedSize)
{
    g_Seen = Seen{};
    Run_FrameStepHook = Observe;
    const int rc = WinMain({"prog", "-game", RUN_FULLSCREEN_FIXTURE, "-sleepmargin", "1"});
    // Taken out at once so that a later game in this process does not run it.
    Run_FrameStepHook = nullptr;
    EXPECT_EQ(rc, 0);
    ASSERT_GE(g_Seen.frames, 2);
    EXPECT_TRUE(g_Seen.fullscreenFlag);
    EXPECT_TRUE(g_Seen.platformFullscreen);
    EXPECT_TRUE(g_Seen.platformWindowedAgain);
    EXPECT_EQ(g_Seen.widthAgain, 320);
    EXPECT_EQ(g_Seen.heightAgain, 240);
}

TEST(FullscreenStart, InAWindowStaysWindowed)
{
    g_Seen = Seen{};
    Run_FrameStepHook = [] {
        ++g_Seen.frames;
        g_Seen.fullscreenFlag = Window_GetFullscreen();
        g_Seen.platformFullscreen = Platform_WindowIsFullscreen(Window_Handle());
        Run_PendingRoom = kPendingEndGame;
    };
    const int rc = WinMain({"prog", "-game", RUN_FULLSCREEN_FIXTURE, "-inawindow", "-sleepmargin", "1"});
    Run_FrameStepHook = nullptr;
    EXPECT_EQ(rc, 0);
    // The hook ends the game at its first call, so exactly one frame is expected.
    ASSERT_EQ(g_Seen.frames, 1);
    EXPECT_FALSE(g_Seen.fullscreenFlag);
    EXPECT_FALSE(g_Seen.platformFullscreen);
}

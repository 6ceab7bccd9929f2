// The window builtins on a real window (SDL's offscreen driver in tests, a
// desktop under a display): the caption and the fullscreen switch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window.h"
#include "runner/code/value.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/app/main_window.h"
#include "runner/app/run.h"

namespace {

// Runs against a real window and GL device. Setters leave a request in the display state, and
// NextFrame carries it out, so tests look both before and after it.
class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already set in the environment, which is how the
        // tests run on a desktop. It has to come before video starts, when SDL chooses its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* why = nullptr;
        ASSERT_TRUE(Platform_VideoInit(&why)) << (why ? why : "");
        g_Display.fullscreen = false;
        g_Display.alternateSync = false;
        // The display state is global and survives a test. Here -1 stands for no pending or saved
        // size.
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.savedWidth = g_Display.savedHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        Graphics_DeviceResetCountdown = 0;
        Display_CreateInterface = GpuInterface_CreateGL;
        // The window comes first because the device is made for its handle. Window_Init then sets
        // up the runner's own window state, including the caption.
        ASSERT_NE(Window_Create(kW, kH, 0, "First", true), nullptr);
        ASSERT_TRUE(GR_D3D_Init(Window_Handle(), kW, kH, 0));
        Window_Init(kW, kH, "First");
    }
    void TearDown() override
    {
        // Taken down in reverse: the device lets go of the window before the window is destroyed.
        Graphics_Shutdown();
        Window_Shutdown();
        Window_Destroy();
        g_Display.fullscreen = false;
        Graphics_DeviceResetCountdown = 0;
        IO_Clear();
    }
    // What the main loop does between frames.
    static void NextFrame()
    {
        // The reset goes first, so that window events it causes are pumped in the same frame.
        Graphics_ApplyResetRequest();
        Win32_PumpMessages();
    }
    static constexpr int kW = 320, kH = 200;
};

}  // namespace

TEST_F(RealWindowTest, CaptionFollowsTheSetter)
{
    EXPECT_STREQ(Platform_WindowGetTitle(Window_Handle()), "First");
    // The bytes are the UTF-8 form of one star character, so the caption must pass through
    // unchanged as UTF-8.
    Window_SetCaption("Second \xE2\x98\x85");
    EXPECT_STREQ(Platform_WindowGetTitle(Window_Handle()), "Second \xE2\x98\x85");
    EXPECT_STREQ(Window_GetCaption(), "Second \xE2\x98\x85");
    Window_SetCaption(nullptr);
    // A null caption is stored as empty text, so the getter still returns a string.
    EXPECT_STREQ(Window_GetCaption(), "");
}

TEST_F(RealWindowTest, FullscreenSwitchesAtTheNextFrameAndBack)
{
    Window_SetFullscreen(true);
    EXPECT_FALSE(Platform_WindowIsFullscreen(Window_Handle())) << "nothing changes before the next frame";
    NextFrame();
    EXPECT_TRUE(Platform_WindowIsFullscreen(Window_Handle()));
    Window_SetFullscreen(false);
    NextFrame();
    EXPECT_FALSE(Platform_WindowIsFullscreen(Window_Handle()));
    EXPECT_EQ(Window_GetClientWidth(), kW);
    EXPECT_EQ(Window_GetClientHeight(), kH);
}

TEST_F(RealWindowTest, AltEnterSwitchesAtTheNextFrameAndBack)
{
    PlatformEvent e{};
    e.kind = PlatformEventKind::KeyDown;
    e.key = 13;
    e.modifiers = kModAlt;
    Window_Proc(e);
    NextFrame();
    EXPECT_TRUE(Platform_WindowIsFullscreen(Window_Handle()));
    // The same event with repeat unset counts as a fresh press, so no key-up is needed between the
    // two.
    Window_Proc(e);
    NextFrame();
    EXPECT_FALSE(Platform_WindowIsFullscreen(Window_Handle()));
    EXPECT_EQ(Window_GetClientWidth(), kW);
}

TEST_F(RealWindowTest, ClipboardTextRoundTripsAndEmpties)
{
    Value r, arg;
    // The values start uninitialised. They get a defined kind before anything else is stored in
    // them.
    Value_SetUndefined(&r);
    Value_SetUndefined(&arg);
    Value_SetString(&arg, "gr\xC3\xBCn \xE2\x98\x85");
    F_ClipboardSetText(&r, nullptr, nullptr, 1, &arg);
    F_ClipboardHasText(&r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(r.real, 1.0);
    F_ClipboardGetText(&r, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_STRING));
    EXPECT_STREQ(r.str->text, "gr\xC3\xBCn \xE2\x98\x85");

    Value_SetString(&arg, "");
    F_ClipboardSetText(&r, nullptr, nullptr, 1, &arg);
    // Empty text counts as no text, yet reading it still gives a string, not undefined.
    F_ClipboardHasText(&r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(r.real, 0.0);
    F_ClipboardGetText(&r, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_STRING));
    EXPECT_STREQ(r.str->text, "");
    Value_Free(&r);
    Value_Free(&arg);
}

TEST_F(RealWindowTest, ApplicationTitleChangesTheWindowNotTheCaption)
{
    Value r, arg;
    Value_SetUndefined(&r);
    Value_SetUndefined(&arg);
    Value_SetString(&arg, "Other");
    F_SetApplicationTitle(&r, nullptr, nullptr, 1, &arg);
    // The builtin changes the platform window's title, while the caption the runner stores stays
    // as it was.
    EXPECT_STREQ(Platform_WindowGetTitle(Window_Handle()), "Other");
    EXPECT_STREQ(Window_GetCaption(), "First");
    F_WindowHandle(&r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_PTR));
    EXPECT_EQ(r.ptr, nullptr) << "the offscreen driver has no window system to name the window";
    Value_Free(&arg);
}

TEST_F(RealWindowTest, NewSizeArrivesOverTheFollowingFrames)
{
    Window_SetSize(400, 300);
    EXPECT_EQ(Window_GetClientWidth(), kW) << "not at once";
    // A new size sets the reset countdown to 10, and twelve frames run past it.
    for (int i = 0; i < 12; ++i) NextFrame();
    EXPECT_EQ(Window_GetClientWidth(), 400);
    EXPECT_EQ(Window_GetClientHeight(), 300);
    EXPECT_EQ(g_Display.windowWidth, 400) << "the back buffer follows";
}

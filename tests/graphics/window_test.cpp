// The window state, the window-to-room mapping through the application
// surface and the views, the fullscreen switch and the display and window
// builtins, without a window (the client size is the display's).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window.h"
#include "recording_fixture.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/thread.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/app/game_data.h"
#include "runner/core/game_options.h"
#include "runner/app/main_window.h"
#include "runner/app/register_builtins.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Sets up the window state over a recording device. The client size is just two fields of
// g_Display, so SetClient stands in for a user's resize.
class WindowTest : public RecordingTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below change display state on top of it.
        RecordingTest::SetUp();
        Window_Init(960, 540, "Start");
        SetClient(960, 540);
        g_Display.keepAspect = false;
        IO_Clear();
        IO_OnMouseMove(0, 0);
        // Mouse readers see the position of the last snapshot, so a move has to be followed by
        // one.
        IO_Snapshot();
        Run_CurrentRoom = nullptr;
        Run_LayeredRooms = false;
    }
    void TearDown() override
    {
        // The current room points at this fixture's own room_, so the global must be dropped
        // before the fixture is destroyed.
        Run_CurrentRoom = nullptr;
        Game_Header.infoFlags = 0;
        g_GameOptions.fullScreenKey = true;
        Window_Shutdown();
        RecordingTest::TearDown();
    }
    static void SetClient(int w, int h)
    {
        g_Display.windowWidth = w;
        g_Display.windowHeight = h;
    }
    // A room whose views 0..7 draw to the screen when visible.
    void UseRoom(std::initializer_list<int> visibleViews)
    {
        // Hides the remaining views first, so a second call in the same test does not keep views
        // from the first.
        for (int i = 0; i < kRoomViewCount; ++i) room_.views[i].visible = 0;
        for (int i : visibleViews) room_.views[i].visible = 1;
        Run_CurrentRoom = &room_;
    }
    CGameRoom room_;
};

// Holds edges, not a size: r and b are positions in the window.
struct Rect {
    int l, t, r, b;
};

Rect AppRect()
{
    Rect r;
    Window_GetAppSurfaceRect(&r.l, &r.t, &r.r, &r.b);
    return r;
}

}  // namespace

TEST_F(WindowTest, KeepAspectBoxesTheSurfaceInTheWindow)
{
    struct Case {
        bool keep;
        int w, h, sw, sh;
        Rect expected;
    };
    // The surface is scaled by the smaller ratio and centred. For 1920 x 1200 that is min(2, 2.22)
    // = 2, a height of 1080 and borders of 60. For 1920 x 800 the ratio is 1.48 and the border
    // (1920 - 1422.2) / 2 = 248.9, cut to 248; the right edge is then 248 + 1422 = 1670.
    const Case cases[] = {
        {true, 1920, 1200, 960, 540, {0, 60, 1920, 1140}},   // letter-boxed
        {true, 1920, 800, 960, 540, {248, 0, 1670, 800}},    // pillar-boxed: 1422.2 wide
        {true, 1920, 1080, 960, 540, {0, 0, 1920, 1080}},    // same shape
        {false, 1920, 1200, 960, 540, {0, 0, 1920, 1200}},   // stretched
        {true, 1920, 1200, 960, 0, {0, 0, 1920, 1200}},      // empty surface: the whole window
        {true, 1920, 1200, 0, 540, {0, 0, 1920, 1200}},
    };
    for (const Case& c : cases) {
        g_Display.keepAspect = c.keep;
        SetClient(c.w, c.h);
        // The size is set directly and no surface is made: the mapping needs nothing but these two
        // numbers.
        g_AppSurface.width = c.sw;
        g_AppSurface.height = c.sh;
        const Rect r = AppRect();
        EXPECT_EQ(r.l, c.expected.l) << c.w << "x" << c.h;
        EXPECT_EQ(r.t, c.expected.t) << c.w << "x" << c.h;
        EXPECT_EQ(r.r, c.expected.r) << c.w << "x" << c.h;
        EXPECT_EQ(r.b, c.expected.b) << c.w << "x" << c.h;
    }
}

TEST_F(WindowTest, WindowPointMapsThroughTheViewIntoTheRoom)
{
    UseRoom({0});
    // The arguments are the view's index, its rectangle in the room, its port on the surface, the
    // angle and the camera. A 480-wide view on a 960-wide port halves distances, so (100, 50)
    // becomes (50, 25).
    ViewPortTable_Set(0, 0, 0, 480, 270, 0, 0, 960, 540, 0, -1);
    int x = -1, y = -1;
    Window_ToRoomCoords(100, 50, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 25);
    EXPECT_EQ(Window_FindViewAtPoint(100, 50), 0);

    // The mouse goes the same way; devices above 9 have none.
    IO_OnMouseMove(100, 50);
    // Without the snapshot the mouse would still read (0, 0) from SetUp.
    IO_Snapshot();
    EXPECT_EQ(Window_GetMouseRoomX(0), 50);
    EXPECT_EQ(Window_GetMouseRoomY(0), 25);
    EXPECT_EQ(Window_GetMouseRoomX(10), 0);
    EXPECT_EQ(Window_GetMouseRoomX(-1), 0);

    // A view moved in the room and a window twice the surface.
    ViewPortTable_Set(0, 1000, 2000, 480, 270, 0, 0, 960, 540, 0, -1);
    SetClient(1920, 1080);
    // Three steps: the window is twice the surface, so (200, 100) becomes (100, 50); the view
    // halves that to (50, 25); its origin (1000, 2000) is added.
    Window_ToRoomCoords(200, 100, &x, &y);
    EXPECT_EQ(x, 1050);
    EXPECT_EQ(y, 2025);
}

TEST_F(WindowTest, WithoutViewsTheRoomStretchesOverTheWindow)
{
    int x = 0, y = 0;
    Window_ToRoomCoords(123, 45, &x, &y);
    EXPECT_EQ(x, 123) << "no room: the window position";
    // -1 means that no view has the point, which is also the answer without a room.
    EXPECT_EQ(Window_FindViewAtPoint(123, 45), -1);
    UseRoom({});
    // The room covers the window with separate factors for each axis: 480 / 960 = 0.5 and 1080 /
    // 540 = 2, so (100, 100) becomes (50, 200).
    room_.width = 480;
    room_.height = 1080;
    Window_ToRoomCoords(100, 100, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 200);
    // Keep-aspect borders are taken off first.
    g_Display.keepAspect = true;
    SetClient(960, 740);  // 100 above and below
    // The border of 100 leaves y = 50 on the surface, which the factor 2 turns into 100. Scaling
    // before taking the border off would give a different row.
    Window_ToRoomCoords(100, 150, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 100);
    // A view whose snapshot is not active or that draws to a surface does
    // not take part.
    g_Display.keepAspect = false;
    SetClient(960, 540);
    UseRoom({0});
    // View 0 is visible and has a usable port, but draws to a surface. The result must be the room
    // stretch again: y is 200, where the view would have given 50.
    room_.views[0].surface = 3;
    ViewPortTable_Set(0, 0, 0, 480, 270, 0, 0, 960, 540, 0, -1);
    Window_ToRoomCoords(100, 100, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 200);
}

TEST_F(WindowTest, PointOutsideEveryPortMapsThroughTheLowestIndex)
{
    UseRoom({1, 2});
    // View 1 maps its port one to one. View 2 has a 100 x 100 port starting at x = 500, so (900,
    // 500) lies outside both.
    ViewPortTable_Set(1, 0, 0, 480, 270, 0, 0, 480, 270, 0, -1);
    ViewPortTable_Set(2, 1000, 1000, 100, 100, 500, 0, 100, 100, 0, -1);
    int x = 0, y = 0;
    Window_ToRoomCoords(900, 500, &x, &y);
    // Through view 2 the x would be 1000 + (900 - 500) = 1400. The fallback takes the lowest
    // visible index, not the nearest port.
    EXPECT_EQ(x, 900) << "through view 1, not view 2 (1400)";
    EXPECT_EQ(y, 500);
    // A point can have room coordinates and still belong to no view. Callers that need a real hit
    // must ask for the view, not rely on the mapping.
    EXPECT_EQ(Window_FindViewAtPoint(900, 500), -1);

    Window_ToRoomCoords(550, 50, &x, &y);
    // 50 pixels into the port at the same scale: 1000 + 50 = 1050 on both axes.
    EXPECT_EQ(x, 1050) << "inside view 2's port";
    EXPECT_EQ(y, 1050);
    EXPECT_EQ(Window_FindViewAtPoint(550, 50), 2);
}

TEST_F(WindowTest, RotatedViewRoundTripsWithinAPixel)
{
    // Window and surface have the same size, so the view's scale of 2 and its angle of 30 are what
    // is left to test.
    SetClient(800, 600);
    g_AppSurface.width = 800;
    g_AppSurface.height = 600;
    ViewPortTable_Set(0, 100, 200, 400, 300, 0, 0, 800, 600, 30, -1);
    for (float rx : {150.0f, 300.0f, 420.0f})
        for (float ry : {220.0f, 350.0f, 480.0f}) {
            int wx = 0, wy = 0;
            Window_FromRoomCoords(0, rx, ry, &wx, &wy);
            // Far outside the room area, so an output that was never written fails the comparison.
            int bx = -9999, by = -9999;
            Window_ToViewCoords(0, wx, wy, &bx, &by);
            // The window position is a whole pixel, worth half a room pixel here, and the way back
            // rounds again. Exact equality cannot be expected.
            EXPECT_LE(std::fabs(bx - rx), 1.0f) << rx << "," << ry << " via " << wx << "," << wy;
            EXPECT_LE(std::fabs(by - ry), 1.0f) << rx << "," << ry << " via " << wx << "," << wy;
        }
    // The view's centre stays the port's centre whatever the angle.
    int wx = 0, wy = 0;
    // The view's centre is (100 + 200, 200 + 150) = (300, 350) and the port's is (400, 300).
    Window_FromRoomCoords(0, 300, 350, &wx, &wy);
    EXPECT_EQ(wx, 400);
    EXPECT_EQ(wy, 300);
    // Rotation actually turns: a point right of the centre does not stay level.
    Window_FromRoomCoords(0, 400, 350, &wx, &wy);
    // Unturned, the point would land at (600, 300). At 30 degrees it leaves that row by about 200
    // x sin 30 = 100 pixels.
    EXPECT_NE(wy, 300);
}

TEST_F(WindowTest, ConversionsThatCannotMapLeaveTheirOutputs)
{
    // Marker values: a conversion that gives up must leave what the caller put there, so callers
    // have to initialise their outputs.
    int x = 7, y = 8;
    Window_ToViewCoords(0, 100, 100, &x, &y);
    EXPECT_EQ(x, 7) << "inactive snapshot";
    // A port of width 0 gives no scale to divide by. The table entry is active, so this is a
    // different way out from the case above.
    ViewPortTable_Set(0, 0, 0, 480, 270, 0, 0, 0, 540, 0, -1);
    Window_ToViewCoords(0, 100, 100, &x, &y);
    EXPECT_EQ(x, 7) << "empty port";
    Window_ToViewCoords(40, 100, 100, &x, &y);
    EXPECT_EQ(x, 7) << "index beyond the table";

    ViewPortTable_Set(0, 0, 0, 480, 270, 0, 0, 960, 540, 0, -1);
    SetClient(0, 0);  // minimised
    // The window and screen sizes are both zero, so there is no size left to scale by. The surface
    // rectangle below collapses to 0 as well.
    g_Display.screenWidth = g_Display.screenHeight = 0;
    Window_ToViewCoords(0, 100, 100, &x, &y);
    EXPECT_EQ(x, 7);
    g_Display.keepAspect = true;
    EXPECT_EQ(AppRect().r, 0);
    SetClient(960, 540);
    // The mapping gives up on an empty surface, while the rectangle falls back to the whole
    // window, hence 960 three lines on.
    g_AppSurface.height = 0;  // empty surface
    Window_ToViewCoords(0, 100, 100, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(AppRect().r, 960);

    ViewPortTable_Clear(0);
    // The opposite direction does write its outputs for an inactive view: the room position
    // itself, rounded. 12.5 goes to 12 and 13.5 to 14, the even neighbours.
    Window_FromRoomCoords(0, 12.5f, 13.5f, &x, &y);
    EXPECT_EQ(x, 12) << "rounded, ties to even";
    EXPECT_EQ(y, 14);
}

TEST_F(WindowTest, LayeredRoomsMapThroughTheCamera)
{
    Run_LayeredRooms = true;
    UseRoom({0});
    // The last argument ties the view to camera 5, the number the hook below answers to.
    ViewPortTable_Set(0, 0, 0, 480, 270, 0, 0, 960, 540, 0, 5);
    // No cameras at all: the surface position less the port.
    int x = 0, y = 0;
    // With no hook set there is no camera to ask. The view's rectangle is not used instead, or the
    // result would be (50, 25).
    Window_ToViewCoords(0, 100, 50, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    // A camera whose inverse view-projection maps clip space onto a 200 x 100 room.
    Window_CameraMatrix = [](int32_t camera, bool inverse, float out[16]) {
        if (camera != 5) return false;
        // Points are row vectors with the translation in the last row, so x = 100 * cx + 100 and y
        // = 50 * cy + 50. The second matrix undoes this: x = 100 gives 0.01 * 100 - 1 = 0.
        const float inv[16] = {100, 0, 0, 0, 0, 50, 0, 0, 0, 0, 1, 0, 100, 50, 0, 1};
        const float fwd[16] = {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
        std::memcpy(out, inverse ? inv : fwd, sizeof inv);
        return true;
    };
    // Halfway across the port is clip x = 0 and a quarter of the way down is 2 * 0.25 - 1 = -0.5,
    // so the room point is (100, 50 * -0.5 + 50) = (100, 25).
    Window_ToViewCoords(0, 480, 135, &x, &y);
    // The hook is global. It is removed before the checks so that it cannot reach a later test.
    Window_CameraMatrix = nullptr;
    EXPECT_EQ(x, 100);  // clip (0, -0.5)
    EXPECT_EQ(y, 25);
    // Finding a view compares with the port alone and needs no camera. The port is 960 wide, so x
    // = 970 misses it.
    EXPECT_EQ(Window_FindViewAtPoint(100, 50), 0) << "inside the port in surface pixels";
    EXPECT_EQ(Window_FindViewAtPoint(970, 50), -1);
}

TEST_F(WindowTest, SetSizeRequestsAResizeOnlyForANewSize)
{
    Window_SetSize(960, 540);
    // Neither the current size nor one with a zero side is a request, so the countdown stays at 0.
    EXPECT_EQ(Graphics_DeviceResetCountdown, 0);
    Window_SetSize(0, 500);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 0);
    Window_SetSize(800, 600);
    // A resize waits for a count of 10, where a device reset or fullscreen switch uses 1.
    EXPECT_EQ(Graphics_DeviceResetCountdown, 10);
    EXPECT_EQ(g_Display.pendingWidth, 800);
    Graphics_DeviceResetCountdown = 1;  // a device reset already asked for stays
    Window_SetSize(640, 480);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1);
    // A resize wait that is already running starts over at 10, so a series of size changes leads
    // to a reset after the last of them.
    Graphics_DeviceResetCountdown = 5;
    Window_SetSize(640, 480);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 10);
    Graphics_DeviceResetCountdown = 0;
    Window_SetRectangle(10, 10, 700, 500);
    // Giving a position as well as a size marks the window as placed by the game. The size part
    // goes through the same countdown.
    EXPECT_TRUE(g_Display.windowPlaced);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 10);
}

TEST_F(WindowTest, CursorStartsAsTheWindowWasMade)
{
    EXPECT_EQ(Window_GetCursor(), -1) << "a game without the cursor flag shows none";
    // The flag is read by Window_Init, so setting it has no effect on the cursor until the state
    // is made again.
    Game_Header.infoFlags = kInfoShowCursor;
    Window_Init(960, 540, "Start");
    EXPECT_EQ(Window_GetCursor(), 0);
    EXPECT_EQ(Window_GetCursorShape(), 0);
    // The option overrides the header flag: with the flag still set, the cursor is hidden at
    // start. It is put back right after Window_Init, as it is global.
    g_GameOptions.showCursor = false;
    Window_Init(960, 540, "Start");
    g_GameOptions.showCursor = true;
    EXPECT_EQ(Window_GetCursor(), -1);
    EXPECT_EQ(Window_GetCursorShape(), -1);
}

TEST_F(WindowTest, CursorConstantsSelectTheirShapes)
{
    // Shapes follow the constants only in a game with the cursor flag. Without this line the table
    // below would see no change.
    Game_Header.infoFlags = kInfoShowCursor;
    struct Case {
        int constant, shape;
    };
    // Pairs of script constant and internal shape. The mapping is not one to one: 0 and -2 share
    // shape 0, -12 and -21 share 10, -13 and -18 share 11, and both -1 and -5 give no shape.
    const Case cases[] = {{0, 0},   {-1, -1},  {-2, 0},   {-3, 2},   {-4, 3},   {-5, -1},  {-6, 4},
                          {-7, 5},  {-8, 6},   {-9, 7},   {-10, 8},  {-11, 9},  {-12, 10}, {-13, 11},
                          {-18, 11}, {-19, 12}, {-20, 13}, {-21, 10}, {-22, 14}};
    for (const Case& c : cases) {
        Window_SetCursor(c.constant);
        EXPECT_EQ(Window_GetCursorShape(), c.shape) << c.constant;
        // The getter returns the constant the script gave, not the shape, so constants that share
        // a shape stay distinct.
        EXPECT_EQ(Window_GetCursor(), c.constant);
    }
    Window_SetCursor(-20);  // cr_help
    // A value outside the cursor constants is remembered for the getter, but the shape of the
    // previous call, 13, stays in place.
    Window_SetCursor(5);
    EXPECT_EQ(Window_GetCursor(), 5);
    EXPECT_EQ(Window_GetCursorShape(), 13) << "5 is only stored";
    Game_Header.infoFlags = 0;
    Window_SetCursor(-3);
    // The stored constant and the applied shape part ways again: without the flag the first
    // changes and the second does not.
    EXPECT_EQ(Window_GetCursor(), -3);
    EXPECT_EQ(Window_GetCursorShape(), 13) << "a game without a cursor shows none";
}

TEST_F(WindowTest, FullscreenSwitchesAtTheNextFrameAndBack)
{
    Window_SetFullscreen(true);
    // The getter answers with the state asked for, before the device has switched.
    // sharedFullscreen below changes with the applied reset.
    EXPECT_TRUE(Window_GetFullscreen());
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1);
    // The windowed size is saved when the switch is asked for, as it is needed for the way back.
    EXPECT_EQ(g_Display.savedWidth, 960);
    ASSERT_TRUE(dev_->resets.empty());
    Graphics_ApplyResetRequest();
    ASSERT_EQ(dev_->resets.size(), 1u);
    EXPECT_TRUE(dev_->resets.back().fullscreen);
    EXPECT_EQ(g_Display.sharedFullscreen, 1);

    // Zeroed by hand so that a new request would show.
    Graphics_DeviceResetCountdown = 0;
    Window_SetFullscreen(true);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 0) << "unchanged: nothing asked";

    Window_SetFullscreen(false);
    Graphics_ApplyResetRequest();
    ASSERT_EQ(dev_->resets.size(), 2u);
    EXPECT_FALSE(dev_->resets.back().fullscreen);
    // The size comes from the values saved on entry, not from the size the window had in
    // fullscreen.
    EXPECT_EQ(dev_->resets.back().width, 960) << "back at the windowed size";
    EXPECT_EQ(dev_->resets.back().height, 540);
    EXPECT_EQ(g_Display.sharedFullscreen, 0);
}

TEST_F(WindowTest, AltEnterTogglesFullscreenWhenTheGameAllowsIt)
{
    // The braces zero the remaining fields, so repeat starts as false.
    PlatformEvent e{};
    e.kind = PlatformEventKind::KeyDown;
    e.key = 13;
    e.modifiers = kModAlt;
    Window_Proc(e);
    EXPECT_TRUE(Window_GetFullscreen());
    // The system sends repeated key-downs while a key is held. Acting on them would flip the mode
    // back and forth.
    e.repeat = true;
    Window_Proc(e);
    EXPECT_TRUE(Window_GetFullscreen()) << "a held key switches once";
    e.repeat = false;
    Window_Proc(e);
    EXPECT_FALSE(Window_GetFullscreen());

    e.modifiers = 0;
    Window_Proc(e);
    EXPECT_FALSE(Window_GetFullscreen()) << "Enter alone";
    // TearDown turns this option on again, since it is global and would disable the key in later
    // tests.
    g_GameOptions.fullScreenKey = false;
    e.modifiers = kModAlt;
    Window_Proc(e);
    EXPECT_FALSE(Window_GetFullscreen());
    IO_Clear();
}

TEST_F(WindowTest, ResizesWhileFullscreenAreNotTheWindowsSize)
{
    // From here the saved size is 960 x 540, which the desktop-sized event below must not
    // overwrite.
    Window_SetFullscreen(true);
    PlatformEvent e{};
    e.kind = PlatformEventKind::Resized;
    e.width = 1920;
    e.height = 1080;
    Window_Proc(e);
    // -1 means no size is pending. Had the event counted, the countdown would be 10 and the switch
    // would be delayed.
    EXPECT_EQ(g_Display.pendingWidth, -1);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1) << "the switch stays asked for";

    // The switch back is asked for but not done yet: a late desktop-sized
    // resize must not replace the request or the windowed size.
    Graphics_ApplyResetRequest();
    Window_SetFullscreen(false);
    // The mode asked for is already windowed at this point, so testing that alone would let the
    // event through. The pending switch has to be considered too.
    Window_Proc(e);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1);
    EXPECT_EQ(g_Display.pendingWidth, -1);
    Graphics_ApplyResetRequest();
    EXPECT_EQ(dev_->resets.back().width, 960);
    // Windowed again: the user's resizes count.
    e.width = 800;
    e.height = 600;
    Window_Proc(e);
    // Once the reset is done, the same kind of event sets a pending size and starts the resize
    // countdown of 10.
    EXPECT_EQ(g_Display.pendingWidth, 800);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 10);
}

TEST(VisibleRects, OverlapWithEachDisplaysUsableArea)
{
    // Four edges of the overlap, then four edges of the display's usable area.
    double o[8];
    // The rectangle reaches x = 2000 but the display ends at 1920, so just the right edge is cut.
    VisibleRect_Overlap(100, 50, 2000, 600, 0, 0, 1920, 1040, o);
    const double inside[8] = {100, 50, 1920, 600, 0, 0, 1920, 1040};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(o[i], inside[i]) << i;
    VisibleRect_Overlap(2000, 0, 2100, 100, 0, 0, 1920, 1040, o);
    // Without an overlap the first four are zero, not a reversed rectangle, and the display's area
    // is still filled in.
    const double outside[8] = {0, 0, 0, 0, 0, 0, 1920, 1040};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(o[i], outside[i]) << i;
    // Begins exactly where the display ends. Edges are exclusive on the right, so the shared line
    // has no width.
    VisibleRect_Overlap(1920, 0, 2100, 100, 0, 0, 1920, 1040, o);
    EXPECT_EQ(o[2], 0) << "touching edges do not overlap";
}

// ---- the builtins ----

namespace {

// Adds the builtin table to the window fixture and calls entries by name. The two register calls
// run for each test, so the table has to be emptied before and after.
class DisplayBuiltinsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Builtin_FreeAll();
        Graphics_RegisterFunctions();
        Function_Misc_Register();
        // Call passes this value to a builtin straight away, so it needs a defined kind first.
        Value_SetUndefined(&result_);
    }
    void TearDown() override
    {
        // Numbers own nothing, while a string or array left by the last call has to be released.
        if (Value_NeedsFree(&result_)) Value_Free(&result_);
        Builtin_FreeAll();
        WindowTest::TearDown();
    }
    static Value Num(double d)
    {
        Value v;
        v.real = d;
        v.flags = 0;
        v.kind = KIND_NUMBER;
        return v;
    }
    // Looks the builtin up in the table and runs it. The reference returned is always result_, so
    // the next Call overwrites what an earlier one gave; check a result before calling again.
    Value& Call(const char* name, std::vector<Value> args = {})
    {
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFunction* e = nullptr;
            BuiltinFn fn = nullptr;
            int32_t count = 0, flag = 0;
            Builtin_GetEntry(i, &e, &fn, &count, &flag);
            if (std::strcmp(e->name, name) != 0) continue;
            // A count of -1 takes any number of arguments. Otherwise the table's count must agree
            // with what the test passes, which also checks the registration.
            EXPECT_TRUE(count == -1 || count == int32_t(args.size())) << name;
            fn(&result_, nullptr, nullptr, int32_t(args.size()), args.data());
            return result_;
        }
        // A non-fatal failure, because a fatal one needs a function returning void. The caller
        // then sees the previous result.
        ADD_FAILURE() << name << " is not registered";
        return result_;
    }
    // Reads the number field without looking at the kind, so use it for builtins that return
    // numbers.
    double Real(const char* name, std::vector<Value> args = {}) { return Call(name, std::move(args)).real; }
    Value result_;
};

}  // namespace

TEST_F(DisplayBuiltinsTest, FamiliesInRegistrationOrder)
{
    // SetUp registered a second family as well. The table is built again with the graphics
    // functions alone, so that the order checked is theirs.
    Builtin_FreeAll();
    Graphics_RegisterFunctions();
    // The order is part of the check: an entry moved within its family fails even if it can still
    // be found by name. Add a name here and its count at the same place in the array below.
    const char* names[] = {
        "display_get_width", "display_get_height", "display_get_colordepth", "display_get_frequency",
        "display_get_orientation", "display_set_size", "display_set_colordepth", "display_set_frequency",
        "display_set_all", "display_test_all", "display_reset", "display_mouse_get_x", "display_mouse_get_y",
        "display_mouse_set", "draw_enable_drawevent", "display_get_windows_vertex_buffer_method",
        "display_set_windows_vertex_buffer_method", "display_get_windows_alternate_sync",
        "display_set_windows_alternate_sync", "display_set_ui_visibility", "display_set_timing_method",
        "display_get_timing_method", "display_set_sleep_margin", "display_get_sleep_margin", "window_set_visible",
        "window_set_showborder", "window_set_showicons", "window_set_stayontop", "window_set_sizeable",
        "window_get_visible", "window_get_showborder", "window_get_showicons", "window_get_stayontop",
        "window_get_sizeable", "window_set_fullscreen", "window_get_fullscreen", "window_set_caption",
        "window_get_caption", "window_set_min_width", "window_set_max_width", "window_set_min_height",
        "window_set_max_height", "window_set_cursor", "window_get_cursor", "window_set_color", "window_set_colour",
        "window_get_color", "window_get_colour", "window_set_position", "window_set_size", "window_set_rectangle",
        "window_center", "window_default", "window_get_x", "window_get_y", "window_get_width", "window_get_height",
        "window_get_visible_rects", "window_mouse_get_x", "window_mouse_get_y", "window_mouse_set",
        "window_view_mouse_get_x", "window_view_mouse_get_y", "window_views_mouse_get_x",
        "window_views_mouse_get_y", "window_view_mouse_set", "window_views_mouse_set",
        // screen saves and pixel reads
        "screen_save", "screen_save_part", "draw_getpixel", "draw_getpixel_ext", "surface_save",
        "surface_save_part", "surface_getpixel", "surface_getpixel_ext",
        // the sprite-coordinate family
        "sprite_get_texture", "sprite_get_uvs", "background_get_texture", "background_get_uvs", "font_get_texture",
        "font_get_uvs",
        // the text family
        "draw_set_font", "draw_set_halign", "draw_set_valign", "string_width", "string_height", "string_width_ext",
        "string_height_ext", "draw_text", "draw_text_ext", "draw_text_transformed", "draw_text_ext_transformed",
        "draw_text_color", "draw_text_colour", "draw_text_ext_color", "draw_text_ext_colour",
        "draw_text_transformed_color", "draw_text_transformed_colour", "draw_text_ext_transformed_color",
        "draw_text_ext_transformed_colour",
        // the sprite-drawing family
        "draw_sprite", "draw_sprite_ext", "draw_sprite_pos", "draw_sprite_part", "draw_sprite_part_ext",
        "draw_sprite_general", "draw_sprite_stretched", "draw_sprite_stretched_ext", "draw_sprite_tiled",
        "draw_sprite_tiled_ext", "draw_self", "collision_shape", "draw_shape", "draw_shape_string",
        // the background-drawing family
        "draw_background", "draw_background_ext", "draw_background_part", "draw_background_part_ext",
        "draw_background_general", "draw_background_stretched", "draw_background_stretched_ext",
        "draw_background_tiled", "draw_background_tiled_ext",
        // the corner-id switch
        "shader_enable_corner_id",
        // the surface family
        "surface_create", "surface_create_special", "surface_create_ext", "surface_resize", "surface_free",
        "surface_exists", "surface_get_width", "surface_get_height", "surface_get_texture", "surface_set_target",
        "surface_set_target_ext", "surface_reset_target", "surface_depth_disable", "surface_get_depth_disable",
        "draw_surface", "draw_surface_ext", "draw_surface_stretched", "draw_surface_stretched_ext",
        "draw_surface_part", "draw_surface_part_ext", "draw_surface_general", "draw_surface_tiled",
        "draw_surface_tiled_ext", "surface_copy", "surface_copy_part",
        // the skeleton family
        "skeleton_animation_set", "skeleton_animation_set_ext", "skeleton_animation_get",
        "skeleton_animation_get_ext", "skeleton_animation_mix", "skeleton_animation_clear",
        "skeleton_animation_get_duration", "skeleton_animation_get_frames", "skeleton_animation_get_frame",
        "skeleton_animation_set_frame", "skeleton_skin_set", "skeleton_skin_get", "skeleton_attachment_get",
        "skeleton_attachment_set", "skeleton_attachment_create", "skeleton_collision_draw_set",
        "skeleton_bone_data_get", "skeleton_bone_data_set", "skeleton_bone_state_get", "skeleton_bone_state_set",
        "skeleton_get_num_bounds", "skeleton_get_minmax", "skeleton_get_bounds", "draw_skeleton",
        "draw_skeleton_time", "draw_skeleton_collision", "draw_skeleton_instance", "skeleton_animation_list",
        "skeleton_skin_list", "skeleton_slot_data",
        // vector-sprite antialiasing
        "draw_enable_swf_aa", "draw_set_swf_aa_level", "draw_get_swf_aa_level",
    };
    // Argument counts, parallel to names, with line breaks that mostly follow the families.
    const int counts[] = {0, 0, 0, 0, 0, 2, 1, 1, 4, 4, 2, 0, 0, 2, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1,
                          1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 2, 2, 4, 0, 0, 0, 0, 0,
                          0, 4, 0, 0, 2, 1, 1, 0, 0, 3, 2,
                          1, 5, 2, 2, 2, 6, 3, 3,
                          2, 2, 1, 2, 1, 2,
                          1, 1, 1, 1, 1, 3, 3, 3, 5, 6, 8, 8, 8, 10, 10, 11, 11, 13, 13,
                          4, 9, 11, 8, 12, 16, 6, 8, 4, 8, 0, 9, 11, 10,
                          3, 8, 7, 11, 15, 5, 7, 3, 7,
                          1,
                          2, 3, 3, 3, 1, 1, 1, 1, 1, 1, 2, 0, 1, 0, 3, 8, 5, 7, 7, 11, 15, 3, 7, 4, 8,
                          1, 2, 0, 1, 3, 1, 1, 1, 1, 2, 2, 2, 2, 2, 8, 1, 2, 2, 2, 2, 0, 0, 1, 11, 11, 9, 11,
                          2, 2, 2,
                          1, 1, 0};
    constexpr int kNames = int(sizeof names / sizeof names[0]);
    // A name added without its count, or the reverse, stops the build instead of shifting the
    // comparisons.
    static_assert(kNames == 182 && sizeof counts / sizeof counts[0] == 182);
    // The 77 colours and primitives (checked with their own) stand between
    // the display family and the sprite-coordinate family; the texture
    // family follows.
    constexpr int kPrimitives = 77;
    // At least 182 + 77 = 259 entries. More may follow, as later families are not listed here.
    ASSERT_GE(Builtin_Count(), kNames + kPrimitives);
    for (int i = 0; i < kNames; ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = 0, flag = 0;
        // The first 75 names, 67 for display and window and 8 for saving and reading pixels, sit
        // at their own index. After them the primitives are skipped: names[75],
        // sprite_get_texture, is entry 152.
        Builtin_GetEntry(i < 75 ? i : i + kPrimitives, &e, &fn, &count, &flag);
        EXPECT_STREQ(e->name, names[i]) << i;
        EXPECT_EQ(count, counts[i]) << names[i];
        EXPECT_EQ(flag, 0);
    }
}

TEST_F(DisplayBuiltinsTest, CaptionColourAndLimitsAreKept)
{
    Value caption;
    Value_SetUndefined(&caption);
    Value_SetString(&caption, "Bright Skies");
    Call("window_set_caption", {caption});
    // The caption is read back after the caller's value has been freed, so the window must not
    // depend on that value.
    Value_Free(&caption);
    Value& got = Call("window_get_caption");
    ASSERT_EQ(Value_Kind(&got), uint32_t(KIND_STRING));
    EXPECT_STREQ(got.str->text, "Bright Skies");

    Call("window_set_colour", {Num(0x123456)});
    // Set through one spelling and read through the other: both work on the same stored colour.
    EXPECT_EQ(Real("window_get_color"), double(0x123456));
    EXPECT_EQ(Window_GetColour(), 0x123456u);

    Call("window_set_min_width", {Num(320)});
    // -1 is kept as given, while a limit that was never set reads 0.
    Call("window_set_max_height", {Num(-1)});
    EXPECT_EQ(Window_GetSizeLimit(kLimitMinWidth), 320);
    EXPECT_EQ(Window_GetSizeLimit(kLimitMaxHeight), -1);
    EXPECT_EQ(Window_GetSizeLimit(kLimitMaxWidth), 0);

    EXPECT_EQ(Real("window_get_visible"), 1);
    EXPECT_EQ(Real("window_get_stayontop"), 0);
    EXPECT_EQ(Real("window_get_width"), 960);
    EXPECT_EQ(Real("window_get_x"), 0) << "no window: positions are 0";
}

TEST_F(DisplayBuiltinsTest, TimingMethodSleepMarginAndVectorAntialiasing)
{
    // The getter gives the opposite of the number that was set: 0 reads back as 1, and 1 as 0.
    EXPECT_EQ(Real("display_get_timing_method"), 0);
    Call("display_set_timing_method", {Num(0)});
    EXPECT_EQ(Real("display_get_timing_method"), 1);
    Call("display_set_timing_method", {Num(7)});
    EXPECT_EQ(Real("display_get_timing_method"), 1) << "other values change nothing";
    Call("display_set_timing_method", {Num(1)});
    EXPECT_EQ(Real("display_get_timing_method"), 0);

    // The margin is global, so the old value is kept and put back for other tests.
    const int margin = Clock_SleepMargin;
    Call("display_set_sleep_margin", {Num(4)});
    EXPECT_EQ(Real("display_get_sleep_margin"), 4);
    Clock_SleepMargin = margin;

    // The level is held between 0 and 1: 3 becomes 1, -0.5 becomes 0, and 0.25 passes unchanged.
    Call("draw_set_swf_aa_level", {Num(3)});
    EXPECT_EQ(Real("draw_get_swf_aa_level"), 1);
    Call("draw_set_swf_aa_level", {Num(-0.5)});
    EXPECT_EQ(Real("draw_get_swf_aa_level"), 0);
    Call("draw_set_swf_aa_level", {Num(0.25)});
    EXPECT_EQ(Real("draw_get_swf_aa_level"), 0.25);
    Call("draw_enable_swf_aa", {Num(1)});
    EXPECT_TRUE(VectorSprite_AAEnabled);
    // Both settings are globals that TearDown does not touch, so they are put back here.
    VectorSprite_AAEnabled = false;
    VectorSprite_AALevel = 1;
}

TEST_F(DisplayBuiltinsTest, DisplayResetAndVertexBufferMethod)
{
    // 0x104 is 260, and its low byte is 4. The second argument turns vsync off, and the device
    // reset is asked for with a countdown of 1.
    Call("display_reset", {Num(0x104), Num(0)});
    EXPECT_EQ(g_Display.wantedMultisample, 4u) << "the low 8 bits of the level";
    EXPECT_FALSE(g_Display.vsync);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1);
    Graphics_DeviceResetCountdown = 0;

    // Ends on 0, so the refused value 5 below must leave 0 in place.
    for (int m : {2, 1, 0}) {
        Call("display_set_windows_vertex_buffer_method", {Num(m)});
        EXPECT_EQ(Real("display_get_windows_vertex_buffer_method"), m);
    }
    Call("display_set_windows_vertex_buffer_method", {Num(5)});
    EXPECT_EQ(Real("display_get_windows_vertex_buffer_method"), 0);

    // The extended interface is in use: alternate sync may be switched on.
    Call("display_set_windows_alternate_sync", {Num(1)});
    EXPECT_EQ(Real("display_get_windows_alternate_sync"), 1);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1);
    // On the plain interface the request is refused: the setting stays off, no reset is asked for
    // and a line is logged. The flag and the countdown are cleared first so that nothing remains
    // from the accepted call.
    g_Display.plainInterface = true;
    g_Display.alternateSync = false;
    Graphics_DeviceResetCountdown = 0;
    Call("display_set_windows_alternate_sync", {Num(1)});
    EXPECT_EQ(Real("display_get_windows_alternate_sync"), 0);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 0);
    EXPECT_TRUE(Logged("Alternate Vsync not supported on Windows XP\n"));
    g_Display.plainInterface = false;
}

TEST_F(DisplayBuiltinsTest, MouseThroughOneViewOrAllOfThem)
{
    IO_OnMouseMove(100, 50);
    IO_Snapshot();
    EXPECT_EQ(Real("window_mouse_get_x"), 100);
    // Through an inactive view the window position.
    EXPECT_EQ(Real("window_view_mouse_get_x", {Num(3)}), 100);
    EXPECT_EQ(Real("window_view_mouse_get_y", {Num(3)}), 50);
    UseRoom({3});
    ViewPortTable_Set(3, 0, 0, 480, 270, 0, 0, 960, 540, 0, -1);
    // View 3 is now visible with an active port at half scale, so 100 becomes 50. It is the one
    // visible view, so the variant that searches the views finds it as well, and y = 50 becomes
    // 25.
    EXPECT_EQ(Real("window_view_mouse_get_x", {Num(3)}), 50);
    EXPECT_EQ(Real("window_views_mouse_get_y"), 25);
}

TEST_F(DisplayBuiltinsTest, FullscreenAndSizeBuiltins)
{
    Call("window_set_fullscreen", {Num(1)});
    EXPECT_EQ(Real("window_get_fullscreen"), 1);
    EXPECT_EQ(Graphics_DeviceResetCountdown, 1);
    // The switch is carried out before the way back is asked for, so each direction gets a reset
    // of its own.
    Graphics_ApplyResetRequest();
    Call("window_set_fullscreen", {Num(0)});
    Graphics_ApplyResetRequest();
    EXPECT_EQ(Real("window_get_fullscreen"), 0);

    Call("window_set_size", {Num(960), Num(540)});
    EXPECT_EQ(Graphics_DeviceResetCountdown, 0) << "the current size asks for nothing";
}

TEST_F(DisplayBuiltinsTest, GlueBuiltins)
{
    Value& h = Call("window_handle");
    // The result is a pointer value even when the pointer is null, so scripts see the same kind
    // with or without a window.
    EXPECT_EQ(Value_Kind(&h), uint32_t(KIND_PTR));
    EXPECT_EQ(h.ptr, nullptr) << "no window here";
    // h and d refer to the same result_, which is why the handle was checked before this call.
    Value& d = Call("window_device");
    EXPECT_EQ(Value_Kind(&d), uint32_t(KIND_PTR));
    EXPECT_EQ(d.ptr, static_cast<void*>(g_Display.device));
    Value& visible = Call("window_get_visible_rects", {Num(0), Num(0), Num(10), Num(10)});
    ASSERT_EQ(Value_Kind(&visible), uint32_t(KIND_ARRAY));
    // An array may have no rows, so the first row is touched only after the count is checked.
    const int32_t n = visible.arr->rowCount > 0 ? visible.arr->rows[0].length : 0;
    // Eight numbers for each display, as VisibleRect_Overlap lays them out, with the number of
    // displays capped.
    EXPECT_EQ(n, 8 * std::min(g_Display.adapterCount, kMaxVisibleRects));
}

TEST(ProgramPriority, LevelsChooseClassAndThreadPriority)
{
    struct Case {
        int level, processClass, thread;
    };
    // Levels -3 to 3 are known, and the two ends jump to thread priorities -15 and 15 instead of
    // going on to -3 and 3. Levels outside the range, here 7 and -4, get the same result as level
    // 0.
    const Case cases[] = {{-3, 0, -15}, {-2, 1, -2}, {-1, 1, -1}, {0, 1, 0}, {1, 1, 1},
                          {2, 2, 2},    {3, 3, 15},  {7, 1, 0},   {-4, 1, 0}};
    for (const Case& c : cases) {
        const ProgramPriority p = ProgramPriority_ForLevel(c.level);
        EXPECT_EQ(p.processClass, c.processClass) << c.level;
        EXPECT_EQ(p.threadPriority, c.thread) << c.level;
    }
}

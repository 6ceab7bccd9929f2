// One frame of a room over a recording device: the application surface, its
// clear with the room colour, the letterboxed present and the stack check.
#include <cstring>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/background/background.h"
#include "runner/code/errors.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/matrices.h"
#include "runner/core/io.h"
#include "runner/library/game_variables.h"
#include "runner/object/instance.h"
#include "runner/object/object_table.h"
#include "runner/sprite/sprite.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/app/room_draw.h"
#include "runner/run/rooms.h"

namespace {

// Runs DrawRoom for a room made in code and judges the frame by what a recording device kept: its
// draws, its clears and the pixels of its targets. The base fixture owns an empty 200 x 100 room,
// makes it the current one and opens a scene; the derived one fills that room with instances,
// tiles and backgrounds that have textures of their own. A test sets room or global state, calls
// DrawRoom, then reads the records or g_DrawState. Much of that state is global and outlives a
// test, so what a test changes outside the fixture's own resets it puts back itself.
class RoomDraw : public RecordingTest {
protected:
    // The surface table and the application surface settings are emptied before the room becomes
    // current, so the first DrawRoom of a test has to make its surface anew. Error_Catching is on
    // because one of the tests provokes an error and reads it back from Error_Last.
    void SetUp() override
    {
        RecordingTest::SetUp();
        Surface_ResetTable();
        g_AppSurfaceSettings = AppSurfaceSettings{};
        room_.width = 200;
        room_.height = 100;
        // Script colours hold red in the low byte, while the device takes 0xAARRGGBB, so this
        // value is read back below as 0xFFFF0000.
        room_.colour = 0x0000FF;  // script red
        Run_CurrentRoom = &room_;
        Error_Catching = true;
        ASSERT_TRUE(Display_BeginScene());
    }
    // The room is a member of the fixture, so the global pointer to it is dropped first; it would
    // dangle once the fixture is destroyed. The base class comes last because the steps before it
    // still work on the display it set up.
    void TearDown() override
    {
        Run_CurrentRoom = nullptr;
        Display_EndScene();
        Surface_ResetTable();
        g_AppSurfaceSettings = AppSurfaceSettings{};
        g_Display.keepAspect = false;
        Error_Catching = false;
        RecordingTest::TearDown();
    }
    // Returns the draws made since the records were last cleared. The flush comes first because
    // geometry still waiting in the batch has not reached the device and would otherwise turn up
    // in the next call's result.
    std::vector<RecordedDraw> Take()
    {
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    // Finds the box around a draw's vertices, taking x and y as the first two floats of each
    // vertex, at byte offsets 0 and 4 whatever the stride. A draw without vertices leaves the box
    // inside out, with l at 1e9 and r at -1e9, so it cannot pass for a real one.
    static void Bounds(const RecordedDraw& d, float* l, float* t, float* r, float* b)
    {
        *l = *t = 1e9f, *r = *b = -1e9f;
        for (size_t v = 0; v < d.vertices.size() / d.stride; ++v) {
            float x, y;
            // The vertices are raw bytes, so the floats are copied out and not read through a cast
            // pointer, which could break alignment and aliasing rules.
            std::memcpy(&x, d.vertices.data() + v * d.stride, 4);
            std::memcpy(&y, d.vertices.data() + v * d.stride + 4, 4);
            *l = std::min(*l, x), *r = std::max(*r, x), *t = std::min(*t, y), *b = std::max(*b, y);
        }
    }
    CGameRoom room_;
};

TEST_F(RoomDraw, RoomColourFillsTheApplicationSurfaceWhichIsPresented)
{
    DrawRoom();
    ASSERT_GE(Surface_AppSurfaceId, 0);
    PlatformTexture* t = Surface_GetPlatformTexture(Surface_AppSurfaceId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Surface_GetWidth(Surface_AppSurfaceId), Window_GetClientWidth());
    uint32_t px = 0;
    ASSERT_TRUE(dev_->ReadPixels(t->renderSurface, 3, 3, 1, 1, &px, 4));
    EXPECT_EQ(px, 0xFFFF0000u);
    // Taken without a flush: the present has to have reached the device by the time DrawRoom
    // returns. It is the last draw, sampling the application surface and aimed at the back buffer.
    const auto draws = dev_->draws;
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().texture0, t->renderSurface);
    EXPECT_EQ(draws.back().target0, dev_->BackBuffer());
    // An empty stack shows that each surface target set during the frame was also reset.
    EXPECT_EQ(Surface_StackWords(), 0);
    // A second frame keeps the same surface.
    const int id = Surface_AppSurfaceId;
    DrawRoom();
    EXPECT_EQ(Surface_AppSurfaceId, id);
}

TEST_F(RoomDraw, HiddenRoomColourLeavesTheSurfaceUncleared)
{
    room_.showColour = 0;
    DrawRoom();
    PlatformTexture* t = Surface_GetPlatformTexture(Surface_AppSurfaceId);
    ASSERT_NE(t, nullptr);
    uint32_t px = 0;
    ASSERT_TRUE(dev_->ReadPixels(t->renderSurface, 3, 3, 1, 1, &px, 4));
    // Just the room colour is ruled out, since with no clear the content of the surface is not
    // fixed.
    EXPECT_NE(px, 0xFFFF0000u);
}

TEST_F(RoomDraw, UnbalancedStackIsReportedAndNothingIsPresented)
{
    const int s = Surface_Create(4, 4, -1);
    DrawRoom();  // makes the application surface
    Take();
    // This target is left on the stack on purpose, so the frame below starts with one entry too
    // many and its stack check has something to find.
    ASSERT_TRUE(Surface_SetTarget(0, s));
    DrawRoom();
    // Error_Last and its text may both be null when nothing was reported; the empty string then
    // makes the search fail as an ordinary expectation, not a crash.
    EXPECT_NE(std::string(Error_Last && Error_Last->text ? Error_Last->text : "").find("Unbalanced surface stack"),
              std::string::npos);
    PlatformTexture* app = Surface_GetPlatformTexture(Surface_AppSurfaceId);
    // A present would be a draw that samples the application surface, so the absence of that
    // texture proves that none took place.
    for (const RecordedDraw& d : Take()) EXPECT_NE(d.texture0, app->renderSurface);
    // Takes off the entry pushed above, so that the stack is level again before the fixture resets
    // the table.
    Surface_ResetTarget();
}

TEST_F(RoomDraw, PresentKeepsTheAspectWithBorders)
{
    // 96 x 54 is 16:9, which makes the borders easy to work out. In 1920 x 1200 the full width
    // needs a height of 1920 * 54 / 96 = 1080, and the 120 left over is split into 60 above and 60
    // below. In 2000 x 1080 the full height needs a width of 1920, leaving 40 on each side.
    const int s = Surface_Create(96, 54, -1);
    const struct {
        float w, h;
        float l, t, r, b;
    } cases[] = {{1920, 1080, 0, 0, 1920, 1080}, {1920, 1200, 0, 60, 1920, 1140}, {2000, 1080, 40, 0, 1960, 1080}};
    for (const auto& c : cases) {
        AppSurface_Present(s, 0, 0, c.w, c.h, true, true);
        const auto d = Take();
        // Exactly one draw: the borders are left as they are, not painted by draws of their own.
        ASSERT_EQ(d.size(), 1u) << c.w << "x" << c.h;
        float l, t, r, b;
        Bounds(d[0], &l, &t, &r, &b);
        EXPECT_NEAR(l, c.l, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(t, c.t, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(r, c.r, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(b, c.b, 0.01) << c.w << "x" << c.h;
    }
    AppSurface_Present(s, 0, 0, 1920, 1200, false, true);  // fills without keeping the aspect
    const auto d = Take();
    ASSERT_EQ(d.size(), 1u);
    float l, t, r, b;
    Bounds(d[0], &l, &t, &r, &b);
    EXPECT_NEAR(t, 0, 0.01);
    EXPECT_NEAR(b, 1200, 0.01);
}

TEST_F(RoomDraw, SwitchedOffApplicationSurfaceIsFreedAndDrawingGoesToTheBackBuffer)
{
    DrawRoom();
    // The id is kept because the next frame sets Surface_AppSurfaceId to kNoAppSurface, after
    // which the old surface could no longer be asked for.
    const int id = Surface_AppSurfaceId;
    ASSERT_GE(id, 0);
    g_AppSurfaceSettings.wanted = false;
    DrawRoom();
    EXPECT_FALSE(Surface_Exists(id));
    EXPECT_EQ(Surface_AppSurfaceId, kNoAppSurface);
    uint32_t px = 0;
    // A null surface reads the back buffer, where the room colour must now have landed directly.
    ASSERT_TRUE(dev_->ReadPixels(nullptr, 1, 1, 1, 1, &px, 4));
    EXPECT_EQ(px, 0xFFFF0000u);
}

TEST_F(RoomDraw, ViewPortsScaleToTheApplicationSurfaceAndAreRecordedForTheMouse)
{
    // Each port is a quarter of the client width and half its height. Two side by side cover half
    // the width, so they are scaled by 2 to fill the application surface; one alone covers a
    // quarter and is scaled by 4. For a client 400 wide, a port of 100 is recorded as 200 in the
    // first case and as 400 in the second.
    const int w = Window_GetClientWidth(), h = Window_GetClientHeight();
    room_.viewsEnabled = 1;
    room_.views[0] = RoomView{};
    room_.views[0].visible = 1;
    room_.views[0].x = 10;
    room_.views[0].width = 50;
    room_.views[0].height = 40;
    room_.views[0].portWidth = w / 4;
    room_.views[0].portHeight = h / 2;
    // The copy takes over view 0's visible flag and sizes; its port is then moved right by one
    // port width so that the two sit side by side.
    room_.views[1] = room_.views[0];
    room_.views[1].portX = w / 4;
    const struct {
        int visible;
        float scale;
    } cases[] = {{2, 2.0f}, {1, 4.0f}};
    for (const auto& c : cases) {
        // The second view alone is switched; the first stays visible in both cases.
        room_.views[1].visible = uint8_t(c.visible == 2);
        DrawRoom();
        ASSERT_TRUE(g_ViewSnapshots[0].active);
        EXPECT_EQ(g_ViewSnapshots[0].viewX, 10);
        EXPECT_FLOAT_EQ(g_ViewSnapshots[0].portWidth, float(w / 4) * c.scale) << c.visible;
        EXPECT_EQ(bool(g_ViewSnapshots[1].active), c.visible == 2);
    }
    // The snapshots must follow the current frame: an entry left active from the loop above would
    // still map the mouse through a view that is no longer drawn.
    room_.viewsEnabled = 0;
    DrawRoom();
    EXPECT_FALSE(g_ViewSnapshots[0].active);
}

// The room's contents merged by depth, with every drawable a texture of its
// own so that the draws can be told apart.
class RoomContents : public RoomDraw {
protected:
    // One object serves for the instances of these tests, since they differ in sprite and depth
    // and not in behaviour.
    void SetUp() override
    {
        RoomDraw::SetUp();
        Object_Init();
        object_ = Object_Add();
    }
    // Empties the room before the objects, sprites and backgrounds that its contents refer to are
    // freed, and leaves the base teardown, which closes the scene, for last.
    void TearDown() override
    {
        Room_Clear(&room_);
        room_.tiles.clear();
        Object_FreeAll();
        Sprite_FreeAll();
        Background_FreeAll();
        RoomDraw::TearDown();
    }
    // A 4 x 4 background of one colour; its texture.
    int32_t Background(uint32_t colour)
    {
        const int32_t index = Background_AddEmpty();
        CBackground_CreateFromColour(Background_Data(index), 4, 4, colour, false);
        return index;
    }
    GpuTexture* BackgroundTexture(int32_t index)
    {
        return Texture_GetPlatformTexture(Background_Data(index)->texture)->texture;
    }
    // Makes a white 4 x 4 sprite of one frame and returns its index. The sprite is handed to the
    // sprite table and not deleted here; Sprite_FreeAll in TearDown clears the table. The name is
    // built from the current sprite count, which gives sprites made one after another different
    // names.
    int32_t Sprite()
    {
        auto* s = new CSprite();
        s->width = s->height = 4;
        s->frameCount = 1;
        s->bitmaps.push_back(new CBitmap32(4, 4, 0xFFFFFF));
        const int32_t index = Sprite_Append(s, ("s" + std::to_string(Sprite_Count())).c_str());
        // The textures come before the page entries and both before any frame, because
        // SpriteTexture reads textures[0] to recognise the sprite's draws.
        CSprite_CreateTextures(s);
        CSprite_BuildPageEntries(s);
        return index;
    }
    GpuTexture* SpriteTexture(int32_t index)
    {
        return Texture_GetPlatformTexture(Sprite_Data(index)->textures[0])->texture;
    }
    CInstance* Instance(float x, float y, float depth, int32_t sprite)
    {
        CInstance* i = Room_CreateInstanceAtDepth(&room_, x, y, object_, depth);
        i->sprite_index = sprite;
        i->visible = 1;
        return i;
    }
    // Appends the tile without regard to depth, so the list stays in the order of the calls and
    // any sorting is left to DrawRoom.
    void Tile(int32_t background, float x, float y, float depth, bool visible = true)
    {
        RoomTile t;
        t.background = background;
        t.x = x, t.y = y;
        t.width = t.height = 4;
        t.depth = depth;
        t.visible = visible;
        room_.tiles.push_back(t);
    }
    // Lists the textures in drawing order, leaving out untextured draws and those aimed at the
    // back buffer, such as the present. What remains is the room's contents. It calls Take, so the
    // records are used up and a second call would find nothing.
    std::vector<GpuTexture*> TexturesDrawn()
    {
        std::vector<GpuTexture*> order;
        for (const RecordedDraw& d : Take())
            if (d.texture0 && d.target0 != dev_->BackBuffer()) order.push_back(d.texture0);
        return order;
    }
    int32_t object_ = -1;
};

TEST_F(RoomContents, BackgroundsTheDepthWalkAndForegroundsInOrder)
{
    // The colours play no part in the check, which compares texture pointers; what matters is that
    // each background has a texture of its own.
    const int32_t back = Background(0x0000FF), front = Background(0x00FF00), deep = Background(0xFF0000),
                  flat = Background(0x00FFFF), far = Background(0xFF00FF), hidden = Background(0x808080);
    room_.backgrounds[0].visible = 1;
    room_.backgrounds[0].index = back;
    room_.backgrounds[1].visible = 1;
    room_.backgrounds[1].foreground = 1;
    room_.backgrounds[1].index = front;
    room_.backgrounds[2].visible = 0;  // not drawn
    // The same background is used by the invisible tile below, so if either were drawn its texture
    // would show up in the list and break the comparison.
    room_.backgrounds[2].index = hidden;
    room_.backgrounds[3].visible = 1;  // names nothing: skipped
    room_.backgrounds[3].index = 99;
    const int32_t high = Sprite(), low = Sprite();
    Instance(20, 20, 10, high);
    Instance(30, 30, -5, low);
    // At equal depth the instance comes first; a tile outside the view and an
    // invisible one are skipped.
    Tile(deep, 40, 40, 10);
    Tile(flat, 50, 50, 0);
    Tile(far, 5000, 5000, 0);
    Tile(hidden, 10, 10, 0, false);
    DrawRoom();
    // Larger depths are drawn first: after the background come the instance and the tile at 10,
    // the tile at 0 and the instance at -5, and the foreground closes the list.
    const std::vector<GpuTexture*> expected = {BackgroundTexture(back), SpriteTexture(high), BackgroundTexture(deep),
                                               BackgroundTexture(flat),   SpriteTexture(low),
                                               BackgroundTexture(front)};
    const auto drawn = TexturesDrawn();
    // Runs of one texture are folded into one entry, since a background may take several draws in
    // a row. A texture that came back after another one would still be listed twice and fail.
    std::vector<GpuTexture*> seen;
    for (GpuTexture* t : drawn)
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    EXPECT_EQ(seen, expected);
}

TEST_F(RoomContents, TilesAreSortedByDepthBeforeTheWalk)
{
    const int32_t a = Background(0x0000FF), b = Background(0x00FF00);
    // The nearer tile is added first, so drawing in list order would give the reverse of what is
    // expected.
    Tile(a, 0, 0, -10);
    Tile(b, 8, 8, 50);
    DrawRoom();
    EXPECT_EQ(TexturesDrawn(), (std::vector<GpuTexture*>{BackgroundTexture(b), BackgroundTexture(a)}));
}

// An entry colour in the manifest's 0xAARRGGBB is the colour drawn.
TEST_F(RoomContents, AnInstanceDrawsInItsEntryColour)
{
    const int32_t s = Sprite();
    CInstance* i = Instance(10, 10, 0, s);
    i->image_blend = uint32_t(RoomEntry_Blend(0xFFFF8000u));  // orange
    DrawRoom();
    // Without this flag the test would pass if the sprite were never drawn, because the loop would
    // then compare nothing.
    bool found = false;
    for (const RecordedDraw& d : dev_->draws) {
        if (d.texture0 != SpriteTexture(s)) continue;
        uint32_t colour = 0;
        // The colour follows the three position floats, at byte 12 of the vertex; only the first
        // vertex is looked at.
        std::memcpy(&colour, d.vertices.data() + 12, 4);
        EXPECT_EQ(colour, 0xFFFF8000u);
        found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(RoomDraw, TheGuiTransformFollowsTheGuiSize)
{
    // The scale is the window size over the GUI size: a GUI twice as wide as the window gives 0.5.
    // A size of -1 means none was set. The maximise scale is 2 in each case, yet the first still
    // expects 1, so it must count only when maximise is on.
    const int w = Window_GetClientWidth(), h = Window_GetClientHeight();
    const struct {
        float guiW, guiH;
        bool maximise;
        float scale;
        int32_t rect[4];
    } cases[] = {
        {-1, -1, false, 1.0f, {0, 0, w, h}},            // the application surface's size
        {float(w) * 2, float(h) * 2, false, 0.5f, {0, 0, w * 2, h * 2}},
        {-1, -1, true, 2.0f, {0, 0, w / 2, h / 2}},     // maximised at scale 2 without offsets
    };
    for (const auto& c : cases) {
        // Starts each case from defaults, so that a size or flag of the case before cannot leak
        // in.
        g_Gui = GuiState{};
        g_Gui.width = c.guiW, g_Gui.height = c.guiH;
        g_Gui.maximise = c.maximise;
        g_Gui.maximiseScaleX = g_Gui.maximiseScaleY = 2;
        DrawRoom();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g_DrawState.viewRect[k], c.rect[k]) << c.guiW << " " << k;
        float view[16];
        Graphics_GetMatrix(kMatrixView, view);
        EXPECT_FLOAT_EQ(view[0], c.scale);
        EXPECT_FLOAT_EQ(view[5], c.scale);
        // The translation does not depend on the scale: the GUI's left edge lies at -w/2, the left
        // edge of the window, in each case.
        EXPECT_FLOAT_EQ(view[12], -float(w / 2));
        // The inverse takes a window pixel to GUI units.
        const float px = 10, gx = px * g_Gui.inverse[0] + g_Gui.inverse[12];
        EXPECT_FLOAT_EQ(gx, 10 / c.scale);
    }
    // The fixture does not reset g_Gui, so it is put back here for the tests that follow.
    g_Gui = GuiState{};
}

TEST_F(RoomDraw, ResettingTheLastSurfaceDuringTheGuiPassRestoresTheGuiTransform)
{
    const int s = Surface_Create(8, 8, -1);
    g_Gui.width = float(Window_GetClientWidth()) * 2;
    g_Gui.height = float(Window_GetClientHeight()) * 2;
    DrawRoom();
    // Set by hand because the test acts from outside DrawRoom; it makes the reset below behave as
    // one called from a GUI event.
    DrawRoom_InGuiPass = true;
    ASSERT_TRUE(Surface_SetTarget(0, s));
    EXPECT_EQ(g_DrawState.viewRect[2], 8) << "the surface's own area";
    ASSERT_TRUE(Surface_ResetTarget());
    // Entry 2 is the width of the view area: 8 while the surface is the target, then twice the
    // client width again, not the plain window width.
    EXPECT_EQ(g_DrawState.viewRect[2], Window_GetClientWidth() * 2);
    DrawRoom_InGuiPass = false;
    g_Gui = GuiState{};
}

TEST_F(RoomDraw, AViewIntoASurfaceIsNotSeenInTheApplicationSurface)
{
    const int s = Surface_Create(32, 16, -1);
    room_.viewsEnabled = 1;
    room_.views[0] = RoomView{};
    room_.views[0].visible = 1;
    room_.views[0].surface = s;
    DrawRoom();
    uint32_t px = 0;
    // The last pixel of the 32 x 16 surface, so the colour must have filled it up to its far
    // corner.
    ASSERT_TRUE(dev_->ReadPixels(Surface_GetPlatformTexture(s)->renderSurface, 31, 15, 1, 1, &px, 4));
    EXPECT_EQ(px, 0xFFFF0000u) << "the room colour fills the view's surface";
    ASSERT_TRUE(dev_->ReadPixels(Surface_GetPlatformTexture(Surface_AppSurfaceId)->renderSurface, 3, 3, 1, 1, &px, 4));
    EXPECT_NE(px, 0xFFFF0000u) << "the application surface never sees it";
    EXPECT_FALSE(g_ViewSnapshots[0].active) << "the mouse does not map through it";
    // A surface id that names no surface draws through the port instead.
    room_.views[0].surface = s + 100;
    DrawRoom();
    ASSERT_TRUE(dev_->ReadPixels(Surface_GetPlatformTexture(Surface_AppSurfaceId)->renderSurface, 3, 3, 1, 1, &px, 4));
    EXPECT_EQ(px, 0xFFFF0000u);
}

TEST_F(RoomDraw, WithoutPreDrawEventsTheBackBufferIsClearedOnceBeforePostDraw)
{
    // Green is the middle byte in both script and device order, so the count below can compare it
    // without swapping red and blue.
    Window_SetColour(0x00FF00);  // script green
    const struct {
        bool clearDisplay;
        int clears;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        room_.clearDisplay = c.clearDisplay;
        // A first frame makes the application surface and its records are dropped, so the clears
        // counted belong to an ordinary later frame.
        DrawRoom();
        Take();
        DrawRoom();
        Batch_Flush();
        int n = 0;
        for (const RecordedClear& k : dev_->clears)
            if (k.target0 == dev_->BackBuffer() && (k.argb & 0xFFFFFFu) == 0x00FF00u && (k.flags & kGpuClearTarget)) ++n;
        EXPECT_EQ(n, c.clears) << c.clearDisplay;
        dev_->ClearRecords();
    }
    room_.clearDisplay = 1;
}

TEST_F(RoomContents, TheCursorSpriteIsDrawnLastAtTheMouseUnlessTheStackIsUnbalanced)
{
    const int32_t cursor = Sprite();
    Run_CursorSprite = cursor;
    IO_State[0].x = 20;
    IO_State[0].y = 10;
    DrawRoom();
    // A copy of the records, which keeps the reference to the last draw valid when the device's
    // own list is cleared below.
    const auto draws = dev_->draws;
    ASSERT_FALSE(draws.empty());
    const RecordedDraw& last = draws.back();
    EXPECT_EQ(last.texture0, SpriteTexture(cursor));
    EXPECT_EQ(last.target0, dev_->BackBuffer());
    float l, t, r, b;
    Bounds(last, &l, &t, &r, &b);
    // The 4 x 4 sprite has its top left corner at the mouse, so it spans 20 to 24 across and 10 to
    // 14 down.
    EXPECT_FLOAT_EQ(l, 20);
    EXPECT_FLOAT_EQ(t, 10);
    EXPECT_FLOAT_EQ(r, 24);
    EXPECT_FLOAT_EQ(b, 14);
    EXPECT_FLOAT_EQ(last.view[12], -float(Window_GetClientWidth()) / 2) << "window pixels, not the room's";
    // The cursor draw of the good frame has to go, or the search after the unbalanced frame would
    // find it.
    dev_->ClearRecords();

    const int s = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    DrawRoom();
    for (const RecordedDraw& d : Take()) EXPECT_NE(d.texture0, SpriteTexture(cursor));
    Surface_ResetTarget();
    // The cursor index is global, so it is withdrawn before TearDown frees the sprite it names.
    Run_CursorSprite = -1;
    IO_State[0].x = IO_State[0].y = 0;
}

TEST_F(RoomDraw, ThreeDModeIsKeptAcrossTheFrameButNotAfterAnUnbalancedStack)
{
    // DrawRoom switches 3D off for the GUI pass and back on afterwards. The unbalanced frame stops
    // between the two, so the mode is found off after it.
    Graphics_Set3DMode(true);
    DrawRoom();
    EXPECT_TRUE(g_DrawState.mode3d) << "switched off for the GUI pass only";
    const int s = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    DrawRoom();
    EXPECT_FALSE(g_DrawState.mode3d) << "the frame ended before the GUI pass";
    Surface_ResetTarget();
    Graphics_Set3DMode(false);
}

}  // namespace


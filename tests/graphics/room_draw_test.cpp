// One frame of a room over a recording device: the application surface, its
// clear with the room colour, the letterboxed present and the stack check.
#include <cstring>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/code/errors.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/run/room_draw.h"
#include "runner/run/rooms.h"

namespace {

class RoomDraw : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Surface_ResetTable();
        g_AppSurfaceSettings = AppSurfaceSettings{};
        room_.width = 200;
        room_.height = 100;
        room_.colour = 0x0000FF;  // script red
        Run_CurrentRoom = &room_;
        Error_Catching = true;
        ASSERT_TRUE(Display_BeginScene());
    }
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
    std::vector<RecordedDraw> Take()
    {
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    static void Bounds(const RecordedDraw& d, float* l, float* t, float* r, float* b)
    {
        *l = *t = 1e9f, *r = *b = -1e9f;
        for (size_t v = 0; v < d.vertices.size() / d.stride; ++v) {
            float x, y;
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
    const auto draws = dev_->draws;
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().texture0, t->renderSurface);
    EXPECT_EQ(draws.back().target0, dev_->BackBuffer());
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
    EXPECT_NE(px, 0xFFFF0000u);
}

TEST_F(RoomDraw, UnbalancedStackIsReportedAndNothingIsPresented)
{
    const int s = Surface_Create(4, 4, -1);
    DrawRoom();  // makes the application surface
    Take();
    ASSERT_TRUE(Surface_SetTarget(0, s));
    DrawRoom();
    EXPECT_NE(std::string(Error_Last && Error_Last->text ? Error_Last->text : "").find("Unbalanced surface stack"),
              std::string::npos);
    PlatformTexture* app = Surface_GetPlatformTexture(Surface_AppSurfaceId);
    for (const RecordedDraw& d : Take()) EXPECT_NE(d.texture0, app->renderSurface);
    Surface_ResetTarget();
}

TEST_F(RoomDraw, PresentKeepsTheAspectWithBorders)
{
    const int s = Surface_Create(96, 54, -1);
    const struct {
        float w, h;
        float l, t, r, b;
    } cases[] = {{1920, 1080, 0, 0, 1920, 1080}, {1920, 1200, 0, 60, 1920, 1140}, {2000, 1080, 40, 0, 1960, 1080}};
    for (const auto& c : cases) {
        AppSurface_Present(s, 0, 0, c.w, c.h, true, true);
        const auto d = Take();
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
    const int id = Surface_AppSurfaceId;
    ASSERT_GE(id, 0);
    g_AppSurfaceSettings.wanted = false;
    DrawRoom();
    EXPECT_FALSE(Surface_Exists(id));
    EXPECT_EQ(Surface_AppSurfaceId, kNoAppSurface);
    uint32_t px = 0;
    ASSERT_TRUE(dev_->ReadPixels(nullptr, 1, 1, 1, 1, &px, 4));
    EXPECT_EQ(px, 0xFFFF0000u);
}

TEST_F(RoomDraw, ViewPortsScaleToTheApplicationSurfaceAndAreRecordedForTheMouse)
{
    const int w = Window_GetClientWidth(), h = Window_GetClientHeight();
    room_.viewsEnabled = 1;
    room_.views[0] = RoomView{};
    room_.views[0].visible = 1;
    room_.views[0].x = 10;
    room_.views[0].width = 50;
    room_.views[0].height = 40;
    room_.views[0].portWidth = w / 4;
    room_.views[0].portHeight = h / 2;
    room_.views[1] = room_.views[0];
    room_.views[1].portX = w / 4;
    const struct {
        int visible;
        float scale;
    } cases[] = {{2, 2.0f}, {1, 4.0f}};
    for (const auto& c : cases) {
        room_.views[1].visible = uint8_t(c.visible == 2);
        DrawRoom();
        ASSERT_TRUE(g_ViewSnapshots[0].active);
        EXPECT_EQ(g_ViewSnapshots[0].viewX, 10);
        EXPECT_FLOAT_EQ(g_ViewSnapshots[0].portWidth, float(w / 4) * c.scale) << c.visible;
        EXPECT_EQ(bool(g_ViewSnapshots[1].active), c.visible == 2);
    }
    room_.viewsEnabled = 0;
    DrawRoom();
    EXPECT_FALSE(g_ViewSnapshots[0].active);
}

}  // namespace

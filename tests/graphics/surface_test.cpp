// Surfaces and the two target stacks over a recording device.
#include <cstring>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/surface.h"
#include "tests/support/builtin_index.h"

namespace {

class Surfaces : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Surface_ResetTable();
    }
    void TearDown() override
    {
        Surface_ResetTable();
        Error_Catching = false;
        RecordingTest::TearDown();
    }
    GpuTexture* DeviceTexture(int id)
    {
        PlatformTexture* t = Surface_GetPlatformTexture(id);
        return t ? t->renderSurface : nullptr;
    }
    // Clears whatever is the current target, inside the current viewport.
    void Fill(uint32_t argb) { dev_->Clear(kGpuClearTarget, argb, 1, 0); }
    uint32_t Pixel(GpuTexture* t, int x, int y)
    {
        uint32_t p = 0;
        EXPECT_TRUE(dev_->ReadPixels(t, x, y, 1, 1, &p, 4));
        return p;
    }
    std::vector<RecordedDraw> Take()
    {
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    static const char* LastShown() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }
};

TEST_F(Surfaces, IdsCountUpAndAreNotReusedAfterAFreeOrADeviceLoss)
{
    const int a = Surface_Create(8, 4, -1), b = Surface_Create(16, 2, -1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Surface_GetWidth(b), 16);
    EXPECT_EQ(Surface_GetHeight(b), 2);
    Surface_Free(a, false);
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(Surface_GetWidth(a), -1);
    EXPECT_EQ(Surface_GetTexture(a), -1);
    EXPECT_EQ(Surface_Create(4, 4, -1), 2);
    Surface_ReleaseAll();
    EXPECT_FALSE(Surface_Exists(b));
    EXPECT_FALSE(Surface_Exists(2));
    EXPECT_EQ(Surface_Create(4, 4, -1), 3);
}

TEST_F(Surfaces, FailedCreationLeavesNoRecord)
{
    const struct {
        int w, h;
    } refused[] = {{100000, 4}, {4, 100000}, {-1, 4}, {4, -3}};
    for (const auto& c : refused) {
        EXPECT_EQ(Surface_Create(c.w, c.h, -1), -1) << c.w << "x" << c.h;
        EXPECT_FALSE(Surface_Exists(0));
    }
    EXPECT_EQ(Surface_Create(4, 4, 7), -1);  // no record 7 to remake
}

TEST_F(Surfaces, DrawingGoesToTheTargetAndResetReturnsToTheBackBuffer)
{
    const int s = Surface_Create(8, 8, -1);
    GpuTexture* back = dev_->BackBuffer();
    ASSERT_TRUE(Surface_SetTarget(0, s));
    EXPECT_EQ(dev_->GetRenderTarget(0), DeviceTexture(s));
    EXPECT_EQ(g_DrawState.viewport[2], 8);
    Fill(0xFF112233);
    EXPECT_EQ(Pixel(DeviceTexture(s), 7, 7), 0xFF112233u);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(dev_->GetRenderTarget(0), back);
    EXPECT_EQ(g_DrawState.viewport[2], kW);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
    EXPECT_FALSE(Surface_ResetTarget());  // nothing left to pop
}

TEST_F(Surfaces, SettingTheSameSurfaceTwicePushesOnlyTheSurfaceStack)
{
    const int s = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    ASSERT_TRUE(Surface_SetTarget(0, s));
    EXPECT_EQ(Surface_StackWords(), 28);
    EXPECT_EQ(RenderTarget_Depth(), 1);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_StackWords(), 14);
    EXPECT_EQ(RenderTarget_Depth(), 1);
    EXPECT_EQ(Surface_CurrentTarget(0), s);
    EXPECT_EQ(dev_->GetRenderTarget(0), DeviceTexture(s));
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_EQ(dev_->GetRenderTarget(0), dev_->BackBuffer());
}

TEST_F(Surfaces, NinthNestedDifferentSurfaceOverflowsTheDeviceStack)
{
    Error_Catching = true;
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(Surface_Create(4, 4, -1));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_SetTarget(0, ids[size_t(i)])) << i;
    EXPECT_FALSE(Surface_SetTarget(0, ids[8]));
    EXPECT_NE(std::string(LastShown()).find("surface stack is full"), std::string::npos);
    EXPECT_EQ(Surface_CurrentTarget(0), ids[7]);
}

TEST_F(Surfaces, SurfaceStackHoldsThirtySixEntries)
{
    const int s = Surface_Create(4, 4, -1);
    for (int i = 0; i < 36; ++i) ASSERT_TRUE(Surface_SetTarget(0, s)) << i;
    EXPECT_FALSE(Surface_SetTarget(0, s));
    EXPECT_EQ(Surface_StackWords(), 36 * 14);
}

TEST_F(Surfaces, FreeingTheCurrentTargetPopsItFirst)
{
    const int a = Surface_Create(4, 4, -1), b = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    ASSERT_TRUE(Surface_SetTarget(0, b));
    Surface_Free(b, false);
    EXPECT_EQ(Surface_CurrentTarget(0), a);
    EXPECT_EQ(dev_->GetRenderTarget(0), DeviceTexture(a));
    Fill(0xFF00FF00);
    EXPECT_EQ(Pixel(DeviceTexture(a), 0, 0), 0xFF00FF00u);
}

TEST_F(Surfaces, FreeingASurfaceTheDeviceStackSavesKeepsItsTextureUntilLetGo)
{
    const int a = Surface_Create(4, 4, -1), b = Surface_Create(4, 4, -1);
    const int live = dev_->LiveTextures();
    ASSERT_TRUE(Surface_SetTarget(0, a));
    ASSERT_TRUE(Surface_SetTarget(0, b));
    Surface_Free(a, false);
    EXPECT_TRUE(Logged("Cannot free this surface")) << log_;
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(dev_->LiveTextures(), live);  // still saved below b
    ASSERT_TRUE(Surface_ResetTarget());     // back onto a's texture
    EXPECT_EQ(dev_->LiveTextures(), live);
    ASSERT_TRUE(Surface_ResetTarget());  // let go: now it goes
    EXPECT_EQ(dev_->LiveTextures(), live - 1);
    EXPECT_EQ(dev_->GetRenderTarget(0), dev_->BackBuffer());
}

TEST_F(Surfaces, ApplicationSurfaceReportsOneByOneWhileResized)
{
    const int app = Surface_Create(32, 16, -1);
    Surface_AppSurfaceId = app;
    ASSERT_EQ(Surface_Create(32, 16, app), app);
    EXPECT_EQ(Surface_GetWidth(app), 32);
    Surface_Free(app, false);  // kept: not forced
    EXPECT_TRUE(Surface_Exists(app));
    // Mid-resize the old texture is gone and the new one not made yet.
    Surface_Get(app)->texture = -1;
    Surface_Get(app)->width = Surface_Get(app)->height = 0;
    EXPECT_EQ(Surface_Create(100000, 16, app), -1);
    EXPECT_EQ(Surface_GetWidth(app), 1);
    EXPECT_EQ(Surface_GetHeight(app), 1);
    EXPECT_FALSE(Surface_Exists(app));
}

TEST_F(Surfaces, ResizeRemakesTheTextureUnderTheSameId)
{
    const int s = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_Resize(s, 20, 10));
    EXPECT_EQ(Surface_GetWidth(s), 20);
    EXPECT_EQ(Surface_GetHeight(s), 10);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    EXPECT_EQ(g_DrawState.viewport[2], 20);
    EXPECT_EQ(g_DrawState.viewport[3], 10);
}

TEST_F(Surfaces, OtherStagesChangeWithoutStackEntries)
{
    const int s = Surface_Create(4, 4, -1);
    EXPECT_FALSE(Surface_SetTarget(4, s));
    if (g_Display.renderTargetCount < 2) GTEST_SKIP() << "one render target";
    ASSERT_TRUE(Surface_SetTarget(1, s));
    EXPECT_EQ(Surface_StackWords(), 0);
    EXPECT_EQ(Surface_CurrentTarget(1), s);
    EXPECT_EQ(dev_->GetRenderTarget(1), DeviceTexture(s));
}

class SurfaceBuiltins : public Surfaces {
protected:
    void SetUp() override
    {
        Surfaces::SetUp();
        Builtin_FreeAll();
        Surface_RegisterFunctions();
        Error_Catching = true;
        VM_ClearLastError();
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        Surfaces::TearDown();
    }
    Value Call(const char* name, std::vector<double> a)
    {
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), nullptr, &fn, nullptr, nullptr);
        std::vector<Value> args(a.size() + 1);
        for (size_t i = 0; i < a.size(); ++i) args[i].kind = KIND_NUMBER, args[i].real = a[i];
        Value result;
        Value_SetUndefined(&result);
        fn(&result, nullptr, nullptr, int32_t(a.size()), args.data());
        return result;
    }
};

TEST_F(SurfaceBuiltins, ResizeChecksSizesAndDefersTheApplicationSurface)
{
    const int s = int(Call("surface_create", {8, 8}).real);
    const struct {
        double w, h;
        const char* error;
        double result;
    } cases[] = {{0, 5, "Invalid surface dimensions", 0},
                 {8193, 5, "Invalid surface dimensions", 0},
                 {12, 6, "", 1}};
    for (const auto& c : cases) {
        VM_ClearLastError();
        EXPECT_EQ(Call("surface_resize", {double(s), c.w, c.h}).real, c.result) << c.w;
        EXPECT_STREQ(VM_LastErrorText(), c.error) << c.w;
    }
    EXPECT_EQ(Surface_GetWidth(s), 12);
    VM_ClearLastError();
    EXPECT_EQ(Call("surface_resize", {77, 4, 4}).real, 0);
    EXPECT_STREQ(VM_LastErrorText(), "Surface does not exist");

    Surface_AppSurfaceId = s;
    EXPECT_EQ(Call("surface_resize", {double(s), 40, 30}).real, 1);
    EXPECT_TRUE(Surface_AppResize.pending);
    EXPECT_EQ(Surface_AppResize.width, 40);
    EXPECT_EQ(Surface_Get(s)->width, 12);  // applied by the next frame
}

TEST_F(SurfaceBuiltins, DrawsOfAMissingSurfaceRaiseOnce)
{
    const char* names[] = {"draw_surface", "draw_surface_part", "draw_surface_stretched"};
    for (const char* n : names) {
        VM_ClearLastError();
        Error_Occurred = false;
        Call(n, {5, 0, 0, 4, 4, 0, 0});
        EXPECT_STREQ(VM_LastErrorText(), "Trying to use non-existing surface.") << n;
    }
    EXPECT_TRUE(Take().empty());
}

TEST_F(SurfaceBuiltins, DrawSurfaceDrawsItsTextureAtThePosition)
{
    const int s = int(Call("surface_create", {8, 4}).real);
    Call("draw_surface", {double(s), 10, 20});
    const auto d = Take();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].texture0, DeviceTexture(s));
    float x0;
    std::memcpy(&x0, d[0].vertices.data(), 4);
    EXPECT_EQ(x0, 10);
}

TEST_F(SurfaceBuiltins, CreateOfZeroSizeRaisesAndFails)
{
    Call("surface_create", {0, 4});
    EXPECT_STREQ(VM_LastErrorText(), "Can't create a surface with either a width or height of 0");
    VM_ClearLastError();
    EXPECT_EQ(Call("surface_create", {-2, 4}).real, -1);
    EXPECT_STREQ(VM_LastErrorText(), "");
}

}  // namespace

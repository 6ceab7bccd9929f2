// Surfaces and the two target stacks over a recording device.
#include <cstring>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_copy.h"
#include "runner/graphics/texture.h"
#include "runner/io/buffer.h"
#include "tests/support/builtin_index.h"

namespace {

// Empties the surface table around each test, so the ids a test creates start at 0.
class Surfaces : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Surface_ResetTable();
    }
    void TearDown() override
    {
        // Surfaces are let go while their device is still there. Some tests turn error catching
        // on, so it is turned off here for all of them.
        Surface_ResetTable();
        Error_Catching = false;
        RecordingTest::TearDown();
    }
    // Gives the device's own texture behind a surface, or null if the id has none. The pointer is
    // borrowed and goes stale when the surface is freed or remade.
    GpuTexture* DeviceTexture(int id)
    {
        PlatformTexture* t = Surface_GetPlatformTexture(id);
        return t ? t->renderSurface : nullptr;
    }
    // Clears whatever is the current target, inside the current viewport.
    void Fill(uint32_t argb) { dev_->Clear(kGpuClearTarget, argb, 1, 0); }
    // Reads a single pixel, with a row length of 4 bytes. If the read fails, the test is marked as
    // failed and 0 comes back.
    uint32_t Pixel(GpuTexture* t, int x, int y)
    {
        uint32_t p = 0;
        EXPECT_TRUE(dev_->ReadPixels(t, x, y, 1, 1, &p, 4));
        return p;
    }
    std::vector<RecordedDraw> Take()
    {
        // Flushing first brings waiting geometry into the records. They are then copied and
        // cleared, so each call returns just the draws since the one before.
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    static const char* LastShown() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }
};

// The counter goes on after a free and after losing everything, so an old id kept by a script
// can't come to mean a new surface.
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
    // 2 and not the freed 0.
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
    // Sizes too large for the device and negative ones are refused alike, and id 0, which the
    // first success would have got, stays unused.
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
    // Setting the target also moves the viewport, whose element 2 is the width.
    ASSERT_TRUE(Surface_SetTarget(0, s));
    EXPECT_EQ(dev_->GetRenderTarget(0), DeviceTexture(s));
    EXPECT_EQ(g_DrawState.viewport[2], 8);
    Fill(0xFF112233);
    // The far corner of the 8 by 8 surface, so the viewport has to cover all of it for the fill to
    // reach there.
    EXPECT_EQ(Pixel(DeviceTexture(s), 7, 7), 0xFF112233u);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(dev_->GetRenderTarget(0), back);
    EXPECT_EQ(g_DrawState.viewport[2], kW);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
    EXPECT_FALSE(Surface_ResetTarget());  // nothing left to pop
}

// Two stacks run side by side. Each set adds an entry of 14 words to the surface stack, while the
// device stack grows only when the texture really changes.
TEST_F(Surfaces, SettingTheSameSurfaceTwicePushesOnlyTheSurfaceStack)
{
    const int s = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    ASSERT_TRUE(Surface_SetTarget(0, s));
    EXPECT_EQ(Surface_StackWords(), 28);
    EXPECT_EQ(RenderTarget_Depth(), 1);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_StackWords(), 14);
    // The first reset removes the second, repeated entry, so the surface stays the target and the
    // device stack is not touched.
    EXPECT_EQ(RenderTarget_Depth(), 1);
    EXPECT_EQ(Surface_CurrentTarget(0), s);
    EXPECT_EQ(dev_->GetRenderTarget(0), DeviceTexture(s));
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_EQ(dev_->GetRenderTarget(0), dev_->BackBuffer());
}

// The device stack holds eight targets, so it fills long before the surface stack when all the
// surfaces differ.
TEST_F(Surfaces, NinthNestedDifferentSurfaceOverflowsTheDeviceStack)
{
    Error_Catching = true;
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(Surface_Create(4, 4, -1));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_SetTarget(0, ids[size_t(i)])) << i;
    EXPECT_FALSE(Surface_SetTarget(0, ids[8]));
    EXPECT_NE(std::string(LastShown()).find("surface stack is full"), std::string::npos);
    // The failed call has to undo its own part, leaving the eighth surface as the target.
    EXPECT_EQ(Surface_CurrentTarget(0), ids[7]);
}

TEST_F(Surfaces, SurfaceStackHoldsThirtySixEntries)
{
    const int s = Surface_Create(4, 4, -1);
    // Repeating one surface keeps the device stack at a single entry, so the limit met here is
    // that of the surface stack: 36 entries of 14 words.
    for (int i = 0; i < 36; ++i) ASSERT_TRUE(Surface_SetTarget(0, s)) << i;
    EXPECT_FALSE(Surface_SetTarget(0, s));
    EXPECT_EQ(Surface_StackWords(), 36 * 14);
}

TEST_F(Surfaces, FreeingTheCurrentTargetPopsItFirst)
{
    const int a = Surface_Create(4, 4, -1), b = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    ASSERT_TRUE(Surface_SetTarget(0, b));
    // Freeing it without popping would leave the device drawing into a texture that is gone.
    Surface_Free(b, false);
    EXPECT_EQ(Surface_CurrentTarget(0), a);
    EXPECT_EQ(dev_->GetRenderTarget(0), DeviceTexture(a));
    Fill(0xFF00FF00);
    EXPECT_EQ(Pixel(DeviceTexture(a), 0, 0), 0xFF00FF00u);
}

// Setting b saves a's texture on the device stack. Freeing a then removes its record at once, but
// the texture has to live until no stack entry leads to it.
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

// The application surface is protected from an ordinary free, and it reports a size of 1 by 1
// while it has no texture, where other missing surfaces report -1.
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
    // Sets up by hand the moment between dropping the old texture and making the new one. The
    // creation that follows is far too wide and fails, so the record stays in that state.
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
    // Making it the target shows that the new size reached the texture and viewport, not just the
    // record.
    EXPECT_EQ(g_DrawState.viewport[2], 20);
    EXPECT_EQ(g_DrawState.viewport[3], 10);
}

TEST_F(Surfaces, OtherStagesChangeWithoutStackEntries)
{
    const int s = Surface_Create(4, 4, -1);
    // Stage 4 is refused whatever the device offers; a second target depends on the device, hence
    // the skip.
    EXPECT_FALSE(Surface_SetTarget(4, s));
    if (g_Display.renderTargetCount < 2) GTEST_SKIP() << "one render target";
    ASSERT_TRUE(Surface_SetTarget(1, s));
    EXPECT_EQ(Surface_StackWords(), 0);
    EXPECT_EQ(Surface_CurrentTarget(1), s);
    EXPECT_EQ(dev_->GetRenderTarget(1), DeviceTexture(s));
}

// Adds the script functions to the surface fixture. With catching on, what they raise can be read
// through VM_LastErrorText instead of ending the run.
class SurfaceBuiltins : public Surfaces {
protected:
    void SetUp() override
    {
        Surfaces::SetUp();
        // Emptied first, so names are looked up among the surface functions alone.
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
        // One spare element keeps data() a valid pointer even for a call without arguments. The
        // count passed on leaves it out.
        std::vector<Value> args(a.size() + 1);
        for (size_t i = 0; i < a.size(); ++i) args[i].kind = KIND_NUMBER, args[i].real = a[i];
        Value result;
        // The result starts as undefined, so a function that sets nothing can't return leftover
        // memory.
        Value_SetUndefined(&result);
        fn(&result, nullptr, nullptr, int32_t(a.size()), args.data());
        return result;
    }
};

TEST_F(SurfaceBuiltins, ResizeChecksSizesAndDefersTheApplicationSurface)
{
    const int s = int(Call("surface_create", {8, 8}).real);
    // Zero and 8193 are refused and must leave the surface as it was; the last row is the one that
    // takes effect, which the width of 12 checks afterwards.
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

    // For the application surface a resize is only noted down: the call succeeds and stores 40 by
    // 30, while the record keeps its old width.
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
        // Cleared for each name, so an error noted for one function can't affect the next.
        Error_Occurred = false;
        // One argument list serves all three functions. Surface 5 was not created in this test.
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
    // The vertices are stored as raw bytes, and the first four are the x of the first corner.
    // Copying them avoids reading a float through a byte pointer.
    std::memcpy(&x0, d[0].vertices.data(), 4);
    EXPECT_EQ(x0, 10);
}

// Zero raises an error, while a negative size just fails with -1 and leaves the error text empty.
TEST_F(SurfaceBuiltins, CreateOfZeroSizeRaisesAndFails)
{
    Call("surface_create", {0, 4});
    EXPECT_STREQ(VM_LastErrorText(), "Can't create a surface with either a width or height of 0");
    VM_ClearLastError();
    EXPECT_EQ(Call("surface_create", {-2, 4}).real, -1);
    EXPECT_STREQ(VM_LastErrorText(), "");
}

// Pixels numbered from 1 in row order, written into a surface.
void Number(int id, int w, int h)
{
    // Pixel (x, y) gets the number y * w + x + 1 with full alpha, so any pixel read back tells
    // where it came from and 0 stays free for untouched ones.
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (size_t i = 0; i < p.size(); ++i) p[i] = 0xFF000000u | uint32_t(i + 1);
    Graphics_WriteSurfacePixels(Surface_GetPlatformTexture(id), p.data(), 0, 0, w, h);
}

TEST_F(SurfaceBuiltins, CopyPartClipsAndShiftsTheDestination)
{
    const int src = int(Call("surface_create", {8, 8}).real), dst = int(Call("surface_create", {6, 4}).real);
    Number(src, 8, 8);
    // Row 1, column 2 of an 8 wide surface: 8 + 2 + 1 = 11. This checks the numbering before the
    // copies rely on it.
    EXPECT_EQ(Pixel(DeviceTexture(src), 2, 1), 0xFF000000u | 11u);
    // Two columns lie left of the source: the destination moves right by two.
    Call("surface_copy_part", {double(dst), 1, 1, double(src), -2, 0, 4, 2});
    GpuTexture* d = DeviceTexture(dst);
    // Of the four columns asked for, two exist, so source (0, 0) lands at x = 1 + 2 = 3. Source
    // (1, 1), number 10, lands at (4, 2).
    EXPECT_EQ(Pixel(d, 3, 1), 0xFF000000u | 1u);
    EXPECT_EQ(Pixel(d, 4, 2), 0xFF000000u | 10u);
    EXPECT_EQ(Pixel(d, 1, 1) & 0xFFFFFFu, 0u) << "nothing lands where the missing columns would";
    EXPECT_EQ(Pixel(d, 5, 1) & 0xFFFFFFu, 0u);
    EXPECT_EQ(Surface_StackWords(), 0) << "the destination is the target only meanwhile";
    // The destination was drawn into, so it is marked as needing a resolve.
    EXPECT_TRUE(Surface_GetPlatformTexture(dst)->flags & kTexResolvePending);

    // The whole source, cut at the destination's edges.
    Call("surface_copy", {double(dst), 2, -1, double(src)});
    EXPECT_EQ(Pixel(d, 2, 0), 0xFF000000u | 9u) << "row 1 of the source at the top";
    // Moved by (2, -1), destination (5, 3) shows source (3, 4): 4 * 8 + 3 + 1 = 36.
    EXPECT_EQ(Pixel(d, 5, 3), 0xFF000000u | (3 * 8 + 3 + 1 + 8u));
    EXPECT_STREQ(VM_LastErrorText(), "");

    Call("surface_copy", {double(dst), 0, 0, 99});
    EXPECT_STREQ(VM_LastErrorText(), "Trying to use non-existing surface.");
}

TEST_F(SurfaceBuiltins, WrittenPixelsAreCutToTheSurface)
{
    const int s = int(Call("surface_create", {4, 4}).real);
    const uint32_t p[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    // The block covers columns 2 to 4 and rows 3 to 4 of a 4 by 4 surface, so just its first two
    // values, at (2, 3) and (3, 3), fit.
    Graphics_WriteSurfacePixels(Surface_GetPlatformTexture(s), p, 2, 3, 3, 2);
    EXPECT_EQ(Pixel(DeviceTexture(s), 2, 3), 1u);
    EXPECT_EQ(Pixel(DeviceTexture(s), 3, 3), 2u);
    EXPECT_EQ(Pixel(DeviceTexture(s), 2, 2), 0u);
}

TEST_F(SurfaceBuiltins, GrabsOutsideTheSurfaceAreZeroWhereNothingLies)
{
    const int s = int(Call("surface_create", {4, 4}).real);
    Number(s, 4, 4);
    // The warning is captured because the grab still succeeds: leaving the bounds is reported, not
    // refused.
    Console_BeginCapture();
    TBitmap* b = Surface_GrabToBitmap(s, -1, 2, 3, 3);
    const std::string log = Console_TakeCapture();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(log.find("Trying to grab data from outside surface bounds: x = -1, y = 2, w = 3, h = 3"),
              std::string::npos);
    ASSERT_EQ(b->GetWidth(), 3);
    ASSERT_EQ(b->GetHeight(), 3);
    uint8_t* row = nullptr;
    int stride = 0;
    uint8_t* base = b->Lock(0, &row, &stride);
    // Rows are stepped by the stride that Lock reports, in bytes, as it need not equal the width
    // times 4. The base pointer is good until Unlock.
    auto at = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, base + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
        return v;
    };
    EXPECT_EQ(at(0, 0), 0u) << "left of the surface";
    // Bitmap (x, y) stands for surface (x - 1, y + 2), so (1, 0) is surface (0, 2) with number 2 *
    // 4 + 0 + 1 = 9.
    EXPECT_EQ(at(1, 0), 0xFF000000u | 9u) << "surface (0, 2)";
    EXPECT_EQ(at(2, 1), 0xFF000000u | 14u) << "surface (1, 3)";
    EXPECT_EQ(at(1, 2), 0u) << "below the surface";
    b->Unlock();
    // The grabbed bitmap belongs to the caller.
    delete b;
    EXPECT_EQ(Surface_GrabToBitmap(99, 0, 0, 1, 1), nullptr);
    // 2^30 by 2^30 pixels would overflow a 32-bit size, so it has to be turned down before any
    // size is used to allocate.
    EXPECT_EQ(Surface_GrabToBitmap(s, 0, 0, 1 << 30, 1 << 30), nullptr) << "refused before allocating";
}

// Buffer code reaches surfaces through the functions in g_BufferSurfaces; this calls them directly
// and sends pixels out and back.
TEST_F(SurfaceBuiltins, BuffersReachSurfacesOnceTheDisplayHasStarted)
{
    const int s = int(Call("surface_create", {3, 2}).real);
    Number(s, 3, 2);
    ASSERT_TRUE(g_BufferSurfaces.exists(s));
    EXPECT_FALSE(g_BufferSurfaces.exists(s + 1));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(g_BufferSurfaces.size(s, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    uint32_t* p = g_BufferSurfaces.readPixels(s, 0, 0, 3, 2);
    ASSERT_NE(p, nullptr);
    // Index 4 in rows of 3 is pixel (1, 1), numbered 5. It is changed and written back, then read
    // from the device.
    EXPECT_EQ(p[4], 0xFF000000u | 5u);
    p[4] = 0x12345678u;
    g_BufferSurfaces.writePixels(p, s, 0, 0, 3, 2);
    // The block from readPixels is the caller's to free; writing it back doesn't take it over.
    MEM_FREE(p);
    EXPECT_EQ(Pixel(DeviceTexture(s), 1, 1), 0x12345678u);
}

}  // namespace

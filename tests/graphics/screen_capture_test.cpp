// Read-back of the screen and of surfaces, and the PNG saves built on it.
#include <cstdio>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/io/loadsave.h"
#include "tests/support/builtin_index.h"

namespace {

// Fills surfaces and the back buffer with known colours, reads them back through script builtins
// or the C++ read functions, and checks the pixels, the sizes and the errors. Fill paints, Call
// runs a builtin by name with a list of these arguments, and ReadPng decodes a file that such a
// call saved. Colours are 0xAARRGGBB on the device and in decoded files, but script results have
// red and blue swapped. The fixture registers the screen save builtins for each test and deletes
// the files that ReadPng was asked for.
struct Arg {
    double number = 0;
    // Null marks a number; Call looks at this pointer to choose the kind of value.
    const char* text = nullptr;
    Arg(double n) : number(n) {}
    // Needed for a literal 0, which would otherwise convert equally well to double and to a null
    // pointer and be ambiguous.
    Arg(int n) : number(n) {}
    Arg(const char* t) : text(t) {}
};

class ReadBack : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Surface_ResetTable();
        Builtin_FreeAll();
        Graphics_RegisterScreenSaveFunctions();
        Error_Catching = true;
        VM_ClearLastError();
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        Surface_ResetTable();
        Error_Catching = false;
        for (const std::string& p : written_) std::remove(p.c_str());
        RecordingTest::TearDown();
    }
    // Returns the builtin's number, or -999 when the result is of another kind, so a missing
    // result cannot be taken for 0.
    double Call(const char* name, std::vector<Arg> a)
    {
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), nullptr, &fn, nullptr, nullptr);
        // One value more than needed keeps data() pointing at real storage for an empty list; the
        // count passed to the builtin leaves it out.
        std::vector<Value> args(a.size() + 1);
        for (size_t i = 0; i < a.size(); ++i) {
            Value_SetUndefined(&args[i]);
            if (a[i].text) Value_SetString(&args[i], a[i].text);
            else args[i].kind = KIND_NUMBER, args[i].real = a[i].number;
        }
        Value result;
        Value_SetUndefined(&result);
        fn(&result, nullptr, nullptr, int32_t(a.size()), args.data());
        for (Value& v : args) Value_Free(&v);
        return result.kind == KIND_NUMBER ? result.real : -999;
    }
    // The saved PNG's pixels as 0xAARRGGBB, and its size; empty when missing.
    std::vector<uint32_t> ReadPng(const char* name, int* w, int* h)
    {
        const std::string path = LoadSave_ResolveWritePath(name);
        // Noted before the read, so that TearDown removes the file even when it cannot be decoded.
        written_.push_back(path);
        size_t size = 0;
        unsigned char* bytes = File_ReadWhole(path, &size);
        if (!bytes) return {};
        uint32_t* px = PNG_Decode(bytes, size, w, h, false);
        MEM_FREE(bytes);
        if (!px) return {};
        // Copied into a vector so that the decoder's buffer can be freed here and callers own
        // nothing.
        std::vector<uint32_t> out(px, px + size_t(*w) * size_t(*h));
        Image_Free(px);
        return out;
    }
    // A surface filled with argb (or the back buffer with surface -1) over a
    // rectangle.
    void Fill(int surface, int x, int y, int w, int h, uint32_t argb)
    {
        if (surface >= 0) ASSERT_TRUE(Surface_SetTarget(0, surface));
        // The viewport limits the clear to the rectangle. It is set after the target, because it
        // belongs to the target being drawn into.
        dev_->SetViewport({x, y, w, h, 0, 1});
        dev_->Clear(kGpuClearTarget, argb, 1, 0);
        if (surface >= 0) Surface_ResetTarget();
    }
    std::vector<std::string> written_;
};

TEST_F(ReadBack, SurfacePixelOfRedIsScriptRedWithAlphaOnTop)
{
    const int s = Surface_Create(4, 4, -1);
    Fill(s, 0, 0, 4, 4, 0xFFFF0000u);
    // Red moves from the third byte to the lowest while alpha stays on top, and the result is a
    // positive number, 4278190335, not a negative int.
    EXPECT_EQ(Call("surface_getpixel_ext", {double(s), 1, 2}), double(0xFF0000FFu));
    EXPECT_EQ(Call("surface_getpixel", {double(s), 1, 2}), double(0x0000FFu));
    EXPECT_EQ(Call("surface_getpixel_ext", {double(s), 9, 9}), 0);  // outside: nothing read
    EXPECT_STREQ(VM_LastErrorText(), "");
    Call("surface_getpixel", {42, 0, 0});
    EXPECT_STREQ(VM_LastErrorText(), "Trying to use non-existing surface.");
}

TEST_F(ReadBack, ScreenSavePartLeftOfTheWindowKeepsTheVisiblePart)
{
    ASSERT_GE(Window_GetClientWidth(), 40);
    ASSERT_GE(Window_GetClientHeight(), 20);
    Fill(-1, 0, 0, kW, kH, 0x80000000u);
    Fill(-1, 0, 0, 1, 20, 0x8000FF00u);  // the window's left column
    // The part runs from -10 to 40, so the ten columns left of the window are dropped and 40
    // remain. The first saved pixel is therefore the window's green column.
    Call("screen_save_part", {"shot_part.png", -10, 0, 50, 20});
    int w = 0, h = 0;
    const auto px = ReadPng("shot_part.png", &w, &h);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(px[0], 0xFF00FF00u);  // saved opaque
    EXPECT_EQ(px[1], 0xFF000000u);
}

TEST_F(ReadBack, SurfaceSavePartPastTheEdgeIsTransparentOutside)
{
    const int s = Surface_Create(8, 8, -1);
    Fill(s, 0, 0, 8, 8, 0x80112233u);
    // Columns 6 to 9 are asked for and the surface ends after 7. Unlike the screen save, the size
    // stays 4 x 3: two columns hold pixels and two are zero.
    Call("surface_save_part", {double(s), "surf_part.png", 6, 0, 4, 3});
    int w = 0, h = 0;
    const auto px = ReadPng("surf_part.png", &w, &h);
    ASSERT_FALSE(px.empty());
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(px[size_t(y * 4)], 0x80112233u) << y;  // alpha kept
        EXPECT_EQ(px[size_t(y * 4 + 1)], 0x80112233u) << y;
        EXPECT_EQ(px[size_t(y * 4 + 2)], 0u) << y;
        EXPECT_EQ(px[size_t(y * 4 + 3)], 0u) << y;
    }
}

TEST_F(ReadBack, ScreenReadsTheSurfaceBeingDrawnInto)
{
    const int s = Surface_Create(8, 8, -1);
    Fill(s, 0, 0, 8, 8, 0xFF0000FFu);
    Fill(-1, 0, 0, kW, kH, 0xFFFF0000u);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    int w = 100, h = 100;
    // The width and height go in as the wanted size and come back as the size read: -5 to 94 is
    // cut to the surface's columns 0 to 7. The caller owns the array.
    uint32_t* p = Graphics_ReadScreenPixels(kW, kH, -5, 0, &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 8);  // cut to the surface
    EXPECT_EQ(h, 8);
    EXPECT_EQ(p[0], 0xFF0000FFu);
    delete[] p;
    Surface_ResetTarget();
    w = h = 2;
    p = Graphics_ReadScreenPixels(kW, kH, 0, 0, &w, &h);
    ASSERT_NE(p, nullptr);
    // The last pixel of the 2 x 2 block; with the target reset, the read goes to the back buffer
    // again.
    EXPECT_EQ(p[3], 0xFFFF0000u);
    delete[] p;
}

TEST_F(ReadBack, OversizedAndEmptyRectanglesReadNothing)
{
    const int s = Surface_Create(8, 8, -1);
    PlatformTexture* t = Surface_GetPlatformTexture(s);
    EXPECT_EQ(Graphics_ReadSurfacePixels(t, 0, 0, 1 << 20, 1), nullptr);
    EXPECT_TRUE(Logged("larger than the largest texture")) << log_;
    EXPECT_EQ(Graphics_ReadSurfacePixels(t, 0, 0, 0, 4), nullptr);
    // Column 8 is the first one past an 8 wide surface, so nothing is left after cutting.
    EXPECT_EQ(Graphics_ReadSurfacePixels(t, 8, 0, 2, 2), nullptr);  // wholly outside
    int w = 0, h = 5;
    EXPECT_EQ(Graphics_ReadScreenPixels(kW, kH, 0, 0, &w, &h), nullptr);
}

}  // namespace

// The texture registry and platform textures on a recording device: ids,
// power-of-two sizes, render targets, raw blobs, alpha masks, textures made
// on demand and the texture builtins.
#include <climits>
#include <cstring>
#include <vector>

#include "image_files.h"
#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/array.h"
#include "runner/code/value.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"

namespace {

// Solid makes a texture through the registry and Pixels reads it back from the device, so a test
// sees what was really uploaded; Call goes through the builtin table by name. Teardown puts back
// the globals that decide how later textures are made.
class TextureRegistryTest : public RecordingTest {
protected:
    void TearDown() override
    {
        Texture_CreateOnDemand = false;
        Texture_Compress = false;
        Texture_GlobalScale = 1;
        RecordingTest::TearDown();
    }

    // Fills w x h pixels with one 0xAARRGGBB colour and returns the new id. The length handed over
    // is in bytes, 4 per pixel.
    static int Solid(int w, int h, uint32_t argb = 0xFF112233u)
    {
        const std::vector<uint32_t> px(size_t(w) * h, argb);
        return Texture_CreateFromData(w, h, px.data(), w * h * 4);
    }

    // Reads the whole device texture, padding included, with no gap between rows: pixel (x, y) is
    // at y * t->width + x. The texture has to be on the device already; one made on demand has a
    // null t->texture until its first use.
    std::vector<uint32_t> Pixels(PlatformTexture* t)
    {
        std::vector<uint32_t> px(size_t(t->width) * t->height);
        EXPECT_TRUE(dev_->ReadPixels(t->texture, 0, 0, t->width, t->height, px.data(), t->width * 4));
        return px;
    }

    // The registered builtin of that name, called with one or two arguments.
    static Value Call(const char* name, std::vector<Value> args)
    {
        // Rebuilt on each call, so the table holds just what Texture_RegisterFunctions adds and no
        // test depends on another's registrations.
        Builtin_FreeAll();
        Texture_RegisterFunctions();
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFunction* e = nullptr;
            BuiltinFn fn = nullptr;
            int32_t n = 0, flag = 0;
            Builtin_GetEntry(i, &e, &fn, &n, &flag);
            if (std::strcmp(e->name, name) != 0) continue;
            Value result{};
            result.kind = KIND_UNDEFINED;
            fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
            return result;
        }
        ADD_FAILURE() << name << " is not registered";
        return Value{};
    }

    // Makes a pointer value from an integer, so that a test can pass an id, an entry's address or
    // a made-up address in pointer form.
    static Value Ptr(intptr_t p)
    {
        Value v{};
        v.ptr = reinterpret_cast<void*>(p);
        v.kind = KIND_PTR;
        return v;
    }
    static Value Real(double d)
    {
        Value v{};
        v.real = d;
        v.kind = KIND_NUMBER;
        return v;
    }
};

}  // namespace

TEST_F(TextureRegistryTest, FreedIdsAreReusedLowestFirstAndTheTableGrowsByOne)
{
    // Display start made the white texture, id 0.
    ASSERT_TRUE(Texture_Exists(0));
    for (int want = 1; want <= 5; ++want) EXPECT_EQ(Solid(1, 1), want);
    Texture_Free(3);
    EXPECT_FALSE(Texture_Exists(3));
    EXPECT_EQ(Solid(1, 1), 3);
    // Id 3 is in use again, so no gap is left and the table grows to id 6; ids 0 to 6 make the
    // count 7.
    EXPECT_EQ(Solid(1, 1), 6);
    EXPECT_EQ(Texture_Count(), 7);
    Texture_Free(42);  // nothing for an id out of range
    EXPECT_EQ(Texture_Count(), 7);
}

TEST_F(TextureRegistryTest, MadeTexturesAreRoundedUpToPowersOfTwo)
{
    const int id = Solid(100, 30);
    PlatformTexture* t = Texture_GetPlatformTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 128);
    EXPECT_EQ(t->height, 32);
    // An image 100 wide in a texture 128 wide covers 100 / 128 = 0.78125 of it. An id outside the
    // table gives 1.
    EXPECT_FLOAT_EQ(Texture_GetUVWidth(id), 0.78125f);
    EXPECT_FLOAT_EQ(Texture_GetUVHeight(id), 30.0f / 32.0f);
    EXPECT_FLOAT_EQ(Texture_GetUVWidth(999), 1.0f);
    // The pixels lie at the top left; the rest of the texture stays clear.
    const auto px = Pixels(t);
    EXPECT_EQ(px[0], 0xFF112233u);
    EXPECT_EQ(px[99], 0xFF112233u);
    EXPECT_EQ(px[100], 0u);
    EXPECT_TRUE(t->flags & (kTexPoolDefault | kTexPoolManaged));
}

TEST_F(TextureRegistryTest, RenderTargetsKeepTheirSize)
{
    const int id = Texture_CreateRenderTarget(100, 30, true, false, 0);
    PlatformTexture* t = Texture_GetPlatformTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 100);
    EXPECT_EQ(t->height, 30);
    EXPECT_NE(t->depthSurface, nullptr);
    EXPECT_FLOAT_EQ(Texture_GetUVWidth(id), 1.0f);
    // Kinds without a device format leave the entry in use with no texture.
    const int none = Texture_CreateRenderTarget(8, 8, true, false, 1);
    EXPECT_TRUE(Texture_Exists(none));
    EXPECT_EQ(Texture_GetPlatformTexture(none), nullptr);
    EXPECT_TRUE(Logged("CreateTexture failed - "));
}

TEST_F(TextureRegistryTest, RawBlobsOfBothKindsReachTheDeviceInItsOrder)
{
    // Kind 0: bytes R, G, B, A.
    std::vector<uint8_t> raw = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
    const int a = Texture_CreateFromData(1, 1, raw.data(), int(raw.size()));
    ASSERT_NE(Texture_GetPlatformTexture(a), nullptr);
    EXPECT_EQ(Pixels(Texture_GetPlatformTexture(a))[0], 0x44112233u);
    // Kind 1: 16-bit pixels whose four fields are reversed: R G B A nibbles low to high.
    std::vector<uint8_t> raw16 = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x21, 0x43};
    const int b = Texture_CreateFromData(1, 1, raw16.data(), int(raw16.size()));
    PlatformTexture* t = Texture_GetPlatformTexture(b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format, kTexFormatArgb4);
    // The word 0x4321 becomes 0x1234: alpha 1, red 2, green 3, blue 4.
    EXPECT_EQ(Pixels(t)[0], 0x11223344u);
    // A blob shorter than its pixels, or of an unknown kind, makes nothing.
    raw.resize(18);
    EXPECT_EQ(Texture_GetPlatformTexture(Texture_CreateFromData(1, 1, raw.data(), int(raw.size()))), nullptr);
    // Byte 12 is the low byte of the kind.
    raw16[12] = 2;
    EXPECT_EQ(Texture_GetPlatformTexture(Texture_CreateFromData(1, 1, raw16.data(), int(raw16.size()))), nullptr);
}

TEST_F(TextureRegistryTest, AlphaMasksAreWhite)
{
    const uint8_t mask[2] = {0x00, 0x80};
    const int id = Texture_CreateAlpha8(2, 1, mask);
    ASSERT_GE(id, 0);
    const auto px = Pixels(Texture_GetPlatformTexture(id));
    EXPECT_EQ(px[0], 0x00FFFFFFu);
    EXPECT_EQ(px[1], 0x80FFFFFFu);
    // An empty size is refused with -1, unlike a damaged page image, which still takes an id.
    EXPECT_EQ(Texture_CreateAlpha8(0, 1, mask), -1);
}

TEST_F(TextureRegistryTest, PageImagesAreMadeAtTheirOwnSize)
{
    imagefiles::PngSpec s{5, 3, PNG_COLOR_TYPE_RGB, 8};
    s.rows.assign(5 * 3 * 3, 0x40);
    const std::vector<uint8_t> png = imagefiles::MakePng(s);
    const int id = Texture_CreateFromPageImage(png.data(), png.size());
    PlatformTexture* t = Texture_GetPlatformTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 5);
    EXPECT_EQ(t->height, 3);
    EXPECT_FLOAT_EQ(Texture_GetEntry(id)->invWidth, 0.2f);
    // 14 is the last of the 5 x 3 pixels. The file has no alpha channel, so alpha reads 0xFF.
    EXPECT_EQ(Pixels(t)[14], 0xFF404040u);
    // A damaged image still takes an id, with nothing to draw.
    const int bad = Texture_CreateFromPageImage(png.data(), png.size() / 2);
    EXPECT_TRUE(Texture_Exists(bad));
    EXPECT_EQ(Texture_GetPlatformTexture(bad), nullptr);
}

TEST_F(TextureRegistryTest, OnDemandTexturesAreMadeAtFirstUseAndAgainAfterAFlush)
{
    // Set before the page image is registered: without it the texture goes to the device at once.
    Texture_CreateOnDemand = true;
    imagefiles::PngSpec s{4, 2, PNG_COLOR_TYPE_RGB, 8};
    s.rows.assign(4 * 2 * 3, 0x20);
    const std::vector<uint8_t> png = imagefiles::MakePng(s);
    const int id = Texture_CreateFromPageImage(png.data(), png.size());
    PlatformTexture* t = Texture_GetPlatformTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->texture, nullptr) << "nothing on the device before first use";
    EXPECT_EQ(t->width, 4) << "the size comes from the header";
    EXPECT_EQ(t->height, 2);

    // Binding counts as the first use. The PlatformTexture stays the same through flushes and
    // later binds; its device texture is what comes and goes, so t can be used throughout.
    Texture_SetStage(0, t);
    ASSERT_NE(t->texture, nullptr);
    EXPECT_EQ(Pixels(t)[7], 0xFF202020u);

    Texture_FlushAll(true);
    EXPECT_EQ(t->texture, nullptr);
    Texture_Prefetch(t);
    EXPECT_NE(t->texture, nullptr) << "a prefetch makes it again";
    Texture_FlushPlatform(t);
    EXPECT_EQ(t->texture, nullptr);
    Texture_SetStage(0, t);
    EXPECT_NE(t->texture, nullptr) << "and so does the next bind";
}

TEST_F(TextureRegistryTest, OnDemandScaleShrinksTheTexture)
{
    Texture_CreateOnDemand = true;
    // In force when the image is registered, so the size is already halved, 8 x 4 to 4 x 2, before
    // anything is on the device.
    Texture_GlobalScale = 2;
    imagefiles::PngSpec s{8, 4, PNG_COLOR_TYPE_RGB, 8};
    s.rows.assign(8 * 4 * 3, 0x60);
    const std::vector<uint8_t> png = imagefiles::MakePng(s);
    PlatformTexture* t = Texture_GetPlatformTexture(Texture_CreateFromPageImage(png.data(), png.size()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 2);
    Texture_Prefetch(t);
    ASSERT_NE(t->texture, nullptr);
    int w = 0, h = 0;
    dev_->GetTextureSize(t->texture, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
}

TEST_F(TextureRegistryTest, ARefusedGlobalScaleKeepsTheOldOne)
{
    EXPECT_TRUE(Texture_SetGlobalScale(4));
    // 6 is even but no power of two. INT_MIN has a single bit set, so a test on the bits alone
    // would let it pass; its sign has to count too.
    for (int bad : {0, -2, 3, 6, INT_MIN}) {
        EXPECT_FALSE(Texture_SetGlobalScale(bad)) << bad;
        EXPECT_EQ(Texture_GlobalScale, 4);
    }
}

TEST_F(TextureRegistryTest, TextureExistsOnlyForIds)
{
    const int id = Solid(2, 2);
    EXPECT_EQ(Call("texture_exists", {Real(id)}).real, 1.0);
    // An id may also arrive in a pointer value, the form entries are passed in, so the two have to
    // be told apart by the value itself.
    EXPECT_EQ(Call("texture_exists", {Ptr(id)}).real, 1.0);
    EXPECT_EQ(Call("texture_exists", {Real(-1)}).real, 0.0);
    TPageEntry entry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, int16_t(id)};
    TPage_AddKnownEntry(&entry);
    EXPECT_EQ(Call("texture_exists", {Ptr(reinterpret_cast<intptr_t>(&entry))}).real, 0.0) << "an entry";
    EXPECT_EQ(Call("texture_exists", {Ptr(0x7ffd12345678)}).real, 0.0) << "a garbage pointer";
    EXPECT_DOUBLE_EQ(Call("texture_get_width", {Ptr(0x7ffd12345678)}).real, 1.0);
    // The entry lives on this test's stack, so its address must leave the known entries before the
    // test returns.
    TPage_RemoveKnownEntry(&entry);
}

TEST_F(TextureRegistryTest, UVsOfAnEntryAndOfAnId)
{
    const int id = Solid(64, 32);  // a 64 x 32 page
    TPageEntry entry{16, 8, 10, 4, 3, 2, 10, 4, 20, 8, int16_t(id)};
    TPage_AddKnownEntry(&entry);
    double uv[8];
    TPage_GetUVs(reinterpret_cast<intptr_t>(&entry), uv);
    // Left 16 / 64, top 8 / 32, right (16 + 10) / 64, bottom (8 + 4) / 32. Then come the offset 3,
    // 2 in pixels and the shares 10 / 20 and 4 / 8 of the full size.
    const double want[8] = {0.25, 0.25, 26.0 / 64, 12.0 / 32, 3, 2, 0.5, 0.5};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(uv[i], want[i]) << i;
    TPage_GetUVs(id, uv);
    // An id stands for the whole texture: corners 0 and 1, no offset, nothing trimmed.
    const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(uv[i], whole[i]) << i;
    TPage_RemoveKnownEntry(&entry);
    // An address that is no known entry is never read.
    TPage_GetUVs(reinterpret_cast<intptr_t>(&entry), uv);
    // The entry still exists here with its offset of 3, so a 0 shows that the values did not come
    // from its memory.
    EXPECT_DOUBLE_EQ(uv[4], 0.0);
}

TEST_F(TextureRegistryTest, TextureGetUvsReturnsOneRowOfEight)
{
    const int id = Solid(2, 2);
    Value r = Call("texture_get_uvs", {Real(id)});
    ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_ARRAY));
    ASSERT_EQ(r.arr->rowCount, 1);
    ASSERT_EQ(r.arr->rows[0].length, 8);
    EXPECT_DOUBLE_EQ(r.arr->rows[0].items[2].real, 1.0);
    EXPECT_DOUBLE_EQ(r.arr->rows[0].items[4].real, 0.0);
    // The array in the result is the caller's to free.
    Value_Free(&r);
}

TEST(ResultArray, MixedRowsHoldTextsWhereGiven)
{
    Value r{};
    // The middle number is passed over because texts[1] is set; where the text is null the number
    // is kept.
    const double values[3] = {1.5, 0, 3};
    const char* texts[3] = {nullptr, "two", nullptr};
    Graphics_NewResultArrayMixed(&r, 3, values, texts);
    ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_ARRAY));
    const ArrayRow& row = r.arr->rows[0];
    ASSERT_EQ(row.length, 3);
    EXPECT_DOUBLE_EQ(row.items[0].real, 1.5);
    ASSERT_EQ(Value_Kind(&row.items[1]), uint32_t(KIND_STRING));
    EXPECT_STREQ(row.items[1].str->text, "two");
    EXPECT_DOUBLE_EQ(row.items[2].real, 3);
    Value_Free(&r);
}

TEST_F(TextureRegistryTest, TheScaleBuiltinRefusesWhatIsNoPowerOfTwo)
{
    // Lets the test read the error's text through VM_LastErrorText. The fixture's own teardown
    // does not reset these error globals, so the test does it at the end.
    Error_Catching = true;
    VM_ClearLastError();
    Call("texture_global_scale", {Real(2)});
    EXPECT_EQ(Texture_GlobalScale, 2);
    EXPECT_STREQ(VM_LastErrorText(), "");
    Call("texture_global_scale", {Real(3)});
    EXPECT_EQ(Texture_GlobalScale, 2) << "the old scale is kept";
    EXPECT_STREQ(VM_LastErrorText(),
                 "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    Error_Catching = false;
    Code_ErrorFlag = false;
    VM_ClearLastError();
}

TEST_F(TextureRegistryTest, SamplerBuiltinsReachTheDrawState)
{
    Call("texture_set_interpolation", {Real(0)});
    for (bool on : g_DrawState.interpolation) EXPECT_FALSE(on);
    // The stage comes first, then the setting. Stage 1 still being off shows that the change did
    // not spread to it.
    Call("texture_set_interpolation_ext", {Real(2), Real(1)});
    EXPECT_TRUE(g_DrawState.interpolation[2]);
    EXPECT_FALSE(g_DrawState.interpolation[1]);
    Call("texture_set_repeat_ext", {Real(3), Real(1)});
    EXPECT_TRUE(g_DrawState.repeat[3]);
    EXPECT_FALSE(g_DrawState.repeat[0]);
}

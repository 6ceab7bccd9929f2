// Sprites and backgrounds made resident and released by the paging
// builtins, on a recording device with textures made on demand.
#include <cstring>
#include <deque>
#include <vector>

#include "image_files.h"
#include "recording_fixture.h"
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/library/resource_functions.h"
#include "runner/app/register_builtins.h"
#include "runner/sprite/sprite.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_copy.h"
#include "runner/graphics/bitmap.h"

namespace {

// Tests run the builtins by name through Call and then look at each PlatformTexture: its texture
// pointer is null until the image is put on the device, and null again after a flush. The fixture
// owns the page entries and image bytes that the sprites and backgrounds draw on.
class SpritePaging : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        // Must be on before a test makes its textures; otherwise they would go to the device at
        // once and the null checks before a prefetch would fail.
        Texture_CreateOnDemand = true;
        Builtin_FreeAll();
        Resource_Functions_Register();
        Sprite_Init();
        Background_FreeAll();
    }
    void TearDown() override
    {
        Sprite_Init();
        Background_FreeAll();
        Builtin_FreeAll();
        Texture_CreateOnDemand = false;
        RecordingTest::TearDown();
    }
    // A page image of 4 x 2 in the registry, not yet on the device; its
    // bytes are kept, as a data file's are.
    int PageTexture()
    {
        imagefiles::PngSpec s{4, 2, PNG_COLOR_TYPE_RGB, 8};
        s.rows.assign(4 * 2 * 3, 0x40);
        // Adding to the end of a deque does not move the elements already there, so earlier images
        // keep their place as more are made.
        const std::vector<uint8_t>& png = images_.emplace_back(imagefiles::MakePng(s));
        return Texture_CreateFromPageImage(png.data(), png.size());
    }
    static double Call(const char* name, double index) { return Call(name, std::vector<double>{index}); }
    // Searches the builtin table by name, stops at the first match and passes the numbers as real
    // values. A result that is not a number comes back as -999, so a test that expects 0 fails if
    // the builtin leaves its result undefined.
    static double Call(const char* name, const std::vector<double>& numbers)
    {
        BuiltinFn fn = nullptr;
        for (int32_t i = 0; i < Builtin_Count() && !fn; ++i) {
            BuiltinFunction* e = nullptr;
            BuiltinFn f = nullptr;
            Builtin_GetEntry(i, &e, &f, nullptr, nullptr);
            if (std::strcmp(e->name, name) == 0) fn = f;
        }
        EXPECT_NE(fn, nullptr) << name;
        std::vector<Value> args;
        for (double d : numbers) {
            Value v{};
            v.kind = KIND_NUMBER;
            v.real = d;
            args.push_back(v);
        }
        Value result{};
        result.kind = KIND_UNDEFINED;
        // The expectation above does not stop the test, so an unknown name must not lead to a call
        // through a null pointer.
        if (fn) fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result.kind == KIND_NUMBER ? result.real : -999;
    }

    TPageEntry entries_[2] = {};
    std::deque<std::vector<uint8_t>> images_;
};

TEST_F(SpritePaging, FramesOnPagesAndOwnTexturesAreMadeAndReleased)
{
    // Frame 0 lies on a texture page, frame 1 has a texture of its own.
    const int paged = PageTexture(), own = PageTexture();
    entries_[0].texture = int16_t(paged);
    auto* s = new CSprite();
    s->frameCount = 2;
    // The two lists run in step, one item per frame: the null page entry sends frame 1 to its own
    // texture, and -1 means frame 0 has none.
    s->pages = {&entries_[0], nullptr};
    s->textures = {-1, own};
    const int32_t index = Sprite_Append(s, "spr_paged");
    PlatformTexture* a = Texture_GetPlatformTexture(paged);
    PlatformTexture* b = Texture_GetPlatformTexture(own);
    ASSERT_EQ(a->texture, nullptr);
    ASSERT_EQ(b->texture, nullptr);

    EXPECT_EQ(Call("sprite_prefetch", index), 0);
    EXPECT_NE(a->texture, nullptr);
    EXPECT_NE(b->texture, nullptr);
    EXPECT_EQ(Call("sprite_flush", index), 0);
    EXPECT_EQ(a->texture, nullptr);
    EXPECT_EQ(b->texture, nullptr);

    // The page entry belongs to the fixture and not to the sprite, so the sprite lets go of it
    // before teardown.
    s->pages.clear();
    s->textures.clear();
}

TEST_F(SpritePaging, BackgroundsThroughTheirEntryOrTheirOwnTexture)
{
    const int paged = PageTexture(), own = PageTexture();
    entries_[1].texture = int16_t(paged);
    const int32_t onPage = Background_AddEmpty(), alone = Background_AddEmpty();
    Background_Data(onPage)->entry = &entries_[1];
    Background_Data(alone)->texture = own;
    for (int32_t bg : {onPage, alone}) EXPECT_EQ(Call("background_prefetch", bg), 0);
    EXPECT_NE(Texture_GetPlatformTexture(paged)->texture, nullptr);
    EXPECT_NE(Texture_GetPlatformTexture(own)->texture, nullptr);
    EXPECT_EQ(Call("background_flush", onPage), 0);
    EXPECT_EQ(Texture_GetPlatformTexture(paged)->texture, nullptr);
    EXPECT_NE(Texture_GetPlatformTexture(own)->texture, nullptr) << "only that background's";
    // Detached before teardown frees the backgrounds, since the entry is a member of the fixture.
    Background_Data(onPage)->entry = nullptr;
    Background_Data(alone)->texture = -1;
}

TEST_F(SpritePaging, SurfacesGrabbedIntoSpritesAndBackgrounds)
{
    Surface_ResetTable();
    const int surface = Surface_Create(4, 2, -1);
    ASSERT_GE(surface, 0);
    // Left half red, right half half-transparent blue (0xAARRGGBB).
    const uint32_t red = 0xFFFF0000u, blue = 0x800000FFu;
    // Row by row, 4 pixels to a row: x 0 and 1 are red, x 2 and 3 blue.
    const uint32_t pixels[8] = {red, red, blue, blue, red, red, blue, blue};
    Graphics_WriteSurfacePixels(Surface_GetPlatformTexture(surface), pixels, 0, 0, 4, 2);

    // The GEN8 form: surface, x, y, w, h, remove background, smooth, origin.
    const double s = Call("sprite_create_from_surface", {double(surface), 1, 0, 3, 2, 0, 0, 2, 1});
    ASSERT_TRUE(Sprite_Exists(int32_t(s)));
    const CSprite* made = Sprite_Data(int32_t(s));
    ASSERT_EQ(made->frameCount, 1);
    EXPECT_EQ(made->width, 3);
    EXPECT_EQ(made->xorigin, 2);
    EXPECT_EQ(made->yorigin, 1);
    ASSERT_EQ(made->bitmaps.size(), 1u);
    EXPECT_EQ(made->bitmaps[0]->pixels[0], red);
    EXPECT_EQ(made->bitmaps[0]->pixels[2], blue) << "alpha kept without background removal";

    // A second frame from the surface, then the whole strip of two.
    Call("sprite_add_from_surface", {s, double(surface), 0, 0, 3, 2, 0, 0});
    EXPECT_EQ(made->frameCount, 2);
    EXPECT_EQ(made->bitmaps[1]->pixels[2], blue);

    const double b = Call("background_create_from_surface", {double(surface), 2, 0, 2, 2, 0, 0});
    ASSERT_TRUE(Background_Exists(int32_t(b)));
    EXPECT_EQ(CBackground_GetWidth(int32_t(b)), 2);
    ASSERT_NE(Background_Data(int32_t(b))->bitmap, nullptr);
    EXPECT_EQ(Background_Data(int32_t(b))->bitmap->pixels[0], blue);
    Surface_ResetTable();
}

}  // namespace

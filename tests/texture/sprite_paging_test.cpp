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
#include "runner/run/register_builtins.h"
#include "runner/sprite/sprite.h"
#include "runner/graphics/texture_page.h"

namespace {

class SpritePaging : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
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
        const std::vector<uint8_t>& png = images_.emplace_back(imagefiles::MakePng(s));
        return Texture_CreateFromPageImage(png.data(), png.size());
    }
    static double Call(const char* name, double index)
    {
        BuiltinFn fn = nullptr;
        for (int32_t i = 0; i < Builtin_Count() && !fn; ++i) {
            BuiltinFunction* e = nullptr;
            BuiltinFn f = nullptr;
            Builtin_GetEntry(i, &e, &f, nullptr, nullptr);
            if (std::strcmp(e->name, name) == 0) fn = f;
        }
        EXPECT_NE(fn, nullptr) << name;
        Value arg{};
        arg.kind = KIND_NUMBER;
        arg.real = index;
        Value result{};
        result.kind = KIND_UNDEFINED;
        if (fn) fn(&result, nullptr, nullptr, 1, &arg);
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
    Background_Data(onPage)->entry = nullptr;
    Background_Data(alone)->texture = -1;
}

}  // namespace

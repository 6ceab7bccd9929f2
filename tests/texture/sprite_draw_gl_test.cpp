// Sprites from a data file the builder makes in the test, drawn on the
// OpenGL device and read back pixel by pixel.
#include <cmath>

#include "gl_fixture.h"
#include "page_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture.h"
#include "runner/object/instance.h"
#include "runner/core/options.h"
#include "runner/library/resource_functions.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"
#include "sprite/vector_block.h"
#include "tools/datafile/model.h"

using namespace pagefixture;

namespace {

constexpr int kW = 160, kH = 100;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u,
                   kWhite = 0xFFFFFFFFu;

// Sprites of the fixture.
enum : int32_t { kFour, kBig, kHalves, kWide };
// wide's origin: far enough that no cull radius holds it, yet exact in a float.
constexpr int32_t kWideXOrigin = -(1 << 30);

datafile::Sprite SpriteOf(const char* name, int32_t xorigin, int32_t yorigin)
{
    datafile::Sprite s;
    s.name = name;
    s.xorigin = xorigin;
    s.yorigin = yorigin;
    s.collisionKind = 1;
    return s;
}

// four: 4 x 4 frames red, green, blue, yellow; big: 32 x 32 white, origin in
// the middle; halves: 8 x 4, red on the left, green on the right; wide: the
// red frame on a canvas as wide as the file can say, from a far origin.
std::vector<uint8_t> SpriteFile()
{
    std::vector<datafile::RgbaImage> images = {
        Image("f0", 4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; }),
        Image("f1", 4, 4, [](int, int) { return Rgba{0, 255, 0, 255}; }),
        Image("f2", 4, 4, [](int, int) { return Rgba{0, 0, 255, 255}; }),
        Image("f3", 4, 4, [](int, int) { return Rgba{255, 255, 0, 255}; }),
        Image("big", 32, 32, [](int, int) { return Rgba{255, 255, 255, 255}; }),
        Image("halves", 8, 4, [](int x, int) { return x < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255}; }),
    };
    datafile::Game game;
    std::string error;
    EXPECT_TRUE(datafile::PackImages(images, 128, 2, &game.data.pages, &error)) << error;
    game.data.sprites = {SpriteOf("spr_four", 0, 0), SpriteOf("spr_big", 16, 16), SpriteOf("spr_halves", 0, 0),
                         SpriteOf("spr_wide", kWideXOrigin, 0)};
    game.data.sprites[kWide]->collisionKind = 0;
    game.spriteWishes = {
        {{"f0", "f1", "f2", "f3"}, true, {}}, {{"big"}, true, {}}, {{"halves"}, true, {}}, {{"f0"}, true, {}}};
    EXPECT_TRUE(datafile::BuildSprites(&game, images, &error)) << error;
    datafile::Sprite& wide = *game.data.sprites[kWide];
    wide.width = INT32_MAX;
    wide.maskCount = 0;
    wide.masks.clear();
    return datafile::WriteDataFile(game.data);
}

class SpriteDrawGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Display.manualClears = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        g_Projection.ortho2d = false;
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_NE(g_Display.device, nullptr);
        g_Display.manualClears = false;
        ASSERT_TRUE(Graphics_StartFrame());
        Graphics_SetInterpolation(false);
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        // Culling sees the whole target.
        Graphics_SetCullRect(0, 0, kW, kH, 0);
        Graphics_InvalidateCullRect();
        file_ = SpriteFile();
        Load(file_);
        const ChunkAt sprt = Find(file_, datafile::kTagSPRT);
        ASSERT_TRUE(Sprite_LoadSPRT(file_.data() + sprt.body, sprt.length, file_.data(), file_.size()));
        ASSERT_EQ(Sprite_Count(), 4);
        Builtin_FreeAll();
        Sprite_RegisterDrawFunctions();
        Resource_RegisterAssetBuiltins();
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        Sprite_FreeAll();
        Graphics_EndFrame(false);
        TPage_Reset();
        Texture_FreeAll();
        Graphics_Shutdown();
        Draw_Alpha = 255;
        g_Projection.ortho2d = false;
    }

    std::vector<uint32_t> Screen()
    {
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }
    void Clear()
    {
        Batch_Flush();
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
    }
    // Calls a sprite builtin the way compiled code does.
    static void Call(const char* name, CInstance* self, std::vector<double> args)
    {
        int32_t index = -1;
        ASSERT_TRUE(Code_FindFunction(name, &index)) << name;
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = 0, flag = 0;
        Builtin_GetEntry(index, &entry, &fn, &count, &flag);
        ASSERT_EQ(count, int32_t(args.size())) << name;
        std::vector<Value> values(args.size());
        for (size_t k = 0; k < args.size(); ++k) {
            values[k].kind = KIND_NUMBER;
            values[k].real = args[k];
        }
        Value result;
        Value_SetUndefined(&result);
        fn(&result, self, self, int32_t(values.size()), values.data());
    }

    std::vector<uint8_t> file_;
};

TEST_F(SpriteDrawGlTest, FramesWrapIntoTheFrameCount)
{
    const struct {
        int32_t frame;
        uint32_t colour;
    } cases[] = {{0, kRed}, {1, kGreen}, {-1, kYellow}, {9, kGreen}, {6, kBlue}};
    for (const auto& c : cases) {
        Clear();
        Graphics_DrawSprite(nullptr, kFour, c.frame, 10, 20);
        EXPECT_EQ(Mask(Screen(), kW, kH, c.colour), RectMask(kW, kH, 10, 20, 14, 24)) << c.frame;
    }
}

TEST_F(SpriteDrawGlTest, NegativeSubimageTakesTheInstancesImageIndex)
{
    CInstance self(0, 0, 0, -1, false);
    self.image_index = 2.7f;
    Call("draw_sprite", &self, {kFour, -1, 10, 20});
    EXPECT_EQ(Mask(Screen(), kW, kH, kBlue), RectMask(kW, kH, 10, 20, 14, 24));
    // -0.5: the builtin takes the floor (-1, the last frame), compiled code truncates (0).
    self.image_index = -0.5f;
    Clear();
    Call("draw_sprite", &self, {kFour, -1, 10, 20});
    EXPECT_EQ(Mask(Screen(), kW, kH, kYellow), RectMask(kW, kH, 10, 20, 14, 24));
    Clear();
    Graphics_DrawSprite(&self, kFour, -1, 10, 20);
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 10, 20, 14, 24));
}

// An index past int32_t is held at its limit, then wraps into the frames;
// NaN is frame 0.
TEST_F(SpriteDrawGlTest, ImageIndexBeyondTheIntegerRangeStillPicksAFrame)
{
    const struct {
        float index;
        uint32_t colour;
    } cases[] = {{1e20f, kYellow}, {-1e20f, kRed}, {NAN, kRed}};
    CInstance self(0, 0, 0, -1, false);
    for (const auto& c : cases) {
        self.image_index = c.index;
        Clear();
        Call("draw_sprite", &self, {kFour, -1, 10, 20});
        EXPECT_EQ(Mask(Screen(), kW, kH, c.colour), RectMask(kW, kH, 10, 20, 14, 24)) << c.index;
        Clear();
        Graphics_DrawSprite(&self, kFour, -1, 10, 20);
        EXPECT_EQ(Mask(Screen(), kW, kH, c.colour), RectMask(kW, kH, 10, 20, 14, 24)) << c.index;
    }
}

TEST_F(SpriteDrawGlTest, BuiltinsPlaceTheFrameWhereTheySay)
{
    CInstance self(0, 0, 0, -1, false);
    const struct {
        const char* name;
        std::vector<double> args;
        int x0, y0, x1, y1;
        uint32_t colour;
    } cases[] = {
        // The origin (16, 16) moves the whole-frame draws; stretched and part draws ignore it.
        {"draw_sprite", {kBig, 0, 50, 50}, 34, 34, 66, 66, kWhite},
        {"draw_sprite_ext", {kBig, 0, 50, 50, 0.5, 0.5, 0, 0xFFFFFF, 1}, 42, 42, 58, 58, kWhite},
        {"draw_sprite_ext", {kFour, 1, 10, 10, 2, 3, 0, 0xFFFFFF, 1}, 10, 10, 18, 22, kGreen},
        {"draw_sprite_stretched", {kBig, 0, 10, 10, 20, 8}, 10, 10, 30, 18, kWhite},
        {"draw_sprite_stretched_ext", {kFour, 3, 10, 10, 6, 2, 0xFFFFFF, 1}, 10, 10, 16, 12, kYellow},
        {"draw_sprite_part", {kHalves, 0, 4, 0, 4, 4, 30, 30}, 30, 30, 34, 34, kGreen},
        {"draw_sprite_part_ext", {kHalves, 0, 0, 0, 4, 2, 30, 30, 2, 2, 0xFFFFFF, 1}, 30, 30, 38, 34, kRed},
        {"draw_sprite_general", {kFour, 2, 0, 0, 4, 4, 70, 20, 2, 2, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1},
         70, 20, 78, 28, kBlue},
        {"draw_sprite_pos", {kFour, 0, 5, 5, 15, 5, 15, 9, 5, 9, 1}, 5, 5, 15, 9, kRed},
    };
    for (const auto& c : cases) {
        Clear();
        Call(c.name, &self, c.args);
        EXPECT_EQ(Mask(Screen(), kW, kH, c.colour), RectMask(kW, kH, c.x0, c.y0, c.x1, c.y1)) << c.name;
    }
}

TEST_F(SpriteDrawGlTest, DrawSelfUsesTheInstanceAndItsBlendInScriptOrder)
{
    CInstance self(20, 30, 0, -1, false);
    self.sprite_index = kFour;
    self.image_index = 0;
    self.image_xscale = 2;
    // Kept with red and blue exchanged: this is script red.
    self.image_blend = 0xFF0000;
    Call("draw_self", &self, {});
    // Red frame times a red blend stays red.
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 20, 30, 28, 34));
    Clear();
    self.image_index = 1;  // green times red: black
    Call("draw_self", &self, {});
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 0, 0, 0, 0));
}

TEST_F(SpriteDrawGlTest, MissingSpriteIsAScriptErrorAndDrawsNothing)
{
    g_Options.errorDialogs = false;
    Error_Occurred = false;
    CInstance self(0, 0, 0, -1, false);
    const auto before = Screen();
    Call("draw_sprite", &self, {7, 0, 10, 10});
    Call("draw_sprite_ext", &self, {-1, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1});
    EXPECT_TRUE(Error_Occurred);
    EXPECT_TRUE(Screen() == before);
}

TEST_F(SpriteDrawGlTest, CullingDrawsAReachThatTouchesTheRectangleAndNotOnePixelFarther)
{
    Graphics_SetCullRect(40, 40, 60, 40, 0);
    Graphics_InvalidateCullRect();
    Graphics_UpdateCullRect();
    const int32_t top = g_DrawState.localRect[1];
    ASSERT_EQ(Sprite_Data(kBig)->cullRadius, 23);
    auto drawsAt = [&](float y, float xscale) {
        Clear();
        Graphics_DrawSpriteExt(nullptr, kBig, 0, 70, y, xscale, 1, 0, 0xFFFFFF, 1);
        return Mask(Screen(), kW, kH, kWhite).find('#') != std::string::npos;
    };
    EXPECT_TRUE(drawsAt(float(top - 23), 1));
    EXPECT_FALSE(drawsAt(float(top - 24), 1));
    // Mirrored at twice the width: twice the reach.
    EXPECT_TRUE(drawsAt(float(top - 46), -2));
    EXPECT_FALSE(drawsAt(float(top - 47), -2));
    // The simple draw culls with the unscaled radius.
    Clear();
    Graphics_DrawSprite(nullptr, kBig, 0, 70, float(top - 24));
    EXPECT_EQ(Mask(Screen(), kW, kH, kWhite).find('#'), std::string::npos);
    // Nothing is culled under the 2-D orthographic projection.
    g_Projection.ortho2d = true;
    EXPECT_TRUE(drawsAt(float(top - 24), 1));
}

// A radius past int32_t never culls: the frame draws where it stands.
TEST_F(SpriteDrawGlTest, DataFileSpriteTooLargeToCullDrawsWhereItIs)
{
    const CSprite* s = Sprite_Data(kWide);
    ASSERT_EQ(s->width, INT32_MAX);
    ASSERT_EQ(s->xorigin, kWideXOrigin);
    EXPECT_EQ(s->cullRadius, kSpriteNeverCulled);
    // The origin sits far to the left of the view, the frame at its left edge.
    Graphics_DrawSprite(nullptr, kWide, 0, float(kWideXOrigin), 50);
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 0, 50, 4, 54));
    Clear();
    // The width alone is too large to cull.
    Call("sprite_set_offset", nullptr, {double(kWide), 0, 0});
    EXPECT_EQ(s->cullRadius, kSpriteNeverCulled);
    Graphics_DrawSpriteExt(nullptr, kWide, 0, 70, 20, 2, 2, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 70, 20, 78, 28));
}

TEST_F(SpriteDrawGlTest, ScriptOffsetsAtTheIntegerLimitsNeverCull)
{
    const struct {
        double x, y;
    } offsets[] = {{-2147483648.0, 0}, {0, -2147483648.0}, {-2147483648.0, -2147483648.0},
                   {2147483647.0, 2147483647.0}, {2147483647.0, -2147483648.0}};
    for (const auto& o : offsets) {
        Clear();
        Call("sprite_set_offset", nullptr, {double(kFour), o.x, o.y});
        const CSprite* s = Sprite_Data(kFour);
        ASSERT_EQ(s->xorigin, int32_t(o.x));
        ASSERT_EQ(s->yorigin, int32_t(o.y));
        EXPECT_EQ(s->cullRadius, kSpriteNeverCulled) << o.x << "," << o.y;
        // Drawn at its origin the frame lands at the view's corner; a float
        // holds 2^31 - 1 as 2^31, the same for position and origin.
        Graphics_DrawSprite(nullptr, kFour, 0, float(o.x), float(o.y));
        EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 0, 0, 4, 4)) << o.x << "," << o.y;
    }
    // Back in range, the radius is the sprite's own again.
    Call("sprite_set_offset", nullptr, {double(kFour), 2, 2});
    EXPECT_EQ(Sprite_Data(kFour)->cullRadius, 3);
}

TEST_F(SpriteDrawGlTest, NegativeScaleMirrorsAboutThePosition)
{
    Graphics_DrawSpriteExt(nullptr, kHalves, 0, 50, 10, -2, 1, 0, 0xFFFFFF, 1);
    const auto px = Screen();
    EXPECT_EQ(Mask(px, kW, kH, kGreen), RectMask(kW, kH, 34, 10, 42, 14));
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 42, 10, 50, 14));
}

TEST_F(SpriteDrawGlTest, StretchedToNothingDrawsNothing)
{
    CInstance self(0, 0, 0, -1, false);
    Call("draw_sprite_stretched", &self, {kBig, 0, 10, 10, 0, 20});
    Call("draw_sprite_stretched", &self, {kBig, 0, 10, 10, 20, -1});
    EXPECT_EQ(Mask(Screen(), kW, kH, kWhite).find('#'), std::string::npos);
}

// A vector sprite's clip layer masks the objects up to its clip depth only;
// the stencil comes from the target's depth-stencil buffer.
TEST_F(SpriteDrawGlTest, VectorClipDepthFiveMasksDepthThreeButNotDepthSix)
{
    vectorblock::Block b;
    vectorblock::Shape small, red, green;
    small.id = 1, small.side = 200;  // 10 x 10 pixels
    red.id = 2, red.side = 400, red.fill.colour = 0xFF0000FFu;
    green.id = 3, green.side = 400, green.fill.colour = 0xFF00FF00u;
    small.fringe = red.fringe = green.fringe = false;
    b.shapes = {small, red, green};
    // The clip layer, a red square within its depth, a green one 12 pixels
    // lower past its depth.
    b.frames = {{{0, 1, 5}, {1, 3}, {2, 6, 0, 0, 240}}};
    b.right = b.bottom = 400;
    const std::vector<uint8_t> bytes = vectorblock::Write(b);
    CSprite s;
    ASSERT_TRUE(CSprite_LoadVector(&s, bytes.data(), bytes.size(), 0, 0));
    s.kind = kSpriteVector;
    CSprite_DrawVector(&s, 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<uint32_t> px = Screen();
    auto at = [&](int x, int y) { return px[size_t(y) * kW + size_t(x)] & 0xFFFFFFu; };
    auto isRed = [](uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 50; };
    auto isGreen = [](uint32_t c) { return ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) < 50; };
    EXPECT_TRUE(isRed(at(5, 5))) << std::hex << at(5, 5);         // inside the clip
    EXPECT_EQ(at(15, 5), 0u) << std::hex << at(15, 5);            // masked out
    EXPECT_TRUE(isGreen(at(15, 15))) << std::hex << at(15, 15);   // past the clip depth
    EXPECT_TRUE(isGreen(at(5, 15))) << std::hex << at(5, 15);
    EXPECT_EQ(at(25, 25), 0u);
    CSprite_Clear(&s);
}

}  // namespace

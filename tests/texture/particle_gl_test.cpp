// Particles drawn on the OpenGL device and read back: the built-in shapes,
// colour and alpha, additive blending, sprite frames and the data file's own
// shape images.
#include <cstdlib>

#include "gl_fixture.h"
#include "page_fixture.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/particle/particle.h"
#include "runner/sprite/sprite.h"
#include "tools/datafile/model.h"

using namespace pagefixture;

namespace {

// Draws particles on a 160 x 100 OpenGL target and checks the pixels read back. SetUp starts the
// device and a frame, makes the built-in shapes and creates one empty particle system; a test then
// sets up a type, creates particles, steps them if age matters and draws. Tests of sprites or
// replaced shapes call LoadFile first, which feeds a packed file to the page, sprite and
// shape-image readers in that order. Particles, sprites, pages and textures are global state,
// released in TearDown before the device.
constexpr int kW = 160, kH = 100;

// A sprite of four 4 x 4 frames, red, green, blue, yellow; and an embedded
// image that stands in for the square shape: only its left half is opaque.
std::vector<uint8_t> ParticleFile()
{
    std::vector<datafile::RgbaImage> images = {
        Image("f0", 4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; }),
        Image("f1", 4, 4, [](int, int) { return Rgba{0, 255, 0, 255}; }),
        Image("f2", 4, 4, [](int, int) { return Rgba{0, 0, 255, 255}; }),
        Image("f3", 4, 4, [](int, int) { return Rgba{255, 255, 0, 255}; }),
        Image("my_pt_shape_square", 64, 64,
              [](int x, int) { return x < 32 ? Rgba{255, 255, 255, 255} : Rgba{255, 255, 255, 0}; }, true),
    };
    datafile::Game game;
    std::string error;
    // The pages are packed into the game's data first, so they are in place when BuildSprites gets
    // the game.
    EXPECT_TRUE(datafile::PackImages(images, 256, 2, &game.data.pages, &error)) << error;
    datafile::Sprite s;
    s.name = "spr_four";
    s.collisionKind = 1;
    game.data.sprites = {s};
    // The frame names are given in the order in which an animated particle should show them.
    game.spriteWishes = {{{"f0", "f1", "f2", "f3"}, true, {}}};
    EXPECT_TRUE(datafile::BuildSprites(&game, images, &error)) << error;
    return datafile::WriteDataFile(game.data);
}

// Holds what a test shares: the device's open frame, one particle system and the bytes of the
// loaded file.
class ParticleGl : public ::testing::Test {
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
        ASSERT_TRUE(Graphics_StartFrame());
        Graphics_SetInterpolation(false);
        // Culling is set to the whole screen, so particles at the tested places are not dropped.
        Graphics_SetCullRect(0, 0, kW, kH, 0);
        Graphics_InvalidateCullRect();
        Clear();
        Particle_FreeAll();
        // The shapes are textures, so they are made once the device exists.
        Particle_InitShapes();
        system_ = ParticleSystem_Create(-1, 1);
    }
    void TearDown() override
    {
        // Particles and sprites go before the pages and textures they draw from, and the device
        // goes last.
        Particle_Shutdown();
        Sprite_FreeAll();
        Graphics_EndFrame(false);
        TPage_Reset();
        Texture_FreeAll();
        Graphics_Shutdown();
        g_Projection.ortho2d = false;
    }
    void LoadFile()
    {
        // Kept in a member because the page entries point into these bytes after loading.
        file_ = ParticleFile();
        Load(file_);
        const ChunkAt sprt = Find(file_, datafile::kTagSPRT);
        ASSERT_TRUE(Sprite_LoadSPRT(file_.data() + sprt.body, sprt.length, file_.data(), file_.size()));
        // Looks for embedded images named after the shapes, so it has to run after Load has read
        // them.
        Particle_FindShapeImages();
    }
    std::vector<uint32_t> Screen()
    {
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kW + size_t(x)]; }
    static int Red(uint32_t argb) { return int((argb >> 16) & 0xFF); }
    void Clear()
    {
        // Waiting draws are sent before the clear; otherwise they would land on the cleared screen
        // later.
        Batch_Flush();
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
    }
    int32_t ShapeType(int32_t shape, float size)
    {
        const int32_t t = ParticleType_Create();
        ParticleType_SetShape(t, shape);
        // Equal bounds with zeros after them give all particles of the type exactly this size.
        ParticleType_SetSize(t, size, size, 0, 0);
        return t;
    }

    int32_t system_ = -1;
    std::vector<uint8_t> file_;
};

TEST_F(ParticleGl, TheFourteenShapesAreSixtyFourSquareTextures)
{
    for (int32_t s = 0; s < kParticleShapeCount; ++s) {
        const PlatformTexture* t = Particle_ShapeTexture(s);
        ASSERT_NE(t, nullptr) << Particle_ShapeName(s);
        EXPECT_EQ(t->width, 64) << Particle_ShapeName(s);
        EXPECT_EQ(t->height, 64) << Particle_ShapeName(s);
    }
    // Indices run from 0 to 13, and one past the last gives null.
    EXPECT_EQ(Particle_ShapeTexture(14), nullptr);
    EXPECT_STREQ(Particle_ShapeName(13), "pt_shape_snow");
}

TEST_F(ParticleGl, ADiskIsDrawnAtItsPlaceSizeColourAndAlpha)
{
    const int32_t t = ShapeType(1, 0.25f);  // a disk of radius about 7.6
    ParticleSystem_CreateParticlesColour(system_, 40, 50, t, 0x0000FF, 1);
    ParticleSystem_Draw(system_);
    std::vector<uint32_t> px = Screen();
    EXPECT_EQ(At(px, 40, 50), 0xFFFF0000u);
    EXPECT_EQ(At(px, 45, 50), 0xFFFF0000u);
    EXPECT_EQ(At(px, 40, 44), 0xFFFF0000u);
    // The last two points are 7 pixels off on both axes, 9.9 from the centre. They lie inside the
    // shape's 16 x 16 square but outside the disk.
    for (auto [x, y] : {std::pair{50, 50}, {40, 60}, {33, 43}, {47, 57}}) EXPECT_EQ(At(px, x, y), 0u) << x << "," << y;

    // Half alpha over black: half the red.
    Clear();
    ParticleType_SetAlpha1(t, 0.5f);
    // The first particle is removed so that a single half-transparent one makes the colour.
    ParticleSystem_ClearParticles(system_);
    ParticleSystem_CreateParticlesColour(system_, 40, 50, t, 0x0000FF, 1);
    ParticleSystem_Draw(system_);
    px = Screen();
    // 255 * 0.5 is 127.5, with room for rounding on either side.
    EXPECT_NEAR(Red(At(px, 40, 50)), 128, 2);
    EXPECT_EQ(At(px, 40, 50) & 0xFFFF, 0u);
}

TEST_F(ParticleGl, AdditiveParticlesAddUpWhereNormalOnesCover)
{
    const int32_t t = ShapeType(2, 0.25f);
    ParticleType_SetAlpha1(t, 1);
    for (bool additive : {false, true}) {
        Clear();
        ParticleType_SetBlend(t, additive);
        ParticleSystem_ClearParticles(system_);
        // Two particles lie on the same spot. Added up, 0x70 + 0x70 = 0xE0, still below the limit
        // of 0xFF; drawn normally, the second covers the first and leaves 0x70.
        ParticleSystem_CreateParticlesColour(system_, 60, 40, t, 0x000070, 2);
        ParticleSystem_Draw(system_);
        const int red = Red(At(Screen(), 60, 40));
        if (additive) EXPECT_NEAR(red, 0xE0, 2);
        else EXPECT_NEAR(red, 0x70, 2);
    }
}

TEST_F(ParticleGl, ASpriteParticleShowsTheFrameOfItsAge)
{
    LoadFile();
    const uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;
    // Sprite frames 0 to 3 are red, green, blue and yellow. Five steps wrap to 5 - 4 = 1, green;
    // stretched over a life of 8, step 6 gives 6 * 4 / 8 = 3, yellow.
    const struct {
        bool animate, stretch;
        int32_t life, updates;
        uint32_t colour;
    } cases[] = {
        {false, false, 10, 3, kRed},   // one frame for ever
        {true, false, 10, 2, kBlue},   // one frame per step
        {true, false, 10, 5, kGreen},  // wrapping past the last
        {true, true, 8, 4, kBlue},     // the frames spread over the life: 4 * 4 / 8
        {true, true, 8, 6, kYellow},
    };
    for (const auto& c : cases) {
        Clear();
        const int32_t t = ParticleType_Create();
        ParticleType_SetSprite(t, 0, c.animate, c.stretch, false);
        // Equal bounds fix the life, and each case takes fewer steps than that, so the particle is
        // still there to be drawn.
        ParticleType_SetLife(t, c.life, c.life);
        ParticleSystem_ClearParticles(system_);
        ParticleSystem_CreateParticles(system_, 20, 30, t, 1);
        for (int k = 0; k < c.updates; ++k) ParticleSystem_Update(system_);
        ParticleSystem_Draw(system_);
        // The 4 x 4 frame has its top left corner at the particle's position. The exact mask also
        // shows that the frame is not scaled.
        EXPECT_EQ(Mask(Screen(), kW, kH, c.colour), RectMask(kW, kH, 20, 30, 24, 34))
            << c.animate << c.stretch << " " << c.updates;
        ParticleType_Destroy(t);
    }
}

TEST_F(ParticleGl, AnEmbeddedImageNamedAfterAShapeReplacesIt)
{
    LoadFile();
    ASSERT_NE(Particle_ShapeImage(2), nullptr);
    // The file holds an image for the square alone, so the disk has no replacement.
    EXPECT_EQ(Particle_ShapeImage(1), nullptr);
    const int32_t t = ShapeType(2, 0.5f);  // 32 x 32 about (80, 50), the left half drawn
    ParticleSystem_CreateParticles(system_, 80, 50, t, 1);
    ParticleSystem_Draw(system_);
    // The whole square would span (64, 34)-(96, 66). The image's right half has zero alpha, so
    // white ends at x = 80, which the built-in square would not do.
    EXPECT_EQ(Mask(Screen(), kW, kH, 0xFFFFFFFFu), RectMask(kW, kH, 64, 34, 80, 66));
}

}  // namespace

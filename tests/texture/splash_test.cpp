// The built-in image table and the splash drawn from it.
#include "recording_fixture.h"
#include "runner/core/runstate.h"
#include "runner/graphics/image_codecs.h"
#include "runner/app/game_data.h"
#include "runner/run/splash.h"

namespace {

// Lays a vertex over the raw bytes the recording device keeps: position 12 bytes, colour 4,
// texture coordinates 8, so 24 in all. It must match the layout of the recorded vertices, or v[2]
// would be read from the wrong offset.
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class SplashTest : public RecordingTest {
protected:
    void TearDown() override
    {
        Run_Headless = savedHeadless_;
        Game_Header.infoFlags = 0;
        Splash_Free();
        RecordingTest::TearDown();
    }
    // Read when the fixture is constructed, before a test body can change the flag.
    bool savedHeadless_ = Run_Headless;
};

}  // namespace

TEST(BuiltinImages, TheSplashIsImageSeventeenAndTheParticleShapesOneToFourteen)
{
    BuiltinImages_Register();
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(EmbeddedImages_Get(17, &data, &size));
    int w, h;
    uint32_t* px = PNG_Decode(data, size, &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    Image_Free(px);
    EXPECT_TRUE(EmbeddedImages_Contains(data));
    for (int n = 1; n <= 14; ++n) {
        ASSERT_TRUE(EmbeddedImages_Get(n, &data, &size)) << n;
        px = PNG_Decode(data, size, &w, &h, false);
        ASSERT_NE(px, nullptr) << n;
        EXPECT_EQ(w, 64) << n;
        EXPECT_EQ(h, 64) << n;
        // Counts pixels whose alpha byte is not zero, so half-transparent ones count too; the
        // ceiling is 64 x 64 = 4096.
        int opaque = 0;
        for (int k = 0; k < w * h; ++k) opaque += (px[k] >> 24) != 0;
        // The pixel shape is one dot; the others cover much more.
        if (n == 1) EXPECT_EQ(opaque, 1);
        else EXPECT_GT(opaque, 64) << n;
        Image_Free(px);
    }
    // Slots 0 and 16 exist but are empty: the lookup succeeds with size 0, unlike 18, where it
    // fails and the pointer comes back null.
    for (int n : {0, 16}) {
        EXPECT_TRUE(EmbeddedImages_Get(n, &data, &size));
        EXPECT_EQ(size, 0u) << n;
    }
    EXPECT_FALSE(EmbeddedImages_Get(18, &data, &size));
    EXPECT_EQ(data, nullptr);
}

TEST(SplashRect, LetterBoxedByAspect)
{
    // Left, top, right, bottom. 400 x 100 into 200 x 100 scales by 0.5 to 200 x 50, which leaves
    // 25 above and below.
    float r[4];
    Splash_Rect(480, 270, 960, 540, r);
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{0, 0, 960, 540}));
    // A wider image than the window: bars above and below.
    Splash_Rect(400, 100, 200, 100, r);
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{0, 25, 200, 75}));
    // A taller one: bars left and right.
    Splash_Rect(100, 100, 200, 100, r);
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{50, 0, 150, 100}));
}

TEST_F(SplashTest, HeadlessRunsShowNoSplash)
{
    BuiltinImages_Register();
    Run_Headless = true;
    // The same flag value gives a splash in the next test, so here it is headless mode that keeps
    // it away.
    Game_Header.infoFlags = 0x10000;
    Run_ShowSplash();
    Batch_Flush();
    EXPECT_TRUE(dev_->draws.empty());
}

TEST_F(SplashTest, TheEmbeddedSplashStandsForFiveFrames)
{
    BuiltinImages_Register();
    Run_Headless = false;
    Game_Header.infoFlags = 0x10000;
    // Off beforehand, so that the filtered draw and the restored setting can both be told from the
    // starting state.
    Graphics_SetInterpolation(false);
    Run_ShowSplash();
    ASSERT_EQ(dev_->draws.size(), 5u);
    EXPECT_EQ(dev_->draws[0].samplerStates[0][int(GpuSamplerState::MagFilter)], 2u) << "drawn filtered";
    const RecordedDraw& d = dev_->draws[0];
    ASSERT_NE(d.texture0, nullptr);
    int w = 0, h = 0;
    dev_->GetTextureSize(d.texture0, &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    // The 64 x 48 window is taller than the picture: bars above and below.
    const auto* v = reinterpret_cast<const V24*>(d.vertices.data());
    // 64 / 480 scales 270 down to 36, and (48 - 36) / 2 = 6, so the picture runs from y 6 to 42.
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[0].y, 6);
    EXPECT_FLOAT_EQ(v[2].x, 64);
    EXPECT_FLOAT_EQ(v[2].y, 42);
    EXPECT_FALSE(Graphics_GetInterpolation()) << "the setting is put back";
}

TEST_F(SplashTest, WithoutAFlagOrAFileThereIsNoSplash)
{
    Run_Headless = false;
    Run_ShowSplash();
    EXPECT_TRUE(dev_->draws.empty());
}

// Texture-page draws on the OpenGL device, read back pixel by pixel, from a
// data file the builder packs in the test.
#include <cmath>

#include "gl_fixture.h"
#include "page_fixture.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/texture.h"

using namespace pagefixture;

namespace {

// Draws page entries and whole textures on a 160 x 100 OpenGL target and compares the pixels read
// back with hand-computed rectangles or single points. SetUp starts the device and a frame, clears
// it and loads a packed data file; a test then draws, and Screen() flushes the batch and reads the
// result. Display, draw state and texture flags are globals, so SetUp and TearDown put them back
// to known values. Tests that draw more than once usually clear in between, since the mask
// comparisons cover the whole screen.
constexpr int kW = 160, kH = 100;
// These are 0xAARRGGBB, as pixels are read back. The draw calls take script colours with red in
// the low byte, so the same red is passed as 0x0000FF.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

class PageDrawGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display and draw state outlive a test, so each one starts from the same values.
        g_Display.manualClears = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        // GR_D3D_Init needs the device factory, so the OpenGL one is set first.
        Display_CreateInterface = GpuInterface_CreateGL;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_NE(g_Display.device, nullptr);
        g_Display.manualClears = false;
        ASSERT_TRUE(Graphics_StartFrame());
        // Without interpolation a texel keeps its exact colour up to its edge, which the exact
        // mask comparisons rely on.
        Graphics_SetInterpolation(false);
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        // The bytes are kept in a member because E() returns pointers into them; the vector must
        // not be resized or replaced while a test uses its entries.
        file_ = DataFile();
        Load(file_);
    }
    void TearDown() override
    {
        // The frame is closed and the textures freed while the device still exists;
        // Graphics_Shutdown comes last.
        Graphics_EndFrame(false);
        TPage_Reset();
        Texture_FreeAll();
        Graphics_Shutdown();
        Draw_Alpha = 255;
        Texture_Compress = false;
        Texture_CreateOnDemand = false;
    }

    std::vector<uint32_t> Screen()
    {
        // Draws are collected in a batch, so without the flush the read would miss the latest
        // ones.
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kW + x]; }

    TPageEntry* E(int n) { return Entry(file_, n); }

    std::vector<uint8_t> file_;
};

}  // namespace

TEST_F(PageDrawGlTest, ATrimmedEntryLandsWhereTheUntrimmedImageWouldPutIt)
{
    // The 30 x 20 image is opaque from (4, 6) to (24, 16), so the entry keeps 20 x 10 pixels and
    // the offset (4, 6). Drawn at (100, 50) it starts at 100 + 4, 50 + 6 and ends at (124, 66).
    ASSERT_EQ(E(kBox)->xOffset, 4);
    ASSERT_EQ(E(kBox)->yOffset, 6);
    ASSERT_EQ(E(kBox)->targetWidth, 20);
    ASSERT_EQ(E(kBox)->targetHeight, 10);
    ASSERT_TRUE(TPage_Draw(E(kBox), 100, 50));
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 104, 56, 124, 66));
}

TEST_F(PageDrawGlTest, RotatedAQuarterTurnCounterClockwise)
{
    ASSERT_TRUE(TPage_DrawExt(E(kQuads), 0, 0, 40, 40, 1, 1, float(M_PI / 2), 0xFFFFFF, 1));
    const auto px = Screen();
    // (dx, dy) from the placement lands at (x + dy, y - dx).
    EXPECT_EQ(At(px, 41, 38), kRed);
    // The centre of pixel (41, 33) is (41.5, 33.5), so dy = 1.5 and dx = 40 - 33.5 = 6.5: right
    // half, top half, which is green.
    EXPECT_EQ(At(px, 41, 33), kGreen);
    EXPECT_EQ(At(px, 46, 38), kBlue);
    EXPECT_EQ(At(px, 46, 33), kYellow);
    EXPECT_EQ(At(px, 41, 42), 0u) << "nothing below the placement";
}

TEST_F(PageDrawGlTest, NegativeScalesMirror)
{
    // With the origin at the image's left edge, mirroring swings the 8 pixels to x 32-40. Pixel 37
    // is 2.5 from the origin, in the red quarter; pixel 33 is 6.5 away, in the green one.
    ASSERT_TRUE(TPage_DrawExt(E(kQuads), 0, 0, 40, 40, -1, 1, 0, 0xFFFFFF, 1));
    auto px = Screen();
    EXPECT_EQ(At(px, 37, 41), kRed) << "the left quarter now lies right";
    EXPECT_EQ(At(px, 33, 41), kGreen);
    EXPECT_EQ(At(px, 41, 41), 0u);
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    ASSERT_TRUE(TPage_DrawExt(E(kQuads), 4, 4, 80, 50, 2, -2, 0, 0xFFFFFF, 1));
    px = Screen();
    // Origin (4, 4) at (80, 50), doubled and flipped upside down.
    EXPECT_EQ(At(px, 73, 52), kRed);
    // The image spans (72, 42)-(88, 58). Row 52 maps back to 4 - 2.5 / 2 = 2.75, in the image's
    // top half, although it lies below the placement point.
    EXPECT_EQ(At(px, 86, 52), kGreen);
    EXPECT_EQ(At(px, 73, 45), kBlue);
    EXPECT_EQ(At(px, 86, 45), kYellow);
}

TEST_F(PageDrawGlTest, ColourAndAlphaModulateTheImage)
{
    // Cyan times script blue (0xFF0000 is blue in 0x00BBGGRR) is blue.
    ASSERT_TRUE(TPage_DrawExt(E(kTile), 0, 0, 10, 10, 1, 1, 0, 0xFF0000, 1));
    EXPECT_EQ(At(Screen(), 12, 12), kBlue);
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    ASSERT_TRUE(TPage_DrawExt(E(kWhite), 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 0.5f));
    const uint32_t half = At(Screen(), 11, 11);
    // 255 * 0.5 is 127.5; the tolerance leaves room for the driver's rounding.
    EXPECT_NEAR(int((half >> 16) & 0xFF), 127, 2) << "half-transparent white over black";
}

TEST_F(PageDrawGlTest, FourCornerColours)
{
    // Red, green, blue, white corners (script colours), scaled to 40 x 40.
    ASSERT_TRUE(TPage_DrawGeneral(E(kWhite), 0, 0, 4, 4, 20, 20, 10, 10, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1));
    const auto px = Screen();
    // Compares red, green and blue and ignores alpha. The colours blend between the corners and a
    // pixel's centre lies half a pixel inside, so a corner pixel is near its corner's colour but
    // not equal to it.
    auto near = [&](int x, int y, uint32_t want) {
        const uint32_t got = At(px, x, y);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 24)
                << "at " << x << "," << y << " got " << std::hex << got;
    };
    // The four colours go clockwise from the top left. The image covers 20 to 60 on both axes, so
    // 59 is the last pixel inside.
    near(20, 20, kRed);
    near(59, 20, kGreen);
    near(59, 59, kBlue);
    near(20, 59, 0xFFFFFFFFu);
}

TEST_F(PageDrawGlTest, FourCornersPlaceTheSourceRectangle)
{
    // The corners go clockwise from the top left. The kept 20 x 10 area is stretched over the
    // whole 40 x 20 target, so the trimmed border leaves no gap here.
    ASSERT_TRUE(TPage_DrawPos(E(kBox), 10, 10, 50, 10, 50, 30, 10, 30, 0xFFFFFF, 1));
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 10, 10, 50, 30));
}

TEST_F(PageDrawGlTest, PartDrawsSkipTheTrimmedBorder)
{
    ASSERT_EQ(E(kLeft)->xOffset, 4);
    // The part asks for columns 0-12, but 0-4 were trimmed away. Drawing begins at 20 + 4 = 24 and
    // keeps the remaining 8 columns, ending at 32.
    ASSERT_TRUE(TPage_DrawPartExt(E(kLeft), 0, 0, 12, 8, 20, 20, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 24, 20, 32, 28)) << "from x + 4, 4 narrower";
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    // Wholly inside the cut-away columns: nothing, and still true.
    EXPECT_TRUE(TPage_DrawPartExt(E(kLeft), 0, 0, 3, 8, 20, 20, 1, 1, 0, 0xFFFFFF, 1));
    // An empty rectangle gives the mask with no pixel set.
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 0, 0, 0, 0));
    // A part of the kept area, at scale 2.
    ASSERT_TRUE(TPage_DrawPartExt(E(kLeft), 6, 2, 3, 2, 100, 60, 2, 2, 0, 0xFFFFFF, 1));
    // Column 6 lies past the 4 trimmed ones, so nothing is shifted: 3 x 2 pixels at scale 2 cover
    // 6 x 4 from (100, 60).
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 100, 60, 106, 64));
}

TEST_F(PageDrawGlTest, TiledRowCoversTheWidth)
{
    // The row is placed from x = 5 in steps of 10, so a tile at -5 is needed to cover the left
    // edge. The other direction is off, which leaves one row 6 pixels high.
    ASSERT_TRUE(TPage_DrawTiled(E(kTile), 0, 0, 5, 30, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    EXPECT_EQ(Mask(Screen(), kW, kH, 0xFF00FFFFu), RectMask(kW, kH, 0, 30, kW, 36));
}

TEST_F(PageDrawGlTest, IdDrawsUseTheWholeTexture)
{
    const std::vector<uint32_t> px(6, 0xFF00FF00u);
    // 24 is the size of the data in bytes: 3 x 2 pixels of 4 bytes.
    const int id = Texture_CreateFromData(3, 2, px.data(), 24);
    ASSERT_TRUE(Texture_Draw(id, 5, 7));
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 5, 7, 8, 9));
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    ASSERT_TRUE(Texture_DrawExt(id, 0, 0, 20, 20, 2, 3, 0, 0xFFFFFF, 1));
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, 20, 20, 26, 26));
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    ASSERT_TRUE(Texture_DrawTiled(id, 0, 0, 1, 1, 1, 1, true, true, 0, 0, 9, 4, 0xFFFFFF, 1));
    // Tiles of 3 x 2 anchored at (1, 1) must cover the area (0, 0)-(9, 4). Whole tiles are drawn,
    // so they start at -2 and -1 and overhang to 10 and 5: four across and three down.
    EXPECT_EQ(Mask(Screen(), kW, kH, kGreen), RectMask(kW, kH, -2, -1, 10, 5));
    // An id that names no texture makes the draw return false.
    EXPECT_FALSE(Texture_Draw(999, 0, 0));
}

TEST_F(PageDrawGlTest, NamedImagesFindTheirEntries)
{
    const EmbeddedImagePair* p = Image_FindEMBI("quads", false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->entry, E(kQuads));
    // The second argument allows a match on part of a name: "uad" is found inside "quads" with it
    // and not without it.
    EXPECT_NE(Image_FindEMBI("uad", true), nullptr);
    EXPECT_EQ(Image_FindEMBI("uad", false), nullptr);
    EXPECT_EQ(Image_FindEMBI("box", false), nullptr) << "only images marked embedded are named";
}

TEST_F(PageDrawGlTest, SixteenBitTexturesDrawTheirColours)
{
    // One pixel of the 16-bit raw kind: the word 0x432F, whose fields reversed
    // are 0xF234: alpha F, red 2, green 3, blue 4.
    const uint8_t raw[18] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x2F, 0x43};
    const int id = Texture_CreateFromData(1, 1, raw, sizeof raw);
    ASSERT_NE(Texture_GetPlatformTexture(id), nullptr);
    ASSERT_EQ(Texture_GetPlatformTexture(id)->format, kTexFormatArgb4);
    ASSERT_TRUE(Texture_DrawExt(id, 0, 0, 10, 10, 4, 4, 0, 0xFFFFFF, 1));
    // Each 4-bit field widens to 8 bits by repeating its digit, so 2, 3, 4 become 0x22, 0x33,
    // 0x44. The single pixel is scaled to (10, 10)-(14, 14), which holds the sampled point.
    EXPECT_EQ(At(Screen(), 12, 12), 0xFF223344u);
}

TEST_F(PageDrawGlTest, CompressedPagesDrawCloseToTheirImage)
{
    if (!g_Display.device->Caps().compressedTextures) GTEST_SKIP() << "the driver offers no block compression";
    // The flag has to be set before the pages are loaded. SetUp's pages were made without it, so a
    // second file is loaded here.
    Texture_Compress = true;
    std::vector<uint8_t> file = DataFile();
    Load(file);
    Texture_Compress = false;
    TPageEntry* tile = Entry(file, kTile);
    PlatformTexture* page = Texture_GetPlatformTexture(tile->texture);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->format, kTexFormatDxt5);
    ASSERT_TRUE(TPage_Draw(tile, 10, 10));
    const uint32_t got = At(Screen(), 12, 12);
    // Block compression loses precision, so each channel may be 8 off the image's cyan.
    EXPECT_NEAR(int((got >> 16) & 0xFF), 0, 8);
    EXPECT_NEAR(int((got >> 8) & 0xFF), 255, 8);
    EXPECT_NEAR(int(got & 0xFF), 255, 8);
}

TEST_F(PageDrawGlTest, PagesMadeOnDemandDrawAtFirstUseAndAfterAFlush)
{
    Texture_CreateOnDemand = true;
    std::vector<uint8_t> file = DataFile();
    Load(file);
    TPageEntry* box = Entry(file, kBox);
    // After loading, the page's record exists but its device texture does not; the draw below
    // makes it.
    ASSERT_EQ(Texture_GetPlatformTexture(box->texture)->texture, nullptr);
    ASSERT_TRUE(TPage_Draw(box, 100, 50));
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 104, 56, 124, 66));
    Texture_FlushAll(true);
    // The flush drops the device texture and keeps the record and its id, so the same entry can be
    // drawn again and the texture is made anew.
    EXPECT_EQ(Texture_GetPlatformTexture(box->texture)->texture, nullptr);
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    ASSERT_TRUE(TPage_Draw(box, 10, 10));
    EXPECT_EQ(Mask(Screen(), kW, kH, kRed), RectMask(kW, kH, 14, 16, 34, 26));
}

TEST_F(PageDrawGlTest, IdPartDrawsTakeARectangleOfTheTexture)
{
    // 4 x 2: red left half, green right half.
    const uint32_t px[8] = {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen};
    const int id = Texture_CreateFromData(4, 2, px, sizeof px);
    // Columns 2-4 are the green half; 2 x 2 pixels at scale 3 cover 6 x 6.
    ASSERT_TRUE(Texture_DrawPartExt(id, 2, 0, 2, 2, 40, 40, 3, 3, 0, 0xFFFFFF, 1));
    auto screen = Screen();
    EXPECT_EQ(Mask(screen, kW, kH, kGreen), RectMask(kW, kH, 40, 40, 46, 46));
    // No red at all shows that the rectangle's edge did not pick up the neighbouring columns.
    EXPECT_EQ(Mask(screen, kW, kH, kRed), RectMask(kW, kH, 0, 0, 0, 0));
    ASSERT_TRUE(Texture_DrawGeneral(id, 0, 0, 2, 1, 60, 60, 2, 2, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1));
    screen = Screen();
    // The screen was not cleared, but the mask looks for red alone, so the green square above does
    // not disturb it.
    EXPECT_EQ(Mask(screen, kW, kH, kRed), RectMask(kW, kH, 60, 60, 64, 62));
}

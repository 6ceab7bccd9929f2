// Bitmaps in memory: construction, editing, BMP reading (and its refusals)
// and gradients.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "runner/graphics/bitmap.h"

namespace {

// Checks two image types and the ways between them: CBitmap32, which holds 32-bit ARGB pixels from
// top to bottom, and TBitmap, which is read from BMP bytes or handed out by a loader. MakeBmp
// builds the files in memory, so the refusal tests can damage single fields. Script colours hold
// red in the low byte and pixels hold it in bits 16 to 23, so the red below turns up as
// 0xFFFF0000. Refused sizes and rectangles show in the valid flag, which is checked before the
// pixels are read.
constexpr uint32_t kScriptRed = 0x0000FF, kScriptMagenta = 0xFF00FF;

// Copies bytes because most header fields lie at offsets that are not multiples of 4. Nothing
// checks the range, so the vector must already reach past at + 4.
void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) { std::memcpy(b->data() + at, &v, 4); }
void Put16(std::vector<uint8_t>* b, size_t at, uint16_t v) { std::memcpy(b->data() + at, &v, 2); }

// A BMP file: 14-byte file header, 40-byte information header, palette, rows
// bottom-up padded to 4 bytes. pixels holds the rows top to bottom, unpadded.
std::vector<uint8_t> MakeBmp(int w, int h, int bits, const std::vector<uint8_t>& pixels,
                             const std::vector<uint32_t>& palette = {})
{
    // The stride rounds the row's bits up to whole 32-bit words: 3 pixels of 8 bits give (24 + 31)
    // / 32 * 4 = 4 bytes, while rowBytes is 3.
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4, rowBytes = size_t(w) * bits / 8;
    const size_t offset = 54 + palette.size() * 4;
    // Filled with zeros, which leaves the compression field at 0 and the row padding clean.
    std::vector<uint8_t> b(offset + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(&b, 2, uint32_t(b.size()));
    Put32(&b, 10, uint32_t(offset));
    Put32(&b, 14, 40);
    Put32(&b, 18, uint32_t(w));
    Put32(&b, 22, uint32_t(h));
    Put16(&b, 26, 1);
    Put16(&b, 28, uint16_t(bits));
    Put32(&b, 46, uint32_t(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) Put32(&b, 54 + i * 4, palette[i]);
    for (int y = 0; y < h; ++y)
        std::memcpy(b.data() + offset + size_t(h - 1 - y) * stride, pixels.data() + size_t(y) * rowBytes, rowBytes);
    return b;
}

// Takes over a bitmap returned by one of the creating functions, so it is freed even when an
// assertion ends the test early.
std::unique_ptr<CBitmap32> Own(CBitmap32* b) { return std::unique_ptr<CBitmap32>(b); }

}  // namespace

TEST(Bitmap32, ASizeBelowOneBecomesOnePixelOfTheColour)
{
    CBitmap32 b(0, -5, kScriptRed);
    ASSERT_TRUE(b.valid);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 1);
    EXPECT_EQ(b.pixels[0], 0xFFFF0000u);
}

TEST(Bitmap32, ResizeDoublesEachPixelIntoABlock)
{
    CBitmap32 b(2, 2, 0);
    const uint32_t src[4] = {1, 2, 3, 4};
    std::memcpy(b.pixels, src, sizeof src);
    b.Resize(4, 4);
    ASSERT_EQ(b.width, 4);
    // Each source pixel covers a 2 x 2 block, with no blending between neighbours.
    const uint32_t want[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.pixels[i], want[i]) << i;
    b.Resize(0, 3);
    EXPECT_EQ(b.width, 4) << "a size below 1 x 1 changes nothing";
    EXPECT_EQ(b.height, 4);
}

TEST(Bitmap32, RemovingTheBackgroundClearsItsColourAndBleedsNeighbours)
{
    // Magenta everywhere but an opaque blue centre of a 3 x 3.
    CBitmap32 b(3, 3, kScriptMagenta);
    // Index 4 is column 1 of row 1, the only pixel that is not magenta.
    b.pixels[4] = 0xFF0000FFu;
    b.RemoveBackground();
    for (int i = 0; i < 9; ++i) {
        if (i == 4) {
            EXPECT_EQ(b.pixels[i], 0xFF0000FFu);
            continue;
        }
        EXPECT_EQ(b.pixels[i] >> 24, 0u) << i;
        // These four share a side with the centre. They take its colour while staying transparent,
        // so that filtered drawing does not mix magenta into the edge. The corners touch it only
        // diagonally, and just their alpha is checked.
        const bool beside = i == 1 || i == 3 || i == 5 || i == 7;
        if (beside) {
            EXPECT_EQ(b.pixels[i], 0x000000FFu) << "takes the opaque neighbour's colour: " << i;
        }
    }
}

TEST(Bitmap32, AlphaFromAnotherBitmapIsTheMinimumOfItsGrey)
{
    CBitmap32 b(2, 1, kScriptRed), white(2, 1, 0xFFFFFF), black(1, 1, 0);
    b.SetAlphaFrom(white);
    EXPECT_EQ(b.pixels[0], 0xFFFF0000u);
    // The black bitmap is one pixel wide, so only pixel 0 has a counterpart: min(255, 0) gives
    // alpha 0.
    b.SetAlphaFrom(black);
    EXPECT_EQ(b.pixels[0], 0x00FF0000u) << "colour kept, alpha 0";
    EXPECT_EQ(b.pixels[1], 0xFFFF0000u) << "outside the other bitmap nothing changes";
}

TEST(Bitmap32, OpaqueBoundsOfAnEmptyAndOfAMarkedBitmap)
{
    CBitmap32 b(5, 4, 0);
    // The constructor makes pixels opaque, even for colour 0, so the alpha has to be cleared by
    // hand.
    std::memset(b.pixels, 0, 5 * 4 * 4);
    int32_t box[4];
    b.GetOpaqueBounds(box);
    // With nothing opaque the box stays inverted: left and top are the last column and row, right
    // and bottom are 0. A caller can tell an empty bitmap by left being greater than right.
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{4, 3, 0, 0}));
    // An alpha of 1 is enough to count. The box includes its right and bottom edges, here from (2,
    // 1) to (3, 2).
    b.pixels[1 * 5 + 2] = 0x01000000u;
    b.pixels[2 * 5 + 3] = 0xFF000000u;
    b.GetOpaqueBounds(box);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{2, 1, 3, 2}));
}

TEST(Bitmap32, SmoothingTakesAlphaFromNeighboursOfTransparentPixels)
{
    CBitmap32 b(3, 1, 0);
    b.pixels[0] = 0x00000000u;
    b.pixels[1] = 0xFF000000u;
    b.pixels[2] = 0x10000000u;
    b.SmoothEdges();
    // The transparent pixel on the left costs this one 0x20 of its alpha: 0xFF - 0x20 = 0xDF.
    EXPECT_EQ(b.pixels[1] >> 24, 0xDFu);
    EXPECT_EQ(b.pixels[2] >> 24, 0x10u) << "below 0x20 is left alone";
}

TEST(Bitmap32, FromRectRefusesRectanglesOutsideTheSource)
{
    CBitmap32 src(4, 3, 0);
    // Each pixel holds its own index, so a copied part tells where it came from: row 1, column 1
    // is 1 * 4 + 1 = 5.
    for (int i = 0; i < 12; ++i) src.pixels[i] = uint32_t(i);
    // The refused cases start below 0 or end past a side, such as 3 + 2 = 5 in a width of 4. The
    // full 4 x 3 rectangle just fits.
    struct {
        int x, y, w, h;
        bool valid;
    } cases[] = {{1, 1, 2, 2, true}, {-1, 0, 2, 2, false}, {0, -1, 2, 2, false}, {3, 0, 2, 1, false},
                 {0, 2, 1, 2, false}, {0, 0, 4, 3, true}};
    for (const auto& c : cases) {
        auto b = Own(CBitmap32_FromRect(src, c.x, c.y, c.w, c.h));
        EXPECT_EQ(b->valid, c.valid) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    auto part = Own(CBitmap32_FromRect(src, 1, 1, 2, 2));
    EXPECT_EQ(std::vector<uint32_t>(part->pixels, part->pixels + 4), (std::vector<uint32_t>{5, 6, 9, 10}));
}

TEST(Bitmap32, GradientColumnsStopShortOfTheSecondColour)
{
    auto g = Own(CBitmap32_CreateGradient(4, 1, 0x000000, 0xFFFFFF, 0));
    ASSERT_TRUE(g->valid);
    // The share of the second colour is x / width, so 3/4 is the most it reaches. 255 times 0,
    // 1/4, 1/2 and 3/4 rounds to 0x00, 0x40, 0x80 and 0xBF.
    const uint32_t want[4] = {0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFBFBFBFu};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(g->pixels[x], want[x]) << x;
    auto rows = Own(CBitmap32_CreateGradient(1, 2, kScriptRed, 0x000000, 1));
    EXPECT_EQ(rows->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(rows->pixels[1], 0xFF800000u);
    auto none = Own(CBitmap32_CreateGradient(2, 2, kScriptRed, 0xFFFFFF, 9));
    EXPECT_EQ(none->pixels[3], 0xFF000000u) << "an unknown kind fills nothing";
}

TEST(Bitmap32, ToTBitmapGivesRedGreenBlueAlphaBytes)
{
    CBitmap32 b(1, 1, 0);
    b.pixels[0] = 0x80102030u;
    std::unique_ptr<TBitmap> t(b.ToTBitmap());
    ASSERT_NE(t->pixels, nullptr);
    EXPECT_EQ(t->format, kBmp32);
    // In the pixel word blue is the lowest byte, so the conversion has to exchange red and blue
    // instead of copying the word.
    EXPECT_EQ(std::vector<uint8_t>(t->pixels, t->pixels + 4), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x80}));
}

TEST(TBitmapRead, AnEightBitBmpBecomesThirtyTwoBitsTopToBottom)
{
    // 3 x 2: rows {0, 1, 2} and {2, 1, 0}; the padded stride is 4.
    const std::vector<uint32_t> palette = {0x00112233u, 0x00445566u, 0x00778899u};
    const std::vector<uint8_t> bytes = MakeBmp(3, 2, 8, {0, 1, 2, 2, 1, 0}, palette);
    TBitmap t;
    ASSERT_TRUE(t.LoadFromStream({bytes.data(), bytes.size()}));
    EXPECT_EQ(t.format, kBmp32);
    auto b = Own(CBitmap32_FromBitmap(&t, false, false, false));
    ASSERT_TRUE(b->valid);
    ASSERT_EQ(b->width, 3);
    ASSERT_EQ(b->height, 2);
    const uint32_t want[6] = {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFF778899u, 0xFF445566u, 0xFF112233u};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b->pixels[i], want[i]) << i;
}

TEST(TBitmapRead, TwentyFourBitRowsWithPaddingReadOpaque)
{
    // The file stores blue, green, red, so 01 02 03 reads as 0xFF030201. Each 3-byte row is padded
    // to 4, and reading the padding as pixel data would shift the second row.
    const std::vector<uint8_t> bytes = MakeBmp(1, 2, 24, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    TBitmap t;
    ASSERT_TRUE(t.LoadFromStream({bytes.data(), bytes.size()}));
    auto b = Own(CBitmap32_FromBitmap(&t, false, false, false));
    ASSERT_TRUE(b->valid);
    EXPECT_EQ(b->pixels[0], 0xFF030201u);
    EXPECT_EQ(b->pixels[1], 0xFF060504u);
}

TEST(TBitmapRead, DamagedFilesAreRefused)
{
    // The good file has its pixels at 54 + 2 * 4 = 62 and is 78 bytes long, so cutting a single
    // byte already breaks the last row.
    const std::vector<uint8_t> good = MakeBmp(4, 4, 8, std::vector<uint8_t>(16, 1), std::vector<uint32_t>(2, 0));
    struct Damage {
        const char* what;
        // A palette of 200 entries would end at 854, far past the pixels at 62. The offset
        // 0xFFFFFFF0 plus the 16 pixel bytes wraps to 0 in 32 bits, so a range check done in that
        // width would let it through.
        std::function<void(std::vector<uint8_t>*)> apply;
    } cases[] = {
        {"no signature", [](auto* b) { (*b)[0] = 'X'; }},
        {"compressed", [](auto* b) { Put32(b, 30, 1); }},
        {"rows past the end", [](auto* b) { b->resize(b->size() - 1); }},
        {"height too large", [](auto* b) { Put32(b, 22, 1000); }},
        {"no width", [](auto* b) { Put32(b, 18, 0); }},
        {"negative height", [](auto* b) { Put32(b, 22, uint32_t(-4)); }},
        {"palette over the pixels", [](auto* b) { Put32(b, 46, 200); }},
        {"pixels before the header's end", [](auto* b) { Put32(b, 10, 20); }},
        {"pixel offset past the end", [](auto* b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"odd bit count", [](auto* b) { Put16(b, 28, 7); }},
        {"header only", [](auto* b) { b->resize(30); }},
    };
    // The undamaged file must load, or the refusals below would prove nothing about the damage.
    TBitmap ok;
    ASSERT_TRUE(ok.LoadFromStream({good.data(), good.size()}));
    for (const Damage& d : cases) {
        // Each case starts from a fresh copy, so only one thing is wrong at a time.
        std::vector<uint8_t> bytes = good;
        d.apply(&bytes);
        TBitmap t;
        EXPECT_FALSE(t.LoadFromStream({bytes.data(), bytes.size()})) << d.what;
        // A refused file leaves no partly loaded data behind.
        EXPECT_EQ(t.data, nullptr) << d.what;
    }
}

TEST(BitmapLoader, HandsOutCopiesUpToItsCount)
{
    const uint32_t px[2] = {0xFF010203u, 0x80040506u};
    std::unique_ptr<BitmapLoader> l(BitmapLoader_Create(px, 2, 1));
    ASSERT_NE(l, nullptr);
    // The caller owns every image the loader hands out, so it is held in its own pointer.
    std::unique_ptr<TBitmap> t(l->GetImage(0));
    ASSERT_NE(t, nullptr);
    // The last argument is true here and false in the BMP tests, and the alpha of 0x80 survives.
    auto b = Own(CBitmap32_FromBitmap(t.get(), false, false, true));
    ASSERT_TRUE(b->valid);
    EXPECT_EQ(b->pixels[1], 0x80040506u) << "alpha kept";
    // Past the count the answer is a null pointer, not an object marked invalid.
    EXPECT_EQ(l->GetImage(1), nullptr);
}

TEST(ColourHelpers, ConversionsAndMerges)
{
    EXPECT_EQ(Colour_SwapRedBlue(0x11223344u), 0x11443322u);
    EXPECT_EQ(Alpha_ToByte(2.0), 255);
    // 127.5 is cut to 127 here, whereas Colour_Lerp below rounds the same value to 128.
    EXPECT_EQ(Alpha_ToByte(0.5), 127);
    EXPECT_EQ(Alpha_ToByte(-1.0), 0);
    EXPECT_EQ(Colour_ToARGB(0x0000FF, 0x80), 0x80FF0000u);
    EXPECT_EQ(Colour_SetAlphaByte(0xAA123456u, 0x01), 0x01123456u);
    EXPECT_EQ(Colour_Lerp(0x000000, 0x0000FF, 0.5), 0x000080u) << "127.5 rounds to even";
    EXPECT_EQ(Colour_MergeFloat(0x000000, 0xFFFFFF, 1.0f), 0xFFFFFFu);
}

TEST(Bitmap32, SidesBeyondTheImageLimitGiveNoBitmap)
{
    // One side over the limit is enough, however small the other is. The pixel pointer stays null,
    // so valid must be checked before the pixels are touched.
    CBitmap32 huge(20000, 2, 0);
    EXPECT_FALSE(huge.valid);
    EXPECT_EQ(huge.pixels, nullptr);
    CBitmap32 b(2, 2, 0);
    b.Resize(20000, 20000);
    EXPECT_EQ(b.width, 2) << "refused, unchanged";
}

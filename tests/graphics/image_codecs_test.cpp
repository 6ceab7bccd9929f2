// Decoding PNG, JPEG and GIF files that the libraries themselves wrote, the
// refusals of damaged and cut-short files, scaling, and PNG writing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "image_files.h"
#include "runner/core/memory.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"

using namespace imagefiles;

namespace {

// Builds picture files in memory, decodes them and compares each pixel with a value worked out by
// hand. A case pairs a function that makes a file with its expected size and pixels, and the
// parameterized tests take each case twice: decoded whole, then cut at every shorter length.
// Decoded holds the pixels of one decode and frees them when it leaves scope. The remaining tests
// call a single codec with a patched header, a changed global scale or raw pixels to write out.
// The scale is state shared by the whole process, so the test that changes it restores it through
// a guard.
struct Decoded {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    explicit Decoded(const std::vector<uint8_t>& bytes) { px = Image_Decode(bytes.data(), bytes.size(), &w, &h); }
    ~Decoded() { Image_Free(px); }
    // Rows are stored top to bottom without padding. Nothing is checked here, so a test must first
    // assert that px is not null.
    uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
};

struct Case {
    const char* name;
    // Kept as a function so that the file is encoded while a test runs; the expected pixels are
    // computed when the table is built.
    std::function<std::vector<uint8_t>()> make;
    int w, h;
    std::vector<uint32_t> expected;  // every pixel, 0xAARRGGBB
};

std::vector<uint8_t> Palette(bool transparency)
{
    PngSpec s{2, 2, PNG_COLOR_TYPE_PALETTE, 8};
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Two alphas for three colours: index 0 becomes half transparent, index 1 fully transparent,
    // and index 2, which has no entry, stays opaque.
    if (transparency) s.trns = {0x80, 0x00};
    s.rows = {0, 1, 2, 1};
    return MakePng(s);
}

std::vector<uint8_t> Interlaced()
{
    // 9 x 9 touches every pass of the interlacing.
    PngSpec s{9, 9, PNG_COLOR_TYPE_RGB, 8, true};
    // The first two channels encode the position, so no two pixels are equal and one put in the
    // wrong place by a pass shows up. The largest value is 8 * 20 = 160, which still fits a byte.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) s.rows.insert(s.rows.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)});
    return MakePng(s);
}

// The same formula as the file's rows, in plain row order: x = 1, y = 2 gives 0xFF142803.
std::vector<uint32_t> InterlacedPixels()
{
    std::vector<uint32_t> px;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) px.push_back(0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | (x + y));
    return px;
}

std::vector<uint8_t> TransparentGif()
{
    // The transparent index 5 lies past the first four colours and has a colour of its own, so it
    // is told apart from the black entries.
    GifSpec g{3, 2, {{10, 20, 30}, {40, 50, 60}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {200, 100, 50}}, 5, 0, 0, 3, 2};
    g.raster = {5, 0, 1, 1, 5, 5};
    return MakeGif(g);
}

std::vector<uint8_t> OffsetGifWithLocalMap()
{
    // A 1 x 2 image at (2, 1) of a 4 x 3 screen, its own colours over the global ones.
    GifSpec g{4, 3, {{1, 1, 1}, {2, 2, 2}}, -1, 2, 1, 1, 2};
    g.localMap = {{9, 8, 7}, {6, 5, 4}};
    // Index 1 goes to (2, 1) and index 0 to (2, 2), which are entries 1 * 4 + 2 = 6 and 2 * 4 + 2
    // = 10 of the expected pixels. The screen around the image is expected to be 0, not a colour
    // of the global map.
    g.raster = {1, 0};
    return MakeGif(g);
}

// Expected values follow from the raw rows. The 16-bit samples are little-endian and keep their
// high byte: 0x34, 0x12 is 0x1234 and comes out as 0x12. The 1-bit row 0xA0 starts with the bits
// 1010, hence white, black, white, black.
const Case kCases[] = {
    {"palette with transparency", [] { return Palette(true); }, 2, 2,
     {0x80FF0000u, 0x0000FF00u, 0xFF0000FFu, 0x0000FF00u}},
    {"palette without transparency", [] { return Palette(false); }, 2, 2,
     {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FF00u}},
    {"gray", [] { return MakePng({2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0x40, 0xC0}}); }, 2, 1,
     {0xFF404040u, 0xFFC0C0C0u}},
    {"gray with alpha", [] { return MakePng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {0x40, 0x33}}); }, 1, 1,
     {0x33404040u}},
    {"16-bit RGBA",
     [] { return MakePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE}}); },
     1, 1, {0xDE12569Au}},
    {"1-bit gray", [] { return MakePng({4, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xA0}}); }, 4, 1,
     {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}},
    {"RGB", [] { return MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}}); }, 1, 1, {0xFF010203u}},
    {"interlaced", Interlaced, 9, 9, InterlacedPixels()},
    {"GIF with a transparent index", TransparentGif, 3, 2,
     {0x00C86432u, 0xFF0A141Eu, 0xFF28323Cu, 0xFF28323Cu, 0x00C86432u, 0x00C86432u}},
    {"GIF image at an offset with its own colours", OffsetGifWithLocalMap, 4, 3,
     {0, 0, 0, 0, 0, 0, 0xFF060504u, 0, 0, 0, 0xFF090807u, 0}},
};

class DecodeTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(DecodeTest, PixelsComeOutInDeviceOrder)
{
    const Case& c = GetParam();
    const std::vector<uint8_t> bytes = c.make();
    // MakePng returns an empty vector when libpng reports an error, so this tells a file that
    // could not be made from one that could not be decoded.
    ASSERT_FALSE(bytes.empty());
    Decoded d(bytes);
    ASSERT_NE(d.px, nullptr);
    // The size has to match before the loop, which indexes the decoded pixels by the expected
    // size.
    ASSERT_EQ(d.w, c.w);
    ASSERT_EQ(d.h, c.h);
    for (int i = 0; i < c.w * c.h; ++i) {
        // A transparent GIF pixel carries the colour only in its alpha-0 form.
        const uint32_t want = c.expected[size_t(i)];
        const uint32_t got = d.px[i];
        // The choice depends on the case's name containing "GIF", so renaming a case can change
        // how it is compared. Transparent PNG pixels are still compared in full, such as
        // 0x0000FF00 for palette index 1.
        if ((want >> 24) == 0 && std::string(c.name).find("GIF") != std::string::npos) EXPECT_EQ(got >> 24, 0u) << i;
        else EXPECT_EQ(got, want) << c.name << " pixel " << i;
    }
}

TEST_P(DecodeTest, EveryCutShortFileIsRefused)
{
    const std::vector<uint8_t> bytes = GetParam().make();
    // Runs from the empty file to one that lacks only its last byte, so even a missing end of file
    // must be refused when all the pixels are there.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so the sanitizers see any read past it.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(n));
        int w = 0, h = 0;
        uint32_t* px = Image_Decode(cut.empty() ? nullptr : cut.data(), cut.size(), &w, &h);
        EXPECT_EQ(px, nullptr) << GetParam().name << " cut to " << n << " of " << bytes.size();
        // w starts at 0, so -1 can only have been written by the decoder.
        EXPECT_EQ(w, -1);
        Image_Free(px);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string s;
    // Test names may hold only letters, digits and underscores, so "16-bit RGBA" becomes
    // "16_bit_RGBA". Case names must stay distinct after this replacement.
    for (const char* p = info.param.name; *p; ++p) s += std::isalnum(uint8_t(*p)) ? *p : '_';
    return s;
});

TEST(JpegDecode, GrayAndColourComeOutOpaque)
{
    const std::vector<uint8_t> gray(64, 0x80);
    Decoded g(MakeJpeg(8, 8, 1, gray));
    ASSERT_NE(g.px, nullptr);
    EXPECT_EQ(g.w, 8);
    // A flat 0x80 is the zero level of JPEG samples and survives exactly. The colour below passes
    // through YCbCr and rounding, hence its tolerance of 3.
    EXPECT_EQ(g.At(3, 3), 0xFF808080u);

    std::vector<uint8_t> rgb;
    for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {200, 40, 90});
    const std::vector<uint8_t> bytes = MakeJpeg(8, 8, 3, rgb);
    Decoded c(bytes);
    ASSERT_NE(c.px, nullptr);
    const uint32_t p = c.At(4, 4);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 200, 3);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 40, 3);
    EXPECT_NEAR(int(p & 0xFF), 90, 3);

    // The last lengths lack only part of the two-byte end marker. libjpeg's stock memory source
    // merely warns about that and makes up a marker, yet the decode must fail.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(n));
        int w, h;
        uint32_t* px = JPEG_Decode(cut.empty() ? nullptr : cut.data(), cut.size(), &w, &h);
        EXPECT_EQ(px, nullptr) << "cut to " << n;
        Image_Free(px);
    }
}

// The frame header names the largest image, the data holds one block: the
// decode stops at the first missing block.
TEST(JpegDecode, AHeaderFarLargerThanItsDataIsRefused)
{
    std::vector<uint8_t> bytes = MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 0x80));
    size_t sof = 0;
    while (sof + 9 < bytes.size() && !(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, bytes.size());
    // After the two marker bytes come the segment length (2) and the precision (1), so the height
    // is at +5 and the width at +7, both big-endian.
    for (size_t at : {sof + 5, sof + 7}) {
        bytes[at] = uint8_t(kImageMaxSide >> 8);
        bytes[at + 1] = uint8_t(kImageMaxSide);
    }
    int w, h;
    uint32_t* px = JPEG_Decode(bytes.data(), bytes.size(), &w, &h);
    EXPECT_EQ(px, nullptr);
    EXPECT_EQ(w, -1);
    Image_Free(px);
}

TEST(JpegDecode, GarbageAfterTheMarkerIsRefusedWithoutEndingTheProcess)
{
    // A start marker and a frame header whose length, 0x11 = 17, has room for three components
    // while its count says 5. libjpeg's default error handler exits the process, which would take
    // the whole test run with it.
    std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x05};
    bytes.resize(200, 0x55);
    int w, h;
    EXPECT_EQ(JPEG_Decode(bytes.data(), bytes.size(), &w, &h), nullptr);
}

TEST(GifDecode, AFileWithNoColourMapAtAllIsRefused)
{
    GifSpec g{2, 1, {{1, 2, 3}, {4, 5, 6}}, -1, 0, 0, 2, 1};
    g.raster = {0, 1};
    std::vector<uint8_t> bytes = MakeGif(g);
    ASSERT_GT(bytes.size(), 20u);
    ASSERT_TRUE(bytes[10] & 0x80) << "the file has a global colour map to take away";
    // The low three bits n of the flags byte stand for 2^(n + 1) colours of 3 bytes: two colours
    // give n = 0 and 3 << 1 = 6 bytes. The map follows the 6-byte signature and the 7-byte screen
    // descriptor, at 13. Clearing the flag and removing the bytes together keeps the rest of the
    // file readable, so the missing map is the only damage.
    const size_t mapBytes = 3u << ((bytes[10] & 7) + 1);
    bytes[10] &= 0x7F;
    bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + ptrdiff_t(mapBytes));
    int w, h;
    EXPECT_EQ(GIF_Decode(bytes.data(), bytes.size(), &w, &h), nullptr);
}

TEST(PngDecode, SidesOverTheLimitAreRefusedBeforeReading)
{
    std::vector<uint8_t> bytes = MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}});
    // Width 20000 in the header (its checksum no longer matters: the size is refused first or the CRC fails).
    bytes[16] = 0;
    // The width is big-endian at bytes 16 to 19, after the signature (8), the chunk length (4) and
    // the chunk type (4): 0x4E20 = 20000.
    bytes[17] = 0;
    bytes[18] = 0x4E;
    bytes[19] = 0x20;
    int w, h;
    EXPECT_EQ(PNG_Decode(bytes.data(), bytes.size(), &w, &h, false), nullptr);
    EXPECT_FALSE(PNG_ReadSize(bytes.data(), bytes.size(), &w, &h, false));
    EXPECT_EQ(w, -1);
}

TEST(PngDecode, NotAPngGivesNothing)
{
    // Longer than the 8-byte PNG signature, so the content and not the length is what gets
    // refused.
    const uint8_t bytes[16] = {'G', 'I', 'F'};
    int w = 0, h = 0;
    EXPECT_EQ(PNG_Decode(bytes, sizeof bytes, &w, &h, false), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

TEST(PngDecode, EachDecodeOwnsItsPixels)
{
    const std::vector<uint8_t> a = MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3}});
    const std::vector<uint8_t> b = MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {4, 5, 6}});
    int w, h;
    uint32_t* first = PNG_Decode(a.data(), a.size(), &w, &h, false);
    // Decoded while the first picture is still held: a buffer shared between calls would turn
    // first[0] into 0xFF040506.
    uint32_t* second = PNG_Decode(b.data(), b.size(), &w, &h, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first[0], 0xFF010203u);
    EXPECT_EQ(second[0], 0xFF040506u);
    Image_Free(first);
    Image_Free(second);
}

namespace {
// Runs on a failed ASSERT too, which returns from the test early. It sets 1 rather than the value
// found before.
struct ScaleGuard {
    ~ScaleGuard() { Texture_GlobalScale = 1; }
};

std::vector<uint8_t> Opaque(int w, int h)
{
    PngSpec s{w, h, PNG_COLOR_TYPE_RGB, 8};
    // One value throughout, so averaging leaves it unchanged and pixel 0 can be checked at any
    // scale.
    s.rows.assign(size_t(w) * h * 3, 0x7F);
    return MakePng(s);
}
}  // namespace

TEST(PngDecode, TheGlobalScaleHalvesWhileBothSidesAllow)
{
    ScaleGuard guard;
    Texture_GlobalScale = 4;
    struct {
        int w, h, outW, outH;
    } cases[] = {{256, 64, 64, 16}, {3, 1, 3, 1}, {5, 2, 2, 1}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Opaque(c.w, c.h);
        int w, h;
        uint32_t* px = PNG_Decode(bytes.data(), bytes.size(), &w, &h, true);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, c.outW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.outH) << c.w << " x " << c.h;
        EXPECT_EQ(px[0], 0xFF7F7F7Fu);
        Image_Free(px);
        // The size read from the header alone must agree with the size of the scaled decode.
        ASSERT_TRUE(PNG_ReadSize(bytes.data(), bytes.size(), &w, &h, true));
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
        px = PNG_Decode(bytes.data(), bytes.size(), &w, &h, false);
        EXPECT_EQ(w, c.w) << "without the scale";
        Image_Free(px);
    }
}

TEST(ImageHalveBox, EachChannelIsTheTruncatedMeanOfFourPixels)
{
    uint32_t px[4] = {0x10203040u, 0x11213141u, 0x12223242u, 0x13233343u};
    // Source and destination are the same array, so the four pixels must be read before the result
    // is stored. The lowest channel adds up to 0x106, more than a byte holds, and must still give
    // 0x41.
    Image_HalveBox(1, 1, px, 2, 2, px);
    // 0x10 + 0x11 + 0x12 + 0x13 = 0x46, / 4 = 0x11 (truncated).
    EXPECT_EQ(px[0], 0x11213141u);
}

TEST(PngWrite, TwoByTwoIsWrittenWholeAndReadsBack)
{
    // Bytes R, G, B, A per pixel.
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4};
    // Written by its relative name; the resolver below must lead to the same file.
    Graphics_WritePNG("pngtest\\two.png", rgba, 2, 2);
    const std::string path = LoadSave_ResolveWritePath("pngtest\\two.png");
    size_t size = 0;
    unsigned char* bytes = File_ReadWhole(path, &size);
    ASSERT_NE(bytes, nullptr) << path;
    int w, h;
    uint32_t* px = PNG_Decode(bytes, size, &w, &h, false);
    MEM_FREE(bytes);
    // Removed before the next assertion, so a failed decode leaves no file behind.
    std::remove(path.c_str());
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0x8000FF00u);
    // A fully transparent pixel keeps its colour: nothing is multiplied by alpha on the way out or
    // back.
    EXPECT_EQ(px[2], 0x000000FFu);
    EXPECT_EQ(px[3], 0x04010203u);
    Image_Free(px);
}

TEST(PngWrite, NothingIsEncodedForAnEmptyPicture)
{
    unsigned char* out = nullptr;
    // Starts at 1 so that the 0 expected below proves the encoder cleared it.
    size_t size = 1;
    const uint8_t one[4] = {};
    EXPECT_FALSE(PNG_Encode(one, 0, 1, &out, &size));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
}

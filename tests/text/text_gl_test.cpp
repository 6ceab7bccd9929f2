// Text from fonts the builder rasterises, drawn on the OpenGL device and read
// back pixel by pixel; and the builder's glyph records against those of the
// same face rasterised at run time.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "gl_fixture.h"
#include "page_fixture.h"
#include "runner/code/array.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/core/game_options.h"
#include "runner/text/font.h"
#include "runner/text/runtime_font.h"
#include "runner/text/text.h"
#include "support/builtin_index.h"
#include "tools/datafile/manifest.h"

using namespace pagefixture;

namespace {

constexpr int kW = 96, kH = 64;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
constexpr char kSansFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint16_t kBlock = 0x2588;  // a full block: a solid rectangle when drawn

// Fonts of the fixture: DejaVu Sans over printable ASCII, and a font of the
// one full-block glyph, both without antialiasing so that pixels are exact.
enum : int32_t { kSans, kBlockFont };

struct Fixture {
    datafile::Game game;
    std::vector<datafile::RgbaImage> images;
};

Fixture BuildFixture()
{
    const nlohmann::json m = {
        {"header", {{"game_name", "text"}}},
        {"room_order", {"r"}},
        {"rooms", {{{"index", 0}, {"name", "r"}}}},
        {"fonts",
         {{{"index", kSans}, {"name", "fnt_sans"}, {"file", "dejavu/DejaVuSans.ttf"}, {"size", 12}, {"first", 32},
           {"last", 126}},
          {{"index", kBlockFont}, {"name", "fnt_block"}, {"file", "dejavu/DejaVuSans.ttf"}, {"size", 9},
           {"characters", "\u2588"}}}}};
    Fixture f;
    std::string error;
    EXPECT_TRUE(datafile::ParseManifest(m.dump(), "text.json", &f.game, &error)) << error;
    EXPECT_TRUE(datafile::BuildFonts(&f.game, ".", 0, &f.images, &error)) << error;
    EXPECT_TRUE(datafile::PackImages(f.images, 256, 2, &f.game.data.pages, &error)) << error;
    return f;
}

// The opaque part of a glyph's rectangle in its font image, relative to the
// rectangle: x0, y0, x1, y1 (exclusive); and whether it is solid.
struct Ink {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool solid = false;
};
Ink InkOf(const datafile::RgbaImage& im, const datafile::FontGlyph& g)
{
    Ink ink{g.width, g.height, -1, -1, false};
    int opaque = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (im.rgba[((size_t(g.y) + size_t(y)) * size_t(im.width) + size_t(g.x) + size_t(x)) * 4 + 3] == 255) {
                ++opaque;
                ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1), ink.y1 = std::max(ink.y1, y + 1);
            }
    ink.solid = opaque > 0 && opaque == (ink.x1 - ink.x0) * (ink.y1 - ink.y0);
    return ink;
}

class TextGlTest : public ::testing::Test {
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
        Graphics_SetCullRect(0, 0, kW, kH, 0);
        Graphics_InvalidateCullRect();
        fixture_ = BuildFixture();
        file_ = datafile::WriteDataFile(fixture_.game.data);
        Load(file_);
        const ChunkAt font = Find(file_, datafile::kTagFONT);
        ASSERT_TRUE(Font_LoadFONT(file_.data() + font.body, font.length, file_.data(), file_.size()));
        ASSERT_EQ(Font_Count(), 2);
        Text_Init();
        Draw_Colour = kWhite;
        block_ = fixture_.game.data.fonts[kBlockFont]->glyphs.at(0);
        ink_ = InkOf(fixture_.images[kBlockFont], block_);
        ASSERT_TRUE(ink_.solid) << "the full block is drawn as one rectangle";
        ASSERT_EQ(block_.shift, 9) << "the fixture's block is 9 pixels wide on the line";
    }
    void TearDown() override
    {
        Text_Shutdown();
        Font_Init();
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
    // Where the block drawn with its pen at (x, y) covers the screen.
    std::string BlockAt(int x, int y) const
    {
        return RectMask(kW, kH, x + block_.offset + ink_.x0, y + ink_.y0, x + block_.offset + ink_.x1,
                        y + ink_.y1);
    }

    Fixture fixture_;
    std::vector<uint8_t> file_;
    datafile::FontGlyph block_;
    Ink ink_;
};

const char* const kBlockText = "\u2588";

TEST_F(TextGlTest, AlignmentMovesTheLineByItsWidth)
{
    Text_SetFont(kBlockFont);
    // A line of width 9: left at x, centred 4 pixels left of x, right 9.
    const struct {
        int32_t halign;
        int shift;
    } cases[] = {{0, 0}, {1, -4}, {2, -9}};
    for (const auto& c : cases) {
        Clear();
        Text_SetHAlign(c.halign);
        Text_Draw(40, 20, kBlockText, -1, -1);
        EXPECT_EQ(Mask(Screen(), kW, kH, kWhite), BlockAt(40 + c.shift, 20)) << c.halign;
    }
    // Vertical: middle moves up half a line, bottom a whole one.
    const int32_t line = CFontZK_GetLineHeight(Font_Data(kBlockFont));
    ASSERT_EQ(line, block_.height);
    Text_SetHAlign(0);
    for (int32_t valign : {1, 2}) {
        Clear();
        Text_SetVAlign(valign);
        Text_Draw(40, 40, kBlockText, -1, -1);
        EXPECT_EQ(Mask(Screen(), kW, kH, kWhite), BlockAt(40, 40 - (valign == 1 ? line / 2 : line))) << valign;
    }
}

TEST_F(TextGlTest, GlyphsFollowOneAnotherAndLinesTheSeparation)
{
    Text_SetFont(kBlockFont);
    // Two blocks side by side and a second line 20 below: "#" breaks lines.
    Text_Draw(10, 5, "\u2588\u2588#\u2588", 20, -1);
    const std::vector<uint32_t> px = Screen();
    const int w = ink_.x1 - ink_.x0, h = ink_.y1 - ink_.y0;
    auto covered = [&](int x, int y) { return px[size_t(y) * kW + size_t(x)] == kWhite; };
    const int left = 10 + block_.offset + ink_.x0, top = 5 + ink_.y0;
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(covered(left + 9 * k, top)) << k;
        EXPECT_TRUE(covered(left + 9 * k + w - 1, top + h - 1)) << k;
    }
    EXPECT_TRUE(covered(left, top + 20));
    EXPECT_TRUE(covered(left + w - 1, top + 20 + h - 1));
    EXPECT_FALSE(covered(left + 9 + w - 1, top + 20)) << "the second line has one block";
    EXPECT_FALSE(covered(left, top + h)) << "nothing between the lines";
}

TEST_F(TextGlTest, TransformedTextScalesAndTurns)
{
    Text_SetFont(kBlockFont);
    const int w = ink_.x1 - ink_.x0, h = ink_.y1 - ink_.y0;
    // Twice as wide, three times as high.
    Text_DrawTransformed(20, 2, kBlockText, -1, -1, 2, 3, 0);
    EXPECT_EQ(Mask(Screen(), kW, kH, kWhite),
              RectMask(kW, kH, 20 + 2 * (block_.offset + ink_.x0), 2 + 3 * ink_.y0,
                       20 + 2 * (block_.offset + ink_.x1), 2 + 3 * ink_.y1))
        << "offsets and rows scale with the text";
    // A quarter turn counter-clockwise: the glyph's width runs up the screen
    // from the pen and its height to the right.
    Clear();
    Text_DrawTransformed(30, 50, kBlockText, -1, -1, 1, 1, 90);
    EXPECT_EQ(Mask(Screen(), kW, kH, kWhite),
              RectMask(kW, kH, 30 + ink_.y0, 50 - (block_.offset + ink_.x1), 30 + ink_.y0 + h,
                       50 - (block_.offset + ink_.x1) + w));
}

TEST_F(TextGlTest, ColouredTextTakesTheDrawColourAndItsCorners)
{
    Text_SetFont(kBlockFont);
    Draw_Colour = 0xFF00FF00u;
    Text_Draw(10, 10, kBlockText, -1, -1);
    EXPECT_EQ(Mask(Screen(), kW, kH, 0xFF00FF00u), BlockAt(10, 10));
    // All four corners red (script colours are 0xBBGGRR).
    Clear();
    Text_DrawColour(10, 10, kBlockText, -1, -1, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 1);
    EXPECT_EQ(Mask(Screen(), kW, kH, 0xFFFF0000u), BlockAt(10, 10));
    // Left black to right blue across the line: red and green stay 0, blue
    // grows from the left edge to the right.
    Clear();
    Text_DrawColour(10, 10, kBlockText, -1, -1, 0x000000, 0xFF0000, 0xFF0000, 0x000000, 1);
    const std::vector<uint32_t> px = Screen();
    const int left = 10 + block_.offset + ink_.x0, right = 10 + block_.offset + ink_.x1 - 1, row = 10 + ink_.y0 + 2;
    const uint32_t l = px[size_t(row) * kW + size_t(left)], r = px[size_t(row) * kW + size_t(right)];
    EXPECT_EQ(l & 0xFFFF00u, 0u);
    EXPECT_EQ(r & 0xFFFF00u, 0u);
    EXPECT_LT(l & 0xFF, r & 0xFF);
    EXPECT_GT(r & 0xFF, 0xC0u);
    EXPECT_LT(l & 0xFF, 0x40u);
    // Half alpha over black halves the colour.
    Clear();
    Text_DrawColour(10, 10, kBlockText, -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0.5f);
    const uint32_t half = Screen()[size_t(row) * kW + size_t(left + 1)];
    EXPECT_NEAR(double(half & 0xFF), 128.0, 2.0);
}

TEST_F(TextGlTest, MeasuresComeFromTheBuiltRecords)
{
    Text_SetFont(kSans);
    const datafile::Font& sans = *fixture_.game.data.fonts[kSans];
    auto shift = [&](char c) { return int32_t(sans.glyphs.at(size_t(c - 32)).shift); };
    int32_t tallest = 0;
    for (const datafile::FontGlyph& g : sans.glyphs) tallest = std::max<int32_t>(tallest, g.height);
    EXPECT_EQ(Text_Width("Hello", -1, -1), shift('H') + shift('e') + 2 * shift('l') + shift('o'));
    EXPECT_EQ(Text_Width("ab#Hello#c", -1, -1), Text_Width("Hello", -1, -1)) << "the widest line";
    EXPECT_EQ(Text_Height("Hello", -1, -1), tallest);
    EXPECT_EQ(Text_Height("a#b#c", -1, -1), 3 * tallest);
    // A separation of 20 over three lines: the line height plus two steps.
    EXPECT_EQ(Text_Height("a#b#c", 20, -1), tallest + 40);
    // Wrapped at the width of "ab": "ab ab" becomes two lines.
    EXPECT_EQ(Text_Height("ab ab", 20, shift('a') + shift('b')), tallest + 20);
}

// A few letters of the DejaVu font land where their records say: the ink of
// "H" on screen is the ink of its rectangle in the built image.
TEST_F(TextGlTest, LettersDrawTheirBuiltImage)
{
    Text_SetFont(kSans);
    Text_Draw(30, 20, "H", -1, -1);
    const datafile::FontGlyph& h = fixture_.game.data.fonts[kSans]->glyphs.at('H' - 32);
    const Ink ink = InkOf(fixture_.images[kSans], h);
    ASSERT_GT(ink.x1, ink.x0);
    const std::vector<uint32_t> px = Screen();
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            const uint8_t a =
                fixture_.images[kSans].rgba[((size_t(h.y) + size_t(y)) * size_t(fixture_.images[kSans].width) +
                                             size_t(h.x) + size_t(x)) * 4 + 3];
            const uint32_t got = px[size_t(20 + y) * kW + size_t(30 + h.offset + x)];
            EXPECT_EQ(got == kWhite, a == 255) << x << ", " << y;
        }
}

// The builder and the run-time font follow one set of metric rules: the same
// face at the same size gives the same records.
TEST_F(TextGlTest, BuiltRecordsEqualRunTimeOnes)
{
    const std::string name = "builder_face_" + std::to_string(getpid()) + ".ttf";
    std::ifstream in(kSansFile, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), bytes.data(), bytes.size()));
    const Fixture& fixture = fixture_;
    // Without antialiasing, as the fixture's fonts are built.
    const bool smooth = RuntimeFont_GetAntialias();
    RuntimeFont_SetAntialias(false);
    const int32_t index = Font_Add(name.c_str(), 12, false, false, 32, 126);
    RuntimeFont_SetAntialias(smooth);
    CFontZK* runtime = Font_Data(index);
    ASSERT_NE(runtime, nullptr);
    const datafile::Font& built = *fixture.game.data.fonts[kSans];
    ASSERT_EQ(built.glyphs.size(), 95u);
    for (const datafile::FontGlyph& g : built.glyphs) {
        const GlyphRecord* r = nullptr;
        for (const GlyphRecord* candidate : runtime->glyphs)
            if (candidate->character == g.character) r = candidate;
        ASSERT_NE(r, nullptr) << g.character;
        EXPECT_EQ(r->shift, g.shift) << g.character;
        if (g.character == ' ') continue;  // the run-time space is always empty
        EXPECT_EQ(r->width, g.width) << g.character;
        EXPECT_EQ(r->height, g.height) << g.character;
        EXPECT_EQ(r->offset, g.offset) << g.character;
    }
    // And the same pixels: the run-time cache's cell of a letter holds what
    // the built image holds in the letter's rectangle.
    const datafile::RgbaImage& image = fixture.images[kSans];
    for (char c : {'H', 'g', 'Q', '@'}) {
        const GlyphRecord* r = CFontZK_FindGlyph(runtime, uint16_t(c));
        ASSERT_NE(r, nullptr);
        const PlatformTexture* cache = Texture_GetPlatformTexture(runtime->runtimeTexture);
        ASSERT_TRUE(cache && cache->pixels);
        const datafile::FontGlyph& g = built.glyphs.at(size_t(c - 32));
        int inked = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const uint8_t want =
                    image.rgba[((size_t(g.y) + size_t(y)) * size_t(image.width) + size_t(g.x) + size_t(x)) * 4 + 3];
                const uint32_t got = cache->pixels[(size_t(r->y) + size_t(y)) * size_t(cache->width) + r->x + x];
                ASSERT_EQ(got >> 24, want) << c << " at " << x << ", " << y;
                inked += want != 0;
            }
        EXPECT_GT(inked, 0) << c;
    }
    LoadSave_DeleteFile(name.c_str());
}

}  // namespace

namespace {

Value CallFont(const char* name, std::vector<double> args)
{
    Value result;
    Value_SetUndefined(&result);
    const int32_t index = Test_BuiltinIndex(name);
    EXPECT_GE(index, 0) << name;
    if (index < 0) return result;
    BuiltinFunction* entry = nullptr;
    BuiltinFn fn = nullptr;
    int32_t count = 0, flag = 0;
    Builtin_GetEntry(index, &entry, &fn, &count, &flag);
    std::vector<Value> values(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
        values[k].kind = KIND_NUMBER;
        values[k].real = args[k];
    }
    fn(&result, nullptr, nullptr, int32_t(values.size()), values.data());
    return result;
}

std::vector<double> Row(const Value& v)
{
    std::vector<double> out;
    if (Value_Kind(&v) != KIND_ARRAY || v.arr->rowCount < 1) return out;
    for (int32_t i = 0; i < v.arr->rows[0].length; ++i) out.push_back(v.arr->rows[0].items[i].real);
    return out;
}

TEST_F(TextGlTest, FontTextureAndCoordinatesNameTheGlyphsPlace)
{
    Builtin_FreeAll();
    Font_RegisterTextureFunctions();
    // A data-file font: its page entry and the entry's rectangle on the page.
    Value t = CallFont("font_get_texture", {kSans});
    ASSERT_EQ(Value_Kind(&t), uint32_t(KIND_PTR));
    const TPageEntry* entry = Entry(file_, int(fixture_.game.data.fonts[kSans]->entry));
    EXPECT_EQ(t.ptr, entry);
    const datafile::PageEntry& e = fixture_.game.data.pages.entries[fixture_.game.data.fonts[kSans]->entry];
    const double page = 256;
    Value uvs = CallFont("font_get_uvs", {kSans, 0});
    EXPECT_EQ(Row(uvs), (std::vector<double>{e.x / page, e.y / page, (e.x + e.targetWidth) / page,
                                             (e.y + e.targetHeight) / page}));
    Value_Free(&uvs);
    // A run-time font: the cache texture's id, and the whole texture.
    const std::string name = "uv_face_" + std::to_string(getpid()) + ".ttf";
    std::ifstream in(kSansFile, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), bytes.data(), bytes.size()));
    const int32_t added = Font_Add(name.c_str(), 10, false, false, 32, 127);
    LoadSave_DeleteFile(name.c_str());
    ASSERT_GE(Font_Data(added)->runtimeTexture, 0);
    t = CallFont("font_get_texture", {double(added)});
    EXPECT_EQ(reinterpret_cast<intptr_t>(t.ptr), intptr_t(Font_Data(added)->runtimeTexture));
    uvs = CallFont("font_get_uvs", {double(added), 0});
    EXPECT_EQ(Row(uvs), (std::vector<double>{0, 0, 1, 1}));
    Value_Free(&uvs);
    // No font: the script error.
    Error_Catching = true;
    VM_ClearLastError();
    t = CallFont("font_get_texture", {7});
    EXPECT_STREQ(VM_LastErrorText(), "trying to get texture from non-existing font");
    VM_ClearLastError();
    uvs = CallFont("font_get_uvs", {-1, 0});
    EXPECT_STREQ(VM_LastErrorText(), "trying to get texture from non-existing font");
    Value_Free(&uvs);
    Error_Catching = false;
    Code_ErrorFlag = false;
    VM_ClearLastError();
    Builtin_FreeAll();
}

}  // namespace

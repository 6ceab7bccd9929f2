// The game's sprites as its data file carries them: the bullets' hit masks
// pixel for pixel, the sizes, origins and frame counts that game arithmetic
// reads, the glyph strips of the sprite fonts and the gradient strips.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/game_file.h"
#include "tools/datafile/texture_pages.h"

namespace {

using game_test::Game;

// Scans the list in order and returns the first match, stepping over empty slots. An unknown name
// is recorded as a failure, yet the caller still gets a sprite to read, so check its sizes before
// indexing into it.
const datafile::Sprite& SpriteNamed(const std::string& name)
{
    // Static because the function returns a reference, which has to outlive the call.
    static const datafile::Sprite kNone{};
    for (const auto& s : Game().file.content.sprites)
        if (s && s->name == name) return *s;
    // Non-fatal by necessity: the fatal macros return void and can't be used in a function that
    // returns a value.
    ADD_FAILURE() << "no sprite " << name;
    return kNone;
}

// Mask `mask` of a sprite as rows of '#' (set) and '.' (clear).
std::vector<std::string> MaskRows(const datafile::Sprite& s, int mask = 0)
{
    std::vector<std::string> rows;
    // Rows are padded to whole bytes: a 10 by 10 mask takes (10 + 7) / 8 = 2 bytes a row, 20 in
    // all, so mask 1 would start at byte 20.
    const size_t rowBytes = (size_t(s.width) + 7) / 8, start = size_t(mask) * rowBytes * size_t(s.height);
    // A missing or cut-short mask gives no rows, so comparing it with expected rows fails instead
    // of reading past the end of the data.
    if (mask >= s.maskCount || s.masks.size() < start + rowBytes * size_t(s.height)) return rows;
    for (int y = 0; y < s.height; ++y) {
        std::string row;
        // The leftmost pixel is the highest bit of its byte: x = 10 reads the row's byte 1 with
        // 0x80 >> 2 = 0x20.
        for (int x = 0; x < s.width; ++x)
            row += (s.masks[start + size_t(y) * rowBytes + size_t(x) / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Rows of the given widths, each centred in `width`.
std::vector<std::string> Centred(int width, const std::vector<int>& widths)
{
    std::vector<std::string> rows;
    // Each width must leave an even remainder, as half of it goes on either side: 2 in 4 gives
    // ".##.", while 3 in 4 would give a row one character short.
    for (int w : widths) rows.push_back(std::string(size_t(width - w) / 2, '.') + std::string(size_t(w), '#') +
                                        std::string(size_t(width - w) / 2, '.'));
    return rows;
}

// The pixels whose centres lie within r of (cx, cy).
std::vector<std::string> Disc(int size, double cx, double cy, double r)
{
    std::vector<std::string> rows;
    for (int y = 0; y < size; ++y) {
        std::string row;
        // The half added to x and y measures from the pixel's centre, and a centre exactly on the
        // radius counts as inside.
        for (int x = 0; x < size; ++x) row += std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Sizes and origins are in pixels. The tables below fill this by position, so changing the order
// of the fields would silently change what their numbers mean.
struct Geometry {
    int width, height, xorigin, yorigin, frames;
};

// Every check here is non-fatal, so one call can report a wrong size, origin and frame count
// together, and the calling test goes on.
void ExpectGeometry(const std::string& name, Geometry g)
{
    const datafile::Sprite& s = SpriteNamed(name);
    // Pairs are compared as vectors so that a failure prints both numbers. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{s.width, s.height}), (std::vector<int>{g.width, g.height})) << name << ": size";
    EXPECT_EQ((std::vector<int>{s.xorigin, s.yorigin}), (std::vector<int>{g.xorigin, g.yorigin})) << name << ": origin";
    EXPECT_EQ(int(s.frames.size()), g.frames) << name << ": frames";
}

TEST(GameSprites, CircularHitMasksAreTheGivenRows)
{
    // One width for each row from top to bottom, so a list is as long as its size: the first 4 of
    // s_hantei_8 stands for "..####..".
    const struct {
        const char* name;
        int size;
        std::vector<int> widths;
    } masks[] = {
        {"s_hantei_4", 4, {2, 4, 4, 2}},
        {"s_hantei_6", 6, {2, 4, 6, 6, 4, 2}},
        {"s_hantei_8", 8, {4, 6, 8, 8, 8, 8, 6, 4}},
        {"s_hantei_12", 12, {4, 8, 10, 10, 12, 12, 12, 12, 10, 10, 8, 4}},
        {"s_hantei_28", 28, {6,  12, 16, 18, 20, 22, 24, 24, 26, 26, 26, 28, 28, 28,
                             28, 28, 28, 26, 26, 26, 24, 24, 22, 20, 18, 16, 12, 6}},
    };
    for (const auto& m : masks) {
        const datafile::Sprite& s = SpriteNamed(m.name);
        ExpectGeometry(m.name, {m.size, m.size, m.size / 2, m.size / 2, 1});
        EXPECT_EQ(s.collisionKind, 1) << m.name << ": precise";
        // Fatal, so a wrong mask count ends the whole test and the later entries of the table go
        // unchecked.
        ASSERT_EQ(s.maskCount, 1) << m.name;
        EXPECT_EQ(MaskRows(s), Centred(m.size, m.widths)) << m.name;
        // Box edges are inclusive, hence size - 1: a mask 8 across has a box from 0 to 7.
        EXPECT_EQ((std::vector<int>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}),
                  (std::vector<int>{0, 0, m.size - 1, m.size - 1}))
            << m.name << ": the box holds the widest row and every row";
    }
}

TEST(GameSprites, TheOffCentreMaskKeepsItsHandSetBox)
{
    const datafile::Sprite& s = SpriteNamed("s_hantei_10");
    ExpectGeometry("s_hantei_10", {10, 10, 5, 5, 1});
    EXPECT_EQ(s.collisionKind, 1);
    // The set pixels span columns and rows 3 to 9, while the origin is at 5, 5; Centred and Disc
    // can't describe this shape, so it is written out.
    const std::vector<std::string> rows = {
        "..........", "..........", "..........", "...#######", "...#######",
        "...#######", "...#######", "...######.", "...######.", "...####...",
    };
    ASSERT_EQ(s.maskCount, 1);
    EXPECT_EQ(MaskRows(s), rows);
    // Reaches past the frame on purpose: it decides when the bullet leaves the view.
    EXPECT_EQ(s.bboxMode, 2);
    // The right and bottom edges stand at 13, four pixels beyond the last column and row, 9, so
    // this box can't be derived from the mask's pixels.
    EXPECT_EQ((std::vector<int>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}), (std::vector<int>{3, 3, 13, 13}));
}

// These sprites carry no pixel mask, so the box alone is compared. Its edges are inclusive:
// s_hantei_msll spans columns 10 to 67 and rows 8 to 15, which is 58 by 8 pixels inside an 80 by
// 24 frame.
TEST(GameSprites, BoxMasksAreTheirRectangles)
{
    const struct {
        const char* name;
        Geometry geometry;
        int left, top, right, bottom;
    } boxes[] = {
        {"s_hantei_msll", {80, 24, 40, 12, 1}, 10, 8, 67, 15},
        {"s_hantei_laser", {20, 8, 10, 4, 1}, 2, 2, 17, 5},
        {"s_player_dummy", {2, 2, 1, 1, 4}, 0, 0, 2, 2},
        {"s_fairy_dummy", {32, 32, 16, 16, 4}, 4, 4, 27, 27},
        {"s_32_dummy", {32, 32, 16, 16, 4}, 0, 0, 31, 31},
        {"s_han_chain", {26, 18, 13, 9, 1}, 4, 5, 21, 12},
        {"s_servant_red", {48, 48, 24, 24, 4}, 2, 2, 45, 45},
        {"s_voror_cat", {256, 256, 128, 152, 1}, 60, 90, 195, 195},
    };
    for (const auto& b : boxes) {
        const datafile::Sprite& s = SpriteNamed(b.name);
        ExpectGeometry(b.name, b.geometry);
        EXPECT_EQ(s.collisionKind, 0) << b.name;
        EXPECT_EQ(s.maskCount, 0) << b.name;
        EXPECT_EQ((std::vector<int>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}),
                  (std::vector<int>{b.left, b.top, b.right, b.bottom}))
            << b.name;
    }
}

TEST(GameSprites, TheGrazeAreaIsADiscThirtyTwoAcross)
{
    const datafile::Sprite& s = SpriteNamed("s_graze_dummy");
    ExpectGeometry("s_graze_dummy", {32, 32, 16, 16, 1});
    EXPECT_EQ(s.collisionKind, 1);
    ASSERT_EQ(s.maskCount, 1);
    const std::vector<std::string> rows = MaskRows(s);
    // MaskRows may return nothing, so the count has to be settled before rows 15 and 0 are
    // indexed.
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows, Disc(32, 16, 16, 16));
    // This row and the next are spelled out to pin the shape without relying on Disc. Row 15 lies
    // 0.5 from the centre line, and its end pixels are hypot(15.5, 0.5) = 15.51 away, within 16.
    EXPECT_EQ(rows[15], std::string(32, '#'));
    // Row 0 is 15.5 above the centre, which leaves sqrt(256 - 240.25) = 3.97 to each side: centres
    // up to 3.5 away fit, so columns 12 to 19 are set.
    EXPECT_EQ(rows[0], std::string(12, '.') + std::string(8, '#') + std::string(12, '.'));
    // The fruit's disc 128 across and the stage-4 hand's 56 across.
    const datafile::Sprite& fruit = SpriteNamed("s_c128_dummy");
    ExpectGeometry("s_c128_dummy", {128, 128, 64, 64, 1});
    EXPECT_EQ(MaskRows(fruit), Disc(128, 64, 64, 64));
    ExpectGeometry("s_hantei_56", {56, 56, 28, 28, 1});
    EXPECT_EQ(MaskRows(SpriteNamed("s_hantei_56")), Disc(56, 28, 28, 28));
}

// Walks a fixed range of object indexes and looks up the expected look by the shape in each
// object's name. Colours of one shape share an entry, so a new shape in the range needs a new
// entry here.
TEST(GameSprites, EveryPlainBulletKindHasItsShapesSpriteAndMask)
{
    // Shape: sprite size, origin, frames and mask, as the kinds' table gives them.
    struct Shape {
        Geometry geometry;
        const char* mask;
    };
    const std::map<std::string, Shape> shapes = {
        {"m", {{20, 20, 10, 10, 4}, "s_hantei_8"}},       {"km", {{20, 20, 10, 10, 4}, "s_hantei_8"}},
        {"ml", {{24, 24, 12, 12, 4}, "s_hantei_10"}},     {"tika", {{24, 24, 12, 12, 3}, "s_hantei_10"}},
        {"l", {{32, 32, 16, 16, 4}, "s_hantei_12"}},      {"kl", {{28, 28, 14, 14, 4}, "s_hantei_12"}},
        {"three", {{32, 32, 16, 16, 8}, "s_hantei_12"}},  {"star_s", {{22, 22, 11, 11, 8}, "s_hantei_6"}},
        {"cell", {{32, 32, 16, 16, 4}, "s_hantei_12"}},   {"kome", {{18, 12, 9, 6, 4}, "s_hantei_4"}},
        {"leaf", {{18, 12, 9, 6, 4}, "s_hantei_4"}},      {"drop", {{28, 12, 14, 6, 4}, "s_hantei_6"}},
        {"sizimi_b", {{36, 32, 18, 16, 4}, "s_hantei_8"}}, {"sizimi", {{28, 24, 14, 12, 4}, "s_hantei_6"}},
        {"puni", {{26, 22, 13, 11, 4}, "s_hantei_8"}},    {"tusk", {{32, 20, 16, 10, 4}, "s_hantei_8"}},
        {"u", {{20, 18, 10, 9, 4}, "s_hantei_4"}},        {"tusk_s", {{22, 14, 11, 7, 4}, "s_hantei_4"}},
        {"tiger", {{32, 32, 16, 16, 4}, "s_hantei_12"}},  {"tiger_s", {{22, 22, 11, 11, 4}, "s_hantei_8"}},
        {"needle", {{32, 10, 16, 5, 4}, "s_hantei_4"}},   {"petal", {{26, 16, 13, 8, 4}, "s_hantei_6"}},
        {"fire", {{32, 32, 16, 16, 4}, "s_hantei_8"}},    {"nkq", {{32, 32, 16, 16, 4}, "s_hantei_10"}},
        {"d", {{32, 16, 16, 8, 4}, "s_hantei_8"}},        {"dd", {{32, 16, 16, 8, 4}, "s_hantei_8"}},
        {"msls", {{38, 22, 19, 11, 4}, "s_hantei_10"}},   {"msll", {{80, 24, 40, 12, 4}, "s_hantei_msll"}},
        {"pyun", {{34, 14, 17, 7, 4}, "s_hantei_8"}},     {"seed", {{30, 20, 15, 10, 4}, "s_hantei_8"}},
        {"big", {{64, 58, 32, 29, 1}, "s_hantei_28"}},
    };
    const auto& d = Game().file.content;
    // The loop's last index is 237, so the list must hold at least 238 objects.
    ASSERT_GE(d.objects.size(), 238u);
    for (size_t i = 106; i <= 237; ++i) {
        ASSERT_TRUE(d.objects[i]) << i;
        const std::string& name = d.objects[i]->name;
        // Cutting at the last underscore keeps shapes that contain one whole: tama_needle_ao gives
        // "needle", and a name like tama_star_s_ao would give "star_s".
        const std::string shape = name.substr(5, name.rfind('_') - 5);  // tama_<shape>_<colour>
        const auto it = shapes.find(shape);
        ASSERT_NE(it, shapes.end()) << name;
        // Both numbers index the sprite list below; a negative one would turn into a huge size_t
        // there.
        ASSERT_GE(d.objects[i]->sprite, 0) << name;
        ASSERT_GE(d.objects[i]->mask, 0) << name;
        const datafile::Sprite& sprite = *d.sprites[size_t(d.objects[i]->sprite)];
        ExpectGeometry(sprite.name, it->second.geometry);
        // One object departs from its shape's entry: it has the mask 6 across where the table
        // gives needles the one 4 across. Being a std::string, this compares text and not
        // pointers.
        const std::string wantedMask = name == "tama_needle_ao" ? "s_hantei_6" : it->second.mask;
        EXPECT_EQ(d.sprites[size_t(d.objects[i]->mask)]->name, wantedMask) << name;
    }
}

TEST(GameSprites, SizesThatFormulasRead)
{
    const struct {
        const char* name;
        Geometry geometry;
    } sizes[] = {
        {"s_mf", {32, 32, 16, 16, 11}},          {"s_graze_dummy", {32, 32, 16, 16, 1}},
        {"s_player_eldy", {32, 48, 16, 24, 20}}, {"s_player_diana", {32, 48, 16, 24, 20}},
        {"s_player_ange", {32, 48, 16, 24, 20}}, {"s_fire_blue", {32, 32, 16, 16, 16}},
        {"s_fire_violet", {32, 32, 16, 16, 16}}, {"s_defback", {48, 4, 24, 2, 1}},
        {"s_yubi", {32, 32, 16, 16, 1}},         {"s_title_chain", {60, 30, 30, 15, 2}},
        {"s_diana_buster", {128, 128, 64, 64, 8}}, {"s_laser_green", {20, 8, 10, 4, 1}},
        {"s_henyo_blue", {32, 16, 16, 8, 1}},    {"s_boss1_wait", {48, 56, 24, 28, 4}},
        {"s_sys_win", {54, 32, 0, 0, 9}},        {"s_thumb_clip", {8, 8, 0, 0, 9}},
        {"s_flower_pink", {64, 120, 64, 60, 8}}, {"s_cutin", {500, 650, 250, 325, 11}},
        {"s_bossback_zeri_b", {410, 380, 205, 190, 1}}, {"s_qlorb", {280, 380, 140, 165, 1}},
    };
    for (const auto& s : sizes) ExpectGeometry(s.name, s.geometry);
    // Every frame of the big bullet's pushed-out disc has the same mask.
    const datafile::Sprite& buster = SpriteNamed("s_diana_buster");
    ASSERT_EQ(buster.maskCount, 8);
    // The radius is half a pixel short of the frame's: in row 0 the nearest centres are hypot(0.5,
    // 63.5) = 63.502 away, so the row stays clear, where a radius of 64 would set 16 pixels.
    EXPECT_EQ(MaskRows(buster, 0), Disc(128, 64, 64, 63.5));
    EXPECT_EQ(MaskRows(buster, 7), MaskRows(buster, 0));
}

// The texture-page pixels of one frame, as RGBA rows of its full size.
datafile::RgbaImage Frame(const datafile::Sprite& s, int frame)
{
    // An out-of-range frame makes at() throw, which the test framework reports as a failure of the
    // running test.
    return game_test::EntryImage(size_t(s.frames.at(size_t(frame))));
}

// Counts the pixels that are more than half opaque, whatever their colour. An image with no pixels
// also gives 0.
int Ink(const datafile::RgbaImage& im)
{
    int n = 0;
    // Starts at byte 3 and steps by 4 to visit just the alpha of each RGBA pixel.
    for (size_t i = 3; i < im.rgba.size(); i += 4) n += im.rgba[i] > 127;
    return n;
}

TEST(GameSprites, FontStripsHoldOneGlyphAFrame)
{
    const struct {
        const char* name;
        int frames;
        int height;
    } strips[] = {
        {"s_font_s", 96, 12},       {"s_font_s_gui", 96, 12}, {"s_font_m", 96, 16},    {"s_font_l", 96, 24},
        {"s_font_sub", 96, 20},     {"s_font_title", 27, 32}, {"s_font_ed", 62, 24},   {"s_font_l_score", 19, 24},
        {"s_font_s_score", 10, 14}, {"s_font_s_bonus", 10, 16},
    };
    for (const auto& f : strips) {
        const datafile::Sprite& s = SpriteNamed(f.name);
        EXPECT_EQ(int(s.frames.size()), f.frames) << f.name;
        EXPECT_EQ(s.height, f.height) << f.name;
    }
    // font_m maps frame n to character 32 + n: a space is empty, a W has more ink than a full stop.
    const datafile::Sprite& m = SpriteNamed("s_font_m");
    // Settled first because the frames read below go up to 'W' - 32 = 87 - 32 = 55; the full stop
    // is frame 46 - 32 = 14.
    ASSERT_EQ(m.frames.size(), 96u);
    EXPECT_EQ(Ink(Frame(m, 0)), 0) << "space";
    EXPECT_GT(Ink(Frame(m, 'W' - 32)), 3 * Ink(Frame(m, '.' - 32)));
    // Without this a blank full stop would pass the comparison above, as three times 0 is beaten
    // by a single pixel of W.
    EXPECT_GT(Ink(Frame(m, '.' - 32)), 0);
    // The title strip starts with its space, then A to Z.
    const datafile::Sprite& title = SpriteNamed("s_font_title");
    EXPECT_EQ(Ink(Frame(title, 0)), 0);
    EXPECT_GT(Ink(Frame(title, 1)), 0);
}

TEST(GameSprites, StretchedPanelsAreWhiteToTheEdge)
{
    // Drawn stretched and tinted: any texel short of opaque white would show.
    for (const char* name : {"s_white16", "s_defback"}) {
        const datafile::RgbaImage im = Frame(SpriteNamed(name), 0);
        // An empty image would equal the empty vector built from its size and pass the next check,
        // so it is ruled out first.
        ASSERT_FALSE(im.rgba.empty()) << name;
        EXPECT_EQ(im.rgba, std::vector<uint8_t>(im.rgba.size(), 255)) << name;
    }
    ExpectGeometry("s_white16", {16, 16, 0, 0, 1});
}

TEST(GameSprites, GradientStripsAreNineTexels)
{
    int count = 0;
    for (const auto& s : Game().file.content.sprites) {
        // Searching backwards from position 0 can match there alone, which makes this a test for
        // the prefix.
        if (!s || s->name.rfind("s_grad_", 0) != 0) continue;
        ++count;
        EXPECT_EQ((std::vector<int>{s->width, s->height}), (std::vector<int>{9, 1})) << s->name;
    }
    // Keeps the loop from passing when it finds nothing; adding or removing a strip means changing
    // this number.
    EXPECT_EQ(count, 17);
    EXPECT_EQ(SpriteNamed("s_grad_player").frames.size(), 3u) << "one strip a character";
    EXPECT_EQ(SpriteNamed("s_grad_bossname").frames.size(), 12u) << "one colour of a name a frame";
    // A strip given texel by texel keeps its colours exactly.
    const uint8_t blue[9][3] = {{0, 0, 0},      {3, 2, 77},     {3, 18, 156},    {0, 49, 214},   {4, 83, 248},
                                {18, 121, 254}, {28, 186, 255}, {104, 238, 255}, {255, 255, 255}};
    const datafile::RgbaImage strip = Frame(SpriteNamed("s_grad_bblue"), 0);
    // Nine RGBA texels are 36 bytes, and the loop reads up to byte 8 * 4 + 3 = 35.
    ASSERT_EQ(strip.rgba.size(), 9u * 4);
    for (size_t x = 0; x < 9; ++x) {
        // The bytes are widened to int so that a failure prints numbers; the fourth one requires
        // full opacity.
        EXPECT_EQ((std::vector<int>{strip.rgba[x * 4], strip.rgba[x * 4 + 1], strip.rgba[x * 4 + 2], strip.rgba[x * 4 + 3]}),
                  (std::vector<int>{blue[x][0], blue[x][1], blue[x][2], 255}))
            << "texel " << x;
    }
}

}  // namespace

// Sprites in the manifest: frames from the texture pages, boxes and packed
// masks from the frames' alpha, written and read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/datafile/dump.h"
#include "tools/datafile/manifest.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/texture_pages.h"
#include "tools/datafile/writer.h"

namespace datafile {
namespace {

using json = nlohmann::json;

// Rows of '#' (opaque) and '.' (clear).
RgbaImage Picture(const char* name, const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and all must be equally
    // long.
    RgbaImage im{name, int(rows[0].size()), int(rows.size()), {}, false};
    // Every pixel is white and only the alpha differs, so a mask or box can come from nothing but
    // the alpha.
    for (const std::string& row : rows)
        for (char c : row) im.rgba.insert(im.rgba.end(), {255, 255, 255, uint8_t(c == '#' ? 255 : 0)});
    return im;
}

// The object names "spr" as its sprite and its mask, so a test that builds on this must define a
// sprite of that name.
json Base()
{
    return json::parse(R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
        "texture_pages": {"images": [{"name": "a", "file": "a.png"}, {"name": "b", "file": "b.png"},
                                     {"name": "wide", "file": "wide.png"}]},
        "objects": [{"index": 0, "name": "o", "sprite": "spr", "mask": "spr"}]})");
}

// Same names and order as the images in Base. The opaque pixels are (2, 1) and (8, 9) in a, and
// (4, 2) and (5, 2) in b; wide has another size and serves the mismatch test.
std::vector<RgbaImage> Pictures()
{
    return {Picture("a", {"..........", "..#.......", "..........", "..........", "..........", "..........",
                          "..........", "..........", "..........", "........#."}),
            Picture("b", {"..........", "..........", "....##....", "..........", "..........", "..........",
                          "..........", "..........", "..........", ".........."}),
            Picture("wide", {"....", "...."})};
}

// Parses, packs the pictures and fills the sprites, as the build does.
bool Make(const json& m, Game* game, std::string* error)
{
    if (!ParseManifest(m.dump(), "game.json", game, error)) return false;
    const auto images = Pictures();
    // The sprites are built only if the packing succeeded; either step leaves its message in
    // error.
    return PackImages(images, 64, 2, &game->data.pages, error) && BuildSprites(game, images, error);
}

TEST(Sprites, AutomaticBoxAndOneMaskPerFrame)
{
    json m = Base();
    m["sprites"] = {{{"index", 3}, {"name", "spr"}, {"frames", {"a", "b"}}, {"origin_x", 5}, {"origin_y", 4},
                     {"collision", "precise"}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Make(m, &game, &error)) << error;
    // The only sprite has index 3, so slots 0 to 2 exist but are empty. The object's reference by
    // name must become that 3.
    ASSERT_EQ(game.data.sprites.size(), 4u);
    const Sprite& s = *game.data.sprites[3];
    EXPECT_EQ(game.data.objects[0]->sprite, 3);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.height, 10);
    // The box encloses the opaque pixels of both frames, with its edges included: a's (2, 1) and
    // (8, 9) set all four sides, and b's pixels lie within.
    EXPECT_EQ((std::vector<int32_t>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}),
              (std::vector<int32_t>{2, 1, 8, 9}));
    // Frames are numbers into the images of the texture pages, here a as 0 and b as 1.
    EXPECT_EQ(s.frames, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(s.maskCount, 2);
    // Two masks of 10 rows; 10 pixels need two bytes, so a mask takes 20 bytes and the second
    // begins at 20.
    ASSERT_EQ(s.masks.size(), 2u * 10 * 2);  // two bytes a row
    // The leftmost pixel is the highest bit of a byte, so x = 2 is 0x80 >> 2 = 0x20. x = 8 is the
    // first pixel of the second byte, 0x80.
    EXPECT_EQ(s.masks[1 * 2 + 0], 0x20) << "a's pixel (2, 1)";
    EXPECT_EQ(s.masks[9 * 2 + 1], 0x80) << "a's pixel (8, 9)";
    // x = 4 and x = 5 give 0x08 | 0x04 = 0x0C, in the mask that starts at byte 20.
    EXPECT_EQ(s.masks[20 + 2 * 2 + 0], 0x0C) << "b's pixels (4, 2) and (5, 2)";
    EXPECT_EQ(s.masks[20 + 1 * 2 + 0], 0x00) << "b has nothing of a";
}

TEST(Sprites, SharedMaskUnitesTheFramesAndBoxSpritesHaveNone)
{
    json m = Base();
    m["sprites"] = {{{"index", 0}, {"name", "spr"}, {"frames", {"a", "b"}}, {"collision", "precise"},
                     {"separate_masks", false}, {"bbox", "full"}},
                    {{"index", 1}, {"name", "plain"}, {"frames", {"a"}}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Make(m, &game, &error)) << error;
    const Sprite& s = *game.data.sprites[0];
    // The full box ends at width - 1 = 9 and starts at row 0, where the automatic box would give 8
    // and 1.
    EXPECT_EQ(s.bboxRight, 9);
    EXPECT_EQ(s.bboxTop, 0);
    ASSERT_EQ(s.maskCount, 1);
    // One mask holds a's pixel in row 1 and b's pair in row 2, which the separate masks kept
    // apart.
    EXPECT_EQ(s.masks[1 * 2], 0x20);
    EXPECT_EQ(s.masks[2 * 2], 0x0C);
    // The second sprite names no collision kind and so gets a box without masks.
    EXPECT_EQ(game.data.sprites[1]->maskCount, 0);
}

TEST(Sprites, WrittenAndReadBack)
{
    json m = Base();
    // The frames are listed as b, a, against the order of the images, so a reader or writer that
    // sorted them would be caught. Index 1 leaves slot 0 empty, which must survive the trip as
    // well.
    m["sprites"] = {{{"index", 1}, {"name", "spr"}, {"frames", {"b", "a"}}, {"collision", "precise"},
                     {"bbox", "manual"}, {"bbox_left", 1}, {"bbox_top", 2}, {"bbox_right", 3}, {"bbox_bottom", 4}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Make(m, &game, &error)) << error;
    const std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile decoded;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &decoded))
        << (decoded.errors.empty() ? "" : decoded.errors[0]);
    ASSERT_EQ(decoded.content.sprites.size(), 2u);
    EXPECT_FALSE(decoded.content.sprites[0].has_value());
    // Both sides are optionals, so this compares presence as well as the sprite's contents.
    EXPECT_EQ(decoded.content.sprites[1], game.data.sprites[1]);
    EXPECT_EQ(decoded.content.sprites[1]->bboxBottom, 4);
    // The dump prints numbers for the choices: mode 2 is the manual box and collision 1 is
    // precise. The origin was not given and reads (0, 0).
    EXPECT_NE(DumpDataFile(decoded).find("sprite 1 \"spr\": 10x10 origin (0, 0), box (1, 2, 3, 4) mode 2, "
                                         "collision 1, 2 frames, 2 masks"),
              std::string::npos)
        << DumpDataFile(decoded);
}

TEST(Sprites, ManifestMistakesAreNamed)
{
    const struct {
        json sprite;
        const char* message;
    } cases[] = {
        {{{"index", 0}, {"name", "spr"}, {"frames", {"missing"}}}, "must name an image of texture_pages"},
        {{{"index", 0}, {"name", "spr"}, {"collision", "pixel"}}, "collision: must be"},
        {{{"index", 0}, {"name", "spr"}, {"bbox", "tight"}}, "bbox: must be"},
    };
    for (const auto& c : cases) {
        json m = Base();
        // The field is a list, so the braces wrap the single sprite in an array.
        m["sprites"] = {c.sprite};
        Game game;
        std::string error;
        // These mistakes show in the manifest's text alone, so no pictures are packed.
        EXPECT_FALSE(ParseManifest(m.dump(), "game.json", &game, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Frames of different sizes.
    json m = Base();
    // The manifest gives names but no sizes, so this mistake only shows once the pictures are
    // there: a is 10 x 10 and wide is 4 x 2. Hence Make and not ParseManifest alone.
    m["sprites"] = {{{"index", 0}, {"name", "spr"}, {"frames", {"a", "wide"}}}};
    Game game;
    std::string error;
    EXPECT_FALSE(Make(m, &game, &error));
    EXPECT_NE(error.find("is not the size of the first"), std::string::npos) << error;
}


// Masks described by a shape: a 6 x 6 frame whose picture is one opaque
// pixel in its corner, so that a mask taken from the picture would show.
namespace shapes {

std::vector<RgbaImage> Frames()
{
    // The opaque pixel is (0, 0), which none of the shapes expected below covers.
    const std::vector<std::string> corner = {"#.....", "......", "......", "......", "......", "......"};
    return {Picture("f0", corner), Picture("f1", corner)};
}

// Builds a manifest with one two-frame sprite that is precise and has its origin at (3, 3). The
// fields given by the test are laid over these defaults.
json Manifest(const json& sprite)
{
    json m = json::parse(R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
        "texture_pages": {"images": [{"name": "f0", "file": "f0.png"}, {"name": "f1", "file": "f1.png"}]}})");
    json s = {{"index", 0}, {"name", "spr"}, {"frames", {"f0", "f1"}}, {"origin_x", 3}, {"origin_y", 3},
              {"collision", "precise"}};
    // Replaces fields of the same name and adds new ones, so {"collision", "box"} overrides the
    // kind above and "mask" is simply added.
    s.update(sprite);
    m["sprites"] = {s};
    return m;
}

// The same steps as the outer Make, but with these frames; the caller passes only the sprite's
// fields. Inside this namespace the name hides the outer one.
bool Make(const json& sprite, Game* game, std::string* error)
{
    if (!ParseManifest(Manifest(sprite).dump(), "game.json", game, error)) return false;
    const auto images = Frames();
    return PackImages(images, 64, 2, &game->data.pages, error) && BuildSprites(game, images, error);
}

// Turns a packed mask back into rows of '#' and '.' for comparison. It takes one byte per row, so
// it only works for sprites at most 8 pixels wide; mask 1 of a 6 x 6 sprite starts at byte 6.
std::vector<std::string> Rows(const Sprite& s, int mask)
{
    std::vector<std::string> rows;
    for (int y = 0; y < s.height; ++y) {
        std::string row;
        for (int x = 0; x < s.width; ++x)
            row += (s.masks[size_t(mask) * size_t(s.height) + size_t(y)] & (0x80 >> x)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace shapes

TEST(Sprites, DescribedMasksComeFromTheirShapeNotThePicture)
{
    // The disc fits a circle about the point (3, 3), tested at pixel centres: that of (2, 1) gives
    // 0.25 + 2.25 = 2.5, within 2 * 2 = 4, while that of (1, 1) gives 4.5 and stays clear. Row
    // widths are centred, so a width of 4 in a frame of 6 starts at x = 1.
    const struct {
        json mask;
        std::vector<std::string> rows;
        std::vector<int32_t> box;
    } cases[] = {
        {{{"shape", "disc"}, {"radius", 2}},
         {"......", "..##..", ".####.", ".####.", "..##..", "......"}, {1, 1, 4, 4}},
        {{{"shape", "rows"}, {"widths", {0, 2, 4, 6, 2, 0}}},
         {"......", "..##..", ".####.", "######", "..##..", "......"}, {0, 1, 5, 4}},
        {{{"shape", "pixels"}, {"rows", {"......", "......", "...###", "...#..", "......", "....#."}}},
         {"......", "......", "...###", "...#..", "......", "....#."}, {3, 2, 5, 5}},
        {{{"shape", "rectangle"}, {"left", 1}, {"top", 2}, {"right", 4}, {"bottom", 3}},
         {"......", "......", ".####.", ".####.", "......", "......"}, {1, 2, 4, 3}},
    };
    for (const auto& c : cases) {
        Game game;
        std::string error;
        ASSERT_TRUE(shapes::Make({{"mask", c.mask}}, &game, &error)) << error;
        const Sprite& s = *game.data.sprites[0];
        // Checked before Rows, which would read past the masks if the second were absent.
        ASSERT_EQ(s.maskCount, 2) << c.mask.dump() << ": one mask per frame";
        EXPECT_EQ(shapes::Rows(s, 0), c.rows) << c.mask.dump();
        EXPECT_EQ(shapes::Rows(s, 1), c.rows) << c.mask.dump();
        // With no box mode given, the box encloses the shape's set pixels and not the picture's
        // corner pixel.
        EXPECT_EQ((std::vector<int32_t>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}), c.box) << c.mask.dump();
    }
}

TEST(Sprites, DescribedMasksKeepTheBoxModeAndCollisionKind)
{
    const json rectangle = {{"shape", "rectangle"}, {"left", 1}, {"top", 2}, {"right", 4}, {"bottom", 3}};
    Game game;
    std::string error;
    // A box sprite keeps no masks: the rectangle gives it its box.
    ASSERT_TRUE(shapes::Make({{"mask", rectangle}, {"collision", "box"}}, &game, &error)) << error;
    EXPECT_EQ(game.data.sprites[0]->maskCount, 0);
    EXPECT_EQ((std::vector<int32_t>{game.data.sprites[0]->bboxLeft, game.data.sprites[0]->bboxTop,
                                    game.data.sprites[0]->bboxRight, game.data.sprites[0]->bboxBottom}),
              (std::vector<int32_t>{1, 2, 4, 3}));
    // A box set by hand stands, even past the frame; one shared mask when asked.
    game = Game();
    // Precise again, because the defaults come back with each call. The box to (9, 9) reaches past
    // the last row and column, 5, and must not be cut.
    ASSERT_TRUE(shapes::Make({{"mask", rectangle}, {"separate_masks", false}, {"bbox", "manual"}, {"bbox_left", 3},
                              {"bbox_top", 3}, {"bbox_right", 9}, {"bbox_bottom", 9}},
                             &game, &error))
        << error;
    // Refers into game, so it must not be used once game is replaced further down.
    const Sprite& s = *game.data.sprites[0];
    EXPECT_EQ(s.maskCount, 1);
    EXPECT_EQ((std::vector<int32_t>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}),
              (std::vector<int32_t>{3, 3, 9, 9}));
    // The mask keeps the whole rectangle, columns 1 to 4 of row 2, although the manual box only
    // begins at (3, 3).
    EXPECT_EQ(shapes::Rows(s, 0)[2], ".####.");
    // The full box is the frame's.
    game = Game();
    ASSERT_TRUE(shapes::Make({{"mask", rectangle}, {"bbox", "full"}}, &game, &error)) << error;
    // The frame's last column is 5; a box taken from the rectangle would end at 4.
    EXPECT_EQ(game.data.sprites[0]->bboxRight, 5);
}

TEST(Sprites, MaskShapeMistakesAreNamed)
{
    // Mistakes that can be told from the manifest alone. A missing radius gives the same message
    // as a negative one, and a fraction the same as a negative width.
    const struct {
        json mask;
        const char* message;
    } parse[] = {
        {{{"shape", "star"}}, "mask: shape: must be \"disc\", \"rows\", \"pixels\" or \"rectangle\""},
        {json::object(), "mask: shape: is required"},
        {{{"shape", "disc"}}, "mask: radius: must be above 0"},
        {{{"shape", "disc"}, {"radius", -1}}, "mask: radius: must be above 0"},
        {{{"shape", "rows"}}, "mask: widths: must give one width per row"},
        {{{"shape", "rows"}, {"widths", {2, 2.5}}}, "mask: widths[1]: must be a whole number"},
        {{{"shape", "rows"}, {"widths", {-2}}}, "mask: widths[0]: must be a whole number"},
        {{{"shape", "pixels"}, {"rows", {"..#", "..x"}}}, "mask: rows[1]: must be a text of '#' (set) and '.'"},
        {{{"shape", "rectangle"}, {"left", 3}, {"top", 0}, {"right", 2}, {"bottom", 1}},
         "mask: right: the rectangle must not be turned inside out"},
        {{{"shape", "rectangle"}, {"left", 0}, {"top", 0}, {"right", 2}}, "mask: bottom: is required"},
        {{{"shape", "disc"}, {"radius", 2}, {"centre", 1}}, "mask: centre: is not a field of this entry"},
        {"disc", "mask: must be an object"},
    };
    for (const auto& c : parse) {
        Game game;
        std::string error;
        EXPECT_FALSE(shapes::Make({{"mask", c.mask}}, &game, &error)) << c.mask.dump();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // These messages give the sprite's place in the list and its name, while those found later
        // begin with "sprite spr:".
        EXPECT_NE(error.find("sprites[0] \"spr\""), std::string::npos) << error;
    }
    // Shapes that do not fit the frame are found once its size is known.
    const struct {
        json mask;
        const char* message;
    } fit[] = {
        {{{"shape", "rows"}, {"widths", {2, 2, 2}}}, "sprite spr: mask: 3 row widths for a frame of 6 x 6"},
        {{{"shape", "rows"}, {"widths", {2, 2, 8, 2, 2, 2}}}, "sprite spr: mask: widths[2]: 8 is wider than the frame"},
        {{{"shape", "rows"}, {"widths", {2, 3, 2, 2, 2, 2}}}, "sprite spr: mask: widths[1]: 3 cannot be centred"},
        {{{"shape", "pixels"}, {"rows", {"......", "......"}}}, "sprite spr: mask: 2 pixel rows for a frame of 6 x 6"},
        {{{"shape", "pixels"}, {"rows", {"......", "......", ".......", "......", "......", "......"}}},
         "sprite spr: mask: rows[2] is 7 pixels long"},
        {{{"shape", "rectangle"}, {"left", 0}, {"top", 0}, {"right", 6}, {"bottom", 1}},
         "sprite spr: mask: the rectangle (0, 0, 6, 1) reaches outside the frame of 6 x 6"},
        {{{"shape", "rectangle"}, {"left", -1}, {"top", 0}, {"right", 2}, {"bottom", 1}}, "reaches outside the frame"},
    };
    // The limits come from the 6 x 6 frame. A width of 3 would leave 3 columns, which cannot be
    // shared equally between the two sides, and a right edge of 6 is already outside because edges
    // are included and the last column is 5.
    for (const auto& c : fit) {
        Game game;
        std::string error;
        EXPECT_FALSE(shapes::Make({{"mask", c.mask}}, &game, &error)) << c.mask.dump();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A shape needs frames to know its size.
    Game game;
    std::string error;
    // The empty list replaces the two default frames. The shape itself is valid, so only the
    // absence of a frame size is refused.
    EXPECT_FALSE(shapes::Make({{"frames", json::array()}, {"mask", {{"shape", "disc"}, {"radius", 2}}}}, &game, &error));
    EXPECT_NE(error.find("sprite spr: mask: a described mask needs frames"), std::string::npos) << error;
}

}  // namespace
}  // namespace datafile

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
    RgbaImage im{name, int(rows[0].size()), int(rows.size()), {}, false};
    for (const std::string& row : rows)
        for (char c : row) im.rgba.insert(im.rgba.end(), {255, 255, 255, uint8_t(c == '#' ? 255 : 0)});
    return im;
}

json Base()
{
    return json::parse(R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
        "texture_pages": {"images": [{"name": "a", "file": "a.png"}, {"name": "b", "file": "b.png"},
                                     {"name": "wide", "file": "wide.png"}]},
        "objects": [{"index": 0, "name": "o", "sprite": "spr", "mask": "spr"}]})");
}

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
    ASSERT_EQ(game.data.sprites.size(), 4u);
    const Sprite& s = *game.data.sprites[3];
    EXPECT_EQ(game.data.objects[0]->sprite, 3);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.height, 10);
    EXPECT_EQ((std::vector<int32_t>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}),
              (std::vector<int32_t>{2, 1, 8, 9}));
    EXPECT_EQ(s.frames, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(s.maskCount, 2);
    ASSERT_EQ(s.masks.size(), 2u * 10 * 2);  // two bytes a row
    EXPECT_EQ(s.masks[1 * 2 + 0], 0x20) << "a's pixel (2, 1)";
    EXPECT_EQ(s.masks[9 * 2 + 1], 0x80) << "a's pixel (8, 9)";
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
    EXPECT_EQ(s.bboxRight, 9);
    EXPECT_EQ(s.bboxTop, 0);
    ASSERT_EQ(s.maskCount, 1);
    EXPECT_EQ(s.masks[1 * 2], 0x20);
    EXPECT_EQ(s.masks[2 * 2], 0x0C);
    EXPECT_EQ(game.data.sprites[1]->maskCount, 0);
}

TEST(Sprites, WrittenAndReadBack)
{
    json m = Base();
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
    EXPECT_EQ(decoded.content.sprites[1], game.data.sprites[1]);
    EXPECT_EQ(decoded.content.sprites[1]->bboxBottom, 4);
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
        m["sprites"] = {c.sprite};
        Game game;
        std::string error;
        EXPECT_FALSE(ParseManifest(m.dump(), "game.json", &game, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Frames of different sizes.
    json m = Base();
    m["sprites"] = {{{"index", 0}, {"name", "spr"}, {"frames", {"a", "wide"}}}};
    Game game;
    std::string error;
    EXPECT_FALSE(Make(m, &game, &error));
    EXPECT_NE(error.find("is not the size of the first"), std::string::npos) << error;
}

}  // namespace
}  // namespace datafile

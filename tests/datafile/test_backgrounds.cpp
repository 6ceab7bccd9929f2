// Backgrounds in the manifest: images of the texture pages with their flags,
// written into BGND and named by room backgrounds, and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "runner/core/datafile_format.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/manifest.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/texture_pages.h"
#include "tools/datafile/writer.h"

namespace datafile {
namespace {

using json = nlohmann::json;

// The smallest manifest the cases build on. The order of the images matters: sky becomes page
// entry 0 and sea entry 1, the numbers a background's image name resolves to.
json Base()
{
    return json::parse(R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
        "texture_pages": {"images": [{"name": "sky", "file": "sky.png"}, {"name": "sea", "file": "sea.png"}]}})");
}

RgbaImage Filled(const char* name, int w, int h)
{
    RgbaImage im{name, w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255), false};
    return im;
}

// Parses first, then packs images made in memory. They are passed in the manifest's order, sky
// before sea, because the parsed backgrounds refer to page entries by number. If parsing fails,
// nothing is packed and the error is the parser's.
bool Make(const json& m, Game* game, std::string* error)
{
    if (!ParseManifest(m.dump(), "game.json", game, error)) return false;
    return PackImages({Filled("sky", 8, 4), Filled("sea", 6, 6)}, 64, 2, &game->data.pages, error);
}

// Copies the bytes because an offset in the file need not be aligned for a 32-bit read. There is
// no bounds check, so at + 4 must lie within bytes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST(ManifestBackgrounds, ImagesFlagsAndRoomReferencesAreWrittenAndReadBack)
{
    json m = Base();
    // Index 1 is left out on purpose: the list still gets three places, with the middle one empty.
    // bg_none has no image and sets no flags, which shows the defaults, entry -1 and preload on.
    m["backgrounds"] = {{{"index", 0}, {"name", "bg_none"}},
                        {{"index", 2}, {"name", "bg_sea"}, {"image", "sea"}, {"transparent", true},
                         {"smooth", true}, {"preload", false}}};
    m["rooms"][0]["backgrounds"] = {{{"background", "bg_sea"}, {"visible", true}, {"stretch", true}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Make(m, &game, &error)) << error;
    ASSERT_EQ(game.data.backgrounds.size(), 3u);
    EXPECT_FALSE(game.data.backgrounds[1].has_value());
    EXPECT_EQ(game.data.backgrounds[0]->entry, -1);
    EXPECT_TRUE(game.data.backgrounds[0]->preload);
    const Background& sea = *game.data.backgrounds[2];
    EXPECT_EQ(sea.entry, 1);
    EXPECT_TRUE(sea.transparent);
    EXPECT_TRUE(sea.smooth);
    EXPECT_FALSE(sea.preload);
    EXPECT_EQ(game.data.rooms[0]->backgrounds[0].background, 2);
    EXPECT_EQ(game.data.rooms[0]->backgrounds[0].stretch, 1);

    const std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile file;
    // The message is evaluated only when the read fails, so front() isn't called on the empty
    // error list of a good read.
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file)) << file.errors.front();
    EXPECT_TRUE(file.content.backgrounds == game.data.backgrounds);
    EXPECT_TRUE(file.content.rooms == game.data.rooms);
    const std::string dump = DumpDataFile(file);
    EXPECT_NE(dump.find("background 2 \"bg_sea\": transparent 1, smooth 1, preload 0, page entry 1"), std::string::npos)
        << dump;

    // The entry's page word is the offset of the image's TPAG entry, whose
    // full size is the image's.
    const Chunk* bgnd = nullptr;
    for (const Chunk& c : file.chunks)
        if (c.tag == kTagBGND) bgnd = &c;
    ASSERT_NE(bgnd, nullptr);
    // The chunk's body starts with the count, followed by one 32-bit offset per place: place 0 at
    // +4, place 1 at +8, place 2 at +12. An empty place keeps its position with offset 0, so the
    // indices after it don't shift.
    ASSERT_EQ(U32At(bytes, bgnd->body), 3u);
    EXPECT_EQ(U32At(bytes, bgnd->body + 8), 0u) << "the empty slot";
    const uint32_t entry = U32At(bytes, bgnd->body + 12);
    EXPECT_EQ(U32At(bytes, entry + bgnd::kTransparent), 1u);
    EXPECT_EQ(U32At(bytes, entry + bgnd::kPreload), 0u);
    EXPECT_EQ(int32_t(U32At(bytes, entry + bgnd::kVersion)), bgnd::kWrittenVersion);
    const uint32_t page = U32At(bytes, entry + bgnd::kPageEntry);
    int16_t full[2];
    // Width and height are two 16-bit numbers 16 bytes into the page entry. 6 by 6 can only be
    // sea, since sky is 8 by 4.
    std::memcpy(full, bytes.data() + page + 16, 4);
    EXPECT_EQ(full[0], 6);
    EXPECT_EQ(full[1], 6);
}

TEST(ManifestBackgrounds, AnImageThatIsNoPageImageIsRefused)
{
    json m = Base();
    m["backgrounds"] = {{{"index", 0}, {"name", "bg"}, {"image", "moon"}}};
    Game game;
    std::string error;
    EXPECT_FALSE(Make(m, &game, &error));
    // The message has to name both the field at fault and the background it belongs to.
    EXPECT_NE(error.find("image"), std::string::npos) << error;
    EXPECT_NE(error.find("bg"), std::string::npos) << error;
}

TEST(ManifestBackgrounds, AReaderRefusesAPageWordThatIsNoEntry)
{
    json m = Base();
    m["backgrounds"] = {{{"index", 0}, {"name", "bg"}, {"image", "sky"}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Make(m, &game, &error)) << error;
    std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile file;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file));
    size_t body = 0;
    for (const Chunk& c : file.chunks)
        if (c.tag == kTagBGND) body = c.body;
    // With a single background, its offset is the first word after the count.
    const uint32_t entry = U32At(bytes, body + 4);
    const uint32_t wrong = entry;  // the entry itself is no page entry
    // Overwrites one word in place, so the file's length and all other offsets still hold and the
    // page word is the only damage.
    std::memcpy(bytes.data() + entry + bgnd::kPageEntry, &wrong, 4);
    DecodedFile damaged;
    // The result is left aside; what counts is the reported error, and that the background is
    // still decoded, with entry -1 in place of the bad reference.
    ReadDataFile(bytes.data(), bytes.size(), &damaged);
    ASSERT_FALSE(damaged.errors.empty());
    EXPECT_NE(damaged.errors.front().find("names no texture-page entry"), std::string::npos);
    EXPECT_EQ(damaged.content.backgrounds[0]->entry, -1);
}

TEST(ManifestBackgrounds, RoomTilesNameTheirBackgroundAndTakeTheNextIds)
{
    json m = Base();
    m["backgrounds"] = {{{"index", 0}, {"name", "bg_sky"}, {"image", "sky"}}};
    // The first and third tiles give no id and the second does, so numbering can't simply run in
    // list order: the given id has to be known before the first tile gets one.
    m["rooms"][0]["tiles"] = {
        {{"background", "bg_sky"}, {"x", 10}, {"y", 20}, {"left", 2}, {"top", 1}, {"width", 4}, {"height", 3},
         {"depth", 1000}, {"scale_x", 2}, {"colour", "0x80FF0000"}},
        {{"background", "bg_sky"}, {"id", 10000007}},
        {{"background", "bg_sky"}},
    };
    Game game;
    std::string error;
    ASSERT_TRUE(Make(m, &game, &error)) << error;
    const auto& tiles = game.data.rooms[0]->tiles;
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].background, 0);
    EXPECT_EQ((std::vector<int32_t>{tiles[0].x, tiles[0].y, tiles[0].left, tiles[0].top, tiles[0].width,
                                    tiles[0].height, tiles[0].depth}),
              (std::vector<int32_t>{10, 20, 2, 1, 4, 3, 1000}));
    EXPECT_EQ(tiles[0].scaleX, 2.0f);
    EXPECT_EQ(tiles[0].colour, 0x80FF0000u);
    EXPECT_EQ(tiles[1].id, 10000007);
    EXPECT_EQ(tiles[0].id, 10000008) << "open ids follow the given ones";
    EXPECT_EQ(tiles[2].id, 10000009);
    // The header records the highest id in use: 10000007 was given, then 10000008 and 10000009
    // were handed out.
    EXPECT_EQ(game.data.header.lastTileId, 10000009u);

    const std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile file;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file)) << file.errors.front();
    EXPECT_TRUE(file.content.rooms == game.data.rooms);

    // Replaces the whole tile list, so the missing background is the only thing wrong. Each
    // refused manifest is parsed into a fresh Game, which keeps the results of the good one out of
    // it.
    m["rooms"][0]["tiles"] = {{{"x", 1}}};
    Game missing;
    EXPECT_FALSE(Make(m, &missing, &error));
    EXPECT_NE(error.find("background"), std::string::npos) << error;
    m["rooms"][0]["tiles"] = {{{"background", "bg_sky"}, {"id", 5}}};
    Game low;
    EXPECT_FALSE(Make(m, &low, &error)) << "an id below the tile range";
}

}  // namespace
}  // namespace datafile

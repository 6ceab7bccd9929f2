// The game's backgrounds and tile sets as its data file carries them, and the
// ground tiles of the stage rooms: their layers, counts, rows and bounds.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/game_file.h"

namespace {

using game_test::Game;

// A name's position is its background index, and the tests below use those numbers directly: 0 is
// back_title, 4 is back_st7_b, 16 is bg_half_black. Reordering the list means changing them too.
const char* const kBackgrounds[] = {"back_title", "back_st4_a", "back_st5_a", "back_st7_a",
                                    "back_st7_b", "bg_test",    "tile_st1",   "tile_st2",
                                    "tile_st3_a", "tile_st3_b", "tile_st3_c", "tile_st4_a",
                                    "tile_st4_b", "tile_st5_a", "tile_st6",   "tile_st7",
                                    "bg_half_black"};

// Finds a room by name, passing over empty slots. A miss records a failure without stopping the
// test and hands back an empty room, so callers check that there are tiles before indexing them.
const datafile::Room& RoomNamed(const std::string& name)
{
    for (const auto& r : Game().file.content.rooms)
        if (r && r->name == name) return *r;
    ADD_FAILURE() << "no room " << name;
    // Static because the caller keeps a reference to it.
    static const datafile::Room kNone{};
    return kNone;
}

// The whole picture of a background, decoded once.
const datafile::RgbaImage& Picture(int32_t background)
{
    // Callers hold references into this map while others are added; a std::map never moves its
    // elements, so they stay good.
    static std::map<int32_t, datafile::RgbaImage> pictures;
    if (auto it = pictures.find(background); it != pictures.end()) return it->second;
    // The slot is made before decoding, so a background without a picture is remembered as an
    // empty image. An index outside the table makes at() throw.
    datafile::RgbaImage& out = pictures[background];
    const auto& b = Game().file.content.backgrounds.at(size_t(background));
    if (b && b->entry >= 0) {
        out = game_test::EntryImage(size_t(b->entry));
        out.name = b->name;
    }
    return out;
}

// Texels within a rectangle of a picture whose alpha is above `least`.
int Ink(const datafile::RgbaImage& im, int left, int top, int width, int height, int least = 127)
{
    // Clips at the right and bottom edges alone: left and top must not be negative. Pixels are
    // four bytes, row by row, alpha last, so in a picture 256 wide the alpha of x 3, y 2 is byte
    // (2 * 256 + 3) * 4 + 3 = 2063. The default threshold counts alpha from 128 up; 0 counts
    // whatever is not fully clear.
    int n = 0;
    for (int y = top; y < top + height && y < im.height; ++y)
        for (int x = left; x < left + width && x < im.width; ++x)
            n += im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + 3] > least;
    return n;
}

TEST(GameScenery, BackgroundsLoadAtTheirIndicesWithPictures)
{
    const auto& backgrounds = Game().file.content.backgrounds;
    // Fatal, since the loop indexes the name table by the same number.
    ASSERT_EQ(backgrounds.size(), std::size(kBackgrounds));
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        ASSERT_TRUE(backgrounds[i]) << i;
        EXPECT_EQ(backgrounds[i]->name, kBackgrounds[i]) << i;
        ASSERT_GE(backgrounds[i]->entry, 0) << kBackgrounds[i] << " has no picture";
        const datafile::RgbaImage& im = Picture(int32_t(i));
        // More than an eighth of the texels must show something: over 8192 of the 65536 in a 256
        // by 256 picture.
        EXPECT_GT(Ink(im, 0, 0, im.width, im.height, 0), im.width * im.height / 8) << kBackgrounds[i];
    }
    const datafile::RgbaImage& title = Picture(0);
    EXPECT_EQ((std::pair{title.width, title.height}), (std::pair{256, 256}));
    // Tiled only downwards, the stage-4 backdrop spans the play field's width.
    EXPECT_GE(Picture(1).width, 480);
}

TEST(GameScenery, TheMenuVeilDimsEvenly)
{
    // Tiled over the menus' sparkles: black at half strength in every texel.
    const datafile::RgbaImage& veil = Picture(16);
    // Without this an undecoded picture would pass, as the loop would have nothing to check.
    ASSERT_FALSE(veil.rgba.empty());
    for (size_t i = 0; i < veil.rgba.size(); i += 4) {
        EXPECT_EQ((std::vector<int>{veil.rgba[i], veil.rgba[i + 1], veil.rgba[i + 2]}), (std::vector<int>{0, 0, 0}));
        // One step either way is allowed, because half of 255 is not a whole number.
        EXPECT_NEAR(veil.rgba[i + 3], 128, 1) << "texel " << i / 4;
    }
}

TEST(GameScenery, BackdropsBehindEverythingAreOpaqueAndTheOverlayIsNot)
{
    // Drawn first and tiled over the whole view: a hole would show the room colour.
    for (int32_t b : {0, 1, 2, 3}) {
        const datafile::RgbaImage& im = Picture(b);
        // The count equals the area when no texel has an alpha below 128.
        EXPECT_EQ(Ink(im, 0, 0, im.width, im.height), im.width * im.height) << im.name;
    }
    // Faded in over the running stage: the stars must show between its clouds.
    const datafile::RgbaImage& clouds = Picture(4);
    const int ink = Ink(clouds, 0, 0, clouds.width, clouds.height);
    EXPECT_GT(ink, 0);
    // Some cloud, but under nine tenths of the area. The product comes before the division so that
    // integer rounding does not lose the fraction.
    EXPECT_LT(ink, clouds.width * clouds.height * 9 / 10);
}

TEST(GameScenery, RoomBackgroundSlots)
{
    // These rooms share one first slot: visible, back_title, at the origin, tiled both ways and
    // standing still.
    for (const char* name : {"rm_title", "rm_setting", "rm_select", "rm_select_main", "rm_replay", "rm_playdata",
                             "rm_challenge", "rm_music", "rm_clear_rep"}) {
        const datafile::RoomBackground& s = RoomNamed(name).backgrounds[0];
        EXPECT_EQ((std::vector<int>{s.visible, s.background, s.x, s.y, s.tileX, s.tileY, s.speedX, s.speedY}),
                  (std::vector<int>{1, 0, 0, 0, 1, 1, 0, 0}))
            << name;
    }
    // Leaves out x and the speeds; the values below read visible, background, y, tiled across,
    // tiled down.
    const auto slot = [](const char* room, size_t i) {
        const datafile::RoomBackground& s = RoomNamed(room).backgrounds[i];
        return std::vector<int>{s.visible, s.background, s.y, s.tileX, s.tileY};
    };
    EXPECT_EQ(slot("rm_stage_4", 0), (std::vector<int>{1, 1, 0, 0, 1})) << "tiled down only";
    EXPECT_EQ(slot("rm_stage_5", 0), (std::vector<int>{1, 2, 0, 1, 1}));
    // Hidden slots still name a background, here index 5, bg_test.
    EXPECT_EQ(slot("rm_stage_6", 0), (std::vector<int>{0, 5, 0, 1, 1}));
    EXPECT_EQ(slot("rm_stage_challenge", 0), (std::vector<int>{0, 5, 0, 1, 1}));
    EXPECT_EQ(slot("rm_stage_7", 0), (std::vector<int>{1, 3, 0, 1, 1}));
    // Three hidden copies of back_st7_b, tiled across only, each at its own height.
    EXPECT_EQ(slot("rm_stage_7", 1), (std::vector<int>{0, 4, 128, 1, 0}));
    EXPECT_EQ(slot("rm_stage_7", 2), (std::vector<int>{0, 4, 640, 1, 0}));
    EXPECT_EQ(slot("rm_stage_7", 3), (std::vector<int>{0, 4, 256, 1, 0}));
}

// Every stage room's tile layers: the tile sets at each depth, and the
// highest row.
TEST(GameScenery, StageRoomsHoldTheirTileLayers)
{
    using Layers = std::map<int, std::set<std::string>>;
    // y grows downwards, so the highest row is the smallest y, often far above 0.
    const struct {
        const char* room;
        Layers layers;
        int highest;
    } cases[] = {
        {"rm_stage_1", {{1000000, {"tile_st1"}}}, -1856},
        {"rm_stage_2", {{1000000, {"tile_st2"}}}, -2752},
        {"rm_stage_3", {{1000000, {"tile_st3_a"}}, {999999, {"tile_st3_b", "tile_st3_c"}}, {999998, {"tile_st3_b"}}}, -2848},
        {"rm_stage_4", {{1000000, {"tile_st4_a", "tile_st4_b"}}}, -3744},
        {"rm_stage_5", {{1000000, {"tile_st5_a"}}}, -3296},
        {"rm_stage_6", {{1000000, {"tile_st6"}}}, 0},
        {"rm_stage_7", {{1000001, {"tile_st4_b", "tile_st7"}}, {1000000, {"tile_st7"}}, {999999, {"tile_st7"}}}, -3744},
        {"rm_stage_challenge", {{1000000, {"tile_st6"}}}, 0},
        {"rm_stage_tutorial", {{1000000, {"tile_st1"}}}, -1856},
        {"rm_stage_debug", {{1000000, {"tile_st6"}}}, -32},
    };
    const auto& content = Game().file.content;
    for (const auto& c : cases) {
        const datafile::Room& r = RoomNamed(c.room);
        ASSERT_FALSE(r.tiles.empty()) << c.room;
        Layers layers;
        // Starts from a real tile, because starting from 0 would hide a room whose top row lies
        // below 0.
        int highest = r.tiles[0].y;
        for (const datafile::RoomTile& t : r.tiles) {
            // Both bounds are fatal since the index is used next, and the sign is checked before
            // the cast turns a negative number into a huge one.
            ASSERT_GE(t.background, 0) << c.room;
            ASSERT_LT(size_t(t.background), content.backgrounds.size()) << c.room;
            // Gathers the names for each depth. The maps are compared whole, so an extra layer or
            // a stray tile set fails as much as a missing one.
            layers[t.depth].insert(content.backgrounds[size_t(t.background)]->name);
            highest = std::min(highest, t.y);
            // Cut from within its tile set, from a part that is drawn, and
            // laid inside the play field's width.
            const datafile::RgbaImage& set = Picture(t.background);
            EXPECT_TRUE(t.left >= 0 && t.top >= 0 && t.width > 0 && t.height > 0 && t.left + t.width <= set.width &&
                        t.top + t.height <= set.height)
                << c.room << ": tile at " << t.x << ", " << t.y;
            EXPECT_GT(Ink(set, t.left, t.top, t.width, t.height), 0) << c.room << ": an empty cell";
            EXPECT_TRUE(t.x >= 0 && t.x + t.width <= 480) << c.room << ": tile at " << t.x << ", " << t.y;
            EXPECT_EQ((std::vector<float>{t.scaleX, t.scaleY}), (std::vector<float>{1, 1}));
            EXPECT_EQ(t.colour, 0xFFFFFFFFu);
        }
        EXPECT_EQ(layers, c.layers) << c.room;
        EXPECT_EQ(highest, c.highest) << c.room;
    }
    // No other room holds tiles.
    for (size_t i = 0; i < 17; ++i) EXPECT_TRUE(content.rooms[i]->tiles.empty()) << content.rooms[i]->name;
    // Indices 17 to 26 are skipped, ten rooms, as many as the cases above. The ranges are fixed
    // numbers, so inserting a room shifts them.
    for (size_t i = 27; i < 30; ++i) EXPECT_TRUE(content.rooms[i]->tiles.empty()) << content.rooms[i]->name;
}

// Rows of tiles laid down a room: each (y, x, width) once, in order.
std::vector<std::vector<int>> Rows(const datafile::Room& r)
{
    std::vector<std::vector<int>> rows;
    // y leads so that sorting runs down the room; the height, fourth, lets a caller work out where
    // the next row should begin.
    for (const datafile::RoomTile& t : r.tiles) rows.push_back({t.y, t.x, t.width, t.height});
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(GameScenery, StageOnesGroundCoversTheFieldInItsGivenCount)
{
    const datafile::Room& stage1 = RoomNamed("rm_stage_1");
    ASSERT_EQ(stage1.tiles.size(), 1127u);
    // No hole: every point of the field from the highest row to the lowest is under a tile.
    const int top = -1856, bottom = 512;
    // The largest y of a tile's top edge, not of its bottom.
    int lowest = top;
    for (const datafile::RoomTile& t : stage1.tiles) lowest = std::max(lowest, t.y);
    EXPECT_EQ(lowest, bottom);
    // Looks at a grid of points 8 apart: 60 across and (512 + 1856) / 8 + 1 = 297 down.
    for (int y = top; y <= bottom; y += 8)
        for (int x = 0; x < 480; x += 8) {
            // Right and bottom edges are outside the tile, so neighbours that touch do not
            // overlap: a 32 wide tile at 0 covers 0 to 31.
            const bool covered = std::any_of(stage1.tiles.begin(), stage1.tiles.end(), [&](const datafile::RoomTile& t) {
                return x >= t.x && x < t.x + t.width && y >= t.y && y < t.y + t.height;
            });
            // Stops at the first hole rather than reporting thousands of points.
            if (!covered) {
                ADD_FAILURE() << "nothing under " << x << ", " << y;
                return;
            }
        }
    // The tutorial replays stage 1 over the same ground.
    const datafile::Room& tutorial = RoomNamed("rm_stage_tutorial");
    // Fatal, as the tiles are then paired by index.
    ASSERT_EQ(tutorial.tiles.size(), stage1.tiles.size());
    for (size_t i = 0; i < stage1.tiles.size(); ++i) {
        // Copies, so that clearing the ids leaves the loaded rooms as they were.
        datafile::RoomTile a = stage1.tiles[i], b = tutorial.tiles[i];
        a.id = b.id = 0;  // ids are the file's own, one per tile
        EXPECT_EQ(a, b) << "tile " << i;
    }
}

TEST(GameScenery, StripRoomsHaveOneFieldWideTileARow)
{
    // Count, first y and last y. In rm_stage_6, 29 strips from 0 to 1792 make 28 steps averaging
    // 64; the other two rooms take 8 steps over 512, again 64.
    const struct {
        const char* room;
        int count, first, last;
    } cases[] = {
        {"rm_stage_6", 29, 0, 1792},
        {"rm_stage_challenge", 9, 0, 512},
        {"rm_stage_debug", 9, -32, 480},
    };
    for (const auto& c : cases) {
        const datafile::Room& r = RoomNamed(c.room);
        ASSERT_EQ(int(r.tiles.size()), c.count) << c.room;
        const std::vector<std::vector<int>> rows = Rows(r);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][1], 0) << c.room;
            EXPECT_EQ(rows[i][2], 480) << c.room << ": a strip spans the field";
            // Each strip must start where the one above ends, with neither gap nor overlap. The
            // first has nothing above it.
            if (i > 0) EXPECT_EQ(rows[i][0], rows[i - 1][0] + rows[i - 1][3]) << c.room << ": rows meet";
        }
        EXPECT_EQ(rows.front()[0], c.first) << c.room;
        EXPECT_EQ(rows.back()[0], c.last) << c.room;
    }
}

TEST(GameScenery, TileIdsAreUniqueAcrossTheGame)
{
    // A repeated id leaves the set smaller than the count. The set is sorted, so its ends give the
    // smallest id and the largest, which the header must record as the last one.
    std::set<int32_t> ids;
    size_t count = 0;
    for (const auto& r : Game().file.content.rooms)
        for (const datafile::RoomTile& t : r->tiles) {
            ids.insert(t.id);
            ++count;
        }
    EXPECT_EQ(ids.size(), count);
    EXPECT_GT(*ids.begin(), 10000000);
    EXPECT_EQ(Game().file.content.header.lastTileId, uint32_t(*ids.rbegin()));
}

}  // namespace

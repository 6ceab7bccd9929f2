// Layers read from room records of the data file, copied into live rooms,
// and written to and read back from a saved room.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/console.h"
#include "runner/io/buffer.h"
#include "runner/layer/layers.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Layer records as the data file holds them.
class LayerFile {
public:
    // Offset 0 means "no name" in the records below, so the file starts with filler and no text
    // can land there.
    LayerFile() { w_.Zeros(8); }

    // Returns the text's offset from the start of the file, to be put into a header later. The
    // terminator is written too, because names are used in place, and the padding keeps the words
    // that follow aligned.
    uint32_t Text(const char* t)
    {
        const uint32_t at = uint32_t(w_.Size());
        w_.Bytes(t, std::strlen(t) + 1);
        w_.Align4();
        return at;
    }
    // Writes the part shared by the layer types and notes its offset for Finish. The fields of the
    // type must be written straight after it, with nothing in between.
    void Header(uint32_t name, int32_t id, int32_t type, int32_t depth)
    {
        layers_.push_back(uint32_t(w_.Size()));
        w_.U32(name);
        w_.I32(id);
        w_.I32(type);
        w_.I32(depth);
        w_.F32(1.5f), w_.F32(-2.0f), w_.F32(0.25f), w_.F32(0);
        w_.U32(1);
    }
    void Background(int32_t id, int32_t depth, uint32_t colour)
    {
        Header(0, id, 1, depth);
        // Read back as sprite 7 with visible, htiled and stretch set, and foreground and vtiled
        // clear.
        const int32_t words[] = {1, 0, 7, 1, 0, 1};
        for (int32_t v : words) w_.I32(v);
        w_.U32(colour);
        w_.F32(2), w_.F32(0.5f), w_.I32(1);
    }
    void Instances(int32_t id, int32_t depth, std::vector<int32_t> ids)
    {
        Header(0, id, 2, depth);
        w_.I32(int32_t(ids.size()));
        for (int32_t v : ids) w_.I32(v);
    }
    // Tiles name sprites tileSprites, sprites name spriteSprites.
    void Assets(uint32_t name, int32_t id, int32_t depth, std::vector<int32_t> tileSprites,
                std::vector<int32_t> spriteSprites, uint32_t colour)
    {
        // The tile and sprite records and their lists go out before the header, since the layer
        // ends in the offsets of the two lists and those must be known by then.
        std::vector<uint32_t> tiles, sprites;
        for (int32_t s : tileSprites) {
            tiles.push_back(uint32_t(w_.Size()));
            // The sprite is the third word, and the four after it run from left 1 to height 4. The
            // scales that follow are 1 and -1, so a flipped tile is covered.
            const int32_t words[] = {10, 20, s, 1, 2, 3, 4, 0, 0};
            for (int32_t v : words) w_.I32(v);
            w_.F32(1), w_.F32(-1), w_.U32(colour);
        }
        for (int32_t s : spriteSprites) {
            sprites.push_back(uint32_t(w_.Size()));
            w_.U32(0), w_.I32(s), w_.I32(5), w_.I32(6), w_.F32(2), w_.F32(3), w_.U32(colour), w_.F32(1), w_.I32(0);
            w_.F32(1.5f), w_.F32(45);
        }
        const uint32_t tileList = List(tiles), spriteList = List(sprites);
        Header(name, id, 3, depth);
        w_.U32(tileList), w_.U32(spriteList);
    }
    void Tiles(int32_t id, int32_t depth, int32_t width, int32_t height, int32_t cellsWritten)
    {
        Header(0, id, 4, depth);
        w_.I32(0), w_.I32(width), w_.I32(height);
        // Cells count up from 1. Writing fewer than width * height makes a record that claims more
        // than the file holds.
        for (int32_t n = 0; n < cellsWritten; ++n) w_.U32(uint32_t(n + 1));
    }
    // The list of the layers so far, and the file.
    uint32_t Finish(int32_t claimedCount = -1)
    {
        // Returns the offset of the layer list. A claimedCount of 0 or more replaces only the
        // count that is written, not the offsets after it, which is how a list that lies about its
        // length is made.
        const uint32_t at = uint32_t(w_.Size());
        w_.I32(claimedCount >= 0 ? claimedCount : int32_t(layers_.size()));
        for (uint32_t l : layers_) w_.U32(l);
        bytes_ = w_.Take();
        return at;
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    // An empty list still gets a count of 0 and an offset of its own, so a layer without sprites
    // points at a real list.
    uint32_t List(const std::vector<uint32_t>& entries)
    {
        const uint32_t at = uint32_t(w_.Size());
        w_.I32(int32_t(entries.size()));
        for (uint32_t e : entries) w_.U32(e);
        return at;
    }
    datafile::Writer w_;
    std::vector<uint32_t> layers_;
    std::vector<uint8_t> bytes_;
};

// Holds a room filled from a file and, in the tests that need one, a second room copied or read
// back from it.
class LayerLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        Console_BeginCapture();
        Layer_LargestLoadedId = Layer_LastIssuedId = Layer_NextElementId = 0;
        Run_LayeredRooms = true;
    }
    void TearDown() override
    {
        // Both rooms go while Game_Data is still set, as their layers may hold names and cells
        // that lie in the file and not on the heap. Deleting a null copy does nothing.
        delete room;
        delete copy;
        Game_Data = nullptr;
        Game_DataSize = 0;
        Run_LayeredRooms = false;
        Console_TakeCapture();
    }
    // Loads as the data file: names and cells stay in it.
    bool Load(LayerFile& f, uint32_t list)
    {
        // The loaded layers point into f's bytes, so f has to stay alive and unchanged for as long
        // as a test reads names or cells.
        Game_Data = f.Bytes().data();
        Game_DataSize = f.Bytes().size();
        return Layer_LoadRoomLayers(room, Game_Data, Game_DataSize, list, 3);
    }
    static std::vector<int32_t> Kinds(const CLayer* l)
    {
        // Gives one number per element, front to back. For example, 405 is an element of kind 4
        // with sprite 5, while a tile with sprite 3 is just 3.
        std::vector<int32_t> out;
        // Tiles by their sprite; other kinds as kind * 100 + sprite.
        for (const CLayerElement* e = l->first; e; e = e->next)
            out.push_back(e->kind == kLayerTile ? e->sprite : e->kind * 100 + e->sprite);
        return out;
    }
    std::vector<int32_t> LayerIds(const CGameRoom* r) const
    {
        std::vector<int32_t> out;
        // A room without layers may have no list at all, which counts as empty.
        if (r->layers)
            for (const CLayer* l = r->layers->first; l; l = l->next) out.push_back(l->id);
        return out;
    }

    CGameRoom* room = new CGameRoom();
    CGameRoom* copy = nullptr;
};

TEST_F(LayerLoad, ReadsEveryLayerTypeInDepthOrder)
{
    LayerFile f;
    const uint32_t assetsName = f.Text("Assets");
    f.Background(10, 100, 0x80FF0000u);
    f.Assets(assetsName, 7, 50, {1, 2, 3}, {4, 5}, 0xFF0000FFu);
    f.Tiles(3, 0, 3, 2, 6);
    f.Instances(4, -10, {100001, 100002});
    // Finish runs before the body of Load, so the bytes are in place when Load takes their
    // address.
    ASSERT_TRUE(Load(f, f.Finish()));
    // The file order is 10, 7, 3, 4. Sorted by rising depth, -10, 0, 50, 100, it becomes 4, 3, 7,
    // 10.
    EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{4, 3, 7, 10}));
    EXPECT_EQ(Layer_LargestLoadedId, 10);

    const CLayer* bg = Layer_FindInRoom(room, 10);
    ASSERT_TRUE(bg && bg->first && bg->first->settings);
    const LayerBackgroundData* b = bg->first->settings;
    // Red in the file's order becomes red as a script colour.
    EXPECT_EQ(b->blend, 0x0000FFu);
    // 0x80FF0000 splits into an alpha byte of 0x80, which is 128 of 255, and a red byte that moves
    // from the high end to the low end.
    EXPECT_FLOAT_EQ(b->alpha, 128.0f / 255.0f);
    EXPECT_EQ(b->sprite, 7);
    EXPECT_TRUE(b->visible && b->htiled && b->stretch);
    EXPECT_FALSE(b->foreground || b->vtiled);
    EXPECT_FLOAT_EQ(b->imageIndex, 2);
    EXPECT_EQ(b->speedType, 1);
    EXPECT_FLOAT_EQ(bg->x, 1.5f);
    EXPECT_FLOAT_EQ(bg->hspeed, 0.25f);

    // Tiles A B C then sprites S T, each put at the front: T S C B A.
    const CLayer* assets = Layer_FindByName(room, "assets");
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(Kinds(assets), (std::vector<int32_t>{405, 404, 3, 2, 1}));
    const CLayerElement* t = assets->first;
    // 0xFF0000FF gives alpha 255 / 255 = 1 and keeps its low three bytes, 0x0000FF, as they stand.
    EXPECT_EQ(t->blend, 0xFFu);  // sprite colours are not reordered
    EXPECT_FLOAT_EQ(t->alpha, 1.0f);
    EXPECT_FLOAT_EQ(t->angle, 45.0f);
    EXPECT_FLOAT_EQ(t->imageIndex, 1.5f);
    // Each element goes to the front, so the last one is the first tile written, the one with
    // sprite 1.
    const CLayerElement* a = assets->last;
    EXPECT_EQ(a->kind, kLayerTile);
    EXPECT_EQ(a->left, 1);
    EXPECT_EQ(a->height, 4);
    EXPECT_FLOAT_EQ(a->yscale, -1.0f);
    EXPECT_EQ(a->visible, 1);

    const CLayer* tiles = Layer_FindInRoom(room, 3);
    ASSERT_TRUE(tiles && tiles->first);
    const CLayerElement* map = tiles->first;
    ASSERT_EQ(map->kind, kLayerTilemap);
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->height, 2);
    EXPECT_EQ(map->tiles[5], 6u);
    // The cells are used where they lie in the file, so they must not be freed or written through
    // this room.
    EXPECT_TRUE(Memory_IsStatic(map->tiles));

    const CLayer* inst = Layer_FindInRoom(room, 4);
    ASSERT_EQ(inst->count, 2);
    EXPECT_EQ(inst->first->instanceId, 100002);
    // Loading stores only the id; the pointer is filled in when the room starts.
    EXPECT_EQ(inst->first->instance, nullptr);

    // Ids of layers made later follow the largest loaded one.
    EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 11);
}

TEST_F(LayerLoad, DamagedListsAndRecordsAreRefused)
{
    {
        LayerFile f;
        f.Background(1, 0, 0);
        // The list claims a million layers but holds one offset, so it is refused as a whole and
        // the one good layer is not kept either.
        ASSERT_FALSE(Load(f, f.Finish(1000000)));
        EXPECT_EQ(room->layers ? room->layers->count : 0, 0);
    }
    {
        // The tile layer claims more cells than the file holds; the others load.
        LayerFile f;
        f.Background(1, 0, 0);
        // 1000 * 1000 cells need 4,000,000 bytes and only 16 are there.
        f.Tiles(2, 5, 1000, 1000, 4);
        const uint32_t list = f.Finish();
        // Empties the capture so that the log holds nothing but this load's messages. It is
        // started again afterwards because TearDown takes it once more.
        Console_TakeCapture();
        Console_BeginCapture();
        EXPECT_FALSE(Load(f, list));
        const std::string log = Console_TakeCapture();
        Console_BeginCapture();
        EXPECT_NE(log.find("ROOM: room 3: tile layer 2"), std::string::npos) << log;
        // False does not mean an empty room: one bad record makes the result false, yet the layers
        // that could be read stay.
        EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{1}));
    }
}

TEST_F(LayerLoad, CopyReversesElementsAndGivesTilemapsTheirOwnCells)
{
    LayerFile f;
    f.Assets(0, 7, 50, {1, 2, 3}, {}, 0xFFFFFFFFu);
    f.Tiles(3, 0, 2, 2, 4);
    f.Background(9, 80, 0xFF00FF00u);
    ASSERT_TRUE(Load(f, f.Finish()));
    Layer_FindInRoom(room, 3)->first->mask = 0x7FFFF;

    copy = new CGameRoom();
    Layer_CopyRoomLayers(copy, room);
    EXPECT_EQ(LayerIds(copy), LayerIds(room));
    const CLayer* assets = Layer_FindInRoom(copy, 7);
    ASSERT_NE(assets, nullptr);
    // The source reads 3, 2, 1 from the front. Each copy is again put at the front, which turns
    // the list round to the file's order.
    EXPECT_EQ(Kinds(assets), (std::vector<int32_t>{1, 2, 3}));
    // Element ids are kept and found through the copy's lookup.
    CLayer* holder = nullptr;
    const CLayerElement* first = Layer_FindInRoom(room, 7)->first;
    // The same id now exists in both rooms, so an element id means something only together with
    // its room.
    EXPECT_NE(Room_FindLayerElement(copy, first->id, &holder), first);
    EXPECT_EQ(holder, assets);

    CLayerElement* map = Layer_FindInRoom(copy, 3)->first;
    // The source's 0x7FFFF is not carried over as it is; the live tilemap has the wider mask.
    EXPECT_EQ(map->mask, 0x7FFFFFFFu);
    EXPECT_FALSE(Memory_IsStatic(map->tiles));
    // Live cells may be changed by the game, so this write must not reach the source, whose cells
    // are the file's own bytes.
    map->tiles[0] = 99;
    EXPECT_EQ(Layer_FindInRoom(room, 3)->first->tiles[0], 1u);
    const LayerBackgroundData* b = Layer_FindInRoom(copy, 9)->first->settings;
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, Layer_FindInRoom(room, 9)->first->settings);
    // Green is the middle byte, so swapping red and blue leaves it alone, and the alpha byte is
    // split off.
    EXPECT_EQ(b->blend, 0x00FF00u);
}

// Adds a layer built by hand with one element of each of four kinds, using values that differ from
// the defaults so that a field lost in saving shows up.
class SavedLayers : public LayerLoad {
protected:
    CLayer* Filled()
    {
        CLayer* l = Layer_Create(room, 25, "Scenery");
        l->x = 3, l->vspeed = -1, l->endScript = -1, l->shader = 2;
        l->dynamic = 1;
        CLayerElement* bg = LayerElement_New(kLayerBackground);
        bg->settings = new LayerBackgroundData();
        bg->settings->sprite = 4, bg->settings->blend = 0x123456, bg->settings->imageSpeed = 0.5f;
        Layer_AddNewElement(room, l, bg, false);
        CLayerElement* map = LayerElement_New(kLayerTilemap);
        // The resize provides the 3 * 2 cells, so it has to come before the loop that fills them.
        Tilemap_Resize(map, 3, 2);
        // A high bit is set beside the index to show that a cell is saved whole and not just its
        // low part.
        for (int n = 0; n < 6; ++n) map->tiles[n] = 0x10000000u | uint32_t(n);
        map->tileset = 1, map->x = 8, map->frame = 1.5f, map->mask = 0xFFFF;
        Layer_AddNewElement(room, l, map, false);
        CLayerElement* s = LayerElement_New(kLayerSprite);
        s->sprite = 6, s->imageIndex = 3, s->angle = 90, s->blend = 0xFF00FF00u, s->y = -4;
        Layer_AddNewElement(room, l, s, false);
        CLayerElement* t = LayerElement_New(kLayerTile);
        t->sprite = 2, t->visible = 1, t->left = 5, t->top = 6, t->width = 7, t->height = 8, t->blend = 0xABCDEF;
        Layer_AddNewElement(room, l, t, false);
        return l;
    }
};

TEST_F(SavedLayers, RoundTripThroughABuffer)
{
    CLayer* source = Filled();
    // The buffer starts far smaller than a saved layer, so the writing also has to make it grow.
    Buffer_Standard buffer(16, kBufferGrow, 1);
    Layer_WriteSaved(source, &buffer);
    // Writing leaves the position at the end, and reading starts from the position.
    buffer.Seek(kSeekStart, 0);
    copy = new CGameRoom();
    ASSERT_TRUE(Layer_ReadSaved(copy, &buffer));
    CLayer* l = Layer_FindInRoom(copy, source->id);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->name, "Scenery");
    EXPECT_EQ(l->depth, 25);
    EXPECT_EQ(l->dynamic, 1);
    EXPECT_EQ(l->shader, 2);
    EXPECT_FLOAT_EQ(l->vspeed, -1);
    ASSERT_EQ(l->count, 4);
    // Kinds are saved grouped and each restored element goes to the front.
    std::vector<int32_t> kinds;
    for (const CLayerElement* e = l->first; e; e = e->next) kinds.push_back(e->kind);
    // This equals the source's order only because Filled adds the kinds in the order in which they
    // are saved: background, tilemap, sprite, tile.
    EXPECT_EQ(kinds, (std::vector<int32_t>{kLayerTile, kLayerSprite, kLayerTilemap, kLayerBackground}));
    const CLayerElement* t = l->first;
    EXPECT_EQ(t->blend, 0xABCDEFu);
    EXPECT_EQ(t->top, 6);
    EXPECT_EQ(t->height, 8);
    const CLayerElement* s = t->next;
    EXPECT_EQ(s->blend, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(s->angle, 90);
    EXPECT_FLOAT_EQ(s->y, -4);
    EXPECT_FLOAT_EQ(s->imageIndex, 0);  // not saved
    const CLayerElement* map = s->next;
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->mask, 0xFFFFu);
    EXPECT_FLOAT_EQ(map->frame, 1.5f);
    EXPECT_EQ(map->tiles[4], 0x10000004u);
    const CLayerElement* bg = map->next;
    ASSERT_NE(bg->settings, nullptr);
    EXPECT_EQ(bg->settings->blend, 0x123456u);
    EXPECT_EQ(bg->settings->sprite, 4);
    EXPECT_FLOAT_EQ(bg->settings->imageSpeed, 0.5f);
    // The reader has taken exactly what the writer wrote, so data saved after a layer would be
    // read from the right place.
    EXPECT_EQ(buffer.position, buffer.usedSize);
}

TEST_F(SavedLayers, DamagedBuffersAreRefusedAndLeaveTheRoomAlone)
{
    CLayer* source = Filled();
    Buffer_Standard buffer(16, kBufferGrow, 1);
    Layer_WriteSaved(source, &buffer);
    // Noted first because the loop overwrites usedSize. Shrinking it only hides the tail; the
    // bytes stay, so a longer cut later on still sees the real data.
    const int32_t whole = buffer.usedSize;
    // Cut anywhere: never accepted, never half made.
    for (int32_t cut : {0, 3, 20, whole / 2, whole - 4, whole - 1}) {
        buffer.usedSize = cut;
        buffer.Seek(kSeekStart, 0);
        CGameRoom target;
        EXPECT_FALSE(Layer_ReadSaved(&target, &buffer)) << cut;
        // Both no list and an empty list count as untouched.
        EXPECT_TRUE(!target.layers || target.layers->count == 0) << cut;
    }
    // A count far past what the buffer holds is refused before anything is made.
    Buffer_Standard big(16, kBufferGrow, 1);
    Value v{};
    auto put = [&](int32_t type, double d) {
        v.kind = KIND_NUMBER;
        v.real = d;
        big.Write(type, &v);
    };
    // From here a saved layer is written by hand, field by field, in the order Layer_ReadSaved
    // takes them. If that order changes, this must change with it, or the read may fail for
    // another reason than the cell count.
    put(kBufferS32, 1);
    big.WriteString("x");
    for (int n = 0; n < 5; ++n) put(n == 0 ? kBufferS32 : kBufferF32, 0);
    for (int n = 0; n < 5; ++n) put(kBufferS32, 0);
    put(kBufferS32, 0);           // no backgrounds
    put(kBufferS32, 1);           // one tilemap
    put(kBufferS32, 0);           // tile set
    big.WriteString("");
    put(kBufferF32, 0), put(kBufferF32, 0);
    // In 32 bits the product would wrap to 1410065408, so a check on the wrapped number would be
    // testing the wrong size.
    put(kBufferS32, 100000), put(kBufferS32, 100000);  // 10^10 cells
    put(kBufferF32, 0);
    big.Seek(kSeekStart, 0);
    CGameRoom target;
    EXPECT_FALSE(Layer_ReadSaved(&target, &big));
    EXPECT_TRUE(!target.layers || target.layers->count == 0);
}

}  // namespace

#include "tools/datafile/model.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/writer.h"

namespace {

// A layered room as the builder writes it: one layer of each type.
datafile::DataFileContent LayeredGame()
{
    // The layers are listed out of depth order, 400, 0, 100, 200, so that the loader's sorting can
    // be seen.
    datafile::DataFileContent content;
    content.header.majorVersion = 2;
    content.header.gameSpeed = 50;
    datafile::Room room;
    room.name = "rm_layers";
    room.flags = 2u << 16;
    datafile::RoomLayer back;
    back.name = "Backdrop", back.id = 20, back.type = 1, back.depth = 400, back.sprite = 3;
    back.colour = 0x80FF0000u, back.stretch = true;
    datafile::RoomLayer things;
    things.name = "Things", things.id = 21, things.type = 2, things.depth = 0, things.instanceIds = {100001, 100002};
    datafile::RoomLayer assets;
    assets.name = "Assets", assets.id = 22, assets.type = 3, assets.depth = 100;
    for (int32_t s : {1, 2, 3}) {
        datafile::RoomTile t;
        t.background = s, t.width = 8, t.height = 8;
        assets.tiles.push_back(t);
    }
    for (const char* n : {"S", "T"}) {
        datafile::RoomLayerSprite s;
        s.name = n, s.sprite = n[0] == 'S' ? 4 : 5, s.colour = 0xFF0000FFu;
        assets.sprites.push_back(s);
    }
    datafile::RoomLayer tiles;
    tiles.name = "Ground", tiles.id = 23, tiles.type = 4, tiles.depth = 200, tiles.tileset = 0;
    // There must be cellsWide * cellsHigh = 6 cells. The last one carries a high bit to show that
    // it comes through unchanged.
    tiles.cellsWide = 3, tiles.cellsHigh = 2, tiles.cells = {1, 2, 3, 4, 5, 0x10000006u};
    room.layers = {back, things, assets, tiles};
    content.rooms.push_back(room);
    return content;
}

TEST_F(LayerLoad, BuilderMadeLayeredRoomsRoundTripAndLoad)
{
    const datafile::DataFileContent content = LayeredGame();
    std::vector<uint8_t> file = datafile::WriteDataFile(content);
    datafile::DecodedFile read;
    ASSERT_TRUE(datafile::ReadDataFile(file.data(), file.size(), &read))
        << (read.errors.empty() ? "" : read.errors.front());
    ASSERT_EQ(read.content.rooms.size(), 1u);
    EXPECT_EQ(read.content.header.majorVersion, 2u);
    EXPECT_EQ(read.content.header.gameSpeed, 50.0f);
    // Compares the layers as decoded, still in the file's order; sorting by depth happens only in
    // the runner.
    EXPECT_TRUE(read.content.rooms[0]->layers == content.rooms[0]->layers);

    // The room chunk, read by the runner in place.
    std::vector<datafile::Chunk> chunks;
    std::string error;
    ASSERT_TRUE(datafile::ListChunks(datafile::Reader(file.data(), file.size()), &chunks, &error)) << error;
    // Set before the chunk is loaded because the rooms keep names and cells in the file's bytes.
    Game_Data = file.data();
    Game_DataSize = file.size();
    // Without this flag a file lacking the room chunk would skip the loop's checks unnoticed.
    bool found = false;
    for (const datafile::Chunk& c : chunks)
        if (c.tag == datafile::kTagROOM) {
            found = true;
            // The start of the file is passed along with the chunk because the records refer to
            // their parts by offsets from there.
            ASSERT_TRUE(Room_LoadChunk(file.data() + c.body, c.length, file.data()));
        }
    ASSERT_TRUE(found);
    CGameRoom* loaded = Room_Get(0);
    ASSERT_NE(loaded, nullptr);
    // Depths 0, 100, 200, 400 in rising order.
    EXPECT_EQ(LayerIds(loaded), (std::vector<int32_t>{21, 22, 23, 20}));
    const CLayer* a = Layer_FindInRoom(loaded, 22);
    EXPECT_EQ(Kinds(a), (std::vector<int32_t>{405, 404, 3, 2, 1}));
    // The sprite added last, "T", is at the front.
    EXPECT_STREQ(a->first->name, "T");
    EXPECT_TRUE(Memory_IsStatic(a->name));
    const LayerBackgroundData* b = Layer_FindInRoom(loaded, 20)->first->settings;
    EXPECT_EQ(b->blend, 0x0000FFu);
    EXPECT_TRUE(b->stretch);
    EXPECT_EQ(Layer_FindInRoom(loaded, 23)->first->tiles[5], 0x10000006u);

    // The live room: elements reversed, the tilemap's own cells and mask.
    copy = new CGameRoom();
    Layer_FindInRoom(loaded, 23)->first->mask = 0x7FFFF;
    Room_CopyFrom(copy, loaded, false, false);
    EXPECT_EQ(LayerIds(copy), LayerIds(loaded));
    EXPECT_EQ(Kinds(Layer_FindInRoom(copy, 22)), (std::vector<int32_t>{1, 2, 3, 404, 405}));
    const CLayerElement* map = Layer_FindInRoom(copy, 23)->first;
    EXPECT_EQ(map->mask, 0x7FFFFFFFu);
    EXPECT_NE(map->tiles, Layer_FindInRoom(loaded, 23)->first->tiles);
    // The loaded rooms belong to the runner's room table and not to the fixture. They point into
    // file, a local of this test, so they are freed before it goes out of scope.
    Room_FreeAll();
}

}  // namespace

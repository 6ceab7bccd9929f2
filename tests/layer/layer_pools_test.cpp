// Layer record pools and old-tiles elements: first batches and their
// doubling, set-up on first use, and the prepared blocks of old tiles through
// preparation, release, copy and saving.
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/console.h"
#include "runner/io/buffer.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/layer/tile_functions.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Each test runs in its own process, so the pools start untouched here.
TEST(LayerPools, SetUpOnFirstTakeWithTheirFirstBatches)
{
    // Set-up has to be still to come at this point. If the flag were already 1, the checks below
    // would say nothing about the first take, so the test stops here.
    ASSERT_EQ(Layer_PoolsReady, 0);
    // A value that differs from the one set-up writes, so that finding 0x7FFFFFFF after
    // Layer_Create proves the mask was written there.
    Tile_GlobalMask = 0x1234;
    // Called before any layer exists. Whatever it leaves behind, the script instance pointer must
    // be null once the first Layer_Create has set up the pools.
    Layer_EnsureScriptInstance();
    CGameRoom room;
    CLayer* layer = Layer_Create(&room, 0, "first");
    EXPECT_EQ(Layer_PoolsReady, 1);
    EXPECT_EQ(Tile_GlobalMask, 0x7FFFFFFFu);
    EXPECT_EQ(Layer_ScriptInstance, nullptr);

    // Each row pairs a pool number with the size of its first batch. Pool 0 holds the layer
    // records themselves, and -1 holds the tile blocks that old-tiles elements draw on.
    const struct {
        int32_t pool, firstBatch;
    } batches[] = {{0, 32}, {kLayerBackground, 32}, {kLayerInstance, 256}, {kLayerOldTiles, 32},
                   {kLayerSprite, 64}, {kLayerTilemap, 32}, {kLayerParticleSystem, 32}, {kLayerTile, 1024},
                   {-1, 32}};
    for (const auto& b : batches) {
        // Pool 0 is the one pool already used: its batch of 32 was made, one record was taken,
        // which leaves 31 free, and the next batch size doubled to 64.
        if (b.pool == 0) {
            // The layer taken above came out of the first batch.
            EXPECT_EQ(Layer_PoolStats(0).free, 31);
            EXPECT_EQ(Layer_PoolStats(0).nextBatch, 64);
            continue;
        }
        // Set-up only notes the batch sizes. Nothing is free in these pools, and nextBatch still
        // holds the first size, because no record has been taken from them.
        EXPECT_EQ(Layer_PoolStats(b.pool).free, 0) << b.pool;
        EXPECT_EQ(Layer_PoolStats(b.pool).nextBatch, b.firstBatch) << b.pool;
    }
    // Running it again changes nothing.
    Tile_GlobalMask = 0x55;
    // The mask was changed by hand just before, so its survival shows that a second call returns
    // without writing any of the set-up values again.
    Layer_InitPools();
    EXPECT_EQ(Tile_GlobalMask, 0x55u);
    Tile_GlobalMask = 0x7FFFFFFF;
    Layer_Destroy(&room, layer->id);
    // Destroying the layer puts its record back into the pool: 31 free plus 1 makes 32.
    EXPECT_EQ(Layer_PoolStats(0).free, 32);
    Layer_ClearRoom(&room);
}

TEST(LayerPools, EmptyPoolsGrowByDoublingBatchesAndReuseWhatComesBack)
{
    // No layer is made in this test, so set-up is run directly before the first element is taken.
    Layer_InitPools();
    std::vector<CLayerElement*> taken;
    // One more than the first sprite batch of 64, so the last take finds the pool empty and has to
    // add a second batch.
    for (int n = 0; n < 65; ++n) taken.push_back(LayerElement_New(kLayerSprite));
    // 64, then a batch of 128 of which one is taken.
    EXPECT_EQ(Layer_PoolStats(kLayerSprite).free, 127);
    // The size doubles with each batch added: 64, then 128, so the next would be 256.
    EXPECT_EQ(Layer_PoolStats(kLayerSprite).nextBatch, 256);
    // Each pool grows on its own; taking sprites gives the tile pool nothing.
    EXPECT_EQ(Layer_PoolStats(kLayerTile).free, 0);
    CLayerElement* last = taken.back();
    // A changed field, to show below that a reused record is reset before it is handed out.
    last->x = 99;
    LayerElement_Dispose(last);
    taken.pop_back();
    CLayerElement* again = LayerElement_New(kLayerSprite);
    // The record returned last is handed out first, ahead of the 127 others that are also free.
    EXPECT_EQ(again, last);
    EXPECT_EQ(again->x, 0.0f);
    // An element has no id until it is added to a layer; -1 stands for that, also in a record that
    // was used before.
    EXPECT_EQ(again->id, -1);
    EXPECT_EQ(again->kind, kLayerSprite);
    taken.push_back(again);
    for (CLayerElement* e : taken) LayerElement_Dispose(e);
    // Everything is back: 64 from the first batch and 128 from the second. Disposed records stay
    // in the pool for reuse.
    EXPECT_EQ(Layer_PoolStats(kLayerSprite).free, 192);
}

// Holds forty source records and an empty room with layered rooms switched on. Position, depth and
// id differ from record to record, so a tile that lands in the wrong place shows up in the
// comparisons.
class OldTiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Console_BeginCapture();
        Run_LayeredRooms = true;
        // Forty records fill one block of 32 and put 8 tiles into a second, so the step from block
        // to block is covered.
        for (int n = 0; n < 40; ++n) {
            RoomTileEntry r;
            r.x = n, r.y = -n;
            r.background = n % 3;
            r.left = 1, r.top = 2, r.width = 3, r.height = 4;
            r.depth = 100 + n;
            r.id = 10000 + n;
            r.scaleX = 2, r.scaleY = -1;
            // The top byte is the alpha and the low three bytes are the blend colour: 0x80112233
            // should be prepared as alpha 128/255 and blend 0x112233.
            r.colour = 0x80112233u;
            records.push_back(r);
        }
    }
    void TearDown() override
    {
        Layer_ClearRoom(&room);
        Run_LayeredRooms = false;
        Console_TakeCapture();
    }
    // Collects the tiles in the order the blocks are walked, so index n in the result stands for
    // source record n. An element without blocks gives an empty list.
    static std::vector<RoomTile> Prepared(const CLayerElement* e)
    {
        std::vector<RoomTile> out;
        OldTiles_ForEach(e, [&](const RoomTile& t) { out.push_back(t); });
        return out;
    }

    std::vector<RoomTileEntry> records;
    CGameRoom room;
};

TEST_F(OldTiles, PreparationFillsBlocksOfThirtyTwoFromTheSourceRecords)
{
    CLayer* l = Layer_Create(&room, 0, "old");
    CLayerElement* e = LayerElement_NewOldTiles(records.data(), int32_t(records.size()));
    Layer_AddNewElement(&room, l, e, true);
    // Read after the element was added, when its two blocks are already out of the pool. Releasing
    // them must therefore give blocksLeft + 2.
    const int32_t blocksLeft = Layer_PoolStats(-1).free;
    ASSERT_EQ(e->ready, 1);
    EXPECT_EQ(e->tileCount, 40);
    EXPECT_EQ(e->blockCount, 2);
    const auto tiles = Prepared(e);
    ASSERT_EQ(tiles.size(), 40u);
    for (int n = 0; n < 40; ++n) {
        const RoomTile& t = tiles[size_t(n)];
        EXPECT_EQ(t.x, float(n));
        EXPECT_EQ(t.y, float(-n));
        EXPECT_EQ(t.background, n % 3);
        EXPECT_EQ(t.left, 1);
        EXPECT_EQ(t.height, 4);
        EXPECT_EQ(t.depth, float(100 + n));
        EXPECT_EQ(t.id, 10000 + n);
        EXPECT_EQ(t.scaleX, 2.0f);
        EXPECT_EQ(t.scaleY, -1.0f);
        EXPECT_EQ(t.blend, 0x112233);
        EXPECT_FLOAT_EQ(t.alpha, 128.0f / 255.0f);
        EXPECT_EQ(t.visible, 1);
    }
    // Room end gives the blocks back and leaves the source for the next start.
    Layer_RoomEnd(&room);
    EXPECT_EQ(e->ready, 0);
    EXPECT_EQ(e->blockCount, 0);
    EXPECT_TRUE(Prepared(e).empty());
    EXPECT_EQ(Layer_PoolStats(-1).free, blocksLeft + 2);
    Layer_RoomStart(&room);
    // The tiles were built again from the source records that the element kept, and the two blocks
    // came out of the free ones, so the count returns to blocksLeft.
    EXPECT_EQ(Prepared(e).size(), 40u);
    EXPECT_EQ(Layer_PoolStats(-1).free, blocksLeft);
}

TEST_F(OldTiles, NoRecordsMeansNoBlocksButAReadyElement)
{
    CLayer* l = Layer_Create(&room, 0, "old");
    CLayerElement* e = LayerElement_NewOldTiles(nullptr, 0);
    Layer_AddNewElement(&room, l, e, true);
    // Ready means that preparation has run, not that there are tiles. A null record pointer is
    // accepted together with a count of 0.
    EXPECT_EQ(e->ready, 1);
    EXPECT_EQ(e->blockCount, 0);
    EXPECT_EQ(e->tileCount, 0);
}

TEST_F(OldTiles, CopyKeepsIdsCopiesSourceAndBlocksAndSkipsEmptyElements)
{
    CLayer* l = Layer_Create(&room, 5, "old");
    // One record more than a block holds, so the copy has to carry a second block with a single
    // tile in it.
    CLayerElement* prepared = LayerElement_NewOldTiles(records.data(), 33);
    const int32_t preparedId = Layer_AddNewElement(&room, l, prepared, true);
    // Records 5 and 6 only. The last argument of the add below is false, which leaves this element
    // with its source but without blocks.
    CLayerElement* unprepared = LayerElement_NewOldTiles(records.data() + 5, 2);
    const int32_t unpreparedId = Layer_AddNewElement(&room, l, unprepared, false);
    // Neither source nor blocks: left out of the copy.
    CLayerElement* empty = LayerElement_New(kLayerOldTiles);
    const int32_t emptyId = Layer_AddNewElement(&room, l, empty, false);

    CGameRoom live;
    Layer_CopyRoomLayers(&live, &room);
    // Copied layers and elements keep the ids of the template room, so the ids noted above also
    // find them in the live room.
    CLayer* copy = Layer_FindInRoom(&live, l->id);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 2);
    EXPECT_EQ(Room_FindLayerElement(&live, emptyId, nullptr), nullptr);
    CLayerElement* a = Room_FindLayerElement(&live, preparedId, nullptr);
    CLayerElement* b = Room_FindLayerElement(&live, unpreparedId, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, prepared);
    EXPECT_EQ(a->ready, 1);
    EXPECT_EQ(a->blockCount, 2);
    EXPECT_EQ(Prepared(a).size(), 33u);
    // Index 32 is the first tile of the second block, which comes from record 32 with id 10000 +
    // 32.
    EXPECT_EQ(Prepared(a)[32].id, 10032);
    ASSERT_NE(a->source, nullptr);
    // The copy owns a source of its own. A shared one would be lost to the template when the live
    // room is cleared.
    EXPECT_NE(a->source, prepared->source);
    EXPECT_EQ(a->source->count, 33);
    EXPECT_EQ(b->ready, 0);
    EXPECT_EQ(b->blockCount, 0);
    ASSERT_NE(b->source, nullptr);
    // This source began at record 5, so its second entry is record 6 with id 10006.
    EXPECT_EQ(b->source->records[1].id, 10006);
    // The template's own blocks are untouched by the copy's release.
    Layer_ClearRoom(&live);
    EXPECT_EQ(Prepared(prepared).size(), 33u);
}

TEST_F(OldTiles, SavedLayersLeaveOldTilesOut)
{
    CLayer* l = Layer_Create(&room, 3, "old");
    Layer_AddNewElement(&room, l, LayerElement_NewOldTiles(records.data(), 3), true);
    CLayerElement* sprite = LayerElement_New(kLayerSprite);
    sprite->sprite = 7;
    Layer_AddNewElement(&room, l, sprite, true);
    Buffer_Standard saved(64, kBufferGrow, 1);
    IBuffer* buffer = &saved;
    Layer_WriteSaved(l, buffer);
    // Writing left the position behind the last byte, so it goes back to the start before the
    // layer is read.
    buffer->position = 0;
    CGameRoom restored;
    ASSERT_TRUE(Layer_ReadSaved(&restored, buffer));
    CLayer* r = Layer_FindInRoom(&restored, l->id);
    ASSERT_NE(r, nullptr);
    // The layer held two elements but one was written. The restored count must match what was
    // saved, not what the layer held.
    ASSERT_EQ(r->count, 1);
    EXPECT_EQ(r->first->kind, kLayerSprite);
    EXPECT_EQ(r->first->sprite, 7);
    Layer_ClearRoom(&restored);
}

}  // namespace

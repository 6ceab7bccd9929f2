// The page chunks' readers and the vertices of page draws, on a recording
// device: entries fixed up in either chunk order, refused offsets, corner
// ids, the tiled row and pages made on demand.
#include <cmath>
#include <set>

#include "page_fixture.h"
#include "recording_fixture.h"
#include "runner/graphics/draw_colour.h"

using namespace pagefixture;

namespace {

// Loads packed data files, some with offsets overwritten beforehand, and checks the page entries,
// the log and the vertices that draws hand to a recording device. Vertices() flushes the batch and
// joins the recorded draws, reading the bytes as V24, so the struct must match the 24-byte layout
// of the page draws: position, packed colour, texture coordinates. A quad arrives as two triangles
// of six vertices. Page tables, textures and the two flags are globals, which TearDown resets
// before the base class.
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class PageLoaderTest : public RecordingTest {
protected:
    void TearDown() override
    {
        TPage_Reset();
        Texture_FreeAll();
        Shader_CornerIdEnabled = false;
        Texture_CreateOnDemand = false;
        RecordingTest::TearDown();
    }

    // Joins the vertices in draw order without regard to batch borders. It suits tests whose
    // recorded draws all use the V24 layout.
    std::vector<V24> Vertices()
    {
        Batch_Flush();
        std::vector<V24> out;
        for (const RecordedDraw& d : dev_->draws) {
            const size_t n = d.vertices.size() / sizeof(V24);
            const auto* v = reinterpret_cast<const V24*>(d.vertices.data());
            out.insert(out.end(), v, v + n);
        }
        return out;
    }
};

// Overwrites four bytes in place and returns what was there. The copy goes through memcpy because
// an offset need not be aligned; at + 4 must not pass the file's end.
uint32_t Set32(std::vector<uint8_t>* file, size_t at, uint32_t v)
{
    uint32_t old;
    std::memcpy(&old, file->data() + at, 4);
    std::memcpy(file->data() + at, &v, 4);
    return old;
}

}  // namespace

TEST_F(PageLoaderTest, EntriesNameTheirPageTextureInEitherChunkOrder)
{
    // An entry must end up with its texture's id whether the page textures are read before or
    // after it.
    for (bool txtrFirst : {false, true}) {
        std::vector<uint8_t> file = DataFile(32);  // small pages: the images need two
        Load(file, txtrFirst);
        std::set<int> pages;
        for (int i = 0; i < kImageCount; ++i) {
            const TPageEntry* e = Entry(file, i);
            EXPECT_TRUE(Texture_Exists(e->texture)) << i;
            pages.insert(e->texture);
            // An entry's own address serves as its handle, and the lookup gives the same pointer
            // back.
            EXPECT_EQ(TPage_EntryFromHandle(reinterpret_cast<intptr_t>(e)), e);
        }
        EXPECT_EQ(pages.size(), 2u) << (txtrFirst ? "TXTR first" : "TPAG first");
        // The tables refer to this round's file, which is destroyed at the end of the loop body,
        // so they are emptied first.
        TPage_Reset();
        Texture_FreeAll();
    }
}

TEST_F(PageLoaderTest, OffsetsOutsideTheFileAreSkipped)
{
    std::vector<uint8_t> file = DataFile();
    const ChunkAt tpag = Find(file, datafile::kTagTPAG), txtr = Find(file, datafile::kTagTXTR);
    Set32(&file, tpag.body + 4, 0);                         // entry 0: no offset
    // The offset itself lies inside the file, but only 4 bytes follow it, too few for an entry.
    Set32(&file, tpag.body + 8, uint32_t(file.size()) - 4);  // entry 1: past the end
    Set32(&file, txtr.body + 4, 0);                         // the only page record: none
    Load(file);
    EXPECT_TRUE(Logged("is not in the data file"));
    EXPECT_TRUE(Logged("has no record"));
    // The refused offset was not taken into the table, so its address is no valid handle.
    EXPECT_EQ(TPage_EntryFromHandle(reinterpret_cast<intptr_t>(file.data() + file.size() - 4)), nullptr);
    // Entries of a page that was not read name no texture and draw nothing.
    EXPECT_EQ(Entry(file, kTile)->texture, -1);
    // The entry itself was read; the draw fails because its page has no texture.
    EXPECT_FALSE(TPage_Draw(Entry(file, kTile), 0, 0));
}

TEST_F(PageLoaderTest, APageImageIsReadOnlyUpToTheChunksEnd)
{
    std::vector<uint8_t> file = DataFile();
    const ChunkAt txtr = Find(file, datafile::kTagTXTR);
    uint32_t record, image;
    std::memcpy(&record, file.data() + txtr.body + 4, 4);
    std::memcpy(&image, file.data() + record + 4, 4);
    // The page's PNG now starts outside the chunk.
    Set32(&file, record + 4, txtr.body - 8);
    // The image offset now points 8 bytes before the chunk's body. That is still inside the file,
    // so the check has to be against the chunk and not the file's size.
    Load(file);
    EXPECT_TRUE(Logged("has no image in its chunk"));
    EXPECT_FALSE(TPage_Draw(Entry(file, kBox), 0, 0));
}

TEST_F(PageLoaderTest, CornerIdsMarkEachQuadsCorners)
{
    std::vector<uint8_t> file = DataFile();
    Load(file);
    Shader_CornerIdEnabled = true;
    ASSERT_TRUE(TPage_Draw(Entry(file, kBox), 100, 50));
    // The plain and the extended draw are both checked; one quad each gives the 12 vertices.
    ASSERT_TRUE(TPage_DrawExt(Entry(file, kBox), 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 12u);
    // The two triangles share corners 0 and 2.
    const uint32_t ids[6] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < v.size(); ++i) {
        // The id's low bit sits in bit 0 of the colour and its high bit in bit 16. Corner 2
        // therefore has bit 0 clear and bit 16 set.
        const uint32_t id = (v[i].colour & 1) | ((v[i].colour >> 16) & 1) << 1;
        EXPECT_EQ(id, ids[i % 6]) << i;
        // With both id bits put back, the colour must be the opaque white that was drawn.
        EXPECT_EQ(v[i].colour | 0x10001u, 0xFFFFFFFFu) << "only the low bits change";
    }
    // TPage_Draw's corners: (104, 56)-(124, 66).
    EXPECT_FLOAT_EQ(v[0].x, 104);
    EXPECT_FLOAT_EQ(v[0].y, 56);
    EXPECT_FLOAT_EQ(v[2].x, 124);
    EXPECT_FLOAT_EQ(v[2].y, 66);
}

TEST_F(PageLoaderTest, AHorizontalTileRowCoversTheCullingRectangle)
{
    std::vector<uint8_t> file = DataFile();
    Load(file);
    const int32_t* r = g_DrawState.viewRect;
    const float width = float(r[2] - r[0]);
    // Starting 5 pixels right of the edge forces a further tile on the left, at r[0] - 5.
    ASSERT_TRUE(TPage_DrawTiled(Entry(file, kTile), 0, 0, float(r[0]) + 5, 0, 1, 1, true, false, 0, 0, 0, 0,
                                0xFFFFFF, 1));
    const auto v = Vertices();
    // The width divided by the 10-pixel tile, rounded up, plus two spare tiles. For a width of 200
    // that is trunc(20.9) + 2 = 22.
    const size_t tiles = size_t(std::trunc((width + 9) / 10)) + 2;
    ASSERT_EQ(v.size(), tiles * 6);
    // The first tile starts within one tile width left of the rectangle's edge.
    const float first = v[1].x;  // top-left of the first tile
    EXPECT_LE(first, float(r[0]));
    EXPECT_GT(first, float(r[0]) - 10);
    // Vertex 7 is the second quad's counterpart of vertex 1.
    EXPECT_FLOAT_EQ(v[7].x - first, 10) << "tiles side by side";
    EXPECT_FLOAT_EQ(v[1].y, 0) << "one row, not moved vertically";
}

TEST_F(PageLoaderTest, TilingThatNeedsMoreThanOneBatchSplitsOnWholeQuads)
{
    std::vector<uint8_t> file = DataFile();
    Load(file);
    g_DrawState.viewRect[0] = g_DrawState.viewRect[1] = 0;
    g_DrawState.viewRect[2] = 200;
    g_DrawState.viewRect[3] = 200;
    // 0.5-pixel tiles: thousands of quads.
    ASSERT_TRUE(TPage_DrawTiled(Entry(file, kWhite), 0, 0, 0, 0, 0.125f, 0.125f, true, true, 0, 0, 0, 0, 0xFFFFFF,
                                1));
    Batch_Flush();
    size_t total = 0;
    for (const RecordedDraw& d : dev_->draws) {
        // 24 is a vertex's size in bytes. A quad divided between two draws would leave a remainder
        // here.
        EXPECT_EQ(d.vertices.size() / 24 % 6, 0u);
        total += d.vertices.size() / 24;
    }
    // The 4-pixel image at scale 0.125 is 0.5 wide: 199.5 / 0.5 = 399, plus 2, gives 401 tiles a
    // side and 160801 quads.
    const size_t perSide = size_t(std::trunc((200 + 0.5 - 1) / 0.5)) + 2;
    EXPECT_EQ(total, perSide * perSide * 6);
    EXPECT_GT(dev_->draws.size(), 1u);
}

TEST_F(PageLoaderTest, OnDemandPagesAreMadeAtFirstDrawAndAfterAFlush)
{
    Texture_CreateOnDemand = true;
    std::vector<uint8_t> file = DataFile();
    Load(file);
    TPageEntry* e = Entry(file, kBox);
    PlatformTexture* page = Texture_GetPlatformTexture(e->texture);
    ASSERT_NE(page, nullptr);
    // Loading on demand makes the page's record and leaves the device texture null until a draw
    // needs it.
    EXPECT_EQ(page->texture, nullptr);
    ASSERT_TRUE(TPage_Draw(e, 0, 0));
    Batch_Flush();
    ASSERT_NE(page->texture, nullptr);
    EXPECT_EQ(dev_->draws.back().texture0, page->texture);
    Texture_FlushAll(true);
    // The record stays at the same address through the flush, so the pointer taken above can still
    // be used.
    EXPECT_EQ(page->texture, nullptr);
    ASSERT_TRUE(TPage_Draw(e, 0, 0));
    Batch_Flush();
    EXPECT_NE(page->texture, nullptr);
}

TEST_F(PageLoaderTest, ZeroTargetSizesBecomeOne)
{
    std::vector<uint8_t> file = DataFile();
    Load(file);
    TPageEntry* e = Entry(file, kWhite);
    e->targetWidth = 0;
    ASSERT_TRUE(TPage_Draw(e, 0, 0));
    // The draw corrects the entry in place, so the change stays in the loaded file's bytes.
    EXPECT_EQ(e->targetWidth, 1);
    EXPECT_FALSE(TPage_Draw(nullptr, 0, 0));
}

TEST_F(PageLoaderTest, ASecondPageChunkDoesNotRenameTheEntriesAgain)
{
    std::vector<uint8_t> file = DataFile();
    Load(file);
    // The first load has already put the texture's id into the entry. Reading the page chunk again
    // must succeed and leave that id alone.
    const int16_t id = Entry(file, kBox)->texture;
    const ChunkAt txtr = Find(file, datafile::kTagTXTR);
    ASSERT_TRUE(Texture_LoadTXTR(file.data() + txtr.body, txtr.length, file.data()));
    EXPECT_EQ(Entry(file, kBox)->texture, id);
}

// Backgrounds: the BGND reader over hand-laid chunks (damaged ones too), the
// table, backgrounds made at run time and their draws on a recording device.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/recording_fixture.h"
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture_page.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/async_requests.h"
#include "runner/io/http.h"
#include "runner/core/datafile_format.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

namespace f = datafile::bgnd;

// A data file in memory: words appended, patched, and a BGND chunk body
// whose entries the test lays out.
struct File {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);  // nothing lives at offset 0

    // Appends one word and returns its position. Positions serve as the file's offsets and stay
    // valid as the vector grows, which pointers into it would not.
    size_t Word(uint32_t v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return at;
    }
    // Overwrites a word that already exists; the position must come from an earlier call, as
    // nothing here extends the file.
    void Patch(size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    uint32_t Text(const char* s)
    {
        const size_t at = bytes.size();
        // The terminating zero is copied too, and the padding that follows keeps the next word on
        // a multiple of four.
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        while (bytes.size() % 4) bytes.push_back(0);
        return uint32_t(at);
    }
    uint32_t Page(int16_t fullW, int16_t fullH)
    {
        const size_t at = bytes.size();
        // Eleven 16-bit numbers take 22 bytes; the 24 reserved below keep the file aligned. All
        // the sizes are the full size and the offsets are zero, so the entry describes an
        // untrimmed image.
        const int16_t e[11] = {0, 0, fullW, fullH, 0, 0, fullW, fullH, fullW, fullH, 0};
        bytes.resize(at + 24);
        std::memcpy(bytes.data() + at, e, sizeof e);
        return uint32_t(at);
    }
    // A six-word entry; more words follow when asked.
    uint32_t Entry(uint32_t name, uint32_t transparent, uint32_t smooth, uint32_t preload, uint32_t page,
                   int32_t version, const std::vector<uint32_t>& more = {})
    {
        // The position of the first word is the entry's offset, the number that Chunk lists.
        const uint32_t at = uint32_t(Word(name));
        for (uint32_t v : {transparent, smooth, preload, page, uint32_t(version)}) Word(v);
        for (uint32_t v : more) Word(v);
        return at;
    }
    // The chunk: count and offsets; the body's position.
    size_t Chunk(const std::vector<uint32_t>& entries)
    {
        // Entries must be laid out before this call, since the list holds their finished offsets.
        // An offset of 0 stands for an empty slot, which is why the file starts with unused bytes.
        const size_t body = Word(uint32_t(entries.size()));
        for (uint32_t e : entries) Word(e);
        return body;
    }
    bool Load(size_t body)
    {
        // The chunk is taken to run from the body to the end of the file, while entry, name and
        // page offsets count from the start of the file. Loaded page entries point into bytes, so
        // the File must outlive their use and must not grow after loading.
        return Background_LoadBGND(bytes.data() + body, uint32_t(bytes.size() - body), bytes.data(), bytes.size());
    }
};

// The background table is global, so every test leaves it empty. The layered-room switch is reset
// as well, because it changes how later chunks are read.
class BackgroundTable : public ::testing::Test {
protected:
    void SetUp() override { Console_BeginCapture(); }
    void TearDown() override
    {
        Background_FreeAll();
        Run_LayeredRooms = false;
        Console_TakeCapture();
    }
};

TEST_F(BackgroundTable, EntriesNamesEmptySlotsAndLookups)
{
    File file;
    const uint32_t sky = file.Text("bg_sky");
    const uint32_t page = file.Page(40, 30);
    const uint32_t first = file.Entry(sky, 1, 0, 1, page, 1);
    const uint32_t second = file.Entry(sky, 0, 1, 0, 0, 1);
    const uint32_t other = file.Entry(file.Text("bg_sea"), 0, 0, 0, 0, 1);
    // The 0 in the second place makes an empty slot that still takes index 1, so the entries after
    // it keep the indexes the game refers to.
    ASSERT_TRUE(file.Load(file.Chunk({first, 0, second, other})));

    ASSERT_EQ(Background_Count(), 4);
    ASSERT_TRUE(Background_Exists(0));
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_FALSE(Background_Exists(4));
    EXPECT_FALSE(Background_Exists(-1));
    const CBackground* b = Background_Data(0);
    EXPECT_EQ(CBackground_GetWidth(b), 40);
    EXPECT_EQ(CBackground_GetHeight(b), 30);
    EXPECT_TRUE(CBackground_GetTransparent(b));
    EXPECT_FALSE(CBackground_GetSmooth(b));
    EXPECT_TRUE(CBackground_GetPreload(b));
    // The pointer leads into the file's own bytes, so the background must not free it; ownsEntry
    // records that.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(b->entry), file.bytes.data() + page) << "used in place";
    EXPECT_FALSE(b->ownsEntry);
    EXPECT_EQ(Background_Data(2)->width, 0) << "no page entry, no size";
    EXPECT_TRUE(CBackground_GetSmooth(Background_Data(2)));

    EXPECT_STREQ(Background_GetName(3), "bg_sea");
    EXPECT_STREQ(Background_GetName(1), "<undefined>");
    EXPECT_STREQ(Background_GetName(9), "<undefined>");
    // Two of one name: the lower index; once it is deleted, the other.
    EXPECT_EQ(Background_Find("bg_sky"), 0);
    // The whole name has to match; a leading part of it finds nothing.
    EXPECT_EQ(Background_Find("bg_sk"), -1);
    EXPECT_EQ(Background_Find("bg_sea"), 3);
    EXPECT_TRUE(Background_Delete(0));
    // Deleting reports whether there was something to delete, so a second attempt and an empty
    // slot both give false.
    EXPECT_FALSE(Background_Delete(0));
    EXPECT_FALSE(Background_Delete(1));
    EXPECT_EQ(Background_Find("bg_sky"), 2);
    EXPECT_TRUE(Background_Delete(3));
    EXPECT_EQ(Background_Find("bg_sea"), -1);
    // Slots are not reused: an addition appends.
    EXPECT_EQ(Background_AddEmpty(), 4);
    EXPECT_STREQ(Background_GetName(4), "__newbackground4");
}

TEST_F(BackgroundTable, APageWordThatNamesNoKnownEntryIsDropped)
{
    File file;
    const uint32_t a = file.Page(8, 8), b = file.Page(16, 4);
    const uint32_t name = file.Text("bg");
    const size_t body = file.Chunk({file.Entry(name, 0, 0, 0, a, 1), file.Entry(name, 0, 0, 0, b, 1)});
    ASSERT_TRUE(file.Load(body));
    auto* known = reinterpret_cast<TPageEntry*>(file.bytes.data() + a);
    // Only the first page entry is made known, so the check has one to keep and one to drop. The
    // size of the dropped one is cleared with it, leaving an empty background rather than one with
    // a size but no image.
    TPage_AddKnownEntry(known);
    Background_CheckPageEntries();
    // Removed before the test ends, because the list holds a pointer into this file's bytes.
    TPage_RemoveKnownEntry(known);
    EXPECT_EQ(Background_Data(0)->entry, known);
    EXPECT_EQ(Background_Data(0)->width, 8);
    EXPECT_EQ(Background_Data(1)->entry, nullptr);
    EXPECT_EQ(Background_Data(1)->width, 0);
    EXPECT_NE(Console_TakeCapture().find("Background 1 (bg) names no texture-page entry"), std::string::npos);
}

TEST_F(BackgroundTable, DamagedEntriesAreReadWithinTheFile)
{
    File file;
    const uint32_t name = file.Text("bg_bad");
    // The offset lies far past the end of the file. The page is dropped but the rest of the entry
    // is still read, so the name survives.
    const uint32_t pastPage = file.Entry(name, 1, 1, 1, 0x7FFFFFF0u, 1);
    const uint32_t badName = file.Entry(0x7FFFFFF0u, 0, 0, 0, 0, 1);
    // One byte past a real entry: within the file, but not at a position where an entry can start.
    const uint32_t oddPage = file.Entry(name, 0, 0, 0, file.Page(4, 4) + 1, 1);
    const size_t body = file.Chunk({pastPage, badName, 0x7FFFFFF0u, oddPage});
    ASSERT_TRUE(file.Load(body));
    // Damaged entries keep their slots, so the indexes of the entries after them do not shift.
    ASSERT_EQ(Background_Count(), 4);
    EXPECT_EQ(Background_Data(3)->entry, nullptr) << "a page word that cannot hold an entry";
    const CBackground* b = Background_Data(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->entry, nullptr);
    EXPECT_EQ(b->width, 0);
    EXPECT_STREQ(Background_GetName(0), "bg_bad");
    EXPECT_STREQ(Background_GetName(1), "");
    EXPECT_EQ(Background_Data(2)->entry, nullptr) << "an entry outside the file";

    // A count the chunk cannot hold empties the table.
    File big;
    const size_t at = big.Chunk({});
    // This count times four is 0x100000000, which wraps to 0 in 32 bits. A size check done in 32
    // bits would let it through, so the test pins a comparison that does not overflow. Loading
    // still succeeds, with an empty table.
    big.Patch(at, 0x40000000u);
    ASSERT_TRUE(big.Load(at));
    EXPECT_EQ(Background_Count(), 0);
}

TEST_F(BackgroundTable, TileSetFieldsOnlyFromLayerFormatDataOfVersionTwo)
{
    // The tile fields are read only in this mode; the fixture switches it off again afterwards.
    Run_LayeredRooms = true;
    File file;
    const uint32_t name = file.Text("tiles");
    // After the six common words come the tile size 16 x 8, the borders 2 and 1, 4 columns, 2
    // frames per tile and 3 tiles. The last two words are the low and high halves of the 64-bit
    // frame time.
    const std::vector<uint32_t> tail = {16, 8, 2, 1, 4, 2, 3, 0, 0x10, 0x1};
    std::vector<uint32_t> withTable = tail;
    // Three tiles of two frames need six ids, here 10 to 15.
    for (uint32_t id = 0; id < 6; ++id) withTable.push_back(10 + id);
    // Both entries carry the same words and differ in the version alone, so the zeros in the first
    // show that the version decides, not the data.
    const uint32_t v1 = file.Entry(name, 0, 0, 0, 0, 1, withTable);
    const uint32_t v2 = file.Entry(name, 0, 0, 0, 0, 2, withTable);
    ASSERT_TRUE(file.Load(file.Chunk({v1, v2})));
    const CBackground* old = Background_Data(0);
    EXPECT_EQ(old->tileWidth, 0);
    EXPECT_EQ(old->tileCount, 0);
    EXPECT_EQ(old->tileIds, nullptr);
    const CBackground* b = Background_Data(1);
    EXPECT_EQ(b->tileWidth, 16);
    EXPECT_EQ(b->tileHeight, 8);
    EXPECT_EQ(b->borderX, 2);
    EXPECT_EQ(b->borderY, 1);
    EXPECT_EQ(b->columns, 4);
    EXPECT_EQ(b->framesPerTile, 2);
    EXPECT_EQ(b->tileCount, 3);
    // The high word 1 and the low word 0x10 join to 0x100000010.
    EXPECT_EQ(b->frameTime, 0x100000010ull);
    ASSERT_NE(b->tileIds, nullptr);
    // The ids lie tile by tile, so tile 2, frame 1 is at 2 * 2 + 1 = 5, and 10 + 5 = 15.
    EXPECT_EQ(b->tileIds[2 * 2 + 1], 15u) << "tile 2, frame 1";

    // A table that runs past the file is refused, not read.
    File cut;
    const uint32_t n = cut.Text("cut");
    std::vector<uint32_t> shortTable = tail;
    // One id where six are needed. The count is cleared together with the table, so code that
    // loops over the tiles has nothing to look up in a null table.
    shortTable.push_back(1);
    const uint32_t e = cut.Entry(n, 0, 0, 0, 0, 2, shortTable);
    const size_t body = cut.Chunk({e});
    ASSERT_TRUE(cut.Load(body));
    EXPECT_EQ(Background_Data(0)->tileIds, nullptr);
    EXPECT_EQ(Background_Data(0)->tileCount, 0);
}

// ---------------------------------------------------------------------------
// Backgrounds with textures

class Backgrounds : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Console_BeginCapture();
        // With catching on, an error raised by a builtin is left in Error_Last, where the draw
        // test reads it.
        Error_Catching = true;
        // The draws of each test happen inside this scene, which TearDown ends.
        ASSERT_TRUE(Display_BeginScene());
    }
    // Undoes SetUp in reverse. The backgrounds go before the base class tears down, since they own
    // textures.
    void TearDown() override
    {
        Display_EndScene();
        Background_FreeAll();
        Error_Catching = false;
        Console_TakeCapture();
        RecordingTest::TearDown();
    }
    // Returns the draws made since the last call. The batch is flushed first, because quads still
    // waiting in it would be missing, and the records are then cleared so the next call sees only
    // newer draws.
    std::vector<RecordedDraw> Take()
    {
        Batch_Flush();
        std::vector<RecordedDraw> d = dev_->draws;
        dev_->ClearRecords();
        return d;
    }
    // Finds the rectangle around a draw's vertices. The limits start inside out, so the first
    // vertex replaces all four; a draw without vertices leaves them that way.
    static void Bounds(const RecordedDraw& d, float* l, float* t, float* r, float* b)
    {
        *l = *t = 1e9f, *r = *b = -1e9f;
        for (size_t v = 0; v < d.vertices.size() / d.stride; ++v) {
            float x, y;
            // Each vertex begins with x and y as floats. They are copied out of the byte array
            // because it holds no float objects to point at.
            std::memcpy(&x, d.vertices.data() + v * d.stride, 4);
            std::memcpy(&y, d.vertices.data() + v * d.stride + 4, 4);
            *l = std::min(*l, x), *r = std::max(*r, x), *t = std::min(*t, y), *b = std::max(*b, y);
        }
    }
    // Gives the colour of the first vertex, which follows three floats of position at byte 12. The
    // draw must have at least one vertex.
    static uint32_t VertexColour(const RecordedDraw& d)
    {
        uint32_t c = 0;
        std::memcpy(&c, d.vertices.data() + 12, 4);
        return c;
    }
    // A page texture of w x h pixels numbered from 1, and an entry over it.
    TPageEntry PageOver(int w, int h)
    {
        CBitmap32 image(w, h, 0);
        // Each pixel carries its own number, so a copied pixel tells where it came from: (x, y)
        // holds y * w + x + 1 under full alpha. Counting from 1 keeps the first pixel's colour
        // apart from plain black.
        for (int i = 0; i < w * h; ++i) image.pixels[i] = 0xFF000000u | uint32_t(i + 1);
        pageTexture_ = Texture_CreateFromBitmap(&image);
        TPageEntry e{};
        e.width = e.targetWidth = e.fullWidth = int16_t(w);
        e.height = e.targetHeight = e.fullHeight = int16_t(h);
        e.texture = int16_t(pageTexture_);
        return e;
    }
    // Set by PageOver. The test that calls it frees the texture, as TearDown does not.
    int pageTexture_ = -1;
};

TEST_F(Backgrounds, ColourAndGradientBackgroundsHoldTheirPixelsAndDraw)
{
    const int32_t index = Background_AddEmpty();
    CBackground* b = Background_Data(index);
    CBackground_CreateFromColour(b, 4, 3, 0x0000FF, false);  // script red
    EXPECT_EQ(b->width, 4);
    EXPECT_EQ(b->height, 3);
    ASSERT_NE(b->bitmap, nullptr);
    // Pixel 5 is (1, 1) in an image 4 wide. Script colours have red in the low byte and bitmaps
    // have it in the third, so 0x0000FF is stored as 0xFFFF0000.
    EXPECT_EQ(b->bitmap->pixels[5], 0xFFFF0000u);
    EXPECT_GE(b->texture, 0);
    ASSERT_NE(b->entry, nullptr);
    // A background made at run time has no page in the data file, so it gets an entry of its own
    // over its own texture and has to free it.
    EXPECT_TRUE(b->ownsEntry);
    EXPECT_EQ(b->entry->texture, b->texture);
    EXPECT_EQ(TPage_EntryFromHandle(reinterpret_cast<intptr_t>(b->entry)), b->entry) << "a known entry";

    CBackground_Draw(b, 10, 20);
    auto d = Take();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].texture0, Texture_GetPlatformTexture(b->texture)->texture);
    float l, t, r, bottom;
    Bounds(d[0], &l, &t, &r, &bottom);
    EXPECT_FLOAT_EQ(l, 10);
    EXPECT_FLOAT_EQ(t, 20);
    // The image is 4 x 3 and drawn at (10, 20), so it ends at 14 and 23.
    EXPECT_FLOAT_EQ(r, 14);
    EXPECT_FLOAT_EQ(bottom, 23);

    CBackground_DrawStretched(b, 0, 0, 8, 9, 0xFF0000, 0.5f);
    d = Take();
    ASSERT_EQ(d.size(), 1u);
    Bounds(d[0], &l, &t, &r, &bottom);
    EXPECT_FLOAT_EQ(r, 8);
    EXPECT_FLOAT_EQ(bottom, 9);
    // The alpha byte is masked out, since this draw is half transparent and only the order of the
    // colour bytes is being checked.
    EXPECT_EQ(VertexColour(d[0]) & 0x00FFFFFFu, 0x0000FFu) << "script blue as a vertex colour";
    CBackground_DrawStretched(b, 0, 0, 0, 9, 0xFFFFFF, 1);
    EXPECT_TRUE(Take().empty()) << "no width, no draw";

    // Called on a background that already has an image, so this also covers replacing the old
    // bitmap and size.
    CBackground_CreateGradient(b, 10, 2, 0x0000FF, 0xFF0000, 0, false);
    ASSERT_NE(b->bitmap, nullptr);
    EXPECT_EQ(b->width, 10);
    EXPECT_EQ(b->bitmap->pixels[0], 0xFFFF0000u) << "red at the left";
    // Pixel 9 is the end of the first row. The limits are loose because the last column need not
    // reach the end colour exactly.
    EXPECT_GT(b->bitmap->pixels[9] & 0xFF, 0xC0u) << "nearly blue at the right";
    EXPECT_LT((b->bitmap->pixels[9] >> 16) & 0xFF, 0x40u);
}

TEST_F(Backgrounds, TiledDrawsCoverTheArea)
{
    CBackground* b = Background_Data(Background_AddEmpty());
    CBackground_CreateFromColour(b, 16, 16, 0xFFFFFF, false);
    Graphics_SetViewArea(0, 0, 64, 32, 0);
    // The first copy stands at (4, 4), so others have to start at 4 - 16 = -12 for the left and
    // top edges to be covered.
    CBackground_DrawTiled(b, 4, 4, 1, 1, true, true, 0, 0, 64, 32, 0xFFFFFF, 1);
    const auto d = Take();
    ASSERT_FALSE(d.empty());
    float l = 1e9f, t = 1e9f, r = -1e9f, bottom = -1e9f;
    // The copies may come as one draw or as several, so the rectangles are joined before
    // comparing.
    for (const RecordedDraw& one : d) {
        float a, b2, c, e;
        Bounds(one, &a, &b2, &c, &e);
        l = std::min(l, a), t = std::min(t, b2), r = std::max(r, c), bottom = std::max(bottom, e);
    }
    // Inequalities, because copies on the border may stick out of the area.
    EXPECT_LE(l, 0);
    EXPECT_LE(t, 0);
    EXPECT_GE(r, 64);
    EXPECT_GE(bottom, 32);
}

TEST_F(Backgrounds, ADuplicateOfAPageBackgroundOwnsItsPixelsAndEntry)
{
    TPageEntry page = PageOver(6, 4);
    // Made known by hand, as no data file lists this local entry.
    TPage_AddKnownEntry(&page);
    const int32_t source = Background_AddEmpty();
    CBackground* s = Background_Data(source);
    // The background now looks like one loaded from a data file: a shared page entry and a size,
    // but no bitmap or texture of its own.
    s->entry = &page;
    s->width = 6;
    s->height = 4;
    s->preload = 1;

    // The source has no bitmap, so its pixels have to come from the page texture. The copy then
    // gets its own bitmap, texture and entry.
    const int32_t copy = Background_Duplicate(source);
    ASSERT_EQ(copy, source + 1);
    const CBackground* d = Background_Data(copy);
    ASSERT_NE(d->bitmap, nullptr);
    ASSERT_NE(d->entry, nullptr);
    EXPECT_NE(d->entry, &page);
    EXPECT_TRUE(d->ownsEntry);
    EXPECT_EQ(d->entry->fullWidth, d->entry->targetWidth);
    EXPECT_EQ(d->entry->fullHeight, d->entry->targetHeight);
    EXPECT_EQ(d->entry->fullWidth, 6);
    EXPECT_EQ(d->entry->texture, d->texture);
    EXPECT_NE(d->texture, pageTexture_);
    ASSERT_EQ(d->bitmap->GetWidth(), 6);
    // All 6 x 4 = 24 pixels are compared, so a shifted row or swapped axes would show as wrong
    // numbers.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(d->bitmap->pixels[i], 0xFF000000u | uint32_t(i + 1)) << i;
    // Independent of the page: changing it leaves the copy alone.
    page.fullWidth = 99;
    EXPECT_EQ(Background_Data(copy)->entry->fullWidth, 6);
    EXPECT_EQ(Background_Data(source)->entry, &page) << "the source still shares the page";

    // A trimmed entry lands at its offsets in an image of the full size.
    TPageEntry trimmed = page;
    // The full size replaces the 99 that was just copied from page. The entry takes a 2 x 2 piece
    // at (1, 1) of the page and places it at (3, 2) of an 8 x 6 image.
    trimmed.fullWidth = 8, trimmed.fullHeight = 6;
    trimmed.width = trimmed.targetWidth = 2, trimmed.height = trimmed.targetHeight = 2;
    trimmed.x = 1, trimmed.y = 1, trimmed.xOffset = 3, trimmed.yOffset = 2;
    s->entry = &trimmed;
    const CBackground* t = Background_Data(Background_Duplicate(source));
    ASSERT_NE(t->bitmap, nullptr);
    ASSERT_EQ(t->bitmap->GetWidth(), 8);
    ASSERT_EQ(t->bitmap->GetHeight(), 6);
    // The copy is 8 wide, so (3, 2) is index 19. The page is 6 wide, so its pixel (1, 1) carries
    // the number 8.
    EXPECT_EQ(t->bitmap->pixels[2 * 8 + 3], 0xFF000000u | uint32_t(1 * 6 + 1 + 1)) << "page (1, 1) at (3, 2)";
    EXPECT_EQ(t->bitmap->pixels[3 * 8 + 4], 0xFF000000u | uint32_t(2 * 6 + 2 + 1)) << "page (2, 2) at (4, 3)";
    EXPECT_EQ(t->bitmap->pixels[0], 0u) << "outside the trimmed rectangle";

    // An empty entry has nothing to copy.
    TPageEntry empty{};
    // The texture is valid but every size is zero, so the refusal comes from the size and not from
    // a missing texture.
    empty.texture = int16_t(pageTexture_);
    CBackground* e = Background_Data(Background_AddEmpty());
    e->entry = &empty;
    EXPECT_FALSE(CBackground_MakeOwnBitmap(e));
    EXPECT_EQ(e->bitmap, nullptr);
    // The entry is a local variable, so it has to leave the known list before the test returns.
    TPage_RemoveKnownEntry(&page);
    Texture_Free(pageTexture_);
}

TEST_F(Backgrounds, AssignIntoAnEmptySlotAndSetAlpha)
{
    const int32_t a = Background_AddEmpty(), b = Background_AddEmpty();
    CBackground_CreateFromColour(Background_Data(a), 3, 3, 0xFFFFFF, false);
    // Empties the slot but keeps its index, so the assignment has to create a background there
    // rather than overwrite one.
    ASSERT_TRUE(Background_Delete(b));
    EXPECT_TRUE(Background_Assign(b, a));
    ASSERT_TRUE(Background_Exists(b));
    EXPECT_STREQ(Background_GetName(b), "__newbackground1");
    const CBackground* copy = Background_Data(b);
    ASSERT_NE(copy->bitmap, nullptr);
    // Bitmap and texture must both differ: with shared ones, freeing or changing one background
    // would affect the other.
    EXPECT_NE(copy->bitmap, Background_Data(a)->bitmap);
    EXPECT_NE(copy->texture, Background_Data(a)->texture);
    // A missing source is refused, and so is a target past the end of the table; assignment fills
    // an empty slot but does not extend the table.
    EXPECT_FALSE(Background_Assign(b, 7));
    EXPECT_FALSE(Background_Assign(9, a));

    CBackground* mask = Background_Data(Background_AddEmpty());
    CBackground_CreateFromColour(mask, 3, 3, 0x000000, false);
    const int before = Background_Data(b)->texture;
    // The mask's brightness becomes the alpha, so a black mask makes the white image fully clear.
    // A texture has to exist afterwards as well.
    CBackground_SetAlphaFrom(Background_Data(b), mask);
    EXPECT_EQ(Background_Data(b)->bitmap->pixels[0] >> 24, 0u) << "black gives no alpha";
    EXPECT_NE(Background_Data(b)->texture, -1);
    (void)before;
    // Has no bitmap to change, so the call reports this on the console and returns.
    CBackground empty;
    CBackground_SetAlphaFrom(&empty, mask);
    EXPECT_NE(Console_TakeCapture().find("Both bitmaps need to be duplicated first"), std::string::npos);
}

TEST_F(Backgrounds, ImagesLargerThanTheDeviceBecomeRed)
{
    const int limit = dev_->Caps().maxTextureWidth;
    // Two columns wider than the device allows, and green, so the red expected below cannot come
    // from the given pixels.
    std::vector<uint32_t> pixels(size_t(limit + 2) * 2, 0xFF00FF00u);
    CBackground* b = Background_Data(Background_AddEmpty());
    CBackground_CreateFromBitmap(b, pixels.data(), limit + 2, 2, false, false, false, true);
    // The width is cut to the device's limit, so the replacement itself fits into a texture.
    EXPECT_EQ(b->width, limit);
    ASSERT_NE(b->bitmap, nullptr);
    EXPECT_EQ(b->bitmap->pixels[0], 0xFFFF0000u);
    EXPECT_NE(Console_TakeCapture().find("exceeds maximum texture size"), std::string::npos);
}

TEST_F(Backgrounds, DrawBuiltinsReportAMissingBackground)
{
    // Clears the function table so that the lookup can only find what the next line registers; the
    // call at the end clears it again.
    Builtin_FreeAll();
    Background_RegisterDrawFunctions();
    int32_t index = -1;
    ASSERT_TRUE(Code_FindFunction("draw_background_ext", &index));
    BuiltinFn fn = nullptr;
    // Only the function pointer is wanted; the null arguments skip the other details.
    Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
    std::vector<Value> args(8);
    for (auto& v : args) v.kind = KIND_NUMBER, v.real = 1;
    // The table is still empty, so 3 names no background. The other arguments are valid numbers,
    // which leaves the index as the only cause of an error.
    args[0].real = 3;
    Value result;
    Value_SetUndefined(&result);
    fn(&result, nullptr, nullptr, 8, args.data());
    ASSERT_NE(Error_Last, nullptr);
    EXPECT_NE(std::string(Error_Last->text).find("Trying to draw non-existing background."), std::string::npos);
    EXPECT_TRUE(Take().empty());

    CBackground_CreateFromColour(Background_Data(Background_AddEmpty()), 2, 2, 0xFFFFFF, false);
    args[0].real = 0;
    // Position (5, 6), scales 2 and 3, no rotation. The image is 2 x 2, so the right edge is 5 + 2
    // * 2 = 9 and the bottom edge 6 + 2 * 3 = 12.
    args[1].real = 5, args[2].real = 6, args[3].real = 2, args[4].real = 3, args[5].real = 0;
    args[6].real = double(0x00FF00), args[7].real = 1;
    fn(&result, nullptr, nullptr, 8, args.data());
    const auto d = Take();
    ASSERT_EQ(d.size(), 1u);
    float l, t, r, b;
    Bounds(d[0], &l, &t, &r, &b);
    EXPECT_FLOAT_EQ(l, 5);
    EXPECT_FLOAT_EQ(t, 6);
    EXPECT_FLOAT_EQ(r, 9);
    EXPECT_FLOAT_EQ(b, 12);
    EXPECT_EQ(VertexColour(d[0]), 0xFF00FF00u);
    Builtin_FreeAll();
}

// ---------------------------------------------------------------------------
// Loading from files and URLs

class BackgroundFiles : public Backgrounds {
protected:
    void SetUp() override
    {
        Backgrounds::SetUp();
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the X's.
        char d[] = "/tmp/bgfilesXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        root_ = d;
        oldCwd_ = std::filesystem::current_path().string();
        // The tests use bare names such as ship.png, which are found through the current folder.
        std::filesystem::current_path(root_);
        oldGameFile_ = Run_GameFile;
        Run_GameFile = root_ + "/game.dat";
        // The working folder and the game file have both changed by now, so results cached for the
        // old ones must not be used; TearDown does the same after restoring them.
        Win32_ResetCaches();
    }
    void TearDown() override
    {
        // Requests are stopped before the base class frees the backgrounds, since a pending one
        // could still deliver an image to them.
        Http_StopAll();
        Async_DestroyAll();
        // The folder is left before it is deleted, so the process does not stay in a folder that
        // no longer exists.
        std::filesystem::current_path(oldCwd_);
        Run_GameFile = oldGameFile_;
        Win32_ResetCaches();
        std::filesystem::remove_all(root_);
        Backgrounds::TearDown();
    }
    void Write(const char* name, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when Write returns.
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string root_, oldCwd_, oldGameFile_;
};

TEST_F(BackgroundFiles, AddAndReplaceFromFiles)
{
    // A 3 x 2 PNG: opaque red, then a clear pixel.
    std::vector<uint8_t> rgba;
    // Red throughout, with alpha 0 in the last pixel alone, at (2, 1).
    for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {255, 0, 0, uint8_t(i == 5 ? 0 : 255)});
    unsigned char* png = nullptr;
    size_t size = 0;
    ASSERT_TRUE(PNG_Encode(rgba.data(), 3, 2, &png, &size));
    Write("ship.png", std::string(reinterpret_cast<char*>(png), size));
    // The encoder hands over a buffer that the caller frees; Write has already stored the bytes.
    std::free(png);
    Write("junk.png", "not an image at all");

    const int32_t a = Background_Add("ship.png", false, true, false);
    ASSERT_GE(a, 0);
    const CBackground* b = Background_Data(a);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->height, 2);
    EXPECT_TRUE(b->smooth);
    ASSERT_NE(b->bitmap, nullptr);
    EXPECT_EQ(b->bitmap->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(b->bitmap->pixels[5] >> 24, 0u) << "alpha kept without removing the back";
    EXPECT_STREQ(Background_GetName(a), ("__newbackground" + std::to_string(a)).c_str());

    // A missing file gives -1 and takes no slot, unlike a file that exists but cannot be decoded,
    // which leaves an empty background behind.
    EXPECT_EQ(Background_Add("missing.png", false, false, false), -1);
    const int32_t junk = Background_Add("junk.png", false, false, false);
    ASSERT_GE(junk, 0) << "an undecodable file still gets its slot";
    EXPECT_EQ(Background_Data(junk)->width, 0);
    EXPECT_NE(Console_TakeCapture().find("Failed to decode background data in junk.png"), std::string::npos);

    // The slot left empty by the failed decoding can still be filled by a later replace.
    EXPECT_TRUE(Background_Replace(junk, "ship.png", false, false, false));
    EXPECT_EQ(Background_Data(junk)->width, 3);
    EXPECT_FALSE(Background_Replace(junk, "missing.png", false, false, false));
    EXPECT_FALSE(Background_Replace(99, "ship.png", false, false, false));
    EXPECT_EQ(Background_Data(junk)->width, 3) << "a failed replace keeps the image";

    // The action's form keeps the background's flags.
    Background_Data(junk)->smooth = 1;
    EXPECT_TRUE(Background_Replace(junk, "ship.png"));
    EXPECT_TRUE(Background_Data(junk)->smooth);
    EXPECT_EQ(CBackground_GetWidth(junk), 3);

    const int32_t alpha = Background_AddAlpha("ship.png", true);
    ASSERT_GE(alpha, 0);
    EXPECT_TRUE(Background_Data(alpha)->transparent);
    EXPECT_TRUE(Background_Data(alpha)->preload);
    EXPECT_EQ(Background_AddAlpha("http://127.0.0.1:9/x.png", false), -1) << "local files only";
}

TEST_F(BackgroundFiles, AUrlAddGivesItsIndexAtOnceAndStaysEmpty)
{
    const int32_t before = Background_Count();
    // Nothing listens on the discard port of the loopback address.
    const int32_t index = Background_Add("http://127.0.0.1:9/picture.png", false, false, false);
    // The index is given before the outcome of the download is known, so the script can keep it
    // and wait for the result.
    EXPECT_EQ(index, before);
    ASSERT_TRUE(Background_Exists(index));
    EXPECT_EQ(Background_Data(index)->width, 0);
    EXPECT_EQ(Background_Data(index)->bitmap, nullptr);
    EXPECT_FALSE(Background_Replace(index, "http://127.0.0.1:9/other.png", false, false, false));
}

// Serves one answer to one request on a loopback port of its own.
class OneShotServer {
public:
    // Binds and listens before the thread starts, so a client can connect as soon as the object
    // exists. The thread uses the object's members, so the object has to stay in place until the
    // destructor has joined it.
    explicit OneShotServer(std::string reply) : reply_(std::move(reply))
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one and parallel runs do not collide;
        // getsockname then tells which it was.
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 1);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            pollfd p{listener_, POLLIN, 0};
            // The wait has a limit, so a test whose client never connects still gets past the join
            // in the destructor.
            if (poll(&p, 1, 5000) <= 0) return;
            const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            char buffer[4096];
            std::string in;
            // A request may arrive in pieces, so they are collected until the blank line that ends
            // the headers. A timeout or a closed connection ends the wait too, and the answer is
            // sent anyway.
            while (in.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 5000) <= 0) break;
                const ssize_t n = recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                in.append(buffer, size_t(n));
            }
            // If the client has already gone, MSG_NOSIGNAL turns the failure into an error code;
            // otherwise SIGPIPE would end the whole test program.
            send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            close(c);
        });
    }
    ~OneShotServer()
    {
        // Joined before the listener closes, because the thread may still be waiting on that
        // descriptor. It also has to happen at all: destroying a running std::thread terminates
        // the program.
        thread_.join();
        close(listener_);
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Globals because the event performer is a plain function pointer, so the lambda set below cannot
// capture locals. A g_LoadedEvent of -1 means that no event has come yet.
int32_t g_LoadedEvent = -1;
double g_LoadedId = -2, g_LoadedStatus = -2;

// Reads a number from the map of the current asynchronous event, so it has to be called while that
// event is performed. A missing map or key gives -99, which the test expects for neither key.
double MapNumber(const char* key)
{
    CDS_Map* map = DsMap_GetByIndex(g_AsyncLoadMap);
    if (!map) return -99;
    Value k{};
    Value_SetString(&k, key);
    const DsMapNode* n = DsMap_FindValue(map, &k);
    // The key was only needed for the search; the node found belongs to the map and can still be
    // read.
    Value_Free(&k);
    return n ? n->value.real : -99;
}

TEST_F(BackgroundFiles, AUrlBackgroundIsDecodedWhenItsImageArrives)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {0, 0, 255, 255});
    unsigned char* png = nullptr;
    size_t size = 0;
    ASSERT_TRUE(PNG_Encode(rgba.data(), 2, 2, &png, &size));
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
                         "\r\nConnection: close\r\n\r\n" + std::string(reinterpret_cast<char*>(png), size));
    std::free(png);
    // Kept and put back after the loop, so later events do not go to this test's lambda.
    void (*saved)(int32_t) = Async_EventPerformer;
    Async_EventPerformer = [](int32_t event) {
        // Download progress (62) may come first; only the load counts.
        if (event == 62) return;
        g_LoadedEvent = event;
        // The values are copied out during the event, since the map is tied to it and may be gone
        // once the loop ends.
        g_LoadedId = MapNumber("id");
        g_LoadedStatus = MapNumber("status");
    };
    const int32_t index = Background_Add(server.Url("/blue.png").c_str(), false, false, false);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Background_Data(index)->width, 0) << "empty until the image arrives";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Requests move on only as this loop processes them. It ends when the performer has noted an
    // event or after ten seconds, so a lost answer fails the checks below instead of hanging.
    while (g_LoadedEvent < 0 && std::chrono::steady_clock::now() < deadline) {
        Async_ProcessRequests();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Async_EventPerformer = saved;
    EXPECT_EQ(g_LoadedEvent, 60);
    // The event's map carries the index that Background_Add returned, which lets a script match an
    // arrival to its request.
    EXPECT_EQ(g_LoadedId, double(index));
    EXPECT_EQ(g_LoadedStatus, 0);
    const CBackground* b = Background_Data(index);
    EXPECT_EQ(b->width, 2);
    ASSERT_NE(b->bitmap, nullptr);
    // The last of the four pixels, opaque blue: the PNG's bytes 0, 0, 255, 255 are stored with
    // alpha on top and blue lowest.
    EXPECT_EQ(b->bitmap->pixels[3], 0xFF0000FFu);
}

}  // namespace


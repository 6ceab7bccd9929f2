// The sprite table read from a SPRT chunk: slots, names, frames, packed masks
// and damaged entries.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/app/game_data.h"
#include "runner/sprite/vector_sprite.h"
#include "sprite/sprite_fixture.h"
#include "sprite/vector_block.h"

namespace {

// A data file of one SPRT chunk body at offset 0, entries appended.
struct Blob {
    // Words are appended little-endian and each writer returns its offset. An offset that is not
    // known yet is written as 0 and filled in later with Set().
    std::vector<uint8_t> bytes;
    size_t U32(uint32_t v)
    {
        const size_t at = bytes.size();
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(v >> (8 * k)));
        return at;
    }
    void Set(size_t at, uint32_t v)
    {
        for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = uint8_t(v >> (8 * k));
    }
    uint32_t Text(const char* t)
    {
        const uint32_t at = uint32_t(bytes.size());
        // The terminating zero is stored too, then padding keeps the next word on a multiple of
        // four: "spr_a" takes 6 bytes and is padded to 8.
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        while (bytes.size() % 4) bytes.push_back(0);
        return at;
    }
};

// Describes one entry as it is to be written. frameWord and maskCount are not derived from the
// vectors beside them, so a test can write counts that disagree with the data.
struct Entry {
    std::string name;
    int32_t width = 4, height = 4;
    int32_t frameWord = 1;  // -1: newer layout
    std::vector<uint32_t> frames;  // offsets written as given
    int32_t maskCount = 0;
    std::vector<uint8_t> masks;  // packed
    int32_t collision = 1;
    int32_t xorigin = 0, yorigin = 0;
    int32_t kind = 0;  // newer layout only
};

// Writes the chunk (count and offsets, 0 for a missing entry) and returns the file.
std::vector<uint8_t> Build(const std::vector<const Entry*>& entries, size_t* chunkLength)
{
    Blob b;
    // The chunk starts with the count and one offset word per slot. The offsets stay 0 until an
    // entry is written, so a null entry leaves an empty slot.
    b.U32(uint32_t(entries.size()));
    std::vector<size_t> slots;
    for (size_t i = 0; i < entries.size(); ++i) slots.push_back(b.U32(0));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry* e = entries[i];
        if (!e) continue;
        const size_t start = b.bytes.size();
        b.Set(slots[i], uint32_t(start));
        // The name's text goes behind the entry, so its offset is filled in at the end of the
        // loop.
        const size_t nameAt = b.U32(0);
        // The head in the order the loader reads it. The box comes from the size, so a 32 x 32
        // entry gets right and bottom 31. The frame word closes the head.
        for (int32_t v : {e->width, e->height, 0, e->width - 1, e->height - 1, 0, 1, 0, 1, 0, e->collision,
                          e->xorigin, e->yorigin, e->frameWord})
            b.U32(uint32_t(v));
        if (e->frameWord == -1) b.U32(0), b.U32(uint32_t(e->kind));  // version, kind
        // Written unchecked, because some tests need offsets outside the file or words that are
        // not frame offsets at all.
        for (uint32_t f : e->frames) b.U32(f);
        b.U32(uint32_t(e->maskCount));
        b.bytes.insert(b.bytes.end(), e->masks.begin(), e->masks.end());
        while (b.bytes.size() % 4) b.bytes.push_back(0);
        b.Set(nameAt, b.Text(e->name.c_str()));
    }
    *chunkLength = b.bytes.size();
    return b.bytes;
}

class SpriteTable : public ::testing::Test {
protected:
    void TearDown() override { Sprite_FreeAll(); }
    // The bytes are kept in file_ because loaded sprites point into them; a local buffer would
    // leave the pages dangling. The chunk begins at offset 0, so chunk and file share one address.
    void Load(const std::vector<const Entry*>& entries)
    {
        size_t length = 0;
        file_ = Build(entries, &length);
        ASSERT_TRUE(Sprite_LoadSPRT(file_.data(), uint32_t(length), file_.data(), file_.size()));
    }
    std::vector<uint8_t> file_;
};

// One packed 4 x 4 mask with the single pixel (x, y) set.
std::vector<uint8_t> Dot(int x, int y)
{
    // A row of 4 pixels takes one byte and the leftmost pixel is the top bit, so x = 1 gives 0x40
    // in byte y.
    std::vector<uint8_t> m(4, 0);
    m[size_t(y)] = uint8_t(0x80 >> x);
    return m;
}

TEST_F(SpriteTable, EmptySlotsKeepLaterIndices)
{
    Entry a{"spr_a"}, c{"spr_c"};
    Load({&a, nullptr, &c});
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_TRUE(Sprite_Exists(0));
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_EQ(Sprite_Data(1), nullptr);
    EXPECT_STREQ(Sprite_GetName(2), "spr_c");
    // An empty slot and an index outside the table both give a printable text, not null.
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(-1), "<undefined>");
    EXPECT_EQ(Sprite_Find("spr_c"), 2);
    EXPECT_EQ(Sprite_Find("spr_b"), -1);
    EXPECT_EQ(Sprite_Data(2)->index, 2);
    // The name is a copy, not the file's text.
    EXPECT_NE(static_cast<const void*>(Sprite_GetName(0)), static_cast<const void*>(file_.data()));
}

TEST_F(SpriteTable, HeadFieldsAndShape)
{
    Entry e{"spr_ship"};
    // Collision kind 2 must load as a rotated box that is not precise.
    e.width = 32, e.height = 32, e.xorigin = 16, e.yorigin = 16, e.collision = 2;
    e.frameWord = 0;
    Load({&e});
    const CSprite* s = Sprite_Data(0);
    ASSERT_NE(s, nullptr);
    // The farthest corner is 16 across and 16 down from the origin: sqrt(512) is about 22.6,
    // rounded up to 23 so that the circle covers it.
    EXPECT_EQ(s->cullRadius, 23);
    EXPECT_TRUE(s->rotatedRect);
    EXPECT_FALSE(s->precise);
    EXPECT_EQ(s->bboxRight, 31);
    SpriteShape shape{};
    ASSERT_TRUE(Sprite_GetShape(0, &shape));
    EXPECT_EQ(shape.collision_kind, 2);
    EXPECT_FALSE(shape.precise);
    EXPECT_EQ(shape.xorigin, 16);
    EXPECT_FALSE(Sprite_GetShape(1, &shape));
}

// A damaged file's sprite: too wide and with an origin too far for a cull radius.
TEST_F(SpriteTable, HugeWidthAndFarOriginLoadNeverCulled)
{
    Entry wide{"spr_wide"}, far{"spr_far"};
    // The extreme values make any 32-bit sum of size and origin overflow. The second entry has an
    // ordinary size, so there the origin alone must be enough.
    wide.width = INT32_MAX, wide.xorigin = INT32_MIN, wide.yorigin = INT32_MAX;
    far.xorigin = INT32_MIN;
    Load({&wide, &far});
    for (int32_t i : {0, 1}) {
        const CSprite* s = Sprite_Data(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->cullRadius, kSpriteNeverCulled) << i;
        EXPECT_EQ(s->xorigin, INT32_MIN) << i;
    }
    // Only the cull radius gives way; the width is kept as it was read.
    EXPECT_EQ(Sprite_Data(0)->width, INT32_MAX);
}

TEST_F(SpriteTable, OneMaskServesEveryFrame)
{
    Entry e{"spr_one"};
    e.frameWord = 8;
    e.frames.assign(8, 0);
    e.maskCount = 1;
    // Only the top-left pixel is set, so the point (1, 0) tells the mask from a solid 4 x 4 frame.
    e.masks = Dot(0, 0);
    Load({&e});
    CSprite* s = Sprite_Data(0);
    for (int32_t f : {0, 3, 7, -1}) {
        EXPECT_TRUE(CSprite_CollisionPoint(s, f, 0, 0, 1, 1, 0, 0, 0)) << f;
        EXPECT_FALSE(CSprite_CollisionPoint(s, f, 0, 0, 1, 1, 0, 1, 0)) << f;
    }
    EXPECT_FALSE(s->masksPerFrame);
}

TEST_F(SpriteTable, MaskPerFrameAndFrameMinusOneUsesTheLast)
{
    Entry e{"spr_eight"};
    e.frameWord = 8;
    e.frames.assign(8, 0);
    e.maskCount = 8;
    for (int k = 0; k < 8; ++k) {
        // Frame k has its dot at (k % 4, k / 4): frame 0 at (0, 0), frame 5 at (1, 1), frame 7 at
        // (3, 1). A hit therefore shows which mask was used, and frame -1 must hit at (3, 1).
        const auto m = Dot(k % 4, k / 4);
        e.masks.insert(e.masks.end(), m.begin(), m.end());
    }
    Load({&e});
    CSprite* s = Sprite_Data(0);
    EXPECT_TRUE(CSprite_CollisionPoint(s, -1, 0, 0, 1, 1, 0, 3, 1));
    EXPECT_FALSE(CSprite_CollisionPoint(s, -1, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_TRUE(CSprite_CollisionPoint(s, 5, 0, 0, 1, 1, 0, 1, 1));
    EXPECT_TRUE(s->masksPerFrame);
}

TEST_F(SpriteTable, NewerLayoutWithoutLayersHasNoFramesAndReadsTheMaskCountAfterTheKind)
{
    Entry e{"spr_new"};
    e.frameWord = -1;
    e.maskCount = 1;
    e.masks = Dot(2, 2);
    Load({&e});
    const CSprite* s = Sprite_Data(0);
    EXPECT_EQ(s->frameCount, 0);
    // The mask count follows the version and kind words, both 0 here. Reading it one word too
    // early would give 0 and not 1.
    EXPECT_EQ(s->packedMaskCount, 1);
}

TEST_F(SpriteTable, VectorAndSkeletonEntriesLoadTheirHeadsWithoutFrames)
{
    Entry vector{"spr_vector"}, skeleton{"spr_skeleton"};
    vector.frameWord = skeleton.frameWord = -1;
    // Kind 1 is a vector sprite and kind 2 a skeleton. No data follows the heads, yet names,
    // origins and kinds must still load.
    vector.kind = 1;
    skeleton.kind = 2;
    vector.xorigin = 3;
    Load({&vector, &skeleton});
    EXPECT_EQ(Sprite_Data(0)->kind, kSpriteVector);
    EXPECT_EQ(Sprite_Data(0)->xorigin, 3);
    EXPECT_EQ(Sprite_Data(1)->kind, kSpriteSkeleton);
    for (int32_t i : {0, 1}) {
        EXPECT_EQ(Sprite_Data(i)->frameCount, 0) << i;
        EXPECT_EQ(CSprite_GetPage(Sprite_Data(i), 0), nullptr) << i;
    }
    EXPECT_STREQ(Sprite_GetName(1), "spr_skeleton");
}

TEST_F(SpriteTable, VectorEntriesCarryTheirVectorData)
{
    vectorblock::Block block;
    block.shapes.push_back({});
    block.frames = {{{}}, {{}}, {{}}};
    // In twentieths of a pixel: 240 / 20 = 12 and 120 / 20 = 6. The head says 4 x 4, so the size
    // checked below can only come from the vector data.
    block.right = 240, block.bottom = 120;
    const std::vector<uint8_t> bytes = vectorblock::Write(block);
    Entry vector{"spr_vector"}, cut{"spr_cut"};
    vector.frameWord = cut.frameWord = -1;
    vector.kind = cut.kind = 1;
    vector.xorigin = 2;
    // The tail: the vector version word, then the block.
    vector.frames = {6};
    // The entry writer takes words, so the block is repacked four bytes at a time. Its length must
    // be a multiple of four, or the last copy would read past the end.
    for (size_t k = 0; k < bytes.size(); k += 4) {
        uint32_t w;
        std::memcpy(&w, bytes.data() + k, 4);
        vector.frames.push_back(w);
    }
    // Twelve words are the version word and the first 44 bytes of the block, too few for it to be
    // read whole.
    cut.frames.assign(vector.frames.begin(), vector.frames.begin() + 12);
    // The cut entry goes last, so that its block meets the end of the file.
    Load({&vector, &cut});
    const CSprite* s = Sprite_Data(0);
    ASSERT_NE(s->vector, nullptr);
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->width, 12);
    EXPECT_EQ(s->height, 6);
    EXPECT_EQ(s->xorigin, 2);
    EXPECT_TRUE(s->vectorFromData);
    // A cut block costs the sprite its picture but not its slot or kind.
    EXPECT_EQ(Sprite_Data(1)->vector, nullptr);
    EXPECT_EQ(Sprite_Data(1)->frameCount, 0);
    EXPECT_EQ(Sprite_Data(1)->kind, kSpriteVector);
}

TEST_F(SpriteTable, FramesPointIntoTheFile)
{
    Entry e{"spr_framed"};
    e.frameWord = 2;
    e.frames = {4, 0};  // any in-file offset names an entry; 0 none
    Load({&e});
    const CSprite* s = Sprite_Data(0);
    // Only the address is compared. Offset 4 is really the slot table, so the entry's fields mean
    // nothing and are not read.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(CSprite_GetPage(s, 0)), file_.data() + 4);
    EXPECT_EQ(CSprite_GetPage(s, 1), nullptr);
    // Negative frames wrap round: with two frames, -2 is frame 0.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(CSprite_GetPage(s, -2)), file_.data() + 4);
}

TEST_F(SpriteTable, DamagedEntriesLoadWithoutFramesOrMasks)
{
    Entry frameOutside{"bad_frame"};
    // The offset lies far past the end of the file. The frame stays counted but has no page, and
    // the mask written after it is dropped as well.
    frameOutside.frames = {0xFFFFFFF0u};
    frameOutside.maskCount = 1;
    frameOutside.masks = Dot(0, 0);
    Entry masksCut{"bad_masks"};
    masksCut.maskCount = 1000;  // far more than the file holds
    Entry huge{"bad_count"};
    // More frame offsets than the file can hold, so the sprite loads with none.
    huge.frameWord = 0x7FFFFFFF;
    Entry negative{"bad_size"};
    negative.width = -4;
    negative.maskCount = 1;
    negative.masks = Dot(0, 0);
    // count x height x row bytes is 2^64: it comes to 0 in a size_t.
    Entry wrapped{"bad_block"};
    wrapped.frameWord = 0;
    // A row takes (2147483647 + 7) / 8 = 2^28 bytes; times 2^18 rows and 2^18 masks that is 2^64.
    // A plain size check would see 0 and accept the masks, so the product must be guarded against
    // wrapping.
    wrapped.width = INT32_MAX, wrapped.height = 1 << 18, wrapped.maskCount = 1 << 18;
    Load({&frameOutside, &masksCut, &huge, &negative, &wrapped});
    const CSprite* a = Sprite_Data(0);
    EXPECT_EQ(a->frameCount, 1);
    EXPECT_EQ(CSprite_GetPage(a, 0), nullptr);
    EXPECT_EQ(a->packedMasks, nullptr);
    EXPECT_EQ(Sprite_Data(1)->packedMasks, nullptr);
    EXPECT_EQ(Sprite_Data(2)->frameCount, 0);
    EXPECT_EQ(Sprite_Data(3)->packedMasks, nullptr);
    EXPECT_GE(Sprite_Data(3)->width, 0);
    EXPECT_EQ(Sprite_Data(4)->packedMasks, nullptr);
    EXPECT_EQ(Sprite_Data(4)->packedMaskCount, 0);
    // Without masks a sprite is solid over its frame.
    CSprite* s = Sprite_Data(0);
    // The dropped mask had only (0, 0) set, so a hit at (3, 3) shows that the whole frame counts
    // as solid.
    EXPECT_TRUE(CSprite_CollisionPoint(s, 0, 0, 0, 1, 1, 0, 3, 3));
    EXPECT_STREQ(Sprite_GetName(1), "bad_masks");
}

TEST_F(SpriteTable, OffsetTableBeyondTheChunkGivesAnEmptyTable)
{
    std::vector<uint8_t> file(8, 0);
    // The count reads as 0x0FFFFFFF, whose offsets would need about a gigabyte, while the chunk is
    // 8 bytes long. Loading still reports success, with no sprites.
    file[0] = 0xFF, file[1] = 0xFF, file[2] = 0xFF, file[3] = 0x0F;
    EXPECT_TRUE(Sprite_LoadSPRT(file.data(), 8, file.data(), file.size()));
    EXPECT_EQ(Sprite_Count(), 0);
}

TEST_F(SpriteTable, AppendedSpritesJoinTheNames)
{
    CSprite* s = MakeSprite({Solid(2, 2)});
    // The table takes over the sprite, gives it the name and makes it searchable at once. The test
    // does not delete it, and s must not be used once the table is reset below.
    const int32_t index = Sprite_Append(s, "__newsprite0");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Sprite_Find("__newsprite0"), 0);
    EXPECT_STREQ(s->name, "__newsprite0");
    // The data-file table replaces everything.
    Sprite_Init();
    EXPECT_EQ(Sprite_Count(), 0);
    EXPECT_EQ(Sprite_Find("__newsprite0"), -1);
}

}  // namespace

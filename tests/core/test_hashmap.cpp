/*
 * Checks the Murmur3 hash and the two hash maps built for the program. RobinHoodMap keeps its
 * entries in one slot array, where a collision pushes entries further along, growth doubles the
 * array and removal shifts the run back. ChainedHashMap keeps a list per bucket and is read
 * through an iterator. Many tests use small power-of-two capacities and keys chosen to share a
 * home slot or bucket, so that exact slot numbers and visiting orders can be checked.
 */
#include "runner/core/hashmap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using IntMap = RobinHoodMap<int32_t, int32_t, RobinHoodIntKey>;
using NameMap = RobinHoodMap<const char*, int32_t, RobinHoodTextKey>;

// The capacity has to be set before RobinHoodMap_Init, which derives the mask and the threshold
// from it. The mask is capacity - 1, so capacities are powers of two. The caller releases the map
// with RobinHoodMap_Free.
template <typename M>
M MakeMap(int32_t capacity)
{
    M map{};
    map.capacity = capacity;
    RobinHoodMap_Init(&map);
    return map;
}

// Published MurmurHash3 x86 32-bit vectors, checked against a separate
// implementation written from the published algorithm.
TEST(Murmur3, PublishedVectors)
{
    const struct {
        // Held as std::string so that the length travels with the bytes: the rows made of zero
        // bytes would look empty as C strings.
        std::string bytes;
        uint32_t seed;
        uint32_t hash;
    } cases[] = {
        {"", 0, 0x00000000},
        {"", 1, 0x514E28B7},
        {"", 0xffffffff, 0x81F16F39},
        {std::string(4, '\0'), 0, 0x2362F9DE},
        {std::string(3, '\0'), 0, 0x85F0B427},
        {std::string(2, '\0'), 0, 0x30F4C306},
        {std::string(1, '\0'), 0, 0x514E28B7},
        {"\xff\xff\xff\xff", 0, 0x76293B50},
        {"\x21\x43\x65\x87", 0, 0xF55B516B},
        {"\x21\x43\x65\x87", 0x5082EDEE, 0x2362F9DE},
        {"\x21\x43\x65", 0, 0x7E4A8634},
        {"\x21\x43", 0, 0xA0F7B07A},
        {"\x21", 0, 0x72661CF4},
        {"aaaa", 0x9747b28c, 0x5A97808A},
        {"aaa", 0x9747b28c, 0x283E0130},
        {"aa", 0x9747b28c, 0x5D211726},
        {"a", 0x9747b28c, 0x7FA09EA6},
        {"abcd", 0x9747b28c, 0xF0478627},
        {"abc", 0x9747b28c, 0xC84A62DD},
        {"ab", 0x9747b28c, 0x74875592},
        {"abc", 0, 0xB3DD93FA},
        {"Hello, world!", 0x9747b28c, 0x24884CBA},
        {"\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80", 0x9747b28c, 0xD58063C1},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hash_Murmur3(c.bytes.data(), int(c.bytes.size()), c.seed), c.hash)
            << '"' << c.bytes << "\" seed " << c.seed;
}

TEST(Murmur3, StringHashIsSeedZeroWithoutTerminator)
{
    EXPECT_EQ(Hash_String(""), 0u);
    // The same value as the "abc" row with seed 0 in the table above, where the length was passed
    // without the terminator.
    EXPECT_EQ(Hash_String("abc"), 0xB3DD93FAu);
    EXPECT_EQ(Hash_String("image_index"), 0xE592F8F5u);
    EXPECT_EQ(Hash_String("x"), 0x3E9A9B1Bu);
}

TEST(TextEquals, ComparesBytes)
{
    EXPECT_TRUE(Text_Equals("abc", "abc"));
    EXPECT_FALSE(Text_Equals("abc", "abd"));
    EXPECT_FALSE(Text_Equals("abc", "ab"));
    EXPECT_TRUE(Text_Equals("", ""));
    // Null equals null but no real text, so either side may be missing.
    EXPECT_FALSE(Text_Equals("a", nullptr));
    EXPECT_TRUE(Text_Equals(nullptr, nullptr));
}

TEST(RobinHoodMap, ThresholdIsSixtyPercentOfCapacity)
{
    IntMap map = MakeMap<IntMap>(128);
    EXPECT_EQ(map.mask, 127);
    // 128 * 0.6 is 76.8, cut to 76. In the same way 8 gives 4, 16 gives 9 and 1024 gives 614.
    EXPECT_EQ(map.growThreshold, 76);
    EXPECT_EQ(map.count, 0);
    for (int32_t cap : {8, 16, 1024}) {
        IntMap m = MakeMap<IntMap>(cap);
        EXPECT_EQ(m.growThreshold, int32_t(float(cap) * 0.6f));
        RobinHoodMap_Free(&m);
    }
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, GrowsOnlyWhenTheCountPassesTheThreshold)
{
    IntMap map = MakeMap<IntMap>(128);
    for (int32_t k = 0; k < 76; ++k) RobinHoodMap_Insert(&map, k, k * 10);
    ASSERT_EQ(map.count, 76);
    // The size check comes before the insertion and asks whether count is above the threshold.
    // Here 76 is not above 76; on the next insertion 77 is, so the map doubles first.
    RobinHoodMap_Insert(&map, 76, 760);  // count = threshold: no growth
    EXPECT_EQ(map.capacity, 128);
    EXPECT_EQ(map.count, 77);
    RobinHoodMap_Insert(&map, 77, 770);  // grows first
    EXPECT_EQ(map.capacity, 256);
    EXPECT_EQ(map.growThreshold, 153);
    EXPECT_EQ(map.count, 78);
    // Doubling changes the mask and so the home slots, which is why every earlier key is looked up
    // again.
    for (int32_t k = 0; k < 78; ++k) {
        const int32_t slot = RobinHoodMap_Find(&map, k);
        ASSERT_GE(slot, 0) << k;
        EXPECT_EQ(map.slots[slot].value, k * 10);
    }
    EXPECT_EQ(RobinHoodMap_Find(&map, 78), -1);
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, InsertingAPresentKeyReplacesItsValue)
{
    IntMap map = MakeMap<IntMap>(8);
    RobinHoodMap_Insert(&map, 5, 1);
    // The hash is key + 1, so 5 gives 6 and 13 gives 14, and 14 & 7 is 6 as well. The replacement
    // of 5 must therefore pick the right entry from a shared run.
    RobinHoodMap_Insert(&map, 13, 2);  // same home slot as 5
    RobinHoodMap_Insert(&map, 5, 3);
    EXPECT_EQ(map.count, 2);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, 5), 3);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, 13), 2);
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, IntegerKeysHashAsKeyPlusOne)
{
    IntMap map = MakeMap<IntMap>(16);
    RobinHoodMap_Insert(&map, 6, 60);
    const int32_t slot = RobinHoodMap_Find(&map, 6);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(map.slots[slot].hash, 7u);
    // Keys whose hash would be 0 (the empty mark) are still kept and found.
    RobinHoodMap_Insert(&map, -1, 1);
    // INT32_MAX + 1 is 0x80000000, which becomes 0 once the hash is reduced to 31 bits; -1 + 1 is
    // 0 directly.
    RobinHoodMap_Insert(&map, INT32_MAX, 2);
    RobinHoodMap_Insert(&map, 0, 3);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, -1), 1);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, INT32_MAX), 2);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, 0), 3);
    EXPECT_EQ(map.count, 4);
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, KeepsTheRobinHoodOrderUnderRandomInserts)
{
    IntMap map = MakeMap<IntMap>(8);
    std::mt19937 rng(1234);
    std::map<int32_t, int32_t> expected;
    for (int i = 0; i < 3000; ++i) {
        // Keys may repeat. Both maps then keep the latest i, so the counts and values still have
        // to agree. Starting from capacity 8, the map also grows many times on the way.
        const int32_t k = int32_t(rng() % 5000);
        RobinHoodMap_Insert(&map, k, i);
        expected[k] = i;
    }
    EXPECT_EQ(map.count, int32_t(expected.size()));
    for (const auto& [k, v] : expected) {
        const int32_t slot = RobinHoodMap_Find(&map, k);
        ASSERT_GE(slot, 0) << k;
        EXPECT_EQ(map.slots[slot].value, v);
    }
    // Along any run, an entry is at most one step further from home than the one before.
    for (int32_t p = 0; p < map.capacity; ++p) {
        const auto& s = map.slots[p];
        // The mask wraps the last slot round to slot 0, so runs that cross the end of the array
        // are checked too.
        const auto& n = map.slots[(p + 1) & map.mask];
        if (n.hash == 0) continue;
        // Distance from the home slot, with wrap-around. With capacity 16, an entry whose home is
        // 14 and which sits in slot 1 gives (16 - 14 + 1) & 15 = 3.
        const int32_t dn = (map.capacity - int32_t(n.hash & uint32_t(map.mask)) + ((p + 1) & map.mask)) & map.mask;
        // An entry right after an empty slot must be at home. Otherwise a search from its home
        // would meet the gap and give up too early.
        if (s.hash == 0) {
            EXPECT_EQ(dn, 0);
            continue;
        }
        const int32_t ds = (map.capacity - int32_t(s.hash & uint32_t(map.mask)) + p) & map.mask;
        EXPECT_LE(dn, ds + 1);
    }
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, RemoveShiftsTheRunBack)
{
    IntMap map = MakeMap<IntMap>(16);
    // 3, 19 and 35 share home slot 4; 4 lives at home 5 and is pushed along.
    for (int32_t k : {3, 19, 35, 4}) RobinHoodMap_Insert(&map, k, k);
    // Before this the run is 3, 19, 35, 4 in slots 4 to 7. Taking 19 out of slot 5 moves 35 to 5
    // and 4 to 6, and slot 7 becomes empty, so no marker is needed.
    RobinHoodMap_Remove(&map, RobinHoodMap_Find(&map, 19));
    EXPECT_EQ(map.count, 3);
    EXPECT_EQ(RobinHoodMap_Find(&map, 19), -1);
    for (int32_t k : {3, 35, 4}) EXPECT_EQ(*RobinHoodMap_FindValue(&map, k), k);
    EXPECT_EQ(RobinHoodMap_Find(&map, 35), 5);
    EXPECT_EQ(RobinHoodMap_Find(&map, 4), 6);
    EXPECT_EQ(map.slots[7].hash, 0u);
    RobinHoodMap_Remove(&map, -1);  // a failed search removes nothing
    EXPECT_EQ(map.count, 3);
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, IterationVisitsLiveSlotsInSlotOrder)
{
    IntMap map = MakeMap<IntMap>(16);
    for (int32_t k : {9, 2, 30, 5}) RobinHoodMap_Insert(&map, k, k * 2);
    // Mark key 30's slot deleted, as a removal that leaves a marker would.
    map.slots[RobinHoodMap_Find(&map, 30)].hash |= kRobinHoodDeleted;
    EXPECT_EQ(RobinHoodMap_Find(&map, 30), -1);

    std::vector<int32_t> byNext;
    int32_t position = 0, key = -1;
    // position carries the place between calls and starts at 0, and key is filled in for each
    // value returned. After the end a further call gives null again.
    while (int32_t* v = RobinHoodMap_Next(&map, &position, &key)) {
        EXPECT_EQ(*v, key * 2);
        byNext.push_back(key);
    }
    EXPECT_EQ(byNext, (std::vector<int32_t>{2, 5, 9}));  // slots 3, 6, 10
    EXPECT_EQ(RobinHoodMap_Next(&map, &position, &key), nullptr);

    std::vector<int32_t> byNth;
    for (int32_t n = 0; n < 3; ++n) {
        ASSERT_NE(RobinHoodMap_GetNth(&map, n, &key), nullptr);
        byNth.push_back(key);
    }
    EXPECT_EQ(byNth, byNext);
    EXPECT_EQ(RobinHoodMap_GetNth(&map, -1, &key), nullptr);
    // Setting the mark by hand left count at 4, although three entries are live, so this asks for
    // index 4. The count drops to 3 when the map grows.
    EXPECT_EQ(RobinHoodMap_GetNth(&map, map.count, &key), nullptr);

    // Growth drops the deleted entry.
    RobinHoodMap_Grow(&map);
    EXPECT_EQ(map.count, 3);
    EXPECT_EQ(RobinHoodMap_Find(&map, 30), -1);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, 9), 18);
    RobinHoodMap_Free(&map);
}

TEST(RobinHoodMap, TextKeysAreComparedInFull)
{
    NameMap map = MakeMap<NameMap>(128);
    // These two names have the same 31-bit Murmur3 hash (0x44348ba9).
    ASSERT_EQ(Hash_String("var47053") & 0x7fffffffu, Hash_String("var66952") & 0x7fffffffu);
    RobinHoodMap_Insert(&map, "var47053", 1);
    RobinHoodMap_Insert(&map, "var66952", 2);
    EXPECT_EQ(map.count, 2);
    // Copies at other addresses, so a lookup that compared pointers would fail.
    const std::string probeA = "var47053", probeB = "var66952";
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, probeA.c_str()), 1);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, probeB.c_str()), 2);
    EXPECT_EQ(RobinHoodMap_FindValue(&map, "var00000"), nullptr);

    // The same name through another pointer is the same entry.
    const std::string again = "var47053";
    RobinHoodMap_Insert(&map, again.c_str(), 3);
    EXPECT_EQ(map.count, 2);
    EXPECT_EQ(*RobinHoodMap_FindValue(&map, "var47053"), 3);
    RobinHoodMap_Free(&map);
}

// ChainedHashMap

using Chained = ChainedHashMap<int32_t, int32_t>;

// Returns the values in visiting order and checks the end state as well: bucket -1, no node, and a
// further step that stays at the end.
std::vector<int32_t> Walk(Chained* map)
{
    std::vector<int32_t> out;
    ChainedHashIterator<int32_t, int32_t> it;
    for (int32_t* e = ChainedHashMap_IterBegin(map, &it); e; e = ChainedHashMap_IterNext(&it)) out.push_back(*e);
    EXPECT_EQ(it.bucket, -1);
    EXPECT_EQ(it.node, nullptr);
    EXPECT_EQ(ChainedHashMap_IterNext(&it), nullptr);
    return out;
}

TEST(ChainedHashMap, IteratesBucketsInOrderAndChainsFromTheHead)
{
    Chained map{};
    ChainedHashMap_Init(&map, 4);
    EXPECT_EQ(map.mask, 3);
    EXPECT_TRUE(Walk(&map).empty());
    // The bucket is key & 3, so 1, 5 and 9 share bucket 1 while 2 and 7 have their own.
    for (int32_t k : {7, 1, 5, 2, 9}) ChainedHashMap_Insert(&map, k, k * 100);
    EXPECT_EQ(map.count, 5);
    // Bucket 1: 1, 5, 9 in insertion order; bucket 2: 2; bucket 3: 7.
    EXPECT_EQ(Walk(&map), (std::vector<int32_t>{100, 500, 900, 200, 700}));

    EXPECT_EQ(*ChainedHashMap_Find(&map, 5), 500);
    // 13 also belongs to bucket 1, so this miss has to walk the whole chain and not just find an
    // empty bucket.
    EXPECT_EQ(ChainedHashMap_Find(&map, 13), nullptr);
    EXPECT_TRUE(ChainedHashMap_Remove(&map, 5));
    EXPECT_FALSE(ChainedHashMap_Remove(&map, 5));
    EXPECT_EQ(Walk(&map), (std::vector<int32_t>{100, 900, 200, 700}));
    EXPECT_TRUE(ChainedHashMap_Remove(&map, 9));  // the tail
    // Inserted right after the tail was removed, so 13 must be linked behind 1. Were it attached
    // to the removed node, it would be missing from the walk once the head goes too.
    ChainedHashMap_Insert(&map, 13, 1300);
    EXPECT_TRUE(ChainedHashMap_Remove(&map, 1));  // the head
    EXPECT_EQ(Walk(&map), (std::vector<int32_t>{1300, 200, 700}));
    EXPECT_EQ(map.count, 3);

    ChainedHashMap_Clear(&map);
    EXPECT_EQ(map.count, 0);
    EXPECT_TRUE(Walk(&map).empty());
    ChainedHashMap_Free(&map);
}

TEST(ChainedHashMap, SeekStartsAtTheIteratorsBucket)
{
    Chained map{};
    ChainedHashMap_Init(&map, 8);
    ChainedHashMap_Insert(&map, 1, 10);
    ChainedHashMap_Insert(&map, 6, 60);
    // Set up by hand to start at bucket 2 with no node. The seek passes over the empty buckets to
    // 6 and does not go back for key 1 in bucket 1.
    ChainedHashIterator<int32_t, int32_t> it{2, nullptr, &map};
    int32_t* e = ChainedHashMap_IterSeek(&it);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*e, 60);
    EXPECT_EQ(it.bucket, 6);
    EXPECT_EQ(ChainedHashMap_IterNext(&it), nullptr);
    EXPECT_EQ(it.bucket, -1);
    ChainedHashMap_Free(&map);
}

}  // namespace

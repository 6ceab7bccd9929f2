/*
 * Checks the pools that turn small index numbers into structures: lowest free index first, growth
 * by 16 slots, and a separate numbering for maps and lists. One test drives a bare DsPool, where
 * DsPool_Alloc picks an index and DsPool_Store then fills it; the others go through the fixture
 * and the builtins.
 */
#include <gmock/gmock.h>

#include "tests/ds/ds_fixture.h"

using ::testing::HasSubstr;

namespace {

using Pools = DsTest;

TEST_F(Pools, TheLowestFreeIndexIsReusedFirst)
{
    EXPECT_EQ(NewList(), 0);
    EXPECT_EQ(NewList(), 1);
    EXPECT_EQ(NewList(), 2);
    Call("ds_list_destroy", {Num(1)});
    EXPECT_EQ(NewList(), 1);
    EXPECT_EQ(NewList(), 3);
}

TEST(DsPoolGrowth, TheSeventeenthSlotGrowsTheArrayBy16AndIndicesStay)
{
    DsPool pool{};
    int markers[40];
    for (int32_t i = 0; i < 16; ++i) {
        ASSERT_EQ(DsPool_Alloc(&pool), i);
        DsPool_Store(&pool, i, &markers[i]);
    }
    EXPECT_EQ(pool.capacity, 16);
    EXPECT_EQ(DsPool_Alloc(&pool), 16);
    DsPool_Store(&pool, 16, &markers[16]);
    // Index 16 is the seventeenth slot, so the capacity goes from 16 to 32 while the entries
    // already stored keep their indices.
    EXPECT_EQ(pool.capacity, 32);
    EXPECT_EQ(pool.count, 17);
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(pool.slots[i], &markers[i]) << i;
    for (int32_t i = 17; i < 32; ++i) EXPECT_EQ(pool.slots[i], nullptr) << i;
    // A freed slot is handed out again before count grows.
    EXPECT_EQ(DsPool_Take(&pool, 5), &markers[5]);
    EXPECT_EQ(DsPool_Alloc(&pool), 5);
    EXPECT_EQ(pool.count, 17);
    // This pool is a local that the fixture knows nothing of, so both of its arrays are freed by
    // hand.
    MEM_FREE(pool.slots);
    MEM_FREE(pool.generations);
}

TEST_F(Pools, DestroyingAnEmptySlotBelowCountIsSilentButOtherBuiltinsReport)
{
    const int32_t a = NewList();
    NewList();
    Call("ds_list_destroy", {Num(a)});
    // Slot 0 is already empty here, below the live list 1, and destroy passes over that in
    // silence.
    Call("ds_list_destroy", {Num(a)});
    EXPECT_EQ(Reported(), "");
    const Value& size = Call("ds_list_size", {Num(a)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    EXPECT_TRUE(IsUndefined(size));
    // Past count the destroy builtins report too.
    Call("ds_map_destroy", {Num(999)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Pools, ExistsTestsTheIndexInThePoolOfTheGivenKind)
{
    const int32_t map = NewMap();
    ASSERT_EQ(map, 0);
    struct Case {
        double id, type, expected;
    } cases[] = {
        {0, DS_KIND_MAP, 1}, {0, DS_KIND_LIST, 0}, {0, 7, 0},  {0, 0, 0},
        {-1, DS_KIND_MAP, 0}, {1, DS_KIND_MAP, 0}, {0, DS_KIND_GRID, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallReal("ds_exists", {Num(c.id), Num(c.type)}), c.expected) << c.id << " " << c.type;
        EXPECT_EQ(Reported(), "");
    }
    // Kinds have their own indices: list 0 beside map 0.
    EXPECT_EQ(NewList(), 0);
    EXPECT_TRUE(ListExists(0));
    EXPECT_TRUE(MapExists(0));
}

TEST_F(Pools, DestroyAllEmptiesEveryPoolAndResetsTheEventMaps)
{
    const int32_t m = NewMap();
    const int32_t l = NewList();
    const int32_t inner = NewList();
    Call("ds_map_add_list", {Num(m), Str("k"), Num(inner)});
    // Both start from values other than -1 so that the reset can be seen.
    g_AsyncLoadMap = m;
    g_NetworkEventMap = 3;
    Ds_DestroyAll();
    EXPECT_EQ(g_AsyncLoadMap, -1);
    EXPECT_EQ(g_NetworkEventMap, -1);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(MapExists(i));
        EXPECT_FALSE(ListExists(i));
    }
    (void)l;
    // Indices start again from 0.
    EXPECT_EQ(NewMap(), 0);
    EXPECT_EQ(NewList(), 0);
}

TEST_F(Pools, TheLockIsReentrant)
{
    // One thread takes the lock again while holding it; a lock that was not reentrant would hang
    // here.
    DsLock outer;
    DsLock inner;
    const int32_t m = NewMap();  // takes it a third time
    EXPECT_TRUE(MapExists(m));
}

}  // namespace

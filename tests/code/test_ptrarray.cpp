/*
 * Checks how PtrArray fills, grows and empties. Adding takes the first null slot below the count
 * before it appends, and a full array grows by its step. The count is one past the highest slot
 * used, so it can include empty slots, while SetLength changes the capacity. The tests end with a
 * length of 0, which gives the storage back.
 */
#include "runner/code/ptrarray.h"
#include "tests/code/value_fixture.h"

namespace {

using PtrArrayTest = ValueFixture;

// Only the addresses are used, as distinct pointers to store; the array does not own them.
int g_Items[8];

TEST_F(PtrArrayTest, AddingReusesTheFirstFreedSlot)
{
    PtrArray a{0, 0, 4, nullptr};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PtrArray_AddToFreeSlot(&a, &g_Items[i]), i);
    // A slot is freed by nulling it directly; the count stays 3.
    a.data[1] = nullptr;
    EXPECT_EQ(PtrArray_AddToFreeSlot(&a, &g_Items[5]), 1);
    EXPECT_EQ(a.data[1], &g_Items[5]);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(PtrArray_AddToFreeSlot(&a, &g_Items[6]), 3);
    EXPECT_EQ(a.count, 4);
    PtrArray_SetLength(&a, 0);
}

TEST_F(PtrArrayTest, AFullArrayGrowsByTheStep)
{
    // The 3 is the growth step, so capacity goes 0, 3, 6.
    PtrArray a{0, 0, 3, nullptr};
    EXPECT_EQ(PtrArray_AddToFreeSlot(&a, &g_Items[0]), 0);
    EXPECT_EQ(a.capacity, 3);
    PtrArray_AddToFreeSlot(&a, &g_Items[1]);
    PtrArray_AddToFreeSlot(&a, &g_Items[2]);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(PtrArray_AddToFreeSlot(&a, &g_Items[3]), 3);
    EXPECT_EQ(a.capacity, 6);
    EXPECT_EQ(a.count, 4);
    // New slots past the count are empty.
    EXPECT_EQ(a.data[4], nullptr);
    EXPECT_EQ(a.data[5], nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.data[i], &g_Items[i]);
    PtrArray_SetLength(&a, 0);
}

TEST_F(PtrArrayTest, SetLengthEmptiesOrKeepsTheCount)
{
    PtrArray a{0, 0, 2, nullptr};
    PtrArray_SetLength(&a, 5);
    EXPECT_EQ(a.capacity, 5);
    EXPECT_EQ(a.count, 0);
    PtrArray_SetAt(&a, 3, &g_Items[3]);
    EXPECT_EQ(a.count, 4);
    PtrArray_SetAt(&a, 1, &g_Items[1]);
    EXPECT_EQ(a.count, 4);

    void** data = a.data;
    // The same length must not reallocate, so the old data pointer stays valid.
    PtrArray_SetLength(&a, 5);  // unchanged
    EXPECT_EQ(a.data, data);
    EXPECT_EQ(a.count, 4);

    PtrArray_SetLength(&a, 8);
    EXPECT_EQ(a.capacity, 8);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.data[3], &g_Items[3]);

    PtrArray_SetLength(&a, 0);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.count, 0);
}

TEST_F(PtrArrayTest, SetAtPastTheCapacityGrowsInsteadOfOverrunning)
{
    PtrArray a{0, 0, 4, nullptr};
    PtrArray_SetAt(&a, 6, &g_Items[6]);
    EXPECT_GE(a.capacity, 7);
    EXPECT_EQ(a.count, 7);
    EXPECT_EQ(a.data[6], &g_Items[6]);
    EXPECT_EQ(a.data[0], nullptr);
    PtrArray_SetAt(&a, -1, &g_Items[0]);  // ignored
    EXPECT_EQ(a.count, 7);
    // Slot 0 is below the count of 7 but still null, so it is taken before slot 7.
    EXPECT_EQ(PtrArray_AddToFreeSlot(&a, &g_Items[0]), 0);
    PtrArray_SetLength(&a, 0);
}

}  // namespace

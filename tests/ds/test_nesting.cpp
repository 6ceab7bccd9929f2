/*
 * Exercises what becomes of lists and maps nested in other lists and maps when the holder is
 * cleared, destroyed, copied or swept up by Ds_DestroyAll. A nested structure is held as its index
 * number with a mark on the item's kind, and that mark lets the end of the holder end the nested
 * one as well. Freed indices are handed out again, so some tests create a new structure right
 * after a destroy and check that a stale mark elsewhere does not take it down.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/ds/ds_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Nesting = DsTest;

// Lists and maps are numbered apart and the pools start empty, so holder, a and c are lists 0, 1
// and 2 while b is map 0.
TEST_F(Nesting, MarkedListItemsGoWithClearAndDestroyButNotWithDelete)
{
    const int32_t holder = NewList();
    const int32_t a = NewList();
    const int32_t b = NewMap();
    const int32_t c = NewList();
    Call("ds_list_add", {Num(holder), Num(a), Num(b), Num(c)});
    EXPECT_EQ(CallReal("ds_list_mark_as_list", {Num(holder), Num(0)}), a);
    const Value& marked = Call("ds_list_mark_as_map", {Num(holder), Num(1)});
    EXPECT_EQ(marked.kind, uint32_t(KIND_NUMBER)) << "handed back bare";
    Call("ds_list_mark_as_list", {Num(holder), Num(2)});
    EXPECT_TRUE(IsUndefined(Call("ds_list_mark_as_list", {Num(holder), Num(3)})));
    EXPECT_EQ(Reported(), "");
    // The mark is kept beside the number kind in the stored item, although the value returned
    // above showed the number kind alone.
    EXPECT_EQ(ListAt(holder)->items[1].kind, kDsMarkMap | KIND_NUMBER);
    // Removing the entry only forgets the index, so c outlives both this call and the clear that
    // follows.
    Call("ds_list_delete", {Num(holder), Num(2)});
    EXPECT_TRUE(ListExists(c));
    Call("ds_list_clear", {Num(holder)});
    EXPECT_FALSE(ListExists(a));
    EXPECT_FALSE(MapExists(b));
    EXPECT_TRUE(ListExists(c));
    EXPECT_TRUE(ListExists(holder));
}

// Item 0 holds the number 0 and is marked both ways; destroying the holder ends map 0, and list 1
// stays.
TEST_F(Nesting, TheMapMarkWinsWhenBothAreSet)
{
    const int32_t holder = NewList();
    const int32_t l = NewList();  // index 1
    const int32_t m = NewMap();   // index 0
    ASSERT_NE(l, m);
    Call("ds_list_add", {Num(holder), Num(m)});
    Call("ds_list_mark_as_list", {Num(holder), Num(0)});
    Call("ds_list_mark_as_map", {Num(holder), Num(0)});
    Call("ds_list_destroy", {Num(holder)});
    EXPECT_FALSE(MapExists(m));
    EXPECT_TRUE(ListExists(l));
}

// A copy carries the nested index and its mark along, so two holders name one structure. Once the
// source's end frees it, a new structure gets the same number, and the copy must not destroy that
// one in its place.
TEST_F(Nesting, ACopyAndItsSourceBothDestroyedLeaveALaterStructureAlive)
{
    // Maps: the nested list is named by both after the copy.
    const int32_t m = NewMap();
    const int32_t nested = NewList();
    Call("ds_map_add_list", {Num(m), Str("l"), Num(nested)});
    const int32_t copy = NewMap();
    Call("ds_map_copy", {Num(copy), Num(m)});
    Call("ds_map_destroy", {Num(m)});
    EXPECT_FALSE(ListExists(nested));
    const int32_t later = NewList();
    ASSERT_EQ(later, nested) << "the freed index is reused";
    Call("ds_map_destroy", {Num(copy)});
    EXPECT_TRUE(ListExists(later));

    // Lists.
    const int32_t holder = NewList();
    const int32_t inner = NewMap();
    Call("ds_list_add", {Num(holder), Num(inner)});
    Call("ds_list_mark_as_map", {Num(holder), Num(0)});
    const int32_t listCopy = NewList();
    Call("ds_list_copy", {Num(listCopy), Num(holder)});
    Call("ds_list_clear", {Num(holder)});
    EXPECT_FALSE(MapExists(inner));
    const int32_t laterMap = NewMap();
    ASSERT_EQ(laterMap, inner);
    Call("ds_list_destroy", {Num(listCopy)});
    EXPECT_TRUE(MapExists(laterMap));
}

TEST_F(Nesting, OneListMarkedIntoTwoHoldersIsDestroyedOnce)
{
    const int32_t m1 = NewMap();
    const int32_t m2 = NewMap();
    const int32_t l = NewList();
    Call("ds_map_add_list", {Num(m1), Str("k"), Num(l)});
    Call("ds_map_replace_list", {Num(m2), Str("k"), Num(l)});
    Call("ds_map_destroy", {Num(m1)});
    EXPECT_FALSE(ListExists(l));
    const int32_t again = NewList();
    ASSERT_EQ(again, l);
    Call("ds_map_clear", {Num(m2)});
    EXPECT_TRUE(ListExists(again));
}

// Following the marks here leads back to a structure already being destroyed, so the destroy has
// to stop there rather than recurse for ever or free it twice.
TEST_F(Nesting, StructuresHoldingThemselvesOrEachOtherAreDestroyed)
{
    const int32_t self = NewMap();
    EXPECT_EQ(CallReal("ds_map_add_map", {Num(self), Str("me"), Num(self)}), 1);
    Call("ds_map_destroy", {Num(self)});
    EXPECT_FALSE(MapExists(self));

    const int32_t selfList = NewList();
    Call("ds_list_add", {Num(selfList), Num(selfList)});
    Call("ds_list_mark_as_list", {Num(selfList), Num(0)});
    Call("ds_list_clear", {Num(selfList)});
    EXPECT_TRUE(ListExists(selfList)) << "clearing does not destroy the list itself";
    Call("ds_list_add", {Num(selfList), Num(selfList)});
    Call("ds_list_mark_as_list", {Num(selfList), Num(0)});
    Call("ds_list_destroy", {Num(selfList)});
    EXPECT_FALSE(ListExists(selfList));

    // A cycle through a map and a list, and one of two maps.
    const int32_t m = NewMap();
    const int32_t l = NewList();
    const int32_t m2 = NewMap();
    Call("ds_map_add_list", {Num(m), Str("l"), Num(l)});
    Call("ds_list_add", {Num(l), Num(m2)});
    Call("ds_list_mark_as_map", {Num(l), Num(0)});
    Call("ds_map_add_map", {Num(m2), Str("back"), Num(m)});
    // The marks run from m to l to m2 and back to m, so this single call has to end all three.
    Call("ds_map_destroy", {Num(m)});
    EXPECT_FALSE(MapExists(m));
    EXPECT_FALSE(ListExists(l));
    EXPECT_FALSE(MapExists(m2));
}

// Each structure can be reached in several ways: a and b hold each other, both hold l, and l holds
// itself.
TEST_F(Nesting, DestroyAllWithSharedAndCyclicNesting)
{
    const int32_t a = NewMap();
    const int32_t b = NewMap();
    const int32_t l = NewList();
    Call("ds_map_add_map", {Num(a), Str("b"), Num(b)});
    Call("ds_map_add_map", {Num(b), Str("a"), Num(a)});
    Call("ds_map_add_list", {Num(a), Str("l"), Num(l)});
    Call("ds_map_add_list", {Num(b), Str("l"), Num(l)});
    Call("ds_list_add", {Num(l), Num(l)});
    Call("ds_list_mark_as_list", {Num(l), Num(0)});
    Ds_DestroyAll();
    EXPECT_FALSE(MapExists(a));
    EXPECT_FALSE(MapExists(b));
    EXPECT_FALSE(ListExists(l));
}

TEST_F(Nesting, AddMapAppendsAMarkedMap)
{
    const int32_t l = NewList();
    const int32_t m = NewMap();
    Call("ds_list_add", {Num(l), Str("first")});
    DsList_AddMap(l, m);
    ASSERT_EQ(ListAt(l)->count, 2);
    EXPECT_EQ(ListAt(l)->items[1].kind, kDsMarkMap | KIND_NUMBER);
    EXPECT_EQ(ListAt(l)->items[1].real, m);
    Call("ds_list_destroy", {Num(l)});
    EXPECT_FALSE(MapExists(m));
    ClearReport();
    DsList_AddMap(l, 0);
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Nesting, TheMarkingPassVisitsEveryKeyValueAndItem)
{
    const int32_t m = NewMap();
    Call("ds_map_add", {Num(m), Str("k"), Num(1)});
    const int32_t l = NewList();
    Call("ds_list_add", {Num(l), Num(2), Str("s")});
    Call("ds_list_delete", {Num(l), Num(1)});  // spare slots are not visited
    // The callback captures nothing, so what it gathers must be static; clearing it keeps a
    // repeated run in the same process from seeing old entries.
    static std::vector<std::string> seen;
    seen.clear();
    static uint8_t bitsSeen = 0;
    uint8_t bits[4] = {0xAB};
    Ds_MarkAll(
        [](const Value* v, uint8_t* b, int32_t n) {
            bitsSeen = b[0];
            EXPECT_EQ(n, 32);
            if (v->kind == KIND_STRING) seen.push_back(std::string("s:") + v->str->text);
            else seen.push_back("n:" + std::to_string(int(v->real)));
        },
        bits, 32);
    // The map's key comes before its value, and the list's one remaining item follows; the deleted
    // "s" is absent.
    EXPECT_THAT(seen, ElementsAre("s:k", "n:1", "n:2"));
    EXPECT_EQ(bitsSeen, 0xAB);
}

}  // namespace

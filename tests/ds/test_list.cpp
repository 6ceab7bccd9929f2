/*
 * Checks the list builtins against the list object behind them: growth, positions at and past the
 * ends, sorting, shuffling, copying and array ownership. Lists are built through ds_list_add and
 * changed by builtins called by name, then read back directly through ListAt, which also shows
 * capacity and the slots past the count that scripts cannot see. Items turns the contents into
 * text so that value and kind are compared together. Calls release the values they are given,
 * which decides where the helpers copy and release.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "runner/code/array.h"
#include "tests/ds/ds_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Fixture that adds list building and readable item text to the shared one.
class Lists : public DsTest {
protected:
    // Items as text: numbers plain, int32 with an i, strings quoted.
    static std::string Describe(const Value& v)
    {
        char buf[64];
        // The kind is compared whole, so a value with extra bits in its kind falls to the default
        // case and shows as a bare number instead of passing for a plain one.
        switch (v.kind) {
        case KIND_NUMBER: std::snprintf(buf, sizeof buf, "%g", v.real); return buf;
        case KIND_INT32: std::snprintf(buf, sizeof buf, "%di", v.i32); return buf;
        case KIND_STRING: return std::string("\"") + (v.str && v.str->text ? v.str->text : "") + "\"";
        case KIND_UNDEFINED: return "undefined";
        default: return "kind " + std::to_string(v.kind);
        }
    }
    // Stops at count, so spare slots do not appear; tests that care about them index items
    // directly. The list must exist.
    static std::vector<std::string> Items(int32_t l)
    {
        std::vector<std::string> out;
        const CDS_List* list = ListAt(l);
        for (int32_t i = 0; i < list->count; ++i) out.push_back(Describe(list->items[i]));
        return out;
    }
    // Each item goes in as a copy because the call releases its argument. The originals in the
    // initializer list are released afterwards, through a loop copy since the elements are const.
    int32_t ListOf(std::initializer_list<Value> values)
    {
        const int32_t l = NewList();
        for (const Value& v : values) {
            Value copy;
            Value_Copy(&copy, &v);
            Call("ds_list_add", {Num(l), copy});
        }
        for (Value v : values) Release(&v);
        return l;
    }
};

// Each growth adds an eighth of the capacity, rounded down, but at least 16. Up to 128 the step is
// 16; then 144 / 8 = 18 gives 162, 162 / 8 = 20 gives 182, and so on to 257 + 32 = 289, which the
// last item fills exactly.
TEST_F(Lists, AppendingGrowsByAnEighthAtLeast16)
{
    const int32_t l = NewList();
    const int32_t expected[] = {16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204, 229, 257, 289};
    std::vector<int32_t> seen;
    int32_t last = 0;
    for (int32_t i = 0; i < 289; ++i) {
        Call("ds_list_add", {Num(l), Num(i)});
        // Records a capacity just when it changes, so seen lists every growth once and in order.
        if (ListAt(l)->capacity != last) seen.push_back(last = ListAt(l)->capacity);
        if (i == 16) {
            EXPECT_EQ(ListAt(l)->capacity, 32) << "the 17th item is the first to grow it";
        }
    }
    EXPECT_THAT(seen, ElementsAreArray(expected));
    for (int32_t i = 0; i < 289; ++i) ASSERT_EQ(ListAt(l)->items[i].real, i);
}

TEST_F(Lists, AddTakesEveryArgumentAndWantsAtLeastTwo)
{
    const int32_t l = NewList();
    Call("ds_list_add", {Num(l), Num(1), Str("two"), I32(3)});
    EXPECT_THAT(Items(l), ElementsAre("1", "\"two\"", "3i"));
    // With no value after the index the call reports the bad index message, although the list is
    // valid, and adds nothing.
    Call("ds_list_add", {Num(l)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    EXPECT_EQ(CallReal("ds_list_size", {Num(l)}), 3);
}

TEST_F(Lists, SetPastTheEndBeforeAndAfterAClear)
{
    const int32_t l = NewList();
    // Setting position 5 makes the count 6. On a fresh list the skipped positions 0 to 4 read as
    // the real 0.
    Call("ds_list_set", {Num(l), Num(5), Str("v")});
    EXPECT_THAT(Items(l), ElementsAre("0", "0", "0", "0", "0", "\"v\""));
    const int32_t k = ListOf({Num(1), Num(2), Num(3), Num(4), Num(5), Num(6)});
    // The clear leaves the six used slots undefined, and a later set past the end exposes them as
    // they are. That is why the gap reads undefined here and 0 on a fresh list.
    Call("ds_list_clear", {Num(k)});
    EXPECT_EQ(CallReal("ds_list_size", {Num(k)}), 0);
    Call("ds_list_set", {Num(k), Num(5), Str("v")});
    EXPECT_THAT(Items(k), ElementsAre("undefined", "undefined", "undefined", "undefined", "undefined", "\"v\""));
    // Negative positions and counts that would not fit are ignored.
    for (double p : {-1.0, 2147483647.0}) Call("ds_list_set", {Num(k), Num(p), Num(0)});
    EXPECT_EQ(CallReal("ds_list_size", {Num(k)}), 6);
    EXPECT_EQ(Reported(), "");
}

// Inserting at the count appends, so position 2 is valid for two items; position 4 with three
// items and position -1 are ignored. Replace and delete need an existing item, so position 4 of
// four and position 3 of three do nothing. None of these misses reports an error.
TEST_F(Lists, InsertReplaceAndDeleteStayWithinTheList)
{
    const int32_t l = ListOf({Num(1), Num(2)});
    Call("ds_list_insert", {Num(l), Num(2), Num(3)});
    Call("ds_list_insert", {Num(l), Num(4), Num(9)});
    Call("ds_list_insert", {Num(l), Num(-1), Num(9)});
    Call("ds_list_insert", {Num(l), Num(0), Num(0)});
    EXPECT_THAT(Items(l), ElementsAre("0", "1", "2", "3"));
    Call("ds_list_replace", {Num(l), Num(1), Str("r")});
    Call("ds_list_replace", {Num(l), Num(4), Str("r")});
    EXPECT_THAT(Items(l), ElementsAre("0", "\"r\"", "2", "3"));
    Call("ds_list_delete", {Num(l), Num(1)});
    Call("ds_list_delete", {Num(l), Num(3)});
    EXPECT_THAT(Items(l), ElementsAre("0", "2", "3"));
    // Reads one past the count of 3, into the slot the delete emptied.
    EXPECT_EQ(Describe(ListAt(l)->items[3]), "0") << "the vacated slot is the real 0";
    EXPECT_EQ(Reported(), "");
}

// The search uses the comparison precision, so 0.000000001 matches 0, and of the two zeros the
// first is returned. Reading at -1 or at the count gives undefined without an error.
TEST_F(Lists, FindAndFindValue)
{
    const int32_t l = ListOf({Num(0), Str("x"), Num(0)});
    EXPECT_EQ(CallReal("ds_list_find_index", {Num(l), Num(0.000000001)}), 0);
    EXPECT_EQ(CallReal("ds_list_find_index", {Num(l), Str("x")}), 1);
    EXPECT_EQ(CallReal("ds_list_find_index", {Num(l), Str("y")}), -1);
    EXPECT_EQ(TextOfResult(Call("ds_list_find_value", {Num(l), Num(1)})), "x");
    for (double p : {-1.0, 3.0}) EXPECT_TRUE(IsUndefined(Call("ds_list_find_value", {Num(l), Num(p)})));
    EXPECT_EQ(Reported(), "");
}

TEST_F(Lists, SortBothDirections)
{
    struct Case {
        std::vector<Value> items;
        bool ascending;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases;
    cases.push_back({{Num(3), Num(1), Num(2)}, true, {"1", "2", "3"}});
    cases.push_back({{Num(3), Num(1), Num(2)}, false, {"3", "2", "1"}});
    cases.push_back({{Str("b"), Str("a"), Num(1)}, true, {"1", "\"a\"", "\"b\""}});
    // An int32 1 and a real 1 compare equal, so their order shows how ties fall. Ascending keeps
    // the order of insertion; descending reverses it, as if the ascending result were read
    // backwards. With 2, 1i, 2, 1 that gives 2, 2, 1, 1i.
    cases.push_back({{I32(1), Num(1)}, true, {"1i", "1"}});
    cases.push_back({{I32(1), Num(1)}, false, {"1", "1i"}});
    cases.push_back({{Num(2), I32(1), Num(2), Num(1)}, false, {"2", "2", "1", "1i"}});
    for (Case& c : cases) {
        const int32_t l = NewList();
        for (Value& v : c.items) {
            Call("ds_list_add", {Num(l), v});  // the call releases the value
        }
        Call("ds_list_sort", {Num(l), Bool(c.ascending ? 1 : 0)});
        EXPECT_EQ(Items(l), c.expected);
    }
}

TEST_F(Lists, ShuffleDraws16PerItemFromTheSharedGenerator)
{
    const int32_t l = ListOf({Num(0), Num(1), Num(2), Num(3), Num(4)});
    // The expected order, from the same seeded draws.
    Random_Seed(77);
    std::vector<int> order = {0, 1, 2, 3, 4};
    // Eight exchanges per item, two draws each, so five items take 80 draws. The draws stand in
    // separate statements to fix their order.
    for (int k = 0; k < 5 * 8; ++k) {
        const uint32_t a = Random_Int(5);
        const uint32_t b = Random_Int(5);
        std::swap(order[a], order[b]);
    }
    const uint32_t nextDraw = Random_Next();
    Random_Seed(77);
    Call("ds_list_shuffle", {Num(l)});
    std::vector<std::string> expected;
    for (int v : order) expected.push_back(std::to_string(v));
    EXPECT_EQ(Items(l), expected);
    EXPECT_EQ(Random_Next(), nextDraw) << "exactly 80 draws";

    const int32_t one = ListOf({Str("only")});
    Random_Seed(5);
    // A single item still uses 16 draws although no exchange can move it.
    for (int i = 0; i < 16; ++i) Random_Next();
    const uint32_t after16 = Random_Next();
    Random_Seed(5);
    Call("ds_list_shuffle", {Num(one)});
    EXPECT_THAT(Items(one), ElementsAre("\"only\""));
    EXPECT_EQ(Random_Next(), after16);

    const int32_t empty = NewList();
    Random_Seed(5);
    Call("ds_list_shuffle", {Num(empty)});
    Random_Seed(5);
    const uint32_t first = Random_Next();
    Random_Seed(5);
    Call("ds_list_shuffle", {Num(empty)});
    EXPECT_EQ(Random_Next(), first) << "an empty list draws nothing";
}

TEST_F(Lists, SetPostAndSetPreResults)
{
    const int32_t l = ListOf({Num(3)});
    // The post form returns the item as it was, 3, and the pre form returns the value just stored,
    // 6. A negative position gives undefined.
    EXPECT_EQ(CallReal("ds_list_set_post", {Num(l), Num(0), Num(5)}), 3);
    EXPECT_EQ(CallReal("ds_list_set_pre", {Num(l), Num(0), Num(6)}), 6);
    EXPECT_THAT(Items(l), ElementsAre("6"));
    EXPECT_TRUE(IsUndefined(Call("ds_list_set_post", {Num(l), Num(-1), Num(5)})));
    EXPECT_TRUE(IsUndefined(Call("ds_list_set_pre", {Num(99), Num(0), Num(5)})));
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    // A marked item comes back as a plain number.
    const int32_t inner = NewList();
    Call("ds_list_set", {Num(l), Num(0), Num(inner)});
    Call("ds_list_mark_as_list", {Num(l), Num(0)});
    const Value& before = Call("ds_list_set_post", {Num(l), Num(0), Num(1)});
    EXPECT_EQ(before.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(before.real, inner);
    EXPECT_TRUE(ListExists(inner)) << "set does not follow the mark";
}

// The delete leaves a spare slot in the source. The target has grown to 32 slots full of "old",
// and after the copy it must have the source's 16 slots with no old string left in the spare ones.
TEST_F(Lists, CopyTakesCountCapacityAndSpareSlotsAndNotItself)
{
    const int32_t src = ListOf({Num(1), Str("s"), Num(3)});
    Call("ds_list_delete", {Num(src), Num(2)});
    const int32_t dst = NewList();
    for (int i = 0; i < 20; ++i) Call("ds_list_add", {Num(dst), Str("old")});
    ASSERT_EQ(ListAt(dst)->capacity, 32);
    Call("ds_list_copy", {Num(dst), Num(src)});
    EXPECT_THAT(Items(dst), ElementsAre("1", "\"s\""));
    EXPECT_EQ(ListAt(dst)->capacity, 16) << "the source's capacity";
    for (int32_t i = 2; i < 16; ++i) EXPECT_EQ(Describe(ListAt(dst)->items[i]), "0") << "spare slot " << i;
    Call("ds_list_copy", {Num(src), Num(src)});
    EXPECT_THAT(Items(src), ElementsAre("1", "\"s\""));
    Call("ds_list_copy", {Num(dst), Num(77)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Lists, AnArrayKeepsItsOwnerWhenItemsMove)
{
    const int32_t l = NewList();
    Value array = MakeKind(KIND_UNDEFINED);
    Value cell = Num(4);
    Value_WriteIndexed(&array, &cell, 0);
    // The list takes its own hold on the array, so the local value is released right after.
    CDS_List_Add(ListAt(l), &array);
    Release(&array);
    CDS_List* list = ListAt(l);
    // The slot owns the array as a value a script wrote through would.
    list->items[0].arr->owner = &list->items[0];
    // 41 items take the capacity from 16 to 32 and then 48. The owner is the address of the slot,
    // so it has to be rewritten whenever items move to a new block.
    for (int i = 0; i < 40; ++i) Call("ds_list_add", {Num(l), Num(i)});  // grows twice
    EXPECT_EQ(list->items[0].arr->owner, &list->items[0]);
    // The insert shifts the array up one slot and the delete shifts it back, and the owner must
    // follow each time.
    Call("ds_list_insert", {Num(l), Num(0), Num(-1)});
    EXPECT_EQ(list->items[1].arr->owner, &list->items[1]);
    Call("ds_list_delete", {Num(l), Num(0)});
    EXPECT_EQ(list->items[0].arr->owner, &list->items[0]);
    // The sort may leave the array in any position, so the loop looks for it by kind.
    Call("ds_list_sort", {Num(l), Bool(0)});
    for (int32_t i = 0; i < list->count; ++i)
        if (list->items[i].kind == KIND_ARRAY) {
            EXPECT_EQ(list->items[i].arr->owner, &list->items[i]);
        }
}

}  // namespace

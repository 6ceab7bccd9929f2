/*
 * Exercises the functions with which C++ code makes and fills maps and lists by index, and reads
 * the outcome back through the script builtins. What the tests pin down is how duplicate keys are
 * answered, which value kind is stored, who owns a nested list and what happens on an index
 * without a structure. Builders called directly do not clear the last error report as Call does,
 * so tests clear it themselves before looking for a new one. The last test fills one map from two
 * threads.
 */
#include <gmock/gmock.h>

#include <string>
#include <thread>

#include "runner/ds/ds_builders.h"
#include "tests/ds/ds_fixture.h"

using ::testing::HasSubstr;

namespace {

using Builders = DsTest;

TEST_F(Builders, PairsAreAddedInOrderAndTheFirstValueOfAKeyStays)
{
    // Four pairs but three different keys: the second "id" is dropped, so the size is 3 and the
    // value stays 4. A pair with a non-null text stores the text, even an empty one, and its
    // number is ignored.
    const int32_t m = DsMap_CreateFromPairs({{"id", 4, nullptr}, {"id", 5, nullptr}, {"text", 9, ""},
                                             {"event_type", 0, "gamepad discovered"}});
    EXPECT_TRUE(MapExists(m));
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 3);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("id")}), 4);
    EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("text")})), "") << "a text wins over the number";
    EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("event_type")})), "gamepad discovered");
    // No pairs and a null array still make a new, empty map.
    const int32_t empty = DsMap_CreateFromPairs(0, nullptr);
    EXPECT_NE(empty, m);
    EXPECT_EQ(CallReal("ds_map_size", {Num(empty)}), 0);
}

TEST_F(Builders, AddNumberWantsAMapInTheSlot)
{
    const int32_t m = NewMap();
    EXPECT_TRUE(DsMap_AddNumber(m, "a", 1));
    EXPECT_TRUE(DsMap_AddNumber(m, "a", 2)) << "true whether or not the key was new";
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("a")}), 1);
    EXPECT_FALSE(DsMap_AddNumber(m, nullptr, 1));
    EXPECT_FALSE(DsMap_AddNumber(-1, "a", 1));
    // Makes sure that a slot exists past the used ones but inside the array, so the next line
    // probes that gap and not the end of the array.
    ASSERT_LT(DsMap_PoolRecord.count, DsMap_PoolRecord.capacity);
    EXPECT_FALSE(DsMap_AddNumber(DsMap_PoolRecord.count, "a", 1)) << "between count and capacity";
    EXPECT_FALSE(DsMap_AddNumber(DsMap_PoolRecord.capacity, "a", 1));
    EXPECT_EQ(Reported(), "");
}

TEST_F(Builders, LockedAddersAndTheMapObjectAdder)
{
    const int32_t m = NewMap();
    EXPECT_TRUE(DsMap_AddRealLocked(m, "r", 1.5));
    // Unlike DsMap_AddNumber, the locked adder answers false when the key is already there; the
    // 1.5 stays.
    EXPECT_FALSE(DsMap_AddRealLocked(m, "r", 2));
    EXPECT_TRUE(DsMap_AddStringLocked(m, "s", "text"));
    EXPECT_TRUE(DsMap_AddKeyValue(DsMap_GetByIndex(m), "k", 3, nullptr));
    // The duplicate is refused even though it brings a text, so "k" is still the number 3 below.
    EXPECT_FALSE(DsMap_AddKeyValue(DsMap_GetByIndex(m), "k", 4, "x"));
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("r")}), 1.5);
    EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("s")})), "text");
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("k")}), 3);
}

TEST_F(Builders, BuiltinBackedAddersStoreTheirKinds)
{
    const int32_t m = DsMap_CreateIndex();
    EXPECT_TRUE(MapExists(m));
    DsMap_AddIntAsReal(m, "i", 7);
    DsMap_AddReal(m, "r", 0.25);
    // The kind must remain a 64-bit integer; reading the value back as a real would not show a
    // conversion, since 2 to the 50th fits a double exactly.
    DsMap_AddInt64(m, "w", int64_t(1) << 50);
    DsMap_AddString(m, "s", "str");
    EXPECT_EQ(Call("ds_map_find_value", {Num(m), Str("i")}).kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("i")}), 7);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("r")}), 0.25);
    const Value& w = Call("ds_map_find_value", {Num(m), Str("w")});
    EXPECT_EQ(w.kind, uint32_t(KIND_INT64));
    EXPECT_EQ(w.i64, int64_t(1) << 50);
    EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("s")})), "str");

    const int32_t l = DsList_CreateIndex();
    DsList_AddValue(l, 11);
    DsList_AddValue(l, 12);
    EXPECT_EQ(ListAt(l)->items[1].kind, uint32_t(KIND_INT64));
    // From here on the map owns the list: clearing the map destroys the list but leaves the map
    // itself usable under its index.
    DsMap_AddListWithKey(m, "ids", l);
    DsMap_ClearByIndex(m);
    EXPECT_FALSE(ListExists(l)) << "the event map owned the list";
    EXPECT_TRUE(MapExists(m));
    DsMap_DestroyByIndex(m);
    EXPECT_FALSE(MapExists(m));
    ClearReport();
    // The index was valid until the destroy above; using it now must report an error.
    DsMap_AddIntAsReal(m, "i", 1);
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Builders, ListBuildersTestTheIndex)
{
    const int32_t l = NewList();
    const int32_t inner = NewList();
    DsList_AddValue(l, inner);
    // Until it is marked, the entry is just a number. The mark makes it a nested list, which
    // clearing the outer list then destroys.
    Call("ds_list_mark_as_list", {Num(l), Num(0)});
    DsList_ClearByIndex(l);
    EXPECT_EQ(ListAt(l)->count, 0);
    EXPECT_FALSE(ListExists(inner));
    ClearReport();
    // Index 40 lies within the warmed slots but holds no list, while -1 below lies outside the
    // array; both must give the same report.
    DsList_AddValue(40, 1);
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    ClearReport();
    DsList_ClearByIndex(-1);
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Builders, AWorkerFillsAMapWhileTheMainThreadSetsKeys)
{
    const int32_t m = NewMap();
    constexpr int kEach = 500;
    // Only the locked adder runs on the worker. Call changes the fixture's results and report, so
    // it stays on the main thread.
    std::thread worker([m] {
        for (int i = 0; i < kEach; ++i) DsMap_AddRealLocked(m, ("w" + std::to_string(i)).c_str(), i);
    });
    for (int i = 0; i < kEach; ++i) {
        const std::string key = "m" + std::to_string(i);
        Call("ds_map_set", {Num(m), Str(key.c_str()), Num(i)});
    }
    // Joined before anything is read, so the size is final: 500 keys with "w" and 500 with "m",
    // none in common.
    worker.join();
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 2 * kEach);
    // Samples 14 of the 500 keys from each thread, from 0 to 481.
    for (int i = 0; i < kEach; i += 37) {
        EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str(("w" + std::to_string(i)).c_str())}), i);
        EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str(("m" + std::to_string(i)).c_str())}), i);
    }
}

}  // namespace

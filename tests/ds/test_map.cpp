/*
 * Checks the map builtins together with the hash table they work on. Most tests set and read
 * entries by builtin name, while a few follow the nodes and buckets directly through MapAt to pin
 * down placement, hashes and the marks on nested structures. A key's hash selects its bucket,
 * buckets are walked in order and entries within one in order of insertion, so hashing decides
 * both which keys match and the iteration order scripts see.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/core/crc32.h"
#include "tests/ds/ds_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Fixture that adds readable keys and a full walk over a map.
class Maps : public DsTest {
protected:
    static std::string Describe(const Value& v)
    {
        switch (v.kind) {
        case KIND_STRING: return std::string("\"") + (v.str && v.str->text ? v.str->text : "") + "\"";
        case KIND_NUMBER: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", v.real);
            return buf;
        }
        case KIND_UNDEFINED: return "undefined";
        default: return "kind " + std::to_string(v.kind);
        }
    }
    // The keys in iteration order, walked with find_first and find_next.
    std::vector<std::string> Keys(int32_t m)
    {
        std::vector<std::string> keys;
        Value key = Call("ds_map_find_first", {Num(m)});
        // The limit of 100 ends the walk if find_next were to circle, so a broken order fails a
        // comparison instead of hanging.
        while (key.kind != KIND_UNDEFINED && keys.size() < 100) {
            keys.push_back(Describe(key));
            // The call releases its key argument, so it is given a copy and key keeps its own
            // value.
            Value copy;
            Value_Copy(&copy, &key);
            key = Call("ds_map_find_next", {Num(m), copy});
        }
        return keys;
    }
};

// Add returns 1 for a new key and 0 for a present one, whose value it leaves at 1. Replace also
// returns 0 when the key is missing, yet it stores the pair, so 0 does not mean that nothing
// changed.
TEST_F(Maps, AddKeepsSetReplacesAndReplaceAddsMissingKeys)
{
    const int32_t m = NewMap();
    EXPECT_EQ(CallReal("ds_map_add", {Num(m), Str("k"), Num(1)}), 1);
    EXPECT_EQ(CallReal("ds_map_add", {Num(m), Str("k"), Num(2)}), 0);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("k")}), 1);
    Call("ds_map_set", {Num(m), Str("k"), Num(3)});
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("k")}), 3);
    EXPECT_EQ(CallReal("ds_map_replace", {Num(m), Str("k"), Num(4)}), 1);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("k")}), 4);
    EXPECT_EQ(CallReal("ds_map_replace", {Num(m), Str("new"), Num(5)}), 0);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("new")}), 5);
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 2);
    EXPECT_EQ(CallReal("ds_map_empty", {Num(m)}), 0);
    Call("ds_map_delete", {Num(m), Str("k")});
    EXPECT_EQ(CallReal("ds_map_exists", {Num(m), Str("k")}), 0);
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 1);
}

// A lookup needs both an equal hash and an equal comparison. Numeric kinds are hashed as a real,
// so int32, int64 and bool 1 find the entry of 1.0, while the string "1" does not.
TEST_F(Maps, NumbersOfEveryKindAreOneKeyButTheStringAndNegativeZeroAreOthers)
{
    const int32_t m = NewMap();
    Call("ds_map_set", {Num(m), Num(1), Num(10)});
    for (const Value& k : {Num(1.0), I32(1), I64(1), Bool(1)})
        EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), k}), 10) << Value_KindName(&k);
    EXPECT_EQ(CallReal("ds_map_exists", {Num(m), Str("1")}), 0);
    // 1 and 1.000000001 compare equal but hash apart.
    EXPECT_EQ(CallReal("ds_map_exists", {Num(m), Num(1.000000001)}), 0);
    // -0.0 equals 0.0 in a comparison but has another sign bit, so it hashes differently and finds
    // nothing.
    Call("ds_map_set", {Num(m), Num(0), Num(7)});
    EXPECT_EQ(CallReal("ds_map_exists", {Num(m), Num(-0.0)}), 0);
    EXPECT_EQ(CallReal("ds_map_exists", {Num(m), Num(0.0)}), 1);
}

TEST_F(Maps, IterationFollowsBucketsThenInsertionOrder)
{
    const Value a = Str("a"), b = Str("b"), c = Str("c"), two = Num(2);
    // The low 8 bits of the hash give the bucket among 256. "b" and the number 2 share bucket 6,
    // which puts two entries in one chain for the checks below.
    EXPECT_EQ(DsMap_KeyHash(&b) & 255, 6u);
    EXPECT_EQ(DsMap_KeyHash(&c) & 255, 144u);
    EXPECT_EQ(DsMap_KeyHash(&a) & 255, 188u);
    EXPECT_EQ(DsMap_KeyHash(&two) & 255, 6u);
    // These keys were just hashed and not passed to a call, so they are released here; the number
    // holds nothing to release.
    for (Value v : {a, b, c}) Release(&v);

    const int32_t m = NewMap();
    for (const char* k : {"a", "b", "c"}) Call("ds_map_add", {Num(m), Str(k), Num(0)});
    // Added as a, b, c but visited by bucket: 6, 144, 188.
    EXPECT_THAT(Keys(m), ElementsAre("\"b\"", "\"c\"", "\"a\""));
    Call("ds_map_add", {Num(m), Num(2), Num(0)});
    Call("ds_map_add", {Num(m), Str(""), Num(0)});
    // The number 2 joins bucket 6 behind "b", because entries of one bucket keep their order of
    // insertion, and so it comes before "c" although it was added later.
    EXPECT_THAT(Keys(m), ElementsAre("\"b\"", "2", "\"c\"", "\"a\"", "\"\""));
    EXPECT_EQ(TextOfResult(Call("ds_map_find_last", {Num(m)})), "");
    // Stepping back from "c" skips the empty buckets down to 6 and returns the last entry there,
    // 2. A step before the first key, or from a key the map lacks, gives undefined.
    EXPECT_EQ(Describe(Call("ds_map_find_previous", {Num(m), Str("c")})), "2");
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_previous", {Num(m), Str("b")})));
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_previous", {Num(m), Str("zz")})));
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_next", {Num(m), Str("")})));
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_next", {Num(m), Str("zz")})));
}

// Undefined alone does not tell an empty map or a missing key from a bad index; the error report
// appears just for the bad index.
TEST_F(Maps, EmptyAndMissingGiveUndefined)
{
    const int32_t m = NewMap();
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_first", {Num(m)})));
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_last", {Num(m)})));
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_value", {Num(m), Str("x")})));
    EXPECT_EQ(Reported(), "");
    EXPECT_EQ(CallReal("ds_map_empty", {Num(m)}), 1);
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_value", {Num(999), Str("x")})));
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

// Each builtin has its own result for a bad map index: 0, undefined, or the value that was passed
// in. The error is reported in every case.
TEST_F(Maps, BadIndexResults)
{
    struct Case {
        const char* name;
        const char* expect;  // "0", "undefined" or "new"
    } cases[] = {
        {"ds_map_add", "0"},          {"ds_map_replace", "0"},   {"ds_map_add_list", "0"},
        {"ds_map_add_map", "0"},      {"ds_map_set_pre", "new"}, {"ds_map_set_post", "undefined"},
        {"ds_map_set", "undefined"},
    };
    for (const Case& c : cases) {
        const Value& r = Call(c.name, {Num(42), Str("k"), Num(9)});
        EXPECT_THAT(Reported(), HasSubstr(kBadIndex)) << c.name;
        if (std::string(c.expect) == "undefined") {
            EXPECT_TRUE(IsUndefined(r)) << c.name;
        } else {
            // A result that is not a number becomes -1, which matches neither 9 nor 0 and so fails
            // the check.
            EXPECT_EQ(r.kind == KIND_NUMBER ? r.real : -1, std::string(c.expect) == "new" ? 9 : 0) << c.name;
        }
    }
}

TEST_F(Maps, SetPostGivesTheOldValueOrTheNewOne)
{
    const int32_t m = NewMap();
    // A missing key has no old value, so the new one, 5, is returned. For a present key the old
    // value 3 comes back while 5 is stored.
    EXPECT_EQ(CallReal("ds_map_set_post", {Num(m), Str("k"), Num(5)}), 5);
    Call("ds_map_set", {Num(m), Str("j"), Num(3)});
    EXPECT_EQ(CallReal("ds_map_set_post", {Num(m), Str("j"), Num(5)}), 3);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("j")}), 5);
    EXPECT_EQ(CallReal("ds_map_set_pre", {Num(m), Str("j"), Num(6)}), 6);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("j")}), 6);
}

// Adding a list through ds_map_add_list ties its life to a clear of the map. Deleting the key
// drops just the entry, so l2 lives on, and the later clear no longer reaches it.
TEST_F(Maps, NestedListGoesWithClearButNotWithDelete)
{
    const int32_t m = NewMap();
    const int32_t l1 = NewList();
    const int32_t l2 = NewList();
    EXPECT_EQ(CallReal("ds_map_add_list", {Num(m), Str("a"), Num(l1)}), 1);
    EXPECT_EQ(CallReal("ds_map_add_list", {Num(m), Str("b"), Num(l2)}), 1);
    Call("ds_map_delete", {Num(m), Str("b")});
    EXPECT_TRUE(ListExists(l2));
    Call("ds_map_clear", {Num(m)});
    EXPECT_FALSE(ListExists(l1));
    EXPECT_TRUE(ListExists(l2));
}

// The value has to be a plain real that names a live structure: a string, an unused index, and
// even an int32 holding the live list's index are refused. A map cannot be placed into itself with
// ds_map_replace_map either. A refused call stores nothing, so the size stays 0.
TEST_F(Maps, AddListAndAddMapWantALiveStructure)
{
    const int32_t m = NewMap();
    const int32_t l = NewList();
    struct Case {
        const char* name;
        Value value;
        const char* message;
    } cases[] = {
        {"ds_map_add_list", Str("0"), "Invalid list index for value"},
        {"ds_map_add_list", Num(55), "Invalid list index for value"},
        {"ds_map_add_list", I32(l), "Invalid list index for value"},
        {"ds_map_add_map", Num(55), "Invalid map index for value"},
        {"ds_map_replace_list", Num(55), "Invalid list index for value"},
        {"ds_map_replace_map", Num(55), "Invalid map index for value"},
        {"ds_map_replace_map", Num(m), "Unable to use same map for replace"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(CallReal(c.name, {Num(m), Str("k"), c.value}), 0) << c.name;
        EXPECT_THAT(Reported(), HasSubstr(c.message)) << c.name;
    }
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 0);
}

TEST_F(Maps, ANestedMapReadsBackAsItsPlainIndex)
{
    const int32_t outer = NewMap();
    const int32_t inner = NewMap();
    Call("ds_map_add", {Num(inner), Str("x"), Num(8)});
    EXPECT_EQ(CallReal("ds_map_add_map", {Num(outer), Str("m"), Num(inner)}), 1);
    const Value& got = Call("ds_map_find_value", {Num(outer), Str("m")});
    EXPECT_EQ(got.kind, uint32_t(KIND_NUMBER)) << "marks never reach scripts";
    EXPECT_EQ(got.real, inner);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(got.real), Str("x")}), 8);
    // The stored value keeps its mark.
    const Value key = Str("m");
    // Reads the node directly, since the builtin strips the mark from what it returns. The mark
    // sits in bits of the kind beside KIND_NUMBER, so code comparing a stored kind has to allow
    // for it.
    const DsMapNode* node = DsMap_FindValue(MapAt(outer), &key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value.kind, kDsMarkMap | KIND_NUMBER);
    Value k = key;
    Release(&k);
    // replace_map and set_post hand back plain values too.
    const int32_t other = NewMap();
    // The key already holds a map, so replace returns 1 and the entry now refers to other, whose
    // index set_post then hands back as the old value.
    EXPECT_EQ(CallReal("ds_map_replace_map", {Num(outer), Str("m"), Num(other)}), 1);
    const Value& before = Call("ds_map_set_post", {Num(outer), Str("m"), Num(1)});
    EXPECT_EQ(before.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(before.real, other);
}

// Equal key lists mean that the copy keeps the order within buckets as well as the buckets. What
// the target held before is dropped. For a copy onto itself, the value of "d" must still be
// readable, which would fail if the map were emptied before it was read.
TEST_F(Maps, ACopyIteratesLikeItsSourceAndCopyingOntoItselfChangesNothing)
{
    const int32_t m = NewMap();
    for (const char* k : {"a", "b", "c", "d", "e"}) Call("ds_map_add", {Num(m), Str(k), Str(k)});
    Call("ds_map_add", {Num(m), Num(2), Num(3)});
    const int32_t c = NewMap();
    Call("ds_map_add", {Num(c), Str("gone"), Num(1)});
    Call("ds_map_copy", {Num(c), Num(m)});
    EXPECT_EQ(Keys(c), Keys(m));
    EXPECT_EQ(CallReal("ds_map_exists", {Num(c), Str("gone")}), 0);
    const auto before = Keys(m);
    Call("ds_map_copy", {Num(m), Num(m)});
    EXPECT_EQ(Keys(m), before);
    EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("d")})), "d");
}

TEST_F(Maps, TheBucketCountFixesPlacement)
{
    // The argument is the bucket count, and the mask is one less: 16 buckets give mask 15, and the
    // low 4 bits of a hash pick the bucket.
    const int32_t m = int32_t(CallReal("ds_map_create", {Num(16)}));
    EXPECT_EQ(MapAt(m)->table->mask, 15u);
    const char* keys[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (const char* k : keys) Call("ds_map_add", {Num(m), Str(k), Num(0)});
    for (const char* k : keys) {
        Value key = Str(k);
        const uint32_t bucket = DsMap_KeyHash(&key) & 15;
        bool found = false;
        // Searches just the chain the hash points to; a key stored in another bucket is not found
        // here.
        for (DsMapNode* n = MapAt(m)->table->buckets[bucket].first; n; n = n->next)
            found |= Value_Compare(&n->key, &key, DsPrecision) == 0;
        EXPECT_TRUE(found) << k;
        Release(&key);
    }
    // Iteration visits buckets in order.
    uint32_t last = 0;
    // Buckets may repeat or be skipped during the walk but must not go back, so each one is at
    // least the one before.
    for (const DsMapNode* n = DsMap_FirstNode(MapAt(m)); n; n = DsMap_NextNode(MapAt(m), n)) {
        EXPECT_GE(n->hash & 15, last);
        last = n->hash & 15;
    }
    // A count of zero or less falls back to 256 buckets.
    for (double n : {0.0, -5.0}) {
        const int32_t d = int32_t(CallReal("ds_map_create", {Num(n)}));
        EXPECT_EQ(MapAt(d)->table->mask, 255u) << n;
    }
}

TEST_F(Maps, KeyHashesFollowTheKeyKind)
{
    const double one = 1.0;
    // Numeric keys are converted to a double and hashed over its 8 bytes, so int32, int64 and bool
    // keys must give this same value. A string is hashed over its characters without the
    // terminator, 2 bytes for "ab", and an undefined key hashes to 0.
    const uint32_t realOne = Crc32_Block(&one, 8);
    struct Case {
        const char* what;
        Value key;
        uint32_t hash;
    } cases[] = {
        {"real", Num(1), realOne},         {"int32", I32(1), realOne}, {"int64", I64(1), realOne},
        {"bool", Bool(1), realOne},        {"empty string", Str(""), 0xffffffffu},
        {"undefined", MakeKind(KIND_UNDEFINED), 0}, {"string", Str("ab"), Crc32_Block("ab", 2)},
    };
    for (Case& c : cases) {
        EXPECT_EQ(DsMap_KeyHash(&c.key), c.hash) << c.what;
        Release(&c.key);
    }
}

}  // namespace

/*
 * Runs json_encode and json_decode through the builtin calls, and Json_FromValue and the
 * DsMap_Secure functions directly. Maps and lists are known by number, so a nested one looks like
 * a plain number unless mark bits in the stored value's kind say otherwise; the encoder follows
 * those marks and the decoder sets them. Several tests decode what they have just encoded to pin
 * down what a round trip keeps and what it changes, such as number kinds, key kinds and undefined
 * values.
 */
#include <gmock/gmock.h>

#include <json-c/json.h>

#include <algorithm>
#include <cmath>

#include "runner/code/array.h"
#include "runner/core/memory.h"
#include "runner/io/json.h"
#include "tests/io/buffer_builtins_fixture.h"

using ::testing::HasSubstr;

namespace {

class Json : public BufferBuiltinTest {
protected:
    std::string Encode(int32_t map) { return TextOfResult(Call("json_encode", {Num(map)})); }
    // Gives the index of a new map, or -1 when the text can't be decoded.
    int32_t Decode(const char* text) { return int32_t(CallReal("json_decode", {Str(text)})); }
    const Value& Find(int32_t map, const char* key) { return Call("ds_map_find_value", {Num(map), Str(key)}); }
    // The nested structure a key names, through the stored mark.
    static uint32_t MarkOf(int32_t map, const char* key)
    {
        // The key is a temporary string value made for this lookup, so it is released here; the
        // node belongs to the map.
        Value k = Str(key);
        const DsMapNode* n = DsMap_FindValue(MapAt(map), &k);
        Release(&k);
        // A missing key gives 0xdead, to tell it from a value that is there but has no mark, which
        // gives 0.
        return n ? n->value.kind & kDsMarkBits : 0xdead;
    }
    void Add(int32_t map, const char* key, Value v) { Call("ds_map_add", {Num(map), Str(key), v}); }
};

TEST_F(Json, GoldenTexts)
{
    const int32_t m = NewMap();
    Add(m, "s", Str("tab\there \"q\" back\\ slash/ \x01 \xc3\xa9"));
    EXPECT_EQ(Encode(m), "{ \"s\": \"tab\\there \\\"q\\\" back\\\\ slash\\/ \\u0001 \xc3\xa9\" }");
    const int32_t e = NewMap();
    EXPECT_EQ(Encode(e), "{ }");
    const int32_t l = NewList();
    Call("ds_map_add_list", {Num(e), Str("l"), Num(l)});
    EXPECT_EQ(Encode(e), "{ \"l\": [ ] }");
    // The list is filled after it was added to the map. The map holds only its index, so the next
    // encode sees the new items. A real prints with six decimals, while the 32-bit and 64-bit
    // integers print as bare digits.
    Call("ds_list_add", {Num(l), Num(1), I32(-2), I64(int64_t(1) << 40), Bool(1), MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(Encode(e), "{ \"l\": [ 1.000000, -2, 1099511627776, true, null ] }");
    EXPECT_EQ(Encode(99), "") << "no map there";
    EXPECT_EQ(VmError(), "");
}

TEST_F(Json, DoublesArePrintedWholeInTheCLocale)
{
    const int32_t m = NewMap();
    Add(m, "big", Num(1e300));
    const std::string text = Encode(m);
    // The value takes 301 digits, then 7 characters for ".000000" and 2 for " }". With the 9
    // characters before it that makes 319, so text cut to a shorter length would fail here.
    EXPECT_EQ(text.size(), std::string("{ \"big\": ").size() + 301 + 7 + 2);
    EXPECT_THAT(text, HasSubstr("1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160.000000"));
    const int32_t n = NewMap();
    Add(n, "x", Num(-0.5));
    EXPECT_EQ(Encode(n), "{ \"x\": -0.500000 }");
}

TEST_F(Json, KeysNameMembers)
{
    const int32_t m = NewMap();
    Add(m, "", Num(0));
    // A real key loses its fraction, so 1.7 names the member "1".
    Call("ds_map_add", {Num(m), Num(1.7), Num(1)});
    Call("ds_map_add", {Num(m), I32(5), Num(2)});
    Call("ds_map_add", {Num(m), I64(-6), Num(3)});
    Value p = MakeKind(KIND_PTR);
    Call("ds_map_add", {Num(m), p, Num(4)});
    const std::string text = Encode(m);
    EXPECT_THAT(text, HasSubstr("\"1\": 1.000000"));
    EXPECT_THAT(text, HasSubstr("\"5\": 2.000000"));
    EXPECT_THAT(text, HasSubstr("\"-6\": 3.000000"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("4.000000"))) << "a pointer key names no member";
    const int32_t back = Decode(text.c_str());
    // Five entries went in and four come back: "", "1", "5" and "-6". The empty key is a valid
    // member name, the pointer key is skipped.
    EXPECT_EQ(CallReal("ds_map_size", {Num(back)}), 4);
    EXPECT_EQ(Find(back, "1").real, 1) << "a number key comes back as a string key";
}

TEST_F(Json, NestingMarksBecomeObjectsAndArrays)
{
    const int32_t m = NewMap();
    const int32_t inner = NewMap();
    const int32_t list = NewList();
    Add(inner, "k", Str("v"));
    Call("ds_list_add", {Num(list), Num(3)});
    Call("ds_map_add_map", {Num(m), Str("map"), Num(inner)});
    Call("ds_map_add_list", {Num(m), Str("list"), Num(list)});
    // Stores the same list index as above but without a mark, so that only the mark can explain
    // the different output.
    Add(m, "plain", Num(list));
    const std::string text = Encode(m);
    EXPECT_THAT(text, HasSubstr("\"map\": { \"k\": \"v\" }"));
    EXPECT_THAT(text, HasSubstr("\"list\": [ 3.000000 ]"));
    EXPECT_THAT(text, HasSubstr("\"plain\": " + std::to_string(list) + ".000000")) << "no mark: a number";

    const int32_t back = Decode(text.c_str());
    EXPECT_EQ(MarkOf(back, "map"), kDsMarkMap);
    EXPECT_EQ(MarkOf(back, "list"), kDsMarkList);
    const int32_t newInner = int32_t(Find(back, "map").real);
    // Decoding builds new structures and does not reuse the index of the map that was encoded.
    EXPECT_NE(newInner, inner);
    EXPECT_EQ(TextOfResult(Find(newInner, "k")), "v");
    // Destroying the outer map also destroys the marked map inside it. The original inner map
    // belongs to m and is not affected.
    Call("ds_map_destroy", {Num(back)});
    EXPECT_FALSE(MapExists(newInner)) << "the decoded map owns what it nests";
    EXPECT_TRUE(MapExists(inner));
}

TEST_F(Json, AMapHoldingItselfWritesNull)
{
    const int32_t m = NewMap();
    const int32_t l = NewList();
    Call("ds_map_add_list", {Num(m), Str("l"), Num(l)});
    // The list in m now holds m's own index, marked as a map, which closes the loop m, l, m. The
    // encoder writes null where it meets m again instead of recursing without end.
    Call("ds_list_add", {Num(l), Num(m)});
    Call("ds_list_mark_as_map", {Num(l), Num(0)});
    EXPECT_EQ(Encode(m), "{ \"l\": [ null ] }");
    // Unmark before the pools go, so destroying one does not chase the other.
    Call("ds_list_clear", {Num(l)});
}

TEST_F(Json, NestingPastTheLimitIsWrittenAsNull)
{
    // 600 lists, each holding the next.
    std::vector<int32_t> lists;
    for (int i = 0; i < 600; ++i) lists.push_back(NewList());
    for (size_t i = 0; i + 1 < lists.size(); ++i) {
        Call("ds_list_add", {Num(lists[i]), Num(lists[i + 1])});
        Call("ds_list_mark_as_list", {Num(lists[i]), Num(0)});
    }
    // The map and the 600 lists make 601 levels. Writing stops after 512, so the 511th list holds
    // null in place of the next one.
    const int32_t m = NewMap();
    Call("ds_map_add_list", {Num(m), Str("deep"), Num(lists[0])});
    const std::string text = Encode(m);
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 511) << "the map and 511 lists";
    EXPECT_NE(text.find("[ null ]"), std::string::npos);
}

TEST_F(Json, ArraysAreFlattenedRowByRow)
{
    Value a = MakeKind(KIND_UNDEFINED);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) {
            // The value spells its own place, so 10 is row 1, column 0, and a wrong order would
            // show in the text.
            Value v = Num(r * 10 + c);
            Value_WriteIndexed(&a, &v, Array_PackIndex(r, c));
        }
    json_object* j = Json_FromValue(&a);
    // The string belongs to the json_object and is valid until json_object_put, so it is compared
    // before that call.
    EXPECT_STREQ(json_object_to_json_string_ext(j, JSON_C_TO_STRING_SPACED),
                 "[ 0.000000, 1.000000, 10.000000, 11.000000 ]");
    json_object_put(j);
    Release(&a);
    Value o = MakeKind(KIND_OBJECT);
    EXPECT_EQ(Json_FromValue(&o), nullptr) << "objects have no JSON form yet";
}

TEST_F(Json, DecodeWrapsWhatIsNotAnObject)
{
    // A decode result has to be a map, so the array goes into a new map under the key "default",
    // marked as a list.
    const int32_t fromArray = Decode(" [1,2] ");
    ASSERT_GE(fromArray, 0);
    EXPECT_EQ(MarkOf(fromArray, "default"), kDsMarkList);
    const int32_t list = int32_t(Find(fromArray, "default").real);
    EXPECT_EQ(CallReal("ds_list_size", {Num(list)}), 2);
    EXPECT_EQ(CallReal("ds_list_find_value", {Num(list), Num(1)}), 2);

    EXPECT_EQ(TextOfResult(Find(Decode("hello"), "default")), "hello");
    EXPECT_EQ(TextOfResult(Find(Decode(""), "default")), "");
    EXPECT_EQ(TextOfResult(Find(Decode("{"), "default")), "{");
    const int32_t number = int32_t(CallReal("json_decode", {Num(3)}));
    EXPECT_EQ(TextOfResult(Find(number, "default")), "3.00");
    // The quote inside the text would end a quoted string early, so it can't be wrapped as a
    // string either. The quotes around the a below do the same. Failure shows as -1 alone, with no
    // VM error.
    EXPECT_EQ(Decode("say \"hi"), -1) << "both wraps fail";
    EXPECT_EQ(Decode("{\"a\":}"), -1);
    EXPECT_EQ(VmError(), "");
}

TEST_F(Json, NullsAreLeftOutOfMapsAndZeroInLists)
{
    // A null member is dropped, leaving three of the four. In a list a null becomes 0 instead,
    // since dropping it would shift the items after it: true has to stay at index 1. Booleans come
    // back as the numbers 0 and 1.
    const int32_t m = Decode("{\"gone\": null, \"kept\": 1, \"l\": [null, true, \"t\"], \"b\": false}");
    EXPECT_EQ(CallReal("ds_map_exists", {Num(m), Str("gone")}), 0);
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 3);
    EXPECT_EQ(Find(m, "b").kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(Find(m, "b").real, 0);
    const int32_t l = int32_t(Find(m, "l").real);
    EXPECT_EQ(CallReal("ds_list_find_value", {Num(l), Num(0)}), 0);
    EXPECT_EQ(CallReal("ds_list_find_value", {Num(l), Num(1)}), 1);
    EXPECT_EQ(TextOfResult(Call("ds_list_find_value", {Num(l), Num(2)})), "t");
}

TEST_F(Json, IntegersKeepTheirValue)
{
    // 4294967296 is 2^32 and would be lost in 32 bits. 9007199254740993 is 2^53 + 1, the first
    // whole number a double can't hold, so it is kept as an int64 while the others become ordinary
    // numbers.
    const int32_t m = Decode("{\"big\": 4294967296, \"ms\": 1734400000123, \"huge\": 9007199254740993, \"neg\": -5}");
    EXPECT_EQ(Find(m, "big").kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(Find(m, "big").real, 4294967296.0);
    EXPECT_EQ(Find(m, "ms").real, 1734400000123.0);
    EXPECT_EQ(Find(m, "neg").real, -5);
    EXPECT_EQ(Find(m, "huge").kind, uint32_t(KIND_INT64)) << "past a double's exact range";
    EXPECT_EQ(Find(m, "huge").i64, 9007199254740993);
    const int32_t again = Decode(Encode(m).c_str());
    EXPECT_EQ(Find(again, "big").real, 4294967296.0) << "round trip";
    EXPECT_EQ(Find(again, "huge").i64, 9007199254740993);

    const int32_t ints = NewMap();
    Add(ints, "i", I32(7));
    Add(ints, "u", MakeKind(KIND_UNDEFINED));
    const int32_t back = Decode(Encode(ints).c_str());
    EXPECT_EQ(Find(back, "i").kind, uint32_t(KIND_NUMBER)) << "an int32 comes back a number";
    EXPECT_EQ(CallReal("ds_map_exists", {Num(back), Str("u")}), 0) << "undefined comes back missing";
}

TEST_F(Json, DeepTextIsRefused)
{
    // Forty nested objects are already too deep to decode, although the encoder writes up to 512
    // levels. A map that encodes without nulls may therefore still fail to decode.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 40; ++i) deep += "}";
    EXPECT_EQ(Decode(deep.c_str()), -1);
}

TEST_F(Json, SecureHalvesFillANewOrAGivenMap)
{
    const int32_t m = NewMap();
    Add(m, "a", Num(1));
    // The encoder replaces the text in this slot, so it starts as an allocated string, and the
    // caller frees whatever it holds at the end.
    char* text = String_Concat("old", nullptr);
    DsMap_SecureEncode(m, &text);
    EXPECT_STREQ(text, "{ \"a\": 1.000000 }");
    DsMap_SecureEncode(77, &text);
    EXPECT_STREQ(text, "{ \"a\": 1.000000 }") << "no map: the slot keeps its text";
    const int32_t target = NewMap();
    Add(target, "a", Num(5));
    // With a target map given, the call returns -1 even though it worked; the result is in the
    // target. Passing -1 as the target, as below, makes a new map and returns its index.
    EXPECT_EQ(DsMap_SecureDecode("{\"a\": 2, \"b\": 3}", target), -1);
    EXPECT_EQ(Find(target, "a").real, 5) << "an existing key keeps its value";
    EXPECT_EQ(Find(target, "b").real, 3);
    const int32_t fresh = DsMap_SecureDecode(text, -1);
    EXPECT_EQ(Find(fresh, "a").real, 1);
    MEM_FREE(text);
}

}  // namespace

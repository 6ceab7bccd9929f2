/*
 * Checks the hex text that lists and maps are written to and read from, in its current, older and
 * legacy layouts, and the colon form that maps also accept. Texts come from the write built-ins or
 * the Hex builder, go in through ReadList or ReadMap, and are judged by the items that result or
 * by writing them out again. The header and, for lists, an optional third argument choose the
 * layout. A text that fails leaves a list as it was but a map empty.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "runner/code/array.h"
#include "runner/ds/ds_text.h"
#include "tests/ds/ds_fixture.h"
#include "tests/ds/hex_text.h"

using ::testing::HasSubstr;

namespace {

class TextForm : public DsTest {
protected:
    std::string ListText(int32_t l) { return TextOfResult(Call("ds_list_write", {Num(l)})); }
    std::string MapText(int32_t m) { return TextOfResult(Call("ds_map_write", {Num(m)})); }
    void ReadList(int32_t l, const std::string& text, bool legacy = false)
    {
        if (legacy) Call("ds_list_read", {Num(l), Str(text.c_str()), Num(1)});
        else Call("ds_list_read", {Num(l), Str(text.c_str())});
    }
    void ReadMap(int32_t m, const std::string& text) { Call("ds_map_read", {Num(m), Str(text.c_str())}); }
    // Goes straight to the slot with no bounds check, so check Size first when a read may have
    // failed.
    const Value& Item(int32_t l, int32_t i) { return ListAt(l)->items[i]; }
    int32_t Size(int32_t l) { return ListAt(l)->count; }
};

TEST_F(TextForm, GoldenTexts)
{
    EXPECT_EQ(ListText(NewList()), "2E01000000000000");
    EXPECT_EQ(MapText(NewMap()), "9201000000000000");
    const int32_t one = NewList();
    Call("ds_list_add", {Num(one), Num(1)});
    EXPECT_EQ(ListText(one), "2E0100000100000000000000000000000000F03F");
    const int32_t abc = NewList();
    Call("ds_list_add", {Num(abc), Str("abc")});
    EXPECT_EQ(ListText(abc), "2E010000010000000100000003000000616263");
    const int32_t m = NewMap();
    Call("ds_map_add", {Num(m), Str("a"), Num(1)});
    EXPECT_EQ(MapText(m), "920100000100000001000000010000006100000000000000000000F03F");
}

TEST_F(TextForm, EverySupportedKindComesBack)
{
    const int32_t l = NewList();
    Value array = MakeKind(KIND_UNDEFINED);
    const Value cells[] = {Num(1.5), Num(2), Num(3)};
    // Packed as row and column, these three writes give a ragged array: row 0 with one cell, row 1
    // with two.
    Value_WriteIndexed(&array, &cells[0], Array_PackIndex(0, 0));
    Value_WriteIndexed(&array, &cells[1], Array_PackIndex(1, 0));
    Value_WriteIndexed(&array, &cells[2], Array_PackIndex(1, 1));
    // The address needs more than 32 bits, so a pointer cut to one word on the way would differ.
    Value pointer = MakeKind(KIND_PTR, int64_t(0x123456789abcLL));
    pointer.flags = VALUE_FLAG_OWNED;
    CDS_List* list = ListAt(l);
    for (const Value& v : {Num(-2.25), Bool(1), Str(""), Str("t\xc3\xa9xt"), array, MakeKind(KIND_UNDEFINED),
                           I32(-7), I64(int64_t(1) << 40)}) {
        CDS_List_Add(list, &v);
        Value copy = v;
        // The list keeps its own reference to a string, so the test gives up the one it made. The
        // array is left out because it is released after the loop; doing both would drop one
        // reference twice. Release gets a copy because the loop's values are const.
        if (v.kind == KIND_STRING) Release(&copy);
    }
    CDS_List_Add(list, &pointer);
    Release(&array);
    list->items[8].flags = 0;  // the list's copy does not own it either
    const std::string text = ListText(l);

    const int32_t r = NewList();
    ReadList(r, text);
    ASSERT_EQ(Size(r), 9);
    EXPECT_EQ(Item(r, 0).kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(Item(r, 0).real, -2.25);
    EXPECT_EQ(Item(r, 1).kind, uint32_t(KIND_BOOL));
    EXPECT_EQ(Item(r, 2).kind, uint32_t(KIND_STRING)) << "an empty string stays a string";
    EXPECT_STREQ(TextOf(Item(r, 2)), "");
    EXPECT_STREQ(TextOf(Item(r, 3)), "t\xc3\xa9xt");
    ASSERT_EQ(Item(r, 4).kind, uint32_t(KIND_ARRAY));
    const SharedArray* read = Item(r, 4).arr;
    EXPECT_NE(read, Item(l, 4).arr) << "a new array";
    EXPECT_EQ(read->owner, &Item(r, 4));
    ASSERT_EQ(read->rowCount, 2);
    EXPECT_EQ(read->rows[0].length, 1);
    EXPECT_EQ(read->rows[1].length, 2);
    EXPECT_EQ(read->rows[1].items[1].real, 3);
    EXPECT_EQ(Item(r, 5).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Item(r, 6).i32, -7);
    EXPECT_EQ(Item(r, 7).i64, int64_t(1) << 40);
    EXPECT_EQ(Item(r, 8).ptr, reinterpret_cast<void*>(0x123456789abcLL)) << "all 64 bits";
    EXPECT_EQ(Item(r, 8).flags & VALUE_FLAG_OWNED, 0u);
    EXPECT_EQ(ListText(r), text);
}

TEST_F(TextForm, AMarkedValueIsWrittenBareAndReadsBackUndefined)
{
    const int32_t m = NewMap();
    Call("ds_map_add", {Num(m), Str("x"), Num(4)});
    Call("ds_map_add_list", {Num(m), Str("l"), Num(NewList())});
    const std::string text = MapText(m);
    EXPECT_THAT(text, HasSubstr(Hex().Word(kDsMarkList).String("").str().substr(0, 8)));
    const int32_t r = NewMap();
    ReadMap(r, text);
    // The marked entry keeps its key and counts towards the size; what it loses is its value, and
    // with it the tie to the list.
    EXPECT_EQ(CallReal("ds_map_size", {Num(r)}), 2);
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_value", {Num(r), Str("l")})));
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(r), Str("x")}), 4);
    // And nothing it holds owns anything: destroying it leaves the list.
    Call("ds_map_destroy", {Num(r)});
    EXPECT_TRUE(ListExists(0));
}

TEST_F(TextForm, TheOlderLayoutKeepsKindsWithoutPayload)
{
    // Kind 7 stands alone, so a payload read for it would shift all that follows. The mark at the
    // end comes back as a plain number here, where the map above gave undefined.
    const std::string older =
        Hex().Word(301).Word(4).Word(7).Word(0).Real(2).Word(1).String("s").Word(kDsMarkList).str();
    const int32_t l = NewList();
    ReadList(l, older);
    ASSERT_EQ(Size(l), 4);
    EXPECT_EQ(Item(l, 0).kind, uint32_t(KIND_INT32));
    EXPECT_EQ(Item(l, 0).i32, 0);
    EXPECT_EQ(Item(l, 1).real, 2);
    EXPECT_STREQ(TextOf(Item(l, 2)), "s");
    EXPECT_EQ(Item(l, 3).kind, uint32_t(KIND_NUMBER)) << "no mark comes from text";
}

TEST_F(TextForm, TheLegacyLayoutReadsKindDoubleAndString)
{
    // Each record has all three parts whatever its kind: kind 0 uses the double, kind 1 the
    // string, and kind 7 neither, which gives undefined. The header is the 302 of the current
    // layout, so the third argument alone selects the legacy reading.
    const std::string legacy = Hex()
                                   .Word(302)
                                   .Word(3)
                                   .Word(0).Real(6).String("ignored")
                                   .Word(1).Real(0).String("kept")
                                   .Word(7).Real(9).String("")
                                   .str();
    const int32_t l = NewList();
    ReadList(l, legacy, true);
    ASSERT_EQ(Size(l), 3);
    EXPECT_EQ(Item(l, 0).real, 6);
    EXPECT_STREQ(TextOf(Item(l, 1)), "kept");
    EXPECT_TRUE(IsUndefined(Item(l, 2)));
}

TEST_F(TextForm, ARefusedOrFailingTextLeavesAListUnchanged)
{
    // Forty nested arrays of one row and one cell, closed by an undefined value. The text is
    // complete, so its depth is the reason for refusal.
    const std::string deep = [] {
        Hex h;
        h.Word(302).Word(1);
        for (int i = 0; i < 40; ++i) h.Word(KIND_ARRAY).Word(1).Word(1);
        h.Word(KIND_UNDEFINED);
        return h.str();
    }();
    // Some sizes would make a 32-bit bounds check overflow. In "string past the end" sixteen bytes
    // precede the text, and 16 + 0x7ffffff0 is 2^31, one more than an int32 can hold. "legacy
    // count" promises two records and holds one plus a kind word.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"junk", "junk"},
        {"empty", ""},
        {"map header", Hex().Word(402).Word(0).str()},
        {"count near 2^31", Hex().Word(302).Word(0x7fffffff).Word(0).Real(1).str()},
        {"count 2^32 - 1", Hex().Word(302).Word(0xffffffff).str()},
        {"string past the end", Hex().Word(302).Word(1).Word(1).Word(0x7ffffff0).Bytes("ab").str()},
        {"rows past the end", Hex().Word(302).Word(1).Word(2).Word(0x40000000).str()},
        {"row length past the end", Hex().Word(302).Word(1).Word(2).Word(1).Word(0x10000000).str()},
        {"truncated double", Hex().Word(302).Word(2).Word(0).Real(1).Word(0).str()},
        {"missing count", Hex().Word(302).str()},
        {"deep arrays", deep},
        {"legacy count", Hex().Word(302).Word(2).Word(0).Real(1).Word(0).Word(0).str()},
    };
    const int32_t l = NewList();
    const int32_t inner = NewList();
    Call("ds_list_add", {Num(l), Str("keep"), Num(inner)});
    // The mark makes the outer list own the inner one, so clearing the outer would destroy it.
    // That the inner list still exists after each case shows that a failed read released nothing.
    Call("ds_list_mark_as_list", {Num(l), Num(1)});
    for (const auto& c : cases) {
        // The case's name picks the layout, so this string must match the one in the table.
        ReadList(l, c.text, std::string(c.what) == "legacy count");
        ASSERT_EQ(Size(l), 2) << c.what;
        EXPECT_STREQ(TextOf(Item(l, 0)), "keep") << c.what;
        EXPECT_TRUE(ListExists(inner)) << c.what;
    }
    EXPECT_EQ(Reported(), "");
    // A text that reads whole replaces the items and clears the old ones.
    ReadList(l, Hex().Word(302).Word(1).Word(0).Real(8).str());
    ASSERT_EQ(Size(l), 1);
    EXPECT_EQ(ListAt(l)->capacity, 1);
    EXPECT_EQ(Item(l, 0).real, 8);
    EXPECT_FALSE(ListExists(inner));
}

TEST_F(TextForm, ARefusedOrFailingTextLeavesAMapEmpty)
{
    // The last text holds a whole first entry and breaks in the second key; a size of 0 shows that
    // the first is not kept.
    const std::string cases[] = {
        "junk",
        "J",
        Hex().Word(302).Word(0).str(),
        Hex().Word(402).Word(0x7fffffff).str(),
        Hex().Word(402).Word(2).Word(1).String("a").Word(0).Real(1).Word(1).Word(0x7fffffff).str(),
    };
    for (const std::string& text : cases) {
        const int32_t m = NewMap();
        Call("ds_map_add", {Num(m), Str("old"), Num(1)});
        ReadMap(m, text);
        EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 0) << text;
    }
    // Both headers read the current layout; a count below 1 is an empty map.
    for (uint32_t header : {401u, 402u}) {
        const int32_t m = NewMap();
        // An int32 key has a payload in the current layout but not in the older one, so finding 5
        // under header 401 shows which of them maps use.
        ReadMap(m, Hex().Word(header).Word(1).Word(KIND_INT32).Word(5).Word(0).Real(6).str());
        EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), I32(5)}), 6) << header;
    }
}

TEST_F(TextForm, ReadingAMapAddsLikeAddAndWritesBackTheSame)
{
    const int32_t m = NewMap();
    for (const char* k : {"one", "two", "three", ""}) Call("ds_map_add", {Num(m), Str(k), Str(k)});
    Call("ds_map_add", {Num(m), Num(2.5), I64(9)});
    const std::string text = MapText(m);
    const int32_t r = NewMap();
    ReadMap(r, text);
    // Equal texts need equal order, so adding the entries in the order of the text has to
    // reproduce the order in which they are written.
    EXPECT_EQ(MapText(r), text);
    // A key repeated in a text keeps its first value.
    const int32_t d = NewMap();
    ReadMap(d, Hex().Word(402).Word(2).Word(1).String("k").Word(0).Real(1).Word(1).String("k").Word(0).Real(2).str());
    EXPECT_EQ(CallReal("ds_map_size", {Num(d)}), 1);
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(d), Str("k")}), 1);
}

TEST_F(TextForm, TheColonForm)
{
    const int32_t m = NewMap();
    // A record is flags, key and value. Flag 1 marks a hex-encoded text key and flag 2 a text
    // value; without its flag a field is a double, highest digits first, so 3FF0000000000000 is 1.
    ReadMap(m, "1:61:3FF0000000000000");
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("a")}), 1);

    // Both flags, numbers for both, a repeated key (two entries, the first
    // found), a malformed record skipped, and a trailing comma.
    ReadMap(m, "3:6B:7676,0:4000000000000000:4008000000000000,1:6B:4014000000000000,1:6:0,"
               "9:6B6B:3FF00000000000001,");
    EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("k")})), "vv");
    EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Num(2)}), 3);
    // Two entries for "k" and one for 2. The earlier "a" is gone, and neither the malformed record
    // nor the one for "kk" was added.
    EXPECT_EQ(CallReal("ds_map_size", {Num(m)}), 3);
    EXPECT_TRUE(IsUndefined(Call("ds_map_find_value", {Num(m), Str("kk")})));

    const int32_t j = NewMap();
    ReadMap(j, "x:");
    EXPECT_EQ(CallReal("ds_map_size", {Num(j)}), 0);
}

TEST_F(TextForm, UnsupportedKindsAreSkippedAtWriting)
{
    const int32_t l = NewList();
    const Value object = MakeKind(KIND_OBJECT);
    CDS_List_Add(ListAt(l), &object);
    Call("ds_list_add", {Num(l), Num(3)});
    const std::string text = ListText(l);
    // An unsupported kind is written as its word alone, and the reader takes no payload for it
    // either. A payload on one side only would shift the number after it.
    EXPECT_EQ(text, Hex().Word(302).Word(2).Word(KIND_OBJECT).Word(0).Real(3).str());
    const int32_t r = NewList();
    ReadList(r, text);
    ASSERT_EQ(Size(r), 2);
    EXPECT_TRUE(IsUndefined(Item(r, 0)));
    EXPECT_EQ(Item(r, 1).real, 3) << "the stream stays in step";
}

}  // namespace

/*
 * Pins down the storage rules of Value: its layout, its kind bits, and who holds a string, array
 * or pointer after a copy, an assignment or a free. Strings and arrays are shared records with a
 * count; copying adds one, freeing drops one, and the last free destroys the record. An array also
 * names one owning Value, which has to follow the array when it moves. Owned pointers are not
 * counted: one Value has the owned flag, and its copies do not. The tests watch counts through
 * bare record pointers, which are valid only while some value still holds the record.
 */
#include <vector>

#include "runner/code/array.h"
#include "runner/object/objectbase.h"
#include "tests/code/value_fixture.h"

namespace {

using ValueTest = ValueFixture;

// An object a pointer value can own; records the order of deletions.
struct Tracked : ValueOwnedObject {
    Tracked(std::vector<int>* log, int id) : log_(log), id_(id) {}
    // Writes the id on deletion, so the log shows both whether and in which order objects died.
    // The log must outlive the object.
    ~Tracked() override { log_->push_back(id_); }
    std::vector<int>* log_;
    int id_;
};

// Hands the object over to the returned value: with the owned flag set, freeing that value deletes
// the object.
Value OwnedPtr(ValueOwnedObject* object)
{
    Value v = MakeKind(KIND_PTR);
    v.ptr = object;
    v.flags = VALUE_FLAG_OWNED;
    return v;
}

TEST_F(ValueTest, SixteenBytesWithPayloadFlagsKind)
{
    // Eight payload bytes, then four of flags and four of kind, make 16 with no padding.
    EXPECT_EQ(sizeof(Value), 16u);
    EXPECT_EQ(offsetof(Value, flags), 8u);
    EXPECT_EQ(offsetof(Value, kind), 12u);
}

TEST_F(ValueTest, KindNamesUseTheLow24Bits)
{
    const struct {
        uint32_t kind;
        const char* name;
    } cases[] = {
        {KIND_NUMBER, "number"}, {KIND_STRING, "string"}, {KIND_ARRAY, "array"}, {KIND_PTR, "ptr"},
        {KIND_VEC3, "vec3"}, {KIND_UNDEFINED, "undefined"}, {KIND_OBJECT, "object"}, {KIND_INT32, "int32"},
        {KIND_VEC4, "vec4"}, {KIND_VEC44, "vec44"}, {KIND_INT64, "int64"}, {KIND_ACCESSOR, "accessor"},
        {KIND_NULL, "null"}, {KIND_BOOL, "bool"}, {KIND_ITERATOR, "iterator"}, {KIND_UNSET, "unknown"},
        {200, "unknown"}, {15, "unknown"}, {0x80000000u | KIND_STRING, "string"}, {0xff000000u | KIND_BOOL, "bool"},
    };
    for (const auto& c : cases) {
        const Value v = MakeKind(c.kind);
        EXPECT_STREQ(Value_KindName(&v), c.name) << std::hex << c.kind;
    }
}

// The test is on the kind's low 24 bits, so setting high bits must not change the answer.
TEST_F(ValueTest, NeedsFreeHoldsForKindsOneToFourOnly)
{
    for (uint32_t kind = 0; kind <= 16; ++kind) {
        const bool expected = kind >= 1 && kind <= 4;
        Value v = MakeKind(kind);
        EXPECT_EQ(Value_NeedsFree(&v), expected) << kind;
        v.kind = kind | 0x7f000000u;
        EXPECT_EQ(Value_NeedsFree(&v), expected) << "high bits, kind " << kind;
    }
    const Value unset = MakeKind(KIND_UNSET);
    EXPECT_FALSE(Value_NeedsFree(&unset));
}

TEST_F(ValueTest, StringRecordsCountTheirHolders)
{
    Value a = Str("hello");
    ASSERT_NE(a.str, nullptr);
    EXPECT_EQ(a.str->count, 1);
    EXPECT_EQ(a.str->length, 5);
    EXPECT_STREQ(TextOf(a), "hello");

    Value b;
    // Value_Copy writes into a value that was never set up, so it cannot release earlier contents.
    // Value_Assign below does release them and needs a valid destination.
    Value_Copy(&b, &a);
    EXPECT_EQ(b.str, a.str);
    EXPECT_EQ(a.str->count, 2);

    Value c = Num(1);
    Value_Assign(&c, &a);
    EXPECT_EQ(a.str->count, 3);

    Release(&b);
    Release(&c);
    EXPECT_EQ(a.str->count, 1);
    Release(&a);
}

// Releasing the old contents first would destroy the only record before it could be taken up
// again, so the count of 1 and the pointer must survive.
TEST_F(ValueTest, AssigningAValueToItselfChangesNothing)
{
    Value s = Str("self");
    SharedString* record = s.str;
    Value_Assign(&s, &s);
    EXPECT_EQ(s.str, record);
    EXPECT_EQ(record->count, 1);

    Value a = MakeKind(KIND_UNDEFINED);
    Array_ElementForWrite(&a, 0);
    SharedArray* array = a.arr;
    Value_Assign(&a, &a);
    EXPECT_EQ(a.arr, array);
    EXPECT_EQ(array->count, 1);
    EXPECT_EQ(array->owner, &a);
    Release(&s);
    Release(&a);
}

TEST_F(ValueTest, AssigningFromACellOfTheOnlyHeldArrayKeepsTheCellsArray)
{
    // dst holds the only count of A; A[0] holds B (count 1). dst = A[0].
    Value dst = MakeKind(KIND_UNDEFINED);
    Value* cell = Array_ElementForWrite(&dst, 0);
    Value* inner = Array_ElementForWrite(cell, 0);
    *inner = Num(42);
    // Saved now because cell lies inside the array that the assignment destroys.
    SharedArray* b = cell->arr;
    ASSERT_EQ(b->count, 1);
    ASSERT_EQ(b->owner, cell);

    Value_Assign(&dst, cell);  // frees A, and with it the cell
    ASSERT_EQ(Value_Kind(&dst), KIND_ARRAY);
    EXPECT_EQ(dst.arr, b);
    EXPECT_EQ(b->count, 1);
    // The owner has to move from the cell to dst, or it would point into freed memory. The count
    // ends at 1: dst's hold is added and the cell's is dropped.
    EXPECT_EQ(b->owner, &dst);
    EXPECT_EQ(b->rows[0].items[0].real, 42.0);
    Release(&dst);
}

// The same overlap with a string: the record must be held by dst before the outer array and its
// cell go away.
TEST_F(ValueTest, AssigningFromACellOfTheOnlyHeldArrayKeepsTheCellsString)
{
    Value dst = MakeKind(KIND_UNDEFINED);
    Value* cell = Array_ElementForWrite(&dst, 0);
    Value_SetString(cell, "kept");
    SharedString* record = cell->str;

    Value_Assign(&dst, cell);
    ASSERT_EQ(Value_Kind(&dst), KIND_STRING);
    EXPECT_EQ(dst.str, record);
    EXPECT_EQ(record->count, 1);
    EXPECT_STREQ(TextOf(dst), "kept");
    Release(&dst);
}

TEST_F(ValueTest, FreeingTheLastReferenceFreesCellsInRowAndCellOrder)
{
    std::vector<int> deleted;
    Value a = MakeKind(KIND_UNDEFINED);
    // Row 1 is written first so that creation order differs from cell order.
    *Array_ElementForWrite(&a, Array_PackIndex(1, 1)) = OwnedPtr(new Tracked(&deleted, 4));
    *Array_ElementForWrite(&a, Array_PackIndex(1, 0)) = OwnedPtr(new Tracked(&deleted, 3));
    *Array_ElementForWrite(&a, Array_PackIndex(0, 1)) = OwnedPtr(new Tracked(&deleted, 2));
    *Array_ElementForWrite(&a, Array_PackIndex(0, 0)) = OwnedPtr(new Tracked(&deleted, 1));
    Value_SetString(Array_ElementForWrite(&a, Array_PackIndex(0, 2)), "nested string");
    // This cell becomes an array of its own, so its object is deleted when the outer walk reaches
    // row 1, cell 2.
    Value* nested = Array_ElementForWrite(&a, Array_PackIndex(1, 2));
    *Array_ElementForWrite(nested, 0) = OwnedPtr(new Tracked(&deleted, 5));

    Release(&a);
    // Row 0 goes first with 1, 2 and a string, then row 1 with 3, 4 and the nested 5. The objects
    // were created in the order 4, 3, 2, 1, 5, so creation order would fail here.
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ValueTest, FreeingASharedArrayOnlyDropsACount)
{
    Value a = MakeKind(KIND_UNDEFINED);
    *Array_ElementForWrite(&a, 0) = Num(7);
    Value b;
    Value_Copy(&b, &a);
    SharedArray* array = a.arr;
    ASSERT_EQ(array->count, 2);
    ASSERT_EQ(array->owner, &a);

    Value_Free(&a);
    EXPECT_EQ(array->count, 1);
    // a was the owner and has let go, so the owner is cleared although b still holds the array;
    // otherwise it would name a value that no longer has it.
    EXPECT_EQ(array->owner, nullptr);
    EXPECT_EQ(b.arr->rows[0].items[0].real, 7.0);
    Release(&b);
}

// Vec3 lies within the kinds the quick test lets through, so Value_Free must itself leave the
// payload and the kind untouched.
TEST_F(ValueTest, FreeingVec3DoesNothingAlthoughItPassesTheTest)
{
    Value v = MakeKind(KIND_VEC3, 0x1234);
    ASSERT_TRUE(Value_NeedsFree(&v));
    Value_Free(&v);
    EXPECT_EQ(v.i64, 0x1234);
    EXPECT_EQ(v.kind, uint32_t(KIND_VEC3));
}

// Copying keeps the whole kind word, yet counting and naming go by the low bits, so the count
// still runs 1, 2, 1.
TEST_F(ValueTest, HighKindBitsTravelAndDoNotStopCounting)
{
    Value a = Str("tagged");
    a.kind |= 0x5a000000u;
    Value b;
    Value_Copy(&b, &a);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(a.str->count, 2);
    EXPECT_STREQ(Value_KindName(&b), "string");
    Value_Free(&b);
    EXPECT_EQ(a.str->count, 1);
    Value_Free(&a);
}

TEST_F(ValueTest, CopyCarriesEachKindsPayloadAndFlags)
{
    const Value sources[] = {Num(-2.5), Bool(1.0), I64(int64_t(1) << 40), I32(-9), MakeKind(KIND_ITERATOR, 77)};
    for (Value src : sources) {
        src.flags = 5;
        Value dst = MakeKind(KIND_UNDEFINED);
        Value_Assign(&dst, &src);
        EXPECT_EQ(dst.kind, src.kind);
        EXPECT_EQ(dst.flags, 5u);
        // These two kinds are compared through the 32-bit field, the rest through all eight bytes.
        if (Value_Kind(&src) == KIND_INT32 || Value_Kind(&src) == KIND_ITERATOR)
            EXPECT_EQ(dst.i32, src.i32);
        else
            EXPECT_EQ(dst.i64, src.i64);
    }
    // Kinds without a payload leave none behind.
    for (uint32_t kind : {uint32_t(KIND_UNDEFINED), uint32_t(KIND_VEC4), uint32_t(KIND_NULL), uint32_t(KIND_UNSET)}) {
        // Neither the source's leftover 0x55 nor the destination's old 3 may remain in the
        // payload.
        Value src = MakeKind(kind, 0x55);
        Value dst = Num(3);
        Value_Assign(&dst, &src);
        EXPECT_EQ(dst.kind, kind);
        EXPECT_EQ(dst.i64, 0);
    }
}

// Only one value may own the object, or it would be deleted once for each copy. The copies keep
// the pointer but lose the flag, so they must not be used after the owner is freed.
TEST_F(ValueTest, CopiesOfAnOwnedPointerDoNotOwnIt)
{
    std::vector<int> deleted;
    Value owner = OwnedPtr(new Tracked(&deleted, 1));
    Value copy;
    Value_Copy(&copy, &owner);
    Value assigned = Num(0);
    Value_Assign(&assigned, &owner);
    EXPECT_EQ(copy.ptr, owner.ptr);
    EXPECT_EQ(copy.flags & VALUE_FLAG_OWNED, 0u);
    EXPECT_EQ(assigned.flags & VALUE_FLAG_OWNED, 0u);

    Value_Free(&copy);
    Value_Free(&assigned);
    EXPECT_TRUE(deleted.empty());
    Value_Free(&owner);
    EXPECT_EQ(deleted, std::vector<int>{1});
}

TEST_F(ValueTest, AssignReleasesWhatTheDestinationHeld)
{
    Value a = Str("first");
    Value b = Str("second");
    SharedString* first = a.str;
    // A second holder keeps the first record alive, so its count can still be read after a drops
    // it: 2 becomes 1.
    Value keep;
    Value_Copy(&keep, &a);
    Value_Assign(&a, &b);
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(b.str->count, 2);
    Release(&a);
    Release(&b);
    Release(&keep);
}

// Setting text releases the array held before and clears the flags. The new text may also lie
// inside the record being replaced, so it has to be copied before that record is released.
TEST_F(ValueTest, SetStringReplacesWhateverTheValueHeld)
{
    Value v = MakeKind(KIND_UNDEFINED);
    *Array_ElementForWrite(&v, 3) = Num(1);
    v.flags = 7;
    EXPECT_TRUE(Value_SetString(&v, "now text"));
    EXPECT_EQ(Value_Kind(&v), KIND_STRING);
    EXPECT_EQ(v.flags, 0u);
    EXPECT_STREQ(TextOf(v), "now text");
    EXPECT_EQ(v.str->length, 8);

    // Its own text as the new text.
    EXPECT_TRUE(Value_SetString(&v, v.str->text));
    EXPECT_STREQ(TextOf(v), "now text");

    EXPECT_TRUE(Value_SetString(&v, nullptr));
    // Null text still gives the value a record, with null text and length 0.
    ASSERT_NE(v.str, nullptr);
    EXPECT_EQ(v.str->text, nullptr);
    EXPECT_EQ(v.str->length, 0);
    Release(&v);
}

// The value has no contents yet, so InitString only fills in payload and kind. Value_SetString, by
// contrast, resets the flags to 0.
TEST_F(ValueTest, InitStringLeavesFlagsAlone)
{
    Value v;
    v.flags = 3;
    EXPECT_TRUE(Value_InitString(&v, "abc"));
    EXPECT_EQ(v.flags, 3u);
    EXPECT_EQ(v.kind, uint32_t(KIND_STRING));
    EXPECT_EQ(v.str->count, 1);
    Release(&v);
}

// The text is duplicated, not shared: the source's count stays 1, and later changes to one record
// cannot reach the other.
TEST_F(ValueTest, SetStringRecordMakesAnIndependentRecord)
{
    Value source = Str("caption");
    Value v = Num(1);
    v.flags = 7;
    Value_SetStringRecord(&v, source.str);
    EXPECT_NE(v.str, source.str);
    EXPECT_NE(v.str->text, source.str->text);
    EXPECT_STREQ(TextOf(v), "caption");
    EXPECT_EQ(v.str->length, 7);
    EXPECT_EQ(v.str->count, 1);
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(source.str->count, 1);

    // Source and destination record are the same here, so the copy has to be made before the old
    // record is released.
    Value_SetStringRecord(&v, v.str);  // its own record
    EXPECT_STREQ(TextOf(v), "caption");

    Value_SetStringRecord(&v, nullptr);
    EXPECT_EQ(Value_Kind(&v), KIND_STRING);
    ASSERT_NE(v.str, nullptr);
    EXPECT_EQ(v.str->text, nullptr);
    Release(&v);
    Release(&source);
}

TEST_F(ValueTest, ReplacingAGlobalRecordLeavesAHoldersTextIntact)
{
    SharedString* caption = SharedString_New("old caption");
    Value holder = MakeKind(KIND_STRING);
    holder.str = caption;
    // The holder's count is added by hand to match the pointer stored above, making 2.
    ++caption->count;

    // Release drops the caller's count and returns null, so storing the result leaves no stale
    // pointer behind. The holder still keeps the old record.
    caption = SharedString_Release(caption);
    EXPECT_EQ(caption, nullptr);
    caption = SharedString_New("new caption");
    EXPECT_STREQ(TextOf(holder), "old caption");
    EXPECT_EQ(holder.str->count, 1);
    Release(&holder);
    SharedString_Release(caption);
}

TEST_F(ValueTest, SharedStringInitAndRelease)
{
    EXPECT_EQ(SharedString_Release(nullptr), nullptr);

    SharedString r;
    SharedString_Init(&r, "héllo");
    // The accented letter takes two bytes in UTF-8, giving 6 for five letters.
    EXPECT_EQ(r.length, 6);  // bytes, not code points
    EXPECT_EQ(r.count, 1);
    // The record is a local variable, so only its text is freed here.
    MEM_FREE(r.text);

    SharedString_Init(&r, nullptr);
    EXPECT_EQ(r.text, nullptr);
    EXPECT_EQ(r.length, 0);

    SharedString_InitWithLength(&r, 3);
    EXPECT_EQ(r.length, 3);
    EXPECT_EQ(r.count, 1);
    // Copies three letters and the terminator, so a length of 3 must come with room for four
    // bytes.
    std::memcpy(r.text, "xyz", 4);
    MEM_FREE(r.text);
}

// A result is a new buffer even when one side is null, because the caller frees it. Only two nulls
// give null.
TEST_F(ValueTest, StringConcatTreatsNullAsEmpty)
{
    const struct {
        const char* a;
        const char* b;
        const char* result;
    } cases[] = {
        {"ab", "cd", "abcd"}, {nullptr, "cd", "cd"}, {"ab", nullptr, "ab"}, {"", "", ""}, {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        char* out = String_Concat(c.a, c.b);
        if (!c.result) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.result);
        EXPECT_NE(out, c.a);
        EXPECT_NE(out, c.b);
        MEM_FREE(out);
    }
}

TEST_F(ValueTest, ObjectValuesCopyTheirPointerOnly)
{
    // The object lives on the stack and the values merely point at it. Object kinds need no free,
    // so neither value is released.
    QXObjectBase object(0, KIND_UNSET);
    Value o = MakeKind(KIND_OBJECT);
    o.obj = &object;
    Value c;
    Value_Copy(&c, &o);
    EXPECT_EQ(c.obj, o.obj);
    EXPECT_FALSE(Value_NeedsFree(&c));
    EXPECT_STREQ(Value_KindName(&c), "object");
}

}  // namespace

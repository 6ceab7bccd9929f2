/*
 * Runs Value_Compare over pairs of values with a precision, mostly from tables, and expects -1, 0
 * or 1. The kinds of both sides choose the rule: reals compare within the precision, integers
 * exactly, strings by bytes, arrays by identity, pointers by address. A 1 has two meanings, since
 * it is also the answer for pairs without an order, such as a NaN and a real, where swapping the
 * sides gives 1 again. The fixture keeps strings and arrays alive until TearDown.
 */
#include "runner/ds/value_compare.h"

#include <cmath>
#include <deque>
#include <string>

#include "runner/code/array.h"
#include "tests/code/value_fixture.h"

namespace {

class ValueCompareTest : public ValueFixture {
protected:
    // Kept values are released before the base class tears down. DsPrecision is a global, so
    // without the reset one test's setting would carry over into the next.
    void TearDown() override
    {
        for (Value& v : owned_) Release(&v);
        DsPrecision = kDsPrecisionDefault;
        ValueFixture::TearDown();
    }
    // Values the test keeps to its end (strings and arrays are released then).
    Value* Keep(Value v)
    {
        // The test hands over its reference here. Adding to the end of a deque leaves earlier
        // elements in place, so pointers returned before stay good.
        owned_.push_back(v);
        return &owned_.back();
    }
    Value* NewArray(double first)
    {
        Value* v = Keep(MakeKind(KIND_UNDEFINED));
        Value cell = Num(first);
        Value_WriteIndexed(v, &cell, 0);
        return v;
    }
    // This string has a record but no text in it; the helper below gives a Value of string kind
    // with no record at all.
    Value* StringWithoutText() { return Keep(MakeStringRecord(nullptr)); }
    Value* StringWithoutRecord() { return Keep(MakeKind(KIND_STRING)); }

    static Value MakeStringRecord(const char* text)
    {
        Value v;
        v.flags = 0;
        Value_InitString(&v, text);
        return v;
    }

    std::deque<Value> owned_;  // stable addresses
};

struct Case {
    const char* what;
    Value a, b;
    double precision;
    int expected;
};

TEST_F(ValueCompareTest, NumbersWithinTheirPrecision)
{
    const double ds = kDsPrecisionDefault;
    // The default precision is 1e-8: a difference of 5e-9 counts as equal and 2e-8 does not. Equal
    // and less-than tests on a NaN difference are both false, which leaves 1 from either side.
    const Case cases[] = {
        {"default precision: equal", Num(1), Num(1.000000005), ds, 0},
        {"default precision: apart", Num(1), Num(1.00000002), ds, -1},
        {"apart, other way", Num(1.00000002), Num(1), ds, 1},
        {"zero precision: exact only", Num(1), Num(1.000000005), 0, -1},
        {"zero precision: equal", Num(0.5), Num(0.5), 0, 0},
        {"NaN against a real", Num(NAN), Num(1), ds, 1},
        {"a real against NaN", Num(1), Num(NAN), ds, 1},
        {"bool and real", Bool(1), Num(1), ds, 0},
        {"bool and bool", Bool(0), Bool(1), ds, -1},
        {"epsilon-sized tolerance", Num(2), Num(2 + 1e-11), 1e-10, 0},
        {"infinities", Num(INFINITY), Num(INFINITY), ds, 1},  // the difference is NaN
        {"-0 and 0", Num(-0.0), Num(0), 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Value_Compare(&c.a, &c.b, c.precision), c.expected) << c.what;
}

TEST_F(ValueCompareTest, Int32AgainstRealComparesAsSingles)
{
    const double ds = kDsPrecisionDefault;
    // Both sides are rounded to single precision first: 16777217 is 2^24 + 1 and becomes 16777216,
    // and 1.00000001 becomes 1. The precision is an inclusive bound, as 3 and 3.5 are equal at
    // 0.5.
    const Case cases[] = {
        {"both round to 16777216", I32(16777217), Num(16777216), ds, 0},
        {"real side too", Num(16777216), I32(16777217), ds, 0},
        {"a real between two singles", I32(1), Num(1.00000001), ds, 0},
        {"apart", I32(3), Num(3.5), ds, -1},
        {"apart, real first", Num(3.5), I32(3), ds, 1},
        {"within a wide precision", I32(3), Num(3.5), 0.5, 0},
        {"NaN", I32(3), Num(NAN), ds, 1},
        {"huge real", I32(0), Num(1e300), ds, -1},  // the single is infinite
    };
    for (const Case& c : cases) EXPECT_EQ(Value_Compare(&c.a, &c.b, c.precision), c.expected) << c.what;
}

TEST_F(ValueCompareTest, IntegersCompareExactly)
{
    // The precision is ignored, so 2 and 3 differ even at 10. A real next to an int64 is cut
    // toward zero: 2.9 becomes 2, -2.9 becomes -2 and 3.1 becomes 3. Subtracting in 32 bits would
    // fail the first pair, since 2147483647 + 1 overflows.
    const Case cases[] = {
        {"int32 max against -1", I32(2147483647), I32(-1), 1, 1},
        {"int32 and int64 widened", I32(-5), I64(-5), 1, 0},
        {"int64 order", I64(1ll << 40), I64((1ll << 40) + 1), 1, -1},
        {"no precision for integers", I64(2), I64(3), 10, -1},
        {"int64 against a real truncates it", I64(2), Num(2.9), 0, 0},
        {"real against int64", Num(-2.9), I64(-2), 0, 0},
        {"int64 against a bigger real", I64(2), Num(3.1), 0, -1},
        {"int64 against NaN: the lowest integer", I64(0), Num(NAN), 0, 1},
        {"bool against int32", Bool(1), I32(1), 0, 0},
        {"int32 against bool", I32(0), Bool(1), 0, -1},
        {"bool against int64", Bool(1), I64(2), 0, -1},
        {"int64 against bool", I64(1), Bool(1), 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Value_Compare(&c.a, &c.b, c.precision), c.expected) << c.what;
}

TEST_F(ValueCompareTest, StringsCompareBytesAsUnsigned)
{
    // As an unsigned byte 0xC3 is 195 and follows "z" at 122; as a signed one it would be negative
    // and come first.
    const struct {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"B", "a", -1}, {"", "", 0}, {"abc", "abc", 0},
        {"ab", "abc", -1},  {"\xC3\xA9", "z", 1},  // bytes above 127 order after ASCII
        {"abc", "ABC", 1},
    };
    for (const auto& c : cases) {
        Value* a = Keep(MakeStringRecord(c.a));
        Value* b = Keep(MakeStringRecord(c.b));
        EXPECT_EQ(Value_Compare(a, b, 0), c.expected) << c.a << " vs " << c.b;
    }

    Value* noText = StringWithoutText();
    Value* otherNoText = StringWithoutText();
    Value* empty = Keep(MakeStringRecord(""));
    Value* text = Keep(MakeStringRecord("x"));
    EXPECT_EQ(Value_Compare(noText, otherNoText, 0), 0);
    EXPECT_EQ(Value_Compare(noText, empty, 0), 0);
    EXPECT_EQ(Value_Compare(empty, noText, 0), 0);
    // A missing text equals an empty string, but against a real text it has no order: both
    // directions give 1.
    EXPECT_EQ(Value_Compare(noText, text, 0), 1);
    EXPECT_EQ(Value_Compare(text, noText, 0), 1);

    Value* noRecord = StringWithoutRecord();
    EXPECT_EQ(Value_Compare(noRecord, text, 0), 1);
    EXPECT_EQ(Value_Compare(text, noRecord, 0), 1);
    EXPECT_EQ(Value_Compare(noRecord, noRecord, 0), 1);
}

TEST_F(ValueCompareTest, ArraysPointersAndUndefined)
{
    Value* a = NewArray(1);
    Value* b = NewArray(1);
    Value* sameAsA = Keep(MakeKind(KIND_UNDEFINED));
    // Assigning shares the array, so this value compares equal to a, while b holds the same
    // content in another array.
    Value_Assign(sameAsA, a);
    EXPECT_EQ(Value_Compare(a, b, 0), 1) << "equal contents are not enough";
    EXPECT_EQ(Value_Compare(b, a, 0), 1);
    EXPECT_EQ(Value_Compare(a, a, 0), 0);
    EXPECT_EQ(Value_Compare(a, sameAsA, 0), 0);
    // Identity needs an array to share: with none, a Value is unequal even to itself.
    const Value noArray = MakeKind(KIND_ARRAY);
    EXPECT_EQ(Value_Compare(&noArray, &noArray, 0), 1);

    int cells[2];
    const Value low = MakeKind(KIND_PTR, reinterpret_cast<int64_t>(&cells[0]));
    const Value high = MakeKind(KIND_PTR, reinterpret_cast<int64_t>(&cells[1]));
    EXPECT_EQ(Value_Compare(&low, &high, 0), 1) << "the lower address orders after";
    EXPECT_EQ(Value_Compare(&high, &low, 0), -1);
    EXPECT_EQ(Value_Compare(&low, &low, 0), 0);

    const Value u = MakeKind(KIND_UNDEFINED), v = MakeKind(KIND_UNDEFINED);
    EXPECT_EQ(Value_Compare(&u, &v, 0), 0);
}

TEST_F(ValueCompareTest, MixedKindsPutNumbersFirst)
{
    Value* one = Keep(MakeStringRecord("1"));
    const Value num = Num(1);
    const Value undef = MakeKind(KIND_UNDEFINED);
    const Value null = MakeKind(KIND_NULL);
    const Value object = MakeKind(KIND_OBJECT);
    const Value vec3 = MakeKind(KIND_VEC3);
    const Value iterator = MakeKind(KIND_ITERATOR);
    const Value unset = MakeKind(KIND_UNSET);
    const Value i32 = I32(1);

    // With a real on one side the sign flips when the sides are swapped. Without one, the mixed
    // pairs below give 1 in both directions, int32 against a string included.
    EXPECT_EQ(Value_Compare(&num, one, 0), -1);
    EXPECT_EQ(Value_Compare(one, &num, 0), 1);
    EXPECT_EQ(Value_Compare(&undef, &num, 0), 1);
    EXPECT_EQ(Value_Compare(&num, &undef, 0), -1);
    EXPECT_EQ(Value_Compare(&null, &null, 0), 1) << "nulls never equal";
    EXPECT_EQ(Value_Compare(&object, &object, 0), 1);
    EXPECT_EQ(Value_Compare(&vec3, &vec3, 0), 1);
    EXPECT_EQ(Value_Compare(&iterator, &iterator, 0), 1);
    EXPECT_EQ(Value_Compare(&unset, &num, 0), 1);
    EXPECT_EQ(Value_Compare(&num, &unset, 0), -1);
    EXPECT_EQ(Value_Compare(&num, &iterator, 0), -1);
    EXPECT_EQ(Value_Compare(one, &undef, 0), 1);
    EXPECT_EQ(Value_Compare(&undef, one, 0), 1);
    EXPECT_EQ(Value_Compare(&i32, one, 0), 1) << "only a real (kind 0) orders first";
    EXPECT_EQ(Value_Compare(one, &i32, 0), 1);
    const Value b = Bool(1);
    EXPECT_EQ(Value_Compare(&b, one, 0), 1);
}

TEST_F(ValueCompareTest, NestingMarksAndFlagsAreIgnored)
{
    Value marked = Num(3);
    // The two top bits of the kind carry nesting marks and have to be masked off before the kinds
    // choose a rule; otherwise a marked 3 would not be taken for a real.
    marked.kind |= 0x40000000u;
    Value mapMarked = Num(3);
    mapMarked.kind |= 0x80000000u;
    mapMarked.flags = 7;
    const Value plain = Num(3);
    EXPECT_EQ(Value_Compare(&marked, &plain, 0), 0);
    EXPECT_EQ(Value_Compare(&plain, &mapMarked, 0), 0);
    Value markedInt = I32(4);
    markedInt.kind |= 0x80000000u;
    const Value four = Num(4);
    EXPECT_EQ(Value_Compare(&markedInt, &four, 0), 0);
}

TEST_F(ValueCompareTest, DsPrecisionIsStoredAsAnAbsoluteValue)
{
    EXPECT_EQ(DsPrecision, 1e-8);
    Ds_SetPrecision(-0.5);
    EXPECT_EQ(DsPrecision, 0.5);
    // The difference of 0.4 lies within the stored 0.5. Kept as -0.5, the precision could never be
    // met by an absolute difference.
    const Value a = Num(1), b = Num(1.4);
    EXPECT_EQ(Value_Compare(&a, &b, DsPrecision), 0);

    Value arg = Num(-0.25);
    Value result = MakeKind(KIND_UNDEFINED);
    F_DsSetPrecision(&result, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(DsPrecision, 0.25);
    EXPECT_EQ(Value_Kind(&result), uint32_t(KIND_UNDEFINED)) << "returns nothing";
    Ds_SetPrecision(0);
    EXPECT_EQ(Value_Compare(&a, &a, DsPrecision), 0);
}

}  // namespace

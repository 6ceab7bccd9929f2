/*
 * Checks two ways of making text. Value_ToText converts a value of whatever kind, appending to a
 * heap buffer that it may reallocate, and Number_Format writes a double into a buffer of fixed
 * size and returns null when that is too small. The two print numbers differently: the first uses
 * two decimals, the second the shortest text that reads back as the same double. The array tests
 * build values that contain themselves and expect the printing to end, then break the cycle by
 * hand before the final release.
 */
#include <cmath>
#include <cstdio>

#include "runner/code/array.h"
#include "runner/code/value_text.h"
#include "runner/core/console.h"
#include "runner/object/objectbase.h"
#include "tests/code/value_fixture.h"

namespace {

using ValueTextTest = ValueFixture;

// Runs one conversion from a 16-byte buffer, so longer results have to grow it. Growth may move
// the block, which is why start, pos and capacity are passed by address and the current start is
// the one freed.
std::string TextForm(const Value& v)
{
    int capacity = 16;
    char* start = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
    char* pos = start;
    *pos = 0;
    Value_ToText(&pos, &start, &capacity, &v);
    EXPECT_EQ(pos, start + std::strlen(start)) << "the write position sits on the terminator";
    std::string out(start);
    MEM_FREE(start);
    return out;
}

// The array is larger than the sizes passed in, so the size argument sets the limit under test.
// With digits 0 the shortest form is asked for; a null result is turned into "<null>".
std::string Formatted(double d, int digits = 0, int size = 256)
{
    char buffer[400];
    char* end = Number_Format(buffer, d, digits, size);
    if (!end) return "<null>";
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(end, buffer + std::strlen(buffer));
    return buffer;
}

// Appends a one-row array of the given values to v's array at row `row`.
void SetRow(Value* v, int32_t row, std::initializer_list<Value> cells)
{
    int32_t c = 0;
    // The columns count up from 0, so three cells for row 1 go to (1,0), (1,1) and (1,2).
    for (const Value& cell : cells) Value_WriteIndexed(v, &cell, Array_PackIndex(row, c++));
}

// A whole number that fits in 64 signed bits prints without decimals; others get two. -2^63 still
// fits, while 2^63 is one too large and prints with ".00". Negative zero loses its sign.
TEST_F(ValueTextTest, NumbersPrintWholeOrWithTwoDecimals)
{
    const struct {
        double d;
        const char* text;
    } cases[] = {
        {3, "3"},
        {-0.0, "0"},
        {2.5, "2.50"},
        {-1.75, "-1.75"},
        {1e18, "1000000000000000000"},
        {1e19, "10000000000000000000.00"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9223372036854775808.00"},
        {NAN, "NaN"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {0.001, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextForm(Num(c.d)), c.text) << c.d;
}

TEST_F(ValueTextTest, OtherKindsPrintTheirOwnForms)
{
    char pointer[64];
    // The text that %p gives differs between platforms, so the expected string comes from the same
    // format.
    std::snprintf(pointer, sizeof pointer, "%p", reinterpret_cast<void*>(0xbeef));
    Value s = Str("text");
    QXObjectBase plain(0, KIND_UNSET);  // no toString: prints nothing
    Value object = MakeKind(KIND_OBJECT);
    object.obj = &plain;
    const struct {
        Value v;
        std::string text;
    } cases[] = {
        {Bool(1.0), "1"}, {Bool(0.0), "0"}, {Bool(NAN), "1"}, {I32(-5), "-5"}, {I64(int64_t(1) << 40), "1099511627776"},
        {MakeKind(KIND_UNDEFINED), "undefined"}, {s, "text"}, {MakeKind(KIND_STRING), ""},
        {MakeKind(KIND_PTR, 0xbeef), pointer}, {MakeKind(KIND_NULL), ""}, {MakeKind(KIND_VEC3), ""},
        {MakeKind(KIND_VEC44), ""}, {MakeKind(KIND_ITERATOR, 3), ""}, {MakeKind(KIND_ACCESSOR, 8), ""},
        {MakeKind(KIND_OBJECT), "null"}, {object, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextForm(c.v), c.text) << Value_KindName(&c.v);
    // Kinds with no text of their own print nothing and report nothing; the unset kind in the next
    // test does report.
    EXPECT_EQ(LastError(), "");
    Release(&s);
}

TEST_F(ValueTextTest, UnsetReportsAndPrintsNothing)
{
    EXPECT_EQ(TextForm(MakeKind(KIND_UNSET)), "");
    EXPECT_EQ(LastError(), "STRING argument is unset");
}

TEST_F(ValueTextTest, ArraysPrintRowByRow)
{
    Value one = MakeKind(KIND_UNDEFINED);
    SetRow(&one, 0, {Num(1), Num(2), Num(3)});
    // Each row prints as "{ cells }" followed by a comma and a space, the last one too, and the
    // array then closes with " }". That gives the two spaces near the end.
    EXPECT_EQ(TextForm(one), "{ { 1,2,3 },  }");

    Value two = MakeKind(KIND_UNDEFINED);
    SetRow(&two, 0, {Num(1), Num(2)});
    SetRow(&two, 1, {Num(3)});
    EXPECT_EQ(TextForm(two), "{ { 1,2 }, { 3 },  }");

    Value mixed = MakeKind(KIND_UNDEFINED);
    Value s = Str("a");
    SetRow(&mixed, 0, {s, Num(0.5), Bool(1)});
    EXPECT_EQ(TextForm(mixed), "{ { a,0.50,1 },  }");

    // An array value without a record prints like an array of no rows.
    Value empty = MakeKind(KIND_ARRAY);
    EXPECT_EQ(TextForm(empty), "{  }");
    Value rowless = MakeKind(KIND_UNDEFINED);
    Value x = Num(1);
    Value_WriteIndexed(&rowless, &x, -1);  // a row with no cells
    EXPECT_EQ(TextForm(rowless), "{ {  },  }");
    Release(&one);
    Release(&two);
    Release(&mixed);
    Release(&rowless);
    Release(&s);
}

TEST_F(ValueTextTest, AnArrayHoldingItselfInCellZeroPrintsItOnce)
{
    Value a = MakeKind(KIND_UNDEFINED);
    // The array has to exist before the value is written into its own cell, otherwise there would
    // be nothing for the cell to refer to.
    Array_ElementForWrite(&a, 0);
    Value_WriteIndexed(&a, &a, 0);
    EXPECT_EQ(TextForm(a), "{ { {  } },  }");
    // The cell's reference is released first because the array would otherwise keep itself alive
    // after the outer value has let go.
    Release(&a.arr->rows[0].items[0]);
    Release(&a);
}

TEST_F(ValueTextTest, AnArrayHoldingItselfInALaterCellEnds)
{
    Value a = MakeKind(KIND_UNDEFINED);
    SetRow(&a, 0, {Num(1)});
    // Index 1 is row 0, column 1, so the reference to itself comes after an ordinary number.
    Value_WriteIndexed(&a, &a, 1);
    EXPECT_EQ(TextForm(a), "{ { 1,{  } },  }");

    // Through an array in between: a = [0, [a]].
    Value b = MakeKind(KIND_UNDEFINED);
    SetRow(&b, 0, {Num(0)});
    Value* middle = Array_ElementForWrite(&b, 1);
    Value_WriteIndexed(middle, &b, 0);
    EXPECT_EQ(TextForm(b), "{ { 0,{ { {  } },  } },  }");
    Release(&a.arr->rows[0].items[1]);
    Release(&a);
    // The reference back to b sits two arrays down and is released first; releasing b then frees
    // the rest.
    Release(&b.arr->rows[0].items[1].arr->rows[0].items[0]);
    Release(&b);
}

TEST_F(ValueTextTest, TheSameSubArrayInTwoCellsPrintsInFullBothTimes)
{
    Value inner = MakeKind(KIND_UNDEFINED);
    SetRow(&inner, 0, {Num(7)});
    Value outer = MakeKind(KIND_UNDEFINED);
    SetRow(&outer, 0, {inner, inner});
    // Meeting an array a second time is not a cycle in itself: the two cells are neighbours, so
    // both print in full.
    EXPECT_EQ(TextForm(outer), "{ { { { 7 },  },{ { 7 },  } },  }");

    // Leading cells of two rows share no comma: the second counts as visited.
    Value rows = MakeKind(KIND_UNDEFINED);
    SetRow(&rows, 0, {inner});
    SetRow(&rows, 1, {inner});
    EXPECT_EQ(TextForm(rows), "{ { { { 7 },  } }, { {  } },  }");
    Release(&outer);
    Release(&rows);
    Release(&inner);
}

TEST_F(ValueTextTest, VeryDeepNestingEnds)
{
    Value root = MakeKind(KIND_UNDEFINED);
    Value* v = &root;
    for (int i = 0; i < 2000; ++i) v = Array_ElementForWrite(v, 0);
    const std::string text = TextForm(root);
    EXPECT_EQ(text.rfind("{ { ", 0), 0u);
    EXPECT_NE(text.find("{  }"), std::string::npos);
    // A level printed in full adds 10 characters, "{ { " before and " },  }" after. All 2000
    // levels would need over 20000, so staying below 16000 shows that the depth was cut.
    EXPECT_LT(text.size(), 2000u * 8u);
    Release(&root);
    // The guard is left clean for the next conversion.
    Value again = MakeKind(KIND_UNDEFINED);
    SetRow(&again, 0, {Num(1)});
    EXPECT_EQ(TextForm(again), "{ { 1 },  }");
    Release(&again);
}

TEST_F(ValueTextTest, TextBufferGrowsToTwiceOrToTheNeed)
{
    int capacity = 4;
    char* start = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
    char* pos = start;
    *pos = 0;
    TextBuffer_Append(&pos, &start, &capacity, "abc");  // 4 bytes with the terminator: fits
    EXPECT_EQ(capacity, 4);
    TextBuffer_Append(&pos, &start, &capacity, "d");  // doubles
    EXPECT_EQ(capacity, 8);
    TextBuffer_Append(&pos, &start, &capacity, "0123456789");  // the need: 5 + 10 + 1
    EXPECT_EQ(capacity, 16);
    EXPECT_STREQ(start, "abcd0123456789");
    // The text has 4 + 10 = 14 characters. Appending a null text afterwards must leave the
    // position where it is.
    EXPECT_EQ(pos, start + 14);
    TextBuffer_Append(&pos, &start, &capacity, nullptr);
    EXPECT_EQ(pos, start + 14);
    MEM_FREE(start);
}

TEST_F(ValueTextTest, AppendTextAddsToABuilder)
{
    StringBuilder b{};
    StringBuilder_AppendCString(&b, "x=");
    Value n = Num(4);
    // This overload appends to a StringBuilder; the number and the array get the same forms as
    // from Value_ToText.
    Value_AppendText(&b, &n);
    Value a = MakeKind(KIND_UNDEFINED);
    SetRow(&a, 0, {Num(1), Num(2)});
    StringBuilder_AppendCString(&b, " a=");
    Value_AppendText(&b, &a);
    EXPECT_STREQ(b.data, "x=4 a={ { 1,2 },  }");
    EXPECT_EQ(b.length, int(std::strlen(b.data)));
    StringBuilder_Free(&b);
    Release(&a);
}

// The text has just enough digits to read back as the same double. Exponents start at 1e21 and
// below 0.000001, so 1e20 is written out and 1.5e-7 is not. Unlike Value_ToText, this keeps the
// sign of negative zero and spells out Infinity.
TEST_F(ValueTextTest, NumberFormatterGivesShortestRoundTripText)
{
    const struct {
        double d;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {1.2345678901234568e20, "123456789012345680000"},
        {0.0, "0"},
        {-0.0, "-0"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
        {123.456, "123.456"},
        {-42.5, "-42.5"},
        {100, "100"},
        {0.1 + 0.2, "0.30000000000000004"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1e100, "1e+100"},
        {123e-20, "1.23e-18"},
        {1.5e-6, "0.0000015"},
        {4.35, "4.35"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(Formatted(c.d), c.text) << c.d;
}

// The digit count is a maximum, so 1.5 with five digits is not padded. 2.5 and -7.25 lie exactly
// between two results and go to the even digit, "2" and "-7.2", and 9.9 with one digit carries
// over to "10". A negative count acts like 0.
TEST_F(ValueTextTest, NumberFormatterWithSignificantDigits)
{
    const struct {
        double d;
        int digits;
        const char* text;
    } cases[] = {
        {123.456, 3, "123"}, {123.456, 5, "123.46"}, {0.000123456, 2, "0.00012"}, {1.5, 5, "1.5"},
        {9.9, 1, "10"},      {2.5, 1, "2"},          {1e25, 2, "1e+25"},         {-7.26, 2, "-7.3"}, {-7.25, 2, "-7.2"},
        {0.5, -3, "0.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Formatted(c.d, c.digits), c.text) << c.d << " " << c.digits;
}

TEST_F(ValueTextTest, NumberFormatterRefusesSmallBuffers)
{
    EXPECT_EQ(Formatted(1.0, 0, 9), "<null>");  // below digits + 10
    EXPECT_EQ(Formatted(1.0, 5, 14), "<null>");
    // Adding 10 to the largest 32-bit integer does not fit in 32 bits, yet the request must still
    // be refused.
    EXPECT_EQ(Formatted(1.0, INT32_MAX, 256), "<null>");
    EXPECT_EQ(Formatted(1.0, 0, 10), "1");
    EXPECT_EQ(Formatted(1e20, 0, 21), "<null>");  // 21 digits and the terminator
    EXPECT_EQ(Formatted(1e20, 0, 22), "100000000000000000000");
    // The text has 24 characters: the sign, "1.", 16 more digits and "e-300". With the terminator
    // it needs 25 bytes. The plain decimal below also comes to 24: "0.", five zeros and 17 digits.
    EXPECT_EQ(Formatted(-1.2345678901234567e-300, 0, 24), "<null>");
    EXPECT_EQ(Formatted(-1.2345678901234567e-300, 0, 25), "-1.2345678901234568e-300");
    EXPECT_EQ(Formatted(0.0000012345678901234567, 0, 24), "<null>");
    EXPECT_EQ(Formatted(0.0000012345678901234567, 0, 25), "0.0000012345678901234567");
}

}  // namespace

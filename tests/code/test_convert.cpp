/*
 * Pins down what number, bool, pointer or text comes out of a Value of a given kind, through two
 * families of functions. The Value_To functions take one value and follow arrays down to their
 * first cell; the Arg_Get fetchers take an argument array and an index, and name the running
 * builtin when they refuse a kind. Their rules differ: text with junk after the number gives its
 * prefix in Value_ToReal and NaN in Arg_GetReal. Refusals show up in LastError(), so tests check
 * the returned fallback and the message together.
 */
#include <cfloat>
#include <cmath>
#include <functional>

#include "runner/code/array.h"
#include "runner/code/builtin_current.h"
#include "runner/code/convert.h"
#include "runner/code/operators.h"
#include "tests/code/value_fixture.h"

namespace {

class ConvertTest : public ValueFixture {
protected:
    void SetUp() override
    {
        // The fetchers' text list is made once; make it before counting.
        Value warm = Num(1);
        // A number has no text of its own, so fetching it as a string puts a text form on the
        // list; releasing to the mark takes that form off and leaves the list in place.
        const size_t mark = Arg_TextMark();
        Arg_GetString(&warm, 0);
        Arg_ReleaseTexts(mark);
        ValueFixture::SetUp();
        std::snprintf(builtin_.name, sizeof builtin_.name, "%s", "test_builtin");
        CurrentBuiltin = &builtin_;
    }
    void TearDown() override
    {
        CurrentBuiltin = nullptr;
        ValueFixture::TearDown();
    }
    BuiltinFunction builtin_{};
};

const double kNaN = std::nan("");

// ---------------------------------------------------------------- conversions

TEST_F(ConvertTest, ToRealByKind)
{
    Value s = Str("3.5abc");
    EXPECT_EQ(Value_ToReal(&s), 3.5);
    Value blank = Str("  -2e2xyz");
    EXPECT_EQ(Value_ToReal(&blank), -200.0);
    Value none = Str("abc");
    EXPECT_EQ(Value_ToReal(&none), 0.0);
    Value noRecord = MakeKind(KIND_STRING);
    EXPECT_EQ(Value_ToReal(&noRecord), 0.0);
    Value u = MakeKind(KIND_UNDEFINED);
    EXPECT_EQ(Value_ToReal(&u), 0.0);
    Value n = Num(-1.25), b = Bool(1.0), i = I32(-7), l = I64(int64_t(1) << 40);
    EXPECT_EQ(Value_ToReal(&n), -1.25);
    EXPECT_EQ(Value_ToReal(&b), 1.0);
    EXPECT_EQ(Value_ToReal(&i), -7.0);
    EXPECT_EQ(Value_ToReal(&l), 1099511627776.0);
    EXPECT_EQ(LastError(), "");
    Release(&s);
    Release(&blank);
    Release(&none);
}

// Text reads as a number by the decimal grammar alone: no hexadecimal, no
// infinities, no NaN; the longest fitting prefix, 0 when none fits.
TEST_F(ConvertTest, TextReadsOnlyTheDecimalGrammar)
{
    // An exponent counts when digits follow it, so "1e+" gives 1; a sign must touch its digits, so
    // "- 1" gives 0; "0x1A" stops after the leading 0. Too large a number becomes infinity and not
    // an error.
    const struct {
        const char* text;
        double expected;
    } texts[] = {{"0x1A", 0},       {"inf", 0},     {"nan", 0},    {"infinity", 0}, {"-INF", 0},
                 {" -1.5e2x", -150}, {"1e", 1},      {"1e+", 1},    {".5", 0.5},     {"-", 0},
                 {".", 0},          {"+.5e1", 5},   {"\t\n7", 7},  {"5.", 5},       {"0x", 0},
                 {"1.5e-3", 0.0015}, {"00012", 12},  {"2E2", 200},  {"- 1", 0},      {"1e400", INFINITY}};
    for (const auto& t : texts) {
        Value s = Str(t.text);
        EXPECT_EQ(Value_ToReal(&s), t.expected) << '"' << t.text << '"';
        EXPECT_EQ(Value_ToBool(&s), t.expected > 0.5) << '"' << t.text << '"';
        // A number and a text added in compiled code read the text the same way.
        Value n = Num(1);
        Value_AddAssign(&n, &s);
        EXPECT_EQ(n.real, 1 + t.expected) << '"' << t.text << '"';
        Release(&s);
    }
    double d = -1;
    EXPECT_TRUE(Text_ReadsAsNumber(" 12.5 ", &d));
    EXPECT_EQ(d, 12.5);
    // Text_ReadsAsNumber wants the whole text, blanks around it allowed, where the conversions
    // above take a prefix. On failure it leaves the output alone, which the -1 put in beforehand
    // shows.
    for (const char* notWhole : {"12x", "", "  ", "0x10", "inf", "1 2", "-"}) {
        d = -1;
        EXPECT_FALSE(Text_ReadsAsNumber(notWhole, &d)) << notWhole;
        EXPECT_EQ(d, -1) << notWhole;
    }
    EXPECT_EQ(LastError(), "");
}

TEST_F(ConvertTest, ToInt32ByKind)
{
    // Fractions are cut toward zero, so 2147483647.9 still fits. A number past the range, NaN or
    // infinity gives INT32_MIN. 64-bit integers and pointers keep their low 32 bits instead: 2^32
    // + 5 becomes 5 and 0x123456789 becomes 0x23456789.
    const struct {
        Value v;
        int32_t expected;
    } cases[] = {
        {Num(-2.7), -2}, {Num(2.7), 2}, {Num(2147483647.9), 2147483647}, {Num(-2147483648.9), INT32_MIN},
        {Num(3e9), INT32_MIN}, {Num(kNaN), INT32_MIN}, {Num(INFINITY), INT32_MIN}, {Bool(1.0), 1},
        {I64((int64_t(1) << 32) + 5), 5}, {I64(-1), -1}, {I32(-9), -9}, {MakeKind(KIND_UNDEFINED), 0},
        {MakeKind(KIND_PTR, 0x123456789), 0x23456789},
    };
    for (auto c : cases) EXPECT_EQ(Value_ToInt32(&c.v), c.expected) << Value_KindName(&c.v) << " " << c.v.real;
    EXPECT_EQ(LastError(), "");

    // Text that is too large stops at the nearest limit, unlike a number: "99999999999" gives
    // INT32_MAX where 3e9 gave INT32_MIN.
    const struct {
        const char* text;
        int32_t expected;
    } texts[] = {{"  42xyz", 42}, {"-17", -17}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
                 {"x1", 0}, {"3.9", 3}};
    for (const auto& t : texts) {
        Value s = Str(t.text);
        EXPECT_EQ(Value_ToInt32(&s), t.expected) << t.text;
        Release(&s);
    }
}

TEST_F(ConvertTest, ToInt64AndToPtrByKind)
{
    // 1e19 lies beyond 2^63, about 9.22e18, so it gives the 64-bit minimum just as NaN does.
    Value n = Num(-2.7), big = Num(1e19), nan = Num(kNaN), p = MakeKind(KIND_PTR, 0x7fff00001234);
    EXPECT_EQ(Value_ToInt64(&n), -2);
    EXPECT_EQ(Value_ToInt64(&big), INT64_MIN);
    EXPECT_EQ(Value_ToInt64(&nan), INT64_MIN);
    EXPECT_EQ(Value_ToInt64(&p), 0x7fff00001234);
    Value i = I32(-5);
    EXPECT_EQ(Value_ToInt64(&i), -5);
    Value s = Str("123456789012");
    EXPECT_EQ(Value_ToInt64(&s), 123456789012);
    Release(&s);

    // As a pointer, text is read in base 16 even without a prefix: 1 * 16 + 10 = 26.
    Value hex = Str("1A");
    EXPECT_EQ(Value_ToPtr(&hex), 26);
    Release(&hex);
    Value wide = Num(1099511627776.0);  // pointers keep all 64 bits
    EXPECT_EQ(Value_ToPtr(&wide), intptr_t(1) << 40);
    Value o = MakeKind(KIND_OBJECT, 0x4000);
    EXPECT_EQ(Value_ToPtr(&o), 0x4000);
    EXPECT_EQ(Value_ToPtr(&p), 0x7fff00001234);
    EXPECT_EQ(LastError(), "");
}

TEST_F(ConvertTest, ToBoolByKind)
{
    // Numbers and integers must be greater than 0.5, so negative ones are false, and so is NaN,
    // which fails that comparison. A pointer is true when it is not null.
    const struct {
        Value v;
        bool expected;
    } cases[] = {
        {Num(0.5), false}, {Num(0.51), true}, {Num(kNaN), false}, {Num(-3), false}, {Bool(1.0), true},
        {I32(-1), false}, {I32(1), true}, {I64(0), false}, {I64(2), true}, {MakeKind(KIND_UNDEFINED), false},
        {MakeKind(KIND_PTR, 0x1000), true}, {MakeKind(KIND_PTR, 0), false}, {MakeKind(KIND_STRING), false},
    };
    for (auto c : cases) EXPECT_EQ(Value_ToBool(&c.v), c.expected) << Value_KindName(&c.v) << " " << c.v.real;
    Value yes = Str("0.6"), no = Str("0.5");
    EXPECT_TRUE(Value_ToBool(&yes));
    EXPECT_FALSE(Value_ToBool(&no));
    Release(&yes);
    Release(&no);
    EXPECT_EQ(LastError(), "");
}

TEST_F(ConvertTest, WrongKindsReportTheirColumnAndGiveZero)
{
    using Conversion = std::function<double(Value*)>;
    // The column name is the first word of the message its conversion reports. Results are widened
    // to double so that one signature fits all five.
    const struct {
        const char* column;
        Conversion convert;
    } columns[] = {
        {"REAL", [](Value* v) { return Value_ToReal(v); }},
        {"I32", [](Value* v) { return double(Value_ToInt32(v)); }},
        {"I64", [](Value* v) { return double(Value_ToInt64(v)); }},
        {"PTR", [](Value* v) { return double(Value_ToPtr(v)); }},
        {"bool", [](Value* v) { return double(Value_ToBool(v)); }},
    };
    const uint32_t wrongKinds[] = {KIND_VEC3, KIND_VEC4, KIND_VEC44, KIND_ACCESSOR, KIND_NULL, KIND_ITERATOR, 200};
    for (const auto& col : columns) {
        for (uint32_t kind : wrongKinds) {
            VM_ClearLastError();
            Value v = MakeKind(kind, 0x99);
            EXPECT_EQ(col.convert(&v), 0.0);
            EXPECT_EQ(LastError(), std::string(col.column) + " argument incorrect type " + std::to_string(kind));
        }
        VM_ClearLastError();
        Value unset = MakeKind(KIND_UNSET);
        EXPECT_EQ(col.convert(&unset), 0.0);
        EXPECT_EQ(LastError(), std::string(col.column) + " argument is unset");
    }
    // Pointers are refused by the real conversion only; objects by all but the pointer one.
    Value p = MakeKind(KIND_PTR, 0x10);
    VM_ClearLastError();
    EXPECT_EQ(Value_ToReal(&p), 0.0);
    EXPECT_EQ(LastError(), "REAL argument incorrect type 3");
    Value o = MakeKind(KIND_OBJECT, 0x10);
    for (const auto& col : columns) {
        VM_ClearLastError();
        col.convert(&o);
        if (std::string(col.column) == "PTR")
            EXPECT_EQ(LastError(), "");
        else
            EXPECT_EQ(LastError(), std::string(col.column) + " argument incorrect type 6");
    }
}

TEST_F(ConvertTest, AnEmptyArrayConvertsThroughANewCellZero)
{
    // Reading can change the value: the conversion builds a record of one row with one number
    // cell, so there is something to release afterwards.
    Value a = MakeKind(KIND_ARRAY);  // an array value without a record
    EXPECT_EQ(Value_ToReal(&a), 0.0);
    ASSERT_NE(a.arr, nullptr);
    ASSERT_EQ(a.arr->rowCount, 1);
    ASSERT_EQ(a.arr->rows[0].length, 1);
    EXPECT_EQ(a.arr->rows[0].items[0].kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(LastError(), "");
    Release(&a);
}

TEST_F(ConvertTest, ArraysConvertThroughElementZeroOfElementZero)
{
    // Writing element 0 turns the undefined value into an array. The conversions then go into that
    // element and read its text "7" as they would a plain string.
    Value a = MakeKind(KIND_UNDEFINED);
    Value_SetString(Array_ElementForWrite(&a, 0), "7");
    EXPECT_EQ(Value_ToReal(&a), 7.0);
    EXPECT_EQ(Value_ToInt32(&a), 7);

    Value nested = MakeKind(KIND_UNDEFINED);
    *Array_ElementForWrite(Array_ElementForWrite(&nested, 0), 0) = Num(0.75);
    EXPECT_EQ(Value_ToReal(&nested), 0.75);
    EXPECT_TRUE(Value_ToBool(&nested));
    Release(&a);
    Release(&nested);
}

TEST_F(ConvertTest, ConvertingASharedArrayCopiesItForTheValue)
{
    Value a = MakeKind(KIND_UNDEFINED);
    *Array_ElementForWrite(&a, 0) = Num(3);
    Value b;
    // After the copy a and b hold the same record. Converting b separates it first: b gets a
    // record of its own, and the count on the shared one drops back to 1.
    Value_Copy(&b, &a);
    SharedArray* shared = a.arr;
    EXPECT_EQ(Value_ToReal(&b), 3.0);
    EXPECT_NE(b.arr, shared);
    EXPECT_EQ(shared->count, 1);
    EXPECT_EQ(Value_ToReal(&a), 3.0);  // the owner converts in place
    EXPECT_EQ(a.arr, shared);
    Release(&a);
    Release(&b);
}

TEST_F(ConvertTest, AnArrayThatIsItsOwnElementZeroEnds)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Array_ElementForWrite(&a, 0);
    Value_WriteIndexed(&a, &a, 0);  // a[0] = a
    // The cell refers to the record it sits in; nothing was copied. Following element zero from
    // here would never end.
    ASSERT_EQ(a.arr->rows[0].items[0].arr, a.arr);
    SharedArray* array = a.arr;
    // The conversion notices that element zero is the array itself, reports the array kind and
    // gives 0, leaving a.arr in place.
    EXPECT_EQ(Value_ToReal(&a), 0.0);
    EXPECT_EQ(LastError(), "REAL argument incorrect type 2");
    EXPECT_EQ(a.arr, array);

    // Through a holder that is not the owner: one copy for it, then the end.
    Value b;
    // b separates into a copy whose element zero still refers to the original, and the original's
    // element zero is itself, which is where the walk stops.
    Value_Copy(&b, &a);
    VM_ClearLastError();
    EXPECT_FALSE(Value_ToBool(&b));
    EXPECT_EQ(LastError(), "bool argument incorrect type 2");
    EXPECT_NE(b.arr, array);
    EXPECT_EQ(b.arr->rows[0].items[0].arr, array);
    Release(&b);
    // The cycle keeps its own count: break it before letting go.
    Release(&a.arr->rows[0].items[0]);
    EXPECT_EQ(array->count, 1);
    Release(&a);
}

// ----------------------------------------------------------- argument fetchers

TEST_F(ConvertTest, GetRealByKind)
{
    // A number holding NaN or infinity, or a bool holding NaN, comes out as 0, while text can
    // still give an infinity, as "-Infinity" below shows.
    Value args[] = {Num(kNaN), Num(INFINITY), Num(-2.5), Bool(kNaN), I32(-4), I64(int64_t(1) << 40), Bool(1.0)};
    const double expected[] = {0.0, 0.0, -2.5, 0.0, -4.0, 1099511627776.0, 1.0};
    for (int i = 0; i < int(std::size(args)); ++i) EXPECT_EQ(Arg_GetReal(args, i), expected[i]) << i;

    // Here the whole text has to be a number once outer blanks are dropped. Empty text is 0, and
    // "0x1F" is 31 where Value_ToReal reads such text as 0.
    const struct {
        const char* text;
        double expected;
    } texts[] = {{"12", 12}, {" \t12.5\n ", 12.5}, {"", 0}, {"  ", 0}, {"0x1F", 31}, {"-Infinity", -INFINITY},
                 {"1e3", 1000}, {".5", 0.5}, {"5.", 5}, {"+7", 7}};
    for (const auto& t : texts) {
        Value s = Str(t.text);
        EXPECT_EQ(Arg_GetReal(&s, 0), t.expected) << '"' << t.text << '"';
        Release(&s);
    }
    // "1e" and "12abc" have a usable prefix yet give NaN, and a hexadecimal number may not carry a
    // minus sign. NaN is unequal to itself, hence isnan.
    for (const char* notANumber : {"abc", "12abc", "1e", "-0x10", "Infinityx", ".", "1 2"}) {
        Value s = Str(notANumber);
        EXPECT_TRUE(std::isnan(Arg_GetReal(&s, 0))) << notANumber;
        Release(&s);
    }
    EXPECT_EQ(LastError(), "");
}

TEST_F(ConvertTest, IntegerFetchersByKind)
{
    // NaN and minus infinity give 0 in these fetchers, where Value_ToInt32 turns NaN and infinity
    // into INT32_MIN.
    Value args[] = {Num(-1.0), Num(kNaN), Num(-INFINITY), Num(1e20), Num(3e9), Num(-2.9), I32(-1), I64(0x100000005)};
    // The unsigned fetcher goes through 64 bits and keeps the low half, so -1 becomes 2^32 - 1 and
    // 3e9 survives.
    EXPECT_EQ(Arg_GetUInt32(args, 0), 4294967295u);
    EXPECT_EQ(Arg_GetUInt32(args, 1), 0u);
    EXPECT_EQ(Arg_GetUInt32(args, 2), 0u);
    EXPECT_EQ(Arg_GetUInt32(args, 3), 0u);  // past 64 bits: the indefinite value's low half
    EXPECT_EQ(Arg_GetUInt32(args, 4), 3000000000u);
    EXPECT_EQ(Arg_GetUInt32(args, 6), 4294967295u);
    EXPECT_EQ(Arg_GetUInt32(args, 7), 5u);

    EXPECT_EQ(Arg_GetInt32(args, 0), -1);
    EXPECT_EQ(Arg_GetInt32(args, 1), 0);
    EXPECT_EQ(Arg_GetInt32(args, 2), 0);
    EXPECT_EQ(Arg_GetInt32(args, 4), INT32_MIN);
    EXPECT_EQ(Arg_GetInt32(args, 5), -2);
    EXPECT_EQ(Arg_GetInt32(args, 7), 5);

    EXPECT_EQ(Arg_GetInt64(args, 1), 0);
    EXPECT_EQ(Arg_GetInt64(args, 3), INT64_MIN);
    EXPECT_EQ(Arg_GetInt64(args, 4), 3000000000);
    EXPECT_EQ(Arg_GetInt64(args, 6), -1);
    EXPECT_EQ(Arg_GetInt64(args, 7), 0x100000005);

    // Text is read as a real first: "3.9" loses its fraction, and -12 as unsigned is 2^32 - 12 =
    // 4294967284.
    Value s[] = {Str("3.9"), Str("junk"), Str("-12")};
    EXPECT_EQ(Arg_GetInt32(s, 0), 3);
    EXPECT_EQ(Arg_GetInt32(s, 1), 0);  // NaN
    EXPECT_EQ(Arg_GetUInt32(s, 2), 4294967284u);
    EXPECT_EQ(Arg_GetInt64(s, 2), -12);
    for (Value& v : s) Release(&v);
    EXPECT_EQ(LastError(), "");
}

TEST_F(ConvertTest, FloatAndBoolFetchers)
{
    Value args[] = {Num(0.1), Num(1e300), Num(-1e300), Num(kNaN), I32(3), Bool(kNaN), Num(0.5), Num(0.51), Bool(0.0),
                    I64(-5)};
    EXPECT_EQ(Arg_GetFloat(args, 0), 0.1f);
    EXPECT_EQ(Arg_GetFloat(args, 1), INFINITY);
    EXPECT_EQ(Arg_GetFloat(args, 2), -INFINITY);
    EXPECT_EQ(Arg_GetFloat(args, 3), 0.0f);
    EXPECT_EQ(Arg_GetFloat(args, 4), 3.0f);
    // The excess of one part in 10^9 is under half a float step at that size, about 3 parts in
    // 10^8, so it rounds down and not to infinity.
    Value nearMax = Num(double(FLT_MAX) * (1 + 1e-9));  // still rounds to FLT_MAX
    EXPECT_EQ(Arg_GetFloat(&nearMax, 0), FLT_MAX);

    // A bool is true when it is not zero, and NaN is not zero; a number has to exceed 0.5, which
    // NaN does not.
    EXPECT_TRUE(Arg_GetBool(args, 5));  // a bool holding NaN
    EXPECT_FALSE(Arg_GetBool(args, 3));  // a number holding NaN
    EXPECT_FALSE(Arg_GetBool(args, 6));
    EXPECT_TRUE(Arg_GetBool(args, 7));
    EXPECT_FALSE(Arg_GetBool(args, 8));
    EXPECT_TRUE(Arg_GetBool(args, 4));
    EXPECT_FALSE(Arg_GetBool(args, 9));
    EXPECT_EQ(LastError(), "");
}

TEST_F(ConvertTest, PtrOrIntFetcher)
{
    // A plain number goes through 32 bits, so 3e9 gives INT32_MIN; 64-bit integers and pointers
    // keep their full width.
    Value args[] = {Num(12.9), Num(3e9), I32(-3), I64(int64_t(1) << 40), MakeKind(KIND_PTR, 0x7fff12345678)};
    EXPECT_EQ(Arg_GetPtrOrInt(args, 0), 12);
    EXPECT_EQ(Arg_GetPtrOrInt(args, 1), INT32_MIN);
    EXPECT_EQ(Arg_GetPtrOrInt(args, 2), -3);
    EXPECT_EQ(Arg_GetPtrOrInt(args, 3), intptr_t(1) << 40);
    EXPECT_EQ(Arg_GetPtrOrInt(args, 4), intptr_t(0x7fff12345678));
    EXPECT_EQ(LastError(), "");

    // A bool is refused here although Arg_GetReal takes it, and the fallback is -1 where the
    // numeric fetchers fall back to 0.
    Value b = Bool(1.0);
    EXPECT_EQ(Arg_GetPtrOrInt(&b, 0), -1);
    EXPECT_EQ(LastError(), "test_builtin argument 1 incorrect type (bool) expecting a Number or Pointer");
}

TEST_F(ConvertTest, FetcherMessagesNameBuiltinArgumentAndKind)
{
    // Indexes count from 0 and the messages from 1, so args[1] is reported as argument 2. The
    // string in args[4] is refused by Arg_GetFloat and Arg_GetBool, though Arg_GetReal and the
    // integer fetchers read text.
    Value args[] = {Num(1), MakeKind(KIND_VEC3), MakeKind(KIND_PTR, 8), MakeKind(KIND_UNSET), Str("s")};
    const struct {
        std::function<void()> fetch;
        const char* message;
    } cases[] = {
        {[&] { EXPECT_EQ(Arg_GetReal(args, 1), 0.0); },
         "test_builtin argument 2 incorrect type (vec3) expecting a Number (QXGR)"},
        {[&] { EXPECT_EQ(Arg_GetFloat(args, 2), 0.0f); },
         "test_builtin argument 3 incorrect type (ptr) expecting a Number (QXGF)"},
        {[&] { EXPECT_EQ(Arg_GetFloat(args, 4), 0.0f); },
         "test_builtin argument 5 incorrect type (string) expecting a Number (QXGF)"},
        {[&] { EXPECT_EQ(Arg_GetInt32(args, 3), 0); },
         "test_builtin argument 4 incorrect type (unknown) expecting a Number (QXGI32)"},
        {[&] { EXPECT_EQ(Arg_GetUInt32(args, 2), 0u); },
         "test_builtin argument 3 incorrect type (ptr) expecting a Number (QXGU32)"},
        {[&] { EXPECT_EQ(Arg_GetInt64(args, 1), 0); },
         "test_builtin argument 2 incorrect type (vec3) expecting a Number"},
        {[&] { EXPECT_FALSE(Arg_GetBool(args, 4)); },
         "test_builtin argument 5 incorrect type (string) expecting a Number (QXGB)"},
        {[&] { EXPECT_EQ(Arg_GetPtrOrInt(args, 4), -1); },
         "test_builtin argument 5 incorrect type (string) expecting a Number or Pointer"},
        {[&] { EXPECT_EQ(Arg_GetString(args, 2), nullptr); },
         "test_builtin argument 3 incorrect type (ptr) expecting a String (QXGS)"},
        {[&] { EXPECT_EQ(Arg_GetString(args, 3), nullptr); },
         "test_builtin argument 4 incorrect type (unknown) expecting a String (QXGS)"},
    };
    for (const auto& c : cases) {
        VM_ClearLastError();
        c.fetch();
        EXPECT_EQ(LastError(), c.message);
    }
    CurrentBuiltin = nullptr;
    Arg_GetReal(args, 1);
    EXPECT_EQ(LastError(), "<unknown> argument 2 incorrect type (vec3) expecting a Number (QXGR)");
    Release(&args[4]);
}

TEST_F(ConvertTest, GetStringOfAnArrayReportsAndGivesNull)
{
    Value a = MakeKind(KIND_UNDEFINED);
    *Array_ElementForWrite(&a, 0) = Num(1);
    EXPECT_EQ(Arg_GetString(&a, 0), nullptr);
    EXPECT_EQ(LastError(), "test_builtin argument 1 incorrect type (array) expecting a String (QXGS)");
    Release(&a);
}

TEST_F(ConvertTest, GetStringGivesTheRecordsTextOrATextForm)
{
    Value s = Str("own text");
    // The same address comes back, not a copy, so this text lives no longer than the string record
    // it belongs to.
    EXPECT_EQ(Arg_GetString(&s, 0), s.str->text);
    Value noRecord = MakeKind(KIND_STRING);
    EXPECT_EQ(Arg_GetString(&noRecord, 0), nullptr);

    const size_t mark = Arg_TextMark();
    Value args[] = {Num(2.5), Num(-4), I32(-5), I64(int64_t(1) << 40), Bool(1.0), MakeKind(KIND_OBJECT)};
    const char* expected[] = {"2.50", "-4", "-5", "1099511627776", "1", "null"};
    for (int i = 0; i < int(std::size(args)); ++i) EXPECT_STREQ(Arg_GetString(args, i), expected[i]) << i;
    // A long text form grows its buffer.
    Value big = Num(1e300);
    const char* text = Arg_GetString(&big, 0);
    ASSERT_NE(text, nullptr);
    // 1e300 has 301 digits; a point and two decimals make 304.
    EXPECT_EQ(std::strlen(text), 304u);
    EXPECT_EQ(LastError(), "");
    // Each of the six values and the long one added one text form. Releasing to the mark ends
    // their life, so the text must not be used after it.
    EXPECT_EQ(Arg_TextMark(), mark + std::size(args) + 1);
    Arg_ReleaseTexts(mark);
    EXPECT_EQ(Arg_TextMark(), mark);
    Release(&s);
}

TEST_F(ConvertTest, NestedBuiltinCallsReleaseOnlyTheirOwnTexts)
{
    Value n = Num(1);
    const char* outer;
    {
        ArgTextScope outerCall;
        outer = Arg_GetString(&n, 0);
        {
            // Both scopes share one list. The inner one may release just what was added since it
            // opened, which is "2"; releasing more would free the text that outer still points to.
            ArgTextScope innerCall;
            Value m = Num(2);
            EXPECT_STREQ(Arg_GetString(&m, 0), "2");
        }
        EXPECT_STREQ(outer, "1");  // still alive after the inner call let go
    }
}

}  // namespace

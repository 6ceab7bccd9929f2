/*
 * Checks how script values are converted to text, numbers, integers and booleans, how they are
 * compared, and how objects take part through valueOf, toString, prototypes and constructors.
 * Small helpers build a value of a given kind, and tables of inputs and expected results run
 * through the conversion functions. Those functions return a code, 0 on success, and write their
 * answer to an out value. Texts made here must be freed by the test, while objects are tracked by
 * the fixture and released at its end. The native callbacks report through globals, which a test
 * resets before it counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "objectmodel/fixture.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"

namespace {

using Conversions = ObjectModelTest;

// Hides the fixture's function of the same name inside this namespace. The caller frees the
// result.
Value Text(const char* s)
{
    Value v;
    Value_InitString(&v, s);
    return v;
}

Value Int32(int32_t i)
{
    Value v;
    // Clears the whole payload first, so the bytes that i32 does not cover are defined.
    v.i64 = 0;
    v.i32 = i;
    v.flags = 0;
    v.kind = KIND_INT32;
    return v;
}

Value Int64(int64_t i)
{
    Value v;
    v.i64 = i;
    v.flags = 0;
    v.kind = KIND_INT64;
    return v;
}

// Makes a value of any kind with a zero payload, enough for checks that look at the kind. For
// kinds that hold a pointer this means null.
Value OfKind(uint32_t kind)
{
    Value v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = kind;
    return v;
}

// Copies the text into a std::string before freeing the value. An answer that is not a text
// becomes a marker, so the comparison fails readably instead of reading a null pointer.
std::string ToText(const Value& v)
{
    Value out;
    EXPECT_EQ(JS_ToString(&out, &v), 0);
    std::string s = Value_Kind(&out) == KIND_STRING && out.str ? out.str->text : "<not a string>";
    Value_Free(&out);
    return s;
}

// The number sits in out itself, so the source text can be freed before it is returned.
double ToNumberOfText(const char* s)
{
    Value v = Text(s), out;
    EXPECT_EQ(JS_ToNumber(&out, &v), 0);
    Value_Free(&v);
    return out.real;
}

TEST_F(Conversions, NumbersToText)
{
    const struct {
        double d;
        const char* text;
    } cases[] = {
        {1e21, "1e+21"},
        {123e20, "12300000000000000000000"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    // The rows sit at the edges of the notation: 0.000001 is still written out while 1e-7 takes an
    // exponent, and negative zero loses its sign.
    for (const auto& c : cases) EXPECT_EQ(ToText(Number(c.d)), c.text) << c.d;
    EXPECT_EQ(ToText(Int32(-17)), "-17");
    EXPECT_EQ(ToText(Int64(-9000000000LL)), "-9000000000");
    // A bool with a payload of 2 still reads "true": the text depends on the payload being
    // nonzero, not on it being 1.
    Value odd = Bool(true);
    odd.real = 2.0;
    EXPECT_EQ(ToText(odd), "true");
    EXPECT_EQ(ToText(Bool(false)), "false");
    EXPECT_EQ(ToText(OfKind(KIND_UNDEFINED)), "undefined");
    EXPECT_EQ(ToText(OfKind(KIND_NULL)), "null");
    EXPECT_EQ(ToText(OfKind(KIND_VEC3)), "[[unknown]]");
}

TEST_F(Conversions, TextsToNumbers)
{
    const struct {
        const char* text;
        double expected;  // NAN where the text is no number
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {" 12 ", 12},
        {"12px", NAN},
        {"0x1A", 26},
        {"0X1a", 26},
        {"0x", NAN},
        {"0xFFFFFFFF", -1},
        {"0x100000001", 1},
        {"1X5", NAN},
        {"Infinity", INFINITY},
        {"+Infinity", INFINITY},
        {"-Infinity", -INFINITY},
        {"infinity", NAN},
        {"inf", NAN},
        {"nan", NAN},
        {"-", NAN},
        {".", NAN},
        {".5", 0.5},
        {"1e3", 1000},
        {"-2.5e-1", -0.25},
        {"\xe2\x80\xa8 7 \xc2\xa0", 7},  // U+2028 and U+00A0 around
        {"\xe3\x80\x80" "8", 8},         // U+3000, a space separator
        {"7 x", NAN},
    };
    // Blank text counts as 0, but trailing letters spoil a number. Hexadecimal passes through 32
    // signed bits: 0xFFFFFFFF becomes -1 and 0x100000001 keeps its low bits, 1. "inf" and "nan",
    // which the C library's parser accepts, are refused here.
    for (const auto& c : cases) {
        const double d = ToNumberOfText(c.text);
        // NaN equals nothing, not even itself, so those rows need a test of their own.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << "'" << c.text << "' gave " << d;
        else
            EXPECT_EQ(d, c.expected) << "'" << c.text << "'";
    }
}

TEST_F(Conversions, OtherKindsToNumbers)
{
    // Starts with a value that no expected result shares, so a conversion that writes nothing
    // would be noticed.
    Value out = Number(123);
    Value undefinedValue = OfKind(KIND_UNDEFINED);
    ASSERT_EQ(JS_ToNumber(&out, &undefinedValue), 0);
    EXPECT_TRUE(std::isnan(out.real));
    uint64_t bits;
    // Comparing as doubles cannot tell one NaN from another, so the bits are copied out: sign
    // clear and all others set.
    std::memcpy(&bits, &out.real, sizeof bits);
    EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
    Value null = OfKind(KIND_NULL);
    JS_ToNumber(&out, &null);
    EXPECT_EQ(out.real, 0);
    Value t = Bool(true);
    JS_ToNumber(&out, &t);
    EXPECT_EQ(out.real, 1);
    Value array = OfKind(KIND_ARRAY);
    // Success is reported although nothing is converted, so a caller has to give out a meaningful
    // value beforehand.
    out = Number(55);
    EXPECT_EQ(JS_ToNumber(&out, &array), 0);
    EXPECT_EQ(out.real, 55) << "no ECMAScript type: left as it was";
}

TEST_F(Conversions, IntegerConversions)
{
    const struct {
        double in;
        double int32;
        double uint32;
        int uint16;
    } cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0, 0},
        {4294967295.0, -1, 4294967295.0, 65535},
        {-1.5, -1, 4294967295.0, 65535},
        {-1, -1, 4294967295.0, 65535},
        {NAN, 0, 0, 0},
        {INFINITY, 0, 0, 0},
        {-INFINITY, 0, 0, 0},
        {9223372036854775808.0, 0, 0, 0},  // 2^63
        {1e300, 0, 0, 0},
        {4294967296.0 + 5, 5, 5, 5},
        {65537.9, 65537, 65537, 1},
    };
    // Fractions are cut towards zero, then the value wraps modulo 2^32 or 2^16. -1.5 becomes -1
    // and, unsigned, 4294967295; 65537.9 becomes 65537, whose low 16 bits are 1. NaN and the
    // infinities give 0.
    for (const auto& c : cases) {
        Value in = Number(c.in), out;
        ASSERT_EQ(JS_ToInt32(&out, &in), 0);
        EXPECT_EQ(out.real, c.int32) << c.in;
        ASSERT_EQ(JS_ToUint32(&out, &in), 0);
        EXPECT_EQ(out.real, c.uint32) << c.in;
        EXPECT_EQ(JS_DoubleToUint16(c.in), c.uint16) << c.in;
    }
    Value text = Text("0xFFFFFFFF"), out;
    // Two steps cancel out: the text first becomes -1 as a number, and wrapping to unsigned turns
    // that into 4294967295.
    JS_ToUint32(&out, &text);
    EXPECT_EQ(out.real, 4294967295.0);
    Value_Free(&text);

    // No wrapping here: infinity passes through unchanged, NaN becomes 0, and -1.5 is cut to -1,
    // not rounded down to -2.
    EXPECT_EQ(JS_ToInteger(Ref(Number(-1.5))), -1);
    EXPECT_EQ(JS_ToInteger(Ref(Number(INFINITY))), INFINITY);
    EXPECT_EQ(JS_ToInteger(Ref(Number(NAN))), 0);
    EXPECT_EQ(JS_ToInteger(Ref(Number(2.9))), 2);
}

TEST_F(Conversions, Truthiness)
{
    Value empty = Text(""), zero = Text("0");
    EXPECT_FALSE(JS_ToBoolean(&empty));
    // A text is false only when it is empty. "0" has a character and is true, although it converts
    // to the number 0.
    EXPECT_TRUE(JS_ToBoolean(&zero));
    Value_Free(&empty);
    Value_Free(&zero);
    EXPECT_FALSE(JS_ToBoolean(Ref(Number(NAN))));
    EXPECT_FALSE(JS_ToBoolean(Ref(Number(-0.0))));
    EXPECT_TRUE(JS_ToBoolean(Ref(Number(0.1))));
    EXPECT_FALSE(JS_ToBoolean(Ref(Int64(0))));
    EXPECT_TRUE(JS_ToBoolean(Ref(Int32(-3))));
    // The kind decides how NaN is read: false as a number, as checked above, but true as the
    // payload of a bool.
    Value nanBool = Bool(true);
    nanBool.real = NAN;
    EXPECT_TRUE(JS_ToBoolean(&nanBool)) << "a NaN payload counts as true";
    EXPECT_FALSE(JS_ToBoolean(Ref(OfKind(KIND_NULL))));
    EXPECT_TRUE(JS_ToBoolean(Ref(Object(NewPlain(nullptr))))) << "an empty object";
}

TEST_F(Conversions, StrictEquality)
{
    Value one = Text("1");
    // Bools and the number kinds compare by their numeric value, so true equals 1 even strictly. A
    // text never equals a number here.
    EXPECT_TRUE(JS_StrictEquals(Ref(Bool(true)), Ref(Number(1))));
    EXPECT_FALSE(JS_StrictEquals(&one, Ref(Number(1))));
    EXPECT_FALSE(JS_StrictEquals(Ref(Number(NAN)), Ref(Number(NAN))));
    EXPECT_TRUE(JS_StrictEquals(Ref(Number(0)), Ref(Number(-0.0))));
    EXPECT_TRUE(JS_StrictEquals(Ref(Int32(3)), Ref(Number(3))));
    EXPECT_TRUE(JS_StrictEquals(Ref(OfKind(KIND_NULL)), Ref(OfKind(KIND_NULL))));
    EXPECT_FALSE(JS_StrictEquals(Ref(OfKind(KIND_NULL)), Ref(OfKind(KIND_UNDEFINED))));
    QXObjectBase* a = NewPlain(nullptr);
    EXPECT_TRUE(JS_StrictEquals(Ref(Object(a)), Ref(Object(a))));
    // Objects compare by identity: two empty objects are different.
    EXPECT_FALSE(JS_StrictEquals(Ref(Object(a)), Ref(Object(NewPlain(nullptr)))));
    Value_Free(&one);
}

TEST_F(Conversions, LooseEquality)
{
    Value one = Text("1");
    Value out = Number(-5);
    const struct {
        Value x, y;
        double expected;
    } cases[] = {
        {OfKind(KIND_NULL), OfKind(KIND_UNDEFINED), 1},
        {OfKind(KIND_UNDEFINED), OfKind(KIND_NULL), 1},
        {OfKind(KIND_NULL), Number(0), 0},
        {one, Number(1), 1},
        {Number(1), one, 1},
        {Bool(true), Number(1), 1},
        {Number(2), Bool(true), 0},
        {Int32(3), Number(3), 1},
        {Int64(3), Int32(3), 1},
        {Number(NAN), Number(NAN), 0},
    };
    for (const auto& c : cases) {
        // Reset before each row so the check on kind means something: the comparison fills in real
        // and leaves the kind to the caller.
        out.kind = KIND_UNDEFINED;
        ASSERT_EQ(JS_AbstractCompare(&out, &c.x, &c.y), 0);
        EXPECT_EQ(out.real, c.expected) << Value_KindName(&c.x) << " == " << Value_KindName(&c.y);
        EXPECT_EQ(out.kind, uint32_t(KIND_UNDEFINED)) << "only the payload is written";
    }
    Value_Free(&one);
}

TEST_F(Conversions, RelationalComparison)
{
    const struct {
        const char* x;
        const char* y;
        double expected;
    } texts[] = {
        {"abc", "abd", 1}, {"ab", "abc", 1}, {"abc", "ab", 0}, {"", "", 0}, {"a", "", 0},
        {"\xc3\xa9", "z", 0},  // U+00E9 sorts after z
        {"z", "\xe2\x82\xac", 1},
    };
    // An expected 1 means that x sorts before y. A text that is the beginning of another comes
    // first. Characters outside ASCII have lead bytes above 'z', so U+00E9 follows it.
    for (const auto& c : texts) {
        Value x = Text(c.x), y = Text(c.y), out;
        ASSERT_EQ(JS_RelationalCompare(&out, &x, &y, true), 0);
        EXPECT_EQ(out.real, c.expected) << c.x << " < " << c.y;
        Value_Free(&x);
        Value_Free(&y);
    }
    Value out;
    JS_RelationalCompare(&out, Ref(Number(1)), Ref(Number(NAN)), true);
    // NaN has no order, so the answer is undefined and not 0; callers must look at the kind before
    // reading real.
    EXPECT_EQ(Value_Kind(&out), KIND_UNDEFINED);
    JS_RelationalCompare(&out, Ref(Number(-INFINITY)), Ref(Number(5)), true);
    EXPECT_EQ(out.real, 1);
    JS_RelationalCompare(&out, Ref(Number(0)), Ref(Number(-0.0)), false);
    EXPECT_EQ(out.real, 0);
    Value ten = Text("10");
    // As texts "9" would sort after "10"; the result 1 shows that the text was converted first.
    JS_RelationalCompare(&out, Ref(Number(9)), &ten, true);
    EXPECT_EQ(out.real, 1) << "a number against a text compares as numbers";
    Value_Free(&ten);
}

TEST_F(Conversions, TypeOf)
{
    const struct {
        Value v;
        const char* text;
    } cases[] = {
        {Int32(1), "number"},    {Number(1), "number"}, {Int64(1), "number"},
        {Bool(true), "boolean"}, {OfKind(KIND_NULL), "object"},
        {OfKind(KIND_ARRAY), "[[unknown]]"}, {OfKind(KIND_UNSET), "undefined"},
        {OfKind(KIND_UNDEFINED), "undefined"}, {OfKind(KIND_ITERATOR), "[[unknown]]"},
    };
    // The function is called as game code calls a builtin, with a count and an argument array. The
    // result starts as undefined and holds a text to free afterwards.
    for (const auto& c : cases) {
        Value arg = c.v, result;
        Value_SetUndefined(&result);
        F_JS_TypeOf(&result, nullptr, nullptr, 1, &arg);
        EXPECT_STREQ(result.str->text, c.text) << Value_KindName(&c.v);
        Value_Free(&result);
    }
    // Functions and plain objects share KIND_OBJECT, so the answer has to come from the object
    // itself.
    Value fn = Object(Function([](Value* r, CInstance*, CInstance*, int, Value*) { Value_SetUndefined(r); }));
    Value result;
    Value_SetUndefined(&result);
    F_JS_TypeOf(&result, nullptr, nullptr, 1, &fn);
    EXPECT_STREQ(result.str->text, "function");
    Value_Free(&result);
    Value plain = Object(NewPlain(nullptr));
    F_JS_TypeOf(&result, nullptr, nullptr, 1, &plain);
    EXPECT_STREQ(result.str->text, "object");
    Value_Free(&result);
}

// Callbacks log themselves here: 1 for valueOf and 2 for toString. There is room for four entries,
// so g_Calls must return to 0 before a longer run of conversions.
int g_Order[4];
int g_Calls;

void ValueOf(Value* r, CInstance*, CInstance*, int, Value*)
{
    g_Order[g_Calls++] = 1;
    *r = Number(42);
}

void ToStringFn(Value* r, CInstance*, CInstance*, int, Value*)
{
    g_Order[g_Calls++] = 2;
    Value_InitString(r, "text form");
}

TEST_F(Conversions, DefaultValueOrderDependsOnTheHintAndTheDateClass)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "valueOf", Object(Function(ValueOf)));
    Define(proto, "toString", Object(Function(ToStringFn)));
    QXObjectBase* plain = NewPlain(proto);
    QXObjectBase* date = NewPlain(proto);
    // The class name alone separates the two objects; they share one prototype and with it both
    // methods.
    date->class_name = "Date";

    Value out;
    Value_SetUndefined(&out);
    g_Calls = 0;
    // Without a hint a plain object tries valueOf first. It answers 42, a primitive, so toString
    // is not called and the count stays at 1.
    ASSERT_EQ(F_JS_ToPrimitive(&out, Ref(Object(plain)), KIND_UNDEFINED), 0);
    EXPECT_EQ(out.real, 42);
    EXPECT_EQ(g_Calls, 1);
    g_Calls = 0;
    ASSERT_EQ(F_JS_ToPrimitive(&out, Ref(Object(date)), KIND_UNDEFINED), 0);
    EXPECT_EQ(g_Order[0], 2) << "a date without a hint converts through toString";
    EXPECT_STREQ(out.str->text, "text form");
    Value_Free(&out);
    // Asking for text turns the order round, so the same object now answers through toString. The
    // conversion to a number below uses valueOf again.
    EXPECT_EQ(ToText(Object(plain)), "text form");
    Value n;
    ASSERT_EQ(JS_ToNumber(&n, Ref(Object(plain))), 0);
    EXPECT_EQ(n.real, 42);

    // valueOf answering an object and a toString that cannot be called: code 1.
    QXObjectBase* stubborn = NewPlain(nullptr);
    // The answer has the object kind, though its pointer is null, so it is no primitive and the
    // conversion moves on to toString.
    Define(stubborn, "valueOf", Object(Function([](Value* r, CInstance*, CInstance*, int, Value*) {
        Value_SetUndefined(r);
        r->obj = nullptr;
        r->kind = KIND_OBJECT;
    })));
    Define(stubborn, "toString", Number(3));
    Value_SetUndefined(&out);
    EXPECT_EQ(F_JS_ToPrimitive(&out, Ref(Object(stubborn)), KIND_NUMBER), 1);
    // The failure code of the inner step is passed on, so a caller of JS_ToNumber must check it
    // before using the number.
    EXPECT_EQ(JS_ToNumber(&n, Ref(Object(stubborn))), 1);
}

// A getter's answer belongs to the conversion, which gives it back; a data
// property is the object's and stays as it was.
Value g_GetterText;
// Value_Copy adds a reference to the shared string, so each answer has to be freed by whoever
// asked for it.
void TextGetter(Value* r, CInstance*, CInstance*, int, Value*) { Value_Copy(r, &g_GetterText); }
void Seven(Value* r, CInstance*, CInstance*, int, Value*)
{
    Value_SetUndefined(r);
    r->kind = KIND_NUMBER;
    r->real = 7;
}

TEST_F(Conversions, DefaultValueGivesBackWhatAGetterAnswered)
{
    Value_InitString(&g_GetterText, "not a function");
    QXObjectBase* viaGetter = NewPlain(nullptr);
    // Reading valueOf runs the getter, which answers a text. That cannot be called, so the
    // conversion falls through to toString and 7.
    Define(viaGetter, "valueOf", Pair(Function(TextGetter), nullptr));
    Define(viaGetter, "toString", Object(Function(Seven)));
    Value out;
    Value_SetUndefined(&out);
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(F_JS_ToPrimitive(&out, Ref(Object(viaGetter)), KIND_NUMBER), 0);
        EXPECT_EQ(out.real, 7);
    }
    // One reference belongs to the global. Had the three rounds each kept theirs, the count would
    // be 4.
    EXPECT_EQ(g_GetterText.str->count, 1) << "every answer of the getter was given back";

    QXObjectBase* withData = NewPlain(nullptr);
    Value text = Text("kept");
    Define(withData, "valueOf", text);
    Define(withData, "toString", Object(Function(Seven)));
    // Taken after Define, so whatever references the property holds are part of the baseline.
    // Freeing the property's text by mistake would lower the count, and keeping one would raise
    // it.
    const int32_t held = text.str->count;
    for (int n = 0; n < 3; ++n) ASSERT_EQ(F_JS_ToPrimitive(&out, Ref(Object(withData)), KIND_NUMBER), 0);
    Value kept;
    JS_GetOwnProperty(withData, &kept, "valueOf");
    ASSERT_EQ(Value_Kind(&kept), uint32_t(KIND_STRING));
    EXPECT_STREQ(kept.str->text, "kept");
    // The value read back is not freed: the count is still the baseline, so reading a data
    // property hands out no reference.
    EXPECT_EQ(kept.str->count, held);
    Value_Free(&text);
    Value_Free(&g_GetterText);
}

TEST_F(Conversions, IsCallableAnswersForScriptKindsAndRefusesOthers)
{
    // A global switch, saved here and restored at the end because the test changes it.
    const bool catching = Error_Catching;
    Error_Catching = true;
    const struct {
        uint32_t kind;
        bool error;
    } cases[] = {
        {KIND_NUMBER, false}, {KIND_STRING, false}, {KIND_UNDEFINED, false}, {KIND_INT32, false},
        {KIND_INT64, false},  {KIND_NULL, false},   {KIND_BOOL, false},      {KIND_UNSET, false},
        {KIND_ARRAY, true},   {KIND_PTR, true},     {KIND_VEC3, true},       {KIND_ACCESSOR, true},
        {KIND_ITERATOR, true},
    };
    for (const auto& c : cases) {
        // Cleared for every row; otherwise a message from an earlier kind would count against a
        // quiet one.
        VM_ClearLastError();
        Value v = OfKind(c.kind);
        if (c.kind == KIND_STRING) v.str = nullptr;
        // No kind in the table is callable. The difference lies in the error: kinds without a rule
        // are reported by number, the others answer false silently.
        EXPECT_FALSE(JS_IsCallable(&v)) << c.kind;
        const std::string expected = c.error ? "unhandled type for JS_IsCallable " + std::to_string(c.kind) : "";
        EXPECT_EQ(std::string(VM_LastErrorText()), expected) << c.kind;
    }
    // The last row leaves a message behind, which would spoil the check for an empty one below.
    VM_ClearLastError();
    EXPECT_TRUE(JS_IsCallable(Ref(Object(Function(Seven)))));
    EXPECT_FALSE(JS_IsCallable(Ref(Object(NewPlain(nullptr)))));
    // A null object is simply not callable; it is neither followed nor reported.
    Value none = Object(nullptr);
    EXPECT_FALSE(JS_IsCallable(&none));
    EXPECT_STREQ(VM_LastErrorText(), "");
    // The runner's own probes stay quiet.
    Value array = OfKind(KIND_ARRAY);
    EXPECT_FALSE(JS_IsFunctionValue(&array));
    EXPECT_STREQ(VM_LastErrorText(), "");
    Error_Catching = catching;
}

TEST_F(Conversions, RadixDigits)
{
    char out[2048];
    JS_FractionToRadixString(0.5, 2, out);
    EXPECT_STREQ(out, "1");
    JS_FractionToRadixString(0.1, 10, out);
    EXPECT_STREQ(out, "1");
    JS_FractionToRadixString(0.25, 16, out);
    EXPECT_STREQ(out, "4");
    // A third is 0.1 in base 3, but the double is only close to it and binary fractions never end
    // in an odd base. The digit limit is what stops the loop.
    JS_FractionToRadixString(1.0 / 3.0, 3, out);
    EXPECT_LE(std::strlen(out), size_t(JS_MAX_FRACTION_DIGITS)) << "an odd radix stops";
    EXPECT_EQ(out[0], '1');
    JS_NumberToRadixString(255, 16, out);
    EXPECT_STREQ(out, "ff");
    JS_NumberToRadixString(0, 2, out);
    EXPECT_STREQ(out, "0");
    JS_NumberToRadixString(35, 36, out);
    EXPECT_STREQ(out, "z");
    // The largest double lies just below 2^1024, so it needs 1024 binary digits. The buffer of
    // 2048 leaves room for them and the terminator.
    JS_NumberToRadixString(1.7976931348623157e308, 2, out);
    EXPECT_EQ(std::strlen(out), 1024u);

    // Upper and lower case stand for the same digit, and a digit must be less than the radix: g
    // would be 16 and is refused in base 16. With radix 0 nothing qualifies.
    EXPECT_EQ(JS_DigitValue('F', 16), 15);
    EXPECT_EQ(JS_DigitValue('f', 16), 15);
    EXPECT_EQ(JS_DigitValue('g', 16), -1);
    EXPECT_EQ(JS_DigitValue('Z', 36), 35);
    EXPECT_EQ(JS_DigitValue('1', 0), -1);
    EXPECT_TRUE(JS_IsDigitInRadix('7', 8));
    EXPECT_FALSE(JS_IsDigitInRadix('8', 8));
}

TEST_F(Conversions, WhiteSpaceAndSpecialNumbers)
{
    // The accepted set goes beyond ASCII and includes 0x200B, 0xE000 and 0xFEFF. The second loop
    // has near misses such as 0x85 and 0xA1, and a value past the last code point.
    for (uint32_t c : {32u, 9u, 10u, 11u, 12u, 13u, 160u, 0x2028u, 0x2029u, 0x3000u, 0x200Bu, 0xE000u, 0xFEFFu})
        EXPECT_TRUE(JS_IsWhiteSpace(c)) << c;
    for (uint32_t c : {uint32_t('a'), uint32_t('0'), 0x85u, 0xA1u, 0x4E00u, 0x1F600u, 0x110000u}) EXPECT_FALSE(JS_IsWhiteSpace(c)) << c;
    EXPECT_TRUE(JS_IsNaNOrInfinite(NAN));
    EXPECT_TRUE(JS_IsNaNOrInfinite(-INFINITY));
    EXPECT_FALSE(JS_IsNaNOrInfinite(1e308));
    // Numeric kinds count as one group, so bool and int64 do not differ, while a text and a number
    // do.
    EXPECT_TRUE(JS_KindsDiffer(KIND_STRING, KIND_NUMBER));
    EXPECT_FALSE(JS_KindsDiffer(KIND_BOOL, KIND_INT64));
}

int g_ProtoCalls;
void CountProto(Value* r, CInstance*, CInstance*, int, Value*)
{
    ++g_ProtoCalls;
    Value_SetUndefined(r);
}

TEST_F(Conversions, HasInstanceWalksThePrototypeChainFromTheFirstLink)
{
    QXObjectBase* fn = Function(CountProto);
    QXObjectBase* holder = NewPlain(nullptr);
    QXObjectBase* child = NewPlain(holder);
    QXObjectBase* grandChild = NewPlain(child);
    // Three answers are possible: 1 for yes, 0 for no and 2 when the function has no prototype
    // object to look for. Treating the code as a plain boolean would turn 2 into yes.
    EXPECT_EQ(JS_HasInstance(fn, Ref(Object(child))), 2) << "no prototype object yet";
    // internal[0] is where a function keeps the prototype its instances share.
    fn->internal[0] = Object(holder);
    EXPECT_EQ(JS_HasInstance(fn, Ref(Object(child))), 1);
    EXPECT_EQ(JS_HasInstance(fn, Ref(Object(grandChild))), 1);
    // The walk begins at the object's own prototype, so holder is never compared with itself.
    EXPECT_EQ(JS_HasInstance(fn, Ref(Object(holder))), 0) << "the object itself is not its own instance";
    EXPECT_EQ(JS_HasInstance(fn, Ref(Number(1))), 0);
    // The slot was filled by hand and holder is tracked on its own, so the link is cut before the
    // fixture releases both.
    fn->internal[0].kind = KIND_UNSET;
}

}  // namespace

namespace {

TEST_F(Conversions, InstanceOfAndNew)
{
    QXObjectBase* ctor = Function(CountProto);
    // The cast holds because Function() makes its object through Value_NewMethod, which yields a
    // CScriptRef.
    static_cast<CScriptRef*>(ctor)->hasInstance = JS_HasInstance;
    // Records in the class name how many arguments arrived, since a lambda turned into a plain
    // function pointer can capture nothing.
    static_cast<CScriptRef*>(ctor)->construct = [](Value* r, CInstance*, CInstance*, int argc, Value*) {
        JS_NewObject(r);
        r->obj->class_name = argc == 2 ? "TwoArguments" : "Other";
    };
    QXObjectBase* holder = NewPlain(nullptr);
    ctor->internal[0] = Object(holder);
    QXObjectBase* instance = NewPlain(holder);

    // The constructor comes first and the object to test second, the reverse of the written form
    // of instanceof.
    Value args[2] = {Object(ctor), Object(instance)};
    Value result;
    F_JS_InstanceOf(&result, nullptr, nullptr, 2, args);
    EXPECT_EQ(Value_Kind(&result), KIND_BOOL);
    EXPECT_EQ(result.real, 1);
    args[1] = Object(holder);
    F_JS_InstanceOf(&result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.real, 0);

    Value newArgs[3] = {Object(ctor), Number(1), Number(2)};
    Value made;
    // Three arguments go in, the constructor takes the first place, and the remaining two reach
    // construct as argc = 2.
    F_JS_New(&made, nullptr, nullptr, 3, newArgs);
    ASSERT_EQ(Value_Kind(&made), KIND_OBJECT);
    // The new object belongs to the test, so it is handed to the fixture before a later check can
    // fail.
    Track(made.obj);
    EXPECT_STREQ(made.obj->class_name, "TwoArguments") << "the constructor got the arguments after it";
    ctor->internal[0].kind = KIND_UNSET;
}

}  // namespace

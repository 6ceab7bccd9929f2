/*
 * Runs the arithmetic and ordering operators on Value over tables of cases and a few hand-built
 * values. In the table of in-place operators a case is plain text: Parse turns it into operands,
 * ApplyAssign picks the operator, and Same checks the outcome against the parsed expectation, with
 * Describe giving the text for failure messages. The last error is state shared between calls, so
 * the table loops clear it just before the operator runs and read it just after. Strings and
 * arrays are counted records, so the tests release the values that hold them. Arrays, a value used
 * as both operands and a string without a record have no text form, so those tests build them
 * directly.
 */
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "runner/code/array.h"
#include "runner/code/operators.h"
#include "tests/code/value_fixture.h"

namespace {

using OperatorTest = ValueFixture;

// A value written as text: "n:5" number, "b:1" bool, "i:7" int32, "l:7"
// int64, "s:ab" string, "u" undefined, "x" unset, "null", "v3" vec3.
Value Parse(const std::string& form)
{
    // This has to come before the switch: by its first letter "null" would be taken for a number,
    // and strtod on the remaining "ll" gives 0.
    if (form == "null") return MakeKind(KIND_NULL);
    // Forms such as "u" have no payload, and substr(2) on a one-character string throws, hence the
    // size test. "s:" yields the empty string.
    const std::string rest = form.size() > 2 ? form.substr(2) : "";
    switch (form[0]) {
    // strtod also reads "inf" and "nan", which the division and remainder rows use as expected
    // results.
    case 'n': return Num(std::strtod(rest.c_str(), nullptr));
    // A bool carries its payload as a real, so "b:2" and "b:0.5" keep their value and are not
    // reduced to 0 or 1.
    case 'b': return Bool(std::strtod(rest.c_str(), nullptr));
    case 'i': return I32(int32_t(std::strtoll(rest.c_str(), nullptr, 10)));
    case 'l': return I64(std::strtoll(rest.c_str(), nullptr, 10));
    case 's': return Str(rest.c_str());
    case 'u': return MakeKind(KIND_UNDEFINED);
    case 'x': return MakeKind(KIND_UNSET);
    case 'v': return MakeKind(KIND_VEC3);
    default: break;
    }
    // An empty or misspelled form ends here. The failure is not fatal, so the caller still gets a
    // usable value and the remaining cases run.
    ADD_FAILURE() << "bad value form " << form;
    return MakeKind(KIND_UNDEFINED);
}

// Writes the kinds Parse can make back in the same notation, so that Same can compare two values
// as text. Other kinds, such as arrays, come out as "kind" and a number, which says nothing of
// their contents.
std::string Describe(const Value& v)
{
    char buf[64];
    switch (Value_Kind(&v)) {
    // Seventeen significant digits are enough to tell any two different doubles apart.
    case KIND_NUMBER: std::snprintf(buf, sizeof buf, "n:%.17g", v.real); return buf;
    case KIND_BOOL: std::snprintf(buf, sizeof buf, "b:%.17g", v.real); return buf;
    case KIND_INT32: return "i:" + std::to_string(v.i32);
    case KIND_INT64: return "l:" + std::to_string(v.i64);
    // Adding a null char pointer to a std::string is undefined, so a string value without text
    // gets a marker instead.
    case KIND_STRING: return std::string("s:") + (TextOf(v) ? TextOf(v) : "<null>");
    case KIND_UNDEFINED: return "u";
    case KIND_UNSET: return "x";
    case KIND_NULL: return "null";
    case KIND_VEC3: return "v3";
    default: return "kind " + std::to_string(Value_Kind(&v));
    }
}

// Equal when both describe alike; numbers compare as values (NaN with NaN).
bool Same(const Value& v, const std::string& form)
{
    const Value e = Parse(form);
    // The expected value is released through this non-const copy once the comparison is done; e is
    // not read after that.
    Value copy = e;
    bool same;
    // The kind is compared first, so n:5, i:5 and l:5 are three different results. It also ensures
    // that the real payload is read only when both sides hold one. Comparing reals with == lets -0
    // match 0, which their printed text would not.
    if (Value_Kind(&v) != Value_Kind(&e))
        same = false;
    else if (Value_Kind(&e) == KIND_NUMBER || Value_Kind(&e) == KIND_BOOL)
        same = (std::isnan(v.real) && std::isnan(e.real)) || v.real == e.real;
    else
        same = Describe(v) == Describe(e);
    Release(&copy);
    return same;
}

// One row of the in-place table: left, op and right are applied, and result is parsed too, so it
// fixes the kind as well as the value. In the rows with a message, result repeats left, because a
// refused operation must leave the operand as it was.
struct AssignCase {
    const char* left;
    const char* op;
    const char* right;
    const char* result;   // the left afterwards
    const char* message;  // "" when none
};

const AssignCase kAssignCases[] = {
    // "+=": numbers and bools take the right side's number, the kind stays.
    {"n:5", "+=", "n:3", "n:8", ""},
    {"n:5", "+=", "s:3", "n:8", ""},
    {"n:5", "+=", "s:3.5abc", "n:8.5", ""},
    {"n:5", "+=", "i:2", "n:7", ""},
    {"n:5", "+=", "l:2", "n:7", ""},
    {"n:5", "+=", "b:1", "n:6", ""},
    {"n:5", "+=", "u", "n:5", ""},
    {"n:5", "+=", "x", "n:5", "REAL argument is unset"},
    {"n:5", "+=", "null", "n:5", "REAL argument incorrect type 12"},
    {"b:1", "+=", "n:1", "b:2", ""},
    {"b:1", "+=", "i:3", "b:4", ""},
    // Strings concatenate with strings only.
    {"s:ab", "+=", "s:cd", "s:abcd", ""},
    {"s:", "+=", "s:cd", "s:cd", ""},
    {"s:ab", "+=", "n:2", "s:ab", "invalid type for += lhs=ab (type=1), rhs=2 (type=0)"},
    {"s:ab", "+=", "i:2", "s:ab", "invalid type for += lhs=ab (type=1), rhs=2 (type=7)"},
    // Integers add the truncated right side and wrap.
    {"i:7", "+=", "n:2.9", "i:9", ""},
    {"i:2147483647", "+=", "i:1", "i:-2147483648", ""},
    {"i:7", "+=", "l:5", "i:12", ""},
    {"i:7", "+=", "s:5", "i:12", ""},
    {"i:7", "+=", "b:1", "i:8", ""},
    {"l:7", "+=", "n:2.9", "l:9", ""},
    {"l:7", "+=", "i:-3", "l:4", ""},
    {"l:9223372036854775807", "+=", "i:1", "l:-9223372036854775808", ""},
    {"l:7", "+=", "s:5", "l:12", ""},
    // Any other left kind is an error.
    {"u", "+=", "n:1", "u", "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
    {"null", "+=", "n:1", "null", "invalid type for += lhs= (type=12), rhs=1 (type=0)"},
    {"v3", "+=", "s:a", "v3", "invalid type for += lhs= (type=4), rhs=a (type=1)"},

    {"n:5", "-=", "n:3", "n:2", ""},
    {"n:5", "-=", "s:2", "n:3", ""},
    {"b:1", "-=", "n:1", "b:0", ""},
    {"s:ab", "-=", "s:a", "s:ab", "invalid type for -= lhs=ab (type=1), rhs=a (type=1)"},
    {"i:7", "-=", "n:2.9", "i:5", ""},
    {"i:-2147483648", "-=", "i:1", "i:2147483647", ""},
    {"i:7", "-=", "l:10", "i:-3", ""},
    {"l:7", "-=", "i:10", "l:-3", ""},
    {"l:7", "-=", "n:0.5", "l:7", ""},
    {"u", "-=", "n:1", "u", "invalid type for -= lhs=undefined (type=5), rhs=1 (type=0)"},

    {"n:3", "*=", "n:2.5", "n:7.5", ""},
    {"b:1", "*=", "n:3", "b:3", ""},
    {"s:ab", "*=", "n:2", "s:ab", "invalid type for *= lhs=ab (type=1), rhs=2 (type=0)"},
    {"i:3", "*=", "i:4", "i:12", ""},
    {"i:65536", "*=", "i:65536", "i:0", ""},
    {"i:3", "*=", "l:4", "l:12", ""},
    {"i:-3", "*=", "l:4", "l:-12", ""},
    {"i:2", "*=", "n:2.5", "n:5", ""},
    {"i:2", "*=", "s:3", "n:6", ""},
    {"i:2", "*=", "b:1", "n:2", ""},
    {"l:3", "*=", "l:4", "l:12", ""},
    {"l:3", "*=", "i:-4", "l:-12", ""},
    {"l:2", "*=", "n:2.5", "n:5", ""},
    {"u", "*=", "n:2", "u", "invalid type for *= lhs=undefined (type=5), rhs=2 (type=0)"},

    {"n:7", "/=", "n:2", "n:3.5", ""},
    {"n:1", "/=", "n:0", "n:inf", ""},
    {"b:1", "/=", "n:2", "b:0.5", ""},
    {"i:7", "/=", "i:2", "i:3", ""},
    {"i:-7", "/=", "i:2", "i:-3", ""},
    {"i:7", "/=", "l:2", "l:3", ""},
    {"l:-7", "/=", "i:2", "l:-3", ""},
    {"i:7", "/=", "n:2", "n:3.5", ""},
    {"i:-2147483648", "/=", "i:-1", "i:-2147483648", ""},
    // No integer answer for a zero divisor: the number the division gives.
    {"i:7", "/=", "i:0", "n:inf", ""},
    {"l:-7", "/=", "l:0", "n:-inf", ""},
    {"s:a", "/=", "n:1", "s:a", "invalid type for /= lhs=a (type=1), rhs=1 (type=0)"},

    {"n:7.5", "%=", "n:2", "n:1.5", ""},
    {"n:-7", "%=", "n:2", "n:-1", ""},
    {"i:-7", "%=", "i:2", "i:-1", ""},
    {"i:7", "%=", "l:4", "l:3", ""},
    {"l:-7", "%=", "i:2", "l:-1", ""},
    {"i:7", "%=", "n:2.5", "n:2", ""},
    {"i:7", "%=", "i:0", "n:nan", ""},
    {"i:-2147483648", "%=", "i:-1", "i:0", ""},
    {"s:a", "%=", "n:1", "s:a", "invalid type for %= lhs=a (type=1), rhs=1 (type=0)"},
    {"u", "%=", "n:1", "u", "invalid type for %= lhs=undefined (type=5), rhs=1 (type=0)"},
};

// Each operator changes *l and returns a pointer to it. Whatever is not one of the four tested
// names runs as "%=", so a mistyped op in the table would be tested as a remainder.
Value* ApplyAssign(const std::string& op, Value* l, Value* r)
{
    if (op == "+=") return Value_AddAssign(l, r);
    if (op == "-=") return Value_SubAssign(l, r);
    if (op == "*=") return Value_MulAssign(l, r);
    if (op == "/=") return Value_DivAssign(l, r);
    return Value_ModAssign(l, r);
}

// Runs a row at a time on freshly parsed operands. Integer rows to keep in mind: -7 / 2 gives -3
// and -7 % 2 gives -1, since division truncates toward zero and the remainder takes the left's
// sign. 65536 * 65536 is 2^32, whose low 32 bits are 0. -2147483648 / -1 has no int32 answer and
// stays -2147483648.
TEST_F(OperatorTest, InPlaceOperatorsByKindPair)
{
    for (const AssignCase& c : kAssignCases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.op + " " + c.right);
        Value l = Parse(c.left), r = Parse(c.right);
        // Without this, a row that expects no message would see the one left by an earlier row.
        VM_ClearLastError();
        // Getting the left's own address back shows that the operator worked in place and made no
        // new value.
        EXPECT_EQ(ApplyAssign(c.op, &l, &r), &l);
        EXPECT_TRUE(Same(l, c.result)) << "got " << Describe(l) << ", expected " << c.result;
        EXPECT_EQ(LastError(), c.message);
        Release(&l);
        Release(&r);
    }
}

// One row for the forms that return a new value. The other operand is fixed inside apply, so side
// is the only operand the loop can check for changes afterwards.
struct BinaryCase {
    const char* name;
    // The returned value belongs to the caller. The AddValue row releases its right operand before
    // returning, so the sum must not depend on that operand's text.
    std::function<Value(Value*)> apply;  // given the value side
    const char* side;
    const char* result;
    const char* message;
};

// Checks that a binary form gives its answer in a separate value and leaves the operand's kind and
// payload alone. With counted strings this matters: if the result shared a record with "ab" and
// appended to it in place, the operand would read "abcd" too.
TEST_F(OperatorTest, BinaryFormsCopyTheLeftAndLeaveItAlone)
{
    // A plain C++ number acts as a real, not as an int32: MultiplyByInt of i:3 by 4 gives n:12,
    // while MultiplyByValue with an int32 4 gives i:12. Adding and subtracting still keep the
    // value's kind when it stands on the left, so i:1 plus 2.9 is i:3. When the value stands on
    // the right the result is a number: 10 minus i:3 is n:7. Adding to undefined or null returns
    // the same kind without a message, whereas a string on the left is reported.
    const BinaryCase cases[] = {
        {"AddValue", [](Value* v) { Value r = Str("cd"); Value out = Value_AddValue(v, &r); Release(&r); return out; },
         "s:ab", "s:abcd", ""},
        {"RealPlusValue", [](Value* v) { return Value_RealPlusValue(5, v); }, "s:3", "n:8", ""},
        {"IntPlusValue", [](Value* v) { return Value_IntPlusValue(5, v); }, "s:3", "n:8", ""},
        {"FloatPlusValue", [](Value* v) { return Value_FloatPlusValue(0.5f, v); }, "i:1", "n:1.5", ""},
        {"AddReal", [](Value* v) { return Value_AddReal(v, 5); }, "s:3", "s:3", "unable to add a number to string"},
        {"AddInt", [](Value* v) { return Value_AddInt(v, 1); }, "i:2147483647", "i:-2147483648", ""},
        {"AddReal", [](Value* v) { return Value_AddReal(v, 2.9); }, "i:1", "i:3", ""},
        {"AddReal", [](Value* v) { return Value_AddReal(v, 2.9); }, "l:1", "l:3", ""},
        {"AddInt", [](Value* v) { return Value_AddInt(v, 1); }, "b:1", "b:2", ""},
        {"AddFloat", [](Value* v) { return Value_AddFloat(v, 0.25f); }, "n:1", "n:1.25", ""},
        {"AddInt", [](Value* v) { return Value_AddInt(v, 1); }, "u", "u", ""},
        {"AddInt", [](Value* v) { return Value_AddInt(v, 1); }, "null", "null", ""},
        {"SubtractValue", [](Value* v) { Value r = I32(3); return Value_SubtractValue(v, &r); }, "i:5", "i:2", ""},
        {"SubtractInt", [](Value* v) { return Value_SubtractInt(v, 7); }, "i:5", "i:-2", ""},
        {"SubtractReal", [](Value* v) { return Value_SubtractReal(v, 0.5); }, "n:5", "n:4.5", ""},
        {"SubtractReal", [](Value* v) { return Value_SubtractReal(v, 0.5); }, "s:5", "s:5",
         "invalid type for -= lhs=5 (type=1), rhs=0.50 (type=0)"},
        {"IntMinusValue", [](Value* v) { return Value_IntMinusValue(10, v); }, "i:3", "n:7", ""},
        {"RealMinusValue", [](Value* v) { return Value_RealMinusValue(10, v); }, "s:4", "n:6", ""},
        {"MultiplyByValue", [](Value* v) { Value r = I32(4); return Value_MultiplyByValue(v, &r); }, "i:3", "i:12", ""},
        {"MultiplyByReal", [](Value* v) { return Value_MultiplyByReal(v, 2.5); }, "i:3", "n:7.5", ""},
        {"MultiplyReal", [](Value* v) { return Value_MultiplyReal(v, 2); }, "n:3", "n:6", ""},
        {"MultiplyByInt", [](Value* v) { return Value_MultiplyByInt(v, 4); }, "i:3", "n:12", ""},
        {"RealTimesValue", [](Value* v) { return Value_RealTimesValue(2, v); }, "s:ab", "n:0", ""},
        {"IntTimesValue", [](Value* v) { return Value_IntTimesValue(2, v); }, "i:3", "n:6", ""},
        {"FloatTimesValue", [](Value* v) { return Value_FloatTimesValue(0.5f, v); }, "n:4", "n:2", ""},
        {"DivideByValue", [](Value* v) { Value r = I32(2); return Value_DivideByValue(v, &r); }, "i:7", "i:3", ""},
        {"DivideByReal", [](Value* v) { return Value_DivideByReal(v, 2); }, "i:7", "n:3.5", ""},
        {"RealOverValue", [](Value* v) { return Value_RealOverValue(1, v); }, "n:4", "n:0.25", ""},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + c.side);
        Value side = Parse(c.side);
        VM_ClearLastError();
        Value out = c.apply(&side);
        EXPECT_TRUE(Same(out, c.result)) << "got " << Describe(out) << ", expected " << c.result;
        // The operand is compared with the form it was parsed from, so a change of kind is caught
        // as well as a change of value.
        EXPECT_TRUE(Same(side, c.side)) << "the operand changed: " << Describe(side);
        EXPECT_EQ(LastError(), c.message);
        // Result and operand are released separately, even when both hold the same text, because
        // each stands for its own count.
        Release(&out);
        Release(&side);
    }
}

// Follows one array record through three operators, watching its count and its owner, the address
// of the Value it belongs to.
TEST_F(OperatorTest, ArraysTakeNoNumberAndReportTheOperators)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Value one = Num(1);
    // Writing an element into an undefined value turns that value into an array.
    Value_WriteIndexed(&a, &one, 0);
    ASSERT_EQ(Value_Kind(&a), KIND_ARRAY);
    // A bare pointer that takes no count; it stays usable only while a holds the array.
    SharedArray* held = a.arr;

    Value plus = Value_AddReal(&a, 5);
    EXPECT_EQ(LastError(), "") << "value + number leaves an array alone, silently";
    ASSERT_EQ(Value_Kind(&plus), KIND_ARRAY);
    // The result shares the record and does not clone it: the count goes from 1 to 2, and a
    // remains the owner.
    EXPECT_EQ(plus.arr, held);
    EXPECT_EQ(held->count, 2);
    EXPECT_EQ(held->owner, &a);
    Release(&plus);
    EXPECT_EQ(held->count, 1);

    Value two = Num(2);
    Value_MulAssign(&a, &two);
    // The message spells out the array's contents in braces, and the refused operator leaves the
    // same record in place.
    EXPECT_EQ(LastError(), "invalid type for *= lhs={ { 1 },  } (type=2), rhs=2 (type=0)");
    EXPECT_EQ(a.arr, held);

    // A binary form's result never names a temporary as the array's owner.
    VM_ClearLastError();
    // This plain struct copy takes no count, so orphan must not be released as well as a. With the
    // owner set to null, the array belongs to no value when the sum is made.
    Value orphan = a;
    a.arr->owner = nullptr;
    Value sum = Value_AddValue(&orphan, &two);
    // Value plus value reports an array operand, unlike the silent value plus number above.
    EXPECT_NE(LastError(), "");
    EXPECT_EQ(held->owner, nullptr);
    Release(&sum);
    // Puts the owner back before a, the real holder, is released.
    a.arr->owner = &a;
    Release(&a);
}

// Left and right are the same value here, so the right text has to be read before the left's
// record is replaced. The length must be 2 + 2 = 4, in step with the text.
TEST_F(OperatorTest, StringConcatenationOfItself)
{
    Value s = Str("ab");
    Value_AddAssign(&s, &s);
    EXPECT_STREQ(TextOf(s), "abab");
    EXPECT_EQ(s.str->length, 4);
    Release(&s);
}

}  // namespace

// Covers pairs that compare by number, pairs that compare by text and pairs with no order, where
// the answer is VALUE_UNORDERED and not a guess. Order is not transitive across kinds: a bool
// meets a number and a number meets an int64, yet int64 and bool are unordered.
TEST_F(OperatorTest, ScriptOrderFollowsTheInterpretersComparison)
{
    Value i32 = MakeKind(KIND_INT32), i64 = MakeKind(KIND_INT64), undef = MakeKind(KIND_UNDEFINED),
          unset = MakeKind(KIND_UNSET), empty = Str(""), abc = Str("abc"), abd = Str("abd"),
          nulltext = MakeKind(KIND_STRING);
    i32.i32 = 3;
    i64.i64 = 3;
    // A string kind with no record at all, which differs from the empty text in storage but must
    // compare equal to it.
    nulltext.str = nullptr;
    // 3 + 1e-12 lies within the 1e-10 tolerance passed below, so it counts as equal to 3.
    const Value three = Num(3), nearly = Num(3 + 1e-12), four = Num(4), yes = Bool(1), no = Bool(0);
    const struct {
        const char* what;
        // Pointers let one value serve in several rows, or on both sides, without touching its
        // count.
        const Value *left, *right;
        ValueOrder order;
    } kCases[] = {
        {"numbers within the epsilon", &three, &nearly, VALUE_EQUAL},
        {"numbers", &three, &four, VALUE_LESS},
        {"an int32 and a real", &i32, &four, VALUE_LESS},
        {"an int64 and a real", &i64, &three, VALUE_EQUAL},
        {"a bool and a number", &yes, &three, VALUE_LESS},
        {"an int64 and a bool do not meet", &i64, &yes, VALUE_UNORDERED},
        {"texts byte by byte", &abc, &abd, VALUE_LESS},
        {"a null text equals the empty text", &nulltext, &empty, VALUE_EQUAL},
        {"a null text is above any other text", &abc, &nulltext, VALUE_LESS},
        {"a bool meets a text as 1", &no, &abc, VALUE_LESS},
        {"a true bool equals a text", &abc, &yes, VALUE_EQUAL},
        {"two undefined values", &undef, &undef, VALUE_EQUAL},
        {"an unset slot reads as undefined", &unset, &undef, VALUE_EQUAL},
        {"undefined against a number", &undef, &three, VALUE_UNORDERED},
        {"a number against undefined", &three, &undef, VALUE_UNORDERED},
        {"a number against a text", &three, &abc, VALUE_UNORDERED},
        {"undefined against a text", &undef, &empty, VALUE_UNORDERED},
    };
    for (const auto& c : kCases) EXPECT_EQ(Value_ScriptOrder(c.left, c.right, 1e-10), c.order) << c.what;
    Release(&empty);
    Release(&abc);
    Release(&abd);
}

// Both arrays hold the single number 1, so only identity can tell them apart.
TEST_F(OperatorTest, ScriptOrderTellsArraysByIdentity)
{
    Value a = MakeKind(KIND_UNDEFINED), b = MakeKind(KIND_UNDEFINED);
    const Value one = Num(1);
    Value_WriteIndexed(&a, &one, 0);
    Value_WriteIndexed(&b, &one, 0);
    ASSERT_EQ(Value_Kind(&a), KIND_ARRAY);
    EXPECT_EQ(Value_ScriptOrder(&a, &a, 1e-10), VALUE_EQUAL);
    const ValueOrder apart = Value_ScriptOrder(&a, &b, 1e-10);
    // Which array comes first is left open; the test only demands that two separate arrays are
    // ordered and not equal.
    EXPECT_TRUE(apart == VALUE_LESS || apart == VALUE_GREATER) << "equal contents, two arrays";
    Release(&a);
    Release(&b);
}

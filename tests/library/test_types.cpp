/*
 * Checks the type tests, the conversions and the array builtins by calling them by name. The
 * fixture holds the test arrays in arrays_ and hands counted copies of them to the calls, so what
 * a builtin writes shows up in the test's own value, where Cell and Length read it directly. Fatal
 * errors return to the test and leave an entry in exits() and a message, which have to be cleared
 * before the next check. TearDown lets go of the arrays before the base fixture is taken down.
 */
#include <cmath>
#include <string>

#include "runner/code/array.h"
#include "runner/code/error_hooks.h"
#include "tests/library/library_fixture.h"

namespace {

class TypeBuiltins : public LibraryTest {
protected:
    void TearDown() override
    {
        // These are the test's own holds; the copies made by Share are released by the calls that
        // receive them.
        for (Value& v : arrays_) Release(&v);
        arrays_.clear();
        LibraryTest::TearDown();
    }

    // An array held by the test: one row of the given numbers.
    Value* Array(std::initializer_list<double> numbers)
    {
        Value& a = arrays_.emplace_back();
        Value_SetUndefined(&a);
        a.kind = KIND_ARRAY;
        a.arr = Array_New(&a);
        int32_t i = 0;
        for (double d : numbers) {
            Value n = Num(d);
            // A plain index addresses row 0. With an empty list nothing is stored, and the array
            // stays as Array_New made it.
            Array_SetValue(&a, &n, i++);
        }
        return &a;
    }
    // A counted copy for a call's argument list, which the call releases.
    static Value Share(const Value* v)
    {
        // The copy points to the same array record, so a write made through it is seen by the
        // other holders.
        Value copy;
        Value_Copy(&copy, v);
        return copy;
    }
    static double Cell(const Value* a, int32_t row, int32_t column)
    {
        // Array_ElementPtr takes a non-const value, hence the cast. It gives null for a cell that
        // does not exist, and -999 is a number no test expects, so a missing cell fails the
        // caller's comparison.
        const Value* cell = Array_ElementPtr(const_cast<Value*>(a), Array_PackIndex(row, column));
        if (!cell) return -999;
        // The real field means something just for a number, so the kind is checked before it is
        // read.
        EXPECT_EQ(Value_Kind(cell), uint32_t(KIND_NUMBER));
        return cell->real;
    }
    // The row must exist, since rows is indexed directly; for an array without rows, check
    // rowCount instead.
    static int32_t Length(const Value* a, int32_t row) { return a->arr->rows[row].length; }

    // A fatal script error was raised with this text, and nothing else.
    void ExpectFatal(const char* text)
    {
        EXPECT_EQ(LastError(), text);
        EXPECT_EQ(exits().size(), 1u) << text;
        // The count of exactly 1 above relies on the list being emptied after each expected error.
        exits().clear();
        VM_ClearLastError();
    }
    static std::string LastError() { return VM_LastErrorText(); }

    // A deque, because Array returns the address of an element and tests keep several at once;
    // adding to the end of a deque leaves those addresses valid, while a growing vector would move
    // its elements.
    std::deque<Value> arrays_;
};

TEST_F(TypeBuiltins, TypeTestsCompareTheWholeKindWord)
{
    struct Case {
        Value v;
        const char* passes;  // the one test that answers 1, or none
    };
    Value marked = Str("marked");
    // One extra high bit is enough to fail is_string, because the whole word is compared, not the
    // kind that Value_Kind extracts.
    marked.kind |= 0x80000000u;
    Case cases[] = {
        {Num(3), "is_real"},         {Bool(1), "is_bool"},   {Str("s"), "is_string"},
        {I32(4), "is_int32"},        {I64(5), "is_int64"},   {MakeKind(KIND_UNDEFINED), "is_undefined"},
        {MakeKind(KIND_PTR), "is_ptr"}, {MakeKind(KIND_VEC3), "is_vec3"}, {MakeKind(KIND_VEC4), "is_vec4"},
        {MakeKind(KIND_VEC44), "is_matrix"}, {marked, nullptr}, {MakeKind(KIND_NULL), nullptr},
    };
    const char* tests[] = {"is_real", "is_string", "is_array", "is_ptr", "is_vec3", "is_undefined",
                           "is_int32", "is_vec4", "is_matrix", "is_int64", "is_bool"};
    for (Case& c : cases) {
        for (const char* t : tests) {
            // The same value is passed to each of the tests, and each call releases its argument;
            // the table's own hold is released after the inner loop.
            Value copy = Share(&c.v);
            // The null check comes first because a std::string must not be built from a null
            // pointer.
            const bool expected = c.passes && std::string(c.passes) == t;
            EXPECT_EQ(RealOf(Call(t, {copy})), expected ? 1.0 : 0.0) << t << " of kind word " << c.v.kind;
        }
        Release(&c.v);
    }
    // Arrays have no row in the table, so the positive case of is_array is checked here.
    EXPECT_EQ(RealOf(Call("is_array", {Share(Array({1}))})), 1.0);
}

TEST_F(TypeBuiltins, TypeOfNamesTheKind)
{
    // A null value passes none of the type tests above but does have a name here. Strings and
    // arrays are made afresh for their calls below the table.
    const struct {
        Value v;
        const char* name;
    } cases[] = {
        {Num(1), "number"}, {MakeKind(KIND_UNDEFINED), "undefined"}, {I64(1), "int64"}, {I32(1), "int32"},
        {Bool(0), "bool"},  {MakeKind(KIND_NULL), "null"},          {MakeKind(KIND_UNSET), "unknown"},
        {MakeKind(KIND_PTR), "ptr"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOfResult(Call("typeof", {c.v})), c.name);
    EXPECT_EQ(TextOfResult(Call("typeof", {Str("x")})), "string");
    EXPECT_EQ(TextOfResult(Call("typeof", {Share(Array({}))})), "array");
}

TEST_F(TypeBuiltins, ConversionsMakeTheirKinds)
{
    const Value& b = Call("bool", {Num(0.6)});
    EXPECT_EQ(Value_Kind(&b), uint32_t(KIND_BOOL));
    EXPECT_EQ(b.real, 1.0);
    EXPECT_EQ(Call("bool", {Num(0.5)}).real, 0.0) << "true only above 0.5";
    // Conversion cuts towards zero: -7.9 gives -7, where rounding down would give -8. Text is read
    // by its number prefix.
    const Value& i = Call("int64", {Num(-7.9)});
    EXPECT_EQ(Value_Kind(&i), uint32_t(KIND_INT64));
    EXPECT_EQ(i.i64, -7);
    EXPECT_EQ(Call("int64", {Str("123abc")}).i64, 123);
    const Value& p = Call("ptr", {Num(4096)});
    EXPECT_EQ(Value_Kind(&p), uint32_t(KIND_PTR));
    EXPECT_EQ(reinterpret_cast<intptr_t>(p.ptr), 4096);
    Call("bool", {MakeKind(KIND_VEC3)});
    ExpectFatal("bool argument incorrect type 4");
}

TEST_F(TypeBuiltins, LengthsAndHeight)
{
    Value* one = Array({1, 2, 3});
    Value* two = Array({1});
    Value n = Num(9);
    // A single write at row 2, column 4 creates the rows before it and the cells before it in its
    // row.
    Array_SetValue(two, &n, Array_PackIndex(2, 4));  // rows 0, 1 (empty) and 2 of length 5
    // A value that is not an array has length and height 0, and so has a row number outside the
    // array, including a negative one.
    EXPECT_EQ(RealOf(Call("array_length_1d", {Num(5)})), 0);
    EXPECT_EQ(RealOf(Call("array_length_1d", {Share(one)})), 3);
    EXPECT_EQ(RealOf(Call("array_length_1d", {Share(Array({}))})), 0);
    EXPECT_EQ(RealOf(Call("array_height_2d", {Share(one)})), 1);
    EXPECT_EQ(RealOf(Call("array_height_2d", {Share(two)})), 3);
    EXPECT_EQ(RealOf(Call("array_height_2d", {Str("no")})), 0);
    const struct {
        int32_t row;
        double length;
    } rows[] = {{0, 1}, {1, 0}, {2, 5}, {3, 0}, {-1, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(RealOf(Call("array_length_2d", {Share(two), Num(r.row)})), r.length) << r.row;
    EXPECT_EQ(RealOf(Call("array_length_2d", {Num(1), Num(0)})), 0);
}

TEST_F(TypeBuiltins, ArrayGetOutOfRangeIsFatalAndLeavesNoFlagWhenCaught)
{
    Value* a = Array({10, 20, 30});
    EXPECT_EQ(RealOf(Call("array_get", {Share(a), Num(1)})), 20);
    Call("array_get", {Share(a), Num(99)});
    ExpectFatal("array_get :: Index [0,99] out of range [1,3]");
    // A plain index is split into row and column at 32000, so 32000 means row 1, column 0. The
    // second pair in the message is the number of rows and the length of the row, with -1 when
    // that row does not exist.
    Call("array_get", {Share(a), Num(32000)});
    ExpectFatal("array_get :: Index [1,0] out of range [1,-1]");

    // While catching is on, the bad read sets Code_ErrorFlag and answers 0. Flag and message are
    // cleared by hand, so that the valid read after it shows whether it sets them itself. The
    // switch is global and must be turned off again.
    Error_Catching = true;
    EXPECT_EQ(RealOf(Call("array_get", {Share(a), Num(99)})), 0);
    EXPECT_TRUE(Code_ErrorFlag);
    Code_ErrorFlag = false;
    VM_ClearLastError();
    EXPECT_EQ(RealOf(Call("array_get", {Share(a), Num(2)})), 30);
    EXPECT_FALSE(Code_ErrorFlag) << "the earlier out-of-range read left nothing behind";
    EXPECT_EQ(LastError(), "");
    Error_Catching = false;

    EXPECT_EQ(Value_Kind(&Call("array_get", {Num(3), Num(0)})), uint32_t(KIND_UNDEFINED)) << "no array, no report";
    EXPECT_EQ(LastError(), "");
}

TEST_F(TypeBuiltins, ArrayGet2DReadsWithoutReporting)
{
    Value* a = Array({1, 2});
    Value n = Num(7);
    Array_SetValue(a, &n, Array_PackIndex(1, 1));
    EXPECT_EQ(RealOf(Call("array_get_2D", {Share(a), Num(1), Num(1)})), 7);
    // A row that does not exist gives 0 and no message, whereas array_get raises a fatal error for
    // a bad index.
    EXPECT_EQ(RealOf(Call("array_get_2D", {Share(a), Num(5), Num(0)})), 0);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Value_Kind(&Call("array_get_2D", {Num(1), Num(0), Num(0)})), uint32_t(KIND_UNDEFINED));
}

TEST_F(TypeBuiltins, ArraySetWritesTheSharedArrayInPlace)
{
    Value* a = Array({});
    Value second;
    // With two holders a copy-on-write store would split the array; the builtin has to write into
    // the shared record, so the results are read through second.
    Value_Copy(&second, a);  // another holder of the same array
    EXPECT_EQ(Value_Kind(&Call("array_set", {Share(a), Num(5), Num(1)})), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(second.arr, a->arr) << "no copy was made";
    // Index 5 in an empty array makes a row of 6 cells, the first five filled with 0.
    ASSERT_EQ(Length(&second, 0), 6);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Cell(&second, 0, i), 0) << i;
    EXPECT_EQ(Cell(&second, 0, 5), 1);

    Call("array_set", {Share(a), Num(-1), Num(4)});
    EXPECT_EQ(Length(a, 0), 6) << "a negative index stores nothing";
    EXPECT_EQ(LastError(), "");

    // The pre form returns the value just stored, the post form the one it replaced: 9 goes in and
    // comes back, then 4 goes in and 9 comes back.
    EXPECT_EQ(RealOf(Call("array_set_pre", {Share(a), Num(0), Num(9)})), 9);
    EXPECT_EQ(Cell(&second, 0, 0), 9);
    EXPECT_EQ(RealOf(Call("array_set_post", {Share(a), Num(0), Num(4)})), 9) << "the previous value";
    EXPECT_EQ(Cell(&second, 0, 0), 4);
    EXPECT_EQ(RealOf(Call("array_set_post", {Share(a), Num(8), Num(3)})), 0) << "a new cell read as 0";
    EXPECT_EQ(Cell(a, 0, 8), 3);

    Call("array_set_2D", {Share(a), Num(2), Num(1), Num(6)});
    EXPECT_EQ(Cell(&second, 2, 1), 6);
    EXPECT_EQ(RealOf(Call("array_set_2D_pre", {Share(a), Num(2), Num(1), Num(5)})), 5);
    EXPECT_EQ(RealOf(Call("array_set_2D_post", {Share(a), Num(2), Num(1), Num(2)})), 5);
    EXPECT_EQ(Cell(&second, 2, 1), 2);
    // This copy is not in arrays_, so TearDown would not release it.
    Release(&second);
}

TEST_F(TypeBuiltins, ArraySetErrors)
{
    // The first argument is checked before the number of arguments: array_set with a number and
    // one index complains about the type, not the count. The pre form shares the message of the
    // plain one, the post forms have their own. These messages count arguments from 0.
    const struct {
        const char* name;
        std::vector<double> args;  // after the first argument
        bool firstIsArray;
        const char* message;
    } cases[] = {
        {"array_set", {0, 1}, false, "array_set :: argument 0 is not an array"},
        {"array_set", {0}, true, "array_set :: takes 3 arguments"},
        {"array_set", {0}, false, "array_set :: argument 0 is not an array"},
        {"array_set_pre", {0, 1}, false, "array_set :: argument 0 is not an array"},
        {"array_set_post", {0, 1}, false, "trying to index a variable which is not an array"},
        {"array_set_2D", {0, 0, 1}, false, "array_set_2d :: argument 0 is not an array"},
        {"array_set_2D", {0, 0}, true, "array_set_2d :: takes 4 arguments"},
        {"array_set_2D_post", {0, 0, 1}, false, "trying to index a variable which is not an array"},
        {"array_equals", {}, true, "array_equals :: takes 2 arguments"},
        {"array_equals", {1}, true, "array_equals :: argument 1 is not an array"},
        {"array_equals", {1}, false, "array_equals :: argument 0 is not an array"},
        {"array_copy", {0, 0, 0}, true, "array_copy :: takes 5 arguments"},
        {"array_copy", {0, 1, 0, 1}, true, "array_copy :: argument 2 is not an array"},
        {"array_copy", {0, 1, 0, 1}, false, "array_copy :: argument 0 is not an array"},
    };
    Value* a = Array({1});
    for (const auto& c : cases) {
        std::vector<Value> values{c.firstIsArray ? Share(a) : Num(3)};
        for (double d : c.args) values.push_back(Num(d));
        // The pointers are taken once values is complete, since adding to that vector may move its
        // elements.
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value* result = NewResult();
        VM_CallBuiltinById(nullptr, nullptr, result, int32_t(values.size()), IndexOf(c.name), pointers.data());
        // The builtin is run by its id here, not through Call, so the test has to release the
        // arguments itself.
        for (Value& v : values) Release(&v);
        EXPECT_EQ(LastError(), c.message) << c.name;
        if (std::string(c.name) == "array_equals") {
            EXPECT_EQ(Value_Kind(result), uint32_t(KIND_BOOL)) << "false before the checks";
            EXPECT_EQ(result->real, 0.0);
        }
        exits().clear();
        VM_ClearLastError();
    }
    EXPECT_EQ(Length(a, 0), 1) << "nothing was written";
    EXPECT_EQ(Cell(a, 0, 0), 1);
}

TEST_F(TypeBuiltins, ArrayCreate)
{
    const Value& zeros = Call("array_create", {Num(3)});
    ASSERT_EQ(Value_Kind(&zeros), uint32_t(KIND_ARRAY));
    EXPECT_EQ(zeros.arr->owner, &zeros) << "the result owns its new array";
    ASSERT_EQ(Length(&zeros, 0), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Cell(&zeros, 0, i), 0);

    const Value& xs = Call("array_create", {Num(3), Str("x")});
    ASSERT_EQ(Length(&xs, 0), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const Value* cell = Array_ElementPtr(const_cast<Value*>(&xs), i);
        ASSERT_EQ(Value_Kind(cell), uint32_t(KIND_STRING));
        EXPECT_STREQ(TextOf(*cell), "x");
    }
    // The call has let go of its argument by now, so the cells are the remaining holders.
    EXPECT_EQ(Array_ElementPtr(const_cast<Value*>(&xs), 0)->str->count, 3) << "three cells share one text";

    // A size of zero or less gives an array with no rows at all, not one row of length 0.
    for (double n : {0.0, -2.0}) {
        const Value& empty = Call("array_create", {Num(n)});
        ASSERT_EQ(Value_Kind(&empty), uint32_t(KIND_ARRAY));
        EXPECT_EQ(empty.arr->rowCount, 0);
    }
}

TEST_F(TypeBuiltins, ArrayCopyRunsFromTheLastCell)
{
    Value* s = Array({1, 2, 3});
    Value* d = Array({});
    Call("array_copy", {Share(d), Num(0), Share(s), Num(0), Num(10)});
    ASSERT_EQ(Length(d, 0), 3) << "only the existing cells";
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Cell(d, 0, i), i + 1);

    // Copying up by one from the last cell moves 3, then 2, then 1, each before it is overwritten,
    // which gives 1, 1, 2, 3.
    Value* up = Array({1, 2, 3, 4});
    Call("array_copy", {Share(up), Num(1), Share(up), Num(0), Num(3)});
    const double upExpected[] = {1, 1, 2, 3};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Cell(up, 0, i), upExpected[i]) << i;

    Value* down = Array({1, 2, 3, 4});
    // Copying down by one from the last cell first puts 4 into cell 2, then cell 1 reads that 4,
    // then cell 0 does too.
    Call("array_copy", {Share(down), Num(0), Share(down), Num(1), Num(3)});
    const double downExpected[] = {4, 4, 4, 4};  // each step reads a cell already overwritten
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Cell(down, 0, i), downExpected[i]) << i;

    Value* offset = Array({5});
    // Cell 3 is written first, so the row grows from 1 to 4 cells at once; cell 1 lies in the gap
    // and is not a target of the copy.
    Call("array_copy", {Share(offset), Num(2), Share(s), Num(1), Num(2)});
    ASSERT_EQ(Length(offset, 0), 4);
    EXPECT_EQ(Cell(offset, 0, 2), 2);
    EXPECT_EQ(Cell(offset, 0, 3), 3);
}

TEST_F(TypeBuiltins, ArrayEqualsUsesTheMathEpsilon)
{
    // The starting epsilon lies between the two differences: 1e-11 counts as equal and 1e-9 does
    // not. Raising it to 1e-8 below makes the second pair equal as well.
    Value* a = Array({1, 2, 3});
    Value* near = Array({1, 2 + 1e-11, 3});
    Value* far = Array({1, 2 + 1e-9, 3});
    Value* shorter = Array({1, 2});
    auto equals = [&](Value* x, Value* y) {
        const Value& r = Call("array_equals", {Share(x), Share(y)});
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_BOOL));
        return r.real != 0;
    };
    EXPECT_TRUE(equals(a, near));
    EXPECT_FALSE(equals(a, far));
    EXPECT_FALSE(equals(a, shorter));
    EXPECT_TRUE(equals(a, a));
    EXPECT_TRUE(equals(Array({}), Array({})));
    MathEpsilon = 1e-8;
    EXPECT_TRUE(equals(a, far)) << "the epsilon math_set_epsilon sets";
}

}  // namespace

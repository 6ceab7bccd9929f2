/*
 * Carries out script arithmetic on tagged values and orders two values for comparison. The assign
 * functions change their left value in place through Apply, which chooses the arithmetic by the
 * left value's kind and converts the right side to suit. The functions that return a new value
 * work on a temporary instead, mostly through Apply as well; adding a plain number has a path of
 * its own with slightly different rules. Operands that do not fit are reported through VM_Error,
 * which may return, so each path still leaves a usable value behind. Value_ScriptOrder is
 * separate: it sorts both sides into classes and answers "unordered" rather than raising an error.
 */
#include "runner/code/operators.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value_text.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"

namespace {

enum class Op { Add, Sub, Mul, Div, Mod };

// Used only in error messages. The plain operators run through Apply too, so a failing a + b is
// also reported as "+=".
const char* OpText(Op op)
{
    switch (op) {
    case Op::Add: return "+=";
    case Op::Sub: return "-=";
    case Op::Mul: return "*=";
    case Op::Div: return "/=";
    case Op::Mod: return "%=";
    }
    return "";
}

// Double to integer as the processor truncates: the lowest value for NaN and
// anything out of range.
int32_t TruncInt32(double d)
{
    // The lower bound is one below INT32_MIN and excluded, because truncation still brings
    // -2147483648.9 into range. NaN fails both comparisons and ends at INT32_MIN.
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

int64_t TruncInt64(double d)
{
    // The bound can be included here: doubles of this size have no fractions, so none lies just
    // below it that would truncate into range.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

// Integer arithmetic wraps as the machine's does.
template <typename T, typename U>
T Wrap(U v)
{
    return static_cast<T>(v);
}

// Added as unsigned because signed overflow is undefined in C++: INT32_MAX + 1 becomes INT32_MIN.
int32_t Add32(int32_t a, int32_t b) { return Wrap<int32_t>(uint32_t(a) + uint32_t(b)); }
int32_t Sub32(int32_t a, int32_t b) { return Wrap<int32_t>(uint32_t(a) - uint32_t(b)); }
int64_t Add64(int64_t a, int64_t b) { return Wrap<int64_t>(uint64_t(a) + uint64_t(b)); }
int64_t Sub64(int64_t a, int64_t b) { return Wrap<int64_t>(uint64_t(a) - uint64_t(b)); }

double RealOf(Value* v) { return Value_Kind(v) == KIND_NUMBER ? v->real : Value_ToReal(v); }

// Keeps the bits outside VALUE_KIND_MASK. The payload is not converted, so the caller has to store
// the one that matches the new kind.
void SetKind(Value* v, uint32_t kind) { v->kind = (v->kind & ~VALUE_KIND_MASK) | kind; }

// Releases nothing, so the value must not own a string or array; it is used here on integers only.
void BecomeNumber(Value* v, double d)
{
    v->real = d;
    SetKind(v, KIND_NUMBER);
}

double RealArith(Op op, double a, double b)
{
    // Zero divisors need no check: 5 / 0 is infinity, and 0 / 0 and fmod(5, 0) are NaN. The
    // remainder takes the sign of the left side, so -7 mod 3 is -1.
    switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    case Op::Mod: return std::fmod(a, b);
    }
    return a;
}

// Multiply, divide and remainder of two integers. A zero divisor has no
// integer answer: the left becomes the number the floating-point operation
// gives (an infinity or NaN), as with any right side that is not an integer.
template <typename T>
bool IntArith(Op op, T a, T b, T* out)
{
    using U = std::make_unsigned_t<T>;
    // On false, out is not written and the caller falls back to floating point.
    switch (op) {
    case Op::Mul: *out = static_cast<T>(U(a) * U(b)); return true;
    // A divisor of -1 is handled apart because the lowest value divided by it does not fit its
    // type, which is undefined and traps on some processors. The unsigned negation wraps instead:
    // INT32_MIN / -1 stays INT32_MIN, and the remainder by -1 is 0. Other quotients truncate, so 7
    // / 2 is 3.
    case Op::Div:
        if (b == 0) return false;
        *out = (b == -1) ? static_cast<T>(U(0) - U(a)) : a / b;
        return true;
    case Op::Mod:
        if (b == 0) return false;
        *out = (b == -1) ? 0 : a % b;
        return true;
    default: return false;
    }
}

// The left side must be an int32 or int64. The result is int32 when both sides are, int64 when one
// of two integers is wider, and a number in the remaining cases: 7 / 2 gives 3, but 7 / 2.0 gives
// 3.5.
void IntegerMulDivMod(Op op, Value* left, Value* right)
{
    const uint32_t lk = Value_Kind(left), rk = Value_Kind(right);
    if (lk == KIND_INT32 && rk == KIND_INT32) {
        int32_t r;
        if (IntArith<int32_t>(op, left->i32, right->i32, &r)) {
            left->i32 = r;
            return;
        }
        BecomeNumber(left, RealArith(op, double(left->i32), double(right->i32)));
        return;
    }
    if ((lk == KIND_INT32 || lk == KIND_INT64) && (rk == KIND_INT32 || rk == KIND_INT64)) {
        // Both sides are widened before the operation, so a large int64 is not cut to the size of
        // an int32 partner. The left value then changes its kind to int64.
        const int64_t a = lk == KIND_INT32 ? int64_t(left->i32) : left->i64;
        const int64_t b = rk == KIND_INT32 ? int64_t(right->i32) : right->i64;
        int64_t r;
        if (IntArith<int64_t>(op, a, b, &r)) {
            left->i64 = r;
            SetKind(left, KIND_INT64);
            return;
        }
        BecomeNumber(left, RealArith(op, double(a), double(b)));
        return;
    }
    // The right side is no integer here. An int64 beyond 2^53 may lose its low digits in the
    // conversion.
    const double a = lk == KIND_INT32 ? double(left->i32) : double(left->i64);
    BecomeNumber(left, RealArith(op, a, RealOf(right)));
}

Value* Apply(Op op, Value* left, Value* right)
{
    switch (Value_Kind(left)) {
    case KIND_NUMBER:
    case KIND_BOOL:  // the kind stays
        // A bool is computed on its real payload like a number, so a bool holding 1.0 plus the
        // number 1 holds 2.0 and is still a bool.
        left->real = RealArith(op, left->real, RealOf(right));
        return left;
    case KIND_STRING:
        // Strings can only be added, and only to strings; anything else leaves the switch and
        // reaches the type error.
        if (op != Op::Add || Value_Kind(right) != KIND_STRING) break;
        {
            const char* a = left->str ? left->str->text : nullptr;
            const char* b = right->str ? right->str->text : nullptr;
            // Joined in a new buffer before left is overwritten, because a points into the string
            // left still holds, and so does b when both sides are the same value.
            char* joined = String_Concat(a, b);
            Value_SetString(left, joined);
            MEM_FREE(joined);
        }
        return left;
    case KIND_INT32:
        // Add and subtract keep the left kind and convert the right side to it, so the result
        // never gains a fraction or widens to int64. Multiply, divide and remainder may change the
        // kind: 5 * 2.5 becomes the number 12.5.
        if (op == Op::Add)
            left->i32 = Add32(left->i32, Value_ToInt32(right));
        else if (op == Op::Sub)
            left->i32 = Sub32(left->i32, Value_ToInt32(right));
        else
            IntegerMulDivMod(op, left, right);
        return left;
    case KIND_INT64:
        if (op == Op::Add)
            left->i64 = Add64(left->i64, Value_ToInt64(right));
        else if (op == Op::Sub)
            left->i64 = Sub64(left->i64, Value_ToInt64(right));
        else
            IntegerMulDivMod(op, left, right);
        return left;
    default:
        break;
    }
    // If the error returns, left still holds its old value, and that becomes the result.
    Value_ReportOperatorTypeError(OpText(op), left, right);
    return left;
}

// Differs from Apply with a number on the right: an integer cuts n toward zero, so 5 plus 2.7 is
// 7, a string has its own message, and kinds not listed stay unchanged without an error.
void AddNumber(Value* v, double n)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: v->real += n; break;
    case KIND_INT32: v->i32 = Add32(v->i32, TruncInt32(n)); break;
    case KIND_INT64: v->i64 = Add64(v->i64, TruncInt64(n)); break;
    case KIND_STRING: VM_Error("unable to add a number to string"); break;
    default: break;
    }
}

Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// The result leaves the function by copy: it must not name the temporary as
// its array's owner.
Value Detach(Value& temporary)
{
    Value out = temporary;
    if (Value_Kind(&out) == KIND_ARRAY && out.arr && out.arr->owner == &temporary) out.arr->owner = nullptr;
    return out;
}

Value Binary(Op op, const Value* left, Value* right)
{
    Value temporary;
    // The work is done on a copy, as left is const. After a type error that returns, the result is
    // therefore a copy of left.
    Value_Copy(&temporary, left);
    Apply(op, &temporary, right);
    return Detach(temporary);
}

// With a number on the left the result is always a number: a string on the right is converted
// through RealOf, not joined.
Value BinaryNumberLeft(Op op, double left, Value* right)
{
    Value temporary = Number(left);
    Apply(op, &temporary, right);
    return Detach(temporary);
}

// The right side becomes KIND_NUMBER even if the caller had an int32. An int32 of 7 multiplied by
// 2 this way gives the number 14.0, while a subtraction keeps the int32 kind.
Value BinaryNumberRight(Op op, const Value* left, double right)
{
    Value r = Number(right);
    return Binary(op, left, &r);
}

Value PlusNumber(const Value* value, double n)
{
    Value temporary;
    Value_Copy(&temporary, value);
    AddNumber(&temporary, n);
    return Detach(temporary);
}

}  // namespace

Value* Value_AddAssign(Value* left, Value* right) { return Apply(Op::Add, left, right); }
Value* Value_SubAssign(Value* left, Value* right) { return Apply(Op::Sub, left, right); }
Value* Value_MulAssign(Value* left, Value* right) { return Apply(Op::Mul, left, right); }
Value* Value_DivAssign(Value* left, Value* right) { return Apply(Op::Div, left, right); }
Value* Value_ModAssign(Value* left, Value* right) { return Apply(Op::Mod, left, right); }

Value Value_AddInt(const Value* value, int32_t n)
{
    // An int32 left adds the int32 itself: no detour through a double.
    if (Value_Kind(value) == KIND_INT32) {
        Value out = *value;
        out.i32 = Add32(value->i32, n);
        return out;
    }
    // An int32 fits a double exactly, so an int64 value still receives exactly n.
    return PlusNumber(value, double(n));
}
Value Value_AddFloat(const Value* value, float n) { return PlusNumber(value, double(n)); }
Value Value_AddReal(const Value* value, double n) { return PlusNumber(value, n); }

Value Value_AddValue(const Value* left, Value* right) { return Binary(Op::Add, left, right); }
Value Value_RealPlusValue(double left, Value* right) { return BinaryNumberLeft(Op::Add, left, right); }
Value Value_FloatPlusValue(float left, Value* right) { return BinaryNumberLeft(Op::Add, double(left), right); }
Value Value_IntPlusValue(int32_t left, Value* right) { return BinaryNumberLeft(Op::Add, double(left), right); }

Value Value_SubtractValue(const Value* left, Value* right) { return Binary(Op::Sub, left, right); }
// Goes through Apply, so an undefined left raises the type error here, whereas Value_AddInt
// returns it unchanged.
Value Value_SubtractInt(const Value* left, int32_t right) { return BinaryNumberRight(Op::Sub, left, double(right)); }
Value Value_SubtractReal(const Value* left, double right) { return BinaryNumberRight(Op::Sub, left, right); }
Value Value_IntMinusValue(int32_t left, Value* right) { return BinaryNumberLeft(Op::Sub, double(left), right); }
Value Value_RealMinusValue(double left, Value* right) { return BinaryNumberLeft(Op::Sub, left, right); }

Value Value_MultiplyByValue(const Value* left, Value* right) { return Binary(Op::Mul, left, right); }
Value Value_MultiplyByReal(const Value* left, double right) { return BinaryNumberRight(Op::Mul, left, right); }
Value Value_MultiplyReal(const Value* left, double right) { return BinaryNumberRight(Op::Mul, left, right); }
Value Value_MultiplyByInt(const Value* left, int32_t right) { return BinaryNumberRight(Op::Mul, left, double(right)); }
Value Value_RealTimesValue(double left, Value* right) { return BinaryNumberLeft(Op::Mul, left, right); }
Value Value_FloatTimesValue(float left, Value* right) { return BinaryNumberLeft(Op::Mul, double(left), right); }
Value Value_IntTimesValue(int32_t left, Value* right) { return BinaryNumberLeft(Op::Mul, double(left), right); }

// Two int32 values divide as integers, 7 by 2 giving 3; Value_DivideByReal with the same numbers
// gives 3.5.
Value Value_DivideByValue(const Value* left, Value* right) { return Binary(Op::Div, left, right); }
Value Value_DivideByReal(const Value* left, double right) { return BinaryNumberRight(Op::Div, left, right); }
Value Value_RealOverValue(double left, Value* right) { return BinaryNumberLeft(Op::Div, left, right); }

void Value_ReportOperatorTypeError(const char* op, const Value* left, const Value* right)
{
    StringBuilder l{}, r{};
    Value_AppendText(&l, left);
    Value_AppendText(&r, right);
    // A builder without text may have no data at all, and a null must not reach "%s".
    const char* lt = (l.data && l.length > 0) ? l.data : "";
    const char* rt = (r.data && r.length > 0) ? r.data : "";
    // Copied out first: the error may not return.
    char message[1024];
    std::snprintf(message, sizeof message, "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lt,
                  int(Value_Kind(left)), rt, int(Value_Kind(right)));
    StringBuilder_Free(&l);
    StringBuilder_Free(&r);
    // Passed as an argument because the operands' text comes from the script and may contain
    // percent signs.
    VM_Error("%s", message);
}

namespace {
// Integer64 is kept apart from Number only so that Value_ScriptOrder can refuse to compare it with
// a bool.
enum class OrderClass { Number, Integer64, Bool, Text, Undefined, Other };

// The number is not written for the Undefined and Other classes, so the caller sets it beforehand.
OrderClass ClassOf(const Value* v, double* number)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER: *number = v->real; return OrderClass::Number;
    case KIND_INT32: *number = double(v->i32); return OrderClass::Number;
    // Compared as a double, so neighbouring integers beyond 2^53 can come out equal.
    case KIND_INT64: *number = double(v->i64); return OrderClass::Integer64;
    case KIND_BOOL: *number = v->real; return OrderClass::Bool;
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_OBJECT:
        // Identity: the low 32 bits of the address, as the interpreter takes them.
        *number = double(int32_t(uint32_t(reinterpret_cast<uintptr_t>(v->ptr))));
        return OrderClass::Number;
    // The number only says whether there is a text at all, and is used only against a bool: an
    // empty string that is present also counts as 1.
    case KIND_STRING: *number = v->str && v->str->text ? 1 : 0; return OrderClass::Text;
    case KIND_UNDEFINED:
    case KIND_UNSET: return OrderClass::Undefined;
    default: return OrderClass::Other;
    }
}

ValueOrder OrderOfDifference(double d, double epsilon)
{
    // A difference of exactly epsilon is still equal. With epsilon 0.01, 0.005 is equal and 0.02
    // is greater. Two equal infinities differ by NaN, which fails both tests and so counts as
    // equal.
    return d < -epsilon ? VALUE_LESS : d > epsilon ? VALUE_GREATER : VALUE_EQUAL;
}
}  // namespace

ValueOrder Value_ScriptOrder(const Value* left, const Value* right, double epsilon)
{
    double x = 0, y = 0;
    const OrderClass a = ClassOf(left, &x), b = ClassOf(right, &y);
    const auto numeric = [](OrderClass c) {
        return c == OrderClass::Number || c == OrderClass::Integer64 || c == OrderClass::Bool;
    };
    if (numeric(a) && numeric(b)) {
        // A 64-bit integer and a bool do not meet.
        if ((a == OrderClass::Integer64 && b == OrderClass::Bool) || (a == OrderClass::Bool && b == OrderClass::Integer64))
            return VALUE_UNORDERED;
        return OrderOfDifference(x - y, epsilon);
    }
    if (a == OrderClass::Text && b == OrderClass::Text) {
        const char* s = left->str ? left->str->text : nullptr;
        const char* t = right->str ? right->str->text : nullptr;
        if (!s || !t) {
            // A missing text equals an empty one. Against a text with content it sorts last:
            // missing on the left gives greater, missing on the right gives less.
            const bool se = !s || !*s, te = !t || !*t;
            if (se && te) return VALUE_EQUAL;
            return !s ? VALUE_GREATER : VALUE_LESS;
        }
        const int r = std::strcmp(s, t);  // as unsigned bytes
        return r < 0 ? VALUE_LESS : r > 0 ? VALUE_GREATER : VALUE_EQUAL;
    }
    // Compares the bool's value with the presence of a text: false against "abc" is 0 - 1, so
    // less, and a bool holding 1 is equal to it.
    if ((a == OrderClass::Bool && b == OrderClass::Text) || (a == OrderClass::Text && b == OrderClass::Bool))
        return OrderOfDifference(x - y, epsilon);
    if (a == OrderClass::Undefined && b == OrderClass::Undefined) return VALUE_EQUAL;
    // Reached by mixed classes such as a number and a string, and by the Other class even against
    // itself, so callers must handle this answer apart from the three orders.
    return VALUE_UNORDERED;
}

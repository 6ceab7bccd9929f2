// The operators compiled code applies to values. The in-place forms decide
// the result kind from the left value's kind; the binary forms copy the left
// side, apply the in-place form and return the result, which the caller owns.
// A number given as a side becomes a number value first (so 5 + "3" is 8,
// while "3" + 5 is the error "unable to add a number to string").
#pragma once
#include <cstdint>

#include "runner/code/value.h"

// In place: change left and return it. A kind they do not take reports
// "invalid type for ..." and leaves left unchanged.
Value* Value_AddAssign(Value* left, Value* right);
Value* Value_SubAssign(Value* left, Value* right);
Value* Value_MulAssign(Value* left, Value* right);
Value* Value_DivAssign(Value* left, Value* right);
Value* Value_ModAssign(Value* left, Value* right);

// value + number: numbers and bools add, int32 and int64 add the truncated
// number, a string reports "unable to add a number to string", any other
// kind is left as it is.
Value Value_AddInt(const Value* value, int32_t n);
Value Value_AddFloat(const Value* value, float n);
Value Value_AddReal(const Value* value, double n);

Value Value_AddValue(const Value* left, Value* right);
Value Value_RealPlusValue(double left, Value* right);
Value Value_FloatPlusValue(float left, Value* right);
Value Value_IntPlusValue(int32_t left, Value* right);

Value Value_SubtractValue(const Value* left, Value* right);
Value Value_SubtractInt(const Value* left, int32_t right);
Value Value_SubtractReal(const Value* left, double right);
Value Value_IntMinusValue(int32_t left, Value* right);
Value Value_RealMinusValue(double left, Value* right);

Value Value_MultiplyByValue(const Value* left, Value* right);
Value Value_MultiplyByReal(const Value* left, double right);
Value Value_MultiplyReal(const Value* left, double right);
Value Value_MultiplyByInt(const Value* left, int32_t right);
Value Value_RealTimesValue(double left, Value* right);
Value Value_FloatTimesValue(float left, Value* right);
Value Value_IntTimesValue(int32_t left, Value* right);

Value Value_DivideByValue(const Value* left, Value* right);
Value Value_DivideByReal(const Value* left, double right);
Value Value_RealOverValue(double left, Value* right);

// "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)" through VM_Error.
void Value_ReportOperatorTypeError(const char* op, const Value* left, const Value* right);

// How compiled code compares two values, as the interpreter's comparison
// does: numbers (reals, integers and bools; arrays, pointers and objects by
// identity) are equal within the epsilon, texts compare byte by byte, a bool
// meets a text as 1 for any text, two undefined values are equal. Any other
// pair is unordered: unequal, and neither less nor greater, so a missing
// value is never above or below a number.
enum ValueOrder { VALUE_LESS = -1, VALUE_EQUAL = 0, VALUE_GREATER = 1, VALUE_UNORDERED = 2 };
ValueOrder Value_ScriptOrder(const Value* left, const Value* right, double epsilon);

// The numeric builtins and the plain entry points compiled game code calls
// on its hot paths. Every builtin below has a plain form here and a
// registered form (result, self, other, count, arguments) that reads its
// arguments with the Arg_Get* fetchers and calls the plain form.
//
// Single precision is behaviour: where a function takes or returns float,
// its intermediate steps are rounded to float as written in the .cpp, and
// pi is always the single-precision pi (kPiSingle), also in double results.
#pragma once
#include <cstdint>

struct Value;

constexpr double kPiSingle = 3.1415927410125732;  // double(float(pi))

// Two reals are equal in the runner's comparisons when they differ by no
// more than this; math_set_epsilon sets it.
extern double MathEpsilon;
constexpr double kMathEpsilonDefault = 1e-10;

// ---- random numbers (all draw from the one generator of runner/core/random.h)

// [0, n) for positive n, (n, 0] for negative n: one draw.
double Math_Random(double n);
// [lo, hi): one draw.
double Math_RandomRange(double a, double b);
// A 63-bit draw (two draws, low word first) reduced modulo |m|, with m's
// sign: in (-|m|, |m|).
int64_t Math_RandomInt64(int64_t m);
// [0, n] or [n, 0]: two draws.
double Math_IRandom(int64_t n);
// [min(a, b), max(a, b)]: two draws.
double Math_IRandomRange(int64_t a, int64_t b);
// Result becomes a copy of one of the count values (the number 0 when there
// are none, without a draw); one draw otherwise.
void Math_Choose(Value* result, int32_t count, Value* const* values);
void Math_SetSeed(uint32_t seed);
// The seed made from a 64-bit clock reading.
uint32_t Math_RandomizeSeed(int64_t t);
// Seeds from the clock; returns the seed.
uint32_t Math_Randomize();
uint32_t Math_GetSeed();
void Math_UseOldRandom(int32_t x);

// ---- rounding and simple functions (double precision)

double Math_Abs(double x);
double Math_Sqr(double x);
// A negative x reports "Cannot apply sqrt to negative number." and gives 0.
double Math_Sqrt(double x);
double Math_Exp(double x);
double Math_Ln(double x);
double Math_Log2(double x);
double Math_Log10(double x);
double Math_Power(double x, double y);
// The base comes first.
double Math_LogN(double base, double x);
// Ties to even; magnitudes from 2^63 (and NaN) give -2^63.
double Math_Round(double x);
double Math_Floor(double x);
double Math_Ceil(double x);
double Math_Sign(double x);
double Math_Frac(double x);

// ---- trigonometry: float arguments, results rounded to float and snapped
// to 0 below 1e-5 in magnitude

float Math_Sin(float x);
float Math_Cos(float x);
float Math_Tan(float x);
// Outside [-1, 1]: "Error in function arcsin()." (or arccos) and 0.
float Math_ArcSin(float x);
float Math_ArcCos(float x);
float Math_ArcTan(float x);
float Math_ArcTan2(float y, float x);
float Math_DSin(float degrees);
float Math_DCos(float degrees);
float Math_DTan(float degrees);
float Math_DArcSin(float x);
float Math_DArcCos(float x);
float Math_DArcTan(float x);
float Math_DArcTan2(float y, float x);
// Double precision, no snapping.
double Math_DegToRad(double x);
double Math_RadToDeg(double x);

// ---- directions and distances

// Degrees counter-clockwise with y down, in [0, 360].
float Math_PointDirection(float x1, float y1, float x2, float y2);
// A result just beyond a whole number (fraction below 1e-4) snaps to it.
float Math_LengthDirX(float length, float direction);
float Math_LengthDirY(float length, float direction);
float Math_PointDistance(float x1, float y1, float x2, float y2);
float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2);
double Math_DotProduct(double x1, double y1, double x2, double y2);
double Math_DotProduct3D(double x1, double y1, double z1, double x2, double y2, double z2);
double Math_DotProductNormalised(float x1, float y1, float x2, float y2);
double Math_DotProduct3DNormalised(float x1, float y1, float z1, float x2, float y2, float z2);
// The signed turn from b to a, in [-180, 180).
float Math_AngleDifference(float a, float b);

// ---- aggregates

// Result becomes a copy of the value whose number is smallest (largest),
// the earlier one on ties; the number 0 when count is 0.
void Math_MinValues(Value* result, int32_t count, Value* const* values);
void Math_MaxValues(Value* result, int32_t count, Value* const* values);
double Math_Mean(int32_t count, const double* values);
// Sorts values in place; the upper middle for an even count.
double Math_Median(int32_t count, double* values);
double Math_Clamp(double x, double lo, double hi);
double Math_Lerp(double a, double b, double t);

// Accepts 0 <= e < 1 (0 stores 1e-11); anything else changes nothing.
void Math_SetEpsilon(double e);

// The registrations Function_Math_Register makes, in its order.
void RandomFunctions_Register();
void MathFunctions_Register();
// The is_ tests, typeof, bool, int64, ptr and the array_ builtins.
void TypeFunctions_Register();

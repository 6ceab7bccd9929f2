// The numeric builtins other than random numbers. Where a step is rounded
// to single precision it says so with Single(): bullets and lasers are
// placed with these results, and replays need them bit for bit.
#include "runner/library/math_functions.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/code/builtin_result.h"

// Changed here only through Math_SetEpsilon, which keeps it above 0 and below 1.
double MathEpsilon = kMathEpsilonDefault;

namespace {

// Sine, cosine and their relatives drop results smaller than this to exactly 0, so sin(pi), which
// leaves about -8.7e-8 in single precision, compares equal to 0.
constexpr float kSnapTrig = 1e-5f;  // 9.999999747e-06
// Applies to the distance of a result from its whole part, not to its size as kSnapTrig does.
constexpr float kSnapLengthDir = 1e-4f;  // 9.999999747e-05

// Round to nearest single, overflowing to infinity as the processor does
// (a plain cast of an out-of-range double is undefined).
float Single(double d)
{
    // The comparison is negated so that a NaN, for which it is false, takes the plain cast and
    // stays NaN.
    if (!(std::fabs(d) > double(FLT_MAX))) return static_cast<float>(d);
    // Adjacent singles near FLT_MAX are 2^104 apart, so adding 2^103 gives the halfway point.
    // Anything below it rounds back to FLT_MAX; the tie itself and everything above become
    // infinity.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    const float big = std::fabs(d) < limit ? FLT_MAX : INFINITY;
    return d < 0 ? -big : big;
}

// A NaN fails the comparison and is returned unchanged.
inline float Snap(float r) { return std::fabs(r) < kSnapTrig ? 0.0f : r; }

// False for a NaN as well, so the inverse functions report it as an error instead of passing it
// on.
bool InUnitRange(float x) { return x >= -1.0f && x <= 1.0f; }

// Degrees of a radian result that was itself rounded to single.
float ToDegrees(float radians) { return Snap(Single(double(radians) * 180.0 / kPiSingle)); }
// The angle is rounded to single before the sine or cosine is taken. Skipping that rounding would
// alter the low bits of results that replays depend on.
float ToRadiansSingle(float degrees) { return Single(double(degrees) * kPiSingle / 180.0); }

float LengthDirSnap(float v)
{
    float whole;
    const float fraction = std::modf(v, &whole);
    return std::fabs(fraction) < kSnapLengthDir ? whole : v;
}

// Rounds twice, first the sum and then the root. A sum beyond single range becomes infinity, so a
// difference of 1e20, squared to 1e40, gives an infinite length.
float LengthOf(double sumOfSquares) { return Single(std::sqrt(double(Single(sumOfSquares)))); }

// The winner of min (max) among count values: strictly smaller (larger)
// replaces, so ties keep the earlier one. The fetcher names argument i + 1.
int32_t ExtremeIndex(int32_t count, const Value* args, bool largest)
{
    // Returns a position rather than a number, so callers can hand back the original Value with
    // its own kind. For min(3, 1, 1) it is 1, the earlier of the two ones. The count must be at
    // least 1, since argument 0 is read unconditionally.
    int32_t best = 0;
    double bestValue = Arg_GetReal(args, 0);
    for (int32_t i = 1; i < count; ++i) {
        const double v = Arg_GetReal(args, i);
        // Comparisons with a NaN are false, so a later NaN never wins, while a NaN in first place
        // is never replaced.
        if (largest ? v > bestValue : v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

void ExtremeOfPointers(Value* result, int32_t count, Value* const* values, bool largest)
{
    if (count <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    // The fetchers number arguments by their place in one array.
    Value local[16];
    // Up to 16 values use the stack; longer lists take a heap block, which is released below.
    Value* window = count <= 16 ? local : static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(count)));
    // These are raw byte copies that take no references, made only for reading. They must not be
    // freed as Values, because the originals still own the content.
    for (int32_t i = 0; i < count; ++i) std::memcpy(&window[i], values[i], sizeof(Value));
    const int32_t k = ExtremeIndex(count, window, largest);
    if (window != local) MEM_FREE(window);
    // Assigned from the caller's Value, not from the window, whose memory may already have been
    // freed.
    Value_Assign(result, values[k]);
}

}  // namespace

// ---- rounding and simple functions

double Math_Abs(double x) { return std::fabs(x); }
double Math_Sqr(double x) { return x * x; }

// A negative argument is reported and gives 0, so the script continues with a usable number.
double Math_Sqrt(double x)
{
    if (x < 0) {
        Error_Report("Cannot apply sqrt to negative number.", false);
        return 0.0;
    }
    return std::sqrt(x);
}

double Math_Exp(double x) { return std::exp(x); }
double Math_Ln(double x) { return std::log(x); }
// A quotient of natural logarithms. std::log2 may differ in the last bit, so replacing it could
// change results that scripts see.
double Math_Log2(double x) { return std::log(x) / std::log(2.0); }
double Math_Log10(double x) { return std::log10(x); }
double Math_Power(double x, double y) { return std::pow(x, y); }
// The base comes first: logn(2, 8) is about 3. A base of 1 makes the divisor 0.
double Math_LogN(double base, double x) { return std::log(x) / std::log(base); }

double Math_Round(double x)
{
    // The processor's conversion: current rounding mode (ties to even), and
    // the "integer indefinite" -2^63 for what does not fit.
    const double r = std::nearbyint(x);
    // Written as a negated range so that a NaN lands here too. The upper bound is exclusive
    // because 2^63 does not fit an int64_t, and the cast below would be undefined for it.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return -9223372036854775808.0;
    // With ties to even, 2.5 gives 2 and 3.5 gives 4. Passing through an integer also turns the
    // negative zero from -0.3 into plain 0.
    return double(static_cast<int64_t>(r));
}

double Math_Floor(double x) { return std::floor(x); }
double Math_Ceil(double x) { return std::ceil(x); }

double Math_Sign(double x)
{
    if (x < 0) return -1.0;
    if (x == 0) return 0.0;
    return 1.0;
}

// Keeps the sign of its argument: -2.25 gives -0.25, not 0.75.
double Math_Frac(double x) { return x - std::trunc(x); }

// ---- trigonometry

float Math_Sin(float x) { return Snap(Single(std::sin(double(x)))); }
// The trigonometric functions share one pattern: compute in double, round to single, then snap
// small leftovers to 0. Changing that order could change the bits of a result.
float Math_Cos(float x) { return Snap(Single(std::cos(double(x)))); }
float Math_Tan(float x) { return Snap(Single(std::tan(double(x)))); }

// The result is in radians; a value outside -1 to 1 is reported and gives 0. Math_DArcSin makes
// the same check but returns degrees.
float Math_ArcSin(float x)
{
    if (!InUnitRange(x)) {
        Error_Report("Error in function arcsin().", false);
        return 0.0f;
    }
    return Snap(Single(std::asin(double(x))));
}

float Math_ArcCos(float x)
{
    if (!InUnitRange(x)) {
        Error_Report("Error in function arccos().", false);
        return 0.0f;
    }
    return Snap(Single(std::acos(double(x))));
}

float Math_ArcTan(float x) { return Snap(Single(std::atan(double(x)))); }
float Math_ArcTan2(float y, float x) { return Snap(Single(std::atan2(double(y), double(x)))); }

// A half turn in single-precision radians is not exactly pi, so the sine leaves a tiny remainder,
// which Snap turns into 0.
float Math_DSin(float degrees) { return Snap(Single(std::sin(double(ToRadiansSingle(degrees))))); }
float Math_DCos(float degrees) { return Snap(Single(std::cos(double(ToRadiansSingle(degrees))))); }
float Math_DTan(float degrees) { return Snap(Single(std::tan(double(ToRadiansSingle(degrees))))); }

float Math_DArcSin(float x)
{
    if (!InUnitRange(x)) {
        Error_Report("Error in function arcsin().", false);
        return 0.0f;
    }
    // Rounded to single while still in radians and again after the conversion in ToDegrees; both
    // roundings are part of the result.
    return ToDegrees(Single(std::asin(double(x))));
}

float Math_DArcCos(float x)
{
    if (!InUnitRange(x)) {
        Error_Report("Error in function arccos().", false);
        return 0.0f;
    }
    return ToDegrees(Single(std::acos(double(x))));
}

float Math_DArcTan(float x) { return ToDegrees(Single(std::atan(double(x)))); }
float Math_DArcTan2(float y, float x) { return ToDegrees(Single(std::atan2(double(y), double(x)))); }

double Math_DegToRad(double x) { return x * kPiSingle / 180.0; }
double Math_RadToDeg(double x) { return x * 180.0 / kPiSingle; }

// ---- directions and distances

float Math_PointDirection(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // Vertical directions are answered exactly, without rounding. Room coordinates grow downwards,
    // so a positive dy points down and gives 270. Two equal points give 0.
    if (dx == 0.0f) {
        if (dy > 0.0f) return 270.0f;
        if (dy < 0.0f) return 90.0f;
        return 0.0f;
    }
    const float a = Single(std::atan2(double(dy), double(dx)));
    const float d = Single(double(a) * 180.0 / kPiSingle);
    // Turns the angle counter-clockwise as seen on screen and keeps it from going negative: from
    // (0,0) to (1,1) atan2 gives 45 and the result is 315, while to (1,-1) it gives -45 and the
    // result is 45.
    return d > 0.0f ? 360.0f - d : -d;
}

// The cosine is not snapped by itself, only the finished product: a length of 100 at 90 degrees
// gives a remainder of a few millionths, which LengthDirSnap removes.
float Math_LengthDirX(float length, float direction)
{
    const float c = Single(std::cos(double(ToRadiansSingle(direction))));
    return LengthDirSnap(length * c);
}

float Math_LengthDirY(float length, float direction)
{
    const float s = Single(std::sin(double(ToRadiansSingle(direction))));
    // Negated because y grows downwards: a length of 10 at 90 degrees gives -10, which is up,
    // matching Math_PointDirection.
    return LengthDirSnap(-(length * s));
}

float Math_PointDistance(float x1, float y1, float x2, float y2)
{
    // The differences are taken in single precision and only their squares in double, so far from
    // the origin small offsets are already rounded here.
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return LengthOf(double(dx) * dx + double(dy) * dy);
}

float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float dz = z2 - z1;
    return LengthOf(double(dx) * dx + double(dy) * dy + double(dz) * dz);
}

double Math_DotProduct(double x1, double y1, double x2, double y2) { return x1 * x2 + y1 * y2; }

double Math_DotProduct3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return x1 * x2 + y1 * y2 + z1 * z2;
}

// The dot product stays in double, while each length is rounded to single by LengthOf. A zero
// vector makes this 0 / 0, which is NaN.
double Math_DotProductNormalised(float x1, float y1, float x2, float y2)
{
    const double dot = double(x1) * x2 + double(y1) * y2;
    const float l1 = LengthOf(double(x1) * x1 + double(y1) * y1);
    const float l2 = LengthOf(double(x2) * x2 + double(y2) * y2);
    return dot / (double(l1) * double(l2));
}

double Math_DotProduct3DNormalised(float x1, float y1, float z1, float x2, float y2, float z2)
{
    const double dot = double(x1) * x2 + double(y1) * y2 + double(z1) * z2;
    const float l1 = LengthOf(double(x1) * x1 + double(y1) * y1 + double(z1) * z1);
    const float l2 = LengthOf(double(x2) * x2 + double(y2) * y2 + double(z2) * z2);
    return dot / (double(l1) * double(l2));
}

float Math_AngleDifference(float a, float b)
{
    float d = a - b;
    // Brings the difference between -360 and 360, so that adding 540 always gives a positive
    // number and the second fmod cannot return a negative one.
    d = std::fmod(d, 360.0f);
    d = d + 540.0f;
    d = std::fmod(d, 360.0f);
    // The result runs from -180 up to, but not including, 180. For 10 and 350: -340, plus 540 is
    // 200, minus 180 is 20. For 180 and 0 the steps give 720, then 0, then -180.
    return d - 180.0f;
}

// ---- aggregates

void Math_MinValues(Value* result, int32_t count, Value* const* values)
{
    ExtremeOfPointers(result, count, values, false);
}

void Math_MaxValues(Value* result, int32_t count, Value* const* values)
{
    ExtremeOfPointers(result, count, values, true);
}

double Math_Mean(int32_t count, const double* values)
{
    if (count <= 0) return 0.0;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) sum += values[i];
    return sum / count;
}

// Sorts the caller's array in place, so pass a copy if its order matters.
double Math_Median(int32_t count, double* values)
{
    if (count <= 0) return 0.0;
    // Ordered by the sign of the difference. An insertion sort stays within
    // the array even when a NaN (from a text argument) makes that order
    // inconsistent.
    for (int32_t i = 1; i < count; ++i) {
        const double v = values[i];
        int32_t j = i;
        // Only a strictly negative difference moves an element, so equal values keep their order,
        // and a NaN difference ends the loop.
        while (j > 0 && v - values[j - 1] < 0) {
            values[j] = values[j - 1];
            --j;
        }
        values[j] = v;
    }
    // With an even count this is the upper of the two middle values, not their average: 1, 2, 3, 4
    // gives index 2, which holds 3.
    return values[count / 2];
}

// The lower bound is applied first, so the upper one wins when the two are swapped: clamping 5
// between 10 and 0 goes to 10 and then to 0.
double Math_Clamp(double x, double lo, double hi)
{
    const double m = lo > x ? lo : x;
    return m > hi ? hi : m;
}

double Math_Lerp(double a, double b, double t) { return t * (b - a) + a; }

void Math_SetEpsilon(double e)
{
    if (std::isnan(e)) e = 0.0;
    // Values below 0 or from 1 upwards are ignored and the previous epsilon stays in force.
    if (!(e >= 0.0 && e < 1.0)) return;
    // Zero, and a NaN turned into zero above, selects 1e-11 instead, so the epsilon never becomes
    // exactly 0.
    MathEpsilon = e == 0.0 ? 1e-11 : e;
}

// ---- registered forms

namespace {

// Unary builtins of one double argument.
template <double (*Fn)(double)>
void RealOfReal(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // The maths function is a template argument, so each one gets its own callback with the
    // signature that Builtin_Register takes.
    Result_SetReal(result, Fn(Arg_GetReal(args, 0)));
}

template <double (*Fn)(double, double)>
void RealOfTwoReals(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Fetched in separate statements to fix the order, because C++ leaves the evaluation order of
    // call arguments open and a fetch may report an error.
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    Result_SetReal(result, Fn(a, b));
}

template <float (*Fn)(float)>
void SingleOfSingle(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Arg_GetFloat narrows the argument before the maths begins, so these builtins work on
    // single-precision input even when the script holds a double.
    Result_SetReal(result, double(Fn(Arg_GetFloat(args, 0))));
}

template <float (*Fn)(float, float)>
void SingleOfTwoSingles(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const float a = Arg_GetFloat(args, 0);
    const float b = Arg_GetFloat(args, 1);
    Result_SetReal(result, double(Fn(a, b)));
}

void F_Min(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    // The winning argument itself is assigned, so the result keeps that argument's kind. The
    // arguments already lie in one array, so no window is needed.
    Value_Assign(result, &args[ExtremeIndex(argc, args, false)]);
}

void F_Max(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    Value_Assign(result, &args[ExtremeIndex(argc, args, true)]);
}

// Sums while fetching, so it needs no buffer; a call without arguments gives 0.
void F_Mean(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    double sum = 0.0;
    for (int32_t i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
    Result_SetReal(result, argc > 0 ? sum / argc : 0.0);
}

void F_Median(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    double local[16];
    double* reals = argc <= 16 ? local : static_cast<double*>(MEM_ALLOC(sizeof(double) * size_t(argc)));
    // The numbers are copied out because Math_Median reorders its input; the script's arguments
    // stay as they were.
    for (int32_t i = 0; i < argc; ++i) reals[i] = Arg_GetReal(args, i);
    const double m = Math_Median(argc, reals);
    if (reals != local) MEM_FREE(reals);
    Result_SetReal(result, m);
}

void F_Clamp(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const double x = Arg_GetReal(args, 0);
    const double lo = Arg_GetReal(args, 1);
    const double hi = Arg_GetReal(args, 2);
    Result_SetReal(result, Math_Clamp(x, lo, hi));
}

void F_Lerp(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    const double t = Arg_GetReal(args, 2);
    Result_SetReal(result, Math_Lerp(a, b, t));
}

void F_PointDistance(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    float v[4];
    // Reads exactly four arguments without looking at argc, so the count given at registration has
    // to stay 4.
    for (int i = 0; i < 4; ++i) v[i] = Arg_GetFloat(args, i);
    Result_SetReal(result, double(Math_PointDistance(v[0], v[1], v[2], v[3])));
}

void F_PointDirection(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = Arg_GetFloat(args, i);
    Result_SetReal(result, double(Math_PointDirection(v[0], v[1], v[2], v[3])));
}

void F_PointDistance3D(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    float v[6];
    for (int i = 0; i < 6; ++i) v[i] = Arg_GetFloat(args, i);
    Result_SetReal(result, double(Math_PointDistance3D(v[0], v[1], v[2], v[3], v[4], v[5])));
}

void F_DotProduct(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Uses doubles throughout, whereas the normalised form below fetches singles.
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = Arg_GetReal(args, i);
    Result_SetReal(result, Math_DotProduct(v[0], v[1], v[2], v[3]));
}

void F_DotProductNormalised(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = Arg_GetFloat(args, i);
    Result_SetReal(result, Math_DotProductNormalised(v[0], v[1], v[2], v[3]));
}

void F_DotProduct3D(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = Arg_GetReal(args, i);
    Result_SetReal(result, Math_DotProduct3D(v[0], v[1], v[2], v[3], v[4], v[5]));
}

void F_DotProduct3DNormalised(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    float v[6];
    for (int i = 0; i < 6; ++i) v[i] = Arg_GetFloat(args, i);
    Result_SetReal(result, Math_DotProduct3DNormalised(v[0], v[1], v[2], v[3], v[4], v[5]));
}

// The result is 0 whether the value was accepted or ignored; a script can call math_get_epsilon to
// find out.
void F_MathSetEpsilon(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    Math_SetEpsilon(Arg_GetReal(args, 0));
    Result_SetReal(result, 0.0);
}

void F_MathGetEpsilon(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    Result_SetReal(result, MathEpsilon);
}

}  // namespace

// The number after the callback is the argument count, with -1 for the builtins that accept any
// number. Callbacks that read a fixed set of arguments rely on it being right.
void MathFunctions_Register()
{
    Builtin_Register("abs", RealOfReal<Math_Abs>, 1, 0);
    Builtin_Register("sqr", RealOfReal<Math_Sqr>, 1, 0);
    Builtin_Register("sqrt", RealOfReal<Math_Sqrt>, 1, 0);
    Builtin_Register("exp", RealOfReal<Math_Exp>, 1, 0);
    Builtin_Register("ln", RealOfReal<Math_Ln>, 1, 0);
    Builtin_Register("log2", RealOfReal<Math_Log2>, 1, 0);
    Builtin_Register("log10", RealOfReal<Math_Log10>, 1, 0);
    Builtin_Register("power", RealOfTwoReals<Math_Power>, 2, 0);
    Builtin_Register("logn", RealOfTwoReals<Math_LogN>, 2, 0);
    Builtin_Register("round", RealOfReal<Math_Round>, 1, 0);
    Builtin_Register("floor", RealOfReal<Math_Floor>, 1, 0);
    Builtin_Register("ceil", RealOfReal<Math_Ceil>, 1, 0);
    Builtin_Register("sign", RealOfReal<Math_Sign>, 1, 0);
    Builtin_Register("frac", RealOfReal<Math_Frac>, 1, 0);
    Builtin_Register("sin", SingleOfSingle<Math_Sin>, 1, 0);
    Builtin_Register("cos", SingleOfSingle<Math_Cos>, 1, 0);
    Builtin_Register("tan", SingleOfSingle<Math_Tan>, 1, 0);
    Builtin_Register("arcsin", SingleOfSingle<Math_ArcSin>, 1, 0);
    Builtin_Register("arccos", SingleOfSingle<Math_ArcCos>, 1, 0);
    Builtin_Register("arctan", SingleOfSingle<Math_ArcTan>, 1, 0);
    Builtin_Register("arctan2", SingleOfTwoSingles<Math_ArcTan2>, 2, 0);
    Builtin_Register("dsin", SingleOfSingle<Math_DSin>, 1, 0);
    Builtin_Register("dcos", SingleOfSingle<Math_DCos>, 1, 0);
    Builtin_Register("dtan", SingleOfSingle<Math_DTan>, 1, 0);
    Builtin_Register("darcsin", SingleOfSingle<Math_DArcSin>, 1, 0);
    Builtin_Register("darccos", SingleOfSingle<Math_DArcCos>, 1, 0);
    Builtin_Register("darctan", SingleOfSingle<Math_DArcTan>, 1, 0);
    Builtin_Register("darctan2", SingleOfTwoSingles<Math_DArcTan2>, 2, 0);
    Builtin_Register("degtorad", RealOfReal<Math_DegToRad>, 1, 0);
    Builtin_Register("radtodeg", RealOfReal<Math_RadToDeg>, 1, 0);
    Builtin_Register("min", F_Min, -1, 0);
    Builtin_Register("max", F_Max, -1, 0);
    // The same callbacks as min and max, only registered with a fixed count of three.
    Builtin_Register("min3", F_Min, 3, 0);
    Builtin_Register("max3", F_Max, 3, 0);
    Builtin_Register("mean", F_Mean, -1, 0);
    Builtin_Register("median", F_Median, -1, 0);
    Builtin_Register("clamp", F_Clamp, 3, 1);
    Builtin_Register("lerp", F_Lerp, 3, 1);
    Builtin_Register("point_distance", F_PointDistance, 4, 0);
    Builtin_Register("point_direction", F_PointDirection, 4, 0);
    Builtin_Register("point_distance_3d", F_PointDistance3D, 6, 0);
    Builtin_Register("lengthdir_x", SingleOfTwoSingles<Math_LengthDirX>, 2, 0);
    Builtin_Register("lengthdir_y", SingleOfTwoSingles<Math_LengthDirY>, 2, 0);
    Builtin_Register("dot_product", F_DotProduct, 4, 0);
    Builtin_Register("dot_product_normalised", F_DotProductNormalised, 4, 0);
    // Both spellings of the normalised dot products share one callback.
    Builtin_Register("dot_product_normalized", F_DotProductNormalised, 4, 0);
    Builtin_Register("dot_product_3d", F_DotProduct3D, 6, 0);
    Builtin_Register("dot_product_3d_normalised", F_DotProduct3DNormalised, 6, 0);
    Builtin_Register("dot_product_3d_normalized", F_DotProduct3DNormalised, 6, 0);
    Builtin_Register("math_set_epsilon", F_MathSetEpsilon, 1, 0);
    Builtin_Register("math_get_epsilon", F_MathGetEpsilon, 0, 0);
    Builtin_Register("angle_difference", SingleOfTwoSingles<Math_AngleDifference>, 2, 0);
}

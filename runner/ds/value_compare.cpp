#include "runner/ds/value_compare.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/code/value.h"

double DsPrecision = kDsPrecisionDefault;

namespace {

// The processor's conversions: round to nearest single (overflowing to
// infinity), and truncation with the "integer indefinite" (the lowest value)
// for NaN and everything out of range. Plain casts would be undefined there.
float Single(double d)
{
    if (!(std::fabs(d) > double(FLT_MAX))) return static_cast<float>(d);
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    const float big = std::fabs(d) < limit ? FLT_MAX : INFINITY;
    return d < 0 ? -big : big;
}

int32_t TruncInt32(double d)
{
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

int64_t TruncInt64(double d)
{
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

inline int32_t ByDifference(double d, double precision)
{
    if (std::fabs(d) <= precision) return 0;
    return d < 0 ? -1 : 1;  // NaN: 1
}

inline int32_t ByInteger(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

inline bool IsReal(uint32_t k) { return k == KIND_NUMBER || k == KIND_BOOL; }
inline bool IsInteger(uint32_t k) { return k == KIND_INT32 || k == KIND_INT64; }
inline int64_t IntegerOf(const Value* v) { return Value_Kind(v) == KIND_INT32 ? int64_t(v->i32) : v->i64; }

int32_t CompareStrings(const SharedString* a, const SharedString* b)
{
    if (!a || !b) return 1;
    const char* ta = a->text;
    const char* tb = b->text;
    // A record without text stands for the empty text.
    if (!ta || !tb) {
        const bool emptyA = !ta || !*ta;
        const bool emptyB = !tb || !*tb;
        return emptyA && emptyB ? 0 : 1;
    }
    const int c = std::strcmp(ta, tb);  // unsigned bytes
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int32_t Value_Compare(const Value* a, const Value* b, double precision)
{
    const uint32_t ka = Value_Kind(a);
    const uint32_t kb = Value_Kind(b);

    if (IsReal(ka) && IsReal(kb)) return ByDifference(a->real - b->real, precision);
    if (ka == KIND_INT32 && kb == KIND_NUMBER) {
        const float d = float(a->i32) - Single(b->real);
        return ByDifference(double(d), precision);
    }
    if (ka == KIND_NUMBER && kb == KIND_INT32) {
        const float d = Single(a->real) - float(b->i32);
        return ByDifference(double(d), precision);
    }
    if (ka == KIND_INT64 && kb == KIND_NUMBER) return ByInteger(a->i64, TruncInt64(b->real));
    if (ka == KIND_NUMBER && kb == KIND_INT64) return ByInteger(TruncInt64(a->real), b->i64);
    if (ka == KIND_BOOL && kb == KIND_INT32) return ByInteger(TruncInt32(a->real), b->i32);
    if (ka == KIND_INT32 && kb == KIND_BOOL) return ByInteger(a->i32, TruncInt32(b->real));
    if (ka == KIND_BOOL && kb == KIND_INT64) return ByInteger(TruncInt64(a->real), b->i64);
    if (ka == KIND_INT64 && kb == KIND_BOOL) return ByInteger(a->i64, TruncInt64(b->real));
    if (IsInteger(ka) && IsInteger(kb)) return ByInteger(IntegerOf(a), IntegerOf(b));

    if (ka == kb) {
        switch (ka) {
        case KIND_STRING: return CompareStrings(a->str, b->str);
        case KIND_ARRAY: return (a->arr && a->arr == b->arr) ? 0 : 1;
        case KIND_PTR: {
            const uintptr_t pa = reinterpret_cast<uintptr_t>(a->ptr);
            const uintptr_t pb = reinterpret_cast<uintptr_t>(b->ptr);
            if (pa == pb) return 0;
            return pa < pb ? 1 : -1;
        }
        case KIND_UNDEFINED: return 0;
        default: break;
        }
    }
    return ka == KIND_NUMBER ? -1 : 1;
}

void Ds_SetPrecision(double p) { DsPrecision = std::fabs(p); }

void F_DsSetPrecision(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Ds_SetPrecision(Arg_GetReal(args, 0));
}

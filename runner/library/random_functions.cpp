// The random-number builtins. The generator's sequence for a seed is
// behaviour (replays re-simulate it), so each builtin's number and order of
// draws is fixed (math_functions.h notes it for each).
#include "runner/library/math_functions.h"

#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/random.h"
#include "runner/core/thread.h"
#include "runner/code/builtin_result.h"

double Math_Random(double n) { return Random_Real(1.0) * n; }

double Math_RandomRange(double a, double b)
{
    double lo = b, hi = a;
    if (b > a) {
        lo = a;
        hi = b;
    }
    return lo + Random_Real(1.0) * (hi - lo);
}

int64_t Math_RandomInt64(int64_t m)
{
    const uint64_t low = Random_Next();
    const uint64_t high = Random_Next() & 0x7fffffffu;
    const uint64_t r = (high << 32) | low;
    if (m == 0) return 0;  // no caller passes it; a division by zero would end the run
    // s * (r mod (s * m)) with s the sign of m, in wrapping arithmetic, so
    // that m = -2^63 (from the ends of the 64-bit range) behaves as it would.
    const uint64_t magnitude = m < 0 ? 0 - uint64_t(m) : uint64_t(m);
    const uint64_t rem = r % magnitude;
    return int64_t(m < 0 ? 0 - rem : rem);
}

double Math_IRandom(int64_t n)
{
    const uint64_t un = uint64_t(n);
    const int64_t m = int64_t(n >= 0 ? un + 1 : un - 1);
    return double(Math_RandomInt64(m));
}

double Math_IRandomRange(int64_t a, int64_t b)
{
    const int64_t lo = a < b ? a : b;
    const int64_t diff = int64_t(uint64_t(a) - uint64_t(b));
    const uint64_t magnitude = diff < 0 ? 0 - uint64_t(diff) : uint64_t(diff);
    const int64_t span = int64_t(magnitude + 1);
    return double(int64_t(uint64_t(lo) + uint64_t(Math_RandomInt64(span))));
}

namespace {

// One draw. Through a float, as the index always went: counts above 2^24
// may round up, hence the limit.
int32_t ChooseIndex(int32_t count)
{
    const int32_t k = int32_t(std::floor(float(Random_Int(count))));
    return k > count - 1 ? count - 1 : k;
}

}  // namespace

void Math_Choose(Value* result, int32_t count, Value* const* values)
{
    if (count <= 0) {
        Result_SetReal(result, 0.0);
        return;
    }
    Value_Assign(result, values[ChooseIndex(count)]);
}

void Math_SetSeed(uint32_t seed) { Random_Seed(seed); }

uint32_t Math_RandomizeSeed(int64_t t)
{
    const uint32_t low = uint32_t(uint64_t(t));
    const uint32_t high = uint32_t(uint64_t(t) >> 32);
    return (high + low) ^ (uint32_t(t >> 16) & 0xffffu) ^ (low << 16);
}

uint32_t Math_Randomize()
{
    // The clock's own reading plus the raw counter value it started from:
    // together the raw counter now.
    const uint32_t seed = Math_RandomizeSeed(int64_t(uint64_t(Clock_Microseconds()) + uint64_t(Clock_StartReading())));
    Random_Seed(seed);
    return seed;
}

uint32_t Math_GetSeed() { return Random_GetSeed(); }

void Math_UseOldRandom(int32_t x) { Random_UseOldVersion(x > 0); }

namespace {

void F_Random(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Math_Random(Arg_GetReal(args, 0)));
}

void F_RandomRange(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    Result_SetReal(result, Math_RandomRange(a, b));
}

void F_IRandom(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Math_IRandom(Arg_GetInt64(args, 0)));
}

void F_IRandomRange(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int64_t a = Arg_GetInt64(args, 0);
    const int64_t b = Arg_GetInt64(args, 1);
    Result_SetReal(result, Math_IRandomRange(a, b));
}

void F_RandomSetSeed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Math_SetSeed(Arg_GetUInt32(args, 0));
    Result_SetReal(result, 0.0);
}

void F_RandomGetSeed(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, double(Math_GetSeed()));
}

void F_Randomize(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, double(Math_Randomize()));
}

void F_RandomUseOldVersion(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Math_UseOldRandom(Arg_GetInt32(args, 0));
    Result_SetReal(result, 0.0);
}

void F_Choose(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    Result_SetReal(result, 0.0);
    if (argc <= 0) return;
    Value_Assign(result, &args[ChooseIndex(argc)]);
}

}  // namespace

void RandomFunctions_Register()
{
    Builtin_Register("random", F_Random, 1, 0);
    Builtin_Register("random_range", F_RandomRange, 2, 0);
    Builtin_Register("irandom", F_IRandom, 1, 0);
    Builtin_Register("irandom_range", F_IRandomRange, 2, 0);
    Builtin_Register("random_set_seed", F_RandomSetSeed, 1, 0);
    Builtin_Register("random_get_seed", F_RandomGetSeed, 0, 0);
    Builtin_Register("randomize", F_Randomize, 0, 0);
    Builtin_Register("randomise", F_Randomize, 0, 0);
    Builtin_Register("random_use_old_version", F_RandomUseOldVersion, 1, 0);
    Builtin_Register("choose", F_Choose, -1, 0);
}

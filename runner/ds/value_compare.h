// The one ordering of script values behind every search, lookup and sort of
// the data structures, and behind the compiled game's comparisons.
#pragma once
#include <cstdint>

#include "runner/code/builtin_current.h"

struct Value;

// -1 (a before b), 0 (equal) or 1 (a after b). Reals are equal within
// precision: the data structures pass DsPrecision, compiled comparisons
// MathEpsilon. Only the low 24 bits of the kind words take part. Pure: no
// allocation, no report.
int32_t Value_Compare(const Value* a, const Value* b, double precision);

// The data structures' tolerance, held for the whole process (1e-8 at start),
// always non-negative.
extern double DsPrecision;
constexpr double kDsPrecisionDefault = 0.00000001;
// Stores |p|.
void Ds_SetPrecision(double p);

// ds_set_precision(p): registered by the data-structure family.
void F_DsSetPrecision(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);

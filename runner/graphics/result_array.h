// Builtin results that are one row of numbers (and texts).
#pragma once

struct Value;

// The result becomes an array of one row of n numbers.
void Graphics_NewResultArray(Value* result, int n, const double* values);
// The same, but an element whose text is not null becomes that string.
void Graphics_NewResultArrayMixed(Value* result, int n, const double* values, const char* const* texts);

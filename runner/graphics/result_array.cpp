/*
 * Turns a builtin's result into a one-row array of numbers and strings, releasing first whatever
 * the result held before.
 */
#include "runner/graphics/result_array.h"

#include "runner/code/array.h"
#include "runner/code/value.h"

void Graphics_NewResultArrayMixed(Value* result, int n, const double* values, const char* const* texts)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->arr = Array_New(result);
    result->flags = 0;
    result->kind = KIND_ARRAY;
    // From the end, so the row grows once.
    for (int i = n - 1; i >= 0; --i) {
        Value v{};
        // A null table, or a null entry in it, falls back to the number at the same index.
        if (texts && texts[i]) {
            Value_SetString(&v, texts[i]);
        } else {
            v.real = values[i];
            v.kind = KIND_NUMBER;
        }
        Array_SetValue(result, &v, i);
        if (Value_NeedsFree(&v)) Value_Free(&v);
    }
}

void Graphics_NewResultArray(Value* result, int n, const double* values)
{
    Graphics_NewResultArrayMixed(result, n, values, nullptr);
}

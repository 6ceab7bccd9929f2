// Type tests, kind conversions and the array builtins. The writing builtins
// change the array their argument shares, in place: every holder of that
// array sees the change (no copy-on-write here, unlike script assignment).
#include <cstring>
#include <iterator>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/ds/value_compare.h"
#include "runner/code/builtin_result.h"
#include "runner/library/math_functions.h"

namespace {

using Fn = void (*)(Value*, CInstance*, CInstance*, int32_t, Value*);

// The whole kind word takes part: a value carrying a mark in its high byte
// passes no test.
template <uint32_t K>
void F_IsKind(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The answer is a number, not a bool. is_real accepts KIND_NUMBER only; integers and bools
    // have tests of their own.
    Result_SetReal(result, args[0].kind == K ? 1.0 : 0.0);
}

void F_TypeOf(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetText(result, Value_KindName(&args[0]));
}

void F_Bool(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The converter takes a non-const pointer, so it gets a local copy and the argument keeps its
    // kind. F_Int64 and F_Ptr do the same.
    Value copy = args[0];
    const bool b = Value_ToBool(&copy);
    // A bool keeps its value in the real field, as 1.0 or 0.0, and only the kind sets it apart
    // from a number.
    result->real = b ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

void F_Int64(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Value copy = args[0];
    const int64_t i = Value_ToInt64(&copy);
    result->i64 = i;
    result->flags = 0;
    result->kind = KIND_INT64;
}

void F_Ptr(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Value copy = args[0];
    const intptr_t p = Value_ToPtr(&copy);
    result->ptr = reinterpret_cast<void*>(p);
    result->flags = 0;
    result->kind = KIND_PTR;
}

// Compares the whole kind word, so an array carrying a mark is not one for array_length_1d and the
// get builtins. The other array builtins go through Value_Kind.
bool IsArray(const Value* v) { return v->kind == KIND_ARRAY; }

void F_ArrayLength1D(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const SharedArray* a = IsArray(&args[0]) ? args[0].arr : nullptr;
    // Only row 0 is measured. A non-array, a null array and one without rows all give 0.
    Result_SetReal(result, a && a->rowCount > 0 ? a->rows[0].length : 0);
}

void F_ArrayLength2D(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const SharedArray* a = Value_Kind(&args[0]) == KIND_ARRAY ? args[0].arr : nullptr;
    const int32_t r = Arg_GetInt32(args, 1);
    // A row outside the array gives 0 without an error.
    Result_SetReal(result, a && r >= 0 && r < a->rowCount ? a->rows[r].length : 0);
}

void F_ArrayHeight2D(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Any argument count other than 1 also gives 0.
    const SharedArray* a = argc == 1 && Value_Kind(&args[0]) == KIND_ARRAY ? args[0].arr : nullptr;
    Result_SetReal(result, a ? a->rowCount : 0);
}

// The element read service without taking ownership of a borrowed array:
// the result becomes a copy of the cell, or the number 0 with the index
// error recorded.
bool ReadElement(Value* result, const Value* array, int32_t index)
{
    SharedArray* a = array->arr;
    // One index carries both row and column, so the 1D and 2D builtins can share this read.
    // Array_PackIndex builds such an index from a pair.
    const int32_t row = Array_IndexRow(index), column = Array_IndexColumn(index);
    if (a && row >= 0 && row < a->rowCount && column >= 0 && column < a->rows[row].length) {
        Value_Assign(result, &a->rows[row].items[column]);
        return true;
    }
    const bool rowExists = a && row >= 0 && row < a->rowCount;
    // The record is shared state that outlives the call. Reading column 5 of a single row of 3
    // stores row 0, column 5, 1 row and length 3; a missing row stores length -1.
    ArrayIndexError = {1, row, column, a ? a->rowCount : 0, rowExists ? a->rows[row].length : -1};
    Result_SetReal(result, 0.0);
    return false;
}

void F_ArrayGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A non-array or null array leaves the result untouched and raises nothing.
    if (!IsArray(&args[0]) || !args[0].arr) return;
    // An earlier read, such as one through F_ArrayGet2D, can leave the flag set. Without clearing
    // it, a good read here would be reported as failed.
    ArrayIndexError.failed = 0;
    ReadElement(result, &args[0], Arg_GetInt32(args, 1));
    if (ArrayIndexError.failed) {
        // Reported once: a caught error leaves no flag for the next read.
        ArrayIndexError.failed = 0;
        const ArrayIndexErrorRecord e = ArrayIndexError;
        VM_Error("array_get :: Index [%d,%d] out of range [%d,%d]", e.row, e.column, e.rowCount, e.rowLength);
    }
}

void F_ArrayGet2D(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc != 3 || !IsArray(&args[0]) || !args[0].arr) return;
    // Unlike F_ArrayGet, this raises no error for an index out of range: the result is 0 and the
    // failure stays in ArrayIndexError.
    ReadElement(result, &args[0], Array_PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

// Selects what the setter returns: plain leaves the result alone, pre gives the value just stored,
// and post gives the element as it was before.
enum SetMode { kSetPlain, kSetPre, kSetPost };

struct SetTexts {
    // Also tells the two forms apart: 3 means one index, 4 a row and a column.
    int32_t argc;
    const char* notArray;
    const char* wrongCount;
};
constexpr SetTexts k1D = {3, "array_set :: argument 0 is not an array", "array_set :: takes 3 arguments"};
constexpr SetTexts k2D = {4, "array_set_2d :: argument 0 is not an array", "array_set_2d :: takes 4 arguments"};

void ArraySet(Value* result, int32_t argc, Value* args, const SetTexts& texts, SetMode mode)
{
    // Worked out before the count is checked, because with a wrong count a non-array first
    // argument is the error that gets reported.
    const bool isArray = argc > 0 && Value_Kind(&args[0]) == KIND_ARRAY;
    if (argc != texts.argc) {
        VM_Error("%s", isArray ? texts.wrongCount : texts.notArray);
        return;
    }
    const int32_t index = texts.argc == 3 ? Arg_GetInt32(args, 1)
                                          : Array_PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    // The value is the last argument in both forms: args[2] for 1D and args[3] for 2D.
    const Value* value = &args[texts.argc - 1];
    if (mode == kSetPost) {
        if (!isArray) {
            VM_Error("trying to index a variable which is not an array");
            return;
        }
        // Must run before the store, which would overwrite the old element. With 5 in the cell,
        // setting 9 returns 5. A missing element returns 0 and records an index error, and the
        // store still goes ahead.
        if (args[0].arr) ReadElement(result, &args[0], index);
    } else if (!isArray) {
        VM_Error("%s", texts.notArray);
        return;
    }
    // With a null array nothing is stored, and in pre mode the result stays unset too.
    if (!args[0].arr) return;
    Array_SetValue(&args[0], value, index);
    if (mode == kSetPre) Value_Assign(result, value);
}

template <SetMode M>
void F_ArraySet(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    ArraySet(result, argc, args, k1D, M);
}

template <SetMode M>
void F_ArraySet2D(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    ArraySet(result, argc, args, k2D, M);
}

void F_ArrayEquals(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Set to false at the start, so every early return below, errors included, leaves a finished
    // answer.
    result->real = 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
    if (argc != 2) {
        VM_Error("array_equals :: takes 2 arguments");
        return;
    }
    const bool aIsArray = Value_Kind(&args[0]) == KIND_ARRAY;
    if (!aIsArray || Value_Kind(&args[1]) != KIND_ARRAY) {
        VM_Error("%s", aIsArray ? "array_equals :: argument 1 is not an array"
                                : "array_equals :: argument 0 is not an array");
        return;
    }
    const SharedArray* a = args[0].arr;
    const SharedArray* b = args[1].arr;
    // A null array counts as having no rows and equals another array without rows. The loop then
    // doesn't run, so the null pointers are never followed.
    const int32_t rows = a ? a->rowCount : 0;
    if (rows != (b ? b->rowCount : 0)) return;
    for (int32_t r = 0; r < rows; ++r) {
        const ArrayRow& x = a->rows[r];
        const ArrayRow& y = b->rows[r];
        // Rows may differ in length within one array, so each pair is compared by length before
        // its items; this also keeps c inside both rows.
        if (x.length != y.length) return;
        for (int32_t c = 0; c < x.length; ++c)
            if (Value_Compare(&x.items[c], &y.items[c], MathEpsilon) != 0) return;
    }
    result->real = 1.0;
}

void F_ArrayCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Read before the result is freed, so the count is already at hand when the old value goes.
    const int32_t n = argc >= 1 ? Arg_GetInt32(args, 0) : 0;
    if (Value_NeedsFree(result)) Value_Free(result);
    result->arr = Array_New(result);
    result->flags = 0;
    result->kind = KIND_ARRAY;
    // A count of zero or less leaves a valid array with no elements.
    if (n <= 0) return;
    if (argc < 2) {
        // Without a fill value only the last element is written, and the row grows to reach it: n
        // = 4 writes index 3.
        Value zero;
        zero.real = 0.0;
        zero.flags = 0;
        zero.kind = KIND_NUMBER;
        Array_SetValue(result, &zero, n - 1);
        return;
    }
    // From the end, so the row grows once.
    for (int32_t i = n - 1; i >= 0; --i) Array_SetValue(result, &args[1], i);
}

void F_ArrayCopy(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc != 5) {
        VM_Error("array_copy :: takes 5 arguments");
        return;
    }
    const bool destIsArray = Value_Kind(&args[0]) == KIND_ARRAY;
    if (!destIsArray || Value_Kind(&args[2]) != KIND_ARRAY) {
        VM_Error("%s", destIsArray ? "array_copy :: argument 2 is not an array"
                                   : "array_copy :: argument 0 is not an array");
        return;
    }
    const int32_t destIndex = Arg_GetInt32(args, 1);
    const int32_t srcIndex = Arg_GetInt32(args, 3);
    const int32_t length = Arg_GetInt32(args, 4);
    if (!args[0].arr) return;
    // Last to first: a copy to a higher place in the same array works.
    for (int32_t k = length - 1; k >= 0; --k) {
        // A missing source cell is skipped, so the destination keeps what it had at that place.
        const Value* cell = Array_ElementPtr(&args[2], srcIndex + k);
        if (!cell) continue;
        // The value is held in a temporary because source and destination can be the same array,
        // and storing into it may grow the row and move the cell being read. The temporary is
        // released after each store.
        Value copy;
        Value_Copy(&copy, cell);
        Array_SetValue(&args[0], &copy, destIndex + k);
        Value_Free(&copy);
    }
}

struct Entry {
    const char* name;
    Fn fn;
    // -1 is used for array_create, which looks at argc itself because its size and fill value are
    // optional.
    int32_t argc;
};

// The names are what scripts call, so their spelling matters: the 2D get and set entries have a
// capital D, the length and height ones a small d.
const Entry kTypeFamily[] = {
    {"is_real", F_IsKind<KIND_NUMBER>, 1},
    {"is_string", F_IsKind<KIND_STRING>, 1},
    {"is_array", F_IsKind<KIND_ARRAY>, 1},
    {"is_ptr", F_IsKind<KIND_PTR>, 1},
    {"is_vec3", F_IsKind<KIND_VEC3>, 1},
    {"is_undefined", F_IsKind<KIND_UNDEFINED>, 1},
    {"is_int32", F_IsKind<KIND_INT32>, 1},
    {"is_vec4", F_IsKind<KIND_VEC4>, 1},
    {"is_matrix", F_IsKind<KIND_VEC44>, 1},
    {"is_int64", F_IsKind<KIND_INT64>, 1},
    {"is_bool", F_IsKind<KIND_BOOL>, 1},
    {"typeof", F_TypeOf, 1},
    {"bool", F_Bool, 1},
    {"int64", F_Int64, 1},
    {"ptr", F_Ptr, 1},
    {"array_length_1d", F_ArrayLength1D, 1},
    {"array_length_2d", F_ArrayLength2D, 2},
    {"array_height_2d", F_ArrayHeight2D, 1},
    {"array_get", F_ArrayGet, 2},
    {"array_set", F_ArraySet<kSetPlain>, 3},
    {"array_set_pre", F_ArraySet<kSetPre>, 3},
    {"array_set_post", F_ArraySet<kSetPost>, 3},
    {"array_get_2D", F_ArrayGet2D, 3},
    {"array_set_2D", F_ArraySet2D<kSetPlain>, 4},
    {"array_set_2D_pre", F_ArraySet2D<kSetPre>, 4},
    {"array_set_2D_post", F_ArraySet2D<kSetPost>, 4},
    {"array_equals", F_ArrayEquals, 2},
    {"array_create", F_ArrayCreate, -1},
    {"array_copy", F_ArrayCopy, 5},
};

}  // namespace

// A new builtin needs only a row in the table, as the loop registers each entry.
void TypeFunctions_Register()
{
    for (const Entry& e : kTypeFamily) Builtin_Register(e.name, e.fn, e.argc, 0);
}

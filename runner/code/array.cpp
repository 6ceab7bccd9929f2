/*
 * Grows, shares and indexes script arrays, whose rows each keep their own block of cells.
 * Value_WriteIndexed settles who may write before it calls Array_SetValue: the owner or a sole
 * holder writes in place, while another holder first gets a private copy from Array_CopyOnWrite.
 * Array_SetValue makes no such check itself. Owners are addresses of values, so GrowRow repairs
 * them when cells move. Value_ReadIndexed and Array_SetValue leave the details of a bad index in
 * ArrayIndexError, while Value_ReadIndex2D raises VM_Error.
 */
#include "runner/code/array.h"

#include <cstring>

#include "runner/code/error_hooks.h"
#include "runner/core/memory.h"

ArrayIndexErrorRecord ArrayIndexError = {};

namespace {

constexpr const char* kTag = "Files/Code/Code_Main";

// New rows have no cells.
void GrowRows(SharedArray* a, int32_t rowCount, int line)
{
    auto* rows = static_cast<ArrayRow*>(
        MemoryManager_Realloc(a->rows, sizeof(ArrayRow) * size_t(rowCount), kTag, line));
    // Needs rowCount to be above the old count, which callers ensure by growing only when the row
    // is out of range. Moving the rows does not move their cells, so no owner needs repair here.
    std::memset(rows + a->rowCount, 0, sizeof(ArrayRow) * size_t(rowCount - a->rowCount));
    a->rows = rows;
    a->rowCount = rowCount;
}

// New cells are all zero bytes: the number 0. Arrays owned by a cell that
// moved follow it, so the owner keeps writing in place.
void GrowRow(ArrayRow* row, int32_t length, int line)
{
    // Kept as a number because the old block may be gone after the reallocation, when only its
    // address is still of use.
    const auto oldBase = reinterpret_cast<uintptr_t>(row->items);
    auto* items = static_cast<Value*>(MemoryManager_Realloc(row->items, sizeof(Value) * size_t(length), kTag, line));
    std::memset(items + row->length, 0, sizeof(Value) * size_t(length - row->length));
    if (oldBase && reinterpret_cast<uintptr_t>(items) != oldBase) {
        for (int32_t c = 0; c < row->length; ++c) {
            Value* cell = &items[c];
            // Cell c used to sit at oldBase plus c cells. Only an array owned by that very cell is
            // redirected; one owned by a value elsewhere keeps its owner.
            if (Value_Kind(cell) == KIND_ARRAY && cell->arr &&
                reinterpret_cast<uintptr_t>(cell->arr->owner) == oldBase + sizeof(Value) * size_t(c))
                cell->arr->owner = cell;
        }
    }
    row->items = items;
    row->length = length;
}

// A count held across a store whose source may be released by that store
// (the source is the very cell, or lives in what the cell drops). Dropped
// with a plain decrement: the stored copy holds its own count by then.
void Pin(const Value& v)
{
    // Storing a cell's only string into itself takes its count from 1 to 2 here, to 1 when the
    // cell is released, to 2 with the new copy and back to 1 in Unpin.
    switch (Value_Kind(&v)) {
    case KIND_STRING:
        if (v.str) ++v.str->count;
        break;
    case KIND_ARRAY:
        if (v.arr) ++v.arr->count;
        break;
    default:
        break;
    }
}

void Unpin(const Value& v)
{
    switch (Value_Kind(&v)) {
    case KIND_STRING:
        if (v.str) --v.str->count;
        break;
    case KIND_ARRAY:
        if (v.arr) --v.arr->count;
        break;
    default:
        break;
    }
}

// Release the cell, make it undefined, then copy in (an ownerless nested
// array gets the cell as owner).
void StoreCell(Value* cell, const Value& src)
{
    if (Value_NeedsFree(cell)) Value_Free(cell);
    Value_SetUndefined(cell);
    Value_Copy(cell, &src);
}

// Looks up without growing; null covers a missing array as well as a row or column out of range.
// The row is checked first because its length cannot be read otherwise.
Value* CellAt(SharedArray* a, int32_t row, int32_t column)
{
    if (!a || row < 0 || row >= a->rowCount || column < 0) return nullptr;
    ArrayRow* r = &a->rows[row];
    if (column >= r->length) return nullptr;
    return &r->items[column];
}

}  // namespace

SharedArray* Array_New(Value* owner)
{
    auto* a = static_cast<SharedArray*>(MemoryManager_Alloc(sizeof(SharedArray), kTag, 487, true));
    // The one count belongs to the value that the caller stores the array in.
    a->count = 1;
    a->rows = nullptr;
    a->owner = owner;
    a->visitMark = 0;
    a->rowCount = 0;
    return a;
}

// The copy goes one level deep: rows and cells are new, but a nested array is passed through
// Value_Copy and not cloned here.
SharedArray* Array_CopyOnWrite(SharedArray* array, Value* newOwner)
{
    SharedArray* n = Array_New(newOwner);
    const int32_t rowCount = array->rowCount > 0 ? array->rowCount : 0;
    n->rowCount = rowCount;
    if (rowCount > 0) {
        n->rows = static_cast<ArrayRow*>(MemoryManager_Alloc(sizeof(ArrayRow) * size_t(rowCount), kTag, 550, true));
        for (int32_t r = 0; r < rowCount; ++r) {
            const ArrayRow& from = array->rows[r];
            ArrayRow& to = n->rows[r];
            if (from.length <= 0) {
                to.length = 0;
                to.items = nullptr;
                continue;
            }
            to.length = from.length;
            to.items = static_cast<Value*>(MemoryManager_Alloc(sizeof(Value) * size_t(from.length), kTag, 565, true));
            for (int32_t c = 0; c < from.length; ++c) Value_Copy(&to.items[c], &from.items[c]);
        }
    }
    // A bare decrement that frees nothing at zero, so call this only while another value still
    // holds the array. Both callers test for a count other than 1.
    --array->count;
    return n;
}

Value* Array_ElementForWrite(Value* v, int32_t index)
{
    if (Value_Kind(v) != KIND_ARRAY || !v->arr) {
        if (Value_NeedsFree(v)) Value_Free(v);
        v->flags = 0;
        v->i64 = 0;
        v->kind = KIND_ARRAY;
        v->arr = Array_New(v);
    } else if (v->arr->owner != v && v->arr->count != 1) {
        v->arr = Array_CopyOnWrite(v->arr, v);
    }
    SharedArray* a = v->arr;
    const int32_t row = Array_IndexRow(index), column = Array_IndexColumn(index);
    if (row >= a->rowCount) GrowRows(a, row + 1, 876);
    // Checked after row growth, so index -1, which splits into row 0 and column -1, can still add
    // a row to an empty array before null is returned.
    if (row < 0 || column < 0) return nullptr;
    ArrayRow* r = &a->rows[row];
    if (column >= r->length) GrowRow(r, column + 1, 889);
    return &r->items[column];
}

// Writes into the array whoever shares it; go through Value_WriteIndexed when copy-on-write is
// wanted. A v without an array is left alone and no error is recorded.
void Array_SetValue(Value* v, const Value* src, int32_t index)
{
    if (Value_Kind(v) != KIND_ARRAY || !v->arr) return;
    Trace_Begin("Array Set Value");
    // Taken before growth: src may be a cell that growth moves.
    const Value s = *src;
    Pin(s);
    SharedArray* a = v->arr;
    const int32_t row = Array_IndexRow(index), column = Array_IndexColumn(index);
    if (row >= a->rowCount) GrowRows(a, row + 1, 744);
    if (row < 0 || column < 0) {
        // With a negative column the row already exists thanks to the growth above, so its length
        // can be read; a negative row is recorded with length -1.
        ArrayIndexError = {1, row, column, a->rowCount, row < 0 ? -1 : a->rows[row].length};
    } else {
        ArrayRow* r = &a->rows[row];
        if (column >= r->length) GrowRow(r, column + 1, 757);
        StoreCell(&r->items[column], s);
    }
    Unpin(s);
    Trace_End();
}

void Value_WriteIndexed(Value* dst, const Value* src, int32_t index)
{
    if (index == ARRAY_INDEX_NONE) {
        if (dst == src) return;
        // The source claims an ownerless array before it is shared, so src goes on writing in
        // place and dst is the one to copy at its first indexed write.
        if (Value_Kind(dst) == KIND_ARRAY && Value_Kind(src) == KIND_ARRAY && src->arr && !src->arr->owner)
            src->arr->owner = const_cast<Value*>(src);
        Value_Assign(dst, src);
        return;
    }
    if (Value_Kind(dst) != KIND_ARRAY) {
        if (Value_NeedsFree(dst)) Value_Free(dst);
        // Clearing the payload leaves arr null, which makes the next test create a fresh array.
        dst->i64 = 0;
        dst->kind = KIND_ARRAY;
    }
    if (!dst->arr)
        dst->arr = Array_New(dst);
    else if (dst->arr->owner != dst && dst->arr->count != 1)
        dst->arr = Array_CopyOnWrite(dst->arr, dst);
    // Only a sole holder gets here without an owner, since a shared ownerless array was copied
    // just above.
    if (!dst->arr->owner) dst->arr->owner = dst;
    Array_SetValue(dst, src, index);
}

bool Value_ReadIndexed(Value* dst, Value* src, int32_t index)
{
    if (Value_Kind(src) != KIND_ARRAY) {
        // After the report the index is ignored: dst receives the whole value and the read counts
        // as successful.
        if (index != ARRAY_INDEX_NONE) VM_Error("trying to index a variable which is not an array");
        Value_Assign(dst, src);
        return true;
    }
    SharedArray* a = src->arr;
    if (a && !a->owner) a->owner = src;
    if (index == ARRAY_INDEX_NONE) {
        Value_Assign(dst, src);
        return true;
    }
    const int32_t row = Array_IndexRow(index), column = Array_IndexColumn(index);
    if (Value* cell = CellAt(a, row, column)) {
        Value_Assign(dst, cell);
        return true;
    }
    const bool rowExists = a && row >= 0 && row < a->rowCount;
    // Filled before dst is released, as that release could drop this array. Reading column 5 of a
    // single row of 3 cells records row 0, column 5, row count 1 and row length 3.
    ArrayIndexError = {1, row, column, a ? a->rowCount : 0, rowExists ? a->rows[row].length : -1};
    if (Value_NeedsFree(dst)) Value_Free(dst);
    dst->real = 0.0;
    dst->flags = 0;
    dst->kind = KIND_NUMBER;
    return false;
}

// The pointer leads into the array as it is, shared or not, so a write through it skips
// copy-on-write. Growth of the row can leave it dangling.
Value* Array_ElementPtr(Value* v, int32_t index)
{
    if (Value_Kind(v) == KIND_UNSET) {
        VM_Error("ARRAY argument is unset");
        return nullptr;
    }
    if (Value_Kind(v) != KIND_ARRAY) return nullptr;
    return CellAt(v->arr, Array_IndexRow(index), Array_IndexColumn(index));
}

Value* Value_ReadIndex2D(Value* v, int32_t index)
{
    // A value of array kind that has no array yet is treated like a non-array and returned itself.
    if (Value_Kind(v) != KIND_ARRAY || !v->arr) {
        VM_Error("trying to index variable that is not an array");
        return v;
    }
    SharedArray* a = v->arr;
    if (!a->owner) a->owner = v;
    const int32_t row = Array_IndexRow(index), column = Array_IndexColumn(index);
    if (row < 0 || row >= a->rowCount) {
        VM_Error("first index out of bounds request %d maximum size is %d", row, a->rowCount);
        return nullptr;
    }
    ArrayRow* r = &a->rows[row];
    if (column < 0 || column >= r->length) {
        VM_Error("second index out of bounds request %d,%d maximum size is %d", row, column, r->length);
        return nullptr;
    }
    return &r->items[column];
}

void SharedArray_CopyValue(Value* dst, const Value* src)
{
    if (Value_Kind(src) == KIND_ARRAY) {
        Value_Copy(dst, src);
        return;
    }
    // The old contents of dst are never read or released, since they may be garbage.
    dst->i64 = 0;
    dst->flags = 0;
    dst->kind = KIND_UNSET;
}

void DsGrid_SetCell(DsGridHeader* grid, int32_t x, int32_t y, const Value* value)
{
    // With width 10, cell (3, 2) is number 23. The size_t arithmetic keeps large grids from
    // overflowing 32 bits.
    Value* cell = &grid->cells[size_t(y) * size_t(grid->width) + size_t(x)];
    const Value s = *value;
    // value may be the cell itself, whose contents StoreCell releases before copying.
    Pin(s);
    StoreCell(cell, s);
    Unpin(s);
}

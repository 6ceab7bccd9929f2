// Script arrays: one or two dimensions, grown on write, shared by count with
// copy-on-write that lets the owner value write in place.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

struct ArrayRow {
    int32_t length;
    Value* items;
};

struct SharedArray {
    int32_t count;  // values holding the array
    ArrayRow* rows;
    Value* owner;  // the value that writes in place, or null
    uint32_t visitMark;  // text conversion's cycle guard
    int32_t rowCount;
};

// An access carries one index, row * 32000 + column, split by truncating division.
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;  // the whole value, no index
constexpr int32_t ARRAY_ROW_STRIDE = 32000;
inline int32_t Array_PackIndex(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }
inline int32_t Array_IndexRow(int32_t index) { return index / ARRAY_ROW_STRIDE; }
inline int32_t Array_IndexColumn(int32_t index) { return index % ARRAY_ROW_STRIDE; }

// The last failed indexed read or store; set, never cleared here.
struct ArrayIndexErrorRecord {
    uint8_t failed;
    int32_t row;
    int32_t column;
    int32_t rowCount;  // 0 when there was no array
    int32_t rowLength;  // -1 when the row does not exist
};
extern ArrayIndexErrorRecord ArrayIndexError;

SharedArray* Array_New(Value* owner);
// A copy of array for newOwner; array loses one count.
SharedArray* Array_CopyOnWrite(SharedArray* array, Value* newOwner);
// The cell to store into, making v an array, copying a shared array and
// growing it; null for a negative row or column.
Value* Array_ElementForWrite(Value* v, int32_t index);
// Stores a copy of src into v's array (which v must already hold), growing it.
void Array_SetValue(Value* v, const Value* src, int32_t index);
// Plain assignment for ARRAY_INDEX_NONE, else an indexed store with copy-on-write.
void Value_WriteIndexed(Value* dst, const Value* src, int32_t index);
// dst becomes src or its element; false (dst the number 0) when the element is missing.
bool Value_ReadIndexed(Value* dst, Value* src, int32_t index);
// The cell, or null; no growth.
Value* Array_ElementPtr(Value* v, int32_t index);
// The compiled game's element read: reports bad indices and returns null;
// a value that is no array is returned itself.
Value* Value_ReadIndex2D(Value* v, int32_t index);
// dst (uninitialised) shares src's array; KIND_UNSET when src is no array.
void SharedArray_CopyValue(Value* dst, const Value* src);

// The start of a grid of values: width * height cells, row after row.
struct DsGridHeader {
    Value* cells;
    int32_t width;
};
// The caller has checked x and y.
void DsGrid_SetCell(DsGridHeader* grid, int32_t x, int32_t y, const Value* value);

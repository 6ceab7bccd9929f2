/*
 * Checks the shared, reference-counted arrays behind script values: how one packed index addresses
 * a row and a column, when a store changes the array in place, and when it makes a copy. An array
 * records the address of the value that owns it. The owner writes in place even while others share
 * the array, and another holder copies first unless it is the last one. Most tests build an array
 * through a value, share it with Value_Copy, then compare record pointers, counts and owners. The
 * values must therefore stay at one address, and each is released at the end.
 */
#include "runner/code/array.h"
#include "tests/code/value_fixture.h"

namespace {

class ArrayTest : public ValueFixture {
protected:
    void SetUp() override
    {
        ValueFixture::SetUp();
        // This record of the last failed index is global, so a failure left by one test would be
        // visible in the next.
        ArrayIndexError = {};
    }
};

// Makes *v (where it will stay: the array records its owner's address) a
// one-row array of numbers.
void MakeRow(Value* v, std::initializer_list<double> numbers)
{
    *v = MakeKind(KIND_UNDEFINED);
    // Counts up from column 0 of row 0, so each store lengthens the row by one cell.
    int32_t i = 0;
    for (double d : numbers) {
        Value n = Num(d);
        Value_WriteIndexed(v, &n, i++);
    }
}

// Checks nothing: the value must hold an array that has this row and column. It reads the number
// field whatever the cell's kind is.
double Cell(const Value& v, int32_t row, int32_t column) { return v.arr->rows[row].items[column].real; }

// An index is row * 32000 + column, so 64005 is row 2, column 5. Division truncates towards zero,
// which makes -32001 row -1, column -1, where rounding down would give row -2, column 31999.
TEST_F(ArrayTest, PackedIndicesSplitByTruncatingDivision)
{
    const struct {
        int32_t index, row, column;
    } cases[] = {
        {0, 0, 0}, {31999, 0, 31999}, {32000, 1, 0}, {64005, 2, 5}, {-5, 0, -5}, {-32000, -1, 0}, {-32001, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Array_IndexRow(c.index), c.row) << c.index;
        EXPECT_EQ(Array_IndexColumn(c.index), c.column) << c.index;
    }
    EXPECT_EQ(Array_PackIndex(2, 5), 64005);
    // The lowest 32-bit integer stands for no index at all; reads and writes given it act on the
    // whole value.
    EXPECT_EQ(ARRAY_INDEX_NONE, int32_t(0x80000000u));
}

TEST_F(ArrayTest, OwnerWritesInPlaceOthersCopy)
{
    Value a;
    MakeRow(&a, {1, 2});
    Value b;
    Value_Copy(&b, &a);
    SharedArray* shared = a.arr;
    // The first store through a made it the owner, and copying a to b leaves that unchanged. The
    // rest of the test depends on this.
    ASSERT_EQ(shared->owner, &a);

    Value five = Num(5);
    Value_WriteIndexed(&a, &five, 0);  // through the owner
    EXPECT_EQ(a.arr, shared);
    // The write through a shows in b as well, because both still point to the same record.
    EXPECT_EQ(Cell(b, 0, 0), 5.0);

    Value six = Num(6);
    Value_WriteIndexed(&b, &six, 0);  // not the owner, count 2: b gets its own copy
    EXPECT_NE(b.arr, shared);
    EXPECT_EQ(b.arr->owner, &b);
    // The split moves b's reference to the new record, so both counts end at 1. The copy holds the
    // 5 written earlier and the 2, and then its first cell becomes 6.
    EXPECT_EQ(b.arr->count, 1);
    EXPECT_EQ(shared->count, 1);
    EXPECT_EQ(Cell(b, 0, 0), 6.0);
    EXPECT_EQ(Cell(b, 0, 1), 2.0);
    EXPECT_EQ(Cell(a, 0, 0), 5.0);
    Release(&a);
    Release(&b);
}

// Asking for a cell to write to already splits the array, before anything is assigned: b moves to
// a copy, while a, the owner, keeps the record.
TEST_F(ArrayTest, ElementForWriteFollowsTheSameRule)
{
    Value a;
    MakeRow(&a, {1});
    Value b;
    Value_Copy(&b, &a);
    SharedArray* shared = a.arr;
    Value seven = Num(7);
    Value_Assign(Array_ElementForWrite(&b, 0), &seven);
    EXPECT_NE(b.arr, shared);
    EXPECT_EQ(Cell(a, 0, 0), 1.0);
    Value_Assign(Array_ElementForWrite(&a, 0), &seven);
    EXPECT_EQ(a.arr, shared);
    EXPECT_EQ(Cell(a, 0, 0), 7.0);
    Release(&a);
    Release(&b);
}

TEST_F(ArrayTest, TheOnlyHolderWritesInPlaceAfterTheOwnerLetGo)
{
    Value a;
    MakeRow(&a, {1, 2});
    Value b;
    Value_Copy(&b, &a);
    SharedArray* shared = a.arr;
    Release(&a);
    // Letting go through the owner clears the owner field, so that the array does not keep the
    // address of a value that no longer holds it.
    EXPECT_EQ(shared->owner, nullptr);
    EXPECT_EQ(shared->count, 1);

    Value five = Num(5);
    Value_WriteIndexed(&b, &five, 0);
    // With a count of 1 nobody else could notice the change, so no copy is made and the writer
    // becomes the owner.
    EXPECT_EQ(b.arr, shared);
    EXPECT_EQ(shared->owner, &b);
    EXPECT_EQ(Cell(b, 0, 0), 5.0);
    Release(&b);
}

TEST_F(ArrayTest, TwoDimensionalStoreIntoAnEmptyValue)
{
    Value v = MakeKind(KIND_UNDEFINED);
    Value x = Num(9);
    // The index is 2 * 32000 + 3 = 64003. The store creates rows 0 to 2, leaves the first two
    // without storage, and gives row 2 four cells.
    Value_WriteIndexed(&v, &x, Array_PackIndex(2, 3));
    ASSERT_EQ(Value_Kind(&v), KIND_ARRAY);
    ASSERT_EQ(v.arr->rowCount, 3);
    EXPECT_EQ(v.arr->rows[0].length, 0);
    EXPECT_EQ(v.arr->rows[1].length, 0);
    EXPECT_EQ(v.arr->rows[0].items, nullptr);
    ASSERT_EQ(v.arr->rows[2].length, 4);
    // The cells skipped on the way to column 3 are filled with the number 0, flags included, and
    // not left undefined.
    for (int c = 0; c < 3; ++c) {
        const Value& cell = v.arr->rows[2].items[c];
        EXPECT_EQ(cell.kind, uint32_t(KIND_NUMBER));
        EXPECT_EQ(cell.flags, 0u);
        EXPECT_EQ(cell.real, 0.0);
    }
    EXPECT_EQ(Cell(v, 2, 3), 9.0);
    EXPECT_EQ(v.arr->owner, &v);
    Release(&v);
}

TEST_F(ArrayTest, NegativeColumnStoresNothingButAddsTheRow)
{
    Value v = MakeKind(KIND_UNDEFINED);
    Value x = Num(1);
    // -5 splits into row 0, column -5. The value has already become an array with one row when the
    // column is refused, so the failure record shows one row of length 0.
    Value_WriteIndexed(&v, &x, -5);
    ASSERT_EQ(Value_Kind(&v), KIND_ARRAY);
    EXPECT_EQ(v.arr->rowCount, 1);
    EXPECT_EQ(v.arr->rows[0].length, 0);
    EXPECT_EQ(ArrayIndexError.failed, 1);
    EXPECT_EQ(ArrayIndexError.row, 0);
    EXPECT_EQ(ArrayIndexError.column, -5);
    EXPECT_EQ(ArrayIndexError.rowCount, 1);
    EXPECT_EQ(ArrayIndexError.rowLength, 0);

    ArrayIndexError = {};
    Value_WriteIndexed(&v, &x, -32000);  // row -1
    EXPECT_EQ(ArrayIndexError.row, -1);
    // A row length of -1 means that the row itself does not exist, as opposed to 0 for a row
    // without cells.
    EXPECT_EQ(ArrayIndexError.rowLength, -1);
    EXPECT_EQ(Array_ElementForWrite(&v, -5), nullptr);
    EXPECT_EQ(Array_ElementForWrite(&v, -32000), nullptr);
    Release(&v);
}

TEST_F(ArrayTest, ReadOfAMissingElementFailsWithItsPosition)
{
    Value a;
    MakeRow(&a, {1, 2, 3});
    // Starts as a string to show that a failed read still replaces the target, with the number 0.
    Value out = Str("replaced");
    EXPECT_FALSE(Value_ReadIndexed(&out, &a, -5));
    EXPECT_EQ(out.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(out.real, 0.0);
    EXPECT_EQ(ArrayIndexError.row, 0);
    EXPECT_EQ(ArrayIndexError.column, -5);
    EXPECT_EQ(ArrayIndexError.rowCount, 1);
    EXPECT_EQ(ArrayIndexError.rowLength, 3);

    EXPECT_FALSE(Value_ReadIndexed(&out, &a, Array_PackIndex(4, 0)));
    EXPECT_EQ(ArrayIndexError.row, 4);
    EXPECT_EQ(ArrayIndexError.rowLength, -1);

    // Of array kind but with no array behind it; the read must fail with a row count of 0 and not
    // follow the pointer.
    Value noRecord = MakeKind(KIND_ARRAY);
    EXPECT_FALSE(Value_ReadIndexed(&out, &noRecord, 0));
    EXPECT_EQ(ArrayIndexError.rowCount, 0);
    Release(&a);
}

TEST_F(ArrayTest, ReadCopiesTheElementOrTheWholeValue)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Value s = Str("cell");
    Value_WriteIndexed(&a, &s, Array_PackIndex(1, 0));
    Value out = Num(0);
    EXPECT_TRUE(Value_ReadIndexed(&out, &a, Array_PackIndex(1, 0)));
    // The same string record, not equal text: reading a cell shares the string and raises its
    // count.
    EXPECT_EQ(out.str, s.str);
    EXPECT_EQ(s.str->count, 3);  // s, the cell, out

    Value whole = Num(0);
    // Without an index the array itself is shared, which raises its count to 2 and copies no
    // cells.
    EXPECT_TRUE(Value_ReadIndexed(&whole, &a, ARRAY_INDEX_NONE));
    EXPECT_EQ(whole.arr, a.arr);
    EXPECT_EQ(a.arr->count, 2);
    Release(&out);
    Release(&whole);
    Release(&a);
    Release(&s);
}

// Reading is enough to claim an array whose owner has let go. A later write through this value
// then counts as the owner's.
TEST_F(ArrayTest, ReadMakesAnOwnerlessArraysReaderItsOwner)
{
    Value a;
    MakeRow(&a, {1});
    Value b;
    Value_Copy(&b, &a);
    Release(&a);
    ASSERT_EQ(b.arr->owner, nullptr);
    Value out = Num(0);
    EXPECT_TRUE(Value_ReadIndexed(&out, &b, 0));
    EXPECT_EQ(b.arr->owner, &b);
    Release(&b);
}

TEST_F(ArrayTest, IndexingANonArrayReportsAndYieldsTheValue)
{
    Value n = Num(12.5);
    Value out = Str("old");
    // The read still succeeds: it reports the error and hands over the number as if no index had
    // been given. With ARRAY_INDEX_NONE the same read is legal and reports nothing.
    EXPECT_TRUE(Value_ReadIndexed(&out, &n, 1));
    EXPECT_EQ(LastError(), "trying to index a variable which is not an array");
    EXPECT_EQ(out.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(out.real, 12.5);

    VM_ClearLastError();
    EXPECT_TRUE(Value_ReadIndexed(&out, &n, ARRAY_INDEX_NONE));
    EXPECT_EQ(LastError(), "");
}

TEST_F(ArrayTest, ReadIndex2DReportsEachBound)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Value x = Num(4);
    // Leaves row 0 empty and gives row 1 two cells. The sizes in the messages are these lengths,
    // so the highest valid index is one less than the number reported.
    Value_WriteIndexed(&a, &x, Array_PackIndex(1, 1));

    EXPECT_EQ(Value_ReadIndex2D(&a, Array_PackIndex(3, 0)), nullptr);
    EXPECT_EQ(LastError(), "first index out of bounds request 3 maximum size is 2");
    EXPECT_EQ(Value_ReadIndex2D(&a, Array_PackIndex(1, 5)), nullptr);
    EXPECT_EQ(LastError(), "second index out of bounds request 1,5 maximum size is 2");
    EXPECT_EQ(Value_ReadIndex2D(&a, Array_PackIndex(0, 0)), nullptr);
    EXPECT_EQ(LastError(), "second index out of bounds request 0,0 maximum size is 0");

    VM_ClearLastError();
    Value* cell = Value_ReadIndex2D(&a, Array_PackIndex(1, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->real, 4.0);
    EXPECT_EQ(LastError(), "");

    Value n = Num(3);
    // For a value that is no array the result is the value itself, along with an error, so a
    // non-null result alone does not prove that a cell was found.
    EXPECT_EQ(Value_ReadIndex2D(&n, 0), &n);
    EXPECT_EQ(LastError(), "trying to index variable that is not an array");
    Release(&a);
}

// A plain lookup: a missing column, a missing row or a number gives null, leaves the array's size
// alone and sets no error. An unset value is the exception and does report.
TEST_F(ArrayTest, ElementPtrNeitherGrowsNorReports)
{
    Value a;
    MakeRow(&a, {1, 2});
    EXPECT_EQ(Array_ElementPtr(&a, 1)->real, 2.0);
    EXPECT_EQ(Array_ElementPtr(&a, 2), nullptr);
    EXPECT_EQ(Array_ElementPtr(&a, Array_PackIndex(1, 0)), nullptr);
    EXPECT_EQ(a.arr->rowCount, 1);
    EXPECT_EQ(a.arr->rows[0].length, 2);
    Value n = Num(1);
    EXPECT_EQ(Array_ElementPtr(&n, 0), nullptr);
    EXPECT_EQ(LastError(), "");

    Value unset = MakeKind(KIND_UNSET);
    EXPECT_EQ(Array_ElementPtr(&unset, 0), nullptr);
    EXPECT_EQ(LastError(), "ARRAY argument is unset");
    Release(&a);
}

TEST_F(ArrayTest, AnIndexedStoreReleasesTheStringItReplaces)
{
    Value s = Str("was a string");
    Value v;
    Value_Copy(&v, &s);
    ASSERT_EQ(s.str->count, 2);
    Value x = Num(1);
    // The string is dropped when the value turns into an array, so its count falls from 2 back to
    // 1. Asking for a writable cell, further down, has to do the same.
    Value_WriteIndexed(&v, &x, 0);
    EXPECT_EQ(s.str->count, 1);
    EXPECT_EQ(Value_Kind(&v), KIND_ARRAY);
    Release(&v);

    Value_Copy(&v, &s);
    Array_ElementForWrite(&v, 0);
    EXPECT_EQ(s.str->count, 1);
    Release(&v);
    Release(&s);
}

TEST_F(ArrayTest, CopyOnWriteCopiesCellsOneLevelDeep)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Value s = Str("shared");
    Value_WriteIndexed(&a, &s, 0);
    Value* nestedCell = Array_ElementForWrite(&a, 1);
    Array_ElementForWrite(nestedCell, 0);
    SharedArray* nested = nestedCell->arr;
    nested->owner = nullptr;  // an ownerless nested array is adopted by the new cell

    Value b;
    Value_Copy(&b, &a);
    SharedArray* original = a.arr;
    // Takes b's reference off the original and returns the copy with b as its owner, but leaves
    // b's own pointer alone; the caller has to store the result, as the next line does.
    SharedArray* copy = Array_CopyOnWrite(original, &b);
    b.arr = copy;
    EXPECT_EQ(original->count, 1);
    EXPECT_EQ(copy->count, 1);
    EXPECT_EQ(copy->owner, &b);
    EXPECT_EQ(copy->rowCount, 1);
    EXPECT_EQ(copy->rows[0].items[0].str, s.str);
    // Held by s, by the cell in a and by the cell in b: the copy shares strings and nested arrays
    // and duplicates just the outer rows.
    EXPECT_EQ(s.str->count, 3);
    EXPECT_EQ(copy->rows[0].items[1].arr, nested);
    EXPECT_EQ(nested->count, 2);
    EXPECT_EQ(nested->owner, &copy->rows[0].items[1]);
    Release(&b);
    Release(&a);
    Release(&s);
}

TEST_F(ArrayTest, WholeValueWriteShares)
{
    Value a;
    MakeRow(&a, {1});
    Value b;
    MakeRow(&b, {2});
    // Replaces b's own row with a reference to a's array. The owner stays a, so a later indexed
    // write through b would copy first.
    Value_WriteIndexed(&b, &a, ARRAY_INDEX_NONE);
    EXPECT_EQ(b.arr, a.arr);
    EXPECT_EQ(a.arr->count, 2);
    EXPECT_EQ(a.arr->owner, &a);

    // An ownerless source array is given to the source, not the destination.
    Value c;
    Value_Copy(&c, &a);
    Release(&a);
    Release(&b);
    ASSERT_EQ(c.arr->owner, nullptr);
    Value d;
    MakeRow(&d, {3});
    Value_WriteIndexed(&d, &c, ARRAY_INDEX_NONE);
    EXPECT_EQ(c.arr->owner, &c);
    // Source and destination are the same value, so the store must not drop the array before it
    // has taken the new reference.
    Value_WriteIndexed(&d, &d, ARRAY_INDEX_NONE);
    EXPECT_EQ(d.arr, c.arr);
    Release(&c);
    Release(&d);
}

TEST_F(ArrayTest, StoringACellIntoItselfKeepsItsString)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Value_SetString(Array_ElementForWrite(&a, 0), "self");
    Value* cell = Array_ElementPtr(&a, 0);
    // The cell holds the one reference to its string. If the store released the old content before
    // taking the new, the text would be gone before it was copied.
    Array_SetValue(&a, cell, 0);
    EXPECT_STREQ(TextOf(*Array_ElementPtr(&a, 0)), "self");
    EXPECT_EQ(Array_ElementPtr(&a, 0)->str->count, 1);

    // The source is a cell that the store's growth moves.
    cell = Array_ElementPtr(&a, 0);
    // Growing the row to 501 cells may free the memory that the source pointer leads to, so the
    // store has to secure the source first. The string then has two holders, cells 0 and 500.
    Array_SetValue(&a, cell, 500);
    EXPECT_STREQ(TextOf(*Array_ElementPtr(&a, 500)), "self");
    EXPECT_EQ(Array_ElementPtr(&a, 0)->str->count, 2);
    Release(&a);
}

// The owner is an address, so moving a cell has to update the array it owns. With a stale address
// the cell would look like a stranger to its own array and, at a count of 2, would copy it on the
// next write.
TEST_F(ArrayTest, AnArrayOwnedByACellFollowsTheCellWhenTheRowGrows)
{
    Value a = MakeKind(KIND_UNDEFINED);
    Value* cell = Array_ElementForWrite(&a, 0);
    *Array_ElementForWrite(cell, 0) = Num(1);
    SharedArray* inner = cell->arr;
    Value other;
    Value_Copy(&other, cell);  // inner is now shared, owned by the cell

    Array_ElementForWrite(&a, 1000);  // the row's cells move
    cell = Array_ElementPtr(&a, 0);
    EXPECT_EQ(inner->owner, cell);
    *Array_ElementForWrite(cell, 0) = Num(2);  // the owner writes in place
    EXPECT_EQ(cell->arr, inner);
    EXPECT_EQ(other.arr->rows[0].items[0].real, 2.0);
    Release(&other);
    Release(&a);
}

// Takes a reference when the source is an array. For a number it leaves the destination unset and
// does not copy it.
TEST_F(ArrayTest, CopyValueSharesArraysOnly)
{
    Value a;
    MakeRow(&a, {1});
    Value d;
    SharedArray_CopyValue(&d, &a);
    EXPECT_EQ(d.arr, a.arr);
    EXPECT_EQ(a.arr->count, 2);
    Value n = Num(1);
    Value e;
    SharedArray_CopyValue(&e, &n);
    EXPECT_EQ(e.kind, uint32_t(KIND_UNSET));
    Release(&d);
    Release(&a);
}

TEST_F(ArrayTest, GridCellStoreReleasesAndAdopts)
{
    Value cells[6];
    for (Value& c : cells) c = Num(0);
    // Six cells in rows of three: column 2, row 1 is cell 1 * 3 + 2 = 5.
    DsGridHeader grid{cells, 3};
    Value s = Str("grid");
    DsGrid_SetCell(&grid, 2, 1, &s);
    EXPECT_EQ(cells[5].str, s.str);
    EXPECT_EQ(s.str->count, 2);

    Value a;
    MakeRow(&a, {1});
    Value b;
    Value_Copy(&b, &a);
    Release(&a);  // b's array has no owner now
    // The new content must replace the string and release it. As the array has no owner, the grid
    // cell becomes its owner, though b holds it too.
    DsGrid_SetCell(&grid, 2, 1, &b);
    EXPECT_EQ(s.str->count, 1);
    EXPECT_EQ(cells[5].arr, b.arr);
    EXPECT_EQ(b.arr->owner, &cells[5]);

    // Storing a cell onto itself must leave the count at 2, one for b and one for the cell.
    DsGrid_SetCell(&grid, 2, 1, &cells[5]);  // onto itself
    EXPECT_EQ(cells[5].arr, b.arr);
    EXPECT_EQ(b.arr->count, 2);
    Release(&b);
    for (Value& c : cells) Release(&c);
    Release(&s);
}

}  // namespace

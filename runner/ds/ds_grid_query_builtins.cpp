// The grid builtins that read a region or a disk, search it, shuffle the
// cells or sort the rows. Results are set only once the grid is found.
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/value_compare.h"

namespace {

// Sums and means over the real cells only (whole kind word 0).
template <typename Area>
void RealCells(Value* result, const CDS_Grid* grid, const Area& area, bool mean)
{
    double sum = 0;
    // Counts the numbers met, not the size of the area, so that other kinds do not pull the mean
    // down.
    int64_t count = 0;
    DsGrid_Walk(area, [&](int32_t x, int32_t y) {
        const Value* cell = CDS_Grid_Cell(grid, x, y);
        if (cell->kind == KIND_NUMBER) {
            sum += cell->real;
            ++count;
        }
        return true;
    });
    // Cells 4, "a" and 8 give the sum 12 and the mean 12 / 2 = 6. An area without numbers gives 0
    // for both, and the test on count avoids 0 / 0.
    Ds_ResultReal(result, mean ? (count >= 1 ? sum / double(count) : 0.0) : sum);
}

// The greatest or smallest cell; the earliest in the walk wins ties. With
// the checks on, a mix of strings and other kinds is warned about once.
template <typename Area>
void Extreme(Value* result, const CDS_Grid* grid, const Area& area, bool greatest, const char* warning)
{
    // Null until the first cell is visited, so an empty area can be told from one whose best cell
    // is 0.
    const Value* best = nullptr;
    bool mixed = false;
    DsGrid_Walk(area, [&](int32_t x, int32_t y) {
        const Value* cell = CDS_Grid_Cell(grid, x, y);
        if (!best) {
            best = cell;
            return true;
        }
        // The best so far is the first operand: a negative result means the new cell is greater.
        const int32_t c = Value_Compare(best, cell, DsPrecision);
        // Each cell is checked against the best so far, before that may be replaced below. One
        // string among numbers is enough to set the flag.
        if (Run_BuiltinChecks && ((best->kind == KIND_STRING) != (cell->kind == KIND_STRING))) mixed = true;
        // Both tests are strict, so a cell equal to the best within the precision does not replace
        // it.
        if (greatest ? c < 0 : c > 0) best = cell;
        return true;
    });
    // Printed after the walk, so many mixed cells still give one line.
    if (mixed) g_MainConsole->Output("%s", warning);
    // An empty area leaves result as it was.
    if (best) Ds_ReturnValue(result, best);
}

// What a search returns: whether there is a match, or one coordinate of it.
enum class Found { Exists, X, Y };

// The first cell equal to value (the cell as first operand).
template <typename Area>
void Search(Value* result, const CDS_Grid* grid, const Area& area, const Value* value, Found what)
{
    // The answer for no match, overwritten below on a hit. Since 0 is a valid coordinate, the
    // position searches use -1.
    Ds_ResultReal(result, what == Found::Exists ? 0 : -1);
    DsGrid_Walk(area, [&](int32_t x, int32_t y) {
        // Returning true means go on to the next cell.
        if (Value_Compare(CDS_Grid_Cell(grid, x, y), value, DsPrecision) != 0) return true;
        Ds_ResultReal(result, what == Found::Exists ? 1 : what == Found::X ? x : y);
        // Ends the walk at the first match. With equal cells at (2, 0) and (1, 3), column 1 is
        // walked first, so X gives 1 and Y gives 3.
        return false;
    });
}

// The value sought is args[5], after the index and the corners; a bad index leaves result
// unwritten.
void RegionSearch(Value* result, const Value* args, Found what)
{
    const DsGridRegionArgs a = DsGrid_RegionArgs(args);
    if (a.grid) Search(result, a.grid, a.box, &args[5], what);
}

// The value sought is args[4], after the index, centre and radius.
void DiskSearch(Value* result, const Value* args, Found what)
{
    const DsGridDiskArgs a = DsGrid_DiskArgs(args);
    if (a.grid) Search(result, a.grid, a.disk, &args[4], what);
}

// Shared by the region and disk maximum; the two minimum builtins each have their own text.
constexpr const char* kMaxWarning =
    "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n";
constexpr const char* kMinWarning =
    "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n";
constexpr const char* kDiskMinWarning =
    "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n";

}  // namespace

// Converts each cell instead of using RealCells, which passes over cells that are not numbers. The
// region sum and the region mean can therefore disagree on a grid of mixed kinds.
void F_DsGridGetSum(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridRegionArgs a = DsGrid_RegionArgs(args);
    if (!a.grid) return;
    double sum = 0;
    // Each cell converts as a real argument would, reporting as argument 1.
    DsGrid_Walk(a.box, [&](int32_t x, int32_t y) {
        // The cell's address is passed as if it were an argument list of length one, hence the
        // index 0.
        sum += Arg_GetReal(CDS_Grid_Cell(a.grid, x, y), 0);
        return true;
    });
    Ds_ResultReal(result, sum);
}

// Only number cells count towards the mean, unlike in F_DsGridGetSum.
void F_DsGridGetMean(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridRegionArgs a = DsGrid_RegionArgs(args);
    if (a.grid) RealCells(result, a.grid, a.box, true);
}

void F_DsGridGetMax(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridRegionArgs a = DsGrid_RegionArgs(args);
    if (a.grid) Extreme(result, a.grid, a.box, true, kMaxWarning);
}

void F_DsGridGetMin(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridRegionArgs a = DsGrid_RegionArgs(args);
    if (a.grid) Extreme(result, a.grid, a.box, false, kMinWarning);
}

// Skips cells that are not numbers, where the region sum would convert them.
void F_DsGridGetDiskSum(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridDiskArgs a = DsGrid_DiskArgs(args);
    if (a.grid) RealCells(result, a.grid, a.disk, false);
}

void F_DsGridGetDiskMean(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridDiskArgs a = DsGrid_DiskArgs(args);
    if (a.grid) RealCells(result, a.grid, a.disk, true);
}

// Follows the same tie rule as the region form, but cells in the corners of the bounding box that
// the disk does not hold are left out.
void F_DsGridGetDiskMax(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridDiskArgs a = DsGrid_DiskArgs(args);
    if (a.grid) Extreme(result, a.grid, a.disk, true, kMaxWarning);
}

void F_DsGridGetDiskMin(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const DsGridDiskArgs a = DsGrid_DiskArgs(args);
    if (a.grid) Extreme(result, a.grid, a.disk, false, kDiskMinWarning);
}

// The three region searches differ only in what they return, so for the same arguments X and Y
// describe the same cell.
void F_DsGridValueExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    RegionSearch(result, args, Found::Exists);
}
void F_DsGridValueX(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    RegionSearch(result, args, Found::X);
}
void F_DsGridValueY(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    RegionSearch(result, args, Found::Y);
}
void F_DsGridValueDiskExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DiskSearch(result, args, Found::Exists);
}
void F_DsGridValueDiskX(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DiskSearch(result, args, Found::X);
}
void F_DsGridValueDiskY(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DiskSearch(result, args, Found::Y);
}

void F_DsGridShuffle(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Grid* grid = DsGrid_GetByIndex(Arg_GetInt32(args, 0))) CDS_Grid_Shuffle(grid);
}

// All three arguments are converted before the lookup, even when the index turns out to be bad.
// The column is not checked here; CDS_Grid_Sort ignores one outside the grid.
void F_DsGridSort(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t column = Arg_GetInt32(args, 1);
    const bool ascending = Arg_GetBool(args, 2);
    if (CDS_Grid* grid = DsGrid_GetByIndex(index)) CDS_Grid_Sort(grid, column, ascending);
}

// The grid builtins that size, write and read single cells. Every one takes
// all its numeric and text arguments before it looks the grid up.
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_pool.h"

namespace {

// The cell (x, y) of the grid at index, or null after the index report or
// the out-of-bounds line.
Value* CheckedCell(int32_t index, int32_t x, int32_t y)
{
    // A bad index is reported inside this lookup, so the caller gets null with nothing more to
    // print.
    CDS_Grid* grid = DsGrid_GetByIndex(index);
    if (!grid) return nullptr;
    // A grid with no cells is tested for as well, because its block pointer is null and must not
    // be indexed.
    if (!CDS_Grid_Inside(grid, x, y) || !grid->cells) {
        g_MainConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y,
                              grid->width, grid->height);
        return nullptr;
    }
    return CDS_Grid_Cell(grid, x, y);
}

// Without the checks: no message, and a cell outside the grid is no cell.
Value* UncheckedCell(int32_t index, int32_t x, int32_t y)
{
    // The pool is read directly instead of through DsGrid_GetByIndex, which is what keeps a bad
    // index silent here.
    const auto* grid = static_cast<const CDS_Grid*>(DsPool_Get(&DsGrid_PoolRecord, index));
    if (!grid || !grid->cells || !CDS_Grid_Inside(grid, x, y)) return nullptr;
    return CDS_Grid_Cell(grid, x, y);
}

// The three leading arguments shared by the single-cell builtins; any new value sits after them in
// args[3].
struct CellArgs {
    int32_t index, x, y;
};
// Separate statements fix the conversion order as index, x, y, all before any lookup.
CellArgs TakeCellArgs(const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t x = Arg_GetInt32(args, 1);
    const int32_t y = Arg_GetInt32(args, 2);
    return {index, x, y};
}

// The value is passed on unconverted, since DsGrid_CellOp chooses between joining, replacing and
// arithmetic by looking at its kind.
void CellOp(int32_t op, Value* args)
{
    const CellArgs a = TakeCellArgs(args);
    if (Value* cell = CheckedCell(a.index, a.x, a.y)) DsGrid_CellOp(op, cell, &args[3]);
}

// Applies one value to each cell of a region. The value is args[5], after the index and the four
// corners, and is handed over unconverted for each cell.
void RegionOp(int32_t op, Value* args)
{
    const DsGridRegionArgs a = DsGrid_RegionArgs(args);
    if (!a.grid) return;
    // The box is already clipped, so cells are addressed without a bounds check. On a 5 × 5 grid
    // the corners (3, 2) and (1, 0) give x 1 to 3 and y 0 to 2: nine cells, visited as (1, 0), (1,
    // 1), (1, 2), (2, 0) and so on.
    DsGrid_Walk(a.box, [&](int32_t x, int32_t y) {
        DsGrid_CellOp(op, CDS_Grid_Cell(a.grid, x, y), &args[5]);
        return true;
    });
}

// As RegionOp, but the value is args[4], because a disk takes one argument fewer than a region.
// The walk skips cells of the bounding box that the disk does not hold.
void DiskOp(int32_t op, Value* args)
{
    const DsGridDiskArgs a = DsGrid_DiskArgs(args);
    if (!a.grid) return;
    DsGrid_Walk(a.disk, [&](int32_t x, int32_t y) {
        DsGrid_CellOp(op, CDS_Grid_Cell(a.grid, x, y), &args[4]);
        return true;
    });
}

// Arguments in order: destination index, source index, the four source corners, then the
// destination position. The same index may be given twice, since CDS_Grid_OpGridRegion allows for
// overlap.
void GridRegionOp(int32_t op, const Value* args)
{
    int32_t n[8];
    for (int i = 0; i < 8; ++i) n[i] = Arg_GetInt32(args, i);
    // The destination is looked up first; if it is bad the source is not looked up, so only one
    // bad index is reported.
    CDS_Grid* grid = DsGrid_GetByIndex(n[0]);
    if (!grid) return;
    if (const CDS_Grid* source = DsGrid_GetByIndex(n[1]))
        CDS_Grid_OpGridRegion(op, grid, source, n[2], n[3], n[4], n[5], n[6], n[7]);
}

void Size(Value* result, const Value* args, bool width)
{
    // Set before the lookup, so a bad index yields 0 instead of leaving the result as it was.
    Ds_ResultReal(result, 0);
    if (const CDS_Grid* grid = DsGrid_GetByIndex(Arg_GetInt32(args, 0)))
        Ds_ResultReal(result, width ? grid->width : grid->height);
}

}  // namespace

// The corners wait in locals because clipping them needs the grid's size, and the grid is looked
// up only after the last conversion.
DsGridRegionArgs DsGrid_RegionArgs(const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t x1 = Arg_GetInt32(args, 1);
    const int32_t y1 = Arg_GetInt32(args, 2);
    const int32_t x2 = Arg_GetInt32(args, 3);
    const int32_t y2 = Arg_GetInt32(args, 4);
    CDS_Grid* grid = DsGrid_GetByIndex(index);
    // This box is empty (0 > -1), so walking it would visit nothing.
    if (!grid) return {nullptr, {0, 0, -1, -1}};
    return {grid, DsGrid_Region(grid, x1, y1, x2, y2)};
}

// Centre and radius stay doubles, so a fractional disk is not rounded before the cell test.
DsGridDiskArgs DsGrid_DiskArgs(const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const double xm = Arg_GetReal(args, 1);
    const double ym = Arg_GetReal(args, 2);
    const double r = Arg_GetReal(args, 3);
    CDS_Grid* grid = DsGrid_GetByIndex(index);
    // Unlike the region case, the zeroed box still spans cell (0, 0). Callers must test grid
    // before they walk the disk.
    if (!grid) return {nullptr, {}};
    return {grid, DsGrid_Disk(grid, xm, ym, r)};
}

// Height is converted before width, the reverse of the argument order; keep it so if the
// conversions can report.
void F_DsGridCreate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t height = Arg_GetInt32(args, 1);
    const int32_t width = Arg_GetInt32(args, 0);
    Ds_ResultReal(result, DsGrid_Alloc(width, height));
}

// The lookup serves only to report a bad index; DsGrid_DestroyIndex runs just for an index that
// holds a grid.
void F_DsGridDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (DsGrid_GetByIndex(index)) DsGrid_DestroyIndex(index);
}

// The first argument is the destination. If it is bad, the source index is converted but not
// looked up.
void F_DsGridCopy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t sourceIndex = Arg_GetInt32(args, 1);
    CDS_Grid* grid = DsGrid_GetByIndex(index);
    if (!grid) return;
    if (const CDS_Grid* source = DsGrid_GetByIndex(sourceIndex)) CDS_Grid_Copy(grid, source);
}

void F_DsGridResize(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t width = Arg_GetInt32(args, 1);
    const int32_t height = Arg_GetInt32(args, 2);
    if (CDS_Grid* grid = DsGrid_GetByIndex(index)) CDS_Grid_Resize(grid, width, height);
}

void F_DsGridWidth(Value* result, CInstance*, CInstance*, int32_t, Value* args) { Size(result, args, true); }
void F_DsGridHeight(Value* result, CInstance*, CInstance*, int32_t, Value* args) { Size(result, args, false); }

// Passes args[1] unconverted, so a grid can be filled with strings or other kinds as well as
// numbers.
void F_DsGridClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Grid* grid = DsGrid_GetByIndex(Arg_GetInt32(args, 0))) CDS_Grid_Clear(grid, &args[1]);
}

// When the index or the position is bad, result is not written and keeps what the caller put
// there.
void F_DsGridGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CellArgs a = TakeCellArgs(args);
    if (const Value* cell = CheckedCell(a.index, a.x, a.y)) Ds_ReturnValue(result, cell);
}

void F_DsGridGetUnchecked(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CellArgs a = TakeCellArgs(args);
    if (const Value* cell = UncheckedCell(a.index, a.x, a.y)) Ds_ReturnValue(result, cell);
}

void F_DsGridSet(Value*, CInstance*, CInstance*, int32_t, Value* args) { CellOp(DS_GRID_SET, args); }

// Assigns directly instead of going through CellOp, whose lookup would print a message for a bad
// index or position.
void F_DsGridSetUnchecked(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const CellArgs a = TakeCellArgs(args);
    if (Value* cell = UncheckedCell(a.index, a.x, a.y)) Value_Assign(cell, &args[3]);
}

// Stores the new value and returns it: with 5 in the cell and 7 given, the cell becomes 7 and the
// result is 7. A missing cell leaves both the grid and the result alone.
void F_DsGridSetPre(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CellArgs a = TakeCellArgs(args);
    Value* cell = CheckedCell(a.index, a.x, a.y);
    if (!cell) return;
    Value_Assign(cell, &args[3]);
    Ds_ReturnValue(result, &args[3]);
}

// Stores the new value and returns the old one: with 5 in the cell and 7 given, the result is 5.
void F_DsGridSetPost(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CellArgs a = TakeCellArgs(args);
    Value* cell = CheckedCell(a.index, a.x, a.y);
    if (!cell) return;
    // Must come before the assignment, which overwrites the value being returned.
    Ds_ReturnValue(result, cell);
    Value_Assign(cell, &args[3]);
}

void F_DsGridAdd(Value*, CInstance*, CInstance*, int32_t, Value* args) { CellOp(DS_GRID_ADD, args); }
void F_DsGridMultiply(Value*, CInstance*, CInstance*, int32_t, Value* args) { CellOp(DS_GRID_MULTIPLY, args); }
void F_DsGridSetRegion(Value*, CInstance*, CInstance*, int32_t, Value* args) { RegionOp(DS_GRID_SET, args); }
void F_DsGridAddRegion(Value*, CInstance*, CInstance*, int32_t, Value* args) { RegionOp(DS_GRID_ADD, args); }
void F_DsGridMultiplyRegion(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    RegionOp(DS_GRID_MULTIPLY, args);
}
void F_DsGridSetDisk(Value*, CInstance*, CInstance*, int32_t, Value* args) { DiskOp(DS_GRID_SET, args); }
void F_DsGridAddDisk(Value*, CInstance*, CInstance*, int32_t, Value* args) { DiskOp(DS_GRID_ADD, args); }
void F_DsGridMultiplyDisk(Value*, CInstance*, CInstance*, int32_t, Value* args) { DiskOp(DS_GRID_MULTIPLY, args); }
void F_DsGridSetGridRegion(Value*, CInstance*, CInstance*, int32_t, Value* args) { GridRegionOp(DS_GRID_SET, args); }
void F_DsGridAddGridRegion(Value*, CInstance*, CInstance*, int32_t, Value* args) { GridRegionOp(DS_GRID_ADD, args); }
void F_DsGridMultiplyGridRegion(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    GridRegionOp(DS_GRID_MULTIPLY, args);
}

// A bad index leaves result unwritten, so no empty text is produced for it.
void F_DsGridWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Grid* grid = DsGrid_GetByIndex(Arg_GetInt32(args, 0)))
        Ds_ResultTakeText(result, CDS_Grid_Write(grid));
}

void F_DsGridRead(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const char* text = Arg_GetString(args, 1);
    // The count is tested first, so args[2] is read only when the call has exactly three
    // arguments.
    const bool legacy = argc == 3 && Arg_GetInt32(args, 2) > 0;
    // The success flag is dropped: a refused text leaves the grid unchanged and the script is not
    // told here.
    if (CDS_Grid* grid = DsGrid_GetByIndex(index)) CDS_Grid_Read(grid, text, legacy);
}

// ds_grid: width × height script values in one block, row after row: cell
// (x, y) is cells[y * width + x]. Regions and disks are clipped to the grid
// and walked column by column (x outer, y inner, ascending); that walk
// decides every tie and first match.
#pragma once
#include <cstdint>

#include "runner/code/array.h"

// Starts with the header that DsGrid_SetCell stores through.
struct CDS_Grid : DsGridHeader {
    int32_t height;
};

inline int64_t CDS_Grid_CellCount(const CDS_Grid* grid)
{
    return grid->cells ? int64_t(grid->width) * grid->height : 0;
}
inline bool CDS_Grid_Inside(const CDS_Grid* grid, int64_t x, int64_t y)
{
    return x >= 0 && x < grid->width && y >= 0 && y < grid->height;
}
inline Value* CDS_Grid_Cell(const CDS_Grid* grid, int64_t x, int64_t y)
{
    return &grid->cells[y * grid->width + x];
}

// Releases every cell, then sizes the grid with every cell the number 0. A
// negative size counts as 0; a size that cannot be allocated ends the run
// as out of memory.
void CDS_Grid_SetSize(CDS_Grid* grid, int32_t width, int32_t height);
// Keeps the cells that lie inside both sizes; new cells are the number 0.
void CDS_Grid_Resize(CDS_Grid* grid, int32_t width, int32_t height);
// Onto itself nothing changes.
void CDS_Grid_Copy(CDS_Grid* grid, const CDS_Grid* source);
// Every cell gets its own copy of value.
void CDS_Grid_Clear(CDS_Grid* grid, const Value* value);

enum DsGridOp : int32_t {
    DS_GRID_SET = 1,
    DS_GRID_ADD = 2,  // two strings join; one string replaces; numbers add
    DS_GRID_MULTIPLY = 3,  // a string on either side leaves the cell
};
// value may be a cell of the same grid, even the cell itself.
void DsGrid_CellOp(int32_t op, Value* cell, Value* value);

// A clipped rectangle of cells; empty when x0 > x1 or y0 > y1.
struct DsGridBox {
    int32_t x0, y0, x1, y1;
};
// The region between two corners given in any order, clipped.
DsGridBox DsGrid_Region(const CDS_Grid* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A disk: its clipped bounding box and the test of each cell in it.
struct DsGridDisk {
    DsGridBox box;
    double xm, ym, r;
    bool Holds(int32_t x, int32_t y) const;
};
// A negative, NaN or otherwise unusable centre or radius gives an empty box.
DsGridDisk DsGrid_Disk(const CDS_Grid* grid, double xm, double ym, double r);

// Calls visit(x, y) for every cell of the box in walk order; a visit that
// returns false ends the walk.
template <typename Visit>
void DsGrid_Walk(const DsGridBox& box, Visit visit)
{
    for (int32_t x = box.x0; x <= box.x1; ++x)
        for (int32_t y = box.y0; y <= box.y1; ++y)
            if (!visit(x, y)) return;
}
template <typename Visit>
void DsGrid_Walk(const DsGridDisk& disk, Visit visit)
{
    DsGrid_Walk(disk.box, [&](int32_t x, int32_t y) { return !disk.Holds(x, y) || visit(x, y); });
}

// Builtin argument lists naming an area, converted before the grid is looked
// up: (index, x1, y1, x2, y2) for a region, (index, xm, ym, r) for a disk.
// grid is null after the bad-index report.
struct DsGridRegionArgs {
    CDS_Grid* grid;
    DsGridBox box;
};
DsGridRegionArgs DsGrid_RegionArgs(const Value* args);
struct DsGridDiskArgs {
    CDS_Grid* grid;
    DsGridDisk disk;
};
DsGridDiskArgs DsGrid_DiskArgs(const Value* args);

// Applies op from a region of source onto grid at (xpos, ypos), in the
// direction that lets source and destination be one grid and overlap.
void CDS_Grid_OpGridRegion(int32_t op, CDS_Grid* grid, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int32_t xpos, int32_t ypos);

// 8 × width × height exchanges, each drawing four numbers from the runner's
// generator (x1, x2, y1, y2), in that order.
void CDS_Grid_Shuffle(CDS_Grid* grid);
// Orders the rows by one column, keeping equal rows in their order. A column
// outside the grid changes nothing.
void CDS_Grid_Sort(CDS_Grid* grid, int32_t column, bool ascending);

char* CDS_Grid_Write(const CDS_Grid* grid);
// false for a refused text (wrong header, negative sizes, fewer values than
// promised): the grid is then unchanged.
bool CDS_Grid_Read(CDS_Grid* grid, const char* text, bool legacy);

// A new grid of that size in the grid pool; its index.
int32_t DsGrid_Alloc(int32_t width, int32_t height);
CDS_Grid* DsGrid_GetByIndex(int32_t index);
void DsGrid_DestroyIndex(int32_t index);

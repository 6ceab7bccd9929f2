/*
 * Keeps a two-dimensional grid of Values in one block, row after row, with cell (x, y) at y *
 * width + x. CDS_Grid_SetSize is the one place that allocates the block, and resizing, copying,
 * reading and destroying go through it. A grid with a zero side has null cells, which the region,
 * sort and write code tests for. Region operations clip their area first and then combine cell by
 * cell through DsGrid_CellOp. Scripts' indexes lead to grids through DsGrid_PoolRecord.
 */
#include "runner/ds/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/code/convert.h"
#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_text.h"
#include "runner/ds/value_compare.h"

namespace {

// Releases what the cells hold but keeps the block, which the caller frees.
void ReleaseCells(CDS_Grid* grid)
{
    const int64_t n = CDS_Grid_CellCount(grid);
    for (int64_t i = 0; i < n; ++i) Ds_ReleaseValue(&grid->cells[i]);
}

// A zero-filled block of n cells; an impossible n ends the run like any
// allocation that fails.
Value* AllocCells(int64_t n)
{
    // Dividing the limit first means the product below is computed only when it cannot overflow.
    constexpr int64_t kMaxCells = INT64_MAX / int64_t(sizeof(Value));
    const size_t bytes = n <= kMaxCells ? size_t(n) * sizeof(Value) : SIZE_MAX;
    void* block = n <= kMaxCells ? MEM_ALLOC(bytes) : nullptr;
    if (!block) Memory_OutOfMemory(bytes);
    return static_cast<Value*>(block);
}

inline bool IsString(const Value* v) { return v->kind == KIND_STRING; }

double AsNumber(Value* v) { return v->kind == KIND_NUMBER ? v->real : Value_ToReal(v); }

// Points into the value's own string, so it must be used before the value changes.
const char* TextOf(const Value* v) { return v->str && v->str->text ? v->str->text : ""; }

// Releases the old content first, so callers work out d before calling.
void SetReal(Value* cell, double d)
{
    Ds_ReleaseValue(cell);
    cell->real = d;
    cell->kind = KIND_NUMBER;
}

}  // namespace

// Discards the old content. Negative sides count as 0, and a 5 by 0 grid keeps its width but has
// no block.
void CDS_Grid_SetSize(CDS_Grid* grid, int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Must come before the new size is stored, since the old width and height tell how many cells
    // to release.
    ReleaseCells(grid);
    MEM_FREE(grid->cells);
    grid->cells = nullptr;
    // Widened first: 100000 by 100000 is 10^10 cells, too many for 32 bits.
    if (width > 0 && height > 0) grid->cells = AllocCells(int64_t(width) * height);
    grid->width = width;
    grid->height = height;
}

// Keeps the part both sizes share: 4 by 3 resized to 2 by 5 keeps 2 by 3, and the new cells are
// zero-filled.
void CDS_Grid_Resize(CDS_Grid* grid, int32_t width, int32_t height)
{
    CDS_Grid old = *grid;
    // The old block now belongs to the local copy. Without this, CDS_Grid_SetSize would free it
    // before its cells are copied.
    grid->cells = nullptr;
    grid->width = 0;
    grid->height = 0;
    CDS_Grid_SetSize(grid, width, height);
    if (old.cells) {
        const int32_t w = std::min(old.width, grid->width);
        const int32_t h = std::min(old.height, grid->height);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) DsGrid_SetCell(grid, x, y, CDS_Grid_Cell(&old, x, y));
    }
    ReleaseCells(&old);
    MEM_FREE(old.cells);
}

void CDS_Grid_Copy(CDS_Grid* grid, const CDS_Grid* source)
{
    // Sizing the grid to itself would release the very cells to be copied.
    if (grid == source) return;
    CDS_Grid_SetSize(grid, source->width, source->height);
    const int64_t n = CDS_Grid_CellCount(grid);
    for (int64_t i = 0; i < n; ++i) Value_Assign(&grid->cells[i], &source->cells[i]);
}

void CDS_Grid_Clear(CDS_Grid* grid, const Value* value)
{
    if (!grid->cells) return;
    for (int32_t x = 0; x < grid->width; ++x)
        for (int32_t y = 0; y < grid->height; ++y) DsGrid_SetCell(grid, x, y, value);
}

// Adding joins two strings and sums two non-strings; if just one side is a string, the value
// replaces the cell. So 2 and 3 give 5, "a" and "b" give "ab", 2 and "b" give "b", "a" and 3 give
// 3. Multiplying leaves the cell alone when either side is a string, and an unknown op does
// nothing.
void DsGrid_CellOp(int32_t op, Value* cell, Value* value)
{
    switch (op) {
    case DS_GRID_SET: Value_Assign(cell, value); return;
    case DS_GRID_ADD:
        if (IsString(cell) && IsString(value)) {
            // Joined whole: the text may be longer than any fixed buffer.
            char* joined = String_Concat(TextOf(cell), TextOf(value));
            Value_SetString(cell, joined);
            MEM_FREE(joined);
        } else if (IsString(cell) || IsString(value)) {
            Value_Assign(cell, value);
        } else {
            // Both are read before SetReal releases the cell, which may also be the value.
            const double a = AsNumber(cell);
            const double b = AsNumber(value);
            SetReal(cell, a + b);
        }
        return;
    case DS_GRID_MULTIPLY:
        if (IsString(cell) || IsString(value)) return;
        {
            const double a = AsNumber(cell);
            const double b = AsNumber(value);
            SetReal(cell, a * b);
        }
        return;
    default: return;
    }
}

// Takes the corners in any order; both ends are included. With width 10, x from 12 to 3 gives 3 to
// 9. A region wholly outside ends up with its low side above its high side, 12 to 9 for x from 12
// to 15, which a loop must treat as empty.
DsGridBox DsGrid_Region(const CDS_Grid* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {std::max(0, std::min(x1, x2)), std::max(0, std::min(y1, y2)), std::min(grid->width - 1, std::max(x1, x2)),
            std::min(grid->height - 1, std::max(y1, y2))};
}

bool DsGridDisk::Holds(int32_t x, int32_t y) const
{
    const double dx = x - xm;
    const double dy = y - ym;
    // Squares avoid a root, and the rim counts as inside: around (2, 2) with radius 1, (3, 2) is
    // in and (3, 3) is out.
    return dx * dx + dy * dy <= r * r;
}

// The box only bounds the disk: xm 2.5 and r 1 give columns 1 to 4, though column 1 lies 1.5 away,
// so Holds must still test each cell.
DsGridDisk DsGrid_Disk(const CDS_Grid* grid, double xm, double ym, double r)
{
    DsGridDisk disk{{0, 0, -1, -1}, xm, ym, r};
    // Written this way round so that a NaN radius is refused along with a negative one; the box
    // then stays empty.
    if (!(r >= 0)) return disk;
    // Clipped while still doubles: a huge or NaN bound never reaches an
    // integer conversion.
    const double lowX = std::floor(xm - r), highX = std::ceil(xm + r);
    const double lowY = std::floor(ym - r), highY = std::ceil(ym + r);
    // Must precede the clipping: std::max and std::min return their first argument against NaN, so
    // the box would become the whole grid.
    if (std::isnan(lowX) || std::isnan(highX) || std::isnan(lowY) || std::isnan(highY)) return disk;
    const double left = std::max(0.0, lowX);
    const double right = std::min(double(grid->width) - 1, highX);
    const double top = std::max(0.0, lowY);
    const double bottom = std::min(double(grid->height) - 1, highY);
    if (!(left <= right) || !(top <= bottom)) return disk;
    disk.box = {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    return disk;
}

void CDS_Grid_OpGridRegion(int32_t op, CDS_Grid* grid, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int32_t xpos, int32_t ypos)
{
    if (!grid->cells || !source->cells) return;
    // 64 bits: the shifts below must not overflow for any pair of corners.
    int64_t sx0 = std::max(0, std::min(x1, x2));
    int64_t sx1 = std::min(source->width - 1, std::max(x1, x2));
    int64_t sy0 = std::max(0, std::min(y1, y2));
    int64_t sy1 = std::min(source->height - 1, std::max(y1, y2));
    int64_t dx = xpos;
    int64_t dy = ypos;
    // Source columns that would land left of the grid are skipped: xpos -2 moves the start from 0
    // to 2 and writes from column 0.
    if (dx < 0) {
        sx0 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy0 -= dy;
        dy = 0;
    }
    // Cuts what would pass the right edge: width 5, target 3 and source 0 to 4 leave 0 to 1,
    // landing in 3 and 4. A target beyond the edge leaves nothing.
    if (sx1 - sx0 + dx > grid->width - 1) sx1 = grid->width - dx + sx0 - 1;
    if (sy1 - sy0 + dy > grid->height - 1) sy1 = grid->height - dy + sy0 - 1;
    if (sx0 > sx1 || sy0 > sy1) return;
    // When both grids are the same and the areas overlap, a cell has to be read before it is
    // overwritten. Moving columns 0 to 2 one to the right goes 2, 1, 0; the other way would spread
    // column 0 over the rest.
    const int64_t xStep = sx0 < dx ? -1 : 1;
    const int64_t yStep = sy0 < dy ? -1 : 1;
    const int64_t columns = sx1 - sx0 + 1;
    const int64_t rows = sy1 - sy0 + 1;
    for (int64_t i = 0; i < columns; ++i) {
        const int64_t sx = xStep > 0 ? sx0 + i : sx1 - i;
        const int64_t tx = dx + sx - sx0;
        for (int64_t j = 0; j < rows; ++j) {
            const int64_t sy = yStep > 0 ? sy0 + j : sy1 - j;
            const int64_t ty = dy + sy - sy0;
            if (!CDS_Grid_Inside(source, sx, sy) || !CDS_Grid_Inside(grid, tx, ty)) continue;
            DsGrid_CellOp(op, CDS_Grid_Cell(grid, tx, ty), CDS_Grid_Cell(source, sx, sy));
        }
    }
}

// Eight random swaps per cell. The four draws are made even when both places coincide, so their
// number depends on the size alone: 2 by 3 takes 48 rounds and 192 draws.
void CDS_Grid_Shuffle(CDS_Grid* grid)
{
    const int64_t steps = 8 * CDS_Grid_CellCount(grid);
    for (int64_t k = 0; k < steps; ++k) {
        const int32_t x1 = int32_t(Random_Int(grid->width));
        const int32_t x2 = int32_t(Random_Int(grid->width));
        const int32_t y1 = int32_t(Random_Int(grid->height));
        const int32_t y2 = int32_t(Random_Int(grid->height));
        if (x1 == x2 && y1 == y2) continue;
        Value kept;
        Value_Copy(&kept, CDS_Grid_Cell(grid, x1, y1));
        DsGrid_SetCell(grid, x1, y1, CDS_Grid_Cell(grid, x2, y2));
        DsGrid_SetCell(grid, x2, y2, &kept);
        Ds_ReleaseValue(&kept);
    }
}

// Reorders whole rows by the values in one column; rows that compare equal keep their order in
// both directions. A column outside the grid changes nothing.
void CDS_Grid_Sort(CDS_Grid* grid, int32_t column, bool ascending)
{
    if (column < 0 || column >= grid->width || !grid->cells) return;
    const int32_t width = grid->width;
    const int32_t height = grid->height;
    const int32_t direction = ascending ? 1 : -1;
    std::vector<int32_t> order(static_cast<size_t>(height));
    // After sorting, order[r] is the old row that goes to place r: values 3, 1, 2 ascending give
    // 1, 2, 0.
    for (int32_t r = 0; r < height; ++r) order[size_t(r)] = r;
    // A merge sort stays inside the array even when comparisons within the
    // precision are not transitive, and keeps replays alike everywhere.
    std::stable_sort(order.begin(), order.end(), [grid, column, direction](int32_t a, int32_t b) {
        return Value_Compare(CDS_Grid_Cell(grid, column, a), CDS_Grid_Cell(grid, column, b), DsPrecision) * direction <
               0;
    });
    const int64_t n = CDS_Grid_CellCount(grid);
    // Rows are overwritten in place, so the loop reads from this copy. Each value ends up in the
    // grid exactly once, so nothing is released or copied deeply.
    std::vector<Value> aside(grid->cells, grid->cells + n);
    // Values move whole; an array owned by its cell goes on being owned by
    // the cell's new place.
    std::vector<std::pair<SharedArray*, Value*>> owners;
    for (int32_t r = 0; r < height; ++r) {
        if (order[size_t(r)] == r) continue;
        Value* from = CDS_Grid_Cell(grid, 0, order[size_t(r)]);
        Value* to = CDS_Grid_Cell(grid, 0, r);
        for (int32_t x = 0; x < width; ++x) {
            const Value& v = aside[size_t(int64_t(order[size_t(r)]) * width + x)];
            if (Value_Kind(&v) == KIND_ARRAY && v.arr && v.arr->owner == &from[x]) owners.emplace_back(v.arr, &to[x]);
        }
        std::memcpy(static_cast<void*>(to), &aside[size_t(int64_t(order[size_t(r)]) * width)],
                    sizeof(Value) * size_t(width));
    }
    // Left until the rows have moved: the test above compares owners with old cell addresses, and
    // an owner updated early could match another cell that shares the array.
    for (auto& [array, owner] : owners) array->owner = owner;
}

// Width and height, then the cells column by column: a 2 by 2 grid goes out as (0,0), (0,1),
// (1,0), (1,1).
char* CDS_Grid_Write(const CDS_Grid* grid)
{
    DsTextWriter w(kDsTextGrid);
    CStream_WriteInt32(&w.stream, uint32_t(grid->width));
    CStream_WriteInt32(&w.stream, uint32_t(grid->height));
    if (grid->cells)
        for (int32_t x = 0; x < grid->width; ++x)
            for (int32_t y = 0; y < grid->height; ++y) WriteValue(&w.stream, CDS_Grid_Cell(grid, x, y));
    return w.Finish();
}

bool CDS_Grid_Read(CDS_Grid* grid, const char* text, bool legacy)
{
    DsTextReader r;
    if (!text || !r.Begin(text, kDsTextGrid, legacy)) return false;
    const int32_t width = r.ReadCount(0);
    const int32_t height = r.ReadCount(0);
    if (width < 0 || height < 0) return false;
    // Read column by column into storage order, aside, so that a refused
    // text leaves the grid as it was.
    const int64_t n = int64_t(width) * height;
    Value* column = nullptr;
    // No values follow, but the sides are still taken over, so a 5 by 0 grid comes back as 5 by 0.
    if (n == 0) {
        CDS_Grid_SetSize(grid, width, height);
        return true;
    }
    if (!r.ReadValues(n, &column)) return false;
    CDS_Grid_SetSize(grid, width, height);
    int64_t k = 0;
    // Turns column order into row storage: at width 3, the second value read goes to (0, 1), index
    // 3 of the block.
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) *CDS_Grid_Cell(grid, x, y) = column[k++];
    // The cells are new; arrays read from text name their first slot as owner.
    for (int64_t i = 0; i < n; ++i) {
        Value* cell = &grid->cells[i];
        if (Value_Kind(cell) == KIND_ARRAY && cell->arr) cell->arr->owner = cell;
    }
    // The values now belong to the cells, so only the block that carried them is freed.
    MEM_FREE(column);
    return true;
}

int32_t DsGrid_Alloc(int32_t width, int32_t height)
{
    const int32_t index = DsPool_Alloc(&DsGrid_PoolRecord);
    // Starts without cells, so CDS_Grid_SetSize has nothing to release.
    auto* grid = new CDS_Grid{};
    CDS_Grid_SetSize(grid, width, height);
    DsPool_Store(&DsGrid_PoolRecord, index, grid);
    return index;
}

CDS_Grid* DsGrid_GetByIndex(int32_t index) { return DsPool_GetOrReport<CDS_Grid>(&DsGrid_PoolRecord, index); }

void DsGrid_DestroyIndex(int32_t index)
{
    auto* grid = static_cast<CDS_Grid*>(DsPool_Take(&DsGrid_PoolRecord, index));
    if (!grid) return;
    // Size 0 by 0 releases the cells' values and frees their block before the grid itself goes.
    CDS_Grid_SetSize(grid, 0, 0);
    delete grid;
}

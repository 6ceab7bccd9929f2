// Grids made and read through the builtins, with the cells shown as text.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "tests/ds/ds_fixture.h"

class GridTest : public DsTest {
protected:
    int32_t NewGrid(int32_t w, int32_t h) { return int32_t(CallReal("ds_grid_create", {Num(w), Num(h)})); }
    static CDS_Grid* GridAt(int32_t id) { return static_cast<CDS_Grid*>(DsPool_Get(&DsGrid_PoolRecord, id)); }
    static const Value& CellAt(int32_t g, int32_t x, int32_t y) { return *CDS_Grid_Cell(GridAt(g), x, y); }
    void Set(int32_t g, int32_t x, int32_t y, Value v) { Call("ds_grid_set", {Num(g), Num(x), Num(y), v}); }
    // Fills row by row from numbers.
    int32_t GridOf(int32_t w, int32_t h, std::initializer_list<double> cells)
    {
        const int32_t g = NewGrid(w, h);
        int32_t i = 0;
        for (double d : cells) {
            Set(g, i % w, i / w, Num(d));
            ++i;
        }
        return g;
    }
    // Numbers plain, strings quoted, other kinds by name.
    static std::string Show(const Value& v)
    {
        switch (v.kind) {
        case KIND_NUMBER: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", v.real);
            return buf;
        }
        case KIND_STRING: return std::string("'") + (v.str && v.str->text ? v.str->text : "") + "'";
        default: return Value_KindName(&v);
        }
    }
    // One text per row, cells separated by blanks.
    static std::vector<std::string> Rows(int32_t g)
    {
        const CDS_Grid* grid = GridAt(g);
        std::vector<std::string> rows;
        for (int32_t y = 0; y < grid->height; ++y) {
            std::string row;
            for (int32_t x = 0; x < grid->width; ++x) row += (x ? " " : "") + Show(*CDS_Grid_Cell(grid, x, y));
            rows.push_back(row);
        }
        return rows;
    }
    std::string GridText(int32_t g) { return TextOfResult(Call("ds_grid_write", {Num(g)})); }
    // The main console's lines since the last call.
    std::string ConsoleLines()
    {
        std::string text = stdoutText();
        stdoutText().clear();
        return text;
    }
};

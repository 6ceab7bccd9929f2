// Getting an instance to a goal around obstacles: a straight-line stepper, a
// potential-field stepper that turns away from obstacles, and a breadth-first
// search over a grid of free and blocked cells. The steppers move the
// instance one step per call or plan a whole route into a path.
#pragma once
#include <cstddef>

#include "runner/code/builtins.h"
#include <cstdint>
#include <vector>

struct CInstance;
struct CGamePath;

// target -3 tests with place_empty (check all) or place_free; any other
// target is an object whose instances are the obstacles.
bool MP_FreeAt(CInstance* instance, float x, float y, int32_t target, bool checkAll);
float MP_Direction(float x1, float y1, float x2, float y2);

struct PotentialSettings {
    float maxRotation = 30;
    float rotationStep = 10;
    float ahead = 3;
    bool onTheSpot = true;
};
extern PotentialSettings MP_Potential;
void MP_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onTheSpot);

bool MP_LinearStep(CInstance* instance, float x, float y, float step, int32_t target, bool checkAll);
bool MP_PotentialStep(CInstance* instance, float x, float y, float step, int32_t target, bool checkAll);
bool MP_LinearPath(CInstance* instance, CGamePath* path, float x, float y, float step, int32_t target,
                   bool checkAll);
bool MP_PotentialPath(CInstance* instance, CGamePath* path, float x, float y, float step, float factor,
                      int32_t target, bool checkAll);

// Cells hold 0 free or -1 blocked, indexed column * rows + row.
struct CGrid {
    virtual ~CGrid() = default;
    int32_t left = 0, top = 0;
    int32_t cellWidth = 1, cellHeight = 1;
    int32_t columns = 0, rows = 0;
    std::vector<int32_t> cells;
};

// -1 (with a script error) for sizes that cannot make a grid.
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                          int32_t cellHeight);
CGrid* MotionGrid_Get(int32_t index);
void MotionGrid_Destroy(int32_t index);
void MotionGrid_FreeAll();
// Blocks (value -1) or frees (0) every cell the rectangle touches.
void Grid_SetRectangle(CGrid* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
void Grid_AddInstances(CGrid* grid, CInstance* self, CInstance* other, int32_t target, bool precise);
bool Grid_Path(CGrid* grid, CGamePath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
               bool allowDiagonal);
void Grid_Draw(const CGrid* grid);

const NamedBuiltin* MotionPlanning_Builtins(size_t* count);

// The straight-line and potential-field steppers and planners, and the grid
// search with its cells reset after every route.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "runner/code/variables.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_pool.h"
#include "runner/object/motion_planning.h"
#include "runner/object/path.h"
#include "tests/collision/collision_fixture.h"

namespace {

using XY = std::vector<std::pair<float, float>>;

// Reads the control points, which are what the planners write, and not the computed ones.
XY Points(const CGamePath* p)
{
    XY out;
    for (const PathPoint& q : p->points) out.push_back({q.x, q.y});
    return out;
}

// Each test starts with one empty path in path_, no motion grids and default potential settings.
// Grids, paths and settings are globals that outlive a test, so they are reset before and after;
// this also lets tests expect the first grid at index 0.
class Planning : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        Path_InitTable();
        path_ = Path_Add();
        MotionGrid_FreeAll();
        MP_Potential = PotentialSettings();
    }
    void TearDown() override
    {
        MotionGrid_FreeAll();
        Path_FreeAll();
        MP_Potential = PotentialSettings();
        RoomFixture::TearDown();
    }
    // A 3 x 3 grid of 32-pixel cells at the origin.
    int32_t Grid()
    {
        return int32_t(Call("mp_grid_create", nullptr, {Num(0), Num(0), Num(3), Num(3), Num(32), Num(32)}).real);
    }
    // Writes the route into path_ and returns the built-in's result, 1 for found and 0 for none.
    // Coordinates are room pixels, not cells.
    double Route(int32_t grid, float x1, float y1, float x2, float y2, bool diagonal)
    {
        return Call("mp_grid_path", nullptr,
                    {Num(grid), Num(path_), Num(x1), Num(y1), Num(x2), Num(y2), Num(diagonal ? 1 : 0)})
            .real;
    }
    // Lists the grid column by column: cell (i, j) is element i * 3 + j, with i the column.
    // Blocked cells read -1 and free ones 0.
    std::vector<double> Cells(int32_t grid)
    {
        std::vector<double> cells;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cells.push_back(Call("mp_grid_get_cell", nullptr, {Num(grid), Num(i), Num(j)}).real);
        return cells;
    }
    int32_t path_ = -1;
};

TEST_F(Planning, GridRoutesRunThroughCellCentresAndResetTheCells)
{
    const int32_t g = Grid();
    ASSERT_EQ(g, 0);
    struct Case {
        const char* what;
        // Column and row of each cell to block.
        std::vector<std::pair<int, int>> blocked;
        bool diagonal;
        double found;
        // The centre of column or row n is 32 * n + 16: 16, 48 and 80. In the open grid without
        // diagonals, going right first would be just as short, so the expected route also fixes
        // the choice among equal ones: down first.
        XY route;
    } cases[] = {
        {"open, no diagonals", {}, false, 1, {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}},
        {"open, diagonals", {}, true, 1, {{16, 16}, {48, 48}, {80, 80}}},
        {"a wall down the middle", {{1, 0}, {1, 1}}, false, 1,
         {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}},
        // The middle blocked: a diagonal needs both side cells free.
        {"around the middle", {{1, 1}}, true, 1, {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}},
        {"no way through", {{1, 0}, {1, 1}, {1, 2}}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One grid serves all the cases, so the cells blocked by the previous case have to go
        // first.
        Call("mp_grid_clear_all", nullptr, {Num(g)});
        for (auto [i, j] : c.blocked) Call("mp_grid_add_cell", nullptr, {Num(g), Num(i), Num(j)});
        const std::vector<double> before = Cells(g);
        // A failed search leaves the path alone, so without this the last case would still see the
        // previous route in place of an empty one.
        CGamePath_Clear(Path_Get(path_));
        EXPECT_EQ(Route(g, 16, 16, 80, 80, c.diagonal), c.found);
        EXPECT_EQ(Points(Path_Get(path_)), c.route);
        EXPECT_EQ(Cells(g), before);  // flood values reset, blocked cells kept
        if (c.found) {
            // A new path is closed; a route left that way would lead from the goal back to the
            // start.
            EXPECT_FALSE(CGamePath_GetClosed(Path_Get(path_)));
        }
    }
}

TEST_F(Planning, RoutesToBlockedOrOutsideCellsFailAndLeaveThePath)
{
    const int32_t g = Grid();
    CGamePath_AddPoint(Path_Get(path_), 1, 2, 100);
    Call("mp_grid_add_cell", nullptr, {Num(g), Num(2), Num(2)});
    EXPECT_EQ(Route(g, 16, 16, 80, 80, false), 0);
    // 96 / 32 = 3, one past the last column, 2.
    EXPECT_EQ(Route(g, 16, 16, 96, 16, false), 0);  // x at left + 3 cells
    EXPECT_EQ(Route(g, -1, 16, 16, 16, false), 0);
    EXPECT_EQ(Points(Path_Get(path_)), (XY{{1, 2}}));
    // Start and goal in one cell: the exact points only.
    EXPECT_EQ(Route(g, 3, 4, 20, 30, false), 1);
    EXPECT_EQ(Points(Path_Get(path_)), (XY{{3, 4}, {20, 30}}));
}

TEST_F(Planning, RectanglesMarkTheCellsTheyTouch)
{
    const int32_t g = Grid();
    // x from 33 to 70 touches columns 1 and 2, y from 0 to 40 rows 0 and 1; the order of the
    // corners does not matter.
    Call("mp_grid_add_rectangle", nullptr, {Num(g), Num(70), Num(40), Num(33), Num(0)});  // corners swapped
    EXPECT_EQ(Cells(g), (std::vector<double>{0, 0, 0, -1, -1, 0, -1, -1, 0}));
    // x from 33 to 40 stays within column 1, so column 2 keeps its blocked cells.
    Call("mp_grid_clear_rectangle", nullptr, {Num(g), Num(33), Num(0), Num(40), Num(40)});
    EXPECT_EQ(Cells(g), (std::vector<double>{0, 0, 0, 0, 0, 0, -1, -1, 0}));
    // Left of the grid by less than a cell: the truncating division gives column 0.
    Call("mp_grid_add_rectangle", nullptr, {Num(g), Num(-20), Num(70), Num(-5), Num(90)});
    // Element 2 is column 0, row 2: y from 70 to 90 lies in row 2 alone.
    EXPECT_EQ(Cells(g)[2], -1);
    Call("mp_grid_add_rectangle", nullptr, {Num(g), Num(200), Num(0), Num(300), Num(10)});  // right of it
    EXPECT_EQ(Cells(g), (std::vector<double>{0, 0, -1, 0, 0, 0, -1, -1, 0}));
    Call("mp_grid_clear_cell", nullptr, {Num(g), Num(2), Num(0)});
    Call("mp_grid_add_cell", nullptr, {Num(g), Num(3), Num(0)});  // outside: nothing
    EXPECT_EQ(Cells(g), (std::vector<double>{0, 0, -1, 0, 0, 0, 0, -1, 0}));
    // Reading outside the grid gives -1, the same as a blocked cell, so callers cannot tell the
    // two apart.
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {Num(g), Num(3), Num(0)}).real, -1);
}

TEST_F(Planning, InstancesBlockTheCellsUnderTheirBoxes)
{
    const int32_t g = Grid();
    Make(kWall, 24, 24);      // box 24..39: four cells
    Make(kBall, 70, 70);      // another object
    // It would have blocked cell (2, 0), which must stay 0 in both results below.
    Instance_Destroy(Make(kWall, 70, 0));  // destroyed: left out
    Call("mp_grid_add_instances", nullptr, {Num(g), Num(kWall), Num(0)});
    EXPECT_EQ(Cells(g), (std::vector<double>{-1, -1, 0, -1, -1, 0, 0, 0, 0}));
    Call("mp_grid_clear_all", nullptr, {Num(g)});
    Call("mp_grid_add_instances", nullptr, {Num(g), Num(kTargetAll), Num(1)});
    // Aiming at all objects adds the ball's cell (2, 2), the last element.
    EXPECT_EQ(Cells(g), (std::vector<double>{-1, -1, 0, -1, -1, 0, 0, 0, -1}));
}

TEST_F(Planning, BadGridSizesAreRefusedAndBadIndicesDoNothing)
{
    struct Case {
        // The last case asks for 10,000,000,000 cells, more than a 32-bit count can hold, so the
        // product has to be checked as well as each size.
        double columns, rows, width, height;
    } cases[] = {{3, 3, 0, 32}, {3, 3, 32, -1}, {-3, 3, 32, 32}, {3, 0, 32, 32}, {100000, 100000, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " of " << c.width << " x " << c.height);
        const Value r = Call("mp_grid_create", nullptr,
                             {Num(0), Num(0), Num(c.columns), Num(c.rows), Num(c.width), Num(c.height)});
        EXPECT_EQ(r.real, -1);
        EXPECT_NE(LastKept().find("mp_grid_create"), std::string::npos);
    }
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {Num(-1), Num(0), Num(0)}).real, -1);
    // An invalid grid gives the same 0 as a route that was not found.
    EXPECT_EQ(Route(-1, 0, 0, 10, 10, false), 0);
    Call("mp_grid_add_cell", nullptr, {Num(-1), Num(0), Num(0)});
    Call("mp_grid_draw", nullptr, {Num(-1)});
    // A destroyed grid's slot is taken again.
    const int32_t g = Grid();
    EXPECT_EQ(Grid(), 1);
    Call("mp_grid_destroy", nullptr, {Num(g)});
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {Num(g), Num(0), Num(0)}).real, -1);
    // Slot 0 is filled again although slot 1 is still in use, unlike the path table, where deleted
    // slots stay empty.
    EXPECT_EQ(Grid(), 0);
    Call("mp_grid_draw", nullptr, {Num(0)});
}

TEST_F(Planning, LinearStepsReachAGoalWithinOneStepEvenWhenBlocked)
{
    CInstance* self = Make(kBall, 0, 0);
    EXPECT_EQ(Call("mp_linear_step", self, {Num(2.5), Num(0), Num(4), Num(0)}).real, 1);
    EXPECT_EQ(self->x, 2.5f);
    CInstance_SetPosition(self, 0, 0);
    Make(kWall, 2, 0)->solid = 1;
    // 1 says that the goal is within one step, not that the instance got there: the wall keeps x
    // at 0. A caller that needs arrival has to compare positions.
    EXPECT_EQ(Call("mp_linear_step", self, {Num(2.5), Num(0), Num(4), Num(0)}).real, 1);
    EXPECT_EQ(self->x, 0);
    CInstance_SetPosition(self, 0, 100);
    EXPECT_EQ(Call("mp_linear_step", self, {Num(0), Num(200), Num(4), Num(0)}).real, 0);
    EXPECT_EQ(self->y, 104);
    // y grows downwards, so moving down the screen is direction 270.
    EXPECT_EQ(self->direction, 270);
    // Obstacles of one object only.
    CInstance_SetPosition(self, 0, 0);
    // The solid wall at x = 2 is in the way but is not a kGhost, so the step goes through; naming
    // kWall in the next call stops it.
    EXPECT_EQ(Call("mp_linear_step_object", self, {Num(100), Num(0), Num(4), Num(kGhost)}).real, 0);
    EXPECT_EQ(self->x, 4);
    EXPECT_EQ(Call("mp_linear_step_object", self, {Num(100), Num(0), Num(4), Num(kWall)}).real, 0);
    EXPECT_EQ(self->x, 4);
}

TEST_F(Planning, PotentialSettingsHaveLowerBounds)
{
    CInstance* self = Make(kBall, 0, 0);
    // The first three zeros are raised to 1, since trying angles in steps of 0 would make no
    // progress. The last one is a flag and is taken as it is.
    Call("mp_potential_settings", self, {Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(MP_Potential.maxRotation, 1);
    EXPECT_EQ(MP_Potential.rotationStep, 1);
    EXPECT_EQ(MP_Potential.ahead, 1);
    EXPECT_FALSE(MP_Potential.onTheSpot);
}

TEST_F(Planning, PotentialStepsTurnRightFirstAroundAnObstacle)
{
    CInstance* self = Make(kBall, 0, 100);
    Make(kWall, 20, 90)->solid = 1;  // straight ahead
    EXPECT_EQ(Call("mp_potential_step", self, {Num(200), Num(100), Num(4), Num(0)}).real, 0);
    EXPECT_FLOAT_EQ(self->direction, 330);  // -30: 0, +-10 and +-20 see the wall ahead
    // Direction 330 points right and down: 4 * sin(30) adds 2 to y.
    EXPECT_GT(self->y, 100);
    // Nothing works: it turns on the spot by the largest rotation.
    CInstance* boxed = Make(kBall, 200, 200);
    Make(kWall, 200, 200)->solid = 1;
    CInstance_SetDirection(boxed, 10);
    EXPECT_EQ(Call("mp_potential_step", boxed, {Num(100), Num(200), Num(4), Num(0)}).real, 0);
    EXPECT_EQ(boxed->x, 200);
    EXPECT_FLOAT_EQ(boxed->direction, 40);
    // The goal within one step: moved onto it.
    CInstance_SetPosition(self, 300, 0);
    EXPECT_EQ(Call("mp_potential_step", self, {Num(302), Num(0), Num(4), Num(0)}).real, 1);
    EXPECT_EQ(self->x, 302);
}

TEST_F(Planning, LinearPathsRecordEachStepAndLeaveTheInstanceWhereItWas)
{
    CInstance* self = Make(kBall, 0, 0);
    CInstance_SetDirection(self, 45);
    EXPECT_EQ(Call("mp_linear_path", self, {Num(path_), Num(10), Num(0), Num(4), Num(0)}).real, 1);
    // Steps of 4 reach 8; the remaining 2 are less than a step, so the last point is the goal
    // itself.
    EXPECT_EQ(Points(Path_Get(path_)), (XY{{0, 0}, {4, 0}, {8, 0}, {10, 0}}));
    EXPECT_EQ(self->x, 0);
    // Planning moves the real instance step by step, so its position and its direction both have
    // to be put back.
    EXPECT_EQ(self->direction, 45);
    // A solid in the way: the stepper stops moving and the plan fails.
    Make(kWall, 30, 0)->solid = 1;
    EXPECT_EQ(Call("mp_linear_path", self, {Num(path_), Num(100), Num(0), Num(4), Num(0)}).real, 0);
    EXPECT_EQ(self->x, 0);
    // A step of 0 never gets nearer to the goal, so the plan has to give up instead of looping.
    EXPECT_EQ(Call("mp_linear_path", self, {Num(path_), Num(100), Num(0), Num(0), Num(0)}).real, 0);
    // A missing path is an error and leaves the result undefined.
    const Value none = Call("mp_linear_path", self, {Num(42), Num(10), Num(0), Num(4), Num(0)});
    EXPECT_EQ(none.kind, KIND_UNDEFINED);
    EXPECT_NE(LastKept().find("Trying to assign to a non-existing path."), std::string::npos);
}

TEST_F(Planning, PotentialPathsFindTheGoalWithinTheLengthLimit)
{
    CInstance* self = Make(kBall, 0, 0);
    EXPECT_EQ(Call("mp_potential_path", self, {Num(path_), Num(40), Num(0), Num(4), Num(2), Num(0)}).real, 1);
    // Only the two ends are fixed here; the points between are left to the potential stepper.
    const XY route = Points(Path_Get(path_));
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), (std::pair<float, float>{0, 0}));
    EXPECT_EQ(route.back(), (std::pair<float, float>{40, 0}));
    EXPECT_EQ(self->x, 0);
    // The limit is a factor of the straight distance: 0.5 * 40 = 20 pixels cannot reach a goal 40
    // away, while the factor of 2 above allows 80.
    EXPECT_EQ(Call("mp_potential_path", self, {Num(path_), Num(40), Num(0), Num(4), Num(0.5), Num(0)}).real, 0);
    // Walled in: every round stalls or turns, and the plan gives up.
    CInstance* boxed = Make(kBall, 200, 200);
    Make(kWall, 200, 200)->solid = 1;
    EXPECT_EQ(Call("mp_potential_path", boxed, {Num(path_), Num(100), Num(200), Num(4), Num(2), Num(0)}).real, 0);
    EXPECT_EQ(boxed->x, 200);
}

// Registered with one argument, read with two: called as compiled code
// would, with both.
TEST_F(Planning, AGridCopiesIntoADsGridOfTheSameSize)
{
    const int32_t grid = Grid();
    Call("mp_grid_add_cell", nullptr, {Num(grid), Num(2), Num(0)});
    // With (2, 0) and (0, 1) the pattern is not symmetric, so a copy that swapped columns and rows
    // would fail.
    Call("mp_grid_add_cell", nullptr, {Num(grid), Num(0), Num(1)});
    const int32_t ds = DsGrid_Alloc(3, 3);
    Value text;
    // An old string in cell (1, 1) shows that the copy replaces the kind of a cell too: it must
    // end as the number 0.
    Value_InitString(&text, "old");
    auto* cells = static_cast<CDS_Grid*>(DsPool_Get(&DsGrid_PoolRecord, ds));
    DsGrid_SetCell(cells, 1, 1, &text);
    Value_Free(&text);
    // Looks the function up by name and calls its table entry directly, so the number of arguments
    // passed is the size of args and not the registered count.
    auto toDs = [](std::vector<Value> args) {
        int32_t index = -1;
        Code_FindFunction("mp_grid_to_ds_grid", &index);
        BuiltinFn fn = nullptr;
        int32_t count = 0, flag = 0;
        Builtin_GetEntry(index, nullptr, &fn, &count, &flag);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(flag, 1);
        Value result;
        Value_SetUndefined(&result);
        fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result;
    };
    EXPECT_EQ(toDs({Num(grid), Num(ds)}).kind, uint32_t(KIND_UNDEFINED));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const Value& cell = *CDS_Grid_Cell(cells, x, y);
            EXPECT_EQ(cell.kind, uint32_t(KIND_NUMBER)) << x << "," << y;
            EXPECT_EQ(cell.real, (x == 2 && y == 0) || (x == 0 && y == 1) ? -1 : 0) << x << "," << y;
        }
    EXPECT_EQ(LastKept(), "");

    const int32_t wrong = DsGrid_Alloc(3, 2);
    toDs({Num(grid), Num(wrong)});
    EXPECT_THAT(LastKept(), testing::HasSubstr("Error, grid sizes do not match (mp_grid_to_ds_grid) "));
    // Drops the kept message so that the next check cannot pass on an old one.
    SharedString_Release(Error_Last);
    Error_Last = nullptr;
    // A missing source, a missing and a negative destination, and no destination at all. The last
    // must be refused from the argument count, before a second argument is read.
    for (const auto& args : {std::vector<Value>{Num(grid + 1), Num(ds)}, std::vector<Value>{Num(grid), Num(ds + 9)},
                             std::vector<Value>{Num(grid), Num(-1)}, std::vector<Value>{Num(grid)}}) {
        toDs(args);
        EXPECT_THAT(LastKept(), testing::HasSubstr("Invalid source or destination grid"));
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    // TearDown in this fixture frees motion grids and paths but no ds grids, so the test does that
    // itself.
    Ds_DestroyAll();
}

}  // namespace

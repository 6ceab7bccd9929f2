// Path geometry, the path table, and instances following paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/object/path.h"
#include "runner/app/frame_step.h"
#include "tests/collision/collision_fixture.h"

namespace {

// Builds a path outside the table. The fields are written directly, past the setters and their
// range checks, so Recompute has to run last to derive the computed points, length and time.
// Inside the fixtures below, a plain Make means the fixture's own member, which makes an instance
// and hides this function.
CGamePath Make(int32_t kind, bool closed, int32_t precision, std::vector<PathPoint> points)
{
    CGamePath p;
    p.kind = kind;
    p.closed = closed;
    p.precision = precision;
    p.points = std::move(points);
    CGamePath_Recompute(&p);
    return p;
}

// Keeps only the coordinates, so that whole paths compare exactly with literal lists; distances
// and speeds are checked separately.
std::vector<std::pair<float, float>> Computed(const CGamePath& p)
{
    std::vector<std::pair<float, float>> out;
    for (const PathComputedPoint& c : p.computed) out.push_back({c.x, c.y});
    return out;
}

using XY = std::vector<std::pair<float, float>>;

TEST(PathTest, StraightPathsFollowTheirPointsAndCloseOnce)
{
    const CGamePath square = Make(0, true, 4, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}});
    EXPECT_EQ(Computed(square), (XY{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    // The closing side counts: four sides of 100. The distance of a computed point is the running
    // sum up to it, so the fourth corner lies at 300.
    EXPECT_FLOAT_EQ(square.length, 400);
    EXPECT_FLOAT_EQ(square.computed[3].distance, 300);
    const CGamePath slowing = Make(0, false, 4, {{0, 0, 100}, {30, 0, 50}});
    EXPECT_FLOAT_EQ(slowing.length, 30);
    EXPECT_FLOAT_EQ(slowing.time, 40);  // 30 at a mean factor of 0.75
    const CGamePath one = Make(0, true, 4, {{5, 6, 100}});
    // Closing repeats even a single point, which gives two computed points but no length.
    EXPECT_EQ(Computed(one), (XY{{5, 6}, {5, 6}}));
    EXPECT_EQ(one.length, 0);
}

TEST(PathTest, SmoothPathsSubdivideTheCornersToTheirPrecision)
{
    const std::vector<PathPoint> corner = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
    // At depth 0 the corner adds nothing, and only the two ends of the open path remain. The
    // control point (100, 0) is not on the path at any of the depths tried here.
    EXPECT_EQ(Computed(Make(1, false, 0, corner)), (XY{{0, 0}, {100, 100}}));
    // Depth 1: the curve's midpoint (A + 2B + C) / 4 with A = (50, 0),
    // B = (100, 0), C = (100, 50).
    EXPECT_EQ(Computed(Make(1, false, 1, corner)), (XY{{0, 0}, {87.5f, 12.5f}, {100, 100}}));
    // Depth 2: one more midpoint on each half.
    EXPECT_EQ(Computed(Make(1, false, 2, corner)),
              (XY{{0, 0}, {71.875f, 3.125f}, {87.5f, 12.5f}, {96.875f, 28.125f}, {100, 100}}));
    // A control point within 4 pixels of both ends gives just the midpoint.
    for (int32_t precision : {1, 8})
        EXPECT_EQ(Computed(Make(1, false, precision, {{0, 0, 100}, {4, 0, 100}, {8, 0, 100}})),
                  (XY{{0, 0}, {4, 0}, {8, 0}}));
    // Closed: a curve at every point, the first computed point repeated.
    const CGamePath loop = Make(1, true, 1, corner);
    // One midpoint for each of the three control points, plus the repeated first one.
    ASSERT_EQ(loop.computed.size(), 4u);
    EXPECT_EQ(loop.computed.front().x, loop.computed.back().x);
    EXPECT_EQ(loop.computed.front().y, loop.computed.back().y);
}

TEST(PathTest, PositionsInterpolateAlongTheLength)
{
    const CGamePath line = Make(0, false, 4, {{0, 0, 100}, {100, 0, 50}});
    struct Case {
        // Positions outside 0 to 1 answer like the nearer end. The speed is interpolated along
        // with the place: at 0.25 it is 100 - 0.25 * 50 = 87.5.
        float t, x, y, speed;
    } cases[] = {{0.5f, 50, 0, 75}, {0, 0, 0, 100}, {-1, 0, 0, 100}, {1, 100, 0, 50}, {2, 100, 0, 50}, {0.25f, 25, 0, 87.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const PathPoint p = CGamePath_GetPosition(&line, c.t);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(p.speed, c.speed);
    }
    const CGamePath empty = Make(0, false, 4, {});
    // Even a path without points answers with a usable speed of 100 instead of 0.
    EXPECT_EQ(CGamePath_GetPosition(&empty, 0.5f).speed, 100);
    // A repeated point makes a segment of no length, never chosen: the
    // segment that begins at that distance answers.
    const CGamePath repeated = Make(0, false, 4, {{0, 0, 100}, {10, 0, 100}, {10, 0, 20}, {20, 0, 100}});
    EXPECT_FLOAT_EQ(CGamePath_GetPosition(&repeated, 0.5f).x, 10);
    EXPECT_FLOAT_EQ(CGamePath_GetPosition(&repeated, 0.5f).speed, 20);
    // Position 0.75 of length 20 is distance 15, halfway from the point with speed 20 to the one
    // with speed 100: 60.
    EXPECT_FLOAT_EQ(CGamePath_GetPosition(&repeated, 0.75f).speed, 60);
}

TEST(PathTest, EditsKeepTheComputedPointsCurrent)
{
    CGamePath p = Make(0, false, 4, {});
    EXPECT_EQ(CGamePath_AddPoint(&p, 0, 0, 100), 0);
    EXPECT_EQ(CGamePath_AddPoint(&p, 10, 0, 100), 1);
    // Read straight after the edits, with no Recompute in between: each edit has to refresh the
    // derived values itself.
    EXPECT_FLOAT_EQ(p.length, 10);
    CGamePath_InsertPoint(&p, 1, 0, 10, 100);  // (0,0) (0,10) (10,0)
    // 10 down to (0, 10), then the diagonal to (10, 0): about 24.14.
    EXPECT_FLOAT_EQ(p.length, float(10 + std::sqrt(200.0)));
    CGamePath_InsertPoint(&p, 4, 99, 99, 100);  // beyond the end: nothing
    CGamePath_InsertPoint(&p, -1, 99, 99, 100);
    EXPECT_EQ(CGamePath_GetNumber(&p), 3);
    // The last point moves to (0, 20), which puts the three points on one vertical line of 20;
    // deleting the first then leaves 10.
    CGamePath_ChangePoint(&p, 2, 0, 20, 100);
    EXPECT_FLOAT_EQ(p.length, 20);
    CGamePath_DeletePoint(&p, 0);
    EXPECT_FLOAT_EQ(p.length, 10);
    CGamePath_DeletePoint(&p, 5);
    EXPECT_EQ(CGamePath_GetNumber(&p), 2);
    const PathPoint outside = CGamePath_GetPoint(&p, 7);
    EXPECT_EQ(outside.x, 0);
    // An index out of range reads as a point at 0 with speed 1, unlike the speed of 100 that an
    // empty path gives for a position.
    EXPECT_EQ(outside.speed, 1);
    // Precision is clamped to 0..8. The -3 below leaves it at 0, which the closed smooth case
    // further down relies on.
    CGamePath_SetPrecision(&p, 12);
    EXPECT_EQ(CGamePath_GetPrecision(&p), 8);
    CGamePath_SetPrecision(&p, -3);
    EXPECT_EQ(CGamePath_GetPrecision(&p), 0);
    // A kind out of range is ignored, not clamped: 2 leaves the kind at 0 and does not become 1.
    CGamePath_SetKind(&p, 2);
    EXPECT_EQ(CGamePath_GetKind(&p), 0);
    CGamePath_SetKind(&p, -1);
    EXPECT_EQ(CGamePath_GetKind(&p), 0);
    CGamePath_SetKind(&p, 1);
    EXPECT_EQ(CGamePath_GetKind(&p), 1);
    CGamePath_SetClosed(&p, true);
    EXPECT_EQ(p.length, 0);  // precision 0: a closed smooth path has no curve points
    CGamePath_SetPrecision(&p, 4);
    EXPECT_GT(p.length, 0);
    EXPECT_EQ(p.computed.front().y, p.computed.back().y);
    CGamePath_Clear(&p);
    EXPECT_EQ(CGamePath_GetNumber(&p), 0);
    EXPECT_EQ(p.length, 0);
}

TEST(PathTest, TransformsWorkAboutTheCentreOfThePoints)
{
    // The centre is that of the bounding box, x 0..100 and y 0..50. The mean of the three points
    // would be about (66.7, 16.7) and fail the cases below.
    const std::vector<PathPoint> points = {{0, 0, 100}, {100, 0, 100}, {100, 50, 100}};  // centre (50, 25)
    struct Case {
        const char* what;
        void (*apply)(CGamePath*);
        // Rescaling (0, 0) gives x = 50 - 50 * 2 = -50 and y = 25 - 25 * 0.5 = 12.5. Rotating it
        // takes the offset (-50, -25) to (-25, 50), which is the point (25, 75). Shift and reverse
        // do not depend on the centre.
        XY expected;
    } cases[] = {
        {"mirror", [](CGamePath* p) { CGamePath_Mirror(p); }, {{100, 0}, {0, 0}, {0, 50}}},
        {"flip", [](CGamePath* p) { CGamePath_Flip(p); }, {{0, 50}, {100, 50}, {100, 0}}},
        {"rescale", [](CGamePath* p) { CGamePath_Rescale(p, 2, 0.5f); }, {{-50, 12.5f}, {150, 12.5f}, {150, 37.5f}}},
        {"shift", [](CGamePath* p) { CGamePath_Shift(p, 5, -5); }, {{5, -5}, {105, -5}, {105, 45}}},
        {"reverse", [](CGamePath* p) { CGamePath_Reverse(p); }, {{100, 50}, {100, 0}, {0, 0}}},
        // Counter-clockwise on screen: (x, y) relative becomes (y, -x).
        {"rotate", [](CGamePath* p) { CGamePath_Rotate(p, 90); }, {{25, 75}, {25, -25}, {75, -25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh path for each case, so that the transforms do not add up.
        CGamePath p = Make(0, false, 4, points);
        c.apply(&p);
        ASSERT_EQ(p.points.size(), c.expected.size());
        for (size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_NEAR(p.points[k].x, c.expected[k].first, 1e-4);
            EXPECT_NEAR(p.points[k].y, c.expected[k].second, 1e-4);
        }
    }
    CGamePath p = Make(0, false, 4, points);
    // The source is also the path that grows, so the copying must stop at the original three
    // points and not run on into the ones just added.
    CGamePath_Append(&p, &p);
    EXPECT_EQ(CGamePath_GetNumber(&p), 6);
    CGamePath_Append(&p, nullptr);
    EXPECT_EQ(CGamePath_GetNumber(&p), 6);
}

// Gives each test an initialised path table, so slot numbers can be written as literals. The paths
// are freed before the room is torn down, in reverse order of the setup.
class PathTable : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        Path_InitTable();
    }
    void TearDown() override
    {
        Path_FreeAll();
        RoomFixture::TearDown();
    }
};

TEST_F(PathTable, SlotsAreAddedDeletedDuplicatedAndAssigned)
{
    const int32_t a = Path_Add(), b = Path_Add();
    EXPECT_EQ(a, 0);
    // The default name is built from the slot number.
    EXPECT_STREQ(Path_GetName(b), "__newpath1");
    CGamePath_AddPoint(Path_Get(a), 0, 0, 100);
    CGamePath_AddPoint(Path_Get(a), 0, 30, 100);
    EXPECT_FLOAT_EQ(CGamePath_GetLength(Path_Get(a)), 60);  // a new path is closed
    EXPECT_TRUE(Path_Delete(b));
    // The slot is already empty, so deleting it again reports failure.
    EXPECT_FALSE(Path_Delete(b));
    EXPECT_STREQ(Path_GetName(b), "<undefined>");
    EXPECT_EQ(Path_Add(), 2);  // deletions leave their slots empty
    const int32_t copy = Path_Duplicate(a);
    EXPECT_EQ(copy, 3);
    EXPECT_FLOAT_EQ(CGamePath_GetLength(Path_Get(copy)), 60);
    EXPECT_EQ(Path_Duplicate(b), -1);
    // The copy is named after its own slot, 3, and does not take over the name of its source.
    EXPECT_EQ(Path_FindByName("__newpath3"), 3);
    EXPECT_EQ(Path_FindByName("__newpath1"), -1);
    // Assigning into the empty slot gives it a nameless path.
    EXPECT_TRUE(Path_Assign(b, a));
    EXPECT_STREQ(Path_GetName(b), "");
    EXPECT_FLOAT_EQ(CGamePath_GetLength(Path_Get(b)), 60);
    // An empty slot inside the table can be assigned to, but an index past its end is refused and
    // the table does not grow for it.
    EXPECT_FALSE(Path_Assign(9, a));
    EXPECT_FALSE(Path_Assign(a, 9));
    EXPECT_FALSE(Path_Assign(a, a));
    EXPECT_NE(LastKept().find("ERROR: Can not assign a path to itself!"), std::string::npos);
    // The refused self-assignment must leave the points in place: still 60.
    EXPECT_FLOAT_EQ(CGamePath_GetLength(Path_Get(a)), 60);
}

// An instance on a 100-pixel line from (0, 0) to (100, 0).
class FollowingPath : public PathTable {
protected:
    void SetUp() override
    {
        PathTable::SetUp();
        line_ = Path_Add();
        CGamePath_AddPoint(Path_Get(line_), 0, 0, 100);
        CGamePath_AddPoint(Path_Get(line_), 100, 0, 100);
        // A new path is closed, so without this the line would run back to its start and have
        // length 200, which would halve the fractions the tests expect.
        CGamePath_SetClosed(Path_Get(line_), false);
        i_ = Make(kBall, 50, 50);
    }
    int32_t line_ = -1;
    CInstance* i_ = nullptr;
};

TEST_F(FollowingPath, StartingChecksThePathAndTheScale)
{
    const int32_t empty = Path_Add();
    // After the path come speed, scale, orientation, the relative flag and the end action. A path
    // without length is refused just like the missing index 9 below.
    CInstance_StartPath(i_, empty, 4, 1, 0, true, 0);
    EXPECT_EQ(i_->path_index, -1);  // length 0
    CInstance_StartPath(i_, 9, 4, 1, 0, true, 0);
    EXPECT_EQ(i_->path_index, -1);
    CInstance_StartPath(i_, line_, 4, -1, 0, true, 0);
    EXPECT_EQ(i_->path_index, -1);
    EXPECT_EQ(i_->path_speed, 4);  // set before the scale was refused
    // Absolute with a negative speed: onto the end, at position 1.
    CInstance_StartPath(i_, line_, -2, 1, 0, false, 0);
    EXPECT_EQ(i_->path_index, line_);
    EXPECT_EQ(i_->path_position, 1);
    EXPECT_EQ(i_->x, 100);
    EXPECT_EQ(i_->y, 0);
    // path_xstart holds where the path begins, not where the instance was put: 0 here although x
    // is 100.
    EXPECT_EQ(i_->path_xstart, 0);
    // Relative: stays, and the path starts where it stands.
    CInstance_SetPosition(i_, 7, 8);
    // The path's first point, (0, 0), is laid on the instance at (7, 8), so starting causes no
    // jump.
    CInstance_StartPath(i_, line_, 2, 1, 0, true, 3);
    EXPECT_EQ(i_->x, 7);
    EXPECT_EQ(i_->path_xstart, 7);
    EXPECT_EQ(i_->path_ystart, 8);
    EXPECT_EQ(i_->path_endaction, 3);
    CInstance_StartPath(i_, -1, 0, 1, 0, false, 0);  // path_end
    EXPECT_EQ(i_->path_index, -1);
}

TEST_F(FollowingPath, EachStepMovesByTheSpeedAndKeepsOnlyTheDirection)
{
    CInstance_StartPath(i_, line_, 10, 1, 0, true, 0);
    EXPECT_FALSE(CInstance_StepPath(i_));
    // 10 pixels on a path of length 100 advance the position by 0.1, and x goes from 50 to 60.
    EXPECT_FLOAT_EQ(i_->path_position, 0.1f);
    EXPECT_FLOAT_EQ(i_->x, 60);
    EXPECT_EQ(i_->y, 50);
    // The path moves the instance by setting its position; speed and hspeed stay 0 and only the
    // direction shows the movement.
    EXPECT_EQ(i_->speed, 0);
    EXPECT_EQ(i_->hspeed, 0);
    EXPECT_EQ(i_->direction, 0);
    // Turned by 90 degrees and twice the size: half the fraction of the path
    // per step, on a path twice as long: still 10 pixels, upwards.
    CInstance_SetPosition(i_, 50, 50);
    CInstance_StartPath(i_, line_, 10, 2, 90, true, 0);
    CInstance_StepPath(i_);
    EXPECT_FLOAT_EQ(i_->path_position, 0.05f);
    EXPECT_NEAR(i_->x, 50, 1e-3);
    EXPECT_NEAR(i_->y, 40, 1e-3);
    EXPECT_FLOAT_EQ(i_->direction, 90);
}

TEST_F(FollowingPath, EndActionsAtTheEnd)
{
    struct Case {
        const char* what;
        int32_t action;
        float position, speed;
        float expectPosition, expectSpeed;
        int32_t expectIndex;
        // The value CInstance_StepPath returns: true when the step ran past an end, even if the
        // action then keeps the instance on the path.
        bool ended;
    } cases[] = {
        {"stop", 0, 0.97f, 5, 1, 5, -1, true},
        {"stop going back", 0, 0.03f, -5, 0, -5, -1, true},
        {"restart", 1, 0.98f, 5, 0.03f, 5, 0, true},
        {"restart going back", 1, 0.02f, -5, 0.97f, -5, 0, true},
        {"continue", 2, 0.97f, 5, 0.02f, 5, 0, true},
        {"reverse", 3, 0.97f, 5, 0.98f, -5, 0, true},
        {"reverse at the start", 3, 0.02f, -5, 0.03f, 5, 0, true},
        {"unknown action", 7, 0.97f, 5, 1, 5, -1, true},
        {"not yet", 0, 0.5f, 5, 0.55f, 5, 0, false},
        {"no speed at the end", 0, 1, 0, 1, 0, 0, false},
    };
    // A speed of 5 on 100 pixels is 0.05 per step. From 0.97 that makes 1.02: stopping clamps it
    // to 1, continuing wraps it to 0.02, and reversing reflects it to 2 - 1.02 = 0.98 and negates
    // the speed. With speed 0 the end does not count as reached, even at position 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance_SetPosition(i_, 0, 0);
        CInstance_StartPath(i_, line_, c.speed, 1, 0, true, c.action);
        // Written after the start, because CInstance_StartPath chooses the position itself.
        i_->path_position = c.position;
        const float xstart = i_->path_xstart;
        EXPECT_EQ(CInstance_StepPath(i_), c.ended);
        EXPECT_NEAR(i_->path_position, c.expectPosition, 1e-5);
        EXPECT_EQ(i_->path_speed, c.expectSpeed);
        // In the table 0 means still on the line and -1 means the path has ended.
        EXPECT_EQ(i_->path_index, c.expectIndex == -1 ? -1 : line_);
        if (c.action == 2) {
            EXPECT_FLOAT_EQ(i_->path_xstart, xstart + 100);  // shifted by the path's span
            // The shifted start of 100 plus 0.02 of the length.
            EXPECT_NEAR(i_->x, 102, 1e-3);
        }
    }
}

int g_PathEnds = 0;
void CountPathEnd(CInstance*, CInstance*) { ++g_PathEnds; }
const CodeEntry kPathEntries[] = {{"path_end", CountPathEnd}};
ScriptFrame* g_PathFrames = nullptr;

TEST_F(FollowingPath, TheMotionPassRaisesTheEndOfPathEventInTheFrameThePathEnds)
{
    CodeTable table{};
    table.codeEntryCount = 1;
    table.codeEntries = kPathEntries;
    table.scriptFrameHead = &g_PathFrames;
    g_CodeTable = &table;
    const bool compiled = Code_IsCompiled;
    Code_IsCompiled = true;
    GiveEvent(kBall, kEventOther, kOtherEndOfPath, 0);
    Object_RebuildLists();
    g_PathEnds = 0;
    CInstance_SetPosition(i_, 0, 0);
    // 25 pixels a frame cover the line in exactly four frames.
    CInstance_StartPath(i_, line_, 25, 1, 0, false, 0);
    std::vector<float> xs;
    for (int frame = 1; frame <= 5; ++frame) {
        Motion_UpdateAll(true);
        xs.push_back(i_->x);
        // The event has to come in the frame that reaches 100, and the fifth frame must not raise
        // it again, since the instance has left the path by then.
        EXPECT_EQ(g_PathEnds, frame >= 4 ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(xs, (std::vector<float>{25, 50, 75, 100, 100}));
    EXPECT_EQ(i_->path_index, -1);
    // table is a local, so the global must let go of it before the test returns. An ASSERT added
    // above would return early on failure and skip these two lines.
    g_CodeTable = nullptr;
    Code_IsCompiled = compiled;
}

}  // namespace

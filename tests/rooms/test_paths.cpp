// Paths the builder wrote, read back through the chunk loop.
#include <gtest/gtest.h>

#include "runner/object/path.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

class LoadedPaths : public LoadedGame {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it installs the hooks and console capture that Load
        // relies on.
        LoadedGame::SetUp();
        Load(FixtureBytes());
    }
};

TEST_F(LoadedPaths, BuilderMadePathsLoadWithTheirPointsAndShape)
{
    ASSERT_EQ(Path_Count(), 2);
    EXPECT_EQ(Path_FindByName("pth_square"), 0);
    EXPECT_EQ(Path_FindByName("pth_curve"), 1);
    const CGamePath* square = Path_Get(0);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(CGamePath_GetKind(square), 0);
    EXPECT_TRUE(CGamePath_GetClosed(square));
    EXPECT_EQ(CGamePath_GetNumber(square), 4);
    // A closed path returns to its start, so 4 corners give 5 computed points. The 4 sides of 100
    // between them add up to the length of 400.
    EXPECT_EQ(square->computed.size(), 5u);
    EXPECT_FLOAT_EQ(CGamePath_GetLength(square), 400);
    const PathPoint corner = CGamePath_GetPoint(square, 2);
    EXPECT_EQ(corner.x, 100);
    EXPECT_EQ(corner.y, 100);
    EXPECT_EQ(corner.speed, 100);  // the default speed factor

    const CGamePath* curve = Path_Get(1);
    EXPECT_EQ(CGamePath_GetKind(curve), 1);
    EXPECT_FALSE(CGamePath_GetClosed(curve));
    EXPECT_EQ(CGamePath_GetPrecision(curve), 2);
    // A speed of 50 shows that a point's own factor is read from the file, where the square's
    // corner has the default of 100.
    EXPECT_EQ(CGamePath_GetPoint(curve, 1).speed, 50);
    EXPECT_EQ(curve->computed.size(), 5u);
}

}  // namespace

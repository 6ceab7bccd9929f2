// The five collision tests of an instance: boxes, rotated boxes and the
// separating axes, with corners computed by hand.
#include <gtest/gtest.h>

#include "runner/object/collision.h"
#include "tests/collision/collision_fixture.h"

namespace {

using CollisionTests = RoomFixture;

// A 16 x 16 box at (10, 20): left 10, right 25, top 20, bottom 35.
TEST_F(CollisionTests, PointTestsUseTheInclusiveIntegerBox)
{
    CInstance* i = Make(kWall, 10, 20);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},    {25, 35, true},   {25.5f, 30, true},  // right + 0.5 is inside
        {26, 30, false},   {9.99f, 30, false}, {20, 36, false},  // right + 1 is outside
        {20, 19.5f, false}, {20, 35.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(CInstance_CollisionPoint(i, c.x, c.y, false), c.inside);
        EXPECT_EQ(CInstance_CollisionPoint(i, c.x, c.y, true), c.inside);  // no masks: the box decides
    }
    i->marked = 1;
    EXPECT_FALSE(CInstance_CollisionPoint(i, 12, 22, false));
}

TEST_F(CollisionTests, AnInstanceWithoutASpriteMeetsNoPointLineOrInstance)
{
    CInstance* ghost = Make(kGhost, 5, 5);  // its box is the point (5, 5)
    CInstance* wall = Make(kWall, 0, 0);
    EXPECT_FALSE(CInstance_CollisionPoint(ghost, 5, 5, false));
    EXPECT_FALSE(CInstance_CollisionLine(ghost, 0, 5, 10, 5, false));
    EXPECT_FALSE(CInstance_CollisionInstance(ghost, wall, false));
    EXPECT_FALSE(CInstance_CollisionInstance(wall, ghost, false));
    // The rectangle needs the sprite only for a precise check.
    EXPECT_TRUE(CInstance_CollisionRectangle(ghost, 0, 0, 10, 10, false));
}

TEST_F(CollisionTests, RectanglesAnswerTheSameWithSwappedCorners)
{
    CInstance* i = Make(kWall, 10, 20);
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {26, 20, 30, 30, false},  // starts at right + 1
        {25.5f, 0, 30, 20, true}, // reaches the top-right pixel
        {0, 0, 9.5f, 50, false},  {0, 0, 10, 50, true},   {12, 36, 14, 40, false},
        {12, 22, 13, 23, true},   // inside
        {0, 0, 100, 100, true},   // around
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2);
        EXPECT_EQ(CInstance_CollisionRectangle(i, c.x1, c.y1, c.x2, c.y2, false), c.hit);
        EXPECT_EQ(CInstance_CollisionRectangle(i, c.x2, c.y2, c.x1, c.y1, false), c.hit);
        EXPECT_EQ(CInstance_CollisionRectangle(i, c.x1, c.y1, c.x2, c.y2, true), c.hit);
    }
}

TEST_F(CollisionTests, EllipsesTestTheBoxCornersAgainstTheCurve)
{
    CInstance* i = Make(kWall, 10, 20);  // box 10..25 x 20..35
    // (0, 0)-(12, 22): centre (6, 11), halves 6 and 11; the corner (10, 20)
    // lies at 0.44 + 0.67 > 1, outside, though the rectangles overlap.
    EXPECT_TRUE(CInstance_CollisionRectangle(i, 0, 0, 12, 22, false));
    EXPECT_FALSE(CInstance_CollisionEllipse(i, 0, 0, 12, 22, false));
    // (0, 0)-(14, 24): the corner lies at 0.18 + 0.44, inside.
    EXPECT_TRUE(CInstance_CollisionEllipse(i, 0, 0, 14, 24, false));
    // The centre's column crosses the box: touching without a corner inside.
    EXPECT_TRUE(CInstance_CollisionEllipse(i, 12, 0, 20, 22, false));
    // Degenerate: both x round to 12, answered as the rectangle.
    EXPECT_TRUE(CInstance_CollisionEllipse(i, 12.2f, 0, 11.9f, 50, false));
    EXPECT_FALSE(CInstance_CollisionEllipse(i, 30.2f, 0, 29.9f, 50, false));
    i->marked = 1;
    EXPECT_FALSE(CInstance_CollisionEllipse(i, 0, 0, 100, 100, false));
}

TEST_F(CollisionTests, AnEllipseWhoseRoundedCornersDifferByOneIsItsRectangle)
{
    const int32_t thin[4] = {0, 0, 1, 10};  // halves 0 and 5
    EXPECT_TRUE(Ellipse_ContainsPoint(thin, 0.5f, 5));
    EXPECT_TRUE(Ellipse_ContainsPoint(thin, 1, 10));
    EXPECT_FALSE(Ellipse_ContainsPoint(thin, 2, 5));
    const int32_t round[4] = {0, 0, 10, 10};
    EXPECT_TRUE(Ellipse_ContainsPoint(round, 5, 0));
    EXPECT_FALSE(Ellipse_ContainsPoint(round, 0, 0));
}

TEST_F(CollisionTests, SegmentsAreClippedToTheBox)
{
    CInstance* i = Make(kWall, 40, 40);
    CInstance_SetImageXScale(i, 1.25f);
    CInstance_SetImageYScale(i, 1.25f);  // box (40, 40)-(59, 59)
    CInstance_RefreshBoundingBox(i);
    ASSERT_EQ(i->bbox_right, 59);
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {0, 0, 100, 100, true},    {100, 100, 0, 0, true},  {0, 100, 30, 70, false},
        {0, 50, 60, 120, false},   // crosses the box's rectangle of x, passes below it
        {0, 45, 100, 45, true},    {50, 0, 50, 100, true},  {60, 0, 60, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << ", " << c.y1 << " to " << c.x2 << ", " << c.y2);
        EXPECT_EQ(CInstance_CollisionLine(i, c.x1, c.y1, c.x2, c.y2, false), c.hit);
    }
}

TEST_F(CollisionTests, InstancesSharingOnlyAnEdgeLineDoNotCollide)
{
    CInstance* a = Make(kWall, 0, 0);
    CInstance* b = Make(kBall, 16, 0);  // its left is a's right + 1
    EXPECT_FALSE(CInstance_CollisionInstance(a, b, true));
    CInstance_SetPosition(b, 15, 0);
    EXPECT_TRUE(CInstance_CollisionInstance(a, b, true));
    EXPECT_TRUE(CInstance_CollisionInstance(b, a, false));
    EXPECT_FALSE(CInstance_CollisionInstance(a, a, true));
    b->marked = 1;
    EXPECT_FALSE(CInstance_CollisionInstance(a, b, true));
    EXPECT_FALSE(CInstance_CollisionInstance(b, a, true));
}

TEST_F(CollisionTests, RotatedCornersAreRoundedFromTheSpritesBox)
{
    // A 40 x 10 box with its origin in the middle: x from -20 to 20, y from -5 to 5.
    CInstance* i = Make(kWall, 100, 100);
    CInstance_SetSprite(i, kRotatedSprite);
    struct Case {
        float angle;
        double corners[4][2];
    } cases[] = {
        {0, {{80, 95}, {120, 95}, {120, 105}, {80, 105}}},
        {90, {{95, 120}, {95, 80}, {105, 80}, {105, 120}}},
        // cos and sin of -45 degrees: 14.14 along the length, 3.54 across.
        {45, {{82, 111}, {111, 82}, {118, 89}, {89, 118}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CInstance_SetImageAngle(i, c.angle);
        ObbCorners corners;
        CInstance_GetCorners(i, &corners);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(corners.x[k], c.corners[k][0]) << "corner " << k;
            EXPECT_EQ(corners.y[k], c.corners[k][1]) << "corner " << k;
        }
    }
}

TEST_F(CollisionTests, TheRotatedBoxDecidesInsideTheBoundingBox)
{
    CInstance* bar = Make(kWall, 100, 100);
    CInstance_SetSprite(bar, kRotatedSprite);
    CInstance_SetImageAngle(bar, 45);  // the bar covers x + y from 193 to 207
    CInstance_RefreshBoundingBox(bar);
    EXPECT_EQ(bar->bbox_left, 82);
    EXPECT_EQ(bar->bbox_right, 117);
    CInstance* box = Make(kBall, 80, 80);  // x + y up to 192: boxes overlap, the bar does not
    EXPECT_FALSE(CInstance_CollisionInstance(bar, box, false));
    EXPECT_FALSE(CInstance_CollisionInstance(box, bar, true));
    CInstance_SetPosition(box, 82, 82);  // x + y up to 196
    EXPECT_TRUE(CInstance_CollisionInstance(bar, box, false));
    EXPECT_TRUE(CInstance_CollisionInstance(box, bar, true));
    // Segments: one beside the bar inside its bounding box, one across it.
    EXPECT_FALSE(CInstance_CollisionLine(bar, 80, 80, 90, 90, false));
    EXPECT_TRUE(CInstance_CollisionLine(bar, 80, 120, 120, 80, false));
    // A segment of no length has no normal: the box's own axes decide.
    EXPECT_TRUE(CInstance_CollisionLine(bar, 100, 100, 100, 100, false));
    EXPECT_FALSE(CInstance_CollisionLine(bar, 85, 85, 85, 85, false));
    // The point test does not look at the rotation.
    EXPECT_TRUE(CInstance_CollisionPoint(bar, 85, 85, false));
}

TEST_F(CollisionTests, SeparatingAxesCountTouchingAsApart)
{
    const ObbCorners a{{0, 10, 10, 0}, {0, 0, 10, 10}};
    const ObbCorners touching{{10, 20, 20, 10}, {0, 0, 10, 10}};
    const ObbCorners overlapping{{9, 19, 19, 9}, {0, 0, 10, 10}};
    const ObbCorners diamond{{15, 20, 15, 10}, {0, 5, 10, 5}};  // its left tip at (10, 5)
    EXPECT_FALSE(Obb_Overlap(a, touching));
    EXPECT_TRUE(Obb_Overlap(a, overlapping));
    EXPECT_TRUE(Obb_Overlap(overlapping, a));
    EXPECT_FALSE(Obb_Overlap(a, diamond));
    ObbAxes axes;
    Obb_EdgeAxes(a, &axes);
    EXPECT_FLOAT_EQ(axes.x[0], 0);
    EXPECT_FLOAT_EQ(axes.y[0], 1);
    EXPECT_FLOAT_EQ(axes.x[1], -1);
    EXPECT_FLOAT_EQ(axes.y[1], 0);
    EXPECT_TRUE(Obb_OverlapSegment(a, {-5, 5, 5, 5}));
    EXPECT_FALSE(Obb_OverlapSegment(a, {-5, 15, 15, 35}));
    // A box squeezed to a line: its zero-length edge gives no axis, the others decide.
    const ObbCorners flat{{0, 10, 10, 0}, {0, 0, 0, 0}};
    Obb_EdgeAxes(flat, &axes);
    EXPECT_TRUE(axes.valid[0]);
    EXPECT_FALSE(axes.valid[1]);
    EXPECT_TRUE(Obb_OverlapSegment(flat, {5, -5, 5, 5}));
    EXPECT_FALSE(Obb_OverlapSegment(flat, {15, -5, 15, 5}));
    EXPECT_FALSE(Obb_OverlapSegment(flat, {0, 1, 10, 1}));
}

}  // namespace

// The collision, placement and motion builtins, in both index modes where
// the mode matters; the caller's position is checked after every place test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/code/variables.h"
#include "runner/object/collision_queries.h"
#include "runner/object/motion.h"
#include "tests/collision/collision_fixture.h"

namespace {

// Runs the query, placement and motion builtins by name in small hand-placed rooms, once with the
// index on and once with it off; the expected results are the same in both modes, except for the
// query mode itself. SetUp lets RoomFixture build the room, then chooses the mode, then rebuilds
// the object lists under it. Place wraps Call for tests that try the caller at another position.
// Unscaled walls, balls and children are 16 x 16 with inclusive edges, so one at x covers x to x +
// 15.
class Queries : public RoomFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        SetIndex(GetParam());
        Object_RebuildLists();
    }
    static double Real(const Value& v) { return v.real; }
    // A place test that must leave the caller where it was.
    double Place(const char* name, CInstance* self, std::vector<Value> args)
    {
        // The comparison is exact on purpose: a caller put back by arithmetic instead of from
        // saved coordinates could differ in the last bit.
        const float x = self->x, y = self->y;
        const double r = Call(name, self, std::move(args)).real;
        EXPECT_EQ(self->x, x) << name;
        EXPECT_EQ(self->y, y) << name;
        return r;
    }
};

TEST_P(Queries, PlaceFreeSeesOnlySolidsAndPlaceEmptyEverything)
{
    CInstance* self = Make(kBall, 0, 0);
    // The ball stands alone and would overlap only itself, which does not count as an obstacle.
    EXPECT_EQ(Place("place_free", self, {Num(0), Num(0)}), 1);
    EXPECT_EQ(Place("place_empty", self, {Num(0), Num(0)}), 1);
    CInstance* other = Make(kWall, 40, 0);
    EXPECT_EQ(Place("place_free", self, {Num(30), Num(0)}), 1);  // not solid
    // At 30 the ball would cover 30 to 45 and overlap the wall's 40 to 55.
    EXPECT_EQ(Place("place_empty", self, {Num(30), Num(0)}), 0);
    EXPECT_EQ(Place("place_empty", self, {Num(24), Num(0)}), 1);  // right edge at 39
    other->solid = 1;
    EXPECT_EQ(Place("place_free", self, {Num(30), Num(0)}), 0);
    EXPECT_EQ(Place("place_free", self, {Num(0), Num(0)}), 1);
    // The limit to the pixel: from 24 the right edge is 39, from 25 it is 40, and one shared
    // column already blocks.
    EXPECT_TRUE(Place_Free(self, 24, 0));
    EXPECT_FALSE(Place_Free(self, 25, 0));
    Instance_Destroy(other);  // marked: never met
    EXPECT_EQ(Place("place_free", self, {Num(30), Num(0)}), 1);
}

TEST_P(Queries, PlaceMeetingFindsTheTargetButNeverTheCaller)
{
    CInstance* self = Make(kWall, 0, 0);
    // Placed at 40 the caller covers 40 to 55 and meets the child at 50 to 65. No other instance
    // exists, so an answer of 1 can only come from the child.
    CInstance* child = Make(kChild, 50, 0);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(kBall)}), 1);  // through the parent
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(kWall)}), 0);
    EXPECT_EQ(Place("place_meeting", self, {Num(0), Num(0), Num(kTargetSelf)}), 0);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(kTargetNoone)}), 0);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(child->id)}), 1);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(kTargetOther)}), 0);
    // Other comes from the call, not from the room: the same place and target now meet because the
    // child is passed as other.
    EXPECT_EQ(Call("place_meeting", self, {Num(40), Num(0), Num(kTargetOther)}, child).real, 1);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(kTargetAll)}), 1);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(kGhost)}), 0);
    EXPECT_EQ(Place("place_meeting", self, {Num(40), Num(0), Num(77)}), 0);  // no such object
    // instance_place gives an id and, on a miss, kTargetNoone, so its result has to be compared
    // with that and not with 0.
    EXPECT_EQ(Place("instance_place", self, {Num(40), Num(0), Num(kTargetAll)}), child->id);
    EXPECT_EQ(Place("instance_place", self, {Num(100), Num(0), Num(kTargetAll)}), kTargetNoone);
}

TEST_P(Queries, PointQueriesFollowTheRulesOfTheTarget)
{
    // The caller covers 0 to 15, deep 4 to 19 and shallow 6 to 21. So (8, 8) lies in all three,
    // (5, 5) in the caller and deep, and (1, 1) in the caller alone.
    CInstance* self = Make(kWall, 0, 0);
    CInstance* deep = Instance_CreateDepth(kBall, 4, 4, 10);
    CInstance* shallow = Instance_CreateDepth(kBall, 6, 6, -10);
    // Ascending depth: the shallow one leads the room's list.
    EXPECT_EQ(Call("instance_position", self, {Num(8), Num(8), Num(kTargetAll)}).real, shallow->id);
    EXPECT_EQ(Call("instance_position", self, {Num(5), Num(5), Num(kBall)}).real, deep->id);
    // The last argument leaves the caller out, even when the target is the caller's own id.
    EXPECT_EQ(Call("collision_point", self, {Num(1), Num(1), Num(self->id), Num(1), Num(1)}).real, kTargetNoone);
    EXPECT_EQ(Call("collision_point", self, {Num(1), Num(1), Num(self->id), Num(1), Num(0)}).real, self->id);
    EXPECT_EQ(Call("collision_point", self, {Num(1), Num(1), Num(kTargetAll), Num(0), Num(1)}).real, kTargetNoone);
    EXPECT_EQ(Call("position_empty", self, {Num(100), Num(100)}).real, 1);
    // The position tests have no such switch: unlike in the place tests, the caller itself counts.
    EXPECT_EQ(Call("position_empty", self, {Num(1), Num(1)}).real, 0);
    const Value met = Call("position_meeting", self, {Num(5), Num(5), Num(kBall)});
    EXPECT_EQ(met.kind, KIND_BOOL);
    EXPECT_EQ(met.real, 1);
    const Value missed = Call("position_meeting", self, {Num(200), Num(5), Num(kTargetAll)});
    EXPECT_EQ(missed.kind, KIND_BOOL);
    EXPECT_EQ(missed.real, 0);
    EXPECT_EQ(Call("position_meeting", self, {Num(1), Num(1), Num(kTargetSelf)}).real, 1);
    EXPECT_EQ(Call("position_meeting", self, {Num(1), Num(1), Num(55)}).real, 0);
}

TEST_P(Queries, AreaQueriesAnswerTheSameForSwappedCorners)
{
    CInstance* self = Make(kWall, 0, 0);
    CInstance* ball = Make(kBall, 100, 100);  // box 100..115
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    } cases[] = {{90, 90, 100, 100, true}, {116, 90, 130, 130, false}, {50, 50, 200, 200, true}, {0, 0, 99.9f, 99.9f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2);
        const double expected = c.hit ? ball->id : kTargetNoone;
        // name[10] is the first letter after the common prefix, r or e. In the first case the
        // corner (100, 100) just touches the ball, but an ellipse never reaches the corners of its
        // rectangle, so the ellipse is expected to hit only in the case from 50 to 200.
        for (const char* name : {"collision_rectangle", "collision_ellipse"}) {
            EXPECT_EQ(Call(name, self, {Num(c.x1), Num(c.y1), Num(c.x2), Num(c.y2), Num(kBall), Num(0), Num(0)}).real,
                      c.hit && (name[10] == 'r' || c.x2 > 100) ? expected : kTargetNoone)
                << name;
            EXPECT_EQ(Call("collision_rectangle", self,
                           {Num(c.x2), Num(c.y2), Num(c.x1), Num(c.y1), Num(kBall), Num(1), Num(1)}).real,
                      expected);
        }
    }
    // The lowest point of this circle is (108, 101), inside the ball's box, which starts at 100.
    EXPECT_EQ(Call("collision_circle", self, {Num(108), Num(90), Num(11), Num(kTargetAll), Num(0), Num(0)}).real,
              ball->id);
    // The square around this circle reaches 101, but the ball's nearest corner (100, 100) lies
    // 14.14 from the centre, more than 11.
    EXPECT_EQ(Call("collision_circle", self, {Num(90), Num(90), Num(11), Num(kTargetAll), Num(0), Num(0)}).real,
              kTargetNoone);  // its box is near, the circle is not
    EXPECT_EQ(Call("collision_circle", self, {Num(0), Num(0), Num(5), Num(kTargetAll), Num(0), Num(1)}).real,
              kTargetNoone);
    // Along this line x + y is 200, so it meets the ball only at the corner (100, 100), and that
    // is enough.
    EXPECT_EQ(Call("collision_line", self, {Num(0), Num(200), Num(200), Num(0), Num(kTargetAll), Num(0), Num(1)}).real,
              ball->id);
    EXPECT_EQ(Call("collision_line", self, {Num(0), Num(50), Num(300), Num(50), Num(kTargetAll), Num(0), Num(1)}).real,
              kTargetNoone);
    EXPECT_EQ(Call("collision_line", self, {Num(0), Num(5), Num(300), Num(5), Num(kTargetAll), Num(0), Num(0)}).real,
              self->id);
    EXPECT_EQ(Call("collision_rectangle", self, {Num(0), Num(0), Num(500), Num(500), Num(88), Num(0), Num(0)}).real,
              kTargetNoone);
}

TEST_P(Queries, EveryMatchCanBeCollectedAndOrderedNearestFirst)
{
    CInstance* self = Make(kWall, 0, 0);
    // Created as far, near, middle, so neither the order of creation nor its reverse passes for
    // the sorted one.
    CInstance* far = Make(kBall, 60, 60);
    CInstance* near = Make(kBall, 20, 20);
    CInstance* middle = Make(kChild, 40, 30);
    Make(kBall, 300, 200);  // outside the circle
    std::vector<CInstance*> found;
    // These corners give a circle of radius 100 about the origin. The far ball's nearest corner
    // (60, 60) is 84.9 away, inside, and kBall takes in the kChild too.
    const CollisionQuery circle{CollisionShape::Ellipse, -100, -100, 100, 100, kBall, false, self};
    EXPECT_NE(Collision_Query(circle, &found), nullptr);
    ASSERT_EQ(found.size(), 3u);
    Collision_OrderByDistance(&found, 0, 0);
    EXPECT_EQ(found, (std::vector<CInstance*>{near, middle, far}));
    found.clear();
    // From (45, 45) the caller covers 45 to 60: it shares row 45 with middle and the single pixel
    // (60, 60) with far, while near ends at 35.
    EXPECT_NE(Instance_Place(self, 45, 45, kTargetAll, &found), nullptr);
    Collision_OrderByDistance(&found, 45, 45);
    EXPECT_EQ(found, (std::vector<CInstance*>{middle, far}));
    EXPECT_EQ(self->x, 0);
}

TEST_P(Queries, QueriesFollowMovesAndSkipDestroyedInstances)
{
    CInstance* self = Make(kWall, 0, 0);
    CInstance* ball = Make(kBall, 100, 100);
    EXPECT_EQ(Call("collision_rectangle", self, {Num(95), Num(95), Num(98), Num(98), Num(kBall), Num(0), Num(0)}).real,
              kTargetNoone);
    // The ball now covers 90 to 105 and contains the small rectangle. The test rebuilds no lists
    // in between, so with the index on the query must still notice the move and, later, the
    // destruction.
    CInstance_SetPosition(ball, 90, 90);
    EXPECT_EQ(Call("collision_rectangle", self, {Num(95), Num(95), Num(98), Num(98), Num(kBall), Num(0), Num(0)}).real,
              ball->id);
    Instance_Destroy(ball);
    EXPECT_EQ(Call("collision_rectangle", self, {Num(95), Num(95), Num(98), Num(98), Num(kBall), Num(0), Num(0)}).real,
              kTargetNoone);
}

TEST_P(Queries, DistancesAreMeasuredBetweenBoxes)
{
    CInstance* self = Make(kWall, 0, 0);  // box 0..15
    EXPECT_EQ(Call("distance_to_point", self, {Num(15), Num(15)}).real, 0);
    EXPECT_EQ(Call("distance_to_point", self, {Num(25), Num(0)}).real, 10);
    // The point is 3 left of the box and 4 below it, which gives 5.
    EXPECT_EQ(Call("distance_to_point", self, {Num(-3), Num(19)}).real, 5);
    // 1000000 is the distance the search starts from, and it comes back when nothing nearer is
    // found.
    EXPECT_EQ(Call("distance_to_object", self, {Num(kTargetNoone)}).real, 1000000);
    EXPECT_EQ(Call("distance_to_object", self, {Num(kBall)}).real, 1000000);
    Make(kBall, 30, 0);
    Make(kChild, 0, 20);
    // The ball's gap is 30 - 15 = 15, the child's 20 - 15 = 5.
    EXPECT_EQ(Call("distance_to_object", self, {Num(kBall)}).real, 5);  // the child, below
    // The caller is skipped here, or the answer would be 0.
    EXPECT_EQ(Call("distance_to_object", self, {Num(kTargetAll)}).real, 5);
    // Far apart: the square of 59985 does not fit 32 bits.
    CInstance* far = Make(kGhost, 60000, 0);
    // 59985 squared is 3598200225, past the signed 32-bit maximum of 2147483647.
    EXPECT_EQ(Call("distance_to_object", self, {Num(far->id)}).real, 59985);
    // Beyond the starting distance nothing is taken.
    CInstance_SetPosition(far, 3.0e6f, 0);
    // The gap of 2999985 exceeds the start, so an existing target answers like a missing one.
    EXPECT_EQ(Call("distance_to_object", self, {Num(far->id)}).real, 1000000);
}

TEST_P(Queries, PlaceSnappedTestsBothGrids)
{
    CInstance* self = Make(kWall, 32, 48);
    EXPECT_EQ(Call("place_snapped", self, {Num(16), Num(16)}).real, 1);
    // 48 leaves 16 over when divided by 32, and one axis off its grid fails the test. Below, a
    // step of zero or less leaves its axis unchecked.
    EXPECT_EQ(Call("place_snapped", self, {Num(32), Num(32)}).real, 0);
    EXPECT_EQ(Call("place_snapped", self, {Num(32), Num(0)}).real, 1);
    EXPECT_EQ(Call("place_snapped", self, {Num(-5), Num(24)}).real, 1);
}

TEST_P(Queries, TheQueryModeWalksWhatTheTreeCannotHelpWith)
{
    CGameObject* object = nullptr;
    // With the index off, each target here gives 2. With it on, all instances and a known object
    // give 1, an unknown object gives -1, and 100005 still gives 2.
    EXPECT_EQ(Collision_QueryMode(100005, &object), 2);
    EXPECT_EQ(Collision_QueryMode(kTargetAll, &object), GetParam() ? 1 : 2);
    EXPECT_EQ(Collision_QueryMode(99, &object), GetParam() ? -1 : 2);
    EXPECT_EQ(Collision_QueryMode(kBall, &object), GetParam() ? 1 : 2);
}

// The lambda names the two runs; GoogleTest needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(IndexOnAndOff, Queries, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "IndexOn" : "IndexOff"; });

// ---------------------------------------------------------------------------
// Motion

using Motion = Queries;

TEST_P(Motion, ContactMovesInWholeStepsUpToTheSolid)
{
    CInstance* self = Make(kBall, 0, 0);
    Make(kWall, 40, 0)->solid = 1;
    // A maximum of -1 does not hold the ball back: it takes 24 steps, where the call with 10 below
    // stops after 10.
    Call("move_contact_solid", self, {Num(0), Num(-1)});
    EXPECT_EQ(self->x, 24);  // its right edge at 39, next to the wall
    EXPECT_EQ(self->y, 0);
    Call("move_contact_solid", self, {Num(0), Num(-1)});
    EXPECT_EQ(self->x, 24);
    CInstance_SetPosition(self, 30, 0);  // overlapping: stays
    // Direction 180 would lead out of the wall, but contact takes no step from a blocked start.
    Call("move_contact_solid", self, {Num(180), Num(-1)});
    EXPECT_EQ(self->x, 30);
    CInstance_SetPosition(self, 0, 0);
    Call("move_contact_solid", self, {Num(0), Num(10)});  // at most 10 steps
    EXPECT_EQ(self->x, 10);
    Call("move_contact_all", self, {Num(0), Num(-1)});
    EXPECT_EQ(self->x, 24);
}

TEST_P(Motion, OutsideStopsAfterTheMaximumEvenWhenStillInside)
{
    CInstance* self = Make(kBall, 0, 100);
    CInstance* wall = Make(kWall, -50, 0);
    wall->solid = 1;
    CInstance_SetImageXScale(wall, 10);
    CInstance_SetImageYScale(wall, 20);  // 160 x 320 from (-50, 0)
    // The scaled wall covers -50 to 109 across and 0 to 319 down. Direction 90 points to smaller
    // y, so five steps lead to 95, still deep inside.
    Call("move_outside_solid", self, {Num(90), Num(5)});
    EXPECT_NEAR(self->x, 0, 1e-5);  // cos 90 in single precision is not quite 0
    EXPECT_EQ(self->y, 95);
    EXPECT_FALSE(Place_Free(self, self->x, self->y));
    // Already free: no move.
    CInstance_SetPosition(self, 200, 100);
    EXPECT_TRUE(Motion_Outside(self, 90, 5, false));
    EXPECT_EQ(self->y, 100);
    // move_contact chooses outside when blocked.
    CInstance_SetPosition(self, 100, 100);
    Call("move_contact", self, {Num(0)});
    EXPECT_EQ(self->x, 110);  // the wall ends at 109
}

TEST_P(Motion, SimpleBounceReversesTheBlockedComponents)
{
    CInstance* self = Make(kBall, 20, 100);
    CInstance* wall = Make(kWall, 40, 0);
    wall->solid = 1;
    CInstance_SetImageYScale(wall, 20);  // a tall wall from x 40
    CInstance_SetHspeed(self, 6);
    CInstance_SetVspeed(self, 2);
    // Six to the right would put the right edge at 41, inside the wall, while two down stays
    // beside it, so only hspeed changes sign.
    Call("move_bounce_solid", self, {Num(0)});
    EXPECT_EQ(self->hspeed, -6);
    EXPECT_EQ(self->vspeed, 2);
    // A corner where only the diagonal place is blocked: both reverse.
    CInstance* ball = Make(kBall, 100, 100);
    Make(kWall, 120, 120)->solid = 1;  // diagonal neighbour
    CInstance_SetHspeed(ball, 5);
    CInstance_SetVspeed(ball, 5);
    // Moving 5 along one axis alone is free, since the other axis still ends at 115; moving along
    // both reaches the wall's corner pixel (120, 120).
    Call("move_bounce", ball, {Num(0)});
    EXPECT_EQ(ball->hspeed, -5);
    EXPECT_EQ(ball->vspeed, -5);
}

TEST_P(Motion, AdvancedBounceTurnsBySearchingBothWays)
{
    CInstance* self = Make(kBall, 20, 100);
    CInstance* wall = Make(kWall, 36, -100);
    wall->solid = 1;
    CInstance_SetImageYScale(wall, 30);
    CInstance_SetDirection(self, 0);
    CInstance_SetSpeed(self, 4);
    // The argument 1 picks the searching bounce. The ball's right edge at 35 touches the wall at
    // 36, so direction 0 is blocked at once; the wall's face is vertical, so the two searches end
    // symmetrically and cancel, leaving a plain reversal.
    Call("move_bounce_solid", self, {Num(1)});
    EXPECT_FLOAT_EQ(self->direction, 180);  // -90 + 90 + 180 - 0
}

TEST_P(Motion, BouncingFromInsideGoesBackToThePreviousPosition)
{
    CInstance* self = Make(kBall, 30, 0);
    Make(kWall, 40, 0)->solid = 1;
    // At 30 the ball overlaps the wall, so it is put back here before the bounce is judged. From
    // 10, a step of 3 covers 13 to 28, which is free, and the speed keeps its sign.
    self->xprevious = 10;
    self->yprevious = 0;
    CInstance_SetHspeed(self, 3);
    Call("move_bounce", self, {Num(0)});
    EXPECT_EQ(self->x, 10);
    EXPECT_EQ(self->hspeed, 3);  // 13 is free
}

TEST_P(Motion, SnapWrapSetAndTowards)
{
    CInstance* self = Make(kGhost, 24, 7);
    Call("move_snap", self, {Num(16), Num(0)});
    EXPECT_EQ(self->x, 32);  // 1.5 rounds to 2
    EXPECT_EQ(self->y, 7);
    CInstance_SetPosition(self, 40, 7);
    // Halves go to the even neighbour, so 40 snaps down to 32, not up to 48. The step of 0 leaves
    // y alone.
    Call("move_snap", self, {Num(16), Num(0)});
    EXPECT_EQ(self->x, 32);  // 2.5 rounds to 2
    Run_CurrentRoom->width = 960;
    CInstance_SetPosition(self, -1, 7);
    // Wrapping shifts by the whole room, -1 + 960 = 959, and does not clamp to the edge.
    Call("move_wrap", self, {Num(1), Num(0), Num(0)});
    EXPECT_EQ(self->x, 959);
    CInstance_SetPosition(self, 961, 300);
    Call("move_wrap", self, {Num(1), Num(1), Num(0)});
    EXPECT_EQ(self->x, 1);
    EXPECT_EQ(self->y, 60);  // 300 beyond the 240 high room
    Call("motion_set", self, {Num(90), Num(4)});
    EXPECT_EQ(self->hspeed, 0);
    EXPECT_EQ(self->vspeed, -4);
    // Adds (3, 0) to (0, -4), a vector of length 5.
    Call("motion_add", self, {Num(0), Num(3)});
    EXPECT_EQ(self->speed, 5);
    CInstance_SetPosition(self, 0, 0);
    // The point is 50 away, so the direction is (0.6, 0.8), times the speed of 10.
    Call("move_towards_point", self, {Num(30), Num(40), Num(10)});
    EXPECT_FLOAT_EQ(self->hspeed, 6);
    EXPECT_FLOAT_EQ(self->vspeed, 8);
    const Value none = Call("move_snap", self, {Num(8), Num(8)});
    EXPECT_EQ(none.kind, KIND_UNDEFINED);
}

TEST_P(Motion, WrapBySpriteWrapsOnlyMovingInstances)
{
    CInstance* self = Make(kBall, -2, 10);  // 16 wide
    Motion_WrapBySprite(self, true, true);
    EXPECT_EQ(self->x, -2);  // at rest
    CInstance_SetHspeed(self, -1);
    // The shift is the room's width plus the sprite's, 336, which puts the ball wholly beyond the
    // right edge, to move in from there.
    Motion_WrapBySprite(self, true, true);
    EXPECT_EQ(self->x, 334);  // 320 - 2 + 16
}

TEST_P(Motion, RandomPlacesAreFreeAndOnTheGrid)
{
    CInstance* self = Make(kBall, 0, 0);
    Make(kWall, 0, 0)->solid = 1;
    // The places are random, so the loop checks what must hold for any draw. The wall blocks just
    // the grid place (0, 0), as the next ones start at 32 across or 16 down.
    for (int k = 0; k < 20; ++k) {
        Call("move_random", self, {Num(32), Num(16)});
        EXPECT_EQ(std::fmod(self->x, 32.0f), 0);
        EXPECT_EQ(std::fmod(self->y, 16.0f), 0);
        EXPECT_TRUE(Place_Free(self, self->x, self->y));
        // The whole ball must stay in the 320 x 240 room: the largest x on this grid is 288, the
        // largest y 224.
        EXPECT_LE(self->x, 320 - 16);
        EXPECT_LE(self->y, 240 - 16);
    }
}

// The alias gives Motion a suite name of its own, which the instantiation of Queries does not
// cover; without this one its tests would not run.
INSTANTIATE_TEST_SUITE_P(IndexOnAndOff, Motion, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "IndexOn" : "IndexOff"; });

}  // namespace

// The per-frame collision pass in a small room, with the spatial index on
// and off: who gets which collision event, how often, and the solid rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/object/path.h"
#include "runner/app/frame_step.h"
#include "tests/collision/collision_fixture.h"

namespace {

// The three handlers below append one Hit per delivered event, so g_Hits keeps the order of
// delivery as well as the counts. It stores ids, not pointers, so an entry can still be compared
// after its instance is destroyed.
struct Hit {
    std::string event;
    int32_t self, other;
};
std::vector<Hit> g_Hits;
// Hooks that the handlers run after recording, letting a test move, make or destroy instances in
// the middle of a pass. The lambdas may capture locals of a test by reference, so SetUp and
// TearDown both clear them.
std::function<void(CInstance*, CInstance*)> g_OnWallHit;
std::function<void(CInstance*, CInstance*)> g_OnBallHitsWall;

void WallHitsBall(CInstance* self, CInstance* other)
{
    g_Hits.push_back({"wall-ball", self->id, other->id});
    if (g_OnWallHit) g_OnWallHit(self, other);
}
void BallHitsWall(CInstance* self, CInstance* other)
{
    g_Hits.push_back({"ball-wall", self->id, other->id});
    if (g_OnBallHitsWall) g_OnBallHitsWall(self, other);
}
void BallHitsBall(CInstance* self, CInstance* other) { g_Hits.push_back({"ball-ball", self->id, other->id}); }

// The position in this array is the code index that Events passes last to GiveEvent; reordering
// the entries means changing those numbers too.
const CodeEntry kEntries[] = {{"wall_ball", WallHitsBall}, {"ball_wall", BallHitsWall}, {"ball_ball", BallHitsBall}};
ScriptFrame* g_Frames = nullptr;

class CollisionPass : public RoomFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        table_.codeEntryCount = 3;
        table_.codeEntries = kEntries;
        table_.scriptFrameHead = &g_Frames;
        g_CodeTable = &table_;
        // A global shared with other suites: the old value is kept here and put back in TearDown.
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        g_Hits.clear();
        g_OnWallHit = nullptr;
        g_OnBallHitsWall = nullptr;
        SetIndex(GetParam());
    }
    void TearDown() override
    {
        RoomFixture::TearDown();
        // table_ dies with the fixture, so the global pointer to it has to be dropped here. That
        // happens after the base teardown, which still runs with the table in place.
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
        g_OnWallHit = nullptr;
        g_OnBallHitsWall = nullptr;
    }
    // The events, then the lists built from them in the current mode.
    void Events(bool wallBall, bool ballWall, bool ballBall)
    {
        if (wallBall) GiveEvent(kWall, kEventCollision, kBall, 0);
        if (ballWall) GiveEvent(kBall, kEventCollision, kWall, 1);
        if (ballBall) GiveEvent(kBall, kEventCollision, kBall, 2);
        Object_RebuildLists();
    }
    // One frame's start and pass: positions become the previous ones first.
    void Frame()
    {
        for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) {
            i->xprevious = i->x;
            i->yprevious = i->y;
            i->path_positionprevious = i->path_position;
        }
        Collision_EventPass();
        Run_ProcessPending();
    }
    static int Count(const std::string& event, int32_t self = -1)
    {
        int n = 0;
        // Each match adds the bool as 0 or 1; a negative self matches any instance.
        for (const Hit& h : g_Hits) n += h.event == event && (self < 0 || h.self == self);
        return n;
    }
    CodeTable table_{};
    bool savedCompiled_ = false;
};

TEST_P(CollisionPass, StillTouchingInstancesCollideEveryFrameOncePerPair)
{
    Events(true, true, false);
    CInstance* wall = Make(kWall, 0, 0);
    CInstance* ball = Make(kBall, 10, 0);
    Make(kBall, 100, 100);  // touches nothing
    // Nobody moves between the frames, so it is lasting contact that raises events and not just
    // its beginning: 2, 4, then 6 hits.
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(Count("wall-ball", wall->id), frame);
        EXPECT_EQ(Count("ball-wall", ball->id), frame);
        EXPECT_EQ(int(g_Hits.size()), 2 * frame);
    }
    ASSERT_GE(g_Hits.size(), 2u);
    // The first two hits are the two sides of one meeting, whichever side is delivered first.
    EXPECT_EQ(g_Hits[0].other, g_Hits[1].self);
    EXPECT_EQ(g_Hits[1].other, g_Hits[0].self);
    // Apart: no more events.
    CInstance_SetPosition(ball, 16, 0);
    Frame();
    EXPECT_EQ(g_Hits.size(), 6u);
}

TEST_P(CollisionPass, AnObjectCollidingWithItsOwnKindGetsItsEventOnceWithTheIndexTwiceWithout)
{
    Events(false, false, true);
    CInstance* a = Make(kBall, 0, 0);
    CInstance* b = Make(kBall, 8, 8);
    Frame();
    // Without the index the pair is found once from each ball, and each finding sends an event to
    // both, so a and b get two apiece.
    const int each = GetParam() ? 1 : 2;
    EXPECT_EQ(Count("ball-ball", a->id), each);
    EXPECT_EQ(Count("ball-ball", b->id), each);
    Frame();
    EXPECT_EQ(Count("ball-ball", a->id), 2 * each);
}

TEST_P(CollisionPass, ASolidPartnerPutsBothBackWhenTheMotionStillOverlaps)
{
    Events(true, true, false);
    CInstance* wall = Make(kWall, 0, 0);
    wall->solid = 1;
    CInstance* ball = Make(kBall, 30, 0);
    CInstance_SetHspeed(ball, -20);
    Frame();  // settles the previous positions
    CInstance_SetPosition(ball, 10, 0);  // the motion of this frame, into the wall
    // Set by hand because Frame would copy x = 10 into xprevious, leaving the pass no earlier
    // position to go back to. For the same reason the pass is called directly below.
    ball->xprevious = 30;
    std::vector<float> seen;
    g_OnBallHitsWall = [&](CInstance* self, CInstance*) { seen.push_back(self->x); };
    Collision_EventPass();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 30.0f);  // the event sees the previous position
    // 30 - 20 overlaps again: back to the previous position.
    EXPECT_EQ(ball->x, 30.0f);
    EXPECT_EQ(wall->x, 0.0f);
}

TEST_P(CollisionPass, ASolidPartnerLetsTheReappliedMotionStandWhenItSeparates)
{
    Events(true, true, false);
    Make(kWall, 0, 0)->solid = 1;
    CInstance* ball = Make(kBall, 30, 0);
    CInstance_SetHspeed(ball, -10);
    Frame();
    CInstance_SetPosition(ball, 10, 0);
    ball->xprevious = 30;
    g_OnBallHitsWall = [](CInstance* self, CInstance*) { CInstance_SetHspeed(self, 10); };  // bounce
    Collision_EventPass();
    // The ball goes back to 30 before its event, the handler turns -10 into 10, and the motion is
    // applied again with the new speed: 30 + 10 = 40, clear of the wall.
    EXPECT_EQ(ball->x, 40.0f);
    EXPECT_EQ(ball->hspeed, 10.0f);
}

TEST_P(CollisionPass, WithoutASolidPartnerNobodyIsMovedBack)
{
    Events(true, true, false);
    Make(kWall, 0, 0);
    CInstance* ball = Make(kBall, 30, 0);
    Frame();
    CInstance_SetPosition(ball, 10, 0);
    ball->xprevious = 30;
    Collision_EventPass();
    // The same overlap and previous position as in the solid tests, but x stays at 10: the event
    // arrives without any move back.
    EXPECT_EQ(ball->x, 10.0f);
    EXPECT_EQ(Count("ball-wall"), 1);
}

TEST_P(CollisionPass, AnInstanceMadeInACollisionEventJoinsLater)
{
    Events(true, false, true);
    Make(kWall, 0, 0);
    CInstance* first = Make(kBall, 4, 4);
    CInstance* made = nullptr;
    g_OnWallHit = [&](CInstance*, CInstance*) {
        // The hook runs again in the second frame, once for each ball on the wall; the check on
        // made keeps it to one new ball.
        if (!made) made = Make(kBall, 6, 6);  // on the wall and on the first ball
    };
    Frame();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Count("wall-ball"), 1) << "the new ball meets the wall only from the next frame";
    // Off: the ball-ball entry follows the wall-ball entry in the table, so
    // the new ball takes part in it at once, met in both orders.
    EXPECT_EQ(Count("ball-ball"), GetParam() ? 0 : 4);
    g_Hits.clear();
    Frame();
    // Both balls lie on the wall by now, so the wall gets one event for each.
    EXPECT_EQ(Count("wall-ball"), 2);
    EXPECT_EQ(Count("ball-ball", made->id), GetParam() ? 1 : 2);
    EXPECT_EQ(Count("ball-ball", first->id), GetParam() ? 1 : 2);
}

TEST_P(CollisionPass, AnInstanceDestroyedInACollisionEventGetsNoFurtherEvent)
{
    Events(true, true, false);
    Make(kWall, 0, 0);
    Make(kWall, 4, 0);
    CInstance* ball = Make(kBall, 8, 0);  // on both walls
    // The first wall's event destroys the ball while the second wall still overlaps it, so a
    // second wall-ball hit would mean that a marked instance was still served.
    g_OnWallHit = [](CInstance*, CInstance* other) { Instance_Destroy(other); };
    Frame();
    EXPECT_EQ(Count("wall-ball"), 1);
    // At most one: the ball's own event may come before the wall's event destroys it or be dropped
    // after, and the test leaves that order open.
    EXPECT_LE(Count("ball-wall", ball->id), 1);
    EXPECT_TRUE(ball->marked);
}

TEST_P(CollisionPass, ADeactivatedInstanceTakesNoPart)
{
    Events(true, true, false);
    Make(kWall, 0, 0);
    CInstance* ball = Make(kBall, 8, 0);
    // At x = 8 the ball overlaps the wall, so only the deactivation can explain an empty log.
    CInstance_SetDeactivated(ball, true);
    Frame();
    EXPECT_TRUE(g_Hits.empty());
}

TEST_P(CollisionPass, ChildrenCollideThroughTheirParentsEvents)
{
    Events(true, true, false);
    CInstance* wall = Make(kWall, 0, 0);
    // No event is given to kChild itself. The wall's event names kBall and must accept the child
    // as partner, and the child must run the event it inherits from kBall.
    CInstance* child = Make(kChild, 8, 0);
    Frame();
    EXPECT_EQ(Count("wall-ball", wall->id), 1);
    EXPECT_EQ(Count("ball-wall", child->id), 1);
}

// Bool() runs each test with false and with true; the lambda turns the value into a readable
// suffix for the test name.
INSTANTIATE_TEST_SUITE_P(IndexOnAndOff, CollisionPass, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "IndexOn" : "IndexOff"; });

}  // namespace

// The room's world: sub-steps, write-back, gravity, contacts and collision
// events, checked against the same scene stepped straight through Box2D.
#include <cmath>
#include <functional>

#include "runner/app/frame_step.h"
#include "tests/physics/physics_fixture.h"

namespace {

// Adds nothing to the shared fixture. The separate type gives these tests a suite name of their
// own and serves as the base of PhysicsContactTest.
class PhysicsWorldTest : public PhysicsFixtureTest {};

// A dynamic circle of radius 1 m falling freely from (100, 100) pixels.
struct SubStepCase {
    // The two rates decide the sub-steps: updateSpeed / stepsPerSecond gives the number of them in
    // one frame, and a fraction left over becomes one shorter step at the end.
    int32_t updateSpeed;
    int32_t stepsPerSecond;
    std::vector<float> steps;  // the Box2D time steps one frame makes
};

TEST_F(PhysicsWorldTest, FrameIsSteppedInSubStepsOfTheUpdateSpeed)
{
    // 90 at 60 asks for 1.5 sub-steps: one of 1/90 s and one of half that. 30 at 60 asks for half
    // a sub-step, so half of 1/30 s. The last row has a rate of zero and makes no step.
    const SubStepCase cases[] = {
        {60, 60, {1.0f / 60}},
        {30, 60, {0.5f * (1.0f / 30)}},
        {90, 60, {1.0f / 90, (1.5f - 1) * (1.0f / 90)}},
        {120, 60, {1.0f / 120, 1.0f / 120}},
        {60, 0, {}},
    };
    for (const SubStepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updateSpeed << " at " << c.stepsPerSecond);
        CInstance* ball = Make(kBall, 100, 100);
        ASSERT_EQ(Bind(Circle(1, 1), ball), 0);
        world->updateSpeed = c.updateSpeed;
        PhysicsWorld_Step(world, c.stepsPerSecond, false);

        // The reference world repeats the scene by hand with gravity 10 downwards. Its ball has
        // the same radius, start and iteration counts, so the results can be compared without a
        // tolerance.
        b2World ref(b2Vec2(0, 10));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(100 * 0.1f, 100 * 0.1f);
        b2Body* body = ref.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = 1;
        body->CreateFixture(&shape, 1);
        for (float dt : c.steps) ref.Step(dt, 10, 10);
        // The comparison is exact, so the way back to pixels is written as a product with 1.0f /
        // 0.1f. Another form, such as a division by 0.1f, could round differently in the last bit.
        EXPECT_EQ(ball->y, body->GetPosition().y * (1.0f / 0.1f));
        if (c.steps.empty()) EXPECT_EQ(ball->y, 100);
        else EXPECT_GT(ball->y, 100);
        // The cases share one world, so the ball is dropped before the next case binds its own.
        Physics_ForgetInstance(ball);
    }
}

// A rate of zero stops more than a pause does: here the path stays put too, although the instance
// has a path and a speed of 4.
TEST_F(PhysicsWorldTest, ZeroStepsPerSecondMovesNotEvenPaths)
{
    CInstance* ball = Make(kBall, 10, 10);
    ball->path_index = 0;
    ball->path_speed = 4;
    Bind(Circle(1, 1), ball);
    PhysicsWorld_Step(world, 0, true);
    EXPECT_EQ(ball->x, 10);
    EXPECT_EQ(ball->y, 10);
    EXPECT_EQ(ball->path_position, 0);
}

TEST_F(PhysicsWorldTest, WriteBackRotatesTheOffsetWithTheBody)
{
    // Without gravity the bodies turn but do not fall, so a changed position can come from the
    // offset alone.
    world->world->SetGravity(b2Vec2(0, 0));
    CInstance* plain = Make(kWall, 50, 50);
    CInstance* offset = Make(kBall, 50, 50);
    Bind(Box(1, 1, 0), plain);
    Bind(Box(1, 1, 0), offset, 10, 0);
    // The body sits the offset away from the instance.
    EXPECT_FLOAT_EQ(Body(offset)->body->GetPosition().x, (50 - 10) * 0.1f);
    // Both instances get the same turn. The one without an offset must stay where it is, which
    // separates the effect of the offset from that of the rotation.
    for (CInstance* i : {plain, offset}) ASSERT_TRUE(SetVar(i, "phy_rotation", 90));
    PhysicsWorld_Step(world, 60, false);
    EXPECT_FLOAT_EQ(plain->x, 50);
    EXPECT_FLOAT_EQ(plain->y, 50);
    // image_angle runs against phy_rotation: a body set to 90 shows its picture at -90, while
    // phy_rotation itself reads back as 90.
    EXPECT_FLOAT_EQ(plain->image_angle, -90);
    // (10, 0) turned a quarter: (0, 10) from the body origin at (40, 50).
    EXPECT_NEAR(offset->x, 40, 1e-4);
    // The body origin lies at (4, 5) m, which is (40, 50) pixels. The sine and cosine of a quarter
    // turn are not exact in float, so a small tolerance is allowed.
    EXPECT_NEAR(offset->y, 60, 1e-4);
    EXPECT_FLOAT_EQ(Var(offset, "phy_rotation").real, 90);
}

TEST_F(PhysicsWorldTest, ZeroGravityLeavesSleepersAsleepOtherGravityWakesThem)
{
    CInstance* ball = Make(kBall, 10, 10);
    Bind(Circle(1, 1), ball);
    b2Body* body = Body(ball)->body;
    body->SetAwake(false);
    // The order matters: the zero vector is set while the body sleeps, to show that it stays
    // asleep. The second call then needs a sleeping body to show that it wakes.
    PhysicsWorld_SetGravity(world, 0, 0);
    EXPECT_FALSE(body->IsAwake());
    EXPECT_EQ(Var(ball, "phy_sleeping").real, 1);
    PhysicsWorld_SetGravity(world, 0, 3);
    EXPECT_TRUE(body->IsAwake());
    EXPECT_EQ(world->world->GetGravity().y, 3);
}

TEST_F(PhysicsWorldTest, PausedWorldMovesPathsOnly)
{
    CInstance* ball = Make(kBall, 10, 10);
    Bind(Circle(1, 1), ball);
    world->paused = 1;
    PhysicsWorld_Step(world, 60, true);
    EXPECT_EQ(ball->y, 10);
    // 10 pixels * 0.1 = 1 m. Checking the body as well as the instance tells a world that stood
    // still from one that moved and merely skipped the write-back.
    EXPECT_EQ(Body(ball)->body->GetPosition().y, 1.0f);
}

// A box of 2 x 2 m resting on a static floor, collision events both ways.
class PhysicsContactTest : public PhysicsWorldTest {
protected:
    // The floor's half height is 1 m, or 10 pixels, so its top lies at 190. A boxY of 180 puts the
    // box's bottom edge just there, and 100 leaves it 80 pixels to fall. Pass events as false when
    // the test registers the collision itself or wants none.
    void Scene(float boxY, bool events = true)
    {
        if (events) Collide(kWall, kBall);
        floor = Make(kWall, 100, 200);
        box = Make(kBall, 100, boxY);
        ASSERT_GE(Bind(Box(10, 1, 0), floor), 0);
        ASSERT_GE(Bind(Box(1, 1, 1), box), 0);
    }
    // Counts by the receiving instance. The log is not emptied between frames, so the result is a
    // running total and not the hits of the last frame.
    int Hits(CInstance* self)
    {
        int n = 0;
        for (const PhysicsHit& h : g_PhysicsHits) n += h.self == self->id;
        return n;
    }
    CInstance* floor = nullptr;
    CInstance* box = nullptr;
};

TEST_F(PhysicsContactTest, TouchingPairRaisesOneEventEachWayPerFrame)
{
    Scene(180);  // resting: bottom edge on the floor's top
    for (int frame = 1; frame <= 3; ++frame) {
        // One more hit for either side in each frame, though the pair has been touching since the
        // first: a lasting contact raises its events again.
        PhysicsWorld_Step(world, 60, false);
        EXPECT_EQ(Hits(floor), frame);
        EXPECT_EQ(Hits(box), frame);
    }
    ASSERT_FALSE(g_PhysicsHits.empty());
    // A box face on a floor face: two contact points.
    EXPECT_EQ(g_PhysicsHits.back().points, 2);
    // Outside the events there is no contact to read.
    EXPECT_EQ(Physics_ReadPoints(box), 0);
    // The step has used up its records by the time it returns, so nothing is carried into the next
    // frame.
    EXPECT_EQ(world->contacts.count, 0);
}

// One sub-step adds one manifold of two points. 480 / 60 = 8 sub-steps give 8 * 2 = 16 points
// without a warning. 540 / 60 = 9 sub-steps give the warning and still 16 points, since the ninth
// manifold is left out.
TEST_F(PhysicsContactTest, NineSubStepsOverflowTheManifoldsOfOnePair)
{
    struct Case {
        int32_t updateSpeed;
        bool warned;
        int32_t points;
    };
    Collide(kWall, kBall);
    for (const Case& c : {Case{480, false, 16}, Case{540, true, 16}}) {
        SCOPED_TRACE(c.updateSpeed);
        // The hit log and the captured output outlast a pass of the loop, so both are emptied or
        // the second case would see the first one's results.
        g_PhysicsHits.clear();
        stdoutText().clear();
        Scene(180, false);
        world->updateSpeed = c.updateSpeed;
        PhysicsWorld_Step(world, 60, false);
        EXPECT_EQ(stdoutText().find("WARNING: Too many manifolds in collision") != std::string::npos, c.warned);
        // However many sub-steps the frame had, the pair gets one event for each side.
        ASSERT_EQ(g_PhysicsHits.size(), 2u);
        EXPECT_EQ(g_PhysicsHits[0].points, c.points);
        Physics_ForgetInstance(floor);
        Physics_ForgetInstance(box);
    }
}

TEST_F(PhysicsContactTest, SensorIsReportedOnceWhenTheOverlapBegins)
{
    Collide(kWall, kBall);
    world->world->SetGravity(b2Vec2(0, 0));
    floor = Make(kWall, 100, 100);
    box = Make(kBall, 100, 100);
    // The two boxes share a centre, so the overlap begins in the first step. Three more frames of
    // the same overlap must leave the counts at one, unlike a solid contact.
    PhysicsFixture* sensor = Box(2, 2, 0);
    sensor->sensor = 1;
    Bind(sensor, floor);
    Bind(Box(1, 1, 1), box);
    PhysicsWorld_Step(world, 60, false);
    EXPECT_EQ(Hits(box), 1);
    for (int frame = 0; frame < 3; ++frame) PhysicsWorld_Step(world, 60, false);
    EXPECT_EQ(Hits(box), 1);
    EXPECT_EQ(Hits(floor), 1);
}

TEST_F(PhysicsContactTest, ObjectsWithoutEventsPassThroughEachOther)
{
    floor = Make(kWall, 100, 200);
    box = Make(kBall, 100, 180);
    Bind(Box(10, 1, 0), floor);
    Bind(Box(1, 1, 1), box);
    // The box starts right on the floor and falls for one second: about 10 / 2 = 5 m, or 50
    // pixels, to near 230. The floor's bottom is at 210, so a centre beyond 220 means the whole
    // box has come out below.
    for (int frame = 0; frame < 60; ++frame) PhysicsWorld_Step(world, 60, false);
    EXPECT_GT(box->y, 220);
    EXPECT_TRUE(g_PhysicsHits.empty());
}

TEST_F(PhysicsContactTest, LastRecordPushedRaisesItsEventsFirst)
{
    world->world->SetGravity(b2Vec2(0, 0));
    CInstance* a = Make(kWall, 0, 0);
    CInstance* b = Make(kBall, 100, 0);
    CInstance* c = Make(kBall, 200, 0);
    // The boxes stand 10 m apart and do not touch, so the hand-made records below are the ones
    // that get reported.
    for (CInstance* i : {a, b, c}) Bind(Box(1, 1, 1), i);
    auto record = [&](CInstance* x, CInstance* y, std::vector<int> pointsPerManifold) {
        // Pushes a record the way a contact would, on top of the stack. The slot is reset first
        // because it may hold an earlier record.
        PhysicsContactRecord& r = world->contacts.records[world->contacts.count++];
        r = PhysicsContactRecord{};
        r.fixtureA = Body(x)->body->GetFixtureList();
        r.fixtureB = Body(y)->body->GetFixtureList();
        r.count = int32_t(pointsPerManifold.size());
        for (size_t m = 0; m < pointsPerManifold.size(); ++m) {
            r.manifolds[m].pointCount = pointsPerManifold[m];
            // For manifold m this gives a normal of (m, -1) and the points (10m, 1) and (10m + 5,
            // 2) in metres, so a value read back tells which manifold and point it came from.
            r.world[m] = {float(m), -1, 10.0f * float(m), 1, 10.0f * float(m) + 5, 2};
        }
    };
    record(a, b, {1});
    record(a, c, {2, 1});
    // Reads the collision data of the record being reported to c.
    std::vector<std::pair<float, float>> seen;
    // A code entry is a plain function pointer and cannot capture, so the lambda in the table
    // reaches the probe through this static.
    static std::function<void(CInstance*)> probe;
    probe = [&](CInstance* self) {
        if (self != c) return;
        for (int k = 0; k < 4; ++k) {
            float x = -7, y = -7;
            // The record to c has 2 + 1 = 3 points, so index 3 is out of range and must be
            // refused; that is stored as -1.
            const bool ok = PhysicsWorld_GetCollisionPoint(world, self, k, &x, &y);
            seen.push_back({ok ? x : -1, ok ? y : -1});
        }
        float nx, ny;
        EXPECT_TRUE(PhysicsWorld_GetCollisionNormal(world, self, 2, &nx, &ny));
        EXPECT_EQ(nx, 1);
        // b has no part in the record being reported, so asking on its behalf fails even though
        // its own record is still waiting.
        EXPECT_FALSE(PhysicsWorld_GetCollisionNormal(world, b, 0, &nx, &ny));
    };
    static const CodeEntry entries[] = {{"probe", [](CInstance* s, CInstance* o) {
                                             Physics_RecordHit(s, o);
                                             probe(s);
                                         }}};
    table_.codeEntries = entries;
    Collide(kWall, kBall);  // events load their code from the table now
    PhysicsWorld_Step(world, 60, false);
    ASSERT_EQ(g_PhysicsHits.size(), 4u);
    EXPECT_EQ(g_PhysicsHits[0].self, a->id);
    EXPECT_EQ(g_PhysicsHits[0].other, c->id);
    // The points of both manifolds are counted together: 2 + 1. The record pushed first, with b,
    // comes out last and has one point.
    EXPECT_EQ(g_PhysicsHits[0].points, 3);
    EXPECT_EQ(g_PhysicsHits[1].self, c->id);
    EXPECT_EQ(g_PhysicsHits[2].other, b->id);
    EXPECT_EQ(g_PhysicsHits[3].self, b->id);
    EXPECT_EQ(g_PhysicsHits[3].points, 1);
    // Points 0 and 1 in the first manifold, 2 is the next manifold's first;
    // pixels are metres / 0.1.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0].first, 0);
    EXPECT_FLOAT_EQ(seen[1].first, 50);
    EXPECT_FLOAT_EQ(seen[1].second, 20);
    EXPECT_FLOAT_EQ(seen[2].first, 100);
    EXPECT_FLOAT_EQ(seen[3].first, -1);
    // The probe holds references to this test's locals, so it must not outlive them.
    probe = nullptr;
}

TEST_F(PhysicsContactTest, RemovedFixtureDropsItsPendingRecord)
{
    Scene(180);
    // Steps the Box2D world directly, past PhysicsWorld_Step, so the records are collected but not
    // yet reported.
    world->world->Step(1.0f / 60, 10, 10);  // fills the stack
    ASSERT_GT(world->contacts.count, 0);
    ASSERT_TRUE(PhysicsObject_RemoveFixture(Body(box), 0));
    world->world->SetGravity(b2Vec2(0, 0));
    // An update speed of 0 asks for 0 / 60 sub-steps. No new contact can be recorded, so a hit
    // could come from the old record alone.
    world->updateSpeed = 0;
    PhysicsWorld_Step(world, 60, false);
    EXPECT_TRUE(g_PhysicsHits.empty());
}

// The motion pass hands a room with a world to it: a box falls onto the
// floor exactly as Box2D alone moves it, and the events fire.
TEST_F(PhysicsContactTest, FallingBoxMatchesBox2DAndCollides)
{
    Scene(100);
    b2World ref(b2Vec2(0, 10));
    b2BodyDef def;
    def.position.Set(100 * 0.1f, 200 * 0.1f);
    // Bodies are made in the same order as in Scene, floor first, to keep the two simulations
    // alike for the exact comparison below.
    b2Body* refFloor = ref.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(10, 1);
    refFloor->CreateFixture(&shape, 0);
    def.type = b2_dynamicBody;
    def.position.Set(100 * 0.1f, 100 * 0.1f);
    b2Body* refBox = ref.CreateBody(&def);
    shape.SetAsBox(1, 1);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0.2f;
    refBox->CreateFixture(&fd);
    int firstHit = -1;
    for (int frame = 0; frame < 120; ++frame) {
        EXPECT_TRUE(Motion_UpdateAll(false));
        ref.Step(1.0f / 60, 10, 10);
        ASSERT_EQ(box->y, refBox->GetPosition().y * (1.0f / 0.1f)) << frame;
        ASSERT_EQ(box->x, refBox->GetPosition().x * (1.0f / 0.1f)) << frame;
        // The box has 8 m to fall, which takes about sqrt(2 * 8 / 10) = 1.26 s, or some 76 frames.
        // A hit in frame 0 would therefore be wrong, and 120 frames leave time to settle.
        if (firstHit < 0 && !g_PhysicsHits.empty()) firstHit = frame;
    }
    EXPECT_GT(firstHit, 0);
    // At rest on the floor: its centre 1 m above the floor's top.
    EXPECT_NEAR(box->y, 180, 1);
    EXPECT_GT(Hits(box), 0);
    EXPECT_EQ(Hits(box), Hits(floor));
}

TEST_F(PhysicsWorldTest, CopyTakesSettingsAndGravity)
{
    world->updateSpeed = 45;
    world->iterations = 4;
    PhysicsWorld_SetGravity(world, 1, 2);
    PhysicsWorld* copy = PhysicsWorld_Copy(world);
    EXPECT_EQ(copy->updateSpeed, 45);
    EXPECT_EQ(copy->iterations, 4);
    EXPECT_EQ(copy->scale, 0.1f);
    EXPECT_EQ(copy->world->GetGravity().y, 2);
    // The settings are copied but the bodies are not; the copy starts empty and is destroyed by
    // the test.
    EXPECT_EQ(copy->world->GetBodyCount(), 0);
    PhysicsWorld_Destroy(copy);
}

}  // namespace

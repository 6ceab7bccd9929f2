// Fixture descriptions, binding, body types and collision categories.
#include "tests/physics/physics_fixture.h"

namespace {

// Checks physics fixtures from description to body. A fixture is created under an id, given a
// shape and its points or radius, and then bound to an instance, which makes the instance's body
// on the first bind and adds to it after that. Collision categories come from the pairs registered
// with Collide, and here the pairs are registered before anything is bound. The cases share the
// world and current room of the base fixture, so a case that changes a global such as
// Error_Catching or the room's world puts it back before it ends.
class PhysicsFixtures : public PhysicsFixtureTest {};

TEST_F(PhysicsFixtures, IdsCountUpAndDeletedOnesAreGone)
{
    PhysicsFixture* a = PhysicsFixture_Create();
    PhysicsFixture* b = PhysicsFixture_Create();
    EXPECT_GE(a->id, 1);
    EXPECT_EQ(b->id, a->id + 1);
    EXPECT_EQ(PhysicsFixture_Find(a->id), a);
    // The id is copied out because a must not be read once the fixture has been deleted.
    const int32_t id = a->id;
    EXPECT_TRUE(PhysicsFixture_Delete(id));
    EXPECT_FALSE(PhysicsFixture_Delete(id));
    EXPECT_EQ(PhysicsFixture_Find(id), nullptr);
    EXPECT_EQ(PhysicsFixture_Create()->id, b->id + 1);  // never reused
}

TEST_F(PhysicsFixtures, FirstFixtureIdOfTheBuiltinsIsANumber)
{
    const Value v = PCall("physics_fixture_create", nullptr, {});
    ASSERT_EQ(Value_Kind(&v), uint32_t(KIND_NUMBER));
    EXPECT_NE(PhysicsFixture_Find(int32_t(v.real)), nullptr);
    PCall("physics_fixture_delete", nullptr, {v});
    EXPECT_EQ(PhysicsFixture_Find(int32_t(v.real)), nullptr);
}

TEST_F(PhysicsFixtures, BodyTypeFollowsDensityAndKinematicFlag)
{
    struct Case {
        float density;
        bool kinematic;
        b2BodyType type;
    };
    // A density above zero makes the body dynamic whatever the flag says, as the last row shows.
    // The kinematic flag counts only at density 0, where it chooses between static and kinematic.
    const Case cases[] = {{0, false, b2_staticBody}, {0.5f, false, b2_dynamicBody}, {0, true, b2_kinematicBody},
                          {0.5f, true, b2_dynamicBody}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.density << " " << c.kinematic);
        CInstance* i = Make(kBall, 10, 10);
        PhysicsFixture* f = Circle(1, c.density);
        f->kinematic = c.kinematic;
        ASSERT_EQ(Bind(f, i), 0);
        EXPECT_EQ(Body(i)->body->GetType(), c.type);
    }
}

TEST_F(PhysicsFixtures, MoreFixturesJoinTheBodyWithTheNextIndex)
{
    CInstance* i = Make(kBall, 10, 10);
    EXPECT_EQ(Bind(Circle(1, 0), i), 0);
    EXPECT_EQ(Bind(Circle(1, 1), i), 1);
    EXPECT_EQ(Bind(Box(1, 1, 1), i), 2);
    // The body had a fixture: it stays static.
    EXPECT_EQ(Body(i)->body->GetType(), b2_staticBody);
    // All three indices have to go before the body counts as empty. The next bind then sets the
    // type again, here dynamic from density 1, while the index carries on at 3.
    ASSERT_TRUE(PhysicsObject_RemoveFixture(Body(i), 0));
    ASSERT_TRUE(PhysicsObject_RemoveFixture(Body(i), 1));
    ASSERT_TRUE(PhysicsObject_RemoveFixture(Body(i), 2));
    // Indices are never reused; an empty body takes the new type.
    EXPECT_EQ(Bind(Circle(1, 1), i), 3);
    EXPECT_EQ(Body(i)->body->GetType(), b2_dynamicBody);
}

TEST_F(PhysicsFixtures, BindingTakesTheInstanceAngleAndOffset)
{
    CInstance* i = Make(kBall, 100, 50);
    // The angle is set before binding because the new body takes its rotation from the instance at
    // that moment. The sign flips on the way: 90 becomes minus a quarter turn.
    i->image_angle = 90;
    Bind(Box(1, 1, 1), i, 10, 0);
    const b2Body* b = Body(i)->body;
    EXPECT_FLOAT_EQ(b->GetAngle(), -kPhysicsPi / 2);
    // The offset (10, 0) turned by -90 degrees is (0, -10).
    EXPECT_NEAR(b->GetPosition().x, 10.0f, 1e-5);
    // At 0.1 m a pixel the instance sits at (10, 5) m and the turned offset is (0, -1) m. The
    // offset is subtracted, so y is 5 + 1 = 6.
    EXPECT_NEAR(b->GetPosition().y, 6.0f, 1e-5);
}

TEST_F(PhysicsFixtures, CategoriesLetOnlyEventPartnersCollide)
{
    // The ghost is left out of every registered pair, which is why it ends up with slot -1 and
    // with an empty category and mask.
    Collide(kWall, kBall);
    CInstance* wall = Make(kWall, 0, 0);
    CInstance* ball = Make(kBall, 0, 0);
    CInstance* ghost = Make(kGhost, 0, 0);
    for (CInstance* i : {wall, ball, ghost}) Bind(Box(1, 1, 0), i);
    b2Fixture* fw = Body(wall)->body->GetFixtureList();
    b2Fixture* fb = Body(ball)->body->GetFixtureList();
    b2Fixture* fg = Body(ghost)->body->GetFixtureList();
    EXPECT_EQ(Body(ghost)->slot, -1);
    EXPECT_EQ(Physics_FilterOf(fg)->category, 0u);
    EXPECT_EQ(Physics_FilterOf(fg)->mask, 0u);
    // The wall was bound before the ball's category existed: refiltering
    // gave it the ball's bit.
    EXPECT_NE(Physics_FilterOf(fw)->mask & Physics_FilterOf(fb)->category, 0u);
    // The filter is asked directly instead of by stepping the world: all three bodies are static,
    // and Box2D makes no contacts between two static bodies.
    CRunnerContactFilter filter;
    EXPECT_TRUE(filter.ShouldCollide(fw, fb));
    EXPECT_FALSE(filter.ShouldCollide(fw, fg));
    // A shared positive group always collides, a negative one never.
    Physics_FilterOf(fw)->group = Physics_FilterOf(fg)->group = 3;
    EXPECT_TRUE(filter.ShouldCollide(fw, fg));
    // Wall and ball passed on their masks a moment ago, so a refusal here shows that the group is
    // looked at before the masks.
    Physics_FilterOf(fw)->group = Physics_FilterOf(fb)->group = -3;
    EXPECT_FALSE(filter.ShouldCollide(fw, fb));
}

TEST_F(PhysicsFixtures, ChildWithItsParentsPartnersSharesTheParentsSlot)
{
    Collide(kWall, kBall);
    Collide(kWall, kChild);  // child (parent ball) has one partner like ball
    // Ball and child each have the wall as their one partner, so a second slot would hold the same
    // mask. Sharing saves one of the limited category slots.
    const int32_t ballSlot = PhysicsWorld_GetCategoryForObject(world, kBall);
    EXPECT_GE(ballSlot, 0);
    EXPECT_EQ(PhysicsWorld_GetCategoryForObject(world, kChild), ballSlot);
    EXPECT_EQ(PhysicsWorld_GetCategoryForObject(world, kGhost), -1);
}

TEST_F(PhysicsFixtures, ThirtyThreeCategoriesAreOneTooMany)
{
    // New objects take slots in order, so object 100 gets 0 and object 101 gets 1. Asking again
    // for object 100 returns its slot and uses up no other.
    for (int32_t o = 0; o < kPhysicsCategorySlots; ++o) EXPECT_EQ(PhysicsWorld_AssignCategory(world, 100 + o), o);
    EXPECT_EQ(PhysicsWorld_AssignCategory(world, 100), 0);
    EXPECT_TRUE(LastError().empty());
    EXPECT_EQ(PhysicsWorld_AssignCategory(world, 999), -1);
    EXPECT_NE(LastError().find("Unable to assign a collision category for object"), std::string::npos);
    // Slot n owns bit n of the category word. The unsigned 1u matters for the top bit, which a
    // signed shift would push into the sign.
    EXPECT_EQ(world->slots[31].category, 1u << 31);
}

TEST_F(PhysicsFixtures, ConvexityFollowsTheScreenClockwiseOrder)
{
    struct Case {
        std::vector<b2Vec2> points;
        bool convex;
    };
    // A turn is clockwise on the screen when the cross product of its two edges is positive. The
    // first row gives 10 * 10 - 0 * 0 = 100. The second gives 10 * -10 - 10 * 0 = -100. In the
    // last row the turn at (2, 2) gives -8 * 8 - 2 * -2 = -60, so one bad corner is enough.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, true},
        {{{0, 0}, {10, 10}, {10, 0}}, false},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {{{0, 0}, {10, 0}, {2, 2}, {0, 10}}, false},
    };
    Error_Catching = true;  // the concave error is fatal
    for (const Case& c : cases) {
        PhysicsFixture* f = PhysicsFixture_Create();
        PhysicsFixture_SetPolygonShape(f);
        bool last = true;
        // Only the answer for the final point is kept. The last row is still convex after three
        // points and fails on the fourth.
        for (const b2Vec2& p : c.points) last = PhysicsFixture_AddPoint(f, p.x, p.y);
        EXPECT_EQ(last, c.convex);
        EXPECT_EQ(f->points.size(), c.points.size());  // kept even when refused
        if (!c.convex)
            EXPECT_NE(std::string(VM_LastErrorText()).find("is concave or ordered anti-clockwise"),
                      std::string::npos);
    }
    // The flag is global, so leaving it set would change how later tests meet a fatal error.
    Error_Catching = false;
}

TEST_F(PhysicsFixtures, PolygonHoldsEightPointsAndChainsGrowByHalf)
{
    PhysicsFixture* poly = PhysicsFixture_Create();
    PhysicsFixture_SetPolygonShape(poly);
    // An octagon, clockwise on the y-down screen.
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * kPhysicsPi / 4;
        EXPECT_TRUE(PhysicsFixture_AddPoint(poly, std::cos(a), std::sin(a)));
    }
    // The ninth point is refused for lack of room and is not stored, unlike a point refused for
    // concavity, which stays in the list.
    EXPECT_FALSE(PhysicsFixture_AddPoint(poly, 0, 0));
    EXPECT_EQ(poly->points.size(), 8u);

    PhysicsFixture* chain = PhysicsFixture_Create();
    PhysicsFixture_SetChainShape(chain, false);
    std::vector<int32_t> capacities;
    // Thirteen points are just enough to see both growth steps. Eight fit the first capacity, the
    // ninth raises it to 8 + 4 = 12, and the thirteenth to 12 + 6 = 18.
    for (int k = 0; k < 13; ++k) {
        EXPECT_TRUE(PhysicsFixture_AddPoint(chain, float(k), 0));
        capacities.push_back(chain->pointCapacity);
    }
    EXPECT_EQ(capacities[7], 8);
    EXPECT_EQ(capacities[8], 12);
    EXPECT_EQ(capacities[12], 18);
    // Other shapes take no points.
    EXPECT_FALSE(PhysicsFixture_AddPoint(Circle(1, 0), 0, 0));
}

TEST_F(PhysicsFixtures, ChainBindsAsTwoSidedEdgesUnderOneIndex)
{
    CInstance* i = Make(kWall, 0, 0);
    PhysicsFixture* chain = PhysicsFixture_Create();
    PhysicsFixture_SetChainShape(chain, true);
    for (const b2Vec2& p : {b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(4, 4), b2Vec2(0, 4)})
        PhysicsFixture_AddPoint(chain, p.x, p.y);
    chain->friction = 0.7f;
    ASSERT_EQ(Bind(chain, i), 0);
    int edges = 0;
    for (b2Fixture* f = Body(i)->body->GetFixtureList(); f; f = f->GetNext()) {
        // The assertion guards the cast to b2EdgeShape on the next line.
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        EXPECT_FALSE(static_cast<b2EdgeShape*>(f->GetShape())->m_oneSided);
        ++edges;
    }
    // Three edges join the four points in order and the fourth closes the loop back to the first.
    EXPECT_EQ(edges, 4);
    // One index stands for all four Box2D fixtures, so setting the friction or removing the
    // fixture by that index has to reach every edge.
    PhysicsObject_SetFriction(Body(i), 0, 0.3f);
    for (b2Fixture* f = Body(i)->body->GetFixtureList(); f; f = f->GetNext()) EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
    EXPECT_TRUE(PhysicsObject_RemoveFixture(Body(i), 0));
    EXPECT_EQ(Body(i)->body->GetFixtureList(), nullptr);
}

TEST_F(PhysicsFixtures, BindBuiltinReportsMissingFixtureAndWorld)
{
    CInstance* i = Make(kBall, 0, 0);
    EXPECT_EQ(PCall("physics_fixture_bind", i, {Num(-5), Num(i->id)}).real, -1);
    EXPECT_NE(LastError().find("The physics fixture does not exist"), std::string::npos);
    const Value id = PCall("physics_fixture_create", nullptr, {});
    PCall("physics_fixture_set_circle_shape", nullptr, {id, Num(10)});
    EXPECT_FLOAT_EQ(PhysicsFixture_Find(int32_t(id.real))->radius, 1.0f);  // pixels to metres
    EXPECT_EQ(PCall("physics_fixture_bind", i, {id, Num(i->id)}).real, 0);
    // Binding does not use the description up: the same id binds again and gets the next index.
    EXPECT_EQ(PCall("physics_fixture_bind", i, {id, Num(i->id)}).real, 1);
    // The fixture id is still valid here, so the failure can only come from the room having no
    // world.
    Run_CurrentRoom->world = nullptr;
    EXPECT_EQ(PCall("physics_fixture_bind", i, {id, Num(i->id)}).real, -1);
    EXPECT_NE(LastError().find("Cannot bind a fixture if no physics world exists for the current room"),
              std::string::npos);
    Run_CurrentRoom->world = world;
}

}  // namespace

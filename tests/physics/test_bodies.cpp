// An instance's body: the phy_ variables, forces, fixtures by index, the
// overlap test, and values Box2D would stop the process on.
#include <cmath>
#include <functional>
#include <limits>

#include "tests/physics/physics_fixture.h"

namespace {

// Exercises an instance's body through the phy_ variables, the physics builtins and direct calls,
// comparing what scripts see with what the Box2D body holds. Tests make instances, bind a fixture
// to give them a body, change something and often step the world by one frame. Gravity is set to
// zero where it would disturb the expected numbers. At 0.1 metres per pixel, 10 pixels are one
// metre.
class PhysicsBodies : public PhysicsFixtureTest {};

TEST_F(PhysicsBodies, RotationOfNinetyIsImageAngleMinusNinety)
{
    world->world->SetGravity(b2Vec2(0, 0));
    CInstance* i = Make(kBall, 20, 20);
    Bind(Circle(1, 1), i);
    ASSERT_TRUE(SetVar(i, "phy_rotation", 90));
    // The body turns as soon as the variable is set, whereas image_angle is checked after a step
    // has passed the rotation back with its sign reversed.
    EXPECT_FLOAT_EQ(Body(i)->body->GetAngle(), kPhysicsPi / 2);
    PhysicsWorld_Step(world, 60, false);
    EXPECT_FLOAT_EQ(i->image_angle, -90);
}

TEST_F(PhysicsBodies, VelocityOnAStaticBodyMakesItKinematicUnlessZero)
{
    world->world->SetGravity(b2Vec2(0, 0));
    CInstance* still = Make(kWall, 0, 0);
    CInstance* moved = Make(kWall, 0, 0);
    // Density 0 makes the body static, which is the starting state this test needs.
    Bind(Box(1, 1, 0), still);
    Bind(Box(1, 1, 0), moved);
    ASSERT_TRUE(SetVar(still, "phy_linear_velocity_x", 0));
    ASSERT_TRUE(SetVar(moved, "phy_linear_velocity_x", 60));
    EXPECT_EQ(Var(still, "phy_kinematic").real, 0);
    EXPECT_EQ(Var(moved, "phy_kinematic").real, 1);
    EXPECT_FLOAT_EQ(Var(moved, "phy_linear_velocity_x").real, 60);
    PhysicsWorld_Step(world, 60, false);
    // In metres, 60 pixels a second is 6, and 6 / 60 is 0.1 metres, which is 1 pixel.
    EXPECT_FLOAT_EQ(moved->x, 1);  // 60 pixels a second for 1/60 s
    EXPECT_EQ(still->x, 0);
    // phy_speed_x is per frame.
    EXPECT_FLOAT_EQ(Var(moved, "phy_speed_x").real, 1);
}

TEST_F(PhysicsBodies, ForcesActOnDynamicBodiesOnly)
{
    world->world->SetGravity(b2Vec2(0, 0));
    CInstance* dyn = Make(kBall, 0, 0);
    CInstance* kin = Make(kBall, 0, 0);
    Bind(Box(1, 1, 1), dyn);
    PhysicsFixture* k = Box(1, 1, 0);
    // Marks the fixture kinematic before binding, so that its body starts out kinematic instead of
    // static.
    k->kinematic = 1;
    Bind(k, kin);
    for (CInstance* i : {dyn, kin}) {
        PCall("physics_apply_force", i, {Num(0), Num(0), Num(40), Num(0)});
        PCall("physics_apply_impulse", i, {Num(0), Num(0), Num(4), Num(0)});
    }
    // An impulse changes the velocity at once, before any step, while the force waits for the next
    // one.
    EXPECT_FLOAT_EQ(Body(dyn)->body->GetLinearVelocity().x, 1);  // 4 / mass 4
    EXPECT_EQ(Body(kin)->body->GetLinearVelocity().x, 0);
    PhysicsWorld_Step(world, 60, false);
    // The force of 40 on mass 4 accelerates by 10, adding 10 / 60 in one frame.
    EXPECT_FLOAT_EQ(Body(dyn)->body->GetLinearVelocity().x, 1 + 10.0f / 60);
    EXPECT_EQ(Body(kin)->body->GetLinearVelocity().x, 0);
    // The force was cleared after the frame.
    PhysicsWorld_Step(world, 60, false);
    EXPECT_FLOAT_EQ(Body(dyn)->body->GetLinearVelocity().x, 1 + 10.0f / 60);
}

TEST_F(PhysicsBodies, FixtureIndexBuiltins)
{
    CInstance* i = Make(kBall, 0, 0);
    Bind(Box(1, 1, 0.5f), i);
    EXPECT_FLOAT_EQ(PCall("physics_get_density", i, {Num(0)}).real, 0.5);
    EXPECT_EQ(PCall("physics_get_density", i, {Num(7)}).real, 0);  // unknown index: 0, not -1
    PCall("physics_set_density", i, {Num(0), Num(2)});
    // The area is 2 by 2 metres, so density 2 gives 4 * 2 = 8.
    EXPECT_FLOAT_EQ(Body(i)->body->GetMass(), 8);  // the mass follows
    EXPECT_EQ(PCall("physics_remove_fixture", i, {Num(i->id), Num(0)}).real, 1);
    // The first call already removed index 0, so the same call now finds nothing and returns 0.
    EXPECT_EQ(PCall("physics_remove_fixture", i, {Num(i->id), Num(0)}).real, 0);
    CInstance* none = Make(kBall, 0, 0);
    // With no body at all the answer is -1 and an error, unlike the 0 for an unknown index on a
    // body.
    EXPECT_EQ(PCall("physics_get_friction", none, {Num(0)}).real, -1);
    EXPECT_NE(LastError().find("The instance does not have an associated physics representation"), std::string::npos);
}

TEST_F(PhysicsBodies, OverlapTestMovesSelfsFixturesToThePlace)
{
    world->world->SetGravity(b2Vec2(0, 0));
    CInstance* self = Make(kBall, 100, 100);
    CInstance* other = Make(kWall, 300, 100);
    Bind(Box(1, 1, 1), self);
    Bind(Box(1, 1, 0), other);
    // obj -1 stands for self: its own body overlaps itself where it is.
    EXPECT_EQ(PCall("physics_test_overlap", self, {Num(100), Num(100), Num(0), Num(-1)}).real, 1);
    EXPECT_EQ(PCall("physics_test_overlap", self, {Num(300), Num(300), Num(0), Num(-1)}).real, 0);
    // The wall's left edge is at 290. The box reaches 10 pixels from its centre, or about 14 when
    // turned by 45 degrees, so placing it at 290 overlaps the wall.
    EXPECT_EQ(PCall("physics_test_overlap", self, {Num(290), Num(100), Num(45), Num(kWall)}).real, 1);
    // Where self stands, its right edge at 110 is far from the wall's left edge at 290.
    EXPECT_EQ(PCall("physics_test_overlap", self, {Num(100), Num(100), Num(0), Num(kWall)}).real, 0);
}

TEST_F(PhysicsBodies, VariablesWithoutABodyOrWorld)
{
    CInstance* i = Make(kBall, 0, 0);
    Value v = Var(i, "phy_rotation");
    EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_UNDEFINED));
    Error_Catching = true;
    EXPECT_FALSE(SetVar(i, "phy_rotation", 3));
    EXPECT_NE(std::string(VM_LastErrorText()).find("as physics have not been enabled for this object"),
              std::string::npos);
    Bind(Circle(1, 1), i);
    // The body still exists, but with no world in the room reads give undefined and writes are
    // refused.
    Run_CurrentRoom->world = nullptr;
    v = Var(i, "phy_position_x");
    EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_UNDEFINED));
    EXPECT_FALSE(SetVar(i, "phy_position_x", 3));
    EXPECT_NE(std::string(VM_LastErrorText()).find("physics has not been in this room"), std::string::npos);
    // Restores the world for the writes below, and so that the room can free it in TearDown.
    Run_CurrentRoom->world = world;
    Error_Catching = false;
    EXPECT_TRUE(SetVar(i, "phy_position_x", 30));
    EXPECT_FLOAT_EQ(Var(i, "phy_position_x").real, 30);
    // The circle is bound with no offset, so the centre of mass coincides with the position.
    EXPECT_FLOAT_EQ(Var(i, "phy_com_x").real, 30);
}

// Every value Box2D asserts on is refused with a report, never an abort.
TEST_F(PhysicsBodies, ValuesBox2DWouldAbortOnAreReportedAndSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CInstance* i = Make(kBall, 0, 0);
    Bind(Box(1, 1, 1), i);
    PhysicsObject* o = Body(i);
    // Binds to a new instance each time, leaving the body of i alone, and returns the result of
    // the bind, which is -1 on refusal.
    auto polygon = [&](std::vector<b2Vec2> points) {
        PhysicsFixture* f = PhysicsFixture_Create();
        PhysicsFixture_SetPolygonShape(f);
        f->points = std::move(points);
        f->density = 1;
        return Bind(f, Make(kBall, 0, 0));
    };
    // The points are the chain's own, in metres, and loop asks for the ends to be joined.
    auto chain = [&](std::vector<b2Vec2> points, bool loop) {
        PhysicsFixture* f = PhysicsFixture_Create();
        PhysicsFixture_SetChainShape(f, loop);
        f->points = std::move(points);
        return Bind(f, Make(kWall, 0, 0));
    };
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Box2D needs three distinct corners with some area for a polygon, two points for an open
    // chain and three for a loop, with neighbours not nearly touching. In the welded polygon two
    // corners are 0.0001 metres apart and merge, leaving two. The inertia case has mass 4 centred
    // 1 metre off, so inertia 2 about the origin leaves 2 - 4 * 1 = -2 about the centre. The
    // gravity 1e39 is finite as a double but too large for a float.
    const Case cases[] = {
        {"position", [&] { PhysicsObject_SetPosition(o, nan, 0); }},
        {"rotation", [&] { PhysicsObject_SetRotation(o, INFINITY); }},
        {"velocity", [&] { PhysicsObject_SetLinearVelocity(o, 0, nan); }},
        {"angular velocity", [&] { PhysicsObject_SetAngularVelocity(o, nan); }},
        {"force", [&] { PhysicsObject_ApplyForce(o, 0, 0, nan, 0); }},
        {"density", [&] { PhysicsObject_SetDensity(o, 0, -1); }},
        {"damping", [&] { SetVar(i, "phy_linear_damping", -2); }},
        {"inertia", [&] { PhysicsObject_SetMassProperties(o, 4, 1, 0, 2); }},
        {"welded polygon", [&] { EXPECT_EQ(polygon({{0, 0}, {1, 0}, {1, 0.0001f}}), -1); }},
        {"flat polygon", [&] { EXPECT_EQ(polygon({{0, 0}, {1, 0}, {2, 0}}), -1); }},
        {"short chain", [&] { EXPECT_EQ(chain({{0, 0}}, false), -1); }},
        {"short loop", [&] { EXPECT_EQ(chain({{0, 0}, {1, 0}}, true), -1); }},
        {"close chain points", [&] { EXPECT_EQ(chain({{0, 0}, {0.001f, 0}, {1, 1}}, false), -1); }},
        {"gravity", [&] { PCall("physics_world_gravity", i, {Num(1e39), Num(0)}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous report, so the text checked below must come from this case and not
        // from an earlier one.
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
        c.call();
        EXPECT_NE(LastError().find("Physics"), std::string::npos);
    }
    // The body was left as it was.
    EXPECT_TRUE(std::isfinite(o->body->GetPosition().x));
    // Still the 2 by 2 box at density 1: neither the negative density nor the bad inertia was
    // applied.
    EXPECT_FLOAT_EQ(o->body->GetMass(), 4);
    EXPECT_TRUE(exits().empty());
}

TEST_F(PhysicsBodies, ObjectWithPhysicsGetsItsBodyAtCreation)
{
    CGameObject* ball = Object_Find(kBall);
    ball->uses_physics = 1;
    ball->shape = 1;
    ball->density = 1;
    ball->friction = 0.5f;
    // Corners are in pixels around the origin, 16 by 16, or 1.6 by 1.6 metres. The array is static
    // because the object stores just a pointer to it.
    static float box[] = {-8, -8, 8, -8, 8, 8, -8, 8};
    ball->vertices = box;
    ball->vertex_count = 4;
    // The body is made during creation, so the object's physics settings have to be in place
    // before this call.
    CInstance* i = Make(kBall, 50, 60);
    // The object is reset before the first ASSERT, which could leave the test early and let the
    // settings remain.
    ball->uses_physics = 0;
    ball->vertices = nullptr;
    ball->vertex_count = 0;
    ASSERT_NE(Body(i), nullptr);
    EXPECT_EQ(Body(i)->body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(Body(i)->body->GetMass(), 1.6f * 1.6f);
    EXPECT_FLOAT_EQ(PhysicsObject_GetFriction(Body(i), 0), 0.5f);
    // The instance was made at x 50, and 50 * 0.1 is 5 metres.
    EXPECT_FLOAT_EQ(Body(i)->body->GetPosition().x, 5);
}

}  // namespace

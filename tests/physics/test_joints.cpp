// Joints made by the creation builtins, their values by property index, and
// their end with bodies and worlds.
#include <cmath>

#include "runner/physics/physics_joint.h"
#include "tests/physics/physics_fixture.h"

namespace {

// Builds joints between two bodies through the script builtins and reads or writes their values by
// property index. SetUp places a static wall and a dynamic ball 100 pixels apart with gravity off,
// and the helpers return joint ids that Get, Set and PhysicsJoint_Find then use. Lengths and
// positions are read in pixels, while a length is written in metres. The later cases check that a
// joint's id dies with its body or with a joint it is coupled to, and that failed creations leave
// no joint behind.
class PhysicsJoints : public PhysicsFixtureTest {
protected:
    // The base SetUp has to run first because it provides the world. Gravity is switched off so
    // that the ball stays put unless a case turns it on again.
    void SetUp() override
    {
        PhysicsFixtureTest::SetUp();
        world->world->SetGravity(b2Vec2(0, 0));
        a = Make(kWall, 100, 100);
        b = Make(kBall, 200, 100);
        Bind(Box(1, 1, 0), a);
        Bind(Box(1, 1, 1), b);
    }
    Value Id(CInstance* i) { return Num(i->id); }
    // Anchors the joint midway between the bodies with its limits on, a motor torque limit of 5
    // and a motor speed of 2, the values that the cases read back at indices 10 and 7.
    int32_t Revolute(double lower = -45, double upper = 45)
    {
        return int32_t(PCall("physics_joint_revolute_create",
                             a, {Id(a), Id(b), Num(150), Num(100), Num(lower), Num(upper), Num(1), Num(5), Num(2),
                                 Num(0), Num(0)})
                           .real);
    }
    // The 30 is the reference angle in degrees. It reads back at index 8 in radians with its sign
    // turned.
    int32_t Weld()
    {
        return int32_t(
            PCall("physics_joint_weld_create", a, {Id(a), Id(b), Num(150), Num(100), Num(30), Num(0), Num(0), Num(0)})
                .real);
    }
    // An index that the joint's kind does not have reads as 0, so a 0 alone does not prove that
    // the property exists.
    double Get(int32_t id, int32_t index) { return PCall("physics_joint_get_value", a, {Num(id), Num(index)}).real; }
    void Set(int32_t id, int32_t index, double v) { PCall("physics_joint_set_value", a, {Num(id), Num(index), Num(v)}); }
    CInstance* a = nullptr;
    CInstance* b = nullptr;
};

TEST_F(PhysicsJoints, IdsCountUpAndAreNeverReused)
{
    const int32_t first = Revolute();
    ASSERT_GE(first, 1);
    PCall("physics_joint_delete", a, {Num(first)});
    EXPECT_EQ(PhysicsJoint_Find(first), nullptr);
    // The first id is free again by now, so getting first + 1 shows that ids come from a counter
    // and not from a list of free ones.
    EXPECT_EQ(Revolute(), first + 1);
}

TEST_F(PhysicsJoints, DistanceLengthReadsInPixelsAndIsWrittenUnscaled)
{
    const int32_t id = int32_t(PCall("physics_joint_distance_create", a,
                                     {Id(a), Id(b), Num(100), Num(100), Num(200), Num(100), Num(0)})
                                   .real);
    ASSERT_GT(id, 0);
    EXPECT_FLOAT_EQ(Get(id, 15), 100);
    // The 5 is stored as metres and read back as 5 / 0.1 = 50 pixels, so writing back a value just
    // read would not leave the joint unchanged.
    Set(id, 15, 5);
    EXPECT_FLOAT_EQ(Get(id, 15), 50);
    EXPECT_FLOAT_EQ(Get(id, 0), 100);
    EXPECT_FLOAT_EQ(Get(id, 2), 200);
    // Frequency 0 is rigid; a frequency makes it a spring.
    auto* d = static_cast<b2DistanceJoint*>(PhysicsJoint_Find(id)->joint);
    EXPECT_EQ(d->GetStiffness(), 0);
    Set(id, 18, 4);
    // In Box2D the damping grows with both the ratio and the frequency, so a ratio without a
    // frequency would still give 0.
    Set(id, 17, 0.5);
    EXPECT_GT(d->GetStiffness(), 0);
    EXPECT_GT(d->GetDamping(), 0);
    EXPECT_FLOAT_EQ(Get(id, 18), 4);
    EXPECT_FLOAT_EQ(Get(id, 17), 0.5);
    EXPECT_EQ(Get(id, 22), 0);  // rope only
}

TEST_F(PhysicsJoints, RevoluteAngleInRadiansLimitsInDegrees)
{
    const int32_t id = Revolute(-30, 60);
    ASSERT_GT(id, 0);
    // Only b is turned, and the wall stays at angle 0, so the joint angle equals b's own 0.5
    // radians.
    Body(b)->body->SetTransform(Body(b)->body->GetPosition(), 0.5f);
    EXPECT_FLOAT_EQ(Get(id, 8), 0.5);
    EXPECT_FLOAT_EQ(Get(id, 19), -30);
    EXPECT_FLOAT_EQ(Get(id, 20), 60);
    EXPECT_EQ(Get(id, 21), 1);
    // The new lower limit stays under the upper one of 60, as Box2D requires of the pair.
    Set(id, 19, -10);
    EXPECT_FLOAT_EQ(Get(id, 19), -10);
    EXPECT_FLOAT_EQ(Get(id, 10), 5);
    EXPECT_FLOAT_EQ(Get(id, 7), 2);
    Set(id, 21, 0);
    EXPECT_EQ(Get(id, 21), 0);
    EXPECT_EQ(Get(id, 15), 0);  // no such value for the kind
}

TEST_F(PhysicsJoints, MotorSpeedWakesBothBodiesMaxTorqueDoesNot)
{
    const int32_t id = Revolute();
    for (CInstance* i : {a, b}) Body(i)->body->SetAwake(false);
    // The torque limit is changed first: once the speed has woken the ball, its sleep could no
    // longer show that the torque leaves it alone.
    Set(id, 10, 9);
    EXPECT_FALSE(Body(b)->body->IsAwake());
    EXPECT_FLOAT_EQ(Get(id, 10), 9);
    Set(id, 7, 3);
    EXPECT_TRUE(Body(b)->body->IsAwake());
    EXPECT_FLOAT_EQ(Get(id, 7), 3);
}

TEST_F(PhysicsJoints, GearsCoupleOnlyRevoluteAndPrismaticJoints)
{
    const int32_t w1 = Weld(), w2 = Weld();
    EXPECT_FLOAT_EQ(Get(w1, 8), -30 * kPhysicsPi / 180);
    auto gear = [&](int32_t j1, int32_t j2) {
        return int32_t(PCall("physics_joint_gear_create", a, {Id(a), Id(b), Num(j1), Num(j2), Num(1)}).real);
    };
    // The stored error is cleared so that an empty text below means the gear call itself was
    // silent. The string is released before the pointer is dropped, or it would leak.
    SharedString_Release(Error_Last);
    Error_Last = nullptr;
    // Two unsuitable joints fail without a message, while one suitable and one unsuitable joint
    // fail with an error.
    EXPECT_EQ(gear(w1, w2), -1);
    EXPECT_TRUE(LastError().empty());
    const int32_t r1 = Revolute(), r2 = Revolute();
    EXPECT_EQ(gear(r1, w1), -1);
    EXPECT_FALSE(LastError().empty());
    const int32_t g = gear(r1, r2);
    ASSERT_GT(g, 0);
    EXPECT_EQ(gear(r1, 99999), -1);
    EXPECT_NE(LastError().find("A joint does not exist"), std::string::npos);
    // The gear goes with a joint it couples.
    PCall("physics_joint_delete", a, {Num(r1)});
    // A Box2D gear keeps pointers to both of its joints, so it must not outlive either. The other
    // joint, r2, survives.
    EXPECT_EQ(PhysicsJoint_Find(g), nullptr);
    EXPECT_NE(PhysicsJoint_Find(r2), nullptr);
}

TEST_F(PhysicsJoints, JointsGoWithTheirBodies)
{
    const int32_t id = Revolute();
    const int32_t other = Weld();
    // Box2D destroys the joints attached to a body together with it, so the id table has to drop
    // them too, or Find would return dangling pointers.
    Physics_ForgetInstance(b);
    EXPECT_EQ(PhysicsJoint_Find(id), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(other), nullptr);
    EXPECT_EQ(world->world->GetJointCount(), 0);
}

TEST_F(PhysicsJoints, RopeKeepsAHangingBodyWithinItsLength)
{
    world->world->SetGravity(b2Vec2(0, 10));
    const int32_t id = int32_t(PCall("physics_joint_rope_create", a,
                                     {Id(a), Id(b), Num(100), Num(100), Num(200), Num(100), Num(120), Num(0)})
                                   .real);
    ASSERT_GT(id, 0);
    EXPECT_FLOAT_EQ(Get(id, 22), 120);
    // This is three seconds at 60 steps a second. The rope is 20 pixels longer than the starting
    // distance, so the ball first falls freely and then swings on the taut rope.
    for (int frame = 0; frame < 180; ++frame) PhysicsWorld_Step(world, 60, false);
    const float dx = b->x - 100, dy = b->y - 100;
    // One pixel is allowed for stretch in the solver.
    EXPECT_LT(std::sqrt(dx * dx + dy * dy), 121);
    EXPECT_GT(b->y, 150);  // it swung down
    Set(id, 22, 5);
    EXPECT_FLOAT_EQ(Get(id, 22), 50);
}

TEST_F(PhysicsJoints, CreatorsReportWhatIsMissing)
{
    CInstance* bare = Make(kGhost, 0, 0);
    struct Case {
        std::vector<Value> args;
        const char* message;
    };
    // The rows cover an unknown instance, an instance that was never bound, and one body used for
    // both ends. The 53 in the first message is kGhost + 50.
    const Case cases[] = {
        {{Num(kGhost + 50), Id(b), Num(0), Num(0), Num(0), Num(0), Num(0)}, "Unable to find instance: 53"},
        {{Id(bare), Id(b), Num(0), Num(0), Num(0), Num(0), Num(0)},
         "physics_joint_distance_create: An instance does not have an associated physics representation"},
        {{Id(a), Id(a), Num(0), Num(0), Num(10), Num(0), Num(0)}, "bodyA != def->bodyB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(PCall("physics_joint_distance_create", a, c.args).real, -1);
        EXPECT_NE(LastError().find(c.message), std::string::npos);
    }
    EXPECT_EQ(world->world->GetJointCount(), 0);
    // Each failure is reported and returns -1 without ending the run.
    EXPECT_TRUE(exits().empty());
}

TEST_F(PhysicsJoints, EveryKindIsMade)
{
    const std::vector<std::pair<const char*, std::vector<Value>>> creators = {
        {"physics_joint_prismatic_create",
         {Id(a), Id(b), Num(150), Num(100), Num(1), Num(0), Num(-10), Num(10), Num(1), Num(5), Num(1), Num(1), Num(0)}},
        {"physics_joint_pulley_create",
         {Id(a), Id(b), Num(100), Num(0), Num(200), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)}},
        {"physics_joint_wheel_create",
         {Id(a), Id(b), Num(200), Num(100), Num(0), Num(1), Num(1), Num(5), Num(1), Num(4), Num(0.7), Num(0)}},
        {"physics_joint_friction_create", {Id(a), Id(b), Num(150), Num(100), Num(3), Num(2), Num(0)}},
    };
    std::vector<int32_t> ids;
    for (const auto& [name, args] : creators) {
        SCOPED_TRACE(name);
        ids.push_back(int32_t(PCall(name, a, args).real));
        EXPECT_GT(ids.back(), 0);
    }
    EXPECT_FLOAT_EQ(Get(ids[0], 14), 5);
    EXPECT_FLOAT_EQ(Get(ids[1], 15), 100);  // ground (100, 0) to the body at (100, 100)
    EXPECT_FLOAT_EQ(Get(ids[2], 18), 4);
    // The arguments 3 and 2 come back in the opposite index order: 23 gives the second one and 24
    // the first.
    EXPECT_FLOAT_EQ(Get(ids[3], 23), 2);
    EXPECT_FLOAT_EQ(Get(ids[3], 24), 3);
    // All four joints pull on the same two bodies at once. The check asks only for a finite
    // position, since a NaN from the solver would spread into it.
    for (int frame = 0; frame < 10; ++frame) PhysicsWorld_Step(world, 60, false);
    EXPECT_TRUE(std::isfinite(b->x));
}

}  // namespace

// Physics particles: creation, groups and their slots, deletion and
// compaction, read-back into buffers, and particles kept inside a box.
#include <cstring>

#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "tests/physics/physics_fixture.h"

namespace {

// Drives the particle builtins by name and checks the results in the particle system's own arrays.
// Particles are made singly or as a group: a group is begun, given a shape and ended, and the
// begun description stays pending, so it can be ended again. Deletion only marks particles. The
// next step or an explicit Compact closes the gaps, which shifts indices and the first index of
// groups. Script values are in pixels and the arrays in metres, at 0.1 m a pixel.
class PhysicsParticles : public PhysicsFixtureTest {
protected:
    PhysicsParticleSystem& S() { return *world->particles; }
    // The result is read as a number without a check of its kind, so it means something only for
    // builtins that return one.
    double P(const char* name, std::vector<Value> args = {}) { return PCall(name, nullptr, std::move(args)).real; }
    // A group begun at (x, y) pixels with the given flags and angle.
    void Begin(double x, double y, double angle = 0, uint32_t groupFlags = 0, double xv = 0)
    {
        // The colour 0x3366FF, the alpha of 1 and the category 7 are fixed here, and the lattice
        // case reads them back from the first particle.
        P("physics_particle_group_begin", {Num(0), Num(groupFlags), Num(x), Num(y), Num(angle), Num(xv), Num(0),
                                           Num(0), Num(0x3366FF), Num(1), Num(1), Num(7)});
    }
};

TEST_F(PhysicsParticles, CreateCountAndMaximum)
{
    EXPECT_EQ(P("physics_particle_create", {Num(0), Num(10), Num(20), Num(0), Num(0), Num(0x0000FF), Num(0.5), Num(3)}), 0);
    EXPECT_EQ(P("physics_particle_count"), 1);
    EXPECT_FLOAT_EQ(S().position[0].x, 1);
    // Half alpha is 0.5 * 255 = 127.5, cut down to 127 and kept in the top byte above the colour.
    EXPECT_EQ(S().colour[0], 0xFFu | (127u << 24));
    P("physics_particle_set_max_count", {Num(2)});
    EXPECT_EQ(P("physics_particle_get_max_count"), 2);
    // This particle fills the maximum of two, so the next creation returns -1 in place of an
    // index.
    EXPECT_EQ(P("physics_particle_create", {Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)}), 1);
    EXPECT_EQ(P("physics_particle_create", {Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)}), -1);
    // A maximum below the count is refused.
    P("physics_particle_set_max_count", {Num(1)});
    EXPECT_EQ(P("physics_particle_get_max_count"), 2);
    EXPECT_NE(LastError().find("Physics"), std::string::npos);
    EXPECT_FLOAT_EQ(P("physics_particle_get_radius"), 5);  // 0.5 m at 0.1 m a pixel
    EXPECT_EQ(P("physics_particle_get_density"), 1);
    EXPECT_EQ(P("physics_particle_get_damping"), 1);
    EXPECT_EQ(P("physics_particle_get_gravity_scale"), 1);
}

TEST_F(PhysicsParticles, DeletedParticlesCompactInOrderAtTheNextStep)
{
    // The particles are 10 m apart and do not touch. Each carries its number as its category, so
    // it can be recognised after its index has changed.
    for (int k = 0; k < 4; ++k)
        P("physics_particle_create", {Num(0), Num(100 * k), Num(0), Num(0), Num(0), Num(0), Num(1), Num(k)});
    P("physics_particle_delete", {Num(1)});
    EXPECT_EQ(P("physics_particle_count"), 4);  // marked until the step
    EXPECT_EQ(S().flags[1] & kParticleZombie, kParticleZombie);
    // Compaction keeps the order: particle 2 moves to index 1 and particle 3 to index 2. An index
    // held across a step may therefore name another particle.
    S().Step(1.0f / 60, world->world);
    ASSERT_EQ(P("physics_particle_count"), 3);
    EXPECT_EQ(S().userData[0], 0);
    EXPECT_EQ(S().userData[1], 2);
    EXPECT_EQ(S().userData[2], 3);
}

TEST_F(PhysicsParticles, GroupSlotsAreReusedAndEndingTwiceMakesTwins)
{
    Begin(100, 100);
    P("physics_particle_group_box", {Num(0), Num(10), Num(0)});
    // Half width 0 counts as 1 pixel.
    EXPECT_FLOAT_EQ(world->pendingHalf.x, 0.1f);
    // The circle replaces the pending box. The sign of the radius is dropped, so -20 pixels
    // becomes 2 m.
    P("physics_particle_group_circle", {Num(-20), Num(0)});
    EXPECT_FLOAT_EQ(world->pendingRadius, 2);
    EXPECT_EQ(P("physics_particle_group_end"), 0);
    // Ending does not clear the pending description, so a second end makes another group with the
    // same number of particles in the next slot.
    EXPECT_EQ(P("physics_particle_group_end"), 1);
    const double n = P("physics_particle_group_count", {Num(0)});
    EXPECT_GT(n, 10);
    EXPECT_EQ(P("physics_particle_group_count", {Num(1)}), n);
    // A slot without a group counts as 0 particles.
    EXPECT_EQ(P("physics_particle_group_count", {Num(5)}), 0);
    // Every particle of the circle lies inside it.
    for (int32_t i = 0; i < S().Count(); ++i) EXPECT_LE(b2Distance(S().position[size_t(i)], b2Vec2(10, 10)), 2.0f);
    P("physics_particle_group_delete", {Num(0)});
    EXPECT_EQ(P("physics_particle_group_count", {Num(0)}), 0);
    // Slot 0 is free as soon as its group is deleted, even though the old particles stay in the
    // arrays until the step.
    EXPECT_EQ(P("physics_particle_group_end"), 0);
    S().Step(1.0f / 60, world->world);
    // Three groups of n were made and one was deleted, which leaves 2 * n.
    EXPECT_EQ(P("physics_particle_count"), 2 * n);
    // Group 1 moved down to the front after the compaction.
    EXPECT_EQ(S().table[1]->first, 0);
}

TEST_F(PhysicsParticles, GroupAngleAndLatticeVelocity)
{
    Begin(50, 50, 30, 0, 60);
    P("physics_particle_group_box", {Num(10), Num(10), Num(0)});
    ASSERT_EQ(P("physics_particle_group_end"), 0);
    // The angle given as 30 reads back as -30, while position and velocity return as they were
    // given.
    EXPECT_FLOAT_EQ(P("physics_particle_group_get_angle", {Num(0)}), -30);
    EXPECT_FLOAT_EQ(P("physics_particle_group_get_x", {Num(0)}), 50);
    EXPECT_FLOAT_EQ(P("physics_particle_group_get_vel_x", {Num(0)}), 60);
    // A 2 x 2 m box on a 0.75 m lattice.
    EXPECT_EQ(P("physics_particle_group_count", {Num(0)}), 9);
    // Each particle weighs the density of 1 times the lattice cell of 0.75 * 0.75 = 0.5625, so
    // nine weigh 5.0625.
    EXPECT_FLOAT_EQ(P("physics_particle_group_get_mass", {Num(0)}), 9 * 0.75f * 0.75f);
    EXPECT_EQ(P("physics_particle_group_get_mass", {Num(3)}), 0);
    EXPECT_EQ(S().userData[0], 7);
    EXPECT_EQ(S().colour[0], 0x3366FFu | 255u << 24);
}

TEST_F(PhysicsParticles, JoinedGroupSitsBesideTheFirst)
{
    Begin(0, 0);
    // The shape is given once. The two later groups begin without one and still use this box.
    P("physics_particle_group_box", {Num(5), Num(5), Num(0)});
    P("physics_particle_group_end");
    Begin(300, 0);
    P("physics_particle_group_end");
    Begin(600, 0);
    P("physics_particle_group_end");
    // The counts are taken before the join, because it empties slot 2 and changes the count of
    // group 0.
    const int32_t a = S().table[0]->count, b = S().table[1]->count, c = S().table[2]->count;
    P("physics_particle_group_join", {Num(0), Num(2)});
    EXPECT_EQ(S().table[2], nullptr);
    EXPECT_EQ(S().table[0]->count, a + c);
    // Group particles lie in one unbroken run, so those of group 2 are moved in behind group 0 and
    // group 1 is pushed from a to a + c.
    EXPECT_EQ(S().table[1]->first, a + c);
    EXPECT_EQ(S().table[1]->count, b);
    // The joined particles follow the first group's own.
    EXPECT_GT(S().position[size_t(a)].x, 50);
    EXPECT_LT(S().position[size_t(a - 1)].x, 5);
}

TEST_F(PhysicsParticles, RegionsAndCategoryFlags)
{
    // The categories run 1, 2, 1, 2, 1 at 0, 10, 20, 30 and 40 m.
    for (int k = 0; k < 5; ++k)
        P("physics_particle_create", {Num(0), Num(100 * k), Num(0), Num(0), Num(0), Num(0), Num(1), Num(k % 2 + 1)});
    P("physics_particle_set_category_flags", {Num(2), Num(8)});
    EXPECT_EQ(S().flags[1], 8u);
    EXPECT_EQ(S().flags[0], 0u);
    // Category 0 stands for all particles. The flags are replaced and not added to, so the 8 set
    // above is gone.
    P("physics_particle_set_category_flags", {Num(0), Num(1)});
    for (uint32_t f : S().flags) EXPECT_EQ(f, 1u);
    P("physics_particle_delete_region_circle", {Num(100), Num(0), Num(20)});
    P("physics_particle_delete_region_box", {Num(400), Num(0), Num(10), Num(10)});
    // Compacting directly removes the marked particles without a step that would also move the
    // rest. The circle took the particle at 10 m and the box the one at 40 m, so the third one
    // left is at 30 m.
    S().Compact();
    ASSERT_EQ(S().Count(), 3);
    EXPECT_FLOAT_EQ(S().position[2].x, 30);
}

TEST_F(PhysicsParticles, DataIsWrittenFieldByFieldAndThePositionKept)
{
    P("physics_particle_create", {Num(0), Num(10), Num(20), Num(30), Num(40), Num(0x112233), Num(1), Num(-5)});
    P("physics_particle_create", {Num(4), Num(1), Num(2), Num(0), Num(0), Num(0), Num(1), Num(0)});
    const int32_t buffer = Buffer_Create(64, kBufferGrow, 1);
    // The mask picks the fields: 1 for the flags and 2 for the position, written one particle
    // after another.
    P("physics_particle_get_data", {Num(buffer), Num(3)});
    IBuffer* b = Buffer_GetByIndex(buffer);
    // A relative seek by 0 reports the cursor without moving it. It is still at the start, so the
    // reads below need no rewind.
    EXPECT_EQ(b->Seek(kSeekRelative, 0), 0);
    auto read = [&](int32_t type) {
        Value v;
        b->Read(type, &v);
        return VarConv_Number(&v);
    };
    EXPECT_EQ(read(kBufferU32), 0);
    EXPECT_FLOAT_EQ(read(kBufferF32), 10);
    EXPECT_FLOAT_EQ(read(kBufferF32), 20);
    EXPECT_EQ(read(kBufferU32), 4);  // 12 bytes a particle
    // The reads above moved the cursor, so it goes back to the start before the next write and the
    // reads that follow it.
    b->Seek(kSeekStart, 0);
    // Here 4 selects the velocity, 8 the colour and 16 the category, in that order in the buffer.
    P("physics_particle_get_data_particle", {Num(0), Num(buffer), Num(4 | 8 | 16)});
    EXPECT_FLOAT_EQ(read(kBufferF32), 30);
    EXPECT_FLOAT_EQ(read(kBufferF32), 40);
    // The bytes of 0x112233 come out in reverse order with the full alpha of 255 on top.
    EXPECT_EQ(uint32_t(read(kBufferU32)), 0xFF332211u);
    EXPECT_EQ(read(kBufferS32), -5);
    P("physics_particle_get_data", {Num(buffer + 50), Num(1)});
    EXPECT_NE(LastError().find("Illegal Buffer Index"), std::string::npos);
    Buffer_DeleteByIndex(buffer);
}

TEST_F(PhysicsParticles, WithoutAWorldEachNamesItself)
{
    Run_CurrentRoom->world = nullptr;
    EXPECT_EQ(P("physics_particle_count"), -1);
    EXPECT_NE(LastError().find("physics_particle_count() The current room does not have a physics world representation"),
              std::string::npos);
    P("physics_particle_get_radius");
    // The text names the builtin as physics_particle_radius, without the get_ used in the call.
    EXPECT_NE(LastError().find("physics_particle_radius() The current"), std::string::npos);
    Run_CurrentRoom->world = world;
}

TEST_F(PhysicsParticles, WallsAndRigidGroups)
{
    P("physics_particle_create", {Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)});
    P("physics_particle_create", {Num(4), Num(200), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)});
    // Two loose particles are made first, so the rigid group's run starts at index 2.
    Begin(500, 500, 0, kGroupRigid);
    P("physics_particle_group_box", {Num(10), Num(10), Num(0)});
    P("physics_particle_group_end");
    world->particles->table[0]->first = 2;  // as made
    for (int k = 0; k < 30; ++k) S().Step(1.0f / 60, world->world);
    EXPECT_GT(S().position[0].y, 1);     // fell
    // The comparison is exact because a wall particle must not move at all, not even by rounding.
    EXPECT_EQ(S().position[1].y, 0);     // the wall did not
    // The rigid group fell as one: its transform follows its particles.
    const ParticleGroup* g = S().table[0];
    EXPECT_NEAR(g->position.y - 50, S().GroupCentre(g).y - 50, 1e-3);
    EXPECT_GT(g->position.y, 50.5f);
    // The group starts without spin and gravity pulls all its particles alike, so any turning
    // would come from the rigid step itself.
    EXPECT_NEAR(S().GroupAngularVelocity(g), 0, 1e-4);
}

// Particles poured into an open box of static walls settle inside it.
TEST_F(PhysicsParticles, PouredParticlesStayInsideABox)
{
    CInstance* box = Make(kWall, 0, 0);
    // The three centres are the floor, the left wall and the right wall, in pixels.
    for (const b2Vec2& wall : {b2Vec2(200, 400), b2Vec2(100, 300), b2Vec2(300, 300)}) {
        PhysicsFixture* f = PhysicsFixture_Create();
        const bool floor = wall.y == 400;
        PhysicsFixture_SetBoxShape(f, floor ? 11 : 1, floor ? 1 : 11);
        PhysicsObject* o = Body(box);
        if (!o) {
            // Only the floor is bound. Its negated offset puts the body at (20, 40) m, since the
            // offset is subtracted from the instance at the origin.
            ASSERT_EQ(Bind(f, box, -wall.x, -wall.y), 0);
        } else {
            b2PolygonShape s;
            // Shape centres are relative to the body, so the left wall at (10, 30) m becomes (-10,
            // -10).
            s.SetAsBox(floor ? 11 : 1, floor ? 1 : 11, b2Vec2(wall.x * 0.1f, wall.y * 0.1f) - o->body->GetPosition(), 0);
            b2FixtureDef d;
            d.shape = &s;
            PhysicsWorld_CreateFixture(o->body, d, PhysicsFilter());
        }
    }
    // The block covers 14 to 26 m across and 22 to 28 m down, clear of the walls and above the
    // floor.
    Begin(200, 250, 0, 0);
    P("physics_particle_group_box", {Num(60), Num(30), Num(0)});
    P("physics_particle_group_end");
    const int32_t n = S().Count();
    ASSERT_GT(n, 20);
    for (int frame = 0; frame < 240; ++frame) PhysicsWorld_Step(world, 60, false);
    // The count must be unchanged, or particles that vanished would pass the position checks
    // unseen.
    ASSERT_EQ(S().Count(), n);
    for (int32_t i = 0; i < n; ++i) {
        const b2Vec2 p = S().position[size_t(i)];
        // The limits are the inner faces: the walls at 10 and 30 m are 1 m thick to each side,
        // giving 11 and 29, and the floor's top is 40 - 1 = 39.
        EXPECT_GT(p.x, 11) << i;
        EXPECT_LT(p.x, 29) << i;
        EXPECT_LT(p.y, 39) << i;
    }
}

}  // namespace

/*
 * Exercises particle types, particle systems, the random draws behind a new particle, and drawing.
 * Tests usually create a system and a type, narrow the type's ranges so that results are fixed,
 * add particles, update by hand and read the records directly. Where ranges stay open, a second
 * generator with the fixture's seed repeats the draws in order. The drawing tests add a recorder
 * that collects the vertices sent out, and each particle appears there as six vertices, so
 * positions are read from the first corner of each quad.
 */
#include <cmath>
#include <set>

#include "runner/graphics/draw_state.h"
#include "runner/graphics/render_state.h"
#include "runner/app/room_draw.h"
#include "tests/particle/particle_fixture.h"
#include "tests/support/draw_recorder.h"
#include "tests/support/reference_well.h"

namespace {

using Particles = ParticleTest;

// Narrows the draw to float at once, so that the expected values round just as the particle's
// float fields do and can be compared exactly.
float Unit(ReferenceWell& w) { return float(w.Unit()); }

TEST_F(Particles, NewTypeHoldsTheDefaultsAndClearKeepsBlendAndUpperColourWords)
{
    const int32_t t = ParticleType_Create();
    const ParticleType* p = ParticleType_Get(t);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sprite, -1);
    EXPECT_EQ(p->shape, 0);
    EXPECT_EQ(p->sizeMin, 1);
    EXPECT_EQ(p->sizeMax, 1);
    EXPECT_EQ(p->lifeMin, 100);
    EXPECT_EQ(p->lifeMax, 100);
    EXPECT_EQ(p->gravityDirection, 270);
    EXPECT_EQ(p->colourMode, 0);
    EXPECT_EQ(p->colour[0], 0xFFFFFFu);
    EXPECT_EQ(p->alphaStart, 1);
    EXPECT_EQ(p->alphaMiddle, 1);
    EXPECT_EQ(p->alphaEnd, 1);
    EXPECT_EQ(p->spriteAnimate, 1);
    EXPECT_EQ(p->additive, 0);

    // The calls below move settings away from their defaults, so that the reset has something to
    // undo. The pointer p from above is kept and read again afterwards.
    ParticleType_SetBlend(t, true);
    ParticleType_SetSize(t, 3, 4, 5, 6);
    ParticleType_SetGravity(t, 2, 90);
    ParticleType_SetColourRGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_SetSprite(t, 7, false, true, true);
    ParticleType_Reset(t);
    EXPECT_EQ(p->additive, 1) << "clearing keeps the blend";
    EXPECT_EQ(p->sizeMin, 1);
    EXPECT_EQ(p->sizeIncrease, 0);
    EXPECT_EQ(p->gravityAmount, 0);
    EXPECT_EQ(p->gravityDirection, 270);
    EXPECT_EQ(p->sprite, -1);
    EXPECT_EQ(p->spriteAnimate, 1);
    EXPECT_EQ(p->colourMode, 0);
    EXPECT_EQ(p->colour[0], 0xFFFFFFu);
    // The reset writes white into the first three words. Words 3 to 5 still hold the 4, 5 and 6
    // set above, so they must not be relied on until a colour call writes them.
    EXPECT_EQ(p->colour[2], 0xFFFFFFu);
    EXPECT_EQ(p->colour[3], 4u);
    EXPECT_EQ(p->colour[5], 6u);
}

TEST_F(Particles, TypeAndSystemSlotsAreReusedAndEmptySlotsIgnored)
{
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ParticleType_Create(), k);
    ParticleType_Destroy(1);
    EXPECT_FALSE(ParticleType_Exists(1));
    ParticleType_SetLife(1, 5, 5);  // nothing to write
    ParticleType_SetLife(7, 5, 5);
    EXPECT_EQ(ParticleType_Create(), 1);
    // The reused slot starts from the defaults. A life of 5 here would mean that the write to the
    // empty slot had taken effect.
    EXPECT_EQ(ParticleType_Get(1)->lifeMin, 100);
    EXPECT_EQ(ParticleType_Create(), 3);

    EXPECT_EQ(ParticleSystem_Create(-1, 1), 0);
    EXPECT_EQ(ParticleSystem_Create(-1, 1), 1);
    ParticleSystem_Destroy(0);
    EXPECT_FALSE(ParticleSystem_Exists(0));
    // Queries on the destroyed system give neutral answers, 0 particles and layer -1.
    EXPECT_EQ(ParticleSystem_CountParticles(0), 0);
    EXPECT_EQ(ParticleSystem_GetLayer(0), -1);
    EXPECT_EQ(ParticleSystem_Create(-1, 1), 0);
}

TEST_F(Particles, SetAlphaTwoPutsTheMeanInTheMiddle)
{
    const int32_t t = ParticleType_Create();
    ParticleType_SetAlpha2(t, 0.2f, 0.6f);
    // (0.2 + 0.6) / 2 = 0.4. Without this the fade would bend at its midpoint, since alpha runs
    // through the middle value.
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alphaMiddle, 0.4f);
    ParticleType_SetAlpha1(t, 0.3f);
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alphaEnd, 0.3f);
}

TEST_F(Particles, RandomRangeOfAnEmptyOrReversedRangeIsTheMinimumWithoutADraw)
{
    const struct {
        float min, max;
        int32_t distribution;
    } cases[] = {{5, 2, 0}, {5, 2, 1}, {5, 2, 2}, {3, 3, 0}, {3, 3, 1}, {3, 3, 7}};
    for (const auto& c : cases) EXPECT_EQ(Particle_RandomRange(c.min, c.max, c.distribution), c.min);
    ReferenceWell well(kSeed);
    // The global generator still gives the first value of its seed. A hidden draw would shift the
    // random values that follow in a seeded scene.
    EXPECT_EQ(Random_Next(), well.Next()) << "no draw was taken";
}

TEST_F(Particles, RandomRangeDistributionsFollowTheirDraws)
{
    // One mirror serves all four distributions in turn, so a miscounted draw in an early one also
    // upsets those after it.
    ReferenceWell well(kSeed);
    for (int32_t distribution : {0, 1, 2, 5}) {
        for (int n = 0; n < 50; ++n) {
            const float got = Particle_RandomRange(10, 20, distribution);
            float expected;
            // Numbers other than 1 and 2 mean an even spread, which is why 5 is among the cases.
            // It costs one draw.
            if (distribution != 1 && distribution != 2) {
                expected = 10 + Unit(well) * 10;
            } else {
                float x;
                for (;;) {
                    // Takes a candidate from -3..3 and keeps it when the bell curve at that point
                    // is above a second draw. Each try costs two draws, so the total number of
                    // draws varies. At x = 0 the curve is 1 and nearly any draw passes; at x = 2
                    // it is about 0.14.
                    x = (Unit(well) - 0.5f) * 6.0f;
                    if (std::exp(-0.5f * x * x) > Unit(well)) break;
                }
                // Distribution 1 maps -3..3 onto the range, so x = 0 gives 15. Distribution 2
                // moves the negative half up by 6, which puts the peak at both ends: x = 0.6 gives
                // 11 and x = -0.6 becomes 5.4 and gives 19. The factor 1 / 6 is multiplied, not
                // divided by, to keep the rounding equal.
                if (distribution == 1) expected = 10 + (x + 3) * (1.0f / 6.0f) * 10;
                else expected = 10 + (x < 0 ? x + 6 : x) * (1.0f / 6.0f) * 10;
            }
            ASSERT_EQ(got, expected) << distribution << " draw " << n;
            ASSERT_GE(got, 10);
            ASSERT_LE(got, 20);
        }
    }
}

TEST_F(Particles, ASeededParticleTakesItsFieldsFromTheDrawsInOrder)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = ParticleType_Create();
    ParticleType_SetSpeed(t, 1, 3, 0, 0);
    ParticleType_SetDirection(t, 10, 50, 0, 0);
    ParticleType_SetOrientation(t, 0, 90, 0, 0, false);
    ParticleType_SetLife(t, 20, 40);
    ParticleType_SetColourRGB(t, 10, 20, 30, 40, 50, 250);
    ParticleType_SetSize(t, 0.5f, 1.5f, 0, 0);
    ParticleType_SetAlpha3(t, 0.7f, 0.2f, 0.1f);
    ParticleType_SetSprite(t, -1, true, false, true);
    ParticleSystem_CreateParticles(ps, 4, 5, t, 2);
    const ParticleSystem* s = ParticleSystem_Get(ps);
    ASSERT_EQ(s->count, 2);
    // The checks below consume draws as they go, so their order is part of the test: speed,
    // direction, angle, life, red, green, blue, size, image, seed. Position and alpha take none.
    ReferenceWell well(kSeed);
    for (int k = 0; k < 2; ++k) {
        const Particle& p = s->particles[size_t(k)];
        EXPECT_EQ(p.x, 4);
        EXPECT_EQ(p.yPrevious, 5);
        EXPECT_EQ(p.speed, 1 + Unit(well) * 2);
        EXPECT_EQ(p.direction, 10 + Unit(well) * 40);
        EXPECT_EQ(p.angle, Unit(well) * 90);
        // The life is cut to a whole number: a draw of 0.99 gives 39.8 and so 39.
        EXPECT_EQ(p.life, int32_t(20 + Unit(well) * 20));
        const int32_t r = int32_t(10 + Unit(well) * 10) & 0xFF;
        const int32_t g = int32_t(30 + Unit(well) * 10) & 0xFF;
        const int32_t b = int32_t(50 + Unit(well) * 200) & 0xFF;
        // Red is the lowest byte. With 15, 35 and 100 the colour is 15 + 8960 + 6553600 = 6562575.
        EXPECT_EQ(p.colour, r + g * 256 + b * 65536);
        EXPECT_FLOAT_EQ(p.alpha, 0.7f);
        EXPECT_EQ(p.size, 0.5f + Unit(well) * 1);
        // The image is drawn even though the sprite is -1, so the count of draws does not depend
        // on having a sprite.
        EXPECT_EQ(p.image, int32_t(well.Next() % 10000));
        EXPECT_EQ(p.seed, int32_t(well.Next() % 100000));
        EXPECT_EQ(p.age, 0);
    }
}

TEST_F(Particles, ColourModesAtCreationAndOverLife)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t two = StillType(10), three = StillType(10), mix = StillType(10), hsv = StillType(10);
    ParticleType_SetColour2(two, 0x000000, 0x0000FF);
    ParticleType_SetColour3(three, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_SetColourMix(mix, 0x000000, 0xFFFFFF);
    ParticleType_SetColourHSV(hsv, 0, 0, 0, 0, 200, 200);  // no saturation: grey 200
    for (int32_t t : {two, three, mix, hsv}) ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    const ParticleSystem* s = ParticleSystem_Get(ps);
    EXPECT_EQ(s->particles[0].colour, 0x000000);
    EXPECT_EQ(s->particles[1].colour, 0x0000FF);
    const int32_t grey = s->particles[2].colour & 0xFF;
    // Multiplying by 0x010101 copies the low byte into all three channels.
    EXPECT_EQ(s->particles[2].colour, grey * 0x010101) << "a mix of black and white is a grey";
    // A value of 200 is 0xC8, and with no saturation the three channels are equal.
    EXPECT_EQ(s->particles[3].colour, 0xC8C8C8);
    for (int k = 0; k < 5; ++k) ParticleSystem_Update(ps);
    // Age 5 of 10: halfway from start to end, and at the middle colour of three.
    EXPECT_EQ(s->particles[0].colour, 0x000080);
    // Three colours meet at half the life, so age 5 shows the middle one unmixed. The two-colour
    // particle above is at 127.5 of 255 in red, which rounds up to 0x80.
    EXPECT_EQ(s->particles[1].colour, 0x00FF00);
    EXPECT_EQ(s->particles[2].colour & 0xFF, grey) << "a mix keeps its colour";
}

TEST_F(Particles, AlphaRunsFromStartThroughMiddleToEnd)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(8);
    ParticleType_SetAlpha3(t, 1, 0.5f, 0);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    const ParticleSystem* s = ParticleSystem_Get(ps);
    // Age k of 8: t = k / 4; below 1 from start to middle, then middle to end.
    const float expected[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f};
    // Age 1 gives 1 - 0.25 * 0.5 = 0.875, and age 6 is halfway through the second part, 0.5 - 0.5
    // * 0.5 = 0.25. The list ends at age 7 because the eighth update removes the particle, after
    // which index 0 holds nothing to read.
    for (float e : expected) {
        ParticleSystem_Update(ps);
        EXPECT_FLOAT_EQ(s->particles[0].alpha, e) << "age " << s->particles[0].age;
    }
}

TEST_F(Particles, GravityBendsARightwardParticleDownward)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(100);
    ParticleType_SetSpeed(t, 2, 2, 0, 0);
    ParticleType_SetGravity(t, 0.5f, 270);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    ParticleSystem_Update(ps);
    const Particle& p = ParticleSystem_Get(ps)->particles[0];
    // Gravity adds 0.5 downward to a velocity of (2, 0). The angle is 360 - atan(0.5 / 2) = 345.96
    // degrees and the speed is sqrt(4.25) = 2.06.
    EXPECT_NEAR(p.direction, 345.96f, 0.01f);
    EXPECT_NEAR(p.speed, 2.06f, 0.01f);
    // The new velocity already applies to this step: y reaches 0.5 in the first update. Moving
    // before applying gravity would leave it at 0.
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.y, 0.5f, 1e-4);
    EXPECT_EQ(p.xPrevious, 0);
    EXPECT_EQ(p.age, 1);
}

TEST_F(Particles, VelocityBecomesDirectionAndSpeedWithYDown)
{
    const struct {
        float vx, vy, direction, speed;
    } cases[] = {
        {1, 0, 0, 1}, {0, 1, 270, 1}, {0, -1, 90, 1}, {-1, 0, 180, 1}, {1, 1, 315, std::sqrt(2.0f)},
        {-3, -4, 126.8699f, 5}, {0, 0, 123, 0},  // a zero velocity keeps the direction it had
    };
    for (const auto& c : cases) {
        // Both start at values that no row but the last expects. The last row shows that a zero
        // velocity leaves 123 alone but still overwrites the speed of 9 with 0.
        float direction = 123, speed = 9;
        Particle_VectorToMotion(c.vx, c.vy, &direction, &speed);
        EXPECT_NEAR(direction, c.direction, 1e-3) << c.vx << "," << c.vy;
        EXPECT_NEAR(speed, c.speed, 1e-5) << c.vx << "," << c.vy;
    }
}

TEST_F(Particles, WaveIsATriangleOfPeriodFourQ)
{
    const float expected[] = {-1, -0.75f, -0.5f, -0.25f, 0,      0.25f, 0.5f,  0.75f,
                              1,  0.75f,  0.5f,  0.25f,  0, -0.25f, -0.5f, -0.75f};
    // The wave starts at its lowest point and climbs by 1 / q, so with q = 4 it is 0 at k = 4, 1
    // at k = 8 and back at -1 at k = 16.
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(Particle_Wave(k, 4), expected[k]) << k;
}

TEST_F(Particles, ALifeOfOneDiesInTheFirstUpdateWithoutMoving)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(1);
    ParticleType_SetSpeed(t, 5, 5, 0, 0);
    const int32_t spawned = StillType(50);
    ParticleType_SetDeath(t, 2, spawned);
    ParticleSystem_CreateParticles(ps, 7, 8, t, 3);
    ParticleSystem_Update(ps);
    const ParticleSystem* s = ParticleSystem_Get(ps);
    // 3 * 2 new particles and none of the old ones, so the dead were removed in the same update.
    ASSERT_EQ(s->count, 6) << "each of the three left two where it died";
    for (int k = 0; k < s->count; ++k) {
        EXPECT_EQ(s->particles[size_t(k)].type, spawned);
        // The type has a speed of 5, so an x of 7 shows that a particle about to die is not moved
        // before its successors are placed.
        EXPECT_EQ(s->particles[size_t(k)].x, 7);
        EXPECT_EQ(s->particles[size_t(k)].age, 1) << "spawned in the pass, aged in it too";
    }
}

TEST_F(Particles, StepSpawnsAndTheSameTypeError)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t self = StillType(1000);
    ParticleType_SetStep(self, 1, self);
    ParticleSystem_CreateParticles(ps, 0, 0, self, 2);
    testing::internal::CaptureStdout();
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 2);
    // Two particles try once in each of two updates, which makes four messages and no new
    // particles.
    EXPECT_EQ(Occurrences(said, "Error: a particle cannot spawn another of the same type"), 4);

    // One in four steps spawns one.
    const int32_t chancy = StillType(1000), child = StillType(1000);
    // A negative number is a chance, one in 4 here. The child type lives 1000 steps and has no
    // step type of its own, so none of the children die or multiply during the 400 updates and the
    // count gives the number of spawns, about 100.
    ParticleType_SetStep(chancy, -4, child);
    const int32_t other = ParticleSystem_Create(-1, 1);
    ParticleSystem_CreateParticles(other, 0, 0, chancy, 1);
    for (int k = 0; k < 400; ++k) ParticleSystem_Update(other);
    const int32_t children = ParticleSystem_CountParticles(other) - 1;
    EXPECT_GT(children, 60);
    EXPECT_LT(children, 140);
}

TEST_F(Particles, TypesThatSpawnEachOtherStopAtTheBound)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t a = StillType(100), b = StillType(100);
    ParticleType_SetStep(a, 1, b);
    ParticleType_SetStep(b, 1, a);
    ParticleSystem_CreateParticles(ps, 0, 0, a, 1);
    testing::internal::CaptureStdout();
    // A particle spawned in an update is itself stepped in that update, so these two types would
    // feed each other without end. The bound stops the chain after a fixed number of spawns.
    ParticleSystem_Update(ps);
    const std::string said = testing::internal::GetCapturedStdout();
    // The bound counts spawned particles; the one made by hand comes on top.
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 1 + kParticleSpawnBound);
    // Reaching the bound is reported once for the update and not for each refused spawn.
    EXPECT_EQ(Occurrences(said, "spawned in one update"), 1);
    // The next update starts a fresh count.
    ParticleSystem_ClearParticles(ps);
    ParticleSystem_CreateParticles(ps, 0, 0, a, 1);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 1 + kParticleSpawnBound);
}

TEST_F(Particles, ADestroyedTypeLeavesItsParticlesStillUntilTheyDie)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(3);
    ParticleType_SetSpeed(t, 4, 4, 0, 0);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    // The particle stays in its system and keeps its own life of 3, but its movement needs the
    // type. It would be at x = 4 after one update if the type were still there.
    ParticleType_Destroy(t);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_Get(ps)->particles[0].x, 0);
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    // The third update brings the age to 3, which ends the life without the type being consulted.
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
}

TEST_F(Particles, CreatingWithAMissingSystemOrTypeSaysWhichSystemFirst)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const struct {
        int32_t system, type;
        const char* message;
    } cases[] = {
        {9, 9, "part_particles_create :: particle system does not exist!"},
        {ps, 9, "part_particles_create :: particle type does not exist!"},
    };
    // The first row lacks both parts, so it settles which check comes first. The second row has a
    // system and gets as far as the type check.
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        ParticleSystem_CreateParticles(c.system, 0, 0, c.type, 3);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    ParticleSystem_CreateParticles(ps, 0, 0, StillType(5), 0);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0) << "a number below 1 makes none";
}

TEST_F(Particles, ClearRestoresTheSystemsInitialFields)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    ParticleSystem_SetDepth(ps, 40);
    ParticleSystem_SetPosition(ps, 3, 4);
    ParticleSystem_SetDrawOrder(ps, false);
    ParticleSystem_SetAutoDraw(ps, false);
    ParticleSystem_SetAutoUpdate(ps, false);
    ParticleSystem_CreateParticles(ps, 0, 0, StillType(5), 4);
    ParticleEmitter_Create(ps);
    // The calls above move the fields away from their starting values. Clearing also drops the
    // emitters, not just the particles, so emitter ids obtained earlier no longer refer to
    // anything in this system.
    ParticleSystem_Clear(ps);
    const ParticleSystem* s = ParticleSystem_Get(ps);
    EXPECT_EQ(s->count, 0);
    EXPECT_TRUE(s->emitters.empty());
    EXPECT_EQ(s->depth, 0);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->oldToNew, 1);
    EXPECT_EQ(s->autoDraw, 1);
    EXPECT_EQ(s->autoUpdate, 1);
}

TEST_F(Particles, UpdateAllSkipsSystemsWithoutAutomaticUpdate)
{
    const int32_t on = ParticleSystem_Create(-1, 1), off = ParticleSystem_Create(-1, 1);
    // A life of 2 ends in the second update, so two passes separate a system that is updated from
    // one that is skipped.
    const int32_t t = StillType(2);
    ParticleSystem_CreateParticles(on, 0, 0, t, 1);
    ParticleSystem_CreateParticles(off, 0, 0, t, 1);
    ParticleSystem_SetAutoUpdate(off, false);
    ParticleSystem_UpdateAll();
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_CountParticles(on), 0);
    EXPECT_EQ(ParticleSystem_CountParticles(off), 1);
}

TEST_F(Particles, DepthHooksFindAutomaticallyDrawnSystems)
{
    EXPECT_EQ(ParticleSystem_MaxDepth(), kParticleNoDepth);
    const int32_t hidden = ParticleSystem_Create(-1, 1);
    ParticleSystem_SetDepth(hidden, 50);
    ParticleSystem_SetAutoDraw(hidden, false);
    EXPECT_EQ(ParticleSystem_MaxDepth(), kParticleNoDepth);
    const int32_t a = ParticleSystem_Create(-1, 1), b = ParticleSystem_Create(-1, 1), c = ParticleSystem_Create(-1, 1);
    ParticleSystem_SetDepth(a, 10);
    ParticleSystem_SetDepth(b, 10.005f);
    ParticleSystem_SetDepth(c, -3);
    // The room walks the depths from the highest down, asking for the next one strictly below the
    // last. Here that gives 10.005, 10, -3 and then the no-depth value that ends the walk. The
    // hidden system at 50 takes no part.
    EXPECT_EQ(ParticleSystem_MaxDepth(), 10.005f);
    EXPECT_EQ(ParticleSystem_NextDepthBelow(10.005f), 10);
    EXPECT_EQ(ParticleSystem_NextDepthBelow(10), -3);
    EXPECT_EQ(ParticleSystem_NextDepthBelow(-3), kParticleNoDepth);

    // Both near 10 draw at 10: one particle each, at different places.
    const int32_t t = StillType(5);
    ParticleSystem_CreateParticles(a, 100, 0, t, 1);
    ParticleSystem_CreateParticles(b, 200, 0, t, 1);
    ParticleSystem_CreateParticles(c, 300, 0, t, 1);
    ParticleSystem_CreateParticles(hidden, 400, 0, t, 1);
    DrawRecorder recorder;
    // Systems close to the requested depth are drawn too, so b at 10.005 appears along with a at
    // 10. The far one and the one without automatic drawing do not.
    ParticleSystem_DrawAtDepth(10);
    // Holds the centre of each quad: the first corner is 32 left of it, so 32 is added back. A set
    // is enough, as the order of the two systems does not matter here.
    std::set<float> xs;
    for (const RecordedDraw& d : recorder.Take())
        for (size_t v = 0; v < DrawRecorder::Count(d); v += 6) xs.insert(DrawRecorder::Float(d, int(v), 0) + 32);
    EXPECT_EQ(xs, (std::set<float>{100, 200}));
}

// Adds a draw recorder and the built-in shape textures to the particle fixture. It also learns
// which destination blend values stand for additive and normal drawing, so the tests compare
// against what the renderer really sets and not against constants of their own.
class ParticleDrawing : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        recorder_ = std::make_unique<DrawRecorder>();
        Particle_InitShapes();
        // Each mode is set and its destination blend read back from the cache. Normal comes last,
        // which leaves the state that the tests start from.
        Graphics_SetBlendMode(1);
        additiveDest_ = g_RenderStateCache.GetRenderState(kRsDestBlend);
        Graphics_SetBlendMode(0);
        normalDest_ = g_RenderStateCache.GetRenderState(kRsDestBlend);
        // Throws away anything recorded during setup, so a test's first Take returns its own
        // drawing.
        recorder_->Take();
    }
    void TearDown() override
    {
        // The particle resources go first, while the recorder still exists, in the reverse order
        // of setup.
        Particle_Shutdown();
        recorder_.reset();
        ParticleTest::TearDown();
    }
    // Returns the x of the first corner of each quad in drawing order. It steps by 6 vertices
    // because quads may share one recorded draw. Taking the draws also empties the recorder, so a
    // second call sees just what was drawn in between.
    std::vector<float> FirstXs()
    {
        std::vector<float> xs;
        for (const RecordedDraw& d : recorder_->Take())
            for (size_t v = 0; v < DrawRecorder::Count(d); v += 6) xs.push_back(DrawRecorder::Float(d, int(v), 0));
        return xs;
    }
    std::unique_ptr<DrawRecorder> recorder_;
    // Destination blend values read in SetUp for blend modes 1 and 0.
    uint32_t additiveDest_ = 0, normalDest_ = 0;
};

TEST_F(ParticleDrawing, AShapeParticleIsOneQuadOfItsColourAlphaSizeAndPlace)
{
    ASSERT_NE(Particle_ShapeTexture(1), nullptr);
    const int32_t ps = ParticleSystem_Create(-1, 1);
    ParticleSystem_SetPosition(ps, 1.5f, 2);
    const int32_t t = StillType(10);
    ParticleType_SetShape(t, 1);
    ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
    ParticleType_SetScale(t, 2, 1);
    ParticleType_SetAlpha1(t, 0.5f);
    ParticleSystem_CreateParticlesColour(ps, 10, 20, t, 0x0000FF, 1);
    g_DrawState.depth = 7;
    ParticleSystem_Draw(ps);
    const std::vector<RecordedDraw> draws = recorder_->Take();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    ASSERT_EQ(DrawRecorder::Count(d), 6u);
    // Centre (11, 22) truncated; half extents 32 * 2 * 0.5 and 32 * 1 * 0.5.
    const float corners[6][4] = {{-21, 6, 0, 0}, {43, 6, 1, 0}, {43, 38, 1, 1},
                                 {43, 38, 1, 1}, {-21, 38, 0, 1}, {-21, 6, 0, 0}};
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(DrawRecorder::Float(d, v, 0), corners[v][0]) << v;
        EXPECT_EQ(DrawRecorder::Float(d, v, 1), corners[v][1]) << v;
        EXPECT_EQ(DrawRecorder::Float(d, v, 2), 7) << v;
        EXPECT_EQ(DrawRecorder::Float(d, v, 4), corners[v][2]) << v;
        EXPECT_EQ(DrawRecorder::Float(d, v, 5), corners[v][3]) << v;
        // Alpha 0.5 * 255 is 127.5 and is cut to 0x7F. The particle colour has red in its low
        // byte, while the vertex has it in the third, so 0x0000FF turns into 0xFF0000.
        EXPECT_EQ(DrawRecorder::Colour(d, v), 0x7FFF0000u) << v;
    }
    EXPECT_NE(d.texture0, nullptr);
    // The fixture does not restore the draw depth, and a later test would inherit the 7.
    g_DrawState.depth = 0;
}

TEST_F(ParticleDrawing, ARotatedShapeTurnsItsCorners)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(10);
    ParticleType_SetShape(t, 2);
    // The range is closed at 90, so the angle is exact and takes no draw.
    ParticleType_SetOrientation(t, 90, 90, 0, 0, false);
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    ParticleSystem_Draw(ps);
    const std::vector<RecordedDraw> draws = recorder_->Take();
    ASSERT_EQ(draws.size(), 1u);
    // Top-left (-32, -32) at 90 degrees: (dx cos + dy sin, -dx sin + dy cos) = (-32, 32).
    EXPECT_NEAR(DrawRecorder::Float(draws[0], 0, 0), -32, 1e-4);
    EXPECT_NEAR(DrawRecorder::Float(draws[0], 0, 1), 32, 1e-4);
}

TEST_F(ParticleDrawing, DrawOrderNewToOldDrawsTheNewestFirst)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(10);
    for (float x : {100.0f, 200.0f, 300.0f}) ParticleSystem_CreateParticles(ps, x, 0, t, 1);
    ParticleSystem_Draw(ps);
    // The corners lie 32 left of the centres, so 100 shows as 68. Creation order is the default.
    EXPECT_EQ(FirstXs(), (std::vector<float>{68, 168, 268}));
    ParticleSystem_SetDrawOrder(ps, false);
    ParticleSystem_Draw(ps);
    EXPECT_EQ(FirstXs(), (std::vector<float>{268, 168, 68}));
}

TEST_F(ParticleDrawing, BlendingIsNormalAfterEverySystem)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t glow = StillType(10), plain = StillType(10), dead = StillType(0);
    ParticleType_SetBlend(glow, true);
    ParticleSystem_CreateParticles(ps, 0, 0, glow, 1);
    ParticleSystem_CreateParticles(ps, 100, 0, plain, 1);
    ParticleSystem_Draw(ps);
    const std::vector<RecordedDraw> draws = recorder_->Take();
    // The blend mode changes between the two particles, so they cannot share one draw.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].renderStates[int(GpuRenderState::DestBlend)], additiveDest_);
    EXPECT_EQ(draws[1].renderStates[int(GpuRenderState::DestBlend)], normalDest_);

    // All additive, and a life of 0 that stops the drawing: normal afterwards.
    const int32_t all = ParticleSystem_Create(-1, 1);
    ParticleSystem_CreateParticles(all, 0, 0, glow, 2);
    ParticleSystem_Draw(all);
    // The last particle drawn was additive, so this value shows that the mode is put back after
    // the loop and not just when a plain particle comes along.
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsDestBlend), normalDest_);
    const int32_t stops = ParticleSystem_Create(-1, 1);
    ParticleSystem_CreateParticles(stops, 0, 0, glow, 1);
    // Its place in the middle matters: one particle is drawn before it, and the one after it at
    // 100 must not appear.
    ParticleSystem_CreateParticles(stops, 50, 0, dead, 1);
    ParticleSystem_CreateParticles(stops, 100, 0, glow, 1);
    // Discards the quads of the previous system, which were recorded but not looked at.
    recorder_->Take();
    ParticleSystem_Draw(stops);
    EXPECT_EQ(FirstXs(), (std::vector<float>{-32})) << "the drawing ends at the particle of life 0";
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsDestBlend), normalDest_);
}

TEST_F(ParticleDrawing, ALifeOfOneCreatedAfterTheUpdateIsDrawnOnce)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(1);
    // This update runs before the particle exists, as when a script creates one late in a step.
    // The particle is then drawn at age 0, and the next update removes it.
    ParticleSystem_Update(ps);
    ParticleSystem_CreateParticles(ps, 50, 0, t, 1);
    ParticleSystem_Draw(ps);
    EXPECT_EQ(FirstXs().size(), 1u);
    ParticleSystem_Update(ps);
    ParticleSystem_Draw(ps);
    EXPECT_TRUE(FirstXs().empty());
}

TEST_F(ParticleDrawing, AShapeOutsideTheTableEndsTheDrawing)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t good = StillType(10), bad = StillType(10);
    ParticleType_SetShape(bad, 14);
    ParticleSystem_CreateParticles(ps, 0, 0, good, 1);
    ParticleSystem_CreateParticles(ps, 0, 0, bad, 1);
    ParticleSystem_CreateParticles(ps, 0, 0, good, 1);
    ParticleSystem_Draw(ps);
    // Shape 14 stops the loop where it stands. The first particle is drawn, but the third is lost
    // too although its own shape is usable.
    EXPECT_EQ(FirstXs().size(), 1u);
}

}  // namespace

namespace {

TEST_F(ParticleDrawing, TheRoomDrawsSystemsFromTheHighestDepthDown)
{
    const int32_t t = StillType(10);
    const float depths[] = {-5, 20, 3};
    for (int k = 0; k < 3; ++k) {
        const int32_t ps = ParticleSystem_Create(-1, 1);
        ParticleSystem_SetDepth(ps, depths[k]);
        // The x position identifies the system: 100 is depth -5, 200 is depth 20 and 300 is depth
        // 3. From the highest depth down that gives 200, 300, 100.
        ParticleSystem_CreateParticles(ps, 100.0f * float(k + 1), 0, t, 1);
    }
    const int32_t off = ParticleSystem_Create(-1, 1);
    ParticleSystem_SetAutoDraw(off, false);
    ParticleSystem_CreateParticles(off, 900, 0, t, 1);
    room_.showColour = 0;
    // Draw depths reach the vertices only with depth testing in use.
    g_DrawState.mode3d = true;
    DrawTheRoom();
    // Put back at once, because the fixture does not restore the draw state and other tests expect
    // flat drawing.
    g_DrawState.mode3d = false;
    std::vector<float> xs, zs;
    for (const RecordedDraw& d : recorder_->Take())
        for (size_t v = 0; v < DrawRecorder::Count(d); v += 6) {
            xs.push_back(DrawRecorder::Float(d, int(v), 0) + 32);
            zs.push_back(DrawRecorder::Float(d, int(v), 2));
        }
    EXPECT_EQ(xs, (std::vector<float>{200, 300, 100}));
    EXPECT_EQ(zs, (std::vector<float>{20, 3, -5}));
    g_DrawState.depth = 0;
}

}  // namespace

namespace {

TEST_F(Particles, RoomEndDestroysNonPersistentSystemsOnlyWithLayers)
{
    for (bool layered : {false, true}) {
        // Starts each round with empty tables, so systems kept by the round without layers are not
        // counted in the next.
        Particle_FreeAll();
        Run_LayeredRooms = layered;
        const int32_t kept = ParticleSystem_Create(-1, 1), dropped = ParticleSystem_Create(-1, 0);
        // Made just like dropped, with 0 as its second argument, so the clearing is the one
        // difference between their fates.
        const int32_t cleared = ParticleSystem_Create(-1, 0);
        ParticleSystem_Clear(cleared);
        ParticleSystem_DetachAll();
        EXPECT_TRUE(ParticleSystem_Exists(kept)) << layered;
        // Room end destroys it with layers in use and leaves it alone without them.
        EXPECT_EQ(ParticleSystem_Exists(dropped), !layered);
        EXPECT_TRUE(ParticleSystem_Exists(cleared)) << "clearing makes it outlive the room";
        if (layered) EXPECT_EQ(ParticleSystem_Get(kept)->elementId, -1);
        else EXPECT_EQ(ParticleSystem_GetLayer(kept), 0) << "the layer is never read without layers";
    }
}

}  // namespace

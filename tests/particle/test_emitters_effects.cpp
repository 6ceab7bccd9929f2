/*
 * Exercises particle emitters and the ready-made effects built on the same particle systems. Many
 * tests run a second generator from the fixture's seed and take the same draws by hand, so they
 * pin both the values and the order of the random draws; one extra or missing draw puts the two
 * out of step. Other tests check counts, shares or bounds that hold for a whole burst. Effects
 * live in two shared systems, one below and one above, which are made on demand and emptied
 * between cases. The last test lets a forked child run out of memory and checks that the parent is
 * unchanged.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "runner/core/thread.h"
#include "tests/particle/particle_fixture.h"
#include "tests/support/reference_well.h"

namespace {

using Emitters = ParticleTest;
using Effects = ParticleTest;

// Dereferences without a check, so the id must belong to an existing system. The result refers to
// the live record, which is why a test can keep it and see counts change after later calls.
const ParticleSystem& System(int32_t ps) { return *ParticleSystem_Get(ps); }

TEST_F(Emitters, ADestroyedSlotIsReusedFirst)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ParticleEmitter_Create(ps), k);
    ParticleEmitter_Destroy(ps, 1);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 1));
    EXPECT_TRUE(ParticleEmitter_Exists(ps, 2));
    // The gap at 1 is filled before the list grows, so the next emitter after it gets 3.
    EXPECT_EQ(ParticleEmitter_Create(ps), 1);
    EXPECT_EQ(ParticleEmitter_Create(ps), 3);
    EXPECT_EQ(ParticleEmitter_Create(99), -1);
    ParticleEmitter_DestroyAll(ps);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
    EXPECT_EQ(ParticleEmitter_Create(ps), 0);
}

TEST_F(Emitters, AStreamOnADeadEmitterIsSetButNeverRuns)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(100);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_Destroy(ps, em);
    ParticleEmitter_SetStream(ps, em, t, 5);
    EXPECT_EQ(System(ps).emitters[0].streamNumber, 5);
    EXPECT_EQ(System(ps).emitters[0].streamType, t);
    ParticleSystem_Update(ps);
    ParticleEmitter_Burst(ps, em, t, 5);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);

    // A live one streams in every update, after the particles have moved.
    const int32_t live = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, live, 10, 10, 20, 20, 0, 0);
    ParticleEmitter_SetStream(ps, live, t, 3);
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    // Two updates of 3 make 6. The first three were aged by the second update, while the last
    // three were added after that update's ageing and are still at 0.
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 6);
    EXPECT_EQ(System(ps).particles[0].age, 1);
    EXPECT_EQ(System(ps).particles[5].age, 0);
    // The region runs from 10 to 10 in x, which leaves one possible position.
    EXPECT_EQ(System(ps).particles[5].x, 10);
}

TEST_F(Emitters, StreamMessagesNameTheMissingPart)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const struct {
        int32_t system, emitter;
        const char* message;
    } cases[] = {
        {5, 0, "part_emitter_stream :: particle system does not exist!"},
        {ps, 0, "part_emitter_stream :: specified emitter does not exist"},
    };
    for (const auto& c : cases) {
        // The messages go to standard output, so each call is captured by itself. The first row
        // has neither a system nor an emitter and must report the system.
        testing::internal::CaptureStdout();
        ParticleEmitter_SetStream(c.system, c.emitter, 0, 1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos) << c.message;
    }
}

TEST_F(Emitters, NegativeBurstsAreAChanceAndZeroMakesNone)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(100);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_Burst(ps, em, t, 0);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
    // Mirrors the global generator from its first value. This works only if the setup and the
    // burst of 0 above took no draws.
    ReferenceWell well(kSeed);
    int32_t expected = 0;
    for (int k = 0; k < 300; ++k) {
        const int32_t before = ParticleSystem_CountParticles(ps);
        ParticleEmitter_Burst(ps, em, t, -3);
        const int32_t made = ParticleSystem_CountParticles(ps) - before;
        ASSERT_LE(made, 1);
        // A number of -3 costs one draw per call and makes a particle when that draw divides by 3.
        // A miss takes nothing more; a hit takes three further draws.
        if (well.Next() % 3 == 0) {
            ++expected;
            well.Next();  // the burst point's two draws
            well.Next();
            well.Next();  // the new particle's seed
        }
        ASSERT_EQ(ParticleSystem_CountParticles(ps), expected) << "call " << k;
    }
    // 300 calls at one in three give about 100. The bounds only guard against a mirror that hits
    // far too often or too rarely, since the exact count is compared above.
    EXPECT_GT(expected, 60);
    EXPECT_LT(expected, 140);
}

TEST_F(Emitters, BurstPointsComeFromTheRegionDraws)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(100);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, em, 100, 40, 10, 30, 0, 0);  // x mirrored
    ParticleEmitter_Burst(ps, em, t, 4);
    ReferenceWell well(kSeed);
    for (int k = 0; k < 4; ++k) {
        // The draws are narrowed to float before the arithmetic, as the exact comparisons below
        // need the same rounding. The x draw comes first. The reversed x range is used as given: a
        // draw of 0.5 gives 100 - 60 * 0.5 = 70.
        const float fx = float(well.Unit()), fy = float(well.Unit());
        well.Next();  // seed
        EXPECT_EQ(System(ps).particles[size_t(k)].x, 100 + (40 - 100) * fx);
        EXPECT_EQ(System(ps).particles[size_t(k)].y, 10 + (30 - 10) * fy);
    }
}

TEST_F(Emitters, RegionShapesHoldEveryPoint)
{
    const struct {
        int32_t shape, distribution;
    } cases[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {0, 2}};
    const int32_t t = StillType(100);
    for (const auto& c : cases) {
        const int32_t ps = ParticleSystem_Create(-1, 1);
        const int32_t em = ParticleEmitter_Create(ps);
        // The segment gets a height of 50 so that its slope is a half. Points on it then satisfy y
        // = x / 2, which a plain diagonal of the square would not.
        if (c.shape == 3) ParticleEmitter_SetRegion(ps, em, 0, 100, 0, 50, c.shape, c.distribution);
        else ParticleEmitter_SetRegion(ps, em, 0, 100, 0, 100, c.shape, c.distribution);
        ParticleEmitter_Burst(ps, em, t, 300);
        ASSERT_EQ(ParticleSystem_CountParticles(ps), 300) << "rejected points are drawn again";
        for (int k = 0; k < 300; ++k) {
            const float x = System(ps).particles[size_t(k)].x, y = System(ps).particles[size_t(k)].y;
            // Scales the position to -0.5..0.5 around the centre. Shape 1 must then stay within
            // radius 0.5, a squared distance of 0.25, and shape 2 within |fx| + |fy| = 0.5. For
            // example (100, 50) becomes (0.5, 0), on the edge of both. The small slack covers
            // float rounding.
            const float fx = x / 100 - 0.5f, fy = y / 100 - 0.5f;
            if (c.shape == 1) {
                ASSERT_LE(fx * fx + fy * fy, 0.25f + 1e-5f) << x << "," << y;
            } else if (c.shape == 2) {
                ASSERT_LE(std::fabs(fx) + std::fabs(fy), 0.5f + 1e-5f) << x << "," << y;
            } else if (c.shape == 3) {
                ASSERT_NEAR(y, x / 2, 1e-3) << "on the segment";
            }
            ASSERT_GE(x, 0);
            ASSERT_LE(x, 100);
        }
        ParticleSystem_Destroy(ps);
    }
}

TEST_F(Emitters, TheInverseGaussianGathersAtTheEdges)
{
    const int32_t t = StillType(100);
    // Gives the share of 2000 points that lie less than 25 from the centre at x = 50. That band is
    // half the width, so an even spread scores about 0.5, a spread gathered in the middle scores
    // more and one gathered at the edges scores less.
    auto middleShare = [&](int32_t distribution) {
        const int32_t ps = ParticleSystem_Create(-1, 1);
        const int32_t em = ParticleEmitter_Create(ps);
        ParticleEmitter_SetRegion(ps, em, 0, 100, 0, 100, 3, distribution);
        ParticleEmitter_Burst(ps, em, t, 2000);
        int middle = 0;
        for (int k = 0; k < 2000; ++k) middle += std::fabs(System(ps).particles[size_t(k)].x - 50) < 25;
        return middle / 2000.0;
    };
    EXPECT_NEAR(middleShare(0), 0.5, 0.06);
    EXPECT_GT(middleShare(1), 0.7);
    EXPECT_LT(middleShare(2), 0.3);
}

TEST_F(Effects, TheScaleFactorFollowsRoomSpeedAndFrameRate)
{
    // At room speed 60 a rate of 45 gives 30 / 45, but 55 gives 0.5 and not 30 / 55. A room speed
    // of 25 keeps the factor at 1 even at 60 frames.
    const struct {
        int32_t speed, fps;
        float k;
    } cases[] = {
        {30, 30, 1}, {60, 60, 0.5f}, {60, 45, 30.0f / 45.0f}, {60, 55, 0.5f}, {60, 30, 1}, {25, 60, 1}, {120, 60, 0.5f},
    };
    for (const auto& c : cases) {
        room_.speed = c.speed;
        Run_Fps = c.fps;
        EXPECT_FLOAT_EQ(Effect_ScaleFactor(), c.k) << c.speed << " / " << c.fps;
    }
    // Layered data reads the game speed instead of the room's.
    Run_LayeredRooms = true;
    // The fixture does not restore the global timing rate, so this test saves it and puts it back
    // itself.
    const double saved = TimingSource_GetRate(&g_GlobalTiming);
    TimingSource_SetRate(&g_GlobalTiming, 60);
    room_.speed = 30;
    Run_Fps = 60;
    // The room speed of 30 would give 1, so 0.5 shows that the 60 from the timing source was used.
    EXPECT_FLOAT_EQ(Effect_ScaleFactor(), 0.5f);
    TimingSource_SetRate(&g_GlobalTiming, saved);
}

TEST_F(Effects, ASmallExplosionAtDoubleSpeedHalvesSpeedsAndDoublesLives)
{
    room_.speed = 60;
    Run_Fps = 60;
    Effect_Create(true, 0, 50, 60, 0, 0x0000FF);
    const int32_t below = Effect_System(true);
    ASSERT_TRUE(ParticleSystem_Exists(below));
    EXPECT_EQ(System(below).depth, 100000);
    EXPECT_EQ(System(Effect_System(false)).depth, -100000);
    // Twenty outer particles come first, at indices 0 to 19, and one inner particle follows at 20.
    ASSERT_EQ(System(below).count, 21);
    for (int k = 0; k < 20; ++k) {
        const Particle& p = System(below).particles[size_t(k)];
        // The scale factor is 0.5 here, so the speed of 2 seen at the end of this test becomes 1.
        EXPECT_FLOAT_EQ(p.speed, 1);
        EXPECT_GE(p.life, 20);
        EXPECT_LE(p.life, 30);
        EXPECT_EQ(p.colour, 0x0000FF);
        EXPECT_EQ(p.x, 50);
    }
    const Particle& inner = System(below).particles[20];
    EXPECT_EQ(inner.colour, 0) << "the inner particle is black whatever the colour";
    EXPECT_EQ(inner.life, 30);
    const ParticleType* outer = ParticleType_Get(Effect_Type(0));
    EXPECT_FLOAT_EQ(outer->speedIncrease, -0.05f);
    EXPECT_FLOAT_EQ(outer->sizeIncrease, 0.025f);
    EXPECT_EQ(outer->shape, 10);

    room_.speed = 30;
    Effect_Create(true, 0, 0, 0, 0, 0x0000FF);
    // The first call left 21 particles, so index 21 is the first one of the second call. Its speed
    // shows that the factor is applied again on each call and not fixed when the types are made.
    EXPECT_FLOAT_EQ(System(below).particles[21].speed, 2) << "at room speed 30 k is 1";
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), 0);
}

TEST_F(Effects, LayeredDataPutsTheSystemsAtTheirOwnDepths)
{
    Run_LayeredRooms = true;
    Effect_Create(true, 1, 0, 0, 0, 0);
    // Without layers the same two systems sit at 100000 and -100000.
    EXPECT_EQ(System(Effect_System(true)).depth, 50);
    EXPECT_EQ(System(Effect_System(false)).depth, -15000);
    // Persistent: they outlive the room.
    ParticleSystem_DetachAll();
    EXPECT_TRUE(ParticleSystem_Exists(Effect_System(true)));
    EXPECT_TRUE(ParticleSystem_Exists(Effect_System(false)));
}

TEST_F(Effects, UnknownKindsMakeTheSystemsAndTypesButNoParticles)
{
    for (int32_t kind : {12, -1}) {
        // Starts from empty tables, so the count of 35 covers the effect types alone and their ids
        // run from 0 to 34.
        Particle_FreeAll();
        Effect_Create(false, kind, 0, 0, 1, 0xFFFFFF);
        EXPECT_TRUE(ParticleSystem_Exists(Effect_System(true)));
        EXPECT_TRUE(ParticleSystem_Exists(Effect_System(false)));
        EXPECT_EQ(ParticleType_Count(), 35);
        EXPECT_EQ(Effect_Type(34), 34);
        EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(true)), 0);
        EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), 0);
    }
}

TEST_F(Effects, EveryKindMakesItsParticlesInTheChosenSystem)
{
    room_.width = 400;
    room_.height = 300;
    // Particles per kind for small, medium and large.
    const int32_t made[12][3] = {{21, 21, 21}, {1, 1, 1}, {1, 1, 1}, {75, 150, 250}, {6, 11, 16}, {6, 11, 16},
                                 {1, 1, 1},    {1, 1, 1}, {1, 1, 1}, {1, 1, 1},      {2, 5, 9},   {1, 3, 7}};
    for (int32_t kind = 0; kind < 12; ++kind)
        for (int32_t size : {0, 1, 2}) {
            // The systems are shared by all calls, so they are emptied first and the count belongs
            // to one kind and size.
            Effect_Clear();
            Effect_Create(false, kind, 200, 150, size, 0x00FF00);
            EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), made[kind][size]) << kind << " " << size;
            EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(true)), 0);
        }
    Effect_Clear();
    Effect_Create(false, 3, 0, 0, 7, 0);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), 150) << "any other size is medium";
}

TEST_F(Effects, SmallStarsAreAlwaysPointFourAndRainStartsAboveTheRoom)
{
    for (int k = 0; k < 20; ++k) Effect_Create(true, 6, 0, 0, 0, 0xFFFFFF);
    // This reference stays usable after Effect_Clear below, because clearing empties the system
    // and does not destroy it.
    const ParticleSystem& s = System(Effect_System(true));
    ASSERT_EQ(s.count, 20);
    for (int k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(s.particles[size_t(k)].size, 0.4f);

    room_.width = 500;
    room_.height = 400;
    Effect_Clear();
    Effect_Create(true, 10, 0, 0, 2, 0xFFFFFF);
    ASSERT_EQ(s.count, 9);
    for (int k = 0; k < 9; ++k) {
        const Particle& p = s.particles[size_t(k)];
        // The drops start 10 to 30 above the top edge, and their x range is a fifth wider than the
        // room: 500 * 1.2 = 600. Straight down is 270, so 260 leans to the left.
        EXPECT_GE(p.y, -30);
        EXPECT_LT(p.y, -10);
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 600);
        EXPECT_EQ(p.life, 80) << "a fifth of the room height";
        EXPECT_FLOAT_EQ(p.direction, 260);
    }
}

TEST_F(Effects, SmokeOffsetsAreDrawnYFirst)
{
    Effect_Create(true, 4, 100, 200, 0, 0x808080);
    const ParticleSystem& s = System(Effect_System(true));
    ASSERT_EQ(s.count, 6);
    ReferenceWell well(kSeed);
    for (int k = 0; k < 6; ++k) {
        // The remainder 0..9 becomes an offset of -5..4. With draws 17 and 3, dy is 7 - 5 = 2 and
        // dx is 3 - 5 = -2. Swapping these two lines would swap the offsets.
        const float dy = float(int32_t(well.Next() % 10) - 5);
        const float dx = float(int32_t(well.Next() % 10) - 5);
        // The size and the seed are not compared, but their draws must be taken or the next
        // particle's offsets would be read from the wrong place.
        well.Unit();  // size
        well.Next();  // seed
        EXPECT_EQ(s.particles[size_t(k)].x, 100 + dx) << k;
        EXPECT_EQ(s.particles[size_t(k)].y, 200 + dy) << k;
    }
}

TEST_F(Effects, ClearingEmptiesBothSystemsAndKeepsThem)
{
    Effect_Create(true, 0, 0, 0, 1, 0);
    Effect_Create(false, 0, 0, 0, 1, 0);
    const int32_t below = Effect_System(true), above = Effect_System(false);
    Effect_Clear();
    EXPECT_EQ(ParticleSystem_CountParticles(below), 0);
    EXPECT_EQ(ParticleSystem_CountParticles(above), 0);
    EXPECT_TRUE(ParticleSystem_Exists(below));
    EXPECT_EQ(Effect_System(true), below);

    // Releasing every type makes the effect types again.
    Particle_FreeAll();
    // Freeing the tables also forgets the effect type ids, so a lookup gives -1 until the next
    // effect makes them.
    EXPECT_EQ(Effect_Type(0), -1);
    Effect_Create(true, 1, 0, 0, 0, 0);
    EXPECT_EQ(Effect_Type(0), 0);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(true)), 1);
}

// Every field of every particle of both effect systems.
std::vector<float> Snapshot()
{
    // Particles are laid out in a fixed order, below before above, so two snapshots can be
    // compared element by element. A 24-bit colour and a seed under 100000 fit a float exactly, so
    // the conversion hides no difference.
    std::vector<float> out;
    for (bool below : {true, false}) {
        const ParticleSystem& s = System(Effect_System(below));
        for (int32_t k = 0; k < s.count; ++k) {
            const Particle& p = s.particles[size_t(k)];
            out.insert(out.end(), {float(p.type), float(p.age), float(p.life), p.x, p.y, p.speed, p.direction,
                                   p.angle, float(p.colour), p.alpha, p.size, float(p.seed)});
        }
    }
    return out;
}

TEST_F(Effects, ASeededSceneOfEffectsReplaysExactly)
{
    room_.speed = 60;
    Run_Fps = 50;
    std::vector<float> runs[2];
    for (auto& run : runs) {
        // Both runs must start from empty tables and the same seed. Particles left from the first
        // run would otherwise be in the second snapshot.
        Particle_FreeAll();
        Random_Seed(777);
        for (int32_t kind = 0; kind < 12; ++kind)
            Effect_Create(kind % 2 == 0, kind, 30.0f * float(kind), 40, kind % 3, 0x3366CC);
        for (int step = 0; step < 10; ++step) ParticleSystem_UpdateAll();
        run = Snapshot();
    }
    // Two empty snapshots would also be equal. With 12 values per particle, this demands at least
    // 9 particles.
    EXPECT_GT(runs[0].size(), 100u);
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

namespace {

using ParticleCountsDeathTest = ParticleTest;

void ToErrorStream()
{
    // Flushing first sends text that is already buffered to the old output. After dup2, descriptor
    // 1 refers to the same place as descriptor 2. The call sits inside the death check's
    // statement, so it changes the child process and leaves the parent's output alone.
    std::fflush(stdout);
    dup2(2, 1);
}

TEST_F(ParticleCountsDeathTest, CountsPastTheLimitEndAsOutOfMemory)
{
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = StillType(10);
    // With one particle present, adding 2147483647 gives a total of 2147483648, one more than a
    // signed 32-bit count can hold.
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    const int32_t em = ParticleEmitter_Create(ps);
    // The report goes to the standard output; the death check reads the error stream.
    EXPECT_DEATH((ToErrorStream(), ParticleEmitter_Burst(ps, em, t, 2147483647)), "Out of Memory allocating");
    EXPECT_DEATH((ToErrorStream(), ParticleSystem_CreateParticles(ps, 0, 0, t, 2147483647)),
                 "Out of Memory allocating");
    // The statements ran in child processes, so the parent still has its single particle.
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 1);
}

}  // namespace

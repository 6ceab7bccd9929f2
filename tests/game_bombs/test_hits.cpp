// Bomb parts placed by hand: the hit they land on enemies, the fragments
// they throw, their lifetimes, and the bullets and laser pieces they cancel
// into items.
#include <cmath>

#include "tests/game_bombs/bomb_trace.h"

namespace {
constexpr double kPos = 1e-3;

int MadeIn(const PlayerTrace& t, const std::string& object, long frame)
{
    int n = 0;
    for (const Made& m : t.MadeOf(object)) n += m.frame == frame;
    return n;
}

// An aura made by hand (no player) over a target that refuses hits for the
// first 10 frames and takes them from frame 11.
TEST(BombHit, ARefusingEnemyGetsNothingAndAHittableOneIsChargedEveryStep)
{
    const PlayerTrace t = PlayPlayer(
        20, {"target=240:200", "make=ba_eldy_aura:240:200", "shield=1-10", "-calls", "audio_play_sound"});
    ASSERT_EQ(t.status, 0);
    for (long f = 1; f <= 10; ++f) {
        SCOPED_TRACE(f);
        const std::vector<TargetNote> targets = TargetsAt(t, f);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].damage, 0);
        EXPECT_EQ(targets[0].straight, 0);
        EXPECT_EQ(targets[0].score, 0);
        EXPECT_EQ(MadeIn(t, "buster_part", f), 0);
        EXPECT_EQ(CountOf(SoundsAt(t, f), "se_shot_hit"), 0);
    }
    const double rate_before = TargetsAt(t, 10)[0].item_rate;
    for (long f = 11; f <= 20; ++f) {
        SCOPED_TRACE(f);
        const std::vector<TargetNote> targets = TargetsAt(t, f);
        ASSERT_EQ(targets.size(), 1u);
        // The aura's damage of this step, not yet settled.
        EXPECT_NEAR(targets[0].damage, 3, 1e-9);
        EXPECT_NEAR(targets[0].straight, 0.5, 1e-9);
        EXPECT_EQ(targets[0].score, 50 * (f - 10));
        ASSERT_EQ(MadeIn(t, "buster_part", f), 1);
        for (const Made& m : t.MadeOf("buster_part"))
            if (m.frame == f) {
                EXPECT_NEAR(m.x, 240, kPos);
                EXPECT_NEAR(m.y, 200, kPos);
            }
    }
    // Ten hit steps: ten times the aura's item rate.
    EXPECT_NEAR(TargetsAt(t, 20)[0].item_rate - rate_before, 10 * 0.025, 1e-6);
    EXPECT_EQ(TargetsAt(t, 20)[0].score, 500);
    // The sound asks at most once in three steps.
    EXPECT_EQ(CountOf(SoundsAt(t, 11), "se_shot_hit"), 1);
}

TEST(BombHit, OnePartOverTwoEnemiesThrowsTwoFragmentsAStep)
{
    const PlayerTrace t = PlayPlayer(12, {"target=220:200", "target=260:200", "make=ba_eldy_aura:240:200"});
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(MadeIn(t, "buster_part", 12), 2);
    std::vector<double> xs;
    for (const Made& m : t.MadeOf("buster_part"))
        if (m.frame == 12) xs.push_back(m.x);
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 220, kPos);
    EXPECT_NEAR(xs[1], 260, kPos);
}

// Fragments of the wind and the spark carry their own frames; each shrinks
// away in its 29th step whatever its speed.
TEST(BombHit, FragmentsKeepTheirFrameAndDieInTheir29thStep)
{
    struct Case {
        const char* part;
        double frame;
    };
    for (const Case& c : {Case{"ba_eldy_aura", 0}, Case{"ba_diana_spark", 1}, Case{"ange_wind", 2}}) {
        SCOPED_TRACE(c.part);
        const PlayerTrace t = PlayPlayer(40, {"target=240:200", std::string("make=") + c.part + ":240:200"});
        ASSERT_EQ(t.status, 0);
        const std::vector<Made> parts = t.MadeOf("buster_part");
        ASSERT_GE(parts.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const Made& m = parts[k];
            EXPECT_EQ(LastFrameOf(t, m.id), m.frame + 28) << "fragment " << k;
            const std::vector<Look> looks = LooksAt(t, "buster_part", m.frame + 28);
            for (const Look& l : looks)
                if (l.id == m.id) {
                    EXPECT_NEAR(l.xscale, 0.02, 1e-5);
                    EXPECT_EQ(l.index, c.frame);
                }
            const std::vector<Look> first = LooksAt(t, "buster_part", m.frame);
            for (const Look& l : first)
                if (l.id == m.id) {
                    EXPECT_GE(l.speed, 4);
                    EXPECT_LT(l.speed, 8);
                }
        }
    }
}

TEST(BombParts, LifetimesOfSparkFeatherWindAndBarrier)
{
    struct Case {
        const char* made;
        const char* object;
        long last_frame;
    };
    // Made in the room's creation, before frame 1.
    const Case cases[] = {
        {"make=ba_diana_spark:240:200", "ba_diana_spark", 68},  // 60 whole, 10 fading, gone in the 10th
        {"make=ange_ef_hane:240:200", "ange_ef_hane", 50},      // gone in its 51st step
        {"make=ange_wind:240:200", "ange_wind", 79},            // defaults: gone in step 80
        {"make=ba_barrier:240:200", "ba_barrier", 19},          // default alarm of 20
        {"make=diana_buster_shadow:240:200", "diana_buster_shadow", 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const PlayerTrace t = PlayPlayer(100, {c.made});
        ASSERT_EQ(t.status, 0);
        const std::vector<Made> made = t.MadeOf(c.object);
        ASSERT_EQ(made.size(), 1u);
        long last = -1;
        for (long f = 0; f <= 100; ++f)
            if (t.Count(f, c.object) > 0) last = f;
        EXPECT_EQ(last, c.last_frame);
    }
}

TEST(BombParts, ADefaultBarrierMakesOneDarkAndTwoBrightRings)
{
    const PlayerTrace t = PlayPlayer(80, {"make=ba_barrier:240.4:200.6"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Made> dark = t.MadeOf("barrier_ef_black");
    const std::vector<Made> bright = t.MadeOf("barrier_ef_add");
    ASSERT_EQ(dark.size(), 1u);
    ASSERT_EQ(bright.size(), 2u);
    EXPECT_EQ(dark[0].frame, 1);
    EXPECT_EQ(bright[0].frame, 1);
    EXPECT_EQ(bright[1].frame, 11);
    // At the barrier's whole-pixel position; each steps from the frame it is
    // made in and is gone in its 51st step.
    EXPECT_NEAR(dark[0].x, 240, kPos);
    EXPECT_NEAR(dark[0].y, 201, kPos);
    EXPECT_EQ(LastFrameOf(t, dark[0].id), 50);
    EXPECT_EQ(LastFrameOf(t, bright[1].id), 60);
}

// A barrier that follows the player moves its rings with it; one that does
// not stays where it was made.
TEST(BombParts, ABarrierAndItsRingsFollowThePlayerOnlyWhenAsked)
{
    for (const char* follow : {"follow=0", "follow=1"}) {
        SCOPED_TRACE(follow);
        const bool follows = std::string(follow) == "follow=1";
        const PlayerTrace t =
            PlayPlayer(12, {"chara=ange", "make=ba_barrier:240:300", follow, "hold=L:1-12", "-watch", "player.x"});
        ASSERT_EQ(t.status, 0);
        // Taken in the step, before this frame's motion moves the player on.
        const double player_x = std::stod(t.Watched(11, "player.x"));
        ASSERT_LT(player_x, 230);
        const std::vector<Look> barrier = LooksAt(t, "ba_barrier", 12);
        ASSERT_EQ(barrier.size(), 1u);
        EXPECT_NEAR(barrier[0].x, follows ? player_x : 240, 0.01);
        EXPECT_NEAR(barrier[0].y, follows ? 432 : 300, 0.01);
        for (const char* ring : {"barrier_ef_black", "barrier_ef_add"})
            for (const Look& l : LooksAt(t, ring, 12)) {
                EXPECT_NEAR(l.x, follows ? player_x : 240, 0.01) << ring;
                EXPECT_NEAR(l.y, follows ? 432 : 300, 0.01) << ring;
            }
    }
}

TEST(DianaJewel, BurstsOnlyPastTheFieldAndSparklesInItsLastStep)
{
    struct Case {
        std::string made;
        bool bursts;
    };
    // A still jewel gains 0.05 of speed a step, so it moves after its first step.
    const Case cases[] = {
        {"make=diana_jewel:8:200:0:180", true},   // at the bound, then past it
        {"make=diana_jewel:472:200:0:0", true},
        {"make=diana_jewel:8:200:0:0", false},    // at the bound, moving in
        {"make=diana_jewel:240:504:0:90", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        const PlayerTrace t = PlayPlayer(3, {c.made});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.Count(1, "diana_jewel"), 1);
        EXPECT_EQ(MadeIn(t, "ef_diana_buster", 1), 1);
        EXPECT_EQ(t.Count(2, "diana_jewel"), c.bursts ? 0 : 1);
        EXPECT_EQ(MadeIn(t, "ba_diana_spark", 2), c.bursts ? 1 : 0);
        EXPECT_EQ(MadeIn(t, "diana_buster_shadow", 2), c.bursts ? 1 : 0);
        // Still sparkling in the step it bursts.
        EXPECT_EQ(MadeIn(t, "ef_diana_buster", 2), 1);
    }
}

TEST(DianaJewel, PassesARefusingEnemyAndBurstsOnAHittableOne)
{
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        const PlayerTrace t =
            PlayPlayer(4, {std::string("target=240:200:") + flag, "make=diana_jewel:240:230:1:90"});
        ASSERT_EQ(t.status, 0);
        const bool hit = std::string(flag) == "1";
        EXPECT_EQ(t.MadeOf("ba_diana_spark").size(), hit ? 1u : 0u);
        EXPECT_EQ(t.Count(4, "diana_jewel"), hit ? 0 : 1);
        // A jewel throws no fragment of its own: all come from its spark.
        const std::vector<Made> parts = t.MadeOf("buster_part");
        EXPECT_EQ(parts.empty(), !hit);
        for (const Made& m : parts)
            for (const Look& l : LooksAt(t, "buster_part", m.frame))
                if (l.id == m.id) EXPECT_EQ(l.index, 1);
    }
}

TEST(DianaJewel, StopsSpeedingUpAtSix)
{
    // From the left edge rightwards it stays inside the field for its first 100 steps.
    const PlayerTrace t = PlayPlayer(103, {"make=diana_jewel:10:200:1:0"});
    ASSERT_EQ(t.status, 0);
    std::vector<double> speeds;
    for (long f : {1L, 99L, 100L, 101L, 103L}) {
        const std::vector<Look> looks = LooksAt(t, "diana_jewel", f);
        ASSERT_EQ(looks.size(), 1u) << "frame " << f;
        speeds.push_back(looks[0].speed);
    }
    EXPECT_NEAR(speeds[0], 1.05, 1e-6);
    EXPECT_LT(speeds[1], 6);
    EXPECT_NEAR(speeds[2], 6.0000048, 1e-7);
    EXPECT_EQ(speeds[3], speeds[2]);
    EXPECT_EQ(speeds[4], speeds[2]);
}
}  // namespace

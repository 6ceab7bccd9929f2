// The extra stage's holy bullets: the rice bullet that leaves a still holy
// bullet pointed along the direction it was handed, which sets off at step
// 60 of its programme, and leaves the bullet parameters at their defaults;
// the reflecting petal and rice bullet, bouncing off the sides and, above
// the lowest ranks, the top, as long as bounces were left at the step's
// start.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

std::string MakeAt(long frame, const std::string& what) { return "make=" + std::to_string(frame) + ":" + what; }

TEST(BossSt7HolyBullets, TheRiceBulletLeavesAStillOneThatSetsOffLater)
{
    const long left = kAt + 180;
    const HarnessTrace t = PlaySt7(
        int(left + 200),
        std::vector<std::string>{MakeAt(kAt, "tama_kome_holy_st7:200:200:direction=90:speed=1:dir=30"),
                                 MakeAt(left, "tama_kome_holy:100:300:direction=0:speed=1"), "-watch",
                                 "global.bl_add_speed"} +
            WatchEach("tama_km_holy", {"direction", "speed"}) + WatchEach("tama_kome_holy", {"speed"}) +
            WatchEach("tama_kome_holy_st7", {"dir"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made kome = t.MadeOf("tama_kome_holy_st7").at(0);
    EXPECT_EQ(t.DestroyedAt(kome.id), left);
    const std::vector<Made> still = t.MadeOf("tama_km_holy");
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].frame, left);
    double x, y;
    ASSERT_TRUE(StoodAt(t, left - 1, kome.id, &x, &y));
    EXPECT_NEAR(still[0].x, x, 1e-3);
    EXPECT_NEAR(still[0].y, y, 1e-3);
    EXPECT_LT(y, 200 - 100) << "the rice bullet flew on as fired";
    EXPECT_EQ(MadeIn(t, "ef_bullet_break2", left).size(), 1u);

    // Still and pointed along 30 degrees through its flash and 60 steps of
    // its programme; then 1.2 faster over 100 steps, with a sound.
    const int id = still[0].id;
    long first = -1;
    for (long f = left; f <= left + 200; ++f) {
        EXPECT_NEAR(t.EachNumber(f, "tama_km_holy.direction", id), 30, 1e-9);
        if (first < 0 && t.EachNumber(f, "tama_km_holy.speed", id) > 0) first = f;
    }
    EXPECT_EQ(first, left + 10 + 60);  // its flash, then 60 steps of its programme
    EXPECT_NEAR(t.EachNumber(first, "tama_km_holy.speed", id), 0.012, 1e-6);
    EXPECT_NEAR(t.EachNumber(first + 99, "tama_km_holy.speed", id), 1.2, 1e-5);
    EXPECT_NEAR(t.EachNumber(first + 120, "tama_km_holy.speed", id), 1.2, 1e-5);
    EXPECT_EQ(SoundsIn(t, first, "se_shot_shara"), 1);

    // The parameter set is back at its defaults: the next bullet keeps its
    // speed.
    EXPECT_EQ(t.Watched(left, "global.bl_add_speed"), "0");
    const int plain = t.MadeOf("tama_kome_holy").at(0).id;
    for (long f = left + 20; f <= left + 200; f += 10)
        ASSERT_NEAR(t.EachNumber(f, "tama_kome_holy.speed", plain), 1, 1e-9) << f;
}

// Still bullets just past an edge when their flash ends, so that the first
// step of their own motion mirrors them.
struct Bounce {
    const char* kind;
    int rank;
    double x, y;
    const char* bounces;  // "" for the kind's own
    double end_x, end_y, left_after;
};

const Bounce kBounces[] = {
    {"tama_petal_st7_ref", 8, -3, 100, "", 3, 100, 1},
    {"tama_petal_st7_ref", 8, 483, 200, "", 477, 200, 1},
    // One bounce left, looked at once: both edges of the corner mirror it.
    {"tama_petal_st7_ref", 8, -3, -3, ":ref_num=1", 3, 3, -1},
    // The top is no mirror at the lowest ranks: the bounce is kept.
    {"tama_petal_st7_ref", 1, -3, -3, "", 3, -3, 1},
    {"tama_petal_st7_ref", 8, 240, 515, "", 240, 515, 2},
    {"tama_kome_st7_ref", 8, -3, -3, "", 3, 3, -1},
    {"tama_kome_st7_ref", 1, 483, 300, "", 477, 300, 0},
};

TEST(BossSt7HolyBullets, ReflectingBulletsMirrorAtTheEdges)
{
    for (const Bounce& b : kBounces) {
        const std::string kind = b.kind;
        const HarnessTrace t = PlaySt7(
            int(kAt + 30),
            std::vector<std::string>{Rank(b.rank), MakeAt(kAt, kind + ":" + std::to_string(b.x) + ":" +
                                                                   std::to_string(b.y) + b.bounces)} +
                WatchEach(kind, {"x", "y", "ref_num", "mf_mode"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(kind).at(0).id;
        long flying = -1;
        for (long f = kAt + 1; f <= kAt + 30 && flying < 0; ++f)
            if (t.EachNumber(f - 1, kind + ".mf_mode", id) != 0 && t.EachNumber(f, kind + ".mf_mode", id) == 0) flying = f;
        ASSERT_GT(flying, 0) << kind;
        const std::string what = kind + " from (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
        // Unmoved through its flash, mirrored in the step it ends.
        EXPECT_NEAR(t.EachNumber(flying - 1, kind + ".x", id), b.x, 1e-9) << what;
        EXPECT_NEAR(t.EachNumber(flying, kind + ".x", id), b.end_x, 1e-9) << what;
        EXPECT_NEAR(t.EachNumber(flying, kind + ".y", id), b.end_y, 1e-9) << what;
        EXPECT_EQ(t.EachNumber(flying, kind + ".ref_num", id), b.left_after) << what;
        EXPECT_EQ(t.EachNumber(kAt + 30, kind + ".ref_num", id), b.left_after) << what;
        const bool bounced = b.end_x != b.x || b.end_y != b.y;
        EXPECT_EQ(SoundsIn(t, flying, "se_shot_shara"), bounced ? 1 : 0) << what;
        EXPECT_EQ(t.DestroyedAt(id), -1) << what;
    }
}

// A petal flying left bounces back at the speed it had; the rice bullet's
// glow goes out in the 61st step of its own motion.
TEST(BossSt7HolyBullets, ABounceTurnsTheMotionRoundAndTheRiceGlowEnds)
{
    const HarnessTrace t = PlaySt7(
        int(kAt + 90),
        std::vector<std::string>{Rank(8), MakeAt(kAt, "tama_petal_st7_ref:12:100:direction=180:speed=1"),
                                 MakeAt(kAt, "tama_kome_st7_ref:240:100:shine_flag=1")} +
            WatchEach("tama_petal_st7_ref", {"x", "hspeed", "ref_num"}) +
            WatchEach("tama_kome_st7_ref", {"shine_flag", "mf_mode", "count"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int petal = t.MadeOf("tama_petal_st7_ref").at(0).id;
    long bounce = -1;
    for (long f = kAt + 1; f <= kAt + 90 && bounce < 0; ++f)
        if (t.EachNumber(f, "tama_petal_st7_ref.ref_num", petal) == 1) bounce = f;
    ASSERT_GT(bounce, 0);
    const double before = t.EachNumber(bounce - 1, "tama_petal_st7_ref.x", petal);
    EXPECT_LT(before, 0);
    EXPECT_NEAR(t.EachNumber(bounce - 1, "tama_petal_st7_ref.hspeed", petal), -1, 1e-9);
    EXPECT_NEAR(t.EachNumber(bounce, "tama_petal_st7_ref.hspeed", petal), 1, 1e-9);
    EXPECT_NEAR(t.EachNumber(bounce, "tama_petal_st7_ref.x", petal), -before + 1, 1e-9);

    const int kome = t.MadeOf("tama_kome_st7_ref").at(0).id;
    long own = -1;  // its first step of own motion, the one that counts 1
    for (long f = kAt + 1; f <= kAt + 90 && own < 0; ++f)
        if (t.EachNumber(f, "tama_kome_st7_ref.count", kome) == 1) own = f;
    ASSERT_GT(own, 0);
    EXPECT_EQ(t.EachNumber(own - 1, "tama_kome_st7_ref.count", kome), 0);
    EXPECT_EQ(t.EachNumber(own + 59, "tama_kome_st7_ref.shine_flag", kome), 1);
    EXPECT_EQ(t.EachNumber(own + 60, "tama_kome_st7_ref.shine_flag", kome), 0);
}

}  // namespace

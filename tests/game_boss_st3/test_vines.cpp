// The seeds, the vines they turn into and the slow bullets the vines drop,
// each on its own: the looks the kinds take, a seed turning only once its
// centre is out of the field, a vine's curl, trail, big bullets and life
// by rank, and a slow bullet's rest and speed-up to its top.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// The unseen player of the boss room stands at this height.
constexpr double kPlayerY = 420;
// A bullet made without a pattern flashes in for 8 steps.
constexpr int kFlash = 8;

TEST(Vines, EachKindTakesItsLook)
{
    const struct {
        const char* kind;
        const char* colour;
        const char* draw_type;
        const char* max_speed;
    } cases[] = {
        {"tama_seed_boss3_a", "9", "1", "undefined"},    {"tama_seed_boss3_b", "9", "1", "undefined"},
        {"tama_seed_boss3_2a", "9", "1", "undefined"},   {"tama_seed_boss3_2b", "9", "1", "undefined"},
        {"tama_big_boss3_slows", "4", "2", "undefined"}, {"tama_big_boss3_slows2", "3", "2", "3"},
    };
    std::vector<std::string> tokens = {"player=0"};
    double x = 40;
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        tokens.push_back("make=0:" + kind + ":" + std::to_string(int(x)) + ":200");
        x += 70;
        for (const char* field : {"color_id", "image_speed", "draw_type", "no_delete_flag", "count", "max_speed"})
            tokens.insert(tokens.end(), {"-watch", kind + "." + field});
    }
    const HarnessTrace t = PlaySt3(1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        EXPECT_EQ(t.Watched(0, kind + ".color_id"), c.colour) << kind;
        EXPECT_EQ(t.Watched(0, kind + ".image_speed"), "0.25") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".draw_type"), c.draw_type) << kind;
        EXPECT_EQ(t.Watched(0, kind + ".no_delete_flag"), "0") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".count"), "0") << kind;
        EXPECT_EQ(t.Watched(0, kind + ".max_speed"), c.max_speed) << kind;
    }
}

// A seed at rest turns into its vine in its first step after the flash if
// its centre is out of the field (an edge is inside), heading back 30
// degrees to one side and curling that way.
TEST(Vines, ASeedOutOfTheFieldTurnsIntoItsVine)
{
    const struct {
        const char* seed;
        double x, y, heading;
        const char* vine;  // none when it stays a seed
        double vine_heading, sense;
    } cases[] = {
        {"tama_seed_boss3_a", 480.5, 100, 30, "tamade_st3_turu", 180, 1},
        {"tama_seed_boss3_a", 480, 140, 30, nullptr, 0, 0},
        {"tama_seed_boss3_b", 480.5, 180, 30, "tamade_st3_turu", 240, -1},
        {"tama_seed_boss3_b", 240, -0.5, 90, "tamade_st3_turu", 300, -1},
        {"tama_seed_boss3_2a", 240, 512.5, 300, "tamade_st3_turu_b", 90, 1},
        {"tama_seed_boss3_2a", 300, 512, 300, nullptr, 0, 0},
        {"tama_seed_boss3_2b", -0.5, 300, 200, "tamade_st3_turu_b", 50, -1},
        {"tama_seed_boss3_2b", 0, 340, 200, nullptr, 0, 0},
    };
    std::vector<std::string> tokens = {"player=0"};
    for (const auto& c : cases)
        tokens.push_back("make=0:" + std::string(c.seed) + ":" + std::to_string(c.x) + ":" + std::to_string(c.y) +
                         ":direction=" + std::to_string(c.heading));
    for (const char* vine : {"tamade_st3_turu", "tamade_st3_turu_b"})
        for (const char* field : {"direction", "speed", "flag"})
            tokens.insert(tokens.end(), {"-watch-each", std::string(vine) + "." + field});
    const HarnessTrace t = PlaySt3(30, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.seed) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        const auto seed = std::find_if(t.made.begin(), t.made.end(), [&](const Made& m) {
            return m.object == c.seed && std::hypot(m.x - c.x, m.y - c.y) < 1e-3;
        });
        ASSERT_NE(seed, t.made.end());
        if (!c.vine) {
            EXPECT_EQ(t.DestroyedAt(seed->id), -1) << "still a seed";
            continue;
        }
        EXPECT_EQ(t.DestroyedAt(seed->id), kFlash);
        const auto vine = std::find_if(t.made.begin(), t.made.end(), [&](const Made& m) {
            return m.object == c.vine && std::hypot(m.x - c.x, m.y - c.y) < 1e-3;
        });
        ASSERT_NE(vine, t.made.end());
        EXPECT_EQ(vine->frame, kFlash);
        const std::string v = c.vine;
        EXPECT_NEAR(TurnOf(c.vine_heading, t.EachNumber(kFlash, v + ".direction", vine->id)), 0, 1e-3);
        EXPECT_EQ(t.EachNumber(kFlash, v + ".speed", vine->id), 9);
        EXPECT_EQ(t.EachNumber(kFlash, v + ".flag", vine->id), c.sense);
        EXPECT_EQ(MadeIn(t, "ef_bullet_break2", kFlash).size(), 5u) << "each turning seed breaks";
    }
}

class VinesByRank : public testing::TestWithParam<int> {};

// A green vine heading down and a purple one heading up, made as a seed
// makes them: each curls tighter every step, hangs one still rice bullet a
// step for 110 steps of flight, drops big bullets at rest beside itself at
// its rank's interval and is gone after 68 or 78 steps.
TEST_P(VinesByRank, TheCurlTheTrailAndTheBigBullets)
{
    const int rank = GetParam();
    const long life = rank <= 5 ? 68 : 78;
    const struct {
        const char* vine;
        const char* trail;
        const char* big;
        double x, y, heading, sense;
        long interval;
    } vines[] = {
        {"tamade_st3_turu", "tama_kome_dmid", "tama_big_boss3_slows", 240, 100, 270, 1,
         long(ByRank(rank, {5, 9, 15}, {24, 15, 15, 8}))},
        {"tamade_st3_turu_b", "tama_kome_dmura", "tama_big_boss3_slows2", 240, 400, 90, -1,
         long(ByRank(rank, {5, 9, 15}, {48, 42, 36, 28}))},
    };
    constexpr int kFrames = 200;
    std::vector<std::string> tokens = {"rank=" + std::to_string(rank)};
    for (const auto& v : vines) {
        const std::string vine = v.vine, trail = v.trail, big = v.big;
        tokens.push_back("make=0:" + vine + ":" + std::to_string(v.x) + ":" + std::to_string(v.y) +
                         ":direction=" + std::to_string(v.heading) + ":speed=9:flag=" + std::to_string(int(v.sense)));
        for (const std::string& w : {vine + ".direction", vine + ".x", vine + ".y", trail + ".direction",
                                     trail + ".speed", trail + ".shine_flag", big + ".direction", big + ".speed",
                                     big + ".shine_flag", big + ".max_speed"})
            tokens.insert(tokens.end(), {"-watch-each", w});
    }
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    // A big bullet rings out unless one rang within the last three steps.
    std::vector<long> all_bigs = FramesMaking(t, vines[0].big);
    for (long f : FramesMaking(t, vines[1].big)) all_bigs.push_back(f);
    std::sort(all_bigs.begin(), all_bigs.end());
    ASSERT_FALSE(all_bigs.empty());
    EXPECT_EQ(SoundsIn(t, all_bigs[0], "se_shot_kira"), 1);
    for (long f : FramesSounding(t, "se_shot_kira"))
        EXPECT_TRUE(std::binary_search(all_bigs.begin(), all_bigs.end(), f)) << f;
    for (const auto& v : vines) {
        const std::string vine = v.vine, trail = v.trail, big = v.big;
        SCOPED_TRACE(vine);
        const Made made = t.MadeOf(vine).at(0);
        const long f0 = made.frame;
        EXPECT_EQ(t.DestroyedAt(made.id), f0 + life);

        // After n steps it has turned 0.1 n (n + 1) degrees in its sense, at
        // 9 pixels a step.
        for (long n = 1; n < life; ++n) {
            ASSERT_NEAR(TurnOf(v.heading + v.sense * 0.1 * n * (n + 1),
                               t.EachNumber(f0 + n, vine + ".direction", made.id)),
                        0, 1e-2)
                << n;
            const double dx = t.EachNumber(f0 + n, vine + ".x", made.id) - t.EachNumber(f0 + n - 1, vine + ".x", made.id);
            const double dy = t.EachNumber(f0 + n, vine + ".y", made.id) - t.EachNumber(f0 + n - 1, vine + ".y", made.id);
            ASSERT_NEAR(std::hypot(dx, dy), 9, 1e-3) << n;
        }

        // One rice bullet a step from its first step to its last, where it
        // stood and along its heading, still, glowing, gone 110 steps into
        // its flight.
        const std::vector<Made> rice = t.MadeOf(trail);
        ASSERT_EQ(long(rice.size()), life);
        for (size_t k = 0; k < rice.size(); ++k) {
            const Made& r = rice[k];
            ASSERT_EQ(r.frame, f0 + 1 + long(k));
            const double x = t.EachNumber(r.frame - 1, vine + ".x", made.id);
            const double y = t.EachNumber(r.frame - 1, vine + ".y", made.id);
            EXPECT_NEAR(r.x, x, 0.01);
            EXPECT_NEAR(r.y, y, 0.01);
            EXPECT_NEAR(TurnOf(t.EachNumber(r.frame - 1, vine + ".direction", made.id),
                               t.EachNumber(r.frame, trail + ".direction", r.id)),
                        0, 1e-3);
            EXPECT_EQ(t.EachNumber(r.frame, trail + ".shine_flag", r.id), 1);
            const long gone = t.DestroyedAt(r.id);
            const bool inside = r.x >= 0 && r.x <= 480 && r.y >= 0 && r.y <= 512;
            if (inside && r.frame + kFlash + 110 <= kFrames) {
                EXPECT_EQ(gone, r.frame + kFlash + 110) << k;
                EXPECT_EQ(t.EachNumber(gone - 1, trail + ".speed", r.id), 0);
            }
        }
        EXPECT_EQ(SoundsIn(t, f0 + 1, "se_shot_m"), 1);

        // Big bullets: the first 18 to 29 steps in (the purple vine starts
        // in the lower field), then at the interval, none once it is gone.
        const std::vector<long> bigs = FramesMaking(t, big);
        ASSERT_FALSE(bigs.empty());
        EXPECT_GE(bigs[0] - f0, 18);
        EXPECT_LE(bigs[0] - f0, 29);
        std::vector<long> want;
        for (long f = bigs[0]; f < f0 + life; f += v.interval) want.push_back(f);
        EXPECT_EQ(bigs, want);
        for (long f : bigs) {
            const std::vector<Made> one = MadeIn(t, big, f);
            ASSERT_EQ(one.size(), 1u);
            const Made& b = one[0];
            const double x = t.EachNumber(f - 1, vine + ".x", made.id), y = t.EachNumber(f - 1, vine + ".y", made.id);
            EXPECT_LE(std::fabs(b.x - x), 32.01);
            EXPECT_LE(std::fabs(b.y - y), 32.01);
            // The green one near the vine's heading; the purple one down
            // while the vine is above the player, else up.
            const double aim = std::string(big) == "tama_big_boss3_slows"
                                   ? t.EachNumber(f - 1, vine + ".direction", made.id)
                                   : (y < kPlayerY ? 270 : 90);
            EXPECT_LE(std::fabs(TurnOf(aim, t.EachNumber(f, big + ".direction", b.id))), 5.0001) << f;
            EXPECT_EQ(t.EachNumber(f, big + ".speed", b.id), 0);
            EXPECT_EQ(t.EachNumber(f, big + ".shine_flag", b.id), 1);
            const double top = t.EachNumber(f, big + ".max_speed", b.id);
            if (std::string(big) == "tama_big_boss3_slows2") {
                EXPECT_GE(top, 1.8);
                EXPECT_LT(top, 3.2);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, VinesByRank, testing::ValuesIn(kFinaleRanks));

// The purple vine born in the upper field, at y 320 too, drops its first
// big bullet 1 to 20 steps in; born below 320, 18 to 29 steps in. With no
// player its big bullets head down.
TEST(Vines, WhereThePurpleVineIsBornSetsItsFirstBigBullet)
{
    int early = 0;
    for (const double y : {320.0, 320.5}) {
        SCOPED_TRACE(y);
        // Still vines far enough apart that each one's big bullets are its own.
        std::vector<std::string> tokens = {"player=0", "-watch-each", "tama_big_boss3_slows2.direction"};
        for (double x = 40; x < 480; x += 70)
            tokens.push_back("make=0:tamade_st3_turu_b:" + std::to_string(x) + ":" + std::to_string(y) +
                             ":direction=0:speed=0:flag=1");
        const HarnessTrace t = PlaySt3(40, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        ASSERT_EQ(t.MadeOf("tamade_st3_turu_b").size(), 7u);
        for (const Made& v : t.MadeOf("tamade_st3_turu_b")) {
            const auto first = std::find_if(t.made.begin(), t.made.end(), [&](const Made& b) {
                return b.object == "tama_big_boss3_slows2" && std::fabs(b.x - v.x) <= 32.01;
            });
            ASSERT_NE(first, t.made.end());
            const long after = first->frame - v.frame;
            EXPECT_GE(after, y == 320 ? 1 : 18);
            EXPECT_LE(after, y == 320 ? 20 : 29);
            early += after < 18;
            EXPECT_LE(std::fabs(TurnOf(270, t.EachNumber(first->frame, "tama_big_boss3_slows2.direction", first->id))),
                      5.0001)
                << "down, with no player";
        }
    }
    EXPECT_GT(early, 0) << "some at y 320 come sooner than the lower field's earliest";
}

// A vine whose creator never sets its sense flies straight; a phase's end
// sweeps every vine away, owned or not, while one with no phase to end
// lives its life out.
TEST(Vines, ASenselessVineFliesStraightAndAPhaseEndSweepsThemAway)
{
    const HarnessTrace t = PlaySt3(
        80, {"player=0", "make=0:tamade_st3_turu:100:60:direction=0:speed=9", "-watch-each", "tamade_st3_turu.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made straight = t.MadeOf("tamade_st3_turu").at(0);
    for (long f = 1; f < 68; ++f) ASSERT_EQ(t.EachNumber(f, "tamade_st3_turu.direction", straight.id), 0) << f;
    EXPECT_EQ(t.DestroyedAt(straight.id), 68);

    const HarnessTrace swept =
        PlaySt3(40, {"player=0", "make=0:boss_st3_n3:240:100", "make=5:tamade_st3_turu_b:100:100:direction=0:speed=9",
                     "end=boss_st3_n3:20"});
    ASSERT_EQ(swept.status, 0) << swept.errors;
    const long ended = swept.DestroyedAt(swept.MadeOf("boss_st3_n3").at(0).id);
    ASSERT_EQ(ended, 21);
    const long gone = swept.DestroyedAt(swept.MadeOf("tamade_st3_turu_b").at(0).id);
    EXPECT_GE(gone, ended);
    EXPECT_LE(gone, ended + 2);
}

// A slow bullet keeps still for 90 steps of flight after its flash, then
// gains 0.03 a step up to its top, which the step that finds it below still
// overshoots by less than 0.03: 3 for the yellow one and for a purple one
// left alone, the top its vine gave a purple one, none below 0.
TEST(Vines, SlowBulletsRestThenSpeedUpToTheirTop)
{
    const struct {
        const char* kind;
        const char* top;  // as the vine would set it; none when empty
        double reach;
    } cases[] = {
        {"tama_big_boss3_slows", "", 3},
        {"tama_big_boss3_slows2", "", 3},
        {"tama_big_boss3_slows2", "1.8", 1.8},
        {"tama_big_boss3_slows2", "-1", 0},
    };
    std::vector<std::string> tokens = {"player=0", "-watch-each", "tama_big_boss3_slows.speed", "-watch-each",
                                       "tama_big_boss3_slows2.speed"};
    double y = 60;
    for (const auto& c : cases) {
        tokens.push_back("make=0:" + std::string(c.kind) + ":60:" + std::to_string(y) +
                         (*c.top ? ":max_speed=" + std::string(c.top) : ""));
        y += 110;
    }
    constexpr int kFrames = 240;
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    std::vector<Made> made = t.MadeOf("tama_big_boss3_slows");
    for (const Made& m : t.MadeOf("tama_big_boss3_slows2")) made.push_back(m);
    ASSERT_EQ(made.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const auto& c = cases[k];
        const Made& b = made[k];
        const std::string speed = std::string(c.kind) + ".speed";
        SCOPED_TRACE(std::string(c.kind) + " top " + c.top);
        for (long age = 0; age <= kFlash + 89; ++age) ASSERT_EQ(t.EachNumber(b.frame + age, speed, b.id), 0) << age;
        if (c.reach <= 0) {
            EXPECT_EQ(t.EachNumber(kFrames, speed, b.id), 0) << "it never speeds up";
            continue;
        }
        EXPECT_NEAR(t.EachNumber(b.frame + kFlash + 90, speed, b.id), 0.03, 1e-6);
        EXPECT_NEAR(t.EachNumber(b.frame + kFlash + 91, speed, b.id), 0.06, 1e-6);
        const double last = t.EachNumber(kFrames, speed, b.id);
        EXPECT_GE(last, c.reach - 1e-6);
        EXPECT_LT(last, c.reach + 0.03);
        EXPECT_EQ(t.EachNumber(kFrames - 1, speed, b.id), last) << "no further";
    }
}

}  // namespace

// The stage-5 bullets, each fired alone by the probe in frame 2: changing
// petals giving way to plain ones at rest; the homing fire braking, turning
// to the player and speeding up; the looping clovers by sign; the braking
// fire setting off once at the player.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long kShot = 2;

// One bullet at (X, Y) with the shot token's fields, the player at (240, 420).
HarnessTrace Fire(const std::string& kind, double x, double y, const std::string& fields, int rank, long frames,
                  const std::vector<const char*>& watched)
{
    std::vector<std::string> tokens = {"shot=" + std::to_string(kShot) + ":" + kind + ":" + std::to_string(x) + ":" +
                                           std::to_string(y) + ":" + fields,
                                       "rank=" + std::to_string(rank), "backs=0"};
    for (const char* w : watched) tokens.insert(tokens.end(), {"-watch-each", w});
    return PlaySt5(int(frames), tokens);
}

// In its step 100 a changing petal is replaced where it stood by a plain one
// at rest along its heading, which after its flash gains a speed drawn from
// C up to A + rank / B + C, evenly over F steps.
TEST(BossSt5Bullets, AChangingPetalGivesWayToAPlainOneAtRest)
{
    const struct {
        const char* kind;
        const char* successor;
        double a, b, c;
        long f;
    } cases[] = {
        {"tama_petal_st5_change", "tama_petal_red", 1.6, 14, 1.2, 90},
        {"tama_petal_st5_change2", "tama_petal_dai", 0.8, 44, 0.9, 120},
        {"tama_petal_st5_change3", "tama_petal_ki", 1, 40, 1.2, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string next = c.successor;
        const long changed = kShot + 100, flash = 8;
        const HarnessTrace t = Fire(c.kind, 200, 200, "direction=30:speed=1", 16, changed + flash + c.f + 5,
                                    {(next + ".speed").c_str(), (next + ".direction").c_str()});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made petal = t.MadeOf(c.kind).at(0);
        EXPECT_EQ(petal.frame, kShot);
        EXPECT_EQ(t.DestroyedAt(petal.id), changed);
        const std::vector<Made> after = t.MadeOf(next);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].frame, changed);
        double x, y;
        ASSERT_TRUE(t.StoodAt(changed - 1, petal.id, &x, &y));
        EXPECT_EQ(after[0].x, x);
        EXPECT_EQ(after[0].y, y);
        EXPECT_EQ(t.SoundsIn(changed, "se_shot_shara"), 1);
        EXPECT_EQ(t.EachNumber(changed, next + ".speed", after[0].id), 0);
        EXPECT_NEAR(t.EachNumber(changed, next + ".direction", after[0].id), 30, 1e-4);
        // The gain: still at rest through the flash, then the same rise
        // every step for F steps, then no more.
        const long from = changed + flash;
        EXPECT_EQ(t.EachNumber(from - 1, next + ".speed", after[0].id), 0);
        const double step = t.EachNumber(from, next + ".speed", after[0].id);
        EXPECT_GT(step, 0);
        for (long k = 1; k < c.f; ++k)
            EXPECT_NEAR(t.EachNumber(from + k, next + ".speed", after[0].id), step * double(k + 1), 1e-4) << k;
        const double gained = t.EachNumber(from + c.f - 1, next + ".speed", after[0].id);
        EXPECT_EQ(t.EachNumber(from + c.f + 4, next + ".speed", after[0].id), gained);
        EXPECT_GE(gained, c.c);
        EXPECT_LT(gained, c.a + 16 / c.b + c.c);
    }
}

// Launched at 3 with an 8-step flash: from the flash's end its speed is 0.03
// for every step left on its 100-step alarm, down to 0.03; in step 100 it
// turns toward the player, off by at most 4 + rank, and speeds up by 0.03 a
// step while below 1.8.
TEST(BossSt5Bullets, TheHomingFireBrakesTurnsAndSpeedsUp)
{
    for (int rank : {1, 16}) {
        SCOPED_TRACE(rank);
        const std::string k = "tama_horm_st5_clover";
        const long turned = kShot + 100;
        const HarnessTrace t = Fire(k, 100, 100, "direction=0:speed=3", rank, turned + 70,
                                    {(k + ".speed").c_str(), (k + ".direction").c_str(), (k + ".shine_flag").c_str()});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made b = t.MadeOf(k).at(0);
        auto speed = [&](long f) { return t.EachNumber(f, k + ".speed", b.id); };
        auto heading = [&](long f) { return t.EachNumber(f, k + ".direction", b.id); };
        EXPECT_NEAR(speed(kShot + 8), 0.03 * 92, 1e-4) << "the flash over";
        for (long f = kShot + 8; f < turned; ++f) EXPECT_NEAR(speed(f), 0.03 * double(turned - f), 1e-5) << f;
        EXPECT_NEAR(speed(turned - 1), 0.03, 1e-6);
        EXPECT_EQ(heading(turned - 1), 0);
        EXPECT_EQ(t.SoundsIn(turned, "se_shot_shara"), 1);
        double x, y;
        ASSERT_TRUE(t.StoodAt(turned - 1, b.id, &x, &y));
        EXPECT_LE(Apart(heading(turned), HeadingOf(x, y, 240, 420)), 4 + rank + 1e-4);
        EXPECT_EQ(t.EachNumber(turned, k + ".shine_flag", b.id), 0);
        // Single-precision speed: sixty additions of 0.03 leave it a hair
        // below 1.8, so one more step takes it on to 1.83, where it stays.
        long top = -1;
        for (long f = turned; f <= turned + 70; ++f) {
            const double v = speed(f);
            if (v >= 1.8) {
                top = f;
                break;
            }
            EXPECT_NEAR(v, 0.03 * double(f - turned + 2), 1e-4) << f;
        }
        ASSERT_GT(top, turned);
        EXPECT_LT(speed(top - 1), 1.8);
        EXPECT_NEAR(speed(top), 1.83, 1e-5);
        EXPECT_EQ(speed(turned + 70), speed(top));
        EXPECT_EQ(heading(turned + 70), heading(turned)) << "turned once";
    }
}

// Own steps from the end of the 8-step flash: the sign 1 drifts right a
// pixel a step on a loop whose turn of 4 halves at count 45; sign 0 neither
// drifts nor turns; the mint clover swings 40 - 40 cos(0.75 count) down.
TEST(BossSt5Bullets, LoopingCloversBySign)
{
    const long own = kShot + 8, frames = own + 60;
    const HarnessTrace t = Fire("tama_clover_st5", 100, 100, "direction=0:speed=0:flag=1", 1, frames,
                                {"tama_clover_st5.direction", "tama_clover_st5.x", "tama_clover_st5.y",
                                 "tama_clover_st5.dir_add", "tama_clover_st5.count"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("tama_clover_st5").at(0).id;
    auto at = [&](const char* field, long f) { return t.EachNumber(f, std::string("tama_clover_st5.") + field, id); };
    EXPECT_EQ(at("count", own - 1), 0);
    for (long f = own; f <= frames; ++f) {
        SCOPED_TRACE(f);
        const double count = double(f - own + 1);
        EXPECT_EQ(at("count", f), count);
        EXPECT_EQ(at("dir_add", f), count >= 45 ? 2 : 4);
        EXPECT_NEAR(TurnOf(at("direction", f - 1), at("direction", f)), count >= 45 ? -2 : -4, 1e-3);
        const double dx = at("x", f) - at("x", f - 1), dy = at("y", f) - at("y", f - 1);
        const double d = at("direction", f) * kPi / 180;
        EXPECT_NEAR(dx, 1 + 0.453777777777778 * std::cos(d), 1e-3) << "a pixel's drift on the loop";
        EXPECT_NEAR(dy, -0.453777777777778 * std::sin(d), 1e-3);
    }

    const HarnessTrace still = Fire("tama_clover_st5", 100, 100, "direction=0:speed=0:flag=0", 1, frames,
                                    {"tama_clover_st5.direction", "tama_clover_st5.x", "tama_clover_st5.y"});
    ASSERT_EQ(still.status, 0) << still.errors;
    const int sid = still.MadeOf("tama_clover_st5").at(0).id;
    for (long f = own; f <= frames; ++f) {
        EXPECT_EQ(still.EachNumber(f, "tama_clover_st5.direction", sid), 0) << f;
        EXPECT_NEAR(still.EachNumber(f, "tama_clover_st5.x", sid), 100 + 0.453777777777778 * double(f - own + 1), 1e-3)
            << f;
        EXPECT_EQ(still.EachNumber(f, "tama_clover_st5.y", sid), 100) << f;
    }

    const HarnessTrace wave = Fire("tama_clover_st5_wave", 100, 100, "direction=0:speed=0:flag=0", 1, own + 240,
                                   {"tama_clover_st5_wave.y", "tama_clover_st5_wave.count"});
    ASSERT_EQ(wave.status, 0) << wave.errors;
    const int wid = wave.MadeOf("tama_clover_st5_wave").at(0).id;
    for (long f = own; f <= own + 240; f += 10) {
        const double count = wave.EachNumber(f, "tama_clover_st5_wave.count", wid);
        EXPECT_EQ(count, double(f - own + 1));
        EXPECT_NEAR(wave.EachNumber(f, "tama_clover_st5_wave.y", wid) - 100,
                    40 - 40 * std::cos(0.75 * count * kPi / 180), 1e-3)
            << f;
    }
    EXPECT_NEAR(wave.EachNumber(own + 239, "tama_clover_st5_wave.y", wid), 180, 1e-3) << "the lowest, at count 240";
}

// The braking fire brakes 0.05 a step, its flash too, and in the step its
// speed is first at or below 0 sets off once straight at the player at
// 2 + rank / 32. A single-precision 0.05 less 0.05 is still above 0, so a
// launch at 0.05 sets off in its second step, at 0.04 in its first.
TEST(BossSt5Bullets, TheBrakingFireSetsOffOnceAtThePlayer)
{
    const struct {
        double speed;
        int flash, rank;
        long sets_off;  // the frame
    } cases[] = {
        {0.04, 0, 16, kShot}, {0.04, 0, 0, kShot}, {0.05, 0, 16, kShot + 1}, {1, 10, 16, kShot + 10 + 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " flash " + std::to_string(c.flash) + " rank " + std::to_string(c.rank));
        const std::string fields = "direction=0:speed=" + std::to_string(c.speed) + ":mff=" + std::to_string(c.flash);
        const HarnessTrace t = Fire("tama_horm_fri", 300, 100, fields, c.rank, c.sets_off + 10,
                                    {"tama_horm_fri.speed", "tama_horm_fri.direction", "tama_horm_fri.flag"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made b = t.MadeOf("tama_horm_fri").at(0);
        auto speed = [&](long f) { return t.EachNumber(f, "tama_horm_fri.speed", b.id); };
        for (long f = kShot; f < c.sets_off; ++f) {
            EXPECT_EQ(t.EachNumber(f, "tama_horm_fri.flag", b.id), 0) << f;
            EXPECT_GT(speed(f), 0) << "never backwards, " << f;
        }
        EXPECT_EQ(t.FramesSounding("se_shot_shara"), (std::vector<long>{c.sets_off}));
        EXPECT_EQ(t.EachNumber(c.sets_off, "tama_horm_fri.flag", b.id), 1);
        EXPECT_NEAR(speed(c.sets_off), 2 + c.rank / 32.0, 1e-6);
        // From where it was when its step began: where it was made, or where the last step left it.
        double x = b.x, y = b.y;
        if (c.sets_off > b.frame) {
            ASSERT_TRUE(t.StoodAt(c.sets_off - 1, b.id, &x, &y));
        }
        const double aim = HeadingOf(x, y, 240, 420);
        EXPECT_NEAR(Apart(t.EachNumber(c.sets_off, "tama_horm_fri.direction", b.id), aim), 0, 1e-3);
        EXPECT_NEAR(speed(c.sets_off + 10), 2 + c.rank / 32.0, 1e-6) << "no more braking";
    }
}

}  // namespace

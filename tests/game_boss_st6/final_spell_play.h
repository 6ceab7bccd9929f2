// What the tests of the stage-6 boss's final spell card read alike: watch
// tokens for many fields, the frame a stage starts, and an aimed ring.
#pragma once
#include "tests/game_boss_st6/boss_st6_play.h"

namespace final_spell {

inline constexpr double kPlayerX = 240, kPlayerY = 450;
inline const std::string kStand = "stand=240:450";

// The first frame from `from` on that ends with the instance's value below
// `limit`; -1 when none.
inline long FirstBelow(const HarnessTrace& t, const std::string& expression, int id, double limit, long from,
                       long to)
{
    for (long f = from; f <= to; ++f) {
        const double v = t.EachNumber(f, expression, id);
        if (!std::isnan(v) && v < limit) return f;
    }
    return -1;
}

// How the boss's life falls below a threshold: by hits, settled in the
// begin step before its Step reads the life, or set by the fixture at the
// end of a frame, read by the next step's Step.
enum class Worn { kByHits, kBySetting };

// A stage begins in the step after the one whose Step first reads the life
// or the time below its threshold; the time counts down in the end step.
inline long StageStart(const HarnessTrace& t, int boss, double life, double time, long from, long to, Worn worn)
{
    long a = FirstBelow(t, "boss_base.hp", boss, life, from, to);
    long b = FirstBelow(t, "boss_base.time", boss, time, from, to);
    if (a >= 0) a += worn == Worn::kByHits ? 0 : 1;
    if (b >= 0) b += 1;
    if (a < 0) a = b;
    if (b < 0) b = a;
    const long seen = std::min(a, b);
    return seen < 0 ? -1 : seen + 1;
}

struct Ring {
    std::string kind;
    size_t count;
    double speed;  // after its appearance
};

// A full ring of `r` made in `frame` 16 px round (cx, cy), evenly spread,
// one bullet on the player, at half speed through its 12-step appearance
// and then losing 3 over 40 steps (read where the bullets still live). Its
// shot sounds with it, unless the field's volleys, sounding the same every 3
// steps, started it in the two steps before, which keeps it from starting
// again.
inline void ExpectAimedRing(const HarnessTrace& t, const Ring& r, long frame, double cx, double cy,
                            bool field_fires = false)
{
    const std::vector<Made> ring = t.MadeIn(r.kind, frame);
    ASSERT_EQ(ring.size(), r.count) << r.kind << " at " << frame;
    if (field_fires)
        EXPECT_EQ(t.SoundsIn(frame, "se_shot_m") + t.SoundsIn(frame - 1, "se_shot_m") +
                      t.SoundsIn(frame - 2, "se_shot_m"),
                  1)
            << frame;
    else
        EXPECT_EQ(t.SoundsIn(frame, "se_shot_m"), 1) << frame;
    const double aim = HeadingOf(cx, cy, kPlayerX, kPlayerY);
    std::vector<double> offsets;
    double nearest = 360;
    for (const Made& b : ring) {
        EXPECT_NEAR(std::hypot(b.x - cx, b.y - cy), 16, 1e-2) << r.kind << " " << frame;
        const double dir = t.EachNumber(frame, r.kind + ".direction", b.id);
        EXPECT_NEAR(Apart(dir, HeadingOf(cx, cy, b.x, b.y)), 0, 1e-2) << "flies outward";
        offsets.push_back(Wrap360(dir - aim));
        nearest = std::min(nearest, Apart(dir, aim));
        EXPECT_NEAR(t.EachNumber(frame, r.kind + ".speed", b.id), r.speed / 2, 1e-5);
        const double shown = t.EachNumber(frame + 11, r.kind + ".speed", b.id);
        if (!std::isnan(shown)) EXPECT_NEAR(shown, r.speed / 2, 1e-5);
        const double flown = t.EachNumber(frame + 12, r.kind + ".speed", b.id);
        if (!std::isnan(flown)) EXPECT_NEAR(flown, r.speed - 3.0 / 40, 1e-5);
        const double slowed = t.EachNumber(frame + 52, r.kind + ".speed", b.id);
        if (!std::isnan(slowed)) EXPECT_NEAR(slowed, r.speed - 3, 1e-5);
    }
    EXPECT_LT(nearest, 1e-3) << "no bullet on the player at " << frame;
    std::sort(offsets.begin(), offsets.end());
    for (size_t k = 1; k < offsets.size(); ++k)
        EXPECT_NEAR(offsets[k] - offsets[k - 1], 360.0 / double(r.count), 1e-2) << frame;
}

}  // namespace final_spell

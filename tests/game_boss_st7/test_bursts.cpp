// Normal attacks 5 and 6: phase 5's bursts every 131 steps from step 61, 4
// to 8 rings of tusks shown 6 steps apart, each turned 2 degrees on, the
// turn changing sense from burst to burst; phase 6's dense rings from step
// 120, every 11, 9 or 8 steps by rank, each from a point scattered about
// the boss and aimed from there at the player.
#include <algorithm>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

// Plays one boss object per rank row with the harness's fixed seed and compares the bullets
// recorded in the trace with that row. Each test first pins the exact frames that made bullets,
// then takes those frames one at a time and reads every bullet's direction and speed by its id.
// The burst test sorts a frame's bullets by id, because it cuts the sorted list into rings by
// position; the scatter test treats a ring as an unordered set.
std::vector<Made> ById(std::vector<Made> made)
{
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    return made;
}

// All rings of a burst are made in the same frame, so a row expects rings * per_ring bullets at
// once: 5 * 24 = 120 at rank 6.
struct Burst {
    int rank, rings, per_ring;
    double speed;
};
const Burst kBursts[] = {{1, 4, 16, 5.8}, {6, 5, 24, 5.8}, {10, 6, 30, 6.0}, {16, 8, 36, 6.4}};

class BossSt7Bursts : public testing::TestWithParam<Burst> {};

TEST_P(BossSt7Bursts, StaggeredRingsTurningOneWayThenTheOther)
{
    const Burst& b = GetParam();
    // The 330 steps end 7 after the third burst at 323, so of that burst only rings 0 and 1 (steps
    // 323 and 329) come on show within the run.
    const HarnessTrace t = PlaySt7Made("boss_st7_n5", 240, 160, 330,
                                       std::vector<std::string>{Rank(b.rank)} +
                                           WatchEach("tama_tusk_dai", {"direction", "mf_orig_speed", "mf_mode"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<long> bursts = FramesMaking(t, "tama_tusk_dai");
    ASSERT_EQ(bursts, (std::vector<long>{kAt + 61, kAt + 192, kAt + 323}));
    std::vector<double> starts;
    for (size_t k = 0; k < bursts.size(); ++k) {
        const long f = bursts[k];
        const std::vector<Made> made = ById(MadeIn(t, "tama_tusk_dai", f));
        ASSERT_EQ(int(made.size()), b.rings * b.per_ring) << "burst " << k;
        // Ring 3 should stand 6 degrees from ring 0 in bursts 0 and 2, and -6 in burst 1.
        const double sense = k % 2 == 0 ? 1 : -1;
        const double first = t.EachNumber(f, "tama_tusk_dai.direction", made[0].id);
        starts.push_back(first);
        for (int r = 0; r < b.rings; ++r) {
            // Ring r starts at index r * per_ring, 48 for ring 2 at rank 6; the size assertion
            // above keeps this in range.
            const Made& lead = made[r * b.per_ring];
            // Each ring turned 2 degrees further in the burst's sense.
            EXPECT_NEAR(TurnOf(first, t.EachNumber(f, "tama_tusk_dai.direction", lead.id)), sense * 2 * r, 1e-4)
                << "burst " << k << " ring " << r;
            for (int i = 0; i < b.per_ring; ++i) {
                const int id = made[r * b.per_ring + i].id;
                EXPECT_NEAR(t.EachNumber(f, "tama_tusk_dai.mf_orig_speed", id), b.speed, 1e-5);
                // Mode 4 marks a ring still waiting: ring 1 has it at f + 5 and has left it at f +
                // 6. Ring 0 never waits, hence r > 0, and the bound skips frames past the end of
                // the run.
                if (r > 0 && f + 6 * r <= kAt + 330) EXPECT_EQ(t.EachNumber(f + 6 * r - 1, "tama_tusk_dai.mf_mode", id), 4) << r;
                if (f + 6 * r <= kAt + 330) EXPECT_NE(t.EachNumber(f + 6 * r, "tama_tusk_dai.mf_mode", id), 4) << r;
            }
        }
    }
    // Each burst's start is drawn anew.
    EXPECT_GT(Apart(starts[0], starts[1]), 1e-3);
    EXPECT_GT(Apart(starts[1], starts[2]), 1e-3);
}

// Test names come from the rank alone, so no two rows may share one.
INSTANTIATE_TEST_SUITE_P(ByRank, BossSt7Bursts, testing::ValuesIn(kBursts),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

struct Scatter {
    int rank, per_ring;
    long every;
    double speed;
};
const Scatter kScatters[] = {{1, 32, 11, 6}, {8, 32, 11, 6}, {10, 38, 9, 7}, {16, 42, 8, 8}};

class BossSt7Scatter : public testing::TestWithParam<Scatter> {};

TEST_P(BossSt7Scatter, RingsAimedFromAScatteredPoint)
{
    const Scatter& c = GetParam();
    // Must match the "stand" token below, since the expected aim is worked out from these numbers.
    constexpr double kPlayerX = 140, kPlayerY = 440;
    const long steps = 236;  // before the first hop
    const HarnessTrace t = PlaySt7Made("boss_st7_n6", 240, 160, steps,
                                       std::vector<std::string>{Rank(c.rank), "stand=140:440"} +
                                           WatchEach("tama_tusk_aka", {"direction", "mf_orig_speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    // The prefix test covers every kind of bullet, not just the one watched.
    for (const Made& m : t.made) EXPECT_FALSE(m.object.rfind("tama_", 0) == 0 && m.frame < kAt + 120) << m.object;
    std::vector<long> expected;
    // Both ends count: at rank 16 the steps run 120, 128, ... 232, which is 15 rings.
    for (long f = 120; f <= steps; f += c.every) expected.push_back(kAt + f);
    ASSERT_EQ(FramesMaking(t, "tama_tusk_aka"), expected);
    std::vector<std::pair<double, double>> centres;
    for (long f : expected) {
        const std::vector<Made> ring = MadeIn(t, "tama_tusk_aka", f);
        ASSERT_EQ(int(ring.size()), c.per_ring);
        double cx = 0, cy = 0;
        // The centre isn't recorded, but offsets spaced evenly round a circle cancel out, so the
        // mean of the places gives it.
        for (const Made& m : ring) cx += m.x / ring.size(), cy += m.y / ring.size();
        EXPECT_LE(std::abs(cx - 240), 64 + 1e-3);
        EXPECT_LE(std::abs(cy - 160), 32 + 1e-3);
        centres.emplace_back(cx, cy);
        const double aim = HeadingOf(cx, cy, kPlayerX, kPlayerY);
        // Any bullet of the ring may be the aimed one, so the smallest gap to the player's heading
        // is kept.
        double nearest = 360;
        for (const Made& m : ring) {
            EXPECT_NEAR(std::hypot(m.x - cx, m.y - cy), 48, 1e-3);
            nearest = std::min(nearest, Apart(t.EachNumber(f, "tama_tusk_aka.direction", m.id), aim));
            EXPECT_NEAR(t.EachNumber(f, "tama_tusk_aka.mf_orig_speed", m.id), c.speed, 1e-5);
        }
        EXPECT_LT(nearest, 1e-2) << f;  // the centre is read from the places made, to 6 digits
    }
    EXPECT_NE(centres[0], centres[1]);
}

INSTANTIATE_TEST_SUITE_P(ByRank, BossSt7Scatter, testing::ValuesIn(kScatters),
                         [](const auto& info) { return "rank" + std::to_string(info.param.rank); });

}  // namespace

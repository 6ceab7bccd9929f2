// The fifth stage's seed gurus with their spawner, and the descending
// flower, at set ranks.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies_st5/stage_5_fixture.h"

namespace {

// Runs the seed gurus, their spawner and the descending flower frame by frame and compares what
// they create with tables of frames, counts, directions and speeds. Most cases set the rank first,
// launch one object, collect new instances by the frame that made them and then clear the field,
// since leftovers would disturb the next case. No test creates a player, so aimed shots are
// expected round 270, straight down. Random values are checked by their range, or read from the
// instance and used to work out the rest.
class StageFiveGuruFlower : public StageFive {};

// The ranks stand on both sides of each change in the tables below: 5 to 6, 9 to 10 and 15 to 16.
// Tables indexed by `r` need one entry per rank here, in this order.
const double kRanks[] = {1, 5, 6, 9, 10, 15, 16};

// ---- the gurus ----

TEST_F(StageFiveGuruFlower, AGuruSpawnerLetsSevenFallRoundItsHeptagon)
{
    // These offsets fit a heptagon of radius 80 walked two corners at a time: turn k lies at -80 *
    // sin(k * 720 / 7 degrees), so k = 1 gives -77.9942.
    const double dx[7] = {0, -77.9942, 34.7107, 62.5465, -62.5465, -34.7107, 77.9942};
    // The same angles give 4 - 2 * cos(k * 720 / 7 degrees): 2 for k = 0, and 4 + 0.445 = 4.445
    // for k = 1.
    const double speeds[7] = {2, 4.445, 5.8019, 2.753, 2.753, 5.8019, 4.445};
    Rank(1);
    for (double x : {60.0, 320.0}) {
        SCOPED_TRACE(x);
        CInstance* spawner = Launch(obj::de_guru_st5_a, x, -16, 0, 0);
        std::vector<std::pair<int, Arrival>> made;
        std::vector<double> entry;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= 150; ++f) {
            Frames(1);
            for (CInstance* g : NewOf(obj::guru_st5_a, seen)) {
                made.push_back({f, {g->id, g->xstart, g->ystart, g->direction, g->speed}});
                entry.push_back(Number(g, var::minus_speed));
            }
            if (f == 72) EXPECT_TRUE(Alive(spawner));
            // The seventh guru is due at 1 + 12 * 6 = 73, and the spawner goes in that same frame.
            // Running on to 150 passes frame 85, where an eighth would fall.
            if (f == 73) EXPECT_FALSE(Alive(spawner));
            seen = Ids();
        }
        ASSERT_EQ(made.size(), 7u) << "never an eighth";
        for (size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(made[k].first, 1 + 12 * int(k));
            EXPECT_NEAR(made[k].second.xstart, x + dx[k], 1e-3);
            EXPECT_NEAR(entry[k], speeds[k], 1e-3);
        }
        EXPECT_EQ(made[0].second.xstart, x) << "the first exactly at the spawner";
        EXPECT_EQ(entry[0], 2);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveGuruFlower, TurnsWithABossOnStageAreLostNotPostponed)
{
    Rank(1);
    CInstance* boss = Make(obj::boss_st1_m_n1, 240, 100);
    Launch(obj::de_guru_st5_a, 60, -16, 0, 0);
    std::vector<Arrival> made = Flat(Arrivals(obj::guru_st5_a, 30));  // turns at 1, 13, 25 lost
    EXPECT_TRUE(made.empty());
    Instance_Destroy(boss);
    for (CInstance* i : Instances())
        if (Object_IsDescendantOf(i->object_index, obj::boss_base)) Instance_Destroy(i);
    made = Flat(Arrivals(obj::guru_st5_a, 100));
    ASSERT_EQ(made.size(), 4u);
    // Turns 37, 49, 61 and 73 remain. A postponed first turn would have put this guru at 60
    // instead of 122.5465.
    EXPECT_NEAR(made[0].xstart, 60 + 62.5465, 1e-3) << "the fourth turn's point";
    EXPECT_TRUE(All(obj::de_guru_st5_a).empty());
    ExpectNoError();
}

TEST_F(StageFiveGuruFlower, AGuruLeavesByItsOwnReleasePointsHalf)
{
    Rank(1);
    // The side is judged by where the guru was released, with 240 itself counting as the right
    // half. The guru from 239.9 drifts right past 240 while braking and must still leave towards
    // 330. 242.0058 is the second guru of a spawner at 320, left of its spawner but still in the
    // right half.
    const struct {
        double x;
        double heading;
    } cases[] = {{242.0058, 210}, {240, 210}, {239.9, 330}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* g = Launch(obj::guru_st5_a, c.x, 50, 4.445f, 300);
        Frames(100);
        EXPECT_EQ(g->direction, 300);
        EXPECT_LT(std::abs(g->speed), 1e-5) << "a hundred brakings leave it at rest";
        Frames(1);
        EXPECT_NEAR(Turn(c.heading, g->direction), 0, 15 + 1e-9);
        EXPECT_LT(std::abs(g->speed), 1e-5);
        Frames(67);
        EXPECT_GE(g->speed, 2);
        EXPECT_LT(g->speed, 2.03);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveGuruFlower, AGuruFiresItsAimedFansByRankNoEarlierThanTenSteps)
{
    const size_t volleys[] = {1, 1, 2, 2, 3, 3, 4};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        for (int k = 0; k < 8; ++k) {
            CInstance* g = Launch(obj::guru_st5_a, 100 + 40 * k, 100, 0, 300);
            const int first = AlarmOf(g, 0);
            EXPECT_GE(first, 10);
            // The first shot is random from 10 up to 107 at rank 1, and up to 77 at rank 16. Eight
            // gurus sample that range, but only the first is followed through its volleys.
            EXPECT_LE(first, 10 + 100 - 2 * kRanks[r] - 1);
            if (k > 0) continue;
            const double x0 = g->xstart, y0 = g->ystart;
            // 200 frames cover the latest possible volley: at rank 16, 77 + 3 * 24 = 149.
            const auto fans = ByFrame(obj::tama_tika_mid, 200);
            std::vector<int> want;
            for (size_t v = 0; v < volleys[r]; ++v) want.push_back(first + 24 * int(v));
            ASSERT_EQ(Keys(fans), want);
            for (const auto& [f, fan] : fans) {
                ASSERT_EQ(fan.size(), 3u);
                std::vector<double> turns;
                for (const Shot& b : fan) {
                    turns.push_back(Turn(270, b.direction));
                    EXPECT_NEAR(b.speed, 7.5 + kRanks[r] / 16, 1e-5);
                    // From frame 101 the guru moves off, so its launch point no longer marks where
                    // the fan starts.
                    if (f <= 100) EXPECT_NEAR(std::hypot(b.xstart - x0, b.ystart - y0), 8, 1e-3) << "still at rest";
                }
                std::sort(turns.begin(), turns.end());
                EXPECT_NEAR(turns[0], -35, 1e-3);
                EXPECT_NEAR(turns[1], 0, 1e-3);
                EXPECT_NEAR(turns[2], 35, 1e-3);
            }
        }
        ClearField();
    }
    ExpectNoError();
}

// ---- the flower ----

TEST_F(StageFiveGuruFlower, TheFlowersRingsAndSeedVolleysByRank)
{
    const struct {
        size_t ring;
        int period;
        size_t seeds;
        double shift;
    } cases[] = {{5, 25, 70, 8}, {5, 25, 70, 8}, {6, 12, 84, 10}, {6, 12, 84, 10},
                 {8, 12, 126, 12}, {8, 12, 126, 12}, {13, 12, 126, 13}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        // In the field from the start, so that no ring is cut by the top.
        CInstance* flower = Launch(obj::flower_st5_a, 240, 60, 1.5, 270);
        std::map<int, std::vector<Shot>> rings, seeds;
        std::set<int32_t> seen = Ids();
        double lowest = 9, highest = -9;
        for (int f = 1; f <= 700 && Alive(flower); ++f) {
            Frames(1);
            // The frame just stepped may have removed the flower, so this check comes before its
            // speed is read.
            if (!Alive(flower)) break;
            lowest = std::min(lowest, double(flower->speed));
            highest = std::max(highest, double(flower->speed));
            // For ring bullets the id slot holds the object index, which the kind check further
            // down compares.
            for (int32_t kind : {obj::tama_km_dmura, obj::tama_km_dai})
                for (CInstance* b : NewOf(kind, seen)) rings[f].push_back({b->object_index, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            for (CInstance* b : NewOf(obj::tama_seed_dai, seen))
                seeds[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            // Alarm 10 comes before the 300th step: 299 brakings of 0.005.
            if (f == 299) EXPECT_NEAR(flower->speed, 0.0050013, 1e-7);
            // 1.5 - 299 * 0.005 leaves 0.005. One more braking would reach nought, but the speed
            // rises by 0.005 instead, which is why the lowest speed stays above 0.
            if (f == 300) EXPECT_NEAR(flower->speed, 0.0100013, 1e-7);
            seen = Ids();
        }
        EXPECT_GT(lowest, 0);
        EXPECT_LE(highest, 2);
        EXPECT_EQ(Keys(seeds), (std::vector<int>{25, 125, 225, 325}));
        for (const auto& [f, volley] : seeds) EXPECT_EQ(volley.size(), cases[r].seeds) << f;
        std::vector<int> want;
        // A period of 25 ends at 401 and one of 12 at 409; their next rings, 426 and 421, fall in
        // the silence.
        for (int f = 1; f <= 420; f += cases[r].period) want.push_back(f);
        EXPECT_EQ(Keys(rings), want) << "nothing from step 420";
        for (const auto& [f, ring] : rings) {
            SCOPED_TRACE(f);
            ASSERT_EQ(ring.size(), cases[r].ring);
            // The kind follows the seed volleys' side: purple until the first.
            const int before = int(std::count_if(seeds.begin(), seeds.end(), [&](const auto& s) { return s.first < f; }));
            // With a period of 12, the ring at 25 counts no earlier volley and stays purple, the
            // one at 37 counts one and changes kind, and the one at 133 counts two and is purple
            // again.
            EXPECT_EQ(ring[0].id, before % 2 == 0 ? obj::tama_km_dmura : obj::tama_km_dai);
            EXPECT_NEAR(ring[0].speed, 4.4 + kRanks[r] / 24, 1e-5);
        }
        // The first ring is along straight down, each next 6 degrees on.
        const std::vector<Shot>& first = rings.begin()->second;
        size_t down = 0;
        for (const Shot& b : first) down += std::abs(Turn(270, b.direction)) < 1e-3;
        EXPECT_EQ(down, 1u);
        // No player: the seeds close on straight down, the fastest ring along it.
        double fastest = 0;
        for (const Shot& b : seeds.begin()->second) fastest = std::max(fastest, b.speed);
        EXPECT_NEAR(fastest, 2.6 + kRanks[r] / 24, 1e-5);
        EXPECT_EQ(Sounds(snd::se_shot_m), 4) << "the seed volleys only";
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveGuruFlower, TheFlowersSpeedStaysBetweenNoughtAndTwo)
{
    Rank(1);
    // Both speeds start less than one 0.005 step from their limit, so an uncut step would give
    // -0.002 here and 2.003 for the other.
    CInstance* braking = Launch(obj::flower_st5_a, 140, 100, 0.003f, 270);
    CInstance* sinking = Launch(obj::flower_st5_a, 340, 100, 1.998f, 270);
    Set(sinking, var::mode, 1);
    Frames(1);
    EXPECT_EQ(braking->speed, 0) << "cut to nought, never below";
    EXPECT_NEAR(sinking->speed, 2, 1e-6);
    Frames(1);
    EXPECT_EQ(braking->speed, 0);
    EXPECT_EQ(sinking->speed, 2) << "cut to 2, never above";
    ExpectNoError();
}

TEST_F(StageFiveGuruFlower, ARingAndASeedVolleyDueInOneStepBothFireTheRingFirst)
{
    Rank(6);  // rings at 1, 13, 25: the third falls on the first seed volley
    Launch(obj::flower_st5_a, 240, 60, 1.5, 270);
    Frames(24);
    const std::set<int32_t> before = Ids();
    Frames(1);
    const std::vector<CInstance*> ring = NewOf(obj::tama_km_dmura, before);
    const std::vector<CInstance*> seeds = NewOf(obj::tama_seed_dai, before);
    ASSERT_EQ(ring.size(), 6u) << "of the side before the flip";
    ASSERT_EQ(seeds.size(), 84u);
    EXPECT_TRUE(NewOf(obj::tama_km_dai, before).empty());
    // Ids grow as instances are created, so the youngest ring bullet being older than the first
    // seed puts the whole ring first.
    EXPECT_LT(ring.back()->id, seeds.front()->id);
    ExpectNoError();
}

TEST_F(StageFiveGuruFlower, TheFlowerShotDownLeavesARingAtRestOnThePlayer)
{
    const size_t bullets[] = {24, 24, 32, 32, 40, 40, 48};
    const double gain[] = {2.4, 2.4, 2.8, 2.8, 3.2, 3.2, 3.5};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        // Late in its silence: the death ring still comes.
        CInstance* flower = Launch(obj::flower_st5_a, 240, 40, 0, 270);
        Set(flower, var::mode, 2);
        Frames(10);
        const std::set<int32_t> before = Ids();
        Kill(flower);
        KillAll(obj::item_de);
        const std::vector<CInstance*> ring = NewOf(obj::tama_dd_gray, before);
        ASSERT_EQ(ring.size(), bullets[r]);
        size_t down = 0;
        for (CInstance* b : ring) {
            // The ring is created at rest; its later motion is held in the added speed, which
            // grows with rank, and the frame count of 100.
            EXPECT_EQ(BulletSpeed(b), 0);
            EXPECT_NEAR(Number(b, var::bullet_add_speed), gain[r], 1e-9);
            EXPECT_EQ(Number(b, var::bullet_speed_frame), 100);
            down += std::abs(Turn(270, b->direction)) < 1e-3;
        }
        EXPECT_EQ(down, 1u);
        EXPECT_EQ(Sounds(snd::se_shot_m), 1);
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

}  // namespace

// The fifth stage's scattered-ring and twin-spiral maids, and the seven-point
// star maids with their spawner, at set ranks.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies_st5/stage_5_fixture.h"

namespace {

// Launches the maids at set ranks and checks when and where their rings, spirals and volleys
// start, and how the maids brake, turn and leave. A spawner sends seven of them round a heptagon;
// its tests collect them with Arrivals or, where the live maid is needed, step the frames by hand
// with a set of known ids. The rank is set before each launch, and one test changes it between
// volleys. Several tests launch a maid at rest, so that its braking does not disturb the timing or
// place under test.
class StageFiveMaidsCDE : public StageFive {};

const double kRanks[] = {1, 5, 6, 9, 10, 15, 16};

// ---- the scattered rings and the twin spirals ----

TEST_F(StageFiveMaidsCDE, TheScatteredRingMaidThrowsRingsFromCentresWithin64ByRank)
{
    const struct {
        size_t bullets;
        int interval;
    } cases[] = {{8, 16}, {12, 14}, {12, 14}, {14, 12}, {14, 12}, {16, 8}, {16, 8}};
    // Ring size and interval change at different ranks: at rank 5 the interval has already dropped
    // to 14 while the ring still has 8 bullets, and 12 come only at rank 6.
    const double n_by_band[] = {8, 8, 12, 12, 14, 14, 16};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        CInstance* maid = Launch(obj::maid_st5_c, 140, -16, 6, 270);
        const auto rings = ByFrame(obj::tama_tusk_s_ki, 60 + 2 * cases[r].interval);
        ASSERT_EQ(Keys(rings), (std::vector<int>{60, 60 + cases[r].interval, 60 + 2 * cases[r].interval}));
        for (const auto& [frame, ring] : rings) {
            ASSERT_EQ(ring.size(), size_t(n_by_band[r]));
            for (const Shot& b : ring) {
                EXPECT_EQ(b.xstart, ring[0].xstart) << "one point for the ring";
                EXPECT_EQ(b.ystart, ring[0].ystart);
                // The maid's place is read after the run and has to stand for all three volleys,
                // so this holds only because it stopped before the first one at frame 60.
                EXPECT_LE(std::abs(b.xstart - maid->x), 64 + 1e-3);
                EXPECT_LE(std::abs(b.ystart - maid->y), 64 + 1e-3);
                EXPECT_NEAR(b.speed, 4 + kRanks[r] / 24, 1e-5);
            }
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), 3);
        EXPECT_EQ(Number(All(obj::tama_tusk_s_ki)[0], var::bullet_add_speed), -3);
        EXPECT_EQ(Number(All(obj::tama_tusk_s_ki)[0], var::bullet_speed_frame), 60);
        EXPECT_LT(std::abs(maid->speed), 1e-5) << "braked to rest, no backward drift";
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsCDE, ARankChangeReachesTheScatteredRingsFromTheNextVolley)
{
    // Ranks 5 and 6 share the interval of 14 but differ in ring size, 8 against 12, so the frames
    // stay put and the size alone shows which rank a volley used.
    Rank(5);
    Launch(obj::maid_st5_c, 240, 100, 0, 270);
    auto first = ByFrame(obj::tama_tusk_s_ki, 60);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.begin()->second.size(), 8u);
    Rank(6);
    // The interval of 14 came from rank 5; the ring after it is of rank 6's
    // size and sets rank 6's interval.
    const auto next = ByFrame(obj::tama_tusk_s_ki, 14 + 14);
    EXPECT_EQ(Keys(next), (std::vector<int>{14, 28}));
    for (const auto& [f, ring] : next) EXPECT_EQ(ring.size(), 12u);
    ExpectNoError();
}

// A maid at rest from its creation: no braking, the turn at step 50, the
// last volleys and the leaving.
TEST_F(StageFiveMaidsCDE, TheMaidsStoppedAtBirthTurnAtFiftyFireTheirLastAndLeave)
{
    const struct {
        int32_t object;
        double last_count;  // the last count that re-arms
        int leaves;         // the first step that speeds it up
    } cases[] = {{obj::maid_st5_c, 509, 451}, {obj::maid_st5_d, 309, 251}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaves);
        CInstance* maid = Launch(c.object, 240, 100, 0, 270);
        Frames(50);
        EXPECT_EQ(maid->direction, 270);
        EXPECT_EQ(maid->speed, 0);
        Frames(1);
        EXPECT_EQ(maid->direction, 90);
        Frames(c.leaves - 51);
        EXPECT_EQ(maid->speed, 0);
        Frames(1);
        EXPECT_NEAR(maid->speed, 0.01, 1e-6);
        // Volleys with the count just below and at the last.
        for (double count : {c.last_count, c.last_count + 1}) {
            // The count is set forward instead of waited for, and an alarm of 1 fires in the next
            // frame. For the first maid the volley at 509 sets a new alarm and the one at 510
            // leaves none. Both maids' counts here are past `leaves`, so the speeding up goes on
            // undisturbed.
            Set(maid, var::count, count);
            SetAlarm(maid, 0, 1);
            Frames(1);
            EXPECT_EQ(AlarmOf(maid, 0) > 0, count == c.last_count) << count;
        }
        // By the end of these, 63 gains of 0.01 would make 0.63 without the limit.
        Frames(60);
        EXPECT_NEAR(maid->speed, 0.4, 0.0101) << "up to 0.4 and no more";
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsCDE, TheTwinSpiralMaidFiresMirroredRingsTurning6DegreesByRank)
{
    // From rank 6 a volley also holds fast bullets at twice the slow speed, which goes with the
    // step from 10 bullets to 20; below that the two columns are the same speed.
    const struct {
        size_t per_volley;
        int interval;
        double slow, fast;
    } cases[] = {{10, 18, 1.2, 1.2}, {10, 14, 1.2, 1.2}, {20, 14, 1.2, 2.4}, {20, 12, 1.2, 2.4},
                 {24, 12, 1.4, 2.8}, {24, 10, 1.4, 2.8}, {24, 10, 1.5, 3.0}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        Launch(obj::maid_st5_d, 370, 0, 5.2f, 270);
        const auto volleys = ByFrame(obj::tama_tusk_s_mura, 60 + cases[r].interval);
        ASSERT_EQ(Keys(volleys), (std::vector<int>{60, 60 + cases[r].interval}));
        EXPECT_TRUE(CallsNamed("audio_play_sound").empty()) << "silent";
        const auto& first = volleys.begin()->second;
        const auto& second = std::next(volleys.begin())->second;
        ASSERT_EQ(first.size(), cases[r].per_volley);
        ASSERT_EQ(second.size(), cases[r].per_volley);
        // The first volley's two calls lie on top of each other; in the
        // second one ring is 6 degrees on, the other 6 back.
        const size_t per_ring = cases[r].per_volley / 2;
        for (size_t k = 0; k < per_ring; ++k) {
            EXPECT_EQ(first[k].direction, first[k + per_ring].direction);
            EXPECT_EQ(first[k].xstart, first[k + per_ring].xstart);
        }
        // Rounded to four decimals so that single-precision speeds fall onto the table's values;
        // the set is sorted, so its ends are the slowest and the fastest.
        std::set<double> speeds;
        bool plus = false, minus = false;
        for (const Shot& b : second) {
            speeds.insert(std::round(b.speed * 1e4) / 1e4);
            for (const Shot& a : first) {
                if (std::abs(Turn(a.direction + 6, b.direction)) < 1e-3) plus = true;
                if (std::abs(Turn(a.direction - 6, b.direction)) < 1e-3) minus = true;
            }
        }
        EXPECT_TRUE(plus && minus);
        EXPECT_EQ(*speeds.begin(), cases[r].slow);
        EXPECT_EQ(*speeds.rbegin(), cases[r].fast);
        ClearField();
    }
    ExpectNoError();
}

// ---- the seven-point star ----

TEST_F(StageFiveMaidsCDE, TheStarSpawnerSendsSevenRoundTheHeptagonAndGoesAt73)
{
    // The points of a heptagon of radius 80, every second one in turn: -80 * sin(k * 720 / 7) in
    // degrees, so k = 1 gives -77.994 and k = 2 gives 34.711.
    const double dx[7] = {0, -77.994, 34.711, 62.547, -62.547, -34.711, 77.994};
    // These follow 6 - 2 * cos(k * 720 / 7) in degrees: 4 at k = 0, 6.445 at k = 1 and 7.802 at k
    // = 2. All seven start at the same height, so differing entry speeds are what spreads them
    // vertically.
    const double speeds[7] = {4, 6.445, 7.802, 4.753, 4.753, 7.802, 6.445};
    Rank(1);
    for (double x : {60.0, 240.0, 420.0}) {
        SCOPED_TRACE(x);
        CInstance* spawner = Launch(obj::de_maid_st5_e, x, -16, 0, 0);
        // The seventh maid and the spawner's end fall in the same frame, 73, so the first 72 are
        // run apart to find the spawner still alive before it.
        const auto maids = Arrivals(obj::maid_st5_e, 72);
        EXPECT_TRUE(Alive(spawner));
        const auto last = Arrivals(obj::maid_st5_e, 1);
        EXPECT_FALSE(Alive(spawner));
        EXPECT_TRUE(Arrivals(obj::maid_st5_e, 60).empty()) << "never an eighth";
        std::vector<Arrival> all = Flat(maids);
        ASSERT_EQ(last.size(), 1u);
        all.push_back(last.begin()->second.at(0));
        ASSERT_EQ(all.size(), 7u);
        for (size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(all[k].xstart, x + dx[k], 1e-3);
            EXPECT_EQ(all[k].ystart, -16);
            EXPECT_EQ(all[k].direction, x > 240 ? 240 : 300);
        }
        std::vector<int> frames = FramesOf(maids);
        EXPECT_EQ(frames, (std::vector<int>{1, 13, 25, 37, 49, 61}));
        ClearField();
    }
    // Their entry speeds, as their first steps took them.
    Launch(obj::de_maid_st5_e, 60, -16, 0, 0);
    std::vector<double> entry;
    std::set<int32_t> seen = Ids();
    for (int f = 1; f <= 80; ++f) {
        Frames(1);
        for (CInstance* m : NewOf(obj::maid_st5_e, seen)) entry.push_back(Number(m, var::minus_speed));
        seen = Ids();
    }
    ASSERT_EQ(entry.size(), 7u);
    for (size_t k = 0; k < 7; ++k) EXPECT_NEAR(entry[k], speeds[k], 1e-3) << k;
    ExpectNoError();
}

TEST_F(StageFiveMaidsCDE, WithABossOnStageTheStarSpawnerSendsNoneAndStillGoesAt73)
{
    Rank(1);
    Make(obj::boss_st1_m_n1, 240, 100);
    CInstance* spawner = Launch(obj::de_maid_st5_e, 60, -16, 0, 0);
    const auto maids = Arrivals(obj::maid_st5_e, 72);
    EXPECT_TRUE(maids.empty());
    EXPECT_TRUE(Alive(spawner));
    EXPECT_EQ(Number(spawner, var::count), 6) << "the turns still counted";
    Frames(1);
    EXPECT_FALSE(Alive(spawner));
    ExpectNoError();
}

TEST_F(StageFiveMaidsCDE, TheFirstFourthAndFifthStarMaidsDriftBackUntilStep140)
{
    // A negative speed carries a maid backwards along its unchanged heading of 300. The fourth and
    // fifth enter at the same 4.753 yet end a few ten-millionths apart, within the tolerance.
    const double drift[7] = {-0.0799985, 0, 0, -0.0950586, -0.0950582, 0, 0};
    Rank(1);
    Launch(obj::de_maid_st5_e, 60, -16, 0, 0);
    // Ids are kept rather than pointers, so that a maid removed in the meantime is found missing
    // instead of being read after its end.
    std::vector<int32_t> ids;
    std::set<int32_t> seen = Ids();
    for (int f = 1; f <= 73; ++f) {
        Frames(1);
        for (CInstance* m : NewOf(obj::maid_st5_e, seen)) ids.push_back(m->id);
        seen = Ids();
    }
    ASSERT_EQ(ids.size(), 7u);
    // Frame 130: all of them past their braking, none past step 140.
    Frames(130 - 73);
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        CInstance* m = Instance_Find(ids[k]);
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->speed, drift[k], drift[k] == 0 ? 5e-6 : 1e-6);
        EXPECT_EQ(m->direction, 300);
    }
    ExpectNoError();
}

TEST_F(StageFiveMaidsCDE, StarMaidsFireTheirVolleysAtThePlayerByRankAndLeaveAt140)
{
    // `spread` is the angle between the outermost bullets: three over 70 run from -35 to +35, five
    // over 90 from -45 to +45.
    const struct {
        size_t volleys, bullets;
        double spread;
    } cases[] = {{2, 1, 0}, {2, 1, 0}, {4, 1, 0}, {4, 1, 0}, {6, 3, 70}, {6, 3, 70}, {8, 5, 90}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        for (double x : {100.0, 240.0}) {
            SCOPED_TRACE(x);
            CInstance* maid = Launch(obj::maid_st5_e, x, 100, 0, 300);
            // The first alarm varies from 20 to 69, so it is read before any frame runs and the
            // expected frames are built from it. The latest possible volley, at rank 16, is at 69
            // + 7 * 20 = 209, inside the window of 240.
            const int first = AlarmOf(maid, 0);
            EXPECT_GE(first, 20);
            EXPECT_LE(first, 69);
            const auto volleys = ByFrame(obj::tama_m_ao, 240);
            std::vector<int> want;
            for (size_t k = 0; k < cases[r].volleys; ++k) want.push_back(first + 20 * int(k));
            EXPECT_EQ(Keys(volleys), want);
            for (const auto& [f, fan] : volleys) {
                ASSERT_EQ(fan.size(), cases[r].bullets);
                double lo = 1e9, hi = -1e9;
                for (const Shot& b : fan) {
                    EXPECT_NEAR(b.speed, 1.8 + kRanks[r] / 27 + 5, 1e-5);
                    lo = std::min(lo, Turn(270, b.direction));
                    hi = std::max(hi, Turn(270, b.direction));
                }
                EXPECT_NEAR(hi - lo, cases[r].spread, 1e-3);
                EXPECT_NEAR(lo + hi, 0, 1e-3) << "centred on straight down, no player";
            }
            // At rest from birth: it turns at step 140 down and away from its
            // half, 15 degrees either way, and speeds up to 2.
            if (x < 240) EXPECT_NEAR(Turn(330, maid->direction), 0, 15 + 1e-9);
            else EXPECT_NEAR(Turn(210, maid->direction), 0, 15 + 1e-9) << "the centre line leaves left";
            EXPECT_GE(maid->speed, 2);
            EXPECT_LT(maid->speed, 2.03);
            ClearField();
        }
    }
    ExpectNoError();
}

}  // namespace

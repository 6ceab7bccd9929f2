// The stage-2 boss's second attack in the play harness: the spiral's shots
// quickening to a rank's shortest pause, laid on a widening circle and
// handed ever larger turns, and the boss's moves every three seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

// The shots up to step 173, the same at every rank. The trace gives
// positions to six digits.
const std::vector<long> kEarlyShots = {10,  29,  46,  61,  75,  87,  98,  108, 117, 125,
                                       132, 139, 145, 150, 155, 159, 163, 167, 170, 173};

// Then from step 176 every `every` steps.
std::vector<long> Shots(long every, long until)
{
    std::vector<long> out = kEarlyShots;
    for (long f = 176; f <= until; f += every) out.push_back(f);
    return out;
}

std::vector<std::string> Watching(int rank)
{
    return {Rank(rank), "def=1", "-calls", "path_start", "-watch-each", "tama_km_boss2_n2.add_dir", "-watch-each",
            "tama_km_boss2_n2.direction"};
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TEST(BossSt2Second, TheSpiralQuickensByRankAndTheBossMovesEvery180Steps)
{
    const HarnessTrace t = PlayPhase("boss_st2_n2", 480, Watching(1));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(StepsMade(t, "ef_pow_charge"), std::vector<long>{}) << "it never charges";
    EXPECT_TRUE(t.MadeOf("bossback_didi").empty());
    std::vector<long> moves;
    for (const auto& [frame, calls] : t.calls) moves.insert(moves.end(), calls.size(), frame - kMade);
    EXPECT_EQ(moves, (std::vector<long>{120, 300, 480}));
    EXPECT_EQ(StepsMade(t, "tama_km_boss2_n2"), Shots(3, 480)) << "every 3 steps from 176 at ranks 1-5";

    // The first shot lies on the boss, heading 0; every shot is one bullet
    // handed a larger turn than the last, by 1 to 3.
    const Made boss = t.MadeOf("boss_st2_n2").at(0);
    const std::vector<Made> shots = t.MadeOf("tama_km_boss2_n2");
    EXPECT_EQ(shots[0].x, boss.x);
    EXPECT_EQ(shots[0].y, boss.y);
    EXPECT_EQ(t.EachOf(shots[0].frame, "tama_km_boss2_n2.direction").at(shots[0].id), "0");
    double turn = Number(t.EachOf(shots[0].frame, "tama_km_boss2_n2.add_dir").at(shots[0].id));
    EXPECT_EQ(turn, 0);
    for (size_t k = 1; k < shots.size(); ++k) {
        ASSERT_EQ(MadeIn(t, "tama_km_boss2_n2", shots[k].frame).size(), 1u);
        const double next = Number(t.EachOf(shots[k].frame, "tama_km_boss2_n2.add_dir").at(shots[k].id));
        EXPECT_GE(next - turn, 1 - 1e-9) << k;
        EXPECT_LT(next - turn, 3) << k;
        turn = next;
    }
    EXPECT_GT(turn, 100) << "never reset";
}

TEST(BossSt2Second, FromRank6EveryOtherStep)
{
    const HarnessTrace t = PlayPhase("boss_st2_n2", 200, Watching(6));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(StepsMade(t, "tama_km_boss2_n2"), Shots(2, 200));
}

// From rank 10 every other step from 176 to 184, then every step; the k-th
// shot lies 1.5 (k - 1) px out along 6 (k - 1) degrees up to the 74th, and
// 111 px out from the 75th; one bullet a shot at rank 15, two opposite at 16.
TEST(BossSt2Second, AtTheTopRanksEveryStepAndTheWidestCircle)
{
    for (int rank : {15, 16}) {
        const HarnessTrace t = PlayPhase("boss_st2_n2", 238, Watching(rank));
        ASSERT_EQ(t.status, 0) << t.errors;
        std::vector<long> expected = kEarlyShots;
        for (long f : {176, 178, 180, 182, 184}) expected.push_back(f);
        for (long f = 186; f <= 238; ++f) expected.push_back(f);
        const std::vector<long> steps = StepsMade(t, "tama_km_boss2_n2");
        ASSERT_EQ(steps, expected) << rank;

        const int boss = t.MadeOf("boss_st2_n2").at(0).id;
        for (size_t k = 0; k < steps.size(); ++k) {
            const long f = kMade + steps[k];
            const std::vector<Made> shot = MadeIn(t, "tama_km_boss2_n2", f);
            ASSERT_EQ(shot.size(), rank == 16 ? 2u : 1u) << rank << " shot " << k + 1;
            const double bx = XAt(t, f - 1, boss), by = YAt(t, f - 1, boss);
            const double out = k < 74 ? 1.5 * double(k) : 111;
            for (const Made& m : shot) EXPECT_NEAR(std::hypot(m.x - bx, m.y - by), out, 0.01) << "shot " << k + 1;
            if (k == 0) continue;
            // The ring of two starts on its far side: one bullet along the
            // spiral's angle, the other opposite.
            const double along = AngleGap(Heading(bx, by, shot.back().x, shot.back().y), 6 * double(k));
            EXPECT_NEAR(along, 0, 0.1) << "shot " << k + 1;
            if (rank == 16)
                EXPECT_NEAR(std::abs(AngleGap(Heading(bx, by, shot[0].x, shot[0].y), 6 * double(k))), 180, 0.1);
        }
    }
}

}  // namespace

// The frame of the six normal attacks, a row per phase: the charge, the
// first main volley, the hops and the aimed star rings, with one star
// exactly on the player, 11 or 19 of them at rank 1 and 56 or 64 at rank 16,
// starting at 3.0 or 4.0 pixels a step.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Row {
    const char* phase;
    long charge;
    long first_volley;
    const char* volley_kind;
    std::vector<long> hops;
    std::vector<long> rings;
    const char* ring_kind;
    int ring_base;
};

const Row kRows[] = {
    {"boss_st7_n1", 1, 61, "tama_tusk_mura", {150, 240, 330, 420}, {176, 264, 352}, "tama_star_s_mura", 8},
    {"boss_st7_n2", 1, 61, "tama_tusk_ao", {150, 240, 330, 420}, {176, 264, 352}, "tama_star_s_ao", 8},
    {"boss_st7_n3", 1, 61, "tama_tusk_mid", {150, 240, 330, 420}, {176, 264, 352}, "tama_star_s_mid", 8},
    {"boss_st7_n4", 1, 61, "tama_tusk_ki", {150, 240, 330, 420}, {176, 264, 352}, "tama_star_s_ki", 16},
    {"boss_st7_n5", 1, 61, "tama_tusk_dai", {105, 236, 367}, {105, 236, 367}, "tama_star_s_dai", 16},
    {"boss_st7_n6", 60, 120, "tama_tusk_aka", {240, 328, 416}, {240, 328, 416}, "tama_star_s_aka", 16},
};

constexpr double kPlayerX = 300, kPlayerY = 420;
constexpr long kSteps = 430;

class BossSt7NormalFrame : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(BossSt7NormalFrame, ChargeVolleysHopsAndAimedRings)
{
    const Row& row = kRows[std::get<0>(GetParam())];
    const int rank = std::get<1>(GetParam());
    const std::string ring = row.ring_kind;
    const HarnessTrace t = PlaySt7Made(
        row.phase, 240, 160, kSteps,
        std::vector<std::string>{Rank(rank), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY)} +
            WatchEach("boss_base", {"path_position"}) + WatchEach(ring, {"direction", "mf_orig_speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int id = t.MadeOf(row.phase).at(0).id;
    ASSERT_EQ(t.DestroyedAt(id), -1);

    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{kAt + row.charge}));
    const std::vector<long> volleys = FramesMaking(t, row.volley_kind);
    ASSERT_FALSE(volleys.empty());
    EXPECT_EQ(volleys[0], kAt + row.first_volley);

    std::vector<long> hops, rings;
    for (long h : row.hops) hops.push_back(kAt + h);
    for (long r : row.rings) rings.push_back(kAt + r);
    EXPECT_EQ(HopFrames(t, id, kAt + 1, kAt + kSteps), hops);
    EXPECT_EQ(FramesMaking(t, ring), rings);

    for (long f : rings) {
        const std::vector<Made> stars = MadeIn(t, ring, f);
        ASSERT_EQ(int(stars.size()), row.ring_base + 3 * rank) << f;
        // From the boss's centre as the hop begins, one straight at the
        // player; they start 2 faster than they end.
        const double aim = HeadingOf(stars[0].x, stars[0].y, kPlayerX, kPlayerY);
        double nearest = 360;
        for (const Made& m : stars) {
            EXPECT_NEAR(m.x, stars[0].x, 1e-9);
            EXPECT_NEAR(m.y, stars[0].y, 1e-9);
            nearest = std::min(nearest, Apart(t.EachNumber(f, ring + ".direction", m.id), aim));
            EXPECT_NEAR(t.EachNumber(f, ring + ".mf_orig_speed", m.id), rank == 16 ? 4.0 : 3.0, 1e-9);
        }
        EXPECT_LT(nearest, 1e-3) << f;  // the trace gives the place made to 6 digits
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, BossSt7NormalFrame,
                         testing::Combine(testing::Range(0, 6), testing::Values(1, 16)), [](const auto& info) {
                             return std::string(kRows[std::get<0>(info.param)].phase).substr(9) + "_rank" +
                                    std::to_string(std::get<1>(info.param));
                         });

// With no player on the field the aimed ring's reference star flies
// straight down.
TEST(BossSt7NormalFrameAlone, WithoutAPlayerTheRingPointsDown)
{
    const HarnessTrace t = PlaySt7Made("boss_st7_n1", 240, 160, 177,
                                       std::vector<std::string>{Rank(1), "drop=" + std::to_string(kAt + 100) + ":player"} +
                                           WatchEach("tama_star_s_mura", {"direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(t.Count(kAt + 176, "player_eldy"), 0);
    ASSERT_EQ(t.Count(kAt + 99, "player_eldy"), 1);
    const std::vector<Made> stars = MadeIn(t, "tama_star_s_mura", kAt + 176);
    ASSERT_EQ(stars.size(), 11u);
    double nearest = 360;
    for (const Made& m : stars) nearest = std::min(nearest, Apart(t.EachNumber(kAt + 176, "tama_star_s_mura.direction", m.id), 270));
    EXPECT_LT(nearest, 1e-4);
}

}  // namespace

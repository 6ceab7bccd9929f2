// What the later stages' enemies share, played through stage-4 enemies: the
// entry braking by fiftieths in single precision, with the backward drift
// or the rest that its last remainder leaves, and the pickers by rank.
#include <cmath>

#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

using Template = StageEnemies;

TEST_F(Template, BrakingInFiftiethsDriftsBackOnWhatSinglePrecisionLeaves)
{
    const struct {
        int32_t object;
        double entry, heading;
        int until;    // the last step of its hover
        bool drifts;  // a 51st braking
        double rest;  // the speed it keeps until then
    } cases[] = {
        {obj::maid_st4_a, 9, 300, 100, true, -0.18},
        {obj::maid_st4_c, 4, 270, 520, true, -0.08},
        {obj::maid_st4_b, 4, 270, 130, false, 0.0000015},
    };
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* e = Launch(c.object, 240, 200, c.entry, c.heading);
        for (int k = 1; k < 50; ++k) {
            Frames(1);
            ASSERT_NEAR(e->speed, c.entry - k * c.entry / 50, 1e-5) << k;
        }
        Frames(1);
        EXPECT_GT(e->speed, 0) << "fifty brakings leave a little";
        EXPECT_LT(e->speed, 1e-5);
        Frames(1);
        // The 51st braking takes off a whole fiftieth from what was left.
        if (c.drifts) {
            EXPECT_NEAR(e->speed, c.rest, 1e-5);
            EXPECT_GT(e->speed, c.rest);
        } else {
            EXPECT_NEAR(e->speed, c.rest, 5e-7);
            EXPECT_GT(e->speed, 0);
        }
        // Held to the end of its hover, drifting back along its entry line,
        // or as good as still.
        const double x = e->x, y = e->y;
        const double held = e->speed;
        Frames(c.until - 51);
        EXPECT_EQ(e->speed, held);
        EXPECT_NEAR(std::hypot(e->x - x, e->y - y), std::fabs(c.rest) * (c.until - 51), 0.01);
        const double along = (e->x - x) * std::cos(c.heading * M_PI / 180) - (e->y - y) * std::sin(c.heading * M_PI / 180);
        if (c.drifts) EXPECT_LT(along, 0) << "backwards";
        KillAll(c.object);
        KillAll(obj::tama_km_ao);
        KillAll(obj::tama_puni_ki);
        KillAll(obj::sv_st4_st_a);
    }
    ExpectNoError();
}

TEST_F(Template, PickersByRankGiveTheEndsOfTheirTables)
{
    const struct {
        double rank, g, d;
    } cases[] = {{1, 0, 10}, {2, 0, 10}, {5, 2, 10}, {6, 2, 20}, {9, 4, 20}, {10, 4, 30}, {15, 7, 30}, {16, 7, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        EXPECT_EQ(Run(tsl_Script_get_g_rank, keeper_, 0, 1, 2, 3, 4, 5, 6, 7).real(), c.g);
        EXPECT_EQ(Run(tsl_Script_get_d_rank, keeper_, 10, 20, 30, 40).real(), c.d);
    }
}

}  // namespace

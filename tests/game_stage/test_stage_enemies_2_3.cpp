// The second and third stages' first waves in the game's play harness, from
// a run started as the selection screens start one: the bei's first rings by
// the rank of the moment, the lotus riding the floor until it blooms and
// fires, and the red fairies letting their servants out over the stage's
// sky.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"

namespace {

int RankAt(const HarnessTrace& t, long frame) { return std::atoi(t.Watched(frame, "global.rank").c_str()); }

// get_g_rank: one of n values, spread evenly over ranks 1 to 16.
double ByRank(const std::vector<double>& values, int rank)
{
    return values[size_t(std::lround(double(values.size() - 1) * (rank - 1) / 15))];
}

size_t MadeIn(const HarnessTrace& t, const std::string& object, long frame)
{
    size_t n = 0;
    for (const Made& m : t.MadeOf(object)) n += m.frame == frame ? 1 : 0;
    return n;
}

bool Sounded(const HarnessTrace& t, long frame, const std::string& sound)
{
    const auto f = t.sounds.find(frame);
    return f != t.sounds.end() && std::count(f->second.begin(), f->second.end(), sound) > 0;
}

TEST(StageEnemyWaves, TheSecondStagesBeiRingAndTheLotusThatBloomsAndFires)
{
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 1400, 5,
                                            {"mode=0", "def=1", "chara=0", "stage=1", "-watch", "global.rank",
                                             "-watch-each", "lotus_st2_a.y"});
    ASSERT_EQ(t.status, 0) << t.errors;

    // The room's six flowers, above the view.
    const std::vector<Made> lotus = t.MadeOf("lotus_st2_a");
    const double at[][2] = {{128, -320}, {352, -416}, {192, -512}, {192, -1504}, {352, -1600}, {128, -1664}};
    ASSERT_EQ(lotus.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(lotus[k].x, at[k][0]);
        EXPECT_EQ(lotus[k].y, at[k][1]);
    }

    // The first pair of red bei ring 5 steps after they appear, one sound
    // for both.
    const std::vector<Made> bei = t.MadeOf("bei_st2_a");
    ASSERT_GE(bei.size(), 2u);
    const long ring = bei[0].frame + 5;
    const std::vector<double> sizes = {8, 10, 20, 26, 30, 32, 36, 42};
    EXPECT_EQ(MadeIn(t, "tama_km_dmura", ring), size_t(2 * ByRank(sizes, RankAt(t, ring - 1))));
    EXPECT_TRUE(Sounded(t, ring, "se_shot_m"));

    // The first flower opens once the floor has carried it past 80, with
    // its sparkles and its sound, and fires rings 10 steps apart after
    // its opening, silently.
    long bloom = -1;
    for (const auto& [frame, sounds] : t.sounds)
        if (std::count(sounds.begin(), sounds.end(), "se_flowering") > 0) {
            bloom = frame;
            break;
        }
    ASSERT_GT(bloom, 0);
    EXPECT_EQ(MadeIn(t, "ef_diana_buster", bloom), 24u);
    EXPECT_GT(t.EachNumber(bloom, "lotus_st2_a.y", lotus[0].id), 80);
    EXPECT_LE(t.EachNumber(bloom - 1, "lotus_st2_a.y", lotus[0].id), 81);
    std::vector<long> rings;
    for (const Made& m : t.MadeOf("tama_tusk_s_mura"))
        if (rings.empty() || rings.back() != m.frame) rings.push_back(m.frame);
    ASSERT_GE(rings.size(), 3u);
    EXPECT_GE(rings[0], bloom + 30);
    const std::vector<double> counts = {3, 4, 6, 6, 14, 28, 22, 28};
    for (size_t k = 0; k < rings.size(); ++k) {
        SCOPED_TRACE(rings[k]);
        if (k > 0) EXPECT_EQ(rings[k] - rings[k - 1], 10);
        EXPECT_EQ(MadeIn(t, "tama_tusk_s_mura", rings[k]), size_t(ByRank(counts, RankAt(t, rings[k] - 1))));
        EXPECT_FALSE(Sounded(t, rings[k], "se_shot_m"));
        EXPECT_LT(t.EachNumber(rings[k] - 1, "lotus_st2_a.y", lotus[0].id), 280);
    }
}

TEST(StageEnemyWaves, TheThirdStagesRedFairiesLetServantsOutOverTheSky)
{
    const std::vector<std::string> tokens = {"mode=0",      "def=1",
                                             "chara=0",     "stage=2",
                                             "-watch",      "global.rank",
                                             "-watch-each", "sv_st3_st_a.depth_gap_y",
                                             "-watch-each", "sv_st3_st_a.add_dir"};
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 330, 5, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    // The same seed plays the same run, draw for draw.
    const HarnessTrace again = Test_PlayHarness(PLAY_STAGE, 330, 5, tokens);
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.random, t.random);

    const std::vector<Made> lotus = t.MadeOf("lotus_st3_a");
    ASSERT_EQ(lotus.size(), 2u);
    EXPECT_EQ(lotus[0].y, -400);
    EXPECT_EQ(lotus[1].y, -768);

    const std::vector<Made> fairies = t.MadeOf("fairy_st3_a");
    ASSERT_EQ(fairies.size(), 2u);
    const long out = fairies[0].frame + 50;
    const std::vector<Made> servants = t.MadeOf("sv_st3_st_a");
    const std::vector<double> per_fairy = {4, 5, 6, 8};
    ASSERT_EQ(servants.size(), size_t(2 * ByRank(per_fairy, RankAt(t, out - 1))));
    EXPECT_TRUE(Sounded(t, out, "se_throw"));
    for (const Made& sv : servants) {
        SCOPED_TRACE(sv.id);
        EXPECT_EQ(sv.frame, out);
        // The stage's sky lies 96 below them; those of the fairy on the
        // right turn clockwise.
        EXPECT_EQ(t.EachNumber(out, "sv_st3_st_a.depth_gap_y", sv.id), 96);
        EXPECT_EQ(t.EachNumber(out, "sv_st3_st_a.add_dir", sv.id), sv.x > 240 ? -6 : 6);
    }
}

}  // namespace

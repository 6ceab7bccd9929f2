// Stage 6 played in the game's play harness from the stage tests' start room
// with a player nothing can hit and no input: the whole timeline from its
// title card through the midboss to the dialogue, and its waves with the
// timeline moved on past the midboss, so that no boss holds the maids back:
// the spawners' maids with their twin servants and the fruit pairs, and a
// saved frame of the maids with their servants beside a chain head trailing
// its rings.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_stage/stage_runs.h"

namespace {

using namespace stage_runs;

const Moment kStage6[] = {
    {0, "stage_title", 0, 0},          {200, "boss_st4m_appear", 128, 0},
    {1000, "de_maid_st6_a", 0, 0},     {2340, "maid_st6_b", 240, -16}, {2650, "de_fruit_st6_a", 0, 0},
    {4000, "talk_st6_a", 0, 0},
};

constexpr long kEnd = 4000;
// Past the midboss's entrance, before the maids' spawner.
constexpr long kFrom = 900, kWavesEnd = 2700;

bool Cyan(Rgb c) { return c.g > c.r + 50 && c.b > c.r + 50; }

TEST(StageSixRuns, TheStagePlaysItsTimelineFromTheTitleThroughTheMidbossToTheDialogue)
{
    const StageRun run = Play(6, 0, kEnd, {});
    ExpectPlayedThrough(run, kEnd);
    ExpectMoments(run, kStage6, kEnd);
    // The midboss comes under its gauge and hands over to its first spell
    // card 120 steps on.
    const long midboss = run.FrameOf(200);
    EXPECT_EQ(run.t.Count(midboss, "boss_gauge"), 1);
    const std::vector<Made> card = run.t.MadeOf("boss_st6m_sp1a");
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].frame, midboss + 119);
    // The spawner ends in its eighteenth alarm whether or not the midboss
    // held its maids back.
    const Made spawner = run.t.MadeOf("de_maid_st6_a").at(0);
    EXPECT_EQ(run.DestroyedAt(spawner.id), spawner.frame + 1020);
    EXPECT_LE(run.t.MadeOf("maid_st6_a").size(), 18u);
    EXPECT_EQ(run.t.Count(run.FrameOf(kEnd), "talk_st6_a"), 1);
}

TEST(StageSixRuns, WithNoBossOnTheFieldTheWavesComeInFull)
{
    // Step 1110: the first two maids at rest under the top edge with their
    // servants; a chain head set circling below them 70 steps before.
    constexpr long kShotStep = 1110, kChainStep = 1040;
    const long at = 91 + kShotStep - kFrom;
    SavedFrame shot;
    const StageRun run =
        Play(6, kFrom, kWavesEnd,
             {"make=" + std::to_string(91 + kChainStep - kFrom) + ":chain_test_driver", "--shot", std::to_string(at)},
             [&](const std::string& folder) { shot = SavedFrame::Read(folder, at, SavedFrame::kStageScreen); });
    ExpectPlayedThrough(run, kWavesEnd);
    ExpectMoments(run, kStage6, kWavesEnd);
    EXPECT_TRUE(run.t.MadeOf("boss_st4m_appear").empty());

    // Eighteen maids a second apart, right and left by turns, each with a
    // servant 50 pixels to either side made with it.
    ExpectLetIn(run, "de_maid_st6_a", "maid_st6_a", 60, 18);
    const std::vector<Made> maids = run.t.MadeOf("maid_st6_a");
    const std::vector<Made> servants = run.t.MadeOf("sv_st6_st_a");
    ASSERT_EQ(servants.size(), 2 * maids.size());
    for (size_t k = 0; k < maids.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(maids[k].x, k % 2 == 0 ? 400 : 32.977, 5e-4);
        EXPECT_EQ(maids[k].y, -16);
        EXPECT_EQ(servants[2 * k].frame, maids[k].frame);
        EXPECT_NEAR(servants[2 * k].x, maids[k].x - 50, 1e-3);
        EXPECT_NEAR(servants[2 * k + 1].x, maids[k].x + 50, 1e-3);
    }
    // The fruit's first pair at height 140 from beyond both edges, the
    // right one first, in the spawner's frame.
    const std::vector<Made> fruit = run.t.MadeOf("fruit_st6_a");
    ASSERT_GE(fruit.size(), 2u);
    EXPECT_EQ(fruit[0].frame, run.FrameOf(2650));
    EXPECT_EQ(fruit[0].x, 496);
    EXPECT_EQ(fruit[1].x, -16);
    EXPECT_EQ(fruit[0].y, 140);
    EXPECT_EQ(fruit[1].y, 140);

    // The picture: each maid under the top edge between its two purple
    // servant orbs.
    ASSERT_EQ(run.FrameOf(kShotStep), at);
    ASSERT_EQ(shot.width, 960);
    EXPECT_EQ(run.t.Count(at, "maid_st6_a"), 2);
    EXPECT_EQ(run.t.Count(at, "sv_st6_st_a"), 4);
    for (const Made& m : maids) {
        if (m.frame > at) continue;
        SCOPED_TRACE(m.id);
        const auto [mx, my] = run.t.at.at(at).at(m.id);
        EXPECT_GT(my, 60);
        EXPECT_LT(my, 130);
        EXPECT_GE(CountAround(shot, mx, my, 12, Lit), 20) << "the maid";
        EXPECT_GE(CountAround(shot, mx - 50, my, 10, Purple), 20) << "its left servant";
        EXPECT_GE(CountAround(shot, mx + 50, my, 10, Purple), 20) << "its right servant";
    }
    // The chain: a cyan head with a trail of lit links behind it.
    const std::vector<Made> heads = run.t.MadeOf("chainhead_normal");
    ASSERT_EQ(heads.size(), 1u);
    const auto [hx, hy] = run.t.at.at(at).at(heads[0].id);
    EXPECT_GE(CountAround(shot, hx, hy, 16, Cyan), 40) << "the head";
    int rings = 0, lit = 0;
    for (const Made& r : run.t.MadeOf("chainring_normal")) {
        const auto where = run.t.at.at(at).find(r.id);
        if (where == run.t.at.at(at).end()) continue;
        ++rings;
        lit += CountAround(shot, where->second.first, where->second.second, 4, Lit) >= 8;
    }
    EXPECT_GE(rings, 15) << "a second of rings at 4 pixels a step";
    EXPECT_GE(lit, rings - 2);
}

}  // namespace

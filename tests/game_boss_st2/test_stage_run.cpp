// The second stage played in the stage fixture's harness from just before
// its boss, with a player nothing can hit: the conversation brings the boss
// in and ends in its first attack, which charges and sweeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

TEST(BossSt2Stage, TheSecondStageReachesItsBoss)
{
    // The timeline moved on to just before the conversation; the accept key
    // tapped every 40 steps, as a reader would.
    std::vector<std::string> args = {"mode=0", "def=1", "chara=0", "stage=1", "muteki=1", "from=7490", "--press"};
    std::string taps = "60:90:3";
    for (int f = 150; f < 400; f += 40) taps += "," + std::to_string(f) + ":90:2";
    args.push_back(taps);
    setenv("LP_NUM_THREADS", "0", 0);
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 400, 5, args);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    EXPECT_EQ(t.room.at(400), "rm_stage_2");

    const std::vector<Made> talk = t.MadeOf("talk_st2_a");
    ASSERT_EQ(talk.size(), 1u);
    const std::vector<Made> appear = t.MadeOf("boss_st2_appear");
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0].x, 380);
    EXPECT_EQ(appear[0].y, -16);
    EXPECT_NEAR(XAt(t, appear[0].frame + 90, appear[0].id), 240, 1e-3);
    EXPECT_NEAR(YAt(t, appear[0].frame + 90, appear[0].id), 160, 1e-3);

    // The conversation's end: the gauge, and the entrance turned in place
    // into the first attack, which charges 10 steps later and sweeps at 70.
    const long ended = GoneAt(t, talk[0].id);
    ASSERT_GT(ended, appear[0].frame + 90);
    EXPECT_EQ(MadeIn(t, "boss_gauge", ended).size(), 1u);
    EXPECT_EQ(t.Count(ended, "boss_st2_appear"), 0);
    EXPECT_EQ(t.Count(ended, "boss_st2_n1"), 1);
    EXPECT_NEAR(XAt(t, ended, appear[0].id), 240, 1e-3);
    EXPECT_NEAR(YAt(t, ended, appear[0].id), 160, 1e-3);
    EXPECT_EQ(MadeIn(t, "ef_pow_charge", ended + 10).size(), 1u);
    EXPECT_EQ(MadeIn(t, "boss_st2_n1_shot_a", ended + 70).size(), 1u);
    EXPECT_FALSE(MadeIn(t, "tama_km_boss2_bara_mura", ended + 71).empty());
}

}  // namespace

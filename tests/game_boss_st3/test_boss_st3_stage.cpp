// The third stage played to its boss from the stage fixture's start room:
// the timeline moved on to shortly before the conversation, a player nothing
// can hit, the accept key tapped as a reader would; the boss comes in during
// the lines and opens its first attack when they end.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

TEST(BossSt3Stage, TheThirdStageReachesItsBoss)
{
    std::string taps = "60:90:3";
    for (int f = 150; f < 420; f += 40) taps += "," + std::to_string(f) + ":90:2";
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 420, 5,
                                            {"mode=0", "def=1", "chara=0", "muteki=1", "stage=2", "from=8500",
                                             "--press", taps, "-watch-each", "boss_base.hp"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    const std::vector<Made> talk = t.MadeOf("talk_st3_a");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_EQ(t.room.at(talk[0].frame), "rm_stage_3");
    const std::vector<Made> appear = t.MadeOf("boss_st3_appear");
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_GT(appear[0].frame, talk[0].frame);

    // The talk's end: the gauge, and the entrance turned in place into the
    // first attack, which charges 10 steps on and throws its emitters at 70.
    const long ended = t.DestroyedAt(talk[0].id);
    ASSERT_GT(ended, appear[0].frame);
    EXPECT_EQ(MadeIn(t, "boss_gauge", ended).size(), 1u);
    EXPECT_EQ(t.Count(ended, "boss_st3_appear"), 0);
    EXPECT_EQ(t.Count(ended, "boss_st3_n1"), 1);
    double x, y;
    ASSERT_TRUE(StoodAt(t, ended, appear[0].id, &x, &y));
    EXPECT_NEAR(x, 240, 1e-3);
    EXPECT_NEAR(y, 160, 1e-3);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.hp", appear[0].id), 720);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{ended + 10}));
    const std::vector<Made> emitters = t.MadeOf("boss_st3_n1_shot");
    ASSERT_FALSE(emitters.empty());
    EXPECT_EQ(FramesMaking(t, "boss_st3_n1_shot"), (std::vector<long>{ended + 70}));
    EXPECT_EQ(emitters.size() % 2, 0u);
    EXPECT_FALSE(t.MadeOf("tama_kome_boss3_fre").empty());
}

}  // namespace

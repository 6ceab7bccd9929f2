// The stages' first waves in the game's play harness, from a run started as
// the selection screens start one: the timeline starts with the stage's
// music, and each moment comes in its own step counted from there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"

namespace {

struct FirstWave {
    int stage;
    const char* room;
    int frames;
    const char* object;
    int step;  // of the timeline
    double x, y;
};

TEST(StageWaves, EachStagesFirstMomentComesAtItsStepAfterTheMusicStarts)
{
    const FirstWave kCases[] = {
        {1, "rm_stage_1", 200, "de_st1_sizer_a", 0, 370, -16},
        // Its spawner's first alarm, set in the timeline pass, runs in the
        // alarm pass of the same frame.
        {1, "rm_stage_1", 200, "sizer_st1_a", 0, 370, -16},
        {2, "rm_stage_2", 300, "enemy_maker_voon", 140, 160, 100},
        {3, "rm_stage_3", 260, "fairy_st3_a", 100, 400, -16},
    };
    for (const FirstWave& c : kCases) {
        SCOPED_TRACE(c.object);
        const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, c.frames, 5,
                                                {"mode=0", "def=1", "chara=0", "stage=" + std::to_string(c.stage - 1),
                                                 "-watch", "global.now_bgm"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long entered = t.FirstFrameIn(c.room);
        ASSERT_GT(entered, 0);
        // The controller's Alarm 10 starts the music and the timeline.
        long started = -1;
        for (long f = entered; f <= c.frames && started < 0; ++f)
            if (t.Watched(f, "global.now_bgm") != "-1") started = f;
        ASSERT_GT(started, entered);
        const std::vector<Made> made = t.MadeOf(c.object);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0].frame, started + 1 + c.step);
        EXPECT_EQ(made[0].x, c.x);
        EXPECT_EQ(made[0].y, c.y);
    }
}

TEST(StageWaves, TheFirstStagesBugSpawnersWaitAboveTheField)
{
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 100, 5, {"mode=0", "def=1", "chara=0"});
    ASSERT_EQ(t.status, 0) << t.errors;
    std::vector<std::pair<double, double>> at;
    for (const Made& m : t.MadeOf("de_st1_bug_a")) at.push_back({m.x, m.y});
    const std::vector<std::pair<double, double>> expected = {{0, -160}, {480, -1280}, {0, -1216}};
    EXPECT_EQ(at, expected);
    ASSERT_EQ(t.MadeOf("de_st1_bug_b").size(), 1u);
    EXPECT_EQ(t.MadeOf("de_st1_bug_b")[0].y, -512);
    EXPECT_TRUE(t.MadeOf("bug_st1_a").empty());
}

}  // namespace

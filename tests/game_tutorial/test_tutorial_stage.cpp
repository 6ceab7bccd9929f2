// The tutorial stage played live: its stage number, the silence of its
// first 30 steps and the music and timeline that start then, the slow scroll
// of stage 1's scenery, and the twenty caption texts it reads.
#include "tests/game_tutorial/tutorial_play.h"

namespace {
using namespace tutorial_test;

const char* const kRoom = "rm_stage_tutorial";

TEST(TutorialStage, IsStageZeroSilentFor30StepsThenStartsItsMusicAndTimeline)
{
    const HarnessTrace t = PlayTutorial(110, {"room=rm_stage_tutorial", "-watch", "global.stage", "-watch",
                                              "global.now_bgm", "-watch", "stage_tutorial.timeline_index", "-watch",
                                              "stage_tutorial.timeline_position", "-calls", "audio_"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long entry = t.FirstFrameIn(kRoom);
    ASSERT_GT(entry, 0);
    // Whatever played stops as the stage is made.
    EXPECT_FALSE(t.CallsNamed(entry, "audio_group_stop_all").empty());
    for (long k = 1; k < 30; ++k) {
        EXPECT_EQ(t.Watched(entry + k - 1, "global.stage"), "0");
        EXPECT_EQ(t.Watched(entry + k, "global.now_bgm"), "-1") << "after step " << k;
        EXPECT_EQ(t.Watched(entry + k, "stage_tutorial.timeline_index"), "-1") << "after step " << k;
    }
    EXPECT_EQ(t.FramesSounding("bgm_tutorial"), std::vector<long>{RoomStep(t, kRoom, 30)});
    EXPECT_EQ(t.Watched(entry + 30, "global.now_bgm"), "58");
    EXPECT_EQ(t.Watched(entry + 30, "stage_tutorial.timeline_index"), "8");
    EXPECT_EQ(Number(t, entry + 31, "stage_tutorial.timeline_position"), 1) << "it runs from position 0";
}

// The controller rises 0.25 a step; the scenery goes down one whole pixel
// every fourth step, the Begin Step after the pixel is owed; its alarm 0
// stops it.
TEST(TutorialStage, ScrollsTheSceneryAPixelEveryFourStepsUntilItsAlarm0)
{
    const HarnessTrace t = PlayTutorial(140, {"room=rm_stage_tutorial", "arm=120:stage_tutorial:0:1", "-watch",
                                              "stage_tutorial.background_y[0]", "-watch", "stage_tutorial.y",
                                              "-watch", "stage_tutorial.speed", "-watch", "stage_tutorial.alarm[0]",
                                              "-watch-each", "map_wood_a.y"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long entry = t.FirstFrameIn(kRoom);
    EXPECT_EQ(t.Watched(entry, "stage_tutorial.alarm[0]"), "11220");
    EXPECT_EQ(t.Watched(entry + 1, "stage_tutorial.background_y[0]"), "-43") << "floor(64 x -0.66666666)";
    EXPECT_EQ(Number(t, entry + 8, "stage_tutorial.y"), 62);
    const std::map<int, std::string> woods = t.EachOf(entry, "map_wood_a.y");
    ASSERT_FALSE(woods.empty());
    const int wood = woods.begin()->first;
    const double y0 = t.EachNumber(entry, "map_wood_a.y", wood);
    for (long k = 1; k <= 40; ++k)
        EXPECT_EQ(t.EachNumber(entry + k, "map_wood_a.y", wood), y0 + (k - 1) / 4) << "after step " << k;

    // Stopped: the alarm armed by the probe at the end of harness step 120.
    EXPECT_EQ(t.Watched(122, "stage_tutorial.speed"), "0");
    const double stopped = t.EachNumber(124, "map_wood_a.y", wood);
    for (long f = 125; f <= 140; ++f) EXPECT_EQ(t.EachNumber(f, "map_wood_a.y", wood), stopped);
}

// Keys 0 to 18 and an extra 20 in a language file of the save area: the
// stage reads 0 to 19 and no more, and 19 reads "error".
TEST(TutorialStage, ReadsCaptionKeys0To19AndAMissingOneReadsError)
{
    const auto prepare = [](const std::string& folder) {
        std::string text = "[text]\r\n";
        for (int k = 0; k <= 20; ++k)
            if (k != 19) text += std::to_string(k) + "=\"Caption " + std::to_string(k) + "\"\r\n";
        std::system(("mkdir -p '" + folder + "/shmup/language/jpn'").c_str());
        WriteFile(folder + "/shmup/language/jpn/tutorial", text);
    };
    const HarnessTrace t = PlayTutorial(64, {"room=rm_stage_tutorial", "-calls", "ini_read_string", "-watch-each",
                                             "stage_tutorial.text[0]", "-watch-each", "stage_tutorial.text[18]",
                                             "-watch-each", "stage_tutorial.text[19]"},
                                        prepare);
    ASSERT_EQ(t.status, 0) << t.errors;
    const long entry = t.FirstFrameIn(kRoom);
    std::vector<std::string> keys;
    for (const std::string& call : t.CallsNamed(entry, "ini_read_string")) keys.push_back(call);
    ASSERT_EQ(keys.size(), 20u);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(keys[k], "ini_read_string \"text\" \"" + std::to_string(k) + "\" \"error\"");
    const auto text = [&](int k) {
        const auto each = t.EachOf(entry, "stage_tutorial.text[" + std::to_string(k) + "]");
        return each.empty() ? std::string("none") : each.begin()->second;
    };
    EXPECT_EQ(text(0), "Caption 0");
    EXPECT_EQ(text(18), "Caption 18");
    EXPECT_EQ(text(19), "error");
}

}  // namespace

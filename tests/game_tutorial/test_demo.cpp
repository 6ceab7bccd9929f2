// The shipped "tutorial.demo": recorded again from its input script it is
// the same file byte for byte; played from the title's Tutorial entry it
// flies the recorded run, shows the twenty captions at their timeline steps
// and returns to the title when the recorded input runs out. A file in the
// save area that is no replay leaves the title on its menu.
#include <algorithm>
#include <future>

#include "tests/game_tutorial/tutorial_play.h"
#include "tests/support/saved_frame.h"

namespace {
using namespace tutorial_test;

const char* const kRoom = "rm_stage_tutorial";
// From the logo: accept skips it, and the title starts 80 steps later; there
// the cursor goes down twice to Tutorial, and accept.
const char* const kToTutorial = "30:90:1,139:40:1,143:40:1,147:90:1";
constexpr uint32_t kRecordSeed = 1;  // as record_demo.cmake runs it

struct Caption {
    long step;  // of the timeline
    int wait;
};
const Caption kCaptions[] = {{110, 200},  {330, 200},  {550, 200},  {770, 200},  {990, 200},
                             {1210, 420}, {1650, 200}, {1870, 200}, {2100, 200}, {2320, 300},
                             {2640, 300}, {2960, 300}, {3280, 200}, {3500, 200}, {3720, 300},
                             {4040, 300}, {4360, 200}, {4580, 300}, {4900, 300}, {5220, 240}};
// The timeline starts at position 0 in the stage's step 30; its moment of
// timeline step T runs in the stage's step 31 + T.
constexpr long kTimelineLag = 31;
// A step of caption 14's fans in which the ship grazes.
constexpr long kGrazingStep = 3860;

HarnessTrace PlayFromTitle(int frames, const std::vector<std::string>& extra, const Test_FolderHook& prepare = {},
                           const Test_FolderHook& inspect = {})
{
    std::vector<std::string> args = {"--press", kToTutorial};
    args.insert(args.end(), extra.begin(), extra.end());
    return Test_PlayHarness(PLAY_GAME, frames, 7, args, prepare, inspect);
}

TEST(TutorialDemo, ReRecordsToTheShippedBytesAndPlaysBackFromTheTitleToItsEnd)
{
    const DemoScript script = ReadDemoScript();
    ASSERT_GT(script.frames, 5520);
    const std::string shipped = ReadFile(SHIPPED_DEMO);
    ASSERT_FALSE(shipped.empty());

    // The recording and the playback run side by side.
    std::string recorded;
    std::vector<std::string> recordArgs = {"room=rm_stage_tutorial"};
    recordArgs.insert(recordArgs.end(), script.tokens.begin(), script.tokens.end());
    for (const char* w : {"player.x", "player.y", "global.rest", "replay_manager.count"})
        recordArgs.insert(recordArgs.end(), {"-watch", w});
    auto recording = std::async(std::launch::async, [&] {
        return Test_PlayHarness(PLAY_TUTORIAL, script.frames, kRecordSeed, recordArgs, {},
                                [&](const std::string& folder) { recorded = ReadFile(folder + "/shmup/tutorial.demo"); });
    });
    SavedFrame grazing;
    const long titleToStage = 207;  // checked below
    const HarnessTrace play = PlayFromTitle(
        int(titleToStage + script.frames), {"-watch", "player.x", "-watch", "player.y", "-watch", "global.graze",
                                            "--shot", std::to_string(titleToStage + kGrazingStep)},
        {}, [&](const std::string& folder) {
            grazing = SavedFrame::Read(folder, titleToStage + kGrazingStep, SavedFrame::kStageScreen);
        });
    const HarnessTrace record = recording.get();
    ASSERT_EQ(record.status, 0) << record.errors;
    ASSERT_EQ(play.status, 0) << play.errors;

    EXPECT_TRUE(recorded == shipped) << "re-recorded " << recorded.size() << " bytes, shipped " << shipped.size();

    const long recEntry = record.FirstFrameIn(kRoom), entry = play.FirstFrameIn(kRoom);
    ASSERT_GT(recEntry, 0);
    ASSERT_EQ(entry, titleToStage);
    // The saved run's length: the stage's frames up to the save.
    long saveFrame = 0;
    for (const std::string& token : script.tokens)
        if (token.rfind("save=", 0) == 0) saveFrame = std::atol(token.c_str() + 5);
    const long length = long(Number(record, saveFrame + 1, "replay_manager.count"));
    ASSERT_GT(length, 5520);
    EXPECT_EQ(record.Watched(saveFrame, "global.rest"), "2") << "no life lost";

    // The playback flies the recording's path, step by step.
    long differing = 0;
    for (long k = 0; k < length; ++k)
        for (const char* w : {"player.x", "player.y"})
            if (play.Watched(entry + k, w) != record.Watched(recEntry + k, w) && differing++ < 5)
                ADD_FAILURE() << w << " after stage step " << k << ": " << play.Watched(entry + k, w)
                              << " in the playback, " << record.Watched(recEntry + k, w) << " recorded";
    EXPECT_EQ(differing, 0);

    // Its end: the stage lasts the recorded length; then the title.
    long last = entry;
    while (play.room.count(last + 1) && play.room.at(last + 1) == kRoom) ++last;
    EXPECT_EQ(last - entry + 1, length);
    EXPECT_EQ(play.room.rbegin()->second, "rm_title");

    // The captions, one at a time, at their timeline steps (the sound each
    // makes as it goes is drowned here by the ship's own shot sound).
    const std::vector<Made> captions = play.MadeOf("tutorial_text");
    ASSERT_EQ(captions.size(), std::size(kCaptions));
    for (size_t k = 0; k < captions.size(); ++k) {
        EXPECT_EQ(captions[k].frame, entry + kTimelineLag + kCaptions[k].step) << "caption " << k;
        EXPECT_EQ(captions[k].x, 480);
        EXPECT_EQ(captions[k].y, 460);
        EXPECT_EQ(play.DestroyedAt(captions[k].id), captions[k].frame + kCaptions[k].wait - 1) << "caption " << k;
    }
    for (const auto& [frame, counts] : play.counts) EXPECT_LE(play.Count(frame, "tutorial_text"), 1) << frame;

    // The grazing frame: a caption up, the graze count rising, and a picture.
    EXPECT_EQ(play.Count(entry + kGrazingStep, "tutorial_text"), 1);
    EXPECT_GT(Number(play, entry + kGrazingStep, "global.graze"), Number(play, entry + kGrazingStep - 1, "global.graze"));
    EXPECT_FALSE(grazing.Empty());
}

// Caption 1 opens as the first six sizers come down, two of them from one point.
TEST(TutorialDemo, ShowsItsSecondCaptionOverTheFirstSizers)
{
    const long entry = 207;
    const long moment1 = entry + kTimelineLag + 330;
    SavedFrame picture;
    const HarnessTrace play = PlayFromTitle(int(moment1 + 40), {"--shot", std::to_string(moment1 + 30), "-watch-each",
                                                                "tutorial_text.text", "-watch-each", "sizer_t_a.speed"},
                                            {}, [&](const std::string& folder) {
                                                picture = SavedFrame::Read(folder, moment1 + 30);
                                            });
    ASSERT_EQ(play.status, 0) << play.errors;
    ASSERT_EQ(play.FirstFrameIn(kRoom), entry);
    // In the order made.
    std::vector<Made> sizers = play.MadeIn("sizer_t_a", moment1);
    std::sort(sizers.begin(), sizers.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    ASSERT_EQ(sizers.size(), 6u);
    const double xs[] = {240, 240, 140, 60, 340, 420}, speeds[] = {4, 7, 6, 5, 6, 5};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(sizers[k].x, xs[k]);
        EXPECT_EQ(sizers[k].y, -16);
        EXPECT_NEAR(play.EachNumber(moment1, "sizer_t_a.speed", sizers[k].id), speeds[k], 0.2) << "sizer " << k;
    }
    const std::vector<Made> captions = play.MadeIn("tutorial_text", moment1);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(play.EachOf(moment1, "tutorial_text.text").begin()->second,
              "Arrow keys move your ship. Hold Z to fire at what comes from above.");
    ASSERT_FALSE(picture.Empty());
    // The caption's grey letters across the middle of the window, where
    // the scenery has none.
    int letters = 0;
    for (int y = 452; y < 468; ++y)
        for (int x = 200; x < 760; ++x) {
            const uint32_t c = picture.Pixel(x, y);
            letters += SavedFrame::Red(c) >= 120 && SavedFrame::Red(c) == SavedFrame::Green(c) &&
                       SavedFrame::Green(c) == SavedFrame::Blue(c);
        }
    EXPECT_GT(letters, 200);
}

// Written into the save area, a file that is no replay, or a replay of no
// play mode, shadows the shipped demo: the title refuses it and stays.
TEST(TutorialDemo, ADamagedDemoInTheSaveAreaLeavesTheTitleOnItsMenu)
{
    for (const std::string& bytes : {std::string("not a replay at all"), std::string("eyAibW9kZSI6IDcgfQ==")}) {
        const HarnessTrace t = PlayFromTitle(200, {"-watch", "title_menu.move_flag"}, [&](const std::string& folder) {
            std::system(("mkdir -p '" + folder + "/shmup'").c_str());
            WriteFile(folder + "/shmup/tutorial.demo", bytes);
        });
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.SoundsIn(147, "se_ng"), 1) << bytes;
        EXPECT_EQ(t.Watched(160, "title_menu.move_flag"), "0") << bytes;
        EXPECT_EQ(t.FirstFrameIn(kRoom), -1) << bytes;
        EXPECT_EQ(t.room.rbegin()->second, "rm_title") << bytes;
    }
}

}  // namespace

// Leaving a run and restarting it from the pause menu, by keys, in the game's
// play harness: the closing steps, the curtain and the room that follows.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_pause/pause_script.h"
#include "tests/support/play_trace.h"
#include "tests/support/trace_compare.h"

namespace {

constexpr long kPauseAfter = 40;
constexpr int kClosingSteps = 31;

// The pause after stage frame 40, then the keys for the menu.
HarnessTrace PauseAndChoose(std::initializer_list<const char*> keys)
{
    std::vector<std::string> args = {"hold=U:1-20", "hold=E:" + std::to_string(kPauseAfter)};
    Append(args, MenuTaps(kPauseAfter, 30, 4, keys));
    Append(args, {"-watch", "global.quit_flag", "-watch", "pause_menu.now"});
    // Long enough for the woken stage to act, short of the restarted stage's own
    // pause at its frame 40.
    return Test_PlayHarness(PLAY_PAUSE, 200, 5, args);
}

// The first frame after which the watched value was `value`; -1 when never.
long FirstWatched(const HarnessTrace& t, const std::string& expression, const std::string& value)
{
    for (const auto& [frame, values] : t.watch)
        if (const auto v = values.find(expression); v != values.end() && v->second == value) return frame;
    return -1;
}

bool Has(const std::vector<std::pair<int, std::string>>& list, const std::string& object)
{
    for (const auto& [id, o] : list)
        if (o == object) return true;
    return false;
}

bool Sounded(const HarnessTrace& t, long frame, const std::string& sound)
{
    const auto f = t.sounds.find(frame);
    if (f == t.sounds.end()) return false;
    for (const std::string& s : f->second)
        if (s == sound) return true;
    return false;
}

// "run MANAGER HAS_INPUT1 HAS_SEED1 RECORD", noted at each stage's first
// frame and each stop's first step.
struct RunNote {
    long frame;
    int manager, hasInput, hasSeed;
    long record;
};
std::vector<RunNote> RunNotes(const HarnessTrace& t)
{
    std::vector<RunNote> out;
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& n : notes) {
            if (n.rfind("run ", 0) != 0) continue;
            RunNote r{frame, 0, 0, 0, 0};
            std::istringstream(n.substr(4)) >> r.manager >> r.hasInput >> r.hasSeed >> r.record;
            out.push_back(r);
        }
    return out;
}

// What the pause and its closing leave in common: the confirmation was
// accepted in frame `ok`, the pause drawer ran its 31 closing steps, woke the
// stage and left the curtain in the last of them.
void ExpectClosedWithCurtain(const HarnessTrace& t, long ok)
{
    EXPECT_TRUE(Sounded(t, ok, "se_accept"));
    const long last = ok + kClosingSteps - 1;  // the step that closed in `ok` counts as the first
    for (long f = ok; f < last; ++f) EXPECT_EQ(t.Count(f, "pause_drawer"), 1) << f;
    EXPECT_TRUE(Has(t.destroyed.at(last), "pause_drawer"));
    EXPECT_TRUE(Has(t.destroyed.at(last), "pause_menu"));
    ASSERT_EQ(t.MadeOf("blackout_curtain").size(), 1u);
    EXPECT_EQ(t.MadeOf("blackout_curtain")[0].frame, last);
    EXPECT_TRUE(Has(t.activated.at(last), "stage_1"));
    EXPECT_EQ(t.room.at(last), "rm_stage_1");
}

TEST(QuitAndRetry, OkOnQuitLeavesForTheBackRoomAfterTheClosingAndTheCurtain)
{
    const HarnessTrace t = PauseAndChoose({"D", "Z", "Z"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long ok = FirstWatched(t, "global.quit_flag", "1");
    ASSERT_GT(ok, 0) << "quit was never chosen";
    EXPECT_EQ(t.Watched(ok - 1, "pause_menu.now"), "1");  // "Quit"
    EXPECT_EQ(t.Count(ok, "pause_menu_sub"), 1);
    ExpectClosedWithCurtain(t, ok);
    // The woken stage reads the flag in its next begin step and leaves.
    const long leave = ok + kClosingSteps;
    EXPECT_EQ(t.room.at(leave), "rm_title");
    EXPECT_EQ(t.FirstFrameIn("rm_title"), leave);
    EXPECT_EQ(t.Watched(leave, "global.quit_flag"), "0");
    EXPECT_TRUE(Has(t.destroyed.at(leave), "stage_1"));
}

TEST(QuitAndRetry, OkOnRetryRestartsTheRunWithANewReplayMap)
{
    // Up from "Resume" wraps to "Retry", the last entry.
    const HarnessTrace t = PauseAndChoose({"U", "Z", "Z"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long ok = FirstWatched(t, "global.quit_flag", "2");
    ASSERT_GT(ok, 0) << "retry was never chosen";
    EXPECT_EQ(t.Watched(ok - 1, "pause_menu.now"), "3");
    ExpectClosedWithCurtain(t, ok);
    const long restart = ok + kClosingSteps;
    EXPECT_EQ(t.Watched(restart, "global.quit_flag"), "0");
    EXPECT_EQ(t.room.at(restart), "rm_stage_1");
    for (const auto& [frame, room] : t.room) {
        if (frame > ok) {
            EXPECT_EQ(room, "rm_stage_1") << frame;
        }
    }
    // The stage starts again: a new controller, a new replay manager whose
    // map holds the new stage's seed but not the old run's recorded input,
    // and a record that starts again from its first frame.
    // The room's own instances keep their ids; those the stage makes are new.
    const std::vector<Made> players = t.MadeOf("player_eldy");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].frame, restart);
    const std::vector<Made> managers = t.MadeOf("replay_manager");
    ASSERT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers[1].frame, restart);
    const std::vector<RunNote> runs = RunNotes(t);
    ASSERT_EQ(runs.size(), 3u);  // the first stage, the pause, the restarted stage
    EXPECT_EQ(runs[0].hasInput, 0);
    EXPECT_EQ(runs[0].hasSeed, 1);
    EXPECT_EQ(runs[0].record, 1);
    // The pause kept the first run's input in its map; the menus' own input records nothing.
    EXPECT_EQ(runs[1].manager, runs[0].manager);
    EXPECT_EQ(runs[1].hasInput, 1);
    EXPECT_EQ(runs[1].record, 0);
    EXPECT_EQ(runs[2].frame, restart + 1);
    EXPECT_EQ(runs[2].manager, managers[1].id);
    EXPECT_NE(runs[2].manager, runs[0].manager);
    EXPECT_EQ(runs[2].hasInput, 0);
    EXPECT_EQ(runs[2].hasSeed, 1);
    EXPECT_EQ(runs[2].record, 1);
}

// A run retried from its first pause, played on and saved in a pause of the
// retried stage: the file holds only the retried stage and plays it back
// frame for frame, and "Replay Again" in the end-of-replay menu plays it
// once more the same.
TEST(QuitAndRetry, TheReplaySavedAfterARetryPlaysTheRetriedRunAgainAndAgain)
{
    constexpr long kSaveAt = 150;
    std::vector<std::string> args = {"power=3", "hold@1=E:" + std::to_string(kPauseAfter)};
    for (const std::string& hold : {"U:1-40", "Z:20-110", "X:80", "L:90-120"}) args.push_back("hold@2=" + hold);
    args.push_back("hold@2=E:" + std::to_string(kSaveAt));
    Append(args, MenuTaps(kPauseAfter, 30, 4, {"U", "Z", "Z"}));  // "Retry", "OK!"
    std::vector<std::string> save = MenuTaps(kSaveAt, 30, 4, {"D", "D", "Z"});
    Append(save, MenuTaps(kSaveAt, 70, 4, {"Z"}));
    Append(save, MenuTaps(kSaveAt, 90, 4, {"Z", "U", "L", "Z"}));  // "A", the end cell
    for (std::string& token : save) token.replace(0, 4, "menu@2");
    Append(args, save);
    SlotFile slot;
    const HarnessTrace live = Test_PlayHarness(PLAY_PAUSE, 520, 5, args, {},
                                               [&](const std::string& folder) { slot = ReadSlotFile(folder); });
    ASSERT_EQ(live.status, 0) << live.errors;
    ASSERT_FALSE(slot.bytes.empty()) << "no replay was saved";
    const std::vector<RunNote> runs = RunNotes(live);
    ASSERT_EQ(runs.size(), 4u);  // each stage's start and its pause
    const std::vector<ComparedFrame> retried = Test_NotedFrames(live, "sf", {"replay_manager"}, runs[2].frame);
    ASSERT_EQ(retried.size(), size_t(kSaveAt));

    // The playback ends after the stage frames saved; its menu's second
    // entry plays the replay again.
    std::vector<std::string> again;
    for (const std::string& token : MenuTaps(kSaveAt, 30, 4, {"D", "Z"})) again.push_back("menu@1" + token.substr(4));
    const HarnessTrace played = PlaySlotFile(slot, 560, again);
    ASSERT_EQ(played.status, 0) << played.errors;
    const std::vector<RunNote> plays = RunNotes(played);
    ASSERT_EQ(plays.size(), 4u);  // each playback's start and its end
    EXPECT_EQ(plays[0].record, long(kSaveAt) + 1);
    EXPECT_EQ(plays[2].record, long(kSaveAt) + 1);
    EXPECT_EQ(Test_FirstDifference(retried, Test_NotedFrames(played, "sf", {"replay_manager"}), size_t(kSaveAt)), "");
    EXPECT_EQ(Test_FirstDifference(retried, Test_NotedFrames(played, "sf", {"replay_manager"}, plays[2].frame),
                                   size_t(kSaveAt)),
              "");
    EXPECT_EQ(played.MadeOf("pause_menu").size(), 2u);
    const long last = played.watch.rbegin()->first;
    EXPECT_EQ(played.Watched(last, "global.pause_type"), "3");
    EXPECT_EQ(played.Watched(last, "pause_menu.menu_type"), "3");
}

}  // namespace

// A recorded run of stage 1, paused by its menu key and resumed twice in the
// middle, then paused again and saved into slot 0 through the menus by keys;
// a second run plays the file back: the stage frames of both runs are the
// same, instance by instance, with the same counts and random generator.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/base64.h"
#include "tests/game_pause/pause_script.h"
#include "tests/support/play_trace.h"
#include "tests/support/trace_compare.h"

namespace {

constexpr long kFirstPause = 100;   // resumed through "Resume"
constexpr long kSecondPause = 200;  // resumed by the menu key
constexpr long kSaveFrame = 300;    // saved here
constexpr int kLiveFrames = 760;
constexpr int kPlayFrames = 480;

// The room speeds noted as they changed, in order.
std::vector<std::string> Speeds(const HarnessTrace& t)
{
    std::vector<std::string> out;
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& n : notes)
            if (n.rfind("speed ", 0) == 0) out.push_back(n.substr(6, n.find(' ', 6) - 6));
    return out;
}

// The stage controller notes every frame; the replay manager is made before
// the stage in a playback and after it in a live run.
std::vector<ComparedFrame> StageFrames(const HarnessTrace& t) { return Test_NotedFrames(t, "sf", {"replay_manager"}); }

std::vector<std::string> LiveScript()
{
    std::vector<std::string> s = {"power=3",       "hold=U:1-40",    "hold=Z:20-110",  "hold=L:60-90",
                                  "hold=R:130-170", "hold=X:150",     "hold=S:180-230", "hold=DZ:190-260",
                                  "hold=E:" + std::to_string(kFirstPause),
                                  "hold=E:" + std::to_string(kSecondPause),
                                  "hold=E:" + std::to_string(kSaveFrame)};
    Append(s, MenuTaps(kFirstPause, 30, 4, {"Z"}));   // "Resume"
    Append(s, MenuTaps(kSecondPause, 30, 4, {"E"}));  // the menu key
    // "Save Replay", whose list opens 16 steps later; slot 0; "AB" and the end cell.
    Append(s, MenuTaps(kSaveFrame, 30, 4, {"D", "D", "Z"}));
    Append(s, MenuTaps(kSaveFrame, 70, 4, {"Z"}));
    Append(s, MenuTaps(kSaveFrame, 90, 4, {"Z", "R", "Z", "U", "L", "L", "Z"}));
    return s;
}

struct Recorded {
    HarnessTrace trace;
    SlotFile slot;
    std::vector<std::string> slotRows;  // the first row of the slot list as it changed
};

Recorded RecordRun()
{
    Recorded r;
    const std::vector<std::string> args = [] {
        std::vector<std::string> a = LiveScript();
        Append(a, {"-watch", "replay_nameentry.text", "-watch", "replay_save_list.tex_list[0]"});
        return a;
    }();
    r.trace = Test_PlayHarness(PLAY_PAUSE, kLiveFrames, 5, args, {}, [&](const std::string& folder) {
        r.slotRows = WatchedValues(folder, "replay_save_list.tex_list[0]");
        r.slot = ReadSlotFile(folder);
    });
    return r;
}

HarnessTrace PlayBack(const Recorded& r, const std::vector<std::string>& tokens)
{
    return PlaySlotFile(r.slot, kPlayFrames, tokens);
}

class ReplayIdentity : public ::testing::Test {
protected:
    static void SetUpTestSuite() { recorded_ = new Recorded(RecordRun()); }
    static void TearDownTestSuite()
    {
        delete recorded_;
        recorded_ = nullptr;
    }
    static Recorded* recorded_;
};
Recorded* ReplayIdentity::recorded_ = nullptr;

TEST_F(ReplayIdentity, TheLiveRunPausesByItsKeyAndSavesThroughTheMenus)
{
    const Recorded& r = *recorded_;
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    // Three pauses, each opened by the menu key the stage read.
    EXPECT_EQ(r.trace.MadeOf("pauser").size(), 3u);
    EXPECT_EQ(r.trace.MadeOf("pause_drawer").size(), 3u);
    EXPECT_EQ(r.trace.MadeOf("pause_menu").size(), 3u);
    EXPECT_EQ(r.trace.MadeOf("replay_save_list").size(), 1u);
    EXPECT_EQ(r.trace.MadeOf("replay_nameentry").size(), 1u);
    ASSERT_FALSE(r.slot.bytes.empty()) << "no replay was saved";
    // The name grew by the two letters, and the list's row shows the new file.
    std::vector<std::string> names;
    for (const auto& [frame, values] : r.trace.watch)
        if (const auto v = values.find("replay_nameentry.text"); v != values.end() && v->second != "undefined" &&
                                                                  (names.empty() || names.back() != v->second))
            names.push_back(v->second);
    EXPECT_EQ(names, (std::vector<std::string>{"", "A", "AB"}));
    // (The list sleeps while the name entry is open.)
    ASSERT_EQ(r.slotRows.size(), 4u);
    EXPECT_EQ(r.slotRows[0], "undefined");
    EXPECT_EQ(r.slotRows[1].find("00 --------"), 0u) << r.slotRows[1];
    EXPECT_EQ(r.slotRows[2], "undefined");
    EXPECT_EQ(r.slotRows[3].find("00 AB "), 0u) << r.slotRows[3];
    // The slot holds the map's text in base64: the name typed, and one input
    // frame for every stage frame and for each of the three steps that
    // stopped the stage (their begin steps read the input before the stop).
    std::vector<unsigned char> text(r.slot.bytes.size());
    const size_t n = Base64_Decode(r.slot.bytes.c_str(), text.size(), text.data(), false);
    const std::string map(reinterpret_cast<const char*>(text.data()), n);
    EXPECT_NE(map.find("\"name\": \"AB\""), std::string::npos) << map.substr(0, 200);
    EXPECT_NE(map.find("\"length1\": " + std::to_string(kSaveFrame + 3) + ","), std::string::npos);
    EXPECT_NE(map.find("\"mid_end1\": 1,"), std::string::npos);
    // The stage ran to the third pause and stood still from then on.
    const std::vector<ComparedFrame> live = StageFrames(r.trace);
    ASSERT_EQ(live.size(), size_t(kSaveFrame));
    // The stage stood still while the first two menus were open, each from
    // its menu key to the resume and the 31 closing steps, and nowhere else.
    std::vector<size_t> gaps;
    for (size_t k = 0; k + 1 < live.size(); ++k)
        if (live[k + 1].frame - live[k].frame > 1) {
            gaps.push_back(k + 1);
            EXPECT_GE(live[k + 1].frame - live[k].frame, 31 + 31) << "after stage frame " << k + 1;
        }
    EXPECT_EQ(gaps, (std::vector<size_t>{size_t(kFirstPause), size_t(kSecondPause)}));
    // The frames compared hold play worth comparing: shots, the bomb, the
    // generator drawn from.
    std::set<std::string> digests;
    bool shots = false, bomb = false;
    for (const ComparedFrame& f : live) {
        digests.insert(f.random);
        shots = shots || f.instances.find(" shot_el ") != std::string::npos;
        bomb = bomb || f.instances.find(" buster_part ") != std::string::npos;
    }
    EXPECT_TRUE(shots);
    EXPECT_TRUE(bomb);
    EXPECT_GT(digests.size(), 10u);
}

TEST_F(ReplayIdentity, APlaybackOfTheSavedFileRepeatsTheRunFrameForFrame)
{
    const Recorded& r = *recorded_;
    ASSERT_FALSE(r.slot.bytes.empty()) << "no replay was saved\n" << r.trace.errors;
    const std::vector<ComparedFrame> live = StageFrames(r.trace);

    const HarnessTrace played = PlayBack(r, {});
    ASSERT_EQ(played.status, 0) << played.errors;
    const std::vector<ComparedFrame> frames = StageFrames(played);
    EXPECT_EQ(Test_FirstDifference(live, frames, size_t(kSaveFrame)), "");
    // The recorded pauses, the last one included, are only short freezes in a playback.
    EXPECT_EQ(played.MadeOf("rep_pause").size(), 3u);
    EXPECT_EQ(played.MadeOf("pause_drawer").size(), 1u);  // the end of the replay
    // The recorded length ends the playback in the end-of-replay menu.
    const long last = played.watch.rbegin()->first;
    EXPECT_EQ(played.Watched(last, "global.pause_type"), "3");
    EXPECT_EQ(played.Watched(last, "pause_menu.menu_type"), "3");
    EXPECT_EQ(Speeds(played), std::vector<std::string>{"60"});
}

// Fast forward, with every draw pass skipped: play never hangs on drawing.
TEST_F(ReplayIdentity, FastForwardPlaysTheSameFrames)
{
    const Recorded& r = *recorded_;
    ASSERT_FALSE(r.slot.bytes.empty()) << "no replay was saved\n" << r.trace.errors;
    const HarnessTrace fast = PlayBack(r, {"hold=Z:1-100000", "nodraw=1", "-calls", "draw_"});
    ASSERT_EQ(fast.status, 0) << fast.errors;
    const std::vector<ComparedFrame> frames = StageFrames(fast);
    EXPECT_EQ(Test_FirstDifference(StageFrames(r.trace), frames, size_t(kSaveFrame)), "");
    for (const ComparedFrame& f : frames)
        for (const std::string& call : fast.calls.count(f.frame) ? fast.calls.at(f.frame) : std::vector<std::string>{})
            ASSERT_EQ(call.rfind("draw_enable_drawevent", 0), 0u) << "drawn in harness frame " << f.frame << ": " << call;
    // Z ran the stage at 400 steps a second from its first step (the probe
    // sleeps through the freezes) until the end-of-replay menu.
    EXPECT_EQ(Speeds(fast), (std::vector<std::string>{"60", "400", "60"}));
    const long last = fast.watch.rbegin()->first;
    EXPECT_EQ(fast.Watched(last, "global.pause_type"), "3");
}

}  // namespace

// A recorded run of stage 1, stopped and resumed in the middle and saved
// into slot 0, played back from the file: the stage frames of both runs are
// the same, instance by instance, with the same random generator.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"

namespace {

namespace fs = std::filesystem;

// One stage frame: its note of every instance and where it stood, and the
// object counts and the generator's digest after the frame.
struct StageFrame {
    std::string instances;
    std::map<std::string, int> counts;
    std::string random;
};

// The pause's own objects, which a stopping frame may already hold.
bool PauseObject(const std::string& object)
{
    for (const char* o : {"pauser", "pause_drawer", "pause_menu", "pause_menu_sub", "blackout_curtain"})
        if (object == o) return true;
    return false;
}

std::vector<StageFrame> StageFrames(const HarnessTrace& t)
{
    std::vector<StageFrame> out;
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& note : notes) {
            if (note.rfind("sf ", 0) != 0) continue;
            // "sf K objects... pause_probe ID": the trailing object and id are the writer's.
            std::string text = note.substr(note.find(' ', 3) + 1);
            text = text.substr(0, text.rfind(" pause_probe "));
            // A stop and its end reorder the room's list: instances compare
            // as a sorted list of (object, x, y).
            std::istringstream words(text);
            std::vector<std::string> instances;
            for (std::string object, x, y; words >> object >> x >> y;)
                if (!PauseObject(object)) instances.push_back(object + " " + x + " " + y);
            std::sort(instances.begin(), instances.end());
            text.clear();
            for (const std::string& i : instances) text += i + ",";
            const auto counts = t.counts.find(frame);
            const auto random = t.random.find(frame);
            std::map<std::string, int> counted;
            if (counts != t.counts.end())
                for (const auto& [object, n] : counts->second)
                    if (!PauseObject(object)) counted[object] = n;
            out.push_back({text, counted,
                           random == t.random.end() ? "" : random->second});
        }
    return out;
}

constexpr int kSaveFrame = 300;

// Moves, shoots, bombs, stops for 40 frames at 120 and saves at 300.
const std::vector<std::string> kLive = {
    "power=3",     "hold=U:1-40",   "hold=Z:20-110", "hold=L:60-90", "hold=R:130-170",
    "hold=X:150",  "hold=S:180-230", "hold=DZ:200-260", "pause=120:40", "save=" + std::to_string(kSaveFrame)};

struct Recorded {
    HarnessTrace trace;
    std::string relative;  // the slot file, inside the save folder
    std::string bytes;
};

Recorded RecordRun()
{
    Recorded r;
    r.trace = Test_PlayHarness(PLAY_PAUSE, kSaveFrame + 200, 5, kLive, {}, [&](const std::string& folder) {
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.path().filename() == "sk01_00.rpy") {
                r.relative = fs::relative(e.path(), folder).string();
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                r.bytes = bytes.str();
            }
    });
    return r;
}

HarnessTrace PlayBack(const Recorded& r, const std::vector<std::string>& tokens)
{
    std::vector<std::string> args = {"play=1", "power=3", "-watch", "global.pause_type"};
    args.insert(args.end(), tokens.begin(), tokens.end());
    return Test_PlayHarness(PLAY_PAUSE, kSaveFrame + 200, 5, args, [&](const std::string& folder) {
        const fs::path file = fs::path(folder) / r.relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << r.bytes;
    });
}

void ExpectSameFrames(const std::vector<StageFrame>& live, const std::vector<StageFrame>& played)
{
    ASSERT_GE(live.size(), size_t(kSaveFrame));
    ASSERT_GE(played.size(), size_t(kSaveFrame));
    for (size_t k = 0; k < size_t(kSaveFrame); ++k) {
        SCOPED_TRACE("stage frame " + std::to_string(k + 1));
        if (played[k].instances != live[k].instances) {
            size_t at = 0;
            while (at < live[k].instances.size() && played[k].instances[at] == live[k].instances[at]) ++at;
            const size_t from = live[k].instances.rfind(',', at) == std::string::npos ? 0 : live[k].instances.rfind(',', at);
            FAIL() << "live: " << live[k].instances.substr(from, 120) << "\nplayed: " << played[k].instances.substr(from, 120);
        }
        // A frame at whose end a run stopped counts only what a stop leaves.
        if (played[k].counts.count("stage_1") && live[k].counts.count("stage_1"))
            ASSERT_EQ(played[k].counts, live[k].counts);
        ASSERT_EQ(played[k].random, live[k].random);
    }
}

TEST(ReplayIdentity, APlaybackOfTheSavedFileRepeatsTheRunFrameForFrame)
{
    const Recorded r = RecordRun();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    ASSERT_FALSE(r.bytes.empty()) << "no replay was saved";
    const std::vector<StageFrame> live = StageFrames(r.trace);
    ASSERT_EQ(live.size(), size_t(kSaveFrame));  // nothing moves while stopped or after the save

    const HarnessTrace played = PlayBack(r, {});
    ASSERT_EQ(played.status, 0) << played.errors;
    const std::vector<StageFrame> frames = StageFrames(played);
    ExpectSameFrames(live, frames);
    // The recorded length ends the playback in the end-of-replay menu.
    EXPECT_EQ(played.Watched(played.watch.rbegin()->first, "global.pause_type"), "3");

    // Fast forward plays the same frames.
    const HarnessTrace fast = PlayBack(r, {"hold=Z:1-100000"});
    ASSERT_EQ(fast.status, 0) << fast.errors;
    ExpectSameFrames(live, StageFrames(fast));
}

}  // namespace

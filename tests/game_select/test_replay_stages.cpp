// A main-game run played from the title: stage 1 cleared, stage 2 stopped
// through the pause menu and saved into slot 0 with a name. Chosen in the
// replay browser at stage 2 the file plays stage 2 as it was played, and at
// stage 1 it plays through the clear into stage 2 the same way: every stage
// frame holds the same instances in the same order and places, the same
// counts and the same random generator.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/input_record.h"
#include "tests/support/play_trace.h"

namespace {

namespace fs = std::filesystem;

constexpr int vk_escape = 27, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40;
constexpr int vk_shift = 16, vk_z = 90;
constexpr uint32_t kSeed = 7;

// Keys held, by harness frame.
class Keys {
public:
    Keys& Hold(int key, long first, long last)
    {
        for (long f = first; f <= last; ++f) held_[f].insert(key);
        return *this;
    }
    Keys& Tap(int key, long frame) { return Hold(key, frame, frame); }
    // The playback record: a frame's keys are its record entry before it.
    std::string Write(const std::string& tag) const
    {
        const std::string path = "/tmp/select_stages_" + std::to_string(getpid()) + "_" + tag + ".rec";
        std::vector<std::vector<int>> record(size_t(held_.empty() ? 0 : held_.rbegin()->first));
        for (const auto& [frame, keys] : held_) record[size_t(frame - 1)].assign(keys.begin(), keys.end());
        Test_WriteInputRecord(path, record);
        return path;
    }

private:
    std::map<long, std::set<int>> held_;
};

// Accept in the logo leads to the title in frame 110; its menus enter the
// room they lead to in frame 178.
constexpr long kEntered = 178;
// The selection: Normal, the first character, the stage confirmed; the first
// stage starts 60 frames after.
constexpr long kStage1 = kEntered + 122;
// Stage 1 ends in this frame of its own; the clear hands over 280 frames on.
constexpr long kClearFrame = 120;
constexpr long kStage2 = kStage1 + kClearFrame + 280;

Keys TitleTo(bool replays)
{
    Keys k;
    k.Tap(vk_z, 30);
    if (replays) k.Tap(vk_down, 140).Tap(vk_z, 144).Tap(vk_z, 148);
    else k.Tap(vk_z, 140).Tap(vk_z, 148);
    return k;
}

// One stage frame: its room and number, and what it held.
struct StageFrame {
    std::string room;
    long number = 0;
    std::vector<std::string> instances;  // "ID OBJECT X Y", ids as written
    std::map<std::string, int> counts;
    std::string random;
    std::map<std::string, std::string> values;  // the run's values after it
};

// The run values a stage starts from and plays on, watched in every frame.
const std::vector<std::string> kRunValues = {"global.now_score", "global.pow_level", "global.pow_gauge",
                                             "global.graze",     "global.rank",      "global.rank_count",
                                             "global.item_score", "global.rest",     "global.potato"};

std::vector<std::string> Watching()
{
    std::vector<std::string> args;
    for (const std::string& v : kRunValues) args.insert(args.end(), {"-watch", v});
    return args;
}

std::vector<StageFrame> StageFrames(const HarnessTrace& t)
{
    std::vector<StageFrame> out;
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& note : notes) {
            if (note.rfind("sf ", 0) != 0) continue;
            // The note's writer and its id close the line.
            std::string text = note.substr(3);
            text = text.substr(0, text.rfind(' '));
            text = text.substr(0, text.rfind(' '));
            std::istringstream words(text);
            StageFrame f;
            words >> f.room >> f.number;
            for (std::string id, object, x, y; words >> id >> object >> x >> y;)
                f.instances.push_back(id + " " + object + " " + x + " " + y);
            if (const auto c = t.counts.find(frame); c != t.counts.end()) f.counts = c->second;
            if (const auto r = t.random.find(frame); r != t.random.end()) f.random = r->second;
            for (const std::string& v : kRunValues) f.values[v] = t.Watched(frame, v);
            out.push_back(f);
        }
    return out;
}

// The frames of the rooms, the ids renumbered by their first appearance
// among them.
std::vector<StageFrame> Renumbered(const std::vector<StageFrame>& frames, const std::set<std::string>& rooms)
{
    std::vector<StageFrame> out;
    std::map<std::string, int> numbers;
    for (StageFrame f : frames) {
        if (!rooms.count(f.room)) continue;
        for (std::string& i : f.instances) {
            const size_t space = i.find(' ');
            const auto [it, added] = numbers.emplace(i.substr(0, space), int(numbers.size()));
            i = "#" + std::to_string(it->second) + i.substr(space);
        }
        out.push_back(f);
    }
    return out;
}

std::string Listed(const std::vector<std::string>& instances)
{
    std::string out;
    for (const std::string& i : instances) out += i + ", ";
    return out;
}

void ExpectSameFrames(const std::vector<StageFrame>& live, const std::vector<StageFrame>& played, size_t frames)
{
    ASSERT_GE(live.size(), frames);
    ASSERT_GE(played.size(), frames);
    for (size_t k = 0; k < frames; ++k) {
        SCOPED_TRACE(live[k].room + " frame " + std::to_string(live[k].number));
        ASSERT_EQ(played[k].room, live[k].room);
        ASSERT_EQ(played[k].number, live[k].number);
        if (played[k].instances != live[k].instances) {
            size_t at = 0;
            while (at < live[k].instances.size() && at < played[k].instances.size() &&
                   played[k].instances[at] == live[k].instances[at])
                ++at;
            FAIL() << "from instance " << at
                   << "\nlive:   " << Listed({live[k].instances.begin() + long(at), live[k].instances.end()})
                   << "\nplayed: " << Listed({played[k].instances.begin() + long(at), played[k].instances.end()});
        }
        ASSERT_EQ(played[k].counts, live[k].counts);
        ASSERT_EQ(played[k].random, live[k].random);
        ASSERT_EQ(played[k].values, live[k].values);
    }
}

struct Recorded {
    HarnessTrace trace;
    std::string relative;  // slot 0's file, inside the save folder
    std::string bytes;
};

// The pause opens in the 101st frame of stage 2.
constexpr long kStage2Frames = 100;
// The browser's stage window opens in the room's step 4; a stage chosen in
// step 8 or 12 starts 60 frames after.
constexpr long kChosenAtStage1 = kEntered + 8, kChosenAtStage2 = kEntered + 12;

Recorded Record()
{
    Keys k = TitleTo(false);
    k.Tap(vk_z, kEntered + 6).Tap(vk_z, kEntered + 36).Tap(vk_z, kEntered + 62);
    // Stage 1 at power 3: shooting, moving about, slowed for a while.
    k.Hold(vk_z, kStage1 + 10, kStage1 + 115)
        .Hold(vk_left, kStage1 + 20, kStage1 + 40)
        .Hold(vk_up, kStage1 + 45, kStage1 + 60)
        .Hold(vk_right, kStage1 + 65, kStage1 + 100)
        .Hold(vk_shift, kStage1 + 80, kStage1 + 95)
        .Hold(vk_left, kStage1 + 105, kStage1 + 118);
    // Stage 2: shooting and moving, then the pause menu's "Save Replay",
    // slot 0 and the name entry's end cell (up and left wrap to it).
    k.Hold(vk_z, kStage2 + 5, kStage2 + 90)
        .Hold(vk_right, kStage2 + 10, kStage2 + 40)
        .Hold(vk_left, kStage2 + 50, kStage2 + 70);
    k.Tap(vk_escape, kStage2 + kStage2Frames);
    k.Tap(vk_down, kStage2 + 122).Tap(vk_down, kStage2 + 126).Tap(vk_z, kStage2 + 145);
    k.Tap(vk_z, kStage2 + 163).Tap(vk_up, kStage2 + 170).Tap(vk_left, kStage2 + 174).Tap(vk_z, kStage2 + 178);
    const std::string record = k.Write("live");
    Recorded r;
    std::vector<std::string> args = {"-playback", record, "clear=" + std::to_string(kClearFrame), "power=3"};
    for (const std::string& a : Watching()) args.push_back(a);
    r.trace = Test_PlayHarness(PLAY_GAME, int(kStage2 + 190), kSeed, args, {},
                               [&](const std::string& folder) {
                                   for (const auto& e : fs::recursive_directory_iterator(folder))
                                       if (e.path().filename() == "sk01_00.rpy") {
                                           r.relative = fs::relative(e.path(), folder).string();
                                           std::ifstream in(e.path(), std::ios::binary);
                                           std::stringstream bytes;
                                           bytes << in.rdbuf();
                                           r.bytes = bytes.str();
                                       }
                               });
    fs::remove(record);
    return r;
}

// The saved file chosen in the browser from the title, and the stage in its
// window: stage 1 is the window's first row, stage 2 one down.
HarnessTrace PlayBack(const Recorded& r, int stage, long frames)
{
    Keys k = TitleTo(true);
    k.Tap(vk_z, kEntered + 4);
    if (stage == 2) k.Tap(vk_down, kEntered + 8);
    k.Tap(vk_z, stage == 2 ? kChosenAtStage2 : kChosenAtStage1);
    const std::string record = k.Write("stage" + std::to_string(stage));
    std::vector<std::string> args = {"-playback", record, "clear=" + std::to_string(kClearFrame), "power=3",
                                     "-watch",    "global.pause_type", "-watch", "global.replay"};
    for (const std::string& a : Watching()) args.push_back(a);
    HarnessTrace t = Test_PlayHarness(
        PLAY_GAME, int(frames), kSeed, args,
        [&](const std::string& folder) {
            const fs::path file = fs::path(folder) / r.relative;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << r.bytes;
        });
    fs::remove(record);
    return t;
}

class ReplayStages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        recorded_ = new Recorded(Record());
    }
    static void TearDownTestSuite()
    {
        delete recorded_;
        recorded_ = nullptr;
    }
    static const Recorded& Live() { return *recorded_; }

private:
    static inline Recorded* recorded_ = nullptr;
};

TEST_F(ReplayStages, TheRecordedRunClearsStageOneAndIsSavedInStageTwo)
{
    const HarnessTrace& t = Live().trace;
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FirstFrameIn("rm_stage_1"), kStage1);
    EXPECT_EQ(t.FirstFrameIn("rm_stage_2"), kStage2);
    const std::vector<StageFrame> frames = StageFrames(t);
    EXPECT_EQ(Renumbered(frames, {"rm_stage_1"}).size(), size_t(kStage2 - kStage1 - 1));
    EXPECT_EQ(Renumbered(frames, {"rm_stage_2"}).size(), size_t(kStage2Frames));
    // What the playbacks compare is there in every stage frame: the player,
    // its shots and what the stage sends, the counts and the generator.
    std::set<std::string> objects;
    for (const StageFrame& f : frames) {
        ASSERT_FALSE(f.random.empty()) << f.room << " " << f.number;
        ASSERT_FALSE(f.counts.empty()) << f.room << " " << f.number;
        for (const std::string& i : f.instances) {
            std::string id, object;
            std::istringstream(i) >> id >> object;
            objects.insert(object);
        }
    }
    for (const char* o : {"player_eldy", "shot_el", "de_st1_bug_a", "lotus_st2_a", "stage_1", "stage_2", "stage_clear",
                          "replay_manager", "input"})
        EXPECT_TRUE(objects.count(o)) << o;
    // Stage 2 starts from values of the run's own, which a playback from it
    // has to restore: the power given in stage 1 and the clear's bonus.
    const StageFrame stage2 = Renumbered(frames, {"rm_stage_2"}).front();
    EXPECT_EQ(stage2.values.at("global.pow_level"), "3");
    EXPECT_NE(stage2.values.at("global.now_score"), "0");
    ASSERT_FALSE(Live().bytes.empty()) << "no replay was saved";
    EXPECT_EQ(Live().relative, "shmup/replay/sk01_00.rpy");
}

TEST_F(ReplayStages, ChosenAtStageTwoItPlaysStageTwoAsPlayed)
{
    ASSERT_FALSE(Live().bytes.empty()) << "no replay was saved";
    const HarnessTrace t = PlayBack(Live(), 2, kChosenAtStage2 + 60 + kStage2Frames + 40);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FirstFrameIn("rm_stage_1"), -1);
    EXPECT_EQ(t.FirstFrameIn("rm_stage_2"), kChosenAtStage2 + 60);
    const auto live = Renumbered(StageFrames(Live().trace), {"rm_stage_2"});
    const auto played = Renumbered(StageFrames(t), {"rm_stage_2"});
    ExpectSameFrames(live, played, size_t(kStage2Frames));
    // The recorded length ends the playback in the end-of-replay menu.
    EXPECT_EQ(t.Watched(t.watch.rbegin()->first, "global.pause_type"), "3");
    EXPECT_EQ(t.Watched(t.watch.rbegin()->first, "global.replay"), "1");
}

TEST_F(ReplayStages, ChosenAtStageOneItPlaysThroughTheClearIntoStageTwo)
{
    ASSERT_FALSE(Live().bytes.empty()) << "no replay was saved";
    const long stage1 = kChosenAtStage1 + 60;
    const HarnessTrace t = PlayBack(Live(), 1, stage1 + (kStage2 - kStage1) + kStage2Frames + 40);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FirstFrameIn("rm_stage_1"), stage1);
    EXPECT_EQ(t.FirstFrameIn("rm_stage_2"), stage1 + (kStage2 - kStage1));
    const std::set<std::string> both = {"rm_stage_1", "rm_stage_2"};
    const auto live = Renumbered(StageFrames(Live().trace), both);
    const auto played = Renumbered(StageFrames(t), both);
    ExpectSameFrames(live, played, size_t(kStage2 - kStage1 - 1 + kStage2Frames));
    EXPECT_EQ(t.Watched(t.watch.rbegin()->first, "global.pause_type"), "3");
}

}  // namespace

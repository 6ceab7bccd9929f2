// The start-up as a player meets it, through the play harness's trace.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/input_record.h"
#include "tests/support/play_harness.h"
#include "tests/support/saved_frame.h"
#include <sys/wait.h>
#include <unistd.h>

#include "runner/core/input_state.h"
#include "runner/core/io.h"

namespace {

// Runs the game programs under the play harness and checks the trace, files and pictures they
// leave. Boot::Run starts a program in the test's own folder and loads its trace into a Trace,
// whose queries pick out rooms and probe notes; Fields then splits a note into named values. Key
// presses go in through a playback record or harness options, and pictures come back through
// ReadFile and Decode. Runs within one test share the folder, so what an earlier run saved is
// still there for a later one.
struct Trace {
    int exitCode = -1;
    std::vector<std::string> lines;

    // The room of each frame header, by frame.
    std::map<int, std::string> Rooms() const
    {
        std::map<int, std::string> rooms;
        for (const std::string& l : lines) {
            int frame = 0;
            char room[64] = {};
            // Both conversions must succeed, so other kinds of line are skipped. The width 63
            // leaves room for the terminator in the 64-byte buffer.
            if (std::sscanf(l.c_str(), "frame %d room %63s", &frame, room) == 2) rooms[frame] = room;
        }
        return rooms;
    }
    int FirstFrameIn(const std::string& room) const
    {
        // The map is ordered by frame number, so the first match is the earliest frame. A room
        // never entered gives -1, which tests must rule out before using the result as a frame.
        for (const auto& [frame, name] : Rooms())
            if (name == room) return frame;
        return -1;
    }
    // The notes of the probe that start with a prefix, in order.
    std::vector<std::string> Notes(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // The head starts with the seven characters of "  note ", which substr(7) cuts off again:
        // "  note se cursor=3" comes back as "se cursor=3", with the prefix kept.
        const std::string head = "  note " + prefix;
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0) out.push_back(l.substr(7));
        return out;
    }
};

// "name=value" fields of a note.
std::map<std::string, std::string> Fields(const std::string& note)
{
    std::map<std::string, std::string> out;
    std::istringstream in(note);
    for (std::string word; in >> word;) {
        const size_t eq = word.find('=');
        // Words without an equals sign are dropped, so "bgm flag=19 effect=0" yields just flag and
        // effect. A name that occurs twice keeps its last value.
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

// Gives each test a fresh temporary folder and removes it afterwards with everything the runs
// wrote. Run and Record use fixed file names inside it, so a test must take what it needs from one
// run before starting the next.
class Boot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char folder[] = "/tmp/game_bootXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    Trace Run(const char* program, int frames, std::vector<std::string> extra = {}, const char* env = nullptr)
    {
        std::vector<std::string> args{program, std::to_string(frames), folder_, "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        Trace t;
        // putenv keeps the pointer it is given and makes no copy, so env must outlive its use; the
        // callers pass string literals.
        t.exitCode = Test_RunHarness(args, folder_ + "/stderr.txt", [env] {
            if (env) putenv(const_cast<char*>(env));
        });
        std::ifstream in(folder_ + "/trace.txt");
        for (std::string line; std::getline(in, line);) t.lines.push_back(line);
        return t;
    }

    // A playback record: per frame, the virtual keys held in it.
    std::string Record(const std::vector<std::vector<int>>& held)
    {
        // Each call returns the same path, so a record should be played before the next one is
        // made.
        const std::string path = folder_ + "/input.rec";
        Test_WriteInputRecord(path, held);
        return path;
    }

    std::string ReadFile(const std::string& name) const
    {
        // Binary mode keeps picture bytes unchanged. A file that cannot be opened gives an empty
        // string.
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder_;
};

// Windows virtual key codes; for letters they equal the capital's ASCII code, as with 90 for Z.
constexpr int vk_shift = 16, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40, vk_x = 88, vk_z = 90;

TEST_F(Boot, TheManagersAreCreatedInOrderAndTheTitleFollowsTheLogo)
{
    const Trace t = Run(PLAY_GAME, 185);
    ASSERT_EQ(t.exitCode, 0);
    std::vector<std::pair<int, std::string>> created;
    for (const std::string& l : t.lines) {
        int id = 0;
        char object[64] = {};
        if (std::sscanf(l.c_str(), "  created %d %63s", &id, object) == 2) created.emplace_back(id, object);
        // Stops at the header of frame 1, so only objects created before it are collected.
        if (l.rfind("frame 1 ", 0) == 0) break;
    }
    // Pairs sort by id first, so the expected list is in order of instance ids, whatever order the
    // trace printed them in.
    std::sort(created.begin(), created.end());
    std::vector<std::string> order;
    for (const auto& [id, object] : created) order.push_back(object);
    EXPECT_EQ(order, (std::vector<std::string>{"init_obj", "savedata", "cursor_memory", "input", "draw_manager",
                                               "sound_manager", "input"}));
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 180);
}

TEST_F(Boot, AcceptDuringTheFadeInShortensTheLogo)
{
    // Z is held in step 30, when the logo's alarm stands at 150.
    std::vector<std::vector<int>> held(200);
    held[29] = {vk_z};
    const Trace t = Run(PLAY_GAME, 150, {"-playback", Record(held)});
    ASSERT_EQ(t.exitCode, 0);
    // Accept cuts the alarm from 150 to 80, so the title comes 80 steps after step 30, in frame
    // 110 and not 180.
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 30 + 80);

    // Once the alarm is at 80 or below, accept changes nothing.
    std::vector<std::vector<int>> late(200);
    // Index 109 is step 110, where the alarm stands at 180 - 110 = 70, already under the limit.
    late[109] = {vk_z};
    const Trace l = Run(PLAY_GAME, 185, {"-playback", Record(late)});
    EXPECT_EQ(l.FirstFrameIn("rm_title"), 180);
}

TEST_F(Boot, ARestartSkipsTheLogo)
{
    const Trace t = Run(PLAY_GAME, 12, {"--restart", "5"});
    ASSERT_EQ(t.exitCode, 0);
    const auto rooms = t.Rooms();
    EXPECT_EQ(rooms.at(4), "init_room");
    EXPECT_EQ(rooms.at(5), "init_room");
    // Without the restart the title would not come before frame 180, so seeing it in frame 6 shows
    // the logo was skipped.
    EXPECT_EQ(rooms.at(6), "rm_title");
}

TEST_F(Boot, TheProbeSeesTheTablesAndTheSurfaceAlpha)
{
    const Trace t = Run(PLAY_BOOT, 3);
    ASSERT_EQ(t.exitCode, 0);
    const auto tables = t.Notes("laserlist");
    ASSERT_EQ(tables.size(), 1u);
    const auto f = Fields(tables[0]);
    EXPECT_EQ(f.at("rows0"), "31");
    EXPECT_EQ(f.at("rows5"), "181");
    // Fields drops the bare word "owners", so the note's text is matched as a whole; a "mixed"
    // after either table fails here.
    EXPECT_NE(tables[0].find("rows0=31 owners rows5=181 owners"), std::string::npos) << tables[0];
    const auto surface = t.Notes("surface");
    ASSERT_EQ(surface.size(), 1u);
    // Cleared to half alpha, then drawn over opaquely: the half stays.
    EXPECT_NEAR(std::stoi(Fields(surface[0]).at("alpha")), 127.5, 1) << surface[0];
    // The clear used colour 0, so full red shows that the white rectangle really was drawn over
    // it.
    EXPECT_EQ(Fields(surface[0]).at("red"), "255") << surface[0];
}

}  // namespace

namespace {

// The probe's input lines, one per step of the start-up room.
std::vector<std::map<std::string, std::string>> InputSteps(const Trace& t)
{
    std::vector<std::map<std::string, std::string>> out;
    // Entry 0 is the room's first step, since the probe writes one such note per step there.
    for (const std::string& n : t.Notes("input ")) out.push_back(Fields(n));
    return out;
}

TEST_F(Boot, KeysBecomeLogicalInputs)
{
    // Only the names listed in expected are compared; other inputs of a held step are left open.
    struct Case {
        std::vector<int> keys;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {{vk_up, vk_down}, {{"up", "0"}, {"down", "0"}}},
        {{vk_left, vk_right}, {{"left", "0"}, {"right", "0"}}},
        {{vk_up, vk_left}, {{"up", "1"}, {"left", "1"}, {"down", "0"}, {"right", "0"}}},
        {{vk_z}, {{"accept", "1"}, {"shot", "1"}, {"cancel", "0"}, {"bomb", "0"}}},
        {{vk_x}, {{"cancel", "1"}, {"bomb", "1"}, {"accept", "0"}, {"shot", "0"}}},
        {{vk_shift}, {{"slow", "1"}, {"sub", "0"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<int>> held(12);
        // Indices 4 to 7, four frames in all, which is the number of active steps expected below.
        for (int f = 4; f < 8; ++f) held[size_t(f)] = c.keys;
        const Trace t = Run(PLAY_BOOT, 10, {"-playback", Record(held)});
        ASSERT_EQ(t.exitCode, 0);
        const auto steps = InputSteps(t);
        ASSERT_FALSE(steps.empty());
        // The settings' default: a gamepad, and there is none; the keyboard still works.
        EXPECT_EQ(steps[0].at("pad_type"), "1");
        int heldSteps = 0;
        for (const auto& step : steps) {
            bool any = false;
            for (const char* name : {"up", "down", "left", "right", "accept", "cancel", "shot", "bomb", "slow"})
                any = any || step.at(name) == "1";
            // Steps with no active input are passed over, so the test does not depend on which
            // step first sees the key. For opposite directions every step should be passed over,
            // and the count of 0 at the end does the checking.
            if (!any) continue;
            ++heldSteps;
            for (const auto& [name, value] : c.expected) EXPECT_EQ(step.at(name), value) << name;
            EXPECT_EQ(step.at("sub"), "0");
            EXPECT_EQ(step.at("push_sub"), "0");
        }
        const bool opposite = c.keys.size() == 2 && (c.keys[0] == vk_up && c.keys[1] == vk_down ||
                                                     c.keys[0] == vk_left && c.keys[1] == vk_right);
        EXPECT_EQ(heldSteps, opposite ? 0 : 4) << "keys held for four frames";
    }
}

TEST_F(Boot, PushReleaseAndMenuRepeat)
{
    // Up held for 40 frames, let go for 2, held again for 31.
    std::vector<std::vector<int>> held(90);
    // Indices 3 to 42 are the 40 held frames, 43 and 44 are free, and 45 to 75 are the next 31.
    for (int f = 3; f < 43; ++f) held[size_t(f)] = {vk_up};
    for (int f = 45; f < 76; ++f) held[size_t(f)] = {vk_up};
    const Trace t = Run(PLAY_BOOT, 85, {"-playback", Record(held)});
    ASSERT_EQ(t.exitCode, 0);
    const auto steps = InputSteps(t);
    // Counting starts at the first step that reports up, which keeps the expected numbers free of
    // any offset between record and steps.
    int first = -1;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].at("up") == "1") {
            first = int(i);
            break;
        }
    ASSERT_GE(first, 0);
    std::vector<int> pushes, releases, repeats;
    for (size_t i = size_t(first); i < steps.size(); ++i) {
        const int heldFrame = int(i) - first + 1;
        if (steps[i].at("push_up") == "1") pushes.push_back(heldFrame);
        if (steps[i].at("release_up") == "1") releases.push_back(heldFrame);
        if (steps[i].at("repeat_up") == "1") repeats.push_back(heldFrame);
        EXPECT_EQ(steps[i].at("repeat_down"), "0");
    }
    // Frames counted from the first held one: held 1..40, free 41..42, held 43..73.
    EXPECT_EQ(pushes, (std::vector<int>{1, 43}));
    // A release is reported in the first free frame: 40 + 1 = 41, and 43 + 31 = 74 for the second
    // hold.
    EXPECT_EQ(releases, (std::vector<int>{41, 74}));
    // A hold repeats in its first frame, in its 30th and then every 8 frames. The first gives 1,
    // 30 and 38, and is let go before 46; the second gives 43 and 72, and ends before 80.
    EXPECT_EQ(repeats, (std::vector<int>{1, 30, 38, 43, 43 + 29}));
}

TEST_F(Boot, EffectsAreGuardedForThreeSteps)
{
    const Trace t = Run(PLAY_BOOT, 25);
    ASSERT_EQ(t.exitCode, 0);
    const auto notes = t.Notes("se ");
    ASSERT_EQ(notes.size(), 4u);
    // Requests in steps 10 to 13: started in 10 and 13 (the guard set to 3),
    // dropped in between while it counts down; the same step's second
    // request and another effect do not disturb each other.
    const char* cursor[] = {"3", "2", "1", "3"};
    // Cancel is requested in step 10 alone, so its guard reaches 0 in step 13, where the cursor
    // sound's is set to 3 again.
    const char* cancel[] = {"3", "2", "1", "0"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Fields(notes[i]).at("cursor"), cursor[i]) << i;
        EXPECT_EQ(Fields(notes[i]).at("cancel"), cancel[i]) << i;
    }
}

TEST_F(Boot, MusicNumbersAndTheHeardFlags)
{
    // The lookups happen in step 20, so the run has to last at least that long.
    const Trace t = Run(PLAY_BOOT, 22);
    ASSERT_EQ(t.exitCode, 0);
    const auto notes = t.Notes("bgm flag");
    ASSERT_EQ(notes.size(), 1u);
    const auto f = Fields(notes[0]);
    EXPECT_EQ(f.at("flag"), "19");
    EXPECT_EQ(f.at("effect"), "0");
    // The heard flag is bit number minus one: music 19 sets bit 18, which is 262144. The sound
    // effect, whose flag is 0, adds no bit.
    EXPECT_EQ(f.at("open"), std::to_string(1 << 18));
    EXPECT_EQ(f.at("id0"), "-4");
    EXPECT_EQ(f.at("id16"), "71");
    EXPECT_EQ(f.at("id23"), "-4");
    const auto stopped = t.Notes("bgm stopped");
    ASSERT_EQ(stopped.size(), 1u);
    // The same -4 that the lookup gives for numbers 0 and 23 marks that no music is playing.
    EXPECT_EQ(Fields(stopped[0]).at("playing"), "-4");
}

TEST_F(Boot, FastForwardDrawsOneStepInFour)
{
    const Trace fast = Run(PLAY_BOOT, 41, {}, "BOOT_PROBE_FPS=9999");
    ASSERT_EQ(fast.exitCode, 0);
    // Both runs set the variable, so the probe does the same work in each and only the speed asked
    // for differs.
    const Trace paced = Run(PLAY_BOOT, 41, {}, "BOOT_PROBE_FPS=60");
    ASSERT_EQ(paced.exitCode, 0);
    EXPECT_EQ(paced.Notes("drawn").size(), 41u);
    // Of steps 1 to 41, the multiples of four from 4 to 40 are drawn, which makes ten.
    EXPECT_EQ(fast.Notes("drawn").size(), 10u);
}

TEST_F(Boot, StageRoomsGetTheirDrawersAndTheLastRoomEndsTheGame)
{
    const Trace t = Run(PLAY_BOOT, 400);
    EXPECT_EQ(t.exitCode, 0);
    const int stage = t.FirstFrameIn("rm_stage_1");
    ASSERT_EQ(stage, 180);
    std::vector<std::pair<int, std::string>> created;
    const std::string head = "frame " + std::to_string(stage) + " ";
    bool in = false;
    for (const std::string& l : t.lines) {
        // Each frame header switches collecting on or off, so only lines under the stage's first
        // frame count. The space that ends head keeps a longer frame number with the same leading
        // digits from matching.
        if (l.rfind("frame ", 0) == 0) in = l.rfind(head, 0) == 0;
        int id = 0;
        char object[64] = {};
        if (in && std::sscanf(l.c_str(), "  created %d %63s", &id, object) == 2) created.emplace_back(id, object);
    }
    std::sort(created.begin(), created.end());
    std::vector<std::string> order;
    for (const auto& [id, object] : created) order.push_back(object);
    // The stage start makes the run's replay, the shadow and item drawers and
    // the player (with its marks and options) before the room's drawers.
    EXPECT_EQ(order, (std::vector<std::string>{"stage_draw_manager", "stage_1", "replay_manager", "shadow_drawer",
                                               "item_ef_drawer_s", "item_ef_drawer_l", "player_diana", "hitmark",
                                               "grazer", "option_di", "input", "bullet_ef_drawer",
                                               "fire_shadow_drawer", "debug_drawer"}));

    // The replay-saving room opens its menu with the pause type it shows.
    const int clear = t.FirstFrameIn("rm_clear_rep");
    ASSERT_GT(clear, stage);
    EXPECT_NE(std::find(t.lines.begin(), t.lines.end(), "  count pause_menu 1"), t.lines.end());
    bool menuAt = false;
    for (const std::string& l : t.lines) menuAt = menuAt || (l.find(" pause_menu 272 256") != std::string::npos);
    EXPECT_TRUE(menuAt);
    // The last note is used because the probe writes one in every step outside init_room, and the
    // final one comes from the latest room it saw.
    EXPECT_EQ(Fields(t.Notes("pause_type").back()).at("pause_type"), "7");
    // rm_end places nothing and ends the game at once.
    EXPECT_EQ(t.lines.back(), "exit 0");
    // rm_end may have no frame header, in which case -1 is taken as 0 and accepted.
    EXPECT_LT(t.FirstFrameIn("rm_end") < 0 ? 0 : t.FirstFrameIn("rm_end"), 400);
    EXPECT_EQ(std::find(t.lines.begin(), t.lines.end(), "stop"), t.lines.end()) << "ended before the frame limit";

    // Run time grows every step; play time only while the stage object exists.
    double lastRun = -1, lastPlay = -1;
    int playGrew = 0, runGrew = 0, steps = 0;
    for (const std::string& n : t.Notes("time")) {
        const auto f = Fields(n);
        const double run = std::stod(f.at("run")), play = std::stod(f.at("play"));
        // The first note has nothing to be compared with and only sets the starting values.
        if (lastRun >= 0) {
            ++steps;
            runGrew += run > lastRun;
            playGrew += play > lastPlay;
        }
        lastRun = run;
        lastPlay = play;
    }
    EXPECT_EQ(runGrew, steps);
    EXPECT_GE(playGrew, 4);
    // The probe leaves the stage in its fifth step, so about five increases are expected, with one
    // either way for the steps at its borders.
    EXPECT_LE(playGrew, 6) << "only the stage room's steps count as play";
}

}  // namespace

namespace {

// The window's picture of a frame the harness saved, as 0xRRGGBB pixels.
struct Picture : SavedFrame {
    uint32_t At(int x, int y) const { return Pixel(x, y); }
    // The brightest channel anywhere.
    int Brightest(int* bx, int* by) const
    {
        int best = -1;
        // Samples every second pixel both ways, a quarter of the picture. The strict comparison
        // keeps the first of equally bright points in row order, and bx and by are written
        // whenever a point is kept.
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; x += 2) {
                const uint32_t c = At(x, y);
                const int v = std::max({int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)});
                if (v > best) best = v, *bx = x, *by = y;
            }
        return best;
    }
};

Picture Decode(const std::string& png)
{
    Picture p;
    p.Decode(png);
    return p;
}

// The same measure Brightest uses, so its result can be compared directly with single pixels of
// other pictures.
int Channel(uint32_t c) { return std::max({int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}); }

TEST_F(Boot, TheLogoFadesInAndOut)
{
    // Frame n is drawn with the logo's alarm at 180 - n.
    std::map<int, Picture> shots;
    // Each run ends at the frame it saves. The alarms are 130, 100, 80, 50 and 10, which covers
    // both fades and the full stretch between them.
    for (int frame : {50, 80, 100, 130, 170}) {
        const Trace t = Run(PLAY_GAME, frame, {"--shot", std::to_string(frame)});
        ASSERT_EQ(t.exitCode, 0);
        shots[frame] = Decode(ReadFile("frame" + std::to_string(frame) + ".png"));
        ASSERT_EQ(shots[frame].width, 960) << frame;
    }
    int x = 0, y = 0;
    // The brightest point is found once, in the fully shown logo, and the same point is then read
    // in the other pictures.
    const int full = shots[100].Brightest(&x, &y);
    ASSERT_GT(full, 100) << "the logo is drawn whole at alarm 80";
    // The point must lie in the middle half of the 960 pixels, where the logo is, and not in
    // something drawn near an edge.
    EXPECT_GT(x, 240);
    EXPECT_LT(x, 720);
    EXPECT_EQ(Channel(shots[80].At(x, y)), full) << "and at alarm 100";
    // Alarms 130 and 50 each lie halfway through a fade, so half the full brightness is expected,
    // give or take 3 for rounding.
    for (int half : {50, 130}) EXPECT_NEAR(Channel(shots[half].At(x, y)), full / 2.0, 3) << "alarm " << 180 - half;
    EXPECT_EQ(Channel(shots[170].At(x, y)), 0) << "not yet at alarm 10";
}

TEST_F(Boot, ScreenshotsTakeTheFirstFreeNameAndFlash)
{
    // Each entry is a frame and a key code; 80 is P, pressed here in frames 5 and 7.
    const Trace t = Run(PLAY_GAME, 12, {"--press", "5:80,7:80"});
    ASSERT_EQ(t.exitCode, 0);
    std::vector<std::string> names;
    const std::string found = folder_ + "/found.txt";
    std::system(("find '" + folder_ + "' -path '*scrshot/*' -name '*.png' -printf '%f\\n' | sort > '" + found + "'").c_str());
    std::ifstream in(found);
    for (std::string line; std::getline(in, line);) names.push_back(line);
    ASSERT_EQ(names.size(), 2u);
    // 2024-03-07_090502.png: the date, an underscore and the time.
    ASSERT_EQ(names[0].size(), 21u) << names[0];
    EXPECT_EQ(names[0][4], '-');
    EXPECT_EQ(names[0][10], '_');
    const std::string stem = names[0].substr(0, 17);
    // The suffix appears only when both shots fall in the same second; otherwise the second name
    // is already free.
    if (names[1].substr(0, 17) == stem) EXPECT_EQ(names[1], stem + "_1.png") << "the same second";

    // The flash: white at 0.5 in the frame of the shot, fading by 0.1 a frame.
    const std::pair<int, int> flashes[] = {{5, 127}, {6, 102}, {7, 127}, {8, 102}, {10, 51}, {11, 25}, {12, 0}};
    for (const auto& [frame, level] : flashes) {
        const Trace f = Run(PLAY_GAME, frame, {"--press", "5:80,7:80", "--shot", std::to_string(frame)});
        ASSERT_EQ(f.exitCode, 0);
        const Picture p = Decode(ReadFile("frame" + std::to_string(frame) + ".png"));
        ASSERT_EQ(p.width, 960);
        // A corner pixel, away from the logo, where the flash alone sets the brightness.
        EXPECT_NEAR(Channel(p.At(10, 10)), level, 2) << "frame " << frame;
    }
}

}  // namespace

namespace {

TEST_F(Boot, FullScreenIsMirroredIntoTheSettings)
{
    // The last full-screen note comes in step 33, so 35 frames are enough for both.
    const Trace t = Run(PLAY_BOOT, 35);
    ASSERT_EQ(t.exitCode, 0);
    const auto notes = t.Notes("fullscreen");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(Fields(notes[0]).at("window"), "1");
    EXPECT_EQ(Fields(notes[0]).at("saved"), "1") << "full screen seen within a step";
    EXPECT_EQ(Fields(notes[1]).at("window"), "0");
    EXPECT_EQ(Fields(notes[1]).at("saved"), "0");
}

TEST_F(Boot, MusicThroughTheAudioEngine)
{
    // The music sequence runs only in init_room, which is left at frame 180, so the audio groups
    // have to load well within these 170 frames.
    const Trace t = Run(PLAY_BOOT, 170, {"--audio"});
    ASSERT_EQ(t.exitCode, 0);
    auto one = [&](const std::string& prefix) {
        const auto notes = t.Notes(prefix);
        // A lambda that returns a value cannot use ASSERT, so a missing note is reported here and
        // an empty map handed back for the caller to check.
        EXPECT_EQ(notes.size(), 1u) << prefix;
        return notes.empty() ? std::map<std::string, std::string>{} : Fields(notes[0]);
    };
    const auto gain = one("music gain");
    ASSERT_FALSE(gain.empty()) << "the audio groups never loaded";
    // Default volumes 14 and 16: gains 0.7 and 0.8.
    EXPECT_EQ(gain.at("se"), "0.7");
    // The volumes count in twentieths: 16 / 20 is 0.8, and 14 / 20 is 0.7.
    EXPECT_EQ(gain.at("bgm"), "0.8");
    const auto started = one("music started");
    EXPECT_EQ(started.at("playing"), "1");
    // The global has to hold the id of a started voice, which lies at 400000 or above, and not -4.
    EXPECT_GE(std::stod(started.at("voice")), 400000);
    const auto again = one("music again");
    EXPECT_EQ(again.at("same"), "1") << "music already playing is left alone";
    EXPECT_EQ(again.at("playing"), "1");
    const auto once = one("music once");
    EXPECT_EQ(once.at("title"), "0") << "the group's music is stopped first";
    EXPECT_EQ(once.at("over"), "1");
    EXPECT_EQ(once.at("new"), "1");
    const auto resumed = one("music resumed");
    EXPECT_EQ(resumed.at("over"), "0") << "an ended voice is not resumed";
    EXPECT_EQ(resumed.at("kept"), "1") << "its id stays";
    EXPECT_EQ(one("music stopped").at("voice"), "-4");
}

}  // namespace

namespace {

TEST_F(Boot, TheTitleRoomOpensOnItsBackground)
{
    // The title begins in frame 180, so this is its second frame.
    const Trace t = Run(PLAY_GAME, 181, {"--shot", "181"});
    ASSERT_EQ(t.exitCode, 0);
    ASSERT_EQ(t.Rooms().at(181), "rm_title");
    const Picture p = Decode(ReadFile("frame181.png"));
    ASSERT_EQ(p.width, 960);
    // The background covers the room colour everywhere the title's figures
    // leave it, repeating every 256 pixels across and down.
    int differing = 0, samples = 0;
    // Steps of 37 and 41 share no factor with 256, so the samples fall on different places of the
    // repeating pattern. They make 15 rows of 24 points, 360 in all.
    for (int y = 8; y < 540; y += 37)
        for (int x = 8; x < 960; x += 41) {
            ++samples;
            // The room's grey, dimmed or not, is no colour of the pattern.
            const uint32_t c = p.At(x, y);
            // Grey has three equal channels, so a pixel counts as differing when red or green is
            // not equal to blue.
            differing += (c >> 16 & 0xFF) != (c & 0xFF) || (c >> 8 & 0xFF) != (c & 0xFF);
        }
    // More than 324 of the 360 samples must be coloured, which leaves a tenth for the title's
    // figures.
    EXPECT_GT(differing, samples * 9 / 10);
    EXPECT_EQ(p.At(8, 8), p.At(8 + 256, 8));
    EXPECT_EQ(p.At(8, 8), p.At(8 + 512, 8));
    EXPECT_EQ(p.At(8, 8), p.At(8, 8 + 256));
}

}  // namespace

namespace {

std::string DecodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const size_t v = alphabet.find(c);
        // Padding and line breaks are not in the alphabet and are passed over.
        if (v == std::string::npos) continue;
        bits = bits << 6 | uint32_t(v);
        count += 6;
        // Each character adds six bits, and a byte is taken from the top as soon as eight are
        // waiting. "eyI" brings 18 bits, which give the two bytes {" and leave two bits that are
        // never written.
        if (count >= 8) {
            count -= 8;
            out.push_back(char(bits >> count & 0xFF));
        }
    }
    return out;
}

TEST_F(Boot, AfterARunTheSettingsAndScoresAreSaved)
{
    // The run goes just past the change to the title at frame 180.
    const Trace t = Run(PLAY_GAME, 182);
    ASSERT_EQ(t.exitCode, 0);
    auto saved = [&](const char* name) {
        // Looks for the name anywhere below the folder and reads the first match. With no match
        // the path is empty, the open fails and the result is an empty string, so the checks below
        // fail.
        const std::string list = folder_ + "/saved.txt";
        std::system(("find '" + folder_ + "' -name '" + name + "' > '" + list + "'").c_str());
        std::ifstream in(list);
        std::string path;
        std::getline(in, path);
        std::ifstream file(path, std::ios::binary);
        std::stringstream s;
        s << file.rdbuf();
        return s.str();
    };
    const std::string config = saved("config.sav");
    // Matched byte for byte, with Windows line ends, quoted numbers and bgm before se.
    EXPECT_NE(config.find("[volume]\r\nbgm=\"16\"\r\nse=\"14\"\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("[pad]\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("[language]\r\nnumber=\"1\"\r\n"), std::string::npos) << config;
    // The score map as JSON, holding the run time the draw manager counted.
    const std::string json = DecodeBase64(saved("score.sav"));
    // This has to stop the test, because front() on an empty string is undefined.
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.front(), '{') << json;
    EXPECT_NE(json.find("\"run_time\""), std::string::npos) << json;
}

}  // namespace

namespace {

TEST_F(Boot, AScreenshotAskedForInASkippedFrameWaitsForTheNextDrawnOne)
{
    // Fast-forward draws the steps whose count is a multiple of four; P in
    // step 10 is pressed in a frame without drawing.
    const Trace t = Run(PLAY_BOOT, 20, {"--press", "10:80"}, "BOOT_PROBE_FPS=9999");
    ASSERT_EQ(t.exitCode, 0);
    std::vector<std::string> flags, margins;
    for (const std::string& n : t.Notes("shot")) {
        flags.push_back(Fields(n).at("flag"));
        margins.push_back(Fields(n).at("margin"));
    }
    // The press is in step 10 and up to four more steps may pass before the shot, so at least 14
    // notes are needed.
    ASSERT_GE(flags.size(), 14u);
    // The probe notes after the step's events; the draw manager counts its
    // steps from the room's start, one ahead of the harness's frames here.
    int asked = -1, taken = -1;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (asked < 0 && flags[i] == "1") asked = int(i);
        // Only a "0" after the first "1" counts as taken; the zeros before the press are ignored.
        if (asked >= 0 && taken < 0 && flags[i] == "0") taken = int(i);
    }
    ASSERT_GE(asked, 0);
    ASSERT_GT(taken, asked + 1) << "the request waits through the skipped frames";
    EXPECT_LE(taken, asked + 4) << "and is taken within one drawn frame in four";
    // The assertion that taken lies beyond asked has ruled out -1, so the index is valid here.
    EXPECT_EQ(std::stoi(margins[size_t(taken)]), 4) << "the flash starts with the shot";
    const std::string found = folder_ + "/found.txt";
    std::system(("find '" + folder_ + "' -path '*scrshot/*' -name '*.png' > '" + found + "'").c_str());
    std::ifstream in(found);
    int files = 0;
    for (std::string line; std::getline(in, line);) ++files;
    // The request stood for several steps but must leave a single picture.
    EXPECT_EQ(files, 1);
}

}  // namespace

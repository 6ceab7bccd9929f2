// The start-up as a player meets it, through the play harness's trace.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/input/input_state.h"
#include "runner/input/io.h"

namespace {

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
            if (std::sscanf(l.c_str(), "frame %d room %63s", &frame, room) == 2) rooms[frame] = room;
        }
        return rooms;
    }
    int FirstFrameIn(const std::string& room) const
    {
        for (const auto& [frame, name] : Rooms())
            if (name == room) return frame;
        return -1;
    }
    // The notes of the probe that start with a prefix, in order.
    std::vector<std::string> Notes(const std::string& prefix) const
    {
        std::vector<std::string> out;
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
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

class Boot : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/game_bootXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    Trace Run(const char* program, int frames, std::vector<std::string> extra = {}, const char* env = nullptr)
    {
        std::vector<std::string> args{program, std::to_string(frames), folder_, "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            if (env) putenv(const_cast<char*>(env));
            execv(program, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Trace t;
        t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(folder_ + "/trace.txt");
        for (std::string line; std::getline(in, line);) t.lines.push_back(line);
        return t;
    }

    // A playback record: per frame, the virtual keys held in it.
    std::string Record(const std::vector<std::vector<int>>& held)
    {
        const std::string path = folder_ + "/input.rec";
        std::ofstream out(path, std::ios::binary);
        std::vector<int> before;
        for (const std::vector<int>& keys : held) {
            IO_Frame = InputState{};
            for (int k : keys) {
                IO_Frame.keyHeld[k] = 1;
                bool was = false;
                for (int b : before) was = was || b == k;
                if (!was) IO_Frame.keyPressed[k] = 1;
            }
            for (int b : before) {
                bool still = false;
                for (int k : keys) still = still || b == k;
                if (!still) IO_Frame.keyReleased[b] = 1;
            }
            uint8_t bytes[kInputRecordBytes];
            IO_EncodeRecord(bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
            before = keys;
        }
        return path;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder_;
};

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
        if (l.rfind("frame 1 ", 0) == 0) break;
    }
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
    EXPECT_EQ(t.FirstFrameIn("rm_title"), 30 + 80);

    // Once the alarm is at 80 or below, accept changes nothing.
    std::vector<std::vector<int>> late(200);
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
    EXPECT_NE(tables[0].find("rows0=31 owners rows5=181 owners"), std::string::npos) << tables[0];
    const auto surface = t.Notes("surface");
    ASSERT_EQ(surface.size(), 1u);
    // Cleared to half alpha, then drawn over opaquely: the half stays.
    EXPECT_NEAR(std::stoi(Fields(surface[0]).at("alpha")), 127.5, 1) << surface[0];
    EXPECT_EQ(Fields(surface[0]).at("red"), "255") << surface[0];
}

}  // namespace

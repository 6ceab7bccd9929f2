// Runs the player fixture in the play harness and reads its trace: the
// player's state after each frame, the instances each frame made, the
// object counts, the watched values and the builtin calls.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_harness.h"

struct PlayerState {
    double x, y, hspeed, vspeed, item_get_area, anim_mode, image_index, shot_counter, hit_flag, muteki, enable_flag;
};

// An instance as made: where it was created, and where it stood at the end
// of that frame.
struct Made {
    long frame;
    int id;
    std::string object;
    double x, y;
    double end_x, end_y;
};

struct PlayerTrace {
    int status = -1;  // the exit code
    std::map<long, PlayerState> state;                        // after the frame
    std::vector<Made> made;                                   // at the end of the frame that made them
    std::map<long, std::map<int, std::pair<double, double>>> at;  // frame -> id -> position
    std::map<long, std::map<std::string, int>> counts;        // frame -> object -> count
    std::map<long, std::map<std::string, std::string>> watch; // frame -> expression -> value
    std::map<long, std::vector<std::string>> calls;           // frame -> calls during it
    std::map<long, std::vector<std::string>> notes;           // frame -> the game's notes, as written
    // frame -> the lines that tell instances destroyed, deactivated and
    // activated, and sounds started, as written without their indent
    std::map<long, std::vector<std::string>> changes;

    int Count(long frame, const std::string& object) const
    {
        const auto f = counts.find(frame);
        if (f == counts.end()) return 0;
        const auto o = f->second.find(object);
        return o == f->second.end() ? 0 : o->second;
    }
    std::string Watched(long frame, const std::string& expression) const
    {
        const auto f = watch.find(frame);
        if (f == watch.end()) return "";
        const auto w = f->second.find(expression);
        return w == f->second.end() ? "" : w->second;
    }
    std::vector<Made> MadeOf(const std::string& object) const
    {
        std::vector<Made> out;
        for (const Made& m : made)
            if (m.object == object) out.push_back(m);
        return out;
    }
    std::vector<std::string> CallsNamed(long frame, const std::string& name) const
    {
        std::vector<std::string> out;
        const auto f = calls.find(frame);
        if (f == calls.end()) return out;
        for (const std::string& c : f->second)
            if (c.rfind(name + " ", 0) == 0 || c == name) out.push_back(c);
        return out;
    }
};

// play_player FRAMES FOLDER SEED TOKENS...
inline PlayerTrace PlayPlayer(int frames, std::vector<std::string> tokens)
{
    PlayerTrace t;
    char folder[] = "/tmp/game_playerXXXXXX";
    if (!mkdtemp(folder)) return t;
    std::vector<std::string> args{PLAY_PLAYER, std::to_string(frames), folder, "5"};
    for (std::string& token : tokens) args.push_back(token);
    t.status = Test_RunHarness(args, std::string(folder) + "/errors.txt");
    std::ifstream in(std::string(folder) + "/trace.txt");
    long frame = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "frame") {
            words >> frame;
        } else if (word == "step") {
            words >> frame;
        } else if (word == "created") {
            Made m{frame, 0, "", 0, 0, 0, 0};
            words >> m.id >> m.object >> m.x >> m.y;
            t.made.push_back(m);
        } else if (word == "at") {
            int id = 0;
            double x = 0, y = 0;
            words >> id >> x >> y;
            t.at[frame][id] = {x, y};
            for (Made& m : t.made)
                if (m.id == id && m.frame == frame) {
                    m.end_x = x;
                    m.end_y = y;
                }
        } else if (word == "destroyed" || word == "deactivated" || word == "activated" || word == "sound") {
            t.changes[frame].push_back(line.substr(line.find(word)));
        } else if (word == "count") {
            std::string object;
            int n = 0;
            words >> object >> n;
            t.counts[frame][object] = n;
        } else if (word == "watch") {
            std::string expression, value;
            words >> expression >> value;
            t.watch[frame][expression] = value;
        } else if (word == "call") {
            t.calls[frame].push_back(line.substr(line.find("call ") + 5));
        } else if (word == "note") {
            t.notes[frame].push_back(line.substr(line.find("note ") + 5));
            std::string what;
            words >> what;
            if (what != "state") continue;
            long after = 0;
            PlayerState s{};
            words >> after >> s.x >> s.y >> s.hspeed >> s.vspeed >> s.item_get_area >> s.anim_mode >> s.image_index >>
                s.shot_counter >> s.hit_flag >> s.muteki >> s.enable_flag;
            t.state[after] = s;
        }
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return t;
}

// Runs a play-harness program in a fresh save folder and reads its trace
// frame by frame: the room, the instances made and where they stood, the
// object counts, the random generator's digest, the watched values, the
// builtin calls, the sounds started and the game's notes.
#pragma once
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/play_harness.h"

// An instance as made: where it was created, and where it stood at the end
// of that frame.
struct Made {
    long frame;
    int id;
    std::string object;
    double x, y;
    double end_x, end_y;
};

struct HarnessTrace {
    int status = -1;  // the exit code
    std::string errors;                                       // what the program wrote to stderr
    std::map<long, std::string> room;                         // frame -> room after it
    std::map<long, std::string> random;                       // frame -> generator digest after it
    std::vector<Made> made;                                   // at the end of the frame that made them
    std::map<long, std::vector<std::pair<int, std::string>>> destroyed;  // frame -> id, object
    std::map<long, std::vector<std::pair<int, std::string>>> deactivated;  // frame -> id, object
    std::map<long, std::vector<std::pair<int, std::string>>> activated;    // frame -> id, object
    std::map<long, std::map<int, std::pair<double, double>>> at;  // frame -> id -> position
    std::map<long, std::map<std::string, int>> counts;        // frame -> object -> count
    std::map<long, std::map<std::string, std::string>> watch; // frame -> expression -> value
    // frame -> expression -> (instance id, value) in the room's order; id -1 for a global
    std::map<long, std::map<std::string, std::vector<std::pair<int, std::string>>>> each;
    std::map<long, std::vector<std::string>> calls;           // frame -> calls during it
    std::map<long, std::vector<std::string>> sounds;          // frame -> sounds started during it
    std::map<long, std::vector<std::string>> notes;           // frame -> the game's notes, as written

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
    // The -watch-each values of a frame, instance id -> value.
    std::map<int, std::string> EachOf(long frame, const std::string& expression) const
    {
        std::map<int, std::string> out;
        const auto f = each.find(frame);
        if (f == each.end()) return out;
        const auto w = f->second.find(expression);
        if (w == f->second.end()) return out;
        for (const auto& [id, value] : w->second) out[id] = value;
        return out;
    }
    // One instance's -watch-each value as a number; NaN when it has none.
    double EachNumber(long frame, const std::string& expression, int id) const
    {
        const std::map<int, std::string> all = EachOf(frame, expression);
        const auto it = all.find(id);
        return it == all.end() ? std::nan("") : std::strtod(it->second.c_str(), nullptr);
    }
    // The frame in which an instance was destroyed; -1 when never.
    long DestroyedAt(int id) const
    {
        for (const auto& [frame, list] : destroyed)
            for (const auto& [gone, object] : list)
                if (gone == id) return frame;
        return -1;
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
    // The first frame after which the room was `name`; -1 when never.
    long FirstFrameIn(const std::string& name) const
    {
        for (const auto& [frame, r] : room)
            if (r == name) return frame;
        return -1;
    }
};

using Test_FolderHook = std::function<void(const std::string& folder)>;

// Runs `program FRAMES FOLDER SEED ARGS...` in a new temporary save folder,
// which `prepare` may fill first (replay files, settings) and `inspect` read
// last (saved frames, written files); it is removed afterwards.
inline HarnessTrace Test_PlayHarness(const std::string& program, int frames, uint32_t seed,
                                     const std::vector<std::string>& args, const Test_FolderHook& prepare = {},
                                     const Test_FolderHook& inspect = {})
{
    HarnessTrace t;
    char folder[] = "/tmp/play_traceXXXXXX";
    if (!mkdtemp(folder)) return t;
    if (prepare) prepare(folder);
    std::vector<std::string> argv{program, std::to_string(frames), folder, std::to_string(seed)};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string errorsPath = std::string(folder) + "/errors.txt";
    t.status = Test_RunHarness(argv, errorsPath);
    {
        std::stringstream errors;
        errors << std::ifstream(errorsPath).rdbuf();
        t.errors = errors.str();
    }
    std::ifstream in(std::string(folder) + "/trace.txt");
    long frame = 0;
    // The instances made in the frame being read, by id: a long run's
    // position lines would otherwise each search every instance ever made.
    std::map<int, size_t> madeNow;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "frame") {
            std::string keyword, name;
            words >> frame >> keyword >> name;
            t.room[frame] = name;
        } else if (word == "step") {
            words >> frame;
        } else if (word == "created") {
            Made m{frame, 0, "", 0, 0, 0, 0};
            words >> m.id >> m.object >> m.x >> m.y;
            t.made.push_back(m);
            madeNow[m.id] = t.made.size() - 1;
        } else if (word == "destroyed" || word == "deactivated" || word == "activated") {
            int id = 0;
            std::string object;
            words >> id >> object;
            auto& list = word == "destroyed" ? t.destroyed : word == "deactivated" ? t.deactivated : t.activated;
            list[frame].emplace_back(id, object);
        } else if (word == "at") {
            int id = 0;
            double x = 0, y = 0;
            words >> id >> x >> y;
            t.at[frame][id] = {x, y};
            const auto it = madeNow.find(id);
            if (it != madeNow.end() && t.made[it->second].frame == frame) {
                t.made[it->second].end_x = x;
                t.made[it->second].end_y = y;
            }
        } else if (word == "count") {
            std::string object;
            int n = 0;
            words >> object >> n;
            t.counts[frame][object] = n;
        } else if (word == "random") {
            words >> t.random[frame];
        } else if (word == "watch") {
            std::string expression, value;
            words >> expression >> value;
            t.watch[frame][expression] = value;
        } else if (word == "watch-each") {
            std::string expression, id, value;
            words >> expression >> id;
            std::getline(words >> std::ws, value);
            t.each[frame][expression].emplace_back(id == "-" ? -1 : std::atoi(id.c_str()), value);
        } else if (word == "call") {
            t.calls[frame].push_back(line.substr(line.find("call ") + 5));
        } else if (word == "sound") {
            std::string name;
            words >> name;
            t.sounds[frame].push_back(name);
        } else if (word == "note") {
            t.notes[frame].push_back(line.substr(line.find("note ") + 5));
        }
    }
    if (inspect) inspect(folder);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return t;
}

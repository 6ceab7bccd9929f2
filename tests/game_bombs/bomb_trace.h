// Reads what the bombs' fixture notes at every frame's end: the player, the
// bomb, the targets and the look of every part and effect.
#pragma once
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_player/play_trace.h"

struct Look {
    long frame;
    int id;
    std::string object;
    double x, y, speed, direction, xscale, yscale, alpha, angle, index, depth;
};

struct PlayerNote {
    double speed, alpha, muteki, speed_high;
};

struct BombNote {
    std::string object;
    double count, level;
};

struct TargetNote {
    int id;
    double damage, straight, item_rate, score;
};

// The numbers of notes named `what` at a frame, each with its object and id.
struct NoteLine {
    std::vector<double> values;
    std::string object;
    int id;
};

inline std::vector<NoteLine> NotesAt(const PlayerTrace& t, long frame, const std::string& what)
{
    std::vector<NoteLine> out;
    const auto f = t.notes.find(frame);
    if (f == t.notes.end()) return out;
    for (const std::string& note : f->second) {
        std::istringstream in(note);
        std::string word;
        in >> word;
        if (word != what) continue;
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() < 2) continue;
        NoteLine line;
        line.id = std::stoi(words.back());
        line.object = words[words.size() - 2];
        for (size_t k = 0; k + 2 < words.size(); ++k) line.values.push_back(std::stod(words[k]));
        out.push_back(line);
    }
    return out;
}

inline bool PlayerAt(const PlayerTrace& t, long frame, PlayerNote* p)
{
    const std::vector<NoteLine> lines = NotesAt(t, frame, "player");
    if (lines.empty() || lines[0].values.size() < 4) return false;
    const std::vector<double>& v = lines[0].values;
    *p = {v[0], v[1], v[2], v[3]};
    return true;
}

inline std::vector<BombNote> BombsAt(const PlayerTrace& t, long frame)
{
    std::vector<BombNote> out;
    for (const NoteLine& l : NotesAt(t, frame, "bomb")) out.push_back({l.object, l.values.at(0), l.values.at(1)});
    return out;
}

inline std::vector<TargetNote> TargetsAt(const PlayerTrace& t, long frame)
{
    std::vector<TargetNote> out;
    for (const NoteLine& l : NotesAt(t, frame, "target"))
        out.push_back({l.id, l.values.at(0), l.values.at(1), l.values.at(2), l.values.at(3)});
    std::sort(out.begin(), out.end(), [](const TargetNote& a, const TargetNote& b) { return a.id < b.id; });
    return out;
}

// The looks of one object at a frame's end, in order of creation.
inline std::vector<Look> LooksAt(const PlayerTrace& t, const std::string& object, long frame)
{
    std::vector<Look> out;
    for (const NoteLine& l : NotesAt(t, frame, "look")) {
        if (l.object != object || l.values.size() < 10) continue;
        const std::vector<double>& v = l.values;
        out.push_back({frame, l.id, l.object, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    }
    std::sort(out.begin(), out.end(), [](const Look& a, const Look& b) { return a.id < b.id; });
    return out;
}

// The last frame at whose end an instance was still there; -1 when never.
inline long LastFrameOf(const PlayerTrace& t, int id)
{
    long last = -1;
    for (const auto& [frame, notes] : t.notes)
        for (const NoteLine& l : NotesAt(t, frame, "look"))
            if (l.id == id) last = std::max(last, frame);
    return last;
}

// The frame at whose end the first instance of an object was seen; -1 when never.
inline long FirstFrameWith(const PlayerTrace& t, const std::string& object)
{
    for (const auto& [frame, counts] : t.counts)
        if (t.Count(frame, object) > 0) return frame;
    return -1;
}

// The sounds started in a frame, by name, as play_se starts them.
inline std::vector<std::string> SoundsAt(const PlayerTrace& t, long frame)
{
    static const char* const kNames[] = {"se_ng",     "se_shot_hit", "se_pow_charge", "se_powa",
                                         "se_buster", "se_attack",   "se_spark",      "se_angewind"};
    std::map<int, std::string> names;
    const std::vector<NoteLine> ids = NotesAt(t, 1, "sounds");
    if (!ids.empty())
        for (size_t k = 0; k < ids[0].values.size() && k < std::size(kNames); ++k)
            names[int(ids[0].values[k])] = kNames[k];
    std::vector<std::string> out;
    for (const std::string& call : t.CallsNamed(frame, "audio_play_sound")) {
        std::istringstream in(call);
        std::string name;
        int id = -1;
        in >> name >> id;
        out.push_back(names.count(id) ? names[id] : "other");
    }
    return out;
}

inline int CountOf(const std::vector<std::string>& names, const std::string& name)
{
    return int(std::count(names.begin(), names.end(), name));
}

// The shots' looks as the fixture's driver notes them at every frame's end.
#pragma once
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_player/play_trace.h"

struct Look {
    long frame;
    int id;
    std::string object;
    double direction, speed, x, y, xscale, yscale, angle, sprite, recoil;
};

inline std::vector<Look> Looks(const PlayerTrace& t, const std::string& object)
{
    std::vector<Look> out;
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& note : notes) {
            std::istringstream in(note);
            std::string word;
            in >> word;
            if (word != "look") continue;
            Look l{frame, 0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0};
            in >> l.direction >> l.speed >> l.x >> l.y >> l.xscale >> l.yscale >> l.angle >> l.sprite >> l.recoil >>
                l.object >> l.id;
            if (l.object == object) out.push_back(l);
        }
    return out;
}

// The looks of one object at a frame's end, in order of creation (ids rise).
inline std::vector<Look> LooksAt(const PlayerTrace& t, const std::string& object, long frame)
{
    std::vector<Look> out;
    for (const Look& l : Looks(t, object))
        if (l.frame == frame) out.push_back(l);
    std::sort(out.begin(), out.end(), [](const Look& a, const Look& b) { return a.id < b.id; });
    return out;
}

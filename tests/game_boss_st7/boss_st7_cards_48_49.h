// Readers the tests of the boss's spells 48 and 49 share: the middle of a
// group of bullets and a slice of those made.
#pragma once
#include "tests/game_boss_st7/boss_st7_play.h"

namespace cards_48_49 {

struct Point {
    double x = 0, y = 0;
    bool ok = false;
};

// The mean position of the instances at the end of a frame; not ok when
// one of them is gone.
inline Point Middle(const HarnessTrace& t, long frame, const std::vector<Made>& group)
{
    Point p;
    for (const Made& m : group) {
        double x, y;
        if (!t.StoodAt(frame, m.id, &x, &y)) return p;
        p.x += x / double(group.size());
        p.y += y / double(group.size());
    }
    p.ok = !group.empty();
    return p;
}

// The mean of the places they were made at.
inline Point MadeMiddle(const std::vector<Made>& group)
{
    Point p;
    for (const Made& m : group) {
        p.x += m.x / double(group.size());
        p.y += m.y / double(group.size());
    }
    p.ok = !group.empty();
    return p;
}

inline std::vector<Made> Slice(const std::vector<Made>& all, size_t from, size_t n)
{
    if (from >= all.size()) return {};
    return std::vector<Made>(all.begin() + long(from), all.begin() + long(std::min(all.size(), from + n)));
}

inline Point BossAt(const HarnessTrace& t, long frame, int id)
{
    Point p;
    p.ok = t.StoodAt(frame, id, &p.x, &p.y);
    return p;
}

inline double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline std::vector<long> Offset(long base, std::initializer_list<long> steps)
{
    std::vector<long> out;
    for (long s : steps) out.push_back(base + s);
    return out;
}

}  // namespace cards_48_49

// The stage-3 boss's phases played in the play harness with a fixed seed:
// the stage-1 boss's room (a gauge, an untouchable unseen player at
// (240, 420), the rank and difficulty of its tokens) whose phase is this
// folder's probe, which makes what "make=FRAME:OBJECT:X:Y" asks at the end of
// that frame, so that frame N + k is the k-th step of one made in frame N.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/play_trace.h"

inline constexpr uint32_t kSt3Seed = 7;

inline HarnessTrace PlaySt3(int frames, std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    tokens.insert(tokens.begin(), "phase=940");
    return Test_PlayHarness(PLAY_BOSS_ST3, frames, kSt3Seed, tokens, {}, inspect);
}

// The ranks every table of these tests runs over.
inline const std::vector<int> kSt3Ranks = {1, 3, 4, 9, 10, 15, 16};

// The value from the first index whose rank band holds `rank`: {2, 4} with
// {a, b, c} gives a for ranks to 2, b to 4, c above.
inline double ByRank(int rank, const std::vector<int>& upto, const std::vector<double>& values)
{
    for (size_t k = 0; k < upto.size(); ++k)
        if (rank <= upto[k]) return values[k];
    return values.back();
}

inline double Wrap360(double d) { return std::fmod(std::fmod(d, 360.0) + 360.0, 360.0); }
// The turn from one heading to another, in (-180, 180].
inline double TurnOf(double from, double to)
{
    double d = Wrap360(to - from);
    return d > 180 ? d - 360 : d;
}
// The heading from one point to another, y downward.
inline double HeadingOf(double x1, double y1, double x2, double y2)
{
    return Wrap360(std::atan2(-(y2 - y1), x2 - x1) * 180 / M_PI);
}

// The instances of an object made in one frame, in the order made.
inline std::vector<Made> MadeIn(const HarnessTrace& t, const std::string& object, long frame)
{
    std::vector<Made> out;
    for (const Made& m : t.MadeOf(object))
        if (m.frame == frame) out.push_back(m);
    return out;
}
// The frames in which instances of an object were made, each once.
inline std::vector<long> FramesMaking(const HarnessTrace& t, const std::string& object)
{
    std::vector<long> out;
    for (const Made& m : t.MadeOf(object))
        if (out.empty() || out.back() != m.frame) out.push_back(m.frame);
    return out;
}
// Where an instance stood at the end of a frame; false when it was not there.
inline bool StoodAt(const HarnessTrace& t, long frame, int id, double* x, double* y)
{
    const auto f = t.at.find(frame);
    if (f == t.at.end()) return false;
    const auto i = f->second.find(id);
    if (i == f->second.end()) return false;
    *x = i->second.first;
    *y = i->second.second;
    return true;
}
// How many times a sound started in a frame.
inline int SoundsIn(const HarnessTrace& t, long frame, const std::string& name)
{
    const auto f = t.sounds.find(frame);
    if (f == t.sounds.end()) return 0;
    return int(std::count(f->second.begin(), f->second.end(), name));
}
// The frames in which a sound started.
inline std::vector<long> FramesSounding(const HarnessTrace& t, const std::string& name)
{
    std::vector<long> out;
    for (const auto& [frame, sounds] : t.sounds)
        if (std::count(sounds.begin(), sounds.end(), name) > 0) out.push_back(frame);
    return out;
}
// The first frame from `from` on in which an instance stands elsewhere than
// at the end of the frame before; -1 when it never moves before `to`.
inline long FirstMove(const HarnessTrace& t, int id, long from, long to)
{
    for (long f = from; f <= to; ++f) {
        double x0, y0, x1, y1;
        if (!StoodAt(t, f - 1, id, &x0, &y0) || !StoodAt(t, f, id, &x1, &y1)) continue;
        if (std::hypot(x1 - x0, y1 - y0) > 1e-3) return f;
    }
    return -1;
}

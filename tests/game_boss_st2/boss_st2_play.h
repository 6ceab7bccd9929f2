// The stage-2 boss's field in the play harness with a fixed seed: the
// stage-1 boss's field (a gauge, an unhurt player at (240, 420) unless
// "player=0", the "rank=" and "def=" asked for) whose phase is this
// folder's probe. The probe makes the phase asked for in the alarm pass of
// frame 1, as an interlude makes the next phase, so that an alarm its
// Create sets to k fires in frame 1 + k and its first Step is frame 1.
#pragma once
#include <stdlib.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/support/play_trace.h"

inline constexpr uint32_t kSt2Seed = 7;
inline constexpr long kMade = 1;  // the frame the phase is made in

// The field with the probe and the tokens, for `frames` frames. Its
// pictures are drawn by the software renderer on the program's own thread,
// which is quicker when ctest runs many programs at once.
inline HarnessTrace PlayField(int frames, std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    setenv("LP_NUM_THREADS", "0", 0);
    tokens.insert(tokens.begin(), "phase=940");
    return Test_PlayHarness(PLAY_BOSS_ST2, frames, kSt2Seed, tokens, {}, inspect);
}

// `steps` frames after the phase was made, with the field's tokens; the
// spell backgrounds, whose drawing is most of a frame's cost, are hidden.
inline HarnessTrace PlayPhase(const std::string& phase, long steps, std::vector<std::string> tokens)
{
    tokens.insert(tokens.begin(), {"boss=1:" + phase, "backs=0"});
    return PlayField(int(kMade + steps), tokens);
}

inline std::string Rank(int rank) { return "rank=" + std::to_string(rank); }

// The instances of an object made in a frame.
inline std::vector<Made> MadeIn(const HarnessTrace& t, const std::string& object, long frame)
{
    std::vector<Made> out;
    for (const Made& m : t.MadeOf(object))
        if (m.frame == frame) out.push_back(m);
    return out;
}

// The frames in which an object had instances made, as steps of the phase.
inline std::vector<long> StepsMade(const HarnessTrace& t, const std::string& object)
{
    std::set<long> frames;
    for (const Made& m : t.MadeOf(object)) frames.insert(m.frame - kMade);
    return {frames.begin(), frames.end()};
}

inline int Sounded(const HarnessTrace& t, long frame, const std::string& sound)
{
    const auto f = t.sounds.find(frame);
    int n = 0;
    if (f != t.sounds.end())
        for (const std::string& s : f->second) n += s == sound;
    return n;
}

// Where an instance stood at the end of a frame; NaN when it did not exist.
inline double XAt(const HarnessTrace& t, long frame, int id)
{
    const auto f = t.at.find(frame);
    if (f == t.at.end() || !f->second.count(id)) return std::nan("");
    return f->second.at(id).first;
}
inline double YAt(const HarnessTrace& t, long frame, int id)
{
    const auto f = t.at.find(frame);
    if (f == t.at.end() || !f->second.count(id)) return std::nan("");
    return f->second.at(id).second;
}

// The frame an instance was destroyed in; -1 when never.
inline long GoneAt(const HarnessTrace& t, int id)
{
    for (const auto& [frame, list] : t.destroyed)
        for (const auto& [gone, object] : list)
            if (gone == id) return frame;
    return -1;
}

// The direction from one point to another, y downwards, in [0, 360).
inline double Heading(double x1, double y1, double x2, double y2)
{
    const double d = std::atan2(y1 - y2, x2 - x1) * 180 / M_PI;
    return d < 0 ? d + 360 : d;
}

// The difference of two angles brought into [-180, 180).
inline double AngleGap(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d < -180) d += 360;
    if (d >= 180) d -= 360;
    return d;
}

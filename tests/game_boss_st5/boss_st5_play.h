// The stage-5 boss's phases played in the play harness with a fixed seed:
// the stage-1 boss room (a gauge, an untouchable unseen player at
// (240, 420), the rank and difficulty of its tokens) whose phase is this
// folder's probe (fixture/probe.cpp, which lists its tokens). A phase made
// by "make=1:..." is made in the alarm pass of frame 1, as an interlude
// makes one, so that frame 1 + k is its k-th step and an alarm its Create
// sets to k fires in frame 1 + k.
#pragma once
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/play_trace.h"
#include "tests/support/trace_reading.h"

inline constexpr uint32_t kSt5Seed = 7;
inline constexpr long kMade = 1;

// The field with the probe and the tokens, for `frames` frames; the software
// renderer draws on the program's own thread, which is quicker when ctest
// runs many programs at once.
inline HarnessTrace PlaySt5(int frames, std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    setenv("LP_NUM_THREADS", "0", 0);
    tokens.insert(tokens.begin(), "phase=940");
    return Test_PlayHarness(PLAY_BOSS_ST5, frames, kSt5Seed, tokens, {}, inspect);
}

// A phase made at (X, Y) in frame 1 and played `steps` steps, at a rank.
inline HarnessTrace PlayPhase(const std::string& phase, long steps, int rank, std::vector<std::string> tokens = {},
                              double x = 240, double y = 160)
{
    tokens.insert(tokens.begin(), {"make=1:" + phase + ":" + std::to_string(x) + ":" + std::to_string(y),
                                   "rank=" + std::to_string(rank), "backs=0"});
    return PlaySt5(int(kMade + steps), tokens);
}

// The instances of an object made in one frame in the order they were
// made, which the trace's lines need not keep.
inline std::vector<Made> MadeInOrder(const HarnessTrace& t, const std::string& object, long frame)
{
    std::vector<Made> out = t.MadeIn(object, frame);
    std::sort(out.begin(), out.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    return out;
}

// A ring `radius` out from (x, y) with one bullet on the line to the
// player at (240, 420), to within `turn` degrees.
inline void ExpectRingAtThePlayer(const std::vector<Made>& ring, double x, double y, double radius, double turn)
{
    double nearest = 360;
    for (const Made& m : ring) {
        EXPECT_NEAR(std::hypot(m.x - x, m.y - y), radius, 1e-3);
        nearest = std::min(nearest, Apart(HeadingOf(x, y, m.x, m.y), HeadingOf(x, y, 240, 420)));
    }
    EXPECT_LT(nearest, turn) << "one at the player";
}

// An instance standing at (x, y) at the end of every frame from `from` to `to`.
inline void ExpectStandingAt(const HarnessTrace& t, int id, long from, long to, double x, double y)
{
    for (long f = from; f <= to; ++f) {
        double at_x, at_y;
        ASSERT_TRUE(t.StoodAt(f, id, &at_x, &at_y)) << f;
        EXPECT_NEAR(at_x, x, 1e-3) << f;
        EXPECT_NEAR(at_y, y, 1e-3) << f;
    }
}

inline std::vector<std::string> Watching(const std::string& object, std::initializer_list<const char*> fields)
{
    std::vector<std::string> out;
    for (const char* f : fields) out.insert(out.end(), {"-watch-each", object + "." + f});
    return out;
}

inline void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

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
#include "tests/support/trace_reading.h"

inline constexpr uint32_t kSt3Seed = 7;

inline HarnessTrace PlaySt3(int frames, std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    tokens.insert(tokens.begin(), "phase=940");
    return Test_PlayHarness(PLAY_BOSS_ST3, frames, kSt3Seed, tokens, {}, inspect);
}

// The ranks every table of these tests runs over; the last spell card, its
// vines and the midboss run over these and rank 5, where the rank bands of
// get_d_rank part.
inline const std::vector<int> kSt3Ranks = {1, 3, 4, 9, 10, 15, 16};
inline const std::vector<int> kFinaleRanks = {1, 3, 4, 5, 9, 10, 15, 16};

// Whether headings make a ring of evenly spaced bullets, one of them on
// `ref` or `ref` midway between two, within `tolerance` degrees.
inline testing::AssertionResult IsRing(const std::vector<double>& headings, double ref, bool on_ref,
                                       double tolerance = 1e-3)
{
    const size_t n = headings.size();
    if (n == 0) return testing::AssertionFailure() << "no ring";
    const double step = 360.0 / n, shift = on_ref ? 0 : step / 2;
    std::vector<bool> taken(n, false);
    for (double h : headings) {
        const double offset = Wrap360(h - ref - shift);
        const size_t k = size_t(std::lround(offset / step)) % n;
        if (std::fabs(TurnOf(k * step, offset)) > tolerance)
            return testing::AssertionFailure() << h << " is off the ring about " << ref << " of " << n;
        if (taken[k]) return testing::AssertionFailure() << "two bullets at " << h;
        taken[k] = true;
    }
    return testing::AssertionSuccess();
}

// The -watch-each values of the instances made in one frame, in the order
// made.
inline std::vector<double> ValuesOf(const HarnessTrace& t, const std::vector<Made>& made, const std::string& what)
{
    std::vector<double> out;
    for (const Made& m : made) out.push_back(t.EachNumber(m.frame, what, m.id));
    return out;
}

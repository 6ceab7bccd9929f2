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

// The ranks every table of these tests runs over.
inline const std::vector<int> kSt3Ranks = {1, 3, 4, 9, 10, 15, 16};

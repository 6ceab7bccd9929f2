// The tutorial's fixture played in the play harness: a start room that
// enters the room a "room=" token names, with a probe that holds keys, makes,
// arms and performs on objects, reseeds the generator and writes replays
// (tests/game_tutorial/fixture/start.cpp).
//
// Reading the trace: a room first seen in the block of harness step E was
// entered in that step (its instances' Create calls are that step's), and
// its step k is harness step E + k: the calls and sounds of that step, what
// it made and the watched values after it.
#pragma once
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/random.h"
#include "tests/support/play_trace.h"

namespace tutorial_test {

inline constexpr uint32_t kSeed = 4242;

inline HarnessTrace PlayTutorial(int frames, const std::vector<std::string>& args,
                                 const Test_FolderHook& prepare = {}, const Test_FolderHook& inspect = {})
{
    return Test_PlayHarness(PLAY_TUTORIAL, frames, kSeed, args, prepare, inspect);
}

// The harness step in which step k of the room runs.
inline long RoomStep(const HarnessTrace& t, const std::string& room, long k) { return t.FirstFrameIn(room) + k; }

inline double Number(const HarnessTrace& t, long frame, const std::string& expression)
{
    return std::strtod(t.Watched(frame, expression).c_str(), nullptr);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The generator's digest as the harness writes it.
inline std::string Digest()
{
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Random_StateHash()));
    return text;
}

// How many draws after seeding with `kDiceSeed` leave the next dice of
// `sides` succeeding (or failing), as the dice action throws it: one chance
// in `sides` of a draw below 1001 in sides x 1000, the range capped at the
// largest 32-bit number. A fresh seed's first draws are never that small.
inline constexpr uint32_t kDiceSeed = 1;
inline int32_t DiceRange(double sides) { return sides * 1000 > 2147483647.0 ? 2147483647 : int32_t(sides * 1000); }
inline long BurnsBeforeDice(double sides, bool succeeds)
{
    Random_Seed(kDiceSeed);
    for (long burns = 0;; ++burns)
        if ((Random_Int(DiceRange(sides)) < 1001) == succeeds) return burns;
}
// The "seed=FRAME:SEED:BURNS" token that leaves the generator so after FRAME.
inline std::string DiceToken(long frame, double sides, bool succeeds)
{
    return "seed=" + std::to_string(frame) + ":" + std::to_string(kDiceSeed) + ":" +
           std::to_string(BurnsBeforeDice(sides, succeeds));
}
// The generator as the token leaves it, then `draws` more.
inline void SeedAsToken(double sides, bool succeeds, int draws)
{
    const long burns = BurnsBeforeDice(sides, succeeds);
    Random_Seed(kDiceSeed);
    for (long k = 0; k < burns + draws; ++k) (void)Random_Next();
}

// The demo's input script: its tokens and its frames=N.
struct DemoScript {
    int frames = 0;
    std::vector<std::string> tokens;
};
inline DemoScript ReadDemoScript()
{
    DemoScript script;
    std::ifstream in(DEMO_SCRIPT);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("frames=", 0) == 0) script.frames = std::atoi(line.c_str() + 7);
        else script.tokens.push_back(line);
    }
    return script;
}

}  // namespace tutorial_test

// The stage-6 boss played in the play harness with a fixed seed: a main
// run started in stage 6's own room by this folder's start room, whose
// probe makes what "make=FRAME:OBJECT:X:Y" asks at the end of that frame (so
// that frame N + k is the k-th step of one made in frame N), holds the rank
// and keeps the player out of harm's way.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/play_trace.h"
#include "tests/support/trace_reading.h"

inline constexpr uint32_t kSt6Seed = 11;
// The frame in which the probe makes what the tests ask for: the run has
// faded into the stage by then.
inline constexpr long kAt = 70;

inline HarnessTrace PlaySt6(int frames, const std::vector<std::string>& tokens, const Test_FolderHook& inspect = {})
{
    return Test_PlayHarness(PLAY_BOSS_ST6, frames, kSt6Seed, tokens, {}, inspect);
}

// `steps` steps of an object made at (x, y) at frame kAt, with the tokens.
inline HarnessTrace PlayMade(const std::string& object, double x, double y, long steps,
                             std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    tokens.insert(tokens.begin(), "make=" + std::to_string(kAt) + ":" + object + ":" + std::to_string(x) + ":" +
                                      std::to_string(y));
    return PlaySt6(int(kAt + steps), tokens, inspect);
}

// "-watch-each OBJECT.FIELD" for each field.
inline std::vector<std::string> WatchEach(const std::string& object, std::initializer_list<const char*> fields)
{
    std::vector<std::string> out;
    for (const char* f : fields) out.insert(out.end(), {"-watch-each", object + "." + f});
    return out;
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string Rank(int rank) { return "rank=" + std::to_string(rank); }

// The numbers of a call line after its name: "draw_sprite_ext 451 0 240 ...".
inline std::vector<double> CallArgs(const std::string& call)
{
    std::vector<double> out;
    const size_t space = call.find(' ');
    if (space == std::string::npos) return out;
    const char* p = call.c_str() + space;
    char* end = nullptr;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
        out.push_back(v);
        p = end;
    }
    return out;
}

// The boss's body drawn untinted at its place in a frame's -calls
// "draw_sprite_ext" lines: the afterimages draw the same sprite in the aura
// colour.
inline int BodyDraws(const HarnessTrace& t, long frame)
{
    constexpr double kBodySprite = 451, kUntinted = 16777215;
    int n = 0;
    for (const std::string& c : t.CallsNamed(frame, "draw_sprite_ext")) {
        const std::vector<double> a = CallArgs(c);
        n += a.size() == 9 && a[0] == kBodySprite && a[7] == kUntinted;
    }
    return n;
}

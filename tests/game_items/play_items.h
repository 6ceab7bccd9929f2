// The items' field played end to end in the play harness with a fixed seed:
// objects made by the fixture's probe at the end of the frames asked for
// ("make=FRAME:OBJECT:X:Y[:NAME=VALUE...]", frame 0 with the room), so that
// frame N + k is the k-th step of one made in frame N.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/random.h"
#include "runner/library/math_functions.h"
#include "tests/support/play_trace.h"

inline constexpr uint32_t kItemsSeed = 12345;

inline HarnessTrace PlayItems(int frames, const std::vector<std::string>& args, const Test_FolderHook& inspect = {})
{
    return Test_PlayHarness(PLAY_ITEMS, frames, kItemsSeed, args, {}, inspect);
}

// The generator's digest as the harness writes it.
inline std::string RandomDigest()
{
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Random_StateHash()));
    return text;
}

// The instance ids a -watch-each line listed in a frame, in the room's order.
inline std::vector<int> EachIds(const HarnessTrace& t, long frame, const std::string& expression)
{
    std::vector<int> ids;
    const auto f = t.each.find(frame);
    if (f == t.each.end()) return ids;
    const auto w = f->second.find(expression);
    if (w == f->second.end()) return ids;
    for (const auto& [id, value] : w->second) ids.push_back(id);
    return ids;
}

// The stage-4 boss's phases played on the boss field that the stage-5
// boss's tests use (tests/game_boss_st5/boss_st5_play.h: a gauge, an unseen
// player that takes no harm at (240, 420), the rank and difficulty of the
// tokens, the probe's "make=", "set=", "hurt=", "shoot=", "place=" tokens).
// A phase made by "make=1:..." has its k-th step in frame 1 + k.
#pragma once
#include "tests/game_boss_st5/boss_st5_play.h"

// The numbers of the "-watch-each OBJECT.FIELD" of every instance in a frame.
inline std::vector<double> EachValue(const HarnessTrace& t, long frame, const std::string& expression)
{
    std::vector<double> out;
    for (const auto& [id, value] : t.EachOf(frame, expression)) out.push_back(std::stod(value));
    return out;
}

// The items the droppers of a death in `frame` threw: one made in the
// damage settling throws its power items within that frame, one made in an
// End Step in the next.
inline size_t ItemsDropped(const HarnessTrace& t, long frame)
{
    return t.MadeIn("item_green", frame).size() + t.MadeIn("item_green", frame + 1).size();
}

// The frames of a list as steps of the phase made in frame 1, up to `upto`.
inline std::vector<long> StepsOf(const std::vector<long>& frames, long upto = 1L << 30)
{
    std::vector<long> out;
    for (long f : frames)
        if (f - kMade <= upto) out.push_back(f - kMade);
    return out;
}

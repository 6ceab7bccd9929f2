// The way the stage-5 gurus and star maids leave once they have stood: a
// slant down and away from the half they were released in, give or take 15
// degrees.
#pragma once
#include "game_names.h"

inline void Stage5_SlantAway(Script& s)
{
    using namespace coderefs;
    if (Val(s.xstart()) < Val(240)) s.set_direction(s.call(fn_random, 30) + 330 - 15);
    else s.set_direction(s.call(fn_random, 30) + 210 - 15);
}

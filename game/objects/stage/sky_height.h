// How high the stage's sky is above the ground, for anything that casts a
// shadow from the air; a room without a stage has none.
#pragma once
#include "game_names.h"

inline Val Stage_SkyHeight(const Script& s)
{
    using namespace coderefs;
    if (!s.call(fn_instance_exists, obj::stage_base)) return 0;
    return s.of(obj::stage_base, var::sky_height);
}

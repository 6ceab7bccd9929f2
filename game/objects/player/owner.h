// The player's companions keep their owner's id in `parent`.
#pragma once
#include "game/script.h"
#include "game_names.h"

// The owner's position, when the owner still exists.
inline bool Owner_Position(Script& s, double* x, double* y)
{
    const Val owner = s.my(var::parent);
    if (!s.call(coderefs::fn_instance_exists, owner)) return false;
    for (CInstance* it : s.with(owner.i32())) {
        (void)it;
        *x = s.x();
        *y = s.y();
    }
    return true;
}

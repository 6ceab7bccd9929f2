// The end-of-run menus: the kind goes into pause_type first, then a pauser
// whose menu flag makes its next begin step freeze the stage and open it.
#pragma once
#include "game_names.h"

inline void Stage_OpenEndMenu(Script& s, int kind)
{
    using namespace coderefs;
    s.global(gvar::pause_type) = kind;
    const Val pauser = s.call(fn_instance_create, 0, 0, obj::pauser);
    for ([[maybe_unused]] CInstance* it : s.with(pauser.i32())) s.my(var::menu_flag) = 1;
}

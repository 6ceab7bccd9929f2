// An emitter that rides on the enemy that made it: it takes its owner when
// it is made, moves by whatever its owner moved each frame, and goes when
// its owner is gone.
#include "game_names.h"
#include "runner/object/world.h"

using namespace coderefs;

void tsl_Object_enemy_option_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::parent) = s.global(gvar::parent);
}

void tsl_Object_enemy_option_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val owner = s.my(var::parent);
    CInstance* found = bool(s.call(fn_instance_exists, owner)) ? Instance_Find(owner.i32()) : nullptr;
    if (!found) {
        s.call(fn_instance_destroy);
        return;
    }
    s.set_x(Val(s.x()) + (Val(found->x) - Val(found->xprevious)));
    s.set_y(Val(s.y()) + (Val(found->y) - Val(found->yprevious)));
}

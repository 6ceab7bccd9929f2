// A mover drifts right and destroys itself on its second step.
#include "game/notes.h"
#include "game_names.h"
#include "runner/object/instance_create.h"

void tsl_Object_obj_mover_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("create", self_);
    s.my(var::steps) = 0;
    s.set_hspeed(2);
}

void tsl_Object_obj_mover_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("step", self_);
    // With steps at 0 from Create, the first Step leaves 1 and the mover stays; the second leaves
    // 2 and meets the test below, so the destroying call is the handler's last act.
    s.my(var::steps) += 1;
    if (s.my(var::steps) >= 2) Instance_Destroy(self_);
}

void tsl_Object_obj_mover_Destroy_0(CInstance* self_, CInstance*) { Game_Note("destroy", self_); }

// The special objects' parent: the enemies' damage model without their bomb
// state and without cancelling bullets at death.
#include "game/objects/enemies/damage_model.h"

using namespace coderefs;
using damage_model::Kind;

// A score event needs `rate_add`; it starts at nothing gained.
void tsl_Object_sp_obj_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Create(s, Kind::Special);
    s.my(var::rate_add) = 0;
}

void tsl_Object_sp_obj_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Settle(s, Kind::Special);
}

void tsl_Object_sp_obj_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Follow(s, Kind::Special);
}

void tsl_Object_sp_obj_base_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::LeaveView(s);
}

void tsl_Object_sp_obj_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Die(s, Kind::Special);
}

void tsl_Object_sp_obj_base_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    damage_model::Score(s);
    s.call(fn_action_set_relative, 0);
}

// The pieces the midboss's attacks are built from.
#include "game/objects/bosses_st1_3/boss_st4m.h"

using namespace coderefs;

namespace {
constexpr double kChargeScale = 1;
}

void Midboss_Wander(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 60, 16, 1, 120);
}

void Midboss_Charge(Script& s, double steps, int then_alarm)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), steps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(then_alarm, steps);
}

void Midboss_Release(Script& s, int32_t object)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    // Must be set before the create call: the new object's Create event runs inside that call and
    // reads the global there, so callers change their own `flag` only after this returns.
    s.global(gvar::flag) = s.my(var::flag);
    s.call(fn_instance_create, s.x(), s.y(), object);
}

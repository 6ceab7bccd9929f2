// The pieces the stage-3 boss's attacks are built from.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {
constexpr double kChargeSteps = 60, kChargeScale = 1;
constexpr double kFullTurn = 360, kUp = 90;
constexpr double kCurl = 1.5;
constexpr double kLaySpeed = 1, kSlowing = -1, kSlowingSteps = 50;
}  // namespace

void BossSt3_Charge(Script& s, int then_alarm)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(then_alarm, kChargeSteps);
}

void BossSt3_MoveNearTop(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 60, 16, 1, 100);
}

void CurlingLine_Create(Script& s, const Val& shots)
{
    s.my(var::count) = shots;
    s.my(var::dir) = kUp;
    // Nine shots give 360 / 8 = 45 degrees, so the ninth bullet's heading comes back to the
    // first's; `shots` must be above 1 or this divides by zero.
    s.my(var::add_dir) = Val(kFullTurn) / (Val(s.my(var::count)) - Val(1));
    // Kept per instance because the boss rewrites the global before its next volley, while this
    // line may still be curling.
    s.my(var::flag) = s.global(gvar::flag);
    s.set_alarm(0, 1);
}

void CurlingLine_Turn(Script& s) { s.set_direction(Val(s.direction()) + Val(kCurl) * s.my(var::flag)); }

bool CurlingLine_Lay(Script& s, int32_t kind)
{
    s.my(var::count) -= 1;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    const Val rice = s.call(fn_instance_create, s.x(), s.y(), kind);
    // Both values are read before the `with` block, inside which `s` acts on the new bullet
    // instead of the layer.
    const double heading = s.direction();
    const Val thaw = s.my(var::dir);
    for ([[maybe_unused]] CInstance* it : s.with(rice.i32())) {
        s.set_direction(heading);
        s.set_speed(kLaySpeed);
        s.my(var::dir) = thaw;
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += Val(s.my(var::add_dir)) * s.my(var::flag);
    // The count already excludes this bullet, so nine shots return true eight times and false on
    // the ninth.
    return Val(s.my(var::count)) > Val(0);
}

/*
 * Fills in an enemy's or servant's fields at creation, then carries it through braking and leaving
 * on one shared `count`. Within a step BrakeIn comes first, the caller's turn at `move_frame` next
 * and GoOut last, because GoOut advances the `count` that the turn is tested against. The stream
 * helpers keep a clock of their own in `xp` and `kabode_count`, which StartStream zeroes before
 * RunStream adds to it.
 */
#include "game/objects/enemies_st1_4/enemy_template.h"

#include "game/objects/stage/sky_height.h"

namespace enemy_template {

Val D(Script& s, const Val& a, const Val& b, const Val& c, const Val& d)
{
    return s.script(tsl_Script_get_d_rank, a, b, c, d);
}

void SetBody(Script& s, double hp, double item_num, double item_rate, double item_margin_count)
{
    stage_enemy::SetNumbers(s, {hp, item_num, item_rate});
    s.my(var::item_margin_count) = item_margin_count;
}

void SetRamp(Script& s, double rate, double start, double add)
{
    s.my(var::time_rate) = rate;
    s.my(var::time_rate_start) = start;
    s.my(var::time_rate_add) = add;
}

void SetServant(Script& s, const Servant& v)
{
    s.my(var::hp) = v.hp;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = v.item_num;
    s.my(var::item_rate) = v.item_rate;
    s.my(var::item_margin_count) = 30;
    s.my(var::parent_rate) = v.parent_rate;
    s.my(var::depend_flag) = 1;
    s.my(var::parent_move_flag) = 1;
    s.my(var::shadow_type) = 0;
    s.my(var::shadow_size) = 32;
    s.my(var::depth_gap_y) = Stage_SkyHeight(s);
}

void BrakeIn(Script& s, double divisor) { stage_enemy::Brake(s, divisor, false); }

void GoOut(Script& s, const Leave& leave)
{
    stage_enemy::SpeedUp(s, leave.top, leave.add, leave.delay);
    s.my(var::count) += 1;
}

Val SideOf(Script& s) { return Val(s.xstart()) > Val(240) ? -1 : 1; }

Val Sweep(const Val& phase)
{
    // Phase 100 gives 116 and 448 the far end, 464; 500 is 52 past the turn, so it gives 16 + 448
    // - 52 = 412.
    Val a = phase % Val(896);
    if (a >= Val(448)) a = Val(448) - (a % Val(448));
    return Val(16) + a;
}

void StartStream(Script& s, int life)
{
    s.event_inherited();
    s.my(var::xp) = 0;
    s.my(var::kabode_count) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(1, life);
}

void RunStream(Script& s)
{
    s.my(var::xp) += 2.2;
    s.my(var::kabode_count) += 1;
}

void DieLeaving(Script& s, int32_t shot)
{
    s.event_inherited();
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, shot, 0, 0);
    s.call(fn_action_set_relative, 0);
}

}  // namespace enemy_template

// The pentagon of stage 4's red maids: a spawner lets five out, twenty steps
// apart, from the corners of a circle taken in star order, so that once they
// have braked they stand in a slanted pentagon; each fires one to three
// wedges of aimed fans and sinks away.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st4_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 20, 2, 4, 45);
    s.my(var::wing_sprite) = spr::s_fairy_wing_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.set_alarm(0, 40);
    s.my(var::num) = D(s, 1, 2, 2, 3);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 100;
}

// Turns down, give or take ten degrees, and sinks out at 0.5.
void tsl_Object_maid_st4_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 0.5}, [&] { s.set_direction(Val(270) + s.script(tsl_Script_rand_pm, 10)); });
}

// A wedge of fans at the player, each layer faster, all slowing by 4.
void tsl_Object_maid_st4_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) -= 1;
    Fire(s, {kSilent, -4, 30}, [&] {
        const Val g = G(s, 2.7, 3.0, 3.1, 3.2, 3.3, 3.4, 3.4, 3.6);
        s.script(tsl_Script_shot_n_way_multi, obj::tama_km_ao, s.x(), s.y(), G(s, 5, 5, 5, 5, 7, 7, 7, 7),
                 G(s, 3, 4, 4, 5, 5, 6, 6, 6), G(s, 70, 70, 70, 70, 90, 90, 90, 90), 16, stage_enemy::Aim(s),
                 Val(4) + g / 2, Val(4) + g, 12, 0.5);
    });
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, 45);
}

void tsl_Object_de_st4_maid_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
    s.my(var::side) = SideOf(s);
}

// The next corner, 144 degrees on: its x on the circle of 80, its speed 7
// less the circle's height of 2, heading across the field.
void tsl_Object_de_st4_maid_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    stage_enemy::LaunchBeside(s, obj::maid_st4_a, s.call(fn_lengthdir_x, 80, dir), 0,
                              s.call(fn_lengthdir_y, 2, dir) + 7, Val(s.x()) > Val(240) ? 240 : 300);
    s.my(var::count) += 1;
    s.my(var::dir) += Val(144) * s.my(var::side);
    stage_enemy::CountAndRearm(s, 20, 5);
}

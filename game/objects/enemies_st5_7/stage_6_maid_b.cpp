// Stage 6's sturdy ring maid down the middle: it brakes, faces up and
// hovers, firing a full ring with a bullet on the player every second from
// its 120th step while no curving servant is about, untouchable for its first
// 360 steps; long after, it creeps up and away. The curving servant turns by
// its speed as it gathers it, throwing fans square to its path that start at
// rest.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st6_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 180, 16, 8, 45);
    SetRamp(s, 0, 360, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_yellow;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    s.set_alarm(0, 120);
}

void tsl_Object_maid_st6_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 0.1, 420}, 90);
}

void tsl_Object_maid_st6_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_action_if_number, obj::sv_st6_st_b, 0, 0)) {
        Fire(s, {snd::se_shot_m, -3, 40}, [&] {
            s.script(tsl_Script_shot_zen, obj::tama_kome_ao, s.x(), s.y(), G(s, 20, 22, 30, 36, 38, 40, 46, 52), 16,
                     stage_enemy::Aim(s), Val(5.2) + stage_enemy::Rank(s) / 12, 1, 12, 0.5);
        });
    }
    s.set_alarm(0, 60);
}

void tsl_Object_sv_st6_st_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetServant(s, {80, 2, 0, 0.1});
    SetRamp(s, 0, 0, 0.01);
    s.my(var::half_flag) = 0;
    s.my(var::side) = Val(s.xstart()) < Val(240) ? 1 : -1;
    s.my(var::add_dir) = Val(-1) * s.my(var::side);
    s.my(var::add_count) = 0;
    s.set_alarm(0, 50);
}

// Faster by 0.02 a step up to 3, turning by its speed (by half of it once
// it has turned half a circle).
void tsl_Object_sv_st6_st_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.speed()) < Val(3)) s.set_speed(Val(s.speed()) + 0.02);
    if (Val(s.my(var::half_flag)) == Val(0) && Val(s.my(var::add_count)) >= Val(180)) {
        s.my(var::half_flag) = 1;
        s.my(var::add_dir) = Val(s.my(var::add_dir)) / 2;
    }
    const Val turn = Val(s.my(var::add_dir)) * s.speed();
    s.set_direction(Val(s.direction()) + turn);
    s.my(var::add_count) += s.call(fn_abs, turn);
}

// A fan square to its path, to the left for a servant that started on the
// left, its bullets setting off from rest.
void tsl_Object_sv_st6_st_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, D(s, 2.3, 2.5, 2.7, 3.0), 40}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_ao, s.x(), s.y(), D(s, 1, 2, 2, 3), 120, 0,
                 Val(s.direction()) + Val(90) * s.my(var::side), 0, 10, 0.5);
    });
    s.set_alarm(0, D(s, 10, 10, 8, 6));
}

// Stage 5's green maid with an escort: four servants ride in a fixed
// formation about it and fire bursts of wide aimed fans, each fan of a burst
// faster, while the maid crosses towards the middle leaving rings that hang
// still for two seconds before they spread.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st5_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 70, 6, 8, 45);
    SetRamp(s, 0, 30, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    s.script(tsl_Script_parent_set);
    constexpr double kEscort[4][2] = {{-32, 16}, {32, 16}, {-56, -16}, {56, -16}};
    s.call(fn_action_set_relative, 1);
    for (const auto& at : kEscort) s.call(fn_action_create_object, obj::sv_st5_st_b, at[0], at[1]);
    s.call(fn_action_set_relative, 0);
    s.set_alarm(0, 120);
}

void tsl_Object_maid_st5_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 1.3, 80}, [&] { s.set_direction(Val(s.x()) > Val(240) ? 200 : -20); });
}

// A ring at rest about a point near the maid, turned at random; it starts
// to spread 120 frames on.
void tsl_Object_maid_st5_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_kira);
    s.script(tsl_Script_bullet_set_add_speed, 2, 60, 120);
    const Val cx = Val(s.x()) + s.script(tsl_Script_rand_pm, 50);
    const Val cy = Val(s.y()) + s.script(tsl_Script_rand_pm, 50);
    const Val a = s.call(fn_random, 360);
    const Val n = G(s, 6, 6, 8, 8, 10, 10, 10, 12, 14);
    s.script(tsl_Script_shot_zen, obj::tama_dd_ki, cx, cy, n, 16, a, 0, 1, 20, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, G(s, 40, 35, 35, 30, 30, 20).i32());
}

void tsl_Object_sv_st5_st_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetServant(s, {35, 4, 2, 0.5});
    SetRamp(s, 0, 0, 0.01);
    s.my(var::sp_add) = 0;
    s.my(var::target) = 0;
    s.set_alarm(0, 30);
    s.set_alarm(1, 50);
}

// A fan of the burst, on the aim its first fan took.
void tsl_Object_sv_st5_st_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::sp_add)) == Val(0)) s.my(var::target) = stage_enemy::Aim(s);
    Fire(s, {snd::se_shot_m, -4, 40}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_seed_mura, s.x(), s.y(), D(s, 3, 3, 3, 3), 160, 0, s.my(var::target),
                 Val(4) + D(s, 1.5, 1.7, 1.8, 2.0) + s.my(var::sp_add), 14, 0.5);
    });
    s.my(var::sp_add) += 0.3;
    s.set_alarm(0, D(s, 6, 5, 5, 4).i32());
}

// The burst ends; the next begins after the pause.
void tsl_Object_sv_st5_st_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::sp_add) = 0;
    s.set_alarm(0, D(s, 40, 35, 35, 30).i32());
    s.set_alarm(1, s.alarm(0) + 20);
}

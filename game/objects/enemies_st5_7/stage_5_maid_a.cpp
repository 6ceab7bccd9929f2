// Stage 5's big blue maid: it drops in at the top centre, brakes, lets out
// two mirrored rings of servants that wheel off in opposite senses trailing
// single bullets outward, fires aimed rings while it hovers and at last
// drifts slowly up.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 240, 16, 8, 45);
    SetRamp(s, 0, 120, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    s.set_alarm(0, 120);
}

// At its stop it faces up and releases both rings a tenth of a pixel either
// side of itself, so that on the centre line they wheel apart.
void tsl_Object_maid_st5_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 0.3, 180}, [&] {
        s.set_direction(90);
        s.script(tsl_Script_parent_set);
        const Val n = G(s, 4, 4, 5, 5, 5, 5, 6);
        for (double dx : {-0.1, 0.1})
            s.script(tsl_Script_shot_zen, obj::sv_st5_st_a, Val(s.x()) + dx, s.y(), n, 0, 90, 2, 1, 10, 0.5);
    });
}

// An even ring about the maid, so that one bullet flies at the player.
void tsl_Object_maid_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -3, 40}, [&] {
        s.script(tsl_Script_shot_zen, obj::tama_tiger_dai, s.x(), s.y(), G(s, 6, 6, 8, 8, 10, 10, 10, 12), 16,
                 stage_enemy::Aim(s), Val(5) + stage_enemy::Rank(s) / 12, 1, 12, 0.5);
    });
    s.set_alarm(0, G(s, 60, 48, 40, 32).i32());
}

void tsl_Object_sv_st5_st_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetServant(s, {50, 2, 0, 0.1});
    SetRamp(s, 0.2, 0, 0.01);
    s.my(var::half_flag) = 0;
    s.my(var::side) = Val(s.xstart()) < Val(240) ? 1 : -1;
    s.my(var::add_dir) = Val(-2) * s.my(var::side);
    s.my(var::add_count) = 0;
    s.set_alarm(0, 50);
}

void tsl_Object_sv_st5_st_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_enemy::TurnThenWiden(s, var::half_flag);
}

// One bullet square to its heading, on the outside of its curve.
void tsl_Object_sv_st5_st_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -2, 30}, [&] {
        const Val gain = D(s, 2.6, 2.8, 2.9, 3.5);
        s.script(tsl_Script_shot_n_way, obj::tama_u_ao, s.x(), s.y(), 1, 180, 0,
                 Val(s.direction()) + Val(90) * s.my(var::side), Val(2) + gain, 10, 0.5);
    });
    s.set_alarm(0, D(s, 4, 3, 3, 3).i32());
}

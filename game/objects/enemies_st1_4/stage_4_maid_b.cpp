// Stage 4's blue maid that never shoots: it brakes, throws a fan of
// servants straight up and drifts off toward the middle; the servants swing
// round in a half circle, then keep turning at half the rate, streaming
// tusks outward and throwing seeds inward while they ride with their maid.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st4_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 180, 16, 8, 45);
    SetRamp(s, 0, 120, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
}

// At rest (or nearly) after 50 steps: it turns toward the middle and lets
// its servants out, fanned about straight up, 25.25 degrees apart.
void tsl_Object_maid_st4_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 0.6, 80}, [&] {
        s.set_direction(Val(s.x()) > Val(240) ? 200 : -20);
        s.script(tsl_Script_parent_set);
        const Val n = G(s, 3, 4, 5, 6, 7, 7, 9);
        s.script(tsl_Script_shot_n_way, obj::sv_st4_st_a, s.x(), s.y(), n, (n - 1) * 25.25, 0, 90, 3.5, 10, 0.5);
    });
}

void tsl_Object_sv_st4_st_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetServant(s, {45, 2, 0, 0.1});
    SetRamp(s, 0.2, 0, 0.01);
    s.my(var::half_flag) = 0;
    // The two tests differ on the centre line: there the servant takes the
    // right's shots and the left's turn.
    s.my(var::side) = Val(s.xstart()) < Val(240) ? 1 : -1;
    s.my(var::add_dir) = Val(s.x()) > Val(240) ? 6 : -6;
    s.my(var::add_count) = 0;
    s.set_alarm(0, 100);
    s.set_alarm(1, 100);
}

void tsl_Object_sv_st4_st_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_enemy::TurnThenWiden(s, var::half_flag);
}

// Seeds thrown toward the centre of its turn, once a second.
void tsl_Object_sv_st4_st_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -5, 60}, [&] {
        const Val n = G(s, 1, 1, 1, 2);
        s.script(tsl_Script_shot_n_way, obj::tama_seed_dai, s.x(), s.y(), n, 12, 0,
                 Val(s.direction()) - Val(90) * s.my(var::side), Val(5.8) + G(s, 0, 0.2, 0.3, 0.5), 10, 0.5);
    });
    s.set_alarm(0, 60);
}

// A stream of tusks away from the centre of its turn.
void tsl_Object_sv_st4_st_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -4, 60}, [&] {
        const Val n = G(s, 1, 2, 2, 2);
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_ao, s.x(), s.y(), n, 12, 0,
                 Val(s.direction()) + Val(90) * s.my(var::side), Val(4.8) + G(s, 0, 0.2, 0.3, 0.5), 10, 0.5);
    });
    s.set_alarm(1, 8);
}

// The extra stage's crossing maid: she comes down carrying a straight row
// of servants, four or five each side as the stage tells her, brakes, fires
// gapped rings at the player every 50 steps and, after about two seconds,
// sets off on a shallow diagonal to the other side dragging the row; her
// servants fire aimed fans together, each from its own place.
#include "game/objects/enemies_st5_7/stage_7.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st7_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 180, 10, 8, 45);
    SetRamp(s, 0.1, 120, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_d_red;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    stage_7::Row(s, obj::sv_st7_st_a, s.global(gvar::flag), 32);
    s.set_alarm(0, 25);
}

// Braking ends at step 50 before any drift can start; she turns to cross
// then, and from step 131 speeds up to 1.
void tsl_Object_maid_st7_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 1, 80}, [&] { s.set_direction(Val(s.x()) > Val(240) ? 200 : -20); });
}

// A ring of large bullets with the player midway between two.
void tsl_Object_maid_st7_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -3, 60}, [&] {
        s.script(tsl_Script_shot_zen, obj::tama_l_dai, s.x(), s.y(), G(s, 8, 8, 10, 12, 12, 14, 14, 16, 20), 16,
                 stage_enemy::Aim(s), Val(5) + stage_enemy::Rank(s) / 12, 0, 10, 0.5);
    });
    s.set_alarm(0, 50);
}

void tsl_Object_sv_st7_st_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_7::ServantBody(s, {35, 6, 3, 0, 0, 0.2});
    s.set_alarm(0, 50);
}

// Layers of fans at the player from where it stands, each layer faster.
void tsl_Object_sv_st7_st_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val w = Val(1.8) + stage_enemy::Rank(s) / 8;
    Fire(s, {snd::se_shot_shara, -3, 40}, [&] {
        s.script(tsl_Script_shot_n_way_multi, obj::tama_km_mura, s.x(), s.y(), D(s, 3, 3, 5, 5), D(s, 2, 2, 2, 3),
                 D(s, 100, 100, 150, 150), 0, s.script(tsl_Script_target_player), w / 2 + 3, w + 3, 10, 0.5);
    });
    s.set_alarm(0, D(s, 100, 100, 100, 50).i32());
}

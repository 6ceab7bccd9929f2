// Stage 5's red maid of the last waves: at rest it fires pairs of rings
// turned 6 degrees further apart each volley, mirrored about straight down,
// so that they lay out two spirals winding opposite ways.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st5_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 40, 10, 6, 45);
    SetRamp(s, 0, 140, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::dir) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    s.set_alarm(0, 60);
}

void tsl_Object_maid_st5_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 0.4, 200}, 90);
}

// Silent, and at the bullets' own speeds.
void tsl_Object_maid_st5_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val speed = D(s, 2.4, 2.4, 2.8, 3.0);
    for (int sense : {1, -1})
        s.script(tsl_Script_shot_zen_multi, obj::tama_tusk_s_mura, s.x(), s.y(), D(s, 5, 5, 6, 6), D(s, 1, 2, 2, 2), 10,
                 Val(270) + Val(sense) * s.my(var::dir), speed / 2, speed, 1, 10, 0.5);
    s.my(var::dir) += 6;
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame)) + 200 + 60) s.set_alarm(0, G(s, 18, 14, 12, 10).i32());
}

// Stage 5's plain maid that hangs in place a long while, throwing rings from
// centres that jump about it, and keeps on for a second after it starts to
// drift away up.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st5_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 40, 12, 8, 45);
    SetRamp(s, 0, 300, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    s.set_alarm(0, 60);
}

void tsl_Object_maid_st5_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 0.4, 400}, 90);
}

// A ring from a single point up to 64 pixels off the maid each way.
void tsl_Object_maid_st5_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -3, 60}, [&] {
        const Val n = D(s, 8, 12, 14, 16);
        const Val cx = Val(s.x()) + s.script(tsl_Script_rand_pm, 64);
        const Val cy = Val(s.y()) + s.script(tsl_Script_rand_pm, 64);
        const Val a = s.call(fn_random, 360);
        s.script(tsl_Script_shot_zen, obj::tama_tusk_s_ki, cx, cy, n, 0, a, Val(4) + stage_enemy::Rank(s) / 24, 1, 12,
                 0.5);
    });
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame)) + 400 + 60) s.set_alarm(0, G(s, 16, 14, 12, 8).i32());
}

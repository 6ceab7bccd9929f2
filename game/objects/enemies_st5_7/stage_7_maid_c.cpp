// The extra stage's twin-spiral maid: she brakes near the top and, from her
// first second on, fires two rings of seeds at once whose starting angles
// turn against each other by six degrees a volley, weaving two opposed
// spirals; she stops after about eight seconds and rises away after four.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st7_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 60, 16, 4, 60);
    SetRamp(s, 0.1, 120, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.set_alarm(0, 60);
    s.my(var::count) = 0;
    s.my(var::dir) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 240;
}

void tsl_Object_maid_st7_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 0.5}, 90);
}

// Layers of six-seed rings about straight down, turned by +dir and -dir.
void tsl_Object_maid_st7_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -3, 40}, [&] {
        const Val w = D(s, 1.4, 1.6, 1.9, 2.2);
        for (int sense : {1, -1})
            s.script(tsl_Script_shot_zen_multi, obj::tama_seed_mura, s.x(), s.y(), D(s, 6, 6, 6, 6), D(s, 1, 2, 2, 3),
                     20, Val(270) + Val(sense) * s.my(var::dir), w / 2 + 3, w + 3, 1, 10, 0.5);
        s.my(var::dir) += 6;
    });
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame)) + 260)
        s.set_alarm(0, G(s, 18, 14, 12, 10).i32());
}

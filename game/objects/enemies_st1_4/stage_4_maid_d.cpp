// Stage 4's diving red maid: in diagonally from a top corner, braking to a
// hover, it sprays a turning two-armed stream of seeds that leave at rest
// and speed up; after 420 steps it stops firing and sinks away.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st4_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 300, 14, 0, 30);
    SetRamp(s, 0, 30, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.my(var::dir) = 0;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 420;
    s.set_alarm(0, 40);
}

void tsl_Object_maid_st4_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 0.5}, 270);
}

// Two arms from opposite sides, 64 pixels out, each jittered on its own;
// the angle runs on 78 degrees a volley and is never wrapped.
void tsl_Object_maid_st4_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dir) += 78;
    const Val gain = G(s, 3.0, 3.4, 4.0, 4.3, 4.4, 4.6, 4.7, 5.0);
    const Val n = D(s, 1, 2, 2, 2);
    Fire(s, {snd::se_shot_shara, gain, 80, true}, [&] {
        for (int arm = 0; arm < 2; ++arm) {
            const Val dir = s.my(var::dir);
            const Val x = Val(s.x()) + s.call(fn_lengthdir_x, 64, dir);
            const Val y = Val(s.y()) + s.call(fn_lengthdir_y, 64, dir);
            const Val heading = dir + s.script(tsl_Script_rand_pm, 10);
            s.script(tsl_Script_shot_n_way, obj::tama_seed_ki, x, y, n, (n - 1) * 3, 0, heading, 0, 12, 0.5);
            s.my(var::dir) += 180;
        }
    });
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame))) s.set_alarm(0, D(s, 3, 2, 2, 1).i32());
}

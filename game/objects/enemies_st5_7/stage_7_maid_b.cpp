// The extra stage's ring-barrage maid: she brakes near the top, charges up
// for a second and then throws 64 slow rings, one every five steps, each
// about a random point near her and turned at random, that speed up as
// they spread; after 400 steps she rises away still firing.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st7_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 200, 24, 12, 60);
    SetRamp(s, 0.1, 120, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.set_alarm(2, 60);
    s.my(var::num) = 64;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 400;
}

void tsl_Object_maid_st7_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 2}, 90);
}

// A yellow charge for a second, then the barrage.
void tsl_Object_maid_st7_b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), 60, 65535, 1);
    s.set_alarm(0, 60);
}

// A ring about a point drawn within 80 pixels each way, turned at random.
void tsl_Object_maid_st7_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) -= 1;
    Fire(s, {snd::se_shot_m, D(s, 4, 4, 4.5, 5), 120}, [&] {
        const Val cx = Val(s.x()) + s.script(tsl_Script_rand_pm, 80);
        const Val cy = Val(s.y()) + s.script(tsl_Script_rand_pm, 80);
        const Val turn = s.call(fn_random, 360);
        s.script(tsl_Script_shot_zen, obj::tama_km_ki, cx, cy, Val(16) + Val(2) * stage_enemy::Rank(s), 48, turn, 1, 1,
                 10, 0.5);
    });
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, 5);
}

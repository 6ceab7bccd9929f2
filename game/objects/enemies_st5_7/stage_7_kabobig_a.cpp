// The extra stage's twin-fan big kabo: it brakes high up and, every four
// steps for a hundred volleys, fires two fans of seeds that start straight
// down and sweep round in opposite senses; each seed stops dead after a
// second and sets off again, more slowly, with a sparkle.
#include "game/objects/enemies_st5_7/stage_7.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabobig_st7_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hand_flag) = 1;
    SetBody(s, 200, 24, 6, 30);
    SetRamp(s, 0.2, 60, 0.01);
    s.my(var::cap_index) = stage_7::kCapBig;
    s.my(var::count) = 0;
    s.my(var::side) = Val(s.x()) > Val(240) ? -1 : 1;
    s.my(var::dir) = 270;
    s.my(var::dir2) = 270;
    s.my(var::shot_count) = 100;
    s.my(var::move_frame) = 240;
    s.set_alarm(0, 50);
}

void tsl_Object_kabobig_st7_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_7::BrakeThenRise(s, 1);
}

// The two fans, 20 degrees between seeds, then each turned 22 degrees on.
void tsl_Object_kabobig_st7_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double a = 20;
    const Val n = G(s, 3, 3, 3, 3, 4, 4, 5, 5);
    const Val w = (n - 1) * a;
    Fire(s, {snd::se_shot_m, -4, 60, true}, [&] {
        s.script(tsl_Script_bullet_set_add_speed2, Val(2) + stage_enemy::Rank(s) / 32, 60, 60, snd::se_shot_kira);
        for (Var d : {var::dir, var::dir2})
            s.script(tsl_Script_shot_n_way, obj::tama_seed_dai, s.x(), s.y(), n, w, 32, s.my(d), 4, 10, 0.5);
    });
    s.my(var::dir) += Val(s.my(var::side)) * (a + 2);
    s.my(var::dir2) += -Val(s.my(var::side)) * (a + 2);
    s.my(var::shot_count) -= 1;
    if (Val(s.my(var::shot_count)) > Val(0)) s.set_alarm(0, 4);
}

void tsl_Object_kabobig_st7_a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

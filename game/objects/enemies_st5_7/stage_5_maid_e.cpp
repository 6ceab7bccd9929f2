// Stage 5's seven-point star: a spawner lets seven small green maids out
// round a heptagon, each at a speed its corner gives, so that they stop on
// an ellipse filled in star order; each fires a few fast aimed shots or
// fans and after 140 steps slants away toward the far side.
#include "game/objects/enemies_st1_4/enemy_template.h"
#include "game/objects/enemies_st5_7/stage_5_slant.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st5_e_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 10, 2, 1, 30);
    s.my(var::wing_sprite) = spr::s_fairy_wing_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.set_alarm(0, (Val(20) + s.call(fn_random, 50)).i32());
    s.my(var::num) = D(s, 2, 4, 6, 8);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 140;
}

void tsl_Object_maid_st5_e_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 2}, [&] { Stage5_SlantAway(s); });
}

// A shot, or a small fan, at the player, shedding 5 of its speed.
void tsl_Object_maid_st5_e_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) -= 1;
    Fire(s, {snd::se_shot_m, -5, 40}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_m_ao, s.x(), s.y(), D(s, 1, 1, 3, 5), D(s, 50, 50, 70, 90), 8,
                 stage_enemy::Aim(s), Val(1.8) + stage_enemy::Rank(s) / 27 + 5);
    });
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, 20);
}

void tsl_Object_de_maid_st5_e_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
}

void tsl_Object_de_maid_st5_e_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::HeptagonSlant(s, obj::maid_st5_e, 6);
}

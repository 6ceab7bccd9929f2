// Stage 4's green maid of the second half: dropped in fast at a speed of its
// own, it brakes, fires wide fans straight down and after 280 steps rises
// away. Its spawner runs the kabo stream of the first half again and adds a
// maid every 130 steps, letting nothing in while a boss is on stage.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st4_e_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 100, 5, 2, 45);
    SetRamp(s, 0, 100, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 280;
    s.set_alarm(0, 52);
}

// Whatever remainder its drawn speed leaves after fifty brakings decides
// whether it stops, or drifts slowly up until it turns.
void tsl_Object_maid_st4_e_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.02, 0.25}, 90);
}

// A fan of 135 degrees centred straight down, slowing by 4.
void tsl_Object_maid_st4_e_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -4, 50}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_puni_ki, s.x(), s.y(), D(s, 6, 8, 12, 16), 135, 0, 270,
                 Val(5.2) + stage_enemy::Rank(s) / 12, 14, 0.5);
    });
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame)))
        s.set_alarm(0, G(s, 90, 80, 60, 55, 50, 45, 40, 30).i32());
}

void tsl_Object_de_st4_kabo_b2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StartStream(s, 920);
    s.set_alarm(2, 4);
}

void tsl_Object_de_st4_kabo_b2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RunStream(s);
}

// The kabo stream, held back while a boss is on stage but still counting;
// the alarm that first finds 810 steps gone lets its kabo out all the same.
void tsl_Object_de_st4_kabo_b2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StreamDrop(s, obj::kabo_st4_b, [] { return Val(1.5); }, 810, 15);
}

void tsl_Object_de_st4_kabo_b2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

// A maid along a sweep at half the kabos' rate, 143 pixels on each time.
void tsl_Object_de_st4_kabo_b2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (stage_enemy::NoBoss(s))
        SendDown(s, obj::maid_st4_e, Sweep(Val(s.my(var::xp)) / 2),
                 [&] { return Val(5.5) + s.call(fn_random, 2); });
    s.set_alarm(2, 130);
}

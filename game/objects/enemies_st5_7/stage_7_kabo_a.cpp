// The extra stage's kabo row: a spawner drops five kabos from the top edge,
// fifty steps apart, stepping 60 pixels from its side toward the other, each
// at its own speed so that they rest at different heights; each hovers
// firing slow rings and bursts of aimed fans until it is pulled away up.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabo_st7_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hand_flag) = 1;
    SetBody(s, 30, 4, 4, 40);
    SetRamp(s, 0.2, 60, 0.01);
    s.my(var::cap_index) = kCapPlain;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 240;
    s.set_alarm(0, 50);
    s.set_alarm(1, 80);
}

void tsl_Object_kabo_st7_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BrakeIn(s);
    Drift(s, [] { return Val(90); });
    s.my(var::count) += 1;
}

// A slow ring, turned at random, every 30 steps.
void tsl_Object_kabo_st7_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {kSilent, -2, 60}, [&] {
        const Val rank = stage_enemy::Rank(s);
        s.script(tsl_Script_shot_zen, obj::tama_km_dmid, s.x(), s.y(), Val(6) + s.call(fn_floor, rank / 2), 24,
                 s.call(fn_random, 360), Val(2.5) + rank / 32, 1, 10, 0.5);
    });
    s.set_alarm(0, 30);
}

// Every second, glowing three-way fans at the player from a point 32
// pixels toward it, each fan a sixth faster than the last.
void tsl_Object_kabo_st7_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const int32_t n = (Val(5) + s.call(fn_floor, stage_enemy::Rank(s) / 4)).i32();
    for (int32_t i = 0; i < n; ++i) {
        s.script(tsl_Script_bullet_set_add_speed, -3, 60);
        s.script(tsl_Script_bullet_set_shine, 1);
        const Val t = s.script(tsl_Script_target_player);
        s.script(tsl_Script_shot_n_way, obj::tama_pyun_ao, Val(s.x()) + s.call(fn_lengthdir_x, 32, t),
                 Val(s.y()) + s.call(fn_lengthdir_y, 32, t), 3, 60, 24, t, Val(4.2) + Val(i) / 6, 10, 0.5);
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, 60);
}

void tsl_Object_de_st7_kabo_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
    s.my(var::add) = s.y();
    if (Val(s.x()) > Val(240)) s.my(var::add) = -Val(s.y());
}

// While no boss is on stage, a kabo `count` steps along the top edge, its
// speed 6 less the sine of `dir`; a slot held back is used up all the same.
void tsl_Object_de_st7_kabo_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (stage_enemy::NoBoss(s))
        s.call(fn_action_create_object_motion, obj::kabo_st7_a, Val(s.x()) + Val(s.my(var::count)) * s.my(var::add),
               -32, s.call(fn_lengthdir_y, 1, s.my(var::dir)) + 6, 270);
    s.my(var::count) += 1;
    s.my(var::dir) += stage_enemy::kHeptagonStep;
    stage_enemy::CountAndRearm(s, 50, 5);
}

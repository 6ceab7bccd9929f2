// Stage 6's zombie maids: a spawner lets eighteen in, one a second,
// alternately from the upper right and the upper left; each brakes, waits,
// drifts off across the field firing rings of bullets that start at rest,
// and brings two servants, one either side, whose bursts of jittered aimed
// shots each come faster than the last.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st6_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 0);
    s.event_inherited();
    SetBody(s, 70, 6, 8, 45);
    SetRamp(s, 0, 30, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_d_red;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
    s.script(tsl_Script_parent_set);
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, obj::sv_st6_st_a, -50, 0);
    s.call(fn_action_set_relative, 0);
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, obj::sv_st6_st_a, 50, 0);
    s.call(fn_action_set_relative, 0);
    s.set_alarm(0, 240);
}

// At rest from step 50 it faces the other half of the field (a maid on the
// centre line the right), and from step 131 it slides off at up to 2.
void tsl_Object_maid_st6_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.01, 2, 80}, [&] { s.set_direction(Val(s.x()) > Val(240) ? 200 : -20); });
}

// A ring with a bullet on the player, at rest and gaining 3 and a twelfth
// of the rank over a second.
void tsl_Object_maid_st6_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, Val(3) + stage_enemy::Rank(s) / 12, 60}, [&] {
        s.script(tsl_Script_shot_zen, obj::tama_dd_mura, s.x(), s.y(), G(s, 8, 8, 10, 12, 14, 16, 16, 18, 24), 16,
                 stage_enemy::Aim(s), 0, 1, 20, 0.5);
    });
    s.set_alarm(0, D(s, 60, 60, 30, 30));
}

void tsl_Object_sv_st6_st_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetServant(s, {35, 8, 3, 0.5});
    SetRamp(s, 0, 0, 0.01);
    s.my(var::sp_add) = 0;
    s.set_alarm(0, 30);
    s.set_alarm(1, 50);
}

// One shot of a burst, from a point up to 38 pixels off on each axis (x
// drawn first), aimed from there; each shot 0.3 faster than the last.
void tsl_Object_sv_st6_st_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val ax = Val(s.x()) + s.script(tsl_Script_rand_pm, 38);
    const Val ay = Val(s.y()) + s.script(tsl_Script_rand_pm, 38);
    const Val spread = D(s, 100, 140, 140, 210);
    s.script(tsl_Script_shot_n_way, obj::tama_tika_mura, ax, ay, D(s, 1, 3, 3, 5), spread, 0,
             s.script(tsl_Script_target_player, ax, ay), Val(4) + D(s, 1.6, 1.8, 1.9, 2.2) + s.my(var::sp_add), 10,
             0.5);
    s.my(var::sp_add) += 0.3;
    s.set_alarm(0, D(s, 6, 5, 5, 4));
}

// The burst ends 20 steps after it began; the next one starts after a
// pause.
void tsl_Object_sv_st6_st_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::sp_add) = 0;
    s.set_alarm(0, D(s, 40, 35, 35, 30));
    s.set_alarm(1, s.alarm(0) + 20);
}

void tsl_Object_de_maid_st6_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
    s.my(var::side) = 1;
}

// Right and left by turns, while no boss is on stage: the turn of 144
// degrees is undone by the next release, so the right's maids all come at
// x 400 and the left's at 32.977.
void tsl_Object_de_maid_st6_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (stage_enemy::NoBoss(s)) {
        const Val dir = s.my(var::dir);
        if (Val(s.my(var::side)) < Val(0))
            s.call(fn_action_create_object_motion, obj::maid_st6_a,
                   float(80 + s.call(fn_lengthdir_x, 80, -dir).real()), -16, 5, 300);
        else
            s.call(fn_action_create_object_motion, obj::maid_st6_a, float(400 + s.call(fn_lengthdir_x, 80, dir).real()),
                   -16, 5, 240);
    }
    s.my(var::count) += 1;
    s.my(var::dir) += Val(144) * s.my(var::side);
    s.my(var::side) = -Val(s.my(var::side)).real();
    stage_enemy::CountAndRearm(s, 60, 18);
}

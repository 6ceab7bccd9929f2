// Stage 4's red kabo that never fires while it lives: it sinks straight
// down, and where it dies it leaves an emitter that throws a short burst of
// aimed drops from points around it. Its spawner sweeps a stream of them
// back and forth along the top edge.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabo_st4_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 12, 3, 4, 40);
    SetRamp(s, 0, 0, 0.01);
    s.my(var::cap_index) = kCapRed;
    s.my(var::hand_flag) = 0;
}

void tsl_Object_kabo_st4_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_kabo_st4_b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DieLeaving(s, obj::shot_kabo_st4_a_dead);
}

void tsl_Object_shot_kabo_st4_a_dead_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = Val(1) + G(s, 4, 5, 6, 6, 7, 8, 8, 12);
    s.set_alarm(0, 1);
}

// Every 4 steps, from a fresh point within 16 pixels each way, at a speed
// drawn for the volley.
void tsl_Object_shot_kabo_st4_a_dead_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CountDownVolleys(s, 4, [&] {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        const Val px = Val(s.x()) + s.script(tsl_Script_rand_pm, 16);
        const Val py = Val(s.y()) + s.script(tsl_Script_rand_pm, 16);
        Fire(s, {kSilent, -3, 60}, [&] {
            const Val n = D(s, 1, 1, 3, 3);
            const Val aim = s.script(tsl_Script_target_player, px, py);
            const Val speed = Val(5.5) + stage_enemy::Rank(s) / 8 + s.call(fn_random, 0.5);
            s.script(tsl_Script_shot_n_way, obj::tama_drop_gray, px, py, n, 60, 0, aim, speed, 10, 0.5);
        });
    });
}

void tsl_Object_de_st4_kabo_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::xp) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(1, 600);
}

void tsl_Object_de_st4_kabo_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::xp) += 2.2;
}

// A kabo every 15 steps, 33 pixels along the sweep from the last.
void tsl_Object_de_st4_kabo_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SendDown(s, obj::kabo_st4_b, Sweep(s.my(var::xp)), [] { return Val(1.5); });
    s.set_alarm(0, 15);
}

// Ends the stream after forty.
void tsl_Object_de_st4_kabo_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

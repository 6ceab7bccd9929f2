// Stage 6's lunging fruit: a spawner sends ten pairs in from beyond both
// side edges, one a hundred steps, at five heights in turn; each fruit lunges
// 90 pixels toward the player, pauses, and lunges again, dripping single
// bullets down early in each pause. Dying while the stage-6 boss's last
// attack runs, it hurts that attack. Its twin with a death ring lives the same
// life and leaves a ring of slow bullets where it dies.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

namespace {

constexpr double kLunge = 90;

void Lunge(Script& s) { s.script(tsl_Script_move_set_len_dir, kLunge, stage_enemy::Aim(s), s.alarm(0)); }

void Create(Script& s)
{
    s.event_inherited();
    SetBody(s, 30, 4, 4, 20);
    s.set_alarm(0, 50);
    s.set_alarm(1, 10);
    Lunge(s);
}

// The pause, set while the alarm pass handles alarm 0, is counted down once
// in this same step: it lasts 99.
void EndLunge(Script& s) { s.set_alarm(2, 100); }

void EndPause(Script& s)
{
    s.set_alarm(0, 50);
    Lunge(s);
}

// Drips only early in a pause, while its alarm is still high.
void Drip(Script& s)
{
    if (Val(s.alarm(2)) > Val(30) + D(s, 30, 20, 10, 0)) {
        s.script(tsl_Script_play_se, snd::se_shot_s);
        const Val heading = Val(270) + s.script(tsl_Script_rand_pm, D(s, 5, 7, 8, 9));
        s.script(tsl_Script_shot_n_way, obj::tama_km_dmura, s.x(), s.y(), 1, 180, 0, heading,
                 Val(2.8) + stage_enemy::Rank(s) / 8, 10, 0.2);
    }
    s.set_alarm(1, G(s, 10, 6, 4, 4, 4, 4, 4, 3));
}

}  // namespace

void tsl_Object_fruit_st6_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s);
}

// All its motion is the lunge's path.
void tsl_Object_fruit_st6_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_fruit_st6_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    EndLunge(s);
}

void tsl_Object_fruit_st6_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Drip(s);
}

void tsl_Object_fruit_st6_a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    EndPause(s);
}

// Ten points of damage to the boss's last attack, if it runs.
void tsl_Object_fruit_st6_a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_instance_exists, obj::boss_st6_sp6a))
        s.of(obj::boss_st6_sp6a, var::now_frame_damage) = Val(s.of(obj::boss_st6_sp6a, var::now_frame_damage)) + 10;
    s.event_inherited();
}

void tsl_Object_de_fruit_st6_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
}

// A pair at 140 plus the cosine of `dir` times 100, the right one first;
// five turns of 144 degrees come round to the first height.
void tsl_Object_de_fruit_st6_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const float y = float(140 + s.call(fn_lengthdir_x, 100, s.my(var::dir)).real());
    s.call(fn_action_create_object_motion, obj::fruit_st6_a, 496, y, 0, 90);
    s.call(fn_action_create_object_motion, obj::fruit_st6_a, -16, y, 0, 90);
    s.my(var::count) += 1;
    s.my(var::dir) += 144;
    stage_enemy::CountAndRearm(s, 100, 10);
}

void tsl_Object_fruit_st6_sp6b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s);
}

void tsl_Object_fruit_st6_sp6b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_fruit_st6_sp6b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    EndLunge(s);
}

void tsl_Object_fruit_st6_sp6b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Drip(s);
}

void tsl_Object_fruit_st6_sp6b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    EndPause(s);
}

// After the base's death, from where it died: a silent ring with a bullet
// on the player, creeping out and speeding up a second later.
void tsl_Object_fruit_st6_sp6b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.script(tsl_Script_bullet_set_add_speed, D(s, 1.0, 1.2, 1.4, 1.5), 60, 60);
    s.script(tsl_Script_shot_zen, obj::tama_tiger_dai, s.x(), s.y(), D(s, 6, 8, 12, 16), 0, stage_enemy::Aim(s), 0.1,
             1, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
}

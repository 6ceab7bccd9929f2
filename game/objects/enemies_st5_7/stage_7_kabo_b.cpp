// The extra stage's red kabo stream: a spawner drops up to forty small red
// kabos from the top edge, one every 22 steps, walking the drop point back
// and forth across the field; each sinks a pixel a step, fires one ring with
// its gap on the player, and where it is shot down throws a column of
// aimed fans that show one after another.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabo_st7_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 12, 4, 1, 30);
    SetRamp(s, 0, 0, 0.01);
    s.my(var::cap_index) = kCapRed;
    s.my(var::hand_flag) = 0;
    s.set_alarm(0, 60);
}

void tsl_Object_kabo_st7_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// A ring with the player midway between two drops.
void tsl_Object_kabo_st7_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {kSilent, -4, 60}, [&] {
        s.script(tsl_Script_shot_zen, obj::tama_drop_red, s.x(), s.y(), Val(10) + D(s, 0, 0, 4, 8), 24,
                 s.script(tsl_Script_target_player), Val(4.5) + stage_enemy::Rank(s) / 32, 0, 10, 0.5);
    });
}

// After the enemy base's death, fans at the player along one line, the
// i-th shown 3·i steps later with its sound; made after the cancel.
void tsl_Object_kabo_st7_b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Fire(s, {kSilent, -4, 25}, [&] {
        const int32_t n = G(s, 4, 4, 5, 6, 7, 8, 9, 10).i32();
        for (int32_t i = 0; i < n; ++i) {
            s.script(tsl_Script_bullet_set_hiding, 3 * i, snd::se_shot_m, 0, -4);
            s.script(tsl_Script_shot_n_way, obj::tama_km_gray, s.x(), s.y(), D(s, 3, 3, 3, 5), 90, 16,
                     stage_enemy::Aim(s), 9, 10, 0.25);
        }
    });
}

void tsl_Object_de_st7_kabo_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StartStream(s, 920);
}

void tsl_Object_de_st7_kabo_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RunStream(s);
}

// A kabo every 22 steps, sinking a pixel a step; the drop at 858 steps is
// past 850 and the last, the fortieth.
void tsl_Object_de_st7_kabo_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StreamDrop(s, obj::kabo_st7_b, [] { return Val(1); }, 850, 22);
}

void tsl_Object_de_st7_kabo_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

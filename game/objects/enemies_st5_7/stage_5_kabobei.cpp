// Stage 5's stream of weak green kabos: spawners send one every 10 steps,
// from beyond the right edge and the left in turn, at heights that swing up
// and down; each flies a wide arc dropping pairs of bullets to either side,
// and where it dies it leaves a shot that, above the lowest band, throws one
// ring at the player. While a boss is on stage the spawners keep their beat
// and let nothing in.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabobei_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hand_flag) = 1;
    SetBody(s, 12, 3, 2, 30);
    SetRamp(s, 0.3, 0, 0.01);
    s.my(var::cap_index) = kCapRed;
    // A draw of 0 leaves it silent for life.
    s.set_alarm(0, s.call(fn_floor, s.call(fn_random, 16)).i32());
}

// Turning away from the edge it came in by, whatever side it has reached.
void tsl_Object_kabobei_st5_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_direction(Val(s.direction()) + (Val(s.xstart()) > Val(240) ? -0.5 : 0.5));
}

// Two bullets square to its heading, one each side.
void tsl_Object_kabobei_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -4, 40}, [&] {
        s.script(tsl_Script_shot_zen, obj::tama_tusk_s_ao, s.x(), s.y(), 2, 0,
                 Val(s.direction()) + s.script(tsl_Script_rand_pm, 2), Val(4) + G(s, 2.6, 3.2, 3.5, 3.8), 0, 10, 0.5);
    });
    s.set_alarm(0, G(s, 32, 16, 12, 10).i32());
}

void tsl_Object_kabobei_st5_a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DieLeaving(s, obj::shot_kabobei_st5_a_dead);
}

void tsl_Object_shot_kabobei_st5_a_dead_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = Val(1) + G(s, 4, 5, 5, 5, 6, 6, 6, 8);
    s.set_alarm(0, 1);
}

// One ring at most, a bullet of it on the player; gone either way.
void tsl_Object_shot_kabobei_st5_a_dead_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) -= 1;
    if (D(s, 0, 1, 1, 1) == Val(1)) {
        const Val sx = s.x(), sy = s.y();
        Fire(s, {snd::se_shot_m, -3, 45}, [&] {
            // Only the first four sizes are ever picked.
            const Val n = s.script(tsl_Script_get_d_rank, 6, 8, 8, 10, 10, 12, 12, 14);
            s.script(tsl_Script_shot_zen, obj::tama_drop_dai, sx, sy, n, 0, s.script(tsl_Script_target_player, sx, sy),
                     Val(3) + D(s, 1.2, 1.4, 1.8, 2.1), 1, 16, 0.25);
        });
    }
    s.call(fn_action_kill_object);
}

namespace {

void StreamSpawner(Script& s, int life)
{
    s.event_inherited();
    s.my(var::floor_flag) = 0;
    s.my(var::dir) = 90;
    s.my(var::side) = 1;
    s.set_alarm(0, 1);
    s.set_alarm(1, life);
}

// A kabobei from beyond one edge, 75 pixels above or below the height of
// 80 as `dir` swings; the beat goes on while a boss holds it back.
void StreamTurn(Script& s)
{
    if (stage_enemy::NoBoss(s)) {
        const bool right = Val(s.my(var::side)) > Val(0);
        const Val y = s.call(fn_lengthdir_y, 75, s.my(var::dir)) + 80;
        const int32_t made = s.call(fn_instance_create, right ? 496 : -16, y, obj::kabobei_st5_a).i32();
        for ([[maybe_unused]] CInstance* it : s.with(made)) {
            s.set_direction(right ? 225 : -45);
            s.set_speed(3);
        }
    }
    s.my(var::dir) += 30;
    s.my(var::side) = -Val(s.my(var::side));
    s.set_alarm(0, 10);
}

}  // namespace

void tsl_Object_de_kabobei_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StreamSpawner(s, 1260);
}

void tsl_Object_de_kabobei_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StreamTurn(s);
}

void tsl_Object_de_kabobei_st5_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

void tsl_Object_de_kabobei_st5_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StreamSpawner(s, 360);
}

void tsl_Object_de_kabobei_st5_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StreamTurn(s);
}

void tsl_Object_de_kabobei_st5_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

// The extra stage's star maids: a spawner lets five out, twenty steps
// apart, from the corners of a circle taken in star order, each falling
// straight down at a speed of its corner so that they come to rest in a
// ring below it; each fires one aimed column of tusks that show one after
// another, then sinks away.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st7_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 20, 4, 4, 45);
    SetRamp(s, 0.5, 20, 0.05);
    s.my(var::wing_sprite) = spr::s_fairy_wing_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.set_alarm(0, 40);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 100;
}

// Turns down, give or take ten degrees, and sinks out at 0.5.
void tsl_Object_maid_st7_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 0.5}, [&] { s.set_direction(Val(270) + s.script(tsl_Script_rand_pm, 10)); });
}

// One line of tusks at the player, all made now; the i-th shows 3·i steps
// later with its sound.
void tsl_Object_maid_st7_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {kSilent, -4, 15}, [&] {
        const int32_t n = G(s, 10, 10, 12, 16, 20, 24, 26, 32).i32();
        for (int32_t i = 0; i < n; ++i) {
            s.script(tsl_Script_bullet_set_hiding, 3 * i, snd::se_shot_m, 0);
            s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_ki, s.x(), s.y(), 1, 90, 16, stage_enemy::Aim(s), 10, 10,
                     0.25);
        }
    });
}

void tsl_Object_de_st7_maid_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 270);
}

// The next corner, 144 degrees on: its x on the circle of 80, its speed 6
// less the circle's height of 3. Spawners right of the left edge (all of
// the stage's) walk the star the same way round.
void tsl_Object_de_st7_maid_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    stage_enemy::LaunchBeside(s, obj::maid_st7_a, s.call(fn_lengthdir_x, 80, dir), 0,
                              s.call(fn_lengthdir_y, 3, dir) + 6, 270);
    s.my(var::count) += 1;
    s.my(var::dir) += Val(s.xstart()) > Val(0) ? 144 : -144;
    stage_enemy::CountAndRearm(s, 20, 5);
}

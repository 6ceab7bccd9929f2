// A boss for trying the framework: the stage-1 boss's figure wandering to a
// nearby point every three seconds, firing nine rings every four, posing as
// it fires, with its sprite, frame and mode written over it.
#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {
constexpr double kStartX = 240, kStartY = 240;
constexpr double kPace = 0.125;
// A burst lasts 27 steps, nine rings 3 steps apart, well inside the 240 steps between bursts, so
// the ring counter has run out before Alarm 2 fills it again.
constexpr int kWanderEvery = 180, kBurstEvery = 240, kRingEvery = 3;
constexpr double kRings = 8;  // rings after the first of a burst
constexpr double kWanderReach = 100, kWanderSpeed = 2;
constexpr double kRingScatter = 80, kRingRadius = 20;
constexpr double kLineHeight = 12;
}  // namespace

void tsl_Object_boss_test_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The move comes before the inherited Create, so that event already finds the boss at (240,
    // 240).
    s.call(fn_action_move_to, kStartX, kStartY);
    s.event_inherited();
    s.my(var::sprite_wait) = spr::s_boss1_wait;
    s.my(var::sprite_move_r) = spr::s_boss1_move;
    s.my(var::sprite_attack) = spr::s_boss1_attack;
    // Poses without a picture of their own get -1 in place of a sprite.
    for (Var unused : {var::sprite_move_l, var::sprite_moving_r, var::sprite_moving_l, var::sprite_moved_r,
                       var::sprite_moved_l, var::sprite_attacking, var::sprite_attacked})
        s.my(unused) = -1;
    for (Var pace : {var::wait_speed, var::move_speed, var::moving_speed, var::moved_speed, var::attack_speed,
                     var::attacking_speed, var::attacked_speed})
        s.my(pace) = kPace;
    s.my(var::aura_color) = s.call(fn_make_colour_rgb, 64, 0, 127);
    s.my(var::wait_flip_flag) = 0;
    s.my(var::attack_reset_flag) = 1;
    // Reads sprite_wait and wait_speed back from the instance, so it has to follow the assignments
    // above.
    s.script(tsl_Script_sprite_setting, s.my(var::sprite_wait), 0, s.my(var::wait_speed), 0);
    s.set_alarm(1, kWanderEvery);
    s.set_alarm(2, kBurstEvery);
}

// Wanders to a point up to 50 pixels away in each axis.
void tsl_Object_boss_test_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dx = s.call(fn_random, kWanderReach);
    const Val dy = s.call(fn_random, kWanderReach);
    // The target is measured from where the boss stands now, so successive wanders add up instead
    // of circling a fixed home. A draw of 80 for dx gives 80 - 50, 30 pixels to the right.
    s.script(tsl_Script_move_set_pos, path::path_const_slow, Val(s.x()) + dx - Val(kWanderReach / 2),
             Val(s.y()) + dy - Val(kWanderReach / 2), kWanderSpeed);
    s.set_alarm(1, kWanderEvery);
}

// Starts a burst and re-arms itself; the rings come from Alarm 3, which keeps itself going until
// ccc runs out.
void tsl_Object_boss_test_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::ccc) = kRings;
    s.set_alarm(2, kBurstEvery);
    s.set_alarm(3, kRingEvery);
}

// One ring of blue rice grains, thicker with the rank and faster with the
// difficulty.
void tsl_Object_boss_test_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val dx = s.call(fn_random, kRingScatter);
    const Val dy = s.call(fn_random, kRingScatter);
    // A fresh angle for each ring keeps the gaps of successive rings from lining up.
    const Val direction = s.call(fn_random, 360);
    const Val count = Val(11) + s.script(tsl_Script_get_g_rank, 0, 3, 5, 5, 7, 9, 13, 19);
    const Val speed = Val(2) + s.script(tsl_Script_get_d_rank, 0, 0.5, 1, 2.2);
    // The ring's centre lies up to 40 pixels from the boss on each axis: a draw of 0 gives -40.
    s.script(tsl_Script_shot_zen, obj::tama_kome_ao, Val(s.x()) + dx - Val(kRingScatter / 2),
             Val(s.y()) + dy - Val(kRingScatter / 2), count, kRingRadius, direction, speed, 0, 10, 0.5);
    s.script(tsl_Script_attack_set);
    s.my(var::ccc) -= 1;
    // Operation 4 tests for at least 0. The counter starts at 8, stands at 0 after the eighth ring
    // and still passes, so a ninth is fired; that one leaves -1 and the chain stops.
    if (s.call(fn_action_if_variable, s.my(var::ccc), 0, 4)) s.set_alarm(3, kRingEvery);
}

// Without event_inherited here, a Step of the parent does not run for this boss.
void tsl_Object_boss_test_Step_0(CInstance*, CInstance*) {}

// The inherited picture is drawn first so that the three lines of text, 12 pixels apart, lie over
// it.
void tsl_Object_boss_test_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.call(fn_draw_set_font, fnt::font_s);
    const Val sprite = s.sprite_index();
    s.call(fn_draw_text, s.x(), s.y(),
           s.call(fn_string, sprite) + Val(":") + s.call(fn_sprite_get_name, sprite));
    s.call(fn_draw_text, s.x(), Val(s.y()) + Val(kLineHeight),
           Val("image_index = ") + s.call(fn_string, s.image_index()));
    s.call(fn_draw_text, s.x(), Val(s.y()) + Val(2 * kLineHeight),
           Val("anim_mode = ") + s.call(fn_string, s.my(var::anim_mode)));
}

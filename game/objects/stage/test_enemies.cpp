// The debug stage's target: a pumpkin that fires bursts of twenty turning
// rings every 40 steps and, shot down, leaves an area that turns the bullets
// it clears into items. Its other patterns (lasers with a ring of sixty, a
// spiral around a fixed point, a fixed-point emitter, a wave of shrinking
// rings, and a companion firing the mirrored spiral) wait in alarms that
// only a hand trial sets.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr double kCentreX = 240, kCentreY = 256;
constexpr double kSpiralRadius = 100;
constexpr double kSpiralWait = 60;
constexpr int kSpiralPause = 320;

void Ring(Script& s, int32_t bullet, const Val& x, const Val& y, int count, const Val& distance,
          const Val& direction, double speed, double steps, double rate)
{
    s.script(tsl_Script_shot_zen, bullet, x, y, count, distance, direction, speed, 1, steps, rate);
}

// Both pumpkins' settings; only the target keeps a fixed-point direction
// and a key counter.
void CreatePumpkin(Script& s, bool target)
{
    s.event_inherited();
    s.set_image_speed(0.25);
    s.my(var::phase) = 1;
    s.my(var::dir) = 0;
    s.my(var::ddd) = 0;
    s.my(var::add_d) = 0;
    s.my(var::msf) = kSpiralWait;
    s.my(var::size_min) = 0;
    if (target) {
        s.my(var::md) = 0;
        s.my(var::num) = 8;
    }
}

// Four bullets a step from two pairs of opposite points on a widening circle,
// all of a cycle speeding up together; `mirror` flips it top to bottom.
void Spiral(Script& s, bool mirror)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    for (int pair = 0; pair < 2; ++pair) {
        s.script(tsl_Script_bullet_set_add_speed, 2, 70, s.my(var::msf));
        s.script(tsl_Script_bullet_set_delete, Val(s.my(var::msf)) + 120, 20);
        for (int k = 0; k < 2; ++k) {
            const Val ddd = s.my(var::ddd);
            const Val at = mirror ? -ddd : ddd;
            const Val radius = Val(kSpiralRadius) - s.my(var::size_min);
            const Val direction = mirror ? Val(90) - ddd + s.my(var::add_d) : ddd - Val(90) - s.my(var::add_d);
            Ring(s, obj::tama_kome_ao, Val(kCentreX) + s.call(fn_lengthdir_x, radius, at),
                 Val(kCentreY) + s.call(fn_lengthdir_y, radius, at), 1, 0, direction, 0.1, 10, 0.5);
            s.my(var::ddd) += 180;
        }
        s.script(tsl_Script_bullet_reset);
        s.my(var::msf) -= 0.5;
        s.my(var::ddd) += 3;
        s.my(var::add_d) += 0.75;
        s.my(var::size_min) -= 0.1;
    }
    s.set_alarm(1, 1);
    if (s.my(var::msf) <= Val(0)) {
        s.set_alarm(1, kSpiralPause);
        s.my(var::msf) = kSpiralWait;
        s.my(var::ddd) = 0;
        s.my(var::add_d) = 0;
        s.my(var::size_min) = 0;
    }
}

// Seven accelerating, turning lasers and a shining ring of sixty.
void Lasers(Script& s)
{
    s.set_alarm(0, 20);
    s.script(tsl_Script_play_se, snd::se_laser);
    s.script(tsl_Script_bullet_set_laser, 40, 1);
    s.script(tsl_Script_bullet_set_add_speed, 40, 500);
    s.script(tsl_Script_bullet_set_add_dir, Val(1.5) * s.my(var::phase), 500);
    Ring(s, obj::laser_test, s.x(), s.y(), 7, 50, s.my(var::dir), 2, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.script(tsl_Script_bullet_set_shine, 1);
    Ring(s, obj::tama_dd_ki, s.x(), s.y(), 60, 50, s.call(fn_random, 360), 3, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.my(var::phase) = -s.my(var::phase);
    s.my(var::dir) += 14;
}

// The enemy base's death, then the area that clears into items.
void Die(Script& s)
{
    s.event_inherited();
    const Val area = s.call(fn_instance_create, s.x(), s.y(), obj::tamakeshi_break);
    s.of(area.i32(), var::item_make_flag) = 1;
}

}  // namespace

// ---- test_enemy ----

void tsl_Object_test_enemy_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreatePumpkin(s, true);
    s.set_alarm(5, 60);
}

// Twenty rings of twenty: ring k turned 6 k degrees, hidden 2 k steps, each
// turning the other way from its neighbours.
void tsl_Object_test_enemy_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    int i = 0;
    int turn = 1;
    for (int ring = 0; ring < 20; ++ring) {
        s.script(tsl_Script_bullet_set_add_speed, -3, 45);
        s.script(tsl_Script_bullet_set_add_speed2, 0.5, 60, 80, snd::se_shot_shara);
        s.script(tsl_Script_bullet_set_hiding, i, snd::se_shot_m, 1);
        s.script(tsl_Script_bullet_set_add_dir, turn, 40 + i, 50, 80);
        Ring(s, obj::tama_tiger_s_ao, s.x(), s.y(), 20, 0, 3 * i, 3.5, 15, 0.5);
        i += 2;
        turn = -turn;
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(5, 40);
}

// Twenty rings of five closing in: ring k 120 - 6 k out, turned 24 k degrees
// and by a random draw that adds nothing.
void tsl_Object_test_enemy_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(4, 90);
    s.my(var::minus) = 0;
    s.my(var::add) = 0;
    s.my(var::phase) = 1;
    for (int ring = 0; ring < 20; ++ring) {
        const Val add = s.my(var::add);
        s.script(tsl_Script_bullet_set_add_speed, 2, 25, Val(30) + add / 1.5, snd::se_shot_shara);
        s.script(tsl_Script_bullet_set_hiding, add, snd::se_shot_m, 1);
        s.script(tsl_Script_bullet_set_add_dir, s.my(var::phase), Val(40) + add, 50, 40);
        const Val direction = Val(s.my(var::dir)) + Val(8) * add + s.script(tsl_Script_rand_pm, 0);
        Ring(s, obj::tama_tiger_s_ao, s.x(), s.y(), 5, Val(120) - s.my(var::minus), direction, 0.2, 15, 0.5);
        s.my(var::add) += 3;
        s.my(var::minus) += 6;
        s.my(var::phase) = -s.my(var::phase);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += 15;
}

// Every step, four bullets around the fixed point, turned on each time.
void tsl_Object_test_enemy_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_set_add_speed, -2, 100);
    Ring(s, obj::tama_dd_ao, kCentreX, kCentreY, 4, 30, s.my(var::md), 3, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.my(var::md) += s.script(tsl_Script_dir_evenly, 5, 4, 0);
    s.set_alarm(3, 1);
}

void tsl_Object_test_enemy_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_create, s.x(), s.y(), obj::object567);
}

void tsl_Object_test_enemy_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spiral(s, false);
}

void tsl_Object_test_enemy_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Lasers(s);
}

// The C key raises a counter that nothing reads.
void tsl_Object_test_enemy_KeyPress_67(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) += 2;
}

void tsl_Object_test_enemy_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Die(s);
}

// ---- object567 ----

// Its laser alarm starts at 0, which never fires.
void tsl_Object_object567_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreatePumpkin(s, false);
    s.set_alarm(0, 0);
    s.set_alarm(1, 30);
}

void tsl_Object_object567_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spiral(s, true);
}

void tsl_Object_object567_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Lasers(s);
}

void tsl_Object_object567_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Die(s);
}

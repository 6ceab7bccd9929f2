// The third character's shots: homing bolts that accelerate, swing across
// the line of sight to the nearest enemy and may wander out of view for a
// while; both leave the same burst on a hit.
#include "game/objects/player/shot_common.h"

using namespace coderefs;

namespace {
constexpr double kHomingRange = 600;
constexpr double kTurnGrowth = 0.1, kTurnLimit = 20;
constexpr double kTopSpeed = 10, kAcceleration = 0.25;
constexpr int kBlue = 16711680;

void CreateHoming(Script& s, double damage)
{
    s.event_inherited();
    s.my(var::damage) = damage;
    s.my(var::out_del_count) = 50;
    s.my(var::dir) = 3;
}

// The line is measured from the enemy to the shot, so a shot flying at the
// enemy swings across the line of sight rather than settling on it.
void Home(Script& s)
{
    if (s.call(fn_instance_exists, obj::enemy_base)) {
        const Val nearest = s.call(fn_instance_nearest, s.x(), s.y(), obj::enemy_base);
        Inst enemy = s.on(nullptr);
        for (CInstance* it : s.with(nearest.i32())) {
            enemy = s.on(it);
            break;
        }
        if (enemy.instance() && Val(enemy.my(var::shot_hit_flag)) > Val(0.5) &&
            s.call(fn_point_distance, s.x(), s.y(), enemy.x(), enemy.y()) < Val(kHomingRange)) {
            const Val ad = s.call(fn_angle_difference, s.direction(),
                                  s.call(fn_point_direction, enemy.x(), enemy.y(), s.x(), s.y()));
            if (s.my(var::dir) < Val(kTurnLimit)) s.my(var::dir) += kTurnGrowth;
            const Val dir = s.my(var::dir);
            if (s.call(fn_abs, ad) > dir) {
                if (ad < Val(0)) s.set_direction(Val(s.direction()) - dir);
                else s.set_direction(Val(s.direction()) + dir);
            } else {
                s.set_direction(Val(s.direction()) + ad);
            }
        }
    }
    if (Val(s.speed()) < Val(kTopSpeed)) s.set_speed(Val(s.speed()) + kAcceleration);
}

// Relative: the burst starts at the shot and drifts at a sixth of its speed.
void Burst(Script& s)
{
    s.call(fn_action_set_relative, 1);
    if (Shot_BeginHit(s)) {
        s.call(fn_action_create_object_motion, obj::shot_an_kie, 0, 0, Val(s.speed()) / 6, s.direction());
        s.call(fn_instance_destroy);
    }
    s.call(fn_action_set_relative, 0);
}
}  // namespace

void tsl_Object_shot_an_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateHoming(s, 5);
}

void tsl_Object_shot_an_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Home(s);
}

void tsl_Object_shot_an_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

// A blue after-image at half alpha where the shot stood a step ago.
void tsl_Object_shot_an_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, 1);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.xprevious()),
           s.call(fn_round, s.yprevious()), s.image_xscale(), s.image_yscale(), s.direction(), kBlue,
           Val(s.image_alpha()) * 0.5);
    s.call(fn_draw_set_blend_mode, 0);
    Shot_Draw(s, s.direction());
}

void tsl_Object_subshot_an_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateHoming(s, 2);
}

void tsl_Object_subshot_an_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Home(s);
}

void tsl_Object_subshot_an_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

void tsl_Object_subshot_an_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, s.direction());
}

void tsl_Object_shot_an_kie_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0.5);
}

void tsl_Object_shot_an_kie_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_shot_an_kie_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_DrawAdditive(s, s.direction());
}

// The player's shots: the common base with its hit on an enemy and its
// leaving of the view, and the first character's bolt and growing beam with
// their vanish effect and lingering remains.
#include "game/objects/player/shot_common.h"

using namespace coderefs;

namespace {
constexpr double kBeamGrowth = 0.25;
constexpr double kBeamLength = 2;
constexpr double kBeamSpeed = 16;
constexpr double kRemainsShrink = 0.1;
}  // namespace

// ---- shot_base ----

void tsl_Object_shot_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::damage) = 1;
    s.my(var::rare_add) = 0.1;
    s.my(var::out_del_count) = 0;
}

// The only way a shot hurts: the damage is banked for the enemy's next
// settlement and the enemy books the hit.
void tsl_Object_shot_base_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!Shot_EnemyTakesShots(s)) return;
    s.of(kTargetOther, var::now_frame_damage) += s.my(var::damage);
    const Val rare_add = s.my(var::rare_add);
    for (CInstance* enemy : s.with(kTargetOther)) {
        (void)enemy;
        s.my(var::rate_add) = rare_add;
        s.event_user(11);
    }
}

// The allowance outside the view is spent over the shot's whole life.
void tsl_Object_shot_base_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::out_del_count) -= 1;
    if (s.my(var::out_del_count) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_shot_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, s.image_angle());
}

// ---- shot_el ----

void tsl_Object_shot_el_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 2;
}

void tsl_Object_shot_el_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!Shot_BeginHit(s)) return;
    const Val effect = s.call(fn_instance_create, s.x(), s.y(), obj::shot_el_kie);
    const Val direction = Val(s.direction()) - 20 + s.call(fn_random, 40);
    for (CInstance* it : s.with(effect.i32())) {
        (void)it;
        s.set_direction(direction);
        s.set_speed(4);
    }
    s.call(fn_instance_destroy);
}

// Only the picture turns: the square mask stays upright.
void tsl_Object_shot_el_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, Val(s.direction()) - 90);
}

// ---- shot_el_kie ----

void tsl_Object_shot_el_kie_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(s.call(fn_random, 360));
    if (s.call(fn_floor, s.image_angle()) % Val(2) == Val(0)) s.set_image_xscale(-s.image_xscale());
    s.set_image_speed(0.5);
}

void tsl_Object_shot_el_kie_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_shot_el_kie_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, s.image_angle());
}

// ---- subshot_el: grows in place, then flies ----

void tsl_Object_subshot_el_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 3;
    s.set_image_angle(Val(s.direction()) - 90);
    s.set_image_yscale(0);
}

void tsl_Object_subshot_el_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(Val(s.direction()) - 90);
    s.set_image_yscale(Val(s.image_yscale()) + kBeamGrowth);
    if (Val(s.image_yscale()) > Val(kBeamLength)) {
        s.set_speed(kBeamSpeed);
        s.set_image_yscale(kBeamLength);
    }
}

void tsl_Object_subshot_el_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!Shot_BeginHit(s)) return;
    const Val yscale = s.image_yscale(), direction = s.direction(), angle = s.image_angle(), speed = s.speed();
    const Val remains = s.call(fn_instance_create, s.x(), s.y(), obj::subshot_el_kie);
    for (CInstance* it : s.with(remains.i32())) {
        (void)it;
        s.set_image_yscale(yscale);
        s.set_direction(direction);
        s.set_image_angle(angle);
        s.set_speed(speed / 8);
        s.my(var::plus) = (Val(kBeamLength) - yscale) / 10 + 0.1;
    }
    s.call(fn_instance_destroy);
}

// The aura at the beam's foot shrinks and turns while the beam grows.
void tsl_Object_subshot_el_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, s.image_angle());
    const Val yscale = s.image_yscale();
    if (yscale < Val(kBeamLength)) {
        s.call(fn_draw_set_blend_mode, 0);
        const Val aura = (Val(kBeamLength) - yscale) / 2;
        s.call(fn_draw_sprite_ext, spr::s_op_aura_e, 0, s.call(fn_round, s.x()), s.call(fn_round, s.y()), aura, aura,
               yscale * 90, s.image_blend(), 1);
        s.call(fn_draw_set_blend_mode, 0);
    }
}

// ---- subshot_el_kie: the remains of a beam that hit ----

void tsl_Object_subshot_el_kie_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 0.1;
    s.my(var::rare_add) = 0.05;
    s.set_image_angle(Val(s.direction()) - 90);
    s.my(var::plus) = 0;
}

void tsl_Object_subshot_el_kie_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(Val(s.direction()) - 90);
    s.set_image_yscale(Val(s.image_yscale()) + s.my(var::plus));
    s.set_image_xscale(Val(s.image_xscale()) - kRemainsShrink);
    if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
}

// Every step of contact is a hit, with a spark thrown from the enemy's edge
// toward the middle of the remains.
void tsl_Object_subshot_el_kie_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!Shot_BeginHit(s)) return;
    const Val half_length = Val(s.call(fn_sprite_get_height, s.sprite_index())) * s.image_yscale() / 2;
    const Val mx = Val(s.x()) + s.call(fn_lengthdir_x, half_length, Val(s.image_angle()) + 90);
    const Val my = Val(s.y()) + s.call(fn_lengthdir_y, half_length, Val(s.image_angle()) + 90);
    Inst enemy = s.on(s.other);
    Val d = s.call(fn_point_distance, enemy.x(), enemy.y(), mx, my);
    const Val a = s.call(fn_point_direction, enemy.x(), enemy.y(), mx, my);
    const Val half_width = Val(enemy.bbox_right() - enemy.bbox_left()) / 2;
    if (d > half_width) d = half_width;
    const Val spark = s.call(fn_instance_create, Val(enemy.x()) + s.call(fn_lengthdir_x, d, a),
                             Val(enemy.y()) + s.call(fn_lengthdir_y, d, a), obj::ef_overfire);
    for (CInstance* it : s.with(spark.i32())) {
        (void)it;
        s.set_direction(s.call(fn_random, 360));
        s.set_speed(s.call(fn_random, 4));
        s.set_sprite_index(spr::s_fire_red);
    }
}

void tsl_Object_subshot_el_kie_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_DrawAdditive(s, s.image_angle());
}

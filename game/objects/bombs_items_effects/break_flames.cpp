// Flames of broken enemies and cancelled bullets: each plays its sprite once
// and is gone, by the fire family's rules; these set their size and pace.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kEnemyFlameScale = 1.75;
constexpr double kUp = 90, kRise = 1.5;
constexpr double kBulletFlameGrowth = 0.066;

void Size(Script& s)
{
    s.set_image_xscale(kEnemyFlameScale);
    s.set_image_yscale(kEnemyFlameScale);
    const Val pace = s.call(fn_random, 0.5);
    s.set_image_speed(Val(0.5) + pace);
}

// Adds the rise to the motion its creator gave.
void RisingFlame(Script& s)
{
    s.event_inherited();
    Size(s);
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_set_motion, kUp, kRise);
    s.call(fn_action_set_relative, 0);
}

void PlainFlame(Script& s)
{
    s.event_inherited();
    s.my(var::shadow_flag) = 0;
    Size(s);
    s.my(var::shadow_flag) = 1;
}

// Blood is drawn with plain blending, not lit up.
void DrawPlain(Script& s)
{
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(), s.image_alpha());
}
}  // namespace

void tsl_Object_ef_enemy_break_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RisingFlame(s);
}

void tsl_Object_ef_enemy_break_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RisingFlame(s);
}

void tsl_Object_ef_enemy_break_blood_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PlainFlame(s);
}

void tsl_Object_ef_enemy_break_blood_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawPlain(s);
}

// Leaves a stain on the floor that outlives it.
void tsl_Object_ef_enemy_break_bug_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PlainFlame(s);
    s.call(fn_instance_create, s.x(), s.y(), obj::floor_blood_bug);
}

void tsl_Object_ef_enemy_break_bug_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawPlain(s);
}

void tsl_Object_ef_bullet_break_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_ef_bullet_break2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_ef_bullet_break2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_xscale(s.image_xscale() + kBulletFlameGrowth);
    s.set_image_yscale(s.image_xscale());
}

// A cross-shaped shine: never turned, no shadow.
void tsl_Object_ef_diana_buster_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_xscale(1);
    s.set_image_yscale(1);
    s.set_image_speed(0.3);
    s.my(var::shadow_flag) = 0;
}

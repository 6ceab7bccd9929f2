// The player's hit and death: squares burst while it is hit, and its death
// leaves two rings and a spray of blood-coloured flames that slow and burn
// out.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kSprayLife = 24, kSecondRingAt = 12;
constexpr int kFirstSpray = 18, kSprayPerStep = 2;
}  // namespace

// ---- ef_sikaku: one square of the hit burst ----

void tsl_Object_ef_sikaku_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_xscale(1.5);
    s.set_image_yscale(s.image_xscale());
    s.my(var::shadow_flag) = 1;
}

void tsl_Object_ef_sikaku_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_speed(s.speed() + s.speed() * -0.02);
    s.set_image_xscale(s.image_xscale() - 0.04);
    s.set_image_yscale(s.image_xscale());
    if (Val(s.image_xscale()) <= 0) s.call(fn_instance_destroy);
}

// A single frame ends its animation every step: the square stays all the
// same, until it has shrunk away.
void tsl_Object_ef_sikaku_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
}

// ---- ef_player_dead: the emitter at the place of death ----

namespace {
void Spray(Script& s, const Val& speed)
{
    const Val direction = s.call(fn_random, 360);
    s.call(fn_action_create_object_motion, obj::ef_player_dead_blood, s.x(), s.y(), speed, direction);
}

void Ring(Script& s)
{
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, obj::ef_player_dead_ring, 0, 0);
    s.call(fn_action_set_relative, 0);
}
}  // namespace

void tsl_Object_ef_player_dead_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) = kSprayLife;
    Ring(s);
    for (int k = 0; k < kFirstSpray; ++k) Spray(s, Val(6) + s.call(fn_random, 6));
}

void tsl_Object_ef_player_dead_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) -= 1;
    if (s.my(var::count) == kSecondRingAt) Ring(s);
    for (int k = 0; k < kSprayPerStep; ++k) Spray(s, s.call(fn_random, 6));
    if (s.my(var::count) <= 0) s.call(fn_instance_destroy);
}

// ---- ef_player_dead_blood: one flame of the spray ----

void tsl_Object_ef_player_dead_blood_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::shadow_flag) = 0;
    s.set_image_xscale(1);
    s.set_image_yscale(1);
    const Val pace = s.call(fn_random, 0.2);
    s.set_image_speed(Val(0.2) + pace);
    s.set_image_angle(s.call(fn_random, 360));
    s.my(var::shadow_flag) = 0;
}

void tsl_Object_ef_player_dead_blood_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_speed(s.speed() * 0.95);
}

// Plain blending, unlike the rest of the fire family.
void tsl_Object_ef_player_dead_blood_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(), s.image_alpha());
}

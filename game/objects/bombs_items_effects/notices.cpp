// What an extend, a power-up or a korokke shows: a burst of sparks and soft
// auras round the player, and a logo that opens, pulses, drifts to the
// field's middle and closes; and a flashing text notice of an extend.
#include "game/objects/bombs_items_effects/bomb_parts.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// An extend starts from a short-lived emitter, whose Create event throws sparkles and auras, makes
// the logo and then removes itself. The logo is a small state machine in mode: 0 opens, 1 holds, 2
// closes, with alarm 0 ending the hold, while count drives the glow in its Draw. The two kinds of
// aura go through AuraCreate and AuraDraw with their own colour and alphas, and last for one pass
// of their animation. The text notice is timed by its own count.
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr double kWhite = 16777215;
constexpr int kCentre = 1, kMiddle = 1;
constexpr double kMiddleX = 240, kMiddleY = 256;

// Thrown from the emitter, relative to it: the speed's number is drawn first.
void Throw(Script& s, int32_t object, int count, double base_speed, double spread)
{
    for (int k = 0; k < count; ++k) {
        // The two random values are taken in separate statements because C++ leaves the order of
        // evaluating arguments open. Base 2 with spread 2 gives speeds from 2 to 4.
        const Val speed = Val(base_speed) + s.call(fn_random, spread);
        const Val direction = s.call(fn_random, 360);
        s.call(fn_action_create_object_motion, object, 0, 0, speed, direction);
    }
}

// Two additive copies, the wide one fainter.
void AuraDraw(Script& s, double wide_alpha, double near_alpha)
{
    const Val x = s.call(fn_round, s.x()), y = s.call(fn_round, s.y());
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, s.image_xscale() * 3, s.image_yscale() * 3,
           s.image_angle(), s.image_blend(), s.image_alpha() * wide_alpha);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.image_blend(), s.image_alpha() * near_alpha);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// The parent's Create runs first, so the values set after it win, shadow_flag among them. The
// random angle keeps auras of one burst from looking alike.
void AuraCreate(Script& s, double colour)
{
    s.event_inherited();
    s.set_image_speed(0.25);
    s.set_image_blend(colour);
    s.set_image_angle(s.call(fn_random, 360));
    s.my(var::shadow_flag) = 0;
}
}  // namespace

// ---- ef_extend_emit ----

void tsl_Object_ef_extend_emit_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Relative mode makes the 0, 0 below mean the emitter's own position; without it the sparkles
    // and the logo would start at the room's origin.
    s.call(fn_action_set_relative, 1);
    Throw(s, obj::ef_extend, 24, 2, 2);
    // Inside this loop the script acts as the other instance, so four slower sparkles start from
    // its position instead of the emitter's.
    for (CInstance* it : s.with(kTargetOther)) {
        (void)it;
        Throw(s, obj::ef_extend, 4, 1, 1);
    }
    Throw(s, obj::ef_extend_aura, 24, 4, 2);
    s.call(fn_action_create_object, obj::logo_extend, 0, 0);
    // Destroying the instance does not stop its event, so the reset of relative mode below still
    // runs.
    s.call(fn_instance_destroy);
    s.call(fn_action_set_relative, 0);
}

// ---- logo_powerup, logo_extend, ef_logo_korokke ----

void tsl_Object_logo_powerup_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0.0666666666666667);
    s.set_image_yscale(0);
    s.my(var::mode) = 0;
    s.my(var::count) = 0;
    // The heading is worked out once, at birth. At 0.8 pixels a step over roughly 120 steps the
    // logo covers about 96 pixels, so from farther away it stops short of the middle.
    s.call(fn_action_set_motion, s.call(fn_point_direction, s.x(), s.y(), kMiddleX, kMiddleY), 0.8);
}

void tsl_Object_logo_powerup_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = 2;
}

// Opens, holds for 90 steps, closes.
void tsl_Object_logo_powerup_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    if (s.my(var::mode) == Val(0)) {
        s.set_image_yscale(s.image_yscale() + 0.1);
        // Reached after about ten steps. The overshoot is clamped to 1, and since the mode leaves
        // 0 here the alarm is started just once.
        if (Val(s.image_yscale()) > Val(1)) {
            s.set_image_yscale(1);
            s.my(var::mode) = 1;
            s.set_alarm(0, 90);
        }
    }
    if (s.my(var::mode) == Val(2)) {
        s.set_image_yscale(s.image_yscale() - 0.05);
        if (Val(s.image_yscale()) <= Val(0)) s.call(fn_instance_destroy);
    }
}

// The height moves in fifths; a glowing copy swells and fades every 20 steps.
void tsl_Object_logo_powerup_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A scale of 0.5 gives floor(2.5) / 5 = 0.4; below 0.2 the logo has no height.
    const Val h = s.call(fn_floor, Val(s.image_yscale()) * 5) / 5;
    // At p = 0 the glowing copy lies exactly on the logo at full alpha; at p = 10 it is 1.2 times
    // as wide, 1.4 times as tall and at half alpha.
    const Val p = Val(s.my(var::count)) % Val(20);
    const Val x = s.call(fn_round, s.x()), y = s.call(fn_round, s.y());
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, s.image_xscale(), h, s.image_angle(),
           s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, Val(s.image_xscale()) * (Val(1) + p / 50),
           h * (Val(1) + p / 25), s.image_angle(), s.image_blend(), Val(s.image_alpha()) * (Val(1) - p / 20));
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void tsl_Object_logo_extend_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_ef_logo_korokke_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- ef_powerup_aura, ef_extend_aura ----

void tsl_Object_ef_powerup_aura_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    AuraCreate(s, s.call(fn_make_colour_rgb, 255, 255, 0).real());
}

void tsl_Object_ef_powerup_aura_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_ef_powerup_aura_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Fainter than the extend aura: the power-up rings lay down several of these a step, and
    // additive copies add up where they overlap.
    AuraDraw(s, 0.05, 0.1);
}

void tsl_Object_ef_extend_aura_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    AuraCreate(s, s.call(fn_make_colour_rgb, 255, 0, 255).real());
}

void tsl_Object_ef_extend_aura_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_ef_extend_aura_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    AuraDraw(s, 0.1, 0.3);
}

// ---- notice_extend ----

void tsl_Object_notice_extend_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) = 0;
}

// A later notice draws over an earlier one.
void tsl_Object_notice_extend_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) > Val(180)) s.call(fn_instance_destroy);
    // Greater depth lies farther back, and the notices share one fixed place, so an older one
    // sinks behind a newer. Over 180 steps this adds about 0.18, less than one whole depth level.
    s.set_depth(s.depth() + 0.001);
}

// White and pink by turns every 8 steps, with a stretching flash at first.
void tsl_Object_notice_extend_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val count = s.my(var::count);
    s.call(fn_draw_set_halign, kCentre);
    s.call(fn_draw_set_valign, kMiddle);
    s.call(fn_draw_set_font, fnt::font_l);
    // Counts 0 to 7 are white and 8 to 15 pink; a count of 20 gives floor(2.5) = 2, which is even,
    // so white.
    const bool white = s.call(fn_floor, count / 8) % Val(2) == Val(0);
    s.call(fn_draw_set_colour, white ? Val(kWhite) : s.call(fn_make_colour_rgb, 255, 128, 128));
    s.call(fn_draw_text_transformed, 480, 180, "Extend!!", s.image_xscale(), s.image_yscale(), 0);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // The flash starts opaque and reaches alpha 0 at count 15, while its vertical scale grows by 1
    // every 4 steps.
    s.call(fn_draw_set_alpha, Val(1) - count / 15);
    s.call(fn_draw_text_transformed, 480, 180, "Extend!!", s.image_xscale(), Val(s.image_yscale()) + count / 4, 0);
    // Alpha, blend mode, alignment and colour are shared drawing state, so they are put back for
    // whatever draws next.
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_colour, kWhite);
}

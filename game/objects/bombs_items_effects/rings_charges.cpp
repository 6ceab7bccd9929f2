// Effects that their makers leave alone: the spinning ring flash, the
// charge-up that streams flames inwards, the spinning squares that warn of
// an enemy to come, and the fire of the spell backgrounds.
#include "game/objects/bombs_items_effects/bomb_parts.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// Create sets sizes and rates, Step changes them and Draw turns them into shapes; an effect ends
// when its band wears out, its alarm fires or it leaves the room. The charge is steered by alarm
// 0: Step reads the time left to decide whether to send another flame, and Draw reads it for size
// and brightness. Its sound goes through user event 0, so an heir can replace it without touching
// Create. Where an inherited Create is called, it comes first, so that the object's own values
// win.
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr double kGray = 8421504, kWhite = 16777215;
constexpr int kLastFlames = 19;

void RingBand(Script& s, double angle)
{
    s.script(tsl_Script_draw_tex_ring, spr::s_break_ring, 1, s.call(fn_floor, s.x()), s.call(fn_floor, s.y()),
             s.call(fn_floor, s.my(var::size)), angle, 32, s.my(var::thick), 1, s.image_blend(), 1);
}
}  // namespace

// ---- white_ring ----

void tsl_Object_white_ring_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::size) = 0;
    s.my(var::max_size) = 100;
    s.my(var::thick) = 16;
}

// Eases out to its size while its band thins away.
void tsl_Object_white_ring_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Covers a tenth of the remaining way each step: 10, 19, 27.1 and so on towards 100. The band
    // lasts 16 / 0.25 = 64 steps, by when the ring is almost at full size.
    s.my(var::size) += (Val(s.my(var::max_size)) - s.my(var::size)) * 0.1;
    s.my(var::thick) -= 0.25;
    s.set_image_angle(s.image_angle() + 3);
    if (Val(s.my(var::thick)) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_white_ring_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Two copies turn against each other: at an image_angle of 30 they lie at 30 and -30.
    RingBand(s, s.image_angle());
    RingBand(s, -s.image_angle());
}

// ---- ef_pow_charge, ef_powa_charge ----

void tsl_Object_ef_pow_charge_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(0, 60);
    s.event_user(0);
    s.set_image_blend(kGray);
    s.my(var::scale) = 1;
    // Draw divides by this, so it must not be 0, and the alarm must not exceed it or the alpha
    // turns negative. Starting at 60 out of 70 puts the aura a seventh of the way along at once,
    // so it is faintly visible from the start.
    s.my(var::max_alarm) = 70;
    s.my(var::count) = 0;
}

void tsl_Object_ef_pow_charge_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_pow_charge);
}

void tsl_Object_ef_pow_charge_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// A flame streams in every step until the last 19.
void tsl_Object_ef_pow_charge_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    // An alarm of 20 still sends a flame, 19 does not.
    if (!(Val(s.alarm(0)) > Val(kLastFlames))) return;
    // Copied before the loop, because inside it the script acts as the flame and would read the
    // flame's own values.
    const Val blend = s.image_blend(), scale = s.my(var::scale);
    const Val flame = s.call(fn_instance_create, s.x(), s.y(), obj::ef_pow_charge_fire);
    for (CInstance* it : s.with(flame.i32())) {
        (void)it;
        s.set_image_blend(blend);
        // Creation has already run the flame's Create, which sets the length, so this scales it
        // instead of being overwritten.
        s.my(var::length) *= scale;
    }
}

// The aura shrinks onto the centre as it brightens and whitens.
void tsl_Object_ef_pow_charge_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val max = s.my(var::max_alarm), left = s.alarm(0);
    // With 35 steps left of 70, done is 0.5: the size is 2.5 times scale, the alpha 0.33 and the
    // second copy's colour halfway to white.
    const Val done = (max - left) / max;
    const Val white = s.call(fn_merge_colour, s.image_blend(), kWhite, done);
    const Val size = Val(5) * (left / max) * s.my(var::scale);
    const Val x = s.call(fn_round, s.x()), y = s.call(fn_round, s.y());
    const Val angle = Val(s.my(var::count)) * 20, alpha = Val(0.66) * done;
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, size, size, angle, s.image_blend(), alpha);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, size, size, angle, white, alpha);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void tsl_Object_ef_powa_charge_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_powa);
}

// ---- ef_voon_r, ef_voon_l ----

void tsl_Object_ef_voon_r_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_alpha(0);
    s.my(var::bright) = 255;
    s.set_image_xscale(1.5);
    s.my(var::dir_add) = -4;
    s.set_alarm(0, 60);
}

void tsl_Object_ef_voon_r_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// Fades in, turns, reddens and shrinks.
void tsl_Object_ef_voon_r_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The rates in this event fit the 60-step alarm: by its end bright has gone from 255 to 0, the
    // scale from 1.5 to 0 and the alpha from 0 to 0.75. A different alarm needs different rates.
    s.set_image_alpha(s.image_alpha() + 0.0125);
    s.my(var::bright) -= 4.25;
    s.set_image_angle(Val(s.image_angle()) + s.my(var::dir_add));
    s.set_image_xscale(s.image_xscale() - 0.025);
    s.set_image_yscale(s.image_xscale());
}

// The sprite's origin is its corner, so four turns of it make a square.
void tsl_Object_ef_voon_r_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_blend(s.call(fn_make_colour_rgb, 255, s.my(var::bright), s.my(var::bright)));
    for (int k = 0; k < 4; ++k)
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.x(), s.y(), s.image_xscale(),
               s.image_yscale(), s.image_angle() + 90 * k, s.image_blend(), s.image_alpha());
}

void tsl_Object_ef_voon_l_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // Step adds dir_add to the angle, so the opposite sign turns the square the other way.
    s.my(var::dir_add) = 4;
}

// ---- ef_bossback_fire ----

void tsl_Object_ef_bossback_fire_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_xscale(2);
    s.set_image_yscale(2);
    s.set_image_speed(2);
    s.my(var::shadow_flag) = 0;
}

// Outside Room event: without it a flame that drifted out of the room would live on unseen.
void tsl_Object_ef_bossback_fire_Other_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// What marks a spell card's start besides its background: the portrait that
// rises through the field, the two drifting name banners, and the ring's
// carrier that follows the boss for the background to draw.
#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {

constexpr int kNoone = kTargetNoone;
constexpr double kWhite = 16777215, kBlack = 0;

// The portrait: invisible at y 360, clear at 280, gone again at 200.
constexpr double kCutinX = 240, kCutinY = 360, kCutinRise = 2, kUp = 90;
// Fade is the distance on either side of 280 over which the alpha goes from 1 to 0, so it must
// match the start at 360 and the end at 200.
constexpr double kCutinClear = 280, kCutinFade = 80, kCutinTop = 200;

// The banner holds full alpha for 80 steps, then loses 0.05 a step and is gone about 20 steps
// later.
constexpr int kBannerSteps = 80;
constexpr double kBannerFade = 0.05, kBandStep = 0.02, kBandMax = 0.5;
constexpr double kSurfaceWidth = 512, kSurfaceHeight = 64;
constexpr double kNameX = 256, kNameY = 18, kNameScale = 1.5, kNameShadow = -3, kNameWidth = 400, kCentred = 1;
constexpr double kBandXScale = 10.666;

constexpr int kRingWait = 60;
constexpr double kRingFadeIn = 0.005, kRingFollow = 0.15, kRingTurn = 1.5;

}  // namespace

void tsl_Object_cutin_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0);
    s.set_image_alpha(0);
    s.set_position(kCutinX, kCutinY);
    s.set_direction(kUp);
    s.set_speed(kCutinRise);
}

void tsl_Object_cutin_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The alpha is a triangle over height: 0 at y 360, 0.5 at 320, 1 at 280, 0.5 again at 240.
    s.set_image_alpha(Val(1) - s.call(fn_abs, Val(kCutinClear) - s.y()) / kCutinFade);
    // Past 200 the formula would turn negative, so the portrait ends there.
    if (s.y() < kCutinTop) s.call(fn_instance_destroy);
}

void tsl_Object_cutin_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(), s.image_alpha());
}

void tsl_Object_sp_name_effect_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::sp_name) = "";
    // No surface is made here. Draw makes one when its exists test fails, and Destroy runs the
    // same test, so a banner that was never drawn frees nothing.
    s.my(var::surface) = kNoone;
    s.set_image_alpha(1);
    s.my(var::flag) = 0;
    s.my(var::back_alpha) = 0;
    s.set_alarm(0, kBannerSteps);
}

void tsl_Object_sp_name_effect_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = 1;
}

void tsl_Object_sp_name_effect_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::flag)) > Val(0)) s.set_image_alpha(s.image_alpha() - kBannerFade);
    // The band darkens from the first step, taking about 25 steps to reach 0.5, whatever the
    // name's own fade is doing.
    if (Val(s.my(var::back_alpha)) < Val(kBandMax)) s.my(var::back_alpha) += kBandStep;
    if (s.image_alpha() <= 0) s.call(fn_instance_destroy);
}

void tsl_Object_sp_name_effect_Destroy_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A surface isn't freed along with the instance that made it, so without this each banner
    // would leave one behind.
    if (s.call(fn_surface_exists, Val(s.my(var::surface)))) s.call(fn_surface_free, Val(s.my(var::surface)));
}

// The name is rendered into its own surface every frame (a lost surface is
// made again the next), then laid over a dark band at the banner's tilt.
void tsl_Object_sp_name_effect_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!s.call(fn_surface_exists, Val(s.my(var::surface))))
        s.my(var::surface) = s.call(fn_surface_create, kSurfaceWidth, kSurfaceHeight);
    const Val surface = s.my(var::surface);
    // Creation can fail. Leaving before the target is set means later drawing still goes to the
    // screen.
    if (!s.call(fn_surface_exists, surface)) return;
    s.call(fn_surface_set_target, surface);
    // Clearing to full transparency keeps last frame's text from piling up under the new one.
    s.call(fn_draw_clear_alpha, 0, 0);
    // Alpha must be written here, or the name would leave no coverage in the surface to blend with
    // later.
    s.call(fn_draw_set_colour_write_enable, 1, 1, 1, 1);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, kNameX, kNameY, Val(s.my(var::sp_name)), kNameScale, kNameShadow, 1,
             kNameWidth, kCentred, 1);
    s.script(tsl_Script_draw_reset_shader);
    s.call(fn_surface_reset_target);
    // Back on the outer target, alpha writing goes off so that the band and the name blend in
    // colour without changing the target's alpha.
    s.call(fn_draw_set_colour_write_enable, 1, 1, 1, 0);
    // The two alphas multiply, so the band leaves with the name: at band 0.5 and banner 0.5 it
    // draws at 0.25.
    s.call(fn_draw_sprite_ext, spr::s_spname_back, 0, s.x(), s.y(), kBandXScale, 1, s.direction(), kBlack,
           Val(s.image_alpha()) * s.my(var::back_alpha));
    s.call(fn_draw_surface_ext, surface, s.x(), s.y(), 1, 1, s.direction(), kWhite, s.image_alpha());
}

void tsl_Object_boss_ring_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::parent) = kNoone;
    s.my(var::flag) = 0;
    s.set_image_alpha(0);
    // Invisible for 60 steps, then Step adds 0.005 a step, so full alpha takes about 200 more.
    s.set_alarm(0, kRingWait);
}

void tsl_Object_boss_ring_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = 1;
}

void tsl_Object_boss_ring_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::flag)) > Val(0)) {
        s.set_image_alpha(s.image_alpha() + kRingFadeIn);
        if (s.image_alpha() > 1) s.set_image_alpha(1);
    }
    const Val boss = s.my(var::parent);
    // Once the boss is gone the ring stays where it was and goes on turning.
    if (s.call(fn_instance_exists, boss)) {
        // Starting from the ring's own position makes the move below zero if the loop finds no
        // instance.
        double bx = s.x(), by = s.y();
        for (CInstance* it : s.with(boss.i32())) {
            bx = it->x;
            by = it->y;
        }
        // Each step closes 15% of the gap: 100 pixels behind becomes 85, then 72.25. The ring
        // trails a moving boss and never overshoots a still one.
        s.set_x(Val(s.x()) + (Val(bx) - Val(s.x())) * Val(kRingFollow));
        s.set_y(Val(s.y()) + (Val(by) - Val(s.y())) * Val(kRingFollow));
    }
    s.set_image_angle(s.image_angle() + kRingTurn);
}

// The spell background draws the ring from this carrier's values.
void tsl_Object_boss_ring_Draw_0(CInstance*, CInstance*) {}

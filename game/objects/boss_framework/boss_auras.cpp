// Glowing copies of a boss's picture that fade away: the boss's afterimage
// drifts up and grows, the general one only fades in place; and the
// servant's flash that shrinks to nothing while it plays once.
#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {
constexpr int kBlendNormal = 0, kBlendAdd = 1;
// From full alpha, 1 - 16 * 0.066 = -0.056, so a copy that starts opaque lasts 16 steps.
constexpr double kFade = 0.066;
constexpr double kAuraGrowth = 0.03;
constexpr double kServantPace = 0.66;

// The caller sets and restores the blend mode around this. Alpha is a parameter so that the
// servant's flash can be drawn at half strength without changing image_alpha.
void DrawLit(Script& s, double x, double y, double alpha)
{
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.image_blend(), alpha);
}

void FadeOut(Script& s, const Val& fade)
{
    s.set_image_alpha(Val(s.image_alpha()) - fade);
    if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
}
}  // namespace

void tsl_Object_boss_aura_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Directions run from 20 to 160 degrees, with 90 straight up, so the drift points upwards.
    const Val direction = Val(s.call(fn_random, 140)) + 20;
    s.set_direction(direction);
    const Val speed = s.call(fn_random, 1);
    s.set_speed(speed);
    const Val lift = s.call(fn_random, 0.5);
    // This has to follow the direction and speed, since setting either of those works vspeed out
    // anew. Up is negative, so the lift is subtracted.
    s.set_vspeed(Val(s.vspeed()) - lift);
}

void tsl_Object_boss_aura_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_xscale(Val(s.image_xscale()) + kAuraGrowth);
    s.set_image_yscale(Val(s.image_yscale()) + kAuraGrowth);
    FadeOut(s, kFade);
}

void tsl_Object_boss_aura_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // Create assigns no sprite; the boss's Afterimage fills it in after creation. An index that
    // names no sprite is skipped.
    if (s.call(fn_sprite_exists, s.sprite_index())) DrawLit(s, s.x(), s.y(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void tsl_Object_general_aura_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0);
    // Kept in the instance rather than read from the constant in Step, so a creator can set
    // another pace once Create has run.
    s.my(var::alpha_min) = kFade;
}

void tsl_Object_general_aura_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FadeOut(s, s.my(var::alpha_min));
}

void tsl_Object_general_aura_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    DrawLit(s, s.x(), s.y(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// The scale reaches nothing as the animation completes one cycle.
void tsl_Object_servant_ef_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(kServantPace);
    // Uses image_speed, so it must come after the line that sets it. With 12 frames the loss is
    // 0.66 / 12 = 0.055 a step: scale 1 runs out after about 18.2 steps, the time 12 frames take
    // at 0.66 a step.
    s.my(var::scale_min) = Val(1) / s.call(fn_sprite_get_number, s.sprite_index()) * Val(s.image_speed());
}

void tsl_Object_servant_ef_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_xscale(Val(s.image_xscale()) - s.my(var::scale_min));
    s.set_image_yscale(s.image_xscale());
}

void tsl_Object_servant_ef_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_servant_ef_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    DrawLit(s, s.call(fn_round, s.x()).real(), s.call(fn_round, s.y()).real(), s.image_alpha() * 0.5);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

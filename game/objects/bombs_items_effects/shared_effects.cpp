// Effects other objects create and forget: extend sparkles, dust, shards,
// the death ring, the power-up rings, the fire family's base and the charge
// fire. Each moves, fades and ends by its own rule.
#include "game_names.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {
// Small helpers draw or destroy the current instance, and the effects build on them, some ending
// at Animation End and others when a value runs out in Step. The two power-up rings go through the
// same Create and Step helpers and differ in the Burst passed to Step; object138 borrows the Draw
// helper, so it needs size and rate but no count. The charge fire keeps x and y as a fixed anchor
// and travels by shortening a length that its Draw adds as an offset.
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr int kWhite = 16777215, kGrey = 8421504;
constexpr double kUp = 90, kRise = 1.5;

// Scale and angle come from the instance, while frame, colour, alpha and place are the caller's,
// so a caller can draw something other than the instance's current state.
void DrawFrame(Script& s, const Val& frame, const Val& colour, const Val& alpha, const Val& x, const Val& y)
{
    s.call(fn_draw_sprite_ext, s.sprite_index(), frame, x, y, s.image_xscale(), s.image_yscale(), s.image_angle(),
           colour, alpha);
}

// The instance's own frame at its rounded position.
void DrawSelf(Script& s)
{
    DrawFrame(s, s.image_index(), s.image_blend(), s.image_alpha(), s.call(fn_round, s.x()),
              s.call(fn_round, s.y()));
}

void DestroySelf(Script& s) { s.call(fn_instance_destroy); }

// Adds an upward drift to whatever motion the creator gave.
void RiseToo(Script& s)
{
    // With relative mode on, the motion is added to the current velocity instead of replacing it.
    // It is switched off again because later actions read the same setting.
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_set_motion, kUp, kRise);
    s.call(fn_action_set_relative, 0);
}
}  // namespace

// ---- ef_extend: a sparkle turning on a circle, with a soft halo ----

void tsl_Object_ef_extend_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val pace = s.call(fn_random, 0.2);
    s.set_image_speed(Val(0.2) + pace);
    s.my(var::dir) = -3;
    // The floor of a random number below 2 is 0 or 1, so either way of turning is equally likely.
    const Val way = s.call(fn_floor, s.call(fn_random, 2));
    if (way == 0) s.my(var::dir) = 3;
    s.set_depth(s.depth() - 0.1);
}

void tsl_Object_ef_extend_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Turning the heading by 3 degrees at a steady speed closes a circle in 120 steps; at speed 2
    // its radius is about 38 pixels.
    s.set_direction(Val(s.direction()) + s.my(var::dir));
}

void tsl_Object_ef_extend_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DestroySelf(s);
}

void tsl_Object_ef_extend_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val rx = s.call(fn_round, s.x()), ry = s.call(fn_round, s.y());
    // Sparkle and halo are both additive; the halo is three times as large at a fifth of the
    // alpha.
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    DrawFrame(s, s.image_index(), s.image_blend(), s.image_alpha(), rx, ry);
    // The halo's eight frames keep pace with the sparkle's twelve.
    s.call(fn_draw_sprite_ext, spr::s_serv_f_p, std::trunc(s.image_index() * 0.666666666666667), rx, ry,
           s.image_xscale() * 3, s.image_yscale() * 3, s.image_angle(), s.image_blend(), s.image_alpha() * 0.2);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- ef_death_sand: a rising puff of dust ----

void tsl_Object_ef_death_sand_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val pace = s.call(fn_random, 0.3);
    s.set_image_speed(Val(0.25) + pace);
    // A random first frame, together with the random pace, keeps puffs born together out of step.
    s.set_image_index(s.call(fn_random, 2.5));
    RiseToo(s);
}

void tsl_Object_ef_death_sand_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DestroySelf(s);
}

void tsl_Object_ef_death_sand_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawSelf(s);
}

// ---- ef_zyari: a shard that slows and shrinks; past its speed it backs up ----

void tsl_Object_ef_zyari_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Scales run from 1 to 2, and Step takes off 0.05 at a time, so a shard lives for about 20 to
    // 40 steps.
    const Val scale = Val(1) + s.call(fn_random, 1);
    s.set_image_xscale(scale);
    s.set_image_yscale(s.image_xscale());
    s.set_image_speed(0);
    const Val shape = s.call(fn_floor, s.call(fn_random, 4));
    s.set_image_index(shape);
    // Four frames times four quarter turns give 16 looks.
    const Val turn = s.call(fn_floor, s.call(fn_random, 4));
    s.set_image_angle(turn * Val(90));
    s.my(var::minus) = 0.075;
}

void tsl_Object_ef_zyari_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Nothing stops the speed at 0, so it goes negative and the shard moves back: from speed 1.5
    // it turns round after 20 steps.
    s.set_speed(Val(s.speed()) - s.my(var::minus));
    s.set_image_xscale(s.image_xscale() - 0.05);
    s.set_image_yscale(s.image_xscale());
    if (Val(s.image_xscale()) <= 0) DestroySelf(s);
}

void tsl_Object_ef_zyari_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawSelf(s);
}

// ---- ef_player_dead_ring: a dark red ring that widens and thins out ----

void tsl_Object_ef_player_dead_ring_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::size) = 0;
    s.my(var::rate) = 1;
}

void tsl_Object_ef_player_dead_ring_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Covers a twentieth of the remaining way to 180 each step: 9, then 17.55, and so on.
    s.my(var::size) += (Val(180) - s.my(var::size)) * Val(0.05);
    s.my(var::rate) *= 0.925;
    // The rate shrinks by a factor and never reaches 0 in practice, so a small limit ends the
    // ring, after 89 steps.
    if (s.my(var::rate) < Val(0.001)) DestroySelf(s);
}

void tsl_Object_ef_player_dead_ring_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val c = s.call(fn_make_colour_rgb, 159, 33, 33);
    const Val size = s.my(var::size);
    // The product of size and rate first grows and then falls, peaking near 33 around step 10.
    s.script(tsl_Script_draw_ring_color, s.x(), s.y(), size, size * s.my(var::rate), c, c);
}

// ---- the power-up rings: an emerald ring opening out while particles
// circle in, then a burst ----

namespace {
// Counts and angle steps for one size of power-up. In each pair the count times the step should
// make 360, so that the particles spread evenly round a full circle; 18 times 20 and 3 times 120
// both do.
struct Burst {
    int spray, spray_step;    // the final burst
    int circle, circle_step;  // the particles circling in each step
};
constexpr Burst kLargeBurst = {18, 20, 6, 60};
constexpr Burst kSmallBurst = {12, 30, 3, 120};

void PowerUpCreate(Script& s)
{
    // Relative mode places the logo on the ring itself. It must be off again before Step, whose
    // move to the player uses absolute coordinates.
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, obj::logo_powerup, 0, 0);
    s.call(fn_action_set_relative, 0);
    s.script(tsl_Script_play_se, snd::se_powerup);
    s.my(var::size) = 16;
    s.my(var::rate) = 0;
    s.my(var::count) = 0;
}

void PowerUpStep(Script& s, const Burst& b)
{
    // Growth slows as rate rises: 3 in the first step, 1.5 when rate is 0.5. Over about 20 steps
    // the size goes from 16 to about 47.5.
    s.my(var::size) += Val(3) * (Val(1) - s.my(var::rate));
    s.my(var::rate) += 0.05;
    // Follows the first player instance found; with none, the ring is not moved here and carries
    // on.
    if (CInstance* p = Instance_FindNth(s.self, s.other, obj::player, 0))
        s.call(fn_action_move_to, Inst(p).x(), Inst(p).y());
    if (s.my(var::rate) > 1) {
        s.my(var::ang) = 0;
        for (int k = 0; k < b.spray; ++k) {
            const Val speed = Val(2) + s.call(fn_random, 3);
            s.call(fn_action_create_object_motion, obj::ef_powerup_aura, s.x(), s.y(), speed, s.my(var::ang));
            s.my(var::ang) += b.spray_step;
        }
        // Destroying does not leave the function, so the circling particles below are made once
        // more in this last step.
        DestroySelf(s);
    }
    s.my(var::ang) = 0;
    for (int k = 0; k < b.circle; ++k) {
        // The circle closes in as rate rises: 64 at rate 0, 32 at 0.5, about 0 at the end. New
        // auras are placed on a smaller circle each step, which is what makes them seem to move
        // inwards.
        const Val r = Val(64) - Val(64) * s.my(var::rate);
        // The 5 degrees per count turn the whole pattern; at count 10 the first particle sits at
        // 140 degrees and, in the large version, the next at 200.
        const Val a = Val(90) + Val(5) * s.my(var::count) + s.my(var::ang);
        s.call(fn_instance_create, Val(s.x()) + s.call(fn_lengthdir_x, r, a), Val(s.y()) + s.call(fn_lengthdir_y, r, a),
               obj::ef_powerup_aura);
        s.my(var::ang) += b.circle_step;
    }
    s.my(var::count) += 1;
}

// Grey outside, white inside, recoloured by the emerald strip.
void PowerUpDraw(Script& s)
{
    const Val size = s.my(var::size);
    // The colour strip applies to whatever is drawn until the shader is reset, so the ring must
    // stay between these two calls.
    s.script(tsl_Script_draw_set_gmap_pos_poly, spr::s_grad_emerald, 0);
    s.script(tsl_Script_draw_ring_color, s.x(), s.y(), size, size * (Val(1) - s.my(var::rate)), kGrey, kWhite);
    s.script(tsl_Script_draw_reset_shader);
}
}  // namespace

void tsl_Object_ef_player_powerup_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PowerUpCreate(s);
}

void tsl_Object_ef_player_powerup_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PowerUpStep(s, kLargeBurst);
}

void tsl_Object_ef_player_powerup_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PowerUpDraw(s);
}

void tsl_Object_ef_player_powerup_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PowerUpCreate(s);
}

void tsl_Object_ef_player_powerup_s_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Same ring and timing as the large version, with 3 circling particles a step instead of 6 and
    // 12 in the burst instead of 18.
    PowerUpStep(s, kSmallBurst);
}

// The ring alone, opening more slowly, for trying it out.
void tsl_Object_object138_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_powerup);
    s.my(var::size) = 16;
    s.my(var::rate) = 0;
}

void tsl_Object_object138_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The rate needs about 50 steps to pass 1, and the size grows from 16 to about 143. The ring
    // stays where it was made, as nothing here follows the player.
    s.my(var::size) += Val(5) * (Val(1) - s.my(var::rate));
    s.my(var::rate) += 0.02;
    if (s.my(var::rate) > 1) DestroySelf(s);
}

void tsl_Object_object138_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PowerUpDraw(s);
}

// ---- the fire family ----

void tsl_Object_ef_overfire_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(s.call(fn_random, 360));
    // A default for heirs: one that calls this Create and wants another value must set it
    // afterwards.
    s.my(var::shadow_flag) = 1;
}

void tsl_Object_ef_overfire_base_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DestroySelf(s);
}

void tsl_Object_ef_overfire_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    DrawSelf(s);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- ef_pow_charge_fire: flies in to its anchor and burns out there ----

namespace {
// Distance from the anchor at which a charge flame stops and starts to shrink.
constexpr double kArrived = 6;
}

void tsl_Object_ef_pow_charge_fire_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::shadow_flag) = 0;
    s.set_image_xscale(2);
    s.set_image_yscale(2);
    s.set_image_speed(0.5);
    // The side from which the flame comes in; image_angle below is a separate random value that
    // just turns the sprite.
    s.my(var::angle) = s.call(fn_random, 360);
    s.set_image_angle(s.call(fn_random, 360));
    s.my(var::length) = 130;
    s.my(var::minus) = 1;
    s.my(var::flag) = 0;
}

void tsl_Object_ef_pow_charge_fire_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The inward speed grows by 0.22 a step, so from a length of 130 the flame arrives in its 29th
    // step.
    s.my(var::minus) += 0.22;
    s.my(var::length) -= s.my(var::minus);
    // The speed keeps growing after arrival, so the length is held at 6 again each step; otherwise
    // the flame would shoot through the anchor and out on the far side.
    if (s.my(var::length) <= kArrived) {
        s.my(var::length) = kArrived;
        s.my(var::flag) = 1;
    }
    if (s.my(var::flag) == 1) {
        // From a scale of 2 this takes about 10 steps, and the scale, not the animation, ends the
        // flame.
        s.set_image_xscale(s.image_xscale() - 0.2);
        s.set_image_yscale(s.image_yscale() - 0.2);
    }
    if (Val(s.image_xscale()) <= 0) DestroySelf(s);
}

// Stops on its last frame, which is drawn as the first.
void tsl_Object_ef_pow_charge_fire_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Without this the animation would start over; the frames may run out before the flame has
    // arrived and shrunk.
    s.set_image_speed(0);
    s.set_image_index(s.image_number() - 1);
}

// Drawn backward, whitening as it burns, at `length` from the anchor.
void tsl_Object_ef_pow_charge_fire_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The share of white follows the frame: with 8 frames it goes from 0 to 7 / 8, so the flame
    // does not turn fully white.
    const Val c = s.call(fn_merge_color, s.image_blend(), kWhite, Val(s.image_index()) / Val(s.image_number()));
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // With 8 frames, index 0 gives trunc(7.999) = 7 and index 7 gives 0. Without the 0.001, index
    // 0 would ask for frame 8, one past the last.
    const double f = std::trunc(s.image_number() - s.image_index() - 0.001);
    const Val length = s.my(var::length), angle = s.my(var::angle);
    const Val px = s.call(fn_round, Val(s.x()) + s.call(fn_lengthdir_x, length, angle));
    const Val py = s.call(fn_round, Val(s.y()) + s.call(fn_lengthdir_y, length, angle));
    const Val alpha = Val(s.image_alpha()) * Val(0.5);
    // Two additive copies at half alpha, one in the flame's own colour and one whitened, so the
    // flame keeps its tint while it brightens.
    DrawFrame(s, f, s.image_blend(), alpha, px, py);
    DrawFrame(s, f, c, alpha, px, py);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

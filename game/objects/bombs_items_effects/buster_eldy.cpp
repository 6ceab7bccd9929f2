// The first character's bomb: the player vanishes into two subtractive
// circles while bats swirl round it and growing auras pulse from it; at the
// end the bats fly home, fragments scatter and the player reappears.
#include "game/objects/bombs_items_effects/bomb_parts.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kBlendNormal = 0, kBlendSubtract = 3;
constexpr int kRebuildOptions = 10;
// One bat leaves in each of the first 30 steps, while the 24 fragments all fly in the bomb's last
// step.
constexpr int kBats = 30, kScatter = 24;
constexpr double kRed = 255;

// The bomb's length in steps by power level 2, 3 and 4.
constexpr double kLength[] = {100, 140, 200};

void PlayerEvent(Script& s, int n)
{
    for (CInstance* it : s.with(obj::player)) {
        (void)it;
        s.event_user(n);
    }
}

void SetPlayerAlpha(Script& s, double alpha)
{
    for (CInstance* it : s.with(obj::player)) {
        (void)it;
        s.set_image_alpha(alpha);
    }
}

// Made with motion, so speed and direction are there before its Create runs.
void Launch(Script& s, int32_t object, double x, double y, double base_speed)
{
    // The direction is drawn before the speed, each in its own statement, to keep the random
    // sequence fixed. The random part adds 0 to 4, so bats leave at 3 to 7 and fragments at 4 to
    // 8.
    const Val direction = s.call(fn_random, 360);
    const Val speed = Val(base_speed) + s.call(fn_random, 4);
    s.call(fn_action_create_object_motion, object, x, y, speed, direction);
}
}  // namespace

// ---- buster_eldy ----

void tsl_Object_buster_eldy_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bomb_RingFlash(s, 40, s.call(fn_make_colour_rgb, 240, 0, 0).real(), 10);
    s.script(tsl_Script_play_se, snd::se_buster);
    s.my(var::muteki) = 0;
    s.my(var::level) = s.global(gvar::pow_level);
    // Here muteki is the bomb's own length. Any other level leaves it at 0, and the first Step
    // then finishes the bomb.
    for (int level = 2; level <= 4; ++level)
        if (s.my(var::level) == Val(level)) s.my(var::muteki) = kLength[level - 2];
    // The player's value outlasts the bomb by 50: 150, 190 or 250 at levels 2, 3 and 4.
    s.of(obj::player, var::muteki) = Val(s.my(var::muteki)) + 50;
    s.my(var::count) = 0;
    s.set_image_xscale(0);
    s.set_image_yscale(s.image_xscale());
    // Step must undo both this and the removal of the options when the bomb ends; any new way of
    // ending it early has to do the same.
    SetPlayerAlpha(s, 0);
    s.call(fn_instance_destroy, obj::option_base);
}

void tsl_Object_buster_eldy_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bomb_ScalePlayerSpeed(s, 1.6);
    double px = 0, py = 0;
    const bool player = Bomb_PlayerPosition(s, &px, &py);
    // Grows from 0 to 12 in about 40 steps and follows the player only for that long. After that
    // the bomb stands still while the player moves on.
    if (Val(s.image_xscale()) < Val(12)) {
        if (player) s.set_position(px, py);
        s.set_image_xscale(s.image_xscale() + 0.3);
        s.set_image_yscale(s.image_xscale());
    }
    // Copied once, so all the tests below see the same step number; it is raised only at the end.
    const Val count = s.my(var::count), length = s.my(var::muteki);
    if (count < Val(kBats)) Launch(s, obj::eldy_bat, px, py, 3);
    // One aura every eighth step, stopping 20 steps before the end: at level 2 they come at 0, 8
    // and so on to 72, ten in all.
    if (count < length - Val(20) && count % Val(8) == Val(0)) {
        const Val raise = (Val(s.my(var::level)) - 1) * 0.01;
        const Val aura = s.call(fn_instance_create, px, py, obj::ba_eldy_aura);
        for (CInstance* it : s.with(aura.i32())) {
            (void)it;
            // Added to the 0.04 that the aura's Create has already set: growth per step is 0.05 at
            // level 2 and 0.07 at level 4.
            s.my(var::add) += raise;
        }
    }
    // Tested for equality, so it fires once, at count 90 for a length of 100, and gives the bats
    // time to fly in before the player reappears.
    if (count == length - Val(10))
        for (CInstance* it : s.with(obj::eldy_bat)) {
            (void)it;
            s.my(var::flag) = 1;
        }
    if (count >= length) {
        SetPlayerAlpha(s, 1);
        PlayerEvent(s, kRebuildOptions);
        for (int k = 0; k < kScatter; ++k) Launch(s, obj::buster_part, px, py, 4);
        s.call(fn_instance_destroy);
    }
    s.my(var::count) += 1;
}

void tsl_Object_buster_eldy_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    double px = s.x(), py = s.y();
    Bomb_PlayerPosition(s, &px, &py);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    // The large circle stays at the bomb's position and the one a quarter of its size follows the
    // player. Subtractive blending darkens what lies behind, most where the two overlap.
    s.call(fn_draw_sprite_ext, spr::s_eldy_part, 0, s.x(), s.y(), s.image_xscale() * 4, s.image_yscale() * 4,
           s.image_angle(), s.image_blend(), s.image_alpha());
    s.call(fn_draw_sprite_ext, spr::s_eldy_part, 0, px, py, s.image_xscale(), s.image_yscale(), s.image_angle(),
           s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- ba_eldy_aura ----

void tsl_Object_ba_eldy_aura_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 3;
    s.my(var::straight_damage) = 0.5;
    s.my(var::rare_add) = 0.025;
    s.set_image_xscale(0);
    s.set_image_angle(s.call(fn_random, 360));
    s.set_image_yscale(s.image_xscale());
    // Alpha serves as a timer: from 5 at 0.12 a step it drops below 1 after 34 steps and reaches 0
    // on the 42nd. At level 2 the aura has by then grown to a scale of about 2.1.
    s.set_image_alpha(5);
    s.my(var::out_del_count) = 0;
    s.my(var::add) = 0.04;
}

// Centred on the player, growing; solid until its alpha falls below 1.
void tsl_Object_ba_eldy_aura_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    double px = 0, py = 0;
    if (Bomb_PlayerPosition(s, &px, &py)) s.set_position(px, py);
    s.set_image_xscale(Val(s.image_xscale()) + s.my(var::add));
    s.set_image_yscale(s.image_xscale());
    s.set_image_alpha(s.image_alpha() - 0.12);
    if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_ba_eldy_aura_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The -1 lets the fragment keep its default frame.
    Bomb_HitEnemy(s, -1);
}

void tsl_Object_ba_eldy_aura_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bomb_GlowDraw(s, s.image_angle());
}

// ---- eldy_bat ----

void tsl_Object_eldy_bat_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0.5);
    s.set_image_blend(kRed);
    s.my(var::count) = 0;
    s.my(var::flag) = 0;
}

// Swirls about the player with one random kick, then flies home shrinking;
// a bat whose player is gone keeps its motion while it shrinks.
void tsl_Object_eldy_bat_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    double px = 0, py = 0;
    const bool player = Bomb_PlayerPosition(s, &px, &py);
    if (s.my(var::flag) == Val(0)) {
        // A steady pull of 0.2 toward the player bends the launch motion into a curve instead of
        // replacing it.
        if (player) s.motion_add(s.call(fn_point_direction, s.x(), s.y(), px, py), 0.2);
        s.my(var::count) += 1;
        // count goes on past 20, so the kick comes only once.
        if (s.my(var::count) == Val(20)) {
            const Val direction = s.call(fn_random, 360);
            const Val amount = s.call(fn_random, 4);
            s.motion_add(direction, amount);
        }
    }
    if (s.my(var::flag) == Val(1)) {
        if (player) {
            s.set_direction(s.call(fn_point_direction, s.x(), s.y(), px, py));
            // Covers a tenth of the remaining distance each step, 8 pixels from 80 away, so the
            // bat slows as it arrives. The shrinking removes it after 13 steps from full scale,
            // wherever it is.
            s.set_speed(s.call(fn_point_distance, s.x(), s.y(), px, py) / 10);
        }
        s.set_image_xscale(s.image_xscale() - 0.08);
        s.set_image_yscale(s.image_xscale());
        if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
    }
}

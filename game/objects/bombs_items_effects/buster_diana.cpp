// The second character's bomb: behind a barrier the player throws a fan of
// jewels that burst, on an enemy or at the field's edge, into sparks that
// linger and dark blots drawn far beneath everything.
#include "game/objects/bombs_items_effects/bomb_parts.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kBlendNormal = 0, kBlendAdd = 1, kBlendSubtract = 3;
constexpr int kRebuildOptions = 10;
// GameMaker packs colours as blue, green, red, so blue is the high byte.
constexpr double kWhite = 16777215, kBlue = 16711680;
// A jewel bursts only when strictly beyond these limits: at x 472 it flies on, just past it it
// bursts.
constexpr double kLeft = 8, kRight = 472, kTop = 8, kBottom = 504;

// The fan by power level 2, 3 and 4: the angle between jewels and their number.
struct Fan {
    double space, jewels;
};
// Indexed by level minus 2, so the table must cover exactly the levels the loop in Create tests.
constexpr Fan kFans[] = {{25, 3}, {20, 5}, {15, 7}};

bool Set(const Val& v) { return v > Val(0.5); }

// A spark and a blot where the jewel is, drifting its way; then the jewel goes.
void Burst(Script& s)
{
    // Saved first, because inside the loop s refers to the spark or the blot.
    const Val direction = s.direction();
    for (int32_t object : {obj::ba_diana_spark, obj::diana_buster_shadow}) {
        const Val made = s.call(fn_instance_create, s.x(), s.y(), object);
        for (CInstance* it : s.with(made.i32())) {
            (void)it;
            s.set_direction(direction);
            s.set_speed(0.1);
        }
    }
    // Destroying does not leave the running event: code after a call to Burst still executes for
    // the jewel.
    s.call(fn_instance_destroy);
}
}  // namespace

// ---- buster_diana ----

void tsl_Object_buster_diana_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Two flashes: a wide white one with the ring's own thickness and a small blue one with
    // thickness 10.
    Bomb_RingFlash(s, 120, kWhite, 0);
    Bomb_RingFlash(s, 40, s.call(fn_make_colour_rgb, 0, 0, 240).real(), 10);
    s.event_inherited();
    const Val barrier = s.call(fn_instance_create, s.x(), s.y(), obj::ba_barrier);
    for (CInstance* it : s.with(barrier.i32())) {
        (void)it;
        // The barrier's Create has already run, so these replace its size of 64 and its life of 20
        // steps. player_pos_flag is left at 0, so this barrier stays where the bomb went off.
        s.my(var::size) = 180;
        s.set_alarm(0, 60);
    }
    s.script(tsl_Script_play_se, snd::se_buster);
    s.set_direction(0);
    s.my(var::num) = 0;
    s.my(var::num_count) = 0;
    s.my(var::space_dir) = 0;
    s.my(var::level) = s.global(gvar::pow_level);
    // A level outside 2 to 4 leaves num at 0, and then no jewel is thrown.
    for (int level = 2; level <= 4; ++level)
        if (s.my(var::level) == Val(level)) {
            s.my(var::space_dir) = kFans[level - 2].space;
            s.my(var::num) = kFans[level - 2].jewels;
        }
    // Gives 180, 210 or 240 at levels 2, 3 and 4.
    s.of(obj::player, var::muteki) = Val(120) + Val(s.my(var::level)) * 30;
    s.my(var::count) = 0;
    s.set_image_xscale(0);
    s.set_image_yscale(s.image_xscale());
    // Removes every option_base instance; once the last jewel is out, Step runs the player's
    // kRebuildOptions event.
    s.call(fn_instance_destroy, obj::option_base);
}

// The jewels leave upward, alternately right and left of the last.
void tsl_Object_buster_diana_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The player is slowed to half speed only while jewels are still to be thrown.
    if (Val(s.my(var::num_count)) < Val(s.my(var::num))) Bomb_ScalePlayerSpeed(s, 0.5);
    double px = 0, py = 0;
    const bool player = Bomb_PlayerPosition(s, &px, &py);
    // Follows the player while the scale grows from 0 to 6, about 30 steps at 0.2, and then stays
    // put. Draw takes the player's position itself, so the dark disc keeps following.
    if (Val(s.image_xscale()) < Val(6)) {
        if (player) s.set_position(px, py);
        s.set_image_xscale(s.image_xscale() + 0.2);
        s.set_image_yscale(s.image_xscale());
    }
    // One jewel every sixth step, starting at count 0: three are out by count 12, seven by count
    // 36.
    if (Val(s.my(var::num_count)) < Val(s.my(var::num)) && Val(s.my(var::count)) % Val(6) == Val(0)) {
        s.script(tsl_Script_play_se, snd::se_attack);
        const Val heading = Val(s.direction()) + 90;
        const Val jewel = s.call(fn_instance_create, px, py, obj::diana_jewel);
        for (CInstance* it : s.with(jewel.i32())) {
            (void)it;
            s.set_direction(heading);
            s.set_speed(1);
        }
        // Each throw mirrors the direction, and every other one also widens it by space_dir. With
        // a space of 25 it runs 0, 25, -25, 50, and adding 90 gives headings 90, 115, 65, 140. The
        // parity test needs num_count before it is raised.
        if (Val(s.my(var::num_count)) % Val(2) == Val(0)) s.set_direction(-Val(s.direction()) + s.my(var::space_dir));
        else s.set_direction(-Val(s.direction()));
        s.my(var::num_count) += 1;
        // Equality holds only in the step of the last throw, so the player's event runs once per
        // bomb.
        if (Val(s.my(var::num_count)) == Val(s.my(var::num)))
            for (CInstance* it : s.with(obj::player)) {
                (void)it;
                s.event_user(kRebuildOptions);
            }
    }
    // The bomb waits for its jewels and their sparks, but not for the blots, which last longer and
    // finish on their own.
    if (Val(s.my(var::count)) > Val(30) && s.call(fn_instance_number, obj::diana_jewel) == Val(0) &&
        s.call(fn_instance_number, obj::ba_diana_spark) == Val(0))
        s.call(fn_instance_destroy);
    s.my(var::count) += 1;
}

void tsl_Object_buster_diana_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The bomb's own position serves as the fallback when there is no player.
    double px = s.x(), py = s.y();
    Bomb_PlayerPosition(s, &px, &py);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.call(fn_draw_sprite_ext, spr::s_diana_min, 0, px, py, s.image_xscale(), s.image_yscale(), s.image_angle(),
           s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- diana_jewel ----

void tsl_Object_diana_jewel_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // rare_add is not set here, so the value left by the inherited Create stands.
    s.my(var::damage) = 1;
    s.my(var::straight_damage) = 0;
    s.my(var::out_del_count) = 0;
    s.set_image_speed(0.25);
}

// Speeds up to 6, bursts past the field's edge and sparkles every step, the
// bursting one too.
void tsl_Object_diana_jewel_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // From the launch speed of 1 this takes about 100 steps to reach 6.
    if (Val(s.speed()) < Val(6)) s.set_speed(s.speed() + 0.05);
    const Val x = s.x(), y = s.y();
    if (x < Val(kLeft) || x > Val(kRight) || y < Val(kTop) || y > Val(kBottom)) Burst(s);
    // Two numbers from 0 to 20, less 10, scatter the sparkle up to 10 pixels either way. x and y
    // were copied before a possible burst.
    const Val dy = s.call(fn_random, 20);
    const Val dx = s.call(fn_random, 20);
    s.call(fn_instance_create, x + dx - Val(10), y + dy - Val(10), obj::ef_diana_buster);
}

void tsl_Object_diana_jewel_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A jewel passes through an enemy that takes no hits and bursts only on one that was charged.
    if (Bomb_ChargeEnemy(s)) Burst(s);
}

// Turned to its flight, with a blue after-image where it was.
void tsl_Object_diana_jewel_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.direction(), s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // Drawn additively at the previous position and at 70 % alpha, so the trail lengthens as the
    // jewel speeds up.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.xprevious()),
           s.call(fn_round, s.yprevious()), s.image_xscale(), s.image_yscale(), s.direction(), kBlue,
           s.image_alpha() * 0.7);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- ba_diana_spark ----

void tsl_Object_ba_diana_spark_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bomb_RingFlash(s, 100, s.call(fn_make_colour_rgb, 255, 255, 255).real(), 0);
    // Relative mode makes the 0, 0 below mean the spark's own position. It is a setting shared by
    // later actions, so it is switched off again straight after. This second ring keeps its own
    // default look.
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, obj::white_ring, 0, 0);
    s.call(fn_action_set_relative, 0);
    s.my(var::damage) = 1.5;
    s.my(var::straight_damage) = 0.5;
    s.my(var::rare_add) = 0.025;
    s.my(var::out_del_count) = 0;
    s.my(var::flag) = 0;
    s.set_image_speed(0.5);
    s.script(tsl_Script_play_se, snd::se_spark);
    // After 60 steps the fade begins, and it takes about 10 more at 0.1 each. The collision event
    // does not look at flag, so a fading spark still charges enemies.
    s.set_alarm(0, 60);
}

void tsl_Object_ba_diana_spark_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = 1;
}

void tsl_Object_ba_diana_spark_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Set(s.my(var::flag))) s.set_image_alpha(s.image_alpha() - 0.1);
    if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_ba_diana_spark_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bomb_HitEnemy(s, 1);
}

void tsl_Object_ba_diana_spark_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Turned by direction, which Burst copied from the jewel, so the spark lies along the jewel's
    // flight.
    Bomb_GlowDraw(s, s.direction());
}

// ---- diana_buster_shadow ----

void tsl_Object_diana_buster_shadow_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = 0;
    // Holds for 80 steps, then Step shrinks it by 0.1 a step, so it outlasts the spark made with
    // it.
    s.set_alarm(0, 80);
}

void tsl_Object_diana_buster_shadow_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = 1;
}

void tsl_Object_diana_buster_shadow_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Set(s.my(var::flag))) s.set_image_xscale(s.image_xscale() - 0.1);
    s.set_image_yscale(s.image_xscale());
    if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_diana_buster_shadow_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    // Drawn at six times its scale; the stored scale is only the shrink counter that runs down to
    // 0.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale() * 6, s.image_yscale() * 6, 0, s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

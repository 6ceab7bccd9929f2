// The music room's dancer: a puppet of a body, a head and two hands around
// a base point. Idle it sways slowly; dancing it beats its hands, squashes
// and stretches to the track's tempo, spreads a ring over the floor and
// throws a fan of glowing notes on every beat.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kBlack = 0;
constexpr double kBeat = 90;  // phase units of one beat
constexpr int kIdle = 0, kDancing = 1;

// A part of the figure: its distance and angle from the base point.
struct Part {
    int32_t sprite;
    double length, angle;
};
constexpr Part kLeftHand = {spr::s_music_hand, 130.23, 100.62};
constexpr Part kRightHand = {spr::s_music_hand, 131.47, 75.012};
constexpr Part kHead = {spr::s_music_head, 135, 89.57};

Val Ld(Script& s, const FunctionRef& fn, const Val& length, const Val& direction) { return s.call(fn, length, direction); }

// Five notes on a circle above the head, fanned from -10 degrees upwards.
void ThrowNotes(Script& s)
{
    const Val bx = s.my(var::bx), by = s.my(var::by);
    s.my(var::ndir) = -10;
    for (int k = 0; k < 5; ++k) {
        s.my(var::ndir_r) = Val(s.my(var::ndir)) + s.script(tsl_Script_rand_pm, 25);
        const Val dir = s.my(var::ndir_r);
        const Val made = s.call(fn_instance_create, bx + Ld(s, fn_lengthdir_x, 100, dir),
                                by - 120 + Ld(s, fn_lengthdir_y, 100, dir), obj::music_note);
        const Val speed = Val(3) + s.call(fn_random, 2);
        for ([[maybe_unused]] CInstance* it : s.with(made.i32())) {
            s.set_direction(dir);
            s.set_speed(speed);
        }
        s.my(var::ndir) += 50;
    }
}

void DrawPart(Script& s, int32_t sprite, const Val& frame, double length, double angle, const Val& rotation)
{
    const Val d = s.direction();
    const Val sx = s.image_xscale(), sy = s.image_yscale();
    const Val x = Val(s.my(var::bx)) + Ld(s, fn_lengthdir_x, length, Val(angle) + d) * sx;
    const Val y = Val(s.my(var::by)) + Ld(s, fn_lengthdir_y, length, Val(angle) + d) * sy;
    s.call(fn_draw_sprite_ext, sprite, frame, x, y, sx, sy, rotation, s.image_blend(), 1);
}
}  // namespace

void tsl_Object_music_girl_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = kIdle;
    s.my(var::count) = 0;
    s.my(var::default_bpm) = 138;
    s.my(var::now_bpm) = Val(s.my(var::default_bpm));
    s.my(var::timing) = 0;
    s.my(var::bx) = s.x();
    s.my(var::by) = s.y();
    for (Var v : {var::hand_dir, var::head_dir, var::body_dir, var::hand_dir_t, var::head_dir_t, var::body_dir_t})
        s.my(v) = 0;
    for (Var v : {var::hand_rate, var::head_rate, var::body_rate}) s.my(v) = 0.9;
}

void tsl_Object_music_girl_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val count = s.my(var::count);
    if (s.my(var::mode) == kIdle) {
        s.my(var::hand_rate) = 0.9;
        s.set_image_xscale(1);
        s.set_image_yscale(1);
        s.my(var::hand_dir_t) = Ld(s, fn_lengthdir_y, 7, count);
        s.my(var::body_dir_t) = Ld(s, fn_lengthdir_y, 6, count / 2);
        s.my(var::head_dir_t) = Ld(s, fn_lengthdir_y, 6, (count - 90) / 2);
    } else if (s.my(var::mode) == kDancing) {
        const Val a = count % Val(kBeat);
        s.my(var::hand_rate) = 0.15;
        // From 9 degrees at the beat down to -6 at its end.
        s.my(var::hand_dir_t) = Ld(s, fn_lengthdir_y, 15, a + 270) - 6;
        s.my(var::body_dir_t) = Ld(s, fn_lengthdir_y, 3, count / 2);
        s.my(var::head_dir_t) = Ld(s, fn_lengthdir_y, 3, count * 2);
        s.set_image_yscale(Val(1.025) - Ld(s, fn_lengthdir_y, 0.05, a + 270));
        s.set_image_xscale(Ld(s, fn_lengthdir_y, 0.05, a) + 1.025);
        // The phase wrapped: a new beat began.
        if (a - Val(s.my(var::timing)) < 0) ThrowNotes(s);
        s.my(var::timing) = a;
    }
    s.my(var::hand_dir) += (Val(s.my(var::hand_dir_t)) - Val(s.my(var::hand_dir))) * Val(s.my(var::hand_rate));
    s.my(var::head_dir) += (Val(s.my(var::head_dir_t)) - Val(s.my(var::head_dir))) * Val(s.my(var::head_rate));
    s.my(var::body_dir) += (Val(s.my(var::body_dir_t)) - Val(s.my(var::body_dir))) * Val(s.my(var::body_rate));
    s.set_direction(s.my(var::body_dir));
    s.my(var::count) += Val(3.6) * (Val(s.my(var::now_bpm)) / 144);
}

void tsl_Object_music_girl_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val bx = s.my(var::bx), by = s.my(var::by);
    const Val d = s.direction();
    s.call(fn_draw_set_alpha, 0.5);
    s.call(fn_draw_ellipse_colour, bx - 80, by - 10, bx + 80, by + 10, kBlack, kBlack, false);
    s.call(fn_draw_set_alpha, 1);
    if (s.my(var::mode) == kDancing) {
        // Spreads from the figure's feet on the beat and thins as it goes.
        const Val wave = Ld(s, fn_lengthdir_y, 1, Val(s.my(var::count)) % Val(kBeat));
        s.script(tsl_Script_draw_ring_color, bx, by, Val(-200) * wave, (wave + 1) * 64,
                 s.call(fn_make_colour_rgb, 160, 0, 160), s.call(fn_make_colour_rgb, 128, 0, 128), 1, 0.125);
    }
    const Val hand = s.my(var::hand_dir);
    DrawPart(s, kLeftHand.sprite, 0, kLeftHand.length, kLeftHand.angle, d - hand);
    DrawPart(s, kRightHand.sprite, 1, kRightHand.length, kRightHand.angle, d + hand);
    s.call(fn_draw_sprite_ext, spr::s_music_body, 0, bx, by, s.image_xscale(), s.image_yscale(), d, s.image_blend(), 1);
    DrawPart(s, kHead.sprite, Val(s.my(var::mode)), kHead.length, kHead.angle, d + Val(s.my(var::head_dir)));
}

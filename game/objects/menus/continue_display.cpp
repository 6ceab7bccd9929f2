// The still picture of the game-over menu: the character, the continues left
// and their keepsakes, which a continue throws into the air to fall back,
// bounce and fade.
#include <cmath>

#include "game/script.h"
#include "game_names.h"
#include "runner/object/world.h"

using namespace coderefs;

namespace {
// Builds the game-over picture from a table of pieces and later blows it apart. The maker creates
// one yeah_obj per row and overwrites the defaults that the piece's own Create has set. Until the
// continue, Step holds each piece at its starting height; the maker's user event then sets flag on
// the pieces, launches them, adds smoke and fire, and destroys the maker. From there the pieces
// run on their own: each landing takes a quarter of the speed, and a landing that is too slow sets
// dead_flag, which darkens the piece until it destroys itself.
struct Piece {
    int dx, dy;
    int32_t sprite;
    int frame;  // -1: the character, -2: the continues left
    double rotate;
    bool jitter;
    int jumpDir;
    double jumpPow, gravity;
};
// Negative, so they cannot clash with the real frame numbers in the table; Create swaps them for
// the values of the globals.
constexpr int kCharacter = -1, kContinues = -2;
// Each s_kabinhana has the same offset, throw and gravity as one s_kabin, so the two fly along one
// path; change them together. Directions are GameMaker degrees, counter-clockwise with 90 straight
// up: 140 throws the left pair up and left, 40 the right pair up and right.
constexpr Piece kPieces[] = {
    {0, 0, spr::s_yeah, kCharacter, -10, false, 87, 7, 0.3},
    {-66, 4, spr::s_kabinhana, 0, 6, true, 140, 3, 0.3},
    {66, 4, spr::s_kabinhana, 0, -6, true, 40, 3, 0.3},
    {-66, 4, spr::s_kabin, 0, 6, true, 140, 3, 0.3},
    {66, 4, spr::s_kabin, 0, -6, true, 40, 3, 0.3},
    {50, 5, spr::s_ihai, 0, -12, true, 70, 5.5, 0.3},
    {-38, 38, spr::s_senkopot, 0, 7, true, 110, 6, 0.4},
    {23, 50, spr::s_orin, 0, 7, true, 75, 6, 0.35},
    {32, 58, spr::s_orin, 1, -16, true, 30, 5, 0.2},
    {-32, 74, spr::s_continue, kContinues, 0, false, 170, 3, 0.3},
};
// GameMaker draws lower depths in front. A piece has depth -2000 minus its starting y, so the
// smoke covers pieces that started at a y below 500.
constexpr int kSmokeDepth = -2500;

Val RandPm(Script& s, double v) { return s.script(tsl_Script_rand_pm, v); }

// GameMaker runs the new instance's Create event before the call returns, so what a caller sets
// through the handle overrides the defaults from Create.
Inst Made(Script& s, const Val& x, const Val& y, int32_t object)
{
    return Inst(Instance_Find(s.call(fn_instance_create, x, y, object).i32()));
}

void Smoke(Script& s, double spreadX, double spreadY, bool deeper)
{
    const Inst smoke = Made(s, Val(s.x()) + RandPm(s, spreadX), Val(s.y()) + 24 + RandPm(s, spreadY),
                            obj::ef_death_sand);
    smoke.set_depth(deeper ? Val(kSmokeDepth) + s.call(fn_random, 10) : Val(kSmokeDepth));
    smoke.set_direction(s.call(fn_random, 360));
    smoke.set_speed(s.call(fn_random, 1.8));
    // Has to follow direction and speed, because GameMaker recomputes vspeed from those two. The
    // lift shifts the vertical range from between -1.8 and 1.8 to between -2.6 and 1, so most of
    // the smoke rises.
    smoke.add_vspeed(-0.8);
}
}  // namespace

void tsl_Object_yeah_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (const Piece& p : kPieces) {
        const Inst piece = Made(s, s.x() + p.dx, s.y() + p.dy, obj::yeah_obj);
        piece.set_sprite_index(p.sprite);
        // The remaining continues serve directly as a frame number: with 2 left, s_continue shows
        // frame 2. The piece's Create has set the image speed to 0, so the frame holds.
        const Val frame = p.frame == kCharacter   ? Val(s.global(gvar::chara))
                          : p.frame == kContinues ? Val(s.global(gvar::continue_rest))
                                                  : Val(p.frame);
        piece.set_image_index(frame);
        piece.my(var::rotate) = p.jitter ? Val(p.rotate) + RandPm(s, 1) : Val(p.rotate);
        piece.my(var::jump_dir) = p.jumpDir;
        piece.my(var::jump_pow) = p.jumpPow;
        piece.set_gravity(p.gravity);
    }
}

// A continue: a burst of flames and smoke, and every piece thrown upwards.
void tsl_Object_yeah_maker_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_break_burn);
    for (CInstance* it : s.with(obj::yeah_obj)) {
        const Inst piece(it);
        // From now on Step treats reaching the starting height as a landing instead of pinning the
        // piece there.
        piece.my(var::flag) = 1;
        piece.set_direction(Val(piece.my(var::jump_dir)));
        piece.set_speed(Val(piece.my(var::jump_pow)));
    }
    for (int k = 0; k < 16; ++k) Smoke(s, 32, 10, false);
    for (int k = 0; k < 16; ++k) Smoke(s, 48, 12, true);
    for (int k = 0; k < 48; ++k) {
        const Inst fire = Made(s, Val(s.x()) + RandPm(s, 32), Val(s.y()) + 24 + RandPm(s, 8), obj::name_entry_fire);
        fire.set_image_speed(Val(0.35) + s.call(fn_random, 0.4));
        fire.set_image_xscale(1.5);
        fire.set_image_yscale(1.5);
        fire.set_image_angle(s.call(fn_random, 360));
        fire.set_depth(Val(kSmokeDepth) + s.call(fn_random, 10));
        fire.set_direction(s.call(fn_random, 360));
        fire.set_speed(s.call(fn_random, 4));
        fire.add_vspeed(-2);
    }
    s.call(fn_instance_destroy);
}

void tsl_Object_yeah_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Pieces lower on the screen get a lower depth and so cover those behind them. It is set once,
    // so the order does not change in flight.
    s.set_depth(-2000 - s.y());
    for (Var v : {var::flag, var::gap, var::gap_dir, var::rotate, var::jump_dir, var::jump_pow}) s.my(v) = 0;
    s.set_gravity(0.2);
    s.set_gravity_direction(270);
    s.set_image_speed(0);
    s.my(var::dead_flag) = 0;
    s.my(var::col) = 0;
}

void tsl_Object_yeah_obj_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The test for downward speed matters at the throw: the piece is still at ystart but moving
    // up, and without it the launch would count as a landing.
    if (Val(s.y()) >= Val(s.ystart()) && Val(s.vspeed()) > 0) {
        if (s.my(var::flag) == Val(1)) {
            if (Val(s.vspeed()) > 0.5) {
                // Half the distance from the sprite's origin to its lower edge: a height of 64
                // with the origin at 32 gives 16.
                const Val d = (Val(s.builtin(var_sprite_height)) - s.call(fn_sprite_get_yoffset, s.sprite_index())) / 2;
                // Despite its name, a depth one lower puts the dust in front of the piece.
                const Val below = Val(s.depth()) - 1;
                const Inst dust = Made(s, s.x(), Val(s.y()) + d, obj::ef_death_sand);
                dust.set_depth(below);
                dust.set_direction(s.call(fn_random, 360));
                for (int k = 0; k < 4; ++k) {
                    const Inst pebble = Made(s, s.x(), Val(s.y()) + d, obj::ef_zyari);
                    pebble.set_depth(below);
                    pebble.set_direction(s.call(fn_random, 360));
                    pebble.set_speed(s.call(fn_random, 3));
                    // Halving only the vertical part flattens the spray: a pebble sent straight up
                    // at 3 leaves at 1.5.
                    pebble.set_vspeed(pebble.vspeed() / 2);
                }
            } else {
                // With speed and gravity both 0 the piece can never fall again, so this branch
                // runs once and the scaling below works on zeros.
                s.set_speed(0);
                s.set_gravity(0);
                s.my(var::rotate) = 0;
                s.my(var::dead_flag) = 1;
            }
            s.set_vspeed(s.vspeed() * -0.75);
            s.set_hspeed(s.hspeed() * 0.75);
            s.my(var::rotate) *= 0.85;
            // Uses the rebound speed just set: landing at 4 gives -3 and a gap of 6. The shake
            // below shrinks it by a tenth per step and cuts it to 0 after 24 steps, unless another
            // landing renews it.
            s.my(var::gap) = 2 * std::fabs(s.vspeed());
        } else {
            // Its own gravity pulls a waiting piece; it stays on its line.
            s.set_vspeed(0);
            s.set_y(s.ystart());
        }
    }
    if (s.my(var::gap) > 0) {
        s.my(var::gap) *= 0.9;
        s.my(var::gap_dir) = s.call(fn_random, 360);
        if (s.my(var::gap) < 0.5) s.my(var::gap) = 0;
    }
    if (s.my(var::flag) == Val(1)) s.set_image_angle(Val(s.image_angle()) + Val(s.my(var::rotate)));
    if (s.my(var::dead_flag) == Val(0)) {
        // Brightens from black to full colour in 22 steps, the last one clamped from 264 to 255.
        // The fade out below takes 22 steps as well.
        s.my(var::col) = s.call(fn_clamp, Val(s.my(var::col)) + 12, 0, 255);
    } else {
        s.my(var::col) -= 12;
        if (s.my(var::col) < 0) {
            s.my(var::col) = 0;
            s.call(fn_instance_destroy);
        }
    }
}

// Hidden while the replay is being named or saved.
void tsl_Object_yeah_obj_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_instance_exists, obj::replay_nameentry) || s.call(fn_instance_exists, obj::replay_save_list)) return;
    // The shake moves only the drawn picture. x and y stay as the motion left them, so the landing
    // test in Step is not disturbed.
    const Val gap = s.my(var::gap), dir = s.my(var::gap_dir), col = s.my(var::col);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(),
           s.call(fn_round, Val(s.x()) + s.call(fn_lengthdir_x, gap, dir)),
           s.call(fn_round, Val(s.y()) + s.call(fn_lengthdir_y, gap, dir)), 1, 1, s.image_angle(),
           s.call(fn_make_colour_rgb, col, col, col), 1);
}
